// The help texts the data build puts into others.pack: the events table
// names a page for everything the game teaches, every page exists, is drawn
// with the bitmap fonts' characters and fits the hint window in the blue 20
// font, and every picture a page shows loads from the pack the page comes
// from (and is one of the art's).
#include <gtest/gtest.h>

// Only where the build makes the open data set (ZANDREL_DATA).
#ifdef ZANDREL_GEN_FONTS_PATH

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/log.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "hints/game_events.h"
#include "hints/text_pages.h"
#include "resources/pack.h"
#include "support/headless_screen_fixture.h"

namespace {

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";
const char* const kTable = "HELP\\game_events_table.txt";
const char* const kFinal = "HELP\\finally_text.txt";
const char* const kBlue20 = "GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\";

// Where the game puts the hint window (x 86, from y 100, text from x 106)
// and the game-complete text (40, 70, left of the menu's right panel at 418
// and above its button plate at 346).
constexpr int kHintLeft = 86, kHintTop = 100, kHintTextX = 106;
constexpr int kFinalX = 40, kFinalY = 70, kFinalRight = 410, kFinalBottom = 346;
// The hint window's pieces come from the world art; until the menu pack has
// them, the fit is computed with pieces one cell high, the width mirrored.
constexpr int kAssumedPieceHeight = 32;

std::unique_ptr<CPack> BuiltPack(const std::string& name) {
  auto pack = std::make_unique<CPack>();
  if (!pack->Load((kFx + name).c_str())) return nullptr;
  return pack;
}

std::string Entry(const CPack& pack, const std::string& name) {
  int i = pack.FindFile(name.c_str());
  if (i < 0) return {};
  const char* data = reinterpret_cast<const char*>(pack.GetFileData(i));
  return std::string(data, data + pack.GetFileSize(i));
}

// Every page the table names, with the event that names it.
std::map<std::string, std::string> NamedPages(const CGameEvents& events) {
  std::map<std::string, std::string> pages;
  for (const auto& [key, r] : events.GetCaptionHints()) pages[r.page] = "beforecaption " + std::to_string(key);
  for (const auto& [code, r] : events.GetBonusHints()) pages[r.page] = "takebonus " + std::to_string(code);
  for (const auto& [level, list] : events.GetTimedHints())
    for (const STimedHintRecord& r : list) pages[r.page] = "aftertime " + std::to_string(level);
  pages[events.GetCoinPage()] = "takecoin";
  pages[events.GetLetterPage()] = "takeletter";
  return pages;
}

// The pictures of a page: "<FOLDER|FILE>" tags and "#sprt DX DY FOLDER FILE" lines.
std::vector<std::string> Pictures(const std::string& page) {
  std::vector<std::string> out;
  size_t pos = 0;
  while ((pos = page.find('<', pos)) != std::string::npos) {
    size_t bar = page.find('|', pos), end = page.find('>', pos);
    if (bar == std::string::npos || end == std::string::npos || bar > end) break;
    out.push_back(page.substr(pos + 1, bar - pos - 1) + page.substr(bar + 1, end - bar - 1));
    pos = end;
  }
  return out;
}

class HelpTextsTest : public HeadlessScreenTest {
protected:
  void SetUp() override {
    HeadlessScreenTest::SetUp();
    others = BuiltPack("others.pack");
    menu = BuiltPack("menu.pack");
    game = BuiltPack("game.pack");
    ASSERT_TRUE(others);
    ASSERT_TRUE(menu);
    font = std::make_unique<CFont>();
    CLogCapture quiet;
    font->Load(kBlue20, menu.get(), 20);
    std::string table = Entry(*others, kTable);
    ASSERT_FALSE(table.empty()) << kTable;
    events.LoadEventsTable(table.data(), table.size());
  }
  void TearDown() override {
    font.reset();
    HeadlessScreenTest::TearDown();
  }

  std::unique_ptr<CPack> others, menu, game;
  std::unique_ptr<CFont> font;
  CGameEvents events;
};

TEST_F(HelpTextsTest, TheTableNamesAHintForEveryEventTheGameTeaches) {
  const auto& captions = events.GetCaptionHints();
  for (int key : {1, 101, 121}) EXPECT_TRUE(captions.count(key)) << "beforecaption " << key;
  for (int code = 1; code <= 15; ++code) EXPECT_TRUE(events.GetBonusHints().count(code)) << "takebonus " << code;
  EXPECT_FALSE(events.GetCoinPage().empty());
  EXPECT_FALSE(events.GetLetterPage().empty());
  EXPECT_GE(events.GetTimedHints().size(), 2u);
  for (const auto& [page, event] : NamedPages(events))
    EXPECT_GE(others->FindFile(page.c_str()), 0) << event << " names " << page << ", which is not in others.pack";

  // The level that brings a monster kind in for the first time opens with a hint.
  std::map<int, int> firstLevel;  // start value -> level
  for (int n = 1; n <= 100; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, kLevelFileFormat, n);
    std::string bytes = Entry(*others, name);
    SLevelFile level;
    ASSERT_EQ(ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level),
              ELevelRead::Complete)
        << name;
    for (uint8_t s : level.layers[LAYER_STARTS])
      if (s >= 2 && s <= 8 && !firstLevel.count(s)) firstLevel[s] = n;
  }
  EXPECT_EQ(firstLevel.size(), 7u) << "every monster kind appears in the campaign";
  for (const auto& [kind, n] : firstLevel)
    EXPECT_TRUE(captions.count(n)) << "level " << n << " brings monster kind " << kind << " in without a hint";
}

TEST_F(HelpTextsTest, EveryTextHasCrLfLineEndsAndOnlyCharactersTheFontsDraw) {
  for (int i = 0; others->GetFileName(i); ++i) {
    std::string name = others->GetFileName(i);
    if (name.rfind("HELP\\", 0) != 0) continue;
    std::string text = Entry(*others, name);
    size_t line = 1, length = 0;
    bool inTag = false;
    for (size_t k = 0; k < text.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(text[k]);
      if (c == '\r') {
        EXPECT_TRUE(k + 1 < text.size() && text[k + 1] == '\n') << name << ":" << line << ": a lone CR";
        continue;
      }
      if (c == '\n') {
        EXPECT_TRUE(k > 0 && text[k - 1] == '\r') << name << ":" << line << ": a line ending in LF only";
        ++line;
        length = 0;
        continue;
      }
      EXPECT_LE(++length, 256u) << name << ":" << line;
      if (name == kTable) continue;
      if (c == '<') inTag = true;
      if (inTag || c == ' ') {
        if (c == '>') inTag = false;
        continue;
      }
      char buffer[8];
      EXPECT_NE(FontGlyphFile(FoldFontChar(c), buffer), nullptr)
          << name << ":" << line << ": \"" << Cp1251ToUtf8(std::string(1, static_cast<char>(c))) << "\" has no glyph";
    }
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") << name << " ends without CR LF";
  }
}

TEST_F(HelpTextsTest, EveryHintPageFitsTheHintWindow) {
  // The window's pieces: bottom, middle, top (heights), and the width.
  int heights[3] = {kAssumedPieceHeight, kAssumedPieceHeight, kAssumedPieceHeight};
  int right = 640 - kHintLeft;
  bool realPieces = true;
  for (int piece = 0; piece < 3; ++piece) {
    CImage image;
    if (image.LoadFromPack(menu.get(), kHintImageNames[2 * piece])) {
      heights[piece] = image.height;
      right = kHintLeft + image.width;
    } else {
      realPieces = false;
    }
  }
  const int bottomH = heights[0], middleH = heights[1], topH = heights[2];
  SCOPED_TRACE(realPieces ? "hint window pieces of menu.pack" : "hint window pieces assumed 32 px high");
  for (const auto& [page, event] : NamedPages(events)) {
    SCOPED_TRACE(page + " (" + event + ")");
    CTextPages pages(screen.get());
    CLogCapture log;
    testing::internal::CaptureStdout();
    bool loaded = pages.Load(page.c_str(), others.get(), kHintTextX, kHintTop + topH / 2, font.get());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.Count("can not load image"), 0);
    // The hint window shows page 0 and is sized from the last page: one page.
    EXPECT_EQ(pages.GetPageCount(), 1);
    pages.ShowPage(0);
    // The frame the level draws around it (OpenHintWindow).
    int total = static_cast<int>(1.1 * pages.GetPageHeight());
    int y = topH;
    while (total - bottomH - y > 0) y += middleH;
    const int windowBottom = kHintTop + y + bottomH;
    EXPECT_LE(windowBottom, 480) << "the window runs off the screen";
    for (int i = 0; i < pages.GetSpriteCount(); ++i) {
      CSprite* sprite = pages.GetSprite(i);
      ASSERT_NE(sprite, nullptr) << "element " << i << " did not load";
      SSpriteRect r = sprite->GetRect();
      EXPECT_LE(r.right, right - (kHintTextX - kHintLeft)) << "element " << i << " is too wide";
      // Inside the frame the bottom piece draws along its lower quarter.
      EXPECT_LE(r.bottom, windowBottom - bottomH / 4) << "element " << i << " below the window";
      EXPECT_GE(r.top, kHintTop) << "element " << i << " above the window";
    }
  }
}

TEST_F(HelpTextsTest, EveryPictureOfAPageLoadsFromOthersPackAndComesFromTheArt) {
  std::set<std::string> seen;
  std::vector<std::string> pages = {kFinal};
  for (const auto& [page, event] : NamedPages(events)) pages.push_back(page);
  for (const std::string& page : pages) {
    for (const std::string& picture : Pictures(Entry(*others, page))) {
      size_t slash = picture.rfind('\\');
      std::string mask = picture.substr(0, slash + 1) + "m_" + picture.substr(slash + 1);
      for (const std::string& name : {picture, mask}) {
        if (!seen.insert(name).second) continue;
        CImage image;
        EXPECT_TRUE(image.LoadFromPack(others.get(), name.c_str())) << page << ": " << name << " not in others.pack";
        // A copy of the art's own picture, so the two never drift apart.
        const CPack* source = name.rfind("GFX\\INTERFACE\\", 0) == 0 ? menu.get() : game.get();
        if (!source) continue;
        EXPECT_EQ(Entry(*others, name), Entry(*source, name)) << name;
      }
    }
  }
  EXPECT_FALSE(seen.empty()) << "the pages show no picture at all";
}

TEST_F(HelpTextsTest, TheGameCompleteTextIsOnePageBesideTheMenu) {
  CTextPages pages(screen.get());
  testing::internal::CaptureStdout();
  bool loaded = pages.Load(kFinal, others.get(), kFinalX, kFinalY, font.get());
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  // The game-complete form shows page 0 only.
  EXPECT_EQ(pages.GetPageCount(), 1);
  pages.ShowPage(0);
  ASSERT_GT(pages.GetSpriteCount(), 3);
  for (int i = 0; i < pages.GetSpriteCount(); ++i) {
    ASSERT_NE(pages.GetSprite(i), nullptr);
    SSpriteRect r = pages.GetSprite(i)->GetRect();
    EXPECT_LE(r.right, kFinalRight) << i;
    EXPECT_LE(r.bottom, kFinalBottom) << i;
  }
}

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
