// The window's icon: the data build draws it (data/icons) and compiles its
// pixels in; a build without the data set has no icon.
#pragma once

#include <SDL.h>

#include <cstdint>

// Straight (not premultiplied) ARGB, one 32-bit word a pixel, row by row.
struct SWindowIconPixels {
  int width = 0, height = 0;
  const uint32_t* argb = nullptr;
};

// Every size of the icon set, smallest first.
struct SWindowIconSet {
  int count = 0;
  const SWindowIconPixels* icons = nullptr;
};

// The compiled-in icon; null when there is none.
const SWindowIconPixels* WindowIconPixels();
// All its sizes; empty when there is none.
SWindowIconSet WindowIconSet();
// Gives the window its icon, every size where the window system takes
// several (X11); false when there is none or SDL refused it.
bool SetWindowIcon(SDL_Window* window);
