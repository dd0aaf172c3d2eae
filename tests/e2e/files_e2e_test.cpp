// The real binary where files and signals go wrong: no data, outputs on a
// full disk, a log that cannot be written, and the hang-up and interrupt
// that must end the game as a close of its window does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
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

// ------------------------------------------------ a window destroyed by another program

namespace {

// The few Xlib calls a test needs to do what xdotool windowclose does,
// from the library SDL loads (the test does not link it).
struct SXlib {
  using Window = unsigned long;
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW);
  void* (*openDisplay)(const char*) = Get<void* (*)(const char*)>("XOpenDisplay");
  Window (*defaultRoot)(void*) = Get<Window (*)(void*)>("XDefaultRootWindow");
  int (*queryTree)(void*, Window, Window*, Window*, Window**, unsigned*) =
      Get<int (*)(void*, Window, Window*, Window*, Window**, unsigned*)>("XQueryTree");
  int (*fetchName)(void*, Window, char**) = Get<int (*)(void*, Window, char**)>("XFetchName");
  int (*xfree)(void*) = Get<int (*)(void*)>("XFree");
  int (*destroyWindow)(void*, Window) = Get<int (*)(void*, Window)>("XDestroyWindow");
  int (*sync)(void*, int) = Get<int (*)(void*, int)>("XSync");
  int (*closeDisplay)(void*) = Get<int (*)(void*)>("XCloseDisplay");

  template <typename F>
  F Get(const char* name) {
    return lib ? reinterpret_cast<F>(::dlsym(lib, name)) : nullptr;
  }
  bool Usable() const {
    return openDisplay && defaultRoot && queryTree && fetchName && xfree && destroyWindow && sync && closeDisplay;
  }
  // Destroys the top-level window titled name; false when there is none.
  bool DestroyWindowNamed(const std::string& display, const char* name) {
    void* d = openDisplay(display.c_str());
    if (!d) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool done = false;
    if (queryTree(d, defaultRoot(d), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !done; ++i) {
        char* title = nullptr;
        if (fetchName(d, children[i], &title) && title) {
          if (std::string(title) == name) {
            destroyWindow(d, children[i]);
            done = true;
          }
          xfree(title);
        }
      }
      if (children) xfree(children);
    }
    sync(d, 0);
    closeDisplay(d);
    return done;
  }
};

// An X server of its own for one test; absent when Xvfb is not installed.
class CXServer {
public:
  CXServer() {
    int fds[2];
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it takes connections.
    pollfd p = {fds[0], POLLIN, 0};
    std::string number;
    char c;
    while (::poll(&p, 1, 60000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~CXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(GameFiles, AWindowDestroyedByAnotherProgramEndsTheGameThroughItsShutdown) {
  CXServer server;
  SXlib xlib;
  if (server.Display().empty() || !xlib.Usable()) GTEST_SKIP() << "no Xvfb or no Xlib here";
  CTempDir dir;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // No GL driver's threads (which the thread sanitizer would judge too).
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // With its window destroyed from outside the game leaves SDL's video
    // system running at exit, so the libraries under it still hold memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifndef ZANDREL_E2E_OPEN_DATA
    fs::create_directories(dir.File("no-data-set/FX"));
    ::setenv("ZANDREL_DATA", dir.File("no-data-set").c_str(), 0);
#endif
    int out = ::open(dir.File("x.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(dir.File("x.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::string log = dir.File("game.log");
    ::execl(ZANDREL_BINARY, ZANDREL_BINARY, "--windowed", "--scale", "1", "--log", log.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_TRUE(WaitForLine(dir.File("game.log"), "Change form GAME_BEGIN->MAIN_MENU, 0"));
  EXPECT_TRUE(xlib.DestroyWindowNamed(server.Display(), "Zandrel"));
  SRun run = Finish(dir, pid, "x");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.find("BadWindow"), std::string::npos) << run.err;
  std::vector<std::string> log = Lines(ReadText(dir.File("game.log")));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.back(), "\"WM_DESTROY\" : WM_DESTROY");
  EXPECT_TRUE(fs::exists(dir.File("Orvalo/Zandrel/option.dat")));
}

}  // namespace
