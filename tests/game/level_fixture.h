// A level on a headless screen, with small actors of the tests' own and
// level files written with the level writer. Optional tuning values and a
// data root with packs for the tests that need art, effects or text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "core/input.h"
#include "core/random.h"
#include "effects/effect_writer.h"
#include "game/actors/hero.h"
#include "game/actors/personage.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"
#include "support/headless_fixture.h"
#include "support/img_file.h"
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
  void Set(const std::string& name, int32_t value) {
    for (auto& entry : values)
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    values.push_back({name, value});
  }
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
    BeforeLevel();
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

  // Runs before the level is built (data roots, registries).
  virtual void BeforeLevel() {}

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
  // The level's hero, standing where the test puts it.
  CHero* MakeHero(float x = 176, float y = 180) {
    CHero* h = new CHero(level.get(), 5, 5);
    h->x = x;
    h->y = y;
    level->hero = h;
    return h;
  }
  // Appends a touching pair for the rules.
  void Pair(CPersonage* p, CPersonage* q) {
    level->pairs[level->pairCount].first = p;
    level->pairs[level->pairCount].second = q;
    ++level->pairCount;
  }
  int CountKind(uint8_t kind) const {
    int n = 0;
    for (int i = 0; i < level->actorCount; ++i) n += level->actors[i] && level->actors[i]->kind == kind;
    return n;
  }

  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CLevel> level;
};

// The item, HUD, caption and boss-life effects, each one layer of one frame
// showing the picture folder + file of game.pack.
inline std::string EffectsText(const std::vector<std::string>& names, const std::string& folder,
                               const std::string& file) {
  SEffectFile f;
  for (const std::string& name : names) {
    SEffectFileEffect e;
    e.name = name;
    SEffectFileFrame frame;
    frame.folder = folder;
    frame.file = file;
    e.layers.push_back({1, {frame}});
    f.effects.push_back(e);
  }
  return WriteEffectsText(f, true);
}

// Colours of the data set below.
constexpr uint16_t kThemeColour[3] = {0, 0x001F, 0xF800};  // bg1, bg2
constexpr uint16_t kTileColour = 0x07E0;
inline uint16_t DigitColour(int d) { return static_cast<uint16_t>(0x1000 + d); }
constexpr uint16_t kCaptionColour = 0x0841;

// A level on a data root holding the packs the level asks for: tiles, two
// theme backgrounds, HUD and hint pictures, caption places and digits, the
// effect texts and level files of others.pack.
class LevelDataTest : public LevelTest {
protected:
  void BeforeLevel() override {
    SetDataRoot(root.Path());
    WritePacks();
    pResources = std::make_unique<CResources>();
  }
  void TearDown() override {
    LevelTest::TearDown();
    SetDataRoot(std::string());
  }

  // Called before the packs are written: tests add entries of their own.
  virtual void AddOthers(CPackWriter& others) {}

  void WritePacks() {
    CPackWriter game;
    game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img", ImgFileSolid(32, 32, kTileColour));
    // Only the left half of the tile is opaque.
    std::vector<uint8_t> half(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) half[y * 32 + x] = 255;
    game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img", ImgFileAlpha(32, 32, half));
    game.Add("GFX\\TEST\\dot.img", ImgFileSolid(2, 2, 0x1111));
    game.Add("GFX\\TEST\\m_dot.img", ImgFileAlphaSolid(2, 2, 255));
    for (int i = 0; i < 6; i += 2) {
      game.Add(kHudImageNames[i], ImgFileSolid(20, 21, 0x2222));
      game.Add(kHudImageNames[i + 1], ImgFileAlphaSolid(20, 21, 255));
    }
    for (int k = 0; k < 3; ++k) {
      game.Add(kCaptionImageNames[k], ImgFileSolid(28, 28, kCaptionColour));
      game.Add(kCaptionImageNames[3 + k], ImgFileAlphaSolid(28, 28, 100));
    }
    ASSERT_TRUE(game.WriteFile("FX\\game.pack"));

    CPackWriter menu;
    for (int d = 0; d < 10; ++d) {
      menu.Add(kCaptionDigitNames[d], ImgFileSolid(28, 28, DigitColour(d)));
      menu.Add(kCaptionDigitNames[10 + d], ImgFileAlphaSolid(28, 28, static_cast<uint8_t>(200 + d)));
    }
    // Bottom, middle and top pieces of the hint frame, 20 px high each.
    for (int i = 0; i < 6; i += 2) {
      menu.Add(kHintImageNames[i], ImgFileSolid(468, 20, 0x3333));
      menu.Add(kHintImageNames[i + 1], ImgFileAlphaSolid(468, 20, 255));
    }
    ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));

    for (int n = 1; n <= 2; ++n) {
      CPackWriter bg;
      bg.Add("GFX\\BACKGROUNDS\\Background_0" + std::to_string(n) + ".img", ImgFileSolid(640, 480, kThemeColour[n]));
      ASSERT_TRUE(bg.WriteFile("FX\\bg" + std::to_string(n) + ".pack"));
    }

    CPackWriter others;
    std::vector<std::string> bombs, bonuses;
    for (int i = 0; i < 15; ++i) {
      static const char* const kBonus[10] = {"JUMPER", "FASTER", "3BOMBS", "SHIELD", "MAGIC",
                                             "FREEZE", "FIRE",   "MAGNET", "LEVELUP", "EXTRALIFE"};
      if (i < 5) {
        std::string n = "BOMB_0" + std::to_string(i + 1);
        for (const char* suffix : {"_STAY", "_BORN", "_DISAPPEAR"}) bombs.push_back(n + suffix);
      } else {
        std::string n = std::string("BONUS_") + kBonus[i - 5];
        for (const char* suffix : {"", "_BORN", "_END"}) bonuses.push_back(n + suffix);
      }
    }
    bonuses.push_back("EFFECTS_BONUSES_BORN");
    others.Add("EFFECTS\\bombs.effects", EffectsText(bombs, "GFX\\TEST\\", "dot.bmp"));
    others.Add("EFFECTS\\bonuses.effects", EffectsText(bonuses, "GFX\\TEST\\", "dot.bmp"));
    others.Add("EFFECTS\\bossAll.effects",
               EffectsText({"BOSS_LIVE_CELL", "BOSS_LIVE_CELL_HIDE"}, "GFX\\TEST\\", "dot.bmp"));
    SEffectFile scores;
    for (const char* name : {"LEVEL_01", "LEVEL_02", "LEVEL_03", "LEVEL_04", "LEVEL_05"}) {
      SEffectFileEffect e;
      e.name = name;
      for (int k = 1; k <= 3; ++k) {
        SEffectFileFrame frame;
        frame.folder = "GFX\\EFFECTS\\EFFECTS_LEVEL\\EFFECTS_LEVEL_BLUE\\";
        frame.file = "z" + std::to_string(k) + ".bmp";
        frame.x = 30 * k;
        e.layers.push_back({1, {frame}});
      }
      scores.effects.push_back(e);
    }
    for (const char* name : {"LEVEL_BOSS", "LEVEL_BONUS"}) {
      SEffectFileEffect e;
      e.name = name;
      SEffectFileFrame frame;
      frame.folder = "GFX\\TEST\\";
      frame.file = "dot.bmp";
      e.layers.push_back({1, {frame}});
      scores.effects.push_back(e);
    }
    others.Add("EFFECTS\\scores.effects", WriteEffectsText(scores, true));
    AddOthers(others);
    ASSERT_TRUE(others.WriteFile("FX\\others.pack"));
  }

  CTempDir root{"zandrel-level"};
};
