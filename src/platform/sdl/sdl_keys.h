// SDL keys to the virtual-key codes the game reads.
#pragma once

#include <SDL.h>

#include <cstdint>

// 0 for a key the game has no code for. Letters and digits follow the key's
// label where the layout gives a Latin one, else its position.
uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);
