// The game field: one level loaded from its file, the 20 x 15 grid of 32 px
// cells, the items lying in the cells, the actor list, the counters of the
// running game and the sprites of the HUD. One CLevel serves the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memmain.h"
#include "effects/effect.h"
#include "game/level_file.h"
#include "graphics/image.h"
#include "graphics/text_sprite.h"
#include "menus/text_pages.h"

class CBoss;
class CEffectData;
class CHero;
class CLetter;
class CPersonage;
class CScreen;
class CSprite;

constexpr int LEVEL_MAX_ACTORS = 128;
constexpr int LEVEL_MAX_PAIRS = 16;
constexpr int LEVEL_MAX_WAYPOINTS = 64;
constexpr int LEVEL_ITEM_EFFECTS = 46;
constexpr int LEVEL_BOSS_LIFE_CELLS = 32;
constexpr int LEVEL_LETTERS = 5;
constexpr int LEVEL_CAPTION_CHARS = 63;
constexpr int32_t LEVEL_INTRO_MS = 3950;
constexpr int32_t LEVEL_DT_LIMIT = 60;
constexpr int32_t LEVEL_FILE_ITEM_TIME = 268435455;  // 2^28 - 1: never runs out in practice
constexpr int32_t BONUS_LEVEL_MS = 60000;
constexpr int LEVEL_MAX_ITEM = 15;  // item codes 1 to 15
constexpr int LEVEL_CAPTION_EFFECTS = 7;  // LEVEL_01..LEVEL_05, LEVEL_BOSS, LEVEL_BONUS

// Play states, read by the play driver.
enum : int32_t {
  PS_LOADED = 1,
  PS_PLAYING = 2,
  PS_LEVEL_COMPLETE = 3,
  PS_GAME_OVER = 4,
  PS_PAUSE = 5,
  PS_BONUS_EARNED = 6,
};

// Level types of the file.
enum : uint8_t {
  LEVEL_TYPE_NORMAL = 1,
  LEVEL_TYPE_BONUS = 2,
  LEVEL_TYPE_BOSS = 3,
};

// Phases of a level.
enum : int32_t {
  PHASE_INTRO = 1,
  PHASE_RUNNING = 2,
  PHASE_HINT = 3,
};

// Item cell phases.
enum : int32_t {
  CELL_APPEARING = 1,
  CELL_LYING = 2,
  CELL_VANISHING = 3,
};

// Indices into effectIds: lying effect of code c at c - 1, appearing at
// c + 14, vanishing at c + 29, the bonus sparkle at 45.
constexpr int ITEM_FX_LYING = 0;
constexpr int ITEM_FX_APPEARING = 15;
constexpr int ITEM_FX_VANISHING = 30;
constexpr int ITEM_FX_BONUS_BORN = 45;

struct SWaypoint {
  int32_t x = 0, y = 0;
  uint8_t mode = 0, variant = 0, order = 0;
};

struct SActorPair {
  CPersonage* first = nullptr;
  CPersonage* second = nullptr;
};

class CLevel : public CMemMain {
public:
  explicit CLevel(CScreen* screen);
  ~CLevel();
  CLevel(const CLevel&) = delete;
  CLevel& operator=(const CLevel&) = delete;

  // Loads "LEVELS\level%03d.qxlscr10" (or any entry name) from others.pack.
  bool LoadLevel(const char* name);
  // The same from the bytes of a level file (the modders' runner, tests);
  // name is what the log line says.
  bool LoadLevelData(const char* name, const uint8_t* data, size_t size);
  bool CreatePersonages();
  void Clear();
  // One frame of play.
  void UpdateFrame();

  // Field queries.
  bool IsSolid(int32_t x, int32_t y) const;
  bool IsRowClear(int32_t x1, int32_t x2, int32_t y) const;
  int32_t NextWaypoint(int32_t current);
  bool FindBombSpot(int32_t& col, int32_t& row, int32_t& kind);
  bool FindBonusSpot(int32_t& col, int32_t& row, int32_t& code);
  bool AimAtMonster(int32_t x, int32_t y, int32_t direction, float speed, float& vy);
  int32_t ChooseLetter();
  void AddScore(int32_t points);
  // Three coins and maybe a letter at a killed monster's position.
  void DropLoot(int32_t x, int32_t y);

  // Actor list: called by CPersonage's constructor and destructor only.
  bool RegisterActor(CPersonage* actor);
  void UnregisterActor(CPersonage* actor);

  // HUD, intro caption, hint window.
  void SetHud(const char* caption, int32_t score, int32_t lives);
  void UpdateLivesText();
  void ResetGame();
  void ShowBossLives(bool hit);
  void OpenHintWindow();
  void CloseHintWindow();

  // The steps of UpdateFrame, in frame order (public for tests).
  void MovementPass(int32_t dt);
  void DeletionPass();
  void HeroPickups();
  void MagicRain();
  void SpawnItems();
  void StepItemCells(int32_t dt);
  void TouchDetection();
  void ApplyTouchRules();
  void BonusLevelStep();
  void CheckLevelEnd();
  void CheckBossEnd();
  // Loads the page into the hint window; true when it opened.
  bool ShowHint(const std::string& page);

  // The level clock.
  uint32_t Now() const;

  // Intro caption: the level digits and the caption effect (frame step 1.1).
  void StartCaption();
  // A hero life lost by a touch rule.
  void LoseLife(CHero* victim);

  // --- fields ---
  CEffectData* effectIds[LEVEL_ITEM_EFFECTS] = {};
  CImage hudImages[6];
  CSprite* hudPanels[3] = {};
  CTextSprite* hudTexts[3] = {};  // level caption, score, lives
  CTextSprite timerText;
  CTextPages hintPages;
  CEffectSlot captionSlot;
  uint8_t captionPending = 0;
  CEffectSlot* bossLifeCells[LEVEL_BOSS_LIFE_CELLS] = {};
  int32_t bossLifeX = 320;
  CScreen* screen;
  uint32_t music = 0;
  uint8_t theme = 0, levelType = 0, bossNumber = 0, maxBombs = 0;
  uint8_t loadedTheme = 0;
  uint8_t loadedBoss = 0;
  uint8_t bombKindOn[8] = {};
  uint8_t bonusKindOn[12] = {};
  uint8_t layers[LEVEL_LAYER_COUNT][LEVEL_CELLS] = {};
  SWaypoint waypoints[LEVEL_MAX_WAYPOINTS];
  int32_t waypointCount = 0;
  CEffectSlot* cellSlot[LEVEL_CELLS] = {};
  int32_t cellTimer[LEVEL_CELLS] = {};
  int32_t cellState[LEVEL_CELLS] = {};
  CHero* hero = nullptr;
  CBoss* boss = nullptr;
  uint8_t bossDefeated = 0;
  int32_t lastMagicShot = 0;
  int32_t magicShotsLeft = 0;
  CImage background;
  CSprite* backgroundSprite = nullptr;
  CPersonage* actors[LEVEL_MAX_ACTORS] = {};
  int32_t actorCount = 0;
  uint8_t bonusEarned = 0;
  int32_t bonusTimeLeft = 0;
  int32_t bonusStart = 0;
  int32_t lastFrameTime = 0;
  uint8_t bombSpotFree = 0, bonusSpotFree = 0;
  uint8_t anyBombKind = 0, anyBonusKind = 0;
  int32_t bombsOnField = 0;
  int32_t lastBombSpawn = 0, lastBonusSpawn = 0;
  SActorPair pairs[LEVEL_MAX_PAIRS];
  int32_t pairCount = 0;
  int32_t lastSpriteMonster = 0;
  uint8_t* captionImages[3] = {};
  uint8_t* captionMasks[3] = {};
  uint8_t* digitImages[10] = {};
  uint8_t* digitMasks[10] = {};
  int32_t levelNumber = 0;
  int32_t monstersAlive = 0;
  int32_t coinsAlive = 0;
  int32_t coinsTaken[3] = {};
  int32_t coinsPlaced = 0;
  int32_t levelScore = 0;
  int32_t playState = PS_LOADED;
  int32_t phase = PHASE_INTRO;
  int32_t introEnd = 0;
  int32_t score = 0;
  int32_t nextLifeScore = 10000;
  int32_t lives = 10;
  uint8_t letterInPlay[LEVEL_LETTERS] = {};
  CLetter* letters[LEVEL_LETTERS] = {};
  uint8_t lettersKept[LEVEL_LETTERS] = {};
  std::vector<CSprite*> hintWindow;
  CImage hintImages[6];  // bottom, bottom mask, middle, middle mask, top, top mask
  int32_t levelStart = 0;
  int32_t phaseAfterHint = PHASE_INTRO;

  // Effect ids of the intro captions (scores.effects) and of the lost boss
  // life cell (bossAll.effects), looked up once.
  CEffectData* captionEffects[LEVEL_CAPTION_EFFECTS] = {};
  CEffectData* bossLifeHideEffect = nullptr;

private:
  void CreateHud();
  bool ReadLevel(const uint8_t* data, size_t size);
  void SanitizeLayers();
  void CollectWaypoints();
  // The spot search of FindBombSpot and FindBonusSpot: the cell, and the
  // index of the enabled kind among the first `kinds` flags.
  bool FindSpot(int spotLayer, const uint8_t* kindOn, int kinds, int kindDraw, int32_t& col, int32_t& row,
                int32_t& kind, uint8_t& spotFree);
  void PlaceSpawnedItem(int cell, int code);
  void HintWindowStep();
};
