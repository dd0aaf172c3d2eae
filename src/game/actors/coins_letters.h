// The collectables that are actors: coins of three values and the five
// letters of the bonus word B, O, N, U, S.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

// Letter states.
enum : int32_t {
  LETTER_ON_FIELD = 1,
  LETTER_RESTING = 2,
  LETTER_PARKED = 3,
  LETTER_FLYING_DOWN = 4,
  LETTER_FLYING_UP = 5,
  LETTER_WORD_COMPLETE = 6,
  LETTER_FADING = 7,
};

class CCoin : public CPersonage {
public:
  CCoin(CLevel* level, float x, float y, float vx, float vy);
  ~CCoin() override;
  void Update() override;
  int32_t TraceState() const override { return state; }

  int32_t state = 1;     // 1 lying or falling, 2 fading
  int32_t coinType = 0;  // 0, 1, 2: 150, 75, 50 points
};

class CLetter : public CPersonage {
public:
  // letterIndex 1 B, 2 O, 3 N, 4 U, 5 S.
  CLetter(CLevel* level, float x, float y, float vx, float vy, int32_t letterIndex);
  ~CLetter() override;
  void Update() override;
  int32_t TraceState() const override { return state; }

  // Only when s differs; a negative duration means no deadline.
  void SetState(int32_t s, int32_t duration);
  bool Expired() const;
  void Collect();
  void FlyUp();
  void WordComplete();

  int32_t state = 0;
  int32_t deadline = -1;
  uint8_t collected = 0;
  int32_t letterIndex = 1;
};
