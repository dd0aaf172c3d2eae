// The cast of the open data set (hero, monsters, bonuses, bombs, the boss-wide
// effects): the effect sets load cleanly and `effects check` resolves each,
// timed effects last what the code gives them, pictures stand on their
// actors' anchors and one-shot effects end on nothing. (The names the program
// asks for and the generators' repeatability are the data set's own tests.)
#include <gtest/gtest.h>

// Only where the build makes the open data set with its picture generators.
#ifdef ZANDREL_ART_GENERATORS

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "effects/effect_set.h"
#include "graphics/image.h"
#include "resources/pack.h"
#include "tools/tool_runner.h"

namespace {

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";

struct SSetInfo {
  const char* entry;
};
const SSetInfo kSets[] = {
    {"EFFECTS\\hero.effects"},  {"EFFECTS\\hero_test.effects"}, {"EFFECTS\\monsters.effects"},
    {"EFFECTS\\bonuses.effects"}, {"EFFECTS\\bombs.effects"},     {"EFFECTS\\bossAll.effects"},
};

// The two built packs and every cast set loaded from them.
class CastPacks : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    game_ = new CPack;
    others_ = new CPack;
    loaded_ = game_->Load((kFx + "game.pack").c_str()) && others_->Load((kFx + "others.pack").c_str());
    CLogCapture log;
    for (const SSetInfo& s : kSets) {
      auto set = std::make_unique<CEffectSet>();
      set->Load(game_, others_, others_->FindFile(s.entry));
      (*sets_)[s.entry] = std::move(set);
    }
    loadErrors_ = log.Count("ERROR");
  }
  static void TearDownTestSuite() {
    sets_->clear();
    delete game_;
    delete others_;
  }
  static const CEffectSet& Set(const std::string& entry) { return *(*sets_)[entry]; }
  static CEffectData* Effect(const std::string& entry, const char* name) {
    CLogCapture quiet;
    return Set(entry).Find(name);
  }

  static CPack* game_;
  static CPack* others_;
  static bool loaded_;
  static int loadErrors_;
  static std::map<std::string, std::unique_ptr<CEffectSet>>* sets_;
};
CPack* CastPacks::game_ = nullptr;
CPack* CastPacks::others_ = nullptr;
bool CastPacks::loaded_ = false;
int CastPacks::loadErrors_ = 0;
std::map<std::string, std::unique_ptr<CEffectSet>>* CastPacks::sets_ = new std::map<std::string, std::unique_ptr<CEffectSet>>;

TEST_F(CastPacks, EverySetLoadsCleanlyAndEffectsCheckResolvesIt) {
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(loadErrors_, 0);
  for (const SSetInfo& s : kSets) {
    EXPECT_GT(Set(s.entry).GetCount(), 0) << s.entry;
    SRunResult check = RunTool({"effects", "check", kFx + "game.pack", kFx + "others.pack", s.entry});
    EXPECT_EQ(check.code, 0) << s.entry << ": " << check.out << check.err;
  }
  // The game pack holds the platforms, the HUD and the scores' pictures too,
  // within what a pack can index.
  EXPECT_LE(game_->GetFilesCount(), 2048);
}

TEST_F(CastPacks, TimedEffectsLastWhatTheCodeGivesThem) {
  struct STimed {
    const char* entry;
    std::vector<std::string> names;
    int ms;
  };
  const std::string hero = "EFFECTS\\hero.effects", monsters = "EFFECTS\\monsters.effects",
                    bonuses = "EFFECTS\\bonuses.effects", bombs = "EFFECTS\\bombs.effects",
                    bosses = "EFFECTS\\bossAll.effects";
  std::vector<std::string> bonusBorn, bonusEnd, letterEnd, letterCollect, bombBorn, bombGone;
  for (const char* b : {"JUMPER", "FASTER", "3BOMBS", "SHIELD", "MAGIC", "FREEZE", "FIRE", "MAGNET", "LEVELUP",
                        "EXTRALIFE"}) {
    bonusBorn.push_back(std::string("BONUS_") + b + "_BORN");
    bonusEnd.push_back(std::string("BONUS_") + b + "_END");
  }
  for (const char* l : {"B", "O", "N", "U", "S"}) {
    letterEnd.push_back(std::string("BONUS_BONUS_") + l + "_END");
    letterCollect.push_back(std::string("BONUS_BONUS_") + l + "_COLLECT");
  }
  for (int k = 1; k <= 5; ++k) {
    bombBorn.push_back("BOMB_0" + std::to_string(k) + "_BORN");
    bombGone.push_back("BOMB_0" + std::to_string(k) + "_DISAPPEAR");
  }
  const std::vector<STimed> timed = {
      {hero.c_str(), {"HERO_BORN"}, 1550},
      {hero.c_str(), {"HERO_WIN"}, 1900},
      {hero.c_str(), {"HERO_DIE"}, 2000},
      {hero.c_str(), {"HERO_LEVELUP"}, 1600},
      {hero.c_str(), {"HERO_BONUS_FIRE_END", "HERO_BONUS_SHIELD_END", "HERO_BONUS_JUMPER_END"}, 2150},
      {hero.c_str(), {"HERO_BONUS_EXTRALIFE"}, 950},
      {hero.c_str(), {"HERO_BONUS_FASTER_LEFT", "HERO_BONUS_FASTER_RIGHT"}, 250},
      {hero.c_str(), {"HERO_STAY_01"}, 1750},
      {hero.c_str(), {"HERO_STAY_03"}, 2260},
      {hero.c_str(), {"HERO_STAY_04"}, 2170},
      {hero.c_str(), {"HERO_STAY_05"}, 3950},
      {hero.c_str(), {"HERO_STAY_06"}, 5000},
      {monsters.c_str(),
       {"MONSTERS_PASSIVE_01_BORN", "MONSTERS_PASSIVE_02_BORN", "MONSTERS_FLYING_01_BORN", "MONSTERS_FLYING_02_BORN",
        "MONSTERS_ACTIVE_01_BORN", "MONSTERS_ACTIVE_02_BORN", "MONSTERS_ACTIVE_03_BORN"},
       2250},
      {monsters.c_str(), {"MONSTERS_BONUS_FREEZE_START"}, 1450},
      {monsters.c_str(), {"MONSTERS_BONUS_FREEZE_END"}, 1650},
      {bonuses.c_str(), bonusBorn, 1000},
      {bonuses.c_str(), bonusEnd, 950},
      {bonuses.c_str(), {"BONUS_COIN1_DISAPPEAR", "BONUS_COIN2_DISAPPEAR", "BONUS_COIN3_DISAPPEAR"}, 950},
      {bonuses.c_str(), letterEnd, 950},
      {bonuses.c_str(), letterCollect, 1850},
      {bonuses.c_str(), {"BONUS_BONUS_COLLECT"}, 1850},
      {bonuses.c_str(), {"EFFECTS_BONUSES_BORN"}, 550},
      {bombs.c_str(), bombBorn, 1000},
      {bombs.c_str(), bombGone, 950},
      {bombs.c_str(), {"EFFECTS_BOMBS_BLAST"}, 550},
      {bombs.c_str(), {"EFFECTS_BOMBS_SMOKE_LEFT", "EFFECTS_BOMBS_SMOKE_RIGHT"}, 250},
      {bombs.c_str(), {"BOMB_05_FLY"}, 4000},
      {bosses.c_str(), {"BOSS_LIVE_CELL_HIDE"}, 550},
      {bosses.c_str(), {"EFFECTS_BOSSES_DIE"}, 250},
  };
  for (const STimed& t : timed)
    for (const std::string& name : t.names) {
      CEffectData* e = Effect(t.entry, name.c_str());
      ASSERT_NE(e, nullptr) << name;
      EXPECT_EQ(e->duration, t.ms) << name;
    }
}

// The lowest drawn row of key frame k over all layers, relative to the
// instance position, and the columns drawn in it; false if nothing is drawn.
bool BottomRow(const CEffectData* e, int k, int& row, int& left, int& right) {
  row = -100000;
  for (int l = 0; l < e->layerCount; ++l) {
    auto* layer = static_cast<const CEIObjectData*>(e->layers[l]);
    if (!layer) continue;
    const SEffectKeyFrame& f = layer->frames[k];
    if (!f.mask || f.opacity == 0) continue;
    for (int y = f.mask->height - 1; y >= 0; --y) {
      int first = -1, last = -1;
      for (int x = 0; x < f.mask->width; ++x)
        if (f.mask->Row8(y)[x] > 128) {
          if (first < 0) first = x;
          last = x;
        }
      if (first < 0) continue;
      int at = f.y + y;
      // Mirrored pictures are drawn flipped in their rectangle.
      int a = f.mirrored ? f.mask->width - 1 - last : first, b = f.mirrored ? f.mask->width - 1 - first : last;
      if (at > row) {
        row = at;
        left = f.x + a;
        right = f.x + b;
      } else if (at == row) {
        left = std::min(left, f.x + a);
        right = std::max(right, f.x + b);
      }
      break;
    }
  }
  return row > -100000;
}

TEST_F(CastPacks, PicturesStandOnTheirActorsFeetLine) {
  // Row 0 is the actor's y: the hero, jumpers, coins, letters and thrown
  // bombs stand with their y on the last free row above the floor; walkers
  // are placed on the top row of the floor and bombs lie on the bottom line
  // of their cell, so they draw down to the row above it. (Bonuses float in
  // their cells and flyers stand on nothing.)
  struct SStand {
    const char* entry;
    const char* name;
    int row;
  };
  const SStand stands[] = {
      {"EFFECTS\\hero.effects", "HERO_STAY_RIGHT", 0},
      {"EFFECTS\\hero.effects", "HERO_STAY_LEFT_B", 0},
      {"EFFECTS\\hero.effects", "HERO_WALK_LEFT", 0},
      {"EFFECTS\\hero.effects", "HERO_STAY_02", 0},
      {"EFFECTS\\hero.effects", "HERO_STAY_05", 0},
      {"EFFECTS\\hero.effects", "HERO_WIN", 0},
      {"EFFECTS\\monsters.effects", "MONSTERS_ACTIVE_01_WALK_RIGHT", 0},
      {"EFFECTS\\monsters.effects", "MONSTERS_ACTIVE_02_WALK_LEFT", 0},
      {"EFFECTS\\monsters.effects", "MONSTERS_ACTIVE_03_STAY", 0},
      {"EFFECTS\\monsters.effects", "MONSTERS_PASSIVE_01_WALK_RIGHT", -1},
      {"EFFECTS\\monsters.effects", "MONSTERS_PASSIVE_02_STAY", -1},
      {"EFFECTS\\bonuses.effects", "BONUS_COIN2", 0},
      {"EFFECTS\\bonuses.effects", "BONUS_BONUS_N", 0},
      {"EFFECTS\\bombs.effects", "BOMB_03_STAY", -1},
      {"EFFECTS\\bombs.effects", "BOMB_05_FLY", 0},
  };
  for (const SStand& s : stands) {
    CEffectData* e = Effect(s.entry, s.name);
    ASSERT_NE(e, nullptr) << s.name;
    int row, left, right;
    ASSERT_TRUE(BottomRow(e, 0, row, left, right)) << s.name;
    EXPECT_EQ(row, s.row) << s.name;
    // The feet (or the item's base) are near the anchor's column.
    EXPECT_LE(left, 4) << s.name;
    EXPECT_GE(right, -4) << s.name;
    EXPECT_GE(left, -20) << s.name;
    EXPECT_LE(right, 20) << s.name;
  }
}

TEST_F(CastPacks, WalksHaveSixFramesOrMoreAndOneShotsEndOnNothing) {
  for (const char* name : {"HERO_WALK_LEFT", "HERO_WALK_RIGHT_B"})
    EXPECT_GE(Effect("EFFECTS\\hero.effects", name)->frameCount, 6) << name;
  for (const char* name : {"MONSTERS_PASSIVE_01_WALK_LEFT", "MONSTERS_PASSIVE_02_WALK_RIGHT",
                           "MONSTERS_ACTIVE_01_WALK_LEFT", "MONSTERS_ACTIVE_02_WALK_RIGHT", "MONSTERS_ACTIVE_03_WALK_LEFT"})
    EXPECT_GE(Effect("EFFECTS\\monsters.effects", name)->frameCount, 6) << name;
  // Effects that are removed when their time is up would glide back to their
  // first key frame in their last one: that key frame must draw nothing.
  struct SOneShot {
    const char* entry;
    std::vector<std::string> names;
  };
  const std::vector<SOneShot> shots = {
      {"EFFECTS\\hero.effects",
       {"HERO_DIE", "HERO_LEVELUP", "HERO_BONUS_EXTRALIFE", "HERO_BONUS_FASTER_LEFT", "HERO_BONUS_FASTER_RIGHT",
        "HERO_BONUS_FIRE_END", "HERO_BONUS_SHIELD_END", "HERO_BONUS_JUMPER_END"}},
      {"EFFECTS\\monsters.effects", {"MONSTERS_BONUS_FREEZE_END"}},
      {"EFFECTS\\bonuses.effects",
       {"BONUS_COIN1_DISAPPEAR", "BONUS_COIN3_DISAPPEAR", "BONUS_BONUS_B_END", "BONUS_BONUS_S_COLLECT",
        "BONUS_BONUS_COLLECT", "EFFECTS_BONUSES_BORN", "BONUS_FIRE_END", "BONUS_EXTRALIFE_END"}},
      {"EFFECTS\\bombs.effects",
       {"EFFECTS_BOMBS_BLAST", "EFFECTS_BOMBS_SMOKE_LEFT", "EFFECTS_BOMBS_SMOKE_RIGHT", "BOMB_02_DISAPPEAR"}},
      {"EFFECTS\\bossAll.effects", {"BOSS_LIVE_CELL_HIDE", "EFFECTS_BOSSES_DIE"}},
  };
  for (const SOneShot& s : shots)
    for (const std::string& name : s.names) {
      CEffectData* e = Effect(s.entry, name.c_str());
      ASSERT_NE(e, nullptr) << name;
      int row, left, right;
      EXPECT_FALSE(BottomRow(e, e->frameCount - 1, row, left, right)) << name;
    }
}

}  // namespace

#endif
