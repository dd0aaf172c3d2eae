#include "platform/sdl/window_icon.h"

#include <SDL_syswm.h>

#include <vector>

#ifdef ZANDREL_HAVE_WINDOW_ICON
// Written by gen_icons into the build tree.
const SWindowIconPixels* GeneratedWindowIcon();
SWindowIconSet GeneratedWindowIconSet();
#endif

const SWindowIconPixels* WindowIconPixels() {
#ifdef ZANDREL_HAVE_WINDOW_ICON
  return GeneratedWindowIcon();
#else
  return nullptr;
#endif
}

SWindowIconSet WindowIconSet() {
#ifdef ZANDREL_HAVE_WINDOW_ICON
  return GeneratedWindowIconSet();
#else
  return {};
#endif
}

namespace {

// SDL 2 hands X11 one picture, which the desktop scales for its panel, task
// switcher and title bar. The window's _NET_WM_ICON property takes them all
// (width, height, then the pixels, each a CARDINAL in a long), so each place
// gets the size drawn for it. Xlib is the one SDL already loaded, looked up
// at run time, so nothing more is linked.
void SetAllSizesOnX11(SDL_Window* window, const SWindowIconSet& set) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (set.count <= 1 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  using Flush = int (*)(Display*);
  auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
  auto changeProperty = reinterpret_cast<ChangeProperty>(SDL_LoadFunction(xlib, "XChangeProperty"));
  auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(xlib, "XFlush"));
  if (internAtom && changeProperty && flush) {
    std::vector<unsigned long> words;
    for (int i = 0; i < set.count; ++i) {
      const SWindowIconPixels& icon = set.icons[i];
      if (!icon.argb || icon.width <= 0 || icon.height <= 0) continue;
      words.push_back(static_cast<unsigned long>(icon.width));
      words.push_back(static_cast<unsigned long>(icon.height));
      words.insert(words.end(), icon.argb, icon.argb + static_cast<size_t>(icon.width) * icon.height);
    }
    Display* display = info.info.x11.display;
    Atom netWmIcon = internAtom(display, "_NET_WM_ICON", False);
    Atom cardinal = internAtom(display, "CARDINAL", False);
    changeProperty(display, info.info.x11.window, netWmIcon, cardinal, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(words.data()), static_cast<int>(words.size()));
    flush(display);
  }
  SDL_UnloadObject(xlib);
#else
  (void)window;
  (void)set;
#endif
}

}  // namespace

bool SetWindowIcon(SDL_Window* window) {
  const SWindowIconPixels* icon = WindowIconPixels();
  if (!window || !icon || !icon->argb || icon->width <= 0 || icon->height <= 0) return false;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->argb), icon->width, icon->height, 32,
                                         icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  SetAllSizesOnX11(window, WindowIconSet());
  return true;
}
