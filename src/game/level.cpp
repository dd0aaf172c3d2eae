// CLevel: construction, loading a level file, creating its actors, teardown,
// the field queries and the actor list.
#include "game/level.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/log.h"
#include "core/random.h"
#include "effects/effect_set.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/personage.h"
#include "game/actors/spawn.h"
#include "game/asset_names.h"
#include "game/movement.h"
#include "graphics/screen.h"
#include "resources/pack.h"

namespace {

// Item effect names by code 1 to 15: lying, appearing, vanishing.
const char* const kItemEffects[15][3] = {
    {"BOMB_01_STAY", "BOMB_01_BORN", "BOMB_01_DISAPPEAR"},
    {"BOMB_02_STAY", "BOMB_02_BORN", "BOMB_02_DISAPPEAR"},
    {"BOMB_03_STAY", "BOMB_03_BORN", "BOMB_03_DISAPPEAR"},
    {"BOMB_04_STAY", "BOMB_04_BORN", "BOMB_04_DISAPPEAR"},
    {"BOMB_05_STAY", "BOMB_05_BORN", "BOMB_05_DISAPPEAR"},
    {"BONUS_JUMPER", "BONUS_JUMPER_BORN", "BONUS_JUMPER_END"},
    {"BONUS_FASTER", "BONUS_FASTER_BORN", "BONUS_FASTER_END"},
    {"BONUS_3BOMBS", "BONUS_3BOMBS_BORN", "BONUS_3BOMBS_END"},
    {"BONUS_SHIELD", "BONUS_SHIELD_BORN", "BONUS_SHIELD_END"},
    {"BONUS_MAGIC", "BONUS_MAGIC_BORN", "BONUS_MAGIC_END"},
    {"BONUS_FREEZE", "BONUS_FREEZE_BORN", "BONUS_FREEZE_END"},
    {"BONUS_FIRE", "BONUS_FIRE_BORN", "BONUS_FIRE_END"},
    {"BONUS_MAGNET", "BONUS_MAGNET_BORN", "BONUS_MAGNET_END"},
    {"BONUS_LEVELUP", "BONUS_LEVELUP_BORN", "BONUS_LEVELUP_END"},
    {"BONUS_EXTRALIFE", "BONUS_EXTRALIFE_BORN", "BONUS_EXTRALIFE_END"},
};

// Must agree with CAPTION_PIXELS in hud.cpp, which sets how many bytes StartCaption copies into
// pictures accepted here.
constexpr int CAPTION_DIGIT_SIZE = 28;

// Taking the array by reference lets the compiler supply its length. Entries become null, so a
// later null test does not meet a deleted object.
template <typename T, size_t N>
void DeleteAll(T* (&objects)[N]) {
  for (T*& object : objects) {
    delete object;
    object = nullptr;
  }
}

// A pack entry that holds a picture (or mask) of exactly 28 x 28 pixels; the
// caption copies whole digit pictures over the caption places, so anything
// else is left out rather than read or written past its end.
uint8_t* CaptionPicture(CPack* pack, const char* name, uint32_t format) {
  if (!pack) return nullptr;
  int index = pack->FindFile(name);
  if (index < 0) return nullptr;
  // The probe serves only to check size and format. The format matters as much as the size: a mask
  // passed as a picture would hold 784 bytes where 1568 are copied.
  CImage probe;
  if (!probe.LoadFromPack(pack, index)) return nullptr;
  if (probe.width != CAPTION_DIGIT_SIZE || probe.height != CAPTION_DIGIT_SIZE || probe.format != format) {
    LogMessageFormat("WARNING: %s is not a 28x28 picture", name);
    return nullptr;
  }
  // Points at the pack's entry, header included, so StartCaption adds IMG_HEADER_SIZE to reach the
  // pixels. The caller does not own the memory, and the pack must stay loaded while the level uses
  // it.
  return pack->GetFileData(index);
}

}  // namespace

CLevel::CLevel(CScreen* s)
    : timerText(s, 303, 61, 2, "", pResources ? pResources->GetFontBlue28() : nullptr, false),
      hintPages(s),
      screen(s) {
  captionSlot.Init(screen, 320, 240, true);
  lastFrameTime = static_cast<int32_t>(Now());

  for (int row = 0; row < LEVEL_ROWS; ++row) {
    for (int col = 0; col < LEVEL_COLS; ++col) {
      // A cell keeps this slot for the level object's whole life; items coming and going only
      // change the slot's effect. The anchor is the same point CreatePersonages computes for an
      // actor starting in that cell.
      CEffectSlot* slot = new CEffectSlot;
      slot->Init(screen, LEVEL_CELL_SIZE * col + 16, LEVEL_CELL_SIZE * row + 32, true);
      cellSlot[row * LEVEL_COLS + col] = slot;
    }
  }

  CEffectSet* bombs = pResources ? pResources->GetBombsEffects() : nullptr;
  CEffectSet* bonuses = pResources ? pResources->GetBonusesEffects() : nullptr;
  for (int c = 1; c <= 15; ++c) {
    // Bomb and bonus effects live in different sets but share one table of three blocks, each
    // indexed by code - 1. A missing set or name leaves a null entry.
    CEffectSet* set = c <= 5 ? bombs : bonuses;
    effectIds[ITEM_FX_LYING + c - 1] = FindEffect(set, kItemEffects[c - 1][0]);
    effectIds[ITEM_FX_APPEARING + c - 1] = FindEffect(set, kItemEffects[c - 1][1]);
    effectIds[ITEM_FX_VANISHING + c - 1] = FindEffect(set, kItemEffects[c - 1][2]);
  }
  effectIds[ITEM_FX_BONUS_BORN] = FindEffect(bonuses, "EFFECTS_BONUSES_BORN");

  bombSpotFree = bonusSpotFree = 0;
  bombsOnField = 0;
  lastBombSpawn = lastBonusSpawn = lastFrameTime;

  CreateHud();

  background.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
  // Zero bytes are black in RGB565, so the picture is defined before a level is composed into it.
  if (background.pixels) background.FillBytes(0);
  playState = PS_LOADED;
  waypointCount = 0;

  CPack* game = pResources ? pResources->GetGamePack() : nullptr;
  CPack* menu = pResources ? pResources->GetMenuPack() : nullptr;
  for (int k = 0; k < 3; ++k) {
    captionImages[k] = CaptionPicture(game, kCaptionImageNames[k], IMG_FORMAT_RGB565);
    // The name list holds three pictures, then their three masks. The digit names below follow the
    // same plan, with masks ten entries after their pictures.
    captionMasks[k] = CaptionPicture(game, kCaptionImageNames[3 + k], IMG_FORMAT_ALPHA);
  }
  for (int d = 0; d < 10; ++d) {
    digitImages[d] = CaptionPicture(menu, kCaptionDigitNames[d], IMG_FORMAT_RGB565);
    digitMasks[d] = CaptionPicture(menu, kCaptionDigitNames[10 + d], IMG_FORMAT_ALPHA);
  }
  for (int i = 0; i < 6; ++i) hintImages[i].LoadFromPack(menu, kHintImageNames[i]);

  CEffectSet* scores = pResources ? pResources->GetScoresEffects() : nullptr;
  static const char* const kCaptions[LEVEL_CAPTION_EFFECTS] = {"LEVEL_01", "LEVEL_02", "LEVEL_03", "LEVEL_04",
                                                                "LEVEL_05", "LEVEL_BOSS", "LEVEL_BONUS"};
  for (int i = 0; i < LEVEL_CAPTION_EFFECTS; ++i) captionEffects[i] = FindEffect(scores, kCaptions[i]);
  CEffectSet* bossAll = pResources ? pResources->GetBossAllEffects() : nullptr;
  bossLifeHideEffect = FindEffect(bossAll, "BOSS_LIVE_CELL_HIDE");

  bossLifeX = 320;
}

CLevel::~CLevel() {
  // Must come first. Deleting actors calls back into UnregisterActor, which needs the list and
  // pointers, and the background sprite has to go before the image it draws is released.
  Clear();
  DeleteAll(cellSlot);
  DeleteAll(hudTexts);
  DeleteAll(bossLifeCells);
  DeleteAll(hudPanels);
  captionSlot.Release();
  background.Release();
}

uint32_t CLevel::Now() const { return screen ? screen->GetTime() : 0; }

// ---------------------------------------------------------------- actor list

bool CLevel::RegisterActor(CPersonage* actor) {
  // A refusal leaves the actor's listed flag false, which makes NewActor delete it and return
  // null.
  if (actorCount >= LEVEL_MAX_ACTORS) return false;
  actors[actorCount++] = actor;
  return true;
}

// Runs from the base destructor, when the derived part of the actor is already gone, so addresses
// are compared and nothing is read through the pointer. An actor that was never listed passes
// through without changing the list.
void CLevel::UnregisterActor(CPersonage* actor) {
  // The level's own pointers never outlive their actor.
  if (hero && static_cast<CPersonage*>(hero) == actor) hero = nullptr;
  if (boss && static_cast<CPersonage*>(boss) == actor) boss = nullptr;
  for (CLetter*& letter : letters)
    if (letter && static_cast<CPersonage*>(letter) == actor) letter = nullptr;
  for (int32_t i = 0; i < actorCount; ++i) {
    if (actors[i] != actor) continue;
    --actorCount;
    // The last actor fills the gap: removing B from A, B, C, D leaves A, D, C. List order is
    // therefore not creation order, and a forward loop that deletes entry i must look at i again.
    actors[i] = actors[actorCount];
    actors[actorCount] = nullptr;
    return;
  }
}

// ---------------------------------------------------------------- loading

bool CLevel::LoadLevel(const char* name) {
  // The life cells belong to the HUD, which Clear does not touch, so the previous boss's row is
  // hidden here.
  for (CEffectSlot* cell : bossLifeCells)
    if (cell) cell->SetVisible(false);
  LogFormat("Load level from pack: %s", name ? name : "");
  Clear();
  CPack* others = pResources ? pResources->GetOthersPack() : nullptr;
  int index = others && name ? others->FindFile(name) : -1;
  // The old level is already cleared at this point, so a failed load leaves an empty level rather
  // than the previous one.
  if (index < 0) return false;
  return ReadLevel(others->GetFileData(index), others->GetFileSize(index));
}

// Follows the same steps as LoadLevel for bytes the caller already holds, so no pack is needed.
bool CLevel::LoadLevelData(const char* name, const uint8_t* data, size_t size) {
  for (CEffectSlot* cell : bossLifeCells)
    if (cell) cell->SetVisible(false);
  LogFormat("Load level from pack: %s", name ? name : "");
  Clear();
  return ReadLevel(data, size);
}

// Fills the level's fields and composes its background, but creates no actors; CreatePersonages
// does that afterwards. Clear must have run before, because the background sprite pointer is
// overwritten here without deleting the old sprite.
bool CLevel::ReadLevel(const uint8_t* data, size_t size) {
  // A short file reads as if its missing bytes were zero: what the previous
  // level left in the fields would be a surprise to anyone.
  SLevelFile file;
  ELevelRead read = ReadLevelFile(data, size, file);
  // Checked before any field is assigned, so a foreign file changes none of the settings.
  if (read == ELevelRead::WrongMagic) {
    LogMessage("ERROR: file is not QXLSCR10");
    return false;
  }
  if (read == ELevelRead::Short)
    LogMessageFormat("WARNING: level file is %zu bytes, not %zu: the rest reads as empty", size, LEVEL_FILE_SIZE);
  theme = file.theme;
  levelType = file.levelType;
  bossNumber = file.bossNumber;
  maxBombs = file.maxBombs;
  std::memcpy(bombKindOn, file.bombKindOn, sizeof bombKindOn);
  std::memcpy(bonusKindOn, file.bonusKindOn, sizeof bonusKindOn);
  std::memcpy(layers, file.layers, sizeof layers);
  // Must precede every use of the layers: item codes index the effect table below, and start codes
  // drive CreatePersonages.
  SanitizeLayers();

  const int32_t now = static_cast<int32_t>(Now());
  monstersAlive = 0;
  coinsAlive = 0;
  coinsTaken[0] = coinsTaken[1] = coinsTaken[2] = 0;
  coinsPlaced = 0;
  levelScore = 0;
  lastSpriteMonster = now;

  // These summaries let the spot searches give up early, and they guarantee that PickKind finds at
  // least one enabled flag when it is called.
  anyBombKind = 0;
  for (int k = 0; k < 5; ++k) anyBombKind |= bombKindOn[k] != 0;
  anyBonusKind = 0;
  for (int k = 0; k < 10; ++k) anyBonusKind |= bonusKindOn[k] != 0;

  // Background: the theme's picture under the platform tiles.
  if (loadedTheme != theme) {
    // The picture of the theme being left is freed before the new one is fetched. Playing the same
    // theme again keeps it loaded.
    if (pResources) pResources->FreeBackground(loadedTheme);
    loadedTheme = theme;
  }
  if (theme < 1 || theme > 5) LogMessageFormat("WARNING: level theme %d is not 1 to 5: no background", theme);
  const CImage* themePicture = pResources && theme >= 1 && theme <= 5 ? pResources->GetBackground(theme) : nullptr;
  if (background.pixels) {
    // Without a theme picture the tiles would otherwise be drawn over the previous level's image.
    if (!themePicture || !themePicture->pixels) background.FillBytes(0);
    ComposeLevelBackground(
        background, themePicture, layers[LAYER_PLATFORMS],
        [](int t) -> const CImage* { return pResources ? pResources->GetPlatformImage(t) : nullptr; },
        [](int t) -> const CImage* { return pResources ? pResources->GetPlatformMask(t) : nullptr; });
  }
  // The sprite refers to the member image rather than owning one; Clear deletes the sprite and
  // keeps the image for the next level.
  backgroundSprite = new CSprite(screen, 0, 0, 0, background.pixels ? &background : nullptr, nullptr, true);

  bombsOnField = 0;
  lastBombSpawn = now;
  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      const int i = row * LEVEL_COLS + col;
      const int c = layers[LAYER_ITEMS][i];
      if (!c) continue;
      // Items placed by the file skip the appearing stage and lie for LEVEL_FILE_ITEM_TIME instead
      // of the tuning file's live time.
      cellTimer[i] = LEVEL_FILE_ITEM_TIME;
      cellState[i] = CELL_LYING;
      cellSlot[i]->SetEffect(effectIds[ITEM_FX_LYING + c - 1]);
      if (c <= 5) {
        ++bombsOnField;
        // Bomb animations are started up to 1999 ms in the past, so bombs placed together do not
        // move in step.
        cellSlot[i]->SetStartTime(static_cast<uint32_t>(now - GameRand() % 2000));
      }
    }
  }

  switch (levelType) {
    case LEVEL_TYPE_NORMAL:
      // Theme 3 takes the third theme track. The range test keeps a damaged theme from indexing
      // outside the theme tracks.
      music = theme >= 1 && theme <= 5 ? hMusic[MUSIC_THEME_1 + theme - 1] : 0;
      break;
    case LEVEL_TYPE_BONUS: music = hMusic[MUSIC_BONUS]; break;
    case LEVEL_TYPE_BOSS: music = hMusic[MUSIC_BOSS]; break;
    default: music = 0; break;
  }

  captionPending = 1;
  phase = PHASE_INTRO;
  phaseAfterHint = PHASE_INTRO;
  playState = PS_PLAYING;
  introEnd = now + LEVEL_INTRO_MS;
  captionSlot.SetEffect(nullptr);
  return true;
}

// Out-of-range bytes of a level file are dropped cell by cell with one log
// line each, so a level made with a damaged or newer editor still plays.
void CLevel::SanitizeLayers() {
  for (int i = 0; i < LEVEL_CELLS; ++i) {
    const int col = i % LEVEL_COLS, row = i / LEVEL_COLS;
    // Platform values above the last tile stay: solid cells drawn as nothing
    // (a modder's invisible wall).
    uint8_t& item = layers[LAYER_ITEMS][i];
    if (item > LEVEL_MAX_ITEM) {
      LogMessageFormat("WARNING: level cell %d,%d: item %d is not 1 to 15, cell left empty", col, row, item);
      item = 0;
    }
    uint8_t& start = layers[LAYER_STARTS][i];
    if (start > KIND_MONSTER_PASSIVE_2) {
      LogMessageFormat("WARNING: level cell %d,%d: start %d is not 1 to 8, cell ignored", col, row, start);
      start = 0;
    }
  }
  // One hero: the first in creation order (column by column) stays.
  bool heroSeen = false;
  // Walks in the same order as CreatePersonages, so the hero that stays is the one that would have
  // been created first.
  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      uint8_t& start = layers[LAYER_STARTS][row * LEVEL_COLS + col];
      if (start != KIND_HERO) continue;
      if (heroSeen) {
        LogMessageFormat("WARNING: level cell %d,%d: a second hero start, cell ignored", col, row);
        start = 0;
      }
      heroSeen = true;
    }
  }
  // A patrol end beyond the last column ends at the last column.
  for (int i = 0; i < LEVEL_CELLS; ++i) {
    const int col = i % LEVEL_COLS, row = i / LEVEL_COLS;
    const uint8_t start = layers[LAYER_STARTS][i];
    uint8_t& patrol = layers[LAYER_PATROL][i];
    // The patrol byte is a count of cells to the right of the start, so the sum is the column
    // where the walker turns. Other start codes do not use it, and their bytes are left alone.
    if ((start == KIND_MONSTER_PASSIVE_1 || start == KIND_MONSTER_PASSIVE_2) && col + patrol > LEVEL_COLS - 1) {
      LogMessageFormat("WARNING: level cell %d,%d: patrol of %d cells runs off the grid, ends at the last column", col,
                       row, patrol);
      patrol = static_cast<uint8_t>(LEVEL_COLS - 1 - col);
    }
  }
}

// Returns the level to its empty state and is called before each load as well as on destruction.
// It leaves the HUD, cell slots and loaded pictures alone, along with score and lives.
void CLevel::Clear() {
  levelStart = 0;
  CloseHintWindow();
  // A bonus level left through the pause menu must not leave its countdown
  // over the next level.
  timerText.SetVisible(false);
  for (int i = 0; i < LEVEL_LETTERS; ++i) {
    // Decided before the actors are deleted, because their deletion sets the entries of letters to
    // null. A letter in play is carried to the next level unless it is still on the field or
    // fading.
    lettersKept[i] = letterInPlay[i];
    CLetter* letter = letters[i];
    if (letter && (letter->state == LETTER_ON_FIELD || letter->state == LETTER_FADING)) lettersKept[i] = 0;
  }
  for (CEffectSlot* slot : cellSlot)
    if (slot) slot->SetEffect(nullptr);
  // From the last entry: each deletion takes its actor out of the list.
  while (actorCount > 0) {
    // The last entry is deleted first, so UnregisterActor has no other actor to move into the gap.
    const int32_t last = actorCount - 1;
    CPersonage* actor = actors[last];
    if (actor) delete actor;
    // Usually the destructor has already removed the entry. This step handles a null entry, which
    // no destructor takes out, so the count falls on each pass and the loop ends.
    if (actorCount > last && actors[last] == actor) {
      actors[last] = nullptr;
      actorCount = last;
    }
  }
  for (CPersonage*& actor : actors) actor = nullptr;
  actorCount = 0;
  waypointCount = 0;
  delete backgroundSprite;
  backgroundSprite = nullptr;
  hero = nullptr;
  boss = nullptr;
  playState = PS_LOADED;
}

// Call after a successful load. It returns false when no hero was created; actors made by then
// stay in the list until the next Clear.
bool CLevel::CreatePersonages() {
  const int32_t now = static_cast<int32_t>(Now());
  // Restarts the spawn periods from the moment the actors appear, so time spent since loading does
  // not count.
  lastBombSpawn = lastBonusSpawn = now;

  for (int i = 0; i < LEVEL_LETTERS; ++i) {
    if (!lettersKept[i]) continue;
    // Carried letters are made before the level's own actors, so they get their places in the list
    // first. They start motionless above the field, and the inert kind set below keeps rules that
    // test for a letter from matching them.
    CLetter* letter = NewActor<CLetter>(this, 320.0f, -100.0f, 0.0f, 0.0f, i + 1);
    if (!letter) continue;
    letter->kind = KIND_INERT;
    letter->vx = letter->vy = letter->ax = letter->ay = 0;
    letter->SetState(LETTER_FLYING_UP, 1000);
  }

  bonusEarned = 0;
  if (levelType == LEVEL_TYPE_BONUS) bonusStart = now;

  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      const int i = row * LEVEL_COLS + col;
      const int x = LEVEL_CELL_SIZE * col + 16, y = LEVEL_CELL_SIZE * row + 32;
      // The patrol end is worked out for any cell, though only the passive walkers read it. A
      // start in column 3 with a patrol of 4 turns at the middle of column 7.
      const SStartCell cell = {col, row, x, y, LEVEL_CELL_SIZE * (col + layers[LAYER_PATROL][i]) + 16};
      SpawnStart(this, layers[LAYER_STARTS][i], cell);
    }
  }

  boss = nullptr;
  if (levelType == LEVEL_TYPE_BOSS) {
    // The path is complete before SpawnBoss runs, and it holds at least one point even if the
    // layer is empty.
    CollectWaypoints();
    if (loadedBoss != bossNumber) {
      // Drops the pack of the boss used before. Retrying the same boss keeps its pack loaded.
      if (pResources) pResources->FreeBossPack(loadedBoss);
      loadedBoss = bossNumber;
    }
    bossDefeated = 0;
    boss = SpawnBoss(this, bossNumber);
    if ((bossNumber == 3 || bossNumber == 5) && pResources) pResources->GetMonstersEffects();
  }
  // Also needed on levels without a boss: a null boss counts as 0 lives, which hides the whole
  // row.
  ShowBossLives(false);
  magicShotsLeft = 0;

  if (hero) {
    playState = PS_PLAYING;
    return true;
  }
  LogMessage("WARNING: Tobbin not found");
  return false;
}

// Gathers boss path cells column by column. The position in the array is the index NextWaypoint
// takes and returns, while the order field decides which point comes next.
void CLevel::CollectWaypoints() {
  waypointCount = 0;
  bool cut = false;
  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      const uint8_t b = layers[LAYER_BOSS_PATH][row * LEVEL_COLS + col];
      if (!b) continue;
      if (waypointCount == LEVEL_MAX_WAYPOINTS) {
        // The scan goes on only to finish the walk, so the warning is logged once however many
        // cells are left over.
        cut = true;
        continue;
      }
      SWaypoint& w = waypoints[waypointCount++];
      w.x = LEVEL_CELL_SIZE * col + 64;
      w.y = LEVEL_CELL_SIZE * row + 64;
      // One byte packs three fields: the top two bits are the mode, the next two the variant and
      // the low four the order. 0x93 gives mode 2, variant 1 and order 3.
      w.mode = static_cast<uint8_t>(b >> 6);
      w.variant = static_cast<uint8_t>((b >> 4) & 3);
      w.order = static_cast<uint8_t>(b & 15);
    }
  }
  if (cut) LogMessageFormat("WARNING: boss path has more than %d waypoints: the first %d kept", LEVEL_MAX_WAYPOINTS,
                            LEVEL_MAX_WAYPOINTS);
  if (waypointCount == 0) {
    // An empty path gets one fixed point, so NextWaypoint has a target to return on every boss
    // level.
    SWaypoint& w = waypoints[waypointCount++];
    w.x = 352;
    w.y = 224;
    w.mode = w.variant = w.order = 1;
  }
}

// ---------------------------------------------------------------- queries

bool CLevel::IsSolid(int32_t x, int32_t y) const { return IsPlatformCell(layers[LAYER_PLATFORMS], x, y); }

// Looks at one point per cell width from the left end, with the right end left out, so equal ends
// count as clear. The ends may come in either order.
bool CLevel::IsRowClear(int32_t x1, int32_t x2, int32_t y) const {
  // 64 bits keep the steps from overflowing when an end lies near the limit of int32_t.
  int64_t lo = x1 < x2 ? x1 : x2;
  const int64_t hi = x1 < x2 ? x2 : x1;
  // Off the field every x reads an edge column, so a stretch that reaches far
  // beyond it (an actor a damaged speed carried away) costs one look per edge.
  if (lo < 0 && lo < hi) {
    if (IsSolid(static_cast<int32_t>(lo), y)) return false;
    // Jumps to the first sample at or right of 0 without changing the spacing. With 32 pixel
    // cells, -100 moves by 131 / 32 * 32 = 128 and lands on 28.
    lo += (LEVEL_CELL_SIZE - 1 - lo) / LEVEL_CELL_SIZE * LEVEL_CELL_SIZE;
  }
  for (int64_t x = lo; x < hi; x += LEVEL_CELL_SIZE) {
    if (IsSolid(static_cast<int32_t>(x), y)) return false;
    if (x >= LEVEL_COLS * LEVEL_CELL_SIZE) break;
  }
  return true;
}

// Goes to the next higher order present and wraps to the lowest after the last. With orders 1, 2,
// 2, 5, point 1 leads to either 2 at random, a 2 leads to 5, and 5 leads back to 1. An index
// outside the list, such as -1, starts at the lowest order.
int32_t CLevel::NextWaypoint(int32_t current) {
  if (waypointCount <= 0) return -1;
  int best = -1;
  if (current >= 0 && current < waypointCount) {
    const int here = waypoints[current].order;
    for (int i = 0; i < waypointCount; ++i)
      if (waypoints[i].order > here && (best < 0 || waypoints[i].order < best)) best = waypoints[i].order;
  }
  if (best < 0) {
    for (int i = 0; i < waypointCount; ++i)
      if (best < 0 || waypoints[i].order < best) best = waypoints[i].order;
  }
  int candidates[LEVEL_MAX_WAYPOINTS];
  int count = 0;
  for (int i = 0; i < waypointCount; ++i)
    if (waypoints[i].order == best) candidates[count++] = i;
  // The chosen order was read from an existing waypoint, so there is at least one candidate and
  // the remainder never divides by zero.
  return candidates[GameRand() % count];
}

namespace {

// The (n mod count)-th of the cells that pass, walked column by column.
template <typename Pass>
bool PickCell(Pass&& pass, int n, int32_t& col, int32_t& row) {
  // The first walk counts the passing cells and the second stops at the chosen one, so pass must
  // answer the same both times. With 5 cells and n = 37, k is 2 and the third cell is returned.
  int count = 0;
  for (int c = 0; c < LEVEL_COLS; ++c)
    for (int r = 0; r < LEVEL_ROWS; ++r) count += pass(r * LEVEL_COLS + c) ? 1 : 0;
  if (!count) return false;
  int k = n % count;
  for (int c = 0; c < LEVEL_COLS; ++c) {
    for (int r = 0; r < LEVEL_ROWS; ++r) {
      if (!pass(r * LEVEL_COLS + c)) continue;
      if (k-- == 0) {
        col = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

// The (m mod count)-th of the enabled flags among the first n.
int PickKind(const uint8_t* flags, int n, int m) {
  int count = 0;
  for (int k = 0; k < n; ++k) count += flags[k] ? 1 : 0;
  if (!count) return -1;
  // Only enabled flags use up j. With flags 1, 0, 1, 1, 0 and m = 7, the count is 3 and j is 1, so
  // index 2 is returned.
  int j = m % count;
  for (int k = 0; k < n; ++k)
    if (flags[k] && j-- == 0) return k;
  return -1;
}

}  // namespace

bool CLevel::FindSpot(int spotLayer, const uint8_t* kindOn, int kinds, int kindDraw, int32_t& col, int32_t& row,
                      int32_t& kind, uint8_t& spotFree) {
  // A spot is usable while it is marked in the spot layer and holds no item, so a cell becomes
  // available again once its item is gone.
  auto eligible = [this, spotLayer](int i) { return layers[spotLayer][i] != 0 && layers[LAYER_ITEMS][i] == 0; };
  spotFree = 0;
  for (int i = 0; i < LEVEL_CELLS && !spotFree; ++i) spotFree = eligible(i);
  // Returns before any random draw, so a full field does not advance the random sequence.
  if (!spotFree) return false;
  const int n = GameRand() % LEVEL_CELLS;
  PickCell(eligible, n, col, row);
  // The kind comes from a fixed range, not from the number enabled, so the odds are only nearly
  // even: a range of 20 over three kinds gives 7, 7 and 6 chances.
  const int m = GameRand() % kindDraw;
  kind = PickKind(kindOn, kinds, m);
  return true;
}

bool CLevel::FindBombSpot(int32_t& col, int32_t& row, int32_t& kind) {
  if (!anyBombKind || !FindSpot(LAYER_BOMB_SPOTS, bombKindOn, 5, 20, col, row, kind, bombSpotFree)) return false;
  // Turns the flag index 0 to 4 into the item code 1 to 5. The anyBombKind test rules out the -1
  // PickKind gives when nothing is enabled.
  kind += 1;
  return true;
}

bool CLevel::FindBonusSpot(int32_t& col, int32_t& row, int32_t& code) {
  if (!anyBonusKind || !FindSpot(LAYER_BONUS_SPOTS, bonusKindOn, 10, 30, col, row, code, bonusSpotFree)) return false;
  // Index 0 to 9 becomes bonus code 6 to 15, following the five bomb codes.
  code += 6;
  return true;
}

// Looks for the nearest monster or boss ahead of the shooter and within a shallow angle, then
// gives the vertical speed that leads to it. With no target it returns false and vy stays 0, a
// level shot.
bool CLevel::AimAtMonster(int32_t x, int32_t y, int32_t direction, float speed, float& vy) {
  vy = 0;
  // Also the reach: a target whose weighted distance is 10000 or more is ignored.
  int32_t best = 10000;
  bool found = false;
  for (int32_t i = 0; i < actorCount; ++i) {
    const CPersonage* a = actors[i];
    if (!a || !(IsMonsterKind(a->kind) || a->kind == KIND_BOSS)) continue;
    const float dx = a->x - static_cast<float>(x);
    const float dy = a->y - static_cast<float>(y);
    // Height counts half, so a target 100 to the side and 60 up measures 130. This favours one
    // further above or below over one equally far away along the row.
    const float distance = std::fabs(dx) + 0.5f * std::fabs(dy);
    // Far-off actors (a damaged position) count as out of reach.
    const int32_t d = distance < 1e9f ? static_cast<int32_t>(distance) : 1000000000;
    const bool ahead = (direction == FACING_LEFT && dx < 0) || (direction == FACING_RIGHT && dx > 0);
    // This test also ensures dx is not 0 before the division below. Of two equally near targets,
    // the first in the list stays.
    if (!ahead || d >= best) continue;
    const float slope = std::fabs(dy / std::fabs(dx));
    // A slope of 0.35 is about 19 degrees. Written as a negated test so that a NaN slope is
    // rejected too.
    if (!(slope < 0.35f)) continue;
    best = d;
    found = true;
    // Scales the speed so that both distances are covered in the same time: with dx -200, dy 50
    // and a speed of 0.4, vy is 0.25 * 0.4 = 0.1.
    vy = (dy / std::fabs(dx)) * std::fabs(speed);
  }
  return found;
}
