// The five bosses on boss levels written in the tests: birth, one life per
// explosion, the dying burst, and each boss's own way between waypoints.
#include <map>
#include <sstream>
#include <set>
#include <tuple>

#include "game/actor_fixture_monsters.h"
#include "game/trace.h"

namespace {

// One marked cell of the path layer. The byte comes from Waypoint(number, mode, variant), where
// the number gives the place in the tour and the other two matter to boss 5.
struct SPathCell {
  int col, row;
  uint8_t byte;
};

// A boss level of boss n with its path; waypoint (col, row) stands at
// (32 * col + 64, 32 * row + 64).
SLevelFile BossLevel(int n, const std::vector<SPathCell>& path) {
  // Writes only the cells listed, so an empty path leaves the layer blank, which the last test
  // uses. Cell (2, 8) becomes the point (128, 320).
  SLevelFile f = EmptyLevel(LEVEL_TYPE_BOSS);
  f.bossNumber = static_cast<uint8_t>(n);
  for (const SPathCell& c : path) f.Cell(LAYER_BOSS_PATH, c.col, c.row) = c.byte;
  return f;
}

class Bosses : public CastTest {
public:
  // Boss 5 on a floor, throwing monsters and shooting, an explosion on it
  // every 700 ms, for 20 s from the seed; the actor trace of every frame.
  std::string Fight(uint32_t seed) {
    SLevelFile f = BossLevel(5, {{2, 3, Waypoint(1, 1, 2)}, {12, 3, Waypoint(2, 2, 3)}, {7, 6, Waypoint(3, 1, 1)},
                                 {4, 6, Waypoint(3, 1, 2)}});
    AddFloor(f, 13, 0, 19);
    AddFloor(f, 9, 5, 14);
    f.Cell(LAYER_STARTS, 1, 12) = KIND_HERO;
    Start(f);
    // Seeded after the level is loaded, so draws made during loading cannot shift the sequence of
    // the fight.
    GameSrand(seed);
    // Times are traced relative to this moment, so two fights in one test can give equal text even
    // if the clock has moved on in between.
    const int32_t start = Now();
    std::FILE* out = std::tmpfile();
    CActorTrace trace(out);
    trace.WriteHeader();
    for (int i = 0; i < 1000; ++i) {
      Step();
      // i = 0, 35, ... 980 gives up to 29 explosions against 16 lives, so the boss may be gone
      // before the loop ends; level->boss is null from then on.
      if (level->boss && i % 35 == 0)
        NewActor<CBoom>(level.get(), static_cast<int32_t>(level->boss->x), static_cast<int32_t>(level->boss->y));
      trace.WriteFrame(*level, Now() - start);
    }
    // The write position is at the end here and so gives the length. The rewind that follows is
    // needed as well, since C requires repositioning between writing and reading the same stream.
    std::string text(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    const size_t read = std::fread(text.data(), 1, text.size(), out);
    std::fclose(out);
    text.resize(read);
    return text;
  }

protected:
  CBoss* StartBoss(int n, const std::vector<SPathCell>& path) {
    // EXPECT and not ASSERT, because a googletest ASSERT can only be used in a function that
    // returns void. The callers assert on the pointer themselves.
    Start(BossLevel(n, path));
    EXPECT_NE(level->boss, nullptr);
    return level->boss;
  }
  // An explosion on the boss; true when it cost a life within a few frames.
  bool Blast(CBoss* boss) {
    const int32_t before = boss->lives;
    CBoom* boom = NewActor<CBoom>(level.get(), static_cast<int32_t>(boss->x), static_cast<int32_t>(boss->y));
    if (!boom) return false;
    // Stops at the first change of lives. Comparing with before - 1 afterwards also rejects an
    // explosion that took more than one life in a single frame.
    for (int i = 0; i < 3 && boss->lives == before; ++i) Step();
    return boss->lives == before - 1;
  }
};

struct SBossCase {
  int number;
  int32_t lives;
  std::vector<SPathCell> path;
};

// googletest finds this by argument lookup and prints the boss number for a failed case in place
// of the raw bytes of the struct.
void PrintTo(const SBossCase& c, std::ostream* os) { *os << "boss " << c.number; }

class EveryBoss : public Bosses, public ::testing::WithParamInterface<SBossCase> {};

// Takes one boss through its whole life: birth, the first hit, the remaining hits, the dying burst
// and its removal from the level. The same steps run for each boss in the table below, with only
// lives and path differing.
TEST_P(EveryBoss, IsUnhurtWhileBornLosesOneLifePerExplosionAndDiesInABurst) {
  const SBossCase& c = GetParam();
  CBoss* boss = StartBoss(c.number, c.path);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->kind, KIND_BOSS);
  EXPECT_EQ(boss->lives, c.lives);
  EXPECT_EQ(boss->state, BS_BORN);
  EXPECT_FALSE(boss->hitsGrid);

  const int32_t born = boss->stateTime;
  // An explosion during the birth costs nothing and is not disarmed.
  CBoom* early = NewActor<CBoom>(level.get(), static_cast<int32_t>(boss->x), static_cast<int32_t>(boss->y));
  // 300 ms is well inside the life of an explosion, so early can still be read afterwards.
  RunFor(300);
  EXPECT_EQ(boss->lives, c.lives);
  EXPECT_EQ(early->kind, KIND_BOOM);
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 1500));
  EXPECT_GT(Now() - born, BOSS_BIRTH_MS);
  EXPECT_LE(Now() - born, BOSS_BIRTH_MS + 20);
  RunFor(600);  // the early explosion is over

  // One explosion, however long it lasts, costs exactly one life.
  ASSERT_TRUE(Blast(boss));
  // The early explosion is gone by now, so the last one in the list is the one Blast made.
  CBoom* boom = All<CBoom>().back();
  EXPECT_EQ(boom->kind, KIND_INERT) << "disarmed";
  RunFor(600);
  EXPECT_EQ(boss->lives, c.lives - 1);

  // Starts at 1 because one life is already spent: boss 1 has 8, so seven more follow. No waiting
  // is needed between them, since each explosion is disarmed once it has cost its life and cannot
  // count again while it burns on.
  for (int32_t i = 1; i < c.lives; ++i) ASSERT_TRUE(Blast(boss)) << "life " << i;
  EXPECT_EQ(boss->lives, 0);
  EXPECT_EQ(boss->state, BS_DYING);
  // The state changes with the last hit, but the kind becomes inert only in the following frame.
  Step();
  EXPECT_EQ(boss->kind, KIND_INERT);
  EXPECT_FLOAT_EQ(boss->vx, 0);
  const int32_t died = boss->stateTime;
  const int32_t coins = level->coinsPlaced;
  int bursts = 0;
  // From here on the pointer is only compared against the level's list, as the boss is deleted
  // during the loop. That is also why the time of death was copied beforehand.
  CPersonage* gone = boss;
  while (Listed(gone) && Now() - died < 4000) {
    const int32_t before = level->coinsPlaced;
    Step();
    if (level->coinsPlaced == before) continue;
    // A coin and a spark with it.
    ++bursts;
    // Exactly one more: two coins in one frame would fail here, and the number of bursts would no
    // longer match the coins at the end.
    EXPECT_EQ(level->coinsPlaced, before + 1);
    EXPECT_GE(Count<CPersonageTemp>(), 1);
  }
  EXPECT_FALSE(Listed(gone));
  EXPECT_EQ(level->boss, nullptr);
  EXPECT_TRUE(level->bossDefeated);
  EXPECT_GT(Now() - died, BOSS_DYING_MS);
  // Two frames of leeway, one for noticing that the time is up and one for leaving the list.
  EXPECT_LE(Now() - died, BOSS_DYING_MS + 40);
  // A coin and a spark every 300 ms (frames of 20 ms: every 320).
  EXPECT_GE(level->coinsPlaced - coins, 9);
  EXPECT_LE(level->coinsPlaced - coins, 11);
  EXPECT_EQ(bursts, level->coinsPlaced - coins);
}

// The last argument builds names such as Boss1, because googletest allows no spaces in them and
// the printed "boss 1" would not do.
INSTANTIATE_TEST_SUITE_P(Bosses, EveryBoss,
                         ::testing::Values(SBossCase{1, 8, {{2, 8, Waypoint(1)}, {8, 8, Waypoint(2)}}},
                                           SBossCase{2, 10, {{2, 2, Waypoint(1)}, {12, 2, Waypoint(2)}}},
                                           SBossCase{3, 12, {{8, 4, Waypoint(1)}}},
                                           SBossCase{4, 12, {{2, 6, Waypoint(1)}, {12, 6, Waypoint(2)}}},
                                           SBossCase{5, 16,
                                                     {{2, 3, Waypoint(1, 1, 0)}, {12, 3, Waypoint(2, 1, 0)}}}),
                         [](const auto& info) { return "Boss" + std::to_string(info.param.number); });

TEST_F(Bosses, OneExplosionCatchesTwoMonstersAndTheBoss) {
  CBoss* boss = StartBoss(2, {{2, 4, Waypoint(1)}, {12, 4, Waypoint(2)}});
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));
  RunFor(600);  // its ring of fireballs is away
  // Taken as whole numbers once, so that both monsters and the explosion are placed around the
  // same point.
  const int32_t bx = static_cast<int32_t>(boss->x), by = static_cast<int32_t>(boss->y);
  CMonsterP1* a = NewActor<CMonsterP1>(level.get(), bx - 15, by, bx);
  CMonsterP1* b = NewActor<CMonsterP1>(level.get(), bx + 15, by + 10, bx + 32);
  SkipBirth(a);
  SkipBirth(b);
  Step();
  const int32_t coins = level->coinsPlaced;
  const int32_t lives = boss->lives;
  NewActor<CBoom>(level.get(), bx, by);
  Step();
  EXPECT_EQ(a->state, MS_DYING);
  EXPECT_EQ(b->state, MS_DYING);
  // Three coins for each of the two monsters. The boss drops none while it still has lives, so the
  // difference is exactly 6.
  EXPECT_EQ(level->coinsPlaced - coins, 6) << "both drop their loot; no letters in a boss level";
  EXPECT_EQ(Count<CLetter>(), 0);
  EXPECT_EQ(boss->lives, lives - 1);
}

// Records every change of step on a four-point round and compares the order of steps and the
// landing points. Steps are 1 walking left, 2 walking right, 3 crouching and 4 leaping.
TEST_F(Bosses, TheFirstWalksAlongARowLeapsBetweenRowsAndLandsExactlyOnEachWaypoint) {
  InstallEffects();
  // (128, 320) -> (320, 320) walking right -> (192, 192) leaping up ->
  // (128, 192) walking left -> back to (128, 320) leaping down.
  CBoss* base = StartBoss(1, {{2, 8, Waypoint(1)}, {8, 8, Waypoint(2)}, {4, 4, Waypoint(3)}, {2, 4, Waypoint(4)}});
  CBoss1* boss = dynamic_cast<CBoss1*>(base);
  ASSERT_NE(boss, nullptr);
  EXPECT_FLOAT_EQ(boss->x, 128);
  // This boss stands 14 px below its waypoint: 320 + 14 = 334 on the lower row and 192 + 14 = 206
  // on the upper one.
  EXPECT_FLOAT_EQ(boss->y, 334);
  EXPECT_EQ(boss->radius, 50);
  EXPECT_EQ(boss->bodySlot.GetEffect(), BossFx(1, "BOSS_01_BORN"));
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));

  std::vector<int32_t> moves;
  std::vector<std::pair<float, float>> arrivals;
  int32_t crouchLength = 0;
  float highest = 1000;
  std::set<int> walkSpeeds;
  int32_t prev = boss->move, lastStep = Now();
  while (Now() < 60000 && arrivals.size() < 5) {
    Step();
    if (boss->move == 4) highest = std::min(highest, boss->y);
    // Speeds are kept as whole px per second, 0.11 becoming 110, so that the set can be compared
    // exactly without float noise.
    if (boss->move == 1 || boss->move == 2) walkSpeeds.insert(static_cast<int>(std::lround(boss->vx * 1000)));
    // moveTime equals the present time only in the frame where a step begins, so the code below
    // runs once per step, with prev still naming the step that just ended.
    if (boss->moveTime != Now()) continue;
    // A step was taken: one that ends a walk or a leap starts exactly on the waypoint.
    if (prev == 3) crouchLength = Now() - lastStep;
    if (prev == 1 || prev == 2 || prev == 4) arrivals.emplace_back(boss->x, boss->y);
    moves.push_back(boss->move);
    prev = boss->move;
    lastStep = Now();
  }
  const std::vector<int32_t> expectMoves = {2, 3, 4, 1, 3, 4, 2};
  // The fifth arrival comes with the eighth step, so seven are surely there to compare unless the
  // loop ran out of time.
  ASSERT_GE(moves.size(), expectMoves.size());
  EXPECT_EQ(std::vector<int32_t>(moves.begin(), moves.begin() + 7), expectMoves);
  ASSERT_GE(arrivals.size(), 4u);
  EXPECT_EQ(arrivals[0], std::make_pair(320.0f, 334.0f));
  EXPECT_EQ(arrivals[1], std::make_pair(192.0f, 206.0f));
  EXPECT_EQ(arrivals[2], std::make_pair(128.0f, 206.0f));
  EXPECT_EQ(arrivals[3], std::make_pair(128.0f, 334.0f));
  EXPECT_GT(crouchLength, BOSS_CROUCH_MS);
  EXPECT_LE(crouchLength, BOSS_CROUCH_MS + 20);
  EXPECT_LT(highest, 206) << "the leap rises above the higher waypoint";
  // Strides at BOSS_01_SPEED with stops in between.
  EXPECT_EQ(walkSpeeds, (std::set<int>{-110, 0, 110}));
}

TEST_F(Bosses, TheFirstStompsFor400msOfEverySecondOfItsWalk) {
  CBoss* base = StartBoss(1, {{1, 8, Waypoint(1)}, {14, 8, Waypoint(2)}});
  CBoss1* boss = dynamic_cast<CBoss1*>(base);
  ASSERT_TRUE(RunUntil([&] { return boss->move == 2; }, 3000));
  const int32_t start = boss->moveTime;
  // 150 frames make 3 s with 3 * 600 ms of walking, or 198 px of the 416 px between the waypoints,
  // so the walk cannot end inside the loop.
  for (int i = 0; i < 150; ++i) {
    Step();
    // Counted from the start of the step: at 580 ms the boss still walks, at 600 it stands, and at
    // 1000 the phase is 0 and it walks again.
    const int32_t phase = (Now() - start) % 1000;
    ASSERT_FLOAT_EQ(boss->vx, phase < 600 ? 0.11f : 0.0f) << "at " << phase;
  }
}

TEST_F(Bosses, TheSecondFliesLegsAtItsSpeedAndShootsARingAtEachWaypoint) {
  CBoss* base = StartBoss(2, {{2, 2, Waypoint(1)}, {12, 2, Waypoint(2)}});
  CBoss2* boss = dynamic_cast<CBoss2*>(base);
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));
  Step();
  // The ring leaves the first waypoint: six shots of 0.3 px/ms, 60 degrees apart.
  std::vector<CFireball*> ring = All<CFireball>();
  ASSERT_EQ(ring.size(), 6u);
  std::set<int> angles;
  for (CFireball* f : ring) {
    EXPECT_EQ(f->kind, KIND_ENEMY_SHOT);
    EXPECT_NEAR(std::sqrt(f->vx * f->vx + f->vy * f->vy), 0.3f, 1e-6);
    EXPECT_FALSE(f->wraps);
    EXPECT_FALSE(f->hitsGrid);
    // With vx passed first, the angle is measured from straight down. Adding 360 before the
    // remainder brings negative angles into 0 to 359, so -30 becomes 330.
    angles.insert(static_cast<int>(std::lround(std::atan2(f->vx, f->vy) * 180 / M_PI + 360)) % 360);
  }
  EXPECT_EQ(angles, (std::set<int>{30, 90, 150, 210, 270, 330}));
  EXPECT_EQ(boss->legDuration, 320 * 1000 / 90);
  // The leg time is cut to 3555 ms and the speed is worked out from it, which makes it slightly
  // more than 0.09.
  EXPECT_NEAR(boss->vx, 320.0f / (320 * 1000 / 90), 1e-6);
  EXPECT_FLOAT_EQ(boss->vy, 0);
  const int32_t legStart = boss->legTime;
  ASSERT_TRUE(RunUntil([&] { return boss->legTime != legStart; }, 5000));
  EXPECT_GT(Now() - legStart, 3555);
  EXPECT_LE(Now() - legStart, 3575);
  // Exact on purpose: the leg ends only in the first frame after 3555 ms, and flying on for 3560
  // ms would give about 320.45 px, so the boss has to be set onto the waypoint.
  EXPECT_FLOAT_EQ(boss->x, 448);
  EXPECT_FLOAT_EQ(boss->y, 128);
  EXPECT_LT(boss->vx, 0) << "on its way back";
}

TEST_F(Bosses, TheThirdThrowsMonstersThatMoveAtOnceWhileTheLevelHoldsFewerThanItsCount) {
  SLevelFile f = BossLevel(3, {{8, 4, Waypoint(1)}});
  AddFloor(f, 13, 0, 19);
  for (int col : {1, 3, 5}) f.Cell(LAYER_STARTS, col, 12) = KIND_MONSTER_PASSIVE_1;
  Start(f);
  CBoss3* boss = dynamic_cast<CBoss3*>(level->boss);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(level->monstersAlive, 3);
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));

  // The draws: the kind, the new monster's own, then the throw's side.
  GameSrand(321);
  const int kind = GameRand() % 3;
  int own = GameRand();
  if (kind == 1) own = GameRand();
  const bool left = GameRand() % 2 == 0;
  GameSrand(321);
  Step();
  ASSERT_EQ(level->monstersAlive, 4);
  CMonster* thrown = nullptr;
  // The three placed monsters are all of the passive kind, so any other kind must be the thrown
  // one.
  for (CMonster* m : All<CMonster>())
    if (m->kind != KIND_MONSTER_PASSIVE_1) thrown = m;
  ASSERT_NE(thrown, nullptr);
  // Indexed by the first draw modulo 3.
  const uint8_t kinds[3] = {KIND_MONSTER_ACTIVE_1, KIND_MONSTER_FLY_2, KIND_MONSTER_ACTIVE_3};
  EXPECT_EQ(thrown->kind, kinds[kind]);
  EXPECT_FLOAT_EQ(thrown->vx, left ? -0.12f : 0.12f);
  EXPECT_FLOAT_EQ(thrown->vy, -0.35f);
  EXPECT_TRUE(thrown->skipBirth);
  (void)own;
  EXPECT_EQ(thrown->state, MS_ALIVE) << "no birth delay";
  const float x0 = thrown->x;
  Step();
  EXPECT_NE(thrown->x, x0);

  // At the count no more come, however long it waits.
  RunFor(5200);
  EXPECT_EQ(level->monstersAlive, 4);
  const int32_t spawned = boss->spawnTime;
  // Frees one place, which takes time because a dying monster is still counted. Waiting for 3
  // first matters: the wait for 4 would otherwise be met at once by the old number.
  First<CMonsterP1>()->Kill(false);
  ASSERT_TRUE(RunUntil([&] { return level->monstersAlive == 3; }, 2500));
  ASSERT_TRUE(RunUntil([&] { return level->monstersAlive == 4; }, 5100));
  EXPECT_GT(boss->spawnTime, spawned);
}

// Samples the boss after every frame through one teleport from the left waypoint to the right.
// Steps are 1 standing, 2 firing, 4 vanishing and 3 appearing, and facing 1 is left, 2 right.
TEST_F(Bosses, TheFourthStandsFiresVanishesAndAppearsFacingTheMiddle) {
  InstallEffects();
  CBoss* base = StartBoss(4, {{2, 6, Waypoint(1)}, {12, 6, Waypoint(2)}});
  CBoss4* boss = dynamic_cast<CBoss4*>(base);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->facing, 2);
  EXPECT_EQ(boss->bornEffect, BossFx(4, "BOSS_04_BORN_RIGHT"));
  EXPECT_EQ(boss->dieEffect, BossFx(4, "BOSS_04_DIE_RIGHT")) << "dying before a teleport: its first facing";
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));

  std::vector<std::pair<int32_t, int32_t>> seen;  // move, time since the previous change
  int32_t prev = boss->move, since = Now();
  std::map<int32_t, CEffectData*> bodies, teleports;
  while (seen.size() < 6 && Now() < 60000) {
    Step();
    // The key joins step and facing, so 12 is standing while facing right and 31 is appearing
    // while facing left. Later frames overwrite earlier ones, so the last picture of each stays.
    bodies[boss->move * 10 + boss->facing] = boss->bodySlot.GetEffect();
    teleports[boss->move] = boss->teleportSlot.GetEffect();
    if (boss->move != prev) {
      seen.emplace_back(boss->move, Now() - since);
      prev = boss->move;
      since = Now();
      if (boss->move == 2) {
        CSmartFireball* shot = All<CSmartFireball>().back();
        const bool right = boss->facing == 2;
        // The shot leaves 41 px in front of the boss and 48 px above its point, so the side
        // follows the facing.
        EXPECT_FLOAT_EQ(shot->x, boss->x + (right ? 41 : -41));
        EXPECT_FLOAT_EQ(shot->y, boss->y - 48);
        EXPECT_FLOAT_EQ(shot->vx, right ? 0.3f : -0.3f);
      }
      if (boss->move == 3) {
        EXPECT_FLOAT_EQ(boss->x, 448);
        EXPECT_FLOAT_EQ(boss->y, 256);
        EXPECT_EQ(boss->facing, 1);
        EXPECT_EQ(boss->dieEffect, BossFx(4, "BOSS_04_DIE_LEFT"));
      }
    }
  }
  // stand -> fire -> vanish -> appear -> stand -> fire, each for its time.
  ASSERT_EQ(seen.size(), 6u);
  // Each time belongs to the step before the one named: {2, 1800} says that firing began after
  // 1800 ms of standing, and {4, 550} that firing lasted 550. The first entry has no earlier
  // change to measure from, so its time is not checked.
  const std::pair<int32_t, int32_t> limits[] = {{1, 0}, {2, 1800}, {4, 550}, {3, 1950}, {1, 1950}, {2, 1800}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(seen[i].first, limits[i].first) << i;
    if (i > 0) {
      EXPECT_GT(seen[i].second, limits[i].second) << i;
      EXPECT_LE(seen[i].second, limits[i].second + 20) << i;
    }
  }
  EXPECT_EQ(bodies[12], BossFx(4, "BOSS_04_STAY_RIGHT"));
  EXPECT_EQ(bodies[22], BossFx(4, "BOSS_04_FIRE_RIGHT"));
  EXPECT_EQ(bodies[42], BossFx(4, "BOSS_04_TELEPORT_HIDE_RIGHT"));
  EXPECT_EQ(bodies[31], BossFx(4, "BOSS_04_TELEPORT_SHOW_LEFT"));
  EXPECT_EQ(bodies[11], BossFx(4, "BOSS_04_STAY_LEFT"));
  EXPECT_EQ(teleports[3], BossAllFx("EFFECTS_BOSSES_TELEPORT"));
  EXPECT_EQ(teleports[4], BossAllFx("EFFECTS_BOSSES_TELEPORT"));
  EXPECT_EQ(teleports[1], nullptr);
}

TEST_F(Bosses, TheFifthAttacksByEachWaypointsVariantAndLeavesByItsMode) {
  InstallEffects();
  // wp1 (128, 160): four fireballs, then flies; wp2 (448, 160): two smart
  // fireballs, then vanishes; wp3 (288, 320): a monster, then flies.
  CBoss* base = StartBoss(5, {{2, 3, Waypoint(1, 1, 1)}, {12, 3, Waypoint(2, 2, 3)}, {7, 8, Waypoint(3, 1, 2)}});
  CBoss5* boss = dynamic_cast<CBoss5*>(base);
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(RunUntil([&] { return boss->state == BS_FIGHTING; }, 2000));

  // The attack and the departure happen in the same frame, so one step is enough to see both the
  // four shots and the flight.
  Step();
  ASSERT_EQ(Count<CFireball>(), 4) << "variant 1 at the first waypoint";
  // Each shot is its offset from the waypoint and its velocity times ten, all rounded: 0.3 becomes
  // 3. As a set, the result does not depend on the order in which the shots were made.
  std::set<std::tuple<int, int, int, int>> shots;
  for (CFireball* f : All<CFireball>())
    shots.emplace(std::lround(f->x - 128), std::lround(f->y - 160), std::lround(f->vx * 10), std::lround(f->vy * 10));
  EXPECT_EQ(shots, (std::set<std::tuple<int, int, int, int>>{
                       {-56, -45, -3, -3}, {56, -45, 3, -3}, {-53, 55, -3, 3}, {53, 55, 3, 3}}));
  EXPECT_EQ(boss->move, 1) << "mode 1: flying";
  EXPECT_EQ(boss->bodySlot.GetEffect(), BossFx(5, "BOSS_05_FLY"));
  EXPECT_EQ(boss->teleportSlot.GetEffect(), nullptr);
  // 320 px at 120 px per second, cut to 2666 ms.
  EXPECT_EQ(boss->moveDuration, 320 * 1000 / 120);

  ASSERT_TRUE(RunUntil([&] { return boss->move == 3; }, 4000));
  // Mode 2 vanishes where the flight ended, up to a frame past the waypoint.
  EXPECT_NEAR(boss->x, 448, 0.12f * 20);
  EXPECT_FLOAT_EQ(boss->vx, 0);
  std::vector<CSmartFireball*> smart = All<CSmartFireball>();
  ASSERT_EQ(smart.size(), 2u) << "variant 3 at the second waypoint";
  EXPECT_EQ(boss->bodySlot.GetEffect(), BossFx(5, "BOSS_05_TELEPORT_HIDE"));
  EXPECT_EQ(boss->teleportSlot.GetEffect(), BossAllFx("EFFECTS_BOSSES_TELEPORT"));

  const int32_t vanished = boss->moveTime;
  ASSERT_TRUE(RunUntil([&] { return boss->move == 2; }, 2500));
  EXPECT_GT(Now() - vanished, BOSS_TELEPORT_MS);
  EXPECT_FLOAT_EQ(boss->x, 288);
  EXPECT_FLOAT_EQ(boss->y, 320);
  EXPECT_EQ(boss->bodySlot.GetEffect(), BossFx(5, "BOSS_05_TELEPORT_SHOW"));

  // Read while the boss is still appearing, before the attack of the third waypoint, so that the
  // throw shows as exactly one more.
  const int32_t monsters = level->monstersAlive;
  ASSERT_TRUE(RunUntil([&] { return boss->move == 1; }, 2500));
  EXPECT_EQ(level->monstersAlive, monsters + 1) << "variant 2 at the third waypoint";
  CMonster* thrown = First<CMonster>();
  ASSERT_NE(thrown, nullptr);
  EXPECT_TRUE(thrown->kind == KIND_MONSTER_ACTIVE_1 || thrown->kind == KIND_MONSTER_ACTIVE_2 ||
              thrown->kind == KIND_MONSTER_ACTIVE_3);
  EXPECT_TRUE(thrown->skipBirth);
  EXPECT_LT(boss->vx, 0) << "mode 1 again: off to the first waypoint";
}

// Runs the same fight twice from one seed and once from another and compares the full text of the
// traces.
TEST_F(Bosses, ASeededFightRepeatsFrameForFrame) {
  const std::string first = Fight(42);
  const std::string second = Fight(42);
  std::set<int> kinds;
  std::istringstream in(first);
  std::string line;
  // Drops the header, which holds no actor.
  std::getline(in, line);
  while (std::getline(in, line)) {
    int ms, slot, kind;
    // The third number of a line is the actor's kind; a line where three numbers cannot be read is
    // passed over.
    if (std::sscanf(line.c_str(), "%d,%d,%d,", &ms, &slot, &kind) == 3) kinds.insert(kind);
  }
  // Shots, thrown monsters and the boss all took part.
  EXPECT_TRUE(kinds.count(KIND_ENEMY_SHOT));
  EXPECT_TRUE(kinds.count(KIND_MONSTER_ACTIVE_1) || kinds.count(KIND_MONSTER_ACTIVE_2) ||
              kinds.count(KIND_MONSTER_ACTIVE_3));
  EXPECT_TRUE(kinds.count(KIND_BOSS));
  EXPECT_TRUE(kinds.count(KIND_BOOM));
  // Equal traces mean something only because the checks above showed that shots, monsters,
  // explosions and the boss were in them.
  EXPECT_EQ(first, second);
  EXPECT_NE(first, Fight(43)) << "the draws do steer the fight";
}

TEST_F(Bosses, WithoutAPathTheBossStandsOnTheSingleDefaultWaypoint) {
  CBoss* boss = StartBoss(3, {});
  ASSERT_NE(boss, nullptr);
  // The default point is that of cell (9, 5): 32 * 9 + 64 = 352 and 32 * 5 + 64 = 224.
  EXPECT_FLOAT_EQ(boss->x, 352);
  EXPECT_FLOAT_EQ(boss->y, 224);
}

}  // namespace
