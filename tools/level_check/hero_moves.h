// The hero's movement as the play loop gives it: the movement pass of every
// frame (gravity 0.001 px/ms^2, the 32 px fall limit, bounce 0, the screen's
// horizontal wrap and the fall from the bottom back to y -100) with the
// speeds the hero sets from the keys, searched over every input a player can
// give frame by frame at one fixed frame time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/level_file.h"

class CProperties;

constexpr float HERO_GRAVITY = 0.001f;
constexpr float HERO_FALL_LIMIT = 32.0f;
constexpr float HERO_MERGE_X = 4.0f;

// The tuning values the movement takes (px/s and ms, as in the tuning file).
struct SHeroTuning {
  int32_t runVx = 0;     // HERO_RUN_VX: on the ground
  int32_t flyVx = 0;     // HERO_FLY_VX: in the air
  int32_t jumpVy = 0;    // HERO_JUMP_VY: the constant rise while up is held
  int32_t jumpTime = 0;  // HERO_JUMP_TIME: the longest rise
};
SHeroTuning HeroTuningFrom(const CProperties& props);

// Position (feet line, centre) and speed between two frames.
struct SHeroBody {
  float x = 0, y = 0, vx = 0, vy = 0;
};

// The platform layer as the level's IsSolid sees it: column and row clamped
// to the grid, so positions beyond an edge test the border cell; a tile above
// 59 has no picture and the game leaves its cell empty.
constexpr int LEVEL_TILE_COUNT = 59;
bool IsSolidAt(const uint8_t* platforms, int32_t x, int32_t y);
// The hero's standing test: the cell under the feet is solid, its own is not.
bool IsStandingAt(const uint8_t* platforms, float x, float y);
// One movement pass of the hero (moves, wraps and hits the grid; bounce 0, ay 0.001).
void MoveHero(SHeroBody& body, float dt, const uint8_t* platforms);

// What the hero can do in a level at one frame time.
struct SHeroReach {
  bool lands = false;   // after its birth the hero comes to stand without leaving the screen
  int landCol = -1;     // the cell it stands in then
  int landRow = -1;
  // Per cell: the hero's anchor (trunc(x) / 32, trunc(y) / 32) was in it
  // after some frame's movement, which is where the level picks items up.
  std::array<uint8_t, LEVEL_CELLS> anchor{};
  // Per cell: the hero stood in it (on the platform below).
  std::array<uint8_t, LEVEL_CELLS> stands{};
  size_t states = 0;       // distinct states searched
  bool complete = true;    // false when the search hit its state limit
};

// Searches every state the hero can reach from its start cell, frame by
// frame, with these inputs per frame: left, right or neither; up to take off
// (only while resting on a platform: the game also lets the hero take off
// inside a platform, or in the frame its feet clear the top of one it rises
// through, which no player can time), to hold the rise, or let go of it.
// States that agree to within less than one frame's step sideways (at most
// HERO_MERGE_X pixels) and in speed, and to the pixel upright, are merged,
// and each merged state goes on from one real trajectory, so every cell
// reported is reached by an actual run of frames.
SHeroReach SearchHeroReach(const uint8_t* platforms, int startCol, int startRow, const SHeroTuning& tuning,
                           int frameMs, size_t stateLimit = 8000000);
