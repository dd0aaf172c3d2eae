// The actor list: registration, the swap-with-last removal, the full list,
// the deletion pass and the order of the actor updates.
#include "game/level_fixture.h"

namespace {

using LevelActors = LevelTest;

TEST_F(LevelActors, RegisterAppendsAndDestroyingMovesTheLastIntoTheFreedSlot) {
  // The constructor enters the actor in the level's list, so a plain new is enough to register it.
  CTestActor* a = new CTestActor(level.get(), 3);
  CTestActor* b = new CTestActor(level.get(), 4);
  CTestActor* c = new CTestActor(level.get(), 5);
  ASSERT_EQ(level->actorCount, 3);
  EXPECT_EQ(level->actors[0], a);
  EXPECT_EQ(level->actors[2], c);
  // The list goes from a, b, c to c, b, null. The order of the actors is not kept, so a saved
  // index may point to another actor after a removal.
  delete a;
  EXPECT_EQ(level->actorCount, 2);
  EXPECT_EQ(level->actors[0], c);
  EXPECT_EQ(level->actors[1], b);
  EXPECT_EQ(level->actors[2], nullptr);
  // Defaults of the base.
  EXPECT_EQ(b->radius, 10);
  EXPECT_TRUE(b->moves && b->wraps && b->hitsGrid && b->touchesActors);
  EXPECT_FALSE(b->removeMe || b->hitSolid || b->touched);
  EXPECT_EQ(b->touchedActor, nullptr);
}

TEST_F(LevelActors, TheFullListRefusesTheNextActorAndNewActorDeletesIt) {
  for (int i = 0; i < LEVEL_MAX_ACTORS; ++i) ASSERT_NE(NewActor<CTestActor>(level.get(), 0), nullptr);
  bool deleted = false;
  CTestActor* extra = new CTestActor(level.get(), 0);
  // An actor that found no room belongs to its maker. The level will not delete it, and its
  // destructor must leave the count alone.
  EXPECT_FALSE(extra->IsListed());
  extra->deleted = &deleted;
  delete extra;
  EXPECT_TRUE(deleted);
  EXPECT_EQ(level->actorCount, LEVEL_MAX_ACTORS);
  // NewActor hides this case from its callers: they get null and have nothing to delete.
  EXPECT_EQ(NewActor<CTestActor>(level.get(), 0), nullptr);
  EXPECT_EQ(level->actorCount, LEVEL_MAX_ACTORS);
}

TEST_F(LevelActors, AnActorThatAsksToLeaveIsUpdatedUntilTheNextFramesDeletionPass) {
  Start(EmptyLevel());
  bool deleted = false;
  CTestActor* a = new CTestActor(level.get(), 0);
  a->deleted = &deleted;
  a->onUpdate = [](CTestActor& self) { self.removeMe = 1; };
  Frame();
  EXPECT_FALSE(deleted);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(level->actorCount, 1);
  // The deletion pass comes before the updates, so the flag set in the last frame takes effect
  // here.
  Frame();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(level->actorCount, 0);
}

TEST_F(LevelActors, EveryFlaggedActorGoesInOneDeletionPass) {
  bool deleted[7] = {};
  CTestActor* list[7];
  for (int i = 0; i < 7; ++i) {
    list[i] = new CTestActor(level.get(), static_cast<uint8_t>(i));
    list[i]->deleted = &deleted[i];
  }
  // First, last and two in the middle.
  for (int i : {0, 2, 3, 6}) list[i]->removeMe = 1;
  // A removal moves the last actor into the free slot, and that one may be flagged too: when actor
  // 0 goes, actor 6 can take its place. The pass has to look at the same slot again.
  level->DeletionPass();
  EXPECT_EQ(level->actorCount, 3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(deleted[i], i == 0 || i == 2 || i == 3 || i == 6) << i;
  for (int i = 0; i < level->actorCount; ++i) EXPECT_FALSE(level->actors[i]->removeMe);
  // The survivors are deleted with the level, after the local array is gone, so their destructors
  // must no longer write to it.
  for (int i = 0; i < level->actorCount; ++i) static_cast<CTestActor*>(level->actors[i])->deleted = nullptr;
}

TEST_F(LevelActors, ActorsMadeDuringTheUpdatesAreUpdatedInTheSameFrame) {
  Start(EmptyLevel());
  CTestActor* child = nullptr;
  CTestActor* parent = new CTestActor(level.get(), 0);
  parent->onUpdate = [&](CTestActor& self) {
    // The guard makes one child only. Without it the parent would add another in every update.
    if (!child) child = new CTestActor(self.level, 0);
  };
  Frame();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->updates, 1);
  EXPECT_EQ(parent->updates, 1);
}

TEST_F(LevelActors, ClearDeletesEveryActorAndEmptiesTheField) {
  Start(EmptyLevel());
  bool deleted[3] = {};
  for (int i = 0; i < 3; ++i) new CTestActor(level.get(), 0);
  for (int i = 0; i < 3; ++i) static_cast<CTestActor*>(level->actors[i])->deleted = &deleted[i];
  level->Clear();
  EXPECT_EQ(level->actorCount, 0);
  EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
  EXPECT_EQ(level->playState, PS_LOADED);
  EXPECT_EQ(level->backgroundSprite, nullptr);
}

TEST_F(LevelActors, PausedClockFreezesTheFrame) {
  Start(EmptyLevel());
  CTestActor* a = new CTestActor(level.get(), 0, 100, 100);
  // With the grid off nothing but the speed and the clock affects x.
  a->hitsGrid = 0;
  a->vx = 0.1f;
  screen->SetPause(true);
  // Had the clock run, 500 ms at 0.1 px/ms would have moved the actor 50 px.
  Frame(500);
  EXPECT_FLOAT_EQ(a->x, 100.0f);
  screen->SetPause(false);
  // Only the 20 ms after the pause count: 0.1 * 20 = 2 px. The paused time is not made up for.
  Frame(20);
  EXPECT_FLOAT_EQ(a->x, 102.0f);
}

}  // namespace
