// A level on a headless screen, with small actors of the tests' own and
// level files written with the level writer. Optional tuning values and a
// data root with packs for the tests that need art, effects or text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/screen.h"
#include "game/actors/personage.h"
#include "game/level.h"
#include "game/level_file.h"
#include "platform/files.h"
#include "platform/input.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"
#include "resources/resources.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

// An actor whose kind, flags and behaviour the test sets.
class CTestActor : public CPersonage {
public:
  CTestActor(CLevel* level, uint8_t kind, float px = 0, float py = 0) : CPersonage(level, kind) {
    x = px;
    y = py;
  }
  ~CTestActor() override {
    if (deleted) *deleted = true;
  }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  int updates = 0;
  bool* deleted = nullptr;
  std::function<void(CTestActor&)> onUpdate;
};

// A level file with nothing in it but its header.
inline SLevelFile EmptyLevel(uint8_t levelType = LEVEL_TYPE_NORMAL) {
  SLevelFile f;
  f.theme = 1;
  f.levelType = levelType;
  return f;
}

// The tuning values the item and spawn tests count on.
struct STuning {
  std::vector<std::pair<std::string, int32_t>> values = {
      {"BOMB_APEARANCE_PERIOD", 5000}, {"BONUS_APEARANCE_PERIOD", 7000}, {"BOMB_LIVE_TIME", 8000},
      {"BONUS_LIVE_TIME", 6000},       {"COIN_LIVE_TIME", 5000},         {"LETTER_APEARANCE_FREQ", 3},
      {"MONSTER_SPRITE_BORN_PERIOD", 100000000}, {"HERO_BONUS_MAGIC_COUNT", 4}, {"HERO_BONUS_MAGIC_PERIOD", 300},
      {"BONUS_LEVEL_COIN_APEARANCE_PERIOD", 400},
  };
};

inline void InstallTuning(const STuning& tuning) {
  CPropertiesWriter writer;
  for (const auto& [name, value] : tuning.values) writer.AddInt(name, value);
  std::vector<uint8_t> bytes = writer.Build();
  pprAll = std::make_unique<CProperties>();
  pprAll->LoadFromMemory(bytes.data(), bytes.size(), "test.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT);
}

class LevelTest : public HeadlessTest {
protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dwKeys = 0;
    platform.SetClock(1000);
    GameSrand(1);
    InstallTuning(STuning());
    screen = std::make_unique<CScreen>();
    level = std::make_unique<CLevel>(screen.get());
  }
  void TearDown() override {
    level.reset();
    screen.reset();
    pprAll.reset();
    pResources.reset();
    dwKeys = 0;
    HeadlessTest::TearDown();
  }

  bool Load(const SLevelFile& f) {
    std::vector<uint8_t> bytes = WriteLevelFile(f);
    return level->LoadLevelData("test level", bytes.data(), bytes.size());
  }
  // Loads and runs the intro out, so the next frame is a running one.
  void Start(const SLevelFile& f) {
    ASSERT_TRUE(Load(f));
    level->lastFrameTime = static_cast<int32_t>(screen->GetTime());
    platform.Advance(LEVEL_INTRO_MS + 1);
    level->lastFrameTime = static_cast<int32_t>(screen->GetTime());
    level->UpdateFrame();
    ASSERT_EQ(level->phase, PHASE_RUNNING);
  }
  void Frame(uint32_t ms = 20) {
    platform.Advance(ms);
    level->UpdateFrame();
  }
  int32_t Now() const { return static_cast<int32_t>(screen->GetTime()); }
  int CountKind(uint8_t kind) const {
    int n = 0;
    for (int i = 0; i < level->actorCount; ++i) n += level->actors[i] && level->actors[i]->kind == kind;
    return n;
  }

  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CLevel> level;
};
