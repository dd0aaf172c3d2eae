/*
 * Moves one body as a point over the platform grid. The step first works out the new speed and
 * position, then wraps both the old and the new point, and finally compares their cells to choose
 * between a free move and a rebound. Results go back into the body only in the branch taken.
 */
#include "game/movement.h"

#include <cmath>

#include "game/actors/personage.h"
#include "game/level_file.h"

namespace {

int32_t Trunc(float v) { return TruncPos(v); }

}  // namespace

bool IsPlatformCell(const uint8_t* platforms, int32_t x, int32_t y) {
  int32_t col = x / LEVEL_CELL_SIZE, row = y / LEVEL_CELL_SIZE;
  col = col < 0 ? 0 : (col > LEVEL_COLS - 1 ? LEVEL_COLS - 1 : col);
  row = row < 0 ? 0 : (row > LEVEL_ROWS - 1 ? LEVEL_ROWS - 1 : row);
  return platforms[row * LEVEL_COLS + col] != 0;
}

bool IsStandingOn(const uint8_t* platforms, float x, float y) {
  return IsPlatformCell(platforms, Trunc(x), Trunc(y + 1.0f)) && !IsPlatformCell(platforms, Trunc(x), Trunc(y));
}

bool MoveBody(SMoveBody& a, float dt, const uint8_t* platforms) {
  float x = a.x, y = a.y;
  const float nvx = a.vx + a.ax * dt;
  const float nvy = a.vy + a.ay * dt;
  float nx = x + nvx * dt;
  float ny = y + nvy * dt;
  // Caps the downward step only; the speed keeps its full value, and rising is not limited.
  if (ny - y > 32.0f) ny = y + 32.0f;
  if (a.wraps) {
    if (x < 0.0f) x += 640.0f;
    else if (x > 639.0f) x -= 640.0f;
    if (nx < 0.0f) nx += 640.0f;
    else if (nx > 639.0f) nx -= 640.0f;
    if (y > 580.0f) y = -100.0f;
    if (ny > 580.0f) ny = -100.0f;
  }
  // Snapping stops one pixel outside the blocking cell. Falling to 100 gives 96 - 1 = 95, where
  // IsStandingOn finds row 3 solid below and row 2 free; rising from 100 gives 97.
  const int32_t snapX = nx - x < 0.0f ? (Trunc(x) / LEVEL_CELL_SIZE) * LEVEL_CELL_SIZE + 1
                                      : (Trunc(nx) / LEVEL_CELL_SIZE) * LEVEL_CELL_SIZE - 1;
  const int32_t snapY = ny - y < 0.0f ? (Trunc(y) / LEVEL_CELL_SIZE) * LEVEL_CELL_SIZE + 1
                                      : (Trunc(ny) / LEVEL_CELL_SIZE) * LEVEL_CELL_SIZE - 1;

  auto freeMove = [&] {
    a.x = nx;
    a.y = ny;
    a.vx = nvx;
    a.vy = nvy;
  };
  if (!a.hitsGrid) {
    freeMove();
    return false;
  }
  const int32_t ix = Trunc(x), iy = Trunc(y), inx = Trunc(nx), iny = Trunc(ny);
  if (IsPlatformCell(platforms, ix, iy)) {
    // Already inside a platform: no rebound, but kept off the outer margins.
    a.x = (nx < 32.0f || nx + 32.0f > 640.0f) ? static_cast<float>(snapX) : nx;
    a.y = ny;
    a.vx = nvx;
    a.vy = nvy;
    return false;
  }
  if (!IsPlatformCell(platforms, inx, iny)) {
    freeMove();
    return false;
  }
  // Tests each axis alone: b is the sideways move blocked, c the vertical one. With neither set,
  // only the diagonal cell is solid, so x is held.
  const bool b = IsPlatformCell(platforms, inx, iy), c = IsPlatformCell(platforms, ix, iny);
  const float k = a.bounce;
  if (!b && !c) {
    a.x = x;
    a.y = ny;
    a.vx = nvx;
    a.vy = -nvy * k;
  } else if (!b && c && nvy < 0.0f) {
    // The move is unhindered, yet the function still returns true.
    freeMove();  // rising through a platform from below
  } else if (!b && c) {
    a.x = nx;
    a.y = static_cast<float>(snapY);
    a.vx = nvx * k;
    a.vy = -nvy * k;
    // Ends the bouncing: with k = 0.5, landing at 0.15 would rebound at 0.075, which becomes 0.
    if (std::fabs(a.vy) < 0.1f) a.vy = 0.0f;
  } else if (b && !c) {
    a.x = x;
    a.y = ny;
    a.vx = -nvx * k;
    a.vy = nvy;
  } else {
    a.x = x;
    a.y = static_cast<float>(snapY);
    a.vx = -nvx * k;
    a.vy = -nvy * k;
  }
  return true;
}
