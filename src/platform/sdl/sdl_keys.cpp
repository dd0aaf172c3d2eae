#include "platform/sdl/sdl_keys.h"

#include "platform/input.h"

uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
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
  if (key == SDLK_PERIOD) return VK_CODE_OEM_PERIOD;
  // A layout without Latin labels (Cyrillic, say): the key's position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return VK_CODE_A + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return VK_CODE_0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return VK_CODE_0;
  if (scancode == SDL_SCANCODE_PERIOD) return VK_CODE_OEM_PERIOD;
  return 0;
}
