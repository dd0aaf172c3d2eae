/*
 * Builds a small pack in memory, loads a help text from it into text pages and checks the
 * resulting sprites, page numbers, positions, log lines and printed messages. The fixture prepares
 * the glyphs and pictures once per test; LoadText adds the text entry, builds the pack, loads the
 * font from it and then loads the pages, in that order, because each step uses the one before.
 * Loading leaves the sprites hidden, so tests that look at the screen call ShowPage first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "graphics/font.h"
#include "graphics/text_sprite.h"
#include "hints/text_pages.h"
#include "support/headless_screen_fixture.h"
#include "support/img_file.h"

namespace {

const char* const kFont = "GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\";
// The origin passed to Load. Expected places are written as offsets from it, with rows 30 apart:
// 70, 100, 130.
constexpr int kX = 40, kY = 70;

class TextPagesTest : public HeadlessScreenTest {
protected:
  void SetUp() override {
    HeadlessScreenTest::SetUp();
    CPackWriter w;
    // Glyphs: every letter used below is a 6-wide block inked 0..3 (left -2, right 4: advance 6).
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
      std::string file = std::string(1, c) + ".img";
      std::vector<uint16_t> pixels(6 * 20, 0);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 4; ++x) pixels[y * 6 + x] = 0x1234;
      w.Add(std::string(kFont) + file, ImgFileRgb565(6, 20, pixels));
      // The mask's "m_" goes before the file name, after the folder.
      w.Add(std::string(kFont) + "m_" + file, ImgFileAlphaSolid(6, 20, 255));
    }
    // A control-button picture, 24 x 10, and one without its mask.
    w.Add("GFX\\INTERFACE\\FONTS\\KEY.img", ImgFileSolid(24, 10, 0x00FF));
    w.Add("GFX\\INTERFACE\\FONTS\\m_KEY.img", ImgFileAlphaSolid(24, 10, 255));
    w.Add("GFX\\INTERFACE\\FONTS\\LONE.img", ImgFileSolid(24, 10, 0x00FF));
    writer = w;
    pages = std::make_unique<CTextPages>(screen.get());
  }

  void TearDown() override {
    // Sprites first, then the font and the pack their images point into.
    pages.reset();
    font.reset();
    pack.reset();
    HeadlessScreenTest::TearDown();
  }

  // Adds the text entry and loads the pages from it.
  bool LoadText(const std::string& text, std::string* out = nullptr) {
    // A copy, so the text entry never gets into the shared writer and a second call would start
    // from the same pictures.
    CPackWriter w = writer;
    w.Add("HELP\\test.txt", text);
    // Sprites of an earlier load go before the font and pack they use are replaced.
    pages->Clear();
    pack = BuildPack(w, "others.pack");
    font = std::make_unique<CFont>();
    font->Load(kFont, pack.get(), 20);
    testing::internal::CaptureStdout();
    bool ok = pages->Load("HELP\\test.txt", pack.get(), kX, kY, font.get());
    std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return ok;
  }

  // Null for a picture sprite as well as for an empty slot, so tests can tell text from the rest.
  CTextSprite* Text(int i) { return dynamic_cast<CTextSprite*>(pages->GetSprite(i)); }

  CPackWriter writer;
  std::unique_ptr<CPack> pack;
  std::unique_ptr<CFont> font;
  std::unique_ptr<CTextPages> pages;
};

TEST_F(TextPagesTest, PagesSplitAtNext) {
  std::string printed;
  // The line end after WORLD starts no further line: two sprites, not three.
  ASSERT_TRUE(LoadText("HELLO\r\n#next\r\nWORLD\r\n", &printed));
  EXPECT_EQ(printed, "Load text pages from packHELP\\test.txt\n");
  ASSERT_EQ(pages->GetSpriteCount(), 2);
  EXPECT_EQ(pages->GetPageCount(), 2);
  EXPECT_EQ(pages->GetCurrentPage(), -1);
  EXPECT_STREQ(Text(0)->GetText(), "HELLO");
  EXPECT_STREQ(Text(1)->GetText(), "WORLD");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Text(i)->x, kX);
    EXPECT_EQ(Text(i)->y, kY);
    EXPECT_EQ(Text(i)->layer, 200);
    EXPECT_FALSE(Text(i)->IsVisible());
    EXPECT_EQ(pages->GetSpritePage(i), i);
  }
  EXPECT_EQ(pages->GetPageHeight(), 0);  // no page shown

  pages->ShowPage(0);
  EXPECT_TRUE(Text(0)->IsVisible());
  EXPECT_FALSE(Text(1)->IsVisible());
  EXPECT_EQ(pages->GetPageHeight(), 30);
  pages->ShowPage(1);
  EXPECT_FALSE(Text(0)->IsVisible());
  EXPECT_TRUE(Text(1)->IsVisible());
  EXPECT_EQ(pages->GetPageHeight(), 0);  // only the last load's one height
  EXPECT_EQ(screen->GetSpriteCount(), 1);
  // Showing the current page again must not put its sprite on the screen twice.
  pages->ShowPage(1);
  EXPECT_EQ(screen->GetSpriteCount(), 1);
  // A page past the last one hides everything and shows nothing.
  pages->ShowPage(7);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
  // Page 0 is shown first so that -1 has something to hide.
  pages->ShowPage(0);
  pages->ShowPage(-1);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
}

TEST_F(TextPagesTest, LinesStepDownAndTheLastNeedsNoLineEnd) {
  ASSERT_TRUE(LoadText("ONE\r\n\r\nTHREE\nSTILL THREE\rTOO\r\nFOUR"));
  ASSERT_EQ(pages->GetSpriteCount(), 4);
  // An empty line still gets a sprite and a row, which puts THREE at 70 + 60 = 130.
  EXPECT_STREQ(Text(1)->GetText(), "");
  EXPECT_STREQ(Text(2)->GetText(), "THREE\nSTILL THREE\rTOO");  // a lone CR or LF is a character
  EXPECT_STREQ(Text(3)->GetText(), "FOUR");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(i)->y, kY + 30 * i);
  pages->ShowPage(0);
  EXPECT_EQ(pages->GetPageHeight(), 120);
}

TEST_F(TextPagesTest, LongLinesAreCutAt256) {
  std::string exact(256, 'E');
  std::string longer(300, 'L');
  // The 256 E's fill one piece exactly, and the line end after them adds no empty row. The 300 L's
  // split into 256 and 44, so END is the fourth row, at 70 + 90 = 160.
  ASSERT_TRUE(LoadText(exact + "\r\n" + longer + "\r\nEND"));
  ASSERT_EQ(pages->GetSpriteCount(), 4);
  EXPECT_EQ(std::string(Text(0)->GetText()), std::string(255, 'E'));  // the sprite keeps 255
  EXPECT_EQ(std::string(Text(1)->GetText()), std::string(255, 'L'));
  EXPECT_EQ(std::string(Text(2)->GetText()), std::string(44, 'L'));
  EXPECT_STREQ(Text(3)->GetText(), "END");
  EXPECT_EQ(Text(3)->y, kY + 90);
}

TEST_F(TextPagesTest, InlinePictureTag) {
  // On the second line, so the picture follows the pen, not the origin.
  ASSERT_TRUE(LoadText("FIRST\r\nPRESS <GFX\\INTERFACE\\FONTS\\|KEY.img> TO JUMP\r\nNEXT"));
  ASSERT_EQ(pages->GetSpriteCount(), 4);
  // The picture comes before its line.
  CSprite* picture = pages->GetSprite(1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Text(1), nullptr);
  // The tag is replaced by five spaces, between the two already around it.
  EXPECT_STREQ(Text(2)->GetText(), "PRESS       TO JUMP");
  EXPECT_EQ(Text(2)->y, kY + 30);
  EXPECT_EQ(picture->x, kX + font->GetTextWidth("PRESS ") - 3);
  // Centred on the 20-high text row: 70 + 30 + 10 - 5 = 105.
  EXPECT_EQ(picture->y, kY + 30 + 20 / 2 - 10 / 2);
  EXPECT_EQ(picture->layer, 200);
  ASSERT_NE(picture->image, nullptr);
  EXPECT_EQ(picture->image->width, 24);
  EXPECT_NE(picture->mask, nullptr);
  // The picture and its mask count separately.
  EXPECT_EQ(pages->GetImageCount(), 2);
  EXPECT_EQ(Text(3)->y, kY + 60);
}

TEST_F(TextPagesTest, TextAndSpriteCommandsDoNotMoveThePen) {
  // After a first line, so the commands' places come from the origin, not the pen.
  ASSERT_TRUE(LoadText("TOP\r\n#text 10 20 WORD and more\r\n#sprt -4 50 GFX\\INTERFACE\\FONTS\\ KEY.img\r\nLINE\r\n"
                       "#nextpage\r\n#textual\r\nSECOND"));
  ASSERT_EQ(pages->GetSpriteCount(), 5);
  // Only the first word after the two numbers is taken; "and more" is dropped.
  EXPECT_STREQ(Text(1)->GetText(), "WORD");
  EXPECT_EQ(Text(1)->x, kX + 10);
  EXPECT_EQ(Text(1)->y, kY + 20);
  CSprite* picture = pages->GetSprite(2);
  EXPECT_EQ(picture->x, kX - 4);
  // The given y is the picture's middle, so half its height of 10 comes off: 70 + 50 - 5 = 115.
  EXPECT_EQ(picture->y, kY + 50 - 5);
  EXPECT_STREQ(Text(3)->GetText(), "LINE");
  // Second row: the two commands between TOP and LINE used none.
  EXPECT_EQ(Text(3)->y, kY + 30);
  // "#nextpage" is a page break; "#textual" has no numbers and makes nothing.
  EXPECT_STREQ(Text(4)->GetText(), "SECOND");
  EXPECT_EQ(pages->GetSpritePage(4), 1);
  // A new page starts again at the origin's height.
  EXPECT_EQ(Text(4)->y, kY);
}

TEST_F(TextPagesTest, MissingPicturesAndEntries) {
  CLogCapture log;
  ASSERT_TRUE(LoadText("A <GFX\\INTERFACE\\FONTS\\|LONE.img>B\r\n#sprt 0 0 GFX\\NONE\\ X.img"));
  // The picture itself loads, but without its mask the sprite is not made.
  EXPECT_TRUE(log.Contains(
      "\"WARNING: can not load image GFX\\INTERFACE\\FONTS\\m_LONE.img\" : WARNING: can not load image "
      "GFX\\INTERFACE\\FONTS\\m_LONE.img"));
  EXPECT_EQ(log.Count("WARNING: can not load image GFX\\INTERFACE\\FONTS\\LONE.img"), 0);
  EXPECT_EQ(log.Count("WARNING: can not load image GFX\\NONE\\X.img"), 1);
  EXPECT_EQ(log.Count("WARNING: can not load image GFX\\NONE\\m_X.img"), 1);
  ASSERT_EQ(pages->GetSpriteCount(), 3);
  // A failed picture keeps its place as a null entry, so callers of GetSprite must expect null.
  EXPECT_EQ(pages->GetSprite(0), nullptr);
  EXPECT_STREQ(Text(1)->GetText(), "A      B");
  EXPECT_EQ(pages->GetSprite(2), nullptr);
  pages->ShowPage(0);
  // Null entries are skipped when the page is shown, leaving just the text line.
  EXPECT_EQ(screen->GetSpriteCount(), 1);

  std::string printed;
  testing::internal::CaptureStdout();
  // Called directly, since LoadText would clear the pages first. This shows that a failed Load
  // itself drops the earlier sprites, even those on the screen.
  EXPECT_FALSE(pages->Load("HELP\\absent.txt", pack.get(), 0, 0, font.get()));
  printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "Load text pages from packHELP\\absent.txt\nERROR: can not open text file HELP\\absent.txt\n");
  EXPECT_EQ(pages->GetSpriteCount(), 0);
  EXPECT_EQ(pages->GetImageCount(), 0);
  EXPECT_EQ(pages->GetPageHeight(), 0);
  EXPECT_EQ(screen->GetSpriteCount(), 0);
}

TEST_F(TextPagesTest, AtMost256Sprites) {
  std::string text;
  // Each line asks for a picture and a text, 600 sprites in all; the limit is reached after 128
  // lines and Load still succeeds.
  for (int i = 0; i < 300; ++i) text += "X <GFX\\INTERFACE\\FONTS\\|KEY.img>\r\n";
  ASSERT_TRUE(LoadText(text));
  EXPECT_EQ(pages->GetSpriteCount(), 256);
  EXPECT_LE(pages->GetImageCount(), 256);
  pages->ShowPage(0);
  EXPECT_EQ(screen->GetSpriteCount(), 256);
  // Clear also takes the shown sprites off the screen.
  pages->Clear();
  EXPECT_EQ(screen->GetSpriteCount(), 0);
}

}  // namespace
