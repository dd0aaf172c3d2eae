// The shots: straight fireballs and blue fireballs that leave the field past
// its margins, and the smart fireball's one aim at the hero.
#include "game/actor_fixture_monsters.h"

namespace {

using Fireballs = CastTest;

struct SExit {
  // The name becomes the last part of the generated test name, so it must be unique among the
  // cases and made of letters, digits or underscores.
  const char* name;
  // Start in pixels, speed in pixels per millisecond; y grows downwards, so the Top case has a
  // negative vy.
  float x, y, vx, vy;
};

class FireballExits : public CastTest, public ::testing::WithParamInterface<SExit> {};

// Flies straight through platforms, without wrapping, until it is past the
// area -20..660 by -20..500; both kinds of straight shot alike.
template <class T>
void FliesOut(CastTest& t, CLevel* level, const SExit& c, const std::function<void()>& step,
              const std::function<bool(const CPersonage*)>& listed) {
  T* shot = NewActor<T>(level, c.x, c.y, c.vx, c.vy);
  ASSERT_NE(shot, nullptr);
  EXPECT_FALSE(shot->wraps);
  EXPECT_FALSE(shot->hitsGrid);
  // The last position seen while the shot was listed. It is kept apart because the shot must not
  // be read once it has left the list.
  float lastX = shot->x, lastY = shot->y;
  // The cap ends the loop for a shot that never leaves, and the check after the loop then fails.
  for (int i = 0; i < 400 && listed(shot); ++i) {
    lastX = shot->x;
    lastY = shot->y;
    step();
    // The list check comes before the field reads below, since the step may have dropped the shot.
    // The check itself uses the pointer only as a key.
    if (!listed(shot)) break;
    ASSERT_NEAR(shot->vx, c.vx, 1e-7);
    ASSERT_NEAR(shot->vy, c.vy, 1e-7);
    const bool out = shot->x < -20 || shot->x > 660 || shot->y < -20 || shot->y > 500;
    // The mark must appear in the very step that crosses the margin. The bounds are strict: a shot
    // at exactly x = -20 still flies on, one at -20.1 is marked.
    ASSERT_EQ(static_cast<bool>(shot->removeMe), out);
  }
  EXPECT_FALSE(listed(shot));
  EXPECT_TRUE(lastX < -20 || lastX > 660 || lastY < -20 || lastY > 500);
  (void)t;
}

TEST_P(FireballExits, StraightShotsLeavePastTheMargin) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, 7, 0, 19);
  AddFloor(f, 0, 10, 10);
  // Column 10 is filled from top to bottom and starts at x = 320, so the Right shot from x = 300
  // has to pass through a platform cell.
  for (int row = 0; row < 15; ++row) f.Cell(LAYER_PLATFORMS, 10, row) = 1;
  Start(f);
  auto step = [this] { Step(); };
  auto listed = [this](const CPersonage* a) { return Listed(a); };
  {
    SCOPED_TRACE("CFireball");
    FliesOut<CFireball>(*this, level.get(), GetParam(), step, listed);
  }
  {
    SCOPED_TRACE("CBlueFireball");
    FliesOut<CBlueFireball>(*this, level.get(), GetParam(), step, listed);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, FireballExits,
                         ::testing::Values(SExit{"Left", 300, 200, -0.3f, 0}, SExit{"Right", 300, 200, 0.3f, 0},
                                           SExit{"Top", 300, 200, 0.1f, -0.3f}, SExit{"Bottom", 300, 200, -0.1f, 0.3f},
                                           SExit{"Diagonal", 100, 100, 0.3f, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fireballs, ShotsShowTheirEffectAtTheirPosition) {
  InstallEffects();
  Start(EmptyLevel());
  // Fractional coordinates, so that the comparison with the truncated position below means
  // something.
  CFireball* fire = NewActor<CFireball>(level.get(), 100.7f, 200.2f, 0.1f, 0);
  CSmartFireball* smart = NewActor<CSmartFireball>(level.get(), 100, 200, 0.1f, 0);
  CBlueFireball* blue = NewActor<CBlueFireball>(level.get(), 100, 200, 0, 0.1f);
  EXPECT_EQ(fire->kind, KIND_ENEMY_SHOT);
  EXPECT_EQ(smart->kind, KIND_ENEMY_SHOT);
  EXPECT_EQ(blue->kind, KIND_BLUE_FIREBALL);
  ASSERT_NE(fire->slot.GetEffect(), nullptr);
  EXPECT_EQ(fire->slot.GetEffect(), BossAllFx("FIREBALL"));
  EXPECT_EQ(smart->slot.GetEffect(), BossAllFx("FIREBALL"));
  EXPECT_EQ(blue->slot.GetEffect(), FindEffect(pResources->GetBonusesEffects(), "EFFECTS_BONUS_MAGIC"));
  Step();
  ASSERT_NE(fire->slot.GetInstance(), nullptr);
  EXPECT_EQ(fire->slot.GetInstance()->GetX(), static_cast<int>(fire->x));
  EXPECT_EQ(fire->slot.GetInstance()->GetY(), static_cast<int>(fire->y));
  EXPECT_EQ(blue->slot.GetInstance()->GetY(), static_cast<int>(blue->y));
}

class SmartFireballs : public CastTest {
protected:
  void SetUp() override {
    CastTest::SetUp();
    SLevelFile f = ArenaLevel();
    f.Cell(LAYER_STARTS, 12, 8) = KIND_HERO;
    Start(f);
  }
};

TEST_F(SmartFireballs, FiredLevelWithTheHeroItFliesStraight) {
  // The hero shares the shot's y, so the height difference in the aim is 0 and so is the
  // acceleration.
  PinHero(400, 300);
  CSmartFireball* shot = NewActor<CSmartFireball>(level.get(), 100, 300, 0.3f, 0);
  for (int i = 0; i < 30; ++i) {
    Step();
    ASSERT_EQ(shot->ay, 0);
    ASSERT_FLOAT_EQ(shot->y, 300);
  }
}

TEST_F(SmartFireballs, ItAimsOnceAParabolaThroughTheHerosPosition) {
  PinHero(400, 300);
  CSmartFireball* shot = NewActor<CSmartFireball>(level.get(), 100, 200, 0.3f, 0);
  // Aimed in its first update, from where it stands then.
  Step();
  const float dx = shot->x - 400;
  // The shot needs t = -dx / vx to reach the hero's x, and y + ay * t * t / 2 must then equal the
  // hero's y. With dx = -300 this gives 2 * 0.09 * 100 / 90000 = 0.0002.
  EXPECT_FLOAT_EQ(shot->ay, -2 * 0.3f * 0.3f * (200 - 300) / (dx * dx));
  const float ay = shot->ay;
  float yAtHero = 0;
  while (Listed(shot) && shot->x < 400) {
    Step();
    // Zero means not recorded yet, so just the first position at or past the hero's x is kept.
    if (shot->x >= 400 && yAtHero == 0) yAtHero = shot->y;
    // The hero moving away does not change the aim.
    PinHero(400, 100);
  }
  EXPECT_FLOAT_EQ(shot->ay, ay);
  // The tolerance covers the frame steps: the shot rarely lands exactly on x = 400.
  EXPECT_NEAR(yAtHero, 300, 5);
}

TEST_F(SmartFireballs, AtTheHerosXItTakesNoAimThatFrame) {
  PinHero(400, 300);
  // Starting at the hero's x makes dx zero, and the aim divides by dx squared.
  CSmartFireball* shot = NewActor<CSmartFireball>(level.get(), 400, 200, 0.3f, 0);
  EXPECT_EQ(shot->ay, 0);
  Step();
  EXPECT_NE(shot->ay, 0) << "aimed once it has moved off the hero's x";
}

TEST_F(Fireballs, WithoutAHeroTheSmartOneFliesStraight) {
  Start(EmptyLevel());
  CSmartFireball* shot = NewActor<CSmartFireball>(level.get(), 100, 250, -0.3f, 0);
  RunFor(200);
  EXPECT_EQ(shot->ay, 0);
  EXPECT_FLOAT_EQ(shot->y, 250);
}

TEST_F(Fireballs, ABlueFireballKillsTheMonstersItMeets) {
  SLevelFile f = EmptyLevel();
  AddFloor(f, 11, 0, 19);
  Start(f);
  CMonsterP1* walker = NewActor<CMonsterP1>(level.get(), 200, 352, 300);
  CMonsterSprite* sprite = NewActor<CMonsterSprite>(level.get());
  walker->skipBirth = sprite->skipBirth = 1;
  Step();
  // Placed by hand and stopped after the first step, so that the second shot, falling from y = 150
  // at the same x, is sure to meet it.
  sprite->x = 400;
  sprite->y = 200;
  sprite->moves = 0;
  NewActor<CBlueFireball>(level.get(), 200.0f, 300.0f, 0.0f, 0.4f);
  NewActor<CBlueFireball>(level.get(), 400.0f, 150.0f, 0.0f, 0.4f);
  // Read before the shots hit, so the difference below counts just the coins placed from here on.
  const int32_t coins = level->coinsPlaced;
  RunFor(300);
  EXPECT_EQ(walker->state, MS_DYING);
  EXPECT_EQ(sprite->state, MS_DYING);
  EXPECT_GE(level->coinsPlaced - coins, 6);
}

}  // namespace
