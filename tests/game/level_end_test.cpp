// The rules that kill, the loot, and the end-of-level checks of normal and
// boss levels, with the real actors.
#include "game/actors/bombs.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/fireballs.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level_fixture.h"

namespace {

// The actors these tests create with new enter the level's actor list by themselves, so the level
// sees them without further registration. A test deletes one only to take it off the field.
class LevelEnd : public LevelTest {
protected:
  // Collect comes before SetState so that the resting state is the one that stands at the end. The
  // index counts from 1, as in the callers' i + 1.
  CLetter* RestingLetter(int index) {
    CLetter* l = new CLetter(level.get(), 100, 100, 0, 0, index);
    l->Collect();
    l->SetState(LETTER_RESTING, 1000);
    return l;
  }
};

TEST_F(LevelEnd, FireAnExplosionOrABlueFireballKillsWithLoot) {
  level->levelType = LEVEL_TYPE_BOSS;  // no letters in the loot
  CHero* h = MakeHero();
  // With fire set the touch kills the monster instead of the hero, which is why all 10 lives
  // remain afterwards.
  h->fire = 1;
  CMonster* m = new CMonsterFly1(level.get(), 176, 180);
  Pair(h, m);
  level->ApplyTouchRules();
  EXPECT_EQ(m->state, MS_DYING);
  EXPECT_EQ(m->touchesActors, 0);
  EXPECT_EQ(level->lives, 10);
  EXPECT_EQ(level->coinsPlaced, 3);
  EXPECT_EQ(CountKind(KIND_COIN), 3);

  // Two explosions in one frame kill twice and drop twice.
  CMonster* m2 = new CMonsterP1(level.get(), 300, 300, 400);
  CBoom* b1 = new CBoom(level.get(), 300, 300);
  CBoom* b2 = new CBoom(level.get(), 305, 300);
  // Pair appends at pairCount, so zeroing it leaves just the pairs of this step to be judged.
  level->pairCount = 0;
  Pair(m2, b1);
  Pair(m2, b2);
  level->ApplyTouchRules();
  EXPECT_EQ(m2->state, MS_DYING);
  // The second explosion counts although the first pair already left the monster dying: 3 coins
  // from before plus 2 times 3 makes 9.
  EXPECT_EQ(level->coinsPlaced, 9);

  // The sprite monster comes second in its pairs.
  CMonster* sprite = new CMonsterSprite(level.get());
  CBlueFireball* ball = new CBlueFireball(level.get(), 100, 100, 0, 0.5f);
  level->pairCount = 0;
  Pair(ball, sprite);
  level->ApplyTouchRules();
  EXPECT_EQ(sprite->state, MS_DYING);
  EXPECT_EQ(level->coinsPlaced, 12);
}

// Pairs are applied in the order they were added, and a hero that an earlier pair killed is
// skipped by later ones. The same two actors are paired in both orders to show the difference.
TEST_F(LevelEnd, AHeroKilledByAnEarlierPairTakesNothingMore) {
  level->lives = 3;
  CHero* h = MakeHero();
  CMonster* m = new CMonsterFly1(level.get(), 176, 180);
  CCoin* coin = new CCoin(level.get(), 176, 180, 0, 0);
  Pair(h, m);
  Pair(h, coin);
  level->ApplyTouchRules();
  EXPECT_EQ(level->lives, 2);
  EXPECT_EQ(h->state, HS_DYING);
  EXPECT_EQ(coin->removeMe, 0);
  EXPECT_EQ(level->score, 0);

  // The other way round the coin is taken, then the hero dies.
  level->Clear();
  level->lives = 3;
  h = MakeHero();
  m = new CMonsterFly1(level.get(), 176, 180);
  coin = new CCoin(level.get(), 176, 180, 0, 0);
  // Type 2 is the coin worth 50 points, which the score below depends on.
  coin->coinType = 2;
  level->pairCount = 0;
  Pair(h, coin);
  Pair(h, m);
  level->ApplyTouchRules();
  EXPECT_EQ(coin->removeMe, 1);
  EXPECT_EQ(level->score, 50);
  EXPECT_EQ(level->lives, 2);
}

TEST_F(LevelEnd, TakingALetterBringsTheWholeWordDown) {
  CHero* h = MakeHero();
  // Collected earlier and waiting above the screen at y -50. It is in no pair, so it can only
  // change state through the letter that is taken.
  CLetter* parked = new CLetter(level.get(), 204, -50, 0, 0, 1);
  parked->Collect();
  parked->SetState(LETTER_PARKED, -1);
  CLetter* lying = new CLetter(level.get(), 176, 180, 0, 0, 2);
  // The level files each letter under its index minus one, so index 2 lands in slot 1.
  ASSERT_EQ(level->letters[1], lying);
  Pair(h, lying);
  level->ApplyTouchRules();
  EXPECT_EQ(lying->kind, KIND_INERT);
  EXPECT_EQ(lying->collected, 1);
  EXPECT_EQ(lying->state, LETTER_FLYING_DOWN);
  EXPECT_EQ(parked->state, LETTER_FLYING_DOWN);
}

TEST_F(LevelEnd, ANormalLevelIsWonOnceNoMonsterCoinLetterOrSpriteIsLeft) {
  SLevelFile f = EmptyLevel();
  // Row 14 is a full floor right under the start cells in row 13, so the hero and the monster have
  // ground to stand on.
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  f.Cell(LAYER_STARTS, 3, 13) = KIND_HERO;
  f.Cell(LAYER_STARTS, 12, 13) = KIND_MONSTER_PASSIVE_1;
  Start(f);
  CHero* h = level->hero;
  ASSERT_NE(h, nullptr);
  Frame(20);
  EXPECT_EQ(h->state, HS_BORN);
  // Each of these keeps the level going.
  for (uint8_t kind : {KIND_MONSTER_PASSIVE_1, KIND_COIN, KIND_LETTER, KIND_MONSTER_SPRITE}) {
    // Clears the field of everything but the hero, so the keeper made next is the sole reason the
    // level can go on.
    for (int i = 0; i < level->actorCount; ++i)
      if (level->actors[i] != h) level->actors[i]->removeMe = 1;
    CTestActor* keeper = new CTestActor(level.get(), kind, 600, 100);
    // Without movement or touching, the keeper can neither leave nor meet the hero, and its kind
    // alone decides the result.
    keeper->moves = keeper->touchesActors = 0;
    // Removal only marks an actor, so two frames are run to let the marks take effect and the end
    // check see the outcome.
    Frame(20);
    Frame(20);
    EXPECT_NE(h->state, HS_WIN) << int(kind);
    keeper->removeMe = 1;
  }
  Frame(20);
  Frame(20);
  EXPECT_EQ(h->state, HS_WIN);
  EXPECT_EQ(h->kind, KIND_INERT);
  // The win sequence ends the level; every coin (none) was taken: 1000 points.
  for (int i = 0; i < 200 && level->playState == PS_PLAYING; ++i) Frame(20);
  // The loop above gives up after 200 frames of 20 ms, 4 seconds of game time, so a win that never
  // finishes fails here instead of hanging.
  EXPECT_EQ(level->playState, PS_LEVEL_COMPLETE);
  EXPECT_EQ(level->score, 1000);
  EXPECT_EQ(level->hero, nullptr);
}

TEST_F(LevelEnd, FiveRestingLettersCompleteTheWordAndFiveCollectedOnesStopTheWin) {
  SLevelFile f = EmptyLevel();
  f.Cell(LAYER_STARTS, 3, 13) = KIND_HERO;
  f.Cell(LAYER_STARTS, 12, 13) = KIND_MONSTER_PASSIVE_1;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  Start(f);
  // The hero's start cell is in column 3 and the monster's in column 12 of the same row, so the
  // monster is the second actor. The assertion guards that order.
  CPersonage* monster = level->actors[1];
  ASSERT_EQ(monster->kind, KIND_MONSTER_PASSIVE_1);
  CLetter* word[5];
  for (int i = 0; i < 5; ++i) word[i] = RestingLetter(i + 1);
  // The monster is still alive, so this check can complete the word but cannot win the level.
  level->CheckLevelEnd();
  for (CLetter* l : word) EXPECT_EQ(l->state, LETTER_WORD_COMPLETE);
  // An empty field with the word collected is left through the bonus word, not won.
  delete monster;
  level->CheckLevelEnd();
  EXPECT_NE(level->hero->state, HS_WIN);

  // Four resting and one still flying: not yet.
  Start(f);
  for (int i = 0; i < 5; ++i) word[i] = RestingLetter(i + 1);
  // One letter out of rest holds back the whole word, and the other four must keep their state.
  word[4]->SetState(LETTER_FLYING_DOWN, 1000);
  level->CheckLevelEnd();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word[i]->state, LETTER_RESTING);
}

TEST_F(LevelEnd, ABeatenBossEndsItsMonstersAndWinsOnceTheCoinsAreGone) {
  Start(EmptyLevel(LEVEL_TYPE_BOSS));
  CHero* h = MakeHero(100, 100);
  CBoss* b = new CBoss2(level.get());
  level->boss = b;
  CMonster* m = new CMonsterFly1(level.get(), 300, 300);
  // No lives left is enough for the check to kill the remaining monsters, even before bossDefeated
  // is set.
  b->lives = 0;
  level->CheckBossEnd();
  EXPECT_EQ(m->state, MS_DYING);
  EXPECT_EQ(level->coinsPlaced, 0);  // no loot
  CCoin* coin = new CCoin(level.get(), 300, 100, 0, 0);
  // Set by hand to bring the check to the point where it may win, with the coin as the last
  // obstacle.
  level->bossDefeated = 1;
  level->CheckBossEnd();
  EXPECT_NE(h->state, HS_WIN);
  delete coin;
  level->CheckBossEnd();
  EXPECT_EQ(h->state, HS_WIN);
}

TEST_F(LevelEnd, LootIsThreeCoinsAndInNormalLevelsMaybeALetter) {
  level->levelType = LEVEL_TYPE_NORMAL;
  STuning always;
  // A frequency of 1 makes the letter certain, so the count of four is three coins plus one
  // letter.
  always.Set("LETTER_APEARANCE_FREQ", 1);
  InstallTuning(always);
  level->DropLoot(200, 300);
  ASSERT_EQ(level->actorCount, 4);
  // Negative vy is upwards: the outer coins fly apart to the left and right, and the middle one
  // goes straight up a little faster.
  const float vx[3] = {-0.14f, 0, 0.14f}, vy[3] = {-0.38f, -0.42f, -0.38f};
  for (int i = 0; i < 3; ++i) {
    CCoin* c = dynamic_cast<CCoin*>(level->actors[i]);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->x, 200);
    EXPECT_FLOAT_EQ(c->y, 300);
    EXPECT_FLOAT_EQ(c->vx, vx[i]);
    EXPECT_FLOAT_EQ(c->vy, vy[i]);
  }
  CLetter* l = dynamic_cast<CLetter*>(level->actors[3]);
  ASSERT_NE(l, nullptr);
  EXPECT_LE(l->vy, -0.2f);
  EXPECT_GT(l->vy, -0.4f);
  EXPECT_EQ(level->letterInPlay[l->letterIndex - 1], 1);
  level->levelType = LEVEL_TYPE_BONUS;
  level->DropLoot(200, 300);
  // A bonus level adds coins but no letter: 4 + 3 = 7.
  EXPECT_EQ(level->actorCount, 7);
}

TEST_F(LevelEnd, MagicDrawsSpeedThenDriftThenPlace) {
  Start(EmptyLevel());
  level->magicShotsLeft = 1;
  // The last shot lies 1000 ms back, longer than the 300 ms period in the fixture's tuning, so the
  // next one is due at once.
  level->lastMagicShot = Now() - 1000;
  GameSrand(7);
  // Declarators are initialised from left to right, so a, b and c hold the first, second and third
  // draw. Seeding with 7 again makes MagicRain receive the same three.
  const int a = GameRand(), b = GameRand(), c = GameRand();
  GameSrand(7);
  level->MagicRain();
  ASSERT_EQ(level->actorCount, 1);
  CBlueFireball* f = dynamic_cast<CBlueFireball*>(level->actors[0]);
  ASSERT_NE(f, nullptr);
  // The fall speed runs from 0.45 to 0.64. Swapping the draws would change these results, so the
  // order of the GameRand calls must be kept.
  EXPECT_FLOAT_EQ(f->vy, (a % 20 + 45) / 100.0f);
  EXPECT_FLOAT_EQ(f->vx, (b % 20 - 10) / 160.0f);
  EXPECT_FLOAT_EQ(f->x, static_cast<float>(c % 640));
  EXPECT_FLOAT_EQ(f->y, -10);
  EXPECT_EQ(level->magicShotsLeft, 0);
}

}  // namespace
