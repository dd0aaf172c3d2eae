#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "core/input.h"

namespace {

TEST(SdlKeys, MapToTheVirtualKeysTheGameReads) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint32_t vk;
  };
  const Case cases[] = {
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 161},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 162},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 163},
      {SDLK_a, SDL_SCANCODE_A, 0x41},
      {SDLK_z, SDL_SCANCODE_Z, 0x5A},
      {SDLK_0, SDL_SCANCODE_0, 0x30},
      {SDLK_1, SDL_SCANCODE_1, 0x31},
      {SDLK_9, SDL_SCANCODE_9, 0x39},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, 0x61},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x6E},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0xBE},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      // A French layout: the key labelled A sits where Q is on others.
      {SDLK_a, SDL_SCANCODE_Q, 0x41},
      // A Cyrillic layout: no Latin label, so the key's position counts.
      {0x0444, SDL_SCANCODE_A, 0x41},
      {0x0431, SDL_SCANCODE_COMMA, 0xBC},
      // Keys the game gives no meaning still have their codes: a press of
      // any of them takes over from the mouse.
      {SDLK_TAB, SDL_SCANCODE_TAB, 0x09},
      {SDLK_F1, SDL_SCANCODE_F1, 0x70},
      {SDLK_F9, SDL_SCANCODE_F9, 0x78},
      {SDLK_F11, SDL_SCANCODE_F11, 0x7A},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0x6D},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
      // The system's keys, and keys beyond a standard keyboard.
      {SDLK_LALT, SDL_SCANCODE_LALT, 0},
      {SDLK_RALT, SDL_SCANCODE_RALT, 0},
      {SDLK_F10, SDL_SCANCODE_F10, 0},
      {SDLK_MODE, SDL_SCANCODE_MODE, 0},
      // Keys beyond the main block keep their own codes, and a key with
      // none is still a key: the game hears an unmapped press.
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x2C},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0xAF},
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0xB3},
      {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 0xA6},
      {SDLK_F13, SDL_SCANCODE_F13, 0x7C},
      {SDLK_F24, SDL_SCANCODE_F24, 0x87},
      {SDLK_POWER, SDL_SCANCODE_POWER, VK_CODE_UNMAPPED},
      {SDLK_BRIGHTNESSUP, SDL_SCANCODE_BRIGHTNESSUP, VK_CODE_UNMAPPED},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, VK_CODE_UNMAPPED},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
}

TEST(SdlKeys, TheKeypadWithoutNumLockIsTheArrowsAndTheEditingKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode key;
    uint32_t withNumLock, without;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0x68, VK_CODE_UP},       {SDL_SCANCODE_KP_2, SDLK_KP_2, 0x62, VK_CODE_DOWN},
      {SDL_SCANCODE_KP_4, SDLK_KP_4, 0x64, VK_CODE_LEFT},     {SDL_SCANCODE_KP_6, SDLK_KP_6, 0x66, VK_CODE_RIGHT},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67, 0x24},             {SDL_SCANCODE_KP_1, SDLK_KP_1, 0x61, 0x23},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69, 0x21},             {SDL_SCANCODE_KP_3, SDLK_KP_3, 0x63, 0x22},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65, 0x0C},             {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60, 0x2D},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E, 0x2E},   {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13, 13},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B, 0x6B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    SDL_Keysym on{c.scancode, c.key, KMOD_NUM, 0};
    SDL_Keysym off{c.scancode, c.key, KMOD_NONE, 0};
    EXPECT_EQ(VirtualKeyFromSdl(on), c.withNumLock);
    EXPECT_EQ(VirtualKeyFromSdl(off), c.without);
  }
}

}  // namespace
