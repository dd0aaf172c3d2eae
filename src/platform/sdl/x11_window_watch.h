// A window destroyed by another program (xdotool windowclose and the like).
#pragma once

#include <SDL.h>

// On X11, X reports every later request on a destroyed window as an error,
// whose default handling ends the process on the spot. After this call
// errors about the window, and every error once it is gone, call onGone
// once (from the thread that made the request) and are otherwise ignored;
// other errors go to the handler installed before (SDL's). Nothing on other
// video drivers. onGone must be safe to call from any thread.
void WatchX11Window(SDL_Window* window, void (*onGone)());

// Waits until X has answered every request sent so far, so that errors about
// a window already gone (its destruction, say) reach the handler above and
// not the default one SDL puts back when the video system stops.
void SettleX11Requests();

// The watched window was destroyed by another program. SDL's other X
// connection may then still hold requests for it, which stopping the video
// system would flush into the default handler: the process leaves without
// stopping it.
bool X11WindowWasDestroyed();
