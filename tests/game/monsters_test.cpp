// The monster base and the simple kinds on small levels: birth, patrols,
// flight, the flyer's bomb, the homing sprite monster, freeze, magnet, the
// dying fall and the loot.
#include <algorithm>

#include "game/actor_fixture_monsters.h"

namespace {

using Monsters = CastTest;

// A floor on row 11 (y 352..383) and a passive monster of kind `kind` in
// cell (3, 10) whose patrol ends `patrol` cells to the right.
SLevelFile PatrolLevel(uint8_t kind, uint8_t patrol) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, 11, 0, 19);
  f.Cell(LAYER_STARTS, 3, 10) = kind;
  f.Cell(LAYER_PATROL, 3, 10) = patrol;
  return f;
}

TEST_F(Monsters, APassiveWalkerIsStillWhileBornThenTurnsAtBothEndsOfItsPatrol) {
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_1, 4));
  CMonsterP1* m = First<CMonsterP1>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(level->monstersAlive, 1);
  // Cell 3 has its centre at 3 * 32 + 16 = 112, and four cells further on is 112 + 4 * 32 = 240.
  // The y of 352 is the top of the floor row, so y marks the monster's feet.
  EXPECT_EQ(m->patrolStartX, 112);
  EXPECT_EQ(m->patrolEndX, 240);
  EXPECT_FLOAT_EQ(m->y, 352);
  const int32_t born = m->stateTime;
  RunUntil([&] { return m->state == MS_ALIVE; }, 3000);
  // The change of state is seen on a 20 ms step, so it may come up to one step after the birth
  // time has run out, but not before.
  EXPECT_GT(Now() - born, MONSTER_BIRTH_MS);
  EXPECT_LE(Now() - born, MONSTER_BIRTH_MS + 20);
  EXPECT_FLOAT_EQ(m->x, 112);

  float lo = 1000, hi = -1000;
  int turns = 0;
  float lastVx = 0;
  // At 0.05 px/ms this covers 400 px, more than the 256 px of a full round trip, so the loop below
  // watches a patrol that is well under way.
  RunFor(8000);  // past both ends: 128 px each way at 50 px/s
  for (int32_t t = 0; t < 7000; t += 20) {
    Step();
    lo = std::min(lo, m->x);
    hi = std::max(hi, m->x);
    // lastVx is 0 before the first pass, which keeps that pass from being counted as a turn. The
    // 7000 ms cover 350 px, enough for at least two changes of sign.
    if (lastVx != 0 && (m->vx > 0) != (lastVx > 0)) ++turns;
    lastVx = m->vx;
    ASSERT_FLOAT_EQ(m->y, 352) << "no gravity: it walks on its line";
    ASSERT_FLOAT_EQ(std::fabs(m->vx), 0.05f);
  }
  EXPECT_GE(turns, 2);
  // The walker turns only after it has passed an end, and one step is 0.05 * 20 = 1 px. It must
  // therefore go beyond 240, but by no more than that pixel; the lower end at 112 works the same
  // way.
  EXPECT_GT(hi, 240);
  EXPECT_LE(hi, 241.01f);
  EXPECT_LT(lo, 112);
  EXPECT_GE(lo, 110.99f);
}

TEST_F(Monsters, TheSecondPassiveWalkerPausesAtEachEndAndTurnsExactlyOnIt) {
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_2, 3));
  CMonsterP2* m = First<CMonsterP2>();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 3000));
  // Patrol length 3 puts the right end at 112 + 3 * 32 = 208.
  ASSERT_TRUE(RunUntil([&] { return m->staying != 0; }, 5000));
  // The pause starts once x has passed the end.
  EXPECT_GT(m->x, 208);
  // Kept to show that the monster is moved back when the pause ends: it waits where it overran and
  // not on the end point.
  const float overran = m->x;
  const int32_t stayStart = Now();
  ASSERT_TRUE(RunUntil([&] { return m->staying == 0; }, 3000));
  EXPECT_GT(Now() - stayStart, 1500);
  EXPECT_LE(Now() - stayStart, 1520);
  EXPECT_FLOAT_EQ(m->walkSpeed, -0.06f);
  // Placed back on the end point in the frame it turns; it then walks left.
  EXPECT_LT(m->x, overran);
  EXPECT_FLOAT_EQ(m->x, 208);
  Step();
  // One step at the new speed is 1.2 px, counted from exactly 208 because the overrun was taken
  // away.
  EXPECT_NEAR(m->x, 208 - 0.06f * 20, 1e-3);

  // The left end follows the same course: overrun below 112, pause, return to exactly 112 and a
  // positive speed again.
  ASSERT_TRUE(RunUntil([&] { return m->staying != 0; }, 3000));
  EXPECT_LT(m->x, 112);
  ASSERT_TRUE(RunUntil([&] { return m->staying == 0; }, 3000));
  EXPECT_FLOAT_EQ(m->x, 112);
  EXPECT_FLOAT_EQ(m->walkSpeed, 0.06f);
}

TEST_F(Monsters, AFrozenMonsterHoldsStillThroughThreePhasesThenWalksOn) {
  InstallEffects();
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_1, 8));
  CMonsterP1* m = First<CMonsterP1>();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 3000));
  // Half a second of walking is 25 px of a 256 px patrol, so the monster is still heading right
  // and the right-hand walk effect is the one to expect.
  RunFor(500);
  ASSERT_NE(m->bodySlot.GetEffect(), nullptr);
  EXPECT_EQ(m->bodySlot.GetEffect(), MonsterFx("MONSTERS_PASSIVE_01_WALK_RIGHT"));

  m->Freeze();
  const int32_t t0 = Now();
  const float x0 = m->x;
  struct SPhase {
    int32_t phase;
    const char* effect;
    int32_t length;
  };
  const SPhase phases[] = {{FREEZE_STARTING, "MONSTERS_BONUS_FREEZE_START", MONSTER_FREEZE_START_MS},
                           {FREEZE_HOLDING, "MONSTERS_BONUS_FREEZE", 6000},
                           {FREEZE_THAWING, "MONSTERS_BONUS_FREEZE_END", MONSTER_FREEZE_END_MS}};
  // The first phase is timed from the call to Freeze, each later one from the moment the phase
  // before it was seen to end.
  int32_t phaseStart = t0;
  for (const SPhase& p : phases) {
    SCOPED_TRACE(p.effect);
    Step();
    EXPECT_EQ(m->freezePhase, p.phase);
    EXPECT_EQ(m->freezeSlot.GetEffect(), MonsterFx(p.effect));
    // The body's animation is held on its first frame.
    ASSERT_NE(m->bodySlot.GetInstance(), nullptr);
    EXPECT_EQ(m->bodySlot.GetInstance()->GetStartTime(), screen->GetTime());
    const int32_t phase = m->freezePhase;
    // A phase ends either with a new phase number or, after the thaw, with frozen cleared, so both
    // are watched. The phase is copied first because the member changes during the wait.
    ASSERT_TRUE(RunUntil([&] { return m->freezePhase != phase || !m->frozen; }, p.length + 100));
    EXPECT_GT(Now() - phaseStart, p.length);
    EXPECT_LE(Now() - phaseStart, p.length + 40);
    EXPECT_FLOAT_EQ(m->x, x0) << "frozen monsters do not move";
    phaseStart = Now();
  }
  EXPECT_FALSE(m->frozen);
  EXPECT_EQ(m->freezeSlot.GetEffect(), nullptr);
  Step();
  // The walk goes on from the same spot and in the same direction: 0.05 * 20 = 1 px to the right.
  EXPECT_NEAR(m->x, x0 + 0.05f * 20, 1e-3);
}

TEST_F(Monsters, AFreezeWhileThawingStartsAFullFreezeOver) {
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_1, 8));
  CMonsterP1* m = First<CMonsterP1>();
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 3000));
  Step();
  m->Freeze();
  ASSERT_TRUE(RunUntil([&] { return m->freezePhase == FREEZE_THAWING; }, 8000));
  // Goes a second into the thaw, so the next Freeze meets a monster that is still frozen but
  // already in its last phase.
  RunFor(1000);
  const float x0 = m->x;
  m->Freeze();
  const int32_t t0 = Now();
  // Checked without a step in between: Freeze itself sets the phase back.
  EXPECT_EQ(m->freezePhase, FREEZE_STARTING);
  ASSERT_TRUE(RunUntil([&] { return !m->frozen; }, 10000));
  // All three phases are counted from the second call. If only the rest of the thaw were played,
  // the monster would be free much sooner.
  EXPECT_GT(Now() - t0, MONSTER_FREEZE_START_MS + 6000 + MONSTER_FREEZE_END_MS);
  EXPECT_FLOAT_EQ(m->x, x0);
}

TEST_F(Monsters, AMonsterFrozenWhileBeingBornStaysStillWhenItsBirthEnds) {
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_1, 8));
  CMonsterP1* m = First<CMonsterP1>();
  RunFor(1500);
  m->Freeze();
  // Being frozen does not hold up the birth: the state still changes to alive. The freeze holds
  // for 6000 ms in its middle phase alone, so it outlasts both this wait and the second that
  // follows.
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 2000));
  RunFor(1000);
  EXPECT_FLOAT_EQ(m->x, 112);
  EXPECT_TRUE(m->frozen);
  ASSERT_TRUE(RunUntil([&] { return !m->frozen; }, 10000));
  RunFor(200);
  EXPECT_GT(m->x, 112);
}

TEST_F(Monsters, TheMagnetScalesWalkingAndFlyingSpeedsForItsTime) {
  InstallEffects();
  SLevelFile f = PatrolLevel(KIND_MONSTER_PASSIVE_1, 12);
  f.Cell(LAYER_STARTS, 10, 4) = KIND_MONSTER_FLY_1;
  Start(f);
  CMonsterP1* walker = First<CMonsterP1>();
  CMonsterFly1* flyer = First<CMonsterFly1>();
  ASSERT_TRUE(walker && flyer);
  ASSERT_TRUE(RunUntil([&] { return walker->state == MS_ALIVE && flyer->state == MS_ALIVE; }, 3000));
  Step();
  EXPECT_FLOAT_EQ(walker->vx, 0.05f);
  // The flyer's direction is drawn at random, so only the size of its speed can be checked.
  EXPECT_FLOAT_EQ(std::fabs(flyer->vx), 0.07f);

  walker->Magnetize();
  flyer->Magnetize();
  const int32_t t0 = Now();
  ASSERT_NE(walker->magnetFx, nullptr);
  EXPECT_EQ(walker->magnetFx->GetEffect(), MonsterFx("MONSTERS_BONUS_MAGNET"));
  Step();
  // The magnet leaves 40 percent of the speed: 0.05 becomes 0.02 for the walker and 0.07 becomes
  // 0.028 on each axis of the flyer.
  EXPECT_FLOAT_EQ(walker->vx, 0.05f * 40 / 100);
  EXPECT_FLOAT_EQ(std::fabs(flyer->vx), 0.07f * 40 / 100);
  EXPECT_FLOAT_EQ(std::fabs(flyer->vy), 0.07f * 40 / 100);
  // The effect follows the monster.
  EXPECT_EQ(walker->magnetFx->GetX(), static_cast<int>(walker->x));
  // A position moved by the slow speed only.
  const float x0 = walker->x;
  Step();
  EXPECT_NEAR(walker->x - x0, 0.02f * 20, 1e-4);

  ASSERT_TRUE(RunUntil([&] { return !walker->magnet; }, 8000));
  // The magnet's 7000 ms run from the call to Magnetize, and its end is seen within one 20 ms
  // step.
  EXPECT_GT(Now() - t0, 7000);
  EXPECT_LE(Now() - t0, 7020);
  EXPECT_EQ(walker->magnetFx, nullptr);
  Step();
  EXPECT_FLOAT_EQ(std::fabs(walker->vx), 0.05f);
  EXPECT_FLOAT_EQ(std::fabs(flyer->vy), 0.07f);
}

TEST_F(Monsters, AKilledMonsterDropsLootPopsUpFallsAndIsGone) {
  InstallEffects();
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_1, 8));
  CMonsterP1* m = First<CMonsterP1>();
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 3000));
  Step();
  // Both overlays are switched on before the kill so that their removal can be checked afterwards.
  m->Freeze();
  m->Magnetize();
  Step();
  ASSERT_NE(m->freezeSlot.GetEffect(), nullptr);
  // The loot is measured as a difference, so coins placed earlier would not matter.
  const int32_t placed = level->coinsPlaced;
  m->Kill(true);
  Step();  // the dying update lets it move
  EXPECT_EQ(m->state, MS_DYING);
  EXPECT_EQ(level->coinsPlaced, placed + 3);
  EXPECT_EQ(Count<CCoin>(), 3);
  EXPECT_FALSE(m->touchesActors);
  EXPECT_FALSE(m->hitsGrid);
  Step();
  EXPECT_EQ(m->kind, KIND_INERT) << "a dying monster matches no rule";
  EXPECT_TRUE(m->moves) << "killed while frozen, it falls at once";
  // The overlays end with the life.
  EXPECT_EQ(m->freezeSlot.GetEffect(), nullptr);
  EXPECT_EQ(m->magnetFx, nullptr);
  EXPECT_LT(m->y, 352) << "it pops up first";

  bool stopped = false;
  // Only the pointer's value is compared by Listed. Once the monster has left the list, m must not
  // be read, which is why Listed comes first in each condition of the loop.
  CPersonage* gone = m;
  // stateTime was set when the state became MS_DYING, so the dying time is measured from there.
  const int32_t killed = m->stateTime;
  while (Listed(gone) && Now() - killed < 2500) {
    Step();
    if (Listed(gone) && m->y < 0) {
      // Wrapped from below the screen to above it, and stays there.
      stopped = true;
      EXPECT_FLOAT_EQ(m->y, -100);
      EXPECT_FALSE(m->moves);
      EXPECT_EQ(m->freezeSlot.GetEffect(), nullptr);
    }
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(Listed(gone));
  EXPECT_GT(Now() - killed, MONSTER_DYING_MS);
  EXPECT_LE(Now() - killed, MONSTER_DYING_MS + 40);
  EXPECT_EQ(level->monstersAlive, 0);
}

TEST_F(Monsters, AKillWithoutDropLeavesNoCoins) {
  Start(PatrolLevel(KIND_MONSTER_PASSIVE_2, 2));
  CMonsterP2* m = First<CMonsterP2>();
  // Nothing is stepped between the kill and the checks, so Kill changes the state by itself, and
  // it does so even for a monster that has not been waited for to become alive.
  m->Kill(false);
  EXPECT_EQ(level->coinsPlaced, 0);
  EXPECT_EQ(m->state, MS_DYING);
}

TEST_F(Monsters, TheFirstFlyerPicksItsSignsByDrawAndBouncesInsideItsRectangleThroughWalls) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, 7, 0, 19);  // a platform across its path
  Start(f);
  // The two draws are made here first and the generator is then seeded again, so the constructor
  // gets the same numbers: x sign first, then y, with an odd number meaning positive. Seeding
  // after Start keeps any draws made while loading out of the sequence.
  GameSrand(77);
  const bool xPositive = GameRand() % 2 == 1;
  const bool yPositive = GameRand() % 2 == 1;
  GameSrand(77);
  CMonsterFly1* m = NewActor<CMonsterFly1>(level.get(), 300, 200);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->flyVx, xPositive ? 0.07f : -0.07f);
  EXPECT_FLOAT_EQ(m->flyVy, yPositive ? 0.07f : -0.07f);
  EXPECT_FALSE(m->hitsGrid);
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 3000));
  bool seen[4] = {};  // left, right, top, bottom reached
  // 1500 steps are 30 s, or 2100 px on each axis at 0.07 px/ms. The rectangle is 608 px wide and
  // 448 px high, so every side is reached more than once.
  for (int i = 0; i < 1500; ++i) {
    Step();
    // The slack of 1.5 px allows for one step of 0.07 * 20 = 1.4 px past the edge before the flyer
    // turns.
    ASSERT_GE(m->x, 16 - 1.5f);
    ASSERT_LE(m->x, 624 + 1.5f);
    ASSERT_GE(m->y, 32 - 1.5f);
    ASSERT_LE(m->y, 480 + 1.5f);
    seen[0] |= m->x <= 16;
    seen[1] |= m->x >= 624;
    seen[2] |= m->y <= 32;
    seen[3] |= m->y >= 480;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(Monsters, TheSecondFlyerStaysAboveItsBottomLine) {
  Start(EmptyLevel());
  CMonsterFly2* m = NewActor<CMonsterFly2>(level.get(), 300, 300);
  // Sent downwards whatever the draw was, so that the bottom line at 320 is reached soon after the
  // start at 300.
  m->flyVy = 0.08f;
  SkipBirth(m);
  float lowest = 0;
  for (int i = 0; i < 600; ++i) {
    Step();
    lowest = std::max(lowest, m->y);
  }
  EXPECT_GE(lowest, 320);
  // One step of 1.6 px past the line is allowed.
  EXPECT_LE(lowest, 320 + 0.08f * 20 + 1e-3f);
}

class FlyerBombs : public CastTest {
protected:
  // A hovering bomb flyer at (200, 100) with the hero pinned at (hx, 400).
  CMonsterFly2* Hover(float hx) {
    SLevelFile f = ArenaLevel();
    f.Cell(LAYER_STARTS, 6, 12) = KIND_HERO;
    AddFloor(f, 13, 0, 19);
    Start(f);
    // The hero comes from the start cell set above, so it can be pinned only after Start.
    PinHero(hx, 400);
    CMonsterFly2* m = NewActor<CMonsterFly2>(level.get(), 200, 100);
    // Without speed the flyer stays at x 200, and the distance to the hero is the same in every
    // step.
    m->flyVx = m->flyVy = 0;
    SkipBirth(m);
    return m;
  }
};

TEST_F(FlyerBombs, WithTheHeroStraightBelowItDropsOneBombThenWaitsItsPeriod) {
  InstallEffects();
  CMonsterFly2* m = Hover(205);
  // The first step shows the carried bomb in its slot, the second one drops it.
  Step();
  EXPECT_EQ(m->bombSlot.GetEffect(), MonsterFx("MONSTERS_FLYING_02_BOMB"));
  Step();
  ASSERT_EQ(Count<CMonsterFly2Bomb>(), 1);
  EXPECT_FALSE(m->hasBomb);
  EXPECT_EQ(m->bombSlot.GetEffect(), nullptr);
  CMonsterFly2Bomb* bomb = First<CMonsterFly2Bomb>();
  EXPECT_FLOAT_EQ(bomb->x, 200);
  // The bomb starts 32 px below the flyer: 100 + 32.
  EXPECT_FLOAT_EQ(bomb->y, 132);
  EXPECT_EQ(bomb->kind, KIND_ENEMY_SHOT);
  EXPECT_EQ(bomb->effect.GetEffect(), MonsterFx("MONSTERS_FLYING_02_BOMB_FLY"));
  const int32_t dropped = m->bombTime;
  ASSERT_TRUE(RunUntil([&] { return m->hasBomb != 0; }, 4000));
  EXPECT_GT(Now() - dropped, 3500);
  EXPECT_LE(Now() - dropped, 3520);
  // The hero is still below, so the new bomb is dropped in the very next step.
  Step();
  EXPECT_FALSE(m->hasBomb);
  EXPECT_EQ(level->coinsPlaced, 0);
}

// One situation in which the bomb must stay where it is; the name also becomes the name of the
// test.
struct SNoBombCase {
  const char* name;
  float heroX, heroY;
  bool freeze;
};

class FlyerHoldsItsBomb : public FlyerBombs, public ::testing::WithParamInterface<SNoBombCase> {};

TEST_P(FlyerHoldsItsBomb, UnlessTheHeroIsCloseBelowAndTheFlyerIsNotFrozen) {
  const SNoBombCase& c = GetParam();
  CMonsterFly2* m = Hover(c.heroX);
  // Hover has pinned the hero at height 400, so this second call sets the height the case asks
  // for.
  PinHero(c.heroX, c.heroY);
  if (c.freeze) m->Freeze();
  // With the hero in place a drop takes two steps, 40 ms, so half a second is ample to show that
  // none comes.
  RunFor(500);
  EXPECT_EQ(Count<CMonsterFly2Bomb>(), 0);
  EXPECT_TRUE(m->hasBomb);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlyerHoldsItsBomb,
                         ::testing::Values(SNoBombCase{"TenPixelsAsideIsTooFar", 210, 400, false},
                                           SNoBombCase{"AHeroAboveTheFlyer", 200, 90, false},
                                           SNoBombCase{"AFrozenFlyer", 200, 400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Monsters, TheFlyersBombFallsThroughPlatformsAndLeavesOnceWrapped) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, 8, 0, 19);
  Start(f);
  CMonsterFly2Bomb* bomb = NewActor<CMonsterFly2Bomb>(level.get(), 100, 150);
  ASSERT_NE(bomb, nullptr);
  bool passed = false;
  // The time limit ends the loop if the bomb never leaves. Listed is asked before y is read, since
  // a removed bomb must not be touched.
  while (Listed(bomb) && Now() < 20000) {
    Step();
    // The platform on row 8 covers y 256 to 287, so a bomb below 300 has gone through it.
    if (Listed(bomb) && bomb->y > 300) passed = true;
  }
  EXPECT_TRUE(passed);
  EXPECT_FALSE(Listed(bomb));
}

TEST_F(Monsters, TheFlyersBombExplodesOnTheHero) {
  Start(EmptyLevel());
  CMonsterFly2Bomb* bomb = NewActor<CMonsterFly2Bomb>(level.get(), 100, 150);
  bomb->ay = 0;
  CTestActor* heroLike = NewActor<CTestActor>(level.get(), KIND_HERO, 100.0f, 150.0f);
  heroLike->moves = 0;
  Step();
  // The bomb is only marked in the step of the touch and leaves the list in the next one. The
  // second count of explosions shows that it does not go off twice.
  EXPECT_TRUE(bomb->removeMe);
  ASSERT_EQ(Count<CBoom>(), 1);
  EXPECT_FLOAT_EQ(First<CBoom>()->x, 100);
  Step();
  EXPECT_FALSE(Listed(bomb));
  EXPECT_EQ(Count<CBoom>(), 1);
}

TEST_F(Monsters, TheSpriteMonsterAppearsAboveAfterItsBirthAndHomesInAtConstantSpeed) {
  SLevelFile f = ArenaLevel();
  f.Cell(LAYER_STARTS, 15, 12) = KIND_HERO;
  AddFloor(f, 13, 0, 19);
  AddFloor(f, 5, 0, 19);  // walls do not stop it
  Start(f);
  PinHero(500, 400);
  // The starting column is one draw modulo 640. It is taken here first, then the seed is set again
  // for the constructor.
  GameSrand(5);
  const int expectX = GameRand() % 640;
  GameSrand(5);
  CMonsterSprite* m = NewActor<CMonsterSprite>(level.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, KIND_MONSTER_SPRITE);
  EXPECT_FLOAT_EQ(m->x, static_cast<float>(expectX));
  EXPECT_FLOAT_EQ(m->y, -10);
  RunFor(2000);
  EXPECT_FLOAT_EQ(m->y, -10) << "still while being born";
  ASSERT_TRUE(RunUntil([&] { return m->state == MS_ALIVE; }, 500));
  Step();
  for (int i = 0; i < 100; ++i) {
    Step();
    const float dx = 500 - m->x, dy = 400 - m->y;
    const float d = std::sqrt(dx * dx + dy * dy);
    ASSERT_NEAR(std::sqrt(m->vx * m->vx + m->vy * m->vy), 0.06f, 1e-5);
    // One step is 1.2 px, so within 2 px the monster may already have passed the hero and the
    // direction proves nothing.
    if (d > 2) {
      // Velocity computed towards where the hero was before this frame's move.
      EXPECT_GT(m->vx * dx + m->vy * dy, 0);
    }
  }
  // Right on the hero: the velocity of the frame before stays.
  m->x = 500;
  m->y = 400;
  m->moves = 0;
  const float vx = m->vx, vy = m->vy;
  // Update is called directly with the monster exactly on the hero. The distance is zero, so no
  // direction can be worked out from it.
  m->Update();
  EXPECT_FLOAT_EQ(m->vx, vx);
  EXPECT_FLOAT_EQ(m->vy, vy);
}

TEST_F(Monsters, WithoutEffectsOrTheirTuningValuesEveryMonsterStillRuns) {
  // The default STuning carries none of the data set's values, and InstallEffects is not called,
  // so the body slots stay without an instance.
  InstallTuning(STuning());
  Start(EmptyLevel());
  CMonster* list[] = {NewActor<CMonsterP1>(level.get(), 100, 352, 200), NewActor<CMonsterP2>(level.get(), 100, 352, 200),
                      NewActor<CMonsterFly1>(level.get(), 100, 100), NewActor<CMonsterFly2>(level.get(), 100, 100),
                      NewActor<CMonsterSprite>(level.get())};
  for (CMonster* m : list) {
    ASSERT_NE(m, nullptr);
    m->Magnetize();
    m->Freeze();
  }
  RunFor(3000);
  for (CMonster* m : list) {
    // The freeze given during birth has not kept any of them from becoming alive.
    EXPECT_EQ(m->state, MS_ALIVE);
    EXPECT_EQ(m->bodySlot.GetInstance(), nullptr);
    m->Kill(true);
  }
  RunFor(2100);
  EXPECT_EQ(level->monstersAlive, 0);
}

}  // namespace
