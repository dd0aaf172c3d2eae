// The open data set the fx target built into <build>/FX: every name the game
// asks for is there and loads, and the generators give the same bytes twice.
#include <gtest/gtest.h>

// Only where the build makes the open data set (ZANDREL_DATA).
#ifdef ZANDREL_GEN_FONTS_PATH

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/cp1251.h"
#include "core/log.h"
#include "effects/effect_set.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "resources/pack.h"
#include "resources/properties.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";

// Gives null when the pack cannot be loaded, so each test asserts the pointer before it uses the
// pack.
std::unique_ptr<CPack> BuiltPack(const std::string& name) {
  auto pack = std::make_unique<CPack>();
  if (!pack->Load((kFx + name).c_str())) return nullptr;
  return pack;
}

// The index pairs each folder with its entry in kCellSizes, so the two arrays must keep the same
// order. The text command test also relies on index 3 being the rose 28 font.
const char* const kFontFolders[] = {
    "GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\",
    "GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\",
    "GFX\\INTERFACE\\FONTS\\FONT_ROSE_20X20\\",
    "GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\",
};
const int kCellSizes[] = {20, 28, 20, 28};

TEST(OpenDataSet, EveryGlyphOfTheFontTableIsInTheMenuPackAndMeasuresWhole) {
  auto menu = BuiltPack("menu.pack");
  ASSERT_TRUE(menu);
  // Counts pictures over all four fonts. Codes without a glyph file are skipped silently below, so
  // only the total checked at the end shows that the table has lost an entry.
  int glyphs = 0;
  for (int f = 0; f < 4; ++f) {
    CFont font;
    CLogCapture log;
    font.Load(kFontFolders[f], menu.get(), kCellSizes[f]);
    EXPECT_EQ(log.Count("can't load char"), 0) << kFontFolders[f];
    for (int code = 1; code < 256; ++code) {
      char buffer[8];
      const char* file = FontGlyphFile(code, buffer);
      if (!file) continue;
      ++glyphs;
      std::string picture = std::string(kFontFolders[f]) + file;
      std::string maskName = std::string(kFontFolders[f]) + "m_" + file;
      CImage image, mask;
      // These two stop the test on failure, because the pixel loops below read rows from both
      // pictures.
      ASSERT_TRUE(image.LoadFromPack(menu.get(), picture.c_str())) << picture;
      ASSERT_TRUE(mask.LoadFromPack(menu.get(), maskName.c_str())) << maskName;
      EXPECT_EQ(image.format, IMG_FORMAT_RGB565);
      EXPECT_EQ(mask.format, IMG_FORMAT_ALPHA);
      EXPECT_EQ(image.height, kCellSizes[f]) << picture;
      EXPECT_EQ(mask.width, image.width);
      EXPECT_EQ(mask.height, image.height);
      // Ink is never black or white, and it forms one run of columns, so the
      // game's measure advances past the whole glyph.
      int runs = 0;
      bool previous = false;
      for (int x = 0; x < image.width; ++x) {
        bool inked = false;
        for (int y = 0; y < image.height; ++y) {
          uint16_t p = image.Row16(y)[x];
          // Ink is judged by colour alone, without the mask. The mask is then checked one way:
          // wherever it is set, the picture must have ink.
          inked = inked || (p != 0x0000 && p != 0xFFFF);
          if (mask.Row8(y)[x]) {
            EXPECT_TRUE(p != 0x0000 && p != 0xFFFF) << picture << " " << x << "," << y;
          }
        }
        // Adds one only where an inked column follows a blank one. Columns blank, ink, ink, blank,
        // ink would give 2, and a picture without ink gives 0; both fail the check for exactly 1.
        runs += inked && !previous;
        previous = inked;
      }
      EXPECT_EQ(runs, 1) << picture;
      EXPECT_TRUE(font.HasGlyph(static_cast<uint8_t>(code)));
      EXPECT_GT(font.GetRight(static_cast<uint8_t>(code)) - font.GetLeft(static_cast<uint8_t>(code)), 2) << picture;
    }
  }
  // 99 pictures in each font, 396 in all.
  EXPECT_EQ(glyphs, 4 * (10 + 26 + 1 + 29 + 33));
}

TEST(OpenDataSet, TheLogoPackHoldsEveryNameTheGameAsksFor) {
  auto lgr = BuiltPack("lgr.pack");
  ASSERT_TRUE(lgr);
  for (const char* name : {"GFX\\LGR\\EFFECTS_LGR\\VRM.img", "GFX\\LGR\\EFFECTS_LGR\\QX.img"}) {
    CImage logo;
    ASSERT_TRUE(logo.LoadFromPack(lgr.get(), name)) << name;
    EXPECT_EQ(logo.width, 640);
    EXPECT_EQ(logo.height, 480);
    EXPECT_EQ(logo.format, IMG_FORMAT_RGB565);
  }
  // The main menu's small logos, with their masks.
  for (const char* file : {"LOGO_VRM.img", "LOGO_QX.img"}) {
    CImage picture, mask;
    ASSERT_TRUE(picture.LoadFromPack(lgr.get(), (std::string("GFX\\LGR\\EFFECTS_LGR\\") + file).c_str())) << file;
    ASSERT_TRUE(mask.LoadFromPack(lgr.get(), (std::string("GFX\\LGR\\EFFECTS_LGR\\m_") + file).c_str())) << file;
    EXPECT_EQ(mask.width, picture.width);
    EXPECT_EQ(mask.height, picture.height);
  }
  // An index of 0 is a valid entry; only a negative one means the name is missing.
  int text = lgr->FindFile("GFX\\LGR\\lgr.effects");
  ASSERT_GE(text, 0);
  CEffectSet set;
  // Set up before the load so that errors logged while the effects are read are counted below.
  CLogCapture log;
  set.Load(lgr.get(), lgr.get(), text);
  CEffectData* loading = set.Find("EFFECTS_LOADING");
  ASSERT_NE(loading, nullptr);
  EXPECT_GE(loading->layerCount, 3);
  EXPECT_GE(loading->duration, 500);
  EXPECT_EQ(log.Count("ERROR"), 0);
  // Runs the command line check over the same pack and text, so the tool and the loader must both
  // accept them.
  SRunResult check = RunTool({"effects", "check", kFx + "lgr.pack", kFx + "lgr.pack", "GFX\\LGR\\lgr.effects"});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

TEST(OpenDataSet, TheTuningFileGivesEveryNameAPlayableValue) {
  CProperties props;
  CLogCapture log;
  // A successful load is not taken as proof that each name got a value, so the log is searched for
  // missing names and mismatched counts as well.
  ASSERT_TRUE(props.LoadFromFile((kFx + "PROPERTIES/all.qxprps10").c_str(), pszSCRPropsNames, SCR_PROPS_COUNT));
  EXPECT_EQ(log.Count("not found"), 0);
  EXPECT_EQ(log.Count("count mismatched"), 0);
  // Only this value is pinned exactly. The ones below have just a lower bound, so they can be
  // retuned without touching this test.
  EXPECT_EQ(props.GetInt(HERO_RUN_VX), 150);
  EXPECT_GE(props.GetInt(LETTER_APEARANCE_FREQ), 1);
  EXPECT_GT(props.GetInt(HERO_JUMP_VY), 0);
  EXPECT_GT(props.GetInt(HERO_JUMP_TIME), 0);
}

TEST(OpenDataSet, TextCommandsMeasureAndDrawWithTheBuiltFonts) {
  auto menu = BuiltPack("menu.pack");
  ASSERT_TRUE(menu);
  CFont rose;
  // Has to be the same font that the commands below call "rose28", since its measure is the
  // expected answer.
  rose.Load(kFontFolders[3], menu.get(), 28);
  const std::string root = std::string(ZANDREL_BUILD_DATA_DIR);
  const char* text = "Новая игра: 2 ИГРОКА!";
  // The literal is UTF-8 while the font measures CP1251 bytes, so it is converted here. The tool
  // is given the UTF-8 text and must arrive at the same width.
  int expected = rose.GetTextWidth(Utf8ToCp1251(text).c_str());
  EXPECT_GT(expected, 200);
  SRunResult width = RunTool({"text", "width", "--data", root, "rose28", text});
  ASSERT_EQ(width.code, 0) << width.err;
  EXPECT_EQ(width.out, std::to_string(expected) + "\n");
  CTempDir dir("zandrel-text");
  SRunResult render = RunTool({"text", "render", "--data", root, "rose28", text, dir.File("t.png")});
  ASSERT_EQ(render.code, 0) << render.err;
  std::string png = ReadWholeFile(dir.File("t.png"));
  // A PNG starts with an 8 byte signature, then the header chunk's length and type, 4 bytes each.
  // The width is therefore at byte 16 and the height at byte 20, and both need 24 bytes.
  ASSERT_GT(png.size(), 24u);
  // PNG numbers are stored high byte first: 00 00 01 2C reads as 300. The casts to uint8_t keep
  // bytes above 127 from turning negative where char is signed.
  auto be32 = [&](size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  // The width is rounded down to an even number and 6 is added: a text measuring 301 gives 300 + 6
  // = 306.
  EXPECT_EQ(be32(16), expected / 2 * 2 + 6);  // the text sprite's size
  EXPECT_EQ(be32(20), 28);
  EXPECT_TRUE(FailsWith(RunTool({"text", "width", "--data", root, "green20", "A"}), "unknown font green20"));
  // The temporary directory holds no FX folder, so the pack cannot be found there.
  EXPECT_TRUE(FailsWith(RunTool({"text", "width", "--data", dir.Path(), "blue20", "A"}), "no readable FX/menu.pack"));
}

// The blank columns between the letters of a word as the text sprite draws
// it. A column is blank where no glyph covers it: the blend works on pixel
// pairs and leaves an alpha of 1 beside a covered pixel, never more.
std::vector<int> LetterGaps(const CFont& font, const std::string& word) {
  // The same width formula as the render test expects of the PNG, so the scan covers the whole
  // sprite.
  int width = font.GetTextWidth(word.c_str()) / 2 * 2 + 6;
  CImage picture, alpha;
  picture.Create(width, font.GetCellSize(), IMG_FORMAT_RGB565);
  alpha.Create(width, font.GetCellSize(), IMG_FORMAT_ALPHA);
  // The scan below reads this plane, so it must start at zero. The colour plane is left as created
  // because its pixels are not read here.
  for (int y = 0; y < alpha.height; ++y) std::fill_n(alpha.Row8(y), alpha.width, 0);
  font.DrawText(picture, alpha, 0, 0, word.c_str());
  std::vector<int> gaps;
  int run = -1;  // blank columns since the last ink; -1 before the first
  for (int x = 0; x < width; ++x) {
    bool inked = false;
    for (int y = 0; y < alpha.height && !inked; ++y) inked = alpha.Row8(y)[x] > 1;
    if (inked) {
      // Touching letters have run 0 and record nothing, which leaves the list short. Ink, blank,
      // blank, ink records 2. Blank columns before the first letter or after the last are not
      // recorded.
      if (run > 0) gaps.push_back(run);
      run = 0;
    } else if (run >= 0) {
      ++run;
    }
  }
  return gaps;
}

TEST(OpenDataSet, EveryFontSpacesItsLettersEvenly) {
  auto menu = BuiltPack("menu.pack");
  ASSERT_TRUE(menu);
  // Pairs where a bar, an arm or a diagonal overhangs the next letter, and
  // the words of the menus where an uneven advance showed.
  const char* const words[] = {"ТЬ",        "ГЛ",    "TY",     "АУ",    "Г.",     "EMPTY",  "МЕСТО",
                               "ГЛАВАРЬ",   "ОЧКИ",  "ЖИЗНИ",  "УРОВЕНЬ", "AVATAR", "LYTTLE", "ТУЛУП",
                               "ГОРОД",     "ЁЖ",    "Э-ФЛЯГА", "1234567890", "W.A.Y", "ПОМОЩЬ", "(Т/Г)"};
  for (int f = 0; f < 4; ++f) {
    CFont font;
    font.Load(kFontFolders[f], menu.get(), kCellSizes[f]);
    int narrowest = INT32_MAX, widest = 0;
    for (const char* word : words) {
      // CP1251 has one byte per character, so the size is the number of letters: ГОРОД is 5 bytes
      // and must give 4 gaps. In UTF-8 it would be 10 bytes. The count also relies on each glyph
      // being one run of columns, which the glyph test checks.
      std::string text = Utf8ToCp1251(word);
      std::vector<int> gaps = LetterGaps(font, text);
      // Every letter leaves at least one blank column before the next.
      EXPECT_EQ(gaps.size(), text.size() - 1) << kFontFolders[f] << " " << word;
      // Both extremes are gathered over all words of the font, so the checks after the loop
      // compare gaps from different words too.
      for (int gap : gaps) {
        narrowest = std::min(narrowest, gap);
        widest = std::max(widest, gap);
        EXPECT_LE(gap, 2 * *std::min_element(gaps.begin(), gaps.end())) << kFontFolders[f] << " " << word;
      }
    }
    // Across the font, too: no letter carries more room after it than another.
    EXPECT_LE(widest, 2 * narrowest) << kFontFolders[f];
    EXPECT_EQ(widest, narrowest) << kFontFolders[f];
  }
}

// Maps each file's path relative to the root to its bytes, so trees under different roots can be
// compared. Directories themselves are left out, and an empty one goes unnoticed.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadWholeFile(e.path().string());
  return files;
}

TEST(OpenDataSet, TheGeneratorsGiveTheSameBytesEveryRun) {
  // Two separate output directories, each filled from scratch by the same sequence of programs.
  CTempDir first("zandrel-fx-a"), second("zandrel-fx-b");
  for (const CTempDir* dir : {&first, &second}) {
    SRunResult fonts = RunProgram(ZANDREL_GEN_FONTS_PATH, {ZANDREL_FONT_FILE, dir->File("menu")});
    ASSERT_EQ(fonts.code, 0) << fonts.err;
    SRunResult logos = RunProgram(ZANDREL_GEN_LOGOS_PATH, {dir->File("lgr")});
    ASSERT_EQ(logos.code, 0) << logos.err;
#ifdef ZANDREL_ART_GENERATORS
    // The picture generators, in build order, over the build's level files
    // (the thumbnails are drawn from them).
    fs::path levels = fs::path(ZANDREL_STAGE_DIR) / "others" / "LEVELS";
    // Without staged levels the copy is skipped and the generators still run.
    if (fs::exists(levels)) {
      fs::create_directories(dir->File("others"));
      fs::copy(levels, dir->File("others/LEVELS"), fs::copy_options::recursive);
    }
    std::string generators = ZANDREL_ART_GENERATORS;
    for (size_t at = 0; at <= generators.size();) {
      // The list is split at each '|'. When none is left, find gives npos and min turns that into
      // the end of the string. For "a|b", at goes 0, 2, 4: it runs a, then b, and 4 is past the
      // size of 3, which ends the loop.
      size_t bar = std::min(generators.find('|', at), generators.size());
      SRunResult art = RunProgram(generators.substr(at, bar - at), {dir->Path()});
      ASSERT_EQ(art.code, 0) << generators.substr(at, bar - at) << ": " << art.err;
      at = bar + 1;
    }
#endif
  }
  // Both trees are read before the packing below writes its .pack files into the first directory.
  auto a = Tree(first.Path()), b = Tree(second.Path());
  EXPECT_GT(a.size(), 700u);
  ASSERT_EQ(a.size(), b.size());
  // With equal sizes, finding each name of one tree in the other proves the sets of names are the
  // same. The count comes first because indexing a missing name would insert it. EXPECT_TRUE is
  // used so that a failure prints the name and not the binary contents.
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b.count(name) && b[name] == bytes) << name;
  // Packed, they are the packs of the build, byte for byte.
  // (others.pack also takes the levels and help texts, which other families compile.)
  for (const char* pack : {"menu", "lgr"
#ifdef ZANDREL_ART_GENERATORS
                           , "game", "bg1", "bg2", "bg3", "bg4", "bg5", "bg6", "boss1", "boss2", "boss3", "boss4",
                           "boss5"
#endif
       }) {
    std::string out = first.File(std::string(pack) + ".pack");
    SRunResult packed = RunTool({"pack", "create", out, first.File(pack)});
    ASSERT_EQ(packed.code, 0) << packed.err;
    EXPECT_TRUE(ReadWholeFile(out) == ReadWholeFile(kFx + pack + ".pack")) << pack;
  }
}

#ifdef ZANDREL_GEN_SOUNDS_PATH
TEST(OpenDataSet, TheSoundGeneratorGivesTheBuiltBytesAgain) {
  CTempDir dir("zandrel-fx-sounds");
  SRunResult r = RunProgram(ZANDREL_GEN_SOUNDS_PATH, {dir.Path()});
  ASSERT_EQ(r.code, 0) << r.err;
  auto made = Tree(dir.Path()), built = Tree(kFx + "SOUNDS");
  // A fixed count catches a sound missing from both trees, which comparing them with each other
  // could not show.
  EXPECT_EQ(made.size(), 54u);
  ASSERT_EQ(made.size(), built.size());
  for (const auto& [name, bytes] : made) EXPECT_TRUE(built.count(name) && built[name] == bytes) << name;
}

TEST(OpenDataSet, TheMusicGeneratorGivesTheBuiltBytesAgain) {
  CTempDir dir("zandrel-fx-music");
  std::vector<fs::path> scores;
  // The directory may be listed in any order. That does no harm, as each result is stored at the
  // index of its score.
  for (const auto& e : fs::directory_iterator(ZANDREL_MUSIC_SCORES))
    if (e.path().extension() == ".score") scores.push_back(e.path());
  ASSERT_EQ(scores.size(), 12u);
  // Four at a time: each one renders its piece to set its level.
  std::vector<SRunResult> results(scores.size());
  // The shared index hands each score to exactly one worker. Each worker writes only its own slots
  // of results, which already has its full size, so no lock is needed.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      // The increment returns the old value. With 12 scores the workers take 0 to 11, and each one
      // stops at the first number from 12 up.
      for (size_t i = next++; i < scores.size(); i = next++)
        results[i] = RunProgram(ZANDREL_GEN_MUSIC_PATH,
                                {scores[i].string(), dir.File(scores[i].stem().string() + ".xm")});
    });
  // All threads must be joined before the results are read. The assertions also wait until here
  // because a failed ASSERT returns from the test, and destroying a thread that is still joinable
  // ends the program.
  for (std::thread& t : workers) t.join();
  for (size_t i = 0; i < scores.size(); ++i) {
    const std::string name = scores[i].stem().string() + ".xm";
    ASSERT_EQ(results[i].code, 0) << results[i].err;
    EXPECT_TRUE(ReadWholeFile(dir.File(name)) == ReadWholeFile(kFx + "MUSIC/" + name)) << name;
  }
}
#endif  // ZANDREL_GEN_SOUNDS_PATH

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
