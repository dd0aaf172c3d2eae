// What a level's start layer and boss number bring to life: one table from a
// start code to its maker, so the level does not know each actor. A new
// monster is its class, one row here, its art and its level-design name.
#pragma once

#include <cstdint>

class CBoss;
class CLevel;

// A start cell: its column and row, the actor's start point and, for the
// passive walkers, the x where the patrol turns.
struct SStartCell {
  int32_t col, row;
  int32_t x, y;
  int32_t patrolEndX;
};

// Creates the actor the start code names at the cell (the hero also becomes
// the level's hero). Codes without an actor, and an actor the full list
// refused, create nothing.
void SpawnStart(CLevel* level, uint8_t code, const SStartCell& cell);

// The boss of a boss level, 1 to 5; null for another number or a full list.
CBoss* SpawnBoss(CLevel* level, int32_t bossNumber);
