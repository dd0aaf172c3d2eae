/*
 * Plays the hero's five bombs, their explosion, the smoke puffs and the timed effects frame by
 * frame in a small level and reads the actors' fields after each step. Some tests let the hero
 * throw through the fire key; others put actors straight into the level at exact points. A burst
 * takes two frames: in the first the bomb raises removeMe and a CBoom appears, in the next the
 * bomb leaves the level, so a bomb pointer can be read only up to that next frame. A frame is 16
 * ms and y grows downward.
 */
#include "game/actors/bombs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/actor_fixture_hero.h"
#include "game/actors/coins_letters.h"
#include "game/actors/hero.h"
#include "game/actors/monsters.h"

namespace {

// A stand-in of the kind the test gives; kind 20 (a boss) is one that bombs
// aim at and explode on, and that no touch rule of the level acts on unless
// the hero touches it.
class CTarget : public CPersonage {
public:
  // The position is written after the base constructor has run, so whatever the base put into x
  // and y does not count.
  CTarget(CLevel* level, uint8_t kind, float px, float py) : CPersonage(level, kind) {
    x = px;
    y = py;
    moves = 0;
  }
};

class BombsTest : public HeroWorldTest {
protected:
  // The hero standing at (col, 13), born and playing.
  CHero* StartHero(int col, SLevelFile f = Field()) {
    // The level file comes in by value, so the hero's start mark goes into a copy and the caller's
    // file stays as it was.
    f.Cell(LAYER_STARTS, col, 13) = 1;
    Start(f);
    // Waits at most 200 frames and does not assert, so a hero that never reaches HS_PLAY shows up
    // only in the checks of the calling test.
    for (int i = 0; i < 200 && level->hero->state != HS_PLAY; ++i) Frame();
    return level->hero;
  }
  // The quiet field without a hero.
  void StartEmpty() { Start(Field()); }
  // Gives the hero exactly one bomb of the kind and holds the fire key for one frame. The key is
  // still down on return, so a test that wants another key sets dwKeys itself.
  void Throw(CHero* h, int kind) {
    h->bombKind = kind;
    h->bombCount = 1;
    dwKeys = KEY_FIRE;
    Frame();
  }
  // Returns null both for no actor and for more than one, so a test that asserts non-null also
  // proves that there is exactly one.
  template <class T>
  T* One() const {
    std::vector<T*> all = All<T>();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // Runs until pred holds or ms have passed; true when it held.
  template <class P>
  bool RunUntil(int32_t ms, P pred) {
    // The frame comes before the check, so pred is first asked after one step, even if it held
    // already. The count rounds up: 1000 ms gives 63 frames of 16 ms.
    for (int32_t t = 0; t < ms; t += 16) {
      Frame();
      if (pred()) return true;
    }
    return false;
  }
};

TEST_F(BombsTest, Bomb1BurstsOnTheFirstWallOrFloorItHits) {
  // Thrown left against the wall right next to the hero.
  CHero* h = StartHero(1);
  // One frame with the key down is enough to turn the hero; letting go at once keeps him next to
  // the wall.
  dwKeys = KEY_LEFT;
  Frame();
  dwKeys = 0;
  ASSERT_EQ(h->facing, 1);
  Throw(h, 1);
  CBomb1* bomb = One<CBomb1>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_FLOAT_EQ(bomb->vx, -0.3f);
  EXPECT_FLOAT_EQ(bomb->vy, -0.1f);
  EXPECT_FLOAT_EQ(bomb->bounce, 1.0f);
  EXPECT_EQ(bomb->effect.GetEffect(), BombsFx("BOMB_01_FLY"));
  int frames = 0;
  while (One<CBoom>() == nullptr && frames < 20) {
    Frame();
    ++frames;
  }
  // At 0.3 px/ms the bomb covers 4.8 px a frame: 14.4 px after three frames and 19.2 after four,
  // so 16 px are used up in the fourth.
  EXPECT_LE(frames, 4);  // the wall is 16 px away
  CBoom* boom = One<CBoom>();
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(bomb->removeMe, 1);
  EXPECT_EQ(bomb->hitSolid, 1);
  // The explosion takes whole pixels: a bomb at x = 20.7 would leave one at 20. Hence the cast
  // through int before comparing.
  EXPECT_EQ(boom->x, float(int(bomb->x)));
  EXPECT_EQ(boom->y, float(int(bomb->y)));
  EXPECT_EQ(boom->kind, KIND_BOOM);
  EXPECT_EQ(boom->radius, 20);
  EXPECT_EQ(boom->effect.GetEffect(), BombsFx("EFFECTS_BOMBS_BLAST"));
  Frame();
  EXPECT_EQ(Count<CBomb1>(), 0);

  // Thrown on open ground it flies until it lands, then bursts.
  dwKeys = KEY_RIGHT;
  // Walks away from the wall first, so that the second throw meets the floor and not the same wall
  // again.
  Run(200);
  dwKeys = 0;
  Throw(h, 1);
  bomb = One<CBomb1>();
  ASSERT_NE(bomb, nullptr);
  const float y0 = bomb->y;
  float lowest = y0;
  ASSERT_TRUE(RunUntil(1000, [&] {
    // The largest y is the lowest point on the screen. The bursting frame is left out, so the
    // check below speaks of the flight itself.
    if (!bomb->removeMe) lowest = std::max(lowest, bomb->y);
    return bomb->removeMe != 0;
  }));
  EXPECT_GT(lowest, y0 + 20);  // came down onto the floor
  EXPECT_NEAR(bomb->y, 447, 1.0f);
}

// Follows one bomb through its three contacts, watching bouncesLeft from outside to notice each
// one, and compares the sounds, the rebound and the burst with the number counted so far.
TEST_F(BombsTest, Bomb2ClinksOnEveryBounceAndGoesOffOnTheThird) {
  EnableSound({"FX\\SOUNDS\\Bomb_jump_02.wav", "FX\\SOUNDS\\Bomb_blast.wav"});
  CHero* h = StartHero(3);
  Throw(h, 2);
  CBomb2* bomb = One<CBomb2>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->bouncesLeft, 3);
  EXPECT_FLOAT_EQ(bomb->bounce, 0.8f);
  EXPECT_EQ(bomb->kind, KIND_BOMB_2);
  int contacts = 0;
  std::vector<float> reboundSpeeds;
  float lastVy = bomb->vy;
  for (int i = 0; i < 400 && !bomb->removeMe; ++i) {
    Frame();
    // With no contact yet the bomb holds 3; a drop to 2 makes contacts 1 and the next line agrees.
    // Two contacts taken in one frame would leave 1 against an expected 2 and fail.
    if (bomb->bouncesLeft != 3 - contacts) {
      ++contacts;
      EXPECT_EQ(bomb->bouncesLeft, 3 - contacts);
      EXPECT_EQ(Playbacks(SND_BOMB_JUMP_02), contacts);
      EXPECT_EQ(bomb->hitSolid, 0);  // the update takes the contact
      // Only a turn from falling to rising counts as a rebound from the floor, so a wall contact
      // adds no sample. The test for lastVy > 0 also keeps the division away from zero.
      if (bomb->vy < 0 && lastVy > 0) reboundSpeeds.push_back(-bomb->vy / lastVy);
    }
    // Stored after the comparison, so that in the next frame it is still the speed from before a
    // contact.
    lastVy = bomb->vy;
    if (contacts < 3) {
      EXPECT_EQ(bomb->removeMe, 0);
    }
  }
  EXPECT_EQ(contacts, 3);
  EXPECT_EQ(bomb->removeMe, 1);
  EXPECT_EQ(Count<CBoom>(), 1);
  EXPECT_EQ(Playbacks(SND_BOMB_BLAST), 1);
  ASSERT_FALSE(reboundSpeeds.empty());
  // The rebound keeps 0.8 of the speed just before the floor (plus one frame
  // of gravity on each side).
  EXPECT_NEAR(reboundSpeeds[0], 0.8f, 0.1f);
}

TEST_F(BombsTest, Bomb3SinksUnderTheThrowHeightThenBobsAlongItsLineTrailingSmoke) {
  CHero* h = StartHero(2);
  Throw(h, 3);
  CBomb3* bomb = One<CBomb3>();
  ASSERT_NE(bomb, nullptr);
  const float y0 = bomb->y;
  // Both lines are fixed at the throw from the whole part of the height: a throw at 400.6 gives
  // 426 and 417.
  EXPECT_EQ(bomb->lowLine, int(y0) + 26);
  EXPECT_EQ(bomb->highLine, int(y0) + 17);
  EXPECT_EQ(bomb->sinking, 1);
  EXPECT_FLOAT_EQ(bomb->vx, 0.3f);
  EXPECT_FLOAT_EQ(bomb->bounce, 0.0f);
  ASSERT_NE(bomb->effect.get(), nullptr);
  EXPECT_EQ(bomb->effect->GetEffect(), BombsFx("BOMB_RIGHT_03_FLY"));

  std::vector<int32_t> puffs;
  // The bob limits start far outside the level so that the first sample replaces both. They are
  // named by value: bobHigh, the larger y, is the lower place on the screen.
  float deepest = y0, bobLow = 1e9f, bobHigh = -1e9f;
  int32_t sunk = -1;
  while (!bomb->removeMe && Now() < 100000) {
    const float x0 = bomb->x;
    Frame();
    // The bursting frame is skipped because the wall cuts its step short of the full 4.8 px.
    if (bomb->removeMe) break;
    EXPECT_NEAR(bomb->x - x0, 0.3f * 16, 1e-3f);  // the horizontal speed stays
    if (bomb->sinking) {
      deepest = std::max(deepest, bomb->y);
    } else {
      // The first frame after sinking is checked by itself, for the depth passed and the vertical
      // speed reset to zero; only the frames after it feed the bob range.
      if (sunk < 0) {
        sunk = Now();
        EXPECT_GT(bomb->y, y0 + 31);
        EXPECT_EQ(bomb->vy, 0.0f);
      } else {
        bobLow = std::min(bobLow, bomb->y);
        bobHigh = std::max(bobHigh, bomb->y);
      }
    }
    for (CSmoke* s : All<CSmoke>()) {
      // A puff lives for many frames, but only in its first one is it recorded and still at the x
      // of the bomb, so each puff is taken once.
      if (s->bornTime != Now()) continue;
      puffs.push_back(s->bornTime);
      EXPECT_EQ(s->x, float(int(bomb->x)));
      ASSERT_NE(s->effect.get(), nullptr);
      EXPECT_EQ(s->effect->GetEffect(), BombsFx("EFFECTS_BOMBS_SMOKE_RIGHT"));
      EXPECT_EQ(s->effect->GetX(), int(s->x) - 16);
    }
  }
  ASSERT_GT(sunk, 0) << "never passed 31 px under the throw height";
  // Bobbing around 26 px under the throw height, never back up to the hero.
  EXPECT_GT(bobLow, y0 + 19);
  EXPECT_LT(bobHigh, y0 + 33);
  EXPECT_LT(bobHigh - bobLow, 14.0f);
  // It flew on until it met the right wall.
  EXPECT_EQ(bomb->hitSolid, 1);
  EXPECT_GT(bomb->x, 600.0f);
  EXPECT_EQ(Count<CBoom>(), 1);
  ASSERT_GT(puffs.size(), 10u);
  // Strictly greater, since a puff comes in the first frame after the interval has run out. The
  // size check above keeps this loop from passing with no gaps to look at.
  for (size_t i = 1; i < puffs.size(); ++i) EXPECT_GT(puffs[i] - puffs[i - 1], BOMB_SMOKE_MS);
}

TEST_F(BombsTest, Bomb4WithNothingAheadFliesLevelThroughWallsAndVanishesPastTheEdge) {
  CHero* h = StartHero(12);
  // Something behind the hero does not count.
  NewActor<CTarget>(level.get(), KIND_BOSS, 40.0f, 200.0f);
  dwKeys = KEY_RIGHT;
  Frame();
  dwKeys = 0;
  Throw(h, 4);
  CBomb4* bomb = One<CBomb4>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->vy, 0.0f);
  EXPECT_FLOAT_EQ(bomb->vx, 0.5f);
  // With the grid test and wrapping both off, nothing in the level stops this bomb or brings it
  // back; only its own limit at the edge removes it.
  EXPECT_EQ(bomb->hitsGrid, 0);
  EXPECT_EQ(bomb->wraps, 0);
  const float y0 = bomb->y;
  float lastX = bomb->x;
  while (!bomb->removeMe) {
    Frame();
    EXPECT_EQ(bomb->y, y0);
    EXPECT_EQ(Count<CBoom>(), 0);
    if (!bomb->removeMe) {
      EXPECT_LE(bomb->x, 660.0f);
      lastX = bomb->x;
    }
  }
  // The last x seen alive and the x at removal lie on either side of 660, which pins the limit to
  // within one step of 8 px.
  EXPECT_GT(bomb->x, 660.0f);
  EXPECT_LE(lastX, 660.0f);
  Frame();
  EXPECT_EQ(Count<CBomb4>(), 0);
  EXPECT_EQ(Count<CBoom>(), 0);
}

TEST_F(BombsTest, Bomb4AimsAtTheNearestTargetAheadInsideTheFlatCone) {
  StartEmpty();
  struct Target {
    float x, y;
  };
  struct Case {
    const char* what;
    int32_t facing;
    std::vector<Target> targets;
    float vy;
  };
  // The expected vy is the slope to the target times the forward speed 0.5. From (100, 200), a
  // target at (200, 230) gives 30 / 100 * 0.5 = 0.15, and (180, 216) gives 16 / 80 * 0.5 = 0.1. To
  // the left, (20, 180) gives -20 / 80 * 0.5 = -0.125. The slope limit lies between the 0.3 that
  // is accepted and the 0.4 that is not.
  const Case cases[] = {
      {"nothing", 2, {}, 0.0f},
      {"straight ahead", 2, {{400, 200}}, 0.0f},
      {"behind", 2, {{60, 230}}, 0.0f},
      {"too steep (0.4)", 2, {{200, 240}}, 0.0f},
      {"below the slope (0.3)", 2, {{200, 230}}, 0.15f},
      {"a nearer one slightly off wins over one straight ahead", 2, {{400, 200}, {180, 216}}, 0.1f},
      {"to the left", 1, {{20, 180}, {400, 200}}, -0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CTarget*> made;
    // The targets must stand before the bomb is made, because the aim is read right after
    // construction, without a frame in between.
    for (const Target& t : c.targets) made.push_back(NewActor<CTarget>(level.get(), KIND_BOSS, t.x, t.y));
    CBomb4* bomb = NewActor<CBomb4>(level.get(), 100, 200, c.facing);
    ASSERT_NE(bomb, nullptr);
    EXPECT_NEAR(bomb->vy, c.vy, 1e-6f);
    ASSERT_NE(bomb->effect.get(), nullptr);
    EXPECT_EQ(bomb->effect->GetEffect(), BombsFx(c.facing == 1 ? "BOMB_LEFT_04_FLY" : "BOMB_RIGHT_04_FLY"));
    // Deleted by hand, as no frame runs here to collect them; a target left over would draw the
    // aim of the next case.
    delete bomb;
    for (CTarget* t : made) delete t;
  }

  // Aimed, it flies into the target and bursts there.
  NewActor<CTarget>(level.get(), KIND_BOSS, 300.0f, 250.0f);
  CBomb4* bomb = NewActor<CBomb4>(level.get(), 100, 200, 2);
  ASSERT_NE(bomb, nullptr);
  EXPECT_NEAR(bomb->vy, 0.125f, 1e-6f);
  ASSERT_TRUE(RunUntil(1000, [&] { return Count<CBoom>() > 0; }));
  EXPECT_EQ(bomb->removeMe, 1);
  // The burst comes on contact, before the centres meet, so the place is checked only to within 21
  // px.
  EXPECT_NEAR(bomb->x, 300.0f, 21.0f);
  EXPECT_NEAR(bomb->y, 250.0f, 21.0f);
}

TEST_F(BombsTest, Bomb5LiesStillOnTheFloorAndGoesOffAfterFourSeconds) {
  CHero* h = StartHero(5);
  Throw(h, 5);
  CBomb5* bomb = One<CBomb5>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_FLOAT_EQ(bomb->vx, 0.1f);
  EXPECT_FLOAT_EQ(bomb->vy, -0.1f);
  const int32_t born = bomb->bornTime;
  EXPECT_EQ(born, Now());
  ASSERT_TRUE(RunUntil(2000, [&] { return bomb->vx == 0.0f; }));
  const float restX = bomb->x;
  EXPECT_NEAR(bomb->y, 447.0f, 1.0f);
  // The loop's last pass starts at an age still within the fuse and ends just past it, so the
  // checks after the loop pin the burst to the first frame beyond the fuse.
  while (Now() - born <= BOMB5_FUSE_MS) {
    EXPECT_EQ(bomb->removeMe, 0);
    EXPECT_EQ(bomb->x, restX);
    EXPECT_EQ(Count<CBoom>(), 0);
    Frame();
  }
  EXPECT_EQ(bomb->removeMe, 1);
  EXPECT_EQ(Count<CBoom>(), 1);
  EXPECT_LE(Now() - born, BOMB5_FUSE_MS + 16);
}

TEST_F(BombsTest, EveryBombBurstsWhenABossTouchesItButNotWhenACoinOrTheHeroDoes) {
  StartEmpty();
  struct Case {
    const char* what;
    int bomb;
    uint8_t toucher;
    bool bursts;
  };
  const Case cases[] = {
      {"bomb 1, boss", 1, KIND_BOSS, true},  {"bomb 2, boss", 2, KIND_BOSS, true},
      {"bomb 3, boss", 3, KIND_BOSS, true},  {"bomb 4, boss", 4, KIND_BOSS, true},
      {"bomb 5, boss", 5, KIND_BOSS, true},  {"bomb 1, coin", 1, KIND_COIN, false},
      {"bomb 5, hero", 5, KIND_HERO, false}, {"bomb 4, smoke", 4, KIND_SMOKE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bomb and toucher share one spot, so they already overlap in the first frame, before flight
    // could part them.
    const int32_t x = 320, y = 200;
    CPersonage* bomb = nullptr;
    switch (c.bomb) {
      case 1: bomb = NewActor<CBomb1>(level.get(), x, y, 2); break;
      case 2: bomb = NewActor<CBomb2>(level.get(), x, y, 2); break;
      case 3: bomb = NewActor<CBomb3>(level.get(), x, y, 2); break;
      case 4: bomb = NewActor<CBomb4>(level.get(), x, y, 2); break;
      default: bomb = NewActor<CBomb5>(level.get(), x, y, 2); break;
    }
    ASSERT_NE(bomb, nullptr);
    CTarget* toucher = NewActor<CTarget>(level.get(), c.toucher, float(x), float(y));
    Frame();
    // The touch is noted for every toucher; the kind decides only whether the bomb bursts. Without
    // this check the harmless cases could pass by missing each other.
    EXPECT_EQ(bomb->touched, 1);
    EXPECT_EQ(bomb->touchedKind, c.toucher);
    EXPECT_EQ(bomb->removeMe, c.bursts ? 1 : 0);
    EXPECT_EQ(Count<CBoom>(), c.bursts ? 1 : 0);
    delete toucher;
    // A burst bomb is already flagged and goes with the Frame below; only one that is still whole
    // is deleted here.
    if (!bomb->removeMe) delete bomb;
    for (CBoom* b : All<CBoom>()) b->removeMe = 1;
    for (CSmoke* s : All<CSmoke>()) s->removeMe = 1;
    Frame();
    // Anything left over would touch the next case's bomb or spoil its explosion count, so this
    // stops the whole test.
    ASSERT_EQ(level->actorCount, 0);
  }
}

TEST_F(BombsTest, AnExplosionLasts550MsAndDoesNothingToTheHero) {
  CHero* h = StartHero(5);
  while (h->shieldPhase != 0) Frame();  // no born shield left
  ASSERT_EQ(h->shield, 0);
  const int32_t lives = level->lives;
  CBoom* boom = NewActor<CBoom>(level.get(), int(h->x), int(h->y));
  ASSERT_NE(boom, nullptr);
  const int32_t born = boom->bornTime;
  while (Now() - born <= BOOM_MS) {
    EXPECT_EQ(boom->removeMe, 0);
    Frame();
  }
  EXPECT_EQ(boom->removeMe, 1);
  // Proves that the explosion did reach the hero; otherwise his unchanged state and lives would
  // say nothing.
  EXPECT_EQ(boom->touchedKind, KIND_HERO);
  EXPECT_EQ(h->state, HS_PLAY);
  EXPECT_EQ(h->kind, KIND_HERO);
  EXPECT_EQ(level->lives, lives);
  Frame();
  EXPECT_EQ(Count<CBoom>(), 0);
}

TEST_F(BombsTest, SmokePuffsAndTimedEffectsShowWhereTheySayAndLeaveOnTime) {
  StartEmpty();
  struct Case {
    const char* what;
    int type;  // 0 smoke, 1 hero smoke, 2 timed effect
    int32_t facing;
    const char* effect;
    int32_t fxX;
    int32_t lifetime;
  };
  // All stand at x = 200. Bomb smoke is drawn 16 px behind its flight, at 216 when facing left and
  // 184 when facing right, while hero smoke stays at 200. Facing 3 has no picture but must still
  // live its full time.
  const Case cases[] = {
      {"smoke left", 0, 1, "EFFECTS_BOMBS_SMOKE_LEFT", 216, SMOKE_MS},
      {"smoke right", 0, 2, "EFFECTS_BOMBS_SMOKE_RIGHT", 184, SMOKE_MS},
      {"smoke of no facing", 0, 3, nullptr, 0, SMOKE_MS},
      {"hero smoke left", 1, 1, "HERO_BONUS_FASTER_LEFT", 200, SMOKE_MS},
      {"hero smoke right", 1, 2, "HERO_BONUS_FASTER_RIGHT", 200, SMOKE_MS},
      {"score pop-up", 2, 0, "SCORES_COIN1", 200, 1350},
      {"timed nothing", 2, 0, nullptr, 0, 550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPersonage* actor = nullptr;
    CEffect* fx = nullptr;
    int32_t born = 0;
    if (c.type == 0) {
      CSmoke* s = NewActor<CSmoke>(level.get(), 200, 300, c.facing);
      actor = s;
      fx = s->effect.get();
      born = s->bornTime;
      EXPECT_EQ(s->kind, KIND_SMOKE);
      EXPECT_EQ(s->moves, 0);
    } else if (c.type == 1) {
      CSmokeHero* s = NewActor<CSmokeHero>(level.get(), 200, 300, c.facing);
      actor = s;
      fx = s->effect.get();
      born = s->bornTime;
      EXPECT_EQ(s->kind, KIND_SMOKE);
    } else {
      CEffectData* id = c.effect ? Fx(pResources->GetScoresEffects(), c.effect) : nullptr;
      CPersonageTemp* t = NewActor<CPersonageTemp>(level.get(), 200, 300, id, c.lifetime);
      actor = t;
      fx = t->effect.get();
      born = t->bornTime;
      EXPECT_EQ(t->kind, KIND_INERT);
      EXPECT_EQ(t->radius, 20);
    }
    ASSERT_NE(actor, nullptr);
    if (c.effect) {
      ASSERT_NE(fx, nullptr);
      EXPECT_NE(fx->GetEffect(), nullptr);
      EXPECT_EQ(fx->GetX(), c.fxX);
      EXPECT_EQ(fx->GetY(), 300);
      EXPECT_TRUE(fx->IsVisible());
    } else {
      EXPECT_EQ(fx, nullptr);
    }
    // The age grows by 16 ms a frame: with a lifetime of 550 the actor is still there at 544 and
    // flagged at 560.
    while (Now() - born <= c.lifetime) {
      EXPECT_EQ(actor->removeMe, 0);
      Frame();
    }
    EXPECT_EQ(actor->removeMe, 1);
    Frame();
    EXPECT_EQ(level->actorCount, 0);
  }
}

TEST_F(BombsTest, ThrownBombsKillTheMonsterTheyMeetAndItsLootDrops) {
  struct Case {
    int bomb;
    int monsterCol;
  };
  for (const Case& c : {Case{1, 7}, Case{2, 7}, Case{3, 10}, Case{4, 11}}) {
    SCOPED_TRACE(c.bomb);
    // The old level is destroyed before the new one is built; assigning the new one directly would
    // have both alive during the construction.
    level.reset();
    level = std::make_unique<CLevel>(screen.get());
    SLevelFile f = Field();
    f.Cell(LAYER_STARTS, c.monsterCol, 13) = KIND_MONSTER_PASSIVE_1;
    CHero* h = StartHero(4, f);
    std::vector<CMonsterP1*> monsters = All<CMonsterP1>();
    ASSERT_EQ(monsters.size(), 1u);
    CMonsterP1* m = monsters[0];
    // The monster must be through its birth before the throw, so that the bomb meets a living one.
    ASSERT_TRUE(RunUntil(5000, [&] { return m->state == MS_ALIVE; }));
    Throw(h, c.bomb);
    ASSERT_TRUE(RunUntil(3000, [&] { return m->state == MS_DYING; }));
    EXPECT_EQ(Count<CBoom>(), 1);
    EXPECT_GE(Count<CCoin>(), 3);
    EXPECT_EQ(h->state, HS_PLAY);
  }
}

class BombsWithoutEffectsTest : public BombsTest {
protected:
  // Set in the constructor, which googletest runs before SetUp and the test body.
  BombsWithoutEffectsTest() { withEffects = false; }
};

TEST_F(BombsWithoutEffectsTest, FlyAndBurstShowingNothing) {
  StartEmpty();
  CBomb1* b1 = NewActor<CBomb1>(level.get(), 100, 300, 2);
  CBomb3* b3 = NewActor<CBomb3>(level.get(), 100, 200, 1);
  CBomb4* b4 = NewActor<CBomb4>(level.get(), 300, 100, 2);
  ASSERT_TRUE(b1 && b3 && b4);
  EXPECT_EQ(b1->effect.GetObjectCount(), 0);
  // Long enough for the slowest way out: bomb 4 needs (660 - 300) / 0.5 = 720 ms to pass the edge,
  // and an explosion lasts 550 ms after its bomb.
  Run(2000);
  EXPECT_EQ(Count<CBomb1>() + Count<CBomb3>() + Count<CBomb4>(), 0);
  EXPECT_EQ(level->actorCount, 0);  // booms and puffs gone too
}

}  // namespace
