// The hero's movement as the play loop gives it: the game's own movement step
// (game/movement.h) with the hero's body (gravity 0.001 px/ms^2, bounce 0,
// wrapping, hitting the grid) and the speeds the hero sets from the keys,
// searched over every input a player can give frame by frame at one fixed
// frame time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/level_file.h"

class CProperties;

// The hero's ay while it plays (a test holds it to what level play traces).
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

// The platform layer as the level's IsSolid sees it (game/movement.h): any
// non-zero value is solid, column and row clamped to the grid.
bool IsSolidAt(const uint8_t* platforms, int32_t x, int32_t y);
// The hero's standing test: the cell under the feet is solid, its own is not.
bool IsStandingAt(const uint8_t* platforms, float x, float y);
// One movement pass of the hero: the game's step with the hero's body.
void MoveHero(SHeroBody& body, float dt, const uint8_t* platforms);

// The hero between two frames as the search follows it: its body and its
// variable-height jump (ms since take-off while the rise may go on).
struct SHeroState {
  SHeroBody body;
  int32_t age = 0;
  bool rising = false;
};
// The keys of one frame: h -1 left, 0 neither, +1 right; up held.
struct SHeroKeys {
  int h = 0;
  bool up = false;
};
// One frame as the game runs it for the hero in play: its Update takes the
// keys (running or flying speed, take-off when resting on a platform, the
// rise while up is held inside the jump time), then the next frame's
// movement pass moves it by frameMs.
void StepHero(SHeroState& state, SHeroKeys keys, float frameMs, const SHeroTuning& tuning,
              const uint8_t* platforms);
// The positions after each frame of a run of keys, from a hero standing in
// play at `start`: frames[i] is the frame time of the movement that follows
// the keys of frame i.
std::vector<SHeroBody> PredictHeroRun(const uint8_t* platforms, SHeroBody start, const SHeroTuning& tuning,
                                      const std::vector<std::pair<SHeroKeys, float>>& frames);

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
