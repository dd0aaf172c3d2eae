// UpdateFrame: the three phases of a level, the movement pass against the
// platform grid, the deletion pass and the touch detection.
#include <cmath>

#include "assets/resources.h"
#include "core/input.h"
#include "game/actors/personage.h"
#include "game/level.h"
#include "game/movement.h"
#include "graphics/screen.h"
#include "hints/game_events.h"

namespace {

// Clears the bit as it reports it, so one press answers one caller; the other bits of dwKeys stay
// as they are.
bool TakeKey(uint32_t bit) {
  if (!(dwKeys.load(std::memory_order_relaxed) & bit)) return false;
  dwKeys.fetch_and(~bit, std::memory_order_relaxed);
  return true;
}

}  // namespace

void CLevel::UpdateFrame() {
  if (phase == PHASE_INTRO) {
    if (captionPending) {
      StartCaption();
      const int32_t key = levelType == LEVEL_TYPE_BOSS ? 121 : levelType == LEVEL_TYPE_BONUS ? 101 : levelNumber;
      const std::string page = pGameEvents->GetCaptionHint(key);
      if (!page.empty() && ShowHint(page)) {
        // captionPending is still set here, so once the hint closes the intro runs StartCaption
        // and asks for a page again, until none comes or one fails to load.
        phaseAfterHint = PHASE_INTRO;
        return;
      }
      captionPending = 0;
    }
    if (TakeKey(KEY_ESC)) playState = PS_PAUSE;
    const int32_t now = static_cast<int32_t>(Now());
    if (now > introEnd) {
      CreatePersonages();
      phase = PHASE_RUNNING;
      levelStart = now;
    }
  }
  if (phase != PHASE_RUNNING) {
    if (phase == PHASE_HINT) HintWindowStep();
    return;
  }

  captionSlot.SetEffect(nullptr);
  const int32_t now = static_cast<int32_t>(Now());
  int32_t dt = now - lastFrameTime;
  lastFrameTime = now;
  // lastFrameTime already holds the full time, so what a long gap has above the limit is dropped
  // and not made up in later frames.
  if (dt > LEVEL_DT_LIMIT) dt = LEVEL_DT_LIMIT;

  // Touches are collected after the deletions because pairs holds bare pointers. An actor that
  // ApplyTouchRules marks with removeMe still gets its Update below and goes in a later
  // DeletionPass.
  MovementPass(dt);
  DeletionPass();
  HeroPickups();
  MagicRain();
  SpawnItems();
  StepItemCells(dt);
  TouchDetection();
  ApplyTouchRules();
  if (levelType == LEVEL_TYPE_BONUS) BonusLevelStep();
  if (levelType == LEVEL_TYPE_NORMAL) CheckLevelEnd();
  if (levelType == LEVEL_TYPE_BOSS) CheckBossEnd();

  // Actors created here are appended and updated in this same loop.
  for (int32_t i = 0; i < actorCount; ++i)
    if (CPersonage* actor = actors[i]) actor->Update();

  if (TakeKey(KEY_ESC) && playState == PS_PLAYING) playState = PS_PAUSE;
  pGameEvents->CheckTime(levelNumber, static_cast<int32_t>(Now()) - levelStart);
  const std::string page = pGameEvents->PopHint();
  if (!page.empty() && ShowHint(page)) phaseAfterHint = PHASE_RUNNING;
}

void CLevel::HintWindowStep() {
  if (TakeKey(KEY_FIRE)) {
    phase = phaseAfterHint;
    CloseHintWindow();
    // Keys pressed while the hint was up are thrown away, so none of them acts in the resumed
    // phase.
    dwKeys.store(0, std::memory_order_relaxed);
    if (screen) screen->SetPause(false);
  }
  if (TakeKey(KEY_ESC)) playState = PS_PAUSE;
}

bool CLevel::ShowHint(const std::string& page) {
  CPack* others = pResources ? pResources->GetOthersPack() : nullptr;
  CFont* font = pResources ? pResources->GetFontBlue20() : nullptr;
  const int top = hintImages[4].height;
  if (!hintPages.Load(page.c_str(), others, 106, 100 + top / 2, font)) return false;
  phase = PHASE_HINT;
  hintPages.ShowPage(0);
  OpenHintWindow();
  return true;
}

void CLevel::MovementPass(int32_t dt) {
  const float fdt = static_cast<float>(dt);
  for (int32_t i = 0; i < actorCount; ++i) {
    CPersonage* a = actors[i];
    if (!a) continue;
    a->hitSolid = 0;
    if (!a->moves) continue;
    SMoveBody body;
    body.x = a->x;
    body.y = a->y;
    body.vx = a->vx;
    body.vy = a->vy;
    body.ax = a->ax;
    body.ay = a->ay;
    body.bounce = a->bounce;
    body.wraps = a->wraps != 0;
    body.hitsGrid = a->hitsGrid != 0;
    a->hitSolid = MoveBody(body, fdt, layers[LAYER_PLATFORMS]) ? 1 : 0;
    a->x = body.x;
    a->y = body.y;
    a->vx = body.vx;
    a->vy = body.vy;
  }
}

void CLevel::DeletionPass() {
  // From the end: a deletion moves the last actor into the freed slot, which
  // this walk has already visited.
  for (int32_t i = actorCount - 1; i >= 0; --i) {
    // Matters when one delete shortens the list by more than one: with 6 actors, deleting slot 5
    // and leaving 3 puts slots 4 and 3 past the end.
    if (i >= actorCount) continue;
    CPersonage* a = actors[i];
    if (a && a->removeMe) delete a;
  }
}

void CLevel::TouchDetection() {
  for (int32_t i = 0; i < actorCount; ++i)
    if (actors[i]) actors[i]->touched = 0;
  pairCount = 0;
  for (int32_t i = 0; i < actorCount; ++i) {
    CPersonage* a = actors[i];
    if (!a || !a->touchesActors) continue;
    for (int32_t j = i + 1; j < actorCount; ++j) {
      CPersonage* b = actors[j];
      if (!b || !b->touchesActors) continue;
      const float r = static_cast<float>(static_cast<int64_t>(a->radius) + b->radius);
      // Square test on each axis, limit included: radii 16 and 10 touch at distances 26 and 20,
      // not at 27 and 0. Written as a negated <=, so a NaN position touches nothing.
      if (!(std::fabs(a->x - b->x) <= r) || !(std::fabs(a->y - b->y) <= r)) continue;
      // When pairs is full the touch gets no rule, but both actors are still marked below.
      if (pairCount < LEVEL_MAX_PAIRS) {
        SActorPair& pair = pairs[pairCount++];
        // The lower kind goes first, so a rule need test only one order.
        pair.first = a->kind < b->kind ? a : b;
        pair.second = a->kind < b->kind ? b : a;
      }
      a->touched = b->touched = 1;
      // A later touch overwrites an earlier one; with several, the last found stays.
      a->touchedKind = b->kind;
      b->touchedKind = a->kind;
      a->touchedActor = b;
      b->touchedActor = a;
    }
  }
}
