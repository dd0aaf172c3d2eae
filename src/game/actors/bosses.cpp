/*
 * Runs the five boss fights. Each boss's constructor loads its effects and stands it on the first
 * waypoint, which the CBoss constructor has already copied from the level. In each frame the
 * boss's own Update moves it and attacks while the state is BS_FIGHTING, then calls CBoss::Update,
 * which handles the birth timer, hits, dying and removal. State changes go through the virtual
 * SetState, so that every boss ends up in EnterDying with its own number. The moves are small
 * timed state machines: a start time, a duration and a current move decide when the next step is
 * due.
 */
#include "game/actors/bosses.h"

#include <algorithm>
#include <cmath>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/random.h"
#include "game/actors/active_monsters.h"
#include "game/actors/bombs.h"
#include "game/actors/coins_letters.h"
#include "game/actors/fireballs.h"
#include "game/actors/monsters.h"
#include "game/level.h"
#include "resources/properties.h"

namespace {

CEffectSet* BossAllEffects() { return pResources ? pResources->GetBossAllEffects() : nullptr; }
CEffectSet* BossEffects(int n) { return pResources ? pResources->GetBossEffects(n) : nullptr; }

// 0.3 x sin and 0.3 x cos of 30, 90, 150, 210, 270 and 330 degrees: the ring
// of six fireballs of the second boss.
constexpr float kHalfRoot3 = 0.8660254037844386f;
constexpr float kRingVx[6] = {0.15f, 0.3f, 0.15f, -0.15f, -0.3f, -0.15f};
// Paired by index with kRingVx. Each pair has the length 0.3, for instance 0.15 and 0.26, so the
// six shots spread at one speed.
constexpr float kRingVy[6] = {0.3f * kHalfRoot3, 0.0f, -0.3f * kHalfRoot3, -0.3f * kHalfRoot3, 0.0f,
                              0.3f * kHalfRoot3};

// Indexed by boss number minus 1.
constexpr ESoundSample kDieSample[5] = {SND_BOSS_DIE_01, SND_BOSS_DIE_02, SND_BOSS_DIE_03, SND_BOSS_DIE_04,
                                       SND_BOSS_DIE_05};

}  // namespace

// --- CBoss ---

CBoss::CBoss(CLevel* level, int32_t lives) : CPersonage(level, KIND_BOSS) {
  fxDieBurst = FindEffect(BossAllEffects(), "EFFECTS_BOSSES_DIE");
  bodySlot.Init(level->screen, 0, 0, true);
  this->lives = lives;
  // Inside this constructor the call runs CBoss's own SetState, not an override. state starts as
  // BS_GONE, so the change takes effect and starts the birth timer.
  SetState(BS_BORN);
  hitsGrid = 0;
  touchesActors = 1;
  radius = 57;
  vx = vy = ax = ay = 0;
  waypoint = -1;
  // Must run before the derived constructors, which call PlaceOnWaypoint and need a copied
  // waypoint by then.
  NextWaypoint();
}

CBoss::~CBoss() { bodySlot.Release(); }

void CBoss::SetState(int32_t s) {
  // CBoss::Update asks for BS_DYING on every frame once the lives are gone. Without this return
  // stateTime would restart each time and the dying phase would never end.
  if (s == state) return;
  state = s;
  stateTime = NowMs();
}

// The shared body of the bosses' SetState overrides. It compares the old state with the new one
// before the change, so the sounds switch once, however often BS_DYING is asked for.
void CBoss::EnterDying(int32_t s, int bossNumber) {
  if (s == BS_DYING && state != BS_DYING) {
    SoundStop(BossDamageSound(bossNumber));
    if (bossNumber >= 1 && bossNumber <= 5) SoundPlay(kDieSample[bossNumber - 1]);
  }
  // The qualified name matters: a plain SetState would call the override, which calls this method
  // again.
  CBoss::SetState(s);
}

void CBoss::NextWaypoint() {
  const int32_t next = level->NextWaypoint(waypoint);
  // An index out of range leaves both the old index and the old copy in place, so the boss keeps
  // its current target.
  if (next < 0 || next >= level->waypointCount) return;
  waypoint = next;
  const SWaypoint& w = level->waypoints[next];
  waypointX = w.x;
  waypointY = w.y;
  waypointMode = w.mode;
  waypointVariant = w.variant;
}

void CBoss::PlaceOnWaypoint(int32_t dy) {
  x = static_cast<float>(waypointX);
  y = static_cast<float>(waypointY + dy);
}

// The order matters: the boss is first put on the waypoint it has just reached, then NextWaypoint
// overwrites that copy with the new target. Example: 300 px to the right at 150 px/s gives 300 *
// 1000 / 150 = 2000 ms and vx = 0.15 px/ms.
int32_t CBoss::FlyToNextWaypoint(int32_t speedTuning) {
  PlaceOnWaypoint();
  NextWaypoint();
  const float dx = static_cast<float>(waypointX) - x;
  const float dy = static_cast<float>(waypointY) - y;
  const float d = std::sqrt(dx * dx + dy * dy);
  const int32_t speed = TuningInt(speedTuning);
  // A speed of 0 (a bad tuning file) keeps the boss on its waypoint.
  const int32_t duration = speed > 0 ? static_cast<int32_t>(d * 1000.0f) / speed : 0;
  // The duration is also 0 when both waypoints coincide, so this test keeps the divisions below
  // from dividing by zero.
  if (duration != 0) {
    vx = dx / static_cast<float>(duration);
    vy = dy / static_cast<float>(duration);
  } else {
    vx = vy = 0;
  }
  return duration;
}

void CBoss::ThrowMonster(int32_t choice, bool secondIsFlyer) {
  const int32_t px = TruncPos(x), py = TruncPos(y);
  CMonster* monster = nullptr;
  if (choice == 0)
    monster = NewActor<CMonsterActive1>(level, px, py);
  else if (choice == 1 && secondIsFlyer)
    monster = NewActor<CMonsterFly2>(level, px, py);
  else if (choice == 1)
    monster = NewActor<CMonsterActive2>(level, px, py);
  else
    monster = NewActor<CMonsterActive3>(level, px, py);
  // With no monster made there is nothing to throw, and the sound is left out too.
  if (!monster) return;
  monster->skipBirth = 1;
  const float throwVx = TuningSpeed(BOSS_MONSTER_FLY_VX);
  // An even random number throws to the left, an odd one to the right. The negative vy sends the
  // monster upwards, as y grows downwards.
  monster->vx = (GameRand() % 2 == 0) ? -throwVx : throwVx;
  monster->vy = -TuningSpeed(BOSS_MONSTER_FLY_VY);
  SoundPlay(SND_BOSS_MONSTERS_BORN_03);
}

// The states are tested one after another, not as alternatives, so a change made here takes effect
// further down in the same call. A boss that loses its last life starts dying in that very frame.
void CBoss::Update() {
  const int32_t now = NowMs();
  if (state == BS_BORN) {
    bodySlot.SetEffect(bornEffect);
    // The derived Update has already tested the state by now, so the boss's own moves begin one
    // frame after this change.
    if (now - stateTime > BOSS_BIRTH_MS) SetState(BS_FIGHTING);
  }
  if (state == BS_FIGHTING) {
    // The fight's sound loops for as long as it lasts.
    const uint32_t damage = BossDamageSound(number);
    if (!SoundIsPlaying(damage)) SoundPlay(damage);
    if (touched && touchedKind == KIND_BOOM) {
      // One explosion hits once, however long it lasts.
      if (touchedActor) touchedActor->kind = KIND_INERT;
      --lives;
      level->ShowBossLives(true);
    }
  }
  // Tested in every state but BS_GONE, so a boss tuned to 0 lives starts dying even before its
  // birth is over.
  if (lives <= 0 && state != BS_GONE) SetState(BS_DYING);
  if (state == BS_DYING) {
    // Cancels the velocity and acceleration the derived Update may have left behind, which would
    // otherwise carry the dying boss on.
    vx = vy = ax = ay = 0;
    kind = KIND_INERT;
    // One coin and one spark per burst. With more than 300 ms between bursts, the 3000 ms of dying
    // hold about ten of them.
    if (now - burstTime > BOSS_BURST_MS) {
      burstTime = now;
      // The random numbers go into locals first because C++ does not fix the order in which
      // arguments are evaluated. The coin starts -64 to 63 px from the boss on each axis, with vx
      // from -0.125 to about 0.12 px/ms.
      const int32_t coinVx = GameRand() % 100;
      const int32_t coinDy = GameRand() % 128;
      const int32_t coinDx = GameRand() % 128;
      NewActor<CCoin>(level, x + static_cast<float>(coinDx) - 64.0f, y + static_cast<float>(coinDy) - 64.0f,
                      static_cast<float>(coinVx - 50) / 400.0f, -0.42f);
      const int32_t sparkDy = GameRand() % 100;
      const int32_t sparkDx = GameRand() % 100;
      NewActor<CPersonageTemp>(level, TruncPos(x + static_cast<float>(sparkDx) - 50.0f),
                               TruncPos(y + static_cast<float>(sparkDy) - 50.0f), fxDieBurst, BOSS_BURST_SPARK_MS);
    }
    bodySlot.SetEffect(dieEffect);
    if (now - stateTime > BOSS_DYING_MS) {
      bodySlot.SetEffect(nullptr);
      SetState(BS_GONE);
      // This only marks the boss for removal. The rest of this call, and of the derived Update
      // that made it, still runs on the object.
      removeMe = 1;
      level->bossDefeated = 1;
    }
  }
  bodySlot.SetPosition(TruncPos(x), TruncPos(y + 64));
}

// --- CBoss1: walks along a level, leaps between levels ---

CBoss1::CBoss1(CLevel* level) : CBoss(level, TuningInt(BOSS_01_LIVES)) {
  number = 1;
  CEffectSet* set = BossEffects(1);
  fxJump = FindEffect(set, "BOSS_01_JUMP");
  fxFly = FindEffect(set, "BOSS_01_FLY");
  fxWalkLeft = FindEffect(set, "BOSS_01_WALK_LEFT");
  fxWalkRight = FindEffect(set, "BOSS_01_WALK_RIGHT");
  // A start time and a duration of 0 make the first step due as soon as the fight begins. Its move
  // is B1_ARRIVED, so that step chooses the way to the next waypoint.
  move = moveTime = moveDuration = 0;
  // This boss stands 14 px below its waypoints, and every height it compares includes the 14. Its
  // picture sits at y + 50, and 14 + 50 gives the same 64 px below the waypoint as for the other
  // bosses.
  PlaceOnWaypoint(14);
  radius = 50;
  bornEffect = FindEffect(set, "BOSS_01_BORN");
  dieEffect = FindEffect(set, "BOSS_01_DIE");
}

void CBoss1::SetState(int32_t s) { EnterDying(s, 1); }

void CBoss1::SetMove(int32_t m) {
  if (m == move) return;
  move = m;
  moveTime = NowMs();
  if (move == B1_LEAP) SoundPlay(SND_BOSS_JUMP_01);
}

void CBoss1::Update() {
  if (state == BS_FIGHTING) {
    const int32_t now = NowMs();
    const float wx = static_cast<float>(waypointX);
    // Arriving, crouching and leaping end by time. Walking ends by position, once the waypoint is
    // passed, because the stomps make the time of a walk hard to foretell.
    const bool step = ((move == B1_ARRIVED || move == B1_CROUCH || move == B1_LEAP) && now - moveTime > moveDuration) ||
                      (move == B1_WALK_RIGHT && wx < x) || (move == B1_WALK_LEFT && x < wx);
    if (step) {
      // Set here as well as in SetMove, which returns early when two walks in a row go the same
      // way. The walk and stomp rhythm below counts from this time.
      moveTime = now;
      if (move == B1_CROUCH) {
        // A ballistic leap to the new waypoint under gravity 0.001.
        const float g = GRAVITY;
        const float ty = static_cast<float>(waypointY + 14);
        const float p = std::min(y, ty) - 0.3f * std::fabs(y - static_cast<float>(waypointY) + 14.0f);
        // Times for the rise from y to the apex p and for the fall to ty, from h = g * t * t / 2.
        // A rise of 80 px takes sqrt(160000) = 400 ms and a fall of 180 px takes 600 ms, so the
        // flight lasts 1000 ms. p is never lower on the screen than either end, which keeps both
        // roots real.
        const float t1 = std::sqrt(2.0f * (y - p) / g);
        const float t2 = std::sqrt(2.0f * (ty - p) / g);
        const int32_t flight = static_cast<int32_t>(t1 + t2);
        moveDuration = flight;
        ay = g;
        // vy is chosen so that gravity uses it up exactly at the apex. For 80 px in 400 ms it is
        // -0.2 - 0.2 = -0.4 px/ms, and 400 ms at 0.001 bring it to 0. The factor 0.0005 is half of
        // that gravity and has to change with it.
        if (flight != 0) {
          vx = (wx - x) / static_cast<float>(flight);
          // Starting at the apex height (no rise) leaves no upward speed.
          vy = t1 > 0 ? (p - y) / t1 - 0.0005f * t1 : 0.0f;
        } else {
          vx = vy = 0;
        }
        SetMove(B1_LEAP);
      } else {
        // Arrived: exactly on the waypoint, then on to the next.
        vx = vy = ax = ay = 0;
        // After a leap or walk this removes the overshoot of the last frame. It also makes y a
        // whole number, which the exact comparison below relies on.
        PlaceOnWaypoint(14);
        NextWaypoint();
        // A waypoint at the same height is reached on foot. Any other height needs a crouch of
        // BOSS_CROUCH_MS first, and the step after that works out the leap.
        if (static_cast<float>(waypointY + 14) == y) {
          SetMove(static_cast<float>(waypointX) < x ? B1_WALK_LEFT : B1_WALK_RIGHT);
        } else {
          moveDuration = BOSS_CROUCH_MS;
          SetMove(B1_CROUCH);
        }
      }
    }
    if (move == B1_WALK_LEFT || move == B1_WALK_RIGHT) {
      // 600 ms of walking, then a 400 ms stomp, every second.
      if ((now - moveTime) % 1000 < 600) {
        const float speed = TuningSpeed(BOSS_01_SPEED);
        vx = move == B1_WALK_LEFT ? -speed : speed;
      } else {
        vx = 0;
        SoundPlay(SND_BOSS_MOVE_01);
      }
    }
    if (move == B1_WALK_LEFT) bodySlot.SetEffect(fxWalkLeft);
    if (move == B1_WALK_RIGHT) bodySlot.SetEffect(fxWalkRight);
    if (move == B1_CROUCH) bodySlot.SetEffect(fxJump);
    if (move == B1_LEAP) bodySlot.SetEffect(fxFly);
  }
  CBoss::Update();
  // Must follow the base call, which has just put the picture at y + 64.
  bodySlot.SetPosition(TruncPos(x), TruncPos(y + 50));
}

// --- CBoss2: flies from waypoint to waypoint, shooting a ring at each ---

CBoss2::CBoss2(CLevel* level) : CBoss(level, TuningInt(BOSS_02_LIVES)) {
  number = 2;
  CEffectSet* set = BossEffects(2);
  fxFly = FindEffect(set, "BOSS_02_FLY");
  legTime = legDuration = 0;
  PlaceOnWaypoint();
  bornEffect = FindEffect(set, "BOSS_02_BORN");
  dieEffect = FindEffect(set, "BOSS_02_DIE");
}

void CBoss2::SetState(int32_t s) { EnterDying(s, 2); }

void CBoss2::Update() {
  if (state == BS_FIGHTING) {
    const int32_t now = NowMs();
    // A leg ends by time, not by position. FlyToNextWaypoint starts each leg exactly on the
    // waypoint, so small overshoots do not add up.
    if (now - legTime > legDuration) {
      legTime = now;
      // The ring leaves from the waypoint just reached.
      legDuration = FlyToNextWaypoint(BOSS_02_SPEED);
      SoundPlay(SND_BOSS_SHOOT_02);
      for (int i = 0; i < 6; ++i) NewActor<CFireball>(level, x, y, kRingVx[i], kRingVy[i]);
    }
    bodySlot.SetEffect(fxFly);
  }
  CBoss::Update();
}

// --- CBoss3: stays on its waypoint and throws monsters ---

CBoss3::CBoss3(CLevel* level) : CBoss(level, TuningInt(BOSS_03_LIVES)) {
  number = 3;
  CEffectSet* set = BossEffects(3);
  fxSwing = FindEffect(set, "BOSS_03_SWING");
  spawnTime = 0;
  PlaceOnWaypoint();
  bornEffect = FindEffect(set, "BOSS_03_BORN");
  dieEffect = FindEffect(set, "BOSS_03_DIE");
}

void CBoss3::SetState(int32_t s) { EnterDying(s, 3); }

void CBoss3::Update() {
  if (state == BS_FIGHTING) {
    const int32_t now = NowMs();
    if (now - spawnTime > TuningInt(BOSS_03_APEARANCE_PERIOD)) {
      // The period restarts even when the monster limit blocks the throw, so a place that becomes
      // free is filled at the next period, not at once.
      spawnTime = now;
      if (level->monstersAlive < TuningInt(BOSS_03_MONSTERS_COUNT)) ThrowMonster(GameRand() % 3, true);
    }
    bodySlot.SetEffect(fxSwing);
  }
  CBoss::Update();
}

// --- CBoss4: stands, fires, teleports ---

CBoss4::CBoss4(CLevel* level) : CBoss(level, TuningInt(BOSS_04_LIVES)) {
  number = 4;
  CEffectSet* set = BossEffects(4);
  fxStayLeft = FindEffect(set, "BOSS_04_STAY_LEFT");
  fxStayRight = FindEffect(set, "BOSS_04_STAY_RIGHT");
  fxFireLeft = FindEffect(set, "BOSS_04_FIRE_LEFT");
  fxFireRight = FindEffect(set, "BOSS_04_FIRE_RIGHT");
  fxShowLeft = FindEffect(set, "BOSS_04_TELEPORT_SHOW_LEFT");
  fxShowRight = FindEffect(set, "BOSS_04_TELEPORT_SHOW_RIGHT");
  fxHideLeft = FindEffect(set, "BOSS_04_TELEPORT_HIDE_LEFT");
  fxHideRight = FindEffect(set, "BOSS_04_TELEPORT_HIDE_RIGHT");
  fxTeleport = FindEffect(BossAllEffects(), "EFFECTS_BOSSES_TELEPORT");
  teleportSlot.Init(level->screen, 0, 0, true);
  move = moveTime = moveDuration = 0;
  // The order matters: the facing depends on x, and the birth effect depends on the facing.
  PlaceOnWaypoint();
  FaceByPosition();
  bornEffect = FindEffect(set, facing == FACING_RIGHT ? "BOSS_04_BORN_RIGHT" : "BOSS_04_BORN_LEFT");
}

CBoss4::~CBoss4() { teleportSlot.Release(); }

void CBoss4::FaceByPosition() {
  // On the left half of the screen the boss looks right, on the other half left. The dying effect
  // is picked again here so that it matches after every teleport.
  facing = x <= 320 ? FACING_RIGHT : FACING_LEFT;
  dieEffect = FindEffect(BossEffects(4), facing == FACING_RIGHT ? "BOSS_04_DIE_RIGHT" : "BOSS_04_DIE_LEFT");
}

void CBoss4::SetState(int32_t s) { EnterDying(s, 4); }

void CBoss4::SetMove(int32_t m) {
  if (m == move) return;
  move = m;
  if (move == B4_FIRE) SoundPlay(SND_BOSS_ROCKET_SHOOT_04);
  if (move == B4_VANISH) SoundPlay(SND_BOSS_TELEPORTING_04);
  moveTime = NowMs();
}

void CBoss4::Update() {
  if (state == BS_FIGHTING) {
    const int32_t now = NowMs();
    // The cycle is stand, fire, vanish, appear and stand again. One round takes the tuned stay
    // time plus 550 + 1950 + 1950 = 4450 ms.
    if (now - moveTime > moveDuration) {
      switch (move) {
        case B4_START:
        case B4_APPEAR:
          moveDuration = TuningInt(BOSS_04_STAY_TIME);
          SetMove(B4_STAND);
          break;
        case B4_STAND:
          // The shot leaves as the firing move begins. Its vy has to be 0, because the curve
          // CSmartFireball works out towards the hero assumes a level start.
          if (facing == FACING_LEFT)
            NewActor<CSmartFireball>(level, x - 41, y - 48, -BOSS_FIREBALL_SPEED, 0.0f);
          else
            NewActor<CSmartFireball>(level, x + 41, y - 48, BOSS_FIREBALL_SPEED, 0.0f);
          moveDuration = BOSS_FIRE_MS;
          SetMove(B4_FIRE);
          break;
        case B4_FIRE:
          moveDuration = BOSS_TELEPORT_MS;
          SetMove(B4_VANISH);
          break;
        case B4_VANISH:
          // The jump happens between the hiding and the showing effect, so the boss is never seen
          // sliding across.
          NextWaypoint();
          PlaceOnWaypoint();
          FaceByPosition();
          moveDuration = BOSS_TELEPORT_MS;
          SetMove(B4_APPEAR);
          break;
        default:
          break;
      }
      moveTime = now;
    }
    const bool left = facing == FACING_LEFT;
    if (move == B4_STAND) bodySlot.SetEffect(left ? fxStayLeft : fxStayRight);
    if (move == B4_FIRE) bodySlot.SetEffect(left ? fxFireLeft : fxFireRight);
    if (move == B4_APPEAR) bodySlot.SetEffect(left ? fxShowLeft : fxShowRight);
    if (move == B4_VANISH) bodySlot.SetEffect(left ? fxHideLeft : fxHideRight);
    if (move == B4_APPEAR || move == B4_VANISH) {
      teleportSlot.SetPosition(TruncPos(x), TruncPos(y + 64));
      teleportSlot.SetEffect(fxTeleport);
    } else {
      teleportSlot.SetEffect(nullptr);
    }
  }
  CBoss::Update();
}

// --- CBoss5: scripted by the waypoints' mode and variant ---

CBoss5::CBoss5(CLevel* level) : CBoss(level, TuningInt(BOSS_05_LIVES)) {
  number = 5;
  CEffectSet* set = BossEffects(5);
  fxFly = FindEffect(set, "BOSS_05_FLY");
  fxShow = FindEffect(set, "BOSS_05_TELEPORT_SHOW");
  fxHide = FindEffect(set, "BOSS_05_TELEPORT_HIDE");
  fxTeleport = FindEffect(BossAllEffects(), "EFFECTS_BOSSES_TELEPORT");
  teleportSlot.Init(level->screen, 0, 0, true);
  move = moveTime = moveDuration = 0;
  PlaceOnWaypoint();
  bornEffect = FindEffect(set, "BOSS_05_BORN");
  dieEffect = FindEffect(set, "BOSS_05_DIE");
}

CBoss5::~CBoss5() { teleportSlot.Release(); }

void CBoss5::SetState(int32_t s) { EnterDying(s, 5); }

void CBoss5::SetMove(int32_t m) {
  if (m == move) return;
  move = m;
  if (move == B5_VANISH) SoundPlay(SND_BOSS_TELEPORTING_04);
  moveTime = NowMs();
}

void CBoss5::Update() {
  if (state == BS_FIGHTING) {
    const int32_t now = NowMs();
    if (now - moveTime > moveDuration) {
      // SetMove returns early when one flight follows another, so the time has to restart here.
      moveTime = now;
      // The copied waypoint is still the one just reached, because the next is taken only on
      // leaving. Its variant therefore picks the attack made here, and its mode the way to go on.
      if (move == B5_START || move == B5_FLY || move == B5_APPEAR) {
        // The attack of the waypoint reached, then the way to leave it.
        switch (waypointVariant) {
          case 1:
            SoundPlay(SND_BOSS_SHOOT_02);
            // Each shot has 0.3 px/ms on both axes, so it flies diagonally at about 0.42 px/ms.
            NewActor<CFireball>(level, x - 56, y - 45, -BOSS_FIREBALL_SPEED, -BOSS_FIREBALL_SPEED);
            NewActor<CFireball>(level, x + 56, y - 45, BOSS_FIREBALL_SPEED, -BOSS_FIREBALL_SPEED);
            NewActor<CFireball>(level, x - 53, y + 55, -BOSS_FIREBALL_SPEED, BOSS_FIREBALL_SPEED);
            NewActor<CFireball>(level, x + 53, y + 55, BOSS_FIREBALL_SPEED, BOSS_FIREBALL_SPEED);
            break;
          case 2:
            if (level->monstersAlive < TuningInt(BOSS_05_MONSTERS_COUNT)) ThrowMonster(GameRand() % 3, false);
            break;
          case 3:
            SoundPlay(SND_BOSS_ROCKET_SHOOT_04);
            NewActor<CSmartFireball>(level, x - 46, y + 5, -BOSS_FIREBALL_SPEED, 0.0f);
            NewActor<CSmartFireball>(level, x + 46, y + 5, BOSS_FIREBALL_SPEED, 0.0f);
            break;
          default:
            break;
        }
        // A mode other than 1 or 2 changes neither the move nor its duration, so the attack
        // repeats whenever that duration runs out.
        if (waypointMode == 1) {
          moveDuration = FlyToNextWaypoint(BOSS_05_SPEED);
          SetMove(B5_FLY);
        } else if (waypointMode == 2) {
          moveDuration = BOSS_TELEPORT_MS;
          // A boss that arrived by flight still has the velocity of that leg and would drift while
          // vanishing.
          vx = vy = 0;
          SetMove(B5_VANISH);
        }
      } else if (move == B5_VANISH) {
        // The reverse of the order in FlyToNextWaypoint: a teleport takes the next waypoint first
        // and then stands on it directly.
        NextWaypoint();
        moveDuration = BOSS_TELEPORT_MS;
        PlaceOnWaypoint();
        SetMove(B5_APPEAR);
      }
    }
    if (move == B5_FLY) bodySlot.SetEffect(fxFly);
    if (move == B5_APPEAR) bodySlot.SetEffect(fxShow);
    if (move == B5_VANISH) bodySlot.SetEffect(fxHide);
    if (move == B5_FLY) {
      teleportSlot.SetEffect(nullptr);
    } else if (move == B5_APPEAR || move == B5_VANISH) {
      teleportSlot.SetPosition(TruncPos(x), TruncPos(y + 64));
      teleportSlot.SetEffect(fxTeleport);
    }
  }
  CBoss::Update();
}
