// The menu manager: the state machine of named forms around play. A form is a
// caption, up to three buttons that lead to other forms and two hint lines;
// "GAME_PROCESS" is play itself, whose frame step runs the level until it
// stops. Every element on screen is created once; a form change only shows,
// hides and re-writes them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/input.h"
#include "core/memmain.h"
#include "effects/effect.h"
#include "game/asset_names.h"
#include "graphics/image.h"
#include "save/high_scores.h"

class CActorTrace;
class CEffectData;
class CLevel;
class CMenu;
class CScreen;
class CSprite;
class CTextPages;
class CTextSprite;

constexpr int MENU_FORM_COUNT = 11;
constexpr int MENU_MAX_FORMS = 16;
constexpr int MENU_BUTTONS = 3;
constexpr int MENU_TEXT_SIZE = 32;  // name, caption and button buffers
constexpr int MENU_HINT_SIZE = 64;

constexpr int CAMPAIGN_COUNT = 125;
constexpr int CAMPAIGN_LEVELS = 100;           // ordinary levels 1 to 100
constexpr int CAMPAIGN_LAST_ENTRY = 104;       // the fifth boss: the end of the campaign
constexpr int CAMPAIGN_CAPTION_SIZE = 64;
constexpr int BONUS_LEVEL_FIRST_FILE = 101;    // bonus files 101 to 120
constexpr int BONUS_LEVEL_COUNT = 20;
constexpr int BOSS_LEVEL_FIRST_FILE = 121;     // boss files 121 to 125
constexpr uint32_t MENU_ARROW_PRESS_MS = 100;
constexpr int MENU_HIGH_SCORE_ROW_STEP = 30;

struct SMenuButton {
  const char* text;    // "" is an inactive button
  const char* hint1;
  const char* hint2;
  const char* target;  // the form it leads to
};

struct SMenuForm {
  const char* name;
  const char* caption;
  uint8_t background;  // 1: menu background shown, level view hidden; 0: the reverse
  uint8_t hero;        // 1: the hero picture is shown
  SMenuButton buttons[MENU_BUTTONS];
};

// The eleven forms of the game, "MAIN_MENU" first.
extern const SMenuForm kMenuForms[MENU_FORM_COUNT];

// One playable level of the campaign list.
struct SCampaignEntry {
  char caption[CAMPAIGN_CAPTION_SIZE];
  int32_t fileNumber;  // "LEVELS\level%03d.qxlscr10"
  uint8_t available;
};

// Fills the 125 entries: five times twenty ordinary levels and a boss, then
// the twenty bonus levels; levelEntry maps ordinary level 1..100 to its entry
// (index 0 unused).
void BuildCampaign(SCampaignEntry (&entries)[CAMPAIGN_COUNT], int32_t (&levelEntry)[CAMPAIGN_LEVELS + 1]);

// The actor trace of headless runs (--trace): every play frame of every
// level played is written to it, with the level's file number first. Null
// (the default) writes nothing.
void SetPlayTrace(CActorTrace* trace);

// What F2 on level selection runs (the level editor on a copy of the chosen
// level, file number 1..100); null (the default) leaves F2 unheard.
using LevelEditorHook = void (*)(CMenu& menu, int32_t fileNumber);
void SetLevelEditorHook(LevelEditorHook hook);

// The character a name key types on the high-score form, or 0 for a key
// that types nothing.
char HighScoreNameChar(uint32_t virtualKey);

class CMenu : public CMemMain {
public:
  // Builds every element, the campaign, the game screen with its clock
  // paused, the level and the text pages, and enters the first form.
  CMenu(CScreen* screen, const SMenuForm* forms, int formCount);
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // One frame of the current form.
  void Frame();
  // False when no form has that name. "EXIT_FROM_MENU" ends the game.
  bool ChangeForm(const char* name);
  // The side effects of a change, in order: entering the new form, leaving
  // the old one, then what depends on both.
  void OnFormChange(const char* from, const char* to, int selected);
  void EnterForm(const char* to);
  void LeaveForm(const char* from);
  void RunTransition(const char* from, const char* to);
  // The frame step of "GAME_PROCESS": runs the level until it stops.
  bool PlayLevel();

  // Menu screens.
  void BuildLevelThumbnails();
  void RefreshHighScoreRows();
  // The chosen campaign level, or a random bonus level when one is due.
  bool LoadChosenLevel();

  bool IsRunning() const { return running; }
  const char* GetFormName() const { return currentForm ? currentForm->name : ""; }
  const SMenuForm* FindForm(const char* name) const;

  // --- state (public for the tests and the tools) ---
  CScreen* screen;
  CScreen* gameScreen = nullptr;  // owned
  CLevel* level = nullptr;        // owned
  SMenuForm forms[MENU_MAX_FORMS] = {};
  int32_t formCount = 0;
  const SMenuForm* currentForm = nullptr;
  int32_t selected = 0;
  int32_t activeButtons[MENU_BUTTONS] = {};  // table slots of the active buttons
  int32_t activeCount = 0;
  char name[MENU_TEXT_SIZE] = {};
  char caption[MENU_TEXT_SIZE] = {};
  char buttonText[MENU_BUTTONS][MENU_TEXT_SIZE] = {};
  char hint1[MENU_HINT_SIZE] = {};
  char hint2[MENU_HINT_SIZE] = {};
  SKeyRepeatState keyRepeat;
  bool running = true;
  bool gameCompleteRequest = false;
  bool bonusRequest = false;
  int32_t campaignEntry = 0;
  int32_t selectedLevel = 0;
  uint32_t arrowPressedTime = 0;
  // High-score name entry.
  int32_t highlightedRow = -1;
  int32_t nameCursor = 0;
  char typedName[HIGH_SCORE_NAME_LENGTH + 1] = "AAAAA";
  char lastName[HIGH_SCORE_NAME_LENGTH + 1] = "AAAAA";
  SKeyRepeatState padNameRepeat;  // the pad's Up and Down on the name
  bool allowedNameKeys[256] = {};
  CHighScores highScores;
  // The campaign.
  SCampaignEntry campaign[CAMPAIGN_COUNT] = {};
  int32_t levelEntry[CAMPAIGN_LEVELS + 1] = {};
  // The file number of the level now loaded (bonus levels included), 0 for none.
  int32_t playedFile = 0;

  // --- the elements on screen (menu_screens.cpp) ---
  CImage pictures[MENU_PIC_COUNT];
  CImage pictureMasks[MENU_PIC_COUNT];
  CImage blankBackground;  // stands in for a missing background picture
  std::unique_ptr<CSprite> background, levelView, heroPicture, bottomBar, rightTop, rightBottom, captionBar;
  std::unique_ptr<CSprite> buttonPlate[MENU_BUTTONS];
  std::unique_ptr<CSprite> secondLogo, makerLogo;
  std::unique_ptr<CTextSprite> captionText, buttonTextSprite[MENU_BUTTONS], hintText[2], versionText;
  // High scores.
  std::unique_ptr<CSprite> scoresPanel;
  std::unique_ptr<CTextSprite> scoreHeaders[3], scoreRule, scoreRows[HIGH_SCORES_COUNT][3], nameCursorText;
  // Level complete.
  std::unique_ptr<CSprite> tallyPanel;
  CEffectSlot coinIcons[3];
  CEffectData* coinIconEffects[3] = {};
  std::unique_ptr<CTextSprite> coinLines[3], allCoinsLine, levelScoreLine, totalScoreLine;
  // Game over.
  CEffectSlot gameOverSlot;
  CEffectData* gameOverEffect = nullptr;
  // Level selection.
  std::unique_ptr<CTextSprite> levelNumberText, lockedNotice;
  std::unique_ptr<CSprite> thumbnailSprite, thumbnailFrame, leftArrow, rightArrow;
  CImage thumbnails[CAMPAIGN_LEVELS];
  // The exit question.
  std::unique_ptr<CSprite> exitPicture;
  // Options.
  std::unique_ptr<CSprite> optionFlags[2];
  // The closing text of the game-complete form.
  std::unique_ptr<CTextPages> textPages;

private:
  // The form step; false ends the frame.
  bool FormStep();
  bool LevelSelectionStep();
  bool OptionsStep();
  bool HighScoreStep();
  // Numbers the active buttons and copies the form's texts into the buffers.
  void CopyFormTexts(const SMenuForm& form);
  void CopySelectedHints();
  void SetOptionsReturn(const char* target);
  // Frame step 3: the texts and pictures of the current form.
  void ShowForm();
  // Frame step 4: keys and mouse on the buttons; false when a click ended the frame.
  bool ButtonInput();

  // menu_screens.cpp
  void CreateElements();
  void DestroyElements();
  void ShowLevelSelection(bool show);
  void ShowOptionFlags(bool show);
  void UpdateOptionFlags();
  void ShowTally(bool show);
  void FillTally();
  void ShowHighScores(bool show);
  void ShowExitPicture(bool show);
  void ShowGameOver(bool show);
  // The selected level's thumbnail and number.
  void ShowSelectedLevel();
  void SetArrow(CSprite* arrow, int normalPicture, int pressedPicture, bool pressed);
  void PlaceNameCursor();
  bool LoadLevelFile(int32_t fileNumber);
};
