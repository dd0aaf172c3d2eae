// Items in the cells: the hero's pick-ups and what the bonuses do, the magic
// fireball rain, bomb, bonus and sprite-monster spawning, the cell timers,
// and the loot a killed monster drops.
#include <cstdint>

#include "audio/sound.h"
#include "core/random.h"
#include "game/actors/bombs.h"
#include "game/actors/coins_letters.h"
#include "game/actors/fireballs.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level.h"
#include "hints/game_events.h"
#include "resources/properties.h"

namespace {

// Codes 1 to 5 are bombs and 6 to 15 are bonuses; 0 is an empty cell and must not count as a bomb.
bool IsBombCode(int code) { return code >= 1 && code <= 5; }

}  // namespace

// A bomb is taken only by a hero who carries none, while a bonus is taken whatever he carries.
// Taking an item empties both the layer cell and its slot.
void CLevel::HeroPickups() {
  if (!hero || hero->state == HS_DYING) return;
  const int32_t col = TruncPos(hero->x) / LEVEL_CELL_SIZE, row = TruncPos(hero->y) / LEVEL_CELL_SIZE;
  // Division truncates toward zero, so a hero slightly left of or above the field also gives
  // column or row 0. The test rejects those along with everything past the grid.
  if (!(col > 0 && col < LEVEL_COLS && row > 0 && row < LEVEL_ROWS)) return;
  const int i = row * LEVEL_COLS + col;
  const int c = layers[LAYER_ITEMS][i];
  if (!c) return;

  if (hero->bombCount == 0) {
    pGameEvents->OnTakeBonus(c);
    layers[LAYER_ITEMS][i] = 0;
    cellSlot[i]->SetEffect(nullptr);
    if (IsBombCode(c)) {
      SoundPlay(SND_HERO_BOMB);
      hero->bombKind = c;
      hero->bombCount = 1;
      // A carried bomb no longer counts against maxBombs, so SpawnItems may place another.
      --bombsOnField;
    }
  }
  if (c < 6) return;
  pGameEvents->OnTakeBonus(c);
  layers[LAYER_ITEMS][i] = 0;
  cellSlot[i]->SetEffect(nullptr);
  switch (c) {
    case 6: hero->GiveJumper(); break;
    case 7: hero->GiveSpeed(); break;
    case 8:
      SoundPlay(SND_HERO_BONUS_THREEBOMBS);
      // This replaces what the hero holds: one bomb of kind 4 becomes three of kind 1.
      hero->bombKind = 1;
      hero->bombCount = 3;
      break;
    case 9: hero->GiveShield(); break;
    case 10:
      SoundPlay(SND_HERO_BONUS_MAGIC);
      // A second pick-up adds to the shots still due. Restarting the clock below makes the next
      // fireball wait a full period.
      magicShotsLeft = Saturated(int64_t(magicShotsLeft) + TuningInt(HERO_BONUS_MAGIC_COUNT));
      lastMagicShot = static_cast<int32_t>(Now());
      break;
    case 11:
    case 13:
      SoundPlay(c == 11 ? SND_HERO_BONUS_FREEZE : SND_HERO_BONUS_MAGNET);
      for (int32_t k = 0; k < actorCount; ++k) {
        // Only kinds 2 to 8 are affected; an actor of another kind is passed over even if its
        // class derives from CMonster.
        if (!actors[k] || !IsMonsterKind(actors[k]->kind)) continue;
        if (CMonster* monster = dynamic_cast<CMonster*>(actors[k])) c == 11 ? monster->Freeze() : monster->Magnetize();
      }
      break;
    case 12: hero->GiveFire(); break;
    case 14: hero->LevelUp(); break;
    case 15:
      hero->ShowExtraLife();
      ++lives;
      UpdateLivesText();
      break;
    default: break;
  }
}

void CLevel::MagicRain() {
  const int32_t now = static_cast<int32_t>(Now());
  if (magicShotsLeft <= 0 || now - lastMagicShot <= TuningInt(HERO_BONUS_MAGIC_PERIOD)) return;
  lastMagicShot = now;
  // The three draws in this order.
  const float vy = static_cast<float>(GameRand() % 20 + 45) / 100.0f;
  const float vx = static_cast<float>(GameRand() % 20 - 10) / 160.0f;
  const float x = static_cast<float>(GameRand() % 640);
  // The fireball starts 10 pixels above the field and falls at 0.45 to 0.64 pixels per
  // millisecond, drifting sideways at -0.0625 to about 0.056.
  NewActor<CBlueFireball>(this, x, -10.0f, vx, vy);
  // A shot refused by a full actor list is spent too, so the rain ends after the planned number of
  // tries.
  --magicShotsLeft;
}

// Starts the cell cycle that StepItemCells carries on. The code must be 1 to 15, because code - 1
// indexes the block of appearing effects: code 6 uses the sixth.
void CLevel::PlaceSpawnedItem(int cell, int code) {
  cellTimer[cell] = 1000;
  cellState[cell] = CELL_APPEARING;
  layers[LAYER_ITEMS][cell] = static_cast<uint8_t>(code);
  cellSlot[cell]->SetEffect(effectIds[ITEM_FX_APPEARING + code - 1]);
}

void CLevel::SpawnItems() {
  const int32_t now = static_cast<int32_t>(Now());
  int32_t col = 0, row = 0, code = 0;
  if ((levelType == LEVEL_TYPE_NORMAL || levelType == LEVEL_TYPE_BOSS) && bombsOnField < maxBombs &&
      (now - lastBombSpawn > TuningInt(BOMB_APEARANCE_PERIOD) || bombsOnField == 0)) {
    // The period restarts even if no spot is found, but with no bomb on the field the period is
    // ignored and the search runs again on the next step.
    lastBombSpawn = now;
    if (FindBombSpot(col, row, code)) {
      SoundPlay(SND_BOMB_BORN);
      PlaceSpawnedItem(row * LEVEL_COLS + col, code);
      ++bombsOnField;
    }
  }
  // Boss levels get bombs only; bonuses and sprite monsters need a normal level.
  if (levelType != LEVEL_TYPE_NORMAL) return;
  if (now - lastBonusSpawn > TuningInt(BONUS_APEARANCE_PERIOD)) {
    lastBonusSpawn = now;
    if (FindBonusSpot(col, row, code)) {
      SoundPlay(SND_BONUS_BORN);
      PlaceSpawnedItem(row * LEVEL_COLS + col, code);
      NewActor<CPersonageTemp>(this, LEVEL_CELL_SIZE * col + 16, LEVEL_CELL_SIZE * (row + 1),
                               effectIds[ITEM_FX_BONUS_BORN], 550);
    }
  }
  if (now - lastSpriteMonster > TuningInt(MONSTER_SPRITE_BORN_PERIOD)) {
    lastSpriteMonster = now;
    NewActor<CMonsterSprite>(this);
  }
}

// Moves each item from appearing through lying to vanishing and then empties the cell. A stage
// ends when its timer drops below 0, so a timer of exactly 0 lasts one more step.
void CLevel::StepItemCells(int32_t dt) {
  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      const int i = row * LEVEL_COLS + col;
      const int c = layers[LAYER_ITEMS][i];
      if (!c) {
        // Whatever code empties the layer cell, its picture goes here at the latest.
        cellSlot[i]->SetEffect(nullptr);
        continue;
      }
      // The timer may hold any live time of the tuning file.
      cellTimer[i] = Saturated(int64_t(cellTimer[i]) - dt);
      if (cellTimer[i] >= 0) continue;
      switch (cellState[i]) {
        case CELL_APPEARING:
          cellTimer[i] = TuningInt(IsBombCode(c) ? BOMB_LIVE_TIME : BONUS_LIVE_TIME);
          cellState[i] = CELL_LYING;
          cellSlot[i]->SetEffect(effectIds[ITEM_FX_LYING + c - 1]);
          break;
        case CELL_LYING:
          cellTimer[i] = 950;
          cellState[i] = CELL_VANISHING;
          cellSlot[i]->SetEffect(effectIds[ITEM_FX_VANISHING + c - 1]);
          break;
        case CELL_VANISHING:
          // Counts a bomb that ran out of time; one that the hero took was already counted in
          // HeroPickups.
          if (IsBombCode(c)) --bombsOnField;
          layers[LAYER_ITEMS][i] = 0;
          cellSlot[i]->SetEffect(nullptr);
          break;
        default: break;
      }
    }
  }
}

int32_t CLevel::ChooseLetter() {
  // A frequency below 1 (a damaged tuning file) drops no letters at all.
  const int32_t n = TuningInt(LETTER_APEARANCE_FREQ);
  // With a frequency of 5, one draw in five goes on to choose a letter. The test for n below 1
  // must come first, or the remainder could divide by zero.
  if (n < 1 || GameRand() % n != 0) return 0;
  int32_t candidates[LEVEL_LETTERS];
  int count = 0;
  for (int i = 0; i < LEVEL_LETTERS; ++i)
    if (!letterInPlay[i]) candidates[count++] = i + 1;
  if (!count) return 0;
  // Letters are numbered from 1, which leaves 0 free to mean none. Those in play are not
  // candidates, so with 1 and 3 out the choice starts at 2 and 4.
  return candidates[GameRand() % count];
}

void CLevel::DropLoot(int32_t x, int32_t y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The coins fan out up and left, straight up, and up and right, the middle one fastest.
  NewActor<CCoin>(this, fx, fy, -0.14f, -0.38f);
  NewActor<CCoin>(this, fx, fy, 0.0f, -0.42f);
  NewActor<CCoin>(this, fx, fy, 0.14f, -0.38f);
  if (levelType != LEVEL_TYPE_NORMAL) return;
  const int32_t letter = ChooseLetter();
  if (!letter) return;
  // vy is drawn first.
  const float vy = -static_cast<float>(GameRand() % 200 + 200) / 1000.0f;
  const float vx = static_cast<float>(GameRand() % 100 - 50) / 1000.0f;
  // The letter rises at 0.2 to 0.399 pixels per millisecond and drifts sideways at -0.05 to 0.049.
  NewActor<CLetter>(this, fx, fy, vx, vy, letter);
}
