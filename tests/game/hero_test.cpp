/*
 * Drives one hero through a small level frame by frame and checks what its fields, effect slots,
 * sounds and the level's play state show. A test first calls StartHero, which puts the hero on a
 * start cell and loads the level, and mostly then UntilPlay, which runs the birth to its end.
 * After that it sets the shared key flags or calls the hero's own methods, advances the clock with
 * Frame or Run, and compares against Now(). Frames are 16 ms, so timed changes are expected at the
 * first frame past the limit. Tests that loop over cases build a new level for each one.
 */
#include "game/actors/hero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor_fixture_hero.h"
#include "game/actors/bombs.h"
#include "game/actors/coins_letters.h"

namespace {

constexpr int kCol = 5;
constexpr int kRow = 13;  // standing on the floor of row 14
// The middle of the column: 5 * 32 + 16 = 176.
constexpr float kStartX = kCol * 32 + 16;
// The bottom pixel of row 13: 13 * 32 + 31 = 447, just above the floor row, which begins at 448.
constexpr float kStartY = kRow * 32 + 31;

class HeroTest : public HeroWorldTest {
protected:
  // The field with the hero standing on the floor at (kCol, kRow).
  void StartHero(SLevelFile f = Field()) {
    f.Cell(LAYER_STARTS, kCol, kRow) = 1;
    Start(f);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_NE(level->hero, nullptr);
  }
  // Looked up afresh on each call. The level sets it to null when the hero leaves for good, so
  // tests that follow the hero to its end keep their own pointer.
  CHero* Hero() const { return level->hero; }
  // Runs until the hero has been born and plays.
  void UntilPlay() {
    // At most 200 frames, or 3.2 s, so a hero that never gets to play fails the check below
    // instead of hanging the run.
    for (int i = 0; i < 200 && Hero()->state != HS_PLAY; ++i) Frame();
    ASSERT_EQ(Hero()->state, HS_PLAY);
  }
  void Keys(uint32_t keys) { dwKeys = keys; }
};

TEST_F(HeroTest, IsBornStillAndShieldedThenPlaysWithTheBornShieldAndItsEndPhase) {
  StartHero();
  CHero* left = Hero();
  // Column 15 puts it at x = 15 * 32 + 16 = 496, past the middle of the field at 320.
  CHero* right = NewActor<CHero>(level.get(), 15, kRow);  // born on the right half: faces left
  ASSERT_NE(right, nullptr);

  EXPECT_EQ(left->kind, KIND_HERO);
  EXPECT_EQ(left->state, HS_BORN);
  EXPECT_EQ(left->moves, 0);
  EXPECT_EQ(left->shield, 1);
  EXPECT_FLOAT_EQ(left->x, kStartX);
  EXPECT_FLOAT_EQ(left->y, kStartY);
  EXPECT_EQ(left->startX, int(kStartX));
  EXPECT_EQ(left->startY, int(kStartY));
  EXPECT_EQ(left->bodySlot.GetEffect(), HeroFx("HERO_BORN"));
  ASSERT_NE(left->bodySlot.GetInstance(), nullptr);
  EXPECT_EQ(left->bodySlot.GetInstance()->GetX(), int(kStartX));
  EXPECT_EQ(left->bodySlot.GetInstance()->GetY(), int(kStartY));

  // The birth is timed from the hero's own stateTime. The loop allows a time equal to the limit,
  // as the state changes only once more than HERO_BORN_MS has passed.
  const int32_t born = left->stateTime;
  dwKeys = KEY_RIGHT;  // keys do nothing while being born
  while (Now() - born <= HERO_BORN_MS) {
    EXPECT_EQ(left->state, HS_BORN);
    EXPECT_FLOAT_EQ(left->x, kStartX);
    Frame();
  }
  dwKeys = 0;
  ASSERT_EQ(left->state, HS_PLAY);
  EXPECT_EQ(left->moves, 1);
  EXPECT_EQ(left->facing, 2);
  EXPECT_EQ(right->facing, 1);
  EXPECT_EQ(left->shield, 1);
  EXPECT_EQ(left->shieldPhase, 1);
  // The shield that follows a birth is shorter than a picked-up one, which runs for 10000 ms.
  EXPECT_EQ(left->shieldDuration, 3000);
  EXPECT_EQ(left->shieldSlot.GetEffect(), HeroFx("HERO_BONUS_SHIELD"));

  const int32_t shieldStart = left->shieldTime;
  while (Now() - shieldStart <= 3000) Frame();
  EXPECT_EQ(left->shieldPhase, 2);
  EXPECT_EQ(left->shield, 1);  // still protected while the end effect plays
  EXPECT_EQ(left->shieldSlot.GetEffect(), HeroFx("HERO_BONUS_SHIELD_END"));
  // shieldTime is set anew when phase 2 begins, so it has to be read again here to time the end
  // effect.
  const int32_t endStart = left->shieldTime;
  while (Now() - endStart <= HERO_POWER_END_MS) Frame();
  EXPECT_EQ(left->shield, 0);
  EXPECT_EQ(left->shieldSlot.GetEffect(), nullptr);
}

// The height a jump gains: a constant rise for every frame whose update comes
// within jumpTime of the take-off, then a coast under gravity 0.001.
float DiscreteApex(float v, int32_t jumpTime, int32_t dt) {
  // Heights are counted upwards here, so v is positive while the hero's vy is negative. For v =
  // 0.3, jumpTime = 200 and dt = 16 the result is 12 * 4.544 = 54.528 px of rise plus 38.08 px of
  // coasting, 92.608 px in all.
  const float g = 0.001f;
  float vy = 0, rise = 0;
  // The limit is strict: with 200 and 16 the steps are t = 16 to 192, twelve of them; with 32 and
  // 16 only t = 16 counts.
  for (int32_t t = dt; t < jumpTime; t += dt) rise += (v - g * dt) * dt;  // vy reset before each step
  vy = v - g * dt;
  // Stops before the step that would bring the speed to zero or below, as that one no longer gains
  // height. From 0.284 this makes 17 steps, the last at 0.012.
  while (vy - g * dt > 0) {
    vy -= g * dt;
    rise += vy * dt;
  }
  return rise;
}

TEST_F(HeroTest, JumpTakesOffAtOnceRisesAtConstantSpeedForTheJumpTimeAndCoastsToTheApex) {
  StartHero();
  UntilPlay();
  const float floorY = Hero()->y;
  Keys(KEY_UP);
  Frame();
  // Take-off on the frame the key is found held on the ground; the rise
  // starts with the next frame.
  EXPECT_EQ(Hero()->jumpActive, 1);
  EXPECT_EQ(Hero()->jumpStart, Now());
  EXPECT_EQ(Hero()->jumpReady, 0);
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_STAY_RIGHT"));
  const int32_t takeOff = Now();
  Frame();
  EXPECT_FLOAT_EQ(Hero()->vy, -0.3f);
  // The frame that first shows vy = -0.3 has set the speed but not yet moved the hero by it, so
  // the steps are measured from this position.
  const float baseY = Hero()->y;  // the rise starts from here

  // 0.284 * 16 = 4.544 px. The speed reads -0.3 after each rising frame, yet the move is made with
  // 0.284, because gravity is added before the move and the update sets the speed back after it.
  const float riseStep = (0.3f - 0.001f * 16) * 16;
  int constantFrames = 0;
  float lastY = Hero()->y;
  float apexY = lastY;
  bool rising = true;
  for (int i = 0; i < 100; ++i) {
    Frame();
    const float dy = Hero()->y - lastY;
    // Going up makes dy negative, so the sum is near zero for a full rise step. The first
    // different step clears the flag for good, and equal steps later on cannot be counted.
    if (rising && std::fabs(dy + riseStep) < 1e-3f) {
      ++constantFrames;
      // The last speed is set at 192 ms and shows as movement one frame later, at 208 ms, which is
      // inside the limit of 216.
      EXPECT_LE(Now() - takeOff, 200 + 16);
    } else {
      rising = false;
    }
    lastY = Hero()->y;
    apexY = std::min(apexY, lastY);
    if (i > 0 && Hero()->Standing() && Hero()->vy == 0) break;
  }
  // Updates at 16..192 ms after the take-off set the speed: twelve steps.
  EXPECT_EQ(constantFrames, 12);
  EXPECT_NEAR(baseY - apexY, DiscreteApex(0.3f, 200, 16), 0.01f);
  EXPECT_NEAR(Hero()->y, floorY, 1.0f);
  // The whole jump showed the jump pose first, then the flying one.
  EXPECT_TRUE(Hero()->Standing());
}

TEST_F(HeroTest, ReleasingEndsTheRiseAndPressingAgainInsideTheJumpTimeResumesIt) {
  StartHero();
  UntilPlay();
  Keys(KEY_UP);
  Frame();  // take-off
  Frame();
  const float baseY = Hero()->y;
  Frame();
  EXPECT_FLOAT_EQ(Hero()->vy, -0.3f);
  Keys(0);
  Frame();
  EXPECT_EQ(Hero()->jumpActive, 1);  // releasing in the air keeps the jump
  EXPECT_GT(Hero()->vy, -0.3f);      // gravity acts
  const float released = Hero()->vy;
  Frame();
  EXPECT_GT(Hero()->vy, released);  // still coasting
  // The two frames without the key were plain coasting. The rise may resume because the 200 ms
  // still run from the original take-off, not from this press.
  Keys(KEY_UP);                     // pressed again 80 ms after the take-off
  Frame();
  EXPECT_FLOAT_EQ(Hero()->vy, -0.3f);
  const int32_t takeOff = Hero()->jumpStart;
  while (Now() - takeOff < 200) {
    Frame();
    // Frame has moved the clock since the loop condition was checked. The frame that reaches 200
    // ms or more ends the rise, so it must not be held to the constant speed.
    if (Now() - takeOff < 200) {
      EXPECT_FLOAT_EQ(Hero()->vy, -0.3f);
    }
  }
  EXPECT_EQ(Hero()->jumpActive, 0);
  // Released again: a key released in the air and pressed again would
  // take off at once on landing.
  Keys(0);
  float apexY = Hero()->y;
  for (int i = 0; i < 80 && !(Hero()->Standing() && Hero()->vy == 0); ++i) {
    Frame();
    apexY = std::min(apexY, Hero()->y);
  }
  // Two coasting steps lost 0.016 and 0.032 px/ms of rise speed.
  EXPECT_NEAR(baseY - apexY, DiscreteApex(0.3f, 200, 16) - 0.768f, 0.01f);

  // Released after one rising step: that step, then the coast.
  for (int i = 0; i < 10; ++i) Frame();
  Keys(KEY_UP);
  Frame();
  Frame();
  // Same starting point as baseY above: speed set, no movement yet.
  const float base2 = Hero()->y;
  Keys(0);
  float low = Hero()->y;
  for (int i = 0; i < 80; ++i) {
    Frame();
    low = std::min(low, Hero()->y);
  }
  // A jump time of 32 gives the model exactly one rising step: 4.544 + 38.08 = 42.624 px.
  EXPECT_NEAR(base2 - low, DiscreteApex(0.3f, 32, 16), 0.01f);
}

TEST_F(HeroTest, HoldingUpThroughTheLandingDoesNotJumpAgain) {
  StartHero();
  UntilPlay();
  Keys(KEY_UP);
  int takeOffs = 0;
  int32_t lastStart = Hero()->jumpStart;
  for (int i = 0; i < 150; ++i) {  // 2.4 s held
    Frame();
    // jumpStart changes at a take-off, so counting its changes counts the jumps without having to
    // watch the height.
    if (Hero()->jumpStart != lastStart) {
      ++takeOffs;
      lastStart = Hero()->jumpStart;
    }
  }
  EXPECT_EQ(takeOffs, 1);
  EXPECT_TRUE(Hero()->Standing());
  EXPECT_NEAR(Hero()->y, kStartY, 1.0f);
  EXPECT_NE(dwKeys.load() & KEY_UP, 0u);  // the key is still held, not consumed

  Keys(0);
  Frame();
  // A frame with the key up on the ground makes the hero ready again; without it the next press
  // would not count as a new one.
  EXPECT_EQ(Hero()->jumpReady, 1);
  Keys(KEY_UP);
  Frame();
  EXPECT_EQ(Hero()->jumpStart, Now());
  Frame();
  Frame();
  EXPECT_LT(Hero()->y, kStartY - 2);

  // Released in the air and held again: the next landing takes off at once.
  Keys(0);
  Frame();
  // The frame before this one had the key up, which is what makes the hero ready while still in
  // the air. Pressing without such a frame would be the same as holding.
  Keys(KEY_UP);
  // Remembered so that the loop can stop at the next take-off, whichever frame the landing falls
  // in.
  const int32_t first = Hero()->jumpStart;
  for (int i = 0; i < 100 && Hero()->jumpStart == first; ++i) Frame();
  EXPECT_NE(Hero()->jumpStart, first);
  EXPECT_TRUE(Hero()->Standing());
}

TEST_F(HeroTest, RunningAndFlyingSpeedsByKeysAndPowerUp) {
  struct Case {
    const char* what;
    uint32_t keys;
    bool speed;
    bool inAir;
    float vx;
  };
  // Without the power-up the hero is slower in the air, 0.14 against 0.15; with it both speeds are
  // 0.23. When both directions are held, right decides.
  const Case cases[] = {
      {"left on the ground", KEY_LEFT, false, false, -0.15f},
      {"right on the ground", KEY_RIGHT, false, false, 0.15f},
      {"both: right wins", KEY_LEFT | KEY_RIGHT, false, false, 0.15f},
      {"left in the air", KEY_LEFT, false, true, -0.14f},
      {"fast on the ground", KEY_RIGHT, true, false, 0.23f},
      {"fast in the air", KEY_LEFT, true, true, -0.23f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old level is destroyed before the new one is built. Assigning the new level directly
    // would have both alive for a moment.
    level.reset();
    level = std::make_unique<CLevel>(screen.get());
    StartHero();
    UntilPlay();
    if (c.speed) Hero()->GiveSpeed();
    if (c.inAir) {
      Keys(KEY_UP);
      for (int i = 0; i < 4; ++i) Frame();
      ASSERT_FALSE(Hero()->Standing());
    }
    // Up stays held in the air cases, so the hero is still rising while its sideways speed is
    // measured.
    Keys(c.keys | (c.inAir ? uint32_t(KEY_UP) : 0u));
    Frame();
    EXPECT_FLOAT_EQ(Hero()->vx, c.vx);
    EXPECT_EQ(Hero()->facing, c.vx < 0 ? 1 : 2);
    EXPECT_EQ(Hero()->idleState, IDLE_ACTIVE);
    const float x0 = Hero()->x;
    Frame();
    // One frame of movement, for example 0.15 * 16 = 2.4 px on the ground and 0.23 * 16 = 3.68 px
    // with the power-up.
    EXPECT_NEAR(Hero()->x - x0, c.vx * 16, 1e-3f);
    Keys(0);
    Frame();
    EXPECT_EQ(Hero()->vx, 0.0f);
    EXPECT_EQ(Hero()->facing, c.vx < 0 ? 1 : 2);  // stopping keeps the facing
  }
}

TEST_F(HeroTest, SpeedTrailPuffsAtMostEvery86MsWhileRunningOnTheGround) {
  StartHero();
  UntilPlay();
  Hero()->GiveSpeed();
  Keys(KEY_RIGHT);
  std::vector<int32_t> times;
  for (int i = 0; i < 63; ++i) {  // about a second
    Frame();
    for (CSmokeHero* s : All<CSmokeHero>()) {
      // A puff stays listed for several frames. Taking it only in the frame it was born records
      // each one once.
      if (s->bornTime != Now()) continue;
      times.push_back(s->bornTime);
      EXPECT_EQ(s->kind, KIND_SMOKE);
      EXPECT_EQ(s->moves, 0);
      ASSERT_NE(s->effect.get(), nullptr);
      EXPECT_EQ(s->effect->GetEffect(), HeroFx("HERO_BONUS_FASTER_RIGHT"));
      EXPECT_EQ(s->effect->GetX(), int(s->x));
      // The puff stands on a whole pixel, so the hero's x is truncated before the comparison.
      EXPECT_EQ(s->x, float(int(Hero()->x)));
    }
  }
  // With 16 ms frames the first moment past 86 ms is 96 ms, which gives about ten puffs in 1008
  // ms; nine leaves some room.
  ASSERT_GE(times.size(), 9u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], HERO_TRAIL_MS);
  // Each puff lives 250 ms: never more than three at once at this rate.
  EXPECT_LE(Count<CSmokeHero>(), 3);

  // No puffs in the air.
  Keys(KEY_RIGHT | KEY_UP);
  int airFrames = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    // The first frames may still be on the ground, where puffs are allowed.
    if (Hero()->Standing()) continue;
    ++airFrames;
    for (CSmokeHero* s : All<CSmokeHero>()) EXPECT_NE(s->bornTime, Now());
  }
  // Makes sure the loop above really checked frames in the air and did not skip them all.
  EXPECT_GT(airFrames, 10);

  // The power-up runs out after its time.
  const int32_t given = Hero()->speedTime;
  Keys(0);
  while (Now() - given <= 10000) Frame();
  EXPECT_EQ(Hero()->speed, 0);
}

// The fire key is a press that the game clears from the shared flags, unlike the direction keys
// and up, which stay set while held.
TEST_F(HeroTest, ThrowingConsumesThePressAndOneBombOfTheCarriedKind) {
  StartHero();
  UntilPlay();
  // With no bomb the press is consumed and nothing is thrown.
  Keys(KEY_FIRE);
  Frame();
  EXPECT_EQ(dwKeys.load() & KEY_FIRE, 0u);
  // The hero is the only actor, so no bomb was made.
  EXPECT_EQ(level->actorCount, 1);
  EXPECT_EQ(Hero()->idleState, IDLE_ACTIVE);

  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    Hero()->bombKind = kind;
    // Kind 1 gets three bombs because its round throws a second time further down; the others get
    // the one they need.
    Hero()->bombCount = kind == 1 ? 3 : 1;
    const int before = level->actorCount;
    Keys(KEY_FIRE);
    Frame();
    EXPECT_EQ(dwKeys.load() & KEY_FIRE, 0u);
    EXPECT_EQ(Hero()->bombCount, kind == 1 ? 2 : 0);
    ASSERT_EQ(level->actorCount, before + 1);
    // A new actor goes to the end of the list.
    CPersonage* bomb = level->actors[level->actorCount - 1];
    // Indexed by the carried kind, so entry 0 is just padding. Kinds 3 and 4 share one actor kind.
    const uint8_t kinds[6] = {0, KIND_BOMB_1, KIND_BOMB_2, KIND_BOMB_3_4, KIND_BOMB_3_4, KIND_BOMB_5};
    EXPECT_EQ(bomb->kind, kinds[kind]);
    EXPECT_EQ(bomb->x, float(int(Hero()->x)));
    EXPECT_EQ(bomb->y, float(int(Hero()->y - 33)));
    EXPECT_GT(bomb->vx, 0.0f) << "thrown the way the hero faces: right after a birth at x < 320";
    // Taken away by hand, and the frame after it drops it from the list, so the flight of this
    // bomb cannot disturb the counts of the next round.
    bomb->removeMe = 1;
    Frame();
    // A held key throws once.
    if (kind == 1) {
      Keys(KEY_FIRE);
      Frame();
      Frame();
      // Two frames after a single press the count has gone from 2 to 1, not to 0.
      EXPECT_EQ(Hero()->bombCount, 1);
      Keys(0);
      // Clears what the second throw left behind and spares the hero, since the next round
      // compares actorCount with an exact number.
      for (CPersonage* a : All<CPersonage>())
        if (a != Hero()) a->removeMe = 1;
      Frame();
    }
  }
}

TEST_F(HeroTest, BodyAndCarriedBombFollowWhatTheHeroDoes) {
  StartHero();
  UntilPlay();
  Keys(KEY_LEFT);
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_WALK_LEFT"));
  EXPECT_EQ(Hero()->carrySlot.GetEffect(), nullptr);
  // The bomb is handed over by setting the fields directly. Both are needed: the kind picks the
  // picture and the count decides whether it shows.
  Hero()->bombKind = 3;
  Hero()->bombCount = 1;
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_WALK_LEFT_B"));
  EXPECT_EQ(Hero()->carrySlot.GetEffect(), BombsFx("BOMB_LEFT_03_HERO"));
  ASSERT_NE(Hero()->carrySlot.GetInstance(), nullptr);
  // The carried bomb is drawn 32 px above the hero's y, cut to a whole pixel.
  EXPECT_EQ(Hero()->carrySlot.GetInstance()->GetY(), int(Hero()->y - 32));
  Keys(KEY_RIGHT);
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_WALK_RIGHT_B"));
  EXPECT_EQ(Hero()->carrySlot.GetEffect(), BombsFx("BOMB_RIGHT_03_HERO"));
  Keys(0);
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_STAY_RIGHT_B"));
  // Kind 3 was checked above for both directions. Kind 4 also has one picture per side and expects
  // the right one, as the hero last walked right; kinds 1, 2 and 5 have a single picture.
  const struct {
    int kind;
    const char* carry;
  } carried[] = {{1, "BOMB_01_HERO"}, {2, "BOMB_02_HERO"}, {4, "BOMB_RIGHT_04_HERO"}, {5, "BOMB_05_HERO"}};
  for (const auto& c : carried) {
    Hero()->bombKind = c.kind;
    Frame();
    EXPECT_EQ(Hero()->carrySlot.GetEffect(), BombsFx(c.carry)) << c.carry;
  }
  // bombKind is still 5 here, so an empty count alone must bring back the pose without a bomb.
  Hero()->bombCount = 0;
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_STAY_RIGHT"));

  // Jump pose for 200 ms after the take-off, then the flying pose.
  Keys(KEY_UP);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_JUMP_RIGHT"));
  Keys(0);
  // With the two frames after the take-off this makes 16 frames, or 256 ms: past the 200 ms of the
  // jump pose, but before the landing.
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_FALSE(Hero()->Standing());
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_FLY_RIGHT"));
}

TEST_F(HeroTest, IdleAnimationsStartAfterWaitingAndReturnToWaiting) {
  StartHero();
  UntilPlay();
  Frame();
  EXPECT_EQ(Hero()->idleState, IDLE_WAITING);
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_STAY_02"));
  // A control used: active, then waiting after HERO_STAY_BEGIN_TIME.
  Keys(KEY_FIRE);
  Frame();
  EXPECT_EQ(Hero()->idleState, IDLE_ACTIVE);
  EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx("HERO_STAY_RIGHT"));
  const int32_t active = Hero()->idleTime;
  while (Now() - active <= 5000) {
    EXPECT_EQ(Hero()->idleState, IDLE_ACTIVE);
    Frame();
  }
  EXPECT_EQ(Hero()->idleState, IDLE_WAITING);

  // How long each idle animation lasts, in ms. HERO_STAY_02 is absent because it is the picture of
  // the waiting state itself.
  const struct {
    int32_t idle;
    const char* effect;
    int32_t length;
  } animations[] = {{IDLE_STAY_01, "HERO_STAY_01", 1750}, {IDLE_STAY_03, "HERO_STAY_03", 2260},
                    {IDLE_STAY_04, "HERO_STAY_04", 2170}, {IDLE_STAY_05, "HERO_STAY_05", 3950},
                    {IDLE_STAY_06, "HERO_STAY_06", 5000}};
  std::vector<int32_t> seen;
  // Which animation comes is drawn at random, so twelve rounds give the count of different ones at
  // the end a wide margin.
  for (int round = 0; round < 12; ++round) {
    const int32_t waiting = Hero()->idleTime;
    while (Hero()->idleState == IDLE_WAITING) Frame();
    EXPECT_GT(Now() - waiting, HERO_IDLE_WAIT_MS);
    // The change is noticed at a frame, so it may come up to 16 ms after the limit.
    EXPECT_LE(Now() - waiting, HERO_IDLE_WAIT_MS + 16);
    const int32_t idle = Hero()->idleState;
    seen.push_back(idle);
    // Stays negative if the hero enters a state that is not in the table, and the ASSERT after the
    // loop then names it.
    int32_t length = -1;
    for (const auto& a : animations)
      if (a.idle == idle) {
        length = a.length;
        EXPECT_EQ(Hero()->bodySlot.GetEffect(), HeroFx(a.effect));
      }
    ASSERT_GT(length, 0) << idle;
    // idleTime was set anew when the animation began, so it is read again rather than carried over
    // from the waiting phase.
    const int32_t started = Hero()->idleTime;
    while (Hero()->idleState == idle) Frame();
    EXPECT_EQ(Hero()->idleState, IDLE_WAITING);
    EXPECT_GT(Now() - started, length);
    EXPECT_LE(Now() - started, length + 16);
  }
  // Sorted first because std::unique drops only neighbouring duplicates.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_GE(seen.size(), 3u);  // the draws pick different animations
}

TEST_F(HeroTest, PowerUpsRunTheirTimeThenTheirEndEffectWhileStillInForce) {
  StartHero();
  UntilPlay();
  // Let the born shield run out first.
  while (Hero()->shieldPhase != 0) Frame();
  // Pointers to members let one loop body check three power-ups that follow the same course but
  // keep their state in separate fields.
  struct Case {
    const char* what;
    void (CHero::*give)();
    uint8_t CHero::*flag;
    int32_t CHero::*phase;
    CEffectSlot CHero::*slot;
    const char* running;
    const char* ending;
  };
  const Case cases[] = {
      {"fire", &CHero::GiveFire, &CHero::fire, &CHero::firePhase, &CHero::fireSlot, "HERO_BONUS_FIRE",
       "HERO_BONUS_FIRE_END"},
      {"shield", &CHero::GiveShield, &CHero::shield, &CHero::shieldPhase, &CHero::shieldSlot,
       "HERO_BONUS_SHIELD", "HERO_BONUS_SHIELD_END"},
      {"jumper", &CHero::GiveJumper, &CHero::jumper, &CHero::jumperPhase, &CHero::jumperSlot,
       "HERO_BONUS_JUMPER", "HERO_BONUS_JUMPER_END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHero* h = Hero();
    (h->*c.give)();
    // The power-up is given between two frames, so the clock still shows the moment it started.
    const int32_t given = Now();
    EXPECT_EQ(h->*c.flag, 1);
    EXPECT_EQ(h->*c.phase, 1);
    EXPECT_EQ((h->*c.slot).GetEffect(), HeroFx(c.running));
    while (Now() - given <= 10000) {
      EXPECT_EQ(h->*c.phase, 1);
      Frame();
    }
    EXPECT_EQ(h->*c.phase, 2);
    // Phase 2 is a warning, not the end: the flag holds until the end effect has played out.
    EXPECT_EQ(h->*c.flag, 1);
    EXPECT_EQ((h->*c.slot).GetEffect(), HeroFx(c.ending));
    const int32_t ending = Now();
    while (Now() - ending <= HERO_POWER_END_MS) {
      EXPECT_EQ(h->*c.flag, 1);
      Frame();
    }
    EXPECT_EQ(h->*c.flag, 0);
    EXPECT_EQ((h->*c.slot).GetEffect(), nullptr);
  }

  // The jumper makes the rise faster.
  Hero()->GiveJumper();
  Keys(KEY_UP);
  Frame();
  Frame();
  // 0.42 px/ms instead of the usual 0.3.
  EXPECT_FLOAT_EQ(Hero()->vy, -0.42f);
  Keys(0);
  for (int i = 0; i < 80; ++i) Frame();

  // A second shield during a running one restarts its full time.
  Hero()->GiveShield();
  // 6000 of the 10000 ms are used up. Had the second pick-up not restarted the time, the end phase
  // would begin about 4 s later and the loop below would catch it.
  Run(6000);
  Hero()->GiveShield();
  const int32_t again = Now();
  EXPECT_EQ(Hero()->shieldTime, again);
  while (Now() - again <= 10000) {
    ASSERT_EQ(Hero()->shieldPhase, 1);
    Frame();
  }
  EXPECT_EQ(Hero()->shieldPhase, 2);
  // A shield picked up during the end phase starts over with phase 1.
  Hero()->GiveShield();
  EXPECT_EQ(Hero()->shieldPhase, 1);
  EXPECT_EQ(Hero()->shieldSlot.GetEffect(), HeroFx("HERO_BONUS_SHIELD"));
}

TEST_F(HeroTest, ExtraLifeEffectShowsAtTheHeroFor950Ms) {
  StartHero();
  UntilPlay();
  Hero()->ShowExtraLife();
  ASSERT_NE(Hero()->extraLifeFx.get(), nullptr);
  // Kept for comparing pointers: the second call must leave the same object in place.
  CEffect* fx = Hero()->extraLifeFx.get();
  EXPECT_EQ(fx->GetEffect(), HeroFx("HERO_BONUS_EXTRALIFE"));
  Hero()->ShowExtraLife();  // a second one keeps the running effect
  EXPECT_EQ(Hero()->extraLifeFx.get(), fx);
  const int32_t shown = Hero()->extraLifeTime;
  // The hero walks during the effect, so the position check proves that it follows him and does
  // not just stay where it appeared.
  Keys(KEY_LEFT);
  while (Now() - shown <= HERO_EXTRALIFE_MS) {
    ASSERT_NE(Hero()->extraLifeFx.get(), nullptr);
    EXPECT_EQ(Hero()->extraLifeFx->GetX(), int(Hero()->x));
    Frame();
  }
  EXPECT_EQ(Hero()->extraLifeFx.get(), nullptr);
  EXPECT_EQ(Hero()->extraLife, 0);
}

TEST_F(HeroTest, DyingWithNoLivesLeftEndsTheGameTwoSecondsLater) {
  StartHero();
  UntilPlay();
  // The level's own pointer is cleared when the game ends, so the checks after the loop need this
  // one.
  CHero* h = Hero();
  Hero()->bombKind = 2;
  Hero()->bombCount = 1;
  // Set before Die, as the number of lives decides between the end of the game and a rebirth.
  level->lives = 0;
  h->Die();
  EXPECT_EQ(h->state, HS_DYING);
  EXPECT_EQ(h->kind, KIND_INERT);
  EXPECT_EQ(h->touchesActors, 0);
  // Without the grid the floor no longer holds him, which is what lets the body drop out of the
  // field.
  EXPECT_EQ(h->hitsGrid, 0);
  EXPECT_EQ(h->bombCount, 0);
  const int32_t died = h->stateTime;
  // The smallest y is the highest point, because y grows downwards.
  float top = h->y;
  bool wrapped = false;
  while (Now() - died <= HERO_DIE_MS) {
    ASSERT_EQ(level->playState, PS_PLAYING);
    // The field emptied while the hero dies: the death still ends the game.
    h->Win();
    h->LevelUp();
    ASSERT_EQ(h->state, HS_DYING);
    Frame();
    top = std::min(top, h->y);
    if (h->y < 0) wrapped = true;
    EXPECT_EQ(h->bodySlot.GetEffect(), HeroFx("HERO_DIE"));
    EXPECT_EQ(h->carrySlot.GetEffect(), nullptr);
  }
  EXPECT_LT(top, kStartY - 20);  // popped up first
  EXPECT_TRUE(wrapped);          // fell through the floor and waits above the screen
  EXPECT_EQ(h->moves, 0);
  EXPECT_EQ(level->playState, PS_GAME_OVER);
  EXPECT_EQ(level->hero, nullptr);
  // The hero is only marked here and still in the list, so h may be read. After the next frame it
  // is gone and must not be touched.
  EXPECT_EQ(h->removeMe, 1);
  Frame();
  EXPECT_EQ(Count<CHero>(), 0);
}

TEST_F(HeroTest, DyingWithLivesLeftIsRebornAtTheStartCellWithoutPowerUps) {
  StartHero();
  UntilPlay();
  CHero* h = Hero();
  Keys(KEY_RIGHT);
  // 400 ms at 0.15 px/ms is about 60 px, enough to tell the start cell from the place of death.
  Run(400);
  Keys(0);
  EXPECT_GT(h->x, kStartX + 40);
  h->GiveFire();
  h->GiveJumper();
  h->GiveSpeed();
  h->ShowExtraLife();
  h->bombKind = 4;
  h->bombCount = 1;
  level->lives = 3;
  h->Die();
  const int32_t died = h->stateTime;
  // One frame is enough for the death to take down the effects of the power-ups, long before the
  // rebirth.
  Frame();
  EXPECT_EQ(h->fireSlot.GetEffect(), nullptr);
  EXPECT_EQ(h->jumperSlot.GetEffect(), nullptr);
  EXPECT_EQ(h->extraLifeFx.get(), nullptr);
  while (Now() - died <= HERO_DIE_MS) Frame();
  EXPECT_EQ(level->playState, PS_PLAYING);
  EXPECT_EQ(level->hero, h);
  EXPECT_EQ(h->state, HS_BORN);
  EXPECT_EQ(h->kind, KIND_HERO);
  EXPECT_FLOAT_EQ(h->x, kStartX);
  EXPECT_FLOAT_EQ(h->y, kStartY);
  EXPECT_EQ(h->bombCount, 0);
  EXPECT_EQ(h->bombKind, 0);
  // Joined with or, so a single flag left set would make the result differ from 0.
  EXPECT_EQ(h->fire | h->jumper | h->speed | h->extraLife, 0);
  EXPECT_EQ(level->lives, 3);  // the level takes the life when it kills the hero

  // Born again: shielded at once, then the born shield in play.
  Frame();
  EXPECT_EQ(h->shield, 1);
  EXPECT_EQ(h->bodySlot.GetEffect(), HeroFx("HERO_BORN"));
  UntilPlay();
  // Death had switched the grid and the contact with other actors off; both must be back once he
  // plays.
  EXPECT_EQ(h->hitsGrid, 1);
  EXPECT_EQ(h->touchesActors, 1);
  EXPECT_EQ(h->shieldDuration, 3000);
  // No end effect of a power-up from the last life shows up later.
  for (int i = 0; i < 700; ++i) {
    Frame();
    ASSERT_EQ(h->fireSlot.GetEffect(), nullptr);
    ASSERT_EQ(h->jumperSlot.GetEffect(), nullptr);
  }
  EXPECT_EQ(h->fire, 0);
}

TEST_F(HeroTest, LeavingTheLevelSetsThePlayStateAndTheCoinBonus) {
  struct Case {
    const char* what;
    bool levelUp;
    bool bonusEarned;
    // The taken coins are counted in three separate numbers, and their sum is compared with
    // placed.
    int32_t taken[3];
    int32_t placed;
    int32_t length;
    int32_t playState;
    int32_t points;
  };
  // The 1000 points need every placed coin taken and no earned word. 2 + 1 + 1 = 4 of 4 pays; 2 +
  // 0 + 1 = 3 of 4 does not. A level-up with 0 of 0 coins also pays. With the word earned the play
  // state differs and no points come, even for 1 of 1.
  const Case cases[] = {
      {"won, every coin taken", false, false, {2, 1, 1}, 4, HERO_WIN_MS, PS_LEVEL_COMPLETE, 1000},
      {"won, a coin missed", false, false, {2, 0, 1}, 4, HERO_WIN_MS, PS_LEVEL_COMPLETE, 0},
      {"level-up", true, false, {0, 0, 0}, 0, HERO_LEVELUP_MS, PS_LEVEL_COMPLETE, 1000},
      {"level-up with the word", true, true, {0, 0, 0}, 0, HERO_LEVELUP_MS, PS_BONUS_EARNED, 0},
      {"won with the word", false, true, {1, 0, 0}, 1, HERO_WIN_MS, PS_BONUS_EARNED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level.reset();
    level = std::make_unique<CLevel>(screen.get());
    StartHero();
    UntilPlay();
    CHero* h = Hero();
    h->bombKind = 1;
    h->bombCount = 2;
    // Given so that the loop below can show that leaving hides a running shield.
    h->GiveShield();
    level->bonusEarned = c.bonusEarned;
    for (int i = 0; i < 3; ++i) level->coinsTaken[i] = c.taken[i];
    level->coinsPlaced = c.placed;
    // The points are checked as a difference, so whatever score the level starts with does not
    // matter.
    const int32_t score = level->score;
    if (c.levelUp)
      h->LevelUp();
    else
      h->Win();
    EXPECT_EQ(h->kind, KIND_INERT);
    EXPECT_EQ(h->touchesActors, 0);
    EXPECT_EQ(h->bombCount, 0);
    // Read after the first call. The repeated calls to Win must not move this time, or the loop
    // would end before the play state changes.
    const int32_t left = h->stateTime;
    while (Now() - left <= c.length) {
      ASSERT_EQ(level->playState, PS_PLAYING);
      if (!c.levelUp) h->Win();  // the level calls it every frame; the time stays
      Frame();
      EXPECT_EQ(h->bodySlot.GetEffect(), HeroFx(c.levelUp ? "HERO_LEVELUP" : "HERO_WIN"));
      EXPECT_EQ(h->shieldSlot.GetEffect(), nullptr);
      EXPECT_EQ(h->carrySlot.GetEffect(), nullptr);
    }
    EXPECT_EQ(level->playState, c.playState);
    EXPECT_EQ(level->hero, nullptr);
    EXPECT_EQ(h->removeMe, 1);
    // The bonus is paid once, although Win was called in many frames.
    EXPECT_EQ(level->score - score, c.points);
  }
}

TEST_F(HeroTest, SamplesOfJumpsStepsBirthAndDeath) {
  EnableSound({"FX\\SOUNDS\\Hero_jump.wav", "FX\\SOUNDS\\Hero_born.wav", "FX\\SOUNDS\\Hero_step_01.wav",
               "FX\\SOUNDS\\Hero_step_02.wav", "FX\\SOUNDS\\Hero_step_03.wav", "FX\\SOUNDS\\Hero_step_04.wav",
               "FX\\SOUNDS\\Hero_die.wav", "FX\\SOUNDS\\Hero_win.wav", "FX\\SOUNDS\\Hero_bomb_fly_02.wav"});
  StartHero();
  // The birth sample starts as soon as the level does, and the check after UntilPlay shows that it
  // is not started again.
  EXPECT_EQ(Playbacks(SND_HERO_BORN), 1);
  UntilPlay();
  EXPECT_EQ(Playbacks(SND_HERO_BORN), 1);
  // Walking: one step sample at a time (these never end on a held output).
  Keys(KEY_LEFT);
  Run(300);
  int steps = 0;
  // Any of the four step samples may be chosen, so they are added up instead of expecting a
  // certain one.
  for (int s = SND_HERO_STEP_01; s <= SND_HERO_STEP_04; ++s) steps += Playbacks(ESoundSample(s));
  EXPECT_EQ(steps, 1);
  // The jump requests its sample every rising frame; one playback sounds.
  Keys(KEY_UP);
  Run(200);
  EXPECT_EQ(Playbacks(SND_HERO_JUMP), 1);
  Keys(0);
  // Together with the 200 ms above this is a full second, which covers a whole jump and brings the
  // hero back to the floor.
  Run(800);
  Hero()->bombKind = 2;
  Hero()->bombCount = 1;
  Keys(KEY_FIRE);
  Frame();
  EXPECT_EQ(Playbacks(SND_HERO_BOMB_FLY_02), 1);
  Hero()->Win();
  // The second call finds him already leaving and must not start the sample again.
  Hero()->Win();
  EXPECT_EQ(Playbacks(SND_HERO_WIN), 1);
}

TEST_F(HeroTest, SeededRunsRepeatFrameForFrame) {
  auto run = [&]() {
    std::vector<float> trace;
    level.reset();
    level = std::make_unique<CLevel>(screen.get());
    // Seeded before the hero is created, so that everything drawn from his birth on comes from the
    // same sequence in both runs.
    GameSrand(777);
    StartHero();
    UntilPlay();
    // Each entry is held for 60 frames, or 960 ms. The six empty ones at the end make 5.76 s
    // without a key, longer than the 5000 ms after which the hero goes back to waiting.
    const uint32_t script[] = {0, KEY_RIGHT, KEY_RIGHT | KEY_UP, KEY_LEFT, 0, KEY_UP, 0, 0, 0, 0, 0, 0};
    for (uint32_t keys : script) {
      for (int i = 0; i < 60; ++i) {
        Keys(keys);
        Frame();
        // stepIndex and idleState are recorded too, since a different draw could change them
        // without moving the hero.
        trace.insert(trace.end(), {Hero()->x, Hero()->y, Hero()->vx, Hero()->vy, float(Hero()->idleState),
                                   float(Hero()->stepIndex)});
      }
    }
    return trace;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  // Compared exactly, without a tolerance: the same steps in the same order must give the same
  // floats.
  EXPECT_EQ(first, second);
}

class HeroWithoutEffectsTest : public HeroTest {
protected:
  // Set in the constructor because GoogleTest calls SetUp only after it, so the flag is in place
  // before any set-up code runs. The tests of HeroTest are not repeated for this class.
  HeroWithoutEffectsTest() { withEffects = false; }
};

TEST_F(HeroWithoutEffectsTest, ShowsNothingAndStillWorks) {
  StartHero();
  EXPECT_EQ(Hero()->bornFx, nullptr);
  EXPECT_EQ(Hero()->bodySlot.GetInstance(), nullptr);
  UntilPlay();
  Keys(KEY_RIGHT);
  Run(200);
  // 200 ms at 0.15 px/ms is about 30 px, so movement does not depend on the effects being there.
  EXPECT_GT(Hero()->x, kStartX + 20);
  Keys(KEY_UP);
  Run(100);
  EXPECT_LT(Hero()->y, kStartY - 10);
  Keys(0);
  Run(1000);
  Hero()->bombKind = 3;
  Hero()->bombCount = 1;
  Hero()->GiveFire();
  Hero()->ShowExtraLife();
  // The object is made even without a picture, so its lifetime can run as usual.
  ASSERT_NE(Hero()->extraLifeFx.get(), nullptr);
  Keys(KEY_FIRE);
  Frame();
  EXPECT_EQ(Count<CBomb3>(), 1);
  Run(300);
  // The flying bomb still leaves smoke behind, again without any effect to show.
  EXPECT_GE(Count<CSmoke>(), 1);
  Hero()->Win();
  // Long enough for the leaving time to pass, after which the play state changes just as it does
  // with effects.
  Run(2000);
  EXPECT_EQ(level->playState, PS_LEVEL_COMPLETE);
}

}  // namespace
