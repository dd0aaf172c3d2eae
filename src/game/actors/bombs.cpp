/*
 * Runs thrown bombs from launch to blast, along with the short-lived actors that just show an
 * effect. A constructor looks up its effect data, creates the effect instance and sets the
 * starting motion through Launch. Update then checks for hits or elapsed time and, for actors that
 * can move, carries the effect to the new position. A bomb that goes off is marked with removeMe
 * and spawns a CBoom in its place through Explode. Lifetimes are measured from a Now() value
 * stored in the constructor.
 */
#include "game/actors/bombs.h"

#include "assets/resources.h"
#include "audio/sound.h"
#include "game/level.h"

namespace {

CEffectSet* BombsSet() { return pResources ? pResources->GetBombsEffects() : nullptr; }
CEffectSet* HeroSet() { return pResources ? pResources->GetHeroEffects() : nullptr; }

float ThrowSpeed(int32_t facing, float speed) {
  if (facing == FACING_LEFT) return -speed;
  if (facing == FACING_RIGHT) return speed;
  return 0;
}

int Ix(float v) { return TruncPos(v); }

// Where a new actor starts and how it moves; no sideways acceleration.
void Launch(CPersonage& a, int32_t x, int32_t y, float vx, float vy, float ay, float bounce) {
  // Overwrites speed and acceleration, so anything that adjusts them has to run after this call,
  // as the aiming in CBomb4 does.
  a.x = static_cast<float>(x);
  a.y = static_cast<float>(y);
  a.vx = vx;
  a.vy = vy;
  a.ax = 0;
  a.ay = ay;
  a.bounce = bounce;
}

// A visible instance of the left or right effect by facing; none for
// another facing.
std::unique_ptr<CEffect> NewFacingEffect(CScreen* screen, int32_t facing, CEffectData* left, CEffectData* right, int x,
                                         int y) {
  // The null result is why CBomb3 and CBomb4 test effect before moving it: with another facing
  // they live on without a picture.
  if (facing != FACING_LEFT && facing != FACING_RIGHT) return nullptr;
  auto fx = std::make_unique<CEffect>();
  fx->Init(screen, facing == FACING_LEFT ? left : right, x, y, true);
  return fx;
}

// The bomb goes and an explosion takes its place.
void Explode(CPersonage& bomb) {
  // This only sets a mark; the calling Update still runs to its end and positions the effect once
  // more.
  bomb.removeMe = 1;
  NewActor<CBoom>(bomb.level, Ix(bomb.x), Ix(bomb.y));
}

void Puff(CPersonage& bomb, int32_t& smokeTime, int32_t facing) {
  const int32_t now = static_cast<int32_t>(bomb.Now());
  // The interval must be exceeded, not just reached: after a puff at 1000, an update at 1070 does
  // nothing and one at 1071 puffs. At most one puff comes per call, so a long frame is not made up
  // for with extra smoke.
  if (now - smokeTime <= BOMB_SMOKE_MS) return;
  smokeTime = now;
  NewActor<CSmoke>(bomb.level, Ix(bomb.x), Ix(bomb.y), facing);
}

// CSmoke and CSmokeHero live the same short time.
void UpdatePuff(CPersonage& puff, int32_t bornTime) {
  if (static_cast<int32_t>(puff.Now()) - bornTime > SMOKE_MS) puff.removeMe = 1;
}

}  // namespace

bool BombTouchedByTarget(const CPersonage& bomb) {
  if (!bomb.touched) return false;
  return IsMonsterKind(bomb.touchedKind) || bomb.touchedKind == KIND_BOSS || bomb.touchedKind == KIND_MONSTER_SPRITE;
}

// --- CBomb1: bursts on the first wall, floor or ceiling ---

CBomb1::CBomb1(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_1) {
  flyFx = FindEffect(BombsSet(), "BOMB_01_FLY");
  effect.Init(level->screen, flyFx, x, y, true);
  Launch(*this, x, y, ThrowSpeed(facing, 0.3f), -0.1f, GRAVITY, 1.0f);
}

CBomb1::~CBomb1() = default;

void CBomb1::Update() {
  // Both causes share one condition, so a bomb that meets a target and a wall in the same frame
  // makes a single explosion.
  if (BombTouchedByTarget(*this) || hitSolid) Explode(*this);
  effect.SetPosition(Ix(x), Ix(y));
}

// --- CBomb2: bounces, goes off on the third hit ---

CBomb2::CBomb2(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_2) {
  flyFx = FindEffect(BombsSet(), "BOMB_02_FLY");
  effect.Init(level->screen, flyFx, x, y, true);
  bouncesLeft = 3;
  Launch(*this, x, y, ThrowSpeed(facing, 0.3f), -0.1f, GRAVITY, 0.8f);
}

CBomb2::~CBomb2() = default;

void CBomb2::Update() {
  if (hitSolid) {
    SoundPlay(SND_BOMB_JUMP_02);
    --bouncesLeft;
    // Cleared here so that one contact is counted once; left set, it would use up another bounce
    // on the next update. The count runs 3, 2, 1, 0, and the hit that reaches 0 explodes the bomb.
    hitSolid = 0;
  }
  if (BombTouchedByTarget(*this) || bouncesLeft == 0) Explode(*this);
  effect.SetPosition(Ix(x), Ix(y));
}

// --- CBomb3: sinks under the throw height, then bobs along a line ---

CBomb3::CBomb3(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_3_4) {
  CEffectSet* set = BombsSet();
  flyLeftFx = FindEffect(set, "BOMB_LEFT_03_FLY");
  flyRightFx = FindEffect(set, "BOMB_RIGHT_03_FLY");
  // Larger y is lower on the screen, so highLine lies 9 pixels above lowLine. Thrown at y = 100,
  // the bomb has highLine 117 and lowLine 126.
  lowLine = y + 26;
  sinking = 1;
  highLine = y + 17;
  this->facing = facing;
  smokeTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, ThrowSpeed(facing, 0.3f), 0, 0.0001f, 0);
  effect = NewFacingEffect(level->screen, facing, flyLeftFx, flyRightFx, x, y);
}

CBomb3::~CBomb3() = default;

void CBomb3::Update() {
  Puff(*this, smokeTime, facing);
  // Ends the first dive. Thrown at 100, the bomb is pulled towards 117 and would swing to about
  // 134, so it passes 131 and switches to the line at 126. The test stays active afterwards:
  // zeroing vy whenever the bomb is below 131 keeps the bobbing to about 5 pixels either side.
  if (y > lowLine + 5) {
    sinking = 0;
    vy = 0;
  }
  const int32_t target = sinking ? highLine : lowLine;
  // Acts as a spring: the pull grows with the distance from the target line and points back to it.
  // At 10 pixels below the line ay is -0.001, which is upwards.
  ay = -0.0001f * (y - static_cast<float>(target));
  if (BombTouchedByTarget(*this) || hitSolid) Explode(*this);
  if (effect) effect->SetPosition(Ix(x), Ix(y));
}

// --- CBomb4: the rocket ---

CBomb4::CBomb4(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_3_4) {
  CEffectSet* set = BombsSet();
  flyLeftFx = FindEffect(set, "BOMB_LEFT_04_FLY");
  flyRightFx = FindEffect(set, "BOMB_RIGHT_04_FLY");
  this->facing = facing;
  smokeTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, ThrowSpeed(facing, 0.5f), 0, 0, 0);
  // Must follow Launch, which would otherwise replace the aimed vx and vy with the plain level
  // throw.
  level->AimAtMonster(x, y, facing, vx, vy);
  // Goes with flying through walls: unlike the other bombs' code, Update here has no test for
  // solid cells or a fuse.
  hitsGrid = 0;
  wraps = 0;
  effect = NewFacingEffect(level->screen, facing, flyLeftFx, flyRightFx, x, y);
}

CBomb4::~CBomb4() = default;

void CBomb4::Update() {
  Puff(*this, smokeTime, facing);
  if (BombTouchedByTarget(*this)) Explode(*this);
  // Gone past the edge of the field: vanishes without a blast.
  if (x < -20 || x > 660 || y < -20 || y > 500) removeMe = 1;
  if (effect) effect->SetPosition(Ix(x), Ix(y));
}

// --- CBomb5: the time bomb ---

CBomb5::CBomb5(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_5) {
  flyFx = FindEffect(BombsSet(), "BOMB_05_FLY");
  effect.Init(level->screen, flyFx, x, y, true);
  bornTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, ThrowSpeed(facing, 0.1f), -0.1f, GRAVITY, 0);
}

CBomb5::~CBomb5() = default;

void CBomb5::Update() {
  // Stops sliding once it lies on a floor.
  if (level->IsSolid(Ix(x), Ix(y + 1))) vx = 0;
  // Walls and floors do not set this bomb off; only a target does, or the fuse once more than
  // BOMB5_FUSE_MS has passed.
  if (BombTouchedByTarget(*this) || static_cast<int32_t>(Now()) - bornTime > BOMB5_FUSE_MS) Explode(*this);
  effect.SetPosition(Ix(x), Ix(y));
}

// --- CBoom ---

CBoom::CBoom(CLevel* level, int32_t x, int32_t y) : CPersonage(level, KIND_BOOM) {
  blastFx = FindEffect(BombsSet(), "EFFECTS_BOMBS_BLAST");
  effect.Init(level->screen, blastFx, x, y, true);
  bornTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, 0, 0, 0, 0);
  radius = 20;
  SoundPlay(SND_BOMB_BLAST);
}

CBoom::~CBoom() = default;

void CBoom::Update() {
  if (static_cast<int32_t>(Now()) - bornTime > BOOM_MS) removeMe = 1;
  effect.SetPosition(Ix(x), Ix(y));
}

// --- smoke puffs ---

CSmoke::CSmoke(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_SMOKE) {
  CEffectSet* set = BombsSet();
  leftFx = FindEffect(set, "EFFECTS_BOMBS_SMOKE_LEFT");
  rightFx = FindEffect(set, "EFFECTS_BOMBS_SMOKE_RIGHT");
  // The puff trails behind the bomb.
  effect = NewFacingEffect(level->screen, facing, leftFx, rightFx, facing == FACING_LEFT ? x + 16 : x - 16, y);
  bornTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, 0, 0, 0, 0);
  moves = 0;
}

CSmoke::~CSmoke() = default;

// The effect is deliberately not repositioned: it was placed 16 pixels behind the actor's own x,
// and moving it to x would lose that offset.
void CSmoke::Update() { UpdatePuff(*this, bornTime); }

CSmokeHero::CSmokeHero(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_SMOKE) {
  CEffectSet* set = HeroSet();
  leftFx = FindEffect(set, "HERO_BONUS_FASTER_LEFT");
  rightFx = FindEffect(set, "HERO_BONUS_FASTER_RIGHT");
  effect = NewFacingEffect(level->screen, facing, leftFx, rightFx, x, y);
  bornTime = static_cast<int32_t>(Now());
  Launch(*this, x, y, 0, 0, 0, 0);
  moves = 0;
}

CSmokeHero::~CSmokeHero() = default;

void CSmokeHero::Update() { UpdatePuff(*this, bornTime); }

// --- CPersonageTemp ---

CPersonageTemp::CPersonageTemp(CLevel* level, int32_t x, int32_t y, CEffectData* effect, int32_t lifetime)
    : CPersonage(level, KIND_INERT) {
  effectId = effect;
  // The parameter hides the member of the same name, hence this-> below. With a null effect the
  // actor still lives out its lifetime, showing nothing.
  if (effect) {
    this->effect = std::make_unique<CEffect>();
    this->effect->Init(level->screen, effect, x, y, true);
  }
  bornTime = static_cast<int32_t>(Now());
  this->lifetime = lifetime;
  Launch(*this, x, y, 0, 0, 0, 0);
  radius = 20;
}

CPersonageTemp::~CPersonageTemp() = default;

void CPersonageTemp::Update() {
  if (static_cast<int32_t>(Now()) - bornTime > lifetime) removeMe = 1;
  if (effect) effect->SetPosition(Ix(x), Ix(y));
}
