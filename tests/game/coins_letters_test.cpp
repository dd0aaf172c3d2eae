/*
 * Builds small levels, runs them frame by frame and reads the fields of coins and letters
 * directly. StartNormal creates actors in the callback it gives to Start, so one placed on the
 * hero is already taken when it returns. A letter lies on the field until it fades or is taken; a
 * taken one flies down, rests, flies up and parks, and five resting together end the level. Most
 * timing loops compare Now() with a start time or deadline. Tests hold raw pointers, which can be
 * read in the frame that sets removeMe but not after the next one.
 */
#include "game/actors/coins_letters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/actor_fixture_hero.h"
#include "game/actors/bombs.h"
#include "game/actors/hero.h"

namespace {

constexpr int kHeroCol = 5;
// Cells are 32 pixels wide, so column 5 gives x = 5 * 32 + 16 = 176, the middle of the cell, and
// row 13 gives y = 13 * 32 + 31 = 447, its lowest pixel row.
constexpr float kHeroX = kHeroCol * 32 + 16;
constexpr float kFloorY = 13 * 32 + 31;

class CoinsLettersTest : public HeroWorldTest {
protected:
  // A normal level (the one where letters count) with the hero on the floor;
  // a coin far away on the right keeps it from being won while the test
  // runs, unless keepAlive is false.
  void StartNormal(const std::function<void()>& before = {}, bool keepAlive = true) {
    SLevelFile f = Field();
    f.levelType = LEVEL_TYPE_NORMAL;
    f.Cell(LAYER_STARTS, kHeroCol, 13) = 1;
    Start(f, [&] {
      // The keeper is made before the test's own actors, so its random draws and its place in the
      // coin counts come first.
      if (keepAlive) keeper = NewActor<CCoin>(level.get(), 560.0f, kFloorY, 0.0f, 0.0f);
      if (before) before();
    });
  }
  // The index counts from 1, while the level's letters and letterInPlay arrays count from 0:
  // letter 4 is found at [3].
  CLetter* NewLetter(int index, float x, float y) {
    return NewActor<CLetter>(level.get(), x, y, 0.0f, 0.0f, index);
  }
  CCoin* keeper = nullptr;
};

TEST_F(CoinsLettersTest, ACoinPicksItsTypeAndItsSpinPhaseFromTwoDraws) {
  StartNormal({}, false);
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    // The same seed is set twice: first to work out the expected values, then so that the
    // constructor meets the same two numbers. The type has to be drawn before the offset, or the
    // expected pair no longer matches.
    GameSrand(uint32_t(seed));
    const int type = GameRand() % 3;
    const int offset = GameRand() % 10000;
    GameSrand(uint32_t(seed));
    const int32_t placed = level->coinsPlaced, alive = level->coinsAlive;
    CCoin* coin = NewActor<CCoin>(level.get(), 300.0f, 200.0f, 0.05f, -0.1f);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->coinType, type);
    EXPECT_EQ(level->coinsPlaced, placed + 1);
    EXPECT_EQ(level->coinsAlive, alive + 1);
    const char* names[3] = {"BONUS_COIN1", "BONUS_COIN2", "BONUS_COIN3"};
    const char* fades[3] = {"BONUS_COIN1_DISAPPEAR", "BONUS_COIN2_DISAPPEAR", "BONUS_COIN3_DISAPPEAR"};
    EXPECT_EQ(coin->slot.GetEffect(), BonusesFx(names[type]));
    EXPECT_EQ(coin->fadeFx, BonusesFx(fades[type]));
    ASSERT_NE(coin->slot.GetInstance(), nullptr);
    // The spin is started in the past: an offset of 2500 makes the animation 2.5 seconds old at
    // birth, so coins made together need not turn in step. As both sides are unsigned, an offset
    // larger than Now() simply wraps round.
    EXPECT_EQ(coin->slot.GetInstance()->GetStartTime(), uint32_t(Now() - offset));
    EXPECT_EQ(coin->kind, KIND_COIN);
    EXPECT_FLOAT_EQ(coin->ay, 0.001f);
    EXPECT_FLOAT_EQ(coin->bounce, 0.5f);
    // Deleting a coin lowers coinsAlive but leaves coinsPlaced, which counts the coins ever made.
    delete coin;
    EXPECT_EQ(level->coinsAlive, alive);
    EXPECT_EQ(level->coinsPlaced, placed + 1);
  }
}

TEST_F(CoinsLettersTest, ACoinLivesItsTimeThenFadesAndGoes) {
  StartNormal({}, false);
  CCoin* coin = NewActor<CCoin>(level.get(), 300.0f, kFloorY, 0.0f, 0.0f);
  ASSERT_NE(coin, nullptr);
  const int32_t born = coin->stateTime;
  // The limit is strict: at an age of exactly 8000 ms the coin must still lie, and the first frame
  // beyond that starts the fade.
  while (Now() - born <= 8000) {
    ASSERT_EQ(coin->state, COIN_LYING);
    Frame();
  }
  EXPECT_EQ(coin->state, COIN_FADING);
  EXPECT_EQ(coin->slot.GetEffect(), coin->fadeFx);
  const int32_t fading = coin->stateTime;
  while (Now() - fading <= COIN_FADE_MS) {
    ASSERT_EQ(coin->removeMe, 0);
    Frame();
  }
  // The frame that sets removeMe leaves the object in place, so it can still be read here. The
  // next Frame takes it away, and the checks after that use only the level's counts.
  EXPECT_EQ(coin->removeMe, 1);
  Frame();
  EXPECT_EQ(Count<CCoin>(), 0);
  EXPECT_EQ(level->coinsAlive, 0);
  EXPECT_EQ(level->coinsPlaced, 1);
}

TEST_F(CoinsLettersTest, CoinsTurnBackAtTheOuterColumns) {
  SLevelFile f = Field();
  // Empties the platform layer in both outer columns, so that a turn comes from the limits at x =
  // 32 and x = 608 and not from a solid cell.
  for (int r = 0; r < 14; ++r) f.Cell(LAYER_PLATFORMS, 0, r) = f.Cell(LAYER_PLATFORMS, 19, r) = 0;
  Start(f);
  struct Case {
    float x, vx;
  };
  // Each coin starts 8 pixels inside its limit and moves 0.2 pixels per millisecond, so it crosses
  // after about 40 ms, well within the 40 frames.
  for (const Case& c : {Case{40, -0.2f}, Case{600, 0.2f}}) {
    SCOPED_TRACE(c.x);
    CCoin* coin = NewActor<CCoin>(level.get(), c.x, 100.0f, c.vx, 0.0f);
    ASSERT_NE(coin, nullptr);
    bool turned = false;
    float reach = c.x;
    for (int i = 0; i < 40; ++i) {
      const float before = coin->x;
      Frame();
      reach = c.vx < 0 ? std::min(reach, coin->x) : std::max(reach, coin->x);
      // A turn shows as a change in the sign of vx. Only the first one is examined, since turned
      // stays true afterwards.
      if (!turned && (coin->vx > 0) != (c.vx > 0)) {
        turned = true;
        // It turned in the frame its x first passed the line.
        if (c.vx < 0) {
          EXPECT_LT(coin->x, 32.0f);
          EXPECT_GE(before, 32.0f);
        } else {
          EXPECT_GT(coin->x, 608.0f);
          EXPECT_LE(before, 608.0f);
        }
        EXPECT_FLOAT_EQ(std::fabs(coin->vx), 0.2f);
      }
    }
    EXPECT_TRUE(turned);
    if (c.vx < 0) {
      // The overshoot must stay below one 16 ms frame of travel, 0.2 * 16 = 3.2 pixels: the coin
      // may not get as far as 28.8 on the left or 611.2 on the right.
      EXPECT_GT(reach, 32.0f - 0.2f * 16);
    } else {
      EXPECT_LT(reach, 608.0f + 0.2f * 16);
    }
    delete coin;
  }
}

TEST_F(CoinsLettersTest, ACoinClinksWhenItLandsOrBouncesNotWhileItLies) {
  EnableSound({"FX\\SOUNDS\\Coin_fall.wav"});
  StartNormal({}, false);
  CCoin* lying = NewActor<CCoin>(level.get(), 300.0f, kFloorY, 0.0f, 0.0f);
  ASSERT_NE(lying, nullptr);
  int contacts = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    contacts += lying->hitSolid;
  }
  EXPECT_GT(contacts, 0);  // it keeps meeting the floor
  EXPECT_EQ(Playbacks(SND_COIN_FALL), 0);

  CCoin* falling = NewActor<CCoin>(level.get(), 200.0f, 300.0f, 0.0f, 0.0f);
  ASSERT_NE(falling, nullptr);
  int clinks = 0;
  for (int i = 0; i < 200; ++i) {
    const float vyBefore = falling->vy;
    Frame();
    // A contact that leaves vy at zero is a coin at rest; one that leaves it non-zero is a bounce,
    // and only that should be heard.
    if (falling->hitSolid && falling->vy != 0) ++clinks;
    (void)vyBefore;
  }
  EXPECT_GE(clinks, 2);  // landed and bounced at least once
  // The lying coin is still in the level, so equal counts also show that it added no sound of its
  // own.
  EXPECT_EQ(Playbacks(SND_COIN_FALL), clinks);
  // Come to rest, it clinks no more.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(Playbacks(SND_COIN_FALL), clinks);
  EXPECT_NEAR(falling->y, kFloorY, 1.0f);
}

TEST_F(CoinsLettersTest, TheHeroTakesACoinForItsPointsWithItsPopUp) {
  CCoin* coin = nullptr;
  GameSrand(3);
  StartNormal([&] { coin = NewActor<CCoin>(level.get(), kHeroX, kFloorY, 0.0f, 0.0f); });
  ASSERT_NE(coin, nullptr);
  // Taken in the first frame the hero is there.
  EXPECT_EQ(coin->removeMe, 1);
  const int32_t points[3] = {150, 75, 50};
  const char* popups[3] = {"SCORES_COIN1", "SCORES_COIN2", "SCORES_COIN"};
  // Expectations are looked up by coinType, so they hold for whichever type was drawn: type 1
  // needs 75 points and the SCORES_COIN2 pop-up.
  EXPECT_EQ(level->score, points[coin->coinType]);
  EXPECT_EQ(level->coinsTaken[coin->coinType], 1);
  std::vector<CPersonageTemp*> temps = All<CPersonageTemp>();
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(temps[0]->effectId, Fx(pResources->GetScoresEffects(), popups[coin->coinType]));
  EXPECT_EQ(temps[0]->lifetime, 1350);
}

TEST_F(CoinsLettersTest, LetterStatesAndDeadlines) {
  StartNormal();
  CLetter* l = NewLetter(4, 100, 100);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->kind, KIND_LETTER);
  EXPECT_EQ(l->state, LETTER_ON_FIELD);
  EXPECT_EQ(l->deadline, Now() + 8000);
  EXPECT_EQ(l->wraps, 0);
  // Rest places are 58 pixels apart on one line: 262 for letter 2, 320 for letter 3 and 378 for
  // letter 4. The parking point shares the letter's x but has a negative y, above the top of the
  // field.
  EXPECT_EQ(l->restX, 378);
  EXPECT_EQ(l->restY, 108);
  EXPECT_EQ(l->parkX, 378);
  EXPECT_EQ(l->parkY, -50);
  EXPECT_EQ(level->letterInPlay[3], 1);
  EXPECT_EQ(level->letters[3], l);
  EXPECT_EQ(l->letterFx, BonusesFx("BONUS_BONUS_U"));
  EXPECT_EQ(l->letterEndFx, BonusesFx("BONUS_BONUS_U_END"));
  EXPECT_EQ(l->letterCollectFx, BonusesFx("BONUS_BONUS_U_COLLECT"));

  l->SetState(LETTER_ON_FIELD, 5);  // the same state keeps its deadline
  EXPECT_EQ(l->deadline, Now() + 8000);
  // A time of -1 gives a deadline of -1, which stands for none: even a million milliseconds later
  // the letter has not expired.
  l->SetState(LETTER_PARKED, -1);
  EXPECT_EQ(l->deadline, -1);
  platform.Advance(1000000);
  EXPECT_FALSE(l->Expired());
  // A time of 0 puts the deadline at the current moment. Expired is strict, so it is false at that
  // moment and true one millisecond later.
  l->SetState(LETTER_RESTING, 0);
  EXPECT_FALSE(l->Expired());
  platform.Advance(1);
  EXPECT_TRUE(l->Expired());
  l->state = 0;  // never kept: the next update enters state 1
  l->Update();
  EXPECT_EQ(l->state, LETTER_ON_FIELD);
  EXPECT_EQ(l->deadline, Now() + 8000);

  // The destructor clears both of the level's entries for the letter, so letters[3] is not left
  // pointing at a deleted object.
  delete l;
  EXPECT_EQ(level->letterInPlay[3], 0);
  EXPECT_EQ(level->letters[3], nullptr);
}

TEST_F(CoinsLettersTest, AHugeTunedLifetimeEndsAtTheEndOfTheClock) {
  // Now() + INT32_MAX overflows as soon as the clock is above zero, so the deadline has to stop at
  // INT32_MAX. The same setting governs how long the keeper coin lies.
  SetTuningValue("COIN_LIVE_TIME", INT32_MAX);
  StartNormal();
  CLetter* l = NewLetter(2, 300, 200);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->deadline, INT32_MAX);
  Run(100);
  EXPECT_EQ(l->state, LETTER_ON_FIELD);
  EXPECT_EQ(keeper->state, COIN_LYING);
}

TEST_F(CoinsLettersTest, ALetterNobodyTakesSparklesThenFadesAndGoes) {
  CLetter* l = nullptr;
  StartNormal([&] { l = NewLetter(1, 500, kFloorY); });
  ASSERT_NE(l, nullptr);
  Frame();
  EXPECT_EQ(l->mainSlot.GetEffect(), BonusesFx("BONUS_BONUS_B"));
  EXPECT_EQ(l->bornSlot.GetEffect(), BonusesFx("BONUS_BONUS_BORN"));
  ASSERT_NE(l->bornSlot.GetInstance(), nullptr);
  EXPECT_EQ(l->bornSlot.GetInstance()->GetX(), 500);
  const int32_t deadline = l->deadline;
  while (Now() <= deadline) {
    ASSERT_EQ(l->state, LETTER_ON_FIELD);
    Frame();
  }
  EXPECT_EQ(l->state, LETTER_FADING);
  const int32_t fadeEnd = l->deadline;
  EXPECT_EQ(fadeEnd, Now() + LETTER_FADE_MS);
  Frame();
  // The effects are checked one frame after the change of state, by when the main slot has the
  // ending effect and the birth effect is gone.
  EXPECT_EQ(l->mainSlot.GetEffect(), BonusesFx("BONUS_BONUS_B_END"));
  EXPECT_EQ(l->bornSlot.GetEffect(), nullptr);
  EXPECT_EQ(l->kind, KIND_LETTER);
  while (Now() <= fadeEnd) {
    ASSERT_EQ(l->removeMe, 0);
    Frame();
  }
  EXPECT_EQ(l->removeMe, 1);
  Frame();
  EXPECT_EQ(level->letterInPlay[0], 0);
  EXPECT_EQ(level->letters[0], nullptr);
}

TEST_F(CoinsLettersTest, ATakenLetterFliesToItsPlaceRestsAndParksAndASecondOneBringsItDownAgain) {
  SetTuningValue("COIN_LIVE_TIME", 60000);  // the keeper coin outlives the test
  CLetter* n = nullptr;
  StartNormal([&] { n = NewLetter(3, kHeroX, kFloorY); });
  ASSERT_NE(n, nullptr);
  // Taken in the first frame.
  EXPECT_EQ(n->state, LETTER_FLYING_DOWN);
  // Being inert, and touching neither actors nor the grid, a taken letter is not collected twice
  // and can fly through platforms.
  EXPECT_EQ(n->kind, KIND_INERT);
  EXPECT_EQ(n->collected, 1);
  EXPECT_EQ(n->touchesActors, 0);
  EXPECT_EQ(n->hitsGrid, 0);
  const int32_t takenAt = Now();
  while (Now() - takenAt <= 1000) {
    ASSERT_EQ(n->state, LETTER_FLYING_DOWN);
    Frame();
  }
  EXPECT_EQ(n->state, LETTER_RESTING);
  EXPECT_NEAR(n->x, 320.0f, 3.0f);
  EXPECT_NEAR(n->y, 108.0f, 3.0f);
  // The frame that ends the flight may leave the letter up to 3 pixels off. One frame of resting
  // puts it on the exact coordinates, so plain equality works from here on.
  Frame();
  EXPECT_EQ(n->x, 320.0f);
  EXPECT_EQ(n->y, 108.0f);
  while (n->state == LETTER_RESTING) Frame();
  EXPECT_EQ(n->state, LETTER_FLYING_UP);
  const int32_t up = Now();
  while (n->state == LETTER_FLYING_UP) Frame();
  EXPECT_EQ(n->state, LETTER_PARKED);
  EXPECT_GT(Now() - up, 1000);
  EXPECT_EQ(n->x, 320.0f);
  EXPECT_EQ(n->y, -50.0f);
  EXPECT_EQ(n->deadline, -1);
  Run(3000);
  EXPECT_EQ(n->state, LETTER_PARKED);
  EXPECT_EQ(level->playState, PS_PLAYING);

  // Taking O brings N down with it; they rest and fly up together.
  CLetter* o = NewLetter(2, level->hero->x, level->hero->y);
  ASSERT_NE(o, nullptr);
  // In this one frame the hero takes O and the parked N is called down too. The loops below wait
  // on O alone, so the checks on N show that both change state in the same frames.
  Frame();
  EXPECT_EQ(o->state, LETTER_FLYING_DOWN);
  EXPECT_EQ(n->state, LETTER_FLYING_DOWN);
  while (o->state == LETTER_FLYING_DOWN) Frame();
  EXPECT_EQ(o->state, LETTER_RESTING);
  EXPECT_EQ(n->state, LETTER_RESTING);
  Frame();
  EXPECT_EQ(o->x, 262.0f);
  EXPECT_EQ(o->y, 108.0f);
  EXPECT_EQ(n->x, 320.0f);
  EXPECT_EQ(n->y, 108.0f);
  while (o->state == LETTER_RESTING) Frame();
  EXPECT_EQ(n->state, LETTER_FLYING_UP);
  while (o->state == LETTER_FLYING_UP) Frame();
  EXPECT_EQ(n->state, LETTER_PARKED);
  EXPECT_EQ(o->state, LETTER_PARKED);
}

TEST_F(CoinsLettersTest, FiveLettersCompleteTheWordAndTheLevelEndsWithTheBonusLevelNext) {
  EnableSound({"FX\\SOUNDS\\Bonus_level.wav"});
  std::vector<CLetter*> word;
  StartNormal(
      [&] {
        // All five stand on the hero so that one frame takes them all.
        for (int i = 1; i <= 5; ++i) word.push_back(NewLetter(i, kHeroX, kFloorY));
      },
      false);
  ASSERT_EQ(word.size(), 5u);
  for (CLetter* l : word) EXPECT_EQ(l->state, LETTER_FLYING_DOWN);
  // No coin, monster or field letter is left, but the word is not won by Win.
  while (word[0]->state == LETTER_FLYING_DOWN) Frame();
  EXPECT_NE(level->hero->state, HS_WIN);
  // All five rest: the level completes the word.
  for (int i = 0; i < 3 && word[0]->state != LETTER_WORD_COMPLETE; ++i) Frame();
  for (CLetter* l : word) {
    EXPECT_EQ(l->state, LETTER_WORD_COMPLETE);
    EXPECT_EQ(l->y, 108.0f);
  }
  Frame();
  EXPECT_EQ(word[2]->mainSlot.GetEffect(), BonusesFx("BONUS_BONUS_N_COLLECT"));
  EXPECT_EQ(word[2]->collectSlot.GetEffect(), BonusesFx("BONUS_BONUS_COLLECT"));
  const int32_t end = word[0]->deadline;
  // With one shared deadline all five are removed in the same frame, which also sets bonusEarned
  // and puts the hero into HS_LEVELUP.
  EXPECT_EQ(end, word[4]->deadline);
  while (Now() <= end) {
    ASSERT_EQ(level->bonusEarned, 0);
    Frame();
  }
  for (CLetter* l : word) EXPECT_EQ(l->removeMe, 1);
  EXPECT_EQ(level->bonusEarned, 1);
  EXPECT_EQ(Playbacks(SND_BONUS_LEVEL), 5);
  CHero* h = level->hero;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->state, HS_LEVELUP);
  const int32_t leaving = h->stateTime;
  Frame();
  for (int i = 0; i < LEVEL_LETTERS; ++i) EXPECT_EQ(level->letters[i], nullptr);
  // Earning the bonus does not end the level at once: playState stays at PS_PLAYING until the
  // hero's level-up has lasted longer than HERO_LEVELUP_MS.
  while (Now() - leaving <= HERO_LEVELUP_MS) {
    ASSERT_EQ(level->playState, PS_PLAYING);
    Frame();
    // The field is empty now and the level offers Win every frame: the
    // level-up keeps its course.
    ASSERT_EQ(h->state, HS_LEVELUP);
    ASSERT_EQ(h->bodySlot.GetEffect(), HeroFx("HERO_LEVELUP"));
  }
  EXPECT_EQ(level->playState, PS_BONUS_EARNED);
}

TEST_F(CoinsLettersTest, LettersTakenInOneLevelArriveAtTheirParkPointsInTheNext) {
  StartNormal([&] {
    NewLetter(1, kHeroX, kFloorY);
    NewLetter(5, kHeroX, kFloorY);
    NewLetter(3, 400, kFloorY);  // left lying: not kept
  });
  // 3100 ms are enough for the taken letters to be well on their way, yet far below the 8000 ms
  // life of the one left lying, so all three still exist.
  Run(3100);
  ASSERT_EQ(Count<CLetter>(), 3);

  StartNormal();
  // The list is fetched anew from the second level. The two taken letters begin there in
  // LETTER_FLYING_UP without being collected again.
  std::vector<CLetter*> kept = All<CLetter>();
  ASSERT_EQ(kept.size(), 2u);
  for (CLetter* l : kept) {
    EXPECT_EQ(l->kind, KIND_INERT);
    EXPECT_EQ(l->state, LETTER_FLYING_UP);
    EXPECT_TRUE(l->letterIndex == 1 || l->letterIndex == 5);
  }
  Run(1000);
  for (CLetter* l : kept) {
    EXPECT_EQ(l->state, LETTER_PARKED);
    EXPECT_EQ(l->x, float(l->parkX));
    EXPECT_EQ(l->y, -50.0f);
  }
}

class LettersWithoutEffectsTest : public CoinsLettersTest {
protected:
  // Set in the constructor because GoogleTest runs it before SetUp; a change in the test body
  // would come after the fixture has been set up.
  LettersWithoutEffectsTest() { withEffects = false; }
};

TEST_F(LettersWithoutEffectsTest, CoinsAndLettersWorkShowingNothing) {
  CLetter* s = nullptr;
  CCoin* c = nullptr;
  StartNormal([&] { s = NewLetter(5, kHeroX, kFloorY); });
  c = NewActor<CCoin>(level.get(), 400.0f, 200.0f, 0.0f, 0.0f);
  ASSERT_TRUE(s && c);
  // Without effects the slots hold no instance, so the states below have to advance by the clock
  // alone.
  EXPECT_EQ(s->mainSlot.GetInstance(), nullptr);
  EXPECT_EQ(c->slot.GetInstance(), nullptr);
  Run(2100);
  EXPECT_EQ(s->state, LETTER_FLYING_UP);
  Run(6200);  // 8.3 s after it was made: fading
  EXPECT_EQ(c->state, COIN_FADING);
}

}  // namespace
