/*
 * Puts its own handler into Xlib's process-wide error slot and sorts errors by the window id they
 * carry. WatchX11Window fills the atomics first; OnXError then reads them on whichever thread Xlib
 * calls it and latches windowGone, which X11WindowWasDestroyed returns. Built without SDL's X11
 * driver, the three functions do nothing.
 */
#include "platform/sdl/x11_window_watch.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, int);

ErrorHandler previousHandler = nullptr;
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> windowGone{false};
std::atomic<void (*)()> goneCallback{nullptr};
std::atomic<Display*> watchedDisplay{nullptr};
Sync syncRequests = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  unsigned long watched = watchedWindow.load();
  if ((watched && error->resourceid == watched) || windowGone.load()) {
    // The exchange lets one caller through, so two threads failing together still run the callback
    // once.
    if (!windowGone.exchange(true))
      if (void (*gone)() = goneCallback.load()) gone();
    return 0;
  }
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window, void (*onGone)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  goneCallback.store(onGone);
  windowGone.store(false);
  watchedWindow.store(static_cast<unsigned long>(info.info.x11.window));
  watchedDisplay.store(info.info.x11.display);
  // A later call only points the atomics at the new window. Installing again would hand back
  // OnXError as previousHandler, and it would call itself without end.
  static bool installed = false;
  if (installed) return;
  // The setter of the library SDL has loaded (the program does not link it).
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"))) {
    previousHandler = set(OnXError);
    installed = true;
  }
  syncRequests = reinterpret_cast<Sync>(::dlsym(xlib, "XSync"));
  ::dlclose(xlib);  // still loaded: SDL holds it
}

void SettleX11Requests() {
  Display* display = watchedDisplay.load();
  // The 0 keeps queued events, which SDL has still to read.
  if (display && syncRequests) syncRequests(display, 0);
}

bool X11WindowWasDestroyed() { return windowGone.load(); }

#else

void WatchX11Window(SDL_Window*, void (*)()) {}
void SettleX11Requests() {}
bool X11WindowWasDestroyed() { return false; }

#endif
