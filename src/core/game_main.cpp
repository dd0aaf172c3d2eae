/*
 * Logs one line and returns, after which GameThreadProc asks the window to close.
 */
#include "core/game_thread.h"

#include "core/log.h"

void game_main() { LogLine("the game's menus are not built yet: nothing to play"); }
