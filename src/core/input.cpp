/*
 * Turns key, pad, mouse and focus events into atomics the game polls. dwKeys merges the sources,
 * while keysDown, dwPadKeys and dwMouseKeys remember what each one holds, so that a pad or
 * keyboard release can spare a bit the other still presses. A key or pad press first takes away
 * the mouse's bits. Mouse buttons and steering act on dwKeys only while bMenuCursor is 0; in menus
 * a click is latched and ClickedInRect consumes it.
 */
#include "core/input.h"

#include "core/globals.h"
#include "platform/platform.h"

std::atomic<uint32_t> dwKeys{0};
std::atomic<uint8_t> bMenuCursor{1};
std::atomic<uint32_t> dwMouseKeys{0};
std::atomic<uint32_t> nLastKey{0};
std::atomic<uint8_t> bMouseClicked{0};
std::atomic<uint8_t> bLeftButtonDown{0}, bRightButtonDown{0};
std::atomic<uint32_t> dwPadKeys{0};

// The box centre rather than (0, 0): a cursor that leaves the box before the
// first steering message would otherwise be sent to a point outside the box,
// and every later message would send it there again.
SMousePoint ptMouseLast = {320, 240};
// At most one of the two is true: the inner zone that has already given its one press.
bool bNudgeLeft = false;
bool bNudgeRight = false;

namespace {

// Kept apart from dwKeys, whose bits the game clears as it consumes presses; this still tells
// whether a key is physically held.
std::atomic<uint8_t> keysDown[256];

// Null until installed. OnActivateApp copies each pointer to a local first, so the null test and
// the call see the same value.
std::atomic<bool (*)()> soundEnabled{nullptr};
std::atomic<void (*)()> soundPause{nullptr};
std::atomic<void (*)()> soundStart{nullptr};
std::atomic<void (*)(uint32_t)> soundPlayMusic{nullptr};

// The key bit of a virtual key; Shift and Ctrl fire only while playing.
uint32_t KeyBit(uint32_t vk) {
  switch (vk) {
    case VK_CODE_RETURN:
    case VK_CODE_SPACE:
      return KEY_FIRE;
    case VK_CODE_SHIFT:
    case VK_CODE_CONTROL:
    case VK_CODE_LSHIFT:
    case VK_CODE_RSHIFT:
    case VK_CODE_LCONTROL:
    case VK_CODE_RCONTROL:
      return bMenuCursor.load() ? 0u : static_cast<uint32_t>(KEY_FIRE);
    case VK_CODE_ESCAPE:
      return KEY_ESC;
    case VK_CODE_LEFT:
      return KEY_LEFT;
    case VK_CODE_UP:
      return KEY_UP;
    case VK_CODE_RIGHT:
      return KEY_RIGHT;
    case VK_CODE_DOWN:
      return KEY_DOWN;
    default:
      return 0;
  }
}

// Whether a key held on the keyboard presses the bit.
bool KeyboardHolds(uint32_t bit) {
  // Several keys share a bit (Return and Space both fire), so the whole table is scanned. KeyBit
  // uses the current bMenuCursor, so a held Shift counts as fire only during play.
  for (uint32_t vk = 0; vk < 256; ++vk)
    if (keysDown[vk].load() && KeyBit(vk) == bit) return true;
  return false;
}

// The key whose press a pad bit stands for.
uint32_t PadVirtualKey(uint32_t bit) {
  switch (bit) {
    case KEY_LEFT: return VK_CODE_LEFT;
    case KEY_RIGHT: return VK_CODE_RIGHT;
    case KEY_UP: return VK_CODE_UP;
    case KEY_DOWN: return VK_CODE_DOWN;
    case KEY_FIRE: return VK_CODE_SPACE;
    case KEY_ESC: return VK_CODE_ESCAPE;
    default: return 0;
  }
}

// The repeat of KeyRepeat on one word of bits.
bool RepeatOn(uint32_t word, SKeyRepeatState& state, uint32_t mask, uint32_t now) {
  // With a press at 1000, calls return true at 1000, false at 1300 and true at 1301. The unsigned
  // difference stays right when the clock wraps. A state follows one mask; another pressed mask
  // takes it over and acts at once.
  if (word & mask) {
    if (state.lastMask == mask) {
      if (now - state.lastTime > KEY_REPEAT_MS) {
        state.lastTime = now;
        return true;
      }
      return false;
    }
    state.lastMask = mask;
    state.lastTime = now;
    return true;
  }
  // Only the mask being followed resets the state, so polling other, unpressed keys with the same
  // state does not restart the repeat.
  if (state.lastMask == mask) state.lastMask = 0;
  return false;
}

// Sets or clears a steering bit in both the key word and the mouse mask.
void SteerBit(uint32_t bit, bool on) {
  // dwMouseKeys records which bits came from steering, so that OnKey and OnPadKey can withdraw
  // exactly those.
  if (on) {
    dwKeys.fetch_or(bit);
    dwMouseKeys.fetch_or(bit);
  } else {
    dwKeys.fetch_and(~bit);
    dwMouseKeys.fetch_and(~bit);
  }
}

}  // namespace

void OnKey(uint32_t vk, bool down) {
  if (vk < 256) keysDown[vk].store(down ? 1 : 0);
  if (down) {
    if (bMenuCursor.load() != 2) CenterCursor();
    // The keyboard takes over from the mouse.
    dwKeys.fetch_and(~dwMouseKeys.exchange(0));
    // Set after the mouse's bits are dropped: if steering held the same bit, the reverse order
    // would wipe this press.
    if (uint32_t bit = KeyBit(vk)) dwKeys.fetch_or(bit);
    nLastKey.store(vk);
  } else {
    // A bit the pad still holds stays pressed.
    if (uint32_t bit = KeyBit(vk) & ~dwPadKeys.load()) dwKeys.fetch_and(~bit);
    nLastKey.store(0);
  }
}

void OnPadKey(uint32_t bit, bool down) {
  if (down) {
    CenterCursor();
    // Must come before the pad's bit is set, or a bit steering held too would be lost.
    dwKeys.fetch_and(~dwMouseKeys.exchange(0));
    dwPadKeys.fetch_or(bit);
    dwKeys.fetch_or(bit);
    nLastKey.store(PadVirtualKey(bit));
  } else {
    dwPadKeys.fetch_and(~bit);
    if (!KeyboardHolds(bit)) dwKeys.fetch_and(~bit);
    nLastKey.store(0);
  }
}

void OnLeftButton(bool down) {
  bLeftButtonDown.store(down ? 1 : 0);
  if (down) {
    if (!bMenuCursor.load()) dwKeys.fetch_or(KEY_FIRE);
  } else {
    // Latched on release and in every cursor mode; it stays set until ClickedInRect hits or the
    // state is reset.
    bMouseClicked.store(1);
    if (!bMenuCursor.load()) dwKeys.fetch_and(~KEY_FIRE);
  }
}

void OnRightButton(bool down) {
  bRightButtonDown.store(down ? 1 : 0);
  if (bMenuCursor.load()) return;
  if (down)
    dwKeys.fetch_or(KEY_UP);
  else
    dwKeys.fetch_and(~KEY_UP);
}

void OnSteer(int x, int y) {
  CPlatform& platform = Platform();
  if (bMenuCursor.load() || !platform.IsForeground()) return;
  if (!PointInRect(STEER_BOX, x, y)) {
    // Puts the cursor back at the last point seen inside the box and leaves the key bits alone.
    // ptMouseLast is updated only below this test, so steering never stores an outside point.
    platform.SetCursorPos(ptMouseLast.x, ptMouseLast.y);
    return;
  }
  if (PointInRect(STEER_INNER_LEFT, x, y)) {
    // Entering the zone presses for one message; staying there releases.
    if (!bNudgeLeft) {
      SteerBit(KEY_LEFT, true);
      bNudgeRight = false;
      bNudgeLeft = true;
    } else {
      SteerBit(KEY_LEFT, false);
    }
  } else if (PointInRect(STEER_INNER_RIGHT, x, y)) {
    if (!bNudgeRight) {
      SteerBit(KEY_RIGHT, true);
      bNudgeLeft = false;
      bNudgeRight = true;
    } else {
      SteerBit(KEY_RIGHT, false);
    }
  } else if (!PointInRect(STEER_INNER, x, y)) {
    // The outer ring of the box: x 260..269 holds left, 370..379 holds right, and the strips above
    // and below the inner rectangle release both. The middle of the inner rectangle, x 303..336,
    // reaches no branch, so bits and nudge flags stay as they were.
    bNudgeLeft = false;
    bNudgeRight = false;
    SteerBit(KEY_LEFT, PointInRect(STEER_LEFT_EDGE, x, y));
    SteerBit(KEY_RIGHT, PointInRect(STEER_RIGHT_EDGE, x, y));
  }
  ptMouseLast = {x, y};
}

void OnActivateApp(bool active) {
  bool (*enabled)() = soundEnabled.load();
  bool sound = enabled && enabled();
  if (active) {
    // The flag changes even when sound is off; only the hooks below depend on the option. Output
    // is started before the music is played again.
    bAppActive.store(1);
    if (!sound) return;
    if (auto start = soundStart.load()) start();
    if (auto play = soundPlayMusic.load()) play(hCurrentMusic.load());
  } else {
    bAppActive.store(0);
    if (!sound) return;
    if (auto pause = soundPause.load()) pause();
  }
}

bool MouseInRect(const SInputRect& rect) {
  CPlatform& platform = Platform();
  if (!platform.IsForeground()) return false;
  int x = 0, y = 0;
  platform.GetCursorPos(x, y);
  return PointInRect(rect, x, y);
}

bool ClickedInRect(const SInputRect& rect) {
  // The latch is cleared only on a hit, so a screen can test several rectangles against one click.
  // The position tested is the cursor's at this call, not at the release.
  if (!bMouseClicked.load() || !MouseInRect(rect)) return false;
  bMouseClicked.store(0);
  return true;
}

// This point lies in the steering box's neutral middle, so re-centring does not itself press a
// direction.
void CenterCursor() { Platform().SetCursorPos(320, 240); }

bool KeyIsDown(uint32_t vk) { return vk < 256 && keysDown[vk].load() != 0; }

bool KeyRepeat(SKeyRepeatState& state, uint32_t mask, uint32_t now) { return RepeatOn(dwKeys.load(), state, mask, now); }

bool PadKeyRepeat(SKeyRepeatState& state, uint32_t mask, uint32_t now) {
  return RepeatOn(dwPadKeys.load(), state, mask, now);
}

void SetSoundFocusHooks(const SSoundFocusHooks& hooks) {
  soundEnabled.store(hooks.enabled);
  soundPause.store(hooks.pauseOutput);
  soundStart.store(hooks.startOutput);
  soundPlayMusic.store(hooks.playMusic);
}

// The sound hooks are not input state and stay installed.
void ResetInputState() {
  dwKeys.store(0);
  bMenuCursor.store(1);
  dwMouseKeys.store(0);
  nLastKey.store(0);
  bMouseClicked.store(0);
  bLeftButtonDown.store(0);
  bRightButtonDown.store(0);
  dwPadKeys.store(0);
  ptMouseLast = {320, 240};
  bNudgeLeft = false;
  bNudgeRight = false;
  for (auto& k : keysDown) k.store(0);
}
