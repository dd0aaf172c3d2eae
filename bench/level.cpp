// One frame of a busy level (the hero, 20 monsters, 30 items lying in cells,
// 10 coins in flight) as UpdateFrame plus Present into the headless capture
// display, UpdateFrame alone, and one memcpy of the frame's 614,400 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "core/screen.h"
#include "effects/effect_writer.h"
#include "game/actors/coins_letters.h"
#include "game/actors/personage.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/image_writer.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"
#include "resources/resources.h"

namespace {

std::vector<uint8_t> Picture(int w, int h, std::mt19937& rng) {
  std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
  for (uint16_t& p : pixels) p = static_cast<uint16_t>(rng());
  return EncodeImageFile(w, h, pixels.data());
}

// Shaped like real art: a transparent border, an opaque core, soft edges.
std::vector<uint8_t> Mask(int w, int h, std::mt19937& rng) {
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int dx = std::abs(2 * x - w + 1), dy = std::abs(2 * y - h + 1);
      int d = std::max(dx * 100 / w, dy * 100 / h);
      bytes[y * w + x] = d < 70 ? 255 : d < 85 ? static_cast<uint8_t>(rng()) : 0;
    }
  return EncodeMaskFile(w, h, bytes.data());
}

std::string Effects(const SNameList& names, const char* file) {
  SEffectFile f;
  for (size_t i = 0; i < names.count; ++i) {
    SEffectFileEffect e;
    e.name = names.names[i];
    e.frameCount = 4;
    e.duration = 400;
    SEffectFileLayer layer;
    for (int k = 0; k < 4; ++k) {
      SEffectFileFrame frame;
      frame.folder = "GFX\\BENCH\\";
      frame.file = file;
      frame.x = -20 + k;
      frame.y = -40;
      layer.frames.push_back(frame);
    }
    e.layers.push_back(layer);
    f.effects.push_back(e);
  }
  return WriteEffectsText(f, true);
}

// The data root: tiles, a theme picture, HUD panels and every effect the
// actors and the items ask for, each a 40x40 masked picture.
std::string WriteData() {
  std::string root = (std::filesystem::temp_directory_path() / "zandrel-bench-level").string();
  std::filesystem::remove_all(root);
  SetDataRoot(root);
  std::mt19937 rng(11);
  CPackWriter game;
  game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img", Picture(32, 32, rng));
  game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img", Mask(32, 32, rng));
  game.Add("GFX\\BENCH\\actor.img", Picture(40, 40, rng));
  game.Add("GFX\\BENCH\\m_actor.img", Mask(40, 40, rng));
  const int hudWidth[3] = {220, 238, 182};
  for (int i = 0; i < 3; ++i) {
    game.Add(kHudImageNames[2 * i], Picture(hudWidth[i], 21, rng));
    game.Add(kHudImageNames[2 * i + 1], Mask(hudWidth[i], 21, rng));
  }
  game.WriteFile("FX\\game.pack");
  CPackWriter bg;
  bg.Add("GFX\\BACKGROUNDS\\Background_01.img", Picture(640, 480, rng));
  bg.WriteFile("FX\\bg1.pack");
  CPackWriter menu;
  menu.Add("GFX\\INTERFACE\\MENU\\none.img", Picture(2, 2, rng));
  menu.WriteFile("FX\\menu.pack");
  CPackWriter others;
  others.Add("EFFECTS\\hero.effects", Effects(kHeroEffectNames, "actor.bmp"));
  others.Add("EFFECTS\\monsters.effects", Effects(kMonstersEffectNames, "actor.bmp"));
  others.Add("EFFECTS\\bonuses.effects", Effects(kBonusesEffectNames, "actor.bmp"));
  others.Add("EFFECTS\\bombs.effects", Effects(kBombsEffectNames, "actor.bmp"));
  others.Add("EFFECTS\\scores.effects", Effects(kScoresEffectNames, "actor.bmp"));
  others.Add("EFFECTS\\bossAll.effects", Effects(kBossAllEffectNames, "actor.bmp"));
  others.WriteFile("FX\\others.pack");

  CPropertiesWriter props;
  const std::pair<const char*, int32_t> values[] = {
      {"HERO_RUN_VX", 150},          {"HERO_FLY_VX", 120},          {"HERO_JUMP_VY", 300},
      {"HERO_JUMP_TIME", 300},       {"HERO_STAY_BEGIN_TIME", 3000}, {"HERO_BORN_SHIELD_TIME", 3000},
      {"MP1_RUN_VX", 60},            {"COIN_LIVE_TIME", 1000000000}, {"MONSTER_SPRITE_BORN_PERIOD", 1000000000},
      {"BOMB_APEARANCE_PERIOD", 5000}, {"BONUS_APEARANCE_PERIOD", 7000}, {"LETTER_APEARANCE_FREQ", 3},
  };
  for (const auto& [name, value] : values) props.AddInt(name, value);
  std::vector<uint8_t> bytes = props.Build();
  pprAll = std::make_unique<CProperties>();
  pprAll->LoadFromMemory(bytes.data(), bytes.size(), "bench", pszSCRPropsNames, SCR_PROPS_COUNT);
  return root;
}

// Walkways on rows 4, 7 and 10 with 20 walkers, a floor under the hero, 30
// items on rows 1 and 2, and open columns on the right where coins fall
// through the bottom and come back from the top.
SLevelFile BusyLevel() {
  SLevelFile f;
  f.theme = 1;
  f.levelType = LEVEL_TYPE_NORMAL;
  for (int col = 0; col < 14; ++col) {
    f.Cell(LAYER_PLATFORMS, col, 14) = 1;
    for (int row : {4, 7, 10}) f.Cell(LAYER_PLATFORMS, col, row) = 1;
  }
  f.Cell(LAYER_STARTS, 1, 13) = KIND_HERO;
  int monsters = 0;
  for (int row : {3, 6, 9})
    for (int col = 1; col < 14 && monsters < 20; col += 2, ++monsters) {
      f.Cell(LAYER_STARTS, col, row) = KIND_MONSTER_PASSIVE_1;
      f.Cell(LAYER_PATROL, col, row) = 1;
    }
  int items = 0;
  for (int row : {1, 2})
    for (int col = 2; col < 17 && items < 30; ++col, ++items) f.Cell(LAYER_ITEMS, col, row) = static_cast<uint8_t>(1 + items % 15);
  return f;
}

struct SBusyLevel {
  CHeadlessPlatform platform;
  std::string root;
  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CLevel> level;

  SBusyLevel() {
    SetPlatform(&platform);
    bDisplayReady = 1;
    bAppActive = 1;
    bQuit = false;
    root = WriteData();
    pResources = std::make_unique<CResources>();
    GameSrand(1);
    screen = std::make_unique<CScreen>();
    level = std::make_unique<CLevel>(screen.get());
    std::vector<uint8_t> bytes = WriteLevelFile(BusyLevel());
    level->LoadLevelData("bench", bytes.data(), bytes.size());
    level->SetHud("BENCH", 0, 10);
    level->lastFrameTime = static_cast<int32_t>(screen->GetTime());
    // The intro, then the walkers' birth: every actor is in its steady state.
    while (screen->GetTime() < LEVEL_INTRO_MS + 3000) {
      level->UpdateFrame();
      screen->Present();
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 10; ++i)
      NewActor<CCoin>(level.get(), 470.0f + 16.0f * i, static_cast<float>(rng() % 400), 0.0f, 0.1f);
  }
  ~SBusyLevel() {
    level.reset();
    screen.reset();
    pResources.reset();
    pprAll.reset();
    bDisplayReady = 0;
    bAppActive = 0;
    SetPlatform(nullptr);
    SetDataRoot(std::string());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Report(benchmark::State& state) const {
    state.counters["actors"] = level->actorCount;
    state.counters["sprites"] = screen->GetSpriteCount();
  }
};

void BM_LevelFrame(benchmark::State& state) {
  SBusyLevel busy;
  for (auto _ : state) {
    busy.level->UpdateFrame();
    busy.screen->Present();
  }
  busy.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelUpdateFrame(benchmark::State& state) {
  SBusyLevel busy;
  for (auto _ : state) {
    busy.platform.Advance(2);
    busy.level->UpdateFrame();
  }
  busy.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelUpdateFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> src(614400, 0x5A), dst(614400);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
