/*
 * Runs the player's character as a state machine: Update picks one handler by state, from birth
 * through play to a death, a win or a level-up, and then moves the effects to the hero's position.
 * During play the keys become speed, facing and thrown bombs, and the pictures are chosen
 * afterwards from those results. The level calls in to kill, reward or finish the hero, which sets
 * the flags, time stamps and state that the next Update works from. Durations are measured as the
 * current time minus such a stamp, so stamping again restarts them.
 */
#include "game/actors/hero.h"

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/input.h"
#include "core/random.h"
#include "game/actors/bombs.h"
#include "game/level.h"
#include "resources/properties.h"

namespace {

// These three getters return null while pResources is not set, so the constructor can ask for its
// sets without testing for that first.
CEffectSet* HeroSet() { return pResources ? pResources->GetHeroEffects() : nullptr; }
CEffectSet* BombsSet() { return pResources ? pResources->GetBombsEffects() : nullptr; }
CEffectSet* ScoresSet() { return pResources ? pResources->GetScoresEffects() : nullptr; }

// How long each idle animation plays before the hero waits again.
int32_t IdleLength(int32_t idle) {
  // The -1 stands for states without a fixed length, IDLE_ACTIVE and IDLE_WAITING; UpdateIdle
  // tests for it and times those two by other rules.
  switch (idle) {
    case IDLE_STAY_01: return 1750;
    case IDLE_STAY_03: return 2260;
    case IDLE_STAY_04: return 2170;
    case IDLE_STAY_05: return 3950;
    case IDLE_STAY_06: return 5000;
    default: return -1;
  }
}

// IDLE_WAITING (3) is left out because it is the pause between two animations, so a random index
// from 0 to 4 cannot pick it.
constexpr int32_t kIdleAnimations[5] = {IDLE_STAY_01, IDLE_STAY_03, IDLE_STAY_04, IDLE_STAY_05, IDLE_STAY_06};

// Clears just this bit in one atomic step, so a change to another key at the same moment is not
// lost. UpdatePlay works on a copy it loaded earlier, so the cleared bit shows from the next load
// on.
void ClearKey(uint32_t key) { dwKeys.fetch_and(~key); }

}  // namespace

CHero::CHero(CLevel* level, int32_t column, int32_t row) : CPersonage(level, KIND_HERO) {
  CEffectSet* hero = HeroSet();
  // body and bodyNames are paired by index: a new effect needs an entry at the same place in both,
  // or the pictures after it are mixed up.
  CEffectData** body[] = {&walkLeft,  &walkRight,  &walkLeftB, &walkRightB, &stayLeft,  &stayRight,
                          &stayLeftB, &stayRightB, &jumpLeft,  &jumpRight,  &jumpLeftB, &jumpRightB,
                          &flyLeft,   &flyRight,   &flyLeftB,  &flyRightB,  &bornFx,    &winFx,
                          &dieFx,     &levelUpFx};
  const char* bodyNames[] = {"HERO_WALK_LEFT",    "HERO_WALK_RIGHT",  "HERO_WALK_LEFT_B", "HERO_WALK_RIGHT_B",
                             "HERO_STAY_LEFT",    "HERO_STAY_RIGHT",  "HERO_STAY_LEFT_B", "HERO_STAY_RIGHT_B",
                             "HERO_JUMP_LEFT",    "HERO_JUMP_RIGHT",  "HERO_JUMP_LEFT_B", "HERO_JUMP_RIGHT_B",
                             "HERO_FLY_LEFT",     "HERO_FLY_RIGHT",   "HERO_FLY_LEFT_B",  "HERO_FLY_RIGHT_B",
                             "HERO_BORN",         "HERO_WIN",         "HERO_DIE",         "HERO_LEVELUP"};
  for (size_t i = 0; i < sizeof(body) / sizeof(body[0]); ++i) *body[i] = FindEffect(hero, bodyNames[i]);
  const char* idleNames[6] = {"HERO_STAY_01", "HERO_STAY_02", "HERO_STAY_03",
                              "HERO_STAY_04", "HERO_STAY_05", "HERO_STAY_06"};
  for (int i = 0; i < 6; ++i) stayIdle[i] = FindEffect(hero, idleNames[i]);

  CEffectSet* bombs = BombsSet();
  carry01 = FindEffect(bombs, "BOMB_01_HERO");
  carry02 = FindEffect(bombs, "BOMB_02_HERO");
  carryLeft03 = FindEffect(bombs, "BOMB_LEFT_03_HERO");
  carryRight03 = FindEffect(bombs, "BOMB_RIGHT_03_HERO");
  carryLeft04 = FindEffect(bombs, "BOMB_LEFT_04_HERO");
  carryRight04 = FindEffect(bombs, "BOMB_RIGHT_04_HERO");
  carry05 = FindEffect(bombs, "BOMB_05_HERO");

  extraLifeId = FindEffect(hero, "HERO_BONUS_EXTRALIFE");
  fireId = FindEffect(hero, "HERO_BONUS_FIRE");
  shieldId = FindEffect(hero, "HERO_BONUS_SHIELD");
  jumperId = FindEffect(hero, "HERO_BONUS_JUMPER");
  fireEndId = FindEffect(hero, "HERO_BONUS_FIRE_END");
  shieldEndId = FindEffect(hero, "HERO_BONUS_SHIELD_END");
  jumperEndId = FindEffect(hero, "HERO_BONUS_JUMPER_END");

  CEffectSet* scores = ScoresSet();
  scoreCoin = FindEffect(scores, "SCORES_COIN");
  scoreCoin2 = FindEffect(scores, "SCORES_COIN2");
  scoreCoin1 = FindEffect(scores, "SCORES_COIN1");

  CScreen* screen = level->screen;
  bodySlot.Init(screen, 0, 0, true);
  carrySlot.Init(screen, 0, 0, true);
  fireSlot.Init(screen, 0, 0, true);
  shieldSlot.Init(screen, 0, 0, true);
  jumperSlot.Init(screen, 0, 0, true);

  bounce = 0;
  // Cells are 32 px wide and high. The hero is placed by its feet, at the middle of the cell and
  // on its lowest pixel row: column 3, row 5 gives x = 112, y = 191, and y + 1 = 192 is then the
  // first row of the cell below, which Standing tests.
  x = static_cast<float>(column * 32 + 16);
  y = static_cast<float>(row * 32 + 31);
  vx = vy = ax = 0;
  ay = GRAVITY;
  // Kept for UpdateDying, which puts the hero back here after a death.
  startX = TruncPos(x);
  startY = TruncPos(y);
  bombCount = bombKind = 0;
  // The state is still 0 here, so SetState does not ignore the call and stamps the start of the
  // birth.
  SetState(HS_BORN);
  idleState = IDLE_WAITING;
  jumpPose = jumper = speed = shield = fire = extraLife = 0;
  moves = 0;  // not moving while being born
  bodySlot.SetPosition(TruncPos(x), TruncPos(y));
}

CHero::~CHero() {
  bodySlot.Release();
  carrySlot.Release();
  fireSlot.Release();
  shieldSlot.Release();
  jumperSlot.Release();
  extraLifeFx.reset();
}

// Setting the current state again changes nothing, so stateTime keeps the moment the state was
// entered. Win relies on this, being called on every frame.
void CHero::SetState(int32_t s) {
  if (s == state) return;
  state = s;
  stateTime = static_cast<int32_t>(Now());
}

bool CHero::Standing() const {
  int32_t ix = TruncPos(x);
  int32_t iy = TruncPos(y);
  // The second test rejects a hero whose feet are inside a solid cell, as when passing through a
  // platform, although the cell below may be solid too.
  return level->IsSolid(ix, TruncPos(y + 1)) && !level->IsSolid(ix, iy);
}

void CHero::Update() {
  const int32_t now = static_cast<int32_t>(Now());
  // Taken before the handlers run, so the whole frame works with the ground contact the last
  // movement left.
  const bool standing = Standing();
  switch (state) {
    case HS_BORN: UpdateBorn(now); break;
    case HS_PLAY: UpdatePlay(now, standing); break;
    case HS_DYING: UpdateDying(now); break;
    case HS_LEVELUP: UpdateLeaving(now, HERO_LEVELUP_MS); break;
    case HS_WIN: UpdateLeaving(now, HERO_WIN_MS); break;
    default: break;
  }
  if (level->playState == PS_LEVEL_COMPLETE &&
      level->coinsTaken[0] + level->coinsTaken[1] + level->coinsTaken[2] == level->coinsPlaced) {
    // LeaveLevel sets PS_LEVEL_COMPLETE inside the handlers above, so the bonus is paid in the
    // same Update that ends the level. A level that ends with PS_BONUS_EARNED does not come here.
    level->AddScore(HERO_COIN_BONUS);
  }
  MoveEffects();
}

void CHero::UpdateBorn(int32_t now) {
  // A shield of 0 marks the first frame of the birth, so the sound is started once. The
  // constructor and the rebirth in UpdateDying both clear it for this.
  if (!shield) SoundPlay(SND_HERO_BORN);
  shield = 1;  // not to be hurt while being born
  bodySlot.SetEffect(bornFx);
  if (now - stateTime > HERO_BORN_MS) {
    SetState(HS_PLAY);
    idleState = IDLE_WAITING;
    idleTime = now;
    moves = 1;
    // Faces the middle of the field: a start at x = 496 looks left, one at x = 112 looks right.
    facing = x >= 320 ? FACING_LEFT : FACING_RIGHT;
    // Die switched these two off, so they have to be restored here for a reborn hero.
    hitsGrid = 1;
    touchesActors = 1;
    shieldTime = now;
    shieldDuration = TuningInt(HERO_BORN_SHIELD_TIME);
    shieldSlot.SetEffect(shieldId);
    // Phase 1 hands the birth shield to UpdatePowerUps, which ends it like a collected one but
    // after its own shieldDuration.
    shieldPhase = 1;
    jumpReady = 1;
  }
}

void CHero::UpdatePlay(int32_t now, bool standing) {
  SpeedTrail(now, standing);
  UpdateIdle(now);
  // Runs before Run and Jump, so a speed or jumper bonus that ends now no longer affects this
  // frame.
  UpdatePowerUps(now);
  const uint32_t keys = dwKeys.load();
  Run(now, keys, standing);
  Jump(now, keys);
  if (keys & KEY_FIRE) {
    MarkActive(now);
    ClearKey(KEY_FIRE);  // one throw per press
    Throw();
  }

  // With vx at 0 neither line applies and the hero keeps looking the way it last ran.
  if (vx < 0) facing = FACING_LEFT;
  if (vx > 0) facing = FACING_RIGHT;

  bodySlot.SetEffect(BodyEffect(standing));
  if (jumpPose && now - jumpPoseTime > HERO_JUMP_POSE_MS) jumpPose = 0;
  // Chosen after Throw, so the picture overhead goes on the same frame as the last bomb.
  carrySlot.SetEffect(CarryEffect());
}

void CHero::MarkActive(int32_t now) {
  idleState = IDLE_ACTIVE;
  idleTime = now;
}

void CHero::SpeedTrail(int32_t now, bool standing) {
  // From the speed the previous frame left.
  if (speed && standing && vx != 0 && now - smokeTime > HERO_TRAIL_MS) {
    // Puffs are more than 85 ms apart. GiveSpeed sets the same stamp, so the first puff also waits
    // that long.
    smokeTime = now;
    NewActor<CSmokeHero>(level, TruncPos(x), TruncPos(y), facing);
  }
}

// Goes from active to waiting, then to a random animation, then back to waiting. Each change
// restarts idleTime, so one call makes at most one change: the waiting test below finds an elapsed
// time of 0 right after the first step.
void CHero::UpdateIdle(int32_t now) {
  if (idleState == IDLE_ACTIVE && now - idleTime > TuningInt(HERO_STAY_BEGIN_TIME)) {
    idleState = IDLE_WAITING;
    idleTime = now;
  }
  if (idleState == IDLE_WAITING && now - idleTime > HERO_IDLE_WAIT_MS) {
    idleState = kIdleAnimations[GameRand() % 5];
    idleTime = now;
  } else if (IdleLength(idleState) >= 0 && now - idleTime > IdleLength(idleState)) {
    idleState = IDLE_WAITING;
    idleTime = now;
  }
}

void CHero::UpdatePowerUps(int32_t now) {
  // Each stays in force while its end effect plays.
  if (now - speedTime > TuningInt(HERO_BONUS_SPEED_TIME)) speed = 0;
  struct SPowerUp {
    // References to the hero's members, so the one loop below updates the real flags, timers and
    // phases of three power-ups.
    uint8_t& flag;
    int32_t& time;
    int32_t& phase;
    CEffectSlot& slot;
    int32_t length;
    CEffectData* endFx;
  };
  SPowerUp powerUps[3] = {
      {fire, fireTime, firePhase, fireSlot, TuningInt(HERO_BONUS_FIRE_TIME), fireEndId},
      {shield, shieldTime, shieldPhase, shieldSlot, shieldDuration, shieldEndId},
      {jumper, jumperTime, jumperPhase, jumperSlot, TuningInt(HERO_BONUS_JUMP_TIME), jumperEndId},
  };
  for (SPowerUp& p : powerUps) {
    // Phase 1 lasts the tuned time and phase 2 another 2150 ms, and the flag is cleared only when
    // phase 2 is over. Picking the bonus up again during phase 2 sets phase 1, so the power goes
    // on without a gap. In phase 0 nothing is touched.
    if (p.phase == 1 && now - p.time > p.length) {
      p.phase = 2;
      p.slot.SetEffect(p.endFx);
      p.time = now;
    } else if (p.phase == 2 && now - p.time > HERO_POWER_END_MS) {
      p.phase = 0;
      p.flag = 0;
      p.slot.SetEffect(nullptr);
    }
  }
  if (now - extraLifeTime > HERO_EXTRALIFE_MS) {
    extraLife = 0;
    extraLifeFx.reset();
  }
}

void CHero::Run(int32_t now, uint32_t keys, bool standing) {
  // Right wins when both are held.
  vx = 0;
  for (uint32_t key : {uint32_t(KEY_LEFT), uint32_t(KEY_RIGHT)}) {
    if (!(keys & key)) continue;
    MarkActive(now);
    float v;
    // The speed bonus is tested first, so it gives the same speed on the ground and in the air,
    // and no footsteps sound.
    if (speed) {
      v = TuningSpeed(HERO_SPEED_RUN_VX);
    } else if (standing) {
      v = TuningSpeed(HERO_RUN_VX);
      Footstep();
    } else {
      v = TuningSpeed(HERO_FLY_VX);
    }
    vx = key == KEY_LEFT ? -v : v;
  }
}

void CHero::Jump(int32_t now, uint32_t keys) {
  // The variable-height jump: take-off on the frame the key is found held on
  // the ground, then a constant rise while it stays held within the jump time.
  if (!(keys & KEY_UP)) {
    jumpReady = 1;
    return;
  }
  MarkActive(now);
  // Once the tuned time has passed since take-off, holding the key no longer lifts the hero and
  // the acceleration takes over.
  if (now - jumpStart >= TuningInt(HERO_JUMP_TIME)) {
    jumpActive = 0;
  } else if (jumpActive) {
    if (jumper) {
      vy = -TuningSpeed(HERO_JUMPER_JUMP_VY);
      SoundPlay(SND_HERO_SUPER_JUMP);
    } else {
      vy = -TuningSpeed(HERO_JUMP_VY);
      SoundPlay(SND_HERO_JUMP);
    }
  } else {
    ClearKey(KEY_UP);  // to be pressed anew
    jumpReady = 1;
  }
  if (level->IsSolid(TruncPos(x), TruncPos(y + 1))) {
    // jumpReady allows one take-off per press: it is cleared here and set again when the key is
    // released, so a hero that lands with the key still held stays down. The take-off frame only
    // starts the clock; vy is set from the next frame on.
    if (jumpReady) {
      jumpReady = 0;
      jumpActive = 1;
      jumpStart = now;
    }
    jumpPose = 1;
    jumpPoseTime = now;
  }
}

void CHero::Footstep() {
  // The first step needs a valid index before it is added to the sample number. After that a new
  // number is drawn only when the last chosen sample has ended, which keeps the steps from
  // overlapping.
  if (stepIndex < 0) stepIndex = GameRand() % 4;
  if (!SoundIsPlaying(static_cast<ESoundSample>(SND_HERO_STEP_01 + stepIndex))) {
    stepIndex = GameRand() % 4;
    SoundPlay(static_cast<ESoundSample>(SND_HERO_STEP_01 + stepIndex));
  }
}

void CHero::Throw() {
  if (bombCount <= 0) return;
  --bombCount;
  // Guards the table below, where kinds 1 to 5 become indexes 0 to 4. The bomb has already been
  // counted off by then.
  if (bombKind < 1 || bombKind > 5) return;
  static const ESoundSample kFlySounds[5] = {SND_HERO_BOMB_FLY_01, SND_HERO_BOMB_FLY_02, SND_HERO_BOMB_FLY_03,
                                              SND_HERO_BOMB_FLY_04, SND_HERO_BOMB_FLY_05};
  SoundPlay(kFlySounds[bombKind - 1]);
  const int32_t bx = TruncPos(x);
  // One pixel higher than the carried picture, which MoveEffects shows 32 px above the feet: with
  // the feet at 191 the bomb starts at 158.
  const int32_t by = TruncPos(y - 33);
  switch (bombKind) {
    case 1: NewActor<CBomb1>(level, bx, by, facing); break;
    case 2: NewActor<CBomb2>(level, bx, by, facing); break;
    case 3: NewActor<CBomb3>(level, bx, by, facing); break;
    case 4: NewActor<CBomb4>(level, bx, by, facing); break;
    default: NewActor<CBomb5>(level, bx, by, facing); break;
  }
}

CEffectData* CHero::BodyEffect(bool standing) const {
  // Carrying is looked at before the idle state, so a hero with bombs overhead shows no idle
  // animation, though UpdateIdle goes on counting.
  const bool carrying = bombCount > 0;
  // A facing of 0 counts as right here.
  const bool left = facing == FACING_LEFT;
  if (standing && vx == 0) {
    if (carrying) return left ? stayLeftB : stayRightB;
    switch (idleState) {
      case IDLE_ACTIVE: return left ? stayLeft : stayRight;
      case IDLE_STAY_01: return stayIdle[0];
      case IDLE_WAITING: return stayIdle[1];
      case IDLE_STAY_03: return stayIdle[2];
      case IDLE_STAY_04: return stayIdle[3];
      case IDLE_STAY_05: return stayIdle[4];
      case IDLE_STAY_06: return stayIdle[5];
      default: return left ? stayLeft : stayRight;
    }
  }
  if (standing) {
    if (vx < 0) return carrying ? walkLeftB : walkLeft;
    return carrying ? walkRightB : walkRight;
  }
  // For the first 200 ms after leaving the ground by a jump the jump picture shows, then the
  // flying one. A hero that walks off an edge gets the flying one at once, unless a pose is still
  // running.
  if (jumpPose) {
    if (left) return carrying ? jumpLeftB : jumpLeft;
    return carrying ? jumpRightB : jumpRight;
  }
  if (left) return carrying ? flyLeftB : flyLeft;
  return carrying ? flyRightB : flyRight;
}

CEffectData* CHero::CarryEffect() const {
  if (bombCount <= 0) return nullptr;
  const bool left = facing == FACING_LEFT;
  switch (bombKind) {
    case 1: return carry01;
    case 2: return carry02;
    case 3: return left ? carryLeft03 : carryRight03;
    case 4: return left ? carryLeft04 : carryRight04;
    case 5: return carry05;
    default: return nullptr;
  }
}

void CHero::HidePowerUps() {
  fireSlot.SetEffect(nullptr);
  shieldSlot.SetEffect(nullptr);
  jumperSlot.SetEffect(nullptr);
  extraLifeFx.reset();
}

void CHero::UpdateDying(int32_t now) {
  if (now - stateTime < HERO_DIE_SOUND_MS) SoundPlay(SND_HERO_DIE);
  HidePowerUps();
  bodySlot.SetEffect(dieFx);
  carrySlot.SetEffect(nullptr);
  // Fallen out through the bottom and wrapped above the top: wait there.
  if (y < 0) moves = 0;
  if (now - stateTime <= HERO_DIE_MS) return;
  // The life was already taken off before this point, so 0 means that none is left.
  if (level->lives == 0) {
    level->playState = PS_GAME_OVER;
    // Clears the level's pointer before this actor is removed, since monsters read level->hero and
    // expect null when there is no hero.
    level->hero = nullptr;
    level->boss = nullptr;
    removeMe = 1;
    return;
  }
  // Reborn at the start cell; no power-up survives a death.
  ax = 0;
  ay = GRAVITY;
  vx = vy = 0;
  bombCount = bombKind = 0;
  x = static_cast<float>(startX);
  y = static_cast<float>(startY);
  SetState(HS_BORN);
  idleState = IDLE_WAITING;
  // Clearing shield also lets UpdateBorn play its sound again.
  jumpPose = jumper = speed = fire = extraLife = shield = 0;
  // Without this a phase left from before the death would go on running in UpdatePowerUps after
  // the rebirth.
  firePhase = shieldPhase = jumperPhase = 0;
  moves = 0;
  // Undoes the KIND_INERT that Die set. Collisions with the grid and with actors stay off until
  // UpdateBorn ends.
  kind = KIND_HERO;
  bodySlot.SetEffect(nullptr);
  carrySlot.SetEffect(nullptr);
}

void CHero::UpdateLeaving(int32_t now, int32_t length) {
  HidePowerUps();
  carrySlot.SetEffect(nullptr);
  if (state == HS_LEVELUP) {
    bodySlot.SetEffect(levelUpFx);
    if (y < 0) moves = 0;
  } else {
    bodySlot.SetEffect(winFx);
  }
  if (now - stateTime > length) LeaveLevel();
}

void CHero::LeaveLevel() {
  removeMe = 1;
  level->hero = nullptr;
  level->boss = nullptr;
  // Update continues after this and reads playState for the coin bonus.
  level->playState = level->bonusEarned ? PS_BONUS_EARNED : PS_LEVEL_COMPLETE;
}

void CHero::MoveEffects() {
  const int ix = TruncPos(x);
  const int iy = TruncPos(y);
  bodySlot.SetPosition(ix, iy);
  carrySlot.SetPosition(ix, TruncPos(y - 32));
  jumperSlot.SetPosition(ix, iy);
  shieldSlot.SetPosition(ix, iy);
  fireSlot.SetPosition(ix, iy);
  if (extraLifeFx) extraLifeFx->SetPosition(ix, iy);
}

void CHero::Die() {
  SetState(HS_DYING);
  vx = 0;
  // A hop before the fall: the upward speed is used up after 0.3 / 0.0015 = 200 time units, about
  // 30 px higher, and then the hero drops.
  vy = -0.3f;
  ax = 0;
  ay = 0.0015f;
  // Actors that look for KIND_HERO no longer react to the body.
  kind = KIND_INERT;
  // Lets the body fall through the platforms and out at the bottom.
  hitsGrid = 0;
  touchesActors = 0;
  bombCount = 0;
}

void CHero::LevelUp() {
  // A dying hero has lost its life already: the death runs its course (with
  // no lives left it ends the game).
  if (state == HS_DYING) return;
  SoundPlay(SND_HERO_BONUS_LEVELUP);
  // Starts the 1600 ms after which UpdateLeaving ends the level.
  SetState(HS_LEVELUP);
  kind = KIND_INERT;
  touchesActors = 0;
  bombCount = 0;
}

void CHero::Win() {
  // Neither a death nor a level-up already under way turns into a win: the
  // level calls this every frame once the field is empty, which it also is
  // when the letters of a completed word have just gone.
  if (state == HS_DYING || state == HS_LEVELUP) return;
  // Sounds on the first of the repeated calls only; SetState ignores the later ones, so the 1900
  // ms run from that first call.
  if (state != HS_WIN) SoundPlay(SND_HERO_WIN);
  SetState(HS_WIN);
  kind = KIND_INERT;
  touchesActors = 0;
  bombCount = 0;
}

void CHero::GiveJumper() {
  SoundPlay(SND_HERO_BONUS_JUMP);
  jumper = 1;
  // Picking up another one restarts the full time; the times do not add up.
  jumperTime = static_cast<int32_t>(Now());
  jumperSlot.SetEffect(jumperId);
  jumperPhase = 1;
}

void CHero::GiveSpeed() {
  SoundPlay(SND_HERO_BONUS_FASTER);
  speed = 1;
  speedTime = smokeTime = static_cast<int32_t>(Now());
}

void CHero::GiveFire() {
  SoundPlay(SND_HERO_BONUS_FIRE);
  fire = 1;
  fireTime = static_cast<int32_t>(Now());
  fireSlot.SetEffect(fireId);
  firePhase = 1;
}

void CHero::GiveShield() {
  SoundPlay(SND_HERO_BONUS_SHIELD);
  shield = 1;
  shieldTime = static_cast<int32_t>(Now());
  // Replaces the length of the birth shield if that one is still running.
  shieldDuration = TuningInt(HERO_BONUS_SHIELD_TIME);
  shieldSlot.SetEffect(shieldId);
  shieldPhase = 1;
}

void CHero::ShowExtraLife() {
  SoundPlay(SND_HERO_BONUS_EXTRALIFE);
  extraLife = 1;
  extraLifeTime = static_cast<int32_t>(Now());
  // A second extra life while the effect shows keeps the same object and only extends its time.
  if (!extraLifeFx) {
    extraLifeFx = std::make_unique<CEffect>();
    extraLifeFx->Init(level->screen, extraLifeId, TruncPos(x), TruncPos(y), true);
  }
}
