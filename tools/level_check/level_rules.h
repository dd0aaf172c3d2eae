// The rules a level file must keep to be playable: one hero that lands, valid
// monsters with patrols on their platforms that the walkers walk to the end,
// items, bomb spots and bonus spots within the hero's reach, bombs to kill
// the monsters with, a waypoint path for a boss, bonus spots for a bonus
// level whose coins land where the hero can take them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "level_check/hero_moves.h"

class CProperties;

struct SLevelCheckOptions {
  SHeroTuning hero;
  // Passive walkers' speeds (MP1_RUN_VX, MP2_RUN_VX, px/s) and how long a
  // coin lies (COIN_LIVE_TIME, ms): 0 leaves their checks out.
  int32_t walker1Vx = 0;
  int32_t walker2Vx = 0;
  int32_t coinLiveMs = 0;
  // The frame times the hero's reach is proven at; a cell must be reachable
  // at every one of them. The rise of a jump depends on how the frames fall
  // into HERO_JUMP_TIME: with the open set's tuning it is lowest at long
  // frames (70 px at 50 ms, 78 at 40) and at least 86 px from 36 ms down, and
  // the jumps reach least far sideways there, so these hold the hard cases.
  std::vector<int> frameTimes = {60, 50, 40};
};
SLevelCheckOptions LevelCheckOptionsFrom(const CProperties& props);

struct SLevelProblem {
  int col = -1;  // -1: the level as a whole
  int row = -1;
  std::string what;
};

// Every problem of the level, in a fixed order (a level editor lists them).
std::vector<SLevelProblem> CheckLevel(const SLevelFile& level, const SLevelCheckOptions& options);
// The cells the hero's anchor reaches at every frame time of the options,
// from the level's hero cell (all 0 without a hero).
std::array<uint8_t, LEVEL_CELLS> HeroReachableCells(const SLevelFile& level, const SLevelCheckOptions& options);
// "cell (3, 7): what" or "what".
std::string FormatProblem(const SLevelProblem& problem);
