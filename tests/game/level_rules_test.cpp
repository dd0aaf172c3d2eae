// The touch rules, scoring with extra lives, and losing lives.
#include "core/cp1251.h"
#include "game/actors/bombs.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level_fixture.h"

namespace {

// Starts each test from 5 lives, no score and a next extra-life mark of 10000, so the numbers
// expected in the tests are absolute. Most tests store a touch by hand with Pair and then call
// ApplyTouchRules, which judges the rules apart from touch detection; one test also runs whole
// frames, where detection and rules work together. The results are read back from the level's
// counters, the actors' removeMe marks and the HUD texts.
class LevelRules : public LevelTest {
protected:
  void SetUp() override {
    // The base set-up has to come first, because the lines after it write through level.
    LevelTest::SetUp();
    level->lives = 5;
    level->score = 0;
    level->nextLifeScore = 10000;
  }
};

TEST_F(LevelRules, CoinsScoreByTypeWithAPopUpAtTheHero) {
  CHero* h = MakeHero();
  // Indexed by coinType. The running total goes 150, 225, 275, and both score and levelScore must
  // follow it.
  const int32_t points[3] = {150, 75, 50};
  int32_t total = 0;
  for (int type = 0; type < 3; ++type) {
    CCoin* coin = new CCoin(level.get(), 176, 180, 0, 0);
    coin->coinType = type;
    // Counted afresh in each turn, so pop-ups left by the coins before do not disturb the
    // comparison.
    const int inert = CountKind(KIND_INERT);
    // Empties the stored pairs so that only this turn's coin is judged.
    level->pairCount = 0;
    Pair(h, coin);
    level->ApplyTouchRules();
    total += points[type];
    EXPECT_EQ(coin->removeMe, 1);
    EXPECT_EQ(level->coinsTaken[type], 1);
    EXPECT_EQ(level->score, total);
    EXPECT_EQ(level->levelScore, total);
    EXPECT_EQ(CountKind(KIND_INERT), inert + 1);  // the pop-up
  }
  char expected[32];
  // The number is padded to eight places: 275 gets five spaces from the format width and one from
  // the text itself, the six spaces written out in the literal below.
  std::snprintf(expected, sizeof expected, "ОЧКИ %8d"_cp1251, total);
  EXPECT_STREQ(level->hudTexts[1]->GetText(), expected);
  EXPECT_STREQ(level->hudTexts[1]->GetText(), "ОЧКИ      275"_cp1251);
}

TEST_F(LevelRules, EveryTenThousandPointsGiveOneLife) {
  level->score = 9950;
  // 9950 + 75 = 10025 is above the mark of 10000, so a life is added and the mark moves on by
  // 10000.
  level->AddScore(75);
  EXPECT_EQ(level->score, 10025);
  EXPECT_EQ(level->lives, 6);
  EXPECT_EQ(level->nextLifeScore, 20000);
  // The HUD shows the lives in reserve, one less than the counter: 6 lives read as 5.
  EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 5"_cp1251);
  // Exactly on the mark is not above it; one call gives one life at most.
  level->AddScore(20000 - 10025);
  EXPECT_EQ(level->lives, 6);
  // 20000 + 25000 = 45000 passes 20000, 30000 and 40000, yet lives only goes from 6 to 7 and the
  // mark moves a single step to 30000.
  level->AddScore(25000);
  EXPECT_EQ(level->lives, 7);
  EXPECT_EQ(level->nextLifeScore, 30000);
}

// One touch between the hero and an actor of otherKind. shield and fire are set on the hero;
// frozen is used only when the other actor is a monster.
struct SHarmCase {
  const char* name;
  uint8_t otherKind;
  bool shield, fire, frozen;
  bool loses;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SHarmCase. A failing case then prints its name instead of raw bytes.
void PrintTo(const SHarmCase& c, std::ostream* os) { *os << c.name; }

// The shield stops monsters, shots and the boss, while fire stops only the monster.
const SHarmCase kHarmCases[] = {
    {"a monster kills an unprotected hero", KIND_MONSTER_FLY_1, false, false, false, true},
    {"a shield protects from a monster", KIND_MONSTER_FLY_1, true, false, false, false},
    {"fire protects from a monster", KIND_MONSTER_FLY_1, false, true, false, false},
    {"a frozen monster harms nobody", KIND_MONSTER_FLY_1, false, false, true, false},
    {"a sprite monster kills", KIND_MONSTER_SPRITE, false, false, false, true},
    {"an enemy shot kills", KIND_ENEMY_SHOT, false, false, false, true},
    {"a shield protects from a shot", KIND_ENEMY_SHOT, true, false, false, false},
    {"fire does not protect from a shot", KIND_ENEMY_SHOT, false, true, false, true},
    {"the boss kills", KIND_BOSS, false, false, false, true},
    {"a shield protects from the boss", KIND_BOSS, true, false, false, false},
    {"fire does not protect from the boss", KIND_BOSS, false, true, false, true},
    {"an explosion does nothing to the hero", KIND_BOOM, false, false, false, false},
    {"smoke does nothing", KIND_SMOKE, false, false, false, false},
    {"a bomb does nothing", KIND_BOMB_2, false, false, false, false},
};

class LevelHarm : public LevelRules, public ::testing::WithParamInterface<SHarmCase> {};

TEST_P(LevelHarm, TheHeroLosesALifeOrNot) {
  const SHarmCase& c = GetParam();
  CHero* h = MakeHero();
  h->shield = c.shield;
  h->fire = c.fire;
  CPersonage* other = nullptr;
  // The sprite kind is asked for separately from IsMonsterKind. Both need a real CMonster, since
  // frozen is set on it; the kind is then overwritten, so one class serves for both.
  if (IsMonsterKind(c.otherKind) || c.otherKind == KIND_MONSTER_SPRITE) {
    CMonster* m = new CMonsterFly1(level.get(), 176, 180);
    m->kind = c.otherKind;
    m->frozen = c.frozen;
    other = m;
  } else {
    other = new CTestActor(level.get(), c.otherKind, 176, 180);
  }
  Pair(h, other);
  level->ApplyTouchRules();
  // A loss takes 5 lives to 4, which the HUD shows as 3.
  EXPECT_EQ(level->lives, c.loses ? 4 : 5);
  EXPECT_STREQ(level->hudTexts[2]->GetText(), c.loses ? "ЖИЗНИ 3"_cp1251 : "");
}

// Test names may hold only letters, digits and underscores. The case names contain spaces, so the
// index is used instead.
INSTANTIATE_TEST_SUITE_P(Cases, LevelHarm, ::testing::ValuesIn(kHarmCases),
                         [](const ::testing::TestParamInfo<SHarmCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LevelRules, OnlyTheHeroKindTakesAndOnlyStoredPairsCount) {
  CHero* h = MakeHero();
  CCoin* coin = new CCoin(level.get(), 176, 180, 0, 0);
  // The hero has turned inert (dying, winning): nothing applies.
  h->kind = KIND_INERT;
  Pair(h, coin);
  level->ApplyTouchRules();
  EXPECT_EQ(coin->removeMe, 0);
  EXPECT_EQ(level->score, 0);
  // Pairs past pairCount are not looked at.
  h->kind = KIND_HERO;
  level->pairCount = 0;
  level->ApplyTouchRules();
  EXPECT_EQ(coin->removeMe, 0);
  // A coin is taken through a real frame's touch pass too.
  Start(EmptyLevel());
  h = MakeHero();
  // Hero and coins are held in place, so the result depends only on the positions set here.
  h->moves = 0;
  CCoin* near = new CCoin(level.get(), 180, 185, 0, 0);
  CCoin* far = new CCoin(level.get(), 400, 185, 0, 0);
  for (CCoin* c : {near, far}) {
    c->moves = 0;
    c->y = 185;
  }
  near->x = 180;
  far->x = 400;
  Frame(20);
  EXPECT_EQ(near->removeMe, 1);
  EXPECT_EQ(far->removeMe, 0);
  // The first frame only marks the taken coin with removeMe; after the second it has left the list
  // and the far coin alone is counted.
  Frame(20);
  EXPECT_EQ(CountKind(KIND_COIN), 1);
}

TEST_F(LevelRules, LosingTheLastLifeShowsZero) {
  MakeHero();
  level->lives = 1;
  level->LoseLife(level->hero);
  EXPECT_EQ(level->lives, 0);
  EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 0"_cp1251);
  // A null actor is accepted. The counter goes below zero, to -1, but the displayed number stops
  // at 0.
  level->LoseLife(nullptr);
  EXPECT_EQ(level->lives, -1);
  EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 0"_cp1251);
}

}  // namespace
