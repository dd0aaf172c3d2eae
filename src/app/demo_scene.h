// A small scene for checking the display and the input without the game: a
// test pattern, a square the keys and the mouse joystick move, and a disc
// that crosses the screen on its own. `--demo` runs it in place of the game.
#pragma once

// A game body for SetGameMain: runs until Escape or the window closes.
void DemoSceneMain();

// Where the scene puts things (the end-to-end test looks for them).
constexpr int DEMO_SQUARE_SIZE = 40;
constexpr int DEMO_SQUARE_START_X = 300;
constexpr int DEMO_SQUARE_START_Y = 320;
constexpr float DEMO_SQUARE_SPEED = 0.25f;  // pixels per millisecond
constexpr int DEMO_DISC_SIZE = 32;
constexpr int DEMO_DISC_Y = 250;
