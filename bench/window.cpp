// The game in a window: presents per second and the process's processor time
// over 10 s at scales 1 to 3, with the window paced to the display's refresh
// and, as the in-run reference, presenting every frame the game hands over.
//
// Runs under X: without DISPLAY it starts itself again under xvfb-run (a
// 2048x1600 screen, so that scale 3 fits). Each measurement is a child
// process of its own that starts the whole game (logos, loading, main menu)
// and measures once the main menu has stood for a while.
//
//   bench_window [--seconds N] [--warmup N] [--scales A,B,...]
#include <SDL.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/sdl_platform.h"

namespace {

struct SResult {
  double seconds = 0;
  double presents = 0;
  double cpuSeconds = 0;
  double refreshHz = 0;
  int vsync = 0;
};

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run in this (child) process: the game in a window until the warm-up
// has passed, then the measured stretch.
SResult Measure(int scale, bool paced, double warmup, double seconds) {
  std::filesystem::path player =
      std::filesystem::temp_directory_path() / ("zandrel-bench-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(player);
  SetPlayerFolder(player.string());
  LogOpen((player / "game.log").string());
  bWindowed.store(1);
  SetSdlDesktopIdentity();
  InstallSdlAudioOutput();
  SResult result;
  {
    CSdlPlatform platform;
    SetPlatform(&platform);
    platform.Display().paceWindow = paced;
    if (!platform.Open({scale})) std::exit(3);
    platform.StartGame();
    using Clock = std::chrono::steady_clock;
    auto pumpFor = [&](double s) {
      auto end = Clock::now() + std::chrono::duration<double>(s);
      while (!platform.WindowGone() && Clock::now() < end) platform.Pump(5);
    };
    pumpFor(warmup);
    uint32_t presents0 = platform.Display().framesPresented.load();
    double cpu0 = CpuSeconds();
    auto t0 = Clock::now();
    pumpFor(seconds);
    result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    result.cpuSeconds = CpuSeconds() - cpu0;
    result.presents = platform.Display().framesPresented.load() - presents0;
    result.refreshHz = platform.Display().RefreshHz();
    result.vsync = platform.Display().Vsync() ? 1 : 0;
    platform.Close();
    SetPlatform(nullptr);
  }
  UninstallSdlAudioOutput();
  std::error_code ec;
  std::filesystem::remove_all(player, ec);
  return result;
}

bool RunChild(int scale, bool paced, double warmup, double seconds, SResult& out) {
  std::fflush(stdout);
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    SResult r = Measure(scale, paced, warmup, seconds);
    ssize_t n = ::write(fds[1], &r, sizeof r);
    ::_exit(n == sizeof r ? 0 : 4);
  }
  ::close(fds[1]);
  ssize_t n = ::read(fds[0], &out, sizeof out);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return n == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10, warmup = 12;
  std::vector<int> scales = {1, 2, 3};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--warmup" && i + 1 < argc)
      warmup = std::atof(argv[++i]);
    else if (a == "--scales" && i + 1 < argc) {
      scales.clear();
      std::string list = argv[++i];
      for (size_t at = 0; at < list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        scales.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else {
      std::fprintf(stderr, "usage: bench_window [--seconds N] [--warmup N] [--scales A,B,...]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (std::getenv("ZANDREL_BENCH_UNDER_XVFB")) {
      std::fprintf(stderr, "bench_window: no X display even under xvfb-run\n");
      return 1;
    }
    ::setenv("ZANDREL_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args;
    std::string xvfb = "xvfb-run", auto_ = "-a", server = "-s", screen = "-screen 0 2048x1600x24";
    args.push_back(xvfb.data());
    args.push_back(auto_.data());
    args.push_back(server.data());
    args.push_back(screen.data());
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("bench_window: xvfb-run");
    return 1;
  }
  ::setenv("SDL_VIDEODRIVER", "x11", 0);
  std::printf("measured %.0f s after %.0f s of warm-up, DISPLAY=%s\n", seconds, warmup, display);
  std::printf("%-6s %-28s %10s %10s %12s %10s %6s\n", "scale", "window", "presents/s", "cpu cores", "cpu vs every",
              "refresh Hz", "vsync");
  for (int scale : scales) {
    SResult every, paced;
    bool ok1 = RunChild(scale, false, warmup, seconds, every);
    bool ok2 = RunChild(scale, true, warmup, seconds, paced);
    if (!ok1 || !ok2) {
      std::printf("%-6d the game did not run in a window\n", scale);
      continue;
    }
    auto row = [&](const char* name, const SResult& r) {
      double rate = r.presents / r.seconds, cores = r.cpuSeconds / r.seconds;
      double ratio = every.cpuSeconds > 0 ? r.cpuSeconds / r.seconds / (every.cpuSeconds / every.seconds) : 0;
      std::printf("%-6d %-28s %10.1f %10.3f %12.3f %10.1f %6d\n", scale, name, rate, cores, ratio, r.refreshHz,
                  r.vsync);
    };
    row("every frame (reference)", every);
    row("paced to the refresh", paced);
    std::fflush(stdout);
  }
  return 0;
}
