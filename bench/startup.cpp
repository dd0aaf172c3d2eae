// Start-up: the work from process start to the first main-menu frame with
// every sleep and the logo sequence taken out (the headless clock makes the
// sleeps free), beside the cost of reading the data set: one `cat` of every
// file under FX to /dev/null, and the same read in this process. The logo
// sequence's own drawing is measured on its own.
//
// The data set is the build tree's FX (or --data's / $ZANDREL_DATA's).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "assets/resources.h"
#include "audio/clocked_output.h"
#include "audio/sound.h"
#include "core/globals.h"
#include "graphics/screen.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "resources/properties.h"

extern char** environ;

namespace {

std::vector<std::string> DataFiles() {
  std::vector<std::string> files;
  std::string fx = ResolveGamePath("FX\\");
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(fx, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  return files;
}

uint64_t TotalBytes(const std::vector<std::string>& files) {
  uint64_t total = 0;
  std::error_code ec;
  for (const std::string& f : files) total += std::filesystem::file_size(f, ec);
  return total;
}

struct SHeadless {
  CHeadlessPlatform platform;
  std::filesystem::path player;
  SHeadless() {
    player = std::filesystem::temp_directory_path() / ("zandrel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(player);
    SetPlayerFolder(player.string());
    InstallClockedAudioOutput();  // the music and samples load as in a real start
    SetPlatform(&platform);
    bDisplayReady = 1;
    bAppActive = 1;
    bQuit = false;
  }
  ~SHeadless() {
    SetPlatform(nullptr);
    bDisplayReady = 0;
    bAppActive = 0;
    std::error_code ec;
    std::filesystem::remove_all(player, ec);
  }
};

void TearDownGame(std::unique_ptr<CMenu>& menu) {
  menu.reset();
  SoundFree();
  pScreen.reset();
  pprAll.reset();
  pResources.reset();
}

long PeakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
  SHeadless headless;
  std::unique_ptr<CMenu> menu;
  long peak = 0;
  for (auto _ : state) {
    StartupObjects();
    LoadEverything();
    menu = CreateMenu();
    menu->Frame();
    pScreen->Present();
    if (!peak) peak = PeakResidentKiB();
    state.PauseTiming();
    TearDownGame(menu);
    state.ResumeTiming();
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
  state.counters["data_files"] = static_cast<double>(DataFiles().size());
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The two logo fades and holds: 2,308 frames of the logo under its white cover.
void BM_LogoSequenceDrawing(benchmark::State& state) {
  SHeadless headless;
  StartupObjects();
  for (auto _ : state) PlayLogos();
  std::unique_ptr<CMenu> none;
  TearDownGame(none);
}
BENCHMARK(BM_LogoSequenceDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// One `cat` of every file under FX to /dev/null: the cost of reading the data.
void BM_CatDataSet(benchmark::State& state) {
  std::vector<std::string> files = DataFiles();
  std::vector<char*> argv;
  std::string cat = "/bin/cat";
  argv.push_back(cat.data());
  for (std::string& f : files) argv.push_back(f.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, cat.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start cat");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(files)));
}
BENCHMARK(BM_CatDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes read in this process.
void BM_ReadDataSet(benchmark::State& state) {
  std::vector<std::string> files = DataFiles();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (const std::string& f : files) {
      int fd = ::open(f.c_str(), O_RDONLY);
      if (fd < 0) continue;
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(files)));
}
BENCHMARK(BM_ReadDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
