#include "game/actors/active_monsters.h"

#include <cmath>

#include "core/random.h"
#include "game/actors/hero.h"
#include "game/level.h"
#include "resources/properties.h"

namespace {

CEffectData* MonsterFx(const char* name) { return FindEffect(MonstersEffects(), name); }

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

bool SolidAt(const CPersonage& m, float x, float y) { return m.level->IsSolid(Trunc(x), Trunc(y)); }

// On a floor: the cell under the feet is solid and the one at the feet free.
bool Standing(const CPersonage& m) { return SolidAt(m, m.x, m.y + 1) && !SolidAt(m, m.x, m.y); }

// The walking monster's facing: towards a hero in sight on its row, away
// from a crowding active monster, and back from a wall.
int32_t WalkingFacing(const CPersonage& m, int32_t facing) {
  if (const CHero* hero = m.level->hero) {
    if (std::fabs(hero->y - m.y) < 10 && m.level->IsRowClear(Trunc(hero->x), Trunc(m.x), Trunc(m.y)))
      facing = m.x <= hero->x ? FACING_RIGHT : FACING_LEFT;
  }
  if (m.touched &&
      (m.touchedKind == KIND_MONSTER_ACTIVE_1 || m.touchedKind == KIND_MONSTER_ACTIVE_2 ||
       m.touchedKind == KIND_MONSTER_ACTIVE_3) &&
      m.touchedActor)
    facing = m.x <= m.touchedActor->x ? FACING_LEFT : FACING_RIGHT;
  if (facing == FACING_LEFT && SolidAt(m, m.x - 10, m.y)) facing = FACING_RIGHT;
  if (facing == FACING_RIGHT && SolidAt(m, m.x + 10, m.y)) facing = FACING_LEFT;
  return facing;
}

float Signed(int32_t facing, float speed) { return facing == FACING_LEFT ? -speed : speed; }

float JumpSpeed(int32_t jumpHeight) {
  return -TuningSpeed(jumpHeight == 2 ? PERSONAGE_JUMP_2 : PERSONAGE_JUMP_1);
}

// The straight-up jump of Active2 and Active3 to a platform one or two rows
// above a higher hero; 0 for none.
int32_t UpwardJumpHeight(const CPersonage& m) {
  const CHero* hero = m.level->hero;
  if (!hero || !(m.y > hero->y + 20)) return 0;
  const bool up1 = SolidAt(m, m.x, m.y - 32);
  const bool up2 = SolidAt(m, m.x, m.y - 64);
  const bool up3 = SolidAt(m, m.x, m.y - 96);
  int32_t height = 0;
  if (up1 && !up2) height = 1;
  if (up2 && !up3) height = 2;
  return height;
}

}  // namespace

// --- CMonsterActive1: jumps forward over gaps and onto steps ---

CMonsterActive1::CMonsterActive1(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_ACTIVE_01_BORN"), KIND_MONSTER_ACTIVE_1) {
  fxWalkLeft = MonsterFx("MONSTERS_ACTIVE_01_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_ACTIVE_01_WALK_RIGHT");
  fxJumpLeft = MonsterFx("MONSTERS_ACTIVE_01_JUMP_LEFT");
  fxJumpRight = MonsterFx("MONSTERS_ACTIVE_01_JUMP_RIGHT");
  fxJumpFlyLeft = MonsterFx("MONSTERS_ACTIVE_01_JUMP_FLY_LEFT");
  fxJumpFlyRight = MonsterFx("MONSTERS_ACTIVE_01_JUMP_FLY_RIGHT");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y - 1);
  vx = vy = ax = 0;
  ay = 0.001f;
  bounce = 0;
  moveSpeed = 0;
  facing = (GameRand() % 2 != 0) ? FACING_LEFT : FACING_RIGHT;
  action = MA_WALK;
  ShowBody(fxWalkLeft);
}

void CMonsterActive1::SetAction(int32_t m) {
  if (m == action) return;
  action = m;
  actionTime = NowMs();
}

void CMonsterActive1::Update() {
  if (state == MS_ALIVE) {
    moveSpeed = vx;
    const bool standing = Standing(*this);
    const CHero* hero = level->hero;
    switch (action) {
      case MA_WALK: {
        if (standing) {
          facing = WalkingFacing(*this, facing);
          ShowBody(facing == FACING_LEFT ? fxWalkLeft : fxWalkRight);
          moveSpeed = Signed(facing, TuningSpeed(MA1_RUN_VX));
        } else {
          SetAction(MA_AIR);
          ShowBody(facing == FACING_LEFT ? fxJumpFlyLeft : fxJumpFlyRight);
        }
        if (hero) {
          const float frontX = facing == FACING_RIGHT ? x + 16 : x - 16;
          const bool floorAhead = SolidAt(*this, frontX, y + 32);
          const bool same = SolidAt(*this, frontX, y);
          const bool up1 = SolidAt(*this, frontX, y - 32);
          const bool up2 = SolidAt(*this, frontX, y - 64);
          const bool up3 = SolidAt(*this, frontX, y - 96);
          auto crouch = [&](int32_t height, int32_t far) {
            jumpHeight = height;
            jumpFar = far;
            SetAction(MA_CROUCH);
            moveSpeed = 0;
            vy = 0;
          };
          jumpFar = 0;
          // Later rules override the height and reach of earlier ones.
          if (std::fabs(hero->y - y) < 10 && !floorAhead) crouch(1, 1);
          if (y > hero->y + 20) {
            if (!floorAhead) crouch(1, 1);
            if (same && !up1) crouch(1, 0);
            if (up1 && !up2) crouch(1, 0);
            if (up2 && !up3) crouch(2, 0);
          }
        }
        break;
      }
      case MA_AIR:
        ShowBody(moveSpeed < 0 ? fxJumpFlyLeft : fxJumpFlyRight);
        if (standing && vy >= 0) SetAction(MA_WALK);
        break;
      case MA_CROUCH:
        ShowBody(facing == FACING_LEFT ? fxJumpLeft : fxJumpRight);
        moveSpeed = 0;
        vy = 0;
        if (NowMs() - actionTime > MONSTER_CROUCH_MS) {
          vy = JumpSpeed(jumpHeight);
          moveSpeed = Signed(facing, TuningSpeed(jumpFar == 1 ? MA1_JUMP_VX_2 : MA1_JUMP_VX));
          SetAction(MA_AIR);
        }
        break;
      default:
        break;
    }
    // Applied afresh every frame, so in the air the factor compounds.
    vx = MagnetScaled(moveSpeed);
  }
  CMonster::Update();
}

// --- CMonsterActive2: jumps straight up to the platform above ---

CMonsterActive2::CMonsterActive2(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_ACTIVE_02_BORN"), KIND_MONSTER_ACTIVE_2) {
  fxWalkLeft = MonsterFx("MONSTERS_ACTIVE_02_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_ACTIVE_02_WALK_RIGHT");
  fxJump = MonsterFx("MONSTERS_ACTIVE_02_JUMP");
  fxJumpFly = MonsterFx("MONSTERS_ACTIVE_02_JUMP_FLY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y - 1);
  vx = vy = ax = 0;
  ay = 0.001f;
  bounce = 0;
  moveSpeed = 0;
  facing = (GameRand() % 2 != 0) ? FACING_LEFT : FACING_RIGHT;
  action = MA_WALK;
  ShowBody(fxWalkLeft);
}

void CMonsterActive2::SetAction(int32_t m) {
  if (m == action) return;
  action = m;
  actionTime = NowMs();
}

void CMonsterActive2::Update() {
  if (state == MS_ALIVE) {
    moveSpeed = vx;
    const bool standing = Standing(*this);
    switch (action) {
      case MA_WALK: {
        if (standing) {
          facing = WalkingFacing(*this, facing);
          ShowBody(facing == FACING_LEFT ? fxWalkLeft : fxWalkRight);
          moveSpeed = Signed(facing, TuningSpeed(MA2_RUN_VX));
        } else {
          SetAction(MA_AIR);
          ShowBody(fxJumpFly);
        }
        if (const int32_t height = UpwardJumpHeight(*this)) {
          jumpHeight = height;
          SetAction(MA_CROUCH);
          moveSpeed = 0;
          vy = 0;
        }
        break;
      }
      case MA_AIR:
        ShowBody(fxJumpFly);
        if (standing && vy >= 0) SetAction(MA_WALK);
        break;
      case MA_CROUCH:
        ShowBody(fxJump);
        if (NowMs() - actionTime > MONSTER_CROUCH_MS) {
          vy = JumpSpeed(jumpHeight);
          moveSpeed = 0;
          SetAction(MA_AIR);
        }
        break;
      default:
        break;
    }
    vx = MagnetScaled(moveSpeed);
  }
  CMonster::Update();
}

// --- CMonsterActive3: jumps straight up and rests after each jump ---

CMonsterActive3::CMonsterActive3(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_ACTIVE_03_BORN"), KIND_MONSTER_ACTIVE_3) {
  fxWalkLeft = MonsterFx("MONSTERS_ACTIVE_03_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_ACTIVE_03_WALK_RIGHT");
  fxJump = MonsterFx("MONSTERS_ACTIVE_03_JUMP");
  fxJumpFly = MonsterFx("MONSTERS_ACTIVE_03_JUMP_FLY");
  fxStay = MonsterFx("MONSTERS_ACTIVE_03_STAY");
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y - 1);
  vx = vy = ax = 0;
  ay = 0.001f;
  bounce = 0;
  moveSpeed = 0;
  facing = (GameRand() % 2 != 0) ? FACING_LEFT : FACING_RIGHT;
  action = MA_WALK;
  ShowBody(fxWalkLeft);
}

void CMonsterActive3::SetAction(int32_t m) {
  if (m == action) return;
  action = m;
  actionTime = NowMs();
}

void CMonsterActive3::Update() {
  if (state == MS_ALIVE) {
    moveSpeed = vx;
    const bool standing = Standing(*this);
    switch (action) {
      case MA_WALK: {
        jumped = 0;
        if (standing) {
          facing = WalkingFacing(*this, facing);
          ShowBody(facing == FACING_LEFT ? fxWalkLeft : fxWalkRight);
          moveSpeed = Signed(facing, TuningSpeed(MA3_RUN_VX));
        } else {
          SetAction(MA_AIR_3);
          ShowBody(fxJumpFly);
        }
        if (const int32_t height = UpwardJumpHeight(*this)) {
          jumpHeight = height;
          SetAction(MA_CROUCH);
          moveSpeed = 0;
          vy = 0;
        }
        break;
      }
      case MA_AIR_3:
        ShowBody(fxJumpFly);
        if (standing && vy >= 0) SetAction(jumped ? MA_REST : MA_WALK);
        break;
      case MA_CROUCH:
        ShowBody(fxJump);
        jumped = 1;
        if (NowMs() - actionTime > MONSTER_CROUCH_MS) {
          vy = JumpSpeed(jumpHeight);
          moveSpeed = 0;
          SetAction(MA_AIR_3);
        }
        break;
      case MA_REST:
        moveSpeed = 0;
        vy = 0;
        ShowBody(fxStay);
        if (NowMs() - actionTime > TuningInt(MA3_STAY_TIME)) SetAction(MA_WALK);
        break;
      default:
        break;
    }
    vx = MagnetScaled(moveSpeed);
  }
  CMonster::Update();
}
