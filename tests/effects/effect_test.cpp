/*
 * Checks how a layer of an effect turns a time into sprite values, and how running effects behave
 * on a screen. The ApplyFrame tests write an effect file to text, load it over a small picture
 * pack and apply one layer to a detached sprite. The EffectTest tests put such data on a headless
 * screen through CEffect or CEffectSlot, move the platform's clock, then read sprites, screen
 * counts or drawn pixels. After the clock moves, Update or Present has to run before a sprite or
 * pixel shows the new phase.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "effects/effect.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "graphics/image.h"
#include "support/headless_screen_fixture.h"
#include "support/img_file.h"

namespace {

// The default name has no entry in Fixture's pack, which is enough for tests that look at
// positions and not at pictures.
SEffectFileFrame At(int x, const std::string& file = "none.img") {
  SEffectFileFrame f;
  f.x = x;
  f.folder = "GFX\\E\\";
  f.file = file;
  return f;
}

// Layers of kind 1 carry the frames and become objects. Each extra layer adds an empty kind 2
// layer followed by another copy of the frames, so extraLayers = 1 gives the kinds 1, 2, 1.
SEffectFileEffect Effect(const std::string& name, int duration, std::vector<SEffectFileFrame> frames,
                         int extraLayers = 0) {
  SEffectFileEffect e;
  e.name = name;
  e.frameCount = static_cast<int>(frames.size());
  e.duration = duration;
  e.layers.push_back({1, frames});
  for (int i = 0; i < extraLayers; ++i) {
    e.layers.push_back({2, {}});
    e.layers.push_back({1, frames});
  }
  return e;
}

// A set loaded from a written effect file over a small picture pack.
struct Fixture {
  // Declared before set, so it is destroyed after the set that was loaded over it.
  std::unique_ptr<CPack> pictures;
  CEffectSet set;
  explicit Fixture(const SEffectFile& file) {
    CPackWriter w;
    // red.img gets no "m_" companion while blue.img does, so one pack covers frames without a mask
    // and frames with one.
    w.Add("GFX\\E\\red.img", ImgFileSolid(4, 2, 0xF800));
    w.Add("GFX\\E\\blue.img", ImgFileSolid(4, 2, 0x001F));
    w.Add("GFX\\E\\m_blue.img", ImgFileAlphaSolid(4, 2, 255));
    pictures = BuildPack(w, "pictures.pack");
    std::string text = WriteEffectsText(file);
    set.LoadText(pictures.get(), text.data(), text.size(), "test.effects");
  }
  // The effect must exist and the layer must be of kind 1: neither the result of Find nor the cast
  // is checked.
  const CEIObjectData& Layer(const char* name, int layer = 0) const {
    return *static_cast<const CEIObjectData*>(set.Find(name)->layers[layer]);
  }
};

struct Sprite : CSprite {
  Sprite() : CSprite(nullptr, 0, 0, 0, nullptr, nullptr, false) {}
};

TEST(ApplyFrame, GlidesBetweenKeyFramesAndLoops) {
  SEffectFile file;
  file.effects.push_back(Effect("X", 1000, {At(0), At(10), At(20), At(30)}));
  Fixture fx(file);
  const CEIObjectData& layer = fx.Layer("X");
  // Four frames over 1000 ms last 250 ms each. At 749 frame 2 gives 20 + 10 x 249 / 250 = 29; at
  // 875 the last frame is half-way back to the first, 30 - 15 = 15. Times from 1000 on wrap round,
  // while negative times stay on frame 0 instead of wrapping.
  struct Case {
    int t, x;
  } cases[] = {{0, 0},     {125, 5},  {250, 10}, {749, 29},  {750, 30}, {875, 15},
               {999, 1},   {1000, 0}, {1125, 5}, {-1, 0},    {-5000, 0}, {2000000000, 0}};
  for (const Case& c : cases) {
    Sprite s;
    layer.ApplyFrame(s, c.t, 100, 7);
    EXPECT_EQ(s.x, c.x + 100) << "t=" << c.t;
    EXPECT_EQ(s.y, 7) << "t=" << c.t;
  }
}

TEST(ApplyFrame, ColoursOpacityAndTruncationTowardZero) {
  SEffectFile file;
  // Each channel has its own pair of end values, some rising and some falling, so a mixed-up
  // channel or direction shows. Picture, mask, layer and mirroring do not glide; they come from
  // the frame being left.
  SEffectFileFrame a = At(0, "red.img"), b = At(-3, "blue.img");
  a.red = 200, b.red = 100;
  a.opacity = 0, b.opacity = 255;
  a.green = 0, b.green = 255;
  a.blue = 255, b.blue = 0;
  a.y = 10, b.y = 0;
  a.layer = 3, b.layer = 9;
  a.mirrored = false, b.mirrored = true;
  file.effects.push_back(Effect("C", 1000, {a, b}));
  Fixture fx(file);
  const CEIObjectData& layer = fx.Layer("C");

  Sprite s;
  layer.ApplyFrame(s, 250, 0, 0);  // half-way from frame 0 to frame 1
  EXPECT_EQ(s.red, 150);
  EXPECT_EQ(s.opacity, 127);
  EXPECT_EQ(s.green, 127);
  // The change is truncated, not the sum: 255 x 250 / 500 = 127, and 255 - 127 = 128.
  EXPECT_EQ(s.blue, 128);
  EXPECT_EQ(s.y, 5);
  EXPECT_EQ(s.x, -1);  // -3 x 250 / 500 = -1.5, truncated toward zero
  EXPECT_EQ(s.layer, 3);
  EXPECT_FALSE(s.mirrored);
  EXPECT_EQ(s.image, layer.frames[0].picture);
  EXPECT_EQ(s.mask, nullptr);

  layer.ApplyFrame(s, 750, 0, 0);  // half-way from frame 1 back to frame 0
  EXPECT_EQ(s.x, -2);              // -3 + 3 x 250 / 500 = -3 + 1
  EXPECT_EQ(s.red, 150);
  EXPECT_EQ(s.layer, 9);
  EXPECT_TRUE(s.mirrored);
  EXPECT_EQ(s.image, layer.frames[1].picture);
  EXPECT_EQ(s.mask, layer.frames[1].mask);
  EXPECT_NE(s.mask, nullptr);
}

TEST(ApplyFrame, TheLastMillisecondOfAFrameNeverGlidesPastTheNextKeyFrame) {
  // Six frames over 250 ms: starts 0, 41, 83, 125, 166, 208 and length 41, so
  // t = 83 still belongs to frame 1 (k = 6 * 83 / 250 = 1), 42 ms past its start.
  SEffectFile file;
  std::vector<SEffectFileFrame> frames;
  for (int i = 0; i < 6; ++i) {
    SEffectFileFrame f = At(i * 10);
    // Opacity swings over the whole byte because x would hide an overshoot: at t = 83, 10 x 42 /
    // 41 still truncates to 10, but 255 x 42 / 41 = 261 becomes 5 in a byte.
    f.opacity = i % 2 ? 0 : 255;
    frames.push_back(f);
  }
  file.effects.push_back(Effect("FADE", 250, frames));
  Fixture fx(file);
  for (int t = 0; t < 250; ++t) {
    Sprite s;
    fx.Layer("FADE").ApplyFrame(s, t, 0, 0);
    const int k = 6 * t / 250;
    // The last frame glides back to frame 0, from 50 down to 0, so the bounds have to be sorted.
    const int lo = std::min(k * 10, ((k + 1) % 6) * 10), hi = std::max(k * 10, ((k + 1) % 6) * 10);
    EXPECT_GE(s.x, lo) << "t=" << t;
    EXPECT_LE(s.x, hi) << "t=" << t;
  }
  Sprite s;
  fx.Layer("FADE").ApplyFrame(s, 83, 0, 0);
  EXPECT_EQ(s.opacity, 255);  // frame 2's key value, not wrapped past it to 5
  EXPECT_EQ(s.x, 20);
}

TEST(ApplyFrame, SingleFrameAndZeroLengthFramesAreShownUnchanged) {
  SEffectFile file;
  SEffectFileFrame only = At(4);
  only.red = 33;
  file.effects.push_back(Effect("ONE", 100, {only}));
  // A zero length must not be used as a divisor. No time picks frame 3 here, since t = 2 gives 4 x
  // 2 / 3 = 2 and t = 3 wraps to 0.
  file.effects.push_back(Effect("SHORT", 3, {At(0), At(10), At(20), At(30)}));  // length 3 / 4 = 0
  Fixture fx(file);
  for (int t : {0, 1, 50, 99, 100, 12345, -7}) {
    Sprite s;
    fx.Layer("ONE").ApplyFrame(s, t, 1, 2);
    EXPECT_EQ(s.x, 5) << t;
    EXPECT_EQ(s.red, 33) << t;
  }
  // k = 4 t / 3 picks the frame; its length 0 shows it without gliding.
  struct Case {
    int t, x;
  } cases[] = {{0, 0}, {1, 10}, {2, 20}, {3, 0}};
  for (const Case& c : cases) {
    Sprite s;
    fx.Layer("SHORT").ApplyFrame(s, c.t, 0, 0);
    EXPECT_EQ(s.x, c.x) << c.t;
  }
}

TEST(ApplyFrame, OffsetsAtTheEndsOfTheRangeSaturateInsteadOfWrapping) {
  SEffectFile file;
  // The step between these offsets is -4294967295, which does not fit 32 bits. Half of it
  // truncates to -2147483647, so t = 25 lands on 0. Adding the position can overflow too: 1000 at
  // the top and -5 at the bottom must stay at the limit.
  file.effects.push_back(Effect("FAR", 100, {At(2147483647), At(-2147483647 - 1)}));
  Fixture fx(file);
  struct Case {
    int t, px, x;
  } cases[] = {{0, 1000, 2147483647}, {25, 0, 0}, {50, -5, -2147483647 - 1}, {0, -1000, 2147482647}};
  for (const Case& c : cases) {
    Sprite s;
    fx.Layer("FAR").ApplyFrame(s, c.t, c.px, 0);
    EXPECT_EQ(s.x, c.x) << c.t << " " << c.px;
  }
}

// Tests on this class use the base's screen and platform; the ApplyFrame tests above need neither.
class EffectTest : public HeadlessScreenTest {};

// A moves 10 pixels per 250 ms, so 125 ms is worth 5, and its layers are of kinds 1, 2, 1. B has
// one layer and takes 500 ms from x = 100 to 200.
SEffectFile PlayFile() {
  SEffectFile file;
  file.effects.push_back(Effect("A", 1000, {At(0, "red.img"), At(10, "red.img"), At(20, "red.img"), At(30, "red.img")}, 1));
  file.effects.push_back(Effect("B", 1000, {At(100, "blue.img"), At(200, "blue.img")}));
  return file;
}

TEST_F(EffectTest, InitBuildsOneObjectPerObjectLayerAndStartsNow) {
  Fixture fx(PlayFile());
  CEffect effect;
  effect.Init(screen.get(), fx.set.Find("A"), 50, 60, true);
  ASSERT_EQ(effect.GetObjectCount(), 3);
  EXPECT_NE(effect.GetObject(0), nullptr);
  // The kind 2 layer keeps its index but has no object, so callers must expect null between valid
  // entries.
  EXPECT_EQ(effect.GetObject(1), nullptr);
  EXPECT_NE(effect.GetObject(2), nullptr);
  EXPECT_EQ(effect.GetStartTime(), screen->GetTime());
  EXPECT_EQ(screen->GetSpriteCount(), 2);
  EXPECT_EQ(screen->GetUpdateObjectCount(), 2);

  platform.Advance(125);
  auto* object = static_cast<CEIObject*>(effect.GetObject(0));
  object->Update();
  EXPECT_EQ(object->sprite.x, 55);
  EXPECT_EQ(object->sprite.y, 60);

  // Hiding takes the objects off both the draw and the update lists, yet the instance keeps them
  // for the next SetVisible(true).
  effect.SetVisible(false);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  EXPECT_EQ(screen->GetUpdateObjectCount(), 0);
  effect.SetVisible(true);
  EXPECT_EQ(screen->GetSpriteCount(), 2);
  effect.Release();
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  EXPECT_EQ(screen->GetUpdateObjectCount(), 0);
}

TEST_F(EffectTest, NullEffectIsAnEmptyInstanceThatAcceptsEverything) {
  CEffect effect;
  effect.Init(screen.get(), nullptr, 10, 10, true);
  effect.SetPosition(1, 2);
  effect.SetStartTime(5);
  effect.SetVisible(false);
  effect.SetVisible(true);
  EXPECT_EQ(effect.GetObjectCount(), 0);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  screen->Present();

  CEffectSlot slot;
  slot.Init(screen.get(), 0, 0, true);
  slot.SetEffect(nullptr);
  EXPECT_EQ(slot.GetInstance(), nullptr);
}

TEST_F(EffectTest, PresentStepsAndDrawsAtTheCurrentPhase) {
  Fixture fx(PlayFile());
  CEffect effect;
  effect.Init(screen.get(), fx.set.Find("B"), 0, 0, true);
  // The buffer is cleared so that the pixels read below can come only from this Present.
  screen->GetBackBuffer().FillBytes(0);
  screen->Present();
  // t ~ 0: blue through its full mask at x = 100.
  EXPECT_EQ(platform.FramePixel(100, 0), 0x001F);
  EXPECT_EQ(platform.FramePixel(99, 0), 0x0000);

  // Hidden: nothing is stepped or drawn, the clock goes on.
  effect.SetVisible(false);
  platform.Advance(498);
  screen->GetBackBuffer().FillBytes(0);
  screen->Present();
  EXPECT_EQ(platform.FramePixel(100, 0), 0x0000);

  // Shown again: the phase of the current time (t = 500 gives frame 1 at x = 200).
  platform.SetClock(effect.GetStartTime() + 500 + 1000);
  // The clock was set to start + 1500, yet the screen must read start + 500: its time runs 1000 ms
  // behind the platform's clock. This is checked before the pixels depend on it.
  ASSERT_EQ(screen->GetTime() - effect.GetStartTime(), 500u);
  effect.SetVisible(true);
  screen->Present();
  EXPECT_EQ(platform.FramePixel(200, 1), 0x001F);
  EXPECT_EQ(platform.FramePixel(100, 0), 0x0000);
}

TEST_F(EffectTest, PausedClockFreezesInstances) {
  Fixture fx(PlayFile());
  CEffect effect;
  effect.Init(screen.get(), fx.set.Find("A"), 0, 0, true);
  auto* object = static_cast<CEIObject*>(effect.GetObject(0));
  platform.Advance(125);
  object->Update();
  EXPECT_EQ(object->sprite.x, 5);
  screen->SetPause(true);
  platform.Advance(500);
  object->Update();
  EXPECT_EQ(object->sprite.x, 5);
  screen->SetPause(false);
  platform.Advance(125);
  object->Update();
  // Only 125 + 125 ms count. With the 500 ms of the pause included, the phase would be 750 and x
  // would be 30.
  EXPECT_EQ(object->sprite.x, 10);
}

TEST_F(EffectTest, StartTimeInTheFutureShowsTheFirstFrame) {
  Fixture fx(PlayFile());
  CEffect effect;
  effect.Init(screen.get(), fx.set.Find("A"), 0, 0, true);
  effect.SetStartTime(screen->GetTime() + 300);
  // Object 2 lies behind the null entry of layer 1, so this also shows that SetStartTime goes on
  // past it.
  auto* object = static_cast<CEIObject*>(effect.GetObject(2));
  object->Update();
  EXPECT_EQ(object->sprite.x, 0);
  EXPECT_EQ(object->startTime, effect.GetStartTime());
}

TEST_F(EffectTest, SlotKeepsTheRunningEffectAndRestartsAnother) {
  Fixture fx(PlayFile());
  CEffectData* a = fx.set.Find("A");
  CEffectData* b = fx.set.Find("B");
  CEffectSlot slot;
  slot.Init(screen.get(), 5, 6, true);
  slot.SetEffect(a);
  CEffect* first = slot.GetInstance();
  ASSERT_NE(first, nullptr);
  uint32_t started = first->GetStartTime();
  EXPECT_EQ(first->GetX(), 5);
  EXPECT_TRUE(first->IsVisible());

  platform.Advance(300);
  slot.SetEffect(a);
  // Setting the same data again is no restart: both the instance and its start time survive.
  EXPECT_EQ(slot.GetInstance(), first);
  EXPECT_EQ(first->GetStartTime(), started);

  slot.SetPosition(40, 41);
  EXPECT_EQ(first->GetX(), 40);
  slot.SetEffect(b);
  ASSERT_NE(slot.GetInstance(), nullptr);
  EXPECT_EQ(slot.GetInstance()->GetStartTime(), screen->GetTime());
  EXPECT_EQ(slot.GetInstance()->GetX(), 40);
  // One sprite is left, that of B's single layer, so both sprites of A have gone.
  EXPECT_EQ(screen->GetSpriteCount(), 1);
  auto* object = static_cast<CEIObject*>(slot.GetInstance()->GetObject(0));
  object->Update();
  // The slot remembered the position set while A was running: 40 + 100 = 140.
  EXPECT_EQ(object->sprite.x, 140);  // frame 0 of B

  slot.SetVisible(false);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  slot.SetVisible(true);
  slot.SetEffect(nullptr);
  EXPECT_EQ(slot.GetInstance(), nullptr);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  EXPECT_EQ(screen->GetUpdateObjectCount(), 0);

  // After a release the same id shows again.
  slot.SetEffect(a);
  slot.Release();
  slot.SetEffect(a);
  EXPECT_NE(slot.GetInstance(), nullptr);
}

}  // namespace
