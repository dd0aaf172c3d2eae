// The rules applied to touching pairs, scoring with its extra lives, and the
// end-of-level checks of normal and boss levels.
#include <cstdio>

#include "audio/sound.h"
#include "core/cp1251.h"
#include "game/actors/bombs.h"
#include "game/actors/bosses.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"
#include "game/level.h"
#include "hints/game_events.h"

namespace {

bool IsMonsterOrSprite(uint32_t kind) { return IsMonsterKind(kind) || kind == KIND_MONSTER_SPRITE; }

// The kind alone does not prove the class: an actor that is no CMonster is left alone.
void KillWithLoot(CPersonage* actor) {
  if (CMonster* monster = dynamic_cast<CMonster*>(actor)) monster->Kill(true);
}

}  // namespace

void CLevel::AddScore(int32_t points) {
  levelScore += points;
  score += points;
  if (hudTexts[1]) {
    char text[64];
    std::snprintf(text, sizeof text, "ОЧКИ %8d"_cp1251, score);
    hudTexts[1]->SetText(text);
  }
  // Strictly above, and one life per call: with nextLifeScore at 10000, a score of 10000 gives
  // nothing, 10050 gives a life and sets 20000. A larger jump gets its further lives on later
  // calls.
  if (score > nextLifeScore) {
    ++lives;
    nextLifeScore += 10000;
    UpdateLivesText();
  }
}

void CLevel::LoseLife(CHero* victim) {
  --lives;
  UpdateLivesText();
  if (victim) victim->Die();
}

void CLevel::ApplyTouchRules() {
  for (int32_t k = 0; k < pairCount; ++k) {
    CPersonage* p = pairs[k].first;
    CPersonage* q = pairs[k].second;
    if (!p || !q) continue;
    CHero* h = dynamic_cast<CHero*>(p);

    // Each test reads the kinds as they are now: a hero that died in an
    // earlier rule has kind 0 and matches nothing more.
    if (p->kind == KIND_HERO && q->kind == KIND_COIN) {
      pGameEvents->OnTakeCoin();
      q->removeMe = 1;
      SoundPlay(SND_HERO_COIN);
      const CCoin* coin = dynamic_cast<CCoin*>(q);
      // A failed cast or a type outside 0 to 2 counts as type 2, which keeps both array indexes in
      // range and pays 50 points.
      const int32_t type = coin && coin->coinType >= 0 && coin->coinType <= 2 ? coin->coinType : 2;
      static const int32_t kPoints[3] = {150, 75, 50};
      ++coinsTaken[type];
      AddScore(kPoints[type]);
      CEffectData* popup = h ? (type == 0 ? h->scoreCoin1 : type == 1 ? h->scoreCoin2 : h->scoreCoin) : nullptr;
      NewActor<CPersonageTemp>(this, TruncPos(p->x), TruncPos(p->y), popup, 1350);
    }
    if (p->kind == KIND_HERO && q->kind == KIND_LETTER) {
      pGameEvents->OnTakeLetter();
      SoundPlay(SND_HERO_BONUS_LETTER);
      // Every letter taken so far hops into its place again with the new one.
      for (CLetter* letter : letters)
        if (letter && letter != q && letter->state != LETTER_ON_FIELD) letter->Collect();
      if (CLetter* letter = dynamic_cast<CLetter*>(q)) letter->Collect();
    }
    if (p->kind == KIND_HERO && IsMonsterOrSprite(q->kind)) {
      const CMonster* monster = dynamic_cast<CMonster*>(q);
      // fire is tested before shield, so a hero with both kills. Otherwise a shield or a frozen
      // monster makes the touch harmless; a KIND_MONSTER_SPRITE actor that is no CMonster never
      // counts as frozen.
      if (h && h->fire)
        KillWithLoot(q);
      else if (!(h && h->shield) && !(monster && monster->frozen))
        LoseLife(h);
    }
    if (p->kind == KIND_HERO && (q->kind == KIND_ENEMY_SHOT || q->kind == KIND_BOSS)) {
      // fire gives no protection here; only shield does.
      if (!(h && h->shield)) LoseLife(h);
    }
    // TouchDetection sorts each pair by kind, hence two rules: monster kinds are looked for in
    // first place, KIND_MONSTER_SPRITE in second.
    if (IsMonsterKind(p->kind) && (q->kind == KIND_BOOM || q->kind == KIND_BLUE_FIREBALL)) KillWithLoot(p);
    if ((p->kind == KIND_BOOM || p->kind == KIND_BLUE_FIREBALL) && q->kind == KIND_MONSTER_SPRITE) KillWithLoot(q);
  }
}

void CLevel::CheckLevelEnd() {
  bool allPresent = true, allArrived = true, allCollected = true;
  // allArrived is cleared only by letters that are present, so it means something only together
  // with allPresent, which also proves that the pointers used after the loop are not null.
  for (int i = 0; i < LEVEL_LETTERS; ++i) {
    CLetter* letter = letters[i];
    const bool present = letterInPlay[i] && letter;
    if (!present) allPresent = false;
    if (present && letter->state != LETTER_RESTING) allArrived = false;
    if (!letter || !letter->collected) allCollected = false;
  }
  if (allPresent && allArrived)
    for (CLetter* letter : letters) letter->WordComplete();

  for (int32_t i = 0; i < actorCount; ++i) {
    const CPersonage* a = actors[i];
    if (!a) continue;
    if (IsMonsterOrSprite(a->kind) || a->kind == KIND_COIN || a->kind == KIND_LETTER) return;
  }
  // With every letter collected, no Win is called from here.
  if (!allCollected && hero) hero->Win();
}

void CLevel::CheckBossEnd() {
  if (boss && boss->lives == 0) {
    for (int32_t i = 0; i < actorCount; ++i) {
      if (!actors[i] || !IsMonsterKind(actors[i]->kind)) continue;
      if (CMonster* monster = dynamic_cast<CMonster*>(actors[i])) monster->Kill(false);
    }
  }
  // Only coins hold back the win here; monsters still listed do not.
  if (!bossDefeated || !hero) return;
  for (int32_t i = 0; i < actorCount; ++i)
    if (actors[i] && actors[i]->kind == KIND_COIN) return;
  hero->Win();
}
