// The five bosses of the open data set, as built: each effect lasts what the
// game times, one-shot effects end (or start) with nothing shown, a boss
// stands on its feet line or fills the box it touches with, its shots leave
// from its mouth and guns, the fourth boss's left pictures are its right ones
// turned round, and everything is drawn between the monsters and the hero.
#include <gtest/gtest.h>

#if defined(ZANDREL_GEN_FONTS_PATH) && defined(ZANDREL_ART_GENERATORS)

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "effects/effect_set.h"
#include "game/asset_names.h"
#include "graphics/image.h"
#include "resources/pack.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";

std::string Format(const char* format, int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

// The draw layers of the field around the bosses.
constexpr int kMonsterLayerTop = 22, kHeroLayer = 29, kBodyLayer = 24;

class ArtBosses : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    others_ = std::make_unique<CPack>();
    ASSERT_TRUE(others_->Load((kFx + "others.pack").c_str()));
    for (int n = 1; n <= 5; ++n) {
      auto pack = std::make_unique<CPack>();
      ASSERT_TRUE(pack->Load((kFx + Format("boss%d.pack", n)).c_str())) << n;
      auto set = std::make_unique<CEffectSet>();
      CLogCapture quiet;
      set->Load(pack.get(), others_.get(), others_->FindFile(Format("EFFECTS\\boss_%02d.effects", n).c_str()));
      ASSERT_EQ(quiet.Count("ERROR"), 0) << n;
      packs_.push_back(std::move(pack));
      sets_.push_back(std::move(set));
    }
  }
  static void TearDownTestSuite() {
    sets_.clear();
    packs_.clear();
    others_.reset();
  }
  static const CEffectData* Effect(int boss, const std::string& name) {
    const CEffectSet& set = *sets_[boss - 1];
    for (int i = 0; i < set.GetCount(); ++i)
      if (name == set.GetName(i)) return set.GetEffect(i);
    ADD_FAILURE() << "boss " << boss << " has no " << name;
    return nullptr;
  }
  static const CEffectSet& Set(int boss) { return *sets_[boss - 1]; }

  static std::unique_ptr<CPack> others_;
  static std::vector<std::unique_ptr<CPack>> packs_;
  static std::vector<std::unique_ptr<CEffectSet>> sets_;
};
std::unique_ptr<CPack> ArtBosses::others_;
std::vector<std::unique_ptr<CPack>> ArtBosses::packs_;
std::vector<std::unique_ptr<CEffectSet>> ArtBosses::sets_;

const CEIObjectData* Layer(const CEffectData* e, int l) { return static_cast<const CEIObjectData*>(e->layers[l]); }

// What a key frame draws: its mask, picture or fill alike.
const CImage* Drawn(const SEffectKeyFrame& k) { return k.mask; }

bool Shows(const SEffectKeyFrame& k) {
  const CImage* m = Drawn(k);
  if (k.opacity == 0 || !m) return false;
  for (int y = 0; y < m->height; ++y)
    for (int x = 0; x < m->width; ++x)
      if (m->Row8(y)[x]) return true;
  return false;
}

bool Invisible(const CEffectData* e, int f) {
  for (int l = 0; l < e->layerCount; ++l)
    if (Shows(Layer(e, l)->frames[f])) return false;
  return true;
}

// The boss's own body at key frame f, as a coverage map around the anchor:
// every layer drawn on the body's layer, pixels at least half opaque.
struct SCover {
  static constexpr int kSize = 512, kOrigin = 256;  // the anchor at (kOrigin, kOrigin)
  std::vector<uint8_t> a = std::vector<uint8_t>(kSize * kSize, 0);
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // relative to the anchor, x1 and y1 past the end

  bool At(int x, int y) const {
    x += kOrigin;
    y += kOrigin;
    return x >= 0 && y >= 0 && x < kSize && y < kSize && a[y * kSize + x];
  }
  // Whether an opaque pixel lies within r of (x, y).
  bool Near(int x, int y, int r) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  bool Empty() const { return x0 >= x1; }
};

SCover Body(const CEffectData* e, int f) {
  SCover c;
  for (int l = 0; l < e->layerCount; ++l) {
    const SEffectKeyFrame& k = Layer(e, l)->frames[f];
    if (k.layer != kBodyLayer || k.kind == EFFECT_KIND_FILL || !Shows(k)) continue;
    const CImage* m = Drawn(k);
    for (int y = 0; y < m->height; ++y)
      for (int x = 0; x < m->width; ++x) {
        if (m->Row8(y)[x] < 128) continue;
        int sx = k.x + x, sy = k.y + y;
        if (sx + SCover::kOrigin < 0 || sy + SCover::kOrigin < 0 || sx + SCover::kOrigin >= SCover::kSize ||
            sy + SCover::kOrigin >= SCover::kSize)
          continue;
        c.a[(sy + SCover::kOrigin) * SCover::kSize + sx + SCover::kOrigin] = 1;
        c.x0 = std::min(c.x0, sx);
        c.y0 = std::min(c.y0, sy);
        c.x1 = std::max(c.x1, sx + 1);
        c.y1 = std::max(c.y1, sy + 1);
      }
  }
  return c;
}

struct STimed {
  int boss;
  const char* name;
  int duration;  // ms the game gives it
};
const STimed kTimed[] = {
    {1, "BOSS_01_BORN", 1580},           {1, "BOSS_01_DIE", 3000},
    {1, "BOSS_01_JUMP", 700},            {1, "BOSS_01_WALK_LEFT", 1000},
    {1, "BOSS_01_WALK_RIGHT", 1000},     {2, "BOSS_02_BORN", 1580},
    {2, "BOSS_02_DIE", 3000},            {3, "BOSS_03_BORN", 1580},
    {3, "BOSS_03_DIE", 3000},            {4, "BOSS_04_BORN_LEFT", 1580},
    {4, "BOSS_04_BORN_RIGHT", 1580},     {4, "BOSS_04_DIE_LEFT", 3000},
    {4, "BOSS_04_DIE_RIGHT", 3000},      {4, "BOSS_04_FIRE_LEFT", 550},
    {4, "BOSS_04_FIRE_RIGHT", 550},      {4, "BOSS_04_TELEPORT_HIDE_LEFT", 1950},
    {4, "BOSS_04_TELEPORT_HIDE_RIGHT", 1950}, {4, "BOSS_04_TELEPORT_SHOW_LEFT", 1950},
    {4, "BOSS_04_TELEPORT_SHOW_RIGHT", 1950}, {5, "BOSS_05_BORN", 1580},
    {5, "BOSS_05_DIE", 3000},            {5, "BOSS_05_TELEPORT_HIDE", 1950},
    {5, "BOSS_05_TELEPORT_SHOW", 1950},
};

TEST_F(ArtBosses, TimedEffectsLastWhatTheGameTimesAndEndUnseen) {
  for (const STimed& t : kTimed) {
    const CEffectData* e = Effect(t.boss, t.name);
    if (!e) continue;
    EXPECT_EQ(e->duration, t.duration) << t.name;
    std::string name = t.name;
    int last = e->frameCount - 1;
    if (name.find("_DIE") != std::string::npos) {
      // Gone before the game removes it; the glide back to frame 0 never shows.
      EXPECT_TRUE(Invisible(e, last)) << name;
      EXPECT_FALSE(Invisible(e, 0)) << name;
    } else if (name.find("TELEPORT_HIDE") != std::string::npos) {
      // Gone well before the end of the 1950 ms, so no last frame flickers.
      for (int f = e->frameCount * 3 / 4; f <= last; ++f) EXPECT_TRUE(Invisible(e, f)) << name << " " << f;
      EXPECT_FALSE(Body(e, 0).Empty()) << name;
    } else if (name.find("TELEPORT_SHOW") != std::string::npos) {
      for (int f = 0; f <= e->frameCount / 4; ++f) EXPECT_TRUE(Invisible(e, f)) << name << " " << f;
      EXPECT_FALSE(Body(e, last).Empty()) << name;
    } else if (name.find("_BORN") != std::string::npos) {
      // Grown from nothing; at the end the body is whole.
      EXPECT_TRUE(Body(e, 0).Empty()) << name;
      EXPECT_FALSE(Body(e, last).Empty()) << name;
    }
  }
}

// Each boss's effect that the fight shows most, and the effects that hand
// over to it without a jump.
struct SHandOver {
  int boss;
  const char* from;  // its last key frame ...
  const char* to;    // ... looks like this one's first
};
const SHandOver kHandOvers[] = {
    {1, "BOSS_01_BORN", "BOSS_01_JUMP"},
    {2, "BOSS_02_BORN", "BOSS_02_FLY"},
    {3, "BOSS_03_BORN", "BOSS_03_SWING"},
    {4, "BOSS_04_BORN_LEFT", "BOSS_04_STAY_LEFT"},
    {4, "BOSS_04_BORN_RIGHT", "BOSS_04_STAY_RIGHT"},
    {4, "BOSS_04_TELEPORT_SHOW_LEFT", "BOSS_04_STAY_LEFT"},
    {4, "BOSS_04_TELEPORT_SHOW_RIGHT", "BOSS_04_STAY_RIGHT"},
    {4, "BOSS_04_STAY_RIGHT", "BOSS_04_FIRE_RIGHT"},
    {4, "BOSS_04_FIRE_RIGHT", "BOSS_04_TELEPORT_HIDE_RIGHT"},
    {5, "BOSS_05_BORN", "BOSS_05_FLY"},
    {5, "BOSS_05_TELEPORT_SHOW", "BOSS_05_FLY"},
};

TEST_F(ArtBosses, OneEffectHandsOverToTheNextWithoutAJump) {
  for (const SHandOver& h : kHandOvers) {
    const CEffectData* from = Effect(h.boss, h.from);
    const CEffectData* to = Effect(h.boss, h.to);
    if (!from || !to) continue;
    SCover a = Body(from, from->frameCount - 1), b = Body(to, 0);
    ASSERT_FALSE(a.Empty() || b.Empty()) << h.from << " -> " << h.to;
    for (auto [u, v] : {std::pair{a.x0, b.x0}, std::pair{a.x1, b.x1}, std::pair{a.y0, b.y0}, std::pair{a.y1, b.y1}})
      EXPECT_LE(std::abs(u - v), 8) << h.from << " -> " << h.to;
  }
}

TEST_F(ArtBosses, BodiesFillTheirBoxAndStandOnTheirFeetLine) {
  // The game touches a boss within `radius` of its position, `centre` px
  // above the effect's anchor (the first boss's body slot is 50 px under
  // its position, the others' 64).
  struct SCase {
    int boss;
    const char* effect;
    int centre, radius;
    bool stands;  // on the feet line at the effect's anchor
  };
  const SCase cases[] = {
      {1, "BOSS_01_WALK_RIGHT", 50, 50, true}, {1, "BOSS_01_WALK_LEFT", 50, 50, true},
      {1, "BOSS_01_JUMP", 50, 50, true},       {1, "BOSS_01_FLY", 50, 50, false},
      {2, "BOSS_02_FLY", 64, 57, false},       {3, "BOSS_03_SWING", 64, 57, true},
      {4, "BOSS_04_STAY_LEFT", 64, 57, true},  {4, "BOSS_04_STAY_RIGHT", 64, 57, true},
      {4, "BOSS_04_FIRE_RIGHT", 64, 57, true}, {5, "BOSS_05_FLY", 64, 57, false},
  };
  for (const SCase& c : cases) {
    const CEffectData* e = Effect(c.boss, c.effect);
    if (!e) continue;
    for (int f = 0; f < e->frameCount; ++f) {
      SCover body = Body(e, f);
      ASSERT_FALSE(body.Empty()) << c.effect << " " << f;
      // 96 to 160 px, a wing tip, a flag or a flame reaching a little further.
      int w = body.x1 - body.x0, h = body.y1 - body.y0;
      EXPECT_GE(std::max(w, h), 96) << c.effect << " " << f;
      EXPECT_LE(w, 176) << c.effect << " " << f;
      EXPECT_LE(h, 176) << c.effect << " " << f;
      // It fills the circle it touches with.
      EXPECT_LE(body.x0, -c.radius * 7 / 10) << c.effect << " " << f;
      EXPECT_GE(body.x1, c.radius * 7 / 10) << c.effect << " " << f;
      EXPECT_LE(body.y0, -c.centre - c.radius * 6 / 10) << c.effect << " " << f;
      EXPECT_TRUE(body.Near(0, -c.centre, 8)) << c.effect << " " << f << ": nothing at its centre";
      if (c.stands) {
        // The feet's lowest row is the row above the feet line.
        EXPECT_EQ(body.y1, 0) << c.effect << " " << f;
      } else {
        EXPECT_GE(body.y1, -c.centre + c.radius * 6 / 10) << c.effect << " " << f;
        // Nothing hangs far below the box, into a floor it leaves or meets.
        EXPECT_LE(body.y1, 24) << c.effect << " " << f;
      }
    }
  }
}

TEST_F(ArtBosses, ShotsLeaveFromTheMouthAndTheGuns) {
  // Fireball starts relative to the boss's position, which is 64 px above
  // the effect's anchor.
  struct SCase {
    int boss;
    const char* effect;
    int x, y;
  };
  const SCase cases[] = {
      {4, "BOSS_04_STAY_LEFT", -41, -48},  {4, "BOSS_04_STAY_RIGHT", 41, -48},
      {4, "BOSS_04_FIRE_LEFT", -41, -48},  {4, "BOSS_04_FIRE_RIGHT", 41, -48},
      {5, "BOSS_05_FLY", -56, -45},        {5, "BOSS_05_FLY", 56, -45},
      {5, "BOSS_05_FLY", -53, 55},         {5, "BOSS_05_FLY", 53, 55},
      {5, "BOSS_05_FLY", -46, 5},          {5, "BOSS_05_FLY", 46, 5},
      {2, "BOSS_02_FLY", 0, 0},            {3, "BOSS_03_SWING", 0, 0},
  };
  for (const SCase& c : cases) {
    const CEffectData* e = Effect(c.boss, c.effect);
    if (!e) continue;
    for (int f = 0; f < e->frameCount; ++f) {
      // Within a few pixels: the body bobs a little as it flies.
      EXPECT_TRUE(Body(e, f).Near(c.x, c.y - 64, 6)) << c.effect << " frame " << f << " at " << c.x << "," << c.y;
    }
  }
}

TEST_F(ArtBosses, TheFourthBossFacingLeftIsItsRightSideTurnedRound) {
  const char* pairs[][2] = {
      {"BOSS_04_STAY_LEFT", "BOSS_04_STAY_RIGHT"},
      {"BOSS_04_FIRE_LEFT", "BOSS_04_FIRE_RIGHT"},
      {"BOSS_04_BORN_LEFT", "BOSS_04_BORN_RIGHT"},
      {"BOSS_04_DIE_LEFT", "BOSS_04_DIE_RIGHT"},
      {"BOSS_04_TELEPORT_HIDE_LEFT", "BOSS_04_TELEPORT_HIDE_RIGHT"},
      {"BOSS_04_TELEPORT_SHOW_LEFT", "BOSS_04_TELEPORT_SHOW_RIGHT"},
  };
  for (const auto& p : pairs) {
    const CEffectData* left = Effect(4, p[0]);
    const CEffectData* right = Effect(4, p[1]);
    if (!left || !right) continue;
    ASSERT_EQ(left->frameCount, right->frameCount) << p[0];
    EXPECT_EQ(left->duration, right->duration) << p[0];
    for (int f = 0; f < left->frameCount; ++f) {
      SCover l = Body(left, f), r = Body(right, f);
      int opaque = 0, differing = 0;
      for (int y = -SCover::kOrigin; y < SCover::kOrigin; ++y)
        for (int x = -SCover::kOrigin + 1; x < SCover::kOrigin; ++x) {
          opaque += r.At(x, y);
          differing += l.At(-1 - x, y) != r.At(x, y);
        }
      EXPECT_LE(differing, opaque / 50 + 4) << p[0] << " frame " << f;
    }
  }
  // Its mouth is ahead of it: right of its centre facing right.
  SCover right = Body(Effect(4, "BOSS_04_STAY_RIGHT"), 0);
  EXPECT_GT(right.x1, -right.x0 - 40);
}

TEST_F(ArtBosses, BossesAreDrawnBetweenTheMonstersAndTheHero) {
  for (int boss = 1; boss <= 5; ++boss) {
    const CEffectSet& set = Set(boss);
    SNameList names = BossEffectNames(boss);
    EXPECT_EQ(set.GetCount(), static_cast<int>(names.count)) << boss;
    for (int i = 0; i < set.GetCount(); ++i) {
      const CEffectData* e = set.GetEffect(i);
      bool body = false;
      for (int l = 0; l < e->layerCount; ++l) {
        ASSERT_NE(e->layers[l], nullptr);
        for (int f = 0; f < e->frameCount; ++f) {
          const SEffectKeyFrame& k = Layer(e, l)->frames[f];
          EXPECT_GT(k.layer, kMonsterLayerTop) << set.GetName(i);
          EXPECT_LT(k.layer, kHeroLayer) << set.GetName(i);
          body = body || k.layer == kBodyLayer;
          // Every key frame has its mask, so nothing is drawn as a block.
          EXPECT_NE(k.mask, nullptr) << set.GetName(i);
        }
      }
      EXPECT_TRUE(body) << set.GetName(i);
    }
  }
}

// The rows a key frame inks at least half, relative to its effect's position:
// [top, bottom), or an empty range.
std::pair<int, int> InkedRows(const SEffectKeyFrame& k) {
  int top = INT_MAX, bottom = INT_MIN;
  if (!Shows(k)) return {top, bottom};
  const CImage* m = Drawn(k);
  for (int y = 0; y < m->height; ++y)
    for (int x = 0; x < m->width; ++x)
      if (m->Row8(y)[x] >= 128) {
        top = std::min(top, k.y + y);
        bottom = std::max(bottom, k.y + y + 1);
      }
  return {top, bottom};
}

// The game stands the life row's cells at y 62 and each boss where its level
// sends it; no boss resting at a waypoint reaches up into the row's gems
// (the gems of a lost life flying apart may cross it).
TEST_F(ArtBosses, TheLifeRowStaysClearOfEveryBossAtItsWaypoints) {
  CPack game;
  ASSERT_TRUE(game.Load((kFx + "game.pack").c_str()));
  CEffectSet all;
  {
    CLogCapture quiet;
    all.Load(&game, others_.get(), others_->FindFile("EFFECTS\\bossAll.effects"));
  }
  constexpr int kRowY = 62;
  int rowTop = INT_MAX, rowBottom = INT_MIN;
  for (int i = 0; i < all.GetCount(); ++i) {
    const std::string name = all.GetName(i);
    if (name != "BOSS_LIVE_CELL") continue;
    const CEffectData* e = all.GetEffect(i);
    for (int l = 0; l < e->layerCount; ++l)
      for (int f = 0; f < e->frameCount; ++f) {
        auto [top, bottom] = InkedRows(Layer(e, l)->frames[f]);
        if (top >= bottom) continue;
        rowTop = std::min(rowTop, kRowY + top);
        rowBottom = std::max(rowBottom, kRowY + bottom);
      }
  }
  ASSERT_LT(rowTop, rowBottom) << "the life row draws nothing";
  EXPECT_GE(rowTop, 0) << "the life row leaves the screen";

  CTempDir dir("zandrel-boss-row");
  for (int boss = 1; boss <= 5; ++boss) {
    SCOPED_TRACE("boss " + std::to_string(boss));
    // How far the boss's body reaches above its anchor, in anything it shows
    // standing, moving or shooting (not the light of a teleport, which ends
    // it, nor its death).
    int reach = INT_MAX;
    const CEffectSet& set = Set(boss);
    for (int i = 0; i < set.GetCount(); ++i) {
      const std::string name = set.GetName(i);
      if (name.find("DIE") != std::string::npos || name.find("TELEPORT") != std::string::npos) continue;
      const CEffectData* e = set.GetEffect(i);
      for (int f = 0; f < e->frameCount; ++f) {
        SCover body = Body(e, f);
        if (!body.Empty()) reach = std::min(reach, body.y0);
      }
    }
    // Where it rests in play: the trace's boss rows without motion. The trace
    // gives the middle of the boss's 128 px box; its pictures stand on the
    // box's bottom.
    const std::string level = dir.File("boss.qxlscr10"), trace = dir.File("boss.csv");
    ASSERT_EQ(RunTool({"pack", "extract", kFx + "others.pack", Format("LEVELS\\level%03d.qxlscr10", 120 + boss), level})
                  .code,
              0);
    SRunResult play = RunTool({"level", "play", "--data", std::string(ZANDREL_BUILD_DATA_DIR), level, "--ms", "40000",
                               "--seed", "7", "--trace", trace});
    ASSERT_EQ(play.code, 0) << play.err;
    std::istringstream rows(ReadWholeFile(trace));
    std::string line;
    std::getline(rows, line);  // the header
    double highest = 1e9;
    int resting = 0;
    while (std::getline(rows, line)) {
      double ms, slot, kind, x, y, vx, vy;
      if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &ms, &slot, &kind, &x, &y, &vx, &vy) != 7) continue;
      if (kind != 20 || vx != 0 || vy != 0) continue;
      ++resting;
      highest = std::min(highest, y + 64);
    }
    ASSERT_GT(resting, 0) << "the boss never rests";
    EXPECT_GE(highest + reach, rowBottom) << "the boss's top at its highest waypoint";
  }
}

}  // namespace

#endif
