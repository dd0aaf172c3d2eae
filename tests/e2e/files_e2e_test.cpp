// The real binary where files and signals go wrong: no data, outputs on a
// full disk, a log that cannot be written, and the hang-up and interrupt
// that must end the game as a close of its window does.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(GameFiles, WithoutAnFxFolderTheGameSaysWhereItLookedAndLeavesWithCode1) {
  CTempDir dir;
  WriteText(dir.File("close.txt"), "60000 close\n");
  SRun run = RunZandrel(dir, {"--headless", "--data", dir.File("no/such/dir"), "--log", dir.File("game.log"),
                              "--script", dir.File("close.txt")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(dir.File("no/such/dir")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--data"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no FX folder"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // The log says it in one line, and nothing was tried.
  std::vector<std::string> log = Lines(ReadText(dir.File("game.log")));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("ERROR: no FX folder"), std::string::npos) << log[0];
  EXPECT_FALSE(fs::exists(dir.File("Orvalo/Zandrel/option.dat")));
}

// A folder with an FX folder but no menu pack: the game runs, the log tells of
// the missing pack once however long it runs.
TEST(GameFiles, AMissingMenuPackIsToldOnce) {
  CTempDir dir;
  fs::create_directories(dir.File("root/FX"));
  WriteText(dir.File("close.txt"), "20000 close\n");
  SRun run = RunZandrel(dir, {"--headless", "--data", dir.File("root"), "--log", dir.File("game.log"), "--script",
                              dir.File("close.txt")});
  EXPECT_EQ(run.code, 0) << run.err;
  std::string log = ReadText(dir.File("game.log"));
  int loads = 0, errors = 0;
  for (const std::string& line : Lines(log)) {
    loads += line == "Load pack FX\\menu.pack...";
    errors += line == "\"ERROR: can not open pack FX\\menu.pack\" : ERROR: can not open pack FX\\menu.pack";
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(errors, 1);
  EXPECT_LT(CountLines(log), 100) << log;
}

// --trace and --record on a full disk: exit 1 with one line, no partial file.
TEST(GameFiles, OutputsThatCannotBeWrittenWholeFailTheRunAndAreRemoved) {
  CTempDir dir;
  fs::create_directories(dir.File("root/FX"));
  // Enough input that the recording outgrows 512 bytes.
  std::string script;
  for (int i = 0; i < 100; ++i) script += std::to_string(1000 + 10 * i) + " mouse 100 " + std::to_string(i) + "\n";
  WriteText(dir.File("script.txt"), script + "3000 close\n");
  struct SCase {
    std::vector<std::string> args;
    std::string output, message;
    bool limited;  // files may not grow past 512 bytes; else the output is /dev/full
  } cases[] = {
      {{"--trace", "/dev/full"}, "", "the trace /dev/full could not be written whole", false},
      {{"--record", "/dev/full"}, "", "the recording /dev/full could not be written whole", false},
      {{"--record", dir.File("r.txt")}, dir.File("r.txt"), "could not be written whole", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = {"--headless", "--data", dir.File("root"), "--log", "/dev/null", "--script",
                                     dir.File("script.txt")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SRun run;
    if (c.limited) {
      std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$@\"", ZANDREL_BINARY};
      shell.insert(shell.end(), args.begin(), args.end());
      ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
      SRunResult r = RunProgram("/bin/sh", shell);
      ::unsetenv("XDG_DATA_HOME");
      run.code = r.code;
      run.err = r.err;
    } else {
      run = RunZandrel(dir, args);
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    if (!c.output.empty()) {
      EXPECT_FALSE(fs::exists(c.output));
    }
  }
  EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST(GameFiles, ALogThatCannotBeWrittenIsToldOnStandardError) {
  CTempDir dir;
  WriteText(dir.File("close.txt"), "500 close\n");
  SRun run = RunZandrel(dir, {"--headless", "--log", dir.File("no/such/folder/game.log"), "--script",
                              dir.File("close.txt")});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("cannot write the log " + dir.File("no/such/folder/game.log")), std::string::npos)
      << run.err;
}

bool WaitForLine(const std::string& path, const std::string& line) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadText(path).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The terminal closed (a hang-up) or Ctrl+C (an interrupt): the game shuts
// down as when its window is closed, saving the player files.
TEST(GameFiles, AHangUpOrAnInterruptEndsTheGameThroughItsShutdown) {
  struct SCase {
    int signal;
    const char* tag;
    CTempDir dir;
    pid_t pid = 0;
  } cases[] = {{SIGHUP, "hup", CTempDir(), 0}, {SIGINT, "int", CTempDir(), 0}};
  // Side by side: each has its own runtime folder, so neither is a second copy.
  for (SCase& c : cases) c.pid = Start(c.dir, {"--windowed", "--scale", "1", "--log", c.dir.File("game.log")}, c.tag);
  for (SCase& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_TRUE(WaitForLine(c.dir.File("game.log"), "Change form GAME_BEGIN->MAIN_MENU, 0"));
    ::kill(c.pid, c.signal);
    SRun run = Finish(c.dir, c.pid, c.tag);
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::string> log = Lines(ReadText(c.dir.File("game.log")));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");
    EXPECT_EQ(log[log.size() - 3].rfind("memmainalloc ", 0), 0u) << log[log.size() - 3];
    EXPECT_TRUE(fs::exists(c.dir.File("Orvalo/Zandrel/option.dat")));
    EXPECT_TRUE(fs::exists(c.dir.File("Orvalo/Zandrel/hints.dat")));
  }
}

}  // namespace
