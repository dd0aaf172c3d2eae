// The monster base (birth, dying fall, freeze, magnet, loot) and the simple
// kinds: two passive walkers, two flyers, the flyer's bomb and the homing
// sprite monster.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

// Monster states.
enum : int32_t {
  MS_BORN = 1,
  MS_ALIVE = 2,
  MS_DYING = 3,
};

class CMonster : public CPersonage {
public:
  CMonster(CLevel* level, CEffectData* bornEffect, uint8_t kind);
  ~CMonster() override;
  // The base part; every kind runs its own movement first, then calls it.
  void Update() override;
  int32_t TraceState() const override { return state; }
  void SetState(int32_t s);

  // Operations the level calls.
  void Kill(bool drop);
  void Freeze();
  void Magnetize();

  int32_t state = 0;
  int32_t stateTime = 0;
  uint8_t frozen = 0;
  uint8_t magnet = 0;
  uint8_t skipBirth = 0;  // set by bosses that throw monsters
};

class CMonsterP1 : public CMonster {
public:
  CMonsterP1(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX);
  void Update() override;
};

class CMonsterP2 : public CMonster {
public:
  CMonsterP2(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX);
  void Update() override;
};

class CMonsterFly1 : public CMonster {
public:
  CMonsterFly1(CLevel* level, int32_t x, int32_t y);
  void Update() override;
};

class CMonsterFly2 : public CMonster {
public:
  CMonsterFly2(CLevel* level, int32_t x, int32_t y);
  ~CMonsterFly2() override;
  void Update() override;
};

class CMonsterSprite : public CMonster {
public:
  explicit CMonsterSprite(CLevel* level);
  void Update() override;
};

// The bomb a CMonsterFly2 drops (kind 15).
class CMonsterFly2Bomb : public CPersonage {
public:
  CMonsterFly2Bomb(CLevel* level, int32_t x, int32_t y);
  ~CMonsterFly2Bomb() override;
  void Update() override;
};
