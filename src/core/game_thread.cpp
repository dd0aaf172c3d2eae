#include "core/game_thread.h"

#include <atomic>

#include "core/globals.h"
#include "core/log.h"
#include "platform/platform.h"

namespace {
std::atomic<GameMainFunction> gameMain{nullptr};
}

void SetGameMain(GameMainFunction function) { gameMain.store(function); }

unsigned GameThreadProc(void*) {
  GameMainFunction body = gameMain.load();
  try {
    if (body)
      body();
    else
      game_main();
  } catch (...) {
    LogMessage("ERROR: Exception in game_main()");
  }
  // Ended on its own (left from the menu, or an exception): close the window.
  if (!bQuit.load()) Platform().PostClose();
  return 0;
}
