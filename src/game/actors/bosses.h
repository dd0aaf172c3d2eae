// The five bosses: each moves between the level's waypoints in its own way,
// attacks, loses a life per explosion and dies in a shower of coins.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

// Boss states.
enum : int32_t {
  BS_GONE = 0,
  BS_BORN = 1,
  BS_FIGHTING = 2,
  BS_DYING = 3,
};

// Fixed timings of the bosses (ms).
constexpr int32_t BOSS_BIRTH_MS = 1580;
constexpr int32_t BOSS_DYING_MS = 3000;
constexpr int32_t BOSS_BURST_MS = 300;
constexpr int32_t BOSS_BURST_SPARK_MS = 250;
constexpr int32_t BOSS_CROUCH_MS = 700;
constexpr int32_t BOSS_TELEPORT_MS = 1950;
constexpr int32_t BOSS_FIRE_MS = 550;
// The fireballs' speed in px/ms.
constexpr float BOSS_FIREBALL_SPEED = 0.3f;

// The moves of boss 1: arrived at a waypoint, walking to it, crouching
// before a leap, leaping.
enum : int32_t {
  B1_ARRIVED = 0,
  B1_WALK_LEFT = 1,
  B1_WALK_RIGHT = 2,
  B1_CROUCH = 3,
  B1_LEAP = 4,
};

// The moves of boss 4: before its first, standing, firing, appearing on the
// next waypoint, vanishing from this one.
enum : int32_t {
  B4_START = 0,
  B4_STAND = 1,
  B4_FIRE = 2,
  B4_APPEAR = 3,
  B4_VANISH = 4,
};

// The moves of boss 5: before its first, flying, appearing, vanishing.
enum : int32_t {
  B5_START = 0,
  B5_FLY = 1,
  B5_APPEAR = 2,
  B5_VANISH = 3,
};

class CBoss : public CPersonage {
public:
  CBoss(CLevel* level, int32_t lives);
  ~CBoss() override;
  // The base part; every boss runs its own fighting behaviour first.
  void Update() override;
  int32_t TraceState() const override { return state; }
  virtual void SetState(int32_t s);

  CEffectData* bornEffect = nullptr;
  CEffectData* dieEffect = nullptr;
  CEffectData* fxDieBurst = nullptr;
  CEffectSlot bodySlot;
  int32_t waypoint = -1;
  int32_t waypointX = 0, waypointY = 0;
  uint8_t waypointMode = 0, waypointVariant = 0;
  int32_t lives = 0;
  int32_t state = 0;
  int32_t stateTime = 0;
  int32_t burstTime = 0;

protected:
  int32_t NowMs() const { return static_cast<int32_t>(Now()); }
  // Takes the level's next waypoint after the current one and copies it; with
  // no waypoint at all the copy stays as it was.
  void NextWaypoint();
  // Puts the boss exactly on its current waypoint, offset down by dy.
  void PlaceOnWaypoint(int32_t dy = 0);
  // Places the boss on its current waypoint, takes the next and sets the
  // velocity that reaches it at speed px/s; returns the leg's duration (ms).
  int32_t FlyToNextWaypoint(int32_t speedTuning);
  // Throws a monster of a boss at (x, y): no birth, the throw velocity of the
  // tuning values; kind 0, 1 or 2 as the caller's table says.
  void ThrowMonster(int32_t choice, bool secondIsFlyer);
  // Stops the damage sample and plays the death sample on entering dying.
  void EnterDying(int32_t s, int bossNumber);

  int32_t number = 0;  // 1 to 5: which boss's samples play
};

class CBoss1 : public CBoss {
public:
  explicit CBoss1(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;
  void SetMove(int32_t m);

  CEffectData* fxJump = nullptr;
  CEffectData* fxFly = nullptr;
  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  int32_t move = B1_ARRIVED;
  int32_t moveTime = 0;
  int32_t moveDuration = 0;
};

class CBoss2 : public CBoss {
public:
  explicit CBoss2(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;

  CEffectData* fxFly = nullptr;
  int32_t legTime = 0;
  int32_t legDuration = 0;
};

class CBoss3 : public CBoss {
public:
  explicit CBoss3(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;

  CEffectData* fxSwing = nullptr;
  int32_t spawnTime = 0;
};

class CBoss4 : public CBoss {
public:
  explicit CBoss4(CLevel* level);
  ~CBoss4() override;
  void Update() override;
  void SetState(int32_t s) override;
  void SetMove(int32_t m);

  CEffectData* fxStayLeft = nullptr;
  CEffectData* fxStayRight = nullptr;
  CEffectData* fxFireLeft = nullptr;
  CEffectData* fxFireRight = nullptr;
  CEffectData* fxShowLeft = nullptr;
  CEffectData* fxShowRight = nullptr;
  CEffectData* fxHideLeft = nullptr;
  CEffectData* fxHideRight = nullptr;
  CEffectData* fxTeleport = nullptr;
  CEffectSlot teleportSlot;
  int32_t facing = FACING_LEFT;
  int32_t move = B4_START;
  int32_t moveTime = 0;
  int32_t moveDuration = 0;

private:
  void FaceByPosition();
};

class CBoss5 : public CBoss {
public:
  explicit CBoss5(CLevel* level);
  ~CBoss5() override;
  void Update() override;
  void SetState(int32_t s) override;
  void SetMove(int32_t m);

  CEffectData* fxFly = nullptr;
  CEffectData* fxShow = nullptr;
  CEffectData* fxHide = nullptr;
  CEffectData* fxTeleport = nullptr;
  CEffectSlot teleportSlot;
  int32_t move = B5_START;
  int32_t moveTime = 0;
  int32_t moveDuration = 0;
};
