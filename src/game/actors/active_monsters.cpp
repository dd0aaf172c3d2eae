// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/active_monsters.h"

CMonsterActive1::CMonsterActive1(CLevel* level, int32_t x, int32_t y) : CMonster(level, nullptr, KIND_MONSTER_ACTIVE_1) {}
void CMonsterActive1::Update() {}
CMonsterActive2::CMonsterActive2(CLevel* level, int32_t x, int32_t y) : CMonster(level, nullptr, KIND_MONSTER_ACTIVE_2) {}
void CMonsterActive2::Update() {}
CMonsterActive3::CMonsterActive3(CLevel* level, int32_t x, int32_t y) : CMonster(level, nullptr, KIND_MONSTER_ACTIVE_3) {}
void CMonsterActive3::Update() {}
