// Item cells: their three phases, bomb and bonus spawning, the hero's
// pick-ups and what each bonus does, the magic fireball rain, letters.
#include "core/cp1251.h"
#include "game/actors/fireballs.h"
#include "game/actors/hero.h"
#include "game/level_fixture.h"

namespace {

constexpr int kSpot = 6 * LEVEL_COLS + 8;  // cell (8, 6)

SLevelFile BombLevel(uint8_t maxBombs) {
  SLevelFile f = EmptyLevel();
  f.maxBombs = maxBombs;
  f.bombKindOn[1] = 1;  // kind 2
  f.layers[LAYER_BOMB_SPOTS][kSpot] = 1;
  f.Cell(LAYER_BOMB_SPOTS, 12, 3) = 1;
  return f;
}

class LevelItems : public LevelTest {
protected:
  CHero* PlaceHero(int col, int row) {
    CHero* h = MakeHero(32.0f * col + 16, 32.0f * row + 20);
    h->state = HS_PLAY;
    return h;
  }
  void PutItem(int cell, int code) {
    level->layers[LAYER_ITEMS][cell] = static_cast<uint8_t>(code);
    level->cellState[cell] = CELL_LYING;
    level->cellTimer[cell] = LEVEL_FILE_ITEM_TIME;
    level->cellSlot[cell]->SetEffect(level->effectIds[ITEM_FX_LYING + code - 1]);
    if (code <= 5) ++level->bombsOnField;
  }
};

TEST_F(LevelItems, ASpawnedBombAppearsLiesVanishesAndIsReplaced) {
  Start(BombLevel(1));
  // No bomb on the field: one appears in the first running frame.
  int cell = -1;
  for (int i = 0; i < LEVEL_CELLS; ++i)
    if (level->layers[LAYER_ITEMS][i]) cell = i;
  ASSERT_TRUE(cell == kSpot || cell == 3 * LEVEL_COLS + 12) << cell;
  EXPECT_EQ(level->layers[LAYER_ITEMS][cell], 2);
  EXPECT_EQ(level->bombsOnField, 1);
  EXPECT_EQ(level->cellState[cell], CELL_APPEARING);
  EXPECT_EQ(level->cellTimer[cell], 1000);
  const int32_t born = Now();

  // Appearing for 1000 ms and the frame in which the timer goes negative.
  while (Now() - born < 1000) {
    Frame(20);
    EXPECT_EQ(level->cellState[cell], CELL_APPEARING) << Now() - born;
  }
  Frame(20);
  EXPECT_EQ(level->cellState[cell], CELL_LYING);
  EXPECT_EQ(level->cellTimer[cell], 8000);
  while (level->cellState[cell] == CELL_LYING) Frame(20);
  EXPECT_EQ(Now() - born, 1020 + 8020);
  EXPECT_EQ(level->cellState[cell], CELL_VANISHING);
  EXPECT_EQ(level->cellTimer[cell], 950);
  // The only bomb vanishes; with none left the next one comes in the next frame.
  while (level->layers[LAYER_ITEMS][cell] != 0) Frame(20);
  EXPECT_EQ(level->bombsOnField, 0);
  EXPECT_EQ(level->cellSlot[cell]->GetEffect(), nullptr);
  Frame(20);
  EXPECT_EQ(level->bombsOnField, 1);
}

TEST_F(LevelItems, TheSpawnTimerAndTheBombCapRuleSpawning) {
  SLevelFile f = BombLevel(2);
  f.layers[LAYER_ITEMS][kSpot] = 1;  // a bomb from the file: lies for good
  Start(f);
  EXPECT_EQ(level->bombsOnField, 1);
  // One bomb lies, so the next waits for the period.
  for (int t = 0; t < 4900; t += 100) Frame(100);
  EXPECT_EQ(level->bombsOnField, 1);
  Frame(200);
  EXPECT_EQ(level->bombsOnField, 2);
  // At the cap nothing spawns, however long.
  for (int t = 0; t < 6000; t += 100) Frame(100);
  EXPECT_EQ(level->bombsOnField, 2);
  EXPECT_EQ(level->cellState[kSpot], CELL_LYING);

  // maxBombs 0: never, and the file's bomb stays.
  f.maxBombs = 0;
  Start(f);
  for (int t = 0; t < 30000; t += 500) Frame(500);
  EXPECT_EQ(level->bombsOnField, 1);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 1);
  EXPECT_EQ(level->layers[LAYER_ITEMS][3 * LEVEL_COLS + 12], 0);
}

TEST_F(LevelItems, SpawningRepeatsWithTheSameSeed) {
  SLevelFile f = EmptyLevel();
  f.maxBombs = 3;
  for (int k = 0; k < 5; ++k) f.bombKindOn[k] = 1;
  for (int k = 0; k < 10; ++k) f.bonusKindOn[k] = k % 3 == 0;
  for (int i = 0; i < LEVEL_CELLS; i += 7) f.layers[LAYER_BOMB_SPOTS][i] = 1;
  for (int i = 3; i < LEVEL_CELLS; i += 11) f.layers[LAYER_BONUS_SPOTS][i] = 1;
  auto run = [&] {
    GameSrand(42);
    Start(f);
    std::vector<int> seen;
    for (int t = 0; t < 40000; t += 50) {
      Frame(50);
      for (int i = 0; i < LEVEL_CELLS; ++i)
        if (level->layers[LAYER_ITEMS][i] && level->cellState[i] == CELL_APPEARING && level->cellTimer[i] >= 950)
          seen.push_back(i * 16 + level->layers[LAYER_ITEMS][i]);
    }
    return seen;
  };
  std::vector<int> first = run();
  std::vector<int> second = run();
  EXPECT_EQ(first, second);
  int bombs = 0, bonuses = 0;
  for (int v : first) {
    const int cell = v / 16, code = v % 16;
    if (code <= 5) {
      ++bombs;
      EXPECT_TRUE(f.layers[LAYER_BOMB_SPOTS][cell]);
    } else {
      ++bonuses;
      EXPECT_TRUE(f.layers[LAYER_BONUS_SPOTS][cell]);
      EXPECT_EQ((code - 6) % 3, 0) << code;
    }
  }
  EXPECT_GE(bombs, 3);
  EXPECT_EQ(bonuses, 5);  // one per 7000 ms over 40 s
}

TEST_F(LevelItems, ASpawnedBonusSparkles) {
  SLevelFile f = EmptyLevel();
  f.bonusKindOn[9] = 1;  // extra life only
  f.layers[LAYER_BONUS_SPOTS][kSpot] = 1;
  Start(f);
  Frame(7000);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 0);
  Frame(20);
  ASSERT_EQ(level->layers[LAYER_ITEMS][kSpot], 15);
  EXPECT_EQ(level->cellSlot[kSpot]->GetEffect(), level->effectIds[ITEM_FX_APPEARING + 14]);
  ASSERT_EQ(CountKind(KIND_INERT), 1);  // the sparkle
  // Boss and bonus levels spawn no bonuses.
  f.levelType = LEVEL_TYPE_BOSS;
  Start(f);
  for (int i = 0; i < 20; ++i) Frame(1000);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 0);
}

TEST_F(LevelItems, TheHeroTakesABombOnlyWithEmptyHandsAndBonusesAlways) {
  Start(EmptyLevel());
  CHero* h = PlaceHero(8, 6);
  PutItem(kSpot, 4);
  level->HeroPickups();
  EXPECT_EQ(h->bombKind, 4);
  EXPECT_EQ(h->bombCount, 1);
  EXPECT_EQ(level->bombsOnField, 0);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 0);
  EXPECT_EQ(level->cellSlot[kSpot]->GetEffect(), nullptr);

  // Carrying: another bomb stays where it is.
  PutItem(kSpot, 2);
  level->HeroPickups();
  EXPECT_EQ(h->bombKind, 4);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 2);
  EXPECT_EQ(level->bombsOnField, 1);

  // Three bombs replace the bomb carried.
  level->layers[LAYER_ITEMS][kSpot] = 8;
  level->HeroPickups();
  EXPECT_EQ(h->bombKind, 1);
  EXPECT_EQ(h->bombCount, 3);
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 0);

  // The extra life counts at once.
  level->lives = 4;
  PutItem(kSpot, 15);
  level->HeroPickups();
  EXPECT_EQ(level->lives, 5);
  EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 4"_cp1251);

  // A dying hero takes nothing; nor does one in column 0 or row 0.
  PutItem(kSpot, 15);
  h->state = HS_DYING;
  level->HeroPickups();
  EXPECT_EQ(level->layers[LAYER_ITEMS][kSpot], 15);
  h->state = HS_PLAY;
  for (auto [col, row] : {std::pair{0, 6}, std::pair{8, 0}}) {
    const int cell = row * LEVEL_COLS + col;
    PutItem(cell, 15);
    h->x = 32.0f * col + 16;
    h->y = 32.0f * row + 20;
    level->HeroPickups();
    EXPECT_EQ(level->layers[LAYER_ITEMS][cell], 15) << col << "," << row;
  }
}

TEST_F(LevelItems, MagicRainsOneBlueFireballPerPeriod) {
  Start(EmptyLevel());
  CHero* h = PlaceHero(8, 6);
  h->moves = 0;
  PutItem(kSpot, 10);
  level->HeroPickups();
  EXPECT_EQ(level->magicShotsLeft, 4);
  EXPECT_EQ(level->lastMagicShot, Now());
  // A second magic bonus adds its count; the rain keeps its period.
  PutItem(kSpot, 10);
  level->HeroPickups();
  EXPECT_EQ(level->magicShotsLeft, 8);
  Frame(300);
  EXPECT_EQ(CountKind(KIND_BLUE_FIREBALL), 0);
  Frame(1);
  EXPECT_EQ(CountKind(KIND_BLUE_FIREBALL), 1);
  EXPECT_EQ(level->magicShotsLeft, 7);
  for (int i = 0; i < 30; ++i) Frame(100);
  EXPECT_EQ(level->magicShotsLeft, 0);
}

TEST_F(LevelItems, LettersDropOneCallInFreqAndNeverOneInPlay) {
  int letters[6] = {};
  for (int i = 0; i < 3000; ++i) ++letters[level->ChooseLetter()];
  EXPECT_GT(letters[0], 1800);
  EXPECT_LT(letters[0], 2200);
  for (int k = 1; k <= 5; ++k) EXPECT_GT(letters[k], 100) << k;
  level->letterInPlay[0] = level->letterInPlay[2] = level->letterInPlay[3] = level->letterInPlay[4] = 1;
  for (int i = 0; i < 300; ++i) {
    int l = level->ChooseLetter();
    EXPECT_TRUE(l == 0 || l == 2) << l;
  }
  level->letterInPlay[1] = 1;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(level->ChooseLetter(), 0);
  // A frequency of 0 drops none and draws nothing.
  STuning zero;
  zero.Set("LETTER_APEARANCE_FREQ", 0);
  InstallTuning(zero);
  level->letterInPlay[1] = 0;
  GameSrand(3);
  EXPECT_EQ(level->ChooseLetter(), 0);
  const int next = GameRand();
  GameSrand(3);
  EXPECT_EQ(GameRand(), next);
}

}  // namespace
