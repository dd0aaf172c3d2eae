// Game controllers on SDL. Every pad plugged in is opened (at start and when
// it is plugged in later); the first one still connected plays, the others
// wait their turn. Its D-pad and left stick are the arrows, A and B the
// action key, Start and Back Escape: the same key bits as the keyboard.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Left stick: an arrow is pressed once the stick is pushed more than half way
// and let go below 40%, so a stick resting near the edge does not chatter.
constexpr int PAD_STICK_PRESS = 16384;
constexpr int PAD_STICK_RELEASE = 13107;

// The state of one pad as its events left it.
struct SPadState {
  bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
  int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
  uint32_t stickBits = 0;  // arrows the stick holds (with its hysteresis)
};

// Moves the stick's arrows for new axis values; then the key bits the pad
// holds as a whole.
void UpdatePadStick(SPadState& pad);
uint32_t PadKeyBits(const SPadState& pad);

class CSdlGamepads {
public:
  // Called on every change of a key bit of the playing pad.
  using Sink = std::function<void(uint32_t bit, bool down)>;
  explicit CSdlGamepads(Sink sink);
  ~CSdlGamepads();
  CSdlGamepads(const CSdlGamepads&) = delete;
  CSdlGamepads& operator=(const CSdlGamepads&) = delete;

  // Starts SDL's controller part with SDL's own mapping database, the one
  // named by SDL_GAMECONTROLLERCONFIG(_FILE), and the player's own
  // "gamecontrollerdb.txt" in extraMappings if there is one. Pads already
  // plugged in arrive as events. False when SDL has no controller support.
  bool Start(const std::string& extraMappings = std::string());
  // Lets go of what the playing pad holds, closes every pad.
  void Stop();

  // Controller events (added, removed, buttons, axes); false for any other.
  bool HandleEvent(const SDL_Event& event);
  // Pads are followed in the background too, but only the focused game
  // hears them: losing the focus lets go of what the pad held, regaining it
  // presses what it holds then.
  void SetFocus(bool focused);

  int Count() const { return static_cast<int>(pads_.size()); }
  // The instance id of the pad that plays; -1 when none is plugged in.
  SDL_JoystickID Playing() const { return pads_.empty() ? -1 : pads_.front().id; }
  // The key bits the playing pad holds now.
  uint32_t Held() const { return held_; }

private:
  struct SPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    SPadState state;
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  SPad* Find(SDL_JoystickID id);
  // Hands the playing pad's bits to the sink, change by change.
  void Sync();

  Sink sink_;
  bool started_ = false;
  std::vector<SPad> pads_;  // in the order they were plugged in
  uint32_t held_ = 0;
  bool focused_ = true;
};
