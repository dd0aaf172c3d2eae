/*
 * Pins GameRand to a known sequence and range, reseeding to show that it restarts.
 */
#include <gtest/gtest.h>

#include "core/random.h"

TEST(GameRandom, RepeatsTheClassicSequenceForASeed) {
  // x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF.
  GameSrand(1);
  // 214013 + 2531011 = 2745024, and shifted right by 16 that is 41.
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
  GameSrand(1);
  EXPECT_EQ(GameRand(), 41);
  for (int i = 0; i < 1000; ++i) {
    int r = GameRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, GAME_RAND_MAX);
  }
}
