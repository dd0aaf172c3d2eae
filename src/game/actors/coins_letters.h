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

// Coin states.
enum : int32_t {
  COIN_LYING = 1,
  COIN_FADING = 2,
};

constexpr int32_t COIN_FADE_MS = 950;
constexpr int32_t LETTER_FADE_MS = 950;
constexpr int32_t LETTER_FLIGHT_MS = 1000;  // down to the rest point, up to the park point
constexpr int32_t LETTER_REST_MS = 1000;
constexpr int32_t LETTER_WORD_MS = 1850;
constexpr int32_t LETTER_PARK_Y = -50;
constexpr int32_t LETTER_REST_Y = 108;
// x of B, O, N, U, S in the word at the top of the screen.
constexpr int32_t kLetterSlotX[5] = {204, 262, 320, 378, 436};

class CCoin : public CPersonage {
public:
  CCoin(CLevel* level, float x, float y, float vx, float vy);
  ~CCoin() override;
  void Update() override;
  int32_t TraceState() const override { return state; }

  CEffectData* coinFx = nullptr;
  CEffectData* fadeFx = nullptr;
  CEffectSlot slot;
  int32_t state = 1;     // 1 lying or falling, 2 fading
  int32_t stateTime = 0;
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

  CEffectData* letterFx = nullptr;
  CEffectData* letterEndFx = nullptr;
  CEffectData* letterCollectFx = nullptr;
  CEffectData* wordCollectFx = nullptr;  // "BONUS_BONUS_COLLECT"
  CEffectData* bornFx = nullptr;         // "BONUS_BONUS_BORN"
  CEffectSlot mainSlot;
  CEffectSlot collectSlot;
  CEffectSlot bornSlot;
  int32_t state = 0;
  int32_t deadline = -1;
  uint8_t collected = 0;
  int32_t parkX = 0, parkY = LETTER_PARK_Y;
  int32_t restX = 0, restY = LETTER_REST_Y;
  int32_t letterIndex = 1;

private:
  void PlaceAt(int32_t px, int32_t py);
};
