// The HUD panels and texts, the intro caption with the level digits, the
// framed hint window, the boss life row and the bonus level's clock.
#include <cstdio>
#include <cstring>

#include "assets/resources.h"
#include "core/cp1251.h"
#include "core/random.h"
#include "effects/effect_set.h"
#include "game/actors/bombs.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "graphics/screen.h"
#include "resources/pack.h"
#include "resources/properties.h"

namespace {

// One digit place is 784 pixels: 1568 bytes of RGB565 picture and 784 bytes of alpha mask, the two
// sizes StartCaption copies.
constexpr int CAPTION_PIXELS = 28 * 28;
constexpr int HINT_X = 86;
constexpr int HINT_Y = 100;
constexpr int HINT_LAYER = 199;

// An image for a sprite, or none when it did not load.
CImage* Shown(CImage& image) { return image.pixels ? &image : nullptr; }

}  // namespace

// Runs once, from the constructor. These sprites and slots last until the destructor, so Clear
// leaves them in place between levels.
void CLevel::CreateHud() {
  CPack* game = pResources ? pResources->GetGamePack() : nullptr;
  for (int i = 0; i < 6; ++i) hudImages[i].LoadFromPack(game, kHudImageNames[i]);
  static const int kPanelX[3] = {0, 220, 458};
  // The names come as picture and mask pairs, so panel 1 takes images 2 and 3.
  for (int i = 0; i < 3; ++i)
    hudPanels[i] = new CSprite(screen, kPanelX[i], 21, 1, Shown(hudImages[2 * i]), Shown(hudImages[2 * i + 1]), true);
  CFont* font = pResources ? pResources->GetFontBlue20() : nullptr;
  static const int kTextX[3] = {35, 235, 470};
  for (int i = 0; i < 3; ++i) hudTexts[i] = new CTextSprite(screen, kTextX[i], 30, 2, "", font, true);

  CEffectSet* bossAll = pResources ? pResources->GetBossAllEffects() : nullptr;
  CEffectData* cell = FindEffect(bossAll, "BOSS_LIVE_CELL");
  for (CEffectSlot*& slot : bossLifeCells) {
    slot = new CEffectSlot;
    slot->Init(screen, 0, 0, false);
    slot->SetEffect(cell);
  }
}

void CLevel::SetHud(const char* caption, int32_t newScore, int32_t newLives) {
  score = newScore;
  lives = newLives;
  // The extra zeroed char ends the text when the caption fills all LEVEL_CAPTION_CHARS, because
  // strncpy writes no terminator then.
  char text[LEVEL_CAPTION_CHARS + 1] = {};
  if (caption) std::strncpy(text, caption, LEVEL_CAPTION_CHARS);
  if (hudTexts[0]) hudTexts[0]->SetText(text);
  if (hudTexts[1]) {
    char line[64];
    std::snprintf(line, sizeof line, "ОЧКИ %8d"_cp1251, score);
    hudTexts[1]->SetText(line);
  }
  UpdateLivesText();
}

void CLevel::UpdateLivesText() {
  if (!hudTexts[2]) return;
  char line[64];
  // Shows the lives in reserve, without the one being played: 10 lives show 9, and 1 or fewer show
  // 0.
  std::snprintf(line, sizeof line, "ЖИЗНИ %d"_cp1251, lives < 1 ? 0 : lives - 1);
  hudTexts[2]->SetText(line);
}

void CLevel::ResetGame() {
  score = 0;
  lives = 10;
  nextLifeScore = 10000;
}

void CLevel::ShowBossLives(bool hit) {
  int32_t n = boss ? boss->lives : 0;
  if (n < 0) n = 0;
  // A boss with more lives than cells shows a full, centred row.
  const int32_t shown = n < LEVEL_BOSS_LIFE_CELLS ? n : LEVEL_BOSS_LIFE_CELLS;
  // Five shown cells start at (640 - 150) / 2 = 245. A hit keeps the old left edge, so the
  // remaining cells do not shift as the row gets shorter.
  if (boss && !hit) bossLifeX = (640 - 30 * shown) / 2;
  for (int i = 0; i < LEVEL_BOSS_LIFE_CELLS; ++i) {
    if (!bossLifeCells[i]) continue;
    bossLifeCells[i]->SetVisible(i < n);
    bossLifeCells[i]->SetPosition(bossLifeX + 30 * i, 62);
  }
  // The vanishing cell plays just right of those that remain, so the boss's lives must be lowered
  // before this call: from 245 with 4 left it appears at 365.
  if (hit) NewActor<CPersonageTemp>(this, bossLifeX + 30 * shown, 62, bossLifeHideEffect, 550);
}

void CLevel::StartCaption() {
  // A slot leaves its running animation alone when given the same effect, so it is emptied first
  // to make a repeated caption start again.
  captionSlot.SetEffect(nullptr);
  CEffectData* effect = nullptr;
  if (levelType == LEVEL_TYPE_BOSS) {
    effect = captionEffects[5];
  } else if (levelType == LEVEL_TYPE_BONUS) {
    effect = captionEffects[6];
  } else {
    // The digits go into the very pictures the caption effects draw, left-aligned.
    // A level of no number (one played from the editor) shows none.
    char digits[16] = {};
    // The zeroed buffer marks unused places: level 7 gives '7' and two zero chars, which the loop
    // below treats as blanks.
    if (levelNumber > 0) std::snprintf(digits, sizeof digits, "%d", levelNumber);
    for (int k = 0; k < 3; ++k) {
      const char ch = digits[k];
      const bool isDigit = ch >= '0' && ch <= '9';
      if (isDigit) {
        const int d = ch - '0';
        if (captionImages[k] && digitImages[d])
          std::memcpy(captionImages[k] + IMG_HEADER_SIZE, digitImages[d] + IMG_HEADER_SIZE, CAPTION_PIXELS * 2);
        if (captionMasks[k] && digitMasks[d])
          std::memcpy(captionMasks[k] + IMG_HEADER_SIZE, digitMasks[d] + IMG_HEADER_SIZE, CAPTION_PIXELS);
      } else if (captionMasks[k]) {
        // The pictures are shared by all levels, so an unused place must be blanked or level 7
        // would still show the second digit of level 12.
        std::memset(captionMasks[k] + IMG_HEADER_SIZE, 0, CAPTION_PIXELS);
      }
    }
    // Entries 0 to 4 are the ordinary level captions, and one of them is picked at random.
    effect = captionEffects[GameRand() % 5];
  }
  captionSlot.SetEffect(effect);
}

void CLevel::OpenHintWindow() {
  // The frame is 10 percent taller than the page. A 200 pixel page gives 220; with top and bottom
  // of 40 and a middle of 50, three middles are stacked and the frame ends at 230.
  const int total = static_cast<int>(1.1 * hintPages.GetPageHeight());
  CImage& top = hintImages[4];
  CImage& middle = hintImages[2];
  CImage& bottom = hintImages[0];
  hintWindow.push_back(new CSprite(screen, HINT_X, HINT_Y, HINT_LAYER, Shown(top), Shown(hintImages[5]), true));
  int y = top.height;
  // Pieces below the screen would show nothing: the frame stops there.
  while (total - bottom.height - y > 0 && middle.height > 0 && y + HINT_Y < SCREEN_HEIGHT) {
    hintWindow.push_back(
        new CSprite(screen, HINT_X, y + HINT_Y, HINT_LAYER, Shown(middle), Shown(hintImages[3]), true));
    // The loop requires a middle height above 0 because y would otherwise stay here forever.
    y += middle.height;
  }
  hintWindow.push_back(new CSprite(screen, HINT_X, y + HINT_Y, HINT_LAYER, Shown(bottom), Shown(hintImages[1]), true));
}

void CLevel::CloseHintWindow() {
  // The vector holds owning raw pointers, so the sprites are deleted before it is cleared. With no
  // window open this does nothing, which lets Clear call it each time.
  for (CSprite* sprite : hintWindow) delete sprite;
  hintWindow.clear();
  hintPages.ShowPage(-1);
}

void CLevel::BonusLevelStep() {
  const int32_t now = static_cast<int32_t>(Now());
  if (now - lastBonusSpawn > TuningInt(BONUS_LEVEL_COIN_APEARANCE_PERIOD)) {
    // Stored before the search, so a failed search waits a whole period instead of trying again on
    // the next step.
    lastBonusSpawn = now;
    int32_t col = 0, row = 0, code = 0;
    if (bonusTimeLeft > 0 && FindBonusSpot(col, row, code)) {
      // The draw of 0 to 99 becomes -50 to 49, a sideways speed of about -0.071 to 0.07 pixels per
      // millisecond.
      const float vx = static_cast<float>(GameRand() % 100 - 50) / 700.0f;
      NewActor<CCoin>(this, static_cast<float>(LEVEL_CELL_SIZE * col + 16), static_cast<float>(LEVEL_CELL_SIZE * (row + 1)),
                      vx, -0.32f);
    }
  }
  // Computed anew from the start time, so uneven frames add no drift. The display drops the
  // fraction: 9999 ms shows 09, and the last second shows 00.
  bonusTimeLeft = bonusStart - now + BONUS_LEVEL_MS;
  if (bonusTimeLeft > 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", bonusTimeLeft / 1000);
    timerText.SetText(text);
    timerText.SetVisible(true);
    return;
  }
  // Time is up: the level waits for the last coin, then the hero leaves.
  if (coinsAlive > 0) return;
  if (hero) hero->LevelUp();
  timerText.SetVisible(false);
}
