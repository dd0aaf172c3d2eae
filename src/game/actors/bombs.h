// Thrown bombs of five kinds, their explosions, the smoke puffs of flying
// bombs and of the hero's speed trail, and the generic timed effect actor.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

// Facing passed by the thrower: 1 left, 2 right; any other value leaves the
// horizontal speed at 0.
class CBomb1 : public CPersonage {
public:
  CBomb1(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb1() override;
  void Update() override;
};

class CBomb2 : public CPersonage {
public:
  CBomb2(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb2() override;
  void Update() override;
};

class CBomb3 : public CPersonage {
public:
  CBomb3(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb3() override;
  void Update() override;
};

class CBomb4 : public CPersonage {
public:
  CBomb4(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb4() override;
  void Update() override;
};

class CBomb5 : public CPersonage {
public:
  CBomb5(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CBomb5() override;
  void Update() override;
};

class CBoom : public CPersonage {
public:
  CBoom(CLevel* level, int32_t x, int32_t y);
  ~CBoom() override;
  void Update() override;
};

class CSmoke : public CPersonage {
public:
  CSmoke(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CSmoke() override;
  void Update() override;
};

class CSmokeHero : public CPersonage {
public:
  CSmokeHero(CLevel* level, int32_t x, int32_t y, int32_t facing);
  ~CSmokeHero() override;
  void Update() override;
};

// Shows an effect at (x, y) for lifetime ms (score pop-ups, sparkles).
class CPersonageTemp : public CPersonage {
public:
  CPersonageTemp(CLevel* level, int32_t x, int32_t y, CEffectData* effect, int32_t lifetime);
  ~CPersonageTemp() override;
  void Update() override;
};
