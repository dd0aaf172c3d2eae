// The menu manager: forms, their changes and side effects, keys and mouse on
// the buttons, level selection, options, high-score name entry, the play
// driver and the campaign.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/log.h"
#include "game/level.h"
#include "graphics/blit.h"
#include "graphics/text_sprite.h"
#include "hints/text_pages.h"
#include "menus/menu.h"
#include "menus/menu_fixture.h"
#include "save/high_scores.h"
#include "save/stored_form.h"

namespace {

std::vector<std::string> FormChanges(const CLogCapture& log) {
  std::vector<std::string> changes;
  for (const std::string& line : log.Lines())
    if (line.rfind("Change form ", 0) == 0) changes.push_back(line.substr(12));
  return changes;
}

// ------------------------------------------------------------------ tables

TEST(MenuForms, EveryTargetIsAFormOrTheEnd) {
  std::set<std::string> names;
  for (const SMenuForm& f : kMenuForms) EXPECT_TRUE(names.insert(f.name).second) << f.name;
  EXPECT_EQ(std::string(kMenuForms[0].name), "MAIN_MENU");
  for (const SMenuForm& f : kMenuForms) {
    for (const SMenuButton& b : f.buttons) {
      std::string target = b.target;
      bool inactive = !*b.text;
      // The options' two toggles lead nowhere; "OK" is set when the form opens.
      bool known = names.count(target) || target == "EXIT_FROM_MENU" || (inactive && target.empty()) ||
                   (std::string(f.name) == "OPTIONS" && (target.empty() || target == "???"));
      EXPECT_TRUE(known) << f.name << " -> " << target;
    }
  }
}

TEST(MenuForms, TextsAreTheGamesOwnBytes) {
  const SMenuForm& gameOver = kMenuForms[5];
  ASSERT_STREQ(gameOver.name, "GAME_OVER");
  // The quotes are part of the hint.
  EXPECT_EQ(Cp1251ToUtf8(gameOver.buttons[2].hint1), "\"ИГРА ПРОИГРАНА\"");
  EXPECT_EQ(Cp1251ToUtf8(kMenuForms[0].caption), "МЕНЮ");
  EXPECT_EQ(static_cast<uint8_t>(kMenuForms[0].caption[0]), 0xCCu);  // М in Windows-1251
  EXPECT_EQ(Cp1251ToUtf8(kMenuForms[7].caption), "ПОКИНУТЬ ИГРУ?");
  EXPECT_STREQ(kMenuForms[10].buttons[2].hint2, "Press SPACE to start the level.");
}

TEST(Campaign, OrderFileNumbersAndCaptions) {
  SCampaignEntry entries[CAMPAIGN_COUNT];
  int32_t levelEntry[CAMPAIGN_LEVELS + 1];
  BuildCampaign(entries, levelEntry);
  struct {
    int index;
    int file;
    const char* caption;
  } cases[] = {
      {0, 1, "УРОВЕНЬ 01"},   {19, 20, "УРОВЕНЬ 20"},  {20, 121, "ГЛАВАРЬ 01"}, {21, 21, "УРОВЕНЬ 21"},
      {103, 100, "УРОВЕНЬ 100"}, {104, 125, "ГЛАВАРЬ 05"}, {105, 101, "БОНУС 01"},  {124, 120, "БОНУС 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(entries[c.index].fileNumber, c.file);
    EXPECT_EQ(Cp1251ToUtf8(entries[c.index].caption), c.caption);
    EXPECT_EQ(entries[c.index].available, 1);
  }
  for (int level = 1; level <= CAMPAIGN_LEVELS; ++level) EXPECT_EQ(entries[levelEntry[level]].fileNumber, level);
  EXPECT_EQ(levelEntry[35], 35);  // twenty levels and a boss before level 21
  EXPECT_EQ(levelEntry[20], 19);
}

TEST(HighScoreNames, AllowedKeysAndTheirCharacters) {
  struct {
    uint32_t vk;
    char c;
  } cases[] = {{'0', '0'}, {'9', '9'}, {'A', 'A'}, {'Z', 'Z'}, {0x60, '0'}, {0x69, '9'},
               {0x6E, '.'}, {0xBE, '.'}, {' ', 0},  {0x2F, 0},   {0x5B, 0},   {0x6A, 0}, {8, 0}};
  for (const auto& c : cases) EXPECT_EQ(HighScoreNameChar(c.vk), c.c) << c.vk;
}

// ------------------------------------------------------------------ forms

TEST_F(MenuTest, TheFirstChangeIsFromGameBeginAndEscapeYesEndsTheGame) {
  CLogCapture log;
  StartMenu();
  ASSERT_FALSE(FormChanges(log).empty());
  EXPECT_EQ(FormChanges(log).front(), "GAME_BEGIN->MAIN_MENU, 0");
  EXPECT_EQ(Form(), "MAIN_MENU");
  Tap(VK_CODE_ESCAPE);
  EXPECT_EQ(Form(), "CONFIRM_EXIT_FROM_MENU");
  EXPECT_TRUE(menu->IsRunning());
  // "НЕТ" goes back, "ДА" ends.
  Tap(VK_CODE_DOWN);
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "MAIN_MENU");
  Tap(VK_CODE_ESCAPE);
  Tap(VK_CODE_RETURN);
  EXPECT_FALSE(menu->IsRunning());
  EXPECT_EQ(FormChanges(log), (std::vector<std::string>{"GAME_BEGIN->MAIN_MENU, 0",
                                                        "MAIN_MENU->CONFIRM_EXIT_FROM_MENU, 0",
                                                        "CONFIRM_EXIT_FROM_MENU->MAIN_MENU, 1",
                                                        "MAIN_MENU->CONFIRM_EXIT_FROM_MENU, 0"}));
}

TEST_F(MenuTest, AnUnknownFormIsLoggedAndTheFormStays) {
  StartMenu();
  CLogCapture log;
  EXPECT_FALSE(menu->ChangeForm("NO_SUCH_FORM"));
  EXPECT_TRUE(log.Contains("WARNING: menu form NO_SUCH_FORM not found"));
  EXPECT_EQ(Form(), "MAIN_MENU");
  EXPECT_TRUE(menu->ChangeForm("EXIT_FROM_MENU"));
  EXPECT_FALSE(menu->IsRunning());
  EXPECT_EQ(Form(), "MAIN_MENU");
}

TEST_F(MenuTest, ButtonTextsHintsAndFontsFollowTheSelection) {
  StartMenu();
  Frame();
  EXPECT_STREQ(menu->captionText->GetText(), "МЕНЮ"_cp1251);
  EXPECT_STREQ(menu->buttonTextSprite[0]->GetText(), "НАЧАТЬ ИГРУ"_cp1251);
  EXPECT_STREQ(menu->hintText[0]->GetText(), "НАЖМИТЕ ПРОБЕЛ ДЛЯ"_cp1251);
  EXPECT_EQ(menu->buttonTextSprite[0]->GetFont(), pResources->GetFontRose28());
  EXPECT_EQ(menu->buttonTextSprite[1]->GetFont(), pResources->GetFontBlue28());
  Tap(VK_CODE_DOWN);
  EXPECT_EQ(menu->selected, 1);
  EXPECT_STREQ(menu->hintText[0]->GetText(), "НАСТРОЙКИ ИГРЫ."_cp1251);
  EXPECT_STREQ(menu->hintText[1]->GetText(), "");
  EXPECT_EQ(menu->buttonTextSprite[1]->GetFont(), pResources->GetFontRose28());
  // Up from the first wraps to the last.
  Taps(VK_CODE_UP, 2);
  EXPECT_EQ(menu->selected, 2);
  // Inactive buttons show neither plate nor text.
  menu->ChangeForm("HIGH_SCORES");
  Frame();
  EXPECT_FALSE(menu->buttonPlate[0]->IsVisible());
  EXPECT_FALSE(menu->buttonPlate[1]->IsVisible());
  EXPECT_TRUE(menu->buttonPlate[2]->IsVisible());
  EXPECT_STREQ(menu->buttonTextSprite[0]->GetText(), "");
  EXPECT_EQ(menu->buttonTextSprite[2]->GetFont(), pResources->GetFontRose28());
  // The background and the level view swap with the form's flag.
  EXPECT_TRUE(menu->background->IsVisible());
  EXPECT_FALSE(menu->levelView->IsVisible());
  menu->ChangeForm("LEVEL_COMPLETE");
  Frame();
  EXPECT_FALSE(menu->background->IsVisible());
  EXPECT_TRUE(menu->levelView->IsVisible());
  EXPECT_FALSE(menu->heroPicture->IsVisible());
}

TEST_F(MenuTest, AHeldKeyActsAtOnceThenEveryThreeHundredMilliseconds) {
  StartMenu();
  Frame();
  OnKey(VK_CODE_DOWN, true);
  uint32_t pressed = screen->GetTime();
  Frame();
  EXPECT_EQ(menu->selected, 1);
  while (screen->GetTime() - pressed <= 300) {
    Frame();
    ASSERT_EQ(menu->selected, 1) << screen->GetTime() - pressed;
  }
  Frame();
  EXPECT_EQ(menu->selected, 2);
  OnKey(VK_CODE_DOWN, false);
}

TEST_F(MenuTest, OptionsReturnWhereTheyWereOpenedAndToggleTheFlags) {
  SetProgress(0, true, true);
  StartMenu();
  Tap(VK_CODE_DOWN);
  Tap(VK_CODE_SPACE);
  ASSERT_EQ(Form(), "OPTIONS");
  EXPECT_TRUE(menu->optionFlags[0]->IsVisible());
  EXPECT_EQ(menu->optionFlags[0]->image->Row16(0)[0], kFlagOnColour);
  Tap(VK_CODE_SPACE);  // ЗВУК: off, the form stays
  EXPECT_EQ(Form(), "OPTIONS");
  EXPECT_FALSE(pGameProperty->IsSoundEnabled());
  EXPECT_EQ(menu->optionFlags[0]->image->Row16(0)[0], kFlagOffColour);
  Tap(VK_CODE_DOWN);
  Tap(VK_CODE_SPACE);  // ПОМОЩЬ: off
  EXPECT_FALSE(pGameProperty->IsHelpEnabled());
  EXPECT_EQ(menu->optionFlags[1]->image->Row16(0)[0], kFlagOffColour);
  Tap(VK_CODE_DOWN);
  Tap(VK_CODE_SPACE);  // OK
  EXPECT_EQ(Form(), "MAIN_MENU");
  EXPECT_FALSE(menu->optionFlags[0]->IsVisible());

  // From the pause form the options lead back to it.
  menu->ChangeForm("PAUSE");
  Tap(VK_CODE_DOWN);
  Tap(VK_CODE_SPACE);
  ASSERT_EQ(Form(), "OPTIONS");
  Taps(VK_CODE_UP, 1);
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "PAUSE");
  pGameProperty->SetSoundEnabled(true);
  pGameProperty->SetHelpEnabled(true);
}

TEST_F(MenuTest, TheMouseSelectsByHoverAndPressesByClick) {
  StartMenu();
  Frame();
  // Over the second plate.
  platform.SetCursorPos(360 + 10, 276 + 10);
  Frame();
  EXPECT_EQ(menu->selected, 1);
  // Away from every button the selection stays.
  platform.SetCursorPos(100, 100);
  Frame();
  EXPECT_EQ(menu->selected, 1);
  // A click on the third button: the frame of the click sets the press, the next acts.
  platform.SetCursorPos(384 + 50, 346 + 20);
  OnLeftButton(true);
  OnLeftButton(false);
  Frame();
  EXPECT_EQ(Form(), "MAIN_MENU");
  Frame();
  EXPECT_EQ(Form(), "CONFIRM_EXIT_FROM_MENU");
  // A click that lands on no button is dropped at the end of the frame.
  platform.SetCursorPos(100, 100);
  OnLeftButton(true);
  OnLeftButton(false);
  Frames(2);
  EXPECT_EQ(Form(), "CONFIRM_EXIT_FROM_MENU");
  EXPECT_EQ(bMouseClicked.load(), 0);
  // With one active button anywhere on the screen counts.
  menu->ChangeForm("HIGH_SCORES");
  Frame();
  OnLeftButton(true);
  OnLeftButton(false);
  Frames(2);
  EXPECT_EQ(Form(), "MAIN_MENU");
}

// ------------------------------------------------------------------ level selection

TEST_F(MenuTest, LevelSelectionLocksLevelsBeyondTheProgressAndWraps) {
  SetProgress(6);  // levels 1 to 7
  StartMenu();
  CLogCapture log;
  Tap(VK_CODE_SPACE);
  ASSERT_EQ(Form(), "SELECT_LEVEL");
  EXPECT_EQ(menu->selectedLevel, 6);
  EXPECT_EQ(menu->selected, 0);
  EXPECT_STREQ(menu->levelNumberText->GetText(), "УРОВЕНЬ 07"_cp1251);
  EXPECT_FALSE(menu->lockedNotice->IsVisible());

  Tap(VK_CODE_RIGHT);
  EXPECT_EQ(menu->selectedLevel, 7);
  EXPECT_TRUE(menu->lockedNotice->IsVisible());
  EXPECT_STREQ(menu->hintText[0]->GetText(), "НЕ ДОСТУПЕН"_cp1251);
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "SELECT_LEVEL");  // nothing starts
  // Nor does a click on "МЕНЮ", then or once an open level is chosen.
  platform.SetCursorPos(384 + 10, 346 + 10);
  OnLeftButton(true);
  OnLeftButton(false);
  Frame();
  OnKey(VK_CODE_LEFT, true);  // the key re-centres the pointer; the player puts it back
  platform.SetCursorPos(384 + 10, 346 + 10);
  Frames(2);
  OnKey(VK_CODE_LEFT, false);
  Frame();
  EXPECT_EQ(menu->selectedLevel, 6);
  EXPECT_EQ(Form(), "SELECT_LEVEL");
  EXPECT_EQ(menu->selected, 1);  // the pointer chose "МЕНЮ"
  platform.SetCursorPos(0, 0);
  Tap(VK_CODE_UP);
  Tap(VK_CODE_RIGHT);

  Taps(VK_CODE_LEFT, 8);
  EXPECT_EQ(menu->selectedLevel, 99);  // from level 1 to level 100
  EXPECT_TRUE(menu->lockedNotice->IsVisible());
  Tap(VK_CODE_RIGHT);
  EXPECT_EQ(menu->selectedLevel, 0);
  EXPECT_FALSE(menu->lockedNotice->IsVisible());
  EXPECT_EQ(menu->campaignEntry, 0);
  EXPECT_EQ(FormChanges(log), (std::vector<std::string>{"MAIN_MENU->SELECT_LEVEL, 0"}));

  // Unlocked thumbnails are the pictures; locked ones are dimmed.
  EXPECT_EQ(menu->thumbnails[6].Row16(0)[0], ThumbnailColour(7));
  uint16_t locked = ThumbnailColour(8);
  CImage dimmed;
  dimmed.Create(2, 1, IMG_FORMAT_RGB565);
  dimmed.Row16(0)[0] = dimmed.Row16(0)[1] = locked;
  DarkenHalf(dimmed);
  EXPECT_EQ(menu->thumbnails[7].Row16(0)[0], dimmed.Row16(0)[0]);
  EXPECT_EQ(menu->thumbnailSprite->image, &menu->thumbnails[0]);
}

TEST_F(MenuTest, ArrowsShowPressedForAMomentAndClicksMoveTheLevel) {
  SetProgress(99);
  StartMenu();
  Tap(VK_CODE_SPACE);
  ASSERT_EQ(Form(), "SELECT_LEVEL");
  OnKey(VK_CODE_RIGHT, true);
  Frame();
  EXPECT_EQ(menu->rightArrow->image->Row16(0)[0], kArrowPressedColour);
  OnKey(VK_CODE_RIGHT, false);
  uint32_t pressed = screen->GetTime();
  while (screen->GetTime() - pressed < 90) Frame();
  EXPECT_EQ(menu->rightArrow->image->Row16(0)[0], kArrowPressedColour);
  while (screen->GetTime() - pressed < 120) Frame();
  EXPECT_EQ(menu->rightArrow->image->Row16(0)[0], kArrowColour);
  EXPECT_EQ(menu->selectedLevel, 0);  // 99 + 1 wraps

  // A click on the left arrow steps back; one on the thumbnail starts the level.
  platform.SetCursorPos(30 + 5, 174 + 5);
  OnLeftButton(true);
  OnLeftButton(false);
  Frame();
  EXPECT_EQ(menu->selectedLevel, 99);
  EXPECT_EQ(dwKeys.load() & (KEY_LEFT | KEY_RIGHT), 0u);
  // The level loads on the way through "HINTS", which the same frame leaves.
  platform.SetCursorPos(125 + 5, 165 + 5);
  CLogCapture log;
  OnLeftButton(true);
  OnLeftButton(false);
  Frame();
  EXPECT_EQ(Form(), "GAME_PROCESS");
  EXPECT_EQ(menu->playedFile, 100);
  EXPECT_TRUE(log.Contains("Change form SELECT_LEVEL->HINTS, 0"));
}

TEST_F(MenuTest, StartingALevelRaisesTheProgressOnlyForOrdinaryLevels) {
  SetProgress(0);
  StartMenu();
  CLogCapture log;
  menu->campaignEntry = menu->levelEntry[35];
  EXPECT_TRUE(menu->LoadChosenLevel());
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 34);
  EXPECT_TRUE(log.Contains("Loading Level pGameProperty->GetMaxAvailableLevelIndex 34"));
  EXPECT_EQ(menu->level->levelNumber, 35);
  menu->campaignEntry = menu->levelEntry[3];
  EXPECT_TRUE(menu->LoadChosenLevel());
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 34);  // only ever raised
  menu->campaignEntry = 20;                                      // the first boss
  EXPECT_TRUE(menu->LoadChosenLevel());
  EXPECT_EQ(menu->playedFile, 121);
  EXPECT_EQ(menu->level->levelType, LEVEL_TYPE_BOSS);
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 34);
  // A bonus level is one of the twenty, and the request is used up.
  menu->bonusRequest = true;
  EXPECT_TRUE(menu->LoadChosenLevel());
  EXPECT_FALSE(menu->bonusRequest);
  EXPECT_GE(menu->playedFile, 101);
  EXPECT_LE(menu->playedFile, 120);
  EXPECT_EQ(menu->campaignEntry, 20);
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 34);
}

TEST_F(MenuTest, AMissingLevelFileGoesBackToTheMainMenu) {
  SetProgress(99);
  CPackWriter w;  // levels 1 to 100 are gone
  ASSERT_TRUE(w.WriteFile("FX\\others.pack"));
  StartMenu();
  CLogCapture log;
  Tap(VK_CODE_SPACE);
  Tap(VK_CODE_SPACE);
  Frames(3);
  EXPECT_TRUE(log.Contains("\"WARNING: Level not loaded\" : WARNING: Level not loaded"));
  EXPECT_EQ(FormChanges(log), (std::vector<std::string>{"MAIN_MENU->SELECT_LEVEL, 0", "SELECT_LEVEL->HINTS, 0",
                                                        "HINTS->GAME_PROCESS, 0", "GAME_PROCESS->MAIN_MENU, 0"}));
  EXPECT_EQ(bMenuCursor.load(), 1);
}

// ------------------------------------------------------------------ play

// Space on "ИГРАТЬ": the press enters "HINTS", whose one frame enters play.

TEST_F(MenuTest, EscapeInPlayPausesOverTheDimmedFrameAndContinueResumes) {
  SetProgress(0);
  StartMenu();
  CLogCapture log;
  EnterPlay();
  ASSERT_EQ(Form(), "GAME_PROCESS");
  EXPECT_EQ(bMenuCursor.load(), 0);
  PressAfter(500, VK_CODE_ESCAPE);
  menu->Frame();  // the level runs inside this frame until it stops
  EXPECT_EQ(Form(), "PAUSE");
  EXPECT_EQ(bMenuCursor.load(), 1);
  EXPECT_TRUE(menu->gameScreen->IsPaused());
  EXPECT_EQ(menu->level->playState, PS_PAUSE);
  uint32_t stopped = menu->gameScreen->GetTime();

  // The frame behind the form is the last one of play, dimmed: the
  // platform's picture of it is darker than the game screen showed.
  std::vector<uint16_t> shown = platform.Frame();
  CImage& back = menu->gameScreen->GetBackBuffer();
  int checked = 0;
  for (int y = 0; y < 480; y += 37)
    for (int x = 0; x < 640; x += 41) {
      uint16_t before = shown[y * 640 + x];
      uint16_t after = back.Row16(y)[x];
      EXPECT_EQ(after, static_cast<uint16_t>((before >> 1) & 0x7BEF)) << x << "," << y;
      ++checked;
    }
  EXPECT_GT(checked, 100);

  // Escape again: back into play in the same frame, the clock going on from
  // where it stopped, until the hero alone has won.
  platform.onSleep = nullptr;
  OnKey(VK_CODE_ESCAPE, true);
  Frame();
  OnKey(VK_CODE_ESCAPE, false);
  EXPECT_EQ(Form(), "LEVEL_COMPLETE");
  EXPECT_GE(menu->gameScreen->GetTime(), stopped);
  std::vector<std::string> changes = FormChanges(log);
  ASSERT_GE(changes.size(), 6u);
  EXPECT_EQ(changes[3], "GAME_PROCESS->PAUSE, 0");
  EXPECT_EQ(changes[4], "PAUSE->GAME_PROCESS, 0");
}

TEST_F(MenuTest, FocusLossInPlayTurnsIntoThePauseForm) {
  SetProgress(0);
  StartMenu();
  EnterPlay();
  ASSERT_EQ(Form(), "GAME_PROCESS");
  uint32_t at = platform.Clock() + 300;
  platform.onSleep = [this, at](uint32_t now) {
    if (now >= at && bAppActive.load()) {
      platform.SetForeground(false);
      OnActivateApp(false);
    }
  };
  uint32_t steersBefore = platform.SteerPosts();
  menu->Frame();
  platform.onSleep = nullptr;
  EXPECT_EQ(Form(), "PAUSE");
  EXPECT_GT(platform.SteerPosts(), steersBefore);  // the joystick ran while active
  OnActivateApp(true);
  platform.SetForeground(true);
}

TEST_F(MenuTest, AWonLevelShowsTheTallyAndContinueLoadsTheNextEntry) {
  SetProgress(0);
  StartMenu();
  CLogCapture log;
  EnterPlay();
  ASSERT_EQ(Form(), "GAME_PROCESS");
  menu->Frame();  // a level with the hero alone is won at once
  ASSERT_EQ(Form(), "LEVEL_COMPLETE");
  Frame();
  EXPECT_TRUE(menu->coinLines[0]->IsVisible());
  EXPECT_TRUE(menu->totalScoreLine->IsVisible());
  // Nothing was placed and nothing taken: all coins are in.
  EXPECT_STREQ(menu->coinLines[0]->GetText(), "0 * 50 = 0");
  EXPECT_STREQ(menu->allCoinsLine->GetText(), "ВСЕ МОНЕТЫ СОБРАНЫ = БОНУС 1000"_cp1251);
  OnKey(VK_CODE_SPACE, true);
  Frame();
  OnKey(VK_CODE_SPACE, false);
  EXPECT_EQ(menu->campaignEntry, 1);
  EXPECT_EQ(menu->playedFile, 2);
  EXPECT_EQ(Form(), "HINTS");
  Frame();
  EXPECT_FALSE(menu->coinLines[0]->IsVisible());
  EXPECT_EQ(Form(), "GAME_PROCESS");
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 1);
}

TEST_F(MenuTest, TheTallyLinesComeFromTheLevelsCounters) {
  StartMenu();
  CLevel& level = *menu->level;
  level.coinsTaken[2] = 3;  // third kind, 50 each
  level.coinsTaken[1] = 2;
  level.coinsTaken[0] = 5;
  level.coinsPlaced = 10;
  level.levelScore = 1234;
  level.score = 56789;
  menu->ChangeForm("LEVEL_COMPLETE");
  EXPECT_STREQ(menu->coinLines[0]->GetText(), "3 * 50 = 150");
  EXPECT_STREQ(menu->coinLines[1]->GetText(), "2 * 75 = 150");
  EXPECT_STREQ(menu->coinLines[2]->GetText(), "5 * 150 = 750");
  EXPECT_STREQ(menu->allCoinsLine->GetText(), "ВСЕ МОНЕТЫ СОБРАНЫ = БОНУС 1000"_cp1251);
  EXPECT_STREQ(menu->levelScoreLine->GetText(), "ОЧКИ ЗА УРОВЕНЬ = 1234"_cp1251);
  EXPECT_STREQ(menu->totalScoreLine->GetText(), "ВСЕГО ОЧКОВ = 56789"_cp1251);
  level.coinsPlaced = 11;
  menu->ChangeForm("LEVEL_COMPLETE");
  EXPECT_STREQ(menu->allCoinsLine->GetText(), "");
}

TEST_F(MenuTest, AWordCompletedInsertsABonusLevelAndTheCampaignGoesOnAfterIt) {
  StartMenu();
  menu->campaignEntry = 4;
  ASSERT_TRUE(menu->LoadChosenLevel());
  menu->ChangeForm("GAME_PROCESS");
  menu->level->playState = PS_BONUS_EARNED;
  CLogCapture log;
  EXPECT_TRUE(menu->PlayLevel());
  EXPECT_EQ(FormChanges(log).front(), "GAME_PROCESS->HINTS, 0");
  EXPECT_FALSE(menu->bonusRequest);  // used by the load
  EXPECT_GE(menu->playedFile, 101);
  EXPECT_LE(menu->playedFile, 120);
  EXPECT_EQ(menu->level->levelType, LEVEL_TYPE_BONUS);
  EXPECT_EQ(menu->campaignEntry, 4);
  // After the bonus level the campaign continues with the entry after the one that earned it.
  menu->ChangeForm("GAME_PROCESS");
  menu->ChangeForm("LEVEL_COMPLETE");
  menu->ChangeForm("HINTS");
  EXPECT_EQ(menu->campaignEntry, 5);
  EXPECT_EQ(menu->playedFile, 6);
}

TEST_F(MenuTest, WinningTheFifthBossShowsTheFinalTextThenTheHighScores) {
  StartMenu();
  CLogCapture log;
  menu->campaignEntry = CAMPAIGN_LAST_ENTRY;
  menu->ChangeForm("LEVEL_COMPLETE");
  Tap(VK_CODE_SPACE);  // ПРОДОЛЖИТЬ
  EXPECT_EQ(menu->campaignEntry, 0);
  EXPECT_EQ(Form(), "GAME_COMPLETE");
  EXPECT_STREQ(menu->captionText->GetText(), "ИГРА ВЫИГРАНА"_cp1251);
  ASSERT_EQ(menu->textPages->GetPageCount(), 2);
  EXPECT_EQ(menu->textPages->GetCurrentPage(), 0);
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "HIGH_SCORES");
  EXPECT_EQ(menu->textPages->GetCurrentPage(), -1);
  std::vector<std::string> changes = FormChanges(log);
  EXPECT_EQ(changes, (std::vector<std::string>{"MAIN_MENU->LEVEL_COMPLETE, 0", "LEVEL_COMPLETE->HINTS, 0",
                                               "HINTS->GAME_COMPLETE, 0", "GAME_COMPLETE->HIGH_SCORES, 0"}));
}

TEST_F(MenuTest, TheGameOverEffectShowsOnlyOnItsForm) {
  StartMenu();
  menu->ChangeForm("GAME_OVER");
  Frame();
  EXPECT_STREQ(menu->hintText[0]->GetText(), "\"ИГРА ПРОИГРАНА\""_cp1251);
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "HIGH_SCORES");
  EXPECT_EQ(menu->gameOverSlot.GetEffect(), nullptr);
}

// ------------------------------------------------------------------ high scores

TEST_F(MenuTest, ANewHighScoreTakesLettersDigitsPointsAndBackspace) {
  StartMenu();
  menu->level->score = 500;
  menu->ChangeForm("HIGH_SCORES");
  EXPECT_EQ(menu->highlightedRow, 0);
  EXPECT_EQ(menu->nameCursor, 0);
  Frame();
  EXPECT_TRUE(menu->nameCursorText->IsVisible());
  EXPECT_EQ(menu->scoreRows[0][1]->GetFont(), pResources->GetFontRose20());
  EXPECT_EQ(menu->scoreRows[1][1]->GetFont(), pResources->GetFontBlue20());
  EXPECT_STREQ(menu->scoreRows[0][2]->GetText(), "00000500");
  EXPECT_STREQ(menu->scoreRows[1][1]->GetText(), "EMPTY");
  EXPECT_EQ(menu->nameCursorText->x, 176 + pResources->GetFontRose20()->GetTextWidth(""));
  EXPECT_EQ(menu->nameCursorText->y, 135);

  for (uint32_t vk : {uint32_t('Q'), uint32_t('X'), uint32_t(VK_CODE_BACK), uint32_t(0x60 + 7), uint32_t(0xBE),
                      uint32_t('9')})
    Tap(vk);
  // Backspace took the A under the cursor (the third one) and moved back onto the X.
  EXPECT_STREQ(menu->typedName, "Q7.9 ");
  EXPECT_EQ(menu->nameCursor, 4);
  EXPECT_STREQ(menu->scoreRows[0][1]->GetText(), "Q7.9 ");
  EXPECT_EQ(menu->nameCursorText->x, 176 + pResources->GetFontRose20()->GetTextWidth("Q7.9"));
  // Keys that type nothing, and the cursor keys.
  Tap(VK_CODE_OEM_PERIOD + 1);
  Tap(VK_CODE_LEFT);
  Tap(VK_CODE_LEFT);
  EXPECT_EQ(menu->nameCursor, 2);
  Tap(VK_CODE_BACK);
  EXPECT_STREQ(menu->typedName, "Q79  ");
  EXPECT_EQ(menu->nameCursor, 1);
  Tap(VK_CODE_SPACE);  // ПРОДОЛЖИТЬ stores the name
  EXPECT_EQ(Form(), "MAIN_MENU");
  EXPECT_EQ(menu->level->score, 0);
  EXPECT_EQ(menu->level->lives, 10);

  CHighScores stored;
  stored.Reset();
  EXPECT_EQ(stored.NameText(0), "Q79  ");
  EXPECT_EQ(stored.GetEntry(0).score, 500);
  EXPECT_EQ(stored.NameText(1), "EMPTY");

  // The next high score starts with the name entered last.
  menu->level->score = 300;
  menu->ChangeForm("HIGH_SCORES");
  EXPECT_EQ(menu->highlightedRow, 1);
  EXPECT_EQ(menu->highScores.NameText(1), "Q79  ");
}

// Backspace deletes the character under the cursor (the ones after it move
// left, a space fills the end) and then moves the cursor left; on the first
// cell it does nothing.
TEST_F(MenuTest, BackspaceDeletesTheCharacterUnderTheCursor) {
  struct SCase {
    const char* keys;  // typed in order; '<' Backspace, '{' the left arrow
    const char* name;
    int cursor;
  } cases[] = {
      {"ZED.7<", "ZED. ", 3},
      {"ZED.7<<", "ZED  ", 2},
      {"ZED.7{{<", "ZE.7 ", 1},
      {"ZED.7{{{{<", "ZED.7", 0},
      {"<", "AAAAA", 0},
      {"AB<", "ABAA ", 1},
  };
  StartMenu();
  int score = 500;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::memcpy(menu->typedName, "AAAAA", 5);
    menu->level->score = score += 100;  // each game tops the table
    menu->ChangeForm("HIGH_SCORES");
    ASSERT_EQ(menu->highlightedRow, 0);
    for (const char* k = c.keys; *k; ++k)
      Tap(*k == '<' ? uint32_t(VK_CODE_BACK) : *k == '{' ? uint32_t(VK_CODE_LEFT) : *k == '.' ? 0xBEu : uint32_t(*k));
    EXPECT_STREQ(menu->typedName, c.name);
    EXPECT_EQ(menu->nameCursor, c.cursor);
    EXPECT_STREQ(menu->scoreRows[0][1]->GetText(), c.name);
    menu->ChangeForm("MAIN_MENU");
  }
}

TEST_F(MenuTest, AScoreThatDoesNotEnterTheTableTakesNoName) {
  StartMenu();
  menu->level->score = 0;
  menu->ChangeForm("HIGH_SCORES");
  EXPECT_EQ(menu->highlightedRow, -1);
  Frame();
  EXPECT_FALSE(menu->nameCursorText->IsVisible());
  EXPECT_TRUE(menu->scoreRule->IsVisible());
  Tap('A');
  EXPECT_STREQ(menu->typedName, "AAAAA");
  Tap(VK_CODE_SPACE);
  EXPECT_EQ(Form(), "MAIN_MENU");
  EXPECT_FALSE(menu->scoreRule->IsVisible());
  std::vector<uint8_t> stored;
  EXPECT_FALSE(ReadStoredFile(GetDataFilePath("scores2.dat"), stored));
}

TEST_F(MenuTest, LeavingTheHighScoresStartsTheBonusWordAfresh) {
  StartMenu();
  for (uint8_t& l : menu->level->letterInPlay) l = 1;
  menu->level->score = 10;
  menu->level->lives = 3;
  menu->ChangeForm("HIGH_SCORES");
  menu->ChangeForm("MAIN_MENU");
  for (uint8_t l : menu->level->letterInPlay) EXPECT_EQ(l, 0);
  EXPECT_EQ(menu->level->score, 0);
  EXPECT_EQ(menu->level->lives, 10);
}

}  // namespace
