// The monster base (birth, dying fall, freeze, magnet, loot) and the simple
// kinds: two passive walkers, two flyers, the flyer's bomb and the homing
// sprite monster.
#pragma once

#include <memory>

#include "effects/effect.h"
#include "game/actors/personage.h"

// Monster states.
enum : int32_t {
  MS_BORN = 1,
  MS_ALIVE = 2,
  MS_DYING = 3,
};

// Freeze phases.
enum : int32_t {
  FREEZE_STARTING = 1,
  FREEZE_HOLDING = 2,
  FREEZE_THAWING = 3,
};

// Fixed timings of the monster base (ms).
constexpr int32_t MONSTER_BIRTH_MS = 2250;
constexpr int32_t MONSTER_DYING_MS = 2000;
constexpr int32_t MONSTER_FREEZE_START_MS = 1450;
constexpr int32_t MONSTER_FREEZE_END_MS = 1650;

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

  // A walking or flying velocity as the magnet leaves it: MALL_MAGNET percent
  // while the magnet is on.
  float MagnetScaled(float v) const;

  CEffectData* bornEffect = nullptr;
  CEffectData* fxFreezeStart = nullptr;
  CEffectData* fxFreeze = nullptr;
  CEffectData* fxFreezeEnd = nullptr;
  CEffectData* fxMagnet = nullptr;
  CEffectSlot bodySlot;
  CEffectSlot freezeSlot;
  std::unique_ptr<CEffect> magnetFx;
  int32_t state = 0;
  int32_t stateTime = 0;
  uint8_t frozen = 0;
  uint8_t magnet = 0;
  int32_t freezeTime = 0;
  int32_t magnetTime = 0;
  uint8_t skipBirth = 0;  // set by bosses that throw monsters
  int32_t freezePhase = 0;

protected:
  // The clock as the signed millisecond count the timers compare.
  int32_t NowMs() const { return static_cast<int32_t>(Now()); }
  // bodySlot shows e (the same id leaves the running animation alone).
  void ShowBody(CEffectData* e) { bodySlot.SetEffect(e); }

private:
  void DestroyMagnetFx();
};

class CMonsterP1 : public CMonster {
public:
  CMonsterP1(CLevel* level, int32_t x, int32_t y, int32_t patrolEndX);
  void Update() override;

  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  float walkSpeed = 0;
  int32_t patrolStartX = 0;
  int32_t patrolEndX = 0;
};

class CMonsterP2 : public CMonster {
public:
  CMonsterP2(CLevel* level, int32_t x, int32_t y, int32_t patrolEndX);
  void Update() override;

  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  CEffectData* fxStay = nullptr;
  float walkSpeed = 0;
  int32_t patrolStartX = 0;
  int32_t patrolEndX = 0;
  uint8_t staying = 0;
  int32_t stayTime = 0;
};

class CMonsterFly1 : public CMonster {
public:
  CMonsterFly1(CLevel* level, int32_t x, int32_t y);
  void Update() override;

  CEffectData* fxFly = nullptr;
  float flyVx = 0, flyVy = 0;
};

class CMonsterFly2 : public CMonster {
public:
  CMonsterFly2(CLevel* level, int32_t x, int32_t y);
  ~CMonsterFly2() override;
  void Update() override;

  CEffectData* fxFly = nullptr;
  CEffectData* fxBomb = nullptr;
  CEffectSlot bombSlot;
  float flyVx = 0, flyVy = 0;
  uint8_t hasBomb = 1;
  int32_t bombTime = 0;
};

class CMonsterSprite : public CMonster {
public:
  explicit CMonsterSprite(CLevel* level);
  void Update() override;

  CEffectData* fxFly = nullptr;
};

// The bomb a CMonsterFly2 drops (kind 15).
class CMonsterFly2Bomb : public CPersonage {
public:
  CMonsterFly2Bomb(CLevel* level, int32_t x, int32_t y);
  ~CMonsterFly2Bomb() override;
  void Update() override;

  CEffectData* fxFly = nullptr;
  CEffect effect;
};

// The monsters' effect set (null when it cannot be loaded).
CEffectSet* MonstersEffects();
