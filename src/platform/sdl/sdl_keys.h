// SDL keys to the virtual-key codes the game reads.
#pragma once

#include <SDL.h>

#include <cstdint>

// Every key has its Windows code, read by the game or not: the keys of a
// standard keyboard, PrintScreen, the media and browser keys; a key with no
// such code at all is VK_CODE_UNMAPPED. 0 only for the Alt keys and F10 (the
// system's). Letters, digits and punctuation follow the key's label where the
// layout gives a Latin one, else its position. With NumLock off the keypad's
// digits are the arrows, Home, End, Page Up/Down, Insert and Delete.
uint32_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock = true);

// The code of a key event: NumLock as the event's modifiers say.
inline uint32_t VirtualKeyFromSdl(const SDL_Keysym& keysym) {
  return VirtualKeyFromSdl(keysym.sym, keysym.scancode, (keysym.mod & KMOD_NUM) != 0);
}
