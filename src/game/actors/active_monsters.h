// The three jumping monster kinds: they walk the platforms under gravity,
// chase the hero and jump to follow it.
#pragma once

#include "game/actors/monsters.h"

class CMonsterActive1 : public CMonster {
public:
  CMonsterActive1(CLevel* level, int32_t x, int32_t y);
  void Update() override;
};

class CMonsterActive2 : public CMonster {
public:
  CMonsterActive2(CLevel* level, int32_t x, int32_t y);
  void Update() override;
};

class CMonsterActive3 : public CMonster {
public:
  CMonsterActive3(CLevel* level, int32_t x, int32_t y);
  void Update() override;
};
