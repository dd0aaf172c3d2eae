// The HUD texts, the intro caption with its digits, the hint window, the
// pause key, the boss life row and the bonus level's clock.
#include <cstring>

#include "core/cp1251.h"
#include "effects/effect_set.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/level_fixture.h"
#include "hints/game_events.h"

namespace {

class LevelHud : public LevelDataTest {
protected:
  void AddOthers(CPackWriter& others) override {
    others.Add("HELP\\three.txt", std::string("one\r\ntwo\r\nthree\r\n"));
  }
  // The first picture of an effect's layer k.
  static const CImage* LayerPicture(CEffectData* effect, int k) {
    if (!effect || k >= effect->layerCount || !effect->layers[k]) return nullptr;
    return static_cast<CEIObjectData*>(effect->layers[k])->frames[0].picture;
  }
  static const CImage* LayerMask(CEffectData* effect, int k) {
    if (!effect || k >= effect->layerCount || !effect->layers[k]) return nullptr;
    return static_cast<CEIObjectData*>(effect->layers[k])->frames[0].mask;
  }
};

TEST_F(LevelHud, TextsShowScoreAndSpareLives) {
  level->SetHud("УРОВЕНЬ 07"_cp1251, 123, 10);
  EXPECT_STREQ(level->hudTexts[0]->GetText(), "УРОВЕНЬ 07"_cp1251);
  EXPECT_STREQ(level->hudTexts[1]->GetText(), "ОЧКИ      123"_cp1251);
  EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 9"_cp1251);
  EXPECT_EQ(level->score, 123);
  EXPECT_EQ(level->lives, 10);
  for (int lives : {1, 0, -3}) {
    level->lives = lives;
    level->UpdateLivesText();
    EXPECT_STREQ(level->hudTexts[2]->GetText(), "ЖИЗНИ 0"_cp1251) << lives;
  }
  std::string longCaption(100, 'A');
  level->SetHud(longCaption.c_str(), 0, 3);
  EXPECT_EQ(std::strlen(level->hudTexts[0]->GetText()), static_cast<size_t>(LEVEL_CAPTION_CHARS));
  level->ResetGame();
  EXPECT_EQ(level->score, 0);
  EXPECT_EQ(level->lives, 10);
  EXPECT_EQ(level->nextLifeScore, 10000);
  // The panels stand where the HUD draws them.
  ASSERT_NE(level->hudPanels[2], nullptr);
  EXPECT_EQ(level->hudPanels[2]->x, 458);
  EXPECT_EQ(level->hudPanels[2]->y, 21);
  EXPECT_NE(level->hudPanels[2]->image, nullptr);
  EXPECT_EQ(level->hudTexts[1]->x, 235);
}

TEST_F(LevelHud, TheCaptionWritesTheLevelNumberIntoItsDigitPlaces) {
  SLevelFile f = EmptyLevel();
  level->levelNumber = 12;
  ASSERT_TRUE(Load(f));
  level->UpdateFrame();
  EXPECT_EQ(level->captionPending, 0);
  CEffectData* shown = level->captionSlot.GetEffect();
  ASSERT_NE(shown, nullptr);
  bool isNormal = false;
  for (int i = 0; i < 5; ++i) isNormal |= shown == level->captionEffects[i];
  EXPECT_TRUE(isNormal);
  // The effect's own pictures now hold the digits 1 and 2, the third place is empty.
  EXPECT_EQ(LayerPicture(shown, 0)->Row16(0)[0], DigitColour(1));
  EXPECT_EQ(LayerPicture(shown, 1)->Row16(27)[27], DigitColour(2));
  EXPECT_EQ(LayerMask(shown, 0)->Row8(5)[5], 201);
  EXPECT_EQ(LayerMask(shown, 1)->Row8(5)[5], 202);
  EXPECT_EQ(LayerMask(shown, 2)->Row8(5)[5], 0);
  EXPECT_EQ(LayerPicture(shown, 2)->Row16(0)[0], kCaptionColour);

  // Level 7: one digit, left-aligned.
  level->levelNumber = 7;
  ASSERT_TRUE(Load(f));
  level->UpdateFrame();
  shown = level->captionSlot.GetEffect();
  EXPECT_EQ(LayerPicture(shown, 0)->Row16(3)[3], DigitColour(7));
  EXPECT_EQ(LayerMask(shown, 0)->Row8(3)[3], 207);
  EXPECT_EQ(LayerMask(shown, 1)->Row8(3)[3], 0);
  EXPECT_EQ(LayerMask(shown, 2)->Row8(3)[3], 0);

  // The running phase clears the caption.
  platform.Advance(LEVEL_INTRO_MS + 1);
  level->UpdateFrame();
  EXPECT_EQ(level->captionSlot.GetEffect(), nullptr);

  // Boss and bonus levels have captions of their own.
  level->levelNumber = 121;
  ASSERT_TRUE(Load(EmptyLevel(LEVEL_TYPE_BOSS)));
  level->UpdateFrame();
  EXPECT_EQ(level->captionSlot.GetEffect(), level->captionEffects[5]);
  ASSERT_TRUE(Load(EmptyLevel(LEVEL_TYPE_BONUS)));
  level->UpdateFrame();
  EXPECT_EQ(level->captionSlot.GetEffect(), level->captionEffects[6]);
  EXPECT_NE(level->captionEffects[6], nullptr);
}

TEST_F(LevelHud, TheHintWindowFramesItsPageAndTheActionKeyClosesIt) {
  ASSERT_TRUE(Load(EmptyLevel()));
  platform.Advance(LEVEL_INTRO_MS + 1);
  level->UpdateFrame();
  ASSERT_EQ(level->phase, PHASE_RUNNING);
  ASSERT_TRUE(level->ShowHint("HELP\\three.txt"));
  level->phaseAfterHint = PHASE_RUNNING;  // as a queued hint does
  EXPECT_EQ(level->phase, PHASE_HINT);
  // Three lines of 30 px: total 99, pieces 20 px high.
  ASSERT_EQ(level->hintWindow.size(), 5u);
  const int ys[5] = {100, 120, 140, 160, 180};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(level->hintWindow[i]->x, 86);
    EXPECT_EQ(level->hintWindow[i]->y, ys[i]) << i;
    EXPECT_EQ(level->hintWindow[i]->layer, 199);
  }
  EXPECT_EQ(level->hintWindow[0]->image, &level->hintImages[4]);
  EXPECT_EQ(level->hintWindow[4]->image, &level->hintImages[0]);
  EXPECT_EQ(level->hintPages.GetCurrentPage(), 0);

  // Only the closing and pause keys act while it is open.
  screen->SetPause(true);
  dwKeys = KEY_LEFT;
  Frame(20);
  EXPECT_EQ(level->phase, PHASE_HINT);
  dwKeys = KEY_FIRE | KEY_LEFT;
  Frame(20);
  EXPECT_EQ(level->phase, PHASE_RUNNING);
  EXPECT_TRUE(level->hintWindow.empty());
  EXPECT_EQ(level->hintPages.GetCurrentPage(), -1);
  EXPECT_EQ(dwKeys.load(), 0u);
  EXPECT_FALSE(screen->IsPaused());
}

TEST_F(LevelHud, AnIntroHintRestartsTheCaptionOnceItCloses) {
  const char table[] = "beforecaption 177 intro HELP\\three.txt\r\n";
  pGameEvents->LoadEventsTable(table, sizeof table - 1);
  level->levelNumber = 177;
  ASSERT_TRUE(Load(EmptyLevel()));
  level->UpdateFrame();
  EXPECT_EQ(level->phase, PHASE_HINT);
  EXPECT_EQ(level->phaseAfterHint, PHASE_INTRO);
  EXPECT_EQ(level->captionPending, 1);
  EXPECT_NE(level->captionSlot.GetEffect(), nullptr);
  dwKeys = KEY_FIRE;
  Frame(20);
  EXPECT_EQ(level->phase, PHASE_INTRO);
  level->captionSlot.SetEffect(nullptr);
  Frame(20);
  EXPECT_NE(level->captionSlot.GetEffect(), nullptr);
  EXPECT_EQ(level->captionPending, 0);
  EXPECT_EQ(level->phase, PHASE_INTRO);
}

TEST_F(LevelHud, ThePauseKeyAsksForThePauseMenuInEveryPhase) {
  ASSERT_TRUE(Load(EmptyLevel()));
  dwKeys = KEY_ESC;
  level->UpdateFrame();
  EXPECT_EQ(level->playState, PS_PAUSE);
  EXPECT_EQ(dwKeys.load() & KEY_ESC, 0u);
  // The intro timer does not run while the clock is paused.
  level->playState = PS_PLAYING;
  screen->SetPause(true);
  Frame(10000);
  EXPECT_EQ(level->phase, PHASE_INTRO);
  screen->SetPause(false);
  Frame(LEVEL_INTRO_MS + 1);
  EXPECT_EQ(level->phase, PHASE_RUNNING);
  dwKeys = KEY_ESC;
  Frame(20);
  EXPECT_EQ(level->playState, PS_PAUSE);
  ASSERT_TRUE(level->ShowHint("HELP\\three.txt"));
  level->playState = PS_PLAYING;
  dwKeys = KEY_ESC;
  Frame(20);
  EXPECT_EQ(level->playState, PS_PAUSE);
  EXPECT_EQ(level->phase, PHASE_HINT);
}

TEST_F(LevelHud, TheBossLifeRowIsCentredAndLosesItsLastCell) {
  Start(EmptyLevel(LEVEL_TYPE_BOSS));
  CBoss* b = new CBoss1(level.get());
  level->boss = b;
  b->lives = 10;
  level->ShowBossLives(false);
  EXPECT_EQ(level->bossLifeX, 170);
  for (int i = 0; i < LEVEL_BOSS_LIFE_CELLS; ++i) {
    CEffect* cell = level->bossLifeCells[i]->GetInstance();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->IsVisible(), i < 10) << i;
    EXPECT_EQ(cell->GetX(), 170 + 30 * i);
    EXPECT_EQ(cell->GetY(), 62);
  }
  const int inert = CountKind(KIND_INERT);
  b->lives = 9;
  level->ShowBossLives(true);
  EXPECT_EQ(level->bossLifeX, 170);
  EXPECT_FALSE(level->bossLifeCells[9]->GetInstance()->IsVisible());
  EXPECT_TRUE(level->bossLifeCells[8]->GetInstance()->IsVisible());
  EXPECT_EQ(CountKind(KIND_INERT), inert + 1);  // the hide effect, at x 440
  // More lives than cells: a full centred row.
  b->lives = 40;
  level->ShowBossLives(false);
  EXPECT_EQ(level->bossLifeX, (640 - 30 * 32) / 2);
  EXPECT_TRUE(level->bossLifeCells[31]->GetInstance()->IsVisible());
  // Without a boss the row is hidden.
  level->boss = nullptr;
  level->ShowBossLives(false);
  for (CEffectSlot* cell : level->bossLifeCells) EXPECT_FALSE(cell->GetInstance()->IsVisible());
  // A boss that leaves the list takes the level's pointer with it.
  level->boss = b;
  delete b;
  EXPECT_EQ(level->boss, nullptr);
}

TEST_F(LevelHud, TheBonusClockCountsDownDropsCoinsAndWaitsForTheLastOne) {
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BONUS);
  f.bonusKindOn[0] = 1;
  f.Cell(LAYER_BONUS_SPOTS, 4, 9) = 1;
  f.Cell(LAYER_STARTS, 2, 2) = KIND_HERO;
  STuning tuning;
  tuning.Set("BONUS_LEVEL_COIN_APEARANCE_PERIOD", 1000);
  InstallTuning(tuning);
  Start(f);
  EXPECT_EQ(level->bonusStart, Now());
  EXPECT_STREQ(level->timerText.GetText(), "60");
  EXPECT_TRUE(level->timerText.IsVisible());
  Frame(500);
  EXPECT_STREQ(level->timerText.GetText(), "59");
  Frame(501);
  // A coin pops out of the bonus spot; no bonus item is placed.
  EXPECT_EQ(CountKind(KIND_COIN), 1);
  EXPECT_EQ(level->layers[LAYER_ITEMS][9 * LEVEL_COLS + 4], 0);
  while (Now() - level->bonusStart + 100 < BONUS_LEVEL_MS) Frame(100);
  EXPECT_STREQ(level->timerText.GetText(), "00");
  EXPECT_TRUE(level->timerText.IsVisible());
  const int coins = CountKind(KIND_COIN);
  // Time is up with coins alive: the text stays, no more coins come.
  level->coinsAlive = 2;
  Frame(100);
  Frame(2000);
  EXPECT_LE(level->bonusTimeLeft, 0);
  EXPECT_STREQ(level->timerText.GetText(), "00");
  EXPECT_TRUE(level->timerText.IsVisible());
  EXPECT_LE(CountKind(KIND_COIN), coins);
  level->coinsAlive = 0;
  Frame(20);
  EXPECT_FALSE(level->timerText.IsVisible());
}

}  // namespace
