// The rules a level file must keep to be playable: one hero that lands, valid
// monsters with patrols on their platforms, items, bomb spots and bonus spots
// within the hero's reach, bombs to kill the monsters with, a waypoint path
// for a boss, bonus spots for a bonus level.
#pragma once

#include <string>
#include <vector>

#include "game/level_file.h"
#include "level_check/hero_moves.h"

class CProperties;

struct SLevelCheckOptions {
  SHeroTuning hero;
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

std::vector<SLevelProblem> CheckLevel(const SLevelFile& level, const SLevelCheckOptions& options);
// "cell (3, 7): what" or "what".
std::string FormatProblem(const SLevelProblem& problem);
