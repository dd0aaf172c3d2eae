// SDL keys to the virtual-key codes the game reads.
#pragma once

#include <SDL.h>

#include <cstdint>

// Every key of a standard keyboard has its Windows code, read by the game or
// not; 0 for the Alt keys and F10 (the system's) and for keys beyond a
// standard keyboard. Letters, digits and punctuation follow the key's label
// where the layout gives a Latin one, else its position.
uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);
