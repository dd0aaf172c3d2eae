// Keyboard and mouse as the game sees them: one word of key bits that the
// window side sets and the game side clears as it consumes presses, the menu
// click latch, the play-mode mouse joystick and the focus handler.
// Plain C++: the SDL layer and the headless platform call into it.
#pragma once

#include <atomic>
#include <cstdint>

enum : uint32_t {
  KEY_LEFT = 0x01,
  KEY_RIGHT = 0x02,
  KEY_UP = 0x04,
  KEY_DOWN = 0x08,
  KEY_FIRE = 0x10,
  KEY_ESC = 0x20,
};

// The virtual-key codes the game reads (nLastKey, KeyIsDown).
enum : uint32_t {
  VK_CODE_BACK = 8,
  VK_CODE_RETURN = 13,
  VK_CODE_SHIFT = 16,
  VK_CODE_CONTROL = 17,
  VK_CODE_ESCAPE = 27,
  VK_CODE_SPACE = 32,
  VK_CODE_LEFT = 37,
  VK_CODE_UP = 38,
  VK_CODE_RIGHT = 39,
  VK_CODE_DOWN = 40,
  VK_CODE_0 = 0x30,  // '0'..'9' are 0x30..0x39
  VK_CODE_A = 0x41,  // 'A'..'Z' are 0x41..0x5A
  VK_CODE_NUMPAD0 = 0x60,  // keypad 0..9 are 0x60..0x69
  VK_CODE_DECIMAL = 0x6E,
  VK_CODE_F2 = 0x71,
  VK_CODE_F12 = 0x7B,
  VK_CODE_LSHIFT = 160,
  VK_CODE_RSHIFT = 161,
  VK_CODE_LCONTROL = 162,
  VK_CODE_RCONTROL = 163,
  VK_CODE_OEM_PERIOD = 0xBE,
  VK_CODE_UNMAPPED = 0xFF,  // a key with no code of its own
};

extern std::atomic<uint32_t> dwKeys;       // KEY_* bits
extern std::atomic<uint8_t> bMenuCursor;   // 1 in menus, 0 while playing, 2 in the level editor (keys leave the cursor where it is)
extern std::atomic<uint32_t> dwMouseKeys;  // bits the mouse steering holds down
extern std::atomic<uint32_t> nLastKey;     // last key pressed, 0 after any release
extern std::atomic<uint8_t> bMouseClicked; // left-button release latch
extern std::atomic<uint8_t> bLeftButtonDown, bRightButtonDown;  // held now (the level editor drags)
extern std::atomic<uint32_t> dwPadKeys;    // bits the playing game pad holds down

// Steering state: touched by the window side only.
struct SMousePoint {
  int32_t x, y;
};
extern SMousePoint ptMouseLast;
extern bool bNudgeLeft, bNudgeRight;

// Right and bottom edges excluded.
struct SInputRect {
  int32_t left, top, right, bottom;
};

constexpr SInputRect STEER_BOX = {260, 200, 380, 280};
constexpr SInputRect STEER_INNER = {270, 220, 370, 260};
constexpr SInputRect STEER_INNER_LEFT = {270, 220, 303, 260};
constexpr SInputRect STEER_INNER_RIGHT = {337, 220, 370, 260};
constexpr SInputRect STEER_LEFT_EDGE = {260, 200, 270, 280};
constexpr SInputRect STEER_RIGHT_EDGE = {370, 200, 380, 280};

inline bool PointInRect(const SInputRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Window side (main thread).
void OnKey(uint32_t virtualKey, bool down);
void OnLeftButton(bool down);
void OnRightButton(bool down);
// Cursor position in 640x480 client pixels.
void OnSteer(int x, int y);
void OnActivateApp(bool active);
// The playing game pad pressed or let go of one KEY_* bit. A press acts as a
// key press does (the cursor re-centred, the mouse's bits taken over, nLastKey
// the key of that bit); a release leaves a bit that a held key still presses.
void OnPadKey(uint32_t bit, bool down);

// Game side.
bool MouseInRect(const SInputRect& rect);
bool ClickedInRect(const SInputRect& rect);
void CenterCursor();
// Whether the key is held now (by its virtual-key code).
bool KeyIsDown(uint32_t virtualKey);

// The menu manager's key-repeat state.
struct SKeyRepeatState {
  uint32_t lastMask = 0;
  uint32_t lastTime = 0;
};
// A held key acts at once, then again each time more than 300 ms have passed
// since its last action. now is the menu screen's GetTime.
bool KeyRepeat(SKeyRepeatState& state, uint32_t mask, uint32_t now);
// The same on the bits the game pad holds (name entry with the pad).
bool PadKeyRepeat(SKeyRepeatState& state, uint32_t mask, uint32_t now);
constexpr uint32_t KEY_REPEAT_MS = 300;

// What the focus handler asks of the sound system. The sound system installs
// these when it starts; a null member is skipped, and without `enabled` the
// sound counts as off.
struct SSoundFocusHooks {
  bool (*enabled)() = nullptr;            // the player's sound option
  void (*pauseOutput)() = nullptr;
  void (*startOutput)() = nullptr;
  void (*playMusic)(uint32_t music) = nullptr;  // hCurrentMusic, played again
};
void SetSoundFocusHooks(const SSoundFocusHooks& hooks);

// Back to the start values (tests, a second headless run).
void ResetInputState();
