// The game thread's entry and the game's body.
#pragma once

// Runs the game inside a catch-all; asks the window to close when the game
// ended on its own. The parameter is ignored. Returns 0.
unsigned GameThreadProc(void* parameter);

// The game itself: start-up, main loop, shutdown.
void game_main();

// What GameThreadProc runs; game_main unless a test or tool installs another.
using GameMainFunction = void (*)();
void SetGameMain(GameMainFunction function);
