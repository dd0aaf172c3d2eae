// Headless play: frames of real time per second while a busy level plays
// through the play driver (steering, the level frame, the game screen's
// Present into the capture display, the frame statistics), with the art of
// the build's data set. The level is made here so that the figure means the
// same on any data set: the hero, twelve monsters of every kind, bombs and
// bonuses lying in the cells and spawning, twenty seconds after the intro.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup.h"
#include "assets/resources.h"
#include "audio/clocked_output.h"
#include "audio/sound.h"
#include "core/globals.h"
#include "core/input.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/screen.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "resources/properties.h"
#include "save/game_property.h"

namespace {

// Escape after the given virtual time: the play driver returns with a pause.
class CTimedPlatform : public CHeadlessPlatform {
public:
  void Sleep(uint32_t ms) override {
    CHeadlessPlatform::Sleep(ms);
    if (level && ms == 2) {
      actorFrames += 1;
      actorSum += static_cast<uint64_t>(level->actorCount);
    }
    if (pauseAt && Clock() >= pauseAt) {
      pauseAt = 0;
      dwKeys.fetch_or(KEY_ESC);
    }
  }
  uint32_t pauseAt = 0;
  // Actors listed after each presented frame (the 2 ms sleep ends it).
  const CLevel* level = nullptr;
  uint64_t actorFrames = 0, actorSum = 0;
};

SLevelFile BusyLevel() {
  SLevelFile f;
  f.theme = 1;
  f.levelType = 1;
  f.maxBombs = 5;
  for (uint8_t& b : f.bombKindOn) b = 1;
  for (uint8_t& b : f.bonusKindOn) b = 1;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 2;
  for (int row = 4; row <= 10; row += 3)
    for (int col = 2; col < 18; ++col)
      if (col % 8 != 0) f.Cell(LAYER_PLATFORMS, col, row) = 2;
  f.Cell(LAYER_STARTS, 10, 13) = 1;
  const int kinds[12] = {2, 3, 4, 5, 6, 7, 8, 7, 8, 5, 6, 2};
  for (int m = 0; m < 12; ++m) {
    int col = 1 + (m * 3) % 18, row = 3 + 3 * (m % 3);
    f.Cell(LAYER_STARTS, col, row) = static_cast<uint8_t>(kinds[m]);
    f.Cell(LAYER_PATROL, col, row) = 3;
  }
  for (int i = 0; i < 12; ++i) {
    f.Cell(LAYER_ITEMS, 1 + i, 13) = static_cast<uint8_t>(1 + i);
    f.Cell(LAYER_BOMB_SPOTS, 2 + i, 3) = 1;
    f.Cell(LAYER_BONUS_SPOTS, 3 + i, 6) = 1;
  }
  return f;
}

void BM_HeadlessPlayBusyLevel(benchmark::State& state) {
  CTimedPlatform platform;
  std::filesystem::path player =
      std::filesystem::temp_directory_path() / ("zandrel-bench-play-" + std::to_string(::getpid()));
  std::filesystem::create_directories(player);
  SetPlayerFolder(player.string());
  InstallClockedAudioOutput();
  SetPlatform(&platform);
  bDisplayReady = 1;
  bAppActive = 1;
  bQuit = false;
  StartupObjects();
  LoadEverything();
  std::unique_ptr<CMenu> menu = CreateMenu();
  pGameProperty->SetHelpEnabled(false);  // no help page stops the play
  CLevel& level = *menu->level;
  std::vector<uint8_t> bytes = WriteLevelFile(BusyLevel());

  const uint32_t playMs = static_cast<uint32_t>(state.range(0));
  uint64_t frames = 0;
  platform.level = &level;
  for (auto _ : state) {
    state.PauseTiming();
    level.ResetGame();
    level.levelNumber = 1;
    level.LoadLevelData("busy level", bytes.data(), bytes.size());
    menu->ChangeForm("GAME_PROCESS");
    uint32_t before = platform.FramesShown();
    // The intro of 3950 ms plays first; the field is busy after it.
    platform.pauseAt = platform.Clock() + LEVEL_INTRO_MS + playMs;
    state.ResumeTiming();
    menu->PlayLevel();
    state.PauseTiming();
    frames += platform.FramesShown() - before;
    state.ResumeTiming();
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["actors_per_frame"] =
      platform.actorFrames ? static_cast<double>(platform.actorSum) / static_cast<double>(platform.actorFrames) : 0;
  menu.reset();
  SoundFree();
  pScreen.reset();
  pprAll.reset();
  pResources.reset();
  SetPlatform(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(player, ec);
}
BENCHMARK(BM_HeadlessPlayBusyLevel)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
