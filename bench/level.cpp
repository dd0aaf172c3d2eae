// One frame of a busy level (the hero, 20 monsters, 30 items lying in cells,
// 10 coins in flight) as UpdateFrame plus Present into the headless capture
// display, UpdateFrame alone, and one memcpy of the frame's 614,400 bytes.
// A boss level in full fight (the fifth boss with its shots and thrown
// monsters, 10 monsters, explosions, the hero's magic rain, the coins of the
// kills), the same way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "core/globals.h"
#include "core/random.h"
#include "effects/effect_writer.h"
#include "frame_memcpy.h"
#include "game/actors/active_monsters.h"
#include "game/actors/bombs.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/actors/personage.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/image_writer.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"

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

// A level loaded and played as the play driver starts it, on the headless
// platform, over the data root that writeData made.
struct SLevelBench {
  CHeadlessPlatform platform;
  std::string root;
  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CLevel> level;

  SLevelBench(std::string (*writeData)(), const SLevelFile& file, const char* name) {
    SetPlatform(&platform);
    bDisplayReady = 1;
    bAppActive = 1;
    bQuit = false;
    root = writeData();
    pResources = std::make_unique<CResources>();
    GameSrand(1);
    screen = std::make_unique<CScreen>();
    level = std::make_unique<CLevel>(screen.get());
    std::vector<uint8_t> bytes = WriteLevelFile(file);
    level->LoadLevelData(name, bytes.data(), bytes.size());
    level->SetHud("BENCH", 0, 10);
    level->lastFrameTime = static_cast<int32_t>(screen->GetTime());
  }
  ~SLevelBench() {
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
  SLevelBench(const SLevelBench&) = delete;
  SLevelBench& operator=(const SLevelBench&) = delete;
};

struct SBusyLevel : SLevelBench {
  SBusyLevel() : SLevelBench(WriteData, BusyLevel(), "bench") {
    // The intro, then the walkers' birth: every actor is in its steady state.
    while (screen->GetTime() < LEVEL_INTRO_MS + 3000) {
      level->UpdateFrame();
      screen->Present();
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 10; ++i)
      NewActor<CCoin>(level.get(), 470.0f + 16.0f * i, static_cast<float>(rng() % 400), 0.0f, 0.1f);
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

// --- a boss fight ---

// The busy level's data root, plus the fifth boss's effects and pack and the
// tuning values of the fight. Coins expire so that kills do not fill the
// actor list over a long run.
std::string WriteBossData() {
  std::string root = WriteData();
  CPack old;
  old.Load("FX\\others.pack");
  CPackWriter others;
  for (int i = 0; i < old.GetFilesCount(); ++i) others.Add(old.GetFileName(i), old.GetFileData(i), old.GetFileSize(i));
  others.Add("EFFECTS\\boss_05.effects", Effects(BossEffectNames(5), "actor.bmp"));
  others.WriteFile("FX\\others.pack");
  std::mt19937 rng(13);
  CPackWriter boss;
  boss.Add("GFX\\BENCH\\actor.img", Picture(40, 40, rng));
  boss.Add("GFX\\BENCH\\m_actor.img", Mask(40, 40, rng));
  boss.WriteFile("FX\\boss5.pack");

  CPropertiesWriter props;
  const std::pair<const char*, int32_t> values[] = {
      {"HERO_RUN_VX", 150},        {"HERO_FLY_VX", 120},        {"HERO_JUMP_VY", 300},
      {"HERO_JUMP_TIME", 300},     {"HERO_STAY_BEGIN_TIME", 3000}, {"HERO_BORN_SHIELD_TIME", 3000},
      {"MA1_RUN_VX", 80},          {"MA1_JUMP_VX", 110},        {"MA1_JUMP_VX_2", 160},
      {"MA2_RUN_VX", 90},          {"MA3_RUN_VX", 110},         {"MA3_STAY_TIME", 1200},
      {"PERSONAGE_JUMP_1", 380},   {"PERSONAGE_JUMP_2", 480},   {"MP1_RUN_VX", 50},
      {"MP2_RUN_VX", 60},          {"MP2_STAY_TIME", 1500},     {"MF1_FLY_V", 70},
      {"MF2_BOTTOM_LINE", 320},    {"MF2_FLY_V", 80},           {"MF2_BOMB_PERIOD", 3500},
      {"MALL_MAGNET", 40},         {"MALL_FREEZE_TIME", 6000},  {"MALL_NAGNET_TIME", 7000},
      {"COIN_LIVE_TIME", 3000},    {"MONSTER_SPRITE_BORN_PERIOD", 1000000000},
      {"BOMB_APEARANCE_PERIOD", 5000}, {"LETTER_APEARANCE_FREQ", 3}, {"HERO_BONUS_MAGIC_PERIOD", 250},
      {"BOSS_05_LIVES", 30},       {"BOSS_05_SPEED", 120},      {"BOSS_05_MONSTERS_COUNT", 12},
      {"BOSS_MONSTER_FLY_VX", 120}, {"BOSS_MONSTER_FLY_VY", 350},
  };
  for (const auto& [name, value] : values) props.AddInt(name, value);
  std::vector<uint8_t> bytes = props.Build();
  pprAll = std::make_unique<CProperties>();
  pprAll->LoadFromMemory(bytes.data(), bytes.size(), "bench", pszSCRPropsNames, SCR_PROPS_COUNT);
  return root;
}

constexpr uint8_t BossWaypoint(int order, int mode, int variant) {
  return static_cast<uint8_t>((mode << 6) | (variant << 4) | order);
}

// A floor and three walkways with ten monsters of six kinds, the hero in a
// corner, and five waypoints: fireballs, smart fireballs, fireballs, a
// teleport and thrown monsters in turn.
SLevelFile BossFightLevel() {
  SLevelFile f;
  f.theme = 1;
  f.levelType = LEVEL_TYPE_BOSS;
  f.bossNumber = 5;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  for (int col = 2; col <= 8; ++col) f.Cell(LAYER_PLATFORMS, col, 10) = 1;
  for (int col = 11; col <= 17; ++col) f.Cell(LAYER_PLATFORMS, col, 10) = 1;
  for (int col = 5; col <= 14; ++col) f.Cell(LAYER_PLATFORMS, col, 6) = 1;
  f.Cell(LAYER_STARTS, 1, 13) = KIND_HERO;
  const struct {
    int col, row;
    uint8_t kind, patrol;
  } monsters[] = {
      {3, 9, KIND_MONSTER_PASSIVE_1, 4},  {12, 9, KIND_MONSTER_PASSIVE_2, 4}, {6, 5, KIND_MONSTER_PASSIVE_1, 6},
      {3, 13, KIND_MONSTER_PASSIVE_2, 5}, {10, 3, KIND_MONSTER_FLY_1, 0},     {15, 4, KIND_MONSTER_FLY_1, 0},
      {4, 2, KIND_MONSTER_FLY_2, 0},      {16, 2, KIND_MONSTER_FLY_2, 0},     {14, 13, KIND_MONSTER_ACTIVE_1, 0},
      {8, 13, KIND_MONSTER_ACTIVE_2, 0},
  };
  for (const auto& m : monsters) {
    f.Cell(LAYER_STARTS, m.col, m.row) = m.kind;
    f.Cell(LAYER_PATROL, m.col, m.row) = m.patrol;
  }
  f.Cell(LAYER_BOSS_PATH, 3, 2) = BossWaypoint(1, 1, 1);
  f.Cell(LAYER_BOSS_PATH, 8, 2) = BossWaypoint(2, 1, 3);
  f.Cell(LAYER_BOSS_PATH, 13, 2) = BossWaypoint(3, 1, 1);
  f.Cell(LAYER_BOSS_PATH, 9, 5) = BossWaypoint(4, 2, 1);
  f.Cell(LAYER_BOSS_PATH, 4, 5) = BossWaypoint(5, 1, 2);
  return f;
}

struct SBossFight : SLevelBench {
  int frame = 0;

  SBossFight() : SLevelBench(WriteBossData, BossFightLevel(), "bench boss") {
    // The intro; then the hero's magic rains blue fireballs for as long as
    // the run lasts; the births and a few seconds of the fight.
    while (level->phase != PHASE_RUNNING) Step();
    level->magicShotsLeft = 1 << 30;
    while (screen->GetTime() < LEVEL_INTRO_MS + 8000) Step();
  }
  // One frame of the fight at about 60 frames a second: the boss and the
  // hero are kept in it, an explosion goes off on the boss and one on a
  // monster every half second, and a killed monster is replaced.
  void Step(bool present = true) {
    platform.Advance(present ? 14 : 16);  // Present sleeps the other 2 ms
    if (CBoss* boss = level->boss) {
      if (boss->lives < 10) boss->lives = 30;
      if (frame % 33 == 0) NewActor<CBoom>(level.get(), static_cast<int32_t>(boss->x), static_cast<int32_t>(boss->y));
    }
    if (CHero* hero = level->hero) hero->shield = 1;
    if (frame % 33 == 16) {
      int n = 0;
      for (int i = 0; i < level->actorCount; ++i) {
        CPersonage* a = level->actors[i];
        if (!a || !IsMonsterKind(a->kind) || n++ != (frame / 33) % 10) continue;
        NewActor<CBoom>(level.get(), static_cast<int32_t>(a->x), static_cast<int32_t>(a->y));
        break;
      }
    }
    if (level->monstersAlive < 10) {
      const int32_t x = 64 + 48 * (frame % 11);
      if (frame % 2)
        NewActor<CMonsterFly1>(level.get(), x, 96);
      else
        NewActor<CMonsterActive3>(level.get(), x, 448);
    }
    ++frame;
    level->UpdateFrame();
    if (present) screen->Present();
  }
  void Report(benchmark::State& state) const {
    state.counters["actors"] = level->actorCount;
    state.counters["sprites"] = screen->GetSpriteCount();
    state.counters["monsters"] = level->monstersAlive;
    int shots = 0, coins = 0;
    for (int i = 0; i < level->actorCount; ++i) {
      shots += level->actors[i]->kind == KIND_ENEMY_SHOT || level->actors[i]->kind == KIND_BLUE_FIREBALL;
      coins += level->actors[i]->kind == KIND_COIN;
    }
    state.counters["shots"] = shots;
    state.counters["coins"] = coins;
  }
};

void BM_BossFightFrame(benchmark::State& state) {
  SBossFight fight;
  for (auto _ : state) fight.Step();
  fight.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond);

void BM_BossFightUpdateFrame(benchmark::State& state) {
  SBossFight fight;
  for (auto _ : state) fight.Step(false);
  fight.Report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BossFightUpdateFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
