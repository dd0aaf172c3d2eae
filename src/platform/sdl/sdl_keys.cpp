#include "platform/sdl/sdl_keys.h"

#include "core/input.h"

namespace {

// The punctuation keys, by label and by position, with their virtual-key codes.
struct SPunctuationKey {
  SDL_Keycode key;
  SDL_Scancode scancode;
  uint32_t vk;
};
constexpr SPunctuationKey PUNCTUATION_KEYS[] = {
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},       {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0xBB},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},               {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, VK_CODE_OEM_PERIOD}, {SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0xC0},           {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0xDC},       {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
};

// The keypad with NumLock off: its second labels.
uint32_t KeypadWithoutNumLock(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_8: return VK_CODE_UP;
    case SDL_SCANCODE_KP_2: return VK_CODE_DOWN;
    case SDL_SCANCODE_KP_4: return VK_CODE_LEFT;
    case SDL_SCANCODE_KP_6: return VK_CODE_RIGHT;
    case SDL_SCANCODE_KP_7: return 0x24;  // Home
    case SDL_SCANCODE_KP_1: return 0x23;  // End
    case SDL_SCANCODE_KP_9: return 0x21;  // Page Up
    case SDL_SCANCODE_KP_3: return 0x22;  // Page Down
    case SDL_SCANCODE_KP_5: return 0x0C;  // Clear
    case SDL_SCANCODE_KP_0: return 0x2D;  // Insert
    case SDL_SCANCODE_KP_PERIOD: return 0x2E;  // Delete
    default: return 0;
  }
}

// Keys beyond the main block that still have a Windows code.
uint32_t ExtraKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return 0x7C + (scancode - SDL_SCANCODE_F13);
  switch (scancode) {
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_SYSREQ: return 0x2C;
    case SDL_SCANCODE_CLEAR: return 0x0C;
    case SDL_SCANCODE_SELECT: return 0x29;
    case SDL_SCANCODE_EXECUTE: return 0x2B;
    case SDL_SCANCODE_HELP: return 0x2F;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_AC_BACK: return 0xA6;
    case SDL_SCANCODE_AC_FORWARD: return 0xA7;
    case SDL_SCANCODE_AC_REFRESH: return 0xA8;
    case SDL_SCANCODE_AC_STOP: return 0xA9;
    case SDL_SCANCODE_AC_SEARCH: return 0xAA;
    case SDL_SCANCODE_AC_BOOKMARKS: return 0xAB;
    case SDL_SCANCODE_AC_HOME: return 0xAC;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return 0xAD;
    case SDL_SCANCODE_VOLUMEDOWN: return 0xAE;
    case SDL_SCANCODE_VOLUMEUP: return 0xAF;
    case SDL_SCANCODE_AUDIONEXT: return 0xB0;
    case SDL_SCANCODE_AUDIOPREV: return 0xB1;
    case SDL_SCANCODE_AUDIOSTOP: return 0xB2;
    case SDL_SCANCODE_AUDIOPLAY: return 0xB3;
    case SDL_SCANCODE_MAIL: return 0xB4;
    case SDL_SCANCODE_MEDIASELECT: return 0xB5;
    case SDL_SCANCODE_COMPUTER: return 0xB6;
    case SDL_SCANCODE_CALCULATOR: return 0xB7;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: return 0;
  }
}

}  // namespace

uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock) {
  // Keys the game gives no meaning still reach it: every press re-centres the
  // cursor and takes over from the mouse, every release clears nLastKey.
  // F10 and the Alt keys stay out: they belong to the system.
  switch (scancode) {
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_MODE:  // AltGr on some layouts
    case SDL_SCANCODE_F10: return 0;
    default: break;
  }
  if (!numLock)
    if (uint32_t vk = KeypadWithoutNumLock(scancode)) return vk;
  switch (scancode) {
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_F1: case SDL_SCANCODE_F2: case SDL_SCANCODE_F3: case SDL_SCANCODE_F4:
    case SDL_SCANCODE_F5: case SDL_SCANCODE_F6: case SDL_SCANCODE_F7: case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9: return 0x70 + (scancode - SDL_SCANCODE_F1);
    case SDL_SCANCODE_F11: return 0x7A;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    default: break;
  }
  switch (scancode) {
    case SDL_SCANCODE_LEFT: return VK_CODE_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_CODE_RIGHT;
    case SDL_SCANCODE_UP: return VK_CODE_UP;
    case SDL_SCANCODE_DOWN: return VK_CODE_DOWN;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return VK_CODE_RETURN;
    case SDL_SCANCODE_SPACE: return VK_CODE_SPACE;
    case SDL_SCANCODE_ESCAPE: return VK_CODE_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_CODE_BACK;
    case SDL_SCANCODE_LSHIFT: return VK_CODE_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_CODE_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_CODE_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_CODE_RCONTROL;
    case SDL_SCANCODE_KP_PERIOD: return VK_CODE_DECIMAL;
    case SDL_SCANCODE_F12: return VK_CODE_F12;
    default: break;
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return VK_CODE_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
  if (scancode == SDL_SCANCODE_KP_0) return VK_CODE_NUMPAD0;
  // By label first: the key marked "A" is 'A' on any Latin layout.
  if (key >= SDLK_a && key <= SDLK_z) return VK_CODE_A + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return VK_CODE_0 + (key - SDLK_0);
  for (const SPunctuationKey& p : PUNCTUATION_KEYS)
    if (key == p.key) return p.vk;
  // A layout without Latin labels (Cyrillic, say): the key's position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return VK_CODE_A + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return VK_CODE_0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return VK_CODE_0;
  for (const SPunctuationKey& p : PUNCTUATION_KEYS)
    if (scancode == p.scancode) return p.vk;
  if (uint32_t vk = ExtraKey(scancode)) return vk;
  // PrintScreen's neighbours on exotic keyboards, a key the driver could not
  // name: still a key press, with no meaning.
  return VK_CODE_UNMAPPED;
}
