#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/autotile.h"
#include "editor/editor_model.h"
#include "game/actors/personage.h"
#include "level_text.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The map the level text was written from, kept in its comment lines: 15
// rows of 20 characters after "# ".
std::vector<std::string> MapOfText(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() == 2 + LEVEL_COLS && line.compare(0, 2, "# ") == 0 &&
        line.find_first_not_of(".=ldHabcfgpqB$X12345JFTSMZRNUL", 2) == std::string::npos)
      rows.push_back(line.substr(2));
    else if (!rows.empty() && rows.size() < LEVEL_ROWS)
      rows.clear();
    if (rows.size() == LEVEL_ROWS) break;
  }
  return rows;
}

}  // namespace

// Every campaign level's solid cells get the tiles the data build gave them,
// except the ledges and decorative blocks its maps force by hand; and the
// editor loads and saves each level byte for byte, taking exactly the forced
// cells that differ from the rule as forced.
TEST(EditorAutotile, PicksTheTilesTheOpenSetWasBuiltWith) {
#ifndef ZANDREL_LEVEL_SOURCES
  GTEST_SKIP() << "no level sources";
#else
  int compared = 0;
  for (int n = 1; n <= 125; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/level%03d.txt", ZANDREL_LEVEL_SOURCES, n);
    std::string text = ReadText(name);
    ASSERT_FALSE(text.empty()) << name;
    SLevelFile level = ParseLevelText(text, name);
    std::vector<std::string> map = MapOfText(text);
    ASSERT_EQ(map.size(), static_cast<size_t>(LEVEL_ROWS)) << name;
    CEditorModel model;
    model.Load(level);
    EXPECT_EQ(model.FileBytes(), WriteLevelFile(level)) << name;
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      for (int col = 0; col < LEVEL_COLS; ++col) {
        const char ch = map[row][col];
        const uint8_t stored = level.Cell(LAYER_PLATFORMS, col, row);
        const uint8_t picked = AutotileCell(level.layers[LAYER_PLATFORMS], level.theme, col, row);
        EXPECT_EQ(stored != 0, ch == '=' || ch == 'l' || ch == 'd') << name << " cell " << col << "," << row;
        if (ch == '=') {
          EXPECT_EQ(picked, stored) << name << " cell " << col << "," << row;
          EXPECT_FALSE(model.IsForced(col, row)) << name << " cell " << col << "," << row;
          ++compared;
        } else if (ch == 'l' || ch == 'd') {
          EXPECT_EQ(model.IsForced(col, row), picked != stored) << name << " cell " << col << "," << row;
        }
      }
    }
  }
  EXPECT_GT(compared, 125 * 20);
#endif
}

TEST(EditorAutotile, ShapesOfPlatforms) {
  SLevelFile level;
  auto put = [&](int col, int row) { level.Cell(LAYER_PLATFORMS, col, row) = 1; };
  // A run of three in row 5, a column of three in column 10 (rows 8..10),
  // a single block, and a run across the screen's side in row 12.
  for (int c = 3; c <= 5; ++c) put(c, 5);
  for (int r = 8; r <= 10; ++r) put(10, r);
  put(15, 2);
  put(0, 12);
  put(19, 12);
  const uint8_t* p = level.layers[LAYER_PLATFORMS];
  struct {
    int col, row, theme, tile;
  } cases[] = {
      {3, 5, 1, TILE_LEFT_END},       {4, 5, 1, TILE_MIDDLE},  // rhythm (4 + 10) % 4 = 2
      {5, 5, 1, TILE_RIGHT_END},      {10, 8, 1, TILE_WALL_TOP}, {10, 9, 1, TILE_WALL_MIDDLE},
      {10, 10, 1, TILE_WALL_BOTTOM},  {15, 2, 1, TILE_SINGLE},   {0, 12, 1, TILE_RIGHT_END},  // the run goes on from column 19
      {19, 12, 1, TILE_LEFT_END},    {15, 2, 3, 24 + TILE_SINGLE}, {3, 5, 5, 48 + TILE_LEFT_END},
      {14, 2, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutotileCell(p, c.theme, c.col, c.row), c.tile) << c.col << "," << c.row << " theme " << c.theme;
  EXPECT_EQ(TileOf(5, TILE_DECOR), 48 + TILE_SINGLE);
  EXPECT_EQ(TileOf(9, TILE_FILL), TILE_FILL);  // an unknown world draws with the first one's
}

// Drawing re-picks the neighbours, a forced tile stays through its
// neighbours' changes and keeps its role through a theme change.
TEST(EditorModel, PlatformsForcedTilesAndThemes) {
  CEditorModel model;
  const SLevelFile& lv = model.Level();
  ASSERT_TRUE(model.PlacePlatform(4, 6));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 4, 6), TILE_SINGLE);
  ASSERT_TRUE(model.PlacePlatform(5, 6));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 4, 6), TILE_LEFT_END);
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 5, 6), TILE_RIGHT_END);
  EXPECT_FALSE(model.PlacePlatform(5, 6)) << "drawing over a platform changes nothing";
  ASSERT_TRUE(model.ForceTile(6, 6, TILE_DECOR));
  EXPECT_TRUE(model.IsForced(6, 6));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 5, 6), TILE_MIDDLE_1);  // now between two solids: (5 + 12) % 4 = 1
  ASSERT_TRUE(model.PlacePlatform(7, 6));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 6, 6), TILE_DECOR);
  ASSERT_TRUE(model.SetTheme(2));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 4, 6), 12 + TILE_LEFT_END);
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 6, 6), 12 + TILE_DECOR);
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 7, 6), 12 + TILE_RIGHT_END);
  // A tile forced to what the rule picks anyway is no longer forced.
  model.ForceTile(4, 6, 12 + TILE_LEFT_END);
  EXPECT_FALSE(model.IsForced(4, 6));
  ASSERT_TRUE(model.ErasePlatform(5, 6));
  EXPECT_EQ(lv.Cell(LAYER_PLATFORMS, 4, 6), 12 + TILE_SINGLE);
  // One hero: placing it again moves it.
  ASSERT_TRUE(model.PlaceStart(2, 3, KIND_HERO));
  ASSERT_TRUE(model.PlaceStart(8, 3, KIND_HERO));
  EXPECT_EQ(lv.Cell(LAYER_STARTS, 2, 3), 0);
  EXPECT_EQ(lv.Cell(LAYER_STARTS, 8, 3), KIND_HERO);
}

// A walker's patrol runs to its platform's end (column 18 at the latest) and
// can be dragged shorter, never past the platform.
TEST(EditorModel, WalkerPatrols) {
  CEditorModel model;
  model.BeginStroke();
  for (int c = 2; c < LEVEL_COLS; ++c) model.PlacePlatform(c, 10);
  model.EndStroke();
  EXPECT_EQ(model.UndoDepth(), 1u) << "a stroke is one step";
  ASSERT_TRUE(model.PlaceStart(4, 9, KIND_MONSTER_PASSIVE_1));
  EXPECT_EQ(model.Level().Cell(LAYER_PATROL, 4, 9), 14);  // to column 18
  ASSERT_TRUE(model.SetPatrolEnd(4, 9, 9));
  EXPECT_EQ(model.Level().Cell(LAYER_PATROL, 4, 9), 5);
  model.SetPatrolEnd(4, 9, 30);
  EXPECT_EQ(model.Level().Cell(LAYER_PATROL, 4, 9), 14);
  model.SetPatrolEnd(4, 9, 1);
  EXPECT_EQ(model.Level().Cell(LAYER_PATROL, 4, 9), 0);
  EXPECT_FALSE(model.SetPatrolEnd(5, 9, 8)) << "no walker there";
  ASSERT_TRUE(model.PlaceWaypoint(3, 3, 1, 2));
  ASSERT_TRUE(model.PlaceWaypoint(6, 3, 2, 1));
  EXPECT_EQ(model.Level().Cell(LAYER_BOSS_PATH, 3, 3), WaypointByte(1, 2, 1));
  EXPECT_EQ(model.Level().Cell(LAYER_BOSS_PATH, 6, 3), WaypointByte(2, 1, 2));
  // Erasing takes the top thing first: the walker, then the platform.
  ASSERT_TRUE(model.EraseTop(4, 9));
  EXPECT_EQ(model.Level().Cell(LAYER_STARTS, 4, 9), 0);
  EXPECT_EQ(model.Level().Cell(LAYER_PATROL, 4, 9), 0);
}

// A long seeded run of random edits, strokes, undos and redos: undoing to
// any depth gives the level that stood there, and undoing everything gives
// the level it started from.
TEST(EditorModel, UndoRedoOverALongRandomEditRun) {
  std::mt19937 rng(20270103);
  CEditorModel model;
  SLevelFile start = NewEditorLevel();
  start.Cell(LAYER_PLATFORMS, 0, 14) = 7;  // a forced tile the run may overwrite
  model.Load(start);
  std::vector<std::vector<uint8_t>> history = {model.FileBytes()};
  std::vector<std::array<bool, LEVEL_CELLS>> forcedHistory;
  auto forced = [&] {
    std::array<bool, LEVEL_CELLS> f{};
    for (int i = 0; i < LEVEL_CELLS; ++i) f[i] = model.IsForced(i % LEVEL_COLS, i / LEVEL_COLS);
    return f;
  };
  forcedHistory.push_back(forced());
  size_t position = 0;  // history[position] is the level now
  auto edit = [&] {
    const int col = static_cast<int>(rng() % LEVEL_COLS), row = static_cast<int>(rng() % LEVEL_ROWS);
    switch (rng() % 12) {
      case 0: case 1: case 2: return model.PlacePlatform(col, row);
      case 3: return model.ErasePlatform(col, row);
      case 4: return model.ForceTile(col, row, static_cast<uint8_t>(1 + rng() % 70));
      case 5: return model.PlaceStart(col, row, static_cast<uint8_t>(1 + rng() % 8));
      case 6: return model.PlaceItem(col, row, static_cast<uint8_t>(1 + rng() % 15));
      case 7: return rng() % 2 ? model.PlaceBombSpot(col, row) : model.PlaceBonusSpot(col, row);
      case 8: return model.PlaceWaypoint(col, row, static_cast<int>(rng() % 3), static_cast<int>(rng() % 4));
      case 9: return model.EraseTop(col, row);
      case 10: return model.SetTheme(static_cast<uint8_t>(1 + rng() % 5));
      default: return model.SetBombKind(static_cast<int>(rng() % 5), rng() % 2);
    }
  };
  for (int i = 0; i < 3000; ++i) {
    const unsigned what = rng() % 10;
    bool changed = false;
    if (what < 6) {
      changed = edit();
    } else if (what == 6) {
      model.BeginStroke();
      for (int k = 0; k < 6; ++k) changed |= edit();
      model.EndStroke();
    } else if (what < 9) {
      if (model.Undo()) {
        ASSERT_GT(position, 0u);
        --position;
        ASSERT_EQ(model.FileBytes(), history[position]) << "undo at step " << i;
        ASSERT_EQ(forced(), forcedHistory[position]) << "undo at step " << i;
      } else {
        ASSERT_EQ(position, 0u);
      }
      continue;
    } else {
      if (model.Redo()) {
        ++position;
        ASSERT_LT(position, history.size());
        ASSERT_EQ(model.FileBytes(), history[position]) << "redo at step " << i;
      }
      continue;
    }
    if (!changed) continue;
    history.resize(position + 1);
    forcedHistory.resize(position + 1);
    history.push_back(model.FileBytes());
    forcedHistory.push_back(forced());
    ++position;
    ASSERT_EQ(model.UndoDepth(), position);
    ASSERT_FALSE(model.CanRedo());
  }
  ASSERT_GT(position, 200u);
  const std::vector<uint8_t> end = model.FileBytes();
  while (model.Undo()) {
  }
  EXPECT_EQ(model.FileBytes(), WriteLevelFile(start));
  EXPECT_TRUE(model.IsForced(0, 14));
  while (model.Redo()) {
  }
  EXPECT_EQ(model.FileBytes(), end);
}

// The checker's verdict follows every change and undo.
TEST(EditorModel, ProblemsFollowTheLevel) {
  CEditorModel model;
  EXPECT_FALSE(model.Problems().empty()) << "an empty level has no hero";
  for (int c = 0; c < LEVEL_COLS; ++c) model.PlacePlatform(c, 14);
  model.PlaceStart(9, 13, KIND_HERO);
  model.PlaceStart(4, 13, KIND_MONSTER_PASSIVE_1);
  model.SetPatrolEnd(4, 13, 8);
  model.PlaceBombSpot(12, 13);
  std::vector<SLevelProblem> mine = model.Problems();
  std::vector<SLevelProblem> direct = CheckLevel(model.Level(), model.Options());
  ASSERT_EQ(mine.size(), direct.size());
  for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(FormatProblem(mine[i]), FormatProblem(direct[i]));
  EXPECT_TRUE(model.Reach()[13 * LEVEL_COLS + 9]);
  // An item in a closed box out of reach is a problem of its cell.
  for (int c = 1; c <= 3; ++c) {
    model.PlacePlatform(c, 2);
    model.PlacePlatform(c, 4);
  }
  model.PlacePlatform(1, 3);
  model.PlacePlatform(3, 3);
  model.PlaceItem(2, 3, 6);
  EXPECT_FALSE(model.Reach()[3 * LEVEL_COLS + 2]);
  EXPECT_FALSE(model.ProblemsAt(2, 3).empty());
  model.Undo();
  EXPECT_TRUE(model.ProblemsAt(2, 3).empty());
}
