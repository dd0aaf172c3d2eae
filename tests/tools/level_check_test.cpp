// The level checks and the hero's movement model: the movement pass moves
// the hero as the play loop does, the search finds what a jump reaches at
// each frame time, levels written here that break each rule are reported at
// their cell, and the campaign's 125 levels keep what the campaign promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../data/art/tiles.h"
#include "game/level_file.h"
#include "level_check/hero_moves.h"
#include "level_check/level_rules.h"
#include "resources/pack.h"
#include "resources/properties_writer.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

// The open data set's hero, written here so the tests do not follow the tuning file.
const SHeroTuning kHero = {150, 140, 320, 200};

SLevelCheckOptions Options() {
  SLevelCheckOptions o;
  o.hero = kHero;
  o.walker1Vx = 50;
  o.walker2Vx = 60;
  o.coinLiveMs = 8000;
  return o;
}

// A level from 15 rows of 20 characters: "=" platform, "H" hero, "a" "b" "c"
// active, "f" "g" flying, "p" "q" passive monsters (patrol to the end of the
// platform under them), "B" bomb spot, "$" bonus spot, "1".."9" items.
SLevelFile MapLevel(const std::string& map, uint8_t type = 1) {
  SLevelFile level;
  level.theme = 1;
  level.levelType = type;
  level.maxBombs = 2;
  level.bombKindOn[0] = 1;
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < map.size()) {
    size_t end = map.find('\n', start);
    std::string row = map.substr(start, end - start);
    if (!row.empty()) rows.push_back(row);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  EXPECT_EQ(rows.size(), 15u);
  const std::string starts = ".Habcfgpq";
  for (int r = 0; r < LEVEL_ROWS && r < static_cast<int>(rows.size()); ++r) {
    EXPECT_EQ(rows[r].size(), 20u) << r;
    for (int c = 0; c < LEVEL_COLS && c < static_cast<int>(rows[r].size()); ++c) {
      char ch = rows[r][c];
      if (ch == '=') level.Cell(LAYER_PLATFORMS, c, r) = 2;
      if (size_t s = starts.find(ch); s != std::string::npos && s > 0) level.Cell(LAYER_STARTS, c, r) = static_cast<uint8_t>(s);
      if (ch == 'B') level.Cell(LAYER_BOMB_SPOTS, c, r) = 1;
      if (ch == '$') level.Cell(LAYER_BONUS_SPOTS, c, r) = 1;
      if (ch >= '1' && ch <= '9') level.Cell(LAYER_ITEMS, c, r) = static_cast<uint8_t>(ch - '0');
    }
  }
  for (int r = 0; r + 1 < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      uint8_t s = level.Cell(LAYER_STARTS, c, r);
      if (s != 7 && s != 8) continue;
      int end = c;
      // Column 18 at the latest, as the campaign's maps do: a walker never
      // passes the middle of column 19.
      while (end + 1 < LEVEL_COLS - 1 && level.Cell(LAYER_PLATFORMS, end + 1, r + 1) &&
             !level.Cell(LAYER_PLATFORMS, end + 1, r))
        ++end;
      level.Cell(LAYER_PATROL, c, r) = static_cast<uint8_t>(end - c);
    }
  return level;
}

// A small level that keeps every rule: a floor, a step, two platforms.
const char* const kGood = R"(
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
.p.B............B...
.=====........=====.
....................
.......=.H.B=.p.....
====================
)";

// The cell must match exactly but the text only in part, and other problems in the list are
// ignored. A case may therefore cause side effects as long as the expected problem is among them.
bool HasProblem(const std::vector<SLevelProblem>& problems, int col, int row, const std::string& fragment) {
  for (const SLevelProblem& p : problems)
    if (p.col == col && p.row == row && p.what.find(fragment) != std::string::npos) return true;
  return false;
}

// Each problem starts on a new line because the result is appended to a failure message; an empty
// list gives " none" so the message still reads as a sentence.
std::string Describe(const std::vector<SLevelProblem>& problems) {
  std::string out;
  for (const SLevelProblem& p : problems) out += "\n  " + FormatProblem(p);
  return out.empty() ? " none" : out;
}

// A level broken one way, and the problem the check must report for it.
struct SBroken {
  const char* what;
  // A plain function pointer, so the lambdas in the tables cannot capture anything and have to
  // write their cells as constants.
  void (*breakIt)(SLevelFile&);
  int col, row;  // -1: the level as a whole
  const char* fragment;
};

// Taking the array by reference lets the compiler deduce its length, so a case added to a table is
// run without any count to update.
template <size_t N>
void ExpectEachReported(const SLevelFile& base, const SBroken (&cases)[N]) {
  for (const SBroken& c : cases) {
    // Every case breaks a fresh copy of the base level, so damage from one case cannot produce or
    // hide a problem in the next.
    SLevelFile level = base;
    c.breakIt(level);
    std::vector<SLevelProblem> problems = CheckLevel(level, Options());
    EXPECT_TRUE(HasProblem(problems, c.col, c.row, c.fragment))
        << c.what << ": expected \"" << c.fragment << "\" at (" << c.col << ", " << c.row << "), got"
        << Describe(problems);
  }
}

// ---------------------------------------------------------------------------
// The movement pass.

TEST(LevelCheckMoves, TheMovementPassLandsFallsWrapsAndStopsAtWalls) {
  SLevelFile level = MapLevel(R"(
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
.....====...........
....................
..........=.........
====================
)");
  const uint8_t* grid = level.layers[LAYER_PLATFORMS];
  struct SCase {
    const char* what;
    // The values are x, y, vx, vy in pixels and pixels per millisecond. Gravity adds 0.001 to vy
    // per millisecond, and vy changes before y does: rising at -0.3 for 60 ms gives -0.24, which
    // moves y by -14.4 from 390 to 375.6.
    SHeroBody body;
    float dt;
    SHeroBody expected;
  } cases[] = {
      // Standing on the floor: gravity pulls into the floor cell, the landing snaps back.
      {"stands", {100, 447, 0, 0}, 60, {100, 447, 0, 0}},
      // A landing keeps nothing of the speed (bounce 0): the hero sets it again every frame.
      {"walks", {100, 447, 0.15f, 0}, 60, {109, 447, 0, 0}},
      // Walking into the block at (10, 13): x stays, the speed is gone.
      {"wall", {318, 447, 0.15f, 0}, 60, {318, 447, 0, 0}},
      // A long fall moves 32 px at most, the speed keeps growing.
      {"fall limit", {40, 100, 0, 0.6f}, 60, {40, 132, 0, 0.66f}},
      // Rising into the platform at row 11 from below passes into it...
      {"rises through", {180, 390, 0, -0.3f}, 60, {180, 375.6f, 0, -0.24f}},
      // ...and inside it the hero moves freely.
      {"inside", {180, 360, 0, -0.1f}, 60, {180, 357.6f, 0, -0.04f}},
      // Off the right edge it comes back at the left, off the bottom at y -100.
      {"wrap x", {639.5f, 200, 0.14f, 0}, 10, {0.9f, 200.1f, 0.14f, 0.01f}},
      {"wrap y", {40, 600, 0, 0.1f}, 10, {40, -100, 0, 0.11f}},
  };
  for (const SCase& c : cases) {
    SHeroBody b = c.body;
    MoveHero(b, c.dt, grid);
    // The positions and speeds are floats, so they are compared with a tolerance, tighter for the
    // speeds because they are themselves only hundredths or tenths.
    EXPECT_NEAR(b.x, c.expected.x, 0.01) << c.what;
    EXPECT_NEAR(b.y, c.expected.y, 0.01) << c.what;
    EXPECT_NEAR(b.vx, c.expected.vx, 1e-4) << c.what;
    EXPECT_NEAR(b.vy, c.expected.vy, 1e-4) << c.what;
  }
  // Cells are 32 pixels high and the floor is row 14, which begins at y 448. At 447 the feet are
  // on the last pixel above it.
  EXPECT_TRUE(IsStandingAt(grid, 100, 447));
  EXPECT_FALSE(IsStandingAt(grid, 100, 440.5f + 32));  // feet inside the floor
  EXPECT_TRUE(IsSolidAt(grid, -5, 460));                // column clamped to 0
  EXPECT_TRUE(IsSolidAt(grid, 700, 460));               // and to 19
}

// A platform two cells above the floor, and one three cells above that.
const char* const kClimb = R"(
....................
....................
....................
....................
....................
....................
....................
....................
........B...........
.......===..........
....................
.....B..............
....===.............
....................
====================
)";

TEST(LevelCheckMoves, TwoCellClimbsHoldAtEveryFrameTimeThreeOnlyAtShortFrames) {
  SLevelFile level = MapLevel(kClimb);
  const uint8_t* grid = level.layers[LAYER_PLATFORMS];
  struct SCase {
    int frame;
    // The upper platform is the only result that depends on the frame time, so the two-cell climb
    // is expected in every case without a field of its own.
    bool three;  // the platform three cells above the first one
  } cases[] = {{60, false}, {50, false}, {40, false}, {33, false}, {25, false}, {17, true}};
  for (const SCase& c : cases) {
    SHeroReach reach = SearchHeroReach(grid, 1, 13, kHero, c.frame);
    // An unfinished search could leave a cell unmarked, and the expected failures of the higher
    // climb would then prove nothing.
    ASSERT_TRUE(reach.complete) << c.frame;
    EXPECT_TRUE(reach.lands) << c.frame;
    // The start cell is directly above the floor, so the hero lands where it was placed.
    EXPECT_EQ(reach.landCol, 1);
    EXPECT_EQ(reach.landRow, 13);
    // The results are indexed by row times LEVEL_COLS plus column. The floor is stood on in row
    // 13, so row 11 is two cells up, and row 8 in the next check is three cells above that.
    EXPECT_TRUE(reach.stands[11 * LEVEL_COLS + 5]) << "two cells up at " << c.frame << " ms";
    EXPECT_EQ(reach.stands[8 * LEVEL_COLS + 8] != 0, c.three) << "three cells up at " << c.frame << " ms";
  }
}

TEST(LevelCheckMoves, FallingOutAtTheBottomAndWalkingOffTheSideComeBackOnTheScreen) {
  // The platform at the top is reached only by falling through the hole; the
  // pocket at the right only through the screen's side, past the tall wall.
  SLevelFile level = MapLevel(R"(
....................
....................
....................
....................
....B...............
..=====.............
.................=..
.................=..
.................=..
.................=..
.................=..
.................=..
.................=..
..H..............=.B
====..==============
)");
  // This points into the level's own platform layer, so a later change to the level is seen by the
  // next search without fetching the grid again.
  const uint8_t* grid = level.layers[LAYER_PLATFORMS];
  SHeroReach reach = SearchHeroReach(grid, 2, 13, kHero, 60);
  // The hole is at columns 4 and 5 of the floor, under the platform in row 5. A hero who falls
  // through it reappears above the screen in the same columns and lands on that platform.
  EXPECT_TRUE(reach.stands[4 * LEVEL_COLS + 4]);
  EXPECT_TRUE(reach.anchor[13 * LEVEL_COLS + 19]);
  // Close the hole and the platform is out of reach.
  level.Cell(LAYER_PLATFORMS, 4, 14) = level.Cell(LAYER_PLATFORMS, 5, 14) = 2;
  reach = SearchHeroReach(grid, 2, 13, kHero, 60);
  EXPECT_FALSE(reach.stands[4 * LEVEL_COLS + 4]);
  EXPECT_FALSE(reach.anchor[4 * LEVEL_COLS + 4]);
}

TEST(HeroReach, ATuningFileAtItsExtremesStillGivesAnAnswer) {
  // The check takes any positive value; at the largest the hero crosses the
  // screen in a frame and rises for thousands of frames far above it.
  SLevelFile level = MapLevel(kGood);
  const uint8_t* grid = level.layers[LAYER_PLATFORMS];
  for (const SHeroTuning& hero : {SHeroTuning{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                  SHeroTuning{1, 1, INT32_MAX, INT32_MAX}, SHeroTuning{INT32_MAX, 1, 1, 1}}) {
    for (int frame : {10, 60}) {
      SHeroReach reach = SearchHeroReach(grid, 2, 13, hero, frame);
      EXPECT_GT(reach.states, 0u);
    }
  }
}

// ---------------------------------------------------------------------------
// The rules.

TEST(LevelCheckRules, AGoodLevelHasNoProblem) {
  // This is the baseline for the broken cases: since the untouched map reports nothing, a problem
  // reported there comes from the one change that was made.
  std::vector<SLevelProblem> problems = CheckLevel(MapLevel(kGood), Options());
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(LevelCheckRules, EveryBrokenRuleIsReportedAtItsCell) {
  const SBroken cases[] = {
      {"no hero", [](SLevelFile& l) { l.Cell(LAYER_STARTS, 9, 13) = 0; }, -1, -1, "no hero cell"},
      // The game's hero is the first column by column.
      {"two heroes", [](SLevelFile& l) { l.Cell(LAYER_STARTS, 12, 2) = 1; }, 12, 2, "the hero starts at (9, 13)"},
      {"hero in a platform",
       [](SLevelFile& l) {
         l.Cell(LAYER_STARTS, 9, 13) = 0;
         l.Cell(LAYER_STARTS, 3, 11) = 1;
       },
       3, 11, "the hero starts inside a platform"},
      {"hero falls off",
       [](SLevelFile& l) {
         for (int c = 8; c <= 10; ++c) l.Cell(LAYER_PLATFORMS, c, 14) = 0;
       },
       9, 13, "does not land on a platform"},
      {"no such actor", [](SLevelFile& l) { l.Cell(LAYER_STARTS, 5, 13) = 9; }, 5, 13, "is no actor"},
      {"patrol off its platform", [](SLevelFile& l) { l.Cell(LAYER_PATROL, 1, 10) = 6; }, 1, 10, "leaves its platform"},
      {"patrol of 0", [](SLevelFile& l) { l.Cell(LAYER_PATROL, 1, 10) = 0; }, 1, 10, "turns on the spot"},
      {"patrol through a block", [](SLevelFile& l) { l.Cell(LAYER_PLATFORMS, 4, 10) = 2; }, 1, 10,
       "runs through the platform"},
      {"patrol off the screen", [](SLevelFile& l) { l.Cell(LAYER_PATROL, 14, 13) = 9; }, 14, 13, "runs off the screen"},
      {"patrol alone", [](SLevelFile& l) { l.Cell(LAYER_PATROL, 5, 13) = 2; }, 5, 13, "without a passive monster"},
      {"chaser in a platform", [](SLevelFile& l) { l.Cell(LAYER_STARTS, 3, 14) = 2; }, 3, 14, "falls through it"},
      {"no such item", [](SLevelFile& l) { l.Cell(LAYER_ITEMS, 5, 13) = 16; }, 5, 13, "is no item code"},
      {"item in column 0", [](SLevelFile& l) { l.Cell(LAYER_ITEMS, 0, 13) = 9; }, 0, 13, "column 0 or row 0"},
      {"bomb spot in row 0", [](SLevelFile& l) { l.Cell(LAYER_BOMB_SPOTS, 5, 0) = 1; }, 5, 0, "column 0 or row 0"},
      {"bomb spot out of reach",
       [](SLevelFile& l) {
         for (int c = 7; c <= 11; ++c) l.Cell(LAYER_PLATFORMS, c, 6) = 2;
         l.Cell(LAYER_BOMB_SPOTS, 9, 5) = 1;
       },
       9, 5, "bomb spot out of the hero's reach at 60, 50 and 40 ms frames"},
      {"item out of reach", [](SLevelFile& l) { l.Cell(LAYER_ITEMS, 9, 3) = 9; }, 9, 3, "item out of the hero's reach"},
      {"bonus spot out of reach", [](SLevelFile& l) { l.Cell(LAYER_BONUS_SPOTS, 12, 2) = 1; }, 12, 2,
       "bonus spot out of the hero's reach"},
      {"no bombs on offer",
       [](SLevelFile& l) {
         l.maxBombs = 0;
         l.bombKindOn[0] = 0;
         for (uint8_t& b : l.layers[LAYER_BOMB_SPOTS]) b = 0;
       },
       -1, -1, "offers the hero no bombs"},
      {"maxBombs 0", [](SLevelFile& l) { l.maxBombs = 0; }, -1, -1, "maxBombs 0"},
      {"no bomb kind", [](SLevelFile& l) { l.bombKindOn[0] = 0; }, -1, -1, "no bomb kind on"},
      {"bonus kinds without spots", [](SLevelFile& l) { l.bonusKindOn[3] = 1; }, -1, -1, "no bonus spot"},
      {"bonus spots without kinds",
       [](SLevelFile& l) {
         l.bonusKindOn[3] = 0;
         l.Cell(LAYER_BONUS_SPOTS, 10, 13) = 1;
       },
       -1, -1, "no bonus kind on"},
      {"no monsters",
       [](SLevelFile& l) {
         for (uint8_t& s : l.layers[LAYER_STARTS])
           if (s != 1) s = 0;
         for (uint8_t& p : l.layers[LAYER_PATROL]) p = 0;
       },
       -1, -1, "no monsters"},
      {"theme 6", [](SLevelFile& l) { l.theme = 6; }, -1, -1, "has no background"},
      {"level type 4", [](SLevelFile& l) { l.levelType = 4; }, -1, -1, "is none of"},
      // The movement pass keeps a body inside a platform off the outer 32 px:
      // a walker never passes x 608 or gets below x 32.
      {"walker's end in column 19", [](SLevelFile& l) { l.Cell(LAYER_PATROL, 14, 13) = 5; }, 14, 13,
       "never reaches its patrol end x 624 (it stops near x 608 and walks in place) at 60, 50 and 40 ms frames"},
      {"pausing walker's end in column 19",
       [](SLevelFile& l) {
         l.Cell(LAYER_STARTS, 14, 13) = 8;
         l.Cell(LAYER_PATROL, 14, 13) = 5;
       },
       14, 13, "passive monster 2 never reaches its patrol end x 624"},
      {"walker starting in column 0",
       [](SLevelFile& l) {
         l.Cell(LAYER_STARTS, 0, 13) = 7;
         l.Cell(LAYER_PATROL, 0, 13) = 3;
       },
       0, 13, "never gets back to its patrol start x 16"},
  };
  ExpectEachReported(MapLevel(kGood), cases);
}

TEST(LevelCheckRules, WalkersThatReachBothEndsPassAtAnyColumn) {
  // Every patrol on a full floor from column 1 to 18, both walker kinds.
  for (uint8_t kind : {uint8_t(7), uint8_t(8)})
    for (int from = 1; from <= 18; ++from)
      for (int to = from + 1; to <= 18; to += 3) {
        SLevelFile l = MapLevel(kGood);
        l.Cell(LAYER_STARTS, 14, 13) = 0;
        l.Cell(LAYER_PATROL, 14, 13) = 0;
        l.Cell(LAYER_STARTS, 9, 13) = 0;
        l.Cell(LAYER_STARTS, 9, 3) = 1;  // out of the way: the hero falls onto the floor
        for (int c = 0; c < LEVEL_COLS; ++c) l.Cell(LAYER_PLATFORMS, c, 13) = 0;
        l.Cell(LAYER_STARTS, from, 13) = kind;
        l.Cell(LAYER_PATROL, from, 13) = static_cast<uint8_t>(to - from);
        std::vector<SLevelProblem> problems = CheckLevel(l, Options());
        for (const SLevelProblem& p : problems)
          EXPECT_EQ(p.what.find("walks in place"), std::string::npos)
              << "kind " << int(kind) << " from " << from << " to " << to << ": " << FormatProblem(p);
      }
}

// Platform values above the 59 tiles are solid to the checker as to the game.
TEST(LevelCheckRules, PlatformValuesAboveTheTilesAreSolid) {
  SLevelFile l = MapLevel(kGood);
  for (int c = 0; c < LEVEL_COLS; ++c) l.Cell(LAYER_PLATFORMS, c, 14) = static_cast<uint8_t>(60 + c * 10);
  std::vector<SLevelProblem> problems = CheckLevel(l, Options());
  EXPECT_TRUE(problems.empty()) << Describe(problems);
  EXPECT_TRUE(IsSolidAt(l.layers[LAYER_PLATFORMS], 300, 460));
  EXPECT_TRUE(IsStandingAt(l.layers[LAYER_PLATFORMS], 300, 447));
}

TEST(LevelCheckRules, TheReachableCellsAreWhatTheHeroReachesAtEveryFrameTime) {
  SLevelFile l = MapLevel(kGood);
  std::array<uint8_t, LEVEL_CELLS> cells = HeroReachableCells(l, Options());
  EXPECT_TRUE(cells[13 * LEVEL_COLS + 9]);   // the start
  EXPECT_TRUE(cells[10 * LEVEL_COLS + 3]);   // up on the left platform
  EXPECT_TRUE(cells[10 * LEVEL_COLS + 16]);  // and the right one
  EXPECT_FALSE(cells[2 * LEVEL_COLS + 12]);  // the sky
  l.Cell(LAYER_STARTS, 9, 13) = 0;
  cells = HeroReachableCells(l, Options());
  EXPECT_EQ(std::count(cells.begin(), cells.end(), 1), 0);
}

TEST(LevelCheckRules, BossAndBonusLevelsNeedTheirOwnThings) {
  auto boss = [](uint8_t number) {
    SLevelFile l = MapLevel(kGood, 3);
    l.bossNumber = number;
    for (uint8_t& s : l.layers[LAYER_STARTS])
      if (s != 1) s = 0;
    for (uint8_t& p : l.layers[LAYER_PATROL]) p = 0;
    l.Cell(LAYER_BOSS_PATH, 2, 10) = (1 << 6) | (1 << 4) | 1;
    l.Cell(LAYER_BOSS_PATH, 14, 10) = (2 << 6) | (3 << 4) | 2;
    return l;
  };
  for (uint8_t n = 1; n <= 5; ++n) {
    std::vector<SLevelProblem> problems = CheckLevel(boss(n), Options());
    EXPECT_TRUE(problems.empty()) << "boss " << int(n) << Describe(problems);
  }
  const SBroken cases[] = {
      {"no boss", [](SLevelFile& l) { l.bossNumber = 0; }, -1, -1, "names no boss"},
      {"no waypoints", [](SLevelFile& l) { std::fill(std::begin(l.layers[LAYER_BOSS_PATH]), std::end(l.layers[LAYER_BOSS_PATH]), 0); },
       -1, -1, "without waypoints"},
      {"65 waypoints",
       [](SLevelFile& l) {
         for (int i = 0; i < 65; ++i) l.layers[LAYER_BOSS_PATH][i % 17 + 20 * (i / 17)] = 0x51;
       },
       -1, -1, "at most 64"},
      {"off the screen", [](SLevelFile& l) { l.Cell(LAYER_BOSS_PATH, 17, 3) = 0x51; }, 17, 3, "partly off the screen"},
      {"no bombs", [](SLevelFile& l) { l.maxBombs = 0; }, -1, -1, "the boss cannot be hurt"},
      {"fifth boss stuck",
       [](SLevelFile& l) {
         l.bossNumber = 5;
         l.Cell(LAYER_BOSS_PATH, 2, 10) = (3 << 6) | (1 << 4) | 1;
       },
       2, 10, "repeats its attack there forever"},
      {"fifth boss idle",
       [](SLevelFile& l) {
         l.bossNumber = 5;
         l.Cell(LAYER_BOSS_PATH, 14, 10) = (1 << 6) | 2;
       },
       14, 10, "does not attack there"},
  };
  ExpectEachReported(boss(1), cases);

  SLevelFile bonus = MapLevel(kGood, 2);
  for (uint8_t& s : bonus.layers[LAYER_STARTS])
    if (s != 1) s = 0;
  for (uint8_t& p : bonus.layers[LAYER_PATROL]) p = 0;
  for (uint8_t& b : bonus.layers[LAYER_BOMB_SPOTS]) b = 0;
  EXPECT_TRUE(HasProblem(CheckLevel(bonus, Options()), -1, -1, "without bonus spots"));
  bonus.Cell(LAYER_BONUS_SPOTS, 3, 10) = 1;
  bonus.bonusKindOn[3] = 1;
  EXPECT_TRUE(CheckLevel(bonus, Options()).empty()) << Describe(CheckLevel(bonus, Options()));
  bonus.bonusKindOn[3] = 0;
  EXPECT_TRUE(HasProblem(CheckLevel(bonus, Options()), -1, -1, "no coin falls"));
  bonus.bonusKindOn[3] = 1;

  // Coins pop out of a bonus spot and fall: a spot in mid-air over the floor
  // is what a bonus level is made of.
  bonus.Cell(LAYER_BONUS_SPOTS, 9, 3) = 1;
  bonus.Cell(LAYER_BONUS_SPOTS, 17, 1) = 1;
  EXPECT_TRUE(CheckLevel(bonus, Options()).empty()) << Describe(CheckLevel(bonus, Options()));
  // Coins that land on a platform the hero cannot climb to are lost.
  SLevelFile walled = bonus;
  for (int c = 7; c <= 11; ++c) walled.Cell(LAYER_PLATFORMS, c, 6) = 2;
  walled.Cell(LAYER_BONUS_SPOTS, 9, 5) = 1;
  std::vector<SLevelProblem> problems = CheckLevel(walled, Options());
  EXPECT_TRUE(HasProblem(problems, 9, 5, "coins from this bonus spot land out of the hero's reach, in cell (")) << Describe(problems);
  EXPECT_TRUE(HasProblem(problems, 9, 5, "at 60, 50 and 40 ms frames")) << Describe(problems);
  EXPECT_TRUE(HasProblem(problems, 9, 3, "land out of the hero's reach")) << "the coins from above land there too";
  // A spot over a hole without a floor below drops its coins through the
  // bottom and round again: they never come to rest.
  SLevelFile holed = bonus;
  for (int r = 0; r < LEVEL_ROWS; ++r) holed.Cell(LAYER_PLATFORMS, 17, r) = 0;
  problems = CheckLevel(holed, Options());
  EXPECT_TRUE(HasProblem(problems, 17, 1, "do not come to rest within their 8000 ms")) << Describe(problems);
}

// ---------------------------------------------------------------------------
// The command.

class LevelCheckCommand : public ::testing::Test {
protected:
  // Returns the full path because the command starts each line of its output with the path it was
  // given, and the tests build the expected text from it.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir.File(name);
    WriteWholeFile(path, bytes);
    return path;
  }
  // Only the run speed varies; the rest comes from kHero, so the command judges with the same hero
  // as the direct checks. The speed is part of the file name, so the files for 0 and for 150 do
  // not overwrite each other.
  std::string Props(int32_t runVx) {
    CPropertiesWriter w;
    w.AddInt("HERO_RUN_VX", runVx);
    w.AddInt("HERO_FLY_VX", kHero.flyVx);
    w.AddInt("HERO_JUMP_VY", kHero.jumpVy);
    w.AddInt("HERO_JUMP_TIME", kHero.jumpTime);
    return Write("props" + std::to_string(runVx), w.Build());
  }
  CTempDir dir{"level-check"};
};

TEST_F(LevelCheckCommand, PrintsEveryProblemWithItsLevelAndCellAndFailsOnAny) {
  std::string good = Write("good.qxlscr10", WriteLevelFile(MapLevel(kGood)));
  SLevelFile broken = MapLevel(kGood);
  broken.Cell(LAYER_STARTS, 5, 13) = 9;
  broken.Cell(LAYER_ITEMS, 9, 3) = 9;
  std::string bad = Write("bad.qxlscr10", WriteLevelFile(broken));
  std::string props = Props(kHero.runVx);

  // Passing the same file twice is allowed, and levels without a problem print nothing at all.
  SRunResult ok = RunTool({"level", "check", good, good, "--props", props});
  EXPECT_EQ(ok.code, 0) << ok.out << ok.err;
  EXPECT_EQ(ok.out, "");

  SRunResult r = RunTool({"level", "check", good, bad, "--props", props, "--frames", "60"});
  EXPECT_TRUE(FailsWith(r, "1 of 2 level(s) cannot be played"));
  // The whole output is compared, so the wording, the order of the problems and the silence about
  // the good level are all fixed here. With --frames 60 the reach message names that one frame
  // time instead of the default three.
  EXPECT_EQ(r.out, bad + ": cell (5, 13): start 9 is no actor (1 hero, 2 to 8 monsters)\n" + bad +
                       ": cell (9, 3): item out of the hero's reach at 60 ms frames\n");

  std::string junk = Write("junk", std::vector<uint8_t>{'n', 'o', 'p', 'e'});
  // A file that cannot be read as a level counts as one that cannot be played: it gets its own
  // line and the run goes on to the final count.
  r = RunTool({"level", "check", junk, "--props", props});
  EXPECT_TRUE(FailsWith(r, "cannot be played"));
  EXPECT_EQ(r.out, junk + ": not a QXLSCR10 level file\n");
}

TEST_F(LevelCheckCommand, RefusesWhatItCannotCheckWith) {
  std::string good = Write("good.qxlscr10", WriteLevelFile(MapLevel(kGood)));
  std::string props = Props(kHero.runVx);
  // A run speed of 0 is refused before any level is judged, since every reach result would depend
  // on it.
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", good, "--props", Props(0)}), "gives the hero no movement"));
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", good, "--props", good}), "not a readable QXPRPS10"));
  // 61 is the first value above the accepted range, so this pins the upper limit exactly.
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", good, "--props", props, "--frames", "61"}), "from 1 to 60"));
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", good, "--props", props, "--frames", "x"}), "--frames"));
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", dir.File("missing"), "--props", props}), "missing"));
  EXPECT_TRUE(FailsWith(RunTool({"level", "check", "--props", props}), "usage"));
}

}  // namespace

// ---------------------------------------------------------------------------
// The campaign of the open data set, as the build compiled it.
#ifdef ZANDREL_GEN_FONTS_PATH

namespace {

const std::string kBuild = std::string(ZANDREL_BUILD_DATA_DIR);

// These are the loose files from the build's stage directory, which the command can open by path.
// The number is padded to three digits, so level 7 is level007.
std::string StagedLevel(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "level%03d.qxlscr10", n);
  return kBuild + "/data_stage/others/LEVELS/" + name;
}

class LevelCampaign : public ::testing::Test {
protected:
  // Runs once for the whole suite, so the 125 levels are read a single time. The tests share the
  // result and must not change it.
  static void SetUpTestSuite() {
    pack = new CPack;
    ASSERT_TRUE(pack->Load((kBuild + "/FX/others.pack").c_str()));
    // One element more than there are levels, so that levels[n] is level n. Element 0 is a blank
    // level that no test should look at.
    levels.assign(126, SLevelFile{});
    for (int n = 1; n <= 125; ++n) {
      char name[40];
      std::snprintf(name, sizeof name, "LEVELS\\level%03d.qxlscr10", n);
      int i = pack->FindFile(name);
      ASSERT_GE(i, 0) << name;
      ASSERT_EQ(ReadLevelFile(pack->GetFileData(i), pack->GetFileSize(i), levels[n]), ELevelRead::Complete) << name;
    }
  }
  static void TearDownTestSuite() {
    delete pack;
    // The pointer is static and outlives the suite, so it is cleared to keep it from pointing at
    // the deleted pack.
    pack = nullptr;
  }
  static CPack* pack;
  static std::vector<SLevelFile> levels;
};
CPack* LevelCampaign::pack = nullptr;
std::vector<SLevelFile> LevelCampaign::levels;

// The hero here comes from the built tuning file and not from kHero, so a change of tuning that
// puts some level out of reach fails this test.
TEST_F(LevelCampaign, EveryLevelPassesTheCheckWithTheBuiltTuning) {
  std::vector<std::string> args = {"level", "check"};
  for (int n = 1; n <= 125; ++n) args.push_back(StagedLevel(n));
  args.push_back("--props");
  args.push_back(kBuild + "/FX/PROPERTIES/all.qxprps10");
  SRunResult r = RunTool(args);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(LevelCampaign, HasFiveWorldsOfTwentyTwentyBonusLevelsAndFiveBosses) {
  for (int n = 1; n <= 125; ++n) {
    const SLevelFile& l = levels[n];
    SCOPED_TRACE("level " + std::to_string(n));
    if (n <= 100) {
      EXPECT_EQ(l.levelType, 1);
      // Integer division groups the levels by twenty: level 20 gives 19 / 20 + 1 = 1, level 21
      // gives 2 and level 100 gives 5.
      EXPECT_EQ(l.theme, (n - 1) / 20 + 1);
    } else if (n <= 120) {
      EXPECT_EQ(l.levelType, 2);
      EXPECT_GE(l.theme, 1);
      EXPECT_LE(l.theme, 5);
      EXPECT_GE(std::count_if(std::begin(l.layers[LAYER_BONUS_SPOTS]), std::end(l.layers[LAYER_BONUS_SPOTS]),
                              [](uint8_t b) { return b != 0; }),
                4)
          << "a coin rain wants several fountains";
    } else {
      EXPECT_EQ(l.levelType, 3);
      EXPECT_EQ(l.bossNumber, n - 120);
      EXPECT_EQ(l.theme, n - 120);
      int waypoints = std::count_if(std::begin(l.layers[LAYER_BOSS_PATH]), std::end(l.layers[LAYER_BOSS_PATH]),
                                    [](uint8_t b) { return b != 0; });
      // The third boss stays where it starts; the others travel.
      EXPECT_GE(waypoints, n == 123 ? 1 : 4);
      EXPECT_LE(waypoints, 64);
    }
  }
}

TEST_F(LevelCampaign, NoTwoLevelsShareAPlatformLayout) {
  std::map<std::vector<bool>, int> seen;
  for (int n = 1; n <= 125; ++n) {
    std::vector<bool> layout(LEVEL_CELLS);
    // Only solid or empty is kept, so two levels with the same shape count as equal even when
    // their tiles differ.
    for (int i = 0; i < LEVEL_CELLS; ++i) layout[i] = levels[n].layers[LAYER_PLATFORMS][i] != 0;
    // An insertion that finds the layout already present leaves the old entry alone, so the
    // failure names the first level that had it.
    auto [it, fresh] = seen.emplace(layout, n);
    EXPECT_TRUE(fresh) << "levels " << it->second << " and " << n << " share a layout";
  }
}

// Every tile is of its level's family, and its role fits its neighbours: a
// run's ends are end tiles and its inside middles (a run that touches a
// screen edge goes on across it), what lies under a surface is fill or wall.
TEST_F(LevelCampaign, PlatformsUseTheirWorldsTilesWithProperEnds) {
  using namespace tiles;
  for (int n = 1; n <= 125; ++n) {
    const SLevelFile& l = levels[n];
    // Columns wrap around, so -1 reads column 19 and 20 reads column 0, as the hero does when it
    // walks off the side. Rows do not wrap: above the top and below the bottom counts as empty.
    auto solid = [&](int c, int r) { return r >= 0 && r < LEVEL_ROWS && l.Cell(LAYER_PLATFORMS, (c + LEVEL_COLS) % LEVEL_COLS, r) != 0; };
    for (int r = 0; r < LEVEL_ROWS; ++r)
      for (int c = 0; c < LEVEL_COLS; ++c) {
        int t = l.Cell(LAYER_PLATFORMS, c, r);
        if (!t) continue;
        SCOPED_TRACE("level " + std::to_string(n) + " cell (" + std::to_string(c) + ", " + std::to_string(r) + ")");
        ASSERT_EQ(ThemeOf(t), l.theme) << "tile " << t;
        int role = RoleOf(t);
        bool up = solid(c, r - 1), down = solid(c, r + 1), left = solid(c - 1, r), right = solid(c + 1, r);
        std::set<int> fits;
        // With nothing above, the cell is a surface and its role follows from its sides: both
        // filled is a middle, one filled is the end on the open side. With neither, a cell below
        // makes it the top of a wall, otherwise it stands alone.
        if (!up) {
          if (left && right) fits = {MIDDLE, MIDDLE_VARIANT_1, MIDDLE_VARIANT_2};
          else if (right) fits = {LEFT_END};
          else if (left) fits = {RIGHT_END};
          else fits = down ? std::set<int>{WALL_TOP} : std::set<int>{SINGLE, LEDGE, DECOR_BLOCK};
        } else {
          // A cell with something above it is part of a wall when both sides are open, and fill as
          // soon as one side is taken.
          fits = (!left && !right) ? std::set<int>{WALL_MIDDLE, WALL_BOTTOM} : std::set<int>{FILL};
        }
        EXPECT_TRUE(fits.count(role)) << "tile " << t << " has role " << role;
      }
  }
}

// The game wraps a body across the screen's side, but an active monster looks
// for walls in its own column only: a surface in an edge column facing a wall
// across the side would have it walk in place against that wall.
TEST_F(LevelCampaign, NoSurfaceAtTheScreensSideFacesAWallAcrossIt) {
  for (int n = 1; n <= 125; ++n) {
    const SLevelFile& l = levels[n];
    auto solid = [&](int c, int r) { return l.Cell(LAYER_PLATFORMS, c, r) != 0; };
    for (int r = 0; r + 1 < LEVEL_ROWS; ++r)
      for (auto [c, other] : {std::pair{LEVEL_COLS - 1, 0}, std::pair{0, LEVEL_COLS - 1}})
        EXPECT_FALSE(!solid(c, r) && solid(c, r + 1) && solid(other, r))
            << "level " << n << " cell (" << c << ", " << r << ")";
  }
}

// What a level holds: its monster kinds, bomb kinds and bonus kinds.
std::set<int> Things(const SLevelFile& l) {
  // Each kind becomes one number, with a separate hundred for each group so they never collide:
  // monsters 102 to 108, bombs 201 to 205, bonuses 306 to 315.
  std::set<int> out;
  for (uint8_t s : l.layers[LAYER_STARTS])
    if (s >= 2 && s <= 8) out.insert(100 + s);
  for (int k = 0; k < 5; ++k)
    if (l.bombKindOn[k]) out.insert(200 + k + 1);
  // Items 1 to 5 share the numbers of the bomb kinds, so an item 3 on the map and bombKindOn[2]
  // both give 203 and count as one thing.
  for (uint8_t item : l.layers[LAYER_ITEMS])
    if (item >= 1 && item <= 5) out.insert(200 + item);
  for (int k = 0; k < 10; ++k)
    if (l.bonusKindOn[k]) out.insert(300 + k + 6);
  return out;
}

TEST_F(LevelCampaign, BringsMonstersBombsAndBonusesInOneOrTwoAtATime) {
  std::set<int> known;
  for (int n = 1; n <= 100; ++n) {
    std::set<int> now = Things(levels[n]);
    int fresh = 0;
    for (int t : now) fresh += !known.count(t);
    EXPECT_LE(fresh, 2) << "level " << n << " brings " << fresh << " new things at once";
    // Added only after the count, and kept from level to level, so a kind is new just once in the
    // campaign.
    known.insert(now.begin(), now.end());
  }
  // By the end every monster, bomb and bonus kind has been met.
  EXPECT_EQ(known.size(), 7u + 5u + 10u);
}

TEST_F(LevelCampaign, GetsHarderWithinEachWorldAndFromWorldToWorld) {
  // A monster's weight: how hard it is to deal with.
  const std::map<int, double> weight = {{7, 1.0}, {8, 1.25}, {5, 1.5}, {6, 2.0}, {2, 2.0}, {3, 2.5}, {4, 3.0}};
  // Sums the weights of a level's monsters; the hero's code 1 has no weight and is passed over.
  // Two starts of kind 7 and one of kind 4 give 1 + 1 + 3 = 5.
  auto load = [&](int n) {
    double sum = 0;
    for (uint8_t s : levels[n].layers[LAYER_STARTS])
      if (weight.count(s)) sum += weight.at(s);
    return sum;
  };
  // Starting at 0 means the first world also has to hold some monsters to pass.
  double previousWorld = 0;
  for (int world = 0; world < 5; ++world) {
    double first = 0, last = 0, all = 0;
    for (int i = 0; i < 20; ++i) {
      // Maps world 0, step 0 to level 1 and world 4, step 19 to level 100. The first five and last
      // five levels are compared within a world, while the ten between them count only towards its
      // total.
      double w = load(20 * world + i + 1);
      all += w;
      if (i < 5) first += w;
      if (i >= 15) last += w;
    }
    EXPECT_GT(last, first) << "world " << world + 1;
    EXPECT_GT(all, previousWorld) << "world " << world + 1;
    previousWorld = all;
  }
}

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
