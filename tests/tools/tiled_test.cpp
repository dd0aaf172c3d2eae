// Levels in Tiled: zandrel-tool level export-tmx and import-tmx, with the
// real Tiled (scripts/deps installs it) converting the maps between its XML
// and JSON forms in between, and maps written as a modder draws them.
#include <gtest/gtest.h>

#ifdef ZANDREL_GEN_FONTS_PATH

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "resources/pack.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Drives the level tool and a headless Tiled as child processes and compares the level files that
// come out, byte for byte. A fixture gives each test its own work folder and Tiled home. One path
// starts from a finished level: export to a map, convert it with Tiled to JSON and on to TMX, then
// import each map again. The other starts from map text written here, whose import must equal a
// level built directly in code. The last test makes one edit at a time to that same text and
// expects a single-line refusal with no output file.
const std::string kBuild = ZANDREL_BUILD_DATA_DIR;

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Tiled headless, its settings kept in the test's folder.
SRunResult RunTiled(const CTempDir& home, const std::vector<std::string>& args) {
  // env takes the NAME=VALUE words before the first plain word as settings for the child alone, so
  // the test's own environment stays as it was. The assignments must therefore come before
  // "tiled". The offscreen platform lets the Qt program start without a display.
  std::vector<std::string> all = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.Path(),
                                  "XDG_CONFIG_HOME=" + home.Path(), "XDG_RUNTIME_DIR=" + home.Path(), "tiled"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/env", all);
}

// A missing program needs no special case: env itself starts and then exits with a nonzero code
// when it can't find tiled, so the comparison with 0 covers both a missing and a broken install.
// It uses a throwaway home so that it can run without a fixture.
bool HaveTiled() {
  CTempDir home("zandrel-tiled");
  return RunTiled(home, {"--version"}).code == 0;
}

class TiledTest : public ::testing::Test {
protected:
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Returns the full path, so that a call can be used directly as a tool argument.
  std::string Write(const std::string& name, const std::string& text) const {
    WriteWholeFile(File(name), text);
    return File(name);
  }
  // LEVEL -> export-tmx -> Tiled to JSON -> import; and JSON -> Tiled to TMX
  // -> import. Both must give back the level's bytes.
  void RoundTrip(const std::string& name, const Bytes& level, const std::string& encoding) {
    // The helper runs in loops, so a failing line alone would not tell which level or encoding was
    // at fault; the trace adds both to each message.
    SCOPED_TRACE(name + " " + encoding);
    std::string in = File(name + ".qxlscr10");
    WriteWholeFile(in, level);
    std::string tmx = File(name + ".tmx"), tmj = File(name + ".tmj"), back = File(name + "-back.tmx");
    SRunResult r = RunTool({"level", "export-tmx", in, tmx, "--data", kBuild, "--encoding", encoding});
    ASSERT_EQ(r.code, 0) << r.err;
    // Imports the exported map before Tiled has touched it. If this step fails, the fault lies in
    // the tool's own export or import and not in how it reads Tiled's output.
    r = RunTool({"level", "import-tmx", tmx, File(name + ".direct")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(File(name + ".direct")), AsString(level));
    r = RunTiled(home_, {"--export-map", "json", tmx, tmj});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // Reads the JSON map, not the first TMX, so the last file has been through both of Tiled's
    // formats.
    r = RunTiled(home_, {"--export-map", "tmx", tmj, back});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // Both imports write to the same .out file. That is sound because a failed import returns at
    // the ASSERT, before the bytes left by the previous map could be compared.
    for (const std::string& map : {tmj, back}) {
      r = RunTool({"level", "import-tmx", map, File(name + ".out")});
      ASSERT_EQ(r.code, 0) << map << ": " << r.err;
      // Success is not enough here: a map that came from an export must also import without a
      // single warning.
      EXPECT_EQ(r.err, "") << map;
      EXPECT_EQ(ReadWholeFile(File(name + ".out")), AsString(level)) << map;
    }
  }
  CTempDir dir_{"zandrel-tiled-test"};
  CTempDir home_{"zandrel-tiled-home"};
};

// The order matters only to the campaign test, which picks an entry by level count; the odd-bytes
// test runs through the whole list.
const char* const kEncodings[] = {"csv", "base64", "zlib", "gzip", "zstd", "xml"};

TEST_F(TiledTest, EveryLevelOfTheOpenSetComesBackFromTiledByteForByte) {
  ASSERT_TRUE(HaveTiled()) << "Tiled is not installed (scripts/deps installs the tiled package)";
  CPack others;
  ASSERT_TRUE(others.Load((kBuild + "/FX/others.pack").c_str()));
  int levels = 0;
  for (int i = 0; i < others.GetFilesCount(); ++i) {
    std::string name = others.GetFileName(i);
    // The prefix is seven characters long, so substr(7, 8) below starts right after the backslash
    // and gives a short name without a folder, fit for the temporary files.
    if (name.rfind("LEVELS\\", 0) != 0) continue;
    const uint8_t* data = others.GetFileData(i);
    Bytes level(data, data + others.GetFileSize(i));
    // Each level in one of Tiled's layer encodings, all of them in turn.
    RoundTrip(name.substr(7, 8), level, kEncodings[levels % std::size(kEncodings)]);
    // Counts levels and not pack entries, so that skipped entries don't disturb the cycle of
    // encodings: the seventh level has levels = 6, and 6 % 6 = 0 gives csv again.
    ++levels;
    // An ASSERT inside RoundTrip leaves only RoundTrip. Without this check the loop would go on
    // through the remaining levels after a fatal failure.
    if (HasFatalFailure()) return;
  }
  // Keeps the test from passing on nothing: if no entry had the prefix, the loop would compare no
  // level at all.
  EXPECT_GE(levels, 100);
}

TEST_F(TiledTest, EveryByteOfEveryLayerComesBack) {
  ASSERT_TRUE(HaveTiled()) << "Tiled is not installed (scripts/deps installs the tiled package)";
  // Values no campaign level uses: all 255 of them in each layer, patrols
  // without a start, starts of no known actor, every waypoint byte.
  SLevelFile level;
  level.theme = 200;  // no background: the map still converts
  level.levelType = 7;
  level.bossNumber = 255;
  level.maxBombs = 99;
  // The cast wraps the last value: 7 * 37 = 259 is stored as 3. These are bytes a plain on/off
  // switch would not hold, and they must come back unchanged too.
  for (int k = 0; k < 8; ++k) level.bombKindOn[k] = static_cast<uint8_t>(k * 37);
  for (int k = 0; k < 12; ++k) level.bonusKindOn[k] = static_cast<uint8_t>(255 - k);
  // 7 shares no factor with 256, so 256 consecutive cells take each byte value once, 0 included.
  // The layer * 31 term shifts the sequence, so that two layers swapped on the way would not
  // compare equal.
  for (int layer = 0; layer < LEVEL_LAYER_COUNT; ++layer)
    for (int c = 0; c < LEVEL_CELLS; ++c) level.layers[layer][c] = static_cast<uint8_t>((c * 7 + layer * 31) % 256);
  // There is no early return here, so one failing encoding doesn't hide the results of the others.
  for (const char* encoding : kEncodings) RoundTrip(std::string("odd-") + encoding, WriteLevelFile(level), encoding);
}

// A level as a modder draws it in Tiled from scratch: an external tileset
// for the platforms, rectangles with properties for the starts, a layer of
// notes of their own, layers in a group, XML and JSON.
const char kPlatformsTsx[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"platforms\" tilewidth=\"32\" tileheight=\"32\" "
    "tilecount=\"255\" columns=\"16\">\n <image source=\"zandrel-platforms.png\" width=\"512\" height=\"512\"/>\n"
    "</tileset>\n";

// Writes no line breaks and no trailing comma. The refusal test counts on this: 300 one-digit
// cells give 300 digits and 299 commas, 599 characters.
std::string Csv(const std::vector<int>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + std::to_string(cells[i]);
  return out;
}

std::string HandMadeTmx() {
  // 20 x 15 cells stored row by row, so a cell's index is row * 20 + col. A 0 is an empty cell in
  // a Tiled layer.
  std::vector<int> cells(300, 0);
  // Fills the bottom row. The platforms tileset starts at gid 1, so gid 3 is its tile 2, which a
  // level stores as 3: the tile number plus one.
  for (int col = 0; col < 20; ++col) cells[static_cast<size_t>(14 * 20 + col)] = 3;
  std::string platforms = Csv(cells);
  cells.assign(300, 0);
  cells[13 * 20 + 10] = 307;  // tile 7 of items (first gid 300): item 8
  std::string items = Csv(cells);
  // The text varies what a drawn map may vary. One list property uses spaces and the other commas,
  // the tile layers sit in a group, and the gids leave a gap between 255 and 300. The notes layer
  // is 3x1, which would be refused if it belonged to the level. Starts are placed in pixels: the
  // rectangle at (70, 420) falls in cell (2, 13) and the point at (300, 430) in cell (9, 13),
  // since 300 / 32 is 9 and 430 / 32 is 13.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"20\" height=\"15\" "
         "tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"6\" nextobjectid=\"4\">\n"
         " <properties>\n"
         "  <property name=\"theme\" type=\"int\" value=\"2\"/>\n"
         "  <property name=\"levelType\" type=\"int\" value=\"1\"/>\n"
         "  <property name=\"bossNumber\" type=\"int\" value=\"0\"/>\n"
         "  <property name=\"maxBombs\" type=\"int\" value=\"3\"/>\n"
         "  <property name=\"bombKindOn\" value=\"1 1 0 0 0 0 0 0\"/>\n"
         "  <property name=\"bonusKindOn\" value=\"1,0,0,0,0,0,0,0,0,1,0,0\"/>\n"
         " </properties>\n"
         " <tileset firstgid=\"1\" source=\"platforms.tsx\"/>\n"
         " <tileset firstgid=\"300\" name=\"items\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"255\" "
         "columns=\"16\">\n  <image source=\"zandrel-items.png\" width=\"512\" height=\"512\"/>\n </tileset>\n"
         " <group id=\"5\" name=\"field\">\n"
         "  <layer id=\"1\" name=\"platforms\" width=\"20\" height=\"15\">\n   <data encoding=\"csv\">\n" +
         platforms + "\n</data>\n  </layer>\n"
         "  <layer id=\"2\" name=\"items\" width=\"20\" height=\"15\">\n   <data encoding=\"csv\">\n" + items +
         "\n</data>\n  </layer>\n"
         " </group>\n"
         " <layer id=\"3\" name=\"notes\" width=\"3\" height=\"1\">\n  <data encoding=\"csv\">\n" +
         "1,2,3" + "</data>\n </layer>\n"
         " <objectgroup id=\"4\" name=\"starts\">\n"
         "  <object id=\"1\" name=\"me\" x=\"70\" y=\"420\" width=\"20\" height=\"24\">\n"
         "   <properties><property name=\"start\" type=\"int\" value=\"1\"/></properties>\n  </object>\n"
         "  <object id=\"2\" x=\"300\" y=\"430\">\n"
         "   <properties><property name=\"start\" type=\"int\" value=\"7\"/>"
         "<property name=\"patrol\" type=\"int\" value=\"4\"/></properties>\n   <point/>\n  </object>\n"
         " </objectgroup>\n"
         "</map>\n";
}

// The expected result of importing HandMadeTmx, built without the importer. The two must be
// changed together. bossNumber is not set here, so the map's 0 has to match the default of
// SLevelFile.
SLevelFile HandMadeLevel() {
  SLevelFile level;
  level.theme = 2;
  level.levelType = 1;
  level.maxBombs = 3;
  level.bombKindOn[0] = level.bombKindOn[1] = 1;
  level.bonusKindOn[0] = level.bonusKindOn[9] = 1;
  for (int col = 0; col < 20; ++col) level.Cell(LAYER_PLATFORMS, col, 14) = 3;
  level.Cell(LAYER_ITEMS, 10, 13) = 8;
  level.Cell(LAYER_STARTS, 2, 13) = 1;
  level.Cell(LAYER_STARTS, 9, 13) = 7;
  // The second object carries both start and patrol, so one object fills the same cell in two
  // layers.
  level.Cell(LAYER_PATROL, 9, 13) = 4;
  return level;
}

TEST_F(TiledTest, AMapDrawnFromScratchImportsAndTiledKeepsIt) {
  ASSERT_TRUE(HaveTiled()) << "Tiled is not installed (scripts/deps installs the tiled package)";
  // The map names its tileset by a relative path, so the .tsx has to lie in the same folder as the
  // map.
  Write("platforms.tsx", kPlatformsTsx);
  std::string tmx = Write("mine.tmx", HandMadeTmx());
  std::string expected = AsString(WriteLevelFile(HandMadeLevel()));
  SRunResult r = RunTool({"level", "import-tmx", tmx, File("mine.qxlscr10")});
  ASSERT_EQ(r.code, 0) << r.err;
  // A foreign layer must not fail the import, yet it must not vanish silently either: exit code 0
  // together with a warning.
  EXPECT_NE(r.err.find("warning: layer notes is not part of a level and is left out"), std::string::npos) << r.err;
  EXPECT_EQ(ReadWholeFile(File("mine.qxlscr10")), expected);
  // Saved again by Tiled as JSON, the external tileset kept as a .tsx.
  ASSERT_EQ(RunTiled(home_, {"--export-map", "json", tmx, File("mine.tmj")}).code, 0);
  r = RunTool({"level", "import-tmx", File("mine.tmj"), File("mine2.qxlscr10")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(File("mine2.qxlscr10")), expected);
  // ...and with the tileset embedded.
  ASSERT_EQ(RunTiled(home_, {"--embed-tilesets", "--export-map", "json", tmx, File("embedded.tmj")}).code, 0);
  // Proves that the tilesets really are embedded. If a .tsx reference remained, the import below
  // would merely repeat the previous one.
  EXPECT_EQ(ReadWholeFile(File("embedded.tmj")).find(".tsx"), std::string::npos);
  r = RunTool({"level", "import-tmx", File("embedded.tmj"), File("mine3.qxlscr10")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(File("mine3.qxlscr10")), expected);
}

TEST_F(TiledTest, MapsThatDoNotFitAreRefusedNamingTheLayerAndCell) {
  // Needed by the cases that get as far as the tilesets; without it they would fail over the
  // missing file and not for their own reason.
  Write("platforms.tsx", kPlatformsTsx);
  const std::string good = HandMadeTmx();
  // Changes the first match in a fresh copy of the good map, so edits never add up. A pattern that
  // is no longer in the map is reported here, as the unchanged text would otherwise import and
  // give a confusing failure later.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // 22 is the length of the data tag with its line break and 599 that of the cells. The first such
  // tag belongs to the platforms layer.
  std::string platformsData = good.substr(good.find("<data encoding=\"csv\">\n") + 22, 599);
  std::string wrongTile = platformsData;
  // Each cell takes two characters, its digit and a comma, so cell (5, 3) with index 65 starts at
  // character 130. Gid 305 lies past 300 and thus belongs to items.
  wrongTile.replace(static_cast<size_t>(2 * (3 * 20 + 5)), 1, "305");  // an items tile in platforms
  // Each case breaks one rule and lists words the message must contain. For "cells", cutting 599
  // characters to 597 drops the last comma and digit, leaving 299 cells. For "twice", x = 75 moves
  // the point into column 2, where the rectangle already is.
  struct Case {
    std::string name, text, fragment;
  } cases[] = {
      {"size", edit("width=\"20\" height=\"15\" tilewidth", "width=\"30\" height=\"20\" tilewidth"),
       "the map is 30x20 cells; a level is 20x15"},
      {"tiles", edit("tilewidth=\"32\" tileheight=\"32\" infinite", "tilewidth=\"16\" tileheight=\"16\" infinite"),
       "tiles are 16x16 px"},
      {"infinite", edit("infinite=\"0\"", "infinite=\"1\""), "the map is infinite"},
      {"property", edit("  <property name=\"bombKindOn\" value=\"1 1 0 0 0 0 0 0\"/>\n", ""),
       "missing map property bombKindOn"},
      {"theme", edit("<property name=\"theme\" type=\"int\" value=\"2\"/>", ""), "missing property theme"},
      {"kinds", edit("1 1 0 0 0 0 0 0", "1 1 0"), "bombKindOn takes 8 numbers"},
      {"tileset", edit(platformsData, wrongTile),
       "layer platforms, cell (5, 3): tile 305 is from tileset \"items\"; this layer takes tiles of \"platforms\""},
      {"unknown", edit("tilecount=\"255\" columns=\"16\">\n  <image source=\"zandrel-items", "tilecount=\"4\" "
                                                                                           "columns=\"16\">\n  <image source=\"zandrel-items"),
       "layer items, cell (10, 13): tile 307 is tile 7 of \"items\", which has tiles 0 to 3"},
      {"cells", edit(platformsData, platformsData.substr(0, 597)), "layer platforms: 299 cells; the layer has 300"},
      {"layer size", edit("<layer id=\"2\" name=\"items\" width=\"20\"", "<layer id=\"2\" name=\"items\" width=\"21\""),
       "layer items is 21x15 cells"},
      {"outside", edit("x=\"300\" y=\"430\"", "x=\"700\" y=\"430\""), "layer starts, object 2 at (700, 430) is outside"},
      {"twice", edit("x=\"300\" y=\"430\"", "x=\"75\" y=\"430\""), "layer starts, cell (2, 13): two objects"},
      {"start", edit("<property name=\"start\" type=\"int\" value=\"1\"/>", ""),
       "layer starts, cell (2, 13): missing property start"},
      {"range", edit("name=\"patrol\" type=\"int\" value=\"4\"", "name=\"patrol\" type=\"int\" value=\"400\""),
       "layer starts, cell (9, 13): property patrol is 400; it takes 0 to 255"},
      {"tsx", edit("source=\"platforms.tsx\"", "source=\"gone.tsx\""), "cannot read tileset gone.tsx"},
      {"xml", good.substr(0, good.size() / 2), "not well-formed XML"},
      {"json", "{\"type\":\"map\",\"width\":20,", "not well-formed JSON"},
      {"deep", "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}", "nested too deep"},
      {"zlib", edit("<data encoding=\"csv\">\n" + platformsData, "<data encoding=\"base64\" compression=\"zlib\">eJzLSM3JyQcABiwCFQ=="),
       "layer platforms: the zlib data is damaged or not 1200 bytes"},
  };
  for (const Case& c : cases) {
    // The first character picks the extension: text that opens with '<' is saved as XML, the rest
    // as JSON. The text must not be empty.
    std::string path = Write(c.name + (c.text[0] == '<' ? ".tmx" : ".tmj"), c.text);
    EXPECT_TRUE(FailsWith(RunTool({"level", "import-tmx", path, File("x.qxlscr10")}), c.fragment)) << c.name;
    // The cases share one output name, so a file left behind by one refusal would also fail the
    // cases after it.
    EXPECT_FALSE(fs::exists(File("x.qxlscr10"))) << c.name;
  }
}

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
