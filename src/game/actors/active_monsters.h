// The three jumping monster kinds: they walk the platforms under gravity,
// chase the hero and jump to follow it.
#pragma once

#include "game/actors/monsters.h"

// Actions of the active monsters: 1 crouching before a jump, 2 walking,
// 3 in the air (Active1, Active2) or resting after a jump (Active3),
// 4 in the air (Active3 only).
enum : int32_t {
  MA_CROUCH = 1,
  MA_WALK = 2,
  MA_AIR = 3,
  MA_REST = 3,
  MA_AIR_3 = 4,
};

constexpr int32_t MONSTER_CROUCH_MS = 550;

class CMonsterActive1 : public CMonster {
public:
  CMonsterActive1(CLevel* level, int32_t x, int32_t y);
  void Update() override;
  void SetAction(int32_t m);

  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  CEffectData* fxJumpLeft = nullptr;
  CEffectData* fxJumpRight = nullptr;
  CEffectData* fxJumpFlyLeft = nullptr;
  CEffectData* fxJumpFlyRight = nullptr;
  float moveSpeed = 0;
  int32_t facing = FACING_LEFT;
  int32_t action = MA_WALK;
  int32_t actionTime = 0;
  int32_t jumpHeight = 1;
  int32_t jumpFar = 0;
};

class CMonsterActive2 : public CMonster {
public:
  CMonsterActive2(CLevel* level, int32_t x, int32_t y);
  void Update() override;
  void SetAction(int32_t m);

  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  CEffectData* fxJump = nullptr;
  CEffectData* fxJumpFly = nullptr;
  float moveSpeed = 0;
  int32_t facing = FACING_LEFT;
  int32_t action = MA_WALK;
  int32_t actionTime = 0;
  int32_t jumpHeight = 1;
};

class CMonsterActive3 : public CMonster {
public:
  CMonsterActive3(CLevel* level, int32_t x, int32_t y);
  void Update() override;
  void SetAction(int32_t m);

  CEffectData* fxWalkLeft = nullptr;
  CEffectData* fxWalkRight = nullptr;
  CEffectData* fxJump = nullptr;
  CEffectData* fxJumpFly = nullptr;
  CEffectData* fxStay = nullptr;
  float moveSpeed = 0;
  int32_t facing = FACING_LEFT;
  int32_t action = MA_WALK;
  int32_t actionTime = 0;
  int32_t jumpHeight = 1;
  uint8_t jumped = 0;
};
