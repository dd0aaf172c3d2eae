/*
 * Runs the menu as a set of named forms, each with up to three buttons whose targets name the next
 * form. Frame is called over and over: it lets FormStep do the work special to the current form,
 * draws, then turns arrows, mouse and the fire key into a ChangeForm. A change runs the enter,
 * leave and transition steps while the old form is still current, and these load levels, save
 * scores and pick the music. The game itself runs in a loop of its own inside PlayLevel, which
 * returns to the menu when the level stops playing. Key bits, last key and mouse click are shared
 * atomics, so each step clears what it has used.
 */
#include "menus/menu.h"

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/cp1251.h"
#include "core/globals.h"
#include "core/log.h"
#include "game/level.h"
#include "game/trace.h"
#include "graphics/blit.h"
#include "graphics/screen.h"
#include "graphics/text_sprite.h"
#include "hints/text_pages.h"
#include "menus/mouse_rect.h"
#include "menus/pad_name_entry.h"
#include "platform/platform.h"
#include "save/game_property.h"

namespace {

constexpr const char* FORM_MAIN_MENU = "MAIN_MENU";
constexpr const char* FORM_OPTIONS = "OPTIONS";
constexpr const char* FORM_SELECT_LEVEL = "SELECT_LEVEL";
constexpr const char* FORM_GAME_PROCESS = "GAME_PROCESS";
constexpr const char* FORM_LEVEL_COMPLETE = "LEVEL_COMPLETE";
constexpr const char* FORM_GAME_OVER = "GAME_OVER";
constexpr const char* FORM_PAUSE = "PAUSE";
constexpr const char* FORM_CONFIRM_EXIT = "CONFIRM_EXIT_FROM_MENU";
constexpr const char* FORM_HIGH_SCORES = "HIGH_SCORES";
constexpr const char* FORM_GAME_COMPLETE = "GAME_COMPLETE";
constexpr const char* FORM_HINTS = "HINTS";
constexpr const char* FORM_EXIT = "EXIT_FROM_MENU";
constexpr const char* FORM_BEGIN = "GAME_BEGIN";

constexpr SMenuButton NO_BUTTON = {"", "", "", ""};

// PlayLevel reads this once before its loop, so a trace set during play takes effect only when
// play is next entered.
std::atomic<CActorTrace*> playTrace{nullptr};
LevelEditorHook levelEditorHook = nullptr;

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Copies at most size - 1 characters and terminates.
void CopyText(char* out, size_t size, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

template <size_t N>
void CopyText(char (&out)[N], const char* text) {
  CopyText(out, N, text);
}

}  // namespace

const SMenuForm kMenuForms[MENU_FORM_COUNT] = {
    {FORM_MAIN_MENU,
     "МЕНЮ"_cp1251,
     1,
     1,
     {{"НАЧАТЬ ИГРУ"_cp1251, "НАЖМИТЕ ПРОБЕЛ ДЛЯ"_cp1251, "СТАРТА ИГРЫ."_cp1251, FORM_SELECT_LEVEL},
      {"НАСТРОЙКИ"_cp1251, "НАСТРОЙКИ ИГРЫ."_cp1251, "", FORM_OPTIONS},
      {"ВЫХОД"_cp1251, "ВЫХОД ИЗ ИГРЫ."_cp1251, "", FORM_CONFIRM_EXIT}}},
    {FORM_OPTIONS,
     "НАСТРОЙКИ"_cp1251,
     1,
     1,
     {{"ЗВУК"_cp1251, "ВКЛЮЧИТЬ/ВЫКЛЮЧИТЬ ЗВУК"_cp1251, "В ИГРЕ."_cp1251, ""},
      {"ПОМОЩЬ"_cp1251, "ВКЛЮЧИТЬ/ВЫКЛЮЧИТЬ"_cp1251, "ПОМОЩЬ В ИГРЕ."_cp1251, ""},
      {"OK", "СОХРАНИТЬ НАСТРОЙКИ"_cp1251, "", "???"}}},
    {FORM_SELECT_LEVEL,
     "ВЫБОР УРОВНЯ"_cp1251,
     1,
     0,
     {NO_BUTTON,
      {"ИГРАТЬ"_cp1251, "НАЧАТЬ ИГРУ"_cp1251, "Esc - МЕНЮ, F2 - РЕДАКТОР"_cp1251, FORM_HINTS},
      {"МЕНЮ"_cp1251, "ВОЗВРАТ В МЕНЮ"_cp1251, "Esc - ВОЗВРАТ В МЕНЮ"_cp1251, FORM_MAIN_MENU}}},
    {FORM_GAME_PROCESS,
     "GAME_PROCESS",
     0,
     0,
     {{"УРОВЕНЬ ЗАВЕРШЕН"_cp1251, "", "", FORM_LEVEL_COMPLETE},
      {"ИГРА ПРОИГРАНА"_cp1251, "", "", FORM_GAME_OVER},
      {"ПАУЗА"_cp1251, "", "", FORM_PAUSE}}},
    {FORM_LEVEL_COMPLETE,
     "УРОВЕНЬ ЗАВЕРШЕН"_cp1251,
     0,
     0,
     {NO_BUTTON,
      NO_BUTTON,
      {"ПРОДОЛЖИТЬ"_cp1251, "УРОВЕНЬ ЗАВЕРШЕН"_cp1251, "ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ ПРОБЕЛ."_cp1251, FORM_HINTS}}},
    {FORM_GAME_OVER,
     "ИГРА ПРОИГРАНА"_cp1251,
     0,
     0,
     {NO_BUTTON,
      NO_BUTTON,
      {"ПРОДОЛЖИТЬ"_cp1251, "\"ИГРА ПРОИГРАНА\""_cp1251, "ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ ПРОБЕЛ."_cp1251,
       FORM_HIGH_SCORES}}},
    {FORM_PAUSE,
     "ПАУЗА"_cp1251,
     0,
     0,
     {{"ПРОДОЛЖИТЬ"_cp1251, "ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ"_cp1251, "ПРОБЕЛ."_cp1251, FORM_GAME_PROCESS},
      {"НАСТРОЙКИ"_cp1251, "НАСТРОЙКИ ИГРЫ."_cp1251, "", FORM_OPTIONS},
      {"ВЫХОД"_cp1251, "ЗАКОНЧИТЬ ИГРУ."_cp1251, "", FORM_HIGH_SCORES}}},
    {FORM_CONFIRM_EXIT,
     "ПОКИНУТЬ ИГРУ?"_cp1251,
     1,
     0,
     {NO_BUTTON,
      {"ДА"_cp1251, "ДЛЯ ВЫХОДА НАЖМИТЕ ПРОБЕЛ."_cp1251, "", FORM_EXIT},
      {"НЕТ"_cp1251, "ДЛЯ ВОЗВРАТА В ГЛАВНОЕ МЕНЮ"_cp1251, "НАЖМИТЕ ПРОБЕЛ."_cp1251, FORM_MAIN_MENU}}},
    {FORM_HIGH_SCORES,
     "ТАБЛИЦА РЕКОРДОВ"_cp1251,
     1,
     0,
     {NO_BUTTON, NO_BUTTON, {"ПРОДОЛЖИТЬ"_cp1251, "", "ВОЗВРАТ В МЕНЮ."_cp1251, FORM_MAIN_MENU}}},
    {FORM_GAME_COMPLETE,
     "ИГРА ВЫИГРАНА"_cp1251,
     1,
     0,
     {NO_BUTTON, NO_BUTTON, {"ПРОДОЛЖИТЬ"_cp1251, "", "ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ ПРОБЕЛ."_cp1251, FORM_HIGH_SCORES}}},
    {FORM_HINTS, "HINTS", 0, 0, {NO_BUTTON, NO_BUTTON, {"START", "", "Press SPACE to start the level.", FORM_GAME_PROCESS}}},
};

// Lays the campaign out as five runs of 20 levels, each followed by its boss, with the bonus
// levels at the end. Level 20 is entry 19, boss 1 is entry 20 and level 21 is entry 21; level 100
// is entry 103 and the bonuses begin at 105. levelEntry turns a level number counted from 1 into
// its entry, so that the level selection can step over the bosses.
void BuildCampaign(SCampaignEntry (&entries)[CAMPAIGN_COUNT], int32_t (&levelEntry)[CAMPAIGN_LEVELS + 1]) {
  int e = 0;
  int level = 1;
  levelEntry[0] = 0;
  for (int boss = 1; boss <= 5; ++boss) {
    for (int i = 0; i < 20; ++i, ++level, ++e) {
      std::snprintf(entries[e].caption, sizeof entries[e].caption, "УРОВЕНЬ %02d"_cp1251, level);
      entries[e].fileNumber = level;
      entries[e].available = 1;
      levelEntry[level] = e;
    }
    std::snprintf(entries[e].caption, sizeof entries[e].caption, "ГЛАВАРЬ %02d"_cp1251, boss);
    entries[e].fileNumber = BOSS_LEVEL_FIRST_FILE - 1 + boss;
    entries[e].available = 1;
    ++e;
  }
  for (int i = 1; i <= BONUS_LEVEL_COUNT; ++i, ++e) {
    std::snprintf(entries[e].caption, sizeof entries[e].caption, "БОНУС %02d"_cp1251, i);
    entries[e].fileNumber = BONUS_LEVEL_FIRST_FILE - 1 + i;
    entries[e].available = 1;
  }
}

void SetPlayTrace(CActorTrace* trace) { playTrace.store(trace); }
void SetLevelEditorHook(LevelEditorHook hook) { levelEditorHook = hook; }

// Key codes of digits and capital letters equal their characters, so they pass unchanged; number
// pad 7 becomes '7'. Zero means the key may not be used in a name, and the constructor builds
// allowedNameKeys from that.
char HighScoreNameChar(uint32_t vk) {
  if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) return static_cast<char>(vk);
  if (vk >= VK_CODE_NUMPAD0 && vk <= VK_CODE_NUMPAD0 + 9) return static_cast<char>('0' + (vk - VK_CODE_NUMPAD0));
  if (vk == VK_CODE_DECIMAL || vk == VK_CODE_OEM_PERIOD) return '.';
  return 0;
}

CMenu::CMenu(CScreen* screen_, const SMenuForm* table, int count) : screen(screen_) {
  formCount = count < 0 ? 0 : count > MENU_MAX_FORMS ? MENU_MAX_FORMS : count;
  for (int i = 0; i < formCount; ++i) forms[i] = table[i];
  for (uint32_t vk = 0; vk < 256; ++vk) allowedNameKeys[vk] = HighScoreNameChar(vk) != 0;
  BuildCampaign(campaign, levelEntry);

  currentForm = formCount ? &forms[0] : nullptr;
  selected = 0;
  keyRepeat.lastMask = 0;
  keyRepeat.lastTime = screen->GetTime();
  // Runs the enter steps of the first form before the level exists, which is why EnterForm tests
  // level for null. GAME_BEGIN names no form, so no leave step or transition answers to it.
  OnFormChange(FORM_BEGIN, GetFormName(), 0);

  gameScreen = new CScreen;
  gameScreen->SetPause(true);
  level = new CLevel(gameScreen);
  CreateElements();
  running = true;
  gameCompleteRequest = false;
  bonusRequest = false;
  campaignEntry = 0;
}

CMenu::~CMenu() {
  // The level is deleted before gameScreen because it was built on that screen.
  DestroyElements();
  delete level;
  level = nullptr;
  delete gameScreen;
  gameScreen = nullptr;
}

const SMenuForm* CMenu::FindForm(const char* formName) const {
  for (int i = 0; i < formCount; ++i)
    if (Is(forms[i].name, formName)) return &forms[i];
  return nullptr;
}

// activeButtons packs the used slots together: for SELECT_LEVEL it holds 1 and 2 with activeCount
// 2. The member selected is an index into this list, not a slot number.
void CMenu::CopyFormTexts(const SMenuForm& form) {
  activeCount = 0;
  for (int b = 0; b < MENU_BUTTONS; ++b) {
    if (form.buttons[b].text && form.buttons[b].text[0]) activeButtons[activeCount++] = b;
    CopyText(buttonText[b], form.buttons[b].text);
  }
  CopyText(name, form.name);
  CopyText(caption, form.caption);
}

// With selected out of range the old hints stay, so ChangeForm empties them before calling this.
void CMenu::CopySelectedHints() {
  if (selected >= 0 && selected < activeCount) {
    const SMenuButton& b = currentForm->buttons[activeButtons[selected]];
    CopyText(hint1, b.hint1);
    CopyText(hint2, b.hint2);
  }
}

// Stores the pointer itself, not a copy of the text, so the target must outlive the menu; the
// callers pass form name constants.
void CMenu::SetOptionsReturn(const char* target) {
  for (int i = 0; i < formCount; ++i)
    if (Is(forms[i].name, FORM_OPTIONS)) forms[i].buttons[2].target = target;
}

// EXIT_FROM_MENU is no form of the table: it only ends running and leaves the current form in
// place. An unknown name is logged and changes nothing.
bool CMenu::ChangeForm(const char* formName) {
  if (Is(formName, FORM_EXIT)) {
    running = false;
    return true;
  }
  const SMenuForm* form = FindForm(formName);
  if (!form) {
    LogFormat("WARNING: menu form %s not found", formName);
    return false;
  }
  // The names outlive the change: the table's own texts, not the buffers.
  OnFormChange(GetFormName(), form->name, selected);
  currentForm = form;
  selected = 0;
  CopyFormTexts(*form);
  hint1[0] = hint2[0] = 0;
  CopySelectedHints();
  // OnFormChange cleared all keys at its start, but a level may have been loaded since; a fire or
  // escape pressed meanwhile must not act on the new form.
  dwKeys.fetch_and(~static_cast<uint32_t>(KEY_FIRE | KEY_ESC));
  return true;
}

// The new form is entered before the old one is left, and the transition comes after both. Steps
// that need the finished level's data rely on this: the high score form reads the score on entry,
// and the game is reset only when that form is left.
void CMenu::OnFormChange(const char* from, const char* to, int sel) {
  LogFormat("Change form %s->%s, %d", from, to, sel);
  dwKeys.store(0);
  EnterForm(to);
  LeaveForm(from);
  RunTransition(from, to);
  // Last, once any level of the next form is loaded.
  if (Is(from, FORM_GAME_PROCESS)) {
    bMenuCursor.store(1);
    CenterCursor();
  }
}

void CMenu::EnterForm(const char* to) {
  if (Is(to, FORM_MAIN_MENU)) {
    PlayMusic(MUSIC_MAIN_MENU);
    // The options can be opened from the main menu or from a pause, so whichever of the two was
    // entered last becomes the target of their OK button.
    SetOptionsReturn(FORM_MAIN_MENU);
    CenterCursor();
  } else if (Is(to, FORM_GAME_COMPLETE)) {
    PlayMusic(MUSIC_TITLE);
    if (textPages) {
      textPages->Load("HELP\\finally_text.txt", pResources->GetOthersPack(), 40, 70, pResources->GetFontBlue20());
      textPages->ShowPage(0);
    }
  } else if (Is(to, FORM_GAME_PROCESS)) {
    PlayMusic(level ? level->music : 0);
    bMenuCursor.store(0);
    CenterCursor();
  } else if (Is(to, FORM_PAUSE)) {
    if (level && level->levelType == LEVEL_TYPE_BOSS) SoundStop(BossDamageSound(level->bossNumber));
    PlayMusic(MUSIC_MAIN_MENU);
    SetOptionsReturn(FORM_PAUSE);
  } else if (Is(to, FORM_GAME_OVER)) {
    PlayMusic(MUSIC_GAME_OVER);
  } else if (Is(to, FORM_LEVEL_COMPLETE)) {
    PlayMusic(MUSIC_LEVEL_COMPLETE);
  } else if (Is(to, FORM_HIGH_SCORES)) {
    PlayMusic(MUSIC_MAIN_MENU);
    highlightedRow = -1;
    nameCursor = 0;
    highScores.Reset();
    // A negative row means the score won no place. highlightedRow then stays at -1, which turns
    // off name entry in HighScoreStep and saving in LeaveForm.
    int32_t row = highScores.Insert(level ? level->score : 0);
    if (row >= 0) {
      highScores.SetName(row, lastName);
      highlightedRow = row;
    }
    std::memcpy(lastName, typedName, sizeof lastName);
    RefreshHighScoreRows();
  } else if (Is(to, FORM_SELECT_LEVEL)) {
    BuildLevelThumbnails();
    ShowLevelSelection(true);
    // Opens on the furthest unlocked level. The index counts from 0, while levelEntry counts
    // levels from 1.
    selectedLevel = pGameProperty->GetMaxAvailableLevelIndex();
  } else if (Is(to, FORM_OPTIONS)) {
    ShowOptionFlags(true);
  }
}

void CMenu::LeaveForm(const char* from) {
  if (Is(from, FORM_SELECT_LEVEL)) {
    ShowLevelSelection(false);
  } else if (Is(from, FORM_OPTIONS)) {
    ShowOptionFlags(false);
  } else if (Is(from, FORM_GAME_COMPLETE)) {
    if (textPages) textPages->ShowPage(-1);
  }

  if (Is(from, FORM_HIGH_SCORES)) {
    // The table is written to disk only when this game earned a row; lastName holds what
    // HighScoreStep last copied from the typed name.
    if (highlightedRow >= 0 && highlightedRow < HIGH_SCORES_COUNT) {
      highScores.SetName(highlightedRow, lastName);
      highScores.Save();
    }
    if (level) {
      for (uint8_t& letter : level->letterInPlay) letter = 0;
      level->ResetGame();
    }
  }
}

// Steps that belong to a pair of forms rather than to one. HINTS is reached from the level
// selection, from a finished level or from play with a bonus earned, and each way loads a
// different level before GAME_PROCESS starts.
void CMenu::RunTransition(const char* from, const char* to) {
  if (Is(from, FORM_SELECT_LEVEL) && Is(to, FORM_HINTS)) {
    PlayMusic(MUSIC_MAIN_MENU);
    LoadChosenLevel();
    if (level) level->ResetGame();
  }

  // The tally reads the finished level, after the leave steps.
  if (Is(to, FORM_LEVEL_COMPLETE)) FillTally();

  if (Is(from, FORM_LEVEL_COMPLETE) && Is(to, FORM_HINTS)) {
    // After the last entry no level is loaded. The request makes the next FormStep go to
    // GAME_COMPLETE before its HINTS step could start play. Otherwise the next entry follows, so
    // level 20 (entry 19) leads to the first boss (entry 20).
    if (campaignEntry == CAMPAIGN_LAST_ENTRY) {
      gameCompleteRequest = true;
      campaignEntry = 0;
    } else {
      campaignEntry += 1;
      LoadChosenLevel();
    }
  }

  // Without this PlayLevel would still find PS_PAUSE, skip its loop and go straight back to the
  // pause form.
  if (Is(from, FORM_PAUSE) && Is(to, FORM_GAME_PROCESS) && level) level->playState = PS_PLAYING;

  if (Is(from, FORM_GAME_PROCESS) && Is(to, FORM_HINTS) && bonusRequest) LoadChosenLevel();
}

// A false from FormStep or ButtonInput ends the frame early, with no button fired. A mouse click
// on a button only sets the fire bit, so the form changes in a later frame through the same path
// as the key.
void CMenu::Frame() {
  if (!currentForm) return;
  CopyFormTexts(*currentForm);
  CopySelectedHints();
  if (!FormStep()) return;
  ShowForm();
  if (activeCount > 0 && !ButtonInput()) return;
  if (KeyRepeat(keyRepeat, KEY_FIRE, screen->GetTime())) {
    SoundPlay(SND_BUTTON_SELECT);
    dwKeys.fetch_and(~static_cast<uint32_t>(KEY_FIRE));
    if (selected >= 0 && selected < activeCount)
      ChangeForm(currentForm->buttons[activeButtons[selected]].target);
  }
  // A click that hit nothing is dropped here, so it cannot press something that appears later
  // under the cursor.
  bMouseClicked.store(0);
}

void CMenu::ShowForm() {
  const SMenuForm& form = *currentForm;
  captionText->SetText(caption);
  heroPicture->SetVisible(form.hero != 0);
  background->SetVisible(form.background != 0);
  levelView->SetVisible(form.background == 0);
  // Turns the number among the active buttons back into a slot, or -1 when nothing is selected and
  // no text gets the rose font.
  int selectedSlot = selected >= 0 && selected < activeCount ? activeButtons[selected] : -1;
  for (int b = 0; b < MENU_BUTTONS; ++b) {
    // A text of a single character is drawn without a plate, though its button still counts as
    // active.
    buttonPlate[b]->SetVisible(std::strlen(buttonText[b]) > 1);
    buttonTextSprite[b]->SetFont(b == selectedSlot ? pResources->GetFontRose28() : pResources->GetFontBlue28());
    buttonTextSprite[b]->SetText(buttonText[b]);
  }
  hintText[0]->SetText(hint1);
  hintText[1]->SetText(hint2);
}

bool CMenu::ButtonInput() {
  uint32_t now = screen->GetTime();
  int before = selected;
  // The selection wraps at both ends: with three buttons, Down from 2 gives 0 and Up from 0 gives
  // 2. A lone button stays selected and makes no sound.
  if (KeyRepeat(keyRepeat, KEY_DOWN, now)) selected = selected + 1 >= activeCount ? 0 : selected + 1;
  if (KeyRepeat(keyRepeat, KEY_UP, now)) selected = selected - 1 < 0 ? activeCount - 1 : selected - 1;
  if (selected != before) SoundPlay(SND_BUTTON_CHANGE);

  for (int i = 0; i < activeCount; ++i) {
    int slot = activeButtons[i];
    CSprite* plate = buttonPlate[slot].get();
    if (!plate->IsVisible() || !plate->image || !plate->image->pixels) continue;
    SSpriteRect r = plate->GetRect();
    SSpriteRect t = buttonTextSprite[slot]->GetRect();
    // The clickable area is the plate widened to cover the text where that sticks out; an empty
    // text rectangle is left out, as it would stretch the area towards a meaningless corner.
    if (t.right > t.left && t.bottom > t.top) {
      r.left = std::min(r.left, t.left);
      r.top = std::min(r.top, t.top);
      r.right = std::max(r.right, t.right);
      r.bottom = std::max(r.bottom, t.bottom);
    }
    // With one active button, as on LEVEL_COMPLETE, a click anywhere on the screen presses it.
    if (activeCount == 1) r = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (ClickedInRect(r)) {
      dwKeys.fetch_or(KEY_FIRE);
      return false;
    }
    if (MouseInRect(r)) {
      if (selected != i) {
        selected = i;
        SoundPlay(SND_BUTTON_CHANGE);
      }
      break;
    }
  }
  return true;
}

// The form name is read again before each step because an earlier step may have changed the form.
// One call can thus pass through several: Escape on the pause form enters GAME_PROCESS, and
// PlayLevel further down runs at once. The order of the steps is therefore part of the behaviour.
bool CMenu::FormStep() {
  bool result = true;
  uint32_t now = screen->GetTime();
  // Must come before the HINTS step, since the form is still HINTS when the request is made and
  // that step would start play.
  if (gameCompleteRequest) {
    ChangeForm(FORM_GAME_COMPLETE);
    gameCompleteRequest = false;
  }
  if (Is(GetFormName(), FORM_MAIN_MENU) && KeyRepeat(keyRepeat, KEY_ESC, now)) {
    dwKeys.fetch_and(~static_cast<uint32_t>(KEY_ESC));
    ChangeForm(FORM_CONFIRM_EXIT);
    result = false;
  }
  if (Is(GetFormName(), FORM_SELECT_LEVEL)) result = LevelSelectionStep();
  if (Is(GetFormName(), FORM_OPTIONS)) result = OptionsStep();
  if (Is(GetFormName(), FORM_PAUSE) && KeyRepeat(keyRepeat, KEY_ESC, now)) {
    SoundPlay(SND_BUTTON_SELECT);
    ChangeForm(FORM_GAME_PROCESS);
  }
  ShowGameOver(Is(GetFormName(), FORM_GAME_OVER));
  ShowExitPicture(Is(GetFormName(), FORM_CONFIRM_EXIT));
  ShowTally(Is(GetFormName(), FORM_LEVEL_COMPLETE));
  bool highScores = Is(GetFormName(), FORM_HIGH_SCORES);
  if (highScores && !HighScoreStep()) result = false;
  ShowHighScores(highScores);
  if (Is(GetFormName(), FORM_GAME_PROCESS)) result = PlayLevel();
  // HINTS lasts no longer than one step and passes straight on to GAME_PROCESS. A bonus earned in
  // PlayLevel above is handled in this same call, and the bonus level starts with the next frame.
  if (Is(GetFormName(), FORM_HINTS)) {
    ChangeForm(FORM_GAME_PROCESS);
    if (textPages) textPages->ShowPage(-1);
    result = false;
  }
  return result;
}

// Returns true when Frame should go on to draw the form and serve the buttons. The early returns
// for Up, Down and a selected menu button leave the level and campaignEntry as the previous frame
// set them.
bool CMenu::LevelSelectionStep() {
  uint32_t now = screen->GetTime();
  if (KeyRepeat(keyRepeat, KEY_ESC, now)) {
    dwKeys.fetch_and(~static_cast<uint32_t>(KEY_ESC));
    ChangeForm(FORM_MAIN_MENU);
    return false;
  }
  // F2: the level editor on a copy of the level shown, then back here.
  if (levelEditorHook && nLastKey.load() == VK_CODE_F2 && KeyIsDown(VK_CODE_F2)) {
    // Forgets the key so that one press of F2 opens the editor once, even if it is still held when
    // the hook returns.
    nLastKey.store(0);
    SoundPlay(SND_BUTTON_SELECT);
    levelEditorHook(*this, campaign[levelEntry[selectedLevel + 1]].fileNumber);
    return false;
  }
  if (dwKeys.load() & (KEY_UP | KEY_DOWN)) return true;
  if (selected != 0) return true;

  bool arrowClicked = false;
  // A click on an arrow sets the matching key bit and so shares the keyboard code below. No key
  // release will clear that bit, so it is removed by hand once both directions are served.
  if (ClickedInRect(leftArrow->GetRect())) {
    dwKeys.fetch_or(KEY_LEFT);
    arrowClicked = true;
  } else if (ClickedInRect(rightArrow->GetRect())) {
    dwKeys.fetch_or(KEY_RIGHT);
    arrowClicked = true;
  } else if (selectedLevel <= pGameProperty->GetMaxAvailableLevelIndex() &&
             ClickedInRect(thumbnailSprite->GetRect())) {
    ChangeForm(FORM_HINTS);
    SoundPlay(SND_BUTTON_SELECT);
    return false;
  }

  if (KeyRepeat(keyRepeat, KEY_LEFT, now)) {
    SoundPlay(SND_BUTTON_CHANGE);
    selectedLevel -= 1;
    // Both arrows share one time: the pressed picture stays until it has passed, and a repeat
    // within that time does not extend it.
    if (now > arrowPressedTime) {
      arrowPressedTime = now + MENU_ARROW_PRESS_MS;
      SetArrow(leftArrow.get(), MENU_PIC_ARROW_LEFT, MENU_PIC_ARROW_LEFT_PRESSED, true);
    }
  } else if (now > arrowPressedTime) {
    SetArrow(leftArrow.get(), MENU_PIC_ARROW_LEFT, MENU_PIC_ARROW_LEFT_PRESSED, false);
  }
  if (KeyRepeat(keyRepeat, KEY_RIGHT, now)) {
    SoundPlay(SND_BUTTON_CHANGE);
    selectedLevel += 1;
    if (now > arrowPressedTime) {
      arrowPressedTime = now + MENU_ARROW_PRESS_MS;
      SetArrow(rightArrow.get(), MENU_PIC_ARROW_RIGHT, MENU_PIC_ARROW_RIGHT_PRESSED, true);
    }
  } else if (now > arrowPressedTime) {
    SetArrow(rightArrow.get(), MENU_PIC_ARROW_RIGHT, MENU_PIC_ARROW_RIGHT_PRESSED, false);
  }
  if (arrowClicked) dwKeys.fetch_and(~static_cast<uint32_t>(KEY_LEFT | KEY_RIGHT));

  // Stepping left from level 0 gives -1 and wraps to the last level; stepping right from the last
  // wraps to 0. This has to happen before selectedLevel is used as an index below.
  if (selectedLevel < 0) selectedLevel = CAMPAIGN_LEVELS - 1;
  if (selectedLevel >= CAMPAIGN_LEVELS) selectedLevel = 0;

  // A locked level shows too, with its dimmed thumbnail, but cannot be started.
  ShowSelectedLevel();
  if (selectedLevel > pGameProperty->GetMaxAvailableLevelIndex()) {
    lockedNotice->SetVisible(true);
    hintText[0]->SetText("НЕ ДОСТУПЕН"_cp1251);
    // The buttons cannot be used now: a click must not wait for the next
    // unlocked level and start it there.
    bMouseClicked.store(0);
    // Returning false also keeps ShowForm from writing the button's own hint over the notice just
    // set. campaignEntry still names the last unlocked level shown.
    return false;
  }
  lockedNotice->SetVisible(false);
  // Index 20 is level 21, and levelEntry[21] is 21, one past the boss at entry 20. The transition
  // to HINTS loads whatever is stored here.
  campaignEntry = levelEntry[selectedLevel + 1];
  return true;
}

// The two switches use up the fire key and return false, so Frame never looks up their empty
// targets. The OK button is number 2 and falls through to Frame, which follows its target.
bool CMenu::OptionsStep() {
  UpdateOptionFlags();
  if ((selected == 0 || selected == 1) && KeyRepeat(keyRepeat, KEY_FIRE, screen->GetTime())) {
    if (selected == 0) {
      SoundPlay(SND_BUTTON_CHANGE);
      pGameProperty->SetSoundEnabled(!pGameProperty->IsSoundEnabled());
      // Called after the flip, so the music request is made under the new setting. The track is
      // the same one the main menu and the pause form play.
      PlayMusic(MUSIC_MAIN_MENU);
    } else {
      pGameProperty->SetHelpEnabled(!pGameProperty->IsHelpEnabled());
      SoundPlay(SND_BUTTON_CHANGE);
    }
    dwKeys.fetch_and(~static_cast<uint32_t>(KEY_FIRE));
    return false;
  }
  return true;
}

bool CMenu::HighScoreStep() {
  if (highlightedRow < 0 || highlightedRow >= HIGH_SCORES_COUNT) return true;
  uint32_t now = screen->GetTime();
  if (KeyRepeat(keyRepeat, KEY_LEFT, now) && nameCursor > 0) nameCursor -= 1;
  if (KeyRepeat(keyRepeat, KEY_RIGHT, now) && nameCursor < HIGH_SCORE_NAME_LENGTH - 1) nameCursor += 1;
  // A game pad has no letters: its Up and Down turn the one under the cursor.
  if (PadNameStep(padNameRepeat, typedName, nameCursor, now)) SoundPlay(SND_LETTER);
  uint32_t key = nLastKey.load();
  // The test against 256 comes first because it guards the index into allowedNameKeys. A typed
  // character replaces the one under the cursor, which then moves right but stops at the last
  // place.
  if (key < 256 && allowedNameKeys[key] && KeyIsDown(key)) {
    typedName[nameCursor] = HighScoreNameChar(key);
    if (nameCursor < HIGH_SCORE_NAME_LENGTH - 1) nameCursor += 1;
    SoundPlay(SND_LETTER);
  } else if (key == VK_CODE_BACK && KeyIsDown(key) && nameCursor > 0) {
    // Deletes the character under the cursor: the ones after it close up.
    for (int i = nameCursor + 1; i < HIGH_SCORE_NAME_LENGTH; ++i) typedName[i - 1] = typedName[i];
    // With "ABCD" and the cursor on C, D moves into its place, a blank fills the end to give "ABD
    // ", and the cursor goes back to B. The name always keeps its full length.
    typedName[HIGH_SCORE_NAME_LENGTH - 1] = ' ';
    SoundPlay(SND_LETTER);
    nameCursor -= 1;
  }
  // Each key press is used once; without this a held key would fill the name frame after frame.
  nLastKey.store(0);
  scoreRows[highlightedRow][1]->SetText(typedName);
  PlaceNameCursor();
  // Kept up to date on every pass because LeaveForm saves lastName, not typedName.
  std::memcpy(lastName, typedName, sizeof lastName);
  return (dwKeys.load() & (KEY_UP | KEY_DOWN)) == 0;
}

// Holds the caller until the level leaves PS_PLAYING, then turns its state into the next form. A
// level that is not playing skips the loop, yet its state still picks the form. The result is
// false once the program is quitting.
bool CMenu::PlayLevel() {
  if (!level || level->playState != PS_PLAYING) {
    LogMessage("WARNING: Level not loaded");
  } else {
    // The press that started or resumed the game must not fire or pause in its first frame.
    dwKeys.fetch_and(~static_cast<uint32_t>(KEY_FIRE | KEY_ESC));
    level->lastFrameTime = static_cast<int32_t>(gameScreen->GetTime());
    gameScreen->Present();
    level->SetHud(campaign[campaignEntry].caption, level->score, level->lives);
    gameScreen->SetPause(false);
    CPlatform& platform = Platform();
    CActorTrace* trace = playTrace.load();
    while (level->playState == PS_PLAYING) {
      if (bAppActive.load() && bDisplayReady.load() && !bQuit.load())
        platform.PostSteer();
      else
        dwKeys.fetch_or(KEY_ESC);  // the level pauses
      // Taken before UpdateFrame, so the trace gets the time at which the frame began, not when it
      // was finished.
      const int32_t frameTime = static_cast<int32_t>(gameScreen->GetTime());
      level->UpdateFrame();
      gameScreen->Present();
      gameScreen->LogFrameStats();
      // Set only after Present, so the frame in which the hint phase begins is still shown before
      // the game screen is paused.
      if (level->phase == PHASE_HINT) gameScreen->SetPause(true);
      if (trace) trace->WriteFrame(*level, frameTime, playedFile);
    }
    gameScreen->SetPause(true);
    // Done once after the last Present; inside the loop the darkening would be repeated every
    // frame.
    DarkenHalf(gameScreen->GetBackBuffer());
  }
  // Any state without a case below, such as a level that failed to load, leads back to the main
  // menu.
  const char* next = FORM_MAIN_MENU;
  switch (level ? level->playState : 0) {
    case PS_LEVEL_COMPLETE:
      next = FORM_LEVEL_COMPLETE;
      break;
    case PS_GAME_OVER:
      next = FORM_GAME_OVER;
      break;
    case PS_PAUSE:
      next = FORM_PAUSE;
      break;
    case PS_BONUS_EARNED:
      // Tells RunTransition to load a level on the way to HINTS; the transition itself does not
      // advance campaignEntry as a finished level does.
      bonusRequest = true;
      next = FORM_HINTS;
      break;
    default:
      break;
  }
  ChangeForm(next);
  // ChangeForm clears these bits only when it succeeds, and the loop sets KEY_ESC itself when the
  // window is inactive or the program is quitting.
  dwKeys.fetch_and(~static_cast<uint32_t>(KEY_FIRE | KEY_ESC));
  return !bQuit.load();
}
