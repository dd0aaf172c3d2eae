/*
 * Turns start codes and boss numbers into live actors through two tables of small maker functions.
 * SpawnStart searches its table by code, while SpawnBoss uses the number as an index, so row order
 * matters only for bosses. Every maker goes through NewActor, so an actor that exists afterwards
 * is already in the level's list.
 */
#include "game/actors/spawn.h"

#include "game/actors/active_monsters.h"
#include "game/actors/bosses.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level.h"

namespace {

using StartMaker = void (*)(CLevel* level, const SStartCell& cell);

struct SStartRow {
  uint8_t code;
  StartMaker make;
};

const SStartRow kStarts[] = {
    {KIND_HERO,
     [](CLevel* level, const SStartCell& c) {
       // Set only when the list took the hero; CreatePersonages later tests this pointer to decide
       // whether the level can start.
       if (CHero* h = NewActor<CHero>(level, c.col, c.row)) level->hero = h;
     }},
    {KIND_MONSTER_PASSIVE_1, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterP1>(level, c.x, c.y, c.patrolEndX); }},
    {KIND_MONSTER_PASSIVE_2, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterP2>(level, c.x, c.y, c.patrolEndX); }},
    {KIND_MONSTER_FLY_1, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterFly1>(level, c.x, c.y); }},
    {KIND_MONSTER_FLY_2, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterFly2>(level, c.x, c.y); }},
    {KIND_MONSTER_ACTIVE_1, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterActive1>(level, c.x, c.y); }},
    {KIND_MONSTER_ACTIVE_2, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterActive2>(level, c.x, c.y); }},
    {KIND_MONSTER_ACTIVE_3, [](CLevel* level, const SStartCell& c) { NewActor<CMonsterActive3>(level, c.x, c.y); }},
};

using BossMaker = CBoss* (*)(CLevel* level);

// A row's position is the boss number minus one, so inserting a row in the middle would renumber
// the bosses after it.
const BossMaker kBosses[] = {
    [](CLevel* level) -> CBoss* { return NewActor<CBoss1>(level); },
    [](CLevel* level) -> CBoss* { return NewActor<CBoss2>(level); },
    [](CLevel* level) -> CBoss* { return NewActor<CBoss3>(level); },
    [](CLevel* level) -> CBoss* { return NewActor<CBoss4>(level); },
    [](CLevel* level) -> CBoss* { return NewActor<CBoss5>(level); },
};

}  // namespace

void SpawnStart(CLevel* level, uint8_t code, const SStartCell& cell) {
  for (const SStartRow& row : kStarts) {
    if (row.code == code) {
      row.make(level, cell);
      return;
    }
  }
}

CBoss* SpawnBoss(CLevel* level, int32_t bossNumber) {
  const int32_t count = static_cast<int32_t>(sizeof kBosses / sizeof kBosses[0]);
  // The limit follows the table's length: with five rows, 0 and 6 both give null before an index
  // is formed.
  if (bossNumber < 1 || bossNumber > count) return nullptr;
  return kBosses[bossNumber - 1](level);
}
