// Tuning values come from a file a modder edits: whatever number each holds,
// the game's time, speed, count and life arithmetic on it stays defined (the
// sanitizer builds stop on any overflow) and the level goes on.
#include <climits>

#include "game/actor_fixture_monsters.h"
#include "resources/properties.h"

namespace {

// Either one value at an extreme and the rest as the data set has them, or
// every value at an extreme (index -1: the even ones at `value`, the odd ones
// at `other`).
struct SExtreme {
  int index;
  int32_t value, other;
};

std::string ValueName(int32_t v) { return v == INT_MIN ? "Min" : v == INT_MAX ? "Max" : v < 0 ? "Minus" : "Zero"; }

std::string ExtremeName(const SExtreme& e) {
  if (e.index >= 0) return std::string(pszSCRPropsNames[e.index]) + "_" + ValueName(e.value);
  return "Every_" + ValueName(e.value) + (e.other == e.value ? "" : "_" + ValueName(e.other));
}

void PrintTo(const SExtreme& e, std::ostream* os) { *os << ExtremeName(e); }

std::vector<SExtreme> EachValueAtEachEnd() {
  std::vector<SExtreme> out;
  for (int i = 0; i < SCR_PROPS_COUNT; ++i)
    for (int32_t v : {INT_MIN, INT_MAX}) out.push_back({i, v, v});
  return out;
}

// A normal level with every monster kind, bomb and bonus spots, items in
// cells and a floor under them all.
SLevelFile EverythingLevel() {
  SLevelFile f = EmptyLevel(LEVEL_TYPE_NORMAL);
  f.maxBombs = 3;
  for (uint8_t& on : f.bombKindOn) on = 1;
  AddFloor(f, 14, 0, 19);
  AddFloor(f, 9, 3, 16);
  AddFloor(f, 5, 0, 7);
  f.Cell(LAYER_STARTS, 2, 13) = KIND_HERO;
  const uint8_t monsters[] = {KIND_MONSTER_ACTIVE_1, KIND_MONSTER_ACTIVE_2, KIND_MONSTER_ACTIVE_3,
                              KIND_MONSTER_FLY_1,    KIND_MONSTER_FLY_2,    KIND_MONSTER_PASSIVE_1,
                              KIND_MONSTER_PASSIVE_2};
  for (int i = 0; i < 7; ++i) {
    f.Cell(LAYER_STARTS, 4 + 2 * i, i % 2 ? 8 : 13) = monsters[i];
    f.Cell(LAYER_PATROL, 4 + 2 * i, i % 2 ? 8 : 13) = 3;
  }
  for (int col = 1; col < 19; col += 3) {
    f.Cell(LAYER_BOMB_SPOTS, col, 13) = 1;
    f.Cell(LAYER_BONUS_SPOTS, col + 1, 8) = 1;
  }
  for (int code = 1; code <= 15; ++code) f.Cell(LAYER_ITEMS, code + 2, code < 8 ? 13 : 4) = uint8_t(code);
  return f;
}

SLevelFile BonusLevel() {
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BONUS);
  AddFloor(f, 14, 0, 19);
  f.Cell(LAYER_STARTS, 2, 13) = KIND_HERO;
  for (int col = 1; col < 19; col += 2) f.Cell(LAYER_BONUS_SPOTS, col, 13) = 1;
  return f;
}

SLevelFile BossLevel(int n) {
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BOSS);
  f.bossNumber = static_cast<uint8_t>(n);
  f.maxBombs = 2;
  for (uint8_t& on : f.bombKindOn) on = 1;
  AddFloor(f, 13, 0, 19);
  AddFloor(f, 9, 5, 14);
  f.Cell(LAYER_STARTS, 1, 12) = KIND_HERO;
  f.Cell(LAYER_BOMB_SPOTS, 4, 12) = 1;
  f.Cell(LAYER_BOMB_SPOTS, 15, 12) = 1;
  f.Cell(LAYER_BOSS_PATH, 2, 3) = Waypoint(1, n == 5 ? 1 : 0, 2);
  f.Cell(LAYER_BOSS_PATH, 12, 3) = Waypoint(2, n == 5 ? 2 : 0, 3);
  f.Cell(LAYER_BOSS_PATH, 7, 6) = Waypoint(3, n == 5 ? 3 : 0, 1);
  f.Cell(LAYER_BOSS_PATH, 4, 8) = Waypoint(4, 0, 0);
  return f;
}

class TuningExtremes : public CastTest, public ::testing::WithParamInterface<SExtreme> {
protected:
  void InstallExtremes() {
    const SExtreme& e = GetParam();
    STuning tuning = CastTuning();
    if (e.index >= 0) {
      tuning.Set(pszSCRPropsNames[e.index], e.value);
    } else {
      for (int i = 0; i < SCR_PROPS_COUNT; ++i) tuning.Set(pszSCRPropsNames[i], i % 2 ? e.other : e.value);
    }
    InstallTuning(tuning);
  }

  // Seeded random keys, pick-ups of every kind under the hero and explosions
  // on whoever is about, for a few seconds of play in frames of every length.
  void Play(const SLevelFile& f, uint32_t seed) {
    InstallEffects();
    InstallExtremes();
    level = std::make_unique<CLevel>(screen.get());
    ASSERT_TRUE(Load(f));
    uint32_t x = seed;
    auto next = [&x] { return (x = x * 1664525u + 1013904223u) >> 8; };
    for (int frame = 0; frame < 300; ++frame) {
      dwKeys = next() & (KEY_LEFT | KEY_RIGHT | KEY_UP | KEY_DOWN | KEY_FIRE);
      if (level->hero && frame % 5 == 2) {
        CHero* h = level->hero;
        const int col = TruncPos(h->x) / LEVEL_CELL_SIZE, row = TruncPos(h->y) / LEVEL_CELL_SIZE;
        if (col > 0 && col < LEVEL_COLS && row > 0 && row < LEVEL_ROWS) {
          h->bombCount = 0;
          level->layers[LAYER_ITEMS][row * LEVEL_COLS + col] = uint8_t(1 + (frame / 5) % 15);
        }
      }
      if (frame % 35 == 0) {
        for (int i = 0; i < level->actorCount; ++i) {
          CPersonage* a = level->actors[i];
          if (a && (IsMonsterKind(a->kind) || a->kind == KIND_BOSS) && next() % 2)
            NewActor<CBoom>(level.get(), TruncPos(a->x), TruncPos(a->y));
        }
      }
      const uint32_t dt = frame % 50 == 49 ? 400 : 1 + next() % 40;
      Frame(dt);
    }
    dwKeys = 0;
  }
};

TEST_P(TuningExtremes, EveryKindOfLevelPlaysOn) {
  Play(EverythingLevel(), 1);
  Play(BonusLevel(), 2);
  for (int n = 1; n <= 5; ++n) Play(BossLevel(n), 10 + uint32_t(n));
}

INSTANTIATE_TEST_SUITE_P(EachValue, TuningExtremes, ::testing::ValuesIn(EachValueAtEachEnd()),
                         [](const auto& info) { return ExtremeName(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryValue, TuningExtremes,
                         ::testing::Values(SExtreme{-1, INT_MIN, INT_MIN}, SExtreme{-1, INT_MAX, INT_MAX},
                                           SExtreme{-1, INT_MIN, INT_MAX}, SExtreme{-1, INT_MAX, INT_MIN},
                                           SExtreme{-1, 0, 0}, SExtreme{-1, -1, -1}),
                         [](const auto& info) { return ExtremeName(info.param); });

}  // namespace
