#include "game/actors/active_monsters.h"

#include <cmath>

#include "core/random.h"
#include "game/actors/hero.h"
#include "game/level.h"
#include "resources/properties.h"

namespace {

CEffectData* MonsterFx(const char* name) { return FindEffect(MonstersEffects(), name); }

bool SolidAt(const CPersonage& m, float x, float y) { return m.level->IsSolid(TruncPos(x), TruncPos(y)); }

// On a floor: the cell under the feet is solid and the one at the feet free.
bool Standing(const CPersonage& m) { return SolidAt(m, m.x, m.y + 1) && !SolidAt(m, m.x, m.y); }

// The walking monster's facing: towards a hero in sight on its row, away
// from a crowding active monster, and back from a wall.
int32_t WalkingFacing(const CPersonage& m, int32_t facing) {
  if (const CHero* hero = m.level->hero) {
    if (std::fabs(hero->y - m.y) < 10 && m.level->IsRowClear(TruncPos(hero->x), TruncPos(m.x), TruncPos(m.y)))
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

// What the three kinds share of construction: on the line one pixel up,
// under gravity, facing by a draw, walking.
template <class T>
void InitActive(T& m, int32_t x, int32_t y) {
  m.x = static_cast<float>(x);
  m.y = static_cast<float>(y - 1);
  m.vx = m.vy = m.ax = 0;
  m.ay = GRAVITY;
  m.bounce = 0;
  m.moveSpeed = 0;
  m.facing = (GameRand() % 2 != 0) ? FACING_LEFT : FACING_RIGHT;
  m.action = MA_WALK;
  m.bodySlot.SetEffect(m.fxWalkLeft);
}

template <class T>
void ChangeAction(T& m, int32_t action) {
  if (action == m.action) return;
  m.action = action;
  m.actionTime = static_cast<int32_t>(m.Now());
}

// One alive frame: the speed carries over unless the step sets it; the
// magnet factor is applied afresh every frame, so in the air it compounds.
template <class T, class Step>
void AliveFrame(T& m, const Step& step) {
  if (m.state == MS_ALIVE) {
    m.moveSpeed = m.vx;
    step(Standing(m));
    m.vx = m.MagnetScaled(m.moveSpeed);
  }
  m.CMonster::Update();
}

// The walking frame's first part: on a floor it walks by its facing, off
// an edge it falls (airAction, showing fallFx).
template <class T>
void WalkOrFall(T& m, bool standing, int runSpeed, CEffectData* fallFx, int32_t airAction) {
  if (standing) {
    m.facing = WalkingFacing(m, m.facing);
    m.bodySlot.SetEffect(m.facing == FACING_LEFT ? m.fxWalkLeft : m.fxWalkRight);
    m.moveSpeed = Signed(m.facing, TuningSpeed(runSpeed));
  } else {
    m.SetAction(airAction);
    m.bodySlot.SetEffect(fallFx);
  }
}

template <class T>
void Crouch(T& m) {
  m.SetAction(MA_CROUCH);
  m.moveSpeed = 0;
  m.vy = 0;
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
  InitActive(*this, x, y);
}

void CMonsterActive1::SetAction(int32_t m) { ChangeAction(*this, m); }

void CMonsterActive1::Update() {
  AliveFrame(*this, [this](bool standing) {
    switch (action) {
      case MA_WALK: {
        WalkOrFall(*this, standing, MA1_RUN_VX, facing == FACING_LEFT ? fxJumpFlyLeft : fxJumpFlyRight, MA_AIR);
        const CHero* hero = level->hero;
        if (!hero) break;
        const float frontX = facing == FACING_RIGHT ? x + 16 : x - 16;
        const bool floorAhead = SolidAt(*this, frontX, y + 32);
        const bool same = SolidAt(*this, frontX, y);
        const bool up1 = SolidAt(*this, frontX, y - 32);
        const bool up2 = SolidAt(*this, frontX, y - 64);
        const bool up3 = SolidAt(*this, frontX, y - 96);
        auto jump = [&](int32_t height, int32_t far) {
          jumpHeight = height;
          jumpFar = far;
          Crouch(*this);
        };
        jumpFar = 0;
        // Later rules override the height and reach of earlier ones.
        if (std::fabs(hero->y - y) < 10 && !floorAhead) jump(1, 1);
        if (y > hero->y + 20) {
          if (!floorAhead) jump(1, 1);
          if (same && !up1) jump(1, 0);
          if (up1 && !up2) jump(1, 0);
          if (up2 && !up3) jump(2, 0);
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
  });
}

// --- CMonsterActive2: jumps straight up to the platform above ---

CMonsterActive2::CMonsterActive2(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_ACTIVE_02_BORN"), KIND_MONSTER_ACTIVE_2) {
  fxWalkLeft = MonsterFx("MONSTERS_ACTIVE_02_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_ACTIVE_02_WALK_RIGHT");
  fxJump = MonsterFx("MONSTERS_ACTIVE_02_JUMP");
  fxJumpFly = MonsterFx("MONSTERS_ACTIVE_02_JUMP_FLY");
  InitActive(*this, x, y);
}

void CMonsterActive2::SetAction(int32_t m) { ChangeAction(*this, m); }

void CMonsterActive2::Update() {
  AliveFrame(*this, [this](bool standing) {
    switch (action) {
      case MA_WALK:
        WalkOrFall(*this, standing, MA2_RUN_VX, fxJumpFly, MA_AIR);
        if (const int32_t height = UpwardJumpHeight(*this)) {
          jumpHeight = height;
          Crouch(*this);
        }
        break;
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
  });
}

// --- CMonsterActive3: jumps straight up and rests after each jump ---

CMonsterActive3::CMonsterActive3(CLevel* level, int32_t x, int32_t y)
    : CMonster(level, MonsterFx("MONSTERS_ACTIVE_03_BORN"), KIND_MONSTER_ACTIVE_3) {
  fxWalkLeft = MonsterFx("MONSTERS_ACTIVE_03_WALK_LEFT");
  fxWalkRight = MonsterFx("MONSTERS_ACTIVE_03_WALK_RIGHT");
  fxJump = MonsterFx("MONSTERS_ACTIVE_03_JUMP");
  fxJumpFly = MonsterFx("MONSTERS_ACTIVE_03_JUMP_FLY");
  fxStay = MonsterFx("MONSTERS_ACTIVE_03_STAY");
  InitActive(*this, x, y);
}

void CMonsterActive3::SetAction(int32_t m) { ChangeAction(*this, m); }

void CMonsterActive3::Update() {
  AliveFrame(*this, [this](bool standing) {
    switch (action) {
      case MA_WALK:
        jumped = 0;
        WalkOrFall(*this, standing, MA3_RUN_VX, fxJumpFly, MA_AIR_3);
        if (const int32_t height = UpwardJumpHeight(*this)) {
          jumpHeight = height;
          Crouch(*this);
        }
        break;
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
  });
}
