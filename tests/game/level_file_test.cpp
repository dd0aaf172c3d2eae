/*
 * Checks the level file format byte by byte and the painting of a level's background from its
 * platform layer. One sample level with patterned contents is written to bytes, which are then
 * compared at fixed offsets, read back, cut short or given a wrong magic. Reading works on top of
 * whatever the target already holds, so the tests fill it beforehand to see which fields were
 * touched. The background test composes small solid tiles over a plain theme and probes single
 * pixels.
 */
#include "game/level_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/image.h"

namespace {

SLevelFile Sample() {
  SLevelFile level;
  level.theme = 4;
  level.levelType = 1;
  level.bossNumber = 0;
  level.maxBombs = 3;
  for (int k = 0; k < 8; ++k) level.bombKindOn[k] = static_cast<uint8_t>(k + 1);
  for (int k = 0; k < 12; ++k) level.bonusKindOn[k] = static_cast<uint8_t>(0x80 + k);
  // Each layer starts 31 higher than the one before and wraps at 256, so a shifted or swapped
  // layer shows. The last cell of layer 6 is 186 + 299 = 485, stored as 229.
  for (int l = 0; l < LEVEL_LAYER_COUNT; ++l)
    for (int i = 0; i < LEVEL_CELLS; ++i) level.layers[l][i] = static_cast<uint8_t>(l * 31 + i);
  return level;
}

TEST(LevelFile, WriterLaysTheFieldsOutInFileOrder) {
  std::vector<uint8_t> bytes = WriteLevelFile(Sample());
  ASSERT_EQ(bytes.size(), LEVEL_FILE_SIZE);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QXLSCR10");
  EXPECT_EQ(bytes[8], 4);
  EXPECT_EQ(bytes[11], 3);
  EXPECT_EQ(bytes[12], 1);
  EXPECT_EQ(bytes[19], 8);
  EXPECT_EQ(bytes[20], 0x80);
  EXPECT_EQ(bytes[31], 0x8B);
  // The header takes 32 bytes and each layer 300, which gives 32 + 7 * 300 = 2132 in all.
  const size_t layerOffsets[LEVEL_LAYER_COUNT] = {32, 332, 632, 932, 1232, 1532, 1832};
  for (int l = 0; l < LEVEL_LAYER_COUNT; ++l) {
    EXPECT_EQ(bytes[layerOffsets[l]], static_cast<uint8_t>(l * 31)) << l;
    EXPECT_EQ(bytes[layerOffsets[l] + 299], static_cast<uint8_t>(l * 31 + 299)) << l;
  }
  SLevelFile back;
  EXPECT_EQ(ReadLevelFile(bytes.data(), bytes.size(), back), ELevelRead::Complete);
  EXPECT_EQ(WriteLevelFile(back), bytes);
}

TEST(LevelFile, AShortEntryFillsOnlyTheFieldsItHolds) {
  std::vector<uint8_t> bytes = WriteLevelFile(Sample());
  SLevelFile previous;  // what an earlier level left
  previous.theme = 9;
  previous.maxBombs = 9;
  previous.layers[LAYER_ITEMS][0] = 77;
  previous.layers[LAYER_PATROL][299] = 66;
  // Ends inside the header, in the middle of the items layer, and just before the last byte.
  SLevelFile a = previous;
  // Ten bytes hold the 8-byte magic, the theme and the level type. The bomb limit sits at byte 11,
  // so it keeps its old 9.
  EXPECT_EQ(ReadLevelFile(bytes.data(), 10, a), ELevelRead::Short);
  EXPECT_EQ(a.theme, 4);
  EXPECT_EQ(a.levelType, 1);
  EXPECT_EQ(a.maxBombs, 9);
  SLevelFile b = previous;
  // 332 bytes are the header and the complete platform layer, so the items layer keeps its old
  // value from its first cell on.
  EXPECT_EQ(ReadLevelFile(bytes.data(), 332, b), ELevelRead::Short);
  EXPECT_EQ(b.layers[LAYER_PLATFORMS][299], static_cast<uint8_t>(299));
  EXPECT_EQ(b.layers[LAYER_ITEMS][0], 77);
  SLevelFile c = previous;
  // One missing byte costs just the last patrol cell; cell 298 before it is still read.
  EXPECT_EQ(ReadLevelFile(bytes.data(), LEVEL_FILE_SIZE - 1, c), ELevelRead::Short);
  EXPECT_EQ(c.layers[LAYER_PATROL][298], static_cast<uint8_t>(6 * 31 + 298));
  EXPECT_EQ(c.layers[LAYER_PATROL][299], 66);
  // Trailing bytes after the 2132 are not read.
  bytes.push_back(0xEE);
  SLevelFile d;
  EXPECT_EQ(ReadLevelFile(bytes.data(), bytes.size(), d), ELevelRead::Complete);
}

TEST(LevelFile, AWrongMagicChangesNothing) {
  std::vector<uint8_t> bytes = WriteLevelFile(Sample());
  bytes[7] = '1';
  SLevelFile level;
  level.theme = 2;
  EXPECT_EQ(ReadLevelFile(bytes.data(), bytes.size(), level), ELevelRead::WrongMagic);
  EXPECT_EQ(level.theme, 2);
  // Too few bytes for the magic count as a wrong magic, not as a short file, and a null pointer of
  // size 0 gets the same answer.
  EXPECT_EQ(ReadLevelFile(bytes.data(), 5, level), ELevelRead::WrongMagic);
  EXPECT_EQ(ReadLevelFile(nullptr, 0, level), ELevelRead::WrongMagic);
}

// A tile of one colour with an even mask, where 255 is opaque and 0 leaves the background
// untouched.
struct STile {
  CImage picture, mask;
  STile(int w, int h, uint16_t colour, uint8_t opacity) {
    picture.Create(w, h, IMG_FORMAT_RGB565);
    mask.Create(w, h, IMG_FORMAT_ALPHA);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture.Row16(y)[x] = colour;
    mask.FillBytes(opacity);
  }
};

TEST(LevelFile, BackgroundCopiesTheThemeThenDrawsTilesColumnByColumn) {
  CImage theme;
  theme.Create(640, 480, IMG_FORMAT_RGB565);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) theme.Row16(y)[x] = 0x8410;
  // Tiles 64 x 64, larger than a cell, so the drawing order shows where they overlap.
  STile red(64, 64, 0xF800, 255), blue(64, 64, 0x001F, 255), clear(32, 32, 0x07E0, 0);
  // Cells are stored row by row, so the index is row * LEVEL_COLS + column, while drawing goes
  // down the columns.
  uint8_t platforms[LEVEL_CELLS] = {};
  platforms[1 * LEVEL_COLS + 0] = 1;  // (0, 1): red, covers cells (0..1, 1..2)
  platforms[0 * LEVEL_COLS + 1] = 2;  // (1, 0): blue, covers cells (1..2, 0..1)
  platforms[5 * LEVEL_COLS + 5] = 3;  // fully transparent tile
  platforms[6 * LEVEL_COLS + 6] = 40; // no such tile: left out
  // Returning null is how the lookup says that a tile number has no picture, as for 40.
  auto image = [&](int t) -> const CImage* { return t == 1 ? &red.picture : t == 2 ? &blue.picture : t == 3 ? &clear.picture : nullptr; };
  auto mask = [&](int t) -> const CImage* { return t == 1 ? &red.mask : t == 2 ? &blue.mask : t == 3 ? &clear.mask : nullptr; };
  CImage background;
  background.Create(640, 480, IMG_FORMAT_RGB565);
  ComposeLevelBackground(background, &theme, platforms, image, mask);
  EXPECT_EQ(background.Row16(40)[5], 0xF800);   // cell (0, 1)
  EXPECT_EQ(background.Row16(5)[40], 0x001F);   // cell (1, 0)
  // Cell (1, 1) is covered by both: column 1 comes after column 0, so blue is on top.
  EXPECT_EQ(background.Row16(40)[40], 0x001F);
  // Cells are 32 pixels wide, so 170 falls in cell 5 under the clear tile and 200 in cell 6 with
  // the unknown one. Both must still show the theme.
  EXPECT_EQ(background.Row16(170)[170], 0x8410);
  EXPECT_EQ(background.Row16(200)[200], 0x8410);
  EXPECT_EQ(background.Row16(479)[639], 0x8410);
}

}  // namespace
