/*
 * Gives the monsters and the flyer's bomb their movement and life cycle. A monster's Update first
 * steers while it is alive, setting vx and vy, and then calls CMonster::Update, which handles
 * birth, the dying fall, freeze and magnet and moves the effects. The change to MS_ALIVE therefore
 * comes at the end of a frame, and steering begins with the next one. Freeze and magnet have
 * separate timers: the first holds a monster through moves, the second scales the speed that
 * walkers and flyers ask for.
 */
#include "game/actors/monsters.h"

#include <cmath>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/random.h"
#include "game/actors/bombs.h"
#include "game/actors/hero.h"
#include "game/level.h"
#include "resources/properties.h"

// Null while pResources is not set.
CEffectSet* MonstersEffects() { return pResources ? pResources->GetMonstersEffects() : nullptr; }

namespace {

CEffectData* MonsterFx(const char* name) { return FindEffect(MonstersEffects(), name); }

// A flyer's speed with a random sign: even draws fly negative, odd positive.
float RandomSign(float speed) { return (GameRand() % 2 == 0) ? -speed : speed; }

// The passive walkers: on the line they were placed on, without gravity,
// showing their walk right.
template <class T>
void InitWalker(T& m, int32_t x, int32_t y, int32_t patrolEndX) {
  m.x = static_cast<float>(x);
  m.y = static_cast<float>(y);
  // The start position is also the left end of the patrol, so patrolEndX has to lie to the right
  // of x.
  m.patrolStartX = x;
  m.patrolEndX = patrolEndX;
  m.vx = m.vy = m.ax = m.ay = 0;
  m.bounce = 0;
  // 0 means that no direction is chosen yet; the first alive frame sets it.
  m.walkSpeed = 0;
  // The constructor must have looked up fxWalkRight before calling this, or the slot gets a null
  // effect.
  m.bodySlot.SetEffect(m.fxWalkRight);
}

// The flyers: diagonal at the tuned speed, signs drawn x first, through
// the platforms.
template <class T>
void InitFlyer(T& m, int32_t x, int32_t y, int speedTuning) {
  m.x = static_cast<float>(x);
  m.y = static_cast<float>(y);
  const float speed = TuningSpeed(speedTuning);
  // The order of the two draws is part of the game's random sequence; swapping them changes how
  // later levels play out from the same seed.
  m.flyVx = RandomSign(speed);
  m.flyVy = RandomSign(speed);
  m.hitsGrid = 0;
  m.ax = m.ay = 0;
  m.bounce = 0;
  m.bodySlot.SetEffect(m.fxFly);
}

// A flyer's alive frame: bounces inside 16..624 by 32..bottom, then flies
// at its speed (scaled by the magnet).
template <class T>
void Fly(T& m, int speedTuning, float bottom) {
  m.bodySlot.SetEffect(m.fxFly);
  const float speed = TuningSpeed(speedTuning);
  // Each edge sets the direction outright and does not flip it, so a flyer cannot get stuck
  // turning back and forth outside. At x = 12 it is put on 16 and flies right, whatever its
  // direction was.
  if (m.x < 16) {
    m.x = 16;
    m.flyVx = speed;
  }
  if (m.x > 624) {
    m.x = 624;
    m.flyVx = -speed;
  }
  if (m.y < 32) {
    m.y = 32;
    m.flyVy = speed;
  }
  if (m.y > bottom) {
    m.y = bottom;
    m.flyVy = -speed;
  }
  // Only vx and vy are scaled; flyVx and flyVy keep the full speed, so it returns by itself when
  // the magnet ends.
  m.vx = m.MagnetScaled(m.flyVx);
  m.vy = m.MagnetScaled(m.flyVy);
}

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
  // Paired with the decrement in the destructor, so a dying monster still counts until its object
  // is gone.
  ++level->monstersAlive;
}

CMonster::~CMonster() {
  DestroyMagnetFx();
  freezeSlot.Release();
  bodySlot.Release();
  --level->monstersAlive;
}

void CMonster::DestroyMagnetFx() { magnetFx.reset(); }

void CMonster::SetState(int32_t s) {
  // Has no test for the current state, unlike the hero's version: a repeated call restarts
  // stateTime, and for MS_DYING the sound too.
  state = s;
  if (s == MS_DYING) SoundPlay(SND_MONSTER_DIE);
  stateTime = NowMs();
}

float CMonster::MagnetScaled(float v) const {
  if (!magnet) return v;
  // The tuning value is a percentage: with 50, a speed of 0.1 becomes 0.05.
  return v * static_cast<float>(TuningInt(MALL_MAGNET)) / 100.0f;
}

void CMonster::Kill(bool drop) {
  SetState(MS_DYING);
  vx = 0;
  // Pops up and then falls: the upward speed lasts 0.3 / 0.0015 = 200 time units. With hitsGrid
  // off the platforms do not stop the body.
  vy = -0.3f;
  ax = 0;
  ay = 0.0015f;
  hitsGrid = 0;
  touchesActors = 0;
  // Drops at the place of death, before the body starts to move away.
  if (drop) level->DropLoot(TruncPos(x), TruncPos(y));
}

void CMonster::Freeze() {
  // A monster already frozen keeps its phase, so a further freeze while it is held just renews the
  // holding time.
  if (!frozen) {
    frozen = 1;
    freezePhase = FREEZE_STARTING;
    moves = 0;
  }
  // Caught while thawing, it goes through the whole freeze again from the start effect.
  if (freezePhase == FREEZE_THAWING) freezePhase = FREEZE_STARTING;
  freezeTime = NowMs();
}

void CMonster::Magnetize() {
  magnet = 1;
  magnetTime = NowMs();
  // A second magnet while one is active renews the time and keeps the effect that is already
  // showing.
  if (!magnetFx) {
    magnetFx = std::make_unique<CEffect>();
    magnetFx->Init(level->screen, fxMagnet, TruncPos(x), TruncPos(y), true);
  }
}

void CMonster::Update() {
  const int32_t now = NowMs();
  if (state == MS_BORN) {
    ShowBody(bornEffect);
    // skipBirth cuts the birth short on the first Update that sees it.
    if (now - stateTime > MONSTER_BIRTH_MS || skipBirth) {
      SetState(MS_ALIVE);
      // A monster frozen while it was being born stays put until it thaws.
      moves = frozen ? 0 : 1;
    }
  }
  if (state == MS_DYING) {
    // Lets a monster that was killed while frozen fall; Freeze had set moves to 0.
    moves = 1;
    freezeSlot.SetEffect(nullptr);
    DestroyMagnetFx();
    // From here on other actors no longer see the body as a monster.
    kind = KIND_INERT;
    // The body pops up, falls through the floor, is wrapped from below the
    // screen to above it and stops there.
    if (y < 0) moves = 0;
    if (now - stateTime > MONSTER_DYING_MS) removeMe = 1;
  }
  // The dying fall ends the overlay: the freeze no longer shows or holds it.
  if (frozen && state != MS_DYING) {
    // Start, hold and thaw follow each other, each timed from a new freezeTime. Movement comes
    // back only when the thaw effect has finished, so the standstill is longer than
    // MALL_FREEZE_TIME by the two effects.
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
  // Read after the state changes, so the overlays and the body are placed on the same whole pixel.
  const int32_t px = TruncPos(x), py = TruncPos(y);
  freezeSlot.SetPosition(px, py);
  if (magnetFx) magnetFx->SetPosition(px, py);
  bodySlot.SetPosition(px, py);
  // Holds the body's animation on its first frame.
  if (frozen) bodySlot.SetStartTime(Now());
}

// --- passive walkers ---

CMonsterP1::CMonsterP1(CLevel* level, int32_t x, int32_t y, int32_t patrolEndX)
    : CMonster(level, MonsterFx("MONSTERS_PASSIVE_01_BORN"), KIND_MONSTER_PASSIVE_1) {
  fxWalkLeft = MonsterFx("MONSTERS_PASSIVE_01_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_PASSIVE_01_WALK_RIGHT");
  InitWalker(*this, x, y, patrolEndX);
}

void CMonsterP1::Update() {
  if (state == MS_ALIVE) {
    const float speed = TuningSpeed(MP1_RUN_VX);
    if (walkSpeed == 0) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    // The ends are not clamped. The direction depends on which side was overrun, so the walker
    // keeps heading back on the following frames even if it is still outside.
    if (x > static_cast<float>(patrolEndX)) {
      walkSpeed = -speed;
      ShowBody(fxWalkLeft);
    }
    if (x < static_cast<float>(patrolStartX)) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    // walkSpeed stays unscaled, so the tests above do not depend on the magnet.
    vx = MagnetScaled(walkSpeed);
  }
  CMonster::Update();
}

CMonsterP2::CMonsterP2(CLevel* level, int32_t x, int32_t y, int32_t patrolEndX)
    : CMonster(level, MonsterFx("MONSTERS_PASSIVE_02_BORN"), KIND_MONSTER_PASSIVE_2) {
  fxWalkLeft = MonsterFx("MONSTERS_PASSIVE_02_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_PASSIVE_02_WALK_RIGHT");
  fxStay = MonsterFx("MONSTERS_PASSIVE_02_STAY");
  InitWalker(*this, x, y, patrolEndX);
  staying = 0;
}

void CMonsterP2::Update() {
  if (state == MS_ALIVE) {
    const float speed = TuningSpeed(MP2_RUN_VX);
    // True on the first alive frame, when no direction has been set yet. After a pause the code
    // below sets walkSpeed again before vx is read.
    if (vx == 0 && !staying) {
      walkSpeed = speed;
      ShowBody(fxWalkRight);
    }
    if (staying) {
      ShowBody(fxStay);
      // The position has to be put back on the end here: still outside, the monster would start
      // another pause on the next frame. With an end at 200 and x at 201.5, it leaves the pause at
      // 200 walking left, and 200 itself is not beyond the end.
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
        // vx becomes 0 below, so the monster stands where it overran until the pause is over.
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
  InitFlyer(*this, x, y, MF1_FLY_V);
}

void CMonsterFly1::Update() {
  if (state == MS_ALIVE) Fly(*this, MF1_FLY_V, 480);
  CMonster::Update();
}

CMonsterFly2::CMonsterFly2(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_FLYING_02_BORN"), KIND_MONSTER_FLY_2) {
  fxFly = MonsterFx("MONSTERS_FLYING_02_FLY");
  fxBomb = MonsterFx("MONSTERS_FLYING_02_BOMB");
  bombSlot.Init(level->screen, 0, 0, true);
  InitFlyer(*this, x, y, MF2_FLY_V);
  hasBomb = 1;
}

CMonsterFly2::~CMonsterFly2() { bombSlot.Release(); }

void CMonsterFly2::Update() {
  if (state == MS_ALIVE) {
    // Turns at a tuned height, where the first flyer uses 480.
    Fly(*this, MF2_FLY_V, static_cast<float>(TuningInt(MF2_BOTTOM_LINE)));
    const int32_t now = NowMs();
    if (hasBomb) {
      const CHero* hero = level->hero;
      // Drops when the hero is less than 10 px to either side and lower down, since y grows
      // downwards. A frozen flyer holds its bomb.
      if (hero && std::fabs(hero->x - x) < 10 && hero->y > y && !frozen) {
        SoundPlay(SND_HERO_BOMB_FLY_01);
        NewActor<CMonsterFly2Bomb>(level, TruncPos(x), TruncPos(y + 32));
        hasBomb = 0;
        // The wait for the next bomb starts at the drop and also runs while the flyer is frozen.
        bombTime = now;
      }
    } else if (now - bombTime > TuningInt(MF2_BOMB_PERIOD)) {
      hasBomb = 1;
    }
  }
  CMonster::Update();
  // Comes after CMonster::Update, so the carried bomb is shown at the same position as the body.
  bombSlot.SetEffect(hasBomb ? fxBomb : nullptr);
  bombSlot.SetPosition(TruncPos(x), TruncPos(y));
}

// --- the flyer's bomb ---

CMonsterFly2Bomb::CMonsterFly2Bomb(CLevel* level, int32_t x, int32_t y) : CPersonage(level, KIND_ENEMY_SHOT) {
  fxFly = MonsterFx("MONSTERS_FLYING_02_BOMB_FLY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
  // Falls through the platforms, so it ends on the hero or off the bottom.
  hitsGrid = 0;
  vx = vy = ax = 0;
  ay = GRAVITY;
  bounce = 0;
  effect.Init(level->screen, fxFly, x, y, true);
}

CMonsterFly2Bomb::~CMonsterFly2Bomb() { effect.Release(); }

void CMonsterFly2Bomb::Update() {
  // Fell off the bottom and was wrapped above the screen.
  if (y < 0) removeMe = 1;
  // The test of removeMe keeps a bomb that has already left the screen from making an explosion
  // above it.
  if (touched && touchedKind == KIND_HERO && !removeMe) {
    removeMe = 1;
    NewActor<CBoom>(level, TruncPos(x), TruncPos(y));
  }
  effect.SetPosition(TruncPos(x), TruncPos(y));
}

// --- sprite monster ---

CMonsterSprite::CMonsterSprite(CLevel* level) : CMonster(level, nullptr, KIND_MONSTER_SPRITE) {
  fxFly = MonsterFx("MONSTERS_FLYING_03_FLY");
  hitsGrid = 0;
  moves = 0;
  wraps = 0;
  // Enters from just above the top edge at a random column from 0 to 639.
  x = static_cast<float>(GameRand() % 640);
  y = -10;
  vx = vy = ax = ay = 0;
  bounce = 0;
}

void CMonsterSprite::Update() {
  if (state == MS_ALIVE) {
    moves = 1;
    ShowBody(fxFly);
    // Without a hero the sprite keeps the velocity it last had.
    if (const CHero* hero = level->hero) {
      const float dx = hero->x - x, dy = hero->y - y;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Exactly on the hero: keeps the velocity it had.
      if (d > 0) {
        const float speed = static_cast<float>(TuningInt(MONSTER_SPRITE_SPEED));
        // Dividing by d makes the speed the same at any distance. With dx = 30, dy = 40 and a
        // tuned speed of 100, d is 50, vx 0.06 and vy 0.08, which together are 0.1.
        vx = speed * dx / 1000.0f / d;
        vy = speed * dy / 1000.0f / d;
      }
    }
  }
  CMonster::Update();
}
