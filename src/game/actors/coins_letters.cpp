/*
 * Makes the coins and bonus letters that are thrown into the level and runs them until they are
 * removed. Both fall and bounce, and fade out when their lifetime ends. A letter that gets Collect
 * flies to its place in the word, rests there and then parks above the screen until WordComplete
 * brings it back. Update moves a letter from state to state by deadlines, while the level holds
 * the coin counts and the table of letters in play.
 */
#include "game/actors/coins_letters.h"

#include <cstdint>
#include <cstdio>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/random.h"
#include "game/actors/hero.h"
#include "game/level.h"
#include "hints/game_events.h"
#include "resources/properties.h"

namespace {

CEffectSet* BonusesSet() { return pResources ? pResources->GetBonusesEffects() : nullptr; }

int Ix(float v) { return TruncPos(v); }

// Letters count from 1, so this guards every array access at index - 1.
bool ValidLetter(int32_t index) { return index >= 1 && index <= LEVEL_LETTERS; }

// Coins and letters are thrown out the same way: they fall and bounce at half speed.
void Throw(CPersonage& a, float x, float y, float vx, float vy) {
  a.x = x;
  a.y = y;
  a.vx = vx;
  a.vy = vy;
  a.ax = 0;
  a.ay = GRAVITY;
  a.bounce = 0.5f;
}

}  // namespace

// --- CCoin ---

CCoin::CCoin(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_COIN) {
  // Both tables share the index coinType, so their order has to match.
  static const char* const kCoinNames[3] = {"BONUS_COIN1", "BONUS_COIN2", "BONUS_COIN3"};
  static const char* const kFadeNames[3] = {"BONUS_COIN1_DISAPPEAR", "BONUS_COIN2_DISAPPEAR",
                                            "BONUS_COIN3_DISAPPEAR"};
  Throw(*this, x, y, vx, vy);
  const int32_t now = static_cast<int32_t>(Now());
  state = COIN_LYING;
  stateTime = now;
  coinType = GameRand() % 3;
  CEffectSet* set = BonusesSet();
  coinFx = FindEffect(set, kCoinNames[coinType]);
  fadeFx = FindEffect(set, kFadeNames[coinType]);
  // coinsPlaced is only added to here, while the destructor takes the coin off coinsAlive again.
  ++level->coinsPlaced;
  ++level->coinsAlive;
  slot.Init(level->screen, Ix(x), Ix(y), true);
  slot.SetEffect(coinFx);
  // Coins do not spin in step.
  slot.SetStartTime(static_cast<uint32_t>(now - GameRand() % 10000));
}

CCoin::~CCoin() {
  slot.Release();
  --level->coinsAlive;
}

// The turn at the outer columns looks at the direction as well as the place. A coin at x = 30 with
// vx = 0.1 is already on its way back and keeps going, where a test of x alone would flip it on
// every frame.
void CCoin::Update() {
  const int32_t now = static_cast<int32_t>(Now());
  if (state == COIN_LYING) {
    // Landing or bouncing clinks; lying still on a floor does not.
    if (vy != 0 && hitSolid) SoundPlay(SND_COIN_FALL);
    if (now - stateTime > TuningInt(COIN_LIVE_TIME)) {
      // The fading test below sees the new state at once, so the fade effect starts in this frame.
      state = COIN_FADING;
      stateTime = now;
      pGameEvents->OnTakeCoin();
    }
  }
  if (state == COIN_FADING) {
    slot.SetEffect(fadeFx);
    if (now - stateTime > COIN_FADE_MS) removeMe = 1;
  }
  // Coins stay within the outer columns.
  if ((vx < 0 && x < 32) || (vx > 0 && x > 608)) vx = -vx;
  slot.SetPosition(Ix(x), Ix(y));
}

// --- CLetter ---

CLetter::CLetter(CLevel* level, float x, float y, float vx, float vy, int32_t letterIndex)
    : CPersonage(level, KIND_LETTER) {
  static const char letterChars[] = "BONUS";
  this->letterIndex = letterIndex;
  // Index 3 gives the letter N and so the effect "BONUS_BONUS_N". An invalid index leaves all
  // effects null, takes x = 320 as its place and is never entered in the level's table.
  if (ValidLetter(letterIndex)) {
    const char c = letterChars[letterIndex - 1];
    char name[32];
    CEffectSet* set = BonusesSet();
    snprintf(name, sizeof name, "BONUS_BONUS_%c", c);
    letterFx = FindEffect(set, name);
    snprintf(name, sizeof name, "BONUS_BONUS_%c_END", c);
    letterEndFx = FindEffect(set, name);
    snprintf(name, sizeof name, "BONUS_BONUS_%c_COLLECT", c);
    letterCollectFx = FindEffect(set, name);
    wordCollectFx = FindEffect(set, "BONUS_BONUS_COLLECT");
    bornFx = FindEffect(set, "BONUS_BONUS_BORN");
  }
  Throw(*this, x, y, vx, vy);
  wraps = 0;
  collected = 0;
  const int32_t slotX = ValidLetter(letterIndex) ? kLetterSlotX[letterIndex - 1] : 320;
  parkX = restX = slotX;
  parkY = LETTER_PARK_Y;
  restY = LETTER_REST_Y;
  mainSlot.Init(level->screen, Ix(x), Ix(y), true);
  collectSlot.Init(level->screen, Ix(x), Ix(y), true);
  bornSlot.Init(level->screen, Ix(x), Ix(y), true);
  SetState(LETTER_ON_FIELD, TuningInt(COIN_LIVE_TIME));
  if (ValidLetter(letterIndex)) {
    level->letterInPlay[letterIndex - 1] = 1;
    level->letters[letterIndex - 1] = this;
  }
}

CLetter::~CLetter() {
  mainSlot.Release();
  collectSlot.Release();
  bornSlot.Release();
  // A newer letter with the same index may have taken over the entry. The comparison keeps an
  // older one from clearing it.
  if (ValidLetter(letterIndex) && level->letters[letterIndex - 1] == this) {
    level->letterInPlay[letterIndex - 1] = 0;
    level->letters[letterIndex - 1] = nullptr;
  }
}

void CLetter::SetState(int32_t s, int32_t duration) {
  // Asking for the current state again does not push the deadline back.
  if (s == state) return;
  state = s;
  if (duration < 0) {
    deadline = -1;
    return;
  }
  // A huge tuned lifetime ends at the end of the clock's range.
  const int64_t end = int64_t(static_cast<int32_t>(Now())) + duration;
  deadline = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

bool CLetter::Expired() const { return deadline >= 0 && static_cast<int32_t>(Now()) > deadline; }

// Called on every frame of a resting or parked letter, which removes what the flight overshot and
// keeps it still.
void CLetter::PlaceAt(int32_t px, int32_t py) {
  x = static_cast<float>(px);
  y = static_cast<float>(py);
  vx = vy = 0;
}

void CLetter::Collect() {
  kind = KIND_INERT;
  SetState(LETTER_FLYING_DOWN, LETTER_FLIGHT_MS);
  // Without gravity, walls and touches the letter flies in a straight line to its place.
  ax = ay = 0;
  hitsGrid = 0;
  touchesActors = 0;
  collected = 1;
  // The 1000 matches LETTER_FLIGHT_MS. From (120, 408) to N's place at (320, 108) this gives 0.2
  // and -0.3 px/ms.
  vx = (restX - x) / 1000.0f;
  vy = (restY - y) / 1000.0f;
}

void CLetter::FlyUp() {
  kind = KIND_INERT;
  SetState(LETTER_FLYING_UP, LETTER_FLIGHT_MS);
  // From the rest point vx is 0, as both points share one x, and vy is (-50 - 108) / 1000 = -0.158
  // px/ms.
  vx = (parkX - x) / 1000.0f;
  vy = (parkY - y) / 1000.0f;
}

void CLetter::WordComplete() {
  kind = KIND_INERT;
  // Works from any other state: Update puts the letter straight on its rest point, even if it was
  // parked off the screen.
  SetState(LETTER_WORD_COMPLETE, LETTER_WORD_MS);
}

void CLetter::Update() {
  switch (state) {
    case 0:
      SetState(LETTER_ON_FIELD, TuningInt(COIN_LIVE_TIME));
      break;
    case LETTER_ON_FIELD:
      mainSlot.SetEffect(letterFx);
      if (Expired()) {
        SetState(LETTER_FADING, LETTER_FADE_MS);
        pGameEvents->OnTakeLetter();
      }
      break;
    case LETTER_FADING:
      mainSlot.SetEffect(letterEndFx);
      // Gravity is still set on a fading letter, so the velocity has to be cleared on every frame.
      vx = vy = 0;
      if (Expired()) removeMe = 1;
      break;
    case LETTER_FLYING_DOWN:
      mainSlot.SetEffect(letterFx);
      if (Expired()) SetState(LETTER_RESTING, LETTER_REST_MS);
      break;
    case LETTER_RESTING:
      mainSlot.SetEffect(letterFx);
      PlaceAt(restX, restY);
      if (Expired()) FlyUp();
      break;
    case LETTER_FLYING_UP:
      mainSlot.SetEffect(letterFx);
      if (Expired()) {
        // A parked letter has no deadline and waits here until another call changes its state.
        SetState(LETTER_PARKED, -1);
        PlaceAt(parkX, parkY);
      }
      break;
    case LETTER_PARKED:
      mainSlot.SetEffect(letterFx);
      PlaceAt(parkX, parkY);
      break;
    case LETTER_WORD_COMPLETE:
      mainSlot.SetEffect(letterCollectFx);
      PlaceAt(restX, restY);
      if (Expired()) {
        removeMe = 1;
        // Each of the five letters gets here, normally in the same frame;
        // only the first level-up changes the hero.
        if (level->hero) level->hero->LevelUp();
        level->bonusEarned = 1;
        SoundPlay(SND_BONUS_LEVEL);
      }
      break;
    default:
      break;
  }
  if (state == LETTER_WORD_COMPLETE) {
    collectSlot.SetPosition(Ix(x), Ix(y));
    collectSlot.SetEffect(wordCollectFx);
  }
  // Tested after the switch, so the birth effect goes in the same frame in which the letter leaves
  // the field.
  if (state == LETTER_ON_FIELD) {
    bornSlot.SetPosition(Ix(x), Ix(y));
    bornSlot.SetEffect(bornFx);
  } else {
    bornSlot.SetEffect(nullptr);
  }
  mainSlot.SetPosition(Ix(x), Ix(y));
}
