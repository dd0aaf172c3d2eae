#include "core/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "menus/mouse_rect.h"
#include "platform/headless/headless_platform.h"

namespace {

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetInputState();
    SetPlatform(&platform);
    SetSoundFocusHooks({});
  }
  void TearDown() override {
    SetPlatform(nullptr);
    SetSoundFocusHooks({});
    ResetInputState();
    bAppActive.store(0);
    hCurrentMusic.store(0);
  }
  void Cursor(int& x, int& y) { platform.GetCursorPos(x, y); }

  CHeadlessPlatform platform;
};

TEST_F(InputTest, KeysSetAndClearTheirBitsInMenusAndInPlay) {
  struct Case {
    uint32_t vk;
    uint32_t menuBit, playBit;
  };
  const Case cases[] = {
      {VK_CODE_RETURN, KEY_FIRE, KEY_FIRE},  {VK_CODE_SPACE, KEY_FIRE, KEY_FIRE},
      {VK_CODE_SHIFT, 0, KEY_FIRE},          {VK_CODE_CONTROL, 0, KEY_FIRE},
      {VK_CODE_LSHIFT, 0, KEY_FIRE},         {VK_CODE_RSHIFT, 0, KEY_FIRE},
      {VK_CODE_LCONTROL, 0, KEY_FIRE},       {VK_CODE_RCONTROL, 0, KEY_FIRE},
      {VK_CODE_ESCAPE, KEY_ESC, KEY_ESC},    {VK_CODE_LEFT, KEY_LEFT, KEY_LEFT},
      {VK_CODE_UP, KEY_UP, KEY_UP},          {VK_CODE_RIGHT, KEY_RIGHT, KEY_RIGHT},
      {VK_CODE_DOWN, KEY_DOWN, KEY_DOWN},    {VK_CODE_A, 0, 0},
      {VK_CODE_BACK, 0, 0},                  {VK_CODE_NUMPAD0 + 5, 0, 0},
  };
  for (const Case& c : cases) {
    for (int menu = 0; menu < 2; ++menu) {
      SCOPED_TRACE(::testing::Message() << "vk " << c.vk << (menu ? " in a menu" : " in play"));
      dwKeys.store(0);
      bMenuCursor.store(menu);
      OnKey(c.vk, true);
      EXPECT_EQ(dwKeys.load(), menu ? c.menuBit : c.playBit);
      EXPECT_EQ(nLastKey.load(), c.vk);
      EXPECT_TRUE(KeyIsDown(c.vk));
      OnKey(c.vk, false);
      EXPECT_EQ(dwKeys.load(), 0u);
      EXPECT_EQ(nLastKey.load(), 0u);
      EXPECT_FALSE(KeyIsDown(c.vk));
    }
  }
}

TEST_F(InputTest, HoldingLeftWhileTappingSpace) {
  OnKey(VK_CODE_LEFT, true);
  OnKey(VK_CODE_SPACE, true);
  EXPECT_EQ(dwKeys.load(), 0x11u);
  OnKey(VK_CODE_SPACE, false);
  EXPECT_EQ(dwKeys.load(), 0x01u);
  // A release of another key zeroes the last key even while Left is held.
  EXPECT_EQ(nLastKey.load(), 0u);
}

TEST_F(InputTest, AReleaseDoesNotLoseABitTheGameSide) {
  OnKey(VK_CODE_LEFT, true);
  OnKey(VK_CODE_SPACE, true);
  dwKeys.fetch_and(~KEY_FIRE);  // a consumer acted on the press
  OnKey(VK_CODE_SPACE, false);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
}

TEST_F(InputTest, KeyboardTakesOverFromTheMouseAndRecentresTheCursor) {
  bMenuCursor.store(0);
  OnSteer(265, 240);  // left edge: hold left
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  EXPECT_EQ(dwMouseKeys.load(), KEY_LEFT);
  platform.SetCursorPos(265, 240);
  // A release leaves the mouse's hold alone; only a press takes over.
  OnKey(VK_CODE_A, false);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  EXPECT_EQ(dwMouseKeys.load(), KEY_LEFT);
  OnKey(VK_CODE_A, true);
  EXPECT_EQ(dwKeys.load(), 0u);
  EXPECT_EQ(dwMouseKeys.load(), 0u);
  int x, y;
  Cursor(x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
}

TEST_F(InputTest, KeyboardBitsSurviveTheMouseHandOver) {
  bMenuCursor.store(0);
  OnKey(VK_CODE_UP, true);
  OnSteer(375, 240);  // right edge
  EXPECT_EQ(dwKeys.load(), KEY_UP | KEY_RIGHT);
  OnKey(VK_CODE_SPACE, true);
  EXPECT_EQ(dwKeys.load(), KEY_UP | KEY_FIRE);
}

TEST_F(InputTest, SteeringZones) {
  // Each step: the cursor position of one steering message and the key bits
  // after it. The sequence walks through every zone and the ring's strips.
  struct Step {
    int x, y;
    uint32_t keys;
    bool nudgeLeft, nudgeRight;
  };
  const Step steps[] = {
      {320, 240, 0, false, false},               // middle of the inner zone
      {265, 240, KEY_LEFT, false, false},        // left edge: hold
      {261, 279, KEY_LEFT, false, false},        // still the left edge, bottom corner
      {320, 205, 0, false, false},               // top strip releases both
      {375, 240, KEY_RIGHT, false, false},       // right edge: hold
      {379, 200, KEY_RIGHT, false, false},
      {320, 275, 0, false, false},               // bottom strip
      {280, 230, KEY_LEFT, true, false},         // inner left: one-frame nudge
      {290, 250, 0, true, false},                // staying there releases
      {302, 259, 0, true, false},                // last pixel of the inner left zone
      {303, 240, 0, true, false},                // dead middle keeps the state
      {336, 240, 0, true, false},
      {337, 240, KEY_RIGHT, false, true},        // inner right: nudge
      {369, 259, 0, false, true},
      {280, 230, KEY_LEFT, true, false},         // back left: a new nudge
      {268, 240, KEY_LEFT, false, false},        // ring clears the latches
      {280, 230, KEY_LEFT, true, false},         // so the inner zone nudges again
  };
  bMenuCursor.store(0);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(::testing::Message() << "step " << i << " at " << s.x << ", " << s.y);
    OnSteer(s.x, s.y);
    EXPECT_EQ(dwKeys.load(), s.keys);
    EXPECT_EQ(dwMouseKeys.load(), s.keys);
    EXPECT_EQ(bNudgeLeft, s.nudgeLeft);
    EXPECT_EQ(bNudgeRight, s.nudgeRight);
    EXPECT_EQ(ptMouseLast.x, s.x);
    EXPECT_EQ(ptMouseLast.y, s.y);
  }
}

TEST_F(InputTest, LeavingTheBoxPutsTheCursorBackAtTheLastPointInside) {
  bMenuCursor.store(0);
  OnSteer(265, 240);
  const int outside[][2] = {{259, 240}, {380, 240}, {320, 199}, {320, 280}, {0, 0}};
  for (const auto& p : outside) {
    SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
    platform.SetCursorPos(p[0], p[1]);
    OnSteer(p[0], p[1]);
    int x, y;
    Cursor(x, y);
    EXPECT_EQ(x, 265);
    EXPECT_EQ(y, 240);
    EXPECT_EQ(dwKeys.load(), KEY_LEFT);  // unchanged
  }
}

TEST_F(InputTest, FirstSteeringMessageOutsideTheBoxGoesToTheCentre) {
  bMenuCursor.store(0);
  OnSteer(10, 10);
  int x, y;
  Cursor(x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
}

TEST_F(InputTest, SteeringIsIgnoredInMenusAndInTheBackground) {
  bMenuCursor.store(1);
  OnSteer(265, 240);
  EXPECT_EQ(dwKeys.load(), 0u);
  bMenuCursor.store(0);
  platform.SetForeground(false);
  OnSteer(265, 240);
  EXPECT_EQ(dwKeys.load(), 0u);
  platform.SetCursorPos(0, 0);
  OnSteer(0, 0);  // not even the cursor moves
  int x, y;
  Cursor(x, y);
  EXPECT_EQ(x, 0);
}

TEST_F(InputTest, MouseButtonsPressKeysOnlyInPlay) {
  bMenuCursor.store(1);
  OnLeftButton(true);
  OnRightButton(true);
  EXPECT_EQ(dwKeys.load(), 0u);
  OnLeftButton(false);
  OnRightButton(false);
  EXPECT_EQ(bMouseClicked.load(), 1);
  // Nor do their releases clear what the keyboard holds in a menu.
  OnKey(VK_CODE_RETURN, true);
  OnKey(VK_CODE_UP, true);
  OnLeftButton(false);
  OnRightButton(false);
  EXPECT_EQ(dwKeys.load(), KEY_FIRE | KEY_UP);
  dwKeys.store(0);

  bMouseClicked.store(0);
  bMenuCursor.store(0);
  OnLeftButton(true);
  EXPECT_EQ(dwKeys.load(), KEY_FIRE);
  OnRightButton(true);
  EXPECT_EQ(dwKeys.load(), KEY_FIRE | KEY_UP);
  OnLeftButton(false);
  EXPECT_EQ(dwKeys.load(), KEY_UP);
  EXPECT_EQ(bMouseClicked.load(), 1);  // latched in every mode
  OnRightButton(false);
  EXPECT_EQ(dwKeys.load(), 0u);
}

TEST_F(InputTest, AClickIsReportedOnceInsideItsRectangle) {
  const SInputRect button = {100, 100, 200, 140};
  platform.SetCursorPos(150, 120);
  EXPECT_TRUE(MouseInRect(button));
  EXPECT_FALSE(ClickedInRect(button));  // no click yet
  OnLeftButton(true);
  OnLeftButton(false);
  platform.SetCursorPos(250, 120);
  EXPECT_FALSE(ClickedInRect(button));  // elsewhere: the latch stays
  EXPECT_EQ(bMouseClicked.load(), 1);
  platform.SetCursorPos(199, 139);
  EXPECT_TRUE(ClickedInRect(SSpriteRect{100, 100, 200, 140}));  // a sprite's GetRect
  EXPECT_FALSE(ClickedInRect(button));
  // Right and bottom edges are outside.
  platform.SetCursorPos(200, 120);
  EXPECT_FALSE(MouseInRect(button));
  platform.SetCursorPos(150, 140);
  EXPECT_FALSE(MouseInRect(button));
  // In the background nothing is under the mouse.
  platform.SetCursorPos(150, 120);
  platform.SetForeground(false);
  EXPECT_FALSE(MouseInRect(button));
}

TEST_F(InputTest, KeyRepeatActsAtOnceThenEveryMoreThan300Ms) {
  SKeyRepeatState state;
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 1000));
  OnKey(VK_CODE_DOWN, true);
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 1000));
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 1001));
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 1300));  // not more than 300 yet
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 1301));
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 1500));
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 1602));
  // Another mask takes over the state at once.
  OnKey(VK_CODE_UP, true);
  EXPECT_TRUE(KeyRepeat(state, KEY_UP, 1603));
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 1604));
  // Released: the next press acts at once.
  OnKey(VK_CODE_DOWN, false);
  EXPECT_FALSE(KeyRepeat(state, KEY_DOWN, 1605));
  EXPECT_EQ(state.lastMask, 0u);
  OnKey(VK_CODE_DOWN, true);
  EXPECT_TRUE(KeyRepeat(state, KEY_DOWN, 1606));
  // The clock wraps without a stall.
  SKeyRepeatState wrap{KEY_DOWN, 0xFFFFFF00u};
  EXPECT_TRUE(KeyRepeat(wrap, KEY_DOWN, 0x100));
}

struct SSoundCalls {
  bool enabled = true;
  std::vector<std::string> calls;
};
SSoundCalls* sound = nullptr;

TEST_F(InputTest, FocusPausesAndResumesTheSoundAndReplaysTheMusic) {
  SSoundCalls calls;
  sound = &calls;
  SSoundFocusHooks hooks;
  hooks.enabled = [] { return sound->enabled; };
  hooks.pauseOutput = [] { sound->calls.push_back("pause"); };
  hooks.startOutput = [] { sound->calls.push_back("start"); };
  hooks.playMusic = [](uint32_t music) { sound->calls.push_back("play " + std::to_string(music)); };
  SetSoundFocusHooks(hooks);
  hCurrentMusic.store(7);

  OnActivateApp(false);
  EXPECT_EQ(bAppActive.load(), 0);
  OnActivateApp(true);
  EXPECT_EQ(bAppActive.load(), 1);
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"pause", "start", "play 7"}));

  calls.calls.clear();
  calls.enabled = false;
  OnActivateApp(false);
  EXPECT_EQ(bAppActive.load(), 0);
  OnActivateApp(true);
  EXPECT_EQ(bAppActive.load(), 1);
  EXPECT_TRUE(calls.calls.empty());
  // Focus loss keeps the keys: the play loop turns it into a pause.
  OnKey(VK_CODE_LEFT, true);
  OnActivateApp(false);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  sound = nullptr;
}

TEST_F(InputTest, WithoutASoundSystemFocusOnlyMovesTheFlag) {
  OnActivateApp(true);
  EXPECT_EQ(bAppActive.load(), 1);
  OnActivateApp(false);
  EXPECT_EQ(bAppActive.load(), 0);
}

TEST_F(InputTest, ThePadPressesLikeAKeyAndSharesItsBitsWithTheKeyboard) {
  bMenuCursor.store(0);
  // The mouse joystick holds Right from the left of the box.
  platform.SetCursorPos(375, 240);
  dwKeys.store(KEY_RIGHT);
  dwMouseKeys.store(KEY_RIGHT);
  OnPadKey(KEY_LEFT, true);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);  // taken over from the mouse
  EXPECT_EQ(dwMouseKeys.load(), 0u);
  EXPECT_EQ(dwPadKeys.load(), KEY_LEFT);
  EXPECT_EQ(nLastKey.load(), VK_CODE_LEFT);
  int x = 0, y = 0;
  Cursor(x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);

  // The keyboard's Left pressed and let go while the pad holds Left.
  OnKey(VK_CODE_LEFT, true);
  OnKey(VK_CODE_LEFT, false);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  // And the other way round.
  OnKey(VK_CODE_LEFT, true);
  OnPadKey(KEY_LEFT, false);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  EXPECT_EQ(dwPadKeys.load(), 0u);
  EXPECT_EQ(nLastKey.load(), 0u);
  OnKey(VK_CODE_LEFT, false);
  EXPECT_EQ(dwKeys.load(), 0u);

  // Fire and Escape; Shift held in play presses fire too.
  const std::pair<uint32_t, uint32_t> bits[] = {{KEY_FIRE, VK_CODE_SPACE}, {KEY_ESC, VK_CODE_ESCAPE},
                                                {KEY_UP, VK_CODE_UP}, {KEY_DOWN, VK_CODE_DOWN}};
  for (const auto& [bit, vk] : bits) {
    OnPadKey(bit, true);
    EXPECT_EQ(dwKeys.load(), bit);
    EXPECT_EQ(nLastKey.load(), vk);
    OnPadKey(bit, false);
    EXPECT_EQ(dwKeys.load(), 0u);
  }
  OnKey(VK_CODE_LSHIFT, true);
  OnPadKey(KEY_FIRE, true);
  OnPadKey(KEY_FIRE, false);
  EXPECT_EQ(dwKeys.load(), KEY_FIRE);
  OnKey(VK_CODE_LSHIFT, false);
  EXPECT_EQ(dwKeys.load(), 0u);
}

TEST_F(InputTest, PadKeyRepeatCountsOnlyWhatThePadHolds) {
  SKeyRepeatState state;
  OnKey(VK_CODE_UP, true);
  EXPECT_FALSE(PadKeyRepeat(state, KEY_UP, 1000));  // the keyboard's Up
  OnKey(VK_CODE_UP, false);
  OnPadKey(KEY_UP, true);
  EXPECT_TRUE(PadKeyRepeat(state, KEY_UP, 1000));
  EXPECT_FALSE(PadKeyRepeat(state, KEY_UP, 1300));
  EXPECT_TRUE(PadKeyRepeat(state, KEY_UP, 1301));
  // The same bits reach the menus' own repeat.
  SKeyRepeatState menu;
  EXPECT_TRUE(KeyRepeat(menu, KEY_UP, 1301));
  OnPadKey(KEY_UP, false);
  EXPECT_FALSE(PadKeyRepeat(state, KEY_UP, 2000));
  OnPadKey(KEY_UP, true);
  EXPECT_TRUE(PadKeyRepeat(state, KEY_UP, 2001));
}

}  // namespace
