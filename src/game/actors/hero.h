// The player's actor: keys into speed, jumps and throws, the power-up timers
// and the scripted sequences of being born, dying, winning and leaving.
#pragma once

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

  // Coin score pop-ups for the level's pick-up rule:
  // "SCORES_COIN1" 150, "SCORES_COIN2" 75, "SCORES_COIN" 50 points.
  CEffectData* scoreCoin = nullptr;
  CEffectData* scoreCoin2 = nullptr;
  CEffectData* scoreCoin1 = nullptr;

  // What the level reads and writes.
  int32_t bombCount = 0;  // 0 to 3, all of bombKind
  int32_t bombKind = 0;   // 1 to 5
  int32_t state = 0;
  int32_t stateTime = 0;
  uint8_t fire = 0;
  uint8_t shield = 0;
};
