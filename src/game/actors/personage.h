// The actor base: the record every moving or interacting thing on the field
// carries, the kind ids the rules test, and the helpers every actor uses.
#pragma once

#include <cstdint>

#include "core/memmain.h"

class CEffectData;
class CEffectSet;
class CLevel;

// Kind ids. 2 to 8 are exactly the monsters; 11 and 19 are not used.
enum : uint8_t {
  KIND_INERT = 0,
  KIND_HERO = 1,
  KIND_MONSTER_ACTIVE_1 = 2,
  KIND_MONSTER_ACTIVE_2 = 3,
  KIND_MONSTER_ACTIVE_3 = 4,
  KIND_MONSTER_FLY_1 = 5,
  KIND_MONSTER_FLY_2 = 6,
  KIND_MONSTER_PASSIVE_1 = 7,
  KIND_MONSTER_PASSIVE_2 = 8,
  KIND_BOMB_1 = 9,
  KIND_BOMB_2 = 10,
  KIND_BOMB_3_4 = 12,
  KIND_BOMB_5 = 13,
  KIND_BOOM = 14,
  KIND_ENEMY_SHOT = 15,
  KIND_SMOKE = 16,
  KIND_COIN = 17,
  KIND_LETTER = 18,
  KIND_BOSS = 20,
  KIND_BLUE_FIREBALL = 21,
  KIND_MONSTER_SPRITE = 30,
};

constexpr bool IsMonsterKind(uint32_t kind) { return kind >= KIND_MONSTER_ACTIVE_1 && kind <= KIND_MONSTER_PASSIVE_2; }

// Which way an actor looks: the hero, its bombs and smoke, the bosses and the
// active monsters.
enum : int32_t {
  FACING_LEFT = 1,
  FACING_RIGHT = 2,
};

// The fall of everything that falls, in pixels per millisecond squared.
constexpr float GRAVITY = 0.001f;

class CPersonage : public CMemMain {
public:
  // Sets the defaults and registers with the level (a full list refuses it:
  // see NewActor).
  CPersonage(CLevel* level, uint8_t kind);
  // Unregisters from the level.
  virtual ~CPersonage();
  CPersonage(const CPersonage&) = delete;
  CPersonage& operator=(const CPersonage&) = delete;

  // The per-frame behaviour; the base does nothing.
  virtual void Update();
  // The actor's own state field for traces; -1 for a class that has none.
  virtual int32_t TraceState() const { return -1; }

  // The level clock: the game screen's GetTime.
  uint32_t Now() const;
  bool IsListed() const { return listed; }

  CLevel* level;
  uint8_t kind;
  float x = 0, y = 0;  // horizontal centre, feet line
  float vx = 0, vy = 0;
  float ax = 0, ay = 0;
  float bounce = 0;
  uint8_t hitSolid = 0;
  uint8_t touched = 0;
  uint32_t touchedKind = 0;
  CPersonage* touchedActor = nullptr;
  uint8_t removeMe = 0;
  uint8_t moves = 1;
  uint8_t wraps = 1;
  uint8_t hitsGrid = 1;
  uint8_t touchesActors = 1;
  int32_t radius = 10;

private:
  friend class CLevel;
  bool listed = false;  // set by the level's register operation
};

// Creates an actor. One that the full actor list refused would never be
// moved, updated or deleted by the level, so it is deleted at once and the
// caller gets null.
template <class T, class... Args>
T* NewActor(Args&&... args) {
  T* actor = new T(static_cast<Args&&>(args)...);
  if (!actor->IsListed()) {
    delete actor;
    return nullptr;
  }
  return actor;
}

// A tuning value by its index (pprAll), 0 while no tuning file is loaded.
int32_t TuningInt(int index);
// The int32_t nearest v: sums and differences with a tuning value, which may
// hold anything, are taken in 64 bits and saturate.
inline int32_t Saturated(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
// A speed tuning value in pixels per millisecond (value / 1000).
float TuningSpeed(int index);
// A position truncated toward zero, as cells and effect positions take it;
// values beyond the 32-bit range (a damaged speed can carry an actor anywhere)
// saturate and NaN gives 0, so no conversion is undefined.
int32_t TruncPos(float v);
// An effect id by name; null when the set is missing or has no such effect.
CEffectData* FindEffect(CEffectSet* set, const char* name);
