// The game itself, run headless from the logos on: form changes in the log,
// the player files it leaves, and captured frames. Runs that need levels
// play on a data root of their own: the build's FX with levels written here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/image_writer.h"
#include "graphics/png.h"
#include "resources/pack_writer.h"
#include "resources/properties_writer.h"
#include "save/stored_form.h"
#include "support/temp_dir.h"

namespace {

// The first main-menu frame comes after the logos (6696 ms) and the loading
// (1144 ms); the scripts start a little later.
constexpr uint32_t MENU_MS = 8000;

// A script built step by step: taps and holds of keys at given times.
class CScript {
public:
  CScript& Tap(uint32_t t, const char* key) {
    Line(t, std::string("key ") + key + " down");
    Line(t + 20, std::string("key ") + key + " up");
    return *this;
  }
  // n taps of a key, one every 40 ms from t; returns the time after them.
  uint32_t Taps(uint32_t t, const char* key, int n) {
    for (int i = 0; i < n; ++i, t += 40) Tap(t, key);
    return t;
  }
  CScript& Line(uint32_t t, const std::string& command) {
    text += std::to_string(t) + " " + command + "\n";
    return *this;
  }
  std::string text;
};

std::vector<std::string> FormChanges(const std::vector<std::string>& log) {
  std::vector<std::string> changes;
  for (const std::string& line : log)
    if (line.rfind("Change form ", 0) == 0) changes.push_back(line.substr(12));
  return changes;
}

bool Has(const std::vector<std::string>& log, const std::string& line) {
  for (const std::string& l : log)
    if (l == line) return true;
  return false;
}

int CountPrefix(const std::vector<std::string>& log, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
  return n;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The display's colour of an RGB565 pixel, as the capture writes it.
uint32_t Shown(uint16_t p) {
  SRgbPicture picture = PictureFromRgb565(&p, 2, 1, 1);
  return (picture.rgb[0] << 16) | (picture.rgb[1] << 8) | picture.rgb[2];
}

constexpr uint16_t BACKGROUND_1 = 0xF81F;  // the fixture's theme 1 picture

// The hero alone on a floor: the level is won as soon as play runs.
SLevelFile LoneHeroLevel() {
  SLevelFile f;
  f.theme = 1;
  f.levelType = 1;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 13) = 1;
  f.Cell(LAYER_STARTS, 10, 12) = 1;
  return f;
}

// The hero between two jumping monsters that chase it: every life ends soon
// after the hero is born.
SLevelFile DeadlyLevel() {
  SLevelFile f = LoneHeroLevel();
  f.Cell(LAYER_STARTS, 9, 12) = 2;
  f.Cell(LAYER_STARTS, 11, 12) = 3;
  return f;
}

// A data root: the build's FX, with others.pack (levels 1 to 100, the first
// two as given, the rest lone-hero levels) and bg1.pack replaced.
class CGameData {
public:
  // Tuning values may be changed from the open data set's.
  explicit CGameData(const SLevelFile& first = LoneHeroLevel(), const SLevelFile& second = LoneHeroLevel(),
                     const std::map<std::string, int32_t>& tuning = {}) {
    std::filesystem::path fx = std::filesystem::path(dir.Path()) / "FX";
    std::filesystem::create_directories(fx);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ZANDREL_BUILD_FX, ec)) {
      std::string name = entry.path().filename().string();
      // The tuning file is written from its text below, so a build without
      // the data set (the sanitizer presets) plays with the same values.
      if (name == "others.pack" || name == "bg1.pack" || name == "PROPERTIES") continue;
      std::filesystem::create_symlink(entry.path(), fx / name, ec);
    }
    CPackWriter others;
    char entry[64];
    for (int i = 1; i <= 100; ++i) {
      std::snprintf(entry, sizeof entry, kLevelFileFormat, i);
      others.Add(entry, WriteLevelFile(i == 1 ? first : i == 2 ? second : LoneHeroLevel()));
    }
    others.Add("HELP\\finally_text.txt", std::string("THE END"));
    WriteTuning((fx / "PROPERTIES" / "all.qxprps10").string(), tuning);
    WriteWhole((fx / "others.pack").string(), others.Build());
    CPackWriter bg;
    std::vector<uint16_t> pixels(640 * 480, BACKGROUND_1);
    char name[64];
    std::snprintf(name, sizeof name, kBackgroundFormat, 1);
    bg.Add(name, EncodeImageFile(640, 480, pixels.data()));
    WriteWhole((fx / "bg1.pack").string(), bg.Build());
  }
  const std::string& Path() const { return dir.Path(); }

private:
  // The open data set's tuning text ("NAME = INTEGER  # comment"), changed.
  static void WriteTuning(const std::string& path, const std::map<std::string, int32_t>& changes) {
    std::istringstream in(ReadText(ZANDREL_TUNING_TEXT));
    CPropertiesWriter writer;
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find('#'));
      std::istringstream words(line);
      std::string name, equals;
      long value = 0;
      if (!(words >> name >> equals >> value) || equals != "=") continue;
      auto changed = changes.find(name);
      writer.AddInt(name, changed != changes.end() ? changed->second : static_cast<int32_t>(value));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWhole(path, writer.Build());
  }
  static void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  CTempDir dir{"zandrel-e2e-data"};
};

// option.dat as a player with levels 1 to maxIndex + 1 open would have it.
void WriteProgress(const CTempDir& home, int32_t maxIndex) {
  uint8_t record[10] = {0, 0, 0, 0, 1, 1, 0x40, 0x77, 0x1B, 0};
  WriteU32LE(record, static_cast<uint32_t>(maxIndex));
  std::vector<uint8_t> stored = EncodeStoredForm(record, sizeof record);
  std::filesystem::create_directories(home.File("Orvalo/Zandrel"));
  std::ofstream out(home.File("Orvalo/Zandrel/option.dat"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
}

struct SGame {
  SRun run;
  std::vector<std::string> log;
};

SGame PlayGame(const CTempDir& home, const std::string& script, std::vector<std::string> extra = {},
               const std::string& tag = "game", const CGameData* data = nullptr) {
  WriteText(home.File(tag + ".script"), script);
  std::vector<std::string> args = {"--headless", "--seed", "11", "--log", home.File(tag + ".log"), "--script",
                                   home.File(tag + ".script")};
  if (data) {
    args.push_back("--data");
    args.push_back(data->Path());
  }
  args.insert(args.end(), extra.begin(), extra.end());
  SGame game;
  game.run = RunZandrel(home, args, tag);
  game.log = Lines(ReadText(home.File(tag + ".log")));
  return game;
}

// ------------------------------------------------------------------ tests

TEST(Game, AFirstStartEscapeAndYesLeavesWithTheDefaultOptions) {
  CTempDir home;
  CScript s;
  s.Tap(MENU_MS, "escape").Tap(MENU_MS + 200, "space").Line(60000, "close");
  SGame g = PlayGame(home, s.text);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  std::vector<std::string> changes = FormChanges(g.log);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], "GAME_BEGIN->MAIN_MENU, 0");
  EXPECT_EQ(changes[1], "MAIN_MENU->CONFIRM_EXIT_FROM_MENU, 0");
  ASSERT_GE(g.log.size(), 3u);
  EXPECT_EQ(g.log.back(), "\"WM_DESTROY\" : WM_DESTROY");
  EXPECT_EQ(g.log[g.log.size() - 3].rfind("memmainalloc         ", 0), 0u);
  EXPECT_EQ(g.log[g.log.size() - 2].rfind("memmainallocmax      ", 0), 0u);
  EXPECT_EQ(g.log.front(), "\"Can't Read option.dat\" : Can't Read option.dat");
  EXPECT_EQ(ReadBytes(home.File("Orvalo/Zandrel/option.dat")),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00}));
  EXPECT_TRUE(std::ifstream(home.File("Orvalo/Zandrel/hints.dat")).good());
  EXPECT_FALSE(std::ifstream(home.File("Orvalo/Zandrel/scores2.dat")).good());
}

TEST(Game, AShortGameGoesThroughItsFormsInOrder) {
  CTempDir home;
  CGameData data;
  CScript s;
  s.Tap(MENU_MS, "space")              // НАЧАТЬ ИГРУ
      .Tap(MENU_MS + 200, "space")     // ИГРАТЬ: level 1
      .Tap(MENU_MS + 1500, "escape")   // pause during the intro
      .Tap(MENU_MS + 1700, "down")
      .Tap(MENU_MS + 1800, "down")
      .Tap(MENU_MS + 2000, "space")    // ВЫХОД
      .Tap(MENU_MS + 2300, "space")    // ПРОДОЛЖИТЬ
      .Tap(MENU_MS + 2600, "escape")
      .Tap(MENU_MS + 2800, "space")    // ДА
      .Line(60000, "close");
  SGame g = PlayGame(home, s.text, {}, "game", &data);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  EXPECT_EQ(FormChanges(g.log),
            (std::vector<std::string>{"GAME_BEGIN->MAIN_MENU, 0", "MAIN_MENU->SELECT_LEVEL, 0",
                                      "SELECT_LEVEL->HINTS, 0", "HINTS->GAME_PROCESS, 0", "GAME_PROCESS->PAUSE, 0",
                                      "PAUSE->HIGH_SCORES, 2", "HIGH_SCORES->MAIN_MENU, 0",
                                      "MAIN_MENU->CONFIRM_EXIT_FROM_MENU, 0"}));
  EXPECT_TRUE(Has(g.log, "Load level from pack: LEVELS\\level001.qxlscr10"));
  EXPECT_TRUE(Has(g.log, "Loading Level pGameProperty->GetMaxAvailableLevelIndex 0"));
  EXPECT_EQ(g.log.back(), "\"WM_DESTROY\" : WM_DESTROY");
}

TEST(Game, ACloseDuringTheFirstLogoSavesNothing) {
  CTempDir home;
  SGame g = PlayGame(home, "1000 close\n");
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  EXPECT_FALSE(Has(g.log, "loading started"));
  EXPECT_EQ(CountPrefix(g.log, "memmainalloc"), 0);
  EXPECT_EQ(CountPrefix(g.log, "Change form"), 0);
  EXPECT_FALSE(std::ifstream(home.File("Orvalo/Zandrel/option.dat")).good());
  EXPECT_EQ(g.log.back(), "\"WM_DESTROY\" : WM_DESTROY");
}

TEST(Game, ACloseDuringLoadingFinishesItThenShutsDownAndSaves) {
  CTempDir home;
  SGame g = PlayGame(home, "7000 close\n");
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  EXPECT_TRUE(Has(g.log, "loading started"));
  EXPECT_EQ(FormChanges(g.log), (std::vector<std::string>{"GAME_BEGIN->MAIN_MENU, 0"}));
  EXPECT_EQ(CountPrefix(g.log, "memmainalloc "), 1);
  EXPECT_EQ(CountPrefix(g.log, "memmainallocmax "), 1);
  EXPECT_EQ(ReadBytes(home.File("Orvalo/Zandrel/option.dat")).size(), 10u);
  EXPECT_EQ(g.log.back(), "\"WM_DESTROY\" : WM_DESTROY");
}

TEST(Game, LevelEightIsLockedAfterSevenAndLeftFromOneWrapsToOneHundred) {
  CGameData data;
  std::vector<std::vector<uint16_t>> frames;
  // Two ways to level 100: Left from level 1, and Right 93 times from level 7.
  for (int way = 0; way < 2; ++way) {
    CTempDir home;
    WriteProgress(home, 6);
    CScript s;
    s.Tap(MENU_MS, "space");
    uint32_t t = MENU_MS + 200;
    if (way == 0) {
      s.Tap(t, "right");     // level 8: locked
      s.Tap(t + 100, "space");  // starts nothing
      t = s.Taps(t + 200, "left", 8);
    } else {
      t = s.Taps(t, "right", 93);
    }
    std::string shot = home.File("level100.png");
    s.Line(t + 500, "close");
    SGame g = PlayGame(home, s.text, {"--screenshot-at", std::to_string(t + 300), shot}, "locked", &data);
    ASSERT_EQ(g.run.code, 0) << g.run.err;
    EXPECT_EQ(FormChanges(g.log), (std::vector<std::string>{"GAME_BEGIN->MAIN_MENU, 0", "MAIN_MENU->SELECT_LEVEL, 0"}));
    SRgbPicture picture;
    ASSERT_TRUE(ReadPng(shot, picture));
    frames.emplace_back(picture.rgb.begin(), picture.rgb.end());
  }
  EXPECT_TRUE(frames[0] == frames[1]) << "level 100 looks different by the two ways";

  // From 100, Right comes round to level 1, which plays.
  CTempDir home;
  WriteProgress(home, 6);
  CScript s;
  s.Tap(MENU_MS, "space");
  uint32_t t = s.Taps(MENU_MS + 200, "left", 6);  // level 7 to level 1
  s.Tap(t, "left").Tap(t + 100, "right").Tap(t + 200, "space").Line(t + 2000, "close");
  SGame g = PlayGame(home, s.text, {}, "wrap", &data);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  EXPECT_TRUE(Has(g.log, "Load level from pack: LEVELS\\level001.qxlscr10"));
  EXPECT_EQ(CountPrefix(g.log, "Load level from pack:"), 1);
}

TEST(Game, FocusLossInPlayOpensThePauseOverTheDimmedFrame) {
  CTempDir home;
  CGameData data;
  CScript s;
  s.Tap(MENU_MS, "space").Tap(MENU_MS + 200, "space");
  s.Line(MENU_MS + 1500, "focus off").Line(MENU_MS + 1800, "focus on");
  s.Line(MENU_MS + 3000, "close");
  SGame g = PlayGame(home, s.text,
                     {"--screenshot-at", std::to_string(MENU_MS + 1400), home.File("play.png"), "--screenshot-at",
                      std::to_string(MENU_MS + 2500), home.File("pause.png")},
                     "focus", &data);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  std::vector<std::string> changes = FormChanges(g.log);
  ASSERT_GE(changes.size(), 5u);
  EXPECT_EQ(changes[4], "GAME_PROCESS->PAUSE, 0");
  SRgbPicture play, pause;
  ASSERT_TRUE(ReadPng(home.File("play.png"), play));
  ASSERT_TRUE(ReadPng(home.File("pause.png"), pause));
  // A spot of the field that neither the HUD, the actors nor the pause
  // form's pictures cover.
  EXPECT_EQ(At(play, 200, 200), Shown(BACKGROUND_1));
  EXPECT_EQ(At(pause, 200, 200), Shown(static_cast<uint16_t>((BACKGROUND_1 >> 1) & 0x7BEF)));
}

TEST(Game, AGameOverWithAHighScoreTakesTheNameIntoScores) {
  CTempDir home;
  // No grace after a rebirth: the ten lives go in about a minute.
  CGameData data(LoneHeroLevel(), DeadlyLevel(), {{"HERO_BORN_SHIELD_TIME", 0}});
  CScript s;
  s.Tap(MENU_MS, "space").Tap(MENU_MS + 200, "space");  // level 1, won at once: 1000 points
  s.Tap(MENU_MS + 9000, "space");                       // ПРОДОЛЖИТЬ: level 2, lost
  const uint32_t over = 95000;                          // the game is over well before
  s.Tap(over, "space");                                 // ПРОДОЛЖИТЬ: the high scores
  uint32_t t = over + 500;
  for (const char* key : {"b", "o", "period", "x", "backspace", "kp7", "9"}) {
    s.Tap(t, key);
    t += 100;
  }
  s.Tap(t + 200, "space").Tap(t + 500, "escape").Tap(t + 700, "space").Line(t + 5000, "close");
  SGame g = PlayGame(home, s.text, {}, "over", &data);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  std::vector<std::string> changes = FormChanges(g.log);
  EXPECT_EQ(changes, (std::vector<std::string>{
                         "GAME_BEGIN->MAIN_MENU, 0", "MAIN_MENU->SELECT_LEVEL, 0", "SELECT_LEVEL->HINTS, 0",
                         "HINTS->GAME_PROCESS, 0", "GAME_PROCESS->LEVEL_COMPLETE, 0", "LEVEL_COMPLETE->HINTS, 0",
                         "HINTS->GAME_PROCESS, 0", "GAME_PROCESS->GAME_OVER, 0", "GAME_OVER->HIGH_SCORES, 0",
                         "HIGH_SCORES->MAIN_MENU, 0", "MAIN_MENU->CONFIRM_EXIT_FROM_MENU, 0"}));
  // The new best game: "BO.79" (the X taken back), 1000 points, then six free entries.
  std::vector<uint8_t> stored = ReadBytes(home.File("Orvalo/Zandrel/scores2.dat"));
  std::vector<uint8_t> record = DecodeStoredForm(stored.data(), stored.size());
  ASSERT_EQ(record.size(), 84u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 5), "BO.79");
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + 5, record.begin() + 12),
            (std::vector<uint8_t>{0, 0, 0, 0xE8, 0x03, 0, 0}));
  for (int e = 1; e < 7; ++e) {
    EXPECT_EQ(std::string(record.begin() + 12 * e, record.begin() + 12 * e + 5), "EMPTY") << e;
    EXPECT_EQ(ReadU32LE(record.data() + 12 * e + 8), 0u) << e;
  }
}

TEST(Game, TheTraceListsEveryActorOfEveryLevelPlayedWithItsFileNumber) {
  CTempDir home;
  CGameData data;
  CScript s;
  s.Tap(MENU_MS, "space").Tap(MENU_MS + 200, "space");  // level 1, won at once
  s.Tap(MENU_MS + 9000, "space");                       // level 2
  s.Tap(MENU_MS + 14000, "escape").Line(MENU_MS + 15000, "close");  // during the win
  SGame g = PlayGame(home, s.text, {"--trace", home.File("trace.csv")}, "trace", &data);
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  std::vector<std::string> rows = Lines(ReadText(home.File("trace.csv")));
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(rows[0], "level,ms,slot,kind,x,y,vx,vy,state");
  int levelRows[3] = {};
  int lastMs[3] = {-1, -1, -1};
  for (size_t i = 1; i < rows.size(); ++i) {
    int level = 0, ms = 0, slot = 0, kind = 0;
    ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d,%d,%d,%d,", &level, &ms, &slot, &kind), 4) << rows[i];
    ASSERT_TRUE(level == 1 || level == 2) << rows[i];
    ASSERT_GE(ms, lastMs[level]) << rows[i];  // frames in order of the level's clock
    lastMs[level] = ms;
    levelRows[level] += 1;
    ASSERT_EQ(slot, 0) << rows[i];  // the hero alone
  }
  // Level 1: the hero's win of 1900 ms at 2 ms a frame; level 2 until the pause.
  EXPECT_GT(levelRows[1], 900);
  EXPECT_GT(levelRows[2], 0);
  // Without --headless there is no trace.
  SRun windowed = RunZandrel(home, {"--trace", home.File("t.csv")}, "windowed");
  EXPECT_EQ(windowed.code, 2);
}

// The open data set's own first level, once the build has levels.
TEST(Game, TheOpenDataSetsFirstLevelPlaysWithItsHeroAndMonsters) {
  std::string others = ReadText(std::string(ZANDREL_BUILD_FX) + "/others.pack");
  if (others.find("LEVELS\\level001.qxlscr10") == std::string::npos) GTEST_SKIP() << "the data set has no levels yet";
  CTempDir home;
  CScript s;
  s.Tap(MENU_MS, "space").Tap(MENU_MS + 200, "space");
  s.Tap(MENU_MS + 1500, "space");  // closes the first level's help page, if it shows one
  s.Line(MENU_MS + 5800, "key right down").Line(MENU_MS + 6400, "key right up").Tap(MENU_MS + 6500, "up");
  s.Tap(MENU_MS + 7500, "escape").Tap(MENU_MS + 7700, "down").Tap(MENU_MS + 7800, "down");
  s.Tap(MENU_MS + 8000, "space").Tap(MENU_MS + 8300, "space").Line(MENU_MS + 9000, "close");
  SGame g = PlayGame(home, s.text, {"--trace", home.File("trace.csv")}, "real");
  ASSERT_EQ(g.run.code, 0) << g.run.err;
  EXPECT_EQ(FormChanges(g.log),
            (std::vector<std::string>{"GAME_BEGIN->MAIN_MENU, 0", "MAIN_MENU->SELECT_LEVEL, 0",
                                      "SELECT_LEVEL->HINTS, 0", "HINTS->GAME_PROCESS, 0", "GAME_PROCESS->PAUSE, 0",
                                      "PAUSE->HIGH_SCORES, 2", "HIGH_SCORES->MAIN_MENU, 0"}));
  EXPECT_TRUE(Has(g.log, "Load level from pack: LEVELS\\level001.qxlscr10"));
  EXPECT_FALSE(Has(g.log, "\"WARNING: Level not loaded\" : WARNING: Level not loaded"));
  std::vector<std::string> rows = Lines(ReadText(home.File("trace.csv")));
  int hero = 0, monsters = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    int level = 0, ms = 0, slot = 0, kind = 0;
    if (std::sscanf(rows[i].c_str(), "%d,%d,%d,%d,", &level, &ms, &slot, &kind) != 4) continue;
    EXPECT_EQ(level, 1);
    hero += kind == 1;
    monsters += kind >= 2 && kind <= 8;
  }
  EXPECT_GT(hero, 100);
  EXPECT_GT(monsters, 100);
}

TEST(Game, ASeededScriptedRunRepeatsExactly) {
  CGameData data;
  CTempDir home;
  CScript s;
  s.Tap(MENU_MS, "down").Tap(MENU_MS + 300, "up").Tap(MENU_MS + 600, "space").Tap(MENU_MS + 900, "left");
  s.Tap(MENU_MS + 1200, "space").Line(MENU_MS + 2000, "key left down").Line(MENU_MS + 6500, "key left up");
  s.Tap(MENU_MS + 7000, "escape").Line(MENU_MS + 8000, "close");
  std::vector<std::string> logs;
  std::vector<std::string> pictures;
  for (const char* tag : {"a", "b"}) {
    std::vector<std::string> shots;
    for (uint32_t at : {3000u, 7000u, MENU_MS + 700, MENU_MS + 4000, MENU_MS + 7500}) {
      std::string file = home.File(std::string(tag) + std::to_string(at) + ".png");
      shots.push_back("--screenshot-at");
      shots.push_back(std::to_string(at));
      shots.push_back(file);
    }
    WriteProgress(home, 20);
    SGame g = PlayGame(home, s.text, shots, tag, &data);
    ASSERT_EQ(g.run.code, 0) << g.run.err;
    logs.push_back(ReadText(home.File(std::string(tag) + ".log")));
    std::string all;
    for (size_t i = 2; i < shots.size(); i += 3) all += ReadText(shots[i]);
    pictures.push_back(all);
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the captured frames differ";
  EXPECT_NE(logs[0].find("Change form HINTS->GAME_PROCESS, 0"), std::string::npos);
}

}  // namespace
