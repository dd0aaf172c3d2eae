// The jumping monsters on small levels: walking and turning, chasing a hero
// in sight, crowding, the jumps of each kind, resting, and the magnet that
// compounds in the air.
#include <set>

#include "game/actor_fixture_monsters.h"

namespace {

using ActiveMonsters = CastTest;

// Monsters stand on row 11 (y 352..383): their feet at y 351, in row 10.
constexpr int kFloorRow = 11;
constexpr float kFeet = 351;

// Places a monster at the middle of a column, e.g. column 5 gives x = 176, on the floor line y =
// 352. The facing is overwritten because the constructor draws it at random, and the birth is
// skipped so that it acts at once. Callers get null if creation fails.
template <class T>
T* Alive(CastTest& t, CLevel* level, int32_t col, int32_t facing) {
  T* m = NewActor<T>(level, 32 * col + 16, 32 * (kFloorRow - 1) + 32);
  EXPECT_NE(m, nullptr);
  if (!m) return nullptr;
  m->facing = facing;
  m->skipBirth = 1;
  return m;
}

TEST_F(ActiveMonsters, ConstructedOnePixelAboveTheLineFacingByDrawAndWalking) {
  Start(EmptyLevel());
  // The three draws are made first and the seed is then set again, so the constructors see the
  // same numbers. They match only if each constructor takes a single draw, in order of creation.
  GameSrand(9);
  const int a = GameRand(), b = GameRand(), c = GameRand();
  GameSrand(9);
  CMonsterActive1* m1 = NewActor<CMonsterActive1>(level.get(), 100, 352);
  CMonsterActive2* m2 = NewActor<CMonsterActive2>(level.get(), 100, 352);
  CMonsterActive3* m3 = NewActor<CMonsterActive3>(level.get(), 100, 352);
  EXPECT_EQ(m1->facing, a % 2 ? FACING_LEFT : FACING_RIGHT);
  EXPECT_EQ(m2->facing, b % 2 ? FACING_LEFT : FACING_RIGHT);
  EXPECT_EQ(m3->facing, c % 2 ? FACING_LEFT : FACING_RIGHT);
  EXPECT_FLOAT_EQ(m1->y, kFeet);
  EXPECT_FLOAT_EQ(m3->ay, 0.001f);
  EXPECT_EQ(m2->action, MA_WALK);
  EXPECT_EQ(m1->kind, KIND_MONSTER_ACTIVE_1);
  EXPECT_EQ(m2->kind, KIND_MONSTER_ACTIVE_2);
  EXPECT_EQ(m3->kind, KIND_MONSTER_ACTIVE_3);
  EXPECT_EQ(level->monstersAlive, 3);
}

// With no hero they only walk and turn, between two walls.
template <class T>
void WalksBetweenWalls(ActiveMonsters& t, CLevel* level, const std::function<void(int32_t)>& run, float speed) {
  T* m = Alive<T>(t, level, 5, FACING_LEFT);
  std::set<int32_t> facings, actions;
  float lo = 1000, hi = 0;
  // 600 frames of 20 ms are 12 seconds. Even at 0.08 px per ms that is 960 px of walking, enough
  // for several turns in a lane less than 200 px wide.
  for (int i = 0; i < 600; ++i) {
    run(20);
    facings.insert(m->facing);
    actions.insert(m->action);
    lo = std::min(lo, m->x);
    hi = std::max(hi, m->x);
    ASSERT_EQ(static_cast<int32_t>(m->y), 351);
    // The first three frames are left out, as the walking speed may not be settled yet.
    if (i > 2) {
      ASSERT_FLOAT_EQ(std::fabs(m->vx), speed);
    }
  }
  EXPECT_EQ(facings.size(), 2u);
  EXPECT_EQ(actions, std::set<int32_t>{MA_WALK});
  // Walls at columns 2 and 9: turning 10 px before them.
  EXPECT_GT(lo, 96 + 10 - 3);
  // The wall in column 2 ends at x = 96 and the one in column 9 begins at 288. The slack of 3 px
  // covers one frame of the fastest kind, 0.11 x 20 = 2.2 px. The two checks that follow make sure
  // it really came close to both walls.
  EXPECT_LT(hi, 288 - 10 + 3);
  EXPECT_LT(lo, 110);
  EXPECT_GT(hi, 272);
}

TEST_F(ActiveMonsters, WithoutAHeroEachKindOnlyWalksAndTurnsAtWalls) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, kFloorRow, 0, 19);
  f.Cell(LAYER_PLATFORMS, 2, 10) = 1;
  f.Cell(LAYER_PLATFORMS, 9, 10) = 1;
  f.Cell(LAYER_PLATFORMS, 5, 8) = 1;  // a platform above them, never jumped to
  auto run = [this](int32_t ms) { Step(static_cast<uint32_t>(ms)); };
  {
    SCOPED_TRACE("Active1");
    Start(f);
    WalksBetweenWalls<CMonsterActive1>(*this, level.get(), run, 0.08f);
  }
  {
    SCOPED_TRACE("Active2");
    Start(f);
    WalksBetweenWalls<CMonsterActive2>(*this, level.get(), run, 0.09f);
  }
  {
    SCOPED_TRACE("Active3");
    Start(f);
    WalksBetweenWalls<CMonsterActive3>(*this, level.get(), run, 0.11f);
  }
}

TEST_F(ActiveMonsters, AHeroInSightOnItsRowTurnsItUnlessAWallStandsBetween) {
  struct SCase {
    const char* name;
    bool wall;
    int32_t expect;
  };
  const SCase cases[] = {{"in sight", false, FACING_RIGHT}, {"behind a wall", true, FACING_LEFT}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SLevelFile f = ArenaLevel();
    AddFloor(f, kFloorRow, 0, 19);
    f.Cell(LAYER_STARTS, 17, 10) = KIND_HERO;
    if (c.wall) f.Cell(LAYER_PLATFORMS, 12, 10) = 1;
    Start(f);
    PinHero(560, kFeet);
    // It starts at x = 272 facing away from the hero at 560, and the wall in column 12 is too far
    // off to turn it by itself. A change of facing therefore comes from seeing the hero.
    CMonsterActive2* m = Alive<CMonsterActive2>(*this, level.get(), 8, FACING_LEFT);
    // The first frame brings the monster to life and the second lets it choose its facing and
    // speed.
    Step();
    Step();
    EXPECT_EQ(m->facing, c.expect);
    EXPECT_FLOAT_EQ(m->vx, c.expect == FACING_RIGHT ? 0.09f : -0.09f);
  }
}

TEST_F(ActiveMonsters, TwoThatTouchTurnAwayFromEachOther) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, kFloorRow, 0, 19);
  Start(f);
  CMonsterActive2* left = Alive<CMonsterActive2>(*this, level.get(), 6, FACING_RIGHT);
  CMonsterActive3* right = Alive<CMonsterActive3>(*this, level.get(), 6, FACING_LEFT);
  // Both stand at the middle of column 6, so this leaves them 12 px apart, facing each other. They
  // are of different kinds, which shows that crowding works across kinds.
  right->x += 12;
  Step();
  Step();
  EXPECT_EQ(left->facing, FACING_LEFT);
  EXPECT_EQ(right->facing, FACING_RIGHT);
  EXPECT_LT(left->vx, 0);
  EXPECT_GT(right->vx, 0);
}

class ActiveJumps : public CastTest {
protected:
  // Runs until the monster crouches, checks the crouch holds for 550 ms,
  // then returns at the frame it takes off.
  template <class T>
  void CrouchThenJump(T* m) {
    // A failed assertion here returns from this helper alone, so the calling test goes on with its
    // own checks.
    ASSERT_TRUE(RunUntil([&] { return m->action == MA_CROUCH; }, 5000));
    const int32_t crouched = m->actionTime;
    const float cx = m->x;
    ASSERT_TRUE(RunUntil([&] { return m->action != MA_CROUCH; }, 1000));
    // actionTime is when the crouch began. The jump needs more than the crouch time to pass, so it
    // comes at most one 20 ms frame late.
    EXPECT_GT(Now() - crouched, MONSTER_CROUCH_MS);
    EXPECT_LE(Now() - crouched, MONSTER_CROUCH_MS + 20);
    EXPECT_NEAR(m->x, cx, 1e-3) << "still while crouching";
  }
};

TEST_F(ActiveJumps, TheFirstKindJumpsOntoAStepWithTheShortJump) {
  SLevelFile f = ArenaLevel();
  AddFloor(f, kFloorRow, 0, 19);
  AddFloor(f, 10, 8, 9);  // a step one cell high
  f.Cell(LAYER_STARTS, 15, 8) = KIND_HERO;
  Start(f);
  PinHero(496, 287);  // higher than the monster
  CMonsterActive1* m = Alive<CMonsterActive1>(*this, level.get(), 5, FACING_RIGHT);
  CrouchThenJump(m);
  EXPECT_EQ(m->action, MA_AIR);
  EXPECT_EQ(m->jumpHeight, 1);
  EXPECT_EQ(m->jumpFar, 0);
  EXPECT_FLOAT_EQ(m->vy, -0.38f);
  EXPECT_FLOAT_EQ(m->vx, 0.11f);
  // It lands on the step.
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  EXPECT_EQ(static_cast<int32_t>(m->y), 319);
}

TEST_F(ActiveJumps, TheFirstKindJumpsFarOverAGapAtTheHerosHeight) {
  SLevelFile f = ArenaLevel();
  AddFloor(f, kFloorRow, 0, 8);
  AddFloor(f, kFloorRow, 11, 19);
  f.Cell(LAYER_STARTS, 16, 10) = KIND_HERO;
  Start(f);
  PinHero(528, kFeet);
  CMonsterActive1* m = Alive<CMonsterActive1>(*this, level.get(), 5, FACING_LEFT);
  CrouchThenJump(m);
  EXPECT_EQ(m->facing, FACING_RIGHT) << "turned towards the hero in sight";
  EXPECT_EQ(m->jumpFar, 1);
  EXPECT_FLOAT_EQ(m->vy, -0.38f);
  EXPECT_FLOAT_EQ(m->vx, 0.16f);
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  EXPECT_GT(m->x, 11 * 32) << "across the gap";
  EXPECT_EQ(static_cast<int32_t>(m->y), 351);
}

// The platform is 96 px above the floor, beyond the 72 px of the smaller jump, hence the stronger
// -0.48. With no sideways speed the monster must pass up through the platform and land on top of
// it.
TEST_F(ActiveJumps, TheSecondKindJumpsStraightUpTwoRowsToAHigherHero) {
  SLevelFile f = ArenaLevel();
  AddFloor(f, kFloorRow, 0, 19);
  AddFloor(f, 8, 3, 8);
  f.Cell(LAYER_STARTS, 4, 7) = KIND_HERO;
  Start(f);
  PinHero(150, 255);
  CMonsterActive2* m = Alive<CMonsterActive2>(*this, level.get(), 5, FACING_RIGHT);
  CrouchThenJump(m);
  EXPECT_EQ(m->jumpHeight, 2);
  EXPECT_FLOAT_EQ(m->vy, -0.48f);
  EXPECT_FLOAT_EQ(m->vx, 0);
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  EXPECT_EQ(static_cast<int32_t>(m->y), 255) << "on the platform";
}

TEST_F(ActiveJumps, TheThirdKindRestsAfterAJumpButNotAfterAFall) {
  SLevelFile f = ArenaLevel();
  AddFloor(f, kFloorRow, 0, 19);
  AddFloor(f, 9, 3, 7);
  f.Cell(LAYER_STARTS, 4, 8) = KIND_HERO;
  Start(f);
  PinHero(150, 287);
  CMonsterActive3* m = Alive<CMonsterActive3>(*this, level.get(), 5, FACING_RIGHT);
  CrouchThenJump(m);
  EXPECT_EQ(m->action, MA_AIR_3);
  EXPECT_EQ(m->jumpHeight, 1);
  // This flag records that the flight began with a jump. On landing it decides between resting and
  // walking on.
  EXPECT_TRUE(m->jumped);
  ASSERT_TRUE(RunUntil([&] { return m->action != MA_AIR_3; }, 2000));
  EXPECT_EQ(m->action, MA_REST);
  EXPECT_EQ(static_cast<int32_t>(m->y), 287);
  const int32_t rest = m->actionTime;
  const float rx = m->x;
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  EXPECT_GT(Now() - rest, 1200);
  EXPECT_LE(Now() - rest, 1220);
  EXPECT_NEAR(m->x, rx, 1e-3);

  // Walking off the platform's edge it falls and lands walking.
  PinHero(600, 400);
  // The hero has been moved below the platform, so the monster has no higher target and walks
  // right until the platform ends after column 7.
  m->facing = FACING_RIGHT;
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_AIR_3; }, 3000));
  EXPECT_FALSE(m->jumped);
  ASSERT_TRUE(RunUntil([&] { return m->action != MA_AIR_3; }, 3000));
  EXPECT_EQ(m->action, MA_WALK);
  EXPECT_EQ(static_cast<int32_t>(m->y), 351);
}

TEST_F(ActiveJumps, TheFirstKindCrouchingWhileFallingHangsInTheAirUntilItJumps) {
  SLevelFile f = ArenaLevel();
  AddFloor(f, kFloorRow, 0, 19);
  f.Cell(LAYER_STARTS, 15, 6) = KIND_HERO;
  Start(f);
  PinHero(496, 100);
  // In the air above the floor, facing a gap (no floor under its front).
  CMonsterActive1* m = NewActor<CMonsterActive1>(level.get(), 200, 200);
  m->facing = FACING_RIGHT;
  m->skipBirth = 1;
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_CROUCH; }, 1000));
  const float hang = m->y;
  // 400 ms is shorter than the 550 ms crouch, so the monster must still be crouching. The
  // remaining time fits well inside the 500 ms allowed below.
  RunFor(400);
  EXPECT_EQ(m->action, MA_CROUCH);
  // Its vertical speed is reset every frame: it sinks only by one frame of
  // gravity per frame (0.4 px), where a free fall would have taken it 80 px.
  EXPECT_GT(m->y, hang);
  // 20 frames of 0.4 px make about 8 px, just under this limit.
  EXPECT_LT(m->y - hang, 10);
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_AIR; }, 500));
  EXPECT_LT(m->vy, 0);
}

TEST_F(ActiveMonsters, TheMagnetCompoundsFrameByFrameInTheAir) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, kFloorRow, 0, 19);
  Start(f);
  CMonsterActive2* m = NewActor<CMonsterActive2>(level.get(), 300, 100);
  m->skipBirth = 1;
  Step();  // born
  m->vx = 0.2f;
  m->Magnetize();
  float expect = 0.2f;
  for (int i = 0; i < 4; ++i) {
    Step();
    ASSERT_EQ(m->action, MA_AIR);
    // The factor of 40 percent applies to the speed already reduced in the frame before: 0.2,
    // 0.08, 0.032, 0.0128, 0.00512. Nothing sets the sideways speed afresh in the air.
    expect = expect * 40 / 100;
    EXPECT_NEAR(m->vx, expect, 1e-7);
  }
  // On the ground walking sets the speed afresh: one factor only.
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  // The wait ends on the frame that switches to walking; one more frame is needed for walking to
  // set its speed, 0.09 x 0.4 = 0.036.
  Step();
  EXPECT_FLOAT_EQ(std::fabs(m->vx), 0.09f * 40 / 100);
}

TEST_F(ActiveMonsters, AFrozenActiveMonsterStaysPut) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, kFloorRow, 0, 19);
  Start(f);
  CMonsterActive1* m = Alive<CMonsterActive1>(*this, level.get(), 5, FACING_RIGHT);
  Step();
  Step();
  m->Freeze();
  const float x0 = m->x, y0 = m->y;
  // This span must stay within the freeze time. Unfrozen, the monster would walk up to 240 px in
  // it.
  RunFor(3000);
  EXPECT_FLOAT_EQ(m->x, x0);
  EXPECT_FLOAT_EQ(m->y, y0);
  EXPECT_EQ(m->action, MA_WALK);
}

TEST_F(ActiveMonsters, ThrownByABossItFliesUntilItLandsThenWalks) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, kFloorRow, 0, 19);
  Start(f);
  CMonsterActive3* m = NewActor<CMonsterActive3>(level.get(), 300, 352);
  m->skipBirth = 1;
  // The throw is set before the first frame, so coming to life must not reset the speed.
  m->vx = 0.12f;
  m->vy = -0.35f;
  Step();
  EXPECT_EQ(m->state, MS_ALIVE);
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_AIR_3; }, 200));
  EXPECT_FLOAT_EQ(m->vx, 0.12f) << "the throw carries on in the air";
  ASSERT_TRUE(RunUntil([&] { return m->action == MA_WALK; }, 2000));
  // A start of -0.35 gives about 700 ms in the air, and 0.12 x 700 = 84 px would end near x = 384.
  // The limit of 330 leaves room, and it is checked at landing because the monster may then walk
  // either way.
  EXPECT_GT(m->x, 330);
}

}  // namespace
