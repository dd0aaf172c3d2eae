// The movement pass: integration, the fall limit, wrapping, and the grid
// cases (inside a platform, free, corner, rising through, landing, wall).
#include "game/level_fixture.h"

namespace {

// Drives the level's movement pass with single test actors and compares their position, speed and
// hit flag with values worked out by hand. Most cases are table rows: the shared test copies a
// row's platform cells and actor values into an empty level, makes exactly one pass and compares.
// In a step, acceleration changes the speed first and the new speed then moves the actor, so
// expected positions already include the acceleration of that step. The separate tests cover what
// one step cannot show, such as a long fall and the limit on a stalled frame.
struct SMoveCase {
  const char* name;
  std::vector<std::pair<int, int>> solid;  // (col, row) platform cells
  // Positions are in px, speeds in px per ms and accelerations in px per ms squared, so 0.12 over
  // 20 ms moves 2.4 px. bounce is the share of the speed that comes back with its sign turned; 0
  // stops the actor.
  float x, y, vx, vy, ax, ay, bounce;
  bool wraps, hitsGrid;
  int dt;
  // The values after one pass. In the bounce landing, y would go from 310 to 320, inside row 10,
  // so it is set to 319 and vy turns from 0.5 to -0.25. A rebound as weak as 0.15 * 0.5 = 0.075 is
  // dropped to 0 instead.
  float ex, ey, evx, evy;
  // True on any meeting with a platform from outside it, even when the actor rises through with
  // its speed unchanged. Moving within a platform does not count.
  bool hit;
};

// A platform cell (5, 10) spans x 160..191, y 320..351; the wall cell
// (10, 7) spans x 320..351, y 224..255.
const SMoveCase kMoveCases[] = {
    {"free flight integrates speed then position", {}, 100, 100, 0.1f, -0.2f, 0.001f, 0.002f, 0, true, true, 20,
     100 + 0.12f * 20, 100 + (-0.16f) * 20, 0.12f, -0.16f, false},
    {"landing inside the platform's columns snaps to the line above it", {{5, 10}}, 170, 310, 0.05f, 0.5f, 0, 0, 0,
     true, true, 20, 171, 319, 0, 0, true},
    {"landing with bounce keeps part of the speed", {{5, 10}}, 170, 310, 0.05f, 0.5f, 0, 0, 0.5f, true, true, 20,
     171, 319, 0.025f, -0.25f, true},
    {"a weak rebound on landing comes to rest", {{5, 10}}, 170, 318, 0, 0.15f, 0, 0, 0.5f, true, true, 20, 170, 319,
     0, 0, true},
    {"at the platform's corner only the vertical speed turns", {{5, 10}}, 159.5f, 310, 0.05f, 0.5f, 0, 0, 0.5f, true,
     true, 20, 159.5f, 320, 0.05f, -0.25f, true},
    {"rising into a platform from below passes through it", {{5, 10}}, 170, 360, 0, -0.5f, 0, 0, 0, true, true, 20,
     170, 350, 0, -0.5f, true},
    {"moving inside a platform is free", {{5, 10}}, 170, 340, 0.1f, -0.5f, 0, 0, 0, true, true, 20, 172, 330, 0.1f,
     -0.5f, false},
    {"inside a platform but held off the left margin", {{0, 10}}, 20, 340, -0.5f, 0, 0, 0, 0, true, true, 20, 1, 340,
     -0.5f, 0, false},
    {"inside a platform but held off the right margin", {{19, 10}}, 615, 340, 0.5f, 0, 0, 0, 0, true, true, 20, 607,
     340, 0.5f, 0, false},
    {"a wall rebounds the horizontal speed", {{10, 7}}, 315, 240, 0.5f, 0, 0, 0, 0.8f, true, true, 20, 315, 240,
     -0.4f, 0, true},
    {"a wall without bounce stops the actor", {{10, 7}}, 315, 240, 0.5f, 0.01f, 0, 0, 0, true, true, 20, 315, 240.2f,
     0, 0.01f, true},
    {"into a wall and a floor at once both speeds turn", {{10, 7}, {9, 7}, {10, 6}}, 315, 220, 0.5f, 0.5f, 0, 0,
     0.5f, true, true, 20, 315, 223, -0.25f, -0.25f, true},
    {"without grid collision platforms do nothing", {{10, 7}}, 315, 240, 0.5f, 0, 0, 0, 0.8f, true, false, 20, 325,
     240, 0.5f, 0, false},
    {"a downward step is at most 32 pixels", {}, 100, 100, 0, 5.0f, 0, 0.001f, 0, true, true, 20, 100, 132, 0,
     5.02f, false},
    {"an upward step is not limited", {}, 100, 300, 0, -5.0f, 0, 0, 0, true, true, 20, 100, 200, 0, -5.0f, false},
    {"leaving the right edge wraps to the left", {}, 639.5f, 100, 0.05f, 0, 0, 0, 0, true, true, 20, 0.5f, 100,
     0.05f, 0, false},
    {"a new position between 639 and 640 wraps to just below 0", {}, 638.5f, 100, 0.05f, 0, 0, 0, 0, true, true,
     20, -0.5f, 100, 0.05f, 0, false},
    {"a new position of exactly 639 does not wrap", {}, 638, 100, 0.05f, 0, 0, 0, 0, true, true, 20, 639, 100,
     0.05f, 0, false},
    // The old position wraps too: at -0.5 it is inside the platform of column 0,
    // so the step is free but held off the left margin.
    {"an old position between 639 and 640 wraps before the grid tests", {{0, 3}}, 639.5f, 100, 0.05f, 0, 0, 0, 0,
     true, true, 20, -1, 100, 0.05f, 0, false},
    {"leaving the left edge wraps to the right", {}, 0.5f, 100, -0.05f, 0, 0, 0, 0, true, true, 20, 639.5f, 100,
     -0.05f, 0, false},
    {"below 580 an actor comes back above the top", {}, 100, 579, 0, 0.1f, 0, 0, 0, true, true, 20, 100, -100, 0,
     0.1f, false},
    {"an actor below 580 continues at -100", {}, 100, 600, 0, 0, 0, 0, 0, true, false, 20, 100, -100, 0, 0, false},
    {"without wrapping the edges do nothing", {}, 639.5f, 600, 0.05f, 0, 0, 0, 0, false, false, 20, 640.5f, 600,
     0.05f, 0, false},
    {"a frame of 60 ms", {}, 100, 100, 0.1f, 0, 0, 0, 0, true, true, 60, 106, 100, 0.1f, 0, false},
};

void PrintTo(const SMoveCase& c, std::ostream* os) { *os << c.name; }

class LevelMovement : public LevelTest, public ::testing::WithParamInterface<SMoveCase> {};

TEST_P(LevelMovement, OneStep) {
  const SMoveCase& c = GetParam();
  for (auto [col, row] : c.solid) level->layers[LAYER_PLATFORMS][row * LEVEL_COLS + col] = 1;
  CTestActor* a = new CTestActor(level.get(), 0, c.x, c.y);
  a->vx = c.vx;
  a->vy = c.vy;
  a->ax = c.ax;
  a->ay = c.ay;
  a->bounce = c.bounce;
  a->wraps = c.wraps;
  a->hitsGrid = c.hitsGrid;
  // One pass only, as a second would start from the corrected position and blur which rule gave
  // the result.
  level->MovementPass(c.dt);
  EXPECT_FLOAT_EQ(a->x, c.ex);
  EXPECT_FLOAT_EQ(a->y, c.ey);
  // The speeds use a fixed tolerance because many expected values are 0 or rounded products, for
  // which a comparison relative to their size would be too strict.
  EXPECT_NEAR(a->vx, c.evx, 1e-6);
  EXPECT_NEAR(a->vy, c.evy, 1e-6);
  EXPECT_EQ(a->hitSolid != 0, c.hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelMovement, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<SMoveCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LevelTest, AStillActorLosesItsHitFlagAndStaysPut) {
  CTestActor* a = new CTestActor(level.get(), 0, 100, 100);
  // An actor that does not move is still visited by the pass, which clears its old hit flag but
  // ignores its speed. With moves on, a vx of 1 would have carried it 20 px.
  a->moves = 0;
  a->hitSolid = 1;
  a->vx = 1;
  level->MovementPass(20);
  EXPECT_EQ(a->hitSolid, 0);
  EXPECT_FLOAT_EQ(a->x, 100);
}

TEST_F(LevelTest, AFallingActorNeverFallsThroughAOneCellPlatform) {
  level->layers[LAYER_PLATFORMS][10 * LEVEL_COLS + 5] = 1;
  CTestActor* a = new CTestActor(level.get(), 0, 170, 0);
  a->ay = 0.001f;
  float lastY = a->y;
  for (int i = 0; i < 400; ++i) {
    // Each pass adds 0.06 to the speed, so by the ninth the step would be 0.54 * 60 = 32.4 px. The
    // 32 px limit, one cell's height, keeps any step from jumping across row 10.
    level->MovementPass(60);
    EXPECT_LE(a->y - lastY, 32.0f);
    lastY = a->y;
  }
  EXPECT_FLOAT_EQ(a->y, 319);
  EXPECT_FLOAT_EQ(a->vy, 0);
}

TEST_F(LevelTest, ALongStallMovesActorsBy60Ms) {
  Start(EmptyLevel());
  CTestActor* a = new CTestActor(level.get(), 0, 100, 100);
  a->vx = 0.1f;
  a->hitsGrid = 0;
  // The frame lasts 5 s but the actor moves for 60 ms: 0.1 * 60 = 6 px. The time cut off is not
  // made up later, since the next frame adds just its own 2 px.
  Frame(5000);
  EXPECT_FLOAT_EQ(a->x, 106);
  Frame(20);
  EXPECT_FLOAT_EQ(a->x, 108);
}

}  // namespace
