// A small world for the hero, bombs, coins and letters: a data root with the
// effect sets they ask for (every name, one tiny picture each), tuning values,
// optionally sound samples that can be counted, and a level written in the
// test and run frame by frame on the headless clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "audio/audio_fixtures.h"
#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "core/input.h"
#include "core/random.h"
#include "effects/effect_writer.h"
#include "game/actors/personage.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "platform/files.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"
#include "save/game_property.h"
#include "support/headless_screen_fixture.h"
#include "support/img_file.h"
#include "support/temp_dir.h"

namespace hero_fixture {

// The values of the open data set's tuning file.
inline std::map<std::string, int32_t> DefaultTuning() {
  return {
      {"HERO_SPEED_RUN_VX", 230}, {"HERO_JUMPER_JUMP_VY", 420}, {"HERO_RUN_VX", 150},
      {"HERO_FLY_VX", 140}, {"HERO_JUMP_TIME", 200}, {"HERO_JUMP_VY", 300},
      {"HERO_STAY_BEGIN_TIME", 5000}, {"HERO_BONUS_SPEED_TIME", 10000}, {"HERO_BONUS_FIRE_TIME", 10000},
      {"HERO_BONUS_SHIELD_TIME", 10000}, {"HERO_BONUS_JUMP_TIME", 10000}, {"HERO_BORN_SHIELD_TIME", 3000},
      {"HERO_BONUS_MAGIC_COUNT", 12}, {"HERO_BONUS_MAGIC_PERIOD", 250}, {"MA1_RUN_VX", 80},
      {"MA1_JUMP_VX", 110}, {"MA1_JUMP_VX_2", 160}, {"MA2_RUN_VX", 90}, {"MA3_RUN_VX", 110},
      {"MA3_STAY_TIME", 1200}, {"PERSONAGE_JUMP_1", 320}, {"PERSONAGE_JUMP_2", 420}, {"MP1_RUN_VX", 50},
      {"MP2_RUN_VX", 60}, {"MP2_STAY_TIME", 1500}, {"MF1_FLY_V", 70}, {"MF2_BOTTOM_LINE", 320},
      {"MF2_FLY_V", 80}, {"MF2_BOMB_PERIOD", 3500}, {"MONSTER_SPRITE_SPEED", 60},
      {"MONSTER_SPRITE_BORN_PERIOD", 25000}, {"MALL_MAGNET", 40}, {"MALL_FREEZE_TIME", 6000},
      {"MALL_NAGNET_TIME", 7000}, {"BOMB_APEARANCE_PERIOD", 4000}, {"BONUS_APEARANCE_PERIOD", 12000},
      {"BOMB_LIVE_TIME", 12000}, {"COIN_LIVE_TIME", 8000}, {"BONUS_LIVE_TIME", 9000},
      {"LETTER_APEARANCE_FREQ", 6}, {"BONUS_LEVEL_COIN_APEARANCE_PERIOD", 350}, {"BONUS_LEVEL_TIME", 30000},
      {"BOSS_01_LIVES", 8}, {"BOSS_01_SPEED", 110}, {"BOSS_02_LIVES", 10}, {"BOSS_02_SPEED", 90},
      {"BOSS_03_LIVES", 12}, {"BOSS_03_APEARANCE_PERIOD", 5000}, {"BOSS_03_MONSTERS_COUNT", 4},
      {"BOSS_04_LIVES", 12}, {"BOSS_04_STAY_TIME", 1800}, {"BOSS_05_LIVES", 16}, {"BOSS_05_SPEED", 120},
      {"BOSS_05_MONSTERS_COUNT", 5}, {"FIREBALL_AIMING", 0}, {"BOSS_MONSTER_FLY_VX", 120},
      {"BOSS_MONSTER_FLY_VY", 350},
  };
}

// An effects text holding every name of the list, each one frame of one
// layer showing the test picture.
inline std::string EffectsFor(const SNameList& names) {
  SEffectFile file;
  for (size_t i = 0; i < names.count; ++i) {
    SEffectFileEffect e;
    e.name = names.names[i];
    SEffectFileFrame frame;
    frame.folder = "GFX\\TEST\\";
    frame.file = "dot.img";
    e.layers.push_back({1, {frame}});
    file.effects.push_back(e);
  }
  return WriteEffectsText(file);
}

// Holds the device shut: samples can be played and counted but never end.
class CHeldOutput : public CAudioOutput {
public:
  bool Open(CMixer&) override { return true; }
  void Close() override {}
  void SetRunning(bool) override {}
};

}  // namespace hero_fixture

class HeroWorldTest : public HeadlessScreenTest {
protected:
  // Set before SetUp runs (in the test's constructor) to leave the effect
  // sets empty.
  bool withEffects = true;

  void SetUp() override {
    HeadlessScreenTest::SetUp();
    SetDataRoot(root.Path());
    CPackWriter menu;
    menu.Add("GFX\\TEST\\dot.img", ImgFileSolid(2, 2, 0x1234));
    ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));
    CPackWriter game;
    game.Add("GFX\\TEST\\dot.img", ImgFileSolid(2, 2, 0x1234));
    game.Add("GFX\\TEST\\m_dot.img", ImgFileAlphaSolid(2, 2, 255));
    ASSERT_TRUE(game.WriteFile("FX\\game.pack"));
    CPackWriter others;
    if (withEffects) {
      others.Add("EFFECTS\\hero.effects", hero_fixture::EffectsFor(kHeroEffectNames));
      others.Add("EFFECTS\\bombs.effects", hero_fixture::EffectsFor(kBombsEffectNames));
      others.Add("EFFECTS\\bonuses.effects", hero_fixture::EffectsFor(kBonusesEffectNames));
      others.Add("EFFECTS\\scores.effects", hero_fixture::EffectsFor(kScoresEffectNames));
    }
    others.Add("README", std::string("test"));
    ASSERT_TRUE(others.WriteFile("FX\\others.pack"));

    savedResources = std::move(pResources);
    pResources = std::make_unique<CResources>();
    savedProps = std::move(pprAll);
    SetTuning(hero_fixture::DefaultTuning());
    dwKeys = 0;
    GameSrand(12345);
    level = std::make_unique<CLevel>(screen.get());
  }

  void TearDown() override {
    level.reset();
    dwKeys = 0;
    if (soundOn) {
      SoundFree();
      SetAudioOutput(nullptr);
      pGameProperty->SetSoundEnabled(true);
    }
    pprAll = std::move(savedProps);
    pResources = std::move(savedResources);
    SetDataRoot(std::string());
    HeadlessScreenTest::TearDown();
  }

  void SetTuning(const std::map<std::string, int32_t>& values) {
    CPropertiesWriter writer;
    for (const auto& [name, value] : values) writer.AddInt(name, value);
    std::vector<uint8_t> bytes = writer.Build();
    pprAll = std::make_unique<CProperties>();
    ASSERT_TRUE(pprAll->LoadFromMemory(bytes.data(), bytes.size(), "FX\\PROPERTIES\\all.qxprps10",
                                       pszSCRPropsNames, SCR_PROPS_COUNT));
  }
  void SetTuningValue(const std::string& name, int32_t value) {
    std::map<std::string, int32_t> values = hero_fixture::DefaultTuning();
    values[name] = value;
    SetTuning(values);
  }

  // Loads the samples named (game names "FX\SOUNDS\...") as one-second
  // sounds on an output that never pulls, so every playback can be counted.
  void EnableSound(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
      std::string wav = ConstantWav(1000, CMixer::kRate);
      std::filesystem::create_directories(std::filesystem::path(ResolveGamePath(f)).parent_path());
      ASSERT_TRUE(WriteFileAtomic(ResolveGamePath(f), wav.data(), wav.size())) << f;
    }
    SoundFree();
    SetAudioOutput(&output);
    pGameProperty->SetSoundEnabled(true);
    ASSERT_EQ(SoundInit(), 0);
    SoundLoadTables();
    soundOn = true;
  }
  static int Playbacks(ESoundSample s) { return SoundMixer().Playbacks(hSound[s]); }

  // A level with a solid floor (row 14) and solid side columns (0 and 19);
  // by default a boss level without a boss and without bombs, where nothing
  // spawns and nothing ends the level on its own.
  static SLevelFile Field() {
    SLevelFile f;
    f.theme = 1;
    f.levelType = LEVEL_TYPE_BOSS;
    f.bossNumber = 0;
    f.maxBombs = 0;
    for (int c = 0; c < LEVEL_COLS; ++c) f.Cell(LAYER_PLATFORMS, c, 14) = 1;
    for (int r = 0; r < LEVEL_ROWS; ++r) {
      f.Cell(LAYER_PLATFORMS, 0, r) = 1;
      f.Cell(LAYER_PLATFORMS, 19, r) = 1;
    }
    return f;
  }

  // Loads the field and runs the intro out: the actors exist and the level
  // runs. The first running frame has dt 16. beforeActors runs just before
  // the level creates its own actors (what it creates there is listed first).
  void Start(const SLevelFile& file, const std::function<void()>& beforeActors = {}) {
    std::vector<uint8_t> bytes = WriteLevelFile(file);
    ASSERT_TRUE(level->LoadLevelData("test", bytes.data(), bytes.size()));
    if (beforeActors) beforeActors();
    platform.Advance(LEVEL_INTRO_MS + 1 - 16);
    level->lastFrameTime = int32_t(screen->GetTime());
    platform.Advance(16);
    level->UpdateFrame();
    ASSERT_EQ(level->phase, PHASE_RUNNING);
  }

  // One frame of dt ms.
  void Frame(uint32_t dt = 16) {
    platform.Advance(dt);
    level->UpdateFrame();
  }
  // Frames of 16 ms for at least ms.
  void Run(int32_t ms) {
    for (int32_t t = 0; t < ms; t += 16) Frame();
  }
  int32_t Now() const { return int32_t(screen->GetTime()); }

  // Listed actors of a class.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (int i = 0; i < level->actorCount; ++i)
      if (T* a = dynamic_cast<T*>(level->actors[i])) out.push_back(a);
    return out;
  }
  template <class T>
  int Count() const {
    return int(All<T>().size());
  }

  CEffectData* Fx(CEffectSet* set, const char* name) const { return FindEffect(set, name); }
  CEffectData* HeroFx(const char* name) const { return Fx(pResources->GetHeroEffects(), name); }
  CEffectData* BombsFx(const char* name) const { return Fx(pResources->GetBombsEffects(), name); }
  CEffectData* BonusesFx(const char* name) const { return Fx(pResources->GetBonusesEffects(), name); }

  CTempDir root{"zandrel-hero"};
  std::unique_ptr<CLevel> level;
  hero_fixture::CHeldOutput output;
  bool soundOn = false;

private:
  std::unique_ptr<CResources> savedResources;
  std::unique_ptr<CProperties> savedProps;
};
