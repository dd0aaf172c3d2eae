// Runs the real binary with the display check scene and asserts on what it
// leaves behind: exit code, game.log lines, files and captured pictures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_scene.h"
#include "e2e/e2e_support.h"
#include "graphics/png.h"
#include "support/temp_dir.h"

namespace {

// The display's picture of the two square colours (RGB565 through XRGB8888).
constexpr uint32_t ORANGE = 0xFC8000;  // 565 0xFC00
constexpr uint32_t AZURE = 0x0483F8;   // 565 0x041F

const char* const MOVE_SCRIPT =
    "# hold left for half a second, then fire once, then close\n"
    "100 key left down\n"
    "600 key left up\n"
    "700 key space down\n"
    "720 key space up\n"
    "5000 close\n";

TEST(EndToEnd, AScriptedHeadlessRunMovesTheSquareAndLeavesItsTraces) {
  CTempDir dir;
  WriteText(dir.File("move.txt"), MOVE_SCRIPT);
  SRun run = RunZandrel(dir, {"--headless", "--demo", "--seed", "7", "--script", dir.File("move.txt"), "--screenshot-at",
                       "50", dir.File("start.png"), "--screenshot-at", "1000", dir.File("moved.png")});
  ASSERT_EQ(run.code, 0) << run.err;

  // The log went to the player folder by default.
  std::vector<std::string> log = Lines(ReadText(dir.File("Orvalo/Zandrel/game.log")));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.front(), "demo: display check scene (not the game)");
  EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");
  int fires = 0, stats = 0;
  for (const std::string& line : log) {
    fires += line == "demo: fire";
    if (line.rfind("time: ", 0) == 0) {
      ++stats;
      EXPECT_NE(line.find("fill: 1.0000"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(stats, 1);  // every 4 s of the 5 s run
  // 500 ms left at 0.25 px/ms.
  EXPECT_EQ(log[log.size() - 2], "demo: 2500 frames, square at 175, 320");

  SRgbPicture start, moved;
  ASSERT_TRUE(ReadPng(dir.File("start.png"), start));
  ASSERT_TRUE(ReadPng(dir.File("moved.png"), moved));
  ASSERT_EQ(start.width, 640);
  ASSERT_EQ(start.height, 480);
  const int cy = DEMO_SQUARE_START_Y + DEMO_SQUARE_SIZE / 2;
  EXPECT_EQ(At(start, DEMO_SQUARE_START_X + 20, cy), ORANGE);
  EXPECT_NE(At(start, 175 + 20, cy), ORANGE);
  // Moved, and fire changed its colour. Sprites are drawn from an even x.
  EXPECT_EQ(At(moved, 175 + 20, cy), AZURE);
  EXPECT_EQ(At(moved, 174, cy), AZURE);
  EXPECT_EQ(At(moved, 213, cy), AZURE);
  EXPECT_NE(At(moved, 173, cy), AZURE);
  EXPECT_NE(At(moved, 214, cy), AZURE);
  EXPECT_NE(At(moved, DEMO_SQUARE_START_X + 30, cy), AZURE);
  // The test pattern: the white bar shows as the display's white.
  EXPECT_EQ(At(start, 40, 100), 0xFFFFF8u);
  EXPECT_EQ(At(start, 600, 100), 0x000000u);
}

TEST(EndToEnd, TheSameScriptAndSeedGiveTheSamePictures) {
  CTempDir dir;
  WriteText(dir.File("move.txt"), MOVE_SCRIPT);
  for (const char* tag : {"a", "b"}) {
    SRun run = RunZandrel(dir, {"--headless", "--demo", "--seed", "3", "--log", dir.File(std::string(tag) + ".log"),
                         "--script", dir.File("move.txt"), "--screenshot-at", "1234",
                         dir.File(std::string(tag) + ".png")},
                   tag);
    ASSERT_EQ(run.code, 0) << run.err;
  }
  EXPECT_EQ(ReadText(dir.File("a.png")), ReadText(dir.File("b.png")));
  EXPECT_EQ(ReadText(dir.File("a.log")), ReadText(dir.File("b.log")));
}

TEST(EndToEnd, EscapeEndsTheSceneAndTheWindowCloses) {
  CTempDir dir;
  WriteText(dir.File("esc.txt"), "300 key escape down\n310 key escape up\n");
  SRun run = RunZandrel(dir, {"--headless", "--demo", "--log", dir.File("game.log"), "--script", dir.File("esc.txt")});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> log = Lines(ReadText(dir.File("game.log")));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "demo: escape");
  EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");
}

TEST(EndToEnd, WithoutTheSceneTheGameBodyRunsAndTheWindowCloses) {
  CTempDir dir;
  // The close ends the run whether or not the game ends on its own first.
  WriteText(dir.File("close.txt"), "3000 close\n");
  SRun run = RunZandrel(dir, {"--headless", "--log", dir.File("game.log"), "--script", dir.File("close.txt")});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> log = Lines(ReadText(dir.File("game.log")));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");
}

TEST(EndToEnd, CommandLineMistakesAreReportedWithExitCode2) {
  CTempDir dir;
  WriteText(dir.File("bad.txt"), "100 key left down\n200 key nosuch down\n");
  const std::vector<std::vector<std::string>> bad = {
      {"--nonsense"},
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "x"},
      {"--seed", "-1"},
      {"--screenshot-at", "100"},
      {"--script", dir.File("bad.txt")},  // without --headless
      {"--headless", "--script", dir.File("bad.txt")},
      {"--headless", "--script", dir.File("missing.txt")},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    SRun run = RunZandrel(dir, args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("zandrel: "), std::string::npos);
  }
  SRun script = RunZandrel(dir, {"--headless", "--script", dir.File("bad.txt")});
  EXPECT_NE(script.err.find("line 2: unknown key"), std::string::npos) << script.err;
  // Nothing ran: no log was started.
  EXPECT_FALSE(std::ifstream(dir.File("Orvalo/Zandrel/game.log")).good());
}

TEST(EndToEnd, HelpAndVersion) {
  CTempDir dir;
  SRun help = RunZandrel(dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--help", "--version", "--data DIR", "--windowed", "--scale N", "--log FILE",
                             "--headless", "--script FILE", "--seed N", "--screenshot-at MS FILE"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  SRun version = RunZandrel(dir, {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("zandrel ", 0), 0u);
}

TEST(EndToEnd, ACaptureAfterTheEndFailsTheRun) {
  CTempDir dir;
  WriteText(dir.File("short.txt"), "200 close\n");
  SRun run = RunZandrel(dir, {"--headless", "--demo", "--log", dir.File("game.log"), "--script", dir.File("short.txt"),
                       "--screenshot-at", "900", dir.File("late.png")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("not taken"), std::string::npos);
}

// Whether the demo scene's first line reaches the log within two minutes (a
// sanitizer build on a loaded machine starts slowly).
bool SceneStarted(const std::string& log) {
  for (int i = 0; i < 4800; ++i) {
    if (ReadText(log).find("demo: display check") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// The window side on SDL's dummy video driver: one copy at a time, and a
// termination request closes the window through the normal path.
TEST(EndToEnd, ASecondCopyLeavesAtOnceWithCode1) {
  CTempDir dir;
  pid_t first = Start(dir, {"--windowed", "--demo", "--log", dir.File("first.log")}, "first");
  // Wait for the first copy's scene to run (it holds the lock by then).
  ASSERT_TRUE(SceneStarted(dir.File("first.log")));
  SRun second = RunZandrel(dir, {"--windowed", "--demo", "--log", dir.File("second.log")}, "second");
  EXPECT_EQ(second.code, 1);
  EXPECT_TRUE(second.out.empty());
  EXPECT_TRUE(second.err.empty());
  EXPECT_FALSE(std::ifstream(dir.File("second.log")).good());  // touched nothing

  ::kill(first, SIGTERM);
  SRun firstRun = Finish(dir, first, "first");
  EXPECT_EQ(firstRun.code, 0) << firstRun.err;
  std::vector<std::string> log = Lines(ReadText(dir.File("first.log")));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");

  // Once the first copy is gone, the next one may run.
  pid_t third = Start(dir, {"--windowed", "--demo", "--log", dir.File("third.log")}, "third");
  EXPECT_TRUE(SceneStarted(dir.File("third.log")));
  ::kill(third, SIGTERM);
  EXPECT_EQ(Finish(dir, third, "third").code, 0);
}

}  // namespace
