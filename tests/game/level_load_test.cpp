// Loading a level: the field, the background, items from the file, theme
// packs, the actors from the start cells, bad level files, and the queries.
#include <algorithm>
#include <set>

#include "core/log.h"
#include "effects/effect_set.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level_fixture.h"

namespace {

// Builds small level files in memory, loads them, and checks the composed field, the actors and
// the queries that play code asks of a level. The sample made here is the base for the data-backed
// tests: one fixture puts it in a pack beside a spoilt copy, and the table-driven tests apply one
// edit to a new copy, load it, check it and then play it. Loading fills the layers but creates no
// actors; the end of the intro does that, or a direct CreatePersonages call, which also builds the
// boss waypoints. The later tests use the plain level fixture and often write the layers or flags
// directly.
SLevelFile Sample() {
  SLevelFile f = EmptyLevel();
  // Cell takes the column before the row, while a loaded layer is indexed row * LEVEL_COLS +
  // column. This tile covers x 96 to 127 and y 160 to 191.
  f.Cell(LAYER_PLATFORMS, 3, 5) = 1;
  f.Cell(LAYER_STARTS, 4, 4) = KIND_HERO;
  f.Cell(LAYER_ITEMS, 6, 6) = 2;   // a bomb
  f.Cell(LAYER_ITEMS, 7, 6) = 10;  // a bonus
  return f;
}

class LevelLoad : public LevelDataTest {
protected:
  void AddOthers(CPackWriter& others) override {
    others.Add("LEVELS\\level001.qxlscr10", WriteLevelFile(Sample()));
    std::vector<uint8_t> wrong = WriteLevelFile(Sample());
    // The rest of the bytes match level001, so a refusal of this entry can come only from the
    // magic.
    wrong[0] = 'X';
    others.Add("LEVELS\\level002.qxlscr10", wrong);
  }
  uint16_t Background(int x, int y) const { return level->background.Row16(y)[x]; }
};

TEST_F(LevelLoad, ALevelFromOthersPackComposesItsFieldAndStartsTheIntro) {
  CLogCapture log;
  level->levelNumber = 1;
  ASSERT_TRUE(level->LoadLevel("LEVELS\\level001.qxlscr10"));
  EXPECT_TRUE(log.Contains("Load level from pack: LEVELS\\level001.qxlscr10"));
  EXPECT_EQ(level->playState, PS_PLAYING);
  EXPECT_EQ(level->phase, PHASE_INTRO);
  EXPECT_EQ(level->captionPending, 1);
  EXPECT_EQ(level->introEnd, Now() + LEVEL_INTRO_MS);
  EXPECT_EQ(level->theme, 1);
  EXPECT_TRUE(level->IsSolid(3 * 32 + 5, 5 * 32 + 5));
  // The tile through its mask (left half) over the theme picture.
  EXPECT_EQ(Background(3 * 32 + 2, 5 * 32 + 2), kTileColour);
  // Pixel 20 is in the right half of the 32 px cell, where the mask leaves the theme picture
  // showing.
  EXPECT_EQ(Background(3 * 32 + 20, 5 * 32 + 2), kThemeColour[1]);
  EXPECT_EQ(Background(0, 0), kThemeColour[1]);
  ASSERT_NE(level->backgroundSprite, nullptr);
  EXPECT_EQ(level->backgroundSprite->layer, 0);
  EXPECT_TRUE(level->backgroundSprite->IsVisible());

  // Items placed by the file lie for good; the bomb counts.
  const int bomb = 6 * LEVEL_COLS + 6, bonus = 6 * LEVEL_COLS + 7;
  EXPECT_EQ(level->bombsOnField, 1);
  EXPECT_EQ(level->cellState[bomb], CELL_LYING);
  EXPECT_EQ(level->cellTimer[bomb], LEVEL_FILE_ITEM_TIME);
  EXPECT_EQ(level->cellState[bonus], CELL_LYING);
  // An item with code n shows the effect at ITEM_FX_LYING + n - 1: code 2 uses + 1 and code 10
  // uses + 9. The pointer is checked first, because two null pointers would also compare equal
  // below.
  ASSERT_NE(level->effectIds[ITEM_FX_LYING + 1], nullptr);
  EXPECT_EQ(level->cellSlot[bomb]->GetEffect(), level->effectIds[ITEM_FX_LYING + 1]);
  EXPECT_EQ(level->cellSlot[bonus]->GetEffect(), level->effectIds[ITEM_FX_LYING + 9]);
  EXPECT_EQ(level->cellSlot[0]->GetEffect(), nullptr);
  // No actors until the intro ends.
  EXPECT_EQ(level->actorCount, 0);
  // The clock now equals introEnd exactly and the intro must still hold. It ends on the first
  // frame after that time, hence the extra 1 ms further down.
  platform.Advance(LEVEL_INTRO_MS);
  level->UpdateFrame();
  EXPECT_EQ(level->phase, PHASE_INTRO);
  platform.Advance(1);
  level->UpdateFrame();
  EXPECT_EQ(level->phase, PHASE_RUNNING);
  ASSERT_NE(level->hero, nullptr);
  // A start cell puts the actor at the middle of its column: 4 * 32 + 16 = 144.
  EXPECT_FLOAT_EQ(level->hero->x, 4 * 32 + 16);
  EXPECT_EQ(level->levelStart, Now());
}

TEST_F(LevelLoad, AMissingEntryOrAWrongMagicLeavesTheFieldEmpty) {
  // A good level goes in first, so that the failed load has a field and a background to clear.
  ASSERT_TRUE(level->LoadLevel("LEVELS\\level001.qxlscr10"));
  EXPECT_FALSE(level->LoadLevel("LEVELS\\level099.qxlscr10"));
  EXPECT_EQ(level->playState, PS_LOADED);
  EXPECT_EQ(level->backgroundSprite, nullptr);
  CLogCapture log;
  EXPECT_FALSE(level->LoadLevel("LEVELS\\level002.qxlscr10"));
  EXPECT_TRUE(log.Contains("\"ERROR: file is not QXLSCR10\" : ERROR: file is not QXLSCR10"));
  EXPECT_EQ(level->playState, PS_LOADED);
  // Both bytes agree with the start of the magic, so comparing just the bytes present would accept
  // them. The load has to refuse on length.
  std::vector<uint8_t> shortMagic = {'Q', 'X'};
  EXPECT_FALSE(level->LoadLevelData("short", shortMagic.data(), shortMagic.size()));
  EXPECT_FALSE(level->LoadLevelData("none", nullptr, 0));
}

TEST_F(LevelLoad, TheThemePackStaysWhileTheThemeStaysAndIsFreedWhenItChanges) {
  CLogCapture log;
  SLevelFile one = Sample(), two = Sample();
  two.theme = 2;
  ASSERT_TRUE(Load(one));
  ASSERT_TRUE(Load(one));
  // The capture covers the whole test, so the counts add up over the loads. Here two loads of
  // theme 1 in a row have read its pack once.
  EXPECT_EQ(log.Count("Load pack FX\\bg1.pack"), 1);
  ASSERT_TRUE(Load(two));
  // Pixel 100,100 is in column 3, row 3, which has no tile, so it shows the bare theme colour.
  EXPECT_EQ(Background(100, 100), kThemeColour[2]);
  EXPECT_EQ(level->loadedTheme, 2);
  ASSERT_TRUE(Load(one));
  // bg1 was freed for theme 2, so it is read again.
  EXPECT_EQ(log.Count("Load pack FX\\bg1.pack"), 2);
  EXPECT_EQ(log.Count("Load pack FX\\bg2.pack"), 1);
  EXPECT_EQ(Background(100, 100), kThemeColour[1]);
}

// One faulty level file and what must come of it. The edit is made on a new Sample(), so rows do
// not affect each other, and the sample's bomb and hero are present unless the edit overwrites
// them.
struct SBadCase {
  const char* name;
  std::function<void(SLevelFile&)> edit;
  std::string logFragment;  // one line holding this is written
  // Runs after the load with the log capture still open, so lines written by a CreatePersonages
  // call in here count towards logFragment too.
  std::function<void(CLevel&)> check;
};

// GoogleTest finds this by argument lookup and prints the row's sentence in a failure instead of
// its raw bytes.
void PrintTo(const SBadCase& c, std::ostream* os) { *os << c.name; }

const SBadCase kBadCases[] = {
    {"an item code above 15 leaves the cell empty", [](SLevelFile& f) { f.Cell(LAYER_ITEMS, 5, 5) = 200; },
     "level cell 5,5: item 200 is not 1 to 15",
     [](CLevel& l) {
       EXPECT_EQ(l.layers[LAYER_ITEMS][5 * LEVEL_COLS + 5], 0);
       EXPECT_EQ(l.bombsOnField, 1);  // the sample's own bomb
     }},
    {"a start value above 8 is ignored", [](SLevelFile& f) { f.Cell(LAYER_STARTS, 9, 9) = 12; },
     "level cell 9,9: start 12 is not 1 to 8",
     [](CLevel& l) {
       l.CreatePersonages();
       EXPECT_EQ(l.actorCount, 1);  // the hero only
     }},
    {"a second hero is ignored and the first stays",
     [](SLevelFile& f) {
       // With the sample's own hero at 4,4 this makes three starts. Cell 1,2 comes first whether
       // the grid is scanned by rows or by columns, so it is the one kept, and the other two are
       // dropped.
       f.Cell(LAYER_STARTS, 1, 2) = KIND_HERO;
       f.Cell(LAYER_STARTS, 17, 2) = KIND_HERO;
     },
     "level cell 4,4: a second hero start",
     [](CLevel& l) {
       EXPECT_EQ(l.layers[LAYER_STARTS][2 * LEVEL_COLS + 17], 0);
       EXPECT_TRUE(l.CreatePersonages());
       EXPECT_EQ(l.actorCount, 1);
       ASSERT_NE(l.hero, nullptr);
       EXPECT_FLOAT_EQ(l.hero->x, 1 * 32 + 16);
     }},
    {"no hero: the level runs without one", [](SLevelFile& f) { f.Cell(LAYER_STARTS, 4, 4) = 0; },
     "\"WARNING: Tobbin not found\" : WARNING: Tobbin not found",
     [](CLevel& l) {
       // False reports that no hero was made, but the play state stays at playing, so a caller
       // must not take it as a failed load.
       EXPECT_FALSE(l.CreatePersonages());
       EXPECT_EQ(l.hero, nullptr);
       EXPECT_EQ(l.playState, PS_PLAYING);
     }},
    {"a patrol running off the grid ends at the last column",
     [](SLevelFile& f) {
       f.Cell(LAYER_STARTS, 15, 8) = KIND_MONSTER_PASSIVE_1;
       f.Cell(LAYER_PATROL, 15, 8) = 250;
       f.Cell(LAYER_STARTS, 10, 9) = KIND_MONSTER_PASSIVE_2;
       f.Cell(LAYER_PATROL, 10, 9) = 9;  // exactly to the last column: kept
     },
     "level cell 15,8: patrol of 250 cells runs off the grid",
     [](CLevel& l) {
       // The last column is 19, so from column 15 only 4 more cells fit and 250 is cut to 4. From
       // column 10 a patrol of 9 ends on 19 and is kept whole.
       EXPECT_EQ(l.layers[LAYER_PATROL][8 * LEVEL_COLS + 15], 4);
       EXPECT_EQ(l.layers[LAYER_PATROL][9 * LEVEL_COLS + 10], 9);
       l.CreatePersonages();
       EXPECT_EQ(l.actorCount, 3);
     }},
    {"more than 64 waypoints keep the first 64",
     [](SLevelFile& f) {
       f.levelType = LEVEL_TYPE_BOSS;
       f.bossNumber = 9;  // no such boss: the path alone is tested
       // The 0x40 keeps each value nonzero even where i % 16 is 0, so no cell reads as empty and
       // the list is sure to overflow.
       for (int i = 0; i < LEVEL_CELLS; ++i) f.layers[LAYER_BOSS_PATH][i] = static_cast<uint8_t>(0x40 | (i % 16));
     },
     "boss path has more than 64 waypoints",
     [](CLevel& l) {
       l.CreatePersonages();
       ASSERT_EQ(l.waypointCount, LEVEL_MAX_WAYPOINTS);
       // Column by column: the 64th is column 4, row 3.
       EXPECT_EQ(l.waypoints[63].x, 32 * 4 + 64);
       EXPECT_EQ(l.waypoints[63].y, 32 * 3 + 64);
       EXPECT_EQ(l.boss, nullptr);
       // Orders repeat many times among the 64 entries, so the exact choice is random. What must
       // hold is that the result stays an index into the kept list.
       for (int k = 0; k < 50; ++k) {
         int next = l.NextWaypoint(k);
         EXPECT_GE(next, 0);
         EXPECT_LT(next, LEVEL_MAX_WAYPOINTS);
       }
     }},
};

// Platform values 60 to 255 are a modder's invisible walls: solid, drawn as
// nothing, asked of the registry never.
TEST_F(LevelLoad, PlatformValuesAboveTheTilesAreSolidAndDrawnAsNothing) {
  SLevelFile f = Sample();
  f.Cell(LAYER_PLATFORMS, 2, 3) = 60;
  f.Cell(LAYER_PLATFORMS, 8, 10) = 255;
  f.Cell(LAYER_PLATFORMS, 9, 10) = 1;
  CLogCapture log;
  ASSERT_TRUE(Load(f));
  EXPECT_EQ(log.Count("platform tile"), 0);
  EXPECT_EQ(level->layers[LAYER_PLATFORMS][3 * LEVEL_COLS + 2], 60);
  EXPECT_TRUE(level->IsSolid(2 * 32 + 5, 3 * 32 + 5));
  EXPECT_TRUE(level->IsSolid(8 * 32 + 5, 10 * 32 + 5));
  // Steps of 7 px give 25 points in each cell, in both its left and right halves, so a tile drawn
  // through the mask would be noticed.
  for (int y = 0; y < 32; y += 7)
    for (int x = 0; x < 32; x += 7) {
      EXPECT_EQ(Background(2 * 32 + x, 3 * 32 + y), kThemeColour[1]);
      EXPECT_EQ(Background(8 * 32 + x, 10 * 32 + y), kThemeColour[1]);
    }
  EXPECT_EQ(Background(9 * 32 + 2, 10 * 32 + 2), kTileColour);  // a real tile beside it still shows
  // A body falls onto the invisible cell and stands on it.
  CTestActor* a = new CTestActor(level.get(), 0, 8 * 32 + 16, 200);
  a->ay = 0.001f;
  for (int i = 0; i < 100; ++i) level->MovementPass(20);
  // Row 10 begins at y 320 and a standing body rests one pixel above it, at 319. The fall takes
  // about 24 of the 100 passes, so the rest also show that it stays there.
  EXPECT_FLOAT_EQ(a->y, 10 * 32 - 1);
  EXPECT_FLOAT_EQ(a->vy, 0);
}

class LevelBadFile : public LevelDataTest, public ::testing::WithParamInterface<SBadCase> {};

TEST_P(LevelBadFile, IsPlayedTheWayAModderExpects) {
  const SBadCase& c = GetParam();
  SLevelFile f = Sample();
  c.edit(f);
  // Opened before the load, so that it catches lines from both the load and the row's check.
  CLogCapture log;
  ASSERT_TRUE(Load(f));
  c.check(*level);
  // Counted before the second load, which would write the same line again.
  EXPECT_EQ(log.Count(c.logFragment), 1) << c.logFragment;
  // And it plays, through its intro.
  ASSERT_TRUE(Load(f));
  // This is 6 s of game time, enough to outlast the intro. The level was loaded afresh because the
  // row's check may already have created actors by hand.
  for (int i = 0; i < 300; ++i) Frame(20);
  EXPECT_EQ(level->phase, PHASE_RUNNING);
}

// Tests are named by index because the row names hold spaces and punctuation, which GoogleTest
// does not allow in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, LevelBadFile, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<SBadCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LevelLoad, AShortFileReadsItsMissingBytesAsEmpty) {
  // A full level first, then one cut inside the items layer.
  SLevelFile full = Sample();
  // Set only in the full level, so if the cut file left old layer contents in place, this cell
  // would show it.
  full.Cell(LAYER_BONUS_SPOTS, 3, 3) = 1;
  ASSERT_TRUE(Load(full));
  std::vector<uint8_t> bytes = WriteLevelFile(Sample());
  bytes.resize(400);
  CLogCapture log;
  ASSERT_TRUE(level->LoadLevelData("cut", bytes.data(), bytes.size()));
  EXPECT_EQ(log.Count("level file is 400 bytes, not 2132"), 1);
  EXPECT_TRUE(level->IsSolid(3 * 32, 5 * 32));
  EXPECT_EQ(level->layers[LAYER_BONUS_SPOTS][3 * LEVEL_COLS + 3], 0);
  // The starts layer is past the cut, so the hero's cell reads 0 and CreatePersonages finds no
  // hero.
  EXPECT_EQ(level->layers[LAYER_STARTS][4 * LEVEL_COLS + 4], 0);
  EXPECT_FALSE(level->CreatePersonages());
}

TEST_F(LevelTest, SolidCellsClampTheirColumnAndRow) {
  level->layers[LAYER_PLATFORMS][3 * LEVEL_COLS + 0] = 1;   // col 0, row 3
  level->layers[LAYER_PLATFORMS][3 * LEVEL_COLS + 19] = 1;  // col 19, row 3
  level->layers[LAYER_PLATFORMS][0 * LEVEL_COLS + 3] = 1;   // col 3, row 0
  // Here y 100 is row 3. Negative x is held to column 0, and 700, which would be column 21, is
  // held to column 19.
  EXPECT_TRUE(level->IsSolid(-5, 100));
  EXPECT_TRUE(level->IsSolid(-100000, 100));
  EXPECT_TRUE(level->IsSolid(700, 100));
  EXPECT_TRUE(level->IsSolid(100, -40));
  EXPECT_FALSE(level->IsSolid(100, 40));
  // A y far below the field is held to the last row, which is empty in column 3.
  EXPECT_FALSE(level->IsSolid(100, 10000));

  level->layers[LAYER_PLATFORMS][5 * LEVEL_COLS + 2] = 1;  // x 64..95 at row 5
  EXPECT_TRUE(level->IsRowClear(100, 100, 170));
  EXPECT_TRUE(level->IsRowClear(0, 64, 170));  // tests x 0 and 32, not 64
  // The row is sampled every 32 px from the smaller x, with the end left out. An end of 65
  // therefore adds a look at 64, the first pixel of the tile, which an end of 64 did not.
  EXPECT_FALSE(level->IsRowClear(0, 65, 170));
  EXPECT_FALSE(level->IsRowClear(65, 0, 170));
  EXPECT_TRUE(level->IsRowClear(96, 300, 170));
  // Far off the field every x reads an edge column, and the looks keep their
  // 32 px step from the first x.
  EXPECT_FALSE(level->IsRowClear(100, INT32_MAX, 100));  // the wall at col 19
  EXPECT_FALSE(level->IsRowClear(INT32_MIN, 300, 100));  // the wall at col 0
  // Nothing in row 5 stops this search, so it has to cope with the upper end, where adding 32 to a
  // 32-bit x would overflow.
  EXPECT_TRUE(level->IsRowClear(96, INT32_MAX, 170));
  // INT32_MIN is a multiple of 32, so a start one above it gives looks at 1, 33 and 65. Whether 65
  // is below the end decides the answer here and in the next check.
  EXPECT_TRUE(level->IsRowClear(INT32_MIN + 1, 65, 170));  // ..., -31, 1, 33
  EXPECT_FALSE(level->IsRowClear(INT32_MIN + 1, 66, 170));  // and 65
  EXPECT_TRUE(level->IsRowClear(INT32_MIN, -1, 170));
}

TEST_F(LevelTest, WaypointsAreVisitedByOrderAndSharedOrdersAreDrawnAtRandom) {
  // With no waypoints in the list there is nothing to go to, and the answer is -1.
  EXPECT_EQ(level->NextWaypoint(-1), -1);
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BOSS);
  f.bossNumber = 0;
  ASSERT_TRUE(Load(f));
  level->CreatePersonages();
  // A boss level without path cells still gets one built-in waypoint, so a boss has somewhere to
  // go.
  ASSERT_EQ(level->waypointCount, 1);
  EXPECT_EQ(level->waypoints[0].x, 352);
  EXPECT_EQ(level->waypoints[0].y, 224);
  EXPECT_EQ(level->waypoints[0].mode, 1);
  EXPECT_EQ(level->waypoints[0].variant, 1);
  EXPECT_EQ(level->waypoints[0].order, 1);

  // Cells (1, 2) order 1, (3, 0) order 2, (5, 1) order 1: list order 0, 1, 2.
  f.Cell(LAYER_BOSS_PATH, 1, 2) = 0x80 | 0x20 | 1;
  f.Cell(LAYER_BOSS_PATH, 3, 0) = 2;
  f.Cell(LAYER_BOSS_PATH, 5, 1) = 1;
  ASSERT_TRUE(Load(f));
  level->CreatePersonages();
  // Three and not four: the list is rebuilt on each load, and the built-in waypoint is gone once
  // the file has its own.
  ASSERT_EQ(level->waypointCount, 3);
  EXPECT_EQ(level->waypoints[0].mode, 2);
  EXPECT_EQ(level->waypoints[0].variant, 2);
  EXPECT_EQ(level->waypoints[0].x, 32 + 64);
  EXPECT_EQ(level->waypoints[0].y, 64 + 64);
  EXPECT_EQ(level->NextWaypoint(0), 1);
  EXPECT_EQ(level->NextWaypoint(2), 1);
  int seen[3] = {};
  // Waypoint 1 has the highest order, so the next one wraps round to order 1, which 0 and 2 share.
  // An even draw gives about 200 each in 400 calls, so 150 leaves wide room for chance.
  for (int i = 0; i < 400; ++i) ++seen[level->NextWaypoint(1)];
  EXPECT_EQ(seen[1], 0);
  EXPECT_GT(seen[0], 150);
  EXPECT_GT(seen[2], 150);
  // A current index of -1 means no waypoint yet and starts at the lowest order, so entry 1 with
  // order 2 cannot come up.
  for (int i = 0; i < 50; ++i) EXPECT_NE(level->NextWaypoint(-1), 1);
}

TEST_F(LevelTest, BombSpotsTakeTheNthFreeCellAndAnEnabledKind) {
  SLevelFile f = EmptyLevel();
  f.bombKindOn[2] = 1;  // kind 3 only
  // Filled column by column, the order in which the search counts free cells. The cell holding an
  // item is left out.
  std::vector<int> eligible;
  for (int col : {2, 9, 15})
    for (int row : {4, 11}) f.Cell(LAYER_BOMB_SPOTS, col, row) = 1;
  f.Cell(LAYER_ITEMS, 9, 4) = 7;  // taken
  ASSERT_TRUE(Load(f));
  for (int col : {2, 9, 15})
    for (int row : {4, 11})
      if (!(col == 9 && row == 4)) eligible.push_back(row * LEVEL_COLS + col);
  for (uint32_t seed = 1; seed < 30; ++seed) {
    // Reads the first random number, then seeds again so that the search draws the same one. With
    // five free cells, n = 63 gives 63 % 5 = 3, which is column 15, row 4.
    GameSrand(seed);
    const int n = GameRand() % LEVEL_CELLS;
    GameSrand(seed);
    int32_t col = -1, row = -1, kind = -1;
    ASSERT_TRUE(level->FindBombSpot(col, row, kind));
    EXPECT_EQ(row * LEVEL_COLS + col, eligible[n % eligible.size()]);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(level->bombSpotFree, 1);
  }

  // With no kind enabled no random number is drawn.
  level->anyBombKind = 0;
  GameSrand(5);
  int32_t col, row, kind;
  EXPECT_FALSE(level->FindBombSpot(col, row, kind));
  // If the refused search had drawn a number, this one would differ from the first number after
  // the same seed.
  const int next = GameRand();
  GameSrand(5);
  EXPECT_EQ(GameRand(), next);

  // Bonus kinds: the (m mod count)-th enabled flag of ten.
  level->bonusKindOn[1] = level->bonusKindOn[8] = 1;
  level->anyBonusKind = 1;
  for (int i = 0; i < LEVEL_CELLS; ++i) level->layers[LAYER_BONUS_SPOTS][i] = i == 33;
  std::set<int> codes;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(level->FindBonusSpot(col, row, kind));
    EXPECT_EQ(row * LEVEL_COLS + col, 33);
    codes.insert(kind);
  }
  EXPECT_EQ(codes, (std::set<int>{7, 14}));
  // The only bonus spot now holds an item, so no free cell is left and the search fails even
  // though kinds are enabled.
  level->layers[LAYER_ITEMS][33] = 6;
  EXPECT_FALSE(level->FindBonusSpot(col, row, kind));
  EXPECT_EQ(level->bonusSpotFree, 0);
}

TEST_F(LevelTest, AimingPrefersTheNearestMonsterInsideTheCone) {
  new CTestActor(level.get(), KIND_MONSTER_FLY_1, 500, 200);    // straight ahead, far
  new CTestActor(level.get(), KIND_MONSTER_ACTIVE_1, 300, 220);  // nearer, a little off the line
  new CTestActor(level.get(), KIND_MONSTER_ACTIVE_2, 150, 200);  // behind
  new CTestActor(level.get(), KIND_COIN, 250, 200);              // not a target
  new CTestActor(level.get(), KIND_BOSS, 260, 300);              // too steep
  // Starts at a value no result can have, so that a vy left unwritten is noticed.
  float vy = 5;
  // Direction 2 looks towards larger x. The target at 300,220 is 100 px across and 20 px down, so
  // vy is 0.2 * 0.4 = 0.08; the sign of the speed passed in has no effect on it.
  ASSERT_TRUE(level->AimAtMonster(200, 200, 2, -0.4f, vy));
  EXPECT_FLOAT_EQ(vy, 20.0f / 100.0f * 0.4f);
  // Direction 1 looks towards smaller x and finds the monster at 150,200, level with the shooter,
  // so vy is 0.
  ASSERT_TRUE(level->AimAtMonster(200, 200, 1, 0.4f, vy));
  EXPECT_FLOAT_EQ(vy, 0);
  EXPECT_FALSE(level->AimAtMonster(100, 200, 1, 0.4f, vy));
  EXPECT_FLOAT_EQ(vy, 0);
  EXPECT_FALSE(level->AimAtMonster(200, 200, 3, 0.4f, vy));
}

TEST_F(LevelTest, CollectedLettersComeBackInTheNextLevelAndLyingOnesDoNot) {
  Start(EmptyLevel());
  level->letterInPlay[1] = 1;  // collected, its actor parked
  level->letterInPlay[3] = 1;  // lying in the field
  // The constructor's last argument counts letters from 1, while the level's arrays count from 0:
  // letter 4 belongs at index 3.
  CLetter* lying = new CLetter(level.get(), 100, 100, 0, 0, 4);
  lying->state = LETTER_ON_FIELD;
  level->letters[3] = lying;
  SLevelFile f = EmptyLevel();
  f.Cell(LAYER_STARTS, 3, 3) = KIND_HERO;
  ASSERT_TRUE(Load(f));
  EXPECT_EQ(level->lettersKept[1], 1);
  EXPECT_EQ(level->lettersKept[3], 0);
  EXPECT_EQ(level->letters[3], nullptr);
  // Cleared so that the letter's return can rest only on lettersKept, which the load filled.
  level->letterInPlay[1] = level->letterInPlay[3] = 0;
  ASSERT_TRUE(level->CreatePersonages());
  ASSERT_EQ(CountKind(KIND_INERT), 1);
  // The returning letter takes slot 0, ahead of the hero made by the same call.
  CLetter* back = dynamic_cast<CLetter*>(level->actors[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->state, LETTER_FLYING_UP);
  EXPECT_FLOAT_EQ(back->vx, 0);
  EXPECT_FLOAT_EQ(back->ay, 0);
}

}  // namespace
