/*
 * Takes pictures and masks through their file form: pixels are encoded to big-endian bytes, put in
 * a pack built in memory and loaded into a CImage. A loaded image is a view into the pack's
 * memory, so the pack has to outlive it, while Create gives the image a buffer of its own. How the
 * words of an entry are converted depends on its name, which makes the names used here part of the
 * test data. The refusal tests start from a valid file and spoil one property at a time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The built bytes die on return, so callers rely on the pack not pointing into them. A failed load
// is recorded without stopping the test, and the pointer returned is still not null.
std::unique_ptr<CPack> PackOf(const CPackWriter& w) {
  auto pack = std::make_unique<CPack>();
  Bytes bytes = w.Build();
  EXPECT_TRUE(pack->LoadFromMemory(bytes.data(), bytes.size(), "images.pack"));
  return pack;
}

TEST(Image, TwoPixelPictureFromItsFileForm) {
  const uint16_t px[] = {0xF800, 0x001F};
  Bytes file = EncodeImageFile(2, 1, px);
  // Eight header bytes come first: two magic bytes, then width 2, height 1 and format 0 as
  // big-endian words. The pixels follow high byte first, so 0xF800 is F8 00 and 0x001F is 00 1F.
  EXPECT_EQ(file, (Bytes{0x50, 0x49, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x1F}));
  const uint8_t alpha[] = {0x10, 0xF0};
  CPackWriter w;
  w.Add("GFX\\A.img", file);
  w.Add("GFX\\m_A.img", EncodeMaskFile(2, 1, alpha));
  auto pack = PackOf(w);

  CImage image;
  ASSERT_TRUE(image.LoadFromPack(pack.get(), "GFX\\A.img"));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.format, IMG_FORMAT_RGB565);
  EXPECT_EQ(image.pitch, 4);
  EXPECT_EQ(image.Row16(0)[0], 0xF800);
  EXPECT_EQ(image.Row16(0)[1], 0x001F);
  EXPECT_EQ(image.pixels, pack->GetFileData(0) + IMG_HEADER_SIZE);  // no copy
  EXPECT_FALSE(image.ownsPixels);

  CImage mask;
  ASSERT_TRUE(mask.LoadFromPack(pack.get(), "GFX\\m_A.img"));
  EXPECT_EQ(mask.format, IMG_FORMAT_ALPHA);
  // A mask has one byte per pixel, so two pixels give pitch 2 where the colour picture has 4.
  EXPECT_EQ(mask.pitch, 2);
  EXPECT_EQ(mask.Row8(0)[0], 0x10);
  EXPECT_EQ(mask.Row8(0)[1], 0xF0);

  // Releasing a view frees nothing: the pack still holds the pixels.
  image.Release();
  // Release clears the pointer but leaves the sizes, so a width above zero does not mean there are
  // pixels to read.
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.width, 2);
  // The pack holds the word in native order: on a little-endian machine F8 00 has become 00 F8,
  // which puts 0xF8 at the second byte.
  EXPECT_EQ(pack->GetFileData(0)[IMG_HEADER_SIZE + 1], 0xF8);
}

TEST(Image, BadEntriesFail) {
  // A valid 4 by 1 picture is 8 header bytes and 8 pixel bytes. Offsets 3, 5 and 7 patched below
  // are the low bytes of width, height and format.
  const uint16_t four[4] = {1, 2, 3, 4};
  Bytes width3 = EncodeImageFile(4, 1, four);
  width3[3] = 3;
  Bytes code2 = EncodeImageFile(4, 1, four);
  code2[7] = 2;
  Bytes magic = EncodeImageFile(4, 1, four);
  magic[1] = 0x48;
  Bytes shortPixels = EncodeImageFile(4, 1, four);
  shortPixels.pop_back();
  Bytes shortHeader = Bytes(shortPixels.begin(), shortPixels.begin() + 5);
  Bytes tall = EncodeImageFile(4, 1, four);
  tall[5] = 2;  // two rows declared, one present
  // These are 65536 zero bytes, twice what the mask encoder needs. Read as colour, one row would
  // need 65536 bytes but only 32768 follow the header, so the entry is both too wide and too
  // short, and the width has to be what gets reported.
  std::vector<uint16_t> wide(32768);
  Bytes tooWide = EncodeMaskFile(32768, 1, reinterpret_cast<const uint8_t*>(wide.data()));
  tooWide[7] = 0;  // the same bytes read as a colour picture: 65536-byte rows

  struct Case {
    const char* name;
    Bytes data;
    const char* line;  // null: fails without a line
  } cases[] = {
      {"GFX\\W3.img", width3, "\"ERROR: in img file GFX\\W3.img width unpaired\" : ERROR: in img file GFX\\W3.img width unpaired"},
      {"GFX\\CODE2.img", code2, nullptr},
      {"GFX\\MAGIC.img", magic, nullptr},
      {"GFX\\EMPTY.img", Bytes{}, nullptr},
      {"GFX\\SHORT.img", shortPixels, "ERROR: in img file GFX\\SHORT.img data too short"},
      {"GFX\\TALL.img", tall, "ERROR: in img file GFX\\TALL.img data too short"},
      {"GFX\\HEAD.img", shortHeader, "ERROR: in img file GFX\\HEAD.img data too short"},
      {"GFX\\WIDE.img", tooWide, "ERROR: in img file GFX\\WIDE.img too wide"},
      {"GFX\\MISSING.img", Bytes(), nullptr},
  };
  CPackWriter w;
  // The missing name stays in the table but out of the pack, so its lookup fails, unlike the empty
  // entry, which is found with no bytes.
  for (const Case& c : cases)
    if (std::strcmp(c.name, "GFX\\MISSING.img") != 0) w.Add(c.name, c.data);
  auto pack = PackOf(w);
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the lines of earlier failures out of the count.
    CLogCapture log;
    CImage image;
    EXPECT_FALSE(image.LoadFromPack(pack.get(), c.name)) << c.name;
    EXPECT_EQ(image.pixels, nullptr) << c.name;
    if (c.line) {
      EXPECT_EQ(log.Count(c.line), 1) << c.name;
    } else {
      EXPECT_TRUE(log.Lines().empty()) << c.name;
    }
  }
  CImage image;
  EXPECT_FALSE(image.LoadFromPack(nullptr, "GFX\\W3.img"));
  EXPECT_FALSE(image.LoadFromPack(pack.get(), -1));
}

// A zero size is valid, and a null pixel pointer is accepted when there is nothing to read. Pitch
// follows width alone: 0 for width 0, but 4 * 2 = 8 for the picture without rows.
TEST(Image, EmptyPicturesLoad) {
  CPackWriter w;
  w.Add("GFX\\W0.img", EncodeImageFile(0, 5, nullptr));
  w.Add("GFX\\H0.img", EncodeImageFile(4, 0, nullptr));
  auto pack = PackOf(w);
  CImage image;
  ASSERT_TRUE(image.LoadFromPack(pack.get(), "GFX\\W0.img"));
  EXPECT_EQ(image.pitch, 0);
  EXPECT_EQ(image.height, 5);
  ASSERT_TRUE(image.LoadFromPack(pack.get(), "GFX\\H0.img"));
  EXPECT_EQ(image.pitch, 8);
  EXPECT_EQ(image.height, 0);
}

// Pitch and height must each fit in 16 bits. Colour stops at width 32767 (pitch 65534), while a
// mask, at one byte per pixel, may be 65535 wide.
TEST(Image, CreateRefusesSizesTheFieldsCannotHold) {
  CImage image;
  EXPECT_TRUE(image.Create(32767, 1, IMG_FORMAT_RGB565));
  EXPECT_EQ(image.pitch, 65534);
  EXPECT_FALSE(image.Create(32768, 1, IMG_FORMAT_RGB565));  // pitch 65536
  // The refused call also leaves the image without the buffer that the first Create gave it.
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_TRUE(image.Create(65535, 1, IMG_FORMAT_ALPHA));
  EXPECT_FALSE(image.Create(2, 65536, IMG_FORMAT_ALPHA));
  EXPECT_FALSE(image.Create(-2, 1, IMG_FORMAT_ALPHA));
}

TEST(Image, LoadingOverAnOwnedImageReleasesIt) {
  const uint16_t px[] = {7, 8};
  CPackWriter w;
  w.Add("GFX\\A.img", EncodeImageFile(2, 1, px));
  auto pack = PackOf(w);
  CImage image;
  ASSERT_TRUE(image.Create(64, 64, IMG_FORMAT_RGB565));
  ASSERT_TRUE(image.ownsPixels);
  ASSERT_TRUE(image.LoadFromPack(pack.get(), "GFX\\A.img"));  // the sanitizers see a leak otherwise
  EXPECT_FALSE(image.ownsPixels);
  EXPECT_EQ(image.Row16(0)[1], 8);
}

TEST(ImageWriter, EncodeDecodeRoundTrip) {
  CImage colour;
  ASSERT_TRUE(colour.Create(6, 3, IMG_FORMAT_RGB565));
  // The cast keeps the low 16 bits, so the 15th value, 69900, wraps to 4364. All 18 values still
  // differ, so a misplaced pixel shows.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) colour.Row16(y)[x] = static_cast<uint16_t>(0x1234 * (y * 6 + x + 1));
  Bytes file = EncodeImageFile(colour);
  ASSERT_EQ(file.size(), 8u + 36u);
  EXPECT_EQ(file[8], 0x12);  // big-endian
  SImageFile decoded;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(file.data(), file.size(), decoded, &error)) << error;
  EXPECT_EQ(decoded.width, 6);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_EQ(decoded.format, IMG_FORMAT_RGB565);
  ASSERT_EQ(decoded.colour.size(), 18u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(decoded.colour[i], colour.Row16(i / 6)[i % 6]);

  // Through a pack the same pixels come back in native order.
  CPackWriter w;
  w.Add("GFX\\C.img", file);
  auto pack = PackOf(w);
  CImage loaded;
  ASSERT_TRUE(loaded.LoadFromPack(pack.get(), "GFX\\C.img"));
  // One comparison covers all three rows because they lie back to back, 12 bytes each.
  EXPECT_EQ(std::memcmp(loaded.pixels, colour.pixels, 36), 0);

  CImage mask;
  ASSERT_TRUE(mask.Create(4, 2, IMG_FORMAT_ALPHA));
  for (int i = 0; i < 8; ++i) mask.pixels[i] = static_cast<uint8_t>(i * 30);
  Bytes maskFile = EncodeImageFile(mask);
  // The decoded object still holds the colour picture from above, so decoding a mask must also
  // empty its colour pixels.
  ASSERT_TRUE(DecodeImageFile(maskFile.data(), maskFile.size(), decoded));
  EXPECT_EQ(decoded.format, IMG_FORMAT_ALPHA);
  EXPECT_EQ(decoded.alpha, Bytes(mask.pixels, mask.pixels + 8));
  EXPECT_TRUE(decoded.colour.empty());
}

TEST(ImageWriter, RefusesWhatTheFormatCannotHold) {
  const uint16_t px[8] = {};
  EXPECT_TRUE(EncodeImageFile(3, 1, px).empty());
  EXPECT_TRUE(EncodeMaskFile(1, 1, reinterpret_cast<const uint8_t*>(px)).empty());
  EXPECT_TRUE(EncodeImageFile(2, 1, nullptr).empty());
  // The array has just 8 pixels, so this size and the next must be refused before any pixel is
  // read.
  EXPECT_TRUE(EncodeImageFile(32768, 1, px).empty());  // pitch over 16 bits
  EXPECT_TRUE(EncodeImageFile(2, 70000, px).empty());
  CImage none;
  EXPECT_TRUE(EncodeImageFile(none).empty());

  const uint16_t two[2] = {1, 2};
  Bytes good = EncodeImageFile(2, 1, two);
  struct Case {
    const char* what;
    size_t size;
    size_t patchAt;
    // For the two short cases the patch writes back the 0x50 already there, leaving the size as
    // the only fault. The others pass all 12 bytes with one byte changed.
    uint8_t patch;
  } cases[] = {{"short header", 7, 0, 0x50},  {"short pixels", 11, 0, 0x50}, {"magic", 12, 0, 0x51},
               {"odd width", 12, 3, 1},       {"format code", 12, 7, 2}};
  for (const Case& c : cases) {
    Bytes bytes = good;
    bytes[c.patchAt] = c.patch;
    SImageFile out;
    std::string error;
    EXPECT_FALSE(DecodeImageFile(bytes.data(), c.size, out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out.width, 0) << c.what;
  }
}

// The prefix goes on the last path component, not on the folder. It also picks the conversion: a
// mask has only its header words converted, since swapping its single-byte pixels in pairs would
// exchange neighbours.
TEST(ImageWriter, MaskNames) {
  EXPECT_EQ(MaskNameFor("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img"), "GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img");
  EXPECT_EQ(MaskNameFor("A.img"), "m_A.img");
  EXPECT_EQ(ImageConversionFor(MaskNameFor("GFX\\A.img").c_str()), EImageConversion::HeaderOnly);
  EXPECT_EQ(ImageConversionFor("GFX\\A.img"), EImageConversion::AllWords);
  EXPECT_EQ(ImageConversionFor("GFX\\A.txt"), EImageConversion::None);
}

}  // namespace
