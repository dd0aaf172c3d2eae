#include "platform/sdl/sdl_gamepad.h"

#include <sys/stat.h>

#include "core/input.h"
#include "core/log.h"

namespace {

// Key bits in the order the sink hears about them.
constexpr uint32_t PAD_BITS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_FIRE, KEY_ESC};

// One direction of the stick with its hysteresis: pressed past the press
// threshold, held until back inside the release threshold.
bool StickHeld(int value, bool wasHeld) {
  return wasHeld ? value > PAD_STICK_RELEASE : value > PAD_STICK_PRESS;
}

}  // namespace

void UpdatePadStick(SPadState& pad) {
  int x = pad.axes[SDL_CONTROLLER_AXIS_LEFTX], y = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
  uint32_t bits = 0;
  // -x, not x: -32768 must not overflow into the other side.
  if (StickHeld(-x, pad.stickBits & KEY_LEFT)) bits |= KEY_LEFT;
  if (StickHeld(x, pad.stickBits & KEY_RIGHT)) bits |= KEY_RIGHT;
  if (StickHeld(-y, pad.stickBits & KEY_UP)) bits |= KEY_UP;  // the stick's y grows downward
  if (StickHeld(y, pad.stickBits & KEY_DOWN)) bits |= KEY_DOWN;
  pad.stickBits = bits;
}

uint32_t PadKeyBits(const SPadState& pad) {
  const bool* b = pad.buttons;
  uint32_t bits = pad.stickBits;
  if (b[SDL_CONTROLLER_BUTTON_DPAD_LEFT]) bits |= KEY_LEFT;
  if (b[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]) bits |= KEY_RIGHT;
  if (b[SDL_CONTROLLER_BUTTON_DPAD_UP]) bits |= KEY_UP;
  if (b[SDL_CONTROLLER_BUTTON_DPAD_DOWN]) bits |= KEY_DOWN;
  if (b[SDL_CONTROLLER_BUTTON_A] || b[SDL_CONTROLLER_BUTTON_B]) bits |= KEY_FIRE;
  if (b[SDL_CONTROLLER_BUTTON_START] || b[SDL_CONTROLLER_BUTTON_BACK]) bits |= KEY_ESC;
  return bits;
}

CSdlGamepads::CSdlGamepads(Sink sink) : sink_(std::move(sink)) {}

CSdlGamepads::~CSdlGamepads() { Stop(); }

bool CSdlGamepads::Start(const std::string& extraMappings) {
  if (started_) return true;
  // The pad's state is followed while another window has the focus, so that
  // coming back finds it as it is.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL reads its built-in database and SDL_GAMECONTROLLERCONFIG(_FILE) here.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogMessageFormat("WARNING: no game controllers (%s)", SDL_GetError());
    return false;
  }
  started_ = true;
  // A player whose pad does nothing can see which source gave what.
  LogMessageFormat("Controller mappings: %d from SDL's database and SDL_GAMECONTROLLERCONFIG(_FILE)",
                   SDL_GameControllerNumMappings());
  struct stat st;
  if (!extraMappings.empty() && ::stat(extraMappings.c_str(), &st) == 0) {
    // SDL sizes its buffer by seeking to the end: only a plain file is handed over.
    int added = S_ISREG(st.st_mode) ? SDL_GameControllerAddMappingsFromFile(extraMappings.c_str()) : -1;
    if (added < 0)
      LogMessageFormat("WARNING: controller mappings not read from %s (%s)", extraMappings.c_str(),
                       S_ISREG(st.st_mode) ? SDL_GetError() : "not a file");
    LogMessageFormat("Controller mappings: %d from %s", added < 0 ? 0 : added, extraMappings.c_str());
  }
  return true;
}

void CSdlGamepads::Stop() {
  if (!started_) return;
  while (!pads_.empty()) Close(pads_.front().id);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

CSdlGamepads::SPad* CSdlGamepads::Find(SDL_JoystickID id) {
  for (SPad& pad : pads_)
    if (pad.id == id) return &pad;
  return nullptr;
}

void CSdlGamepads::Open(int deviceIndex) {
  // Pads plugged in before the start arrive as events too: open each once.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || Find(id) || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    LogMessageFormat("WARNING: game controller not opened (%s)", SDL_GetError());
    return;
  }
  SPad pad;
  pad.controller = controller;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  const char* name = SDL_GameControllerName(controller);
  LogFormat("game controller %d: %s", static_cast<int>(pad.id), name ? name : "(no name)");
  pads_.push_back(pad);
  Sync();
}

void CSdlGamepads::Close(SDL_JoystickID id) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (pads_[i].id != id) continue;
    SDL_GameControllerClose(pads_[i].controller);
    pads_.erase(pads_.begin() + static_cast<long>(i));
    // The playing pad gone: what it held is let go, and the next one plays.
    Sync();
    return;
  }
}

bool CSdlGamepads::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (started_) Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (SPad* pad = Find(e.cbutton.which); pad && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        pad->state.buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
        Sync();
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (SPad* pad = Find(e.caxis.which); pad && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        pad->state.axes[e.caxis.axis] = e.caxis.value;
        UpdatePadStick(pad->state);
        Sync();
      }
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

void CSdlGamepads::SetFocus(bool focused) {
  focused_ = focused;
  Sync();
}

void CSdlGamepads::Sync() {
  uint32_t want = pads_.empty() || !focused_ ? 0 : PadKeyBits(pads_.front().state);
  uint32_t changed = want ^ held_;
  if (!changed) return;
  // Releases before presses: a press then always takes over last.
  for (bool down : {false, true})
    for (uint32_t bit : PAD_BITS) {
      if (!(changed & bit) || ((want & bit) != 0) != down) continue;
      held_ = down ? held_ | bit : held_ & ~bit;
      if (sink_) sink_(bit, down);
    }
}
