/*
 * Wraps the compiled-in icon pixels, when the build has them, in a short-lived SDL surface and
 * passes that to the window.
 */
#include "platform/sdl/window_icon.h"

#ifdef ZANDREL_HAVE_WINDOW_ICON
// Written by gen_icons into the build tree.
const SWindowIconPixels* GeneratedWindowIcon();
#endif

const SWindowIconPixels* WindowIconPixels() {
#ifdef ZANDREL_HAVE_WINDOW_ICON
  return GeneratedWindowIcon();
#else
  return nullptr;
#endif
}

bool SetWindowIcon(SDL_Window* window) {
  const SWindowIconPixels* icon = WindowIconPixels();
  if (!window || !icon || !icon->argb || icon->width <= 0 || icon->height <= 0) return false;
  // The surface borrows the pixels instead of copying them. Its pitch counts bytes, so a row 32
  // pixels wide is 128.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->argb), icon->width, icon->height, 32,
                                         icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}
