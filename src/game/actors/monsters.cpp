#include "game/actors/monsters.h"

#include <cmath>

#include "audio/sound.h"
#include "core/random.h"
#include "game/actors/bombs.h"
#include "game/actors/hero.h"
#include "game/level.h"
#include "resources/properties.h"
#include "resources/resources.h"

CEffectSet* MonstersEffects() { return pResources ? pResources->GetMonstersEffects() : nullptr; }

namespace {

CEffectData* MonsterFx(const char* name) { return FindEffect(MonstersEffects(), name); }

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

// A flyer's speed with a random sign: even draws fly negative, odd positive.
float RandomSign(float speed) { return (GameRand() % 2 == 0) ? -speed : speed; }

}  // namespace

// --- CMonster ---

CMonster::CMonster(CLevel* level, CEffectData* bornEffect, uint8_t kind)
    : CPersonage(level, kind), bornEffect(bornEffect) {
  fxFreezeStart = MonsterFx("MONSTERS_BONUS_FREEZE_START");
  fxFreeze = MonsterFx("MONSTERS_BONUS_FREEZE");
  fxFreezeEnd = MonsterFx("MONSTERS_BONUS_FREEZE_END");
  fxMagnet = MonsterFx("MONSTERS_BONUS_MAGNET");
  bodySlot.Init(level->screen, 0, 0, true);
  freezeSlot.Init(level->screen, 0, 0, true);
  SetState(MS_BORN);
  frozen = 0;
  magnet = 0;
  skipBirth = 0;
  moves = 0;  // still while being born
  ++level->monstersAlive;
}

CMonster::~CMonster() {
  DestroyMagnetFx();
  freezeSlot.Release();
  bodySlot.Release();
  --level->monstersAlive;
}

void CMonster::DestroyMagnetFx() {
  delete magnetFx;
  magnetFx = nullptr;
}

void CMonster::SetState(int32_t s) {
  state = s;
  if (s == MS_DYING) SoundPlay(SND_MONSTER_DIE);
  stateTime = NowMs();
}

float CMonster::MagnetScaled(float v) const {
  if (!magnet) return v;
  return v * static_cast<float>(TuningInt(MALL_MAGNET)) / 100.0f;
}

void CMonster::Kill(bool drop) {
  SetState(MS_DYING);
  vx = 0;
  vy = -0.3f;
  ax = 0;
  ay = 0.0015f;
  hitsGrid = 0;
  touchesActors = 0;
  if (drop) level->DropLoot(Trunc(x), Trunc(y));
}

void CMonster::Freeze() {
  if (!frozen) {
    frozen = 1;
    freezePhase = FREEZE_STARTING;
    moves = 0;
  }
  if (freezePhase == FREEZE_THAWING) freezePhase = FREEZE_STARTING;
  freezeTime = NowMs();
}

void CMonster::Magnetize() {
  magnet = 1;
  magnetTime = NowMs();
  if (!magnetFx) {
    magnetFx = new CEffect;
    magnetFx->Init(level->screen, fxMagnet, Trunc(x), Trunc(y), true);
  }
}

void CMonster::Update() {
  const int32_t now = NowMs();
  if (state == MS_BORN) {
    ShowBody(bornEffect);
    if (now - stateTime > MONSTER_BIRTH_MS || skipBirth) {
      SetState(MS_ALIVE);
      // A monster frozen while it was being born stays put until it thaws.
      moves = frozen ? 0 : 1;
    }
  }
  if (state == MS_DYING) {
    moves = 1;
    freezeSlot.SetEffect(nullptr);
    DestroyMagnetFx();
    kind = KIND_INERT;
    // The body pops up, falls through the floor, is wrapped from below the
    // screen to above it and stops there.
    if (y < 0) moves = 0;
    if (now - stateTime > MONSTER_DYING_MS) removeMe = 1;
  }
  // The dying fall ends the overlay: the freeze no longer shows or holds it.
  if (frozen && state != MS_DYING) {
    if (freezePhase == FREEZE_STARTING) {
      freezeSlot.SetEffect(fxFreezeStart);
      if (now - freezeTime > MONSTER_FREEZE_START_MS) {
        freezePhase = FREEZE_HOLDING;
        freezeTime = now;
      }
    } else if (freezePhase == FREEZE_HOLDING) {
      freezeSlot.SetEffect(fxFreeze);
      if (now - freezeTime > TuningInt(MALL_FREEZE_TIME)) {
        freezePhase = FREEZE_THAWING;
        freezeTime = now;
      }
    } else if (freezePhase == FREEZE_THAWING) {
      freezeSlot.SetEffect(fxFreezeEnd);
      if (now - freezeTime > MONSTER_FREEZE_END_MS) {
        moves = 1;
        frozen = 0;
        freezeTime = now;
        freezeSlot.SetEffect(nullptr);
      }
    }
  }
  if (magnet && now - magnetTime > TuningInt(MALL_NAGNET_TIME)) {
    magnet = 0;
    DestroyMagnetFx();
  }
  const int32_t px = Trunc(x), py = Trunc(y);
  freezeSlot.SetPosition(px, py);
  if (magnetFx) magnetFx->SetPosition(px, py);
  bodySlot.SetPosition(px, py);
  // Holds the body's animation on its first frame.
  if (frozen) bodySlot.SetStartTime(Now());
}

// --- passive walkers ---

CMonsterP1::CMonsterP1(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX)
    : CMonster(level, MonsterFx("MONSTERS_PASSIVE_01_BORN"), KIND_MONSTER_PASSIVE_1) {
  fxWalkLeft = MonsterFx("MONSTERS_PASSIVE_01_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_PASSIVE_01_WALK_RIGHT");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  patrolStartX = x;
  this->patrolEndX = patrolEndX;
  // No gravity: they walk on the line they were placed on.
  vx = vy = ax = ay = 0;
  bounce = 0;
  walkSpeed = 0;
  ShowBody(fxWalkRight);
}

void CMonsterP1::Update() {
  if (state == MS_ALIVE) {
    const float speed = TuningSpeed(MP1_RUN_VX);
    if (walkSpeed == 0) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    if (x > static_cast<float>(patrolEndX)) {
      walkSpeed = -speed;
      ShowBody(fxWalkLeft);
    }
    if (x < static_cast<float>(patrolStartX)) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    vx = MagnetScaled(walkSpeed);
  }
  CMonster::Update();
}

CMonsterP2::CMonsterP2(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX)
    : CMonster(level, MonsterFx("MONSTERS_PASSIVE_02_BORN"), KIND_MONSTER_PASSIVE_2) {
  fxWalkLeft = MonsterFx("MONSTERS_PASSIVE_02_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_PASSIVE_02_WALK_RIGHT");
  fxStay = MonsterFx("MONSTERS_PASSIVE_02_STAY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  patrolStartX = x;
  this->patrolEndX = patrolEndX;
  vx = vy = ax = ay = 0;
  bounce = 0;
  walkSpeed = 0;
  staying = 0;
  ShowBody(fxWalkRight);
}

void CMonsterP2::Update() {
  if (state == MS_ALIVE) {
    const float speed = TuningSpeed(MP2_RUN_VX);
    if (vx == 0 && !staying) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    if (staying) {
      ShowBody(fxStay);
      if (NowMs() - stayTime > TuningInt(MP2_STAY_TIME)) {
        staying = 0;
        // Turns exactly on the end it overran.
        if (x < static_cast<float>(patrolStartX)) {
          walkSpeed = speed;
          x = static_cast<float>(patrolStartX);
        }
        if (x > static_cast<float>(patrolEndX)) {
          walkSpeed = -speed;
          x = static_cast<float>(patrolEndX);
        }
      }
    } else {
      if (walkSpeed > 0) ShowBody(fxWalkRight);
      if (walkSpeed < 0) ShowBody(fxWalkLeft);
      if (x > static_cast<float>(patrolEndX) || x < static_cast<float>(patrolStartX)) {
        walkSpeed = 0;
        staying = 1;
        stayTime = NowMs();
      }
    }
    vx = MagnetScaled(walkSpeed);
  }
  CMonster::Update();
}

// --- flyers ---

CMonsterFly1::CMonsterFly1(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_FLYING_01_BORN"), KIND_MONSTER_FLY_1) {
  fxFly = MonsterFx("MONSTERS_FLYING_01_FLY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  const float speed = TuningSpeed(MF1_FLY_V);
  flyVx = RandomSign(speed);
  flyVy = RandomSign(speed);
  hitsGrid = 0;
  ax = ay = 0;
  bounce = 0;
  ShowBody(fxFly);
}

void CMonsterFly1::Update() {
  if (state == MS_ALIVE) {
    ShowBody(fxFly);
    const float speed = TuningSpeed(MF1_FLY_V);
    // Bounces inside 16..624 by 32..480, through the platforms.
    if (x < 16) {
      x = 16;
      flyVx = speed;
    }
    if (x > 624) {
      x = 624;
      flyVx = -speed;
    }
    if (y < 32) {
      y = 32;
      flyVy = speed;
    }
    if (y > 480) {
      y = 480;
      flyVy = -speed;
    }
    vx = MagnetScaled(flyVx);
    vy = MagnetScaled(flyVy);
  }
  CMonster::Update();
}

CMonsterFly2::CMonsterFly2(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_FLYING_02_BORN"), KIND_MONSTER_FLY_2) {
  fxFly = MonsterFx("MONSTERS_FLYING_02_FLY");
  fxBomb = MonsterFx("MONSTERS_FLYING_02_BOMB");
  bombSlot.Init(level->screen, 0, 0, true);
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  const float speed = TuningSpeed(MF2_FLY_V);
  flyVx = RandomSign(speed);
  flyVy = RandomSign(speed);
  hasBomb = 1;
  hitsGrid = 0;
  ax = ay = 0;
  bounce = 0;
  ShowBody(fxFly);
}

CMonsterFly2::~CMonsterFly2() { bombSlot.Release(); }

void CMonsterFly2::Update() {
  if (state == MS_ALIVE) {
    ShowBody(fxFly);
    const float speed = TuningSpeed(MF2_FLY_V);
    const float bottom = static_cast<float>(TuningInt(MF2_BOTTOM_LINE));
    if (x < 16) {
      x = 16;
      flyVx = speed;
    }
    if (x > 624) {
      x = 624;
      flyVx = -speed;
    }
    if (y < 32) {
      y = 32;
      flyVy = speed;
    }
    if (y > bottom) {
      y = bottom;
      flyVy = -speed;
    }
    vx = MagnetScaled(flyVx);
    vy = MagnetScaled(flyVy);

    const int32_t now = NowMs();
    if (hasBomb) {
      const CHero* hero = level->hero;
      if (hero && std::fabs(hero->x - x) < 10 && hero->y > y && !frozen) {
        SoundPlay(SND_HERO_BOMB_FLY_01);
        NewActor<CMonsterFly2Bomb>(level, Trunc(x), Trunc(y + 32));
        hasBomb = 0;
        bombTime = now;
      }
    } else if (now - bombTime > TuningInt(MF2_BOMB_PERIOD)) {
      hasBomb = 1;
    }
  }
  CMonster::Update();
  bombSlot.SetEffect(hasBomb ? fxBomb : nullptr);
  bombSlot.SetPosition(Trunc(x), Trunc(y));
}

// --- the flyer's bomb ---

CMonsterFly2Bomb::CMonsterFly2Bomb(CLevel* level, int32_t x, int32_t y) : CPersonage(level, KIND_ENEMY_SHOT) {
  fxFly = MonsterFx("MONSTERS_FLYING_02_BOMB_FLY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  hitsGrid = 0;
  vx = vy = ax = 0;
  ay = 0.001f;
  bounce = 0;
  effect.Init(level->screen, fxFly, x, y, true);
}

CMonsterFly2Bomb::~CMonsterFly2Bomb() { effect.Release(); }

void CMonsterFly2Bomb::Update() {
  // Fell off the bottom and was wrapped above the screen.
  if (y < 0) removeMe = 1;
  if (touched && touchedKind == KIND_HERO && !removeMe) {
    removeMe = 1;
    NewActor<CBoom>(level, Trunc(x), Trunc(y));
  }
  effect.SetPosition(Trunc(x), Trunc(y));
}

// --- sprite monster ---

CMonsterSprite::CMonsterSprite(CLevel* level) : CMonster(level, nullptr, KIND_MONSTER_SPRITE) {
  fxFly = MonsterFx("MONSTERS_FLYING_03_FLY");
  hitsGrid = 0;
  moves = 0;
  wraps = 0;
  x = static_cast<float>(GameRand() % 640);
  y = -10;
  vx = vy = ax = ay = 0;
  bounce = 0;
}

void CMonsterSprite::Update() {
  if (state == MS_ALIVE) {
    moves = 1;
    ShowBody(fxFly);
    if (const CHero* hero = level->hero) {
      const float dx = hero->x - x, dy = hero->y - y;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Exactly on the hero: keeps the velocity it had.
      if (d > 0) {
        const float speed = static_cast<float>(TuningInt(MONSTER_SPRITE_SPEED));
        vx = speed * dx / 1000.0f / d;
        vy = speed * dy / 1000.0f / d;
      }
    }
  }
  CMonster::Update();
}
