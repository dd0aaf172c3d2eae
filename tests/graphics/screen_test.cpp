#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "core/log.h"
#include "graphics/screen.h"
#include "support/headless_fixture.h"

namespace {

using ScreenTest = HeadlessTest;

struct MarkCase {
  int x1, y1, x2, y2;
  uint32_t bits;   // expected word of every marked row
  int firstRow, endRow;
};

TEST_F(ScreenTest, MarkRectSetsBlockBitsOfTheCoveredRows) {
  const MarkCase cases[] = {
      {-30, 0, 10, 5, 0x80000000u, 0, 5},      // left of the screen: block 0 only
      {630, 10, 670, 12, 0x00000001u, 10, 12},  // right edge clamps into block 31
      {0, 0, 40, 1, 0xE0000000u, 0, 1},        // right edge inclusive: blocks 0..2
      {30, 3, 50, 4, 0x60000000u, 3, 4},       // blocks 1 and 2
      {0, 470, 640, 600, 0xFFFFFFFFu, 470, 480},
      {100, 50, 200, 50, 0, 0, 0},             // y2 == y1 marks nothing
      {100, 60, 200, 40, 0, 0, 0},             // y2 < y1 marks nothing
      {640, 0, 700, 10, 0, 0, 0},              // wholly right of the screen
  };
  for (const auto& c : cases) {
    CScreen screen;
    std::fill_n(screen.GetRedrawMask(), SCREEN_HEIGHT, 0u);
    screen.MarkRect(c.x1, c.y1, c.x2, c.y2);
    for (int row = 0; row < SCREEN_HEIGHT; ++row) {
      uint32_t expected = (row >= c.firstRow && row < c.endRow) ? c.bits : 0;
      ASSERT_EQ(screen.GetRedrawMask()[row], expected)
          << "rect " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " row " << row;
    }
  }
}

TEST_F(ScreenTest, PauseFreezesTheClockAndResumesWhereItStopped) {
  platform.SetClock(1000);
  CScreen screen;
  platform.Advance(250);
  EXPECT_EQ(screen.GetTime(), 250u);
  screen.SetPause(true);
  platform.Advance(400);
  screen.SetPause(true);  // no change: the first pause start stays
  platform.Advance(100);
  EXPECT_EQ(screen.GetTime(), 250u);
  screen.SetPause(false);
  EXPECT_EQ(screen.GetTime(), 250u);
  platform.Advance(30);
  EXPECT_EQ(screen.GetTime(), 280u);
  screen.SetPause(false);  // no change
  EXPECT_EQ(screen.GetTime(), 280u);
}

TEST_F(ScreenTest, SpriteRegistryHolds256AndRemovesUnordered) {
  CScreen screen;
  std::vector<std::unique_ptr<CSprite>> sprites;
  for (int i = 0; i < 257; ++i) sprites.push_back(std::make_unique<CSprite>(&screen, 0, 0, 0, nullptr, nullptr, true));
  EXPECT_EQ(screen.GetSpriteCount(), 256);
  CSprite* last = screen.GetSprite(255);
  sprites[3]->SetVisible(false);
  EXPECT_EQ(screen.GetSpriteCount(), 255);
  EXPECT_EQ(screen.GetSprite(3), last);  // the last entry fills the hole
  screen.AddSprite(sprites[256].get());
  EXPECT_EQ(screen.GetSpriteCount(), 256);
  screen.RemoveSprite(nullptr);  // not registered: nothing happens
  EXPECT_EQ(screen.GetSpriteCount(), 256);
  sprites.clear();
  EXPECT_EQ(screen.GetSpriteCount(), 0);
}

struct Counter : CAbstractUpdateObject {
  Counter(CScreen* s, std::vector<int>* log, int id) : CAbstractUpdateObject(s, true), log(log), id(id) {}
  void Update() override {
    log->push_back(id);
    if (onUpdate) onUpdate(this);
  }
  std::vector<int>* log;
  int id;
  std::function<void(Counter*)> onUpdate;
};

TEST_F(ScreenTest, UpdatePassStepsNewcomersAndSkipsTheEntryMovedIntoAHole) {
  CScreen screen;
  std::vector<int> order;
  Counter a(&screen, &order, 1), b(&screen, &order, 2), c(&screen, &order, 3);
  std::unique_ptr<Counter> added;
  // 1 adds a newcomer; 2 then removes itself and the newcomer, being last,
  // moves into the visited slot 1.
  a.onUpdate = [&](Counter*) {
    if (!added) added = std::make_unique<Counter>(&screen, &order, 4);
  };
  b.onUpdate = [&](Counter* self) { self->SetRegistered(false); };
  screen.Present();
  // Slots: [1,2,3] -> 1 runs, adds 4 -> [1,2,3,4]; 2 runs, removes itself ->
  // [1,4,3]; slot 2 holds 3 -> runs. 4 moved into a visited slot: not stepped.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  order.clear();
  screen.Present();
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3}));
}

TEST_F(ScreenTest, InactiveApplicationOnlySleeps) {
  CScreen screen;
  std::vector<int> order;
  Counter a(&screen, &order, 1);
  for (auto flags : {std::array<int, 3>{0, 1, 0}, std::array<int, 3>{1, 0, 0}, std::array<int, 3>{1, 1, 1}}) {
    bDisplayReady = flags[0];
    bAppActive = flags[1];
    bQuit = flags[2] != 0;
    uint32_t before = platform.Clock();
    screen.Present();
    EXPECT_EQ(platform.Clock() - before, 10u);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(platform.FramesPrepared(), 0u);
  }
}

TEST_F(ScreenTest, RefusedPrepareSkipsTheFrame) {
  CScreen screen;
  std::vector<int> order;
  Counter a(&screen, &order, 1);
  platform.SetPrepareResult(false);
  screen.Present();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(platform.FramesShown(), 0u);
}

TEST_F(ScreenTest, PresentDrawsByLayerInAFixedOrderAndShowsTheWholeFrame) {
  CScreen screen;
  screen.GetBackBuffer().FillBytes(0x00);
  CImage red, green, blue;
  for (auto [img, colour] : {std::pair{&red, 0xF800}, std::pair{&green, 0x07E0}, std::pair{&blue, 0x001F}}) {
    img->Create(40, 20, IMG_FORMAT_RGB565);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) img->Row16(y)[x] = static_cast<uint16_t>(colour);
  }
  CSprite top(&screen, 10, 10, 5, &blue, nullptr, true);
  CSprite bottomA(&screen, 10, 10, 1, &red, nullptr, true);
  CSprite bottomB(&screen, 10, 10, 1, &green, nullptr, true);
  screen.Present();
  EXPECT_EQ(platform.FramePixel(20, 15), 0x001F);  // highest layer covers the rest
  EXPECT_EQ(platform.FramePixel(5, 5), 0x0000);
  EXPECT_EQ(platform.BlocksConverted(), static_cast<uint32_t>(SCREEN_HEIGHT * SCREEN_BLOCKS));
  for (int i = 0; i < SCREEN_HEIGHT; ++i) ASSERT_EQ(screen.GetRedrawMask()[i], 0u);

  // Equal layers: the sprite at the higher address is drawn last, every frame.
  top.SetVisible(false);
  uint16_t expected = (&bottomA < &bottomB) ? 0x07E0 : 0xF800;
  for (int frame = 0; frame < 5; ++frame) {
    screen.Present();
    ASSERT_EQ(platform.FramePixel(20, 15), expected);
  }
}

// A display that skips unseen frames gets them undrawn only when the frame
// stands alone (an opaque full-screen picture first); the frame is drawn
// when the capture or anyone else reads it, from the sprites as presented,
// and the blocks are counted as if converted.
TEST_F(ScreenTest, UnseenFramesThatStandAloneAreDrawnOnlyWhenRead) {
  platform.SetSkipUnseenFrames(true);
  CScreen screen;
  CImage back, dot;
  back.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
  back.FillBytes(0x11);
  dot.Create(20, 20, IMG_FORMAT_RGB565);
  dot.FillBytes(0xFF);
  CSprite spot(&screen, 100, 100, 1, &dot, nullptr, true);

  // Without a full-screen picture below everything, the frame is drawn.
  screen.Present();
  EXPECT_FALSE(screen.FrameOwed());
  EXPECT_EQ(platform.FramePixel(105, 105), 0xFFFF);

  CSprite background(&screen, 0, 0, 0, &back, nullptr, true);
  const uint32_t shown = platform.FramesShown(), blocks = platform.BlocksConverted();
  screen.Present();
  EXPECT_TRUE(screen.FrameOwed());
  EXPECT_EQ(platform.FramesShown(), shown + 1);
  EXPECT_EQ(platform.BlocksConverted(), blocks + SCREEN_HEIGHT * SCREEN_BLOCKS);
  spot.SetPosition(300, 300);
  screen.Present();  // undrawn again: the read below sees this frame
  EXPECT_EQ(platform.FramePixel(105, 105), 0x1111);
  EXPECT_EQ(platform.FramePixel(305, 305), 0xFFFF);
  EXPECT_FALSE(screen.FrameOwed());

  spot.SetPosition(400, 400);
  screen.Present();
  EXPECT_TRUE(screen.FrameOwed());
  EXPECT_EQ(screen.GetBackBuffer().Row16(405)[405], 0xFFFF);  // whoever reaches the buffer
  EXPECT_EQ(screen.GetBackBuffer().Row16(305)[305], 0x1111);
  EXPECT_EQ(platform.FramePixel(405, 405), 0xFFFF);

  // Drawing every frame is the default.
  platform.SetSkipUnseenFrames(false);
  screen.Present();
  EXPECT_FALSE(screen.FrameOwed());
}

TEST_F(ScreenTest, MaskOnlySpriteShowsItsColourWhiteByDefault) {
  CScreen screen;
  screen.GetBackBuffer().FillBytes(0x00);
  CImage mask;
  mask.Create(4, 2, IMG_FORMAT_ALPHA);
  mask.FillBytes(255);
  CSprite sprite(&screen, 100, 100, 0, nullptr, &mask, true);
  screen.Present();
  EXPECT_EQ(platform.FramePixel(100, 100), 0xFFFF);
  sprite.red = 255;
  sprite.green = 0;
  sprite.blue = 0;
  screen.Present();
  EXPECT_EQ(platform.FramePixel(101, 101), 0xF800);
}

TEST_F(ScreenTest, SpriteRectAndVisibility) {
  CScreen screen;
  CImage img;
  img.Create(48, 30, IMG_FORMAT_RGB565);
  CSprite sprite(&screen, 5, 7, 0, &img, nullptr, false);
  EXPECT_EQ(sprite.GetRect().right, 0);
  EXPECT_EQ(screen.GetSpriteCount(), 0);
  sprite.SetVisible(true);
  auto r = sprite.GetRect();
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.right, 53);
  EXPECT_EQ(r.bottom, 37);
  std::fill_n(screen.GetRedrawMask(), SCREEN_HEIGHT, 0u);
  sprite.SetPosition(100, 7);  // marks the old and the new rectangle
  EXPECT_EQ(screen.GetRedrawMask()[10], 0xE7000000u);
  EXPECT_EQ(screen.GetRedrawMask()[40], 0u);
}

TEST_F(ScreenTest, SetAllStoresAndMarksByWhatChanged) {
  CScreen screen;
  CImage img, msk, imgView, mskView, other;
  img.Create(20, 10, IMG_FORMAT_RGB565);
  msk.Create(20, 10, IMG_FORMAT_ALPHA);
  other.Create(20, 10, IMG_FORMAT_RGB565);
  // Other image objects over the same pixel buffers.
  imgView.Attach(20, 10, IMG_FORMAT_RGB565, img.pixels);
  mskView.Attach(20, 10, IMG_FORMAT_ALPHA, msk.pixels);
  uint32_t* redraw = screen.GetRedrawMask();
  auto clear = [&] { std::fill_n(redraw, SCREEN_HEIGHT, 0u); };

  // Hidden: everything is stored, nothing is marked or registered.
  CSprite sprite(&screen, 0, 0, 0, nullptr, nullptr, false);
  clear();
  sprite.SetAll(40, 20, 3, 200, 1, 2, 3, true, &img, &msk);
  EXPECT_EQ(sprite.x, 40);
  EXPECT_EQ(sprite.layer, 3);
  EXPECT_EQ(sprite.opacity, 200);
  EXPECT_TRUE(sprite.mirrored);
  EXPECT_EQ(sprite.image, &img);
  EXPECT_EQ(redraw[20], 0u);
  EXPECT_EQ(screen.GetSpriteCount(), 0);

  sprite.SetVisible(true);
  // The same values and the same pixels under other image objects: nothing
  // changes, not even the image pointers.
  clear();
  sprite.SetAll(40, 20, 3, 200, 1, 2, 3, true, &imgView, &mskView);
  EXPECT_EQ(sprite.image, &img);
  EXPECT_EQ(sprite.mask, &msk);
  EXPECT_EQ(redraw[20], 0u);

  // A moved sprite marks its old and its new rectangle.
  clear();
  sprite.SetAll(100, 20, 3, 200, 1, 2, 3, true, &img, &msk);
  EXPECT_EQ(redraw[25], 0x30000000u | 0x06000000u);  // blocks 2-3, then 5-6

  // Only the opacity changes: stored, the rectangle is marked.
  clear();
  sprite.SetAll(100, 20, 3, 90, 1, 2, 3, true, &img, &msk);
  EXPECT_EQ(sprite.opacity, 90);
  EXPECT_EQ(redraw[20], 0x06000000u);
  EXPECT_EQ(redraw[19], 0u);

  // Other pixels: the new image is stored.
  clear();
  sprite.SetAll(100, 20, 3, 90, 1, 2, 3, true, &other, &msk);
  EXPECT_EQ(sprite.image, &other);
  EXPECT_EQ(redraw[29], 0x06000000u);

  // Without a mask the pointers are stored every call.
  sprite.SetAll(100, 20, 3, 90, 1, 2, 3, true, &img, nullptr);
  clear();
  sprite.SetAll(100, 20, 3, 90, 1, 2, 3, true, &imgView, nullptr);
  EXPECT_EQ(sprite.image, &imgView);
  EXPECT_EQ(redraw[20], 0x06000000u);
}

TEST_F(ScreenTest, BackBufferStartsBlank) {
  CScreen screen;
  const CImage& back = screen.GetBackBuffer();
  ASSERT_EQ(back.width, SCREEN_WIDTH);
  ASSERT_EQ(back.height, SCREEN_HEIGHT);
  ASSERT_EQ(back.pitch, SCREEN_WIDTH * 2);
  ASSERT_EQ(back.format, IMG_FORMAT_RGB565);
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(back.Row16(y)[x], 0) << x << "," << y;
}

TEST_F(ScreenTest, SpritesNearTheEndOfTheRangeMarkAndMeasureWithoutWrapping) {
  CScreen screen;
  CImage img;
  img.Create(48, 30, IMG_FORMAT_RGB565);
  img.FillBytes(0);
  CSprite sprite(&screen, INT32_MAX - 10, INT32_MAX - 5, 0, &img, nullptr, true);
  auto r = sprite.GetRect();
  EXPECT_EQ(r.right, INT32_MAX);
  EXPECT_EQ(r.bottom, INT32_MAX);
  sprite.SetPosition(INT32_MAX - 20, 0);
  screen.Present();  // draws nothing on screen, and nothing outside it
}

TEST_F(ScreenTest, FrameStatisticsLineEveryFourSeconds) {
  CScreen screen;
  ResetFrameStats();
  CLogCapture capture;
  for (int i = 0; i < 101; ++i) {
    platform.Advance(38);  // with Present's own sleeps: 40 ms a frame
    screen.Present();
    screen.LogFrameStats();
  }
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "time: 40.00 ms, sc: 0, auoc: 0, fill: 1.0000");

  // A period in which no frame was presented reports a fill of 0.
  capture.Clear();
  bAppActive = 0;
  for (int i = 0; i < 500; ++i) {
    screen.Present();
    screen.LogFrameStats();
  }
  lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("fill: 0.0000"), std::string::npos) << lines[0];
}

}  // namespace
