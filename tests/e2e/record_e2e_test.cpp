// Recorded games with the real binary: a scripted game recorded headless
// replays to the same frames and log lines; a game recorded in a window
// replays headless to the same log; a recording of an unknown version is
// refused with a clear message.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "platform/png.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "support/temp_dir.h"

namespace {

// The main menu is up after the logos and the loading.
constexpr uint32_t MENU_MS = 8000;

// The build's FX with levels: the hero on a floor between walls, two
// jumping monsters that chase it and a walker that patrols above.
class CRecordData {
public:
  CRecordData() {
    std::filesystem::path fx = std::filesystem::path(dir.Path()) / "FX";
    std::filesystem::create_directories(fx);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ZANDREL_BUILD_FX, ec)) {
      if (entry.path().filename() == "others.pack") continue;
      std::filesystem::create_symlink(entry.path(), fx / entry.path().filename(), ec);
    }
    CPackWriter others;
    CPack built;
    std::string builtPath = std::string(ZANDREL_BUILD_FX) + "/others.pack";
    if (built.Load(builtPath.c_str()))
      for (int i = 0; i < built.GetFilesCount(); ++i)
        others.Add(built.GetFileName(i), built.GetFileData(i), built.GetFileSize(i));
    SLevelFile level;
    level.theme = 1;
    level.levelType = 1;
    level.maxBombs = 5;
    level.bombKindOn[0] = 1;
    for (int col = 0; col < LEVEL_COLS; ++col) {
      level.Cell(LAYER_PLATFORMS, col, 13) = 1;
      if (col > 4 && col < 15) level.Cell(LAYER_PLATFORMS, col, 9) = 1;
    }
    for (int row = 0; row < 13; ++row) level.Cell(LAYER_PLATFORMS, 0, row) = level.Cell(LAYER_PLATFORMS, 19, row) = 1;
    level.Cell(LAYER_STARTS, 10, 12) = 1;
    level.Cell(LAYER_STARTS, 3, 12) = 2;
    level.Cell(LAYER_STARTS, 16, 12) = 3;
    level.Cell(LAYER_STARTS, 6, 8) = 7;
    level.Cell(LAYER_PATROL, 6, 8) = 6;
    level.Cell(LAYER_BOMB_SPOTS, 12, 12) = 1;
    char entry[64];
    for (int i = 1; i <= 100; ++i) {
      std::snprintf(entry, sizeof entry, kLevelFileFormat, i);
      others.Add(entry, WriteLevelFile(level));
    }
    others.WriteFile((fx / "others.pack").string());
  }
  const std::string& Path() const { return dir.Path(); }

private:
  CTempDir dir{"zandrel-record-data"};
};

std::vector<std::string> Shots(const CTempDir& home, const std::string& tag, std::vector<uint32_t> times) {
  std::vector<std::string> args;
  for (uint32_t t : times) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(t));
    args.push_back(home.File(tag + "-" + std::to_string(t) + ".png"));
  }
  return args;
}

std::vector<std::string> Args(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(RecordedGame, AScriptedGameRecordedReplaysToTheSameFramesAndLog) {
#ifndef ZANDREL_E2E_OPEN_DATA
  // The sanitizer builds make no data set: a level played without pictures
  // shows nothing to compare (the replay machinery has its own suites).
  GTEST_SKIP() << "built without the open data set";
#endif
  CRecordData data;
  CTempDir home;
  const uint32_t t = MENU_MS;
  std::string script =
      std::to_string(t) + " key space down\n" + std::to_string(t + 20) + " key space up\n" +  // НАЧАТЬ ИГРУ
      std::to_string(t + 300) + " key space down\n" + std::to_string(t + 320) + " key space up\n" +  // ИГРАТЬ
      std::to_string(t + 3000) + " key right down\n" + std::to_string(t + 3400) + " key up down\n" +
      std::to_string(t + 3600) + " key up up\n" + std::to_string(t + 3700) + " key space down\n" +
      std::to_string(t + 3720) + " key space up\n" + std::to_string(t + 4200) + " key right up\n" +
      std::to_string(t + 4300) + " pad left down\n" + std::to_string(t + 4900) + " pad left up\n" +
      std::to_string(t + 5000) + " mouse 265 240\n" + std::to_string(t + 6500) + " key escape down\n" +
      std::to_string(t + 6520) + " key escape up\n" + std::to_string(t + 7500) + " close\n";
  WriteText(home.File("play.txt"), script);
  const std::vector<uint32_t> times = {5000, t + 100, t + 3500, t + 4000, t + 4600, t + 6000, t + 7000};
  std::vector<std::string> common = {"--headless", "--data", data.Path()};

  // Recorded with its seed given, played again without.
  SRun recorded = RunZandrel(home,
                             Args(common, Args({"--seed", "5", "--script", home.File("play.txt"), "--record",
                                                home.File("rec.txt"), "--log", home.File("a.log")},
                                               Shots(home, "a", times))),
                             "a");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  std::string recording = ReadText(home.File("rec.txt"));
  ASSERT_EQ(recording.find("# A recorded game of Zandrel"), 0u) << recording;
  EXPECT_NE(recording.find("\nzandrel-script 1\nseed 5\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" pad left down\n"), std::string::npos) << recording;
  // A fresh player folder, as the first run had.
  std::filesystem::remove_all(home.File("Orvalo"));
  SRun replayed = RunZandrel(
      home, Args(common, Args({"--replay", home.File("rec.txt"), "--log", home.File("b.log")}, Shots(home, "b", times))),
      "b");
  ASSERT_EQ(replayed.code, 0) << replayed.err;

  std::vector<std::string> logA = Lines(ReadText(home.File("a.log")));
  std::vector<std::string> logB = Lines(ReadText(home.File("b.log")));
  EXPECT_EQ(logA, logB);
  bool played = false;
  for (const std::string& line : logA) played = played || line == "Change form HINTS->GAME_PROCESS, 0";
  EXPECT_TRUE(played);
  for (uint32_t at : times) {
    SCOPED_TRACE(at);
    std::string a = ReadText(home.File("a-" + std::to_string(at) + ".png"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadText(home.File("b-" + std::to_string(at) + ".png"))) << "the frames differ";
  }
  // The frames in play differ from one another: the replay is not of a still picture.
  SRgbPicture early, late;
  ASSERT_TRUE(ReadPng(home.File("a-" + std::to_string(t + 3500) + ".png"), early));
  ASSERT_TRUE(ReadPng(home.File("a-" + std::to_string(t + 4600) + ".png"), late));
  int changed = 0;
  for (int y = 0; y < 480; y += 2)
    for (int x = 0; x < 640; x += 2) changed += At(early, x, y) != At(late, x, y);
  EXPECT_GT(changed, 0);
}

TEST(RecordedGame, AGameRecordedInAWindowReplaysHeadlessToTheSameLog) {
  CTempDir home;
  pid_t pid = Start(home, {"--windowed", "--scale", "1", "--record", home.File("window.txt"), "--log",
                           home.File("window.log")},
                    "window");
  // Through the logos and the loading into the menu, then the session ends:
  // SDL turns the signal into a quit, which the game hears as a close.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (ReadText(home.File("window.log")).find("Change form GAME_BEGIN->MAIN_MENU, 0") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(pid, SIGTERM);
  SRun window = Finish(home, pid, "window");
  ASSERT_EQ(window.code, 0) << window.err;
  std::string recording = ReadText(home.File("window.txt"));
  EXPECT_NE(recording.find("\nzandrel-script 1\nseed "), std::string::npos) << recording;
  EXPECT_NE(recording.find(" close\n"), std::string::npos) << recording;

  std::filesystem::remove_all(home.File("Orvalo"));
  SRun replayed = RunZandrel(home, {"--headless", "--replay", home.File("window.txt"), "--log", home.File("h.log")},
                             "headless");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  std::vector<std::string> windowLog = Lines(ReadText(home.File("window.log")));
  std::vector<std::string> headlessLog = Lines(ReadText(home.File("h.log")));
  EXPECT_EQ(windowLog, headlessLog);
  bool menu = false;
  for (const std::string& line : windowLog) menu = menu || line == "Change form GAME_BEGIN->MAIN_MENU, 0";
  EXPECT_TRUE(menu);
}

TEST(RecordedGame, AnUnknownVersionAndWrongOptionsAreRefused) {
  CTempDir home;
  WriteText(home.File("later.txt"), "# from a later zandrel\nzandrel-script 2\nseed 1\n100 close\n");
  SRun later = RunZandrel(home, {"--headless", "--replay", home.File("later.txt")}, "later");
  EXPECT_EQ(later.code, 2);
  EXPECT_EQ(later.err, "zandrel: " + home.File("later.txt") +
                           ": line 2: version 2 of the script format is not known (this zandrel reads version 1)\n");
  WriteText(home.File("plain.txt"), "100 close\n");
  SRun plain = RunZandrel(home, {"--headless", "--replay", home.File("plain.txt")}, "plain");
  EXPECT_EQ(plain.code, 2);
  EXPECT_NE(plain.err.find("not a recording"), std::string::npos) << plain.err;
  const std::vector<std::vector<std::string>> wrong = {
      {"--replay", "a", "--record", "b"},
      {"--headless", "--replay", "a", "--script", "b"},
      {"--replay", "a", "--seed", "3"},
      {"--record"},
  };
  for (const auto& args : wrong) {
    SRun run = RunZandrel(home, args, "wrong");
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_EQ(run.err.rfind("zandrel: ", 0), 0u) << run.err;
  }
  SRun unwritable = RunZandrel(home, {"--headless", "--record", home.File("no/such/dir/r.txt")}, "unwritable");
  EXPECT_EQ(unwritable.code, 2);
  EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
}

}  // namespace
