// Shots: the bosses' fireballs (kind 15) and the blue fireballs of the magic
// power-up (kind 21), which kill monsters.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

class CFireball : public CPersonage {
public:
  CFireball(CLevel* level, float x, float y, float vx, float vy);
  ~CFireball() override;
  void Update() override;

  CEffectData* fxFireball = nullptr;
  CEffectSlot slot;
};

// Aims once at the hero with a parabola, then flies as CFireball.
class CSmartFireball : public CPersonage {
public:
  CSmartFireball(CLevel* level, float x, float y, float vx, float vy);
  ~CSmartFireball() override;
  void Update() override;

  CEffectData* fxFireball = nullptr;
  CEffectSlot slot;
};

class CBlueFireball : public CPersonage {
public:
  CBlueFireball(CLevel* level, float x, float y, float vx, float vy);
  ~CBlueFireball() override;
  void Update() override;

  CEffectData* fxMagic = nullptr;
  CEffectSlot slot;
};
