/*
 * Checks how controller state becomes the game's key bits, first on a bare pad state and then
 * through the whole SDL platform. The plain tests fill in an SPadState, run UpdatePadStick and
 * compare PadKeyBits. The fixture attaches virtual joysticks, changes their buttons and axes, and
 * pumps the platform until the shared key word dwKeys holds the wanted bits. Pads are named by
 * their index in the fixture's list, and that index shifts when an earlier pad is unplugged.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "platform/sdl/sdl_platform.h"

namespace {

TEST(PadKeyBits, DpadStickAndButtonsGiveTheKeyboardsBits) {
  struct Case {
    const char* what;
    std::vector<SDL_GameControllerButton> buttons;
    int16_t x, y;
    uint32_t bits;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"D-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, KEY_LEFT},
      {"D-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, KEY_RIGHT},
      {"D-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, KEY_UP},
      {"D-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, KEY_DOWN},
      {"A", {SDL_CONTROLLER_BUTTON_A}, 0, 0, KEY_FIRE},
      {"B", {SDL_CONTROLLER_BUTTON_B}, 0, 0, KEY_FIRE},
      {"A and B", {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B}, 0, 0, KEY_FIRE},
      {"Start", {SDL_CONTROLLER_BUTTON_START}, 0, 0, KEY_ESC},
      {"Back", {SDL_CONTROLLER_BUTTON_BACK}, 0, 0, KEY_ESC},
      {"X and Y press nothing", {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y}, 0, 0, 0},
      {"stick far left", {}, -32768, 0, KEY_LEFT},
      {"stick right", {}, 20000, 0, KEY_RIGHT},
      {"stick up and right", {}, 30000, -30000, KEY_RIGHT | KEY_UP},
      {"stick down", {}, 0, 32767, KEY_DOWN},
      {"stick inside the dead zone", {}, 16384, -16384, 0},
      {"stick and D-pad together", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, -30000, 0, KEY_LEFT},
      {"fire while running", {SDL_CONTROLLER_BUTTON_A}, 32767, 0, KEY_RIGHT | KEY_FIRE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state for each case, because the stick's last direction is kept in it and would leak
    // into the next case.
    SPadState pad;
    for (SDL_GameControllerButton b : c.buttons) pad.buttons[b] = true;
    pad.axes[SDL_CONTROLLER_AXIS_LEFTX] = c.x;
    pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = c.y;
    // The axes alone are not enough: this turns them into the held direction that PadKeyBits then
    // reports.
    UpdatePadStick(pad);
    EXPECT_EQ(PadKeyBits(pad), c.bits);
  }
}

// A stick direction has two thresholds, so a stick trembling near one of them does not flicker.
// 16385 presses Right, 14000 and 13108 keep it, 13107 lets go, and 16000 then gives nothing
// although it lies above the release point. The left side is checked the same way with negative
// values.
TEST(PadKeyBits, TheStickLetsGoOnlyBelowItsReleasePoint) {
  // One state serves the whole sequence, since each result depends on the steps before it.
  SPadState pad;
  const std::pair<int16_t, uint32_t> steps[] = {
      {16000, 0}, {16385, KEY_RIGHT}, {14000, KEY_RIGHT}, {13108, KEY_RIGHT}, {13107, 0}, {16000, 0},
      {-16385, KEY_LEFT}, {-13200, KEY_LEFT}, {-13000, 0},
  };
  for (const auto& [x, bits] : steps) {
    SCOPED_TRACE(x);
    pad.axes[SDL_CONTROLLER_AXIS_LEFTX] = x;
    UpdatePadStick(pad);
    EXPECT_EQ(PadKeyBits(pad), bits);
  }
}

// The platform with pads on SDL's virtual joystick: no real pad needed.
class SdlGamepad : public ::testing::Test {
protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ResetInputState();
    bQuit.store(false);
    bWindowed.store(1);
    platform = new CSdlPlatform;
    platform->showMessage = [](const char*) {};
    SetPlatform(platform);
    ASSERT_TRUE(platform->Open({1}));
    // Without focus the platform ignores pads, so the fixture hands it a focus event before any
    // test plugs one in.
    SDL_Event focus;
    SDL_zero(focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    platform->HandleEvent(focus);
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  }
  void TearDown() override {
    // Goes from the last pad to the first, so that erasing one leaves the remaining indexes valid.
    // It must come before Close, because Unplug pumps the platform and waits for its pad count to
    // fall.
    for (int i = static_cast<int>(pads.size()) - 1; i >= 0; --i) Unplug(i);
    platform->Close();
    SetPlatform(nullptr);
    delete platform;
    ResetInputState();
    bQuit.store(false);
    bAppActive.store(0);
    bDisplayReady.store(0);
    bWindowed.store(0);
  }
  template <typename F>
  bool PumpUntil(F condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the first pump, so one that already holds returns at once
    // without handling any event.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      platform->Pump(1);
    }
    return true;
  }
  // Pumps until the platform has handled every event SDL has made of the
  // pads' state so far: a marker queued behind them has left the queue.
  bool PumpPastPadEvents() {
    // Static, so the process reserves one event number instead of a new one on each call.
    static const Uint32 marker = SDL_RegisterEvents(1);
    SDL_PumpEvents();  // what the pads hold becomes events now
    SDL_Event e;
    SDL_zero(e);
    e.type = marker;
    if (SDL_PushEvent(&e) != 1) return false;
    // Peeking leaves the marker in the queue, so its disappearance means that the platform's own
    // pump took it, after everything queued ahead of it.
    return PumpUntil([&] { return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, marker, marker) == 0; });
  }
  // Plugs in a virtual pad and waits until the platform has opened it.
  int Plug() {
    int count = platform->Gamepads().Count();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr);
    // The instance id is kept because SDL's device indexes move when joysticks come and go, while
    // the id stays with the pad.
    pads.push_back({joystick, SDL_JoystickInstanceID(joystick)});
    EXPECT_TRUE(PumpUntil([&] { return platform->Gamepads().Count() == count + 1; }));
    return static_cast<int>(pads.size()) - 1;
  }
  // Closes the test's own handle, detaches the device and waits until the platform has dropped it.
  // Pads after this one move down by one index.
  void Unplug(int pad) {
    int count = platform->Gamepads().Count();
    SDL_JoystickID id = pads[pad].second;
    SDL_JoystickClose(pads[pad].first);
    // Detaching takes a device index, so the current one is looked up from the instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    pads.erase(pads.begin() + pad);
    EXPECT_TRUE(PumpUntil([&] { return platform->Gamepads().Count() == count - 1; }));
  }
  // Sets the button and waits for the exact key word, so an extra bit fails as surely as a missing
  // one. If dwKeys already equals wantKeys, it returns before the platform has seen the change.
  bool Button(int pad, SDL_GameControllerButton button, bool down, uint32_t wantKeys) {
    SDL_JoystickSetVirtualButton(pads[pad].first, button, down ? 1 : 0);
    return PumpUntil([&] { return dwKeys.load() == wantKeys; });
  }
  bool Axis(int pad, SDL_GameControllerAxis axis, int16_t value, uint32_t wantKeys) {
    SDL_JoystickSetVirtualAxis(pads[pad].first, axis, value);
    return PumpUntil([&] { return dwKeys.load() == wantKeys; });
  }

  CSdlPlatform* platform = nullptr;
  std::vector<std::pair<SDL_Joystick*, SDL_JoystickID>> pads;
};

TEST_F(SdlGamepad, ThePadSetsTheKeyBitsAndTakesOverFromTheMouse) {
  int pad = Plug();
  bMenuCursor.store(0);
  dwKeys.store(KEY_RIGHT);  // the mouse joystick holds Right
  dwMouseKeys.store(KEY_RIGHT);
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, KEY_LEFT));
  EXPECT_EQ(dwMouseKeys.load(), 0u);
  int x = 0, y = 0;
  platform->GetCursorPos(x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_A, true, KEY_LEFT | KEY_FIRE));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, KEY_FIRE));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_A, false, 0));
  // SDL's vertical axis grows downwards, so 30000 is Down. 2000 is below the release point and
  // lets it go.
  ASSERT_TRUE(Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000, KEY_DOWN));
  ASSERT_TRUE(Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 2000, 0));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_START, true, KEY_ESC));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_START, false, 0));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_BACK, true, KEY_ESC));
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_BACK, false, 0));
}

TEST_F(SdlGamepad, TheFirstPadPlaysAndTheNextTakesOverWhenItIsUnplugged) {
  int first = Plug();
  int second = Plug();
  EXPECT_EQ(platform->Gamepads().Count(), 2);
  EXPECT_EQ(platform->Gamepads().Playing(), pads[first].second);
  // The second pad is followed but not heard.
  SDL_JoystickSetVirtualButton(pads[second].first, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  // Waiting for exactly Right also shows that the second pad's Up was left out.
  ASSERT_TRUE(Button(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, KEY_RIGHT));
  // Unplugged while it holds Right: Right is let go, the second pad plays
  // and its held Up counts at once.
  Unplug(first);
  EXPECT_EQ(dwKeys.load(), KEY_UP);
  // Unplugging erased the first entry, so the second pad is now at index 0.
  EXPECT_EQ(platform->Gamepads().Playing(), pads[0].second);
  ASSERT_TRUE(Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, false, 0));
  // Plugged in again, it comes second.
  int again = Plug();
  EXPECT_NE(platform->Gamepads().Playing(), pads[again].second);
}

TEST_F(SdlGamepad, OnlyTheFocusedGameHearsThePad) {
  int pad = Plug();
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_B, true, KEY_FIRE));
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  platform->HandleEvent(e);
  EXPECT_EQ(dwKeys.load(), 0u);
  SDL_JoystickSetVirtualButton(pads[pad].first, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  // The key word is expected to stay as it is, so there is no change to wait for. Pumping past the
  // marker proves that the press was handled and still ignored.
  ASSERT_TRUE(PumpPastPadEvents());
  EXPECT_EQ(dwKeys.load(), 0u);
  // Back in the game: what the pad holds now counts.
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  platform->HandleEvent(e);
  // The held buttons are read again inside the focus event itself, with no pump in between.
  EXPECT_EQ(dwKeys.load(), KEY_FIRE | KEY_DOWN);
}

TEST_F(SdlGamepad, AHeldArrowRepeatsInMenusAsAKeyDoes) {
  int pad = Plug();
  SKeyRepeatState state;
  ASSERT_TRUE(Button(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, KEY_DOWN));
  // The first call reports the press at once. 300 later is still too early and 301 is enough, so
  // the wait must be exceeded, not just reached.
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 5000));
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 5300));
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 5301));
  EXPECT_TRUE(PadKeyRepeat(state, KEY_DOWN, 5700));
}

}  // namespace
