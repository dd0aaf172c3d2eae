// Thrown bombs of five kinds, their explosions, the smoke puffs of flying
// bombs and of the hero's speed trail, and the generic timed effect actor.
#pragma once

#include <memory>

#include "effects/effect.h"
#include "game/actors/personage.h"

constexpr int32_t BOMB_SMOKE_MS = 70;    // a flying bomb 3 or 4 puffs this often
constexpr int32_t BOMB5_FUSE_MS = 4000;  // the time bomb
constexpr int32_t BOOM_MS = 550;
constexpr int32_t SMOKE_MS = 250;

// The explosion test of every bomb: touched by a monster, a boss or the
// sprite monster in this frame's touch pass.
bool BombTouchedByTarget(const CPersonage& bomb);

// Facing passed by the thrower: 1 left, 2 right; any other value leaves the
// horizontal speed at 0.
class CBomb1 : public CPersonage {
public:
  CBomb1(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb1() override;
  void Update() override;

  CEffectData* flyFx = nullptr;
  CEffect effect;
};

class CBomb2 : public CPersonage {
public:
  CBomb2(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb2() override;
  void Update() override;

  CEffectData* flyFx = nullptr;
  CEffect effect;
  int32_t bouncesLeft = 3;
};

// Flies low, bobbing along a line under the throw height.
class CBomb3 : public CPersonage {
public:
  CBomb3(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb3() override;
  void Update() override;

  CEffectData* flyLeftFx = nullptr;
  CEffectData* flyRightFx = nullptr;
  std::unique_ptr<CEffect> effect;
  int32_t lowLine = 0;
  uint8_t sinking = 1;
  int32_t highLine = 0;
  int32_t facing = 0;
  int32_t smokeTime = 0;
};

// A rocket: straight at the nearest monster or boss ahead, through walls.
class CBomb4 : public CPersonage {
public:
  CBomb4(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb4() override;
  void Update() override;

  CEffectData* flyLeftFx = nullptr;
  CEffectData* flyRightFx = nullptr;
  std::unique_ptr<CEffect> effect;
  int32_t facing = 0;
  int32_t smokeTime = 0;
};

// The time bomb: lies where it lands and goes off after BOMB5_FUSE_MS.
class CBomb5 : public CPersonage {
public:
  CBomb5(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb5() override;
  void Update() override;

  CEffectData* flyFx = nullptr;
  CEffect effect;
  int32_t bornTime = 0;
};

class CBoom : public CPersonage {
public:
  CBoom(CLevel* level, int32_t x, int32_t y);
  ~CBoom() override;
  void Update() override;

  CEffectData* blastFx = nullptr;
  CEffect effect;
  int32_t bornTime = 0;
};

class CSmoke : public CPersonage {
public:
  CSmoke(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CSmoke() override;
  void Update() override;

  CEffectData* leftFx = nullptr;
  CEffectData* rightFx = nullptr;
  std::unique_ptr<CEffect> effect;
  int32_t bornTime = 0;
};

class CSmokeHero : public CPersonage {
public:
  CSmokeHero(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CSmokeHero() override;
  void Update() override;

  CEffectData* leftFx = nullptr;
  CEffectData* rightFx = nullptr;
  std::unique_ptr<CEffect> effect;
  int32_t bornTime = 0;
};

// Shows an effect at (x, y) for lifetime ms (score pop-ups, sparkles).
class CPersonageTemp : public CPersonage {
public:
  CPersonageTemp(CLevel* level, int32_t x, int32_t y, CEffectData* effect, int32_t lifetime);
  ~CPersonageTemp() override;
  void Update() override;

  CEffectData* effectId = nullptr;
  std::unique_ptr<CEffect> effect;
  int32_t bornTime = 0;
  int32_t lifetime = 0;
};
