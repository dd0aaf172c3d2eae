#include "game/actors/fireballs.h"

#include "assets/resources.h"
#include "game/actors/hero.h"
#include "game/level.h"

namespace {

CEffectSet* BossAllEffects() { return pResources ? pResources->GetBossAllEffects() : nullptr; }
CEffectSet* BonusesEffects() { return pResources ? pResources->GetBonusesEffects() : nullptr; }

// What every shot shares: a straight flight through walls, its picture in a
// slot at its position.
void Launch(CPersonage& shot, CEffectSlot& slot, CEffectData* effect, float x, float y, float vx, float vy) {
  shot.x = x;
  shot.y = y;
  shot.vx = vx;
  shot.vy = vy;
  shot.ax = shot.ay = 0;
  shot.wraps = 0;
  shot.hitsGrid = 0;
  slot.Init(shot.level->screen, TruncPos(x), TruncPos(y), true);
  slot.SetEffect(effect);
}

// Gone once it has left the area -20..660 by -20..500.
void FlyStraight(CPersonage& shot, CEffectSlot& slot) {
  if (shot.x < -20 || shot.x > 660 || shot.y < -20 || shot.y > 500) shot.removeMe = 1;
  slot.SetPosition(TruncPos(shot.x), TruncPos(shot.y));
}

}  // namespace

CFireball::CFireball(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_ENEMY_SHOT) {
  fxFireball = FindEffect(BossAllEffects(), "FIREBALL");
  Launch(*this, slot, fxFireball, x, y, vx, vy);
}

CFireball::~CFireball() { slot.Release(); }

void CFireball::Update() { FlyStraight(*this, slot); }

CSmartFireball::CSmartFireball(CLevel* level, float x, float y, float vx, float vy)
    : CPersonage(level, KIND_ENEMY_SHOT) {
  fxFireball = FindEffect(BossAllEffects(), "FIREBALL");
  Launch(*this, slot, fxFireball, x, y, vx, vy);
}

CSmartFireball::~CSmartFireball() { slot.Release(); }

void CSmartFireball::Update() {
  // Aims once: a parabola that, at constant vx, reaches the hero's height
  // where the hero stands now. Level with the hero it stays 0 and flies
  // straight until the hero leaves that height.
  if (const CHero* hero = level->hero) {
    if (ay == 0 && x != hero->x) {
      const float dx = x - hero->x;
      ay = -2.0f * vx * vx * (y - hero->y) / (dx * dx);
    }
  }
  FlyStraight(*this, slot);
}

CBlueFireball::CBlueFireball(CLevel* level, float x, float y, float vx, float vy)
    : CPersonage(level, KIND_BLUE_FIREBALL) {
  fxMagic = FindEffect(BonusesEffects(), "EFFECTS_BONUS_MAGIC");
  Launch(*this, slot, fxMagic, x, y, vx, vy);
}

CBlueFireball::~CBlueFireball() { slot.Release(); }

void CBlueFireball::Update() { FlyStraight(*this, slot); }
