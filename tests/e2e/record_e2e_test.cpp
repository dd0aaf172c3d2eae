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
#include "graphics/png.h"
#include "support/temp_dir.h"

namespace {

// The main menu is up after the logos and the loading.
constexpr uint32_t MENU_MS = 8000;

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
  CTempDir home;
  const uint32_t t = MENU_MS;
  auto at = [t](uint32_t ms, const std::string& command) { return std::to_string(t + ms) + " " + command + "\n"; };
  std::string script = at(0, "key space down") + at(20, "key space up") +        // НАЧАТЬ ИГРУ
                       at(200, "key space down") + at(220, "key space up") +     // ИГРАТЬ
                       at(1500, "key space down") + at(1520, "key space up") +   // the level's help page
                       at(5800, "key right down") + at(6300, "key up down") + at(6500, "key up up") +
                       at(6600, "key space down") + at(6620, "key space up") + at(6900, "key right up") +
                       at(7000, "pad left down") + at(7300, "pad fire down") + at(7320, "pad fire up") +
                       at(7700, "pad left up") + at(7800, "mouse 265 240") + at(8800, "key escape down") +
                       at(8820, "key escape up") + at(9500, "close");
  WriteText(home.File("play.txt"), script);
  const std::vector<uint32_t> times = {5000, t + 100, t + 3000, t + 6200, t + 6800, t + 7500, t + 8500, t + 9200};
  // The open data set's first level, with its hero and monsters.
  std::vector<std::string> common = {"--headless"};

  // Recorded with its seed given, played again without.
  SRun recorded = RunZandrel(home,
                             Args(common, Args({"--seed", "5", "--script", home.File("play.txt"), "--record",
                                                home.File("rec.txt"), "--log", home.File("a.log"), "--trace",
                                                home.File("a.csv")},
                                               Shots(home, "a", times))),
                             "a");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  std::string recording = ReadText(home.File("rec.txt"));
  ASSERT_EQ(recording.find("# A recorded game of Zandrel"), 0u) << recording;
  EXPECT_NE(recording.find("\nzandrel-script 1\nseed 5\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" pad left down\n"), std::string::npos) << recording;
  // A fresh player folder, as the first run had.
  std::filesystem::remove_all(home.File("Orvalo"));
  SRun replayed = RunZandrel(home,
                             Args(common, Args({"--replay", home.File("rec.txt"), "--log", home.File("b.log"),
                                                "--trace", home.File("b.csv")},
                                               Shots(home, "b", times))),
                             "b");
  ASSERT_EQ(replayed.code, 0) << replayed.err;

  // Every actor after every play frame, the same.
  std::string traceA = ReadText(home.File("a.csv"));
  EXPECT_GT(Lines(traceA).size(), 1000u);
  EXPECT_TRUE(traceA == ReadText(home.File("b.csv"))) << "the actor traces differ";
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
  ASSERT_TRUE(ReadPng(home.File("a-" + std::to_string(t + 6200) + ".png"), early));
  ASSERT_TRUE(ReadPng(home.File("a-" + std::to_string(t + 7500) + ".png"), late));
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
  // The close comes as soon as the menu is up: how long the menu runs before
  // it depends on the machine and changes nothing the test looks at.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool inMenu = false;
  while (!(inMenu = ReadText(home.File("window.log")).find("Change form GAME_BEGIN->MAIN_MENU, 0") !=
                    std::string::npos) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(pid, SIGTERM);
  SRun window = Finish(home, pid, "window");
  ASSERT_TRUE(inMenu) << "the windowed game never reached the menu";
  ASSERT_EQ(window.code, 0) << window.err;
  std::string recording = ReadText(home.File("window.txt"));
  EXPECT_NE(recording.find("\nzandrel-script 1\nseed "), std::string::npos) << recording;
  EXPECT_NE(recording.find(" close\n"), std::string::npos) << recording;

  std::filesystem::remove_all(home.File("Orvalo"));
  SRun replayed = RunZandrel(home, {"--headless", "--replay", home.File("window.txt"), "--log", home.File("h.log")},
                             "headless");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  std::vector<std::string> windowLog = Lines(ReadText(home.File("window.log")));
  // Only a window opens game controllers, and says what mappings it read.
  std::erase_if(windowLog, [](const std::string& l) { return l.find("Controller mappings: ") != std::string::npos; });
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
