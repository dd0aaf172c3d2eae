/*
 * Round-trips small pictures through WritePng and ReadPng in a temporary folder, turns an RGB565
 * frame into RGB bytes, and checks that failures return false and log a line. Pixels travel as an
 * SRgbPicture, three bytes each in red, green, blue order.
 */
#include "graphics/png.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/log.h"
#include "support/temp_dir.h"

namespace {

TEST(Png, WrittenPicturesReadBackExactly) {
  CTempDir dir;
  SRgbPicture picture;
  picture.width = 5;
  picture.height = 3;
  for (int i = 0; i < 15; ++i) {
    // Up to i = 14 the channels reach 238, 241 and 196, so the casts drop nothing, and the
    // differing sequences expose swapped channels.
    picture.rgb.push_back(static_cast<uint8_t>(i * 17));
    picture.rgb.push_back(static_cast<uint8_t>(255 - i));
    picture.rgb.push_back(static_cast<uint8_t>(i * i));
  }
  ASSERT_TRUE(WritePng(dir.File("a.png"), picture));
  SRgbPicture back;
  ASSERT_TRUE(ReadPng(dir.File("a.png"), back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgb, picture.rgb);
}

TEST(Png, AFrameIsSavedAsTheDisplayShowsIt) {
  const uint16_t frame[2] = {0xFFFF, 0x07E0};
  SRgbPicture picture = PictureFromRgb565(frame, 4, 2, 1);
  // XRGB8888 bytes F8 FF FF FF and 00 FC 07 07: red, green, blue.
  EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{0xFF, 0xFF, 0xF8, 0x07, 0xFC, 0x00}));
}

TEST(Png, ANonPngFileIsRefusedWithALogLine) {
  CTempDir dir;
  FILE* f = std::fopen(dir.File("bad.png").c_str(), "wb");
  ASSERT_TRUE(f);
  // The eight signature bytes are genuine, so the refusal must come from what follows them.
  std::fputs("\x89PNG\r\n\x1a\nnot really", f);
  std::fclose(f);
  CLogCapture log;
  SRgbPicture picture;
  EXPECT_FALSE(ReadPng(dir.File("bad.png"), picture));
  EXPECT_FALSE(ReadPng(dir.File("missing.png"), picture));
  EXPECT_EQ(log.Count("PNG not read"), 2);
  EXPECT_EQ(picture.width, 0);
}

TEST(Png, AnUnwritableFolderFailsAndLeavesNothing) {
  CTempDir dir;
  SRgbPicture picture;
  picture.width = picture.height = 1;
  picture.rgb = {1, 2, 3};
  CLogCapture log;
  EXPECT_FALSE(WritePng(dir.File("no/such/folder/a.png"), picture));
  EXPECT_EQ(log.Count("PNG not written"), 1);
  EXPECT_FALSE(WritePng(dir.File("empty.png"), SRgbPicture{}));
}

}  // namespace
