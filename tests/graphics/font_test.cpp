/*
 * Builds a small pack of synthetic glyphs, loads a font from it and checks the measured ink, text
 * widths and drawn pixels, then the sprites that show such text on a headless screen. AddGlyph
 * writes a picture and its mask, GlyphPack collects them, and LoadedFont loads them for each test.
 * The expected layout numbers all follow from the inked columns chosen in GlyphPack, so changing a
 * glyph there changes widths, sprite sizes and marked blocks further down. The sprite tests also
 * count renders and read the redraw mask, which has to be cleared before each step that is
 * checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/log.h"
#include "graphics/font.h"
#include "graphics/text_sprite.h"
#include "support/headless_screen_fixture.h"
#include "support/img_file.h"

namespace {

const char* const kFolder = "GFX\\INTERFACE\\FONTS\\FONT_TEST\\";
// Pure green, so it is neither the black nor the white that counts as empty.
constexpr uint16_t kInk = 0x07E0;
constexpr int kRows = 4;

// A glyph whose inked columns are given; empty columns alternate black and
// white rows (both count as empty).
void AddGlyph(CPackWriter& w, const std::string& file, int width, const std::vector<int>& inked) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * kRows);
  std::vector<uint8_t> mask(pixels.size(), 0);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < width; ++x) pixels[y * width + x] = (y % 2) ? 0xFFFF : 0x0000;
  for (int x : inked)
    for (int y = 0; y < kRows; ++y) {
      pixels[y * width + x] = kInk;
      mask[y * width + x] = 255;
    }
  // The mask goes under the same file name with "m_" in front, and a glyph needs both files to
  // load.
  w.Add(std::string(kFolder) + file, ImgFileRgb565(width, kRows, pixels));
  w.Add(std::string(kFolder) + "m_" + file, ImgFileAlpha(width, kRows, mask));
}

std::unique_ptr<CPack> GlyphPack() {
  CPackWriter w;
  AddGlyph(w, "A.img", 12, {3, 4, 5, 6, 7, 8});             // left 2, right 10
  AddGlyph(w, "B.img", 4, {0, 1, 2, 3});                     // column 0 inked: left -2
  AddGlyph(w, "C.img", 8, {2, 3, 5, 6});                     // only the first run counts
  AddGlyph(w, "1.img", 6, {5});                              // left 4, right 6
  AddGlyph(w, std::string("А"_cp1251) + ".img", 12, {3, 4, 5, 6, 7, 8});
  AddGlyph(w, "dot.img", 2, {});                             // no ink at all
  w.Add(std::string(kFolder) + "voskl.img", ImgFileSolid(2, kRows, kInk));  // mask missing
  return BuildPack(w, "menu.pack");
}

// The members are destroyed in reverse order, so the font goes before the pack it was loaded from.
// Loading happens in the constructor, and the 20 passed there is the text height the tests expect.
struct LoadedFont {
  std::unique_ptr<CPack> pack = GlyphPack();
  std::unique_ptr<CFont> font = std::make_unique<CFont>();
  LoadedFont() { font->Load(kFolder, pack.get(), 20); }
};

TEST(FontGlyphFile, NamesFromTheTable) {
  // "sobaka.img" needs 11 bytes with its terminator, more than this buffer has, so the longer
  // names have to come back from other storage and only the returned pointer may be used.
  char buffer[8];
  EXPECT_STREQ(FontGlyphFile('7', buffer), "7.img");
  EXPECT_STREQ(FontGlyphFile('Q', buffer), "Q.img");
  EXPECT_STREQ(FontGlyphFile('_', buffer), "_.img");
  EXPECT_STREQ(FontGlyphFile('@', buffer), "sobaka.img");
  EXPECT_STREQ(FontGlyphFile('/', buffer), "slash2.img");
  EXPECT_STREQ(FontGlyphFile('\\', buffer), "slash.img");
  EXPECT_STREQ(FontGlyphFile('<', buffer), "Arrow_Left.img");
  EXPECT_STREQ(FontGlyphFile('~', buffer), "tilda.img");
  EXPECT_EQ(std::string(FontGlyphFile(0xC0, buffer)), std::string("А"_cp1251) + ".img");
  EXPECT_EQ(std::string(FontGlyphFile(0xDF, buffer)), std::string("Я"_cp1251) + ".img");
  EXPECT_EQ(std::string(FontGlyphFile(0xA8, buffer)), std::string("Ё"_cp1251) + ".img");
  // Lower-case letters, Latin and Cyrillic alike, have no file of their own here; the folding to
  // capitals is checked through the text widths and the sprites.
  for (int code : {int(' '), int('a'), int('`'), 124, 127, 0xB8, 0xE0, 0xFF, 0})
    EXPECT_EQ(FontGlyphFile(code, buffer), nullptr) << code;
}

TEST(Font, InkMeasurement) {
  LoadedFont f;
  // The numbers fit the ink widened to even columns: the empty column before it rounded down and
  // the one after it rounded up. A is inked on 3 to 8, so 2 stays 2 and 9 becomes 10. C ends at
  // its first gap, so 1 becomes 0 and 4 stays. A glyph that did not load measures 0, 0.
  struct Case {
    uint8_t code;
    int left, right;
  } cases[] = {{'A', 2, 10}, {'B', -2, 4}, {'C', 0, 4}, {'1', 4, 6}, {0xC0, 2, 10}, {'.', 0, 2}, {'!', 0, 0}, {'Z', 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.font->GetLeft(c.code), c.left) << int(c.code);
    EXPECT_EQ(f.font->GetRight(c.code), c.right) << int(c.code);
  }
  EXPECT_TRUE(f.font->HasGlyph('A'));
  EXPECT_FALSE(f.font->HasGlyph('!'));  // picture without mask
  EXPECT_EQ(f.font->GetTextHeight("anything"), 20);
}

TEST(Font, LoadLogsTheFolderAndEveryMissingGlyph) {
  // Has to exist before LoadedFont, whose constructor writes the messages.
  CLogCapture log;
  LoadedFont f;
  EXPECT_TRUE(log.Contains(std::string("Loading font ") + kFolder));
  EXPECT_TRUE(log.Contains("\"ERROR: can't load char Z\" : ERROR: can't load char Z"));
  EXPECT_TRUE(log.Contains("\"ERROR: can't load char !\" : ERROR: can't load char !"));
  EXPECT_EQ(log.Count("ERROR: can't load char A\""), 0);
  // 10 digits, 26 capitals, "_", 33 Cyrillic capitals and 29 punctuation marks; 6 load.
  EXPECT_EQ(log.Count("ERROR: can't load char"), 10 + 26 + 1 + 33 + 29 - 6);
}

TEST(Font, LayoutWidths) {
  LoadedFont f;
  // Each glyph advances by right minus left: A 8, B 6, C 4. A space adds 9, less 1 if the sum
  // comes out even, and every total ends with a fixed 10, which is all that an empty text or one
  // without loaded glyphs gets.
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {"", 10},
      {"A", 8 + 10},
      {"A B", 8 + 9 + 6 + 10},   // 8, 17 (odd), 23
      {"B A", 6 + 9 + 8 + 10},   // 6, 15, 23
      {"A  B", 8 + 9 + 8 + 6 + 10},  // 8, 17, 26 made odd: 25, 31
      {" ", 9 + 10},
      {"  ", 17 + 10},            // 9, then 18 made odd
      {"a b", 8 + 9 + 6 + 10},
      {"C", 4 + 10},
      {"AZ", 8 + 10},            // Z has no glyph
      {"ё"_cp1251, 10},
      {"а"_cp1251, 8 + 10},
      {"Ё"_cp1251, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(f.font->GetTextWidth(c.text.c_str()), c.width) << c.text;
}

TEST(Font, DrawTextPlacesGlyphsAtPenMinusLeft) {
  LoadedFont f;
  CImage picture, alpha;
  picture.Create(32, 20, IMG_FORMAT_RGB565);
  alpha.Create(32, 20, IMG_FORMAT_ALPHA);
  // Both images start from zero so that any trace outside the ink comes from the drawing itself.
  picture.FillBytes(0);
  alpha.FillBytes(0);
  // The picture of A starts at column 4 and overlaps the end of B, but its mask is empty there, so
  // B's ink survives.
  f.font->DrawText(picture, alpha, 0, 0, "BA");
  // B at 0 - (-2) = 2: columns 2..5; pen 6; A at 6 - 2 = 4: its ink at 7..12.
  // Pairs half covered blend both pixels, so their empty half gets a trace.
  std::string row;
  // Row 1 has a white background in the glyph pictures, so background drawn by mistake would show.
  // The traces sit at columns 6 and 13, the uncovered halves of the pairs at both ends of A's ink.
  for (int x = 0; x < 16; ++x) row += alpha.Row8(1)[x] == 255 ? '#' : alpha.Row8(1)[x] == 0 ? '.' : 'o';
  EXPECT_EQ(row, "..####o######o..");
  EXPECT_EQ(picture.Row16(1)[2], kInk);
  EXPECT_EQ(picture.Row16(1)[5], kInk);
  EXPECT_EQ(picture.Row16(1)[8], kInk);
  EXPECT_EQ(picture.Row16(1)[11], kInk);
  EXPECT_EQ(picture.Row16(1)[15], 0);
  EXPECT_EQ(alpha.Row8(kRows)[3], 0);  // below the glyphs
}

class TextSpriteTest : public HeadlessScreenTest {};

std::vector<uint8_t> Bytes(const CImage* image) {
  return std::vector<uint8_t>(image->pixels, image->pixels + static_cast<size_t>(image->pitch) * image->height);
}

TEST_F(TextSpriteTest, SizeFromTheTextWidth) {
  LoadedFont f;
  // "A B" measures 33, an odd number, which gives 32 + 6 = 38.
  struct Case {
    const char* text;
    int width;
  } cases[] = {{"", 16}, {"A", 24}, {"A B", 38}, {"C", 20}};  // (w / 2) * 2 + 6
  for (const Case& c : cases) {
    CTextSprite sprite(screen.get(), 0, 0, 10, c.text, f.font.get(), false);
    EXPECT_EQ(sprite.image->width, c.width) << c.text;
    EXPECT_EQ(sprite.image->height, 20) << c.text;
    EXPECT_EQ(sprite.mask->width, c.width) << c.text;
    EXPECT_EQ(sprite.mask->format, IMG_FORMAT_ALPHA);
  }
  CTextSprite empty(screen.get(), 0, 0, 10, "", f.font.get(), false);
  for (uint8_t a : Bytes(empty.mask)) ASSERT_EQ(a, 0);
}

TEST_F(TextSpriteTest, CaseFoldingRendersLikeCapitals) {
  LoadedFont f;
  CTextSprite lower(screen.get(), 0, 0, 0, ("ab c1 "_cp1251 + std::string("а"_cp1251)).c_str(), f.font.get(), false);
  CTextSprite upper(screen.get(), 0, 0, 0, ("AB C1 "_cp1251 + std::string("А"_cp1251)).c_str(), f.font.get(), false);
  EXPECT_EQ(Bytes(lower.image), Bytes(upper.image));
  EXPECT_EQ(Bytes(lower.mask), Bytes(upper.mask));

  CTextSprite yo(screen.get(), 0, 0, 0, "ё"_cp1251, f.font.get(), false);
  EXPECT_EQ(yo.image->width, 16);
  for (uint8_t a : Bytes(yo.mask)) ASSERT_EQ(a, 0);
}

TEST_F(TextSpriteTest, RendersOnlyOnChange) {
  // g is loaded from the same files as f but is another object. Switching to it counts as a
  // change, while setting the same font pointer again does not.
  LoadedFont f, g;
  CTextSprite sprite(screen.get(), 5, 6, 7, "A", f.font.get(), true);
  EXPECT_EQ(sprite.GetRenderCount(), 1u);
  EXPECT_EQ(screen->GetSpriteCount(), 1);
  sprite.SetText("A");
  sprite.SetFont(f.font.get());
  EXPECT_EQ(sprite.GetRenderCount(), 1u);
  sprite.SetText("B");
  EXPECT_EQ(sprite.GetRenderCount(), 2u);
  EXPECT_STREQ(sprite.GetText(), "B");
  sprite.SetText("B");
  EXPECT_EQ(sprite.GetRenderCount(), 2u);
  sprite.SetFont(g.font.get());
  EXPECT_EQ(sprite.GetRenderCount(), 3u);
  EXPECT_EQ(sprite.image->width, 22);
}

TEST_F(TextSpriteTest, MarksTheOldAndTheNewRectangle) {
  LoadedFont f;
  uint32_t* mask = screen->GetRedrawMask();
  auto clear = [&] { std::memset(mask, 0, sizeof(uint32_t) * SCREEN_HEIGHT); };
  // The sprite covers rows 10 to 29, so the samples are its first and last row and the rows just
  // outside, which must stay unmarked.
  auto marked = [&] {
    std::vector<uint32_t> rows;
    for (int y : {9, 10, 29, 30}) rows.push_back(mask[y]);
    return rows;
  };
  const std::vector<uint32_t> blocks0to2 = {0, 0xE0000000u, 0xE0000000u, 0};
  const std::vector<uint32_t> none = {0, 0, 0, 0};

  auto sprite = std::make_unique<CTextSprite>(screen.get(), 0, 10, 0, "AAAA", f.font.get(), true);
  ASSERT_EQ(sprite->image->width, 48);  // blocks 0..2
  clear();
  // The new image alone would reach only block 0; the mark over three blocks proves that the old
  // width was included.
  sprite->SetText("");  // 16 wide, but the old text still has to go
  EXPECT_EQ(marked(), blocks0to2);
  clear();
  sprite->SetText("AAAA");
  EXPECT_EQ(marked(), blocks0to2);

  sprite->SetVisible(false);
  // Cleared after hiding, so that only the text changes are observed. While hidden, neither of
  // them may mark anything.
  clear();
  sprite->SetText("A");
  sprite->SetText("AAAA");
  EXPECT_EQ(marked(), none);

  sprite->SetVisible(true);
  clear();
  sprite.reset();  // leaving the screen clears its whole rectangle
  EXPECT_EQ(marked(), blocks0to2);
}

TEST_F(TextSpriteTest, KeepsTheFirst255Characters) {
  LoadedFont f;
  std::string longText(300, 'A');
  // Index 254 is the last character kept, so the B shows that the cut falls after it and not
  // before. Dropping just that letter further down is a real change and renders again.
  longText[254] = 'B';
  CTextSprite sprite(screen.get(), 0, 0, 0, longText.c_str(), f.font.get(), false);
  EXPECT_EQ(std::strlen(sprite.GetText()), 255u);
  EXPECT_EQ(sprite.GetText()[254], 'B');
  sprite.SetText(longText.c_str());  // the same after the cut
  EXPECT_EQ(sprite.GetRenderCount(), 1u);
  sprite.SetText(longText.substr(0, 255).c_str());
  EXPECT_EQ(sprite.GetRenderCount(), 1u);
  sprite.SetText(longText.substr(0, 254).c_str());
  EXPECT_EQ(sprite.GetRenderCount(), 2u);
}

TEST_F(TextSpriteTest, DrawsThroughItsAlpha) {
  LoadedFont f;
  // White behind the sprite makes transparent columns come out as 0xFFFF and tells them apart from
  // the ink.
  screen->GetBackBuffer().FillBytes(0xFF);
  CTextSprite sprite(screen.get(), 100, 50, 0, "A", f.font.get(), true);
  screen->Present();
  // A's ink lands on columns 1..6; pairs 2..5 are wholly covered.
  for (int x = 102; x <= 105; ++x) EXPECT_EQ(platform.FramePixel(x, 50 + 1), kInk) << x;
  EXPECT_EQ(platform.FramePixel(108, 50 + 1), 0xFFFF);  // transparent where no glyph
  EXPECT_EQ(platform.FramePixel(103, 50 + kRows), 0xFFFF);
}

}  // namespace
