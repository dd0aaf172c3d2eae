// Passive walkers that walk in place: every campaign level played headless
// by zandrel-tool level play for 20 s after its intro, and no walker may keep
// a speed while its x stays within 1 px for 3 s. A level of the test's own
// with a patrol into column 19 shows that the watch sees one.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "game/level_fixture.h"
#include "resources/properties_writer.h"
#include "tools/tool_runner.h"

#ifdef ZANDREL_TOOL_PATH

namespace {

constexpr int kPlayMs = LEVEL_INTRO_MS + 20000;
constexpr int kStuckMs = 3000;

// "slot N at x X from T ms" for every walker (kind 7 or 8) whose speed stays
// non-zero while its x stays within 1 px of where the stretch began, for
// kStuckMs or more.
std::vector<std::string> WalkersInPlace(const std::string& csv) {
  struct SWatch {
    bool on = false;
    bool reported = false;
    float x = 0, lastX = 0;
    int since = 0;
  };
  std::map<int, SWatch> slots;
  std::vector<std::string> found;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    int ms = 0, slot = 0, kind = 0;
    float x = 0, y = 0, vx = 0;
    if (std::sscanf(line.c_str(), "%d,%d,%d,%f,%f,%f", &ms, &slot, &kind, &x, &y, &vx) != 6) continue;
    SWatch& w = slots[slot];
    const bool walker = kind == KIND_MONSTER_PASSIVE_1 || kind == KIND_MONSTER_PASSIVE_2;
    // Another actor in the slot (a deletion moves the last one in) starts afresh.
    if (!walker || vx == 0 || !w.on || std::fabs(x - w.x) > 1.0f || std::fabs(x - w.lastX) > 8.0f) {
      w.on = walker && vx != 0;
      w.reported = false;
      w.x = x;
      w.since = ms;
    } else if (!w.reported && ms - w.since >= kStuckMs) {
      w.reported = true;
      found.push_back("slot " + std::to_string(slot) + " at x " + std::to_string(static_cast<int>(x)) + " from " +
                      std::to_string(w.since) + " ms");
    }
    w.lastX = x;
  }
  return found;
}

SRunResult Play(const std::string& root, const std::string& level, const std::string& trace) {
  return RunProgram(ZANDREL_TOOL_PATH,
                    {"level", "play", "--data", root, level, "--ms", std::to_string(kPlayMs), "--trace", trace});
}

class WalkersInPlaceWatch : public LevelDataTest {};

TEST_F(WalkersInPlaceWatch, SeesAWalkerWhosePatrolEndsInColumn19) {
  CPropertiesWriter props;
  for (const auto& [name, value] : STuning().values) props.AddInt(name, value);
  props.AddInt("MP1_RUN_VX", 50);
  props.AddInt("MP2_RUN_VX", 60);
  props.AddInt("MP2_STAY_TIME", 1500);
  ASSERT_TRUE(props.WriteFile("FX\\PROPERTIES\\all.qxprps10"));
  CTempDir out("zandrel-walkers");
  struct SCase {
    int col, patrol;
    uint8_t kind;
    bool stuck;
  } cases[] = {{14, 5, KIND_MONSTER_PASSIVE_1, true},
               {14, 5, KIND_MONSTER_PASSIVE_2, true},
               {14, 4, KIND_MONSTER_PASSIVE_1, false},
               {14, 4, KIND_MONSTER_PASSIVE_2, false},
               {1, 6, KIND_MONSTER_PASSIVE_1, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " from column " + std::to_string(c.col) + ", patrol " +
                 std::to_string(c.patrol));
    SLevelFile f = EmptyLevel();
    for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
    f.Cell(LAYER_STARTS, 9, 5) = KIND_HERO;  // on a ledge of its own, out of the walker's way
    f.Cell(LAYER_PLATFORMS, 9, 6) = 1;
    f.Cell(LAYER_STARTS, c.col, 13) = c.kind;
    f.Cell(LAYER_PATROL, c.col, 13) = static_cast<uint8_t>(c.patrol);
    const std::string level = out.File("level.qxlscr10"), trace = out.File("trace.csv");
    WriteWholeFile(level, WriteLevelFile(f));
    SRunResult r = Play(root.Path(), level, trace);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(WalkersInPlace(ReadWholeFile(trace)).empty(), !c.stuck);
  }
}

}  // namespace

#ifdef ZANDREL_GEN_FONTS_PATH

namespace {

TEST(CampaignWalkers, NoPassiveWalkerWalksInPlaceInTwentySecondsOfAnyLevel) {
  const std::string build = ZANDREL_BUILD_DATA_DIR;
  std::vector<int> numbers;
  for (int n = 1; n <= 100; ++n) numbers.push_back(n);
  for (int n = 121; n <= 125; ++n) numbers.push_back(n);  // bosses 3 and 5 make monsters
  CTempDir out("zandrel-campaign-walkers");
  std::vector<std::string> problems(numbers.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < numbers.size(); i = next++) {
      char name[32];
      std::snprintf(name, sizeof name, "level%03d.qxlscr10", numbers[i]);
      const std::string trace = out.File(std::string(name) + ".csv");
      SRunResult r = Play(build, build + "/data_stage/others/LEVELS/" + name, trace);
      if (r.code != 0) {
        problems[i] = std::string(name) + ": level play failed: " + r.err;
        continue;
      }
      for (const std::string& s : WalkersInPlace(ReadWholeFile(trace)))
        problems[i] += std::string(name) + ": a walker walks in place, " + s + "\n";
      std::remove(trace.c_str());
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  std::string all;
  for (const std::string& p : problems) all += p;
  EXPECT_EQ(all, "");
}

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
#endif  // ZANDREL_TOOL_PATH
