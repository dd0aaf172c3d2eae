// The monsters', bosses' and shots' tests: a level on a headless screen with
// the open data set's tuning values, level files with floors and waypoints,
// a hero pinned where a test puts it, and, for the tests that look at what an
// actor shows, packs holding every effect name of the cast.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "game/actors/active_monsters.h"
#include "game/actors/bombs.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/fireballs.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/asset_names.h"
#include "game/level_fixture.h"
#include "resources/pack_writer.h"
#include "support/img_file.h"

// The open data set's values for the cast, except the monsters' jumps: these
// clear one and two rows of platforms (64 and 96 px of rise under gravity
// 0.001 px/ms^2 need more than 358 and 438 px/s).
inline STuning CastTuning() {
  STuning t;
  t.values.insert(t.values.end(), {
                                      {"MA1_RUN_VX", 80},
                                      {"MA1_JUMP_VX", 110},
                                      {"MA1_JUMP_VX_2", 160},
                                      {"MA2_RUN_VX", 90},
                                      {"MA3_RUN_VX", 110},
                                      {"MA3_STAY_TIME", 1200},
                                      {"PERSONAGE_JUMP_1", 380},
                                      {"PERSONAGE_JUMP_2", 480},
                                      {"MP1_RUN_VX", 50},
                                      {"MP2_RUN_VX", 60},
                                      {"MP2_STAY_TIME", 1500},
                                      {"MF1_FLY_V", 70},
                                      {"MF2_BOTTOM_LINE", 320},
                                      {"MF2_FLY_V", 80},
                                      {"MF2_BOMB_PERIOD", 3500},
                                      {"MONSTER_SPRITE_SPEED", 60},
                                      {"MALL_MAGNET", 40},
                                      {"MALL_FREEZE_TIME", 6000},
                                      {"MALL_NAGNET_TIME", 7000},
                                      {"BOSS_01_LIVES", 8},
                                      {"BOSS_01_SPEED", 110},
                                      {"BOSS_02_LIVES", 10},
                                      {"BOSS_02_SPEED", 90},
                                      {"BOSS_03_LIVES", 12},
                                      {"BOSS_03_APEARANCE_PERIOD", 5000},
                                      {"BOSS_03_MONSTERS_COUNT", 4},
                                      {"BOSS_04_LIVES", 12},
                                      {"BOSS_04_STAY_TIME", 1800},
                                      {"BOSS_05_LIVES", 16},
                                      {"BOSS_05_SPEED", 120},
                                      {"BOSS_05_MONSTERS_COUNT", 5},
                                      {"BOSS_MONSTER_FLY_VX", 120},
                                      {"BOSS_MONSTER_FLY_VY", 350},
                                      {"HERO_BORN_SHIELD_TIME", 3000},
                                  });
  return t;
}

// A waypoint byte of the boss path: bits 7-6 mode, 5-4 variant, 3-0 order.
constexpr uint8_t Waypoint(int order, int mode = 0, int variant = 0) {
  return static_cast<uint8_t>((mode << 6) | (variant << 4) | order);
}

// A floor of platform cells on row from col a to col b.
inline void AddFloor(SLevelFile& f, int row, int a, int b) {
  for (int c = a; c <= b; ++c) f.Cell(LAYER_PLATFORMS, c, row) = 1;
}

// A level that never ends by itself: a boss level without a boss, so a hero
// placed in it is never sent off by the end checks.
inline SLevelFile ArenaLevel() {
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BOSS);
  f.bossNumber = 0;
  return f;
}

class CastTest : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    InstallTuning(CastTuning());
  }
  void TearDown() override {
    LevelTest::TearDown();
    if (dataRoot) SetDataRoot(std::string());
    dataRoot.reset();
  }

  // Writes packs holding every effect name the cast asks for (each a single
  // two-pixel picture) and installs a registry over them.
  void InstallEffects() {
    dataRoot = std::make_unique<CTempDir>("zandrel-cast");
    SetDataRoot(dataRoot->Path());
    CPackWriter game, others;
    game.Add("GFX\\CAST\\p.img", ImgFileSolid(2, 2, 0x1111));
    auto set = [](const SNameList& names, const char* folder) {
      SEffectFile f;
      for (size_t i = 0; i < names.count; ++i) {
        SEffectFileEffect e;
        e.name = names.names[i];
        SEffectFileFrame frame;
        frame.folder = folder;
        frame.file = "p.img";
        e.layers.push_back({1, {frame}});
        f.effects.push_back(e);
      }
      return WriteEffectsText(f);
    };
    others.Add("EFFECTS\\monsters.effects", set(kMonstersEffectNames, "GFX\\CAST\\"));
    others.Add("EFFECTS\\bossAll.effects", set(kBossAllEffectNames, "GFX\\CAST\\"));
    others.Add("EFFECTS\\bonuses.effects", set(kBonusesEffectNames, "GFX\\CAST\\"));
    for (int n = 1; n <= 5; ++n) {
      char entry[40];
      std::snprintf(entry, sizeof entry, "EFFECTS\\boss_%02d.effects", n);
      others.Add(entry, set(BossEffectNames(n), "GFX\\BOSS\\"));
      CPackWriter boss;
      boss.Add("GFX\\BOSS\\p.img", ImgFileSolid(2, 2, 0x2222));
      char pack[24];
      std::snprintf(pack, sizeof pack, "FX\\boss%d.pack", n);
      ASSERT_TRUE(boss.WriteFile(pack));
    }
    ASSERT_TRUE(game.WriteFile("FX\\game.pack"));
    ASSERT_TRUE(others.WriteFile("FX\\others.pack"));
    CPackWriter menu;
    menu.Add("GFX\\CAST\\p.img", ImgFileSolid(2, 2, 0x3333));
    ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));
    pResources = std::make_unique<CResources>();
  }

  static CEffectData* MonsterFx(const char* name) { return FindEffect(MonstersEffects(), name); }
  static CEffectData* BossFx(int n, const char* name) {
    return FindEffect(pResources ? pResources->GetBossEffects(n) : nullptr, name);
  }
  static CEffectData* BossAllFx(const char* name) {
    return FindEffect(pResources ? pResources->GetBossAllEffects() : nullptr, name);
  }

  // Holds the hero at (x, y), out of the touch pass so no monster kills it.
  void PinHero(float x, float y) {
    pinned = true;
    pinX = x;
    pinY = y;
    ApplyPin();
  }
  void ApplyPin() {
    if (!pinned || !level->hero) return;
    CHero* h = level->hero;
    h->x = pinX;
    h->y = pinY;
    h->vx = h->vy = h->ax = h->ay = 0;
    h->moves = 0;
    h->touchesActors = 0;
  }
  // One frame of ms with the hero held in place.
  void Step(uint32_t ms = 20) {
    ApplyPin();
    Frame(ms);
    ApplyPin();
  }
  // Frames of 20 ms until the predicate holds (true) or limit ms pass (false).
  bool RunUntil(const std::function<bool()>& done, int32_t limit) {
    const int32_t end = Now() + limit;
    while (Now() < end) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  void RunFor(int32_t ms) {
    const int32_t end = Now() + ms;
    while (Now() < end) Step(static_cast<uint32_t>(std::min<int32_t>(20, end - Now())));
  }

  template <class T>
  int Count() const {
    int n = 0;
    for (int i = 0; i < level->actorCount; ++i) n += dynamic_cast<T*>(level->actors[i]) != nullptr;
    return n;
  }
  template <class T>
  T* First() const {
    for (int i = 0; i < level->actorCount; ++i)
      if (T* a = dynamic_cast<T*>(level->actors[i])) return a;
    return nullptr;
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (int i = 0; i < level->actorCount; ++i)
      if (T* a = dynamic_cast<T*>(level->actors[i])) out.push_back(a);
    return out;
  }
  bool Listed(const CPersonage* a) const {
    for (int i = 0; i < level->actorCount; ++i)
      if (level->actors[i] == a) return true;
    return false;
  }

  // Ends a monster's birth at once.
  static void SkipBirth(CMonster* m) { m->skipBirth = 1; }

  std::unique_ptr<CTempDir> dataRoot;
  bool pinned = false;
  float pinX = 0, pinY = 0;
};
