// zandrel-tool where modders err: whole packs out and back, outputs that
// make no folders, pictures of every size and width, masks of another size,
// files the game reads that the tools used to refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "core/log.h"
#include "effects/effect_set.h"
#include "effects/effect_writer.h"
#include "game/level_file.h"
#include "graphics/image_writer.h"
#include "graphics/png.h"
#include "platform/files.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs zandrel-tool through RunTool on packs, pictures, level, effect and property files, and
// checks the exit code, the messages and the bytes left on disk. Most inputs are built with the
// project's own writers and encoders in the fixture's temporary folder, and outputs are compared
// with those encoders' results or with a round trip through the opposite command. The mask test
// also loads the same kind of data through the game's CEffectSet and CResources and reads what
// they log. That test switches the log file and the data root, which belong to no object, so the
// order of its steps matters.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

class ModdingToolsTest : public ::testing::Test {
protected:
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Returns the full path, so a call can stand directly inside a command's argument list.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    WriteWholeFile(File(name), bytes);
    return File(name);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    WriteWholeFile(File(name), text);
    return File(name);
  }
  CTempDir dir_{"zandrel-modding-test"};
};

// Every file under a folder, relative names.
std::vector<std::string> TreeFiles(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code overloads, a root that cannot be opened gives an empty list instead of an
  // exception. A test that expects an empty list should therefore make the folder first.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) out.push_back(it->path().lexically_relative(root).string());
  // Directory order is unspecified; sorting lets callers compare with a fixed list. Capitals sort
  // ahead of small letters, so GFX and HELP come before top.txt.
  std::sort(out.begin(), out.end());
  return out;
}

#ifdef ZANDREL_GEN_FONTS_PATH
// Defined only under this guard, so every test that uses it has to sit under the same guard.
const std::string kBuild = ZANDREL_BUILD_DATA_DIR;

TEST_F(ModdingToolsTest, EveryPackOfTheOpenSetComesBackFromItsTreeByteForByte) {
  int packs = 0;
  for (const auto& entry : fs::directory_iterator(kBuild + "/FX")) {
    if (entry.path().extension() != ".pack") continue;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    SRunResult r = RunTool({"pack", "extract-all", entry.path().string(), File(name)});
    ASSERT_EQ(r.code, 0) << r.err;
    // An empty error stream also rules out warnings, such as the one for a pack that is not in the
    // form pack create writes.
    EXPECT_EQ(r.err, "");
    r = RunTool({"pack", "create", File(name + ".pack"), File(name)});
    ASSERT_EQ(r.code, 0) << r.err;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole packs into the test
    // log.
    EXPECT_TRUE(ReadWholeFile(File(name + ".pack")) == ReadWholeFile(entry.path().string()));
    ++packs;
  }
  // Without a lower bound the test would pass on a folder with no packs in it.
  EXPECT_GE(packs, 15);
}
#endif

TEST_F(ModdingToolsTest, ExtractAllWritesTheTreeAndRefusesNamesThatCannotBeFiles) {
  CPackWriter good;
  // The temporary vector lives until the end of the full expression, so the pointer from data()
  // stays valid for the whole call.
  good.Add("GFX\\PIC\\a.img", EncodeMaskFile(2, 1, std::vector<uint8_t>{1, 2}.data()));
  good.Add("GFX\\PIC\\m_a.img", EncodeMaskFile(2, 1, std::vector<uint8_t>{3, 4}.data()));
  // The name holds a single byte above 127 that is not valid UTF-8. It must reach the disk as that
  // same byte, with no conversion.
  good.Add("HELP\\\xC0.txt", std::string("cp1251 name"));
  good.Add("top.txt", std::string("x"));
  std::string pack = Write("good.pack", good.Build());
  // The tree's own folder is made, and the folders inside it.
  SRunResult r = RunTool({"pack", "extract-all", pack, File("tree")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(TreeFiles(File("tree")),
            (std::vector<std::string>{"GFX/PIC/a.img", "GFX/PIC/m_a.img", "HELP/\xC0.txt", "top.txt"}));
  EXPECT_EQ(ReadWholeFile(File("tree/HELP/\xC0.txt")), "cp1251 name");

  // Each case lists the entries added after a good first one, and the words the refusal must
  // contain.
  struct Case {
    std::vector<std::string> names;
    std::string fragment;
  } cases[] = {
      {{"..\\evil.txt"}, "its name has a \"..\" part"},
      {{"GFX\\..\\..\\evil.txt"}, "its name has a \"..\" part"},
      {{"GFX\\.\\a.txt"}, "its name has a \".\" part"},
      {{"\\evil.txt"}, "has an empty folder or file name"},
      {{"GFX\\\\a.txt"}, "has an empty folder or file name"},
      {{"GFX\\"}, "has an empty folder or file name"},
      {{"a/../../evil.txt"}, "holds a \"/\""},
      {{"/tmp/evil.txt"}, "holds a \"/\""},
      {{"ok.txt", "ok.txt"}, "is given to two entries"},
      {{"GFX\\a", "GFX\\a\\b.txt"}, "would be a file and the folder of"},
  };
  for (const Case& c : cases) {
    CPackWriter w;
    // A good entry goes first: an extractor that checked names as it wrote would leave this file
    // behind, so all names have to be checked before the first write.
    w.Add("first.txt", std::string("written?"));
    for (const std::string& n : c.names) w.Add(n, std::string("evil"));
    std::string bad = Write("bad.pack", w.Build());
    // The folder "out" does not exist here, so this run also shows that a bad name is reported
    // ahead of a missing parent. The next run has an existing parent, which leaves the name as the
    // only reason to refuse.
    EXPECT_TRUE(FailsWith(RunTool({"pack", "extract-all", bad, File("out/tree")}), c.fragment)) << c.names[0];
    EXPECT_TRUE(FailsWith(RunTool({"pack", "extract-all", bad, File("badtree")}), c.fragment)) << c.names[0];
    // Nothing is written, in the tree or beside it.
    EXPECT_FALSE(fs::exists(File("badtree"))) << c.names[0];
    // This is where "..\evil.txt" would land if it were followed out of badtree.
    EXPECT_FALSE(fs::exists(File("evil.txt")));
  }
  // A link inside the tree is not followed out of it.
  fs::create_directories(File("outside"));
  fs::create_directories(File("linked"));
  // The good pack holds GFX\PIC\a.img, so following this link would create PIC inside "outside".
  fs::create_directory_symlink(File("outside"), File("linked/GFX"));
  EXPECT_TRUE(FailsWith(RunTool({"pack", "extract-all", pack, File("linked")}), "is a link"));
  EXPECT_TRUE(TreeFiles(File("outside")).empty());

  // A pack that pack create would write otherwise says so.
  CPackWriter unsorted;
  unsorted.Add("b.txt", std::string("b"));
  unsorted.Add("a.txt", std::string("a"));
  r = RunTool({"pack", "extract-all", Write("unsorted.pack", unsorted.Build()), File("u")});
  // The unusual form brings a warning and not a failure: the exit code stays 0.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + File("unsorted.pack") + " is not in the form pack create writes"),
            std::string::npos)
      << r.err;
}

TEST_F(ModdingToolsTest, OutputsInAMissingFolderFailAndMakeNoFolders) {
  CPackWriter w;
  w.Add("a.txt", std::string("a"));
  std::string pack = Write("p.pack", w.Build());
  SLevelFile level;
  std::string levelFile = Write("l.qxlscr10", WriteLevelFile(level));
  std::string text = File("l.txt");
  // Makes a valid text file, so that the compile command below can fail only because of its output
  // folder.
  ASSERT_EQ(RunTool({"level", "decompile", levelFile, text}).code, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"pack", "extract", pack, "a.txt", File("none/deeper/a.txt")},
      {"pack", "extract-all", pack, File("none/deeper/tree")},
      {"pack", "create", File("none/deeper/x.pack"), File(".")},
      {"level", "compile", text, File("none/deeper/l.qxlscr10")},
      {"level", "decompile", levelFile, File("none/deeper/l.txt")},
      {"level", "import-tmx", File("missing.tmx"), File("none/x")},
  };
  for (const auto& c : commands) {
    SRunResult r = RunTool(c);
    EXPECT_EQ(r.code, 1) << c[0] << " " << c[1];
    // Checked after each command, so the first failure names the command that made the folder.
    EXPECT_FALSE(fs::exists(File("none"))) << c[0] << " " << c[1];
  }
  EXPECT_TRUE(FailsWith(RunTool(commands[0]), "folder " + File("none/deeper") + " does not exist"));
}

// A minimal valid PNG (8-bit RGBA, one stored zlib block).
std::string RgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  // CRC-32 worked bit by bit. PNG takes it over a chunk's type and data but not its length, which
  // is why chunk() passes type + data.
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // mixed in only when a 1 is shifted out.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  std::string raw;
  for (int y = 0; y < height; ++y) {
    // Each PNG row starts with a filter byte; 0 means the row is stored unfiltered.
    raw += '\0';
    // An empty rgba fills every channel, alpha included, with 0x40, so a caller that needs only
    // the size can skip the pixels.
    for (int x = 0; x < width * 4; ++x)
      raw += static_cast<char>(rgba.empty() ? 0x40 : rgba[static_cast<size_t>(y * width * 4 + x)]);
  }
  // Adler-32 over the uncompressed rows; zlib wants it after the last block, high byte first, with
  // b in the upper half.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // Stored blocks of at most 65535 bytes, the last one marked final.
  std::string zlib = "\x78\x01";
  // A 16386x2 picture gives 2 * (1 + 65544) = 131090 bytes, stored as blocks of 65535, 65535 and
  // 20. The at == 0 test lets empty data still produce one final block.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    size_t len = std::min<size_t>(65535, raw.size() - at);
    uint16_t n = static_cast<uint16_t>(len);
    zlib += static_cast<char>(at + len >= raw.size() ? 1 : 0);
    // A stored block gives its length low byte first, then the same length with all bits inverted,
    // which decoders use as a check.
    zlib += std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
                        static_cast<char>((~n >> 8) & 0xFF)};
    zlib += raw.substr(at, len);
    if (raw.empty()) break;
  }
  zlib += be32((b << 16) | a);
  // Bit depth 8 and colour type 6 (RGBA). The explicit length 5 is needed because the string would
  // otherwise end at its first zero byte.
  std::string ihdr = be32(static_cast<uint32_t>(width)) + be32(static_cast<uint32_t>(height)) +
                     std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", "");
}

TEST_F(ModdingToolsTest, FromPngTakesWhatAnImgHoldsPadsOddWidthsAndKeepsTheAlpha) {
  // Wider than 16384 is fine: the format holds 16-bit sides.
  std::string wide = Write("wide.png", RgbaPng(16386, 2, std::vector<uint8_t>(16386 * 2 * 4, 255)));
  SRunResult r = RunTool({"img", "from-png", wide, File("wide.img"), File("m_wide.img")});
  ASSERT_EQ(r.code, 0) << r.err;
  CPackWriter widePack;
  widePack.Add("GFX\\wide.img", ReadWholeFile(File("wide.img")));
  // img info reads a picture from inside a pack, so the loose file is packed first.
  SRunResult info = RunTool({"img", "info", Write("wide.pack", widePack.Build()), "GFX\\wide.img"});
  EXPECT_EQ(info.out, "16386 2 1 32772\n") << info.err;
  // 33 bytes are the 8-byte signature and the whole IHDR chunk (4 + 4 + 13 + 4). With no pixel
  // data present, the refusal has to come from the size in the header.
  std::string huge = Write("huge.png", RgbaPng(70000, 1, {}).substr(0, 33));
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", huge, File("x.img")}),
                        "is 70000x1 pixels; an .img picture holds at most 65535 in width and in height"));

  // Three pixels, one half transparent: odd, and with alpha.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255};
  std::string odd = Write("odd.png", RgbaPng(3, 1, rgba));
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", odd, File("o.img")}), "--pad adds a transparent column"));
  r = RunTool({"img", "from-png", odd, File("o.img"), "--pad"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + odd + " has transparent pixels and no mask is written"), std::string::npos)
      << r.err;
  // Red, green and blue in RGB565, then the padding pixel as 0. Green stays full 0x07E0 although
  // its alpha is 128: colours are not blended with alpha.
  const std::vector<uint16_t> padded = {0xF800, 0x07E0, 0x001F, 0x0000};
  EXPECT_EQ(ReadWholeFile(File("o.img")), AsString(EncodeImageFile(4, 1, padded.data())));
  r = RunTool({"img", "from-png", odd, File("p.img"), "--pad", "--mask-from-alpha"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadWholeFile(File("p.img")), AsString(EncodeImageFile(4, 1, padded.data())));
  // The mask's name is the picture's with m_ in front. It holds the alpha values as they are, and
  // 0 for the padding column, which makes that column transparent.
  EXPECT_EQ(ReadWholeFile(File("m_p.img")), AsString(EncodeMaskFile(4, 1, std::vector<uint8_t>{255, 128, 255, 0}.data())));
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", odd, File("q.img"), File("m_q.img"), "--pad", "--mask-from-alpha"}),
                        "not both"));
  // An opaque picture needs no mask and hears no warning.
  r = RunTool({"img", "from-png", wide, File("w2.img")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

TEST_F(ModdingToolsTest, ToPngGivesTheColoursTheDisplayShows) {
  std::vector<uint16_t> pixels;
  // A step of 257 (0x0101) gives 256 values from 0x0000 to 0xFFFF with both bytes equal. The
  // counter is 32 bits wide because a 16-bit one could never reach 65536.
  for (uint32_t v = 0; v < 65536; v += 257) pixels.push_back(static_cast<uint16_t>(v));
  pixels.push_back(0xFFFF);
  pixels.push_back(0x0821);
  // Keeps the width even. The list now has 256 + 2 = 258 entries, so nothing is added unless the
  // values above change.
  if (pixels.size() % 2) pixels.push_back(0x1234);
  const int width = static_cast<int>(pixels.size());
  CPackWriter w;
  w.Add("GFX\\all.img", EncodeImageFile(width, 1, pixels.data()));
  std::string pack = Write("p.pack", w.Build());
  ASSERT_EQ(RunTool({"img", "to-png", pack, "GFX\\all.img", File("all.png")}).code, 0);
  SRgbPicture png;
  ASSERT_TRUE(ReadPng(File("all.png"), png));
  SRgbPicture shown = PictureFromRgb565(pixels.data(), width * 2, width, 1);
  EXPECT_EQ(png.rgb, shown.rgb);
  // The display's rule: white is white, not (248, 252, 248).
  EXPECT_EQ(png.rgb[static_cast<size_t>(width - 3) * 3 + 1], 255) << "green of 0xFFFF";
}

TEST_F(ModdingToolsTest, AMaskOfAnotherSizeIsReportedByCheckAndLoggedOnceByTheGame) {
  std::vector<uint16_t> picture(64 * 64, 0xF800);
  std::vector<uint8_t> mask(40 * 48, 255);
  CPackWriter w;
  w.Add("GFX\\HERO\\hero.img", EncodeImageFile(64, 64, picture.data()));
  w.Add("GFX\\HERO\\m_hero.img", EncodeMaskFile(40, 48, mask.data()));
  SEffectFile file;
  // Two effects with two frames each, all using one picture, make the 4 references that the check
  // counts below.
  for (const char* name : {"STAY", "WALK"}) {
    SEffectFileEffect e;
    e.name = name;
    e.frameCount = 2;
    e.duration = 200;
    SEffectFileFrame f;
    f.folder = "GFX\\HERO\\";
    // The effect names a .bmp while the pack holds hero.img; the report shows that the lookup
    // reaches the .img and its m_ mask.
    f.file = "hero.bmp";
    e.layers = {SEffectFileLayer{1, {f, f}}};
    file.effects.push_back(e);
  }
  std::string text = WriteEffectsText(file);
  w.Add("EFFECTS\\hero.effects", text);
  Bytes bytes = w.Build();
  std::string pack = Write("hero.pack", bytes);
  SRunResult r = RunTool({"effects", "check", pack, pack, "EFFECTS\\hero.effects"});
  EXPECT_TRUE(FailsWith(r, "4 picture reference(s) do not resolve"));
  EXPECT_NE(r.out.find("STAY\tlayer 0\tframe 0\tmask GFX\\HERO\\m_hero.img is 40x48, its picture 64x64\n"),
            std::string::npos)
      << r.out;

  // The game's loader: one line for the pair, however many frames use it.
  std::string log = File("game.log");
  LogOpen(log);
  {
    // The set is declared after the pack it loads from, so it is destroyed first, and both are
    // gone before the log is read.
    CPack loaded;
    ASSERT_TRUE(loaded.LoadFromMemory(bytes.data(), bytes.size(), "hero.pack"));
    CEffectSet set;
    set.Load(&loaded, &loaded, loaded.FindFile("EFFECTS\\hero.effects"));
    EXPECT_EQ(set.GetCount(), 2);
  }
  std::string written = ReadWholeFile(log);
  // Moves logging to another file once game.log has been read, so later messages do not go there.
  LogOpen(File("after.log"));
  const std::string line = "WARNING: mask GFX\\HERO\\m_hero.img is 40x48, its picture GFX\\HERO\\hero.img 64x64";
  int lines = 0;
  std::istringstream in(written);
  // Each comparison adds 0 or 1, so this counts lines that hold the warning: 1 is expected
  // although four frames use the pair.
  for (std::string l; std::getline(in, l);) lines += l.find(line) != std::string::npos;
  EXPECT_EQ(lines, 1) << written;

  // A platform tile and its mask, loaded with the game pack.
  std::vector<uint16_t> tile(32 * 32, 0x07E0);
  std::vector<uint8_t> tileMask(30 * 32, 255);
  CPackWriter game;
  game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img", EncodeImageFile(32, 32, tile.data()));
  game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img", EncodeMaskFile(30, 32, tileMask.data()));
  fs::create_directories(File("root/FX"));
  Write("root/FX/game.pack", game.Build());
  LogOpen(log);
  // Must come before CResources is constructed, so that it finds FX/game.pack under this folder.
  SetDataRoot(File("root"));
  {
    CResources resources;
    ASSERT_NE(resources.GetGamePack(), nullptr);
    // The wrong mask size is only logged; the tile itself is still handed out.
    EXPECT_NE(resources.GetPlatformImage(1), nullptr);
  }
  // Stops the root from pointing into this test's folder, which other tests in the same process
  // would otherwise inherit.
  SetDataRoot("");
  written = ReadWholeFile(log);
  LogOpen(File("after.log"));
  EXPECT_NE(written.find("WARNING: mask GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img is 30x32, its picture 32x32"),
            std::string::npos)
      << written;
}

TEST_F(ModdingToolsTest, FilesTheGameReadsAreReadByTheToolsToo) {
  // props dump prints what props build reads back.
  std::string props = Write("p.txt", std::string("HERO_RUN_VX = 150\nBOMB_LIVE_TIME = -3\n"));
  ASSERT_EQ(RunTool({"props", "build", props, File("p.bin")}).code, 0);
  SRunResult dump = RunTool({"props", "dump", File("p.bin")});
  ASSERT_EQ(dump.code, 0) << dump.err;
  std::string dumped = Write("dump.txt", dump.out);
  SRunResult again = RunTool({"props", "build", dumped, File("p2.bin")});
  ASSERT_EQ(again.code, 0) << again.err;
  SRunResult dump2 = RunTool({"props", "dump", File("p2.bin")});
  // The dump writes a tab where the source had " = ", so build has to accept both forms, and a
  // second dump must match the first exactly.
  EXPECT_EQ(dump2.out, dump.out);
  EXPECT_NE(dump.out.find("HERO_RUN_VX\t150\n"), std::string::npos);

  // A short level file: the game plays it, so decompile reads it, warning.
  SLevelFile level;
  level.theme = 4;
  level.levelType = 1;
  level.maxBombs = 3;
  // The values run 0 to 6 and repeat, so cells that shift by a few places on the way back change
  // the bytes.
  for (int c = 0; c < LEVEL_CELLS; ++c) level.layers[LAYER_PLATFORMS][c] = static_cast<uint8_t>(c % 7);
  Bytes whole = WriteLevelFile(level);
  Bytes cut(whole.begin(), whole.begin() + 400);  // the platforms and part of the items
  SRunResult r = RunTool({"level", "decompile", Write("short.qxlscr10", cut), File("short.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("is 400 bytes; a level file has 2132: the fields after byte 400 are read as 0"),
            std::string::npos)
      << r.err;
  ASSERT_EQ(RunTool({"level", "compile", File("short.txt"), File("back.qxlscr10")}).code, 0);
  std::string back = ReadWholeFile(File("back.qxlscr10"));
  // Stops here on a wrong size, since substr(400) below throws when the text is shorter than that.
  ASSERT_EQ(back.size(), LEVEL_FILE_SIZE);
  EXPECT_EQ(back.substr(0, 400), AsString(cut));
  // All 1732 bytes after the cut must be 0, so values the cut removed do not come back.
  EXPECT_EQ(back.substr(400), std::string(LEVEL_FILE_SIZE - 400, '\0'));
}

#ifdef ZANDREL_GEN_FONTS_PATH
TEST_F(ModdingToolsTest, TextRenderSaysWhenATextSpriteCutsTheText) {
  std::string longText(300, 'W');
  SRunResult r = RunTool({"text", "render", "--data", kBuild, "blue20", longText, File("t.png")});
  // Cutting the text is a warning: the command still succeeds. The short text below checks that
  // the warning does not appear without a cut.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: the text has 300 characters"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("keeps the first 255"), std::string::npos) << r.err;
  r = RunTool({"text", "render", "--data", kBuild, "blue20", "SHORT", File("s.png")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
}
#endif

}  // namespace
