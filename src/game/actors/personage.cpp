/*
 * Ties an actor's lifetime to the level's actor list and gives actors shared helpers for the
 * clock, tuning values, effect lookup and position conversion, with 0 or null as the answer when
 * the data is not loaded.
 */
#include "game/actors/personage.h"

#include "effects/effect_set.h"
#include "game/level.h"
#include "graphics/screen.h"
#include "resources/properties.h"

CPersonage::CPersonage(CLevel* level, uint8_t kind) : level(level), kind(kind) {
  listed = level->RegisterActor(this);
}

CPersonage::~CPersonage() { level->UnregisterActor(this); }

void CPersonage::Update() {}

uint32_t CPersonage::Now() const { return level->Now(); }

int32_t TuningInt(int index) { return pprAll ? pprAll->GetInt(index) : 0; }

float TuningSpeed(int index) { return static_cast<float>(TuningInt(index) / 1000.0); }

int32_t TruncPos(float v) {
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31, so the final cast fits in int32_t.
  if (v >= 2147483520.0f) return 2147483520;
  if (v <= -2147483520.0f) return -2147483520;
  return static_cast<int32_t>(v);
}

CEffectData* FindEffect(CEffectSet* set, const char* name) { return set ? set->Find(name) : nullptr; }
