// The level checker's hero moves against the game itself: runs and jumps
// played by zandrel-tool level play, and the checker's prediction of the
// same keys frame by frame, which must give the very positions the trace
// records.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "game/level_fixture.h"
#include "level_check/hero_moves.h"
#include "resources/properties_writer.h"
#include "tools/tool_runner.h"

#ifdef ZANDREL_TOOL_PATH

namespace {

const SHeroTuning kHero = {150, 140, 320, 200};

// A floor with a hole at columns 15 and 16 under a platform at row 8, a
// block at (8, 13), a platform at row 11 over the hero's start, and a walker
// out of everyone's way at the top so the level is not won at once.
SLevelFile TraceLevel() {
  SLevelFile f = EmptyLevel();
  for (int col = 0; col < LEVEL_COLS; ++col)
    if (col != 15 && col != 16) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  f.Cell(LAYER_PLATFORMS, 8, 13) = 1;
  for (int col = 2; col <= 5; ++col) f.Cell(LAYER_PLATFORMS, col, 11) = 1;
  for (int col = 13; col <= 18; ++col) f.Cell(LAYER_PLATFORMS, col, 8) = 1;
  for (int col = 9; col <= 12; ++col) f.Cell(LAYER_PLATFORMS, col, 4) = 1;
  f.Cell(LAYER_STARTS, 3, 13) = KIND_HERO;
  f.Cell(LAYER_STARTS, 9, 3) = KIND_MONSTER_PASSIVE_1;
  f.Cell(LAYER_PATROL, 9, 3) = 2;
  return f;
}

struct SHeroRow {
  int ms;
  float x, y, vx, vy;
  int state;
};

std::vector<SHeroRow> HeroRows(const std::string& csv) {
  std::vector<SHeroRow> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) f.push_back(cell);
    if (f.size() != 8 || std::atoi(f[2].c_str()) != KIND_HERO) continue;
    rows.push_back({std::atoi(f[0].c_str()), std::strtof(f[3].c_str(), nullptr), std::strtof(f[4].c_str(), nullptr),
                    std::strtof(f[5].c_str(), nullptr), std::strtof(f[6].c_str(), nullptr), std::atoi(f[7].c_str())});
  }
  return rows;
}

class CheckerAgainstTrace : public LevelDataTest {
protected:
  void SetUp() override {
    LevelDataTest::SetUp();
    CPropertiesWriter props;
    for (const auto& [name, value] : STuning().values) props.AddInt(name, value);
    props.AddInt("HERO_RUN_VX", kHero.runVx);
    props.AddInt("HERO_FLY_VX", kHero.flyVx);
    props.AddInt("HERO_JUMP_VY", kHero.jumpVy);
    props.AddInt("HERO_JUMP_TIME", kHero.jumpTime);
    props.AddInt("MP1_RUN_VX", 50);
    ASSERT_TRUE(props.WriteFile("FX\\PROPERTIES\\all.qxprps10"));
    WriteWholeFile(levelPath, WriteLevelFile(level));
  }
  SLevelFile level = TraceLevel();
  CTempDir out{"zandrel-checker-trace"};
  std::string levelPath = out.File("level.qxlscr10");
};

struct SRunCase {
  const char* what;
  const char* script;
  int ms;
  bool wraps = false;  // comes back at the other side or at the top
};

const SRunCase kRuns[] = {
    {"a run into the block", "6000 key right down\n7600 key right up\n", 8000},
    {"a full jump up through the platform above, landing on it", "6000 key up down\n6400 key up up\n", 8000},
    {"a short hop while running, and on into the hole", "6000 key right down\n6250 key up down\n6330 key up up\n", 9000},
    {"a run left out of the screen's side, back in at the right, down the hole, in from the top",
     "6000 key left down\n7500 key left up\n", 10000, true},
    {"a jump over the block, then a jump onto the platform from the floor beside it",
     "6000 key right down\n6650 key up down\n6850 key up up\n7700 key right up\n7800 key up down\n8050 key up up\n"
     "8200 key right down\n8500 key right up\n",
     10000},
    {"turning in the air", "6000 key right down\n6100 key up down\n6300 key up up\n6350 key right up\n6360 key left down\n"
                           "7000 key left up\n",
     8000},
};

TEST_F(CheckerAgainstTrace, PredictsThePositionsLevelPlayTraces) {
  const float rise = static_cast<float>(kHero.jumpVy) / 1000.0f;
  for (const SRunCase& c : kRuns) {
    SCOPED_TRACE(c.what);
    const std::string script = out.File("script.txt"), trace = out.File("trace.csv");
    WriteWholeFile(script, c.script);
    SRunResult r = RunProgram(ZANDREL_TOOL_PATH, {"level", "play", "--data", root.Path(), levelPath, "--ms",
                                                  std::to_string(c.ms), "--script", script, "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<SHeroRow> rows = HeroRows(ReadWholeFile(trace));
    // From the first frame the hero plays on (state 5), standing still.
    size_t first = 0;
    while (first < rows.size() && rows[first].state != 5) ++first;
    ASSERT_LT(first + 100, rows.size());
    ASSERT_EQ(rows[first].vx, 0.0f);

    // The keys of each frame as the hero took them: the speed it set
    // (its sign) and the rise: held while the rise speed is set, pressed
    // on the frame before the rise starts (the take-off).
    std::vector<std::pair<SHeroKeys, float>> frames;
    size_t last = first;
    for (size_t i = first; i + 1 < rows.size() && rows[i + 1].state == 5; ++i) {
      SHeroKeys keys;
      keys.h = rows[i].vx < 0 ? -1 : rows[i].vx > 0 ? 1 : 0;
      keys.up = rows[i].vy == -rise || rows[i + 1].vy == -rise;
      frames.push_back({keys, static_cast<float>(rows[i + 1].ms - rows[i].ms)});
      last = i + 1;
    }
    SHeroBody start{rows[first].x, rows[first].y, 0.0f, rows[first].vy};
    const std::vector<SHeroBody> predicted = PredictHeroRun(level.layers[LAYER_PLATFORMS], start, kHero, frames);
    ASSERT_EQ(predicted.size(), last - first);
    int jumps = 0, wrongs = 0, wraps = 0;
    for (size_t k = 0; k < predicted.size() && wrongs < 5; ++k) {
      const SHeroRow& row = rows[first + 1 + k];
      jumps += frames[k].first.up;
      const SHeroRow& before = rows[first + k];
      wraps += std::fabs(row.x - before.x) > 300 || before.y - row.y > 300;
      if (predicted[k].x != row.x || predicted[k].y != row.y) {
        ++wrongs;
        ADD_FAILURE() << "frame at " << row.ms << " ms: predicted (" << predicted[k].x << ", " << predicted[k].y
                      << "), traced (" << row.x << ", " << row.y << ")";
      }
    }
    // The run did something: the hero moved, and jumped where the script says.
    EXPECT_TRUE(rows[last].x != rows[first].x || rows[last].y != rows[first].y);
    EXPECT_EQ(jumps > 0, std::string(c.script).find("key up") != std::string::npos);
    if (c.wraps) EXPECT_GE(wraps, 2);
  }
}

}  // namespace

#endif  // ZANDREL_TOOL_PATH
