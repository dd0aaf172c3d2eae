// What the menu forms show: the frame elements every form shares, the
// elements of the level selection, high scores, level complete, game over and
// options, the level thumbnails, and how a chosen level is loaded.
#include <cstdio>
#include <cstring>

#include "assets/resources.h"
#include "core/cp1251.h"
#include "core/log.h"
#include "core/random.h"
#include "effects/effect_set.h"
#include "game/level.h"
#include "graphics/blit.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "graphics/text_sprite.h"
#include "hints/text_pages.h"
#include "menus/menu.h"
#include "resources/pack.h"
#include "save/game_property.h"

namespace {

// A picture that did not load draws nothing: the sprite gets no image.
CImage* Loaded(CImage& image) { return image.pixels ? &image : nullptr; }

struct SPlacedPicture {
  int picture;
  int x, y, layer;
};

// Left edges of the rank, name and score columns, shared by the headers and the rows so that both
// stay aligned.
constexpr int HIGH_SCORE_COLUMNS[3] = {46, 186, 312};
constexpr int HIGH_SCORE_FIRST_ROW_Y = 130;
constexpr int HIGH_SCORE_CURSOR_X = 176;
constexpr int HIGH_SCORE_CURSOR_Y = 135;
// Each icon sits 25 pixels below the y of its line in COIN_LINE_Y (124 against 99), so move the
// two tables together.
constexpr int COIN_ICON_Y[3] = {124, 184, 244};
constexpr int COIN_LINE_Y[3] = {99, 159, 219};
// Runs from the third coin kind down to the first. COIN_POINTS and the coinsTaken[2 - i] lookup in
// FillTally follow the same order, and changing one alone would pair an icon with the wrong count
// or value.
constexpr const char* COIN_ICON_NAMES[3] = {"BONUS_COIN3", "BONUS_COIN2", "BONUS_COIN1"};
constexpr int COIN_POINTS[3] = {50, 75, 150};

}  // namespace

// Loads the pictures first, because the sprites made afterwards keep pointers into pictures and
// pictureMasks. pResources and gameScreen must already exist, since both are used here without a
// check. The elements every form shares start visible and those of single forms start hidden, to
// be switched on by the Show methods.
void CMenu::CreateElements() {
  CResources& r = *pResources;
  CPack* menuPack = r.GetMenuPack();
  CPack* lgrPack = r.GetLgrPack();
  for (int i = 0; i < MENU_PIC_COUNT; ++i) {
    const SMenuPicture& p = kMenuPictures[i];
    // The first eight characters of the name decide the pack: "GFX\LGR\" entries come from the LGR
    // pack, the rest from the menu pack.
    CPack* pack = std::strncmp(p.picture, "GFX\\LGR\\", 8) == 0 ? lgrPack : menuPack;
    pictures[i].LoadFromPack(pack, p.picture);
    if (p.mask) pictureMasks[i].LoadFromPack(pack, p.mask);
  }
  // A picture without its mask is drawn whole; a mask without its picture
  // would be a white shape, so it goes with the picture.
  auto sprite = [&](int picture, int x, int y, int layer, bool visible) {
    CImage* image = Loaded(pictures[picture]);
    CImage* mask = image ? Loaded(pictureMasks[picture]) : nullptr;
    return std::make_unique<CSprite>(screen, x, y, layer, image, mask, visible);
  };
  CFont* blue20 = r.GetFontBlue20();
  CFont* blue28 = r.GetFontBlue28();
  CFont* rose20 = r.GetFontRose20();
  CFont* rose28 = r.GetFontRose28();
  auto text = [&](int x, int y, int layer, const char* t, CFont* font, bool visible) {
    return std::make_unique<CTextSprite>(screen, x, y, layer, t, font, visible);
  };

  // The frame every form shares.
  // Nothing clears the back buffer between frames: without its picture the
  // background is black, or every earlier frame would show through the menu.
  CImage* backgroundPicture = r.GetBackground(6);
  if (!backgroundPicture || !backgroundPicture->pixels) {
    // If even this image cannot be created, Loaded turns it into null and the background sprite is
    // made without an image.
    if (blankBackground.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565)) blankBackground.FillBytes(0);
    backgroundPicture = Loaded(blankBackground);
  }
  background = std::make_unique<CSprite>(screen, 0, 0, 0, backgroundPicture, nullptr, true);
  // The sprite points straight at the game screen's back buffer, so whatever the level draws there
  // shows without a copy. The game screen therefore has to outlive this sprite.
  levelView = std::make_unique<CSprite>(screen, 0, 0, 0, &gameScreen->GetBackBuffer(), nullptr, true);
  heroPicture = sprite(MENU_PIC_HERO, 2, 11, 1, true);
  bottomBar = sprite(MENU_PIC_BOTTOM_BAR, 0, 402, 7, true);
  rightTop = sprite(MENU_PIC_RIGHT_TOP, 418, 14, 7, true);
  rightBottom = sprite(MENU_PIC_RIGHT_BOTTOM, 452, 194, 7, true);
  captionBar = sprite(MENU_PIC_CAPTION_BAR, 108, 18, 7, true);
  buttonPlate[0] = sprite(MENU_PIC_BUTTON_1, 360, 206, 8, true);
  buttonPlate[1] = sprite(MENU_PIC_BUTTON_2, 360, 276, 8, true);
  buttonPlate[2] = sprite(MENU_PIC_BUTTON_3, 384, 346, 8, true);
  captionText = text(134, 33, 9, "tspCaption", blue28, true);
  buttonTextSprite[0] = text(380, 221, 9, "tspButton1", blue28, true);
  buttonTextSprite[1] = text(378, 290, 9, "tspButton2", blue28, true);
  buttonTextSprite[2] = text(408, 356, 9, "tspButton3", blue28, true);
  hintText[0] = text(18, 414, 9, "tspHintLine1", blue20, true);
  hintText[1] = text(18, 438, 9, "tspHintLine2", blue20, true);
  secondLogo = sprite(MENU_PIC_LOGO_VRM, 483, 419, 10, true);
  makerLogo = sprite(MENU_PIC_LOGO_QX, 555, 419, 10, true);
  versionText = text(540, 400, 10, "V 2.0", blue20, true);

  // High scores.
  scoresPanel = sprite(MENU_PIC_SCORES_PANEL, 18, 67, 7, false);
  scoreHeaders[0] = text(HIGH_SCORE_COLUMNS[0], 70, 9, "МЕСТО"_cp1251, blue20, false);
  scoreHeaders[1] = text(HIGH_SCORE_COLUMNS[1], 70, 9, "ИМЯ"_cp1251, blue20, false);
  scoreHeaders[2] = text(HIGH_SCORE_COLUMNS[2], 70, 9, "ОЧКИ"_cp1251, blue20, false);
  scoreRule = text(26, 100, 9, "-----------------------------------", blue20, false);
  static const char* const placeholders[3] = {"888", "WWWWW", "88888888"};
  // Row r stands at 130 + 30 * r, so the third row (r = 2) is at y 190. RefreshHighScoreRows later
  // puts the real texts in place of the placeholders.
  for (int row = 0; row < HIGH_SCORES_COUNT; ++row)
    for (int c = 0; c < 3; ++c)
      scoreRows[row][c] = text(HIGH_SCORE_COLUMNS[c], HIGH_SCORE_FIRST_ROW_Y + MENU_HIGH_SCORE_ROW_STEP * row, 9,
                               placeholders[c], blue20, false);
  nameCursorText = text(0, 0, 9, "_", rose20, false);

  // Level complete: the tally stands on a panel of its own over the level.
  tallyPanel = sprite(MENU_PIC_TALLY_PANEL, 22, 84, 7, false);
  CEffectSet* bonuses = r.GetBonusesEffects();
  for (int i = 0; i < 3; ++i) {
    // A missing effect set or entry leaves a null here. The slot is still set up, so ShowTally can
    // switch it without a check.
    coinIconEffects[i] = bonuses ? bonuses->Find(COIN_ICON_NAMES[i]) : nullptr;
    coinIcons[i].Init(screen, 75, COIN_ICON_Y[i], false);
    coinIcons[i].SetEffect(coinIconEffects[i]);
    coinLines[i] = text(102, COIN_LINE_Y[i], 8, "", blue20, false);
  }
  allCoinsLine = text(60, 269, 8, "", blue20, false);
  levelScoreLine = text(60, 314, 8, "", blue20, false);
  totalScoreLine = text(60, 364, 8, "", blue20, false);

  // Game over.
  CEffectSet* scores = r.GetScoresEffects();
  gameOverEffect = scores ? scores->Find("GAMEOVER") : nullptr;
  // The slot starts without an effect; ShowGameOver gives it one when the form is shown.
  gameOverSlot.Init(screen, 226, 200, false);

  // Level selection.
  levelNumberText = text(160, 126, 10, "", blue28, false);
  lockedNotice = text(106, 330, 10, "НЕ ДОСТУПЕН"_cp1251, rose28, false);
  // Made without an image; ShowSelectedLevel gives it the thumbnail of the chosen level. It stands
  // 3 pixels inside the frame's corner, at 125,165 against 122,162.
  thumbnailSprite = std::make_unique<CSprite>(screen, 125, 165, 10, nullptr, nullptr, false);
  thumbnailFrame = sprite(MENU_PIC_THUMBNAIL_FRAME, 122, 162, 9, false);
  leftArrow = sprite(MENU_PIC_ARROW_LEFT, 30, 174, 10, false);
  rightArrow = sprite(MENU_PIC_ARROW_RIGHT, 336, 174, 10, false);

  // The exit question.
  exitPicture = sprite(MENU_PIC_EXIT_PICTURE, 20, 86, 1, false);

  // Options.
  optionFlags[0] = sprite(MENU_PIC_FLAG_OFF, 471, 216, 10, false);
  optionFlags[1] = sprite(MENU_PIC_FLAG_OFF, 501, 283, 10, false);

  textPages = std::make_unique<CTextPages>(screen);
}

// Resets the sprites before releasing the images they point to: thumbnailSprite goes before
// thumbnails, and background before blankBackground. Afterwards the element pointers are null,
// which is what the early returns in the Show methods test for.
void CMenu::DestroyElements() {
  textPages.reset();
  exitPicture.reset();
  tallyPanel.reset();
  scoresPanel.reset();
  for (auto& f : optionFlags) f.reset();
  leftArrow.reset();
  rightArrow.reset();
  thumbnailFrame.reset();
  thumbnailSprite.reset();
  lockedNotice.reset();
  levelNumberText.reset();
  gameOverSlot.Release();
  totalScoreLine.reset();
  levelScoreLine.reset();
  allCoinsLine.reset();
  for (int i = 0; i < 3; ++i) {
    coinLines[i].reset();
    coinIcons[i].Release();
  }
  nameCursorText.reset();
  for (auto& row : scoreRows)
    for (auto& cell : row) cell.reset();
  scoreRule.reset();
  for (auto& h : scoreHeaders) h.reset();
  versionText.reset();
  makerLogo.reset();
  secondLogo.reset();
  for (auto& h : hintText) h.reset();
  for (auto& b : buttonTextSprite) b.reset();
  captionText.reset();
  for (auto& p : buttonPlate) p.reset();
  captionBar.reset();
  rightBottom.reset();
  rightTop.reset();
  bottomBar.reset();
  heroPicture.reset();
  levelView.reset();
  background.reset();
  for (CImage& t : thumbnails) t.Release();
  blankBackground.Release();
}

// Rebuilds all the thumbnails from the menu pack, dimming the levels not yet reached. The dimming
// is written into the pixels, so this has to run again after the highest available level changes
// for the pictures to follow.
void CMenu::BuildLevelThumbnails() {
  if (thumbnailSprite) thumbnailSprite->image = nullptr;  // rebuilt under it
  CPack* menuPack = pResources->GetMenuPack();
  int32_t highest = pGameProperty->GetMaxAvailableLevelIndex();
  char entry[64];
  for (int i = 1; i <= CAMPAIGN_LEVELS; ++i) {
    CImage& thumbnail = thumbnails[i - 1];
    thumbnail.Release();
    // A level whose picture is missing or not RGB565 is skipped below, so the old size must not
    // survive from an earlier build.
    thumbnail.width = thumbnail.height = thumbnail.pitch = 0;
    std::snprintf(entry, sizeof entry, kThumbnailFormat, i);
    CImage picture;
    if (!picture.LoadFromPack(menuPack, entry) || picture.format != IMG_FORMAT_RGB565) continue;
    if (!thumbnail.Create(picture.width, picture.height, picture.format)) continue;
    thumbnail.FillBytes(0);
    BlitCopy(thumbnail, picture, 0, 0);
    // highest counts from 0 while i counts from 1. With highest = 4, level 5 (index 4) stays
    // bright and level 6 (index 5) is dimmed.
    if (i - 1 > highest) DarkenHalf(thumbnail);  // a locked level looks dimmed
  }
  // Gives the sprite an image again, since its pointer was cleared before the old thumbnails were
  // released.
  ShowSelectedLevel();
}

// selectedLevel counts from 0, while levelEntry is indexed by the level number from 1. Bosses
// stand between the ordinary levels in the campaign, so the entry can't be computed by subtracting
// one: level 20 is entry 19, the first boss is entry 20 and level 21 is entry 21.
void CMenu::ShowSelectedLevel() {
  if (selectedLevel < 0 || selectedLevel >= CAMPAIGN_LEVELS) return;
  if (thumbnailSprite) thumbnailSprite->image = Loaded(thumbnails[selectedLevel]);
  const char* entryCaption = campaign[levelEntry[selectedLevel + 1]].caption;
  char numberText[CAMPAIGN_CAPTION_SIZE + 16];
  // A caption of up to three characters is taken as a bare number and gets the word for "level"
  // before it, as in "УРОВЕНЬ 57". A longer caption is shown as it stands.
  if (std::strlen(entryCaption) > 3)
    std::snprintf(numberText, sizeof numberText, "%s", entryCaption);
  else
    std::snprintf(numberText, sizeof numberText, "УРОВЕНЬ %s"_cp1251, entryCaption);
  if (levelNumberText) levelNumberText->SetText(numberText);
}

void CMenu::ShowLevelSelection(bool show) {
  // The elements are created and destroyed together, so testing one of them stands for the whole
  // group. The other Show methods rely on the same rule.
  if (!levelNumberText) return;
  levelNumberText->SetVisible(show);
  thumbnailSprite->SetVisible(show);
  thumbnailFrame->SetVisible(show);
  leftArrow->SetVisible(show);
  rightArrow->SetVisible(show);
  if (show) {
    // Both values count from 0. The notice is decided only here and ShowSelectedLevel doesn't
    // touch it, so a change of level while the form is up needs another call with show set.
    bool locked = selectedLevel > pGameProperty->GetMaxAvailableLevelIndex();
    lockedNotice->SetVisible(locked);
  } else {
    lockedNotice->SetVisible(false);
  }
}

void CMenu::SetArrow(CSprite* arrow, int normalPicture, int pressedPicture, bool pressed) {
  CImage* image = Loaded(pictures[pressed ? pressedPicture : normalPicture]);
  arrow->image = image;
  // The mask of the normal picture serves both states, so the pressed picture has to fit the same
  // outline. Without an image the mask goes too, or it would be drawn alone.
  arrow->mask = image ? Loaded(pictureMasks[normalPicture]) : nullptr;
}

void CMenu::ShowOptionFlags(bool show) {
  if (!optionFlags[0]) return;
  if (show) UpdateOptionFlags();
  for (auto& f : optionFlags) f->SetVisible(show);
}

// Index 0 is the sound option and index 1 the help option, matching the order of the sprites.
// Picture and mask are switched together, because the on and off flags each have their own.
void CMenu::UpdateOptionFlags() {
  if (!optionFlags[0]) return;
  bool on[2] = {pGameProperty->IsSoundEnabled(), pGameProperty->IsHelpEnabled()};
  for (int i = 0; i < 2; ++i) {
    int picture = on[i] ? MENU_PIC_FLAG_ON : MENU_PIC_FLAG_OFF;
    CImage* image = Loaded(pictures[picture]);
    optionFlags[i]->image = image;
    optionFlags[i]->mask = image ? Loaded(pictureMasks[picture]) : nullptr;
  }
}

// Only writes texts from the level's counters: it adds nothing to the score and shows nothing,
// which is left to ShowTally.
void CMenu::FillTally() {
  if (!level || !coinLines[0]) return;
  char line[96];
  int32_t collected = 0;
  for (int i = 0; i < 3; ++i) {
    // Lines for coins of the third, second and first kind, in that order.
    int32_t count = level->coinsTaken[2 - i];
    collected += count;
    // Four coins of the third kind give "4 * 50 = 200" on the first line.
    std::snprintf(line, sizeof line, "%d * %d = %d", count, COIN_POINTS[i], count * COIN_POINTS[i]);
    coinLines[i]->SetText(line);
  }
  // An empty text clears the line left by an earlier level in which all the coins were collected.
  allCoinsLine->SetText(collected == level->coinsPlaced ? "ВСЕ МОНЕТЫ СОБРАНЫ = БОНУС 1000"_cp1251 : "");
  std::snprintf(line, sizeof line, "ОЧКИ ЗА УРОВЕНЬ = %d"_cp1251, level->levelScore);
  levelScoreLine->SetText(line);
  std::snprintf(line, sizeof line, "ВСЕГО ОЧКОВ = %d"_cp1251, level->score);
  totalScoreLine->SetText(line);
}

void CMenu::ShowTally(bool show) {
  if (!coinLines[0]) return;
  tallyPanel->SetVisible(show);
  for (int i = 0; i < 3; ++i) {
    coinIcons[i].SetVisible(show);
    coinLines[i]->SetVisible(show);
  }
  allCoinsLine->SetVisible(show);
  levelScoreLine->SetVisible(show);
  totalScoreLine->SetVisible(show);
}

void CMenu::ShowGameOver(bool show) {
  // The slot holds the effect only while the form is shown. The effect may be null if it was not
  // found at creation.
  gameOverSlot.SetEffect(show ? gameOverEffect : nullptr);
  gameOverSlot.SetVisible(show);
}

void CMenu::RefreshHighScoreRows() {
  if (!scoreRows[0][0]) return;
  const int first = 0;
  for (int r = 0; r < HIGH_SCORES_COUNT; ++r) {
    int32_t entry = first + r;
    // The row being named is rose and the others blue. The default highlightedRow of -1 matches no
    // entry, so the whole table is then blue.
    CFont* font = entry == highlightedRow ? pResources->GetFontRose20() : pResources->GetFontBlue20();
    for (auto& cell : scoreRows[r]) cell->SetFont(font);
    scoreRows[r][0]->SetText(CHighScores::RankText(entry).c_str());
    scoreRows[r][1]->SetText(highScores.NameText(entry).c_str());
    scoreRows[r][2]->SetText(highScores.ScoreText(entry).c_str());
  }
}

void CMenu::ShowExitPicture(bool show) {
  if (exitPicture) exitPicture->SetVisible(show);
}

void CMenu::ShowHighScores(bool show) {
  if (!scoreRule) return;
  scoresPanel->SetVisible(show);
  for (auto& h : scoreHeaders) h->SetVisible(show);
  scoreRule->SetVisible(show);
  for (auto& row : scoreRows)
    for (auto& cell : row) cell->SetVisible(show);
  // The cursor appears only while a row of the table is being named, since its position is worked
  // out from that row.
  nameCursorText->SetVisible(show && highlightedRow >= 0 && highlightedRow < HIGH_SCORES_COUNT);
}

// Puts the underscore after the characters before the cursor, measuring their width in the rose
// font that the highlighted row uses. nameCursor must lie between 0 and HIGH_SCORE_NAME_LENGTH, as
// it is the number of bytes copied. In row 2 the cursor's y is 135 + 60 = 195, five pixels below
// the row's own y.
void CMenu::PlaceNameCursor() {
  char prefix[HIGH_SCORE_NAME_LENGTH + 1] = {};
  std::memcpy(prefix, typedName, static_cast<size_t>(nameCursor));
  CFont* rose20 = pResources->GetFontRose20();
  int width = rose20 ? rose20->GetTextWidth(prefix) : 0;
  nameCursorText->SetPosition(HIGH_SCORE_CURSOR_X + width,
                              HIGH_SCORE_CURSOR_Y + MENU_HIGH_SCORE_ROW_STEP * highlightedRow);
}

bool CMenu::LoadLevelFile(int32_t fileNumber) {
  char entry[64];
  std::snprintf(entry, sizeof entry, kLevelFileFormat, fileNumber);
  level->levelNumber = fileNumber;
  bool loaded = level->LoadLevel(entry);
  // Changes only after a successful load, whereas levelNumber is set before the attempt.
  if (loaded) playedFile = fileNumber;
  return loaded;
}

bool CMenu::LoadChosenLevel() {
  if (!level) return false;
  if (bonusRequest) {
    // Cleared before loading, so one request yields one bonus level and the next call goes back to
    // the campaign.
    bonusRequest = false;
    // The remainder runs from 0 to 19, which gives files 101 to 120; a remainder of 7 picks file
    // 107.
    return LoadLevelFile(BONUS_LEVEL_FIRST_FILE + GameRand() % BONUS_LEVEL_COUNT);
  }
  const SCampaignEntry& entry = campaign[campaignEntry];
  // Only ordinary levels raise the highest available index, which counts from 0: file 5 raises it
  // to 4. Boss files start at 121 and leave it alone.
  if (entry.fileNumber >= 1 && entry.fileNumber <= CAMPAIGN_LEVELS) {
    pGameProperty->RaiseMaxAvailableLevelIndex(entry.fileNumber - 1);
    LogFormat("Loading Level pGameProperty->GetMaxAvailableLevelIndex %d", pGameProperty->GetMaxAvailableLevelIndex());
  }
  // The level itself trades the boss and background packs when the boss or
  // the theme changes, and keeps them when they stay the same.
  return LoadLevelFile(entry.fileNumber);
}
