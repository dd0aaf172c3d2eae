/*
 * Checks pixel conversion at two levels: ConvertPixels on single pixels and small rectangles, and
 * ConvertDirtyBlocks on a whole frame steered by one 32-bit mask per row. Destination buffers are
 * mostly prefilled with a marker byte, so a test sees what was left alone as well as what was
 * written. The DirtyBlocks fixture takes its expected pixels from ConvertPixels itself, so its
 * results mean something only while the ConvertPixels tests pass. The last test follows the same
 * masks through the headless platform across two successive frames.
 */
#include "graphics/pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/image.h"
#include "graphics/screen.h"
#include "platform/headless/headless_platform.h"

namespace {

// Converts one pixel into a four-byte buffer prefilled with 0xAA. Formats narrower than four bytes
// leave the marker in the tail, which lets callers check how many bytes were written.
std::vector<uint8_t> Convert(uint32_t targetFormat, uint16_t pixel) {
  std::vector<uint8_t> out(4, 0xAA);
  ConvertPixels(out.data(), 4, targetFormat, &pixel, 2, DISPLAY_FORMAT_RGB565, 1, 1);
  return out;
}

// Reads the first two bytes low byte first, whatever the host's byte order; b must hold at least
// two bytes.
uint16_t Word(const std::vector<uint8_t>& b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// The bytes are plain shifts of the whole 16-bit pixel, so bits of neighbouring channels remain in
// them. For 0x1234, p << 3 gives 0xA0, p >> 3 gives 0x46, and p >> 8 gives 0x12 for both upper
// bytes.
TEST(ConvertPixels, Rgb565ToXrgb8888ByteRule) {
  struct Case {
    uint16_t pixel;
    uint8_t bytes[4];
  };
  const Case cases[] = {
      {0xFFFF, {0xF8, 0xFF, 0xFF, 0xFF}},  // white
      {0xF800, {0x00, 0x00, 0xF8, 0xF8}},  // red
      {0x07E0, {0x00, 0xFC, 0x07, 0x07}},  // green
      {0x001F, {0xF8, 0x03, 0x00, 0x00}},  // blue
      {0x0000, {0x00, 0x00, 0x00, 0x00}},
      {0x1234, {0xA0, 0x46, 0x12, 0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pixel);
    std::vector<uint8_t> out = Convert(DISPLAY_FORMAT_XRGB8888, c.pixel);
    EXPECT_EQ(out, std::vector<uint8_t>(c.bytes, c.bytes + 4));
  }
}

TEST(ConvertPixels, Rgb565ToRgb888IsTheFirstThreeBytes) {
  std::vector<uint8_t> out = Convert(DISPLAY_FORMAT_RGB888, 0x07E0);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0xFC, 0x07, 0xAA}));
  out = Convert(DISPLAY_FORMAT_RGB888, 0xFFFF);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xF8, 0xFF, 0xFF, 0xAA}));
}

TEST(ConvertPixels, ThroughChannelsToTheOtherFormats) {
  // Green loses its lowest bit and red and green move down one place, so full green 0x07E0 becomes
  // 0x03E0.
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB555, 0xFFFF)), 0x7FFF);
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB555, 0x07E0)), 0x03E0);
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB555, 0xF800)), 0x7C00);
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB555, 0x001F)), 0x001F);
  // The lowest green bit has no place in 5 bits.
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB555, 0x0020)), 0x0000);
  // This target gets isolated channels with zero low bits: white is F8 FC F8 with a zero fourth
  // byte, unlike the F8 FF FF FF of the XRGB8888 shifts.
  EXPECT_EQ(Convert(DISPLAY_FORMAT_XBGR8888, 0xFFFF), (std::vector<uint8_t>{0xF8, 0xFC, 0xF8, 0x00}));
  EXPECT_EQ(Convert(DISPLAY_FORMAT_XBGR8888, 0xF800), (std::vector<uint8_t>{0xF8, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Convert(DISPLAY_FORMAT_XBGR8888, 0x001F), (std::vector<uint8_t>{0x00, 0x00, 0xF8, 0x00}));
  // The same format is a copy.
  EXPECT_EQ(Word(Convert(DISPLAY_FORMAT_RGB565, 0x1234)), 0x1234);
  // Format 0 writes nothing.
  EXPECT_EQ(Convert(DISPLAY_FORMAT_NONE, 0xFFFF), (std::vector<uint8_t>(4, 0xAA)));
}

TEST(ConvertPixels, ChannelRulesFromOtherSources) {
  // XRGB8888 bytes blue, green, red, x back to RGB565 and RGB555.
  const uint8_t xrgb[4] = {0xFF, 0x80, 0x10, 0x00};
  uint16_t out = 0;
  ConvertPixels(&out, 2, DISPLAY_FORMAT_RGB565, xrgb, 4, DISPLAY_FORMAT_XRGB8888, 1, 1);
  // Red gives 0x1000, green 0x0400 and blue 0x1F, together 0x141F. The RGB555 case below comes to
  // 0x0A1F.
  EXPECT_EQ(out, ((0x10 & 0xF8) << 8) | ((0x80 & 0xFC) << 3) | (0xFF >> 3));
  ConvertPixels(&out, 2, DISPLAY_FORMAT_RGB555, xrgb, 4, DISPLAY_FORMAT_XRGB8888, 1, 1);
  EXPECT_EQ(out, ((0x10 & 0xF8) << 7) | ((0x80 & 0xF8) << 2) | (0xFF >> 3));
  uint8_t xbgr[4] = {};
  ConvertPixels(xbgr, 4, DISPLAY_FORMAT_XBGR8888, xrgb, 4, DISPLAY_FORMAT_XRGB8888, 1, 1);
  EXPECT_EQ(std::vector<uint8_t>(xbgr, xbgr + 4), (std::vector<uint8_t>{0x10, 0x80, 0xFF, 0x00}));
}

// The per-pixel rule, written out plainly, against the fast path at every
// length and a few offsets.
TEST(ConvertPixels, FastXrgbPathMatchesTheByteRule) {
  // The fixed seed yields the same pixels on each run, so a failing width and offset can be
  // reproduced.
  std::mt19937 rng(5);
  std::vector<uint16_t> src(80);
  for (auto& p : src) p = static_cast<uint16_t>(rng());
  for (int offset = 0; offset < 3; ++offset) {
    for (int width = 1; width <= 40; ++width) {
      std::vector<uint8_t> got(4 * 80 + 8, 0xAA), want(4 * 80 + 8, 0xAA);
      // Starting one byte in makes the destination unaligned, while offset varies the source
      // alignment. Zero pitches do no harm because there is only one row. Comparing whole buffers
      // also catches writes before or after the run.
      ConvertPixels(got.data() + 1, 0, DISPLAY_FORMAT_XRGB8888, src.data() + offset, 0, DISPLAY_FORMAT_RGB565,
                    width, 1);
      for (int x = 0; x < width; ++x) {
        uint16_t p = src[offset + x];
        uint8_t* w = want.data() + 1 + 4 * x;
        w[0] = (p << 3) & 0xFF;
        w[1] = (p >> 3) & 0xFF;
        w[2] = (p >> 8) & 0xFF;
        w[3] = (p >> 8) & 0xFF;
      }
      ASSERT_EQ(got, want) << "width " << width << " offset " << offset;
    }
  }
}

TEST(ConvertPixels, RowsFollowTheirPitches) {
  const uint16_t src[2][3] = {{0xFFFF, 0xF800, 0x0000}, {0x07E0, 0x001F, 0x0000}};
  // Both pitches span three pixels but only two are converted, so the last four bytes of each row
  // must keep 0xAA and the third source pixel must be skipped.
  std::vector<uint8_t> dst(2 * 12, 0xAA);
  ConvertPixels(dst.data(), 12, DISPLAY_FORMAT_XRGB8888, src, 6, DISPLAY_FORMAT_RGB565, 2, 2);
  const std::vector<uint8_t> want = {0xF8, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xF8, 0xF8, 0xAA, 0xAA, 0xAA, 0xAA,
                                     0x00, 0xFC, 0x07, 0x07, 0xF8, 0x03, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(dst, want);
}

TEST(DisplayFormat, DetectedFromTheSurfaceMasks) {
  struct Case {
    int bits;
    uint32_t r, g, b, code;
  };
  // Depth and channel order must both match. Red in the low byte is recognised at 32 bits but
  // gives DISPLAY_FORMAT_NONE at 24 bits.
  const Case cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, DISPLAY_FORMAT_RGB565},  {16, 0x7C00, 0x03E0, 0x001F, DISPLAY_FORMAT_RGB555},
      {24, 0xFF0000, 0xFF00, 0xFF, DISPLAY_FORMAT_RGB888},  {32, 0xFF0000, 0xFF00, 0xFF, DISPLAY_FORMAT_XRGB8888},
      {32, 0xFF, 0xFF00, 0xFF0000, DISPLAY_FORMAT_XBGR8888}, {16, 0x001F, 0x07E0, 0xF800, DISPLAY_FORMAT_NONE},
      {24, 0xFF, 0xFF00, 0xFF0000, DISPLAY_FORMAT_NONE},    {32, 0xFF000000, 0xFF0000, 0xFF00, DISPLAY_FORMAT_NONE},
      {8, 0xE0, 0x1C, 0x03, DISPLAY_FORMAT_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayFormatFromMasks(c.bits, c.r, c.g, c.b), c.code);
  EXPECT_EQ(DisplayBytesPerPixel(DISPLAY_FORMAT_RGB888), 3);
  EXPECT_EQ(DisplayBytesPerPixel(DISPLAY_FORMAT_NONE), 0);
}

class DirtyBlocks : public ::testing::Test {
protected:
  void SetUp() override {
    back.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
    // The cast wraps large sums: the last pixel is 639 * 7 + 479 * 131 = 67222, stored as 1686.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) back.Row16(y)[x] = static_cast<uint16_t>(x * 7 + y * 131);
    // An XRGB8888 pixel converted from RGB565 has a first byte with its low three bits clear, so
    // it can never equal 0x55 and be mistaken for an untouched one.
    target.assign(SCREEN_WIDTH * SCREEN_HEIGHT * 4, 0x55);
  }
  uint32_t PixelAt(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, target.data() + (y * SCREEN_WIDTH + x) * 4, 4);
    return v;
  }
  uint32_t Expected(int x, int y) const {
    uint8_t b[4];
    ConvertPixels(b, 4, DISPLAY_FORMAT_XRGB8888, back.Row16(y) + x, 2, DISPLAY_FORMAT_RGB565, 1, 1);
    uint32_t v;
    std::memcpy(&v, b, 4);
    return v;
  }

  CImage back;
  std::vector<uint8_t> target;
  // One word per row, with the top bit for the leftmost block. A block is 20 pixels wide and one
  // row high, so 32 bits cover 640 pixels.
  uint32_t mask[SCREEN_HEIGHT] = {};
};

TEST_F(DirtyBlocks, OnlyDirtyBlocksAreConvertedAndCounted) {
  mask[0] = 0x80000000u;          // block 0
  mask[10] = 0x00000001u;         // block 31
  mask[479] = 0xA0000003u;        // blocks 0, 2, 30, 31
  // The count is the number of set bits: 1 + 1 + 4.
  EXPECT_EQ(ConvertDirtyBlocks(target.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, back, mask), 6u);
  for (int x = 0; x < SCREEN_WIDTH; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(PixelAt(x, 0), x < 20 ? Expected(x, 0) : 0x55555555u);
    EXPECT_EQ(PixelAt(x, 10), x >= 620 ? Expected(x, 10) : 0x55555555u);
    bool dirty479 = x < 20 || (x >= 40 && x < 60) || x >= 600;
    EXPECT_EQ(PixelAt(x, 479), dirty479 ? Expected(x, 479) : 0x55555555u);
  }
  EXPECT_EQ(PixelAt(5, 1), 0x55555555u);  // clean rows untouched
}

// Every row's mask a different pattern (runs at both ends, single blocks,
// alternating bits, random words): each block is converted exactly when its
// bit is set.
TEST_F(DirtyBlocks, EveryMaskPatternConvertsExactlyItsBlocks) {
  const uint32_t patterns[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFEu, 0x80000001u, 0x55555555u, 0xAAAAAAAAu,
                               0x0000FFFFu, 0xFFFF0000u, 0x00000001u, 0x80000000u, 0x7FFFFFFEu, 0x00F00F00u};
  uint32_t seed = 12345, expectedBlocks = 0;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    seed = seed * 1103515245u + 12345u;
    // The first 24 rows run through the twelve patterns twice. After that every third row is empty
    // and the others get pseudo-random words.
    mask[y] = y < 24 ? patterns[y % 12] : y % 3 == 0 ? 0u : seed ^ (seed << 7);
    expectedBlocks += static_cast<uint32_t>(__builtin_popcount(mask[y]));
  }
  EXPECT_EQ(ConvertDirtyBlocks(target.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, back, mask), expectedBlocks);
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      // For example, x = 45 lies in block 2, tested with 0x20000000.
      bool dirty = (mask[y] & (0x80000000u >> (x / 20))) != 0;
      ASSERT_EQ(PixelAt(x, y), dirty ? Expected(x, y) : 0x55555555u) << x << "," << y;
    }
}

TEST_F(DirtyBlocks, AnEmptyMaskConvertsNothing) {
  EXPECT_EQ(ConvertDirtyBlocks(target.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, back, mask), 0u);
  EXPECT_EQ(target, std::vector<uint8_t>(target.size(), 0x55));
}

TEST_F(DirtyBlocks, AFullMaskConvertsTheWholeFrame) {
  std::fill(std::begin(mask), std::end(mask), 0xFFFFFFFFu);
  // 480 rows of 32 blocks make 15360.
  EXPECT_EQ(ConvertDirtyBlocks(target.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, back, mask), 15360u);
  // The steps share no factor with the block width of 20, so samples fall at varying positions
  // inside blocks.
  for (int y = 0; y < SCREEN_HEIGHT; y += 37)
    for (int x = 0; x < SCREEN_WIDTH; x += 13) ASSERT_EQ(PixelAt(x, y), Expected(x, y));
}

// The returned count follows the mask, not the bytes written.
TEST_F(DirtyBlocks, NoFormatCountsBlocksButWritesNothing) {
  std::fill(std::begin(mask), std::end(mask), 0xFFFFFFFFu);
  EXPECT_EQ(ConvertDirtyBlocks(target.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_NONE, back, mask), 15360u);
  EXPECT_EQ(target, std::vector<uint8_t>(target.size(), 0x55));
}

// The headless capture is an RGB565 surface: dirty blocks are copied as they
// are, clean ones keep the previous frame.
TEST_F(DirtyBlocks, TheHeadlessCaptureCopiesOnlyDirtyBlocks) {
  CHeadlessPlatform headless;
  std::fill(std::begin(mask), std::end(mask), 0xFFFFFFFFu);
  // A full first frame gives the capture known contents, which the clean blocks of the second
  // frame must then preserve.
  headless.ShowFrame(back, mask);
  // Saved now because the next line overwrites the back image.
  const uint16_t first = back.Row16(7)[0];
  for (int y = 0; y < SCREEN_HEIGHT; ++y) std::fill(back.Row16(y), back.Row16(y) + SCREEN_WIDTH, 0x1234);
  std::fill(std::begin(mask), std::end(mask), 0u);
  mask[7] = 0x40000001u;  // blocks 1 and 31
  headless.ShowFrame(back, mask);
  // The counter adds up over both ShowFrame calls.
  EXPECT_EQ(headless.BlocksConverted(), 15360u + 2u);
  EXPECT_EQ(headless.FramePixel(0, 7), first);
  EXPECT_EQ(headless.FramePixel(20, 7), 0x1234);
  EXPECT_EQ(headless.FramePixel(39, 7), 0x1234);
  // Pixel 39 ends block 1 and pixel 40 starts a clean block, so this still shows the first frame's
  // value, 1197.
  EXPECT_EQ(headless.FramePixel(40, 7), static_cast<uint16_t>(40 * 7 + 7 * 131));
  EXPECT_EQ(headless.FramePixel(639, 7), 0x1234);
  EXPECT_EQ(headless.FramePixel(20, 8), static_cast<uint16_t>(20 * 7 + 8 * 131));
}

}  // namespace
