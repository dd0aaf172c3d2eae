// The player's actor: keys into speed, jumps and throws, the power-up timers
// and the scripted sequences of being born, dying, winning and leaving.
#pragma once

#include <memory>

#include "effects/effect.h"
#include "game/actors/personage.h"

// Hero states.
enum : int32_t {
  HS_BORN = 1,
  HS_WIN = 2,
  HS_LEVELUP = 3,
  HS_DYING = 4,
  HS_PLAY = 5,
};

// Idle sub-states of HS_PLAY: 1 a control was used recently, 3 waiting, the
// others the idle animations "HERO_STAY_01" to "HERO_STAY_06".
enum : int32_t {
  IDLE_ACTIVE = 1,
  IDLE_STAY_01 = 2,
  IDLE_WAITING = 3,
  IDLE_STAY_03 = 4,
  IDLE_STAY_04 = 5,
  IDLE_STAY_05 = 6,
  IDLE_STAY_06 = 7,
};

// Hero timings that belong to its animations rather than to the tuning.
constexpr int32_t HERO_BORN_MS = 1550;
constexpr int32_t HERO_WIN_MS = 1900;
constexpr int32_t HERO_LEVELUP_MS = 1600;
constexpr int32_t HERO_DIE_SOUND_MS = 1000;
constexpr int32_t HERO_DIE_MS = 2000;
constexpr int32_t HERO_POWER_END_MS = 2150;  // end effect of fire, shield, jumper
constexpr int32_t HERO_EXTRALIFE_MS = 950;
constexpr int32_t HERO_JUMP_POSE_MS = 200;
constexpr int32_t HERO_TRAIL_MS = 85;  // speed-trail puffs
constexpr int32_t HERO_IDLE_WAIT_MS = 4000;
constexpr int32_t HERO_COIN_BONUS = 1000;  // every coin of the level taken

class CHero : public CPersonage {
public:
  CHero(CLevel* level, int32_t column, int32_t row);
  ~CHero() override;

  void Update() override;
  int32_t TraceState() const override { return state; }
  void SetState(int32_t s);

  // Operations the level calls.
  void Die();
  void LevelUp();
  void Win();
  void GiveJumper();
  void GiveSpeed();
  void GiveFire();
  void GiveShield();
  void ShowExtraLife();

  // The cell under (x, y + 1) is solid and the one under (x, y) is not.
  bool Standing() const;

  // Body effect ids (hero.effects), in lookup order.
  CEffectData* walkLeft = nullptr;
  CEffectData* walkRight = nullptr;
  CEffectData* walkLeftB = nullptr;
  CEffectData* walkRightB = nullptr;
  CEffectData* stayLeft = nullptr;
  CEffectData* stayRight = nullptr;
  CEffectData* stayLeftB = nullptr;
  CEffectData* stayRightB = nullptr;
  CEffectData* jumpLeft = nullptr;
  CEffectData* jumpRight = nullptr;
  CEffectData* jumpLeftB = nullptr;
  CEffectData* jumpRightB = nullptr;
  CEffectData* flyLeft = nullptr;
  CEffectData* flyRight = nullptr;
  CEffectData* flyLeftB = nullptr;
  CEffectData* flyRightB = nullptr;
  CEffectData* bornFx = nullptr;
  CEffectData* winFx = nullptr;
  CEffectData* dieFx = nullptr;
  CEffectData* levelUpFx = nullptr;
  CEffectData* stayIdle[6] = {};  // "HERO_STAY_01" .. "HERO_STAY_06"
  // Carried bombs (bombs.effects).
  CEffectData* carry01 = nullptr;
  CEffectData* carry02 = nullptr;
  CEffectData* carryLeft03 = nullptr;
  CEffectData* carryRight03 = nullptr;
  CEffectData* carryLeft04 = nullptr;
  CEffectData* carryRight04 = nullptr;
  CEffectData* carry05 = nullptr;
  // Power-ups (hero.effects).
  CEffectData* extraLifeId = nullptr;
  CEffectData* fireId = nullptr;
  CEffectData* shieldId = nullptr;
  CEffectData* jumperId = nullptr;
  CEffectData* fireEndId = nullptr;
  CEffectData* shieldEndId = nullptr;
  CEffectData* jumperEndId = nullptr;

  // Coin score pop-ups for the level's pick-up rule:
  // "SCORES_COIN1" 150, "SCORES_COIN2" 75, "SCORES_COIN" 50 points.
  CEffectData* scoreCoin = nullptr;
  CEffectData* scoreCoin2 = nullptr;
  CEffectData* scoreCoin1 = nullptr;

  CEffectSlot bodySlot;
  CEffectSlot carrySlot;  // 32 px above the feet
  std::unique_ptr<CEffect> extraLifeFx;
  CEffectSlot fireSlot;
  CEffectSlot shieldSlot;
  CEffectSlot jumperSlot;

  int32_t startX = 0, startY = 0;

  // What the level reads and writes.
  int32_t bombCount = 0;  // 0 to 3, all of bombKind
  int32_t bombKind = 0;   // 1 to 5

  uint8_t jumpPose = 0;
  int32_t jumpPoseTime = 0;
  int32_t jumpStart = 0;
  uint8_t jumpActive = 0;
  uint8_t jumpReady = 0;
  int32_t facing = 0;  // FACING_LEFT or FACING_RIGHT; 0 before the first move
  int32_t state = 0;
  int32_t stateTime = 0;
  int32_t idleState = 0;
  int32_t idleTime = 0;
  int32_t smokeTime = 0;
  uint8_t jumper = 0;
  int32_t jumperTime = 0;
  uint8_t speed = 0;
  int32_t speedTime = 0;
  uint8_t shield = 0;
  int32_t shieldTime = 0;
  int32_t shieldDuration = 0;
  uint8_t fire = 0;
  int32_t fireTime = 0;
  uint8_t extraLife = 0;
  int32_t extraLifeTime = 0;
  int32_t firePhase = 0;  // 1 running, 2 end effect, 0 off
  int32_t shieldPhase = 0;
  int32_t jumperPhase = 0;
  // The footstep sample last chosen (0 to 3), -1 until the first step. Kept
  // per hero, so that every level run draws the same numbers.
  int32_t stepIndex = -1;

private:
  void UpdateBorn(int32_t now);
  // One frame of play: the speed trail, the idle animations, the power-up
  // timers, then the keys (run, jump, throw) and the pictures they give.
  void UpdatePlay(int32_t now, bool standing);
  // A control was used: the idle animations start again from waiting.
  void MarkActive(int32_t now);
  void SpeedTrail(int32_t now, bool standing);
  void UpdateIdle(int32_t now);
  void UpdatePowerUps(int32_t now);
  // Left and right into vx, with the footsteps on the ground.
  void Run(int32_t now, uint32_t keys, bool standing);
  void Jump(int32_t now, uint32_t keys);
  void UpdateDying(int32_t now);
  void UpdateLeaving(int32_t now, int32_t length);
  // The three power-up slots show nothing and the extra-life effect goes.
  void HidePowerUps();
  void Footstep();
  void Throw();
  // Sets removeMe, forgets the hero and the boss in the level and ends the
  // level won (with the bonus level next when the word was completed).
  void LeaveLevel();
  CEffectData* BodyEffect(bool standing) const;
  CEffectData* CarryEffect() const;
  void MoveEffects();
};
