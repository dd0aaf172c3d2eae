// The movement pass of one actor over the platform grid: the only physics of
// the game. The play loop runs it for every moving actor each frame; the level
// checker runs the very same step to predict where the hero, the walkers and
// the coins go, so the two cannot drift apart.
#pragma once

#include <cstdint>

// What the step reads and writes of an actor (positions in pixels, speeds in
// px/ms, accelerations in px/ms^2).
struct SMoveBody {
  float x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
  float bounce = 0;
  bool wraps = true;
  bool hitsGrid = true;
};

// Whether the cell under (x, y) holds a platform: any non-zero byte of the
// platform layer (20 x 15, row by row). Column and row are clamped to the
// grid, so positions beyond an edge test the border cell.
bool IsPlatformCell(const uint8_t* platforms, int32_t x, int32_t y);

// The standing test of the hero and the jumping monsters: the cell under the
// feet (y + 1) is solid and the actor's own cell is not.
bool IsStandingOn(const uint8_t* platforms, float x, float y);

// One frame of dt milliseconds: integrates speed and position, limits a fall
// to 32 px, wraps, and tests the grid. Returns whether the new position hit a
// platform (the actor's hitSolid).
bool MoveBody(SMoveBody& body, float dt, const uint8_t* platforms);
