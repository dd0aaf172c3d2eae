// Touch detection: the square test, the order inside a pair, the 16-pair cap.
#include "game/level_fixture.h"

namespace {

using LevelTouch = LevelTest;

// The limit is inclusive and applies to each axis on its own. With radii 10 and 10, offsets of
// (20, 20) touch although the centres are about 28 px apart, while 20.01 on one axis does not.
TEST_F(LevelTouch, TouchingIsASquareOfTheSummedRadii) {
  struct {
    float dx, dy;
    int ra, rb;
    bool touch;
  } cases[] = {
      {20, 25, 10, 10, false}, {20, 20, 10, 10, true}, {-20, -20, 10, 10, true}, {20.01f, 0, 10, 10, false},
      {14, 14, 10, 10, true},  {30, 30, 10, 20, true}, {0, 31, 10, 20, false},
  };
  for (const auto& c : cases) {
    CTestActor* a = new CTestActor(level.get(), 1, 200, 200);
    CTestActor* b = new CTestActor(level.get(), 17, 200 + c.dx, 200 + c.dy);
    a->radius = c.ra;
    b->radius = c.rb;
    level->TouchDetection();
    EXPECT_EQ(level->pairCount, c.touch ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(a->touched != 0, c.touch);
    EXPECT_EQ(b->touched != 0, c.touch);
    // Both actors go before the next case, whose count of 0 or 1 must come from its own two actors
    // alone.
    delete a;
    delete b;
  }
}

TEST_F(LevelTouch, ThePairPutsTheLowerKindFirstAndTheLaterActorOnEqualKinds) {
  CTestActor* coin = new CTestActor(level.get(), KIND_COIN, 100, 100);
  CTestActor* hero = new CTestActor(level.get(), KIND_HERO, 105, 100);
  CTestActor* m1 = new CTestActor(level.get(), 7, 400, 100);
  CTestActor* m2 = new CTestActor(level.get(), 7, 402, 100);
  CTestActor* off = new CTestActor(level.get(), KIND_BOOM, 100, 100);
  // It lies on the coin and 5 px from the hero, so it would add two pairs if it took part.
  off->touchesActors = 0;
  level->TouchDetection();
  ASSERT_EQ(level->pairCount, 2);
  EXPECT_EQ(level->pairs[0].first, hero);
  EXPECT_EQ(level->pairs[0].second, coin);
  // Both have kind 7, so the kind cannot order them and m2, created after m1, comes first.
  EXPECT_EQ(level->pairs[1].first, m2);
  EXPECT_EQ(level->pairs[1].second, m1);
  EXPECT_EQ(coin->touchedKind, KIND_HERO);
  EXPECT_EQ(hero->touchedKind, KIND_COIN);
  EXPECT_EQ(hero->touchedActor, coin);
  EXPECT_EQ(off->touched, 0);
  // Touches are cleared before each pass.
  hero->x = 300;
  level->TouchDetection();
  EXPECT_EQ(hero->touched, 0);
  EXPECT_EQ(coin->touched, 0);
  // The pair of m1 and m2 is left; the hero at 300 is out of reach of both the coin and m1.
  EXPECT_EQ(level->pairCount, 1);
}

TEST_F(LevelTouch, OnlySixteenPairsAreStoredButEveryToucherIsMarked) {
  std::vector<CTestActor*> all;
  for (int i = 0; i < 20; ++i) {
    float x = 16.0f + 30.0f * (i % 20), y = 50.0f + 100.0f * (i / 20);
    all.push_back(new CTestActor(level.get(), KIND_HERO, x, y));
    all.push_back(new CTestActor(level.get(), KIND_COIN, x, y + 60));
    // Moves the coin just added from 60 px below its hero to 5 px, which makes the two touch.
    all.back()->y = y + 5;
  }
  // Neighbours 30 px apart with radius 10 do not touch each other.
  level->TouchDetection();
  // The number itself: a cap written wrong in the header would pass a
  // comparison with the header's constant.
  EXPECT_EQ(level->pairCount, 16);
  // Pairs 17 to 20 find no room in the array, yet their eight actors still carry the mark.
  for (CTestActor* a : all) EXPECT_EQ(a->touched, 1);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(level->pairs[k].first, all[2 * k]);
    EXPECT_EQ(level->pairs[k].second, all[2 * k + 1]);
  }
}

TEST_F(LevelTouch, AnActorTouchingSeveralKeepsTheLastFound) {
  CTestActor* hero = new CTestActor(level.get(), KIND_HERO, 100, 100);
  CTestActor* a = new CTestActor(level.get(), KIND_COIN, 101, 100);
  CTestActor* b = new CTestActor(level.get(), KIND_LETTER, 99, 100);
  level->TouchDetection();
  // All three lie within 2 px of each other, so each of the three possible pairs is found.
  EXPECT_EQ(level->pairCount, 3);
  EXPECT_EQ(hero->touchedActor, b);
  EXPECT_EQ(hero->touchedKind, KIND_LETTER);
  EXPECT_EQ(a->touchedActor, b);
}

}  // namespace
