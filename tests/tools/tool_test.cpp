// zandrel-tool as modders and the data build call it: the built binary with
// small fixtures made here with the project's writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/effect_writer.h"
#include "game/level_file.h"
#include "graphics/image_writer.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs the built command-line tool as a separate process and judges it by what a caller sees: exit
// code, standard output, standard error and the files it writes. The tests share one pattern. The
// project's writers, or text and bytes put together here, make a small input in the fixture's
// temporary folder; the tool runs on it; and the result is compared with bytes or text worked out
// independently. Expected failures go through FailsWith, which wants exit code 1 and a single line
// of error text.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// gtest makes a new fixture object for each test, so tests can reuse file names such as "bad.txt"
// or "fx.pack" without meeting each other's files.
class ToolTest : public ::testing::Test {
protected:
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Both overloads return the path, so that a fixture can be written inside the argument list of a
  // tool call.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    WriteWholeFile(File(name), bytes);
    return File(name);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    WriteWholeFile(File(name), text);
    return File(name);
  }
  CTempDir dir_{"zandrel-tool-test"};
};

// Pixel (x, y) of a raw 640x480 little-endian RGB565 frame.
uint16_t RawPixel(const std::string& frame, int x, int y) {
  // Two bytes per pixel and 640 pixels per row: pixel (1, 1) starts at byte (640 + 1) * 2 = 1282.
  // The caller must check the frame's size first, as nothing here tests the range.
  size_t i = (static_cast<size_t>(y) * 640 + x) * 2;
  // The inner casts matter: where char is signed, a byte such as 0xE0 would widen to a negative
  // number and fill the upper bits of the result.
  return static_cast<uint16_t>(static_cast<uint8_t>(frame[i]) | (static_cast<uint8_t>(frame[i + 1]) << 8));
}

// A 4x2 picture with its mask, a text entry and a Cyrillic glyph name.
const std::vector<uint16_t> kPixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x1234, 0xABCD};
// Includes both ends of the range and values between them. Pixels 0 and 7 are fully transparent
// but have a colour in kPixels, which the PNG round trip must keep.
const std::vector<uint8_t> kAlpha = {0, 64, 128, 255, 255, 128, 64, 0};
// The name holds one raw byte above ASCII, so it also checks that names travel unchanged through
// the command line and the listing. The hex escape ends at the dot, which is not a hex digit.
const std::string kCyrillicA = "GFX\\FONT\\\xC0.img";

// The order of the Add calls is part of the fixture: it sets the numbers and lines that the
// listing test expects.
Bytes FixturePack() {
  CPackWriter w;
  w.Add("GFX\\PIC\\tile.img", EncodeImageFile(4, 2, kPixels.data()));
  w.Add("GFX\\PIC\\m_tile.img", EncodeMaskFile(4, 2, kAlpha.data()));
  w.Add("HELP\\readme.txt", std::string("three\r\nlines\r\n"));
  w.Add(kCyrillicA, EncodeImageFile(2, 1, kPixels.data()));
  return w.Build();
}

TEST_F(ToolTest, EveryCommandHasHelpAndUnknownOnesFail) {
  // A command added to the tool has to be added here by hand; the loop below checks only what the
  // table names.
  const char* commands[][2] = {
      {"pack", "list"},      {"pack", "extract"},   {"pack", "create"},     {"img", "info"},
      {"img", "to-png"},     {"img", "from-png"},   {"props", "dump"},      {"props", "build"},
      {"effects", "list"},   {"effects", "check"},  {"effects", "render"},  {"effects", "play"},
      {"level", "compile"},  {"level", "decompile"}, {"level", "info"},     {"level", "render"},
      {"text", "width"},     {"text", "render"},     {"pack", "extract-all"}, {"level", "export-tmx"},
      {"level", "import-tmx"},
  };
  SRunResult top = RunTool({"--help"});
  EXPECT_EQ(top.code, 0);
  // Each command must answer to --help itself and must also appear in the general help, so a
  // command can't work while staying out of the list.
  for (auto& c : commands) {
    SRunResult r = RunTool({c[0], c[1], "--help"});
    EXPECT_EQ(r.code, 0) << c[0] << " " << c[1];
    EXPECT_NE(r.out.find(std::string("usage: zandrel-tool ") + c[0] + " " + c[1]), std::string::npos) << r.out;
    EXPECT_NE(top.out.find(std::string(c[0]) + " " + c[1]), std::string::npos) << c[0] << " " << c[1];
  }
  EXPECT_TRUE(FailsWith(RunTool({"pack", "shuffle"}), "unknown command"));
  EXPECT_TRUE(FailsWith(RunTool({"bake"}), "unknown command"));
  EXPECT_TRUE(FailsWith(RunTool({}), "no command given"));
  // A group name alone counts as a missing command, not an unknown one.
  EXPECT_TRUE(FailsWith(RunTool({"pack"}), "no command given"));
  EXPECT_TRUE(FailsWith(RunTool({"--log"}), "--log needs a FILE"));
  SRunResult group = RunTool({"level", "--help"});
  EXPECT_EQ(group.code, 0);
  EXPECT_NE(group.out.find("level render"), std::string::npos) << group.out;
  EXPECT_TRUE(FailsWith(RunTool({"pack", "list"}), "wrong number of arguments"));
  // The extra "a" supplies the argument that the line above lacks, so that the unknown option is
  // what gets reported.
  EXPECT_TRUE(FailsWith(RunTool({"pack", "list", "a", "--frob"}), "unknown option"));
}

TEST_F(ToolTest, PackListAndExtractGiveTheStoredBytes) {
  std::string pack = Write("fixture.pack", FixturePack());
  SRunResult list = RunTool({"pack", "list", pack});
  ASSERT_EQ(list.code, 0) << list.err;
  // The columns are index, size in bytes and name, parted by tabs. The sizes are those of the
  // stored files: the 4x2 picture has 4 * 2 * 2 = 16 bytes of pixels in an entry of 24, and its
  // mask 8 in an entry of 16.
  EXPECT_EQ(list.out, "0\t24\tGFX\\PIC\\tile.img\n"
                      "1\t16\tGFX\\PIC\\m_tile.img\n"
                      "2\t14\tHELP\\readme.txt\n"
                      "3\t12\t" + kCyrillicA + "\n");
  // Extracted .img entries keep their big-endian file form, not the loader's native order.
  struct Case {
    std::string name;
    Bytes expected;
  };
  const Case cases[] = {
      {"GFX\\PIC\\tile.img", EncodeImageFile(4, 2, kPixels.data())},
      {"GFX\\PIC\\m_tile.img", EncodeMaskFile(4, 2, kAlpha.data())},
      {"HELP\\readme.txt", Bytes{'t', 'h', 'r', 'e', 'e', '\r', '\n', 'l', 'i', 'n', 'e', 's', '\r', '\n'}},
      {kCyrillicA, EncodeImageFile(2, 1, kPixels.data())},
  };
  for (const Case& c : cases) {
    // Each case writes to the same path. The entries get shorter from case to case, 24, 16, 14 and
    // 12 bytes, so an output file that was not truncated would show a leftover tail.
    std::string out = File("extracted");
    SRunResult r = RunTool({"pack", "extract", pack, c.name, out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(out), AsString(c.expected)) << c.name;
  }
  // Names are exact: another case or "/" finds nothing.
  EXPECT_TRUE(FailsWith(RunTool({"pack", "extract", pack, "gfx\\pic\\tile.img", File("x")}), "no entry named"));
  EXPECT_TRUE(FailsWith(RunTool({"pack", "extract", pack, "GFX/PIC/tile.img", File("x")}), "no entry named"));
}

TEST_F(ToolTest, DamagedPacksFailCleanly) {
  Bytes good = FixturePack();
  // The cut comes after the start of the pack and inside its first entry, so the file is still
  // recognised as a pack.
  Bytes truncated(good.begin(), good.begin() + 40);  // the first entry's data runs past the end
  Bytes wrongMagic = good;
  wrongMagic[7] = '1';
  Bytes hugeSize = good;
  // Makes the entry claim more data than the file holds, while the rest of the pack stays whole.
  hugeSize[8 + 20] = 0x7F;  // first entry's size field (name 17 bytes + NUL, padded to 20)
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}}, {"magic", wrongMagic}};
  // These two lack the opening signature, so they are refused outright, in contrast to the packs
  // below, which have it and only end too early.
  for (const Case& c : cases) {
    std::string path = Write(c.name, c.bytes);
    SRunResult r = RunTool({"pack", "list", path});
    EXPECT_TRUE(FailsWith(r, "not a readable QXPACK20 pack")) << c.name;
  }
  // A tail that is no whole entry is left out: here nothing before it is whole.
  for (const Case& c : {Case{"truncated", truncated}, Case{"size", hugeSize}}) {
    SRunResult r = RunTool({"pack", "list", Write(c.name, c.bytes)});
    // Success with an empty listing is the expected result: the damage is in the first entry, so
    // no entry is left to show.
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
  }
  EXPECT_TRUE(FailsWith(RunTool({"pack", "list", File("missing.pack")}), "cannot open"));
}

TEST_F(ToolTest, PackCreateNamesEntriesByRelativePathInByteOrder) {
  fs::path src = File("tree");
  fs::create_directories(src / "GFX" / "b");
  fs::create_directories(src / "GFX" / "A");
  // The files are made in an order that differs from the expected listing, so creation order can't
  // pass for sorting.
  WriteWholeFile((src / "GFX" / "b" / "z.txt").string(), std::string("zz"));
  WriteWholeFile((src / "GFX" / "A" / "\xC0.img").string(), AsString(EncodeImageFile(2, 1, kPixels.data())));
  // An empty file must still become an entry, listed with size 0.
  WriteWholeFile((src / "GFX" / "A" / "a.txt").string(), std::string(""));
  WriteWholeFile((src / "top.bin").string(), std::string("\x01\x02\x03", 3));
  std::string pack = File("made.pack");
  SRunResult made = RunTool({"pack", "create", pack, src.string()});
  ASSERT_EQ(made.code, 0) << made.err;
  SRunResult list = RunTool({"pack", "list", pack});
  ASSERT_EQ(list.code, 0) << list.err;
  // Upper case sorts before lower case and the byte 0xC0 after every ASCII name.
  EXPECT_EQ(list.out, "0\t0\tGFX\\A\\a.txt\n"
                      "1\t12\tGFX\\A\\\xC0.img\n"
                      "2\t2\tGFX\\b\\z.txt\n"
                      "3\t3\ttop.bin\n");
  std::string out = File("x");
  ASSERT_EQ(RunTool({"pack", "extract", pack, "GFX\\A\\\xC0.img", out}).code, 0);
  EXPECT_EQ(ReadWholeFile(out), AsString(EncodeImageFile(2, 1, kPixels.data())));
  // The same tree packs to the same bytes.
  ASSERT_EQ(RunTool({"pack", "create", File("again.pack"), src.string()}).code, 0);
  // Holds only if the pack depends on nothing but names and contents, so neither the pack's own
  // file name nor the order in which a folder is read may show in it.
  EXPECT_EQ(ReadWholeFile(File("again.pack")), ReadWholeFile(pack));
  EXPECT_TRUE(FailsWith(RunTool({"pack", "create", File("p"), File("no-such-dir")}), "is not a folder"));
}

TEST_F(ToolTest, ImgInfoAndPngRoundTrip) {
  std::string pack = Write("fixture.pack", FixturePack());
  SRunResult info = RunTool({"img", "info", pack, "GFX\\PIC\\tile.img"});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, "4 2 1 8\n");
  info = RunTool({"img", "info", pack, "GFX\\PIC\\m_tile.img"});
  EXPECT_EQ(info.out, "4 2 2 4\n");
  // The entry exists, so this is a failure to read it as a picture and not a failed lookup.
  EXPECT_TRUE(FailsWith(RunTool({"img", "info", pack, "HELP\\readme.txt"}), "not a loadable .img picture"));

  // PNG with the mask as alpha, then back: the same picture and mask bytes.
  std::string png = File("tile.png");
  ASSERT_EQ(RunTool({"img", "to-png", pack, "GFX\\PIC\\tile.img", png}).code, 0);
  // The picture and its mask are two separate outputs, although export named only the picture and
  // took the mask from the entry with the m_ prefix.
  SRunResult back = RunTool({"img", "from-png", png, File("tile.img"), File("m_tile.img")});
  ASSERT_EQ(back.code, 0) << back.err;
  // Exact equality asks two things of the trip: RGB565 values must survive being widened to PNG
  // colours and narrowed again, and colour must not be multiplied by alpha. Otherwise the first
  // pixel, 0xF800 with alpha 0, would come back black.
  EXPECT_EQ(ReadWholeFile(File("tile.img")), AsString(EncodeImageFile(4, 2, kPixels.data())));
  EXPECT_EQ(ReadWholeFile(File("m_tile.img")), AsString(EncodeMaskFile(4, 2, kAlpha.data())));

  // A picture without a mask gives an opaque PNG.
  ASSERT_EQ(RunTool({"img", "to-png", pack, kCyrillicA, png}).code, 0);
  ASSERT_EQ(RunTool({"img", "from-png", png, File("p.img"), File("m_p.img")}).code, 0);
  EXPECT_EQ(ReadWholeFile(File("m_p.img")), AsString(EncodeMaskFile(2, 1, std::vector<uint8_t>{255, 255}.data())));
}

// A minimal valid PNG (8-bit RGB, one stored zlib block) of any size.
std::string TinyPng(int width, int height) {
  // The CRC-32 that PNG chunks use, worked out bit by bit. 0u - (c & 1u) is all ones when the low
  // bit is set and 0 otherwise, so the polynomial is applied without a branch.
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // PNG stores its integers with the high byte first; the Adler-32 sum at the end of the zlib data
  // uses the same order.
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The length counts only the data, while the CRC covers the type and the data but not the
  // length.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  std::string raw;
  // Each row begins with a filter byte, 0 for no filter, followed by three colour bytes per pixel.
  // A 2x2 picture therefore has 2 * (1 + 6) = 14 raw bytes.
  for (int y = 0; y < height; ++y) raw += std::string(1, '\0') + std::string(static_cast<size_t>(width) * 3, '\x40');
  // Adler-32 over the uncompressed rows. The first sum starts at 1, and both are kept below 65521.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // The length field of a stored block has 16 bits, so the raw rows must not exceed 65535 bytes.
  // The pictures made here need 14 and 10.
  uint16_t n = static_cast<uint16_t>(raw.size());
  // Two bytes of zlib header, then 1 for a final stored block, the length with its low byte first,
  // the same length inverted, the rows and the checksum.
  std::string zlib = std::string("\x78\x01\x01", 3) + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8) +
                     static_cast<char>(~n & 0xFF) + static_cast<char>((~n >> 8) & 0xFF) + raw + be32((b << 16) | a);
  // The size is followed by depth 8, colour type 2 for RGB and three zeros for compression, filter
  // and interlace. The explicit length 5 is needed because a plain C string would end at the first
  // zero.
  std::string ihdr = be32(static_cast<uint32_t>(width)) + be32(static_cast<uint32_t>(height)) +
                     std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", "");
}

TEST_F(ToolTest, ImgFromPngRefusesOddWidthsAndDamagedFiles) {
  std::string even = Write("even.png", TinyPng(2, 2));
  ASSERT_EQ(RunTool({"img", "from-png", even, File("e.img")}).code, 0);
  // Every channel is 0x40. Five bits of red and blue give 8 and six bits of green give 16, so the
  // pixel is (8 << 11) | (16 << 5) | 8 = 0x4208.
  EXPECT_EQ(ReadWholeFile(File("e.img")), AsString(EncodeImageFile(2, 2, std::vector<uint16_t>(4, 0x4208).data())));
  // Valid in all but its width, so the refusal below can only come from the width rule.
  std::string oddBytes = TinyPng(3, 1);
  std::string odd = Write("odd.png", oddBytes);
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", odd, File("o.img")}), "even width"));
  // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes end inside the next chunk's
  // type. The width is known and still odd, but the damage is what must be reported.
  std::string cut = Write("cut.png", oddBytes.substr(0, 40));
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", cut, File("o.img")}), "damaged PNG"));
  std::string text = Write("text.png", std::string("not a picture"));
  EXPECT_TRUE(FailsWith(RunTool({"img", "from-png", text, File("o.img")}), "is not a PNG"));
  // The three refused inputs share one output name, so this single check covers them all.
  EXPECT_FALSE(fs::exists(File("o.img")));
}

TEST_F(ToolTest, PropsBuildThenDumpReadsEveryNameAsTheGameDoes) {
  // One source shows the layouts the parser must accept: a comment line, a comment after a value,
  // an empty line, leading spaces, no spaces round the sign and a CRLF ending. The last value is
  // the largest 32-bit integer.
  std::string source = Write("all.txt", std::string("# tuning\n"
                                                    "HERO_RUN_VX = 150   # px/s\n"
                                                    "\n"
                                                    "  HERO_JUMP_VY=-300\r\n"
                                                    "BOSS_MONSTER_FLY_VY = 2147483647\n"));
  std::string out = File("all.qxprps10");
  SRunResult built = RunTool({"props", "build", source, out});
  ASSERT_EQ(built.code, 0) << built.err;
  // The same file as the writer makes from the same entries in the same order.
  CPropertiesWriter w;
  w.AddInt("HERO_RUN_VX", 150);
  w.AddInt("HERO_JUMP_VY", -300);
  w.AddInt("BOSS_MONSTER_FLY_VY", 2147483647);
  EXPECT_EQ(ReadWholeFile(out), AsString(w.Build()));

  SRunResult dump = RunTool({"props", "dump", out});
  ASSERT_EQ(dump.code, 0) << dump.err;
  std::string expected;
  // Starts at 1, so the first slot of the name table is not expected in the dump.
  for (int i = 1; i < SCR_PROPS_COUNT; ++i) {
    std::string name = pszSCRPropsNames[i];
    // The dump lists the known names and not just those in the file; a name the file leaves out is
    // expected as 0.
    int v = name == "HERO_RUN_VX" ? 150 : name == "HERO_JUMP_VY" ? -300 : name == "BOSS_MONSTER_FLY_VY" ? 2147483647 : 0;
    expected += name + "\t" + std::to_string(v) + "\n";
  }
  EXPECT_EQ(dump.out, expected);
}

TEST_F(ToolTest, PropsBuildReportsTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"HERO_RUN_VX = 150\nHERO_RUN_XV = 1\n", ":2: unknown tuning name HERO_RUN_XV"},
      {"HERO_RUN_VX = 1.5\n", ":1: not a 32-bit integer"},
      {"HERO_RUN_VX = 2147483648\n", ":1: not a 32-bit integer"},
      {"HERO_RUN_VX\n", ":1: expected NAME = INTEGER"},
      {"HERO_RUN_VX 1 2\n", ":1: expected NAME = INTEGER"},
      {"HERO_RUN_VX = 1 2\n", ":1: expected NAME = INTEGER"},
      {"HERO_RUN_VX = 1\n# x\nHERO_RUN_VX = 2\n", ":3: HERO_RUN_VX given twice"},
  };
  for (const Case& c : cases) {
    std::string source = Write("bad.txt", std::string(c.text));
    EXPECT_TRUE(FailsWith(RunTool({"props", "build", source, File("bad.out")}), c.fragment)) << c.text;
    // A mistake on any line must leave no output, even if earlier lines were good, as in the first
    // case.
    EXPECT_FALSE(fs::exists(File("bad.out")));
  }
  // The signature of another format of this project must not be taken for a property file.
  std::string notProps = Write("x.bin", std::string("QXPACK20"));
  EXPECT_TRUE(FailsWith(RunTool({"props", "dump", notProps}), "not a readable QXPRPS10"));
}

std::string LevelText() {
  // The bonus list mixes decimal with hexadecimal: 0x10 must be stored as 16. The values 9, 8 and
  // 7 show that the switches are kept as bytes and not reduced to 0 or 1.
  std::string text = "# a test level\ntheme 3\nlevelType 3\nbossNumber 2\nmaxBombs 5\n"
                     "bombKindOn 1 0 1 0 0 9 8 7\nbonusKindOn 1 1 1 1 1 1 1 1 1 1 200 0x10\n";
  text += "platforms\n";
  for (int row = 0; row < 15; ++row) {
    // A dot stands for 0. Row 14 is filled throughout and row 7 from column 5 to column 11, as
    // both comparisons are strict.
    for (int col = 0; col < 20; ++col) text += row == 14 || (row == 7 && col > 4 && col < 12) ? " 1" : "  .";
    text += "\n";
  }
  text += "\nstarts  # hero and one monster\n";
  for (int row = 0; row < 15; ++row) {
    // Writes empty cells as 0 where the other layers use dots, so both spellings are read. The 7
    // at (8, 6) sits one row above the platform in row 7.
    for (int col = 0; col < 20; ++col) text += row == 13 && col == 2 ? " 1" : row == 6 && col == 8 ? " 7" : " 0";
    text += "\n";
  }
  text += "patrol\n";
  for (int row = 0; row < 15; ++row) {
    // The patrol value uses the same cell as the start 7, (8, 6).
    for (int col = 0; col < 20; ++col) text += row == 6 && col == 8 ? " 3" : " .";
    text += "\n";
  }
  text += "bossPath\n";
  for (int row = 0; row < 15; ++row) {
    // 255 is the largest value a cell can hold.
    for (int col = 0; col < 20; ++col) text += row == 2 && col == 3 ? " 255" : " .";
    text += "\n";
  }
  return text;
}

TEST_F(ToolTest, LevelCompileDecompileCompileIsByteIdentical) {
  std::string source = Write("level.txt", LevelText());
  std::string first = File("level.qxlscr10");
  SRunResult compiled = RunTool({"level", "compile", source, first});
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  std::string bytes = ReadWholeFile(first);
  ASSERT_EQ(bytes.size(), LEVEL_FILE_SIZE);
  EXPECT_EQ(bytes.substr(0, 8), "QXLSCR10");
  // The four settings follow the signature as single bytes in the order of the text: theme 3,
  // levelType 3, bossNumber 2, maxBombs 5.
  EXPECT_EQ(bytes.substr(8, 4), std::string("\x03\x03\x02\x05", 4));
  EXPECT_EQ(bytes.substr(12, 8), std::string("\x01\x00\x01\x00\x00\x09\x08\x07", 8));
  // The twelve bonus bytes begin at 20, after 8 bytes of signature, 4 of settings and 8 of bomb
  // switches.
  EXPECT_EQ(static_cast<uint8_t>(bytes[20 + 10]), 200);
  EXPECT_EQ(static_cast<uint8_t>(bytes[20 + 11]), 0x10);
  // The layers begin at 32, 300 bytes each, stored row by row. Cell (5, 7) of the first layer is
  // therefore at 32 + 7 * 20 + 5 = 177. The bases below follow the same rule: 632 is 32 + 2 * 300,
  // 1532 is 32 + 5 * 300 and 1832 is 32 + 6 * 300.
  EXPECT_EQ(bytes[32 + 7 * 20 + 5], 1);                  // platforms (5, 7)
  EXPECT_EQ(bytes[632 + 13 * 20 + 2], 1);                // starts: the hero at (2, 13)
  EXPECT_EQ(bytes[1832 + 6 * 20 + 8], 3);                // patrol (8, 6)
  EXPECT_EQ(static_cast<uint8_t>(bytes[1532 + 2 * 20 + 3]), 255);  // bossPath (3, 2)

  std::string text = File("decompiled.txt"), second = File("again.qxlscr10");
  ASSERT_EQ(RunTool({"level", "decompile", first, text}).code, 0);
  ASSERT_EQ(RunTool({"level", "compile", text, second}).code, 0);
  // Compares the compiled files and not the texts, because the source has comments and spacing
  // that a compiled level can't give back.
  EXPECT_EQ(ReadWholeFile(second), bytes);

  SRunResult info = RunTool({"level", "info", first});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, "theme 3\nlevelType 3\nbossNumber 2\nmaxBombs 5\n");
}

TEST_F(ToolTest, LevelErrorsNameTheLineAndDamagedFilesAreRefused) {
  // Twenty cells of two characters each and a line break. The cases below cut the text by this
  // width.
  const std::string row = " . . . . . . . . . . . . . . . . . . . .\n";
  std::string rows;
  for (int i = 0; i < 15; ++i) rows += row;
  struct Case {
    std::string text;
    const char* fragment;
  } cases[] = {
      {"theme 1\nplatforms\n . .\n", ":3: a row of platforms needs 20 cells, found 2"},
      {"theme 300\n", ":1: not a byte"},
      {"theme 1 2\n", ":1: theme takes 1 value"},
      {"colour 1\n", ":1: unknown key colour"},
      {"items\n" + rows + "items\n" + rows, ":17: items given twice"},
      {"items\n" + rows.substr(0, 7 * row.size()), ":1: items has 7 rows, needs 15"},
      {"starts\n" + row.substr(0, 38) + " x\n", ":2: cell 19 is not a byte"},
  };
  for (const Case& c : cases) {
    std::string source = Write("bad.txt", c.text);
    EXPECT_TRUE(FailsWith(RunTool({"level", "compile", source, File("bad.out")}), c.fragment)) << c.text;
  }
  SLevelFile level;
  Bytes good = WriteLevelFile(level);
  // Keeps the signature and cuts the file inside the first layer, which runs from byte 32 to 331.
  Bytes shortFile(good.begin(), good.begin() + 100);
  Bytes magic = good;
  magic[0] = 'X';
  // A short file plays in the game, so it is read as the game reads it, with a warning.
  SRunResult shortInfo = RunTool({"level", "info", Write("short", shortFile)});
  EXPECT_EQ(shortInfo.code, 0) << shortInfo.err;
  EXPECT_NE(shortInfo.err.find("warning: " + File("short") + " is 100 bytes; a level file has 2132"), std::string::npos)
      << shortInfo.err;
  EXPECT_TRUE(FailsWith(RunTool({"level", "info", Write("magic", magic)}), "not a QXLSCR10 level file"));
  // An empty file is shorter than a level too, but it has no signature to recognise, so it is
  // refused and not read with a warning.
  EXPECT_TRUE(FailsWith(RunTool({"level", "decompile", Write("empty", Bytes{}), File("o.txt")}), "not a QXLSCR10"));
}

// An effect file over the fixture pack's picture: "tile" found, "ghost" not.
Bytes EffectsPack(bool withGhost) {
  // Two effects with different needs: BLINK draws a picture in two key frames, and FILL ONLY
  // paints a colour through a mask. With withGhost set, one reference in each no longer resolves,
  // which gives the two findings the check test expects.
  SEffectFile file;
  SEffectFileEffect a;
  a.name = "BLINK";
  a.frameCount = 2;
  a.duration = 200;
  SEffectFileLayer layer;
  for (int i = 0; i < 2; ++i) {
    SEffectFileFrame f;
    f.x = -2;
    f.y = -1;
    f.layer = 5;
    f.folder = "GFX\\PIC\\";
    // The frame names a .bmp although the pack holds tile.img. The lookup is expected to go by the
    // .img name, which is also how the check reports the missing ghost.
    f.file = i == 1 && withGhost ? "ghost.bmp" : "tile.bmp";
    layer.frames.push_back(f);
  }
  // The second layer has no frames at all; it must still be written, read and counted.
  a.layers = {layer, SEffectFileLayer{2, {}}};
  SEffectFileEffect b;
  b.name = "FILL ONLY";
  b.frameCount = 1;
  b.duration = 50;
  SEffectFileLayer fill;
  SEffectFileFrame f;
  // For this kind the check reports only the mask as missing, and the render test expects the
  // frame's own colour in place of the picture's blue.
  f.kind = 4;
  f.red = 255;
  f.green = 0;
  f.blue = 0;
  f.folder = "GFX\\PIC\\";
  f.file = withGhost ? "nothing.img" : "tile.img";
  fill.frames.push_back(f);
  b.layers = {fill};
  file.effects = {a, b};
  CPackWriter w;
  // One colour and a fully opaque mask, so a rendered pixel is either exactly 0x001F or untouched.
  w.Add("GFX\\PIC\\tile.img", EncodeImageFile(4, 2, std::vector<uint16_t>(8, 0x001F).data()));
  w.Add("GFX\\PIC\\m_tile.img", EncodeMaskFile(4, 2, std::vector<uint8_t>(8, 255).data()));
  w.Add("EFFECTS\\test.effects", WriteEffectsText(file, true));
  return w.Build();
}

TEST_F(ToolTest, EffectsListAndCheck) {
  std::string pack = Write("fx.pack", EffectsPack(false));
  SRunResult list = RunTool({"effects", "list", pack, pack, "EFFECTS\\test.effects"});
  ASSERT_EQ(list.code, 0) << list.err;
  // The columns are index, name, frame count, duration and number of layers. BLINK shows 2 layers,
  // the empty one included.
  EXPECT_EQ(list.out, "0\tBLINK\t2\t200\t2\n1\tFILL ONLY\t1\t50\t1\n");
  SRunResult check = RunTool({"effects", "check", pack, pack, "EFFECTS\\test.effects"});
  EXPECT_EQ(check.code, 0) << check.err;

  std::string broken = Write("broken.pack", EffectsPack(true));
  check = RunTool({"effects", "check", broken, broken, "EFFECTS\\test.effects"});
  // The findings go to standard output and only the total to standard error, which is why
  // FailsWith can still ask for a single line there.
  EXPECT_TRUE(FailsWith(check, "2 picture reference(s) do not resolve"));
  EXPECT_EQ(check.out, "BLINK\tlayer 0\tframe 1\tpicture GFX\\PIC\\ghost.img not found\n"
                       "FILL ONLY\tlayer 0\tframe 0\tmask GFX\\PIC\\m_nothing.img not found\n");
  EXPECT_TRUE(FailsWith(RunTool({"effects", "list", pack, pack, "EFFECTS\\none.effects"}), "no entry named"));

  // A text cut in the middle of a key frame: list shows what loaded, check says where it ends.
  SEffectFileFrame frame;
  frame.folder = "GFX\\PIC\\";
  frame.file = "tile.img";
  SEffectFile whole{"cut", {SEffectFileEffect{"X", 2, 100, {SEffectFileLayer{1, {frame, frame}}}}}};
  std::string text = WriteEffectsText(whole);
  CPackWriter w;
  // Cuts the text at half its length, while the pack around it stays valid, so the failure has to
  // come from the effect parser.
  w.Add("EFFECTS\\cut.effects", text.substr(0, text.size() / 2));
  std::string cut = Write("cut.pack", w.Build());
  SRunResult cutList = RunTool({"effects", "list", cut, cut, "EFFECTS\\cut.effects"});
  EXPECT_TRUE(FailsWith(cutList, "EFFECTS\\cut.effects is malformed"));
  EXPECT_EQ(cutList.out, "");
  EXPECT_TRUE(FailsWith(RunTool({"effects", "check", cut, cut, "EFFECTS\\cut.effects"}), "is malformed"));
  EXPECT_TRUE(FailsWith(RunTool({"effects", "sheet", cut, cut, "EFFECTS\\cut.effects", File("cut.png")}),
                        "EFFECTS\\cut.effects is malformed"));

  // A frame count no text could hold is read as far as the text goes, never allocated up front.
  CPackWriter huge;
  // Announces 2000000000 frames but supplies one. Only the text running out can stop the reader.
  huge.Add("EFFECTS\\huge.effects", std::string("header\n1\nX\n2000000000 100 1\n1\n0 0 0 0 0 255 0 0 0 0 0\n"));
  std::string hugePack = Write("huge.pack", huge.Build());
  // The 1000 MB cap makes the difference visible: reserving memory for the announced frames would
  // break the limit and end in another way than this message.
  EXPECT_TRUE(FailsWith(RunToolWithin(1000, {"effects", "check", hugePack, hugePack, "EFFECTS\\huge.effects"}),
                        "is malformed"));
  EXPECT_TRUE(FailsWith(RunToolWithin(1000, {"effects", "list", hugePack, hugePack, "EFFECTS\\huge.effects"}),
                        "is malformed"));
}

TEST_F(ToolTest, EffectsRenderDrawsThroughTheScreen) {
  std::string pack = Write("fx.pack", EffectsPack(false));
  std::string raw = File("frame.rgb565");
  SRunResult r = RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "BLINK", "0", raw, "--at",
                          "101,50", "--fill", "07E0"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string frame = ReadWholeFile(raw);
  // 640 * 480 pixels of two bytes each.
  ASSERT_EQ(frame.size(), 614400u);
  auto pixel = [&](int x, int y) { return RawPixel(frame, x, y); };
  // Drawn at (101 - 2, 50 - 1) = (99, 49), made even: columns 98..101, rows 49..50.
  EXPECT_EQ(pixel(97, 49), 0x07E0);
  EXPECT_EQ(pixel(98, 49), 0x001F);
  EXPECT_EQ(pixel(101, 50), 0x001F);
  EXPECT_EQ(pixel(102, 50), 0x07E0);
  EXPECT_EQ(pixel(98, 51), 0x07E0);
  EXPECT_EQ(pixel(0, 0), 0x07E0);

  // The fill-only effect paints its mask in red at the default place (320, 240).
  ASSERT_EQ(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "FILL ONLY", "25", raw}).code, 0);
  frame = ReadWholeFile(raw);
  // Red 255 with no green or blue is 0xF800 in RGB565. The pixel to its left stays 0xFFFF, the
  // background when --fill is not given.
  EXPECT_EQ(pixel(320, 240), 0xF800);
  EXPECT_EQ(pixel(319, 240), 0xFFFF);

  std::string png = File("frame.png");
  ASSERT_EQ(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "BLINK", "150", png}).code, 0);
  // The first byte of a PNG is not a letter, so the name starts at byte 1. The tool chose the
  // format from the extension of the output file.
  EXPECT_EQ(ReadWholeFile(png).substr(1, 3), "PNG");
  EXPECT_TRUE(FailsWith(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "NOPE", "0", raw}),
                        "no effect named NOPE"));
  EXPECT_TRUE(FailsWith(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "BLINK", "-5", raw}),
                        "TIME must not be negative"));
  EXPECT_TRUE(FailsWith(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "BLINK", "0", raw,
                                 "--fill", "XYZ"}),
                        "not an RGB565 colour"));
  // The number fits an int, so it is not a parsing error: the option has a narrower range of its
  // own, which must be checked.
  EXPECT_TRUE(FailsWith(RunTool({"effects", "render", pack, pack, "EFFECTS\\test.effects", "BLINK", "0", raw,
                                 "--at", "2147483647,0"}),
                        "--at takes X and Y from"));
}

TEST_F(ToolTest, EffectsPlayRunsInAWindow) {
  // SDL's dummy video driver stands in for a display.
  std::string pack = Write("fx.pack", EffectsPack(false));
  // The value is copied into saved at once, because the pointer from getenv may no longer be valid
  // after setenv. Later on, previous only tells whether the variable was set.
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  std::string saved = previous ? previous : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The variable reaches the tool because RunProgram hands the current environment to the child.
  SRunResult r = RunTool({"effects", "play", pack, pack, "EFFECTS\\test.effects", "BLINK", "--seconds", "0.3"});
  SRunResult missing = RunTool({"effects", "play", pack, pack, "EFFECTS\\test.effects", "NOPE", "--seconds", "0.3"});
  // Restored before the first ASSERT, since a fatal failure returns at once and would leave the
  // dummy driver set for the tests that follow.
  if (previous)
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("frames shown"), std::string::npos);
  // The output starts with the number of frames, so a leading "0 " would mean the window opened
  // and nothing was shown.
  EXPECT_NE(r.out.substr(0, 2), "0 ");
  EXPECT_TRUE(FailsWith(missing, "no effect named NOPE"));
}

TEST_F(ToolTest, LevelRenderComposesTilesOverTheBackground) {
  // A data root with bg2.pack (a grey background) and game.pack (tile 1 half
  // transparent, tile 2 solid red).
  fs::path fx = fs::path(File("root")) / "FX";
  fs::create_directories(fx);
  CPackWriter bg;
  bg.Add("GFX\\BACKGROUNDS\\Background_02.img",
         EncodeImageFile(640, 480, std::vector<uint16_t>(640 * 480, 0x8410).data()));
  WriteWholeFile((fx / "bg2.pack").string(), bg.Build());
  CPackWriter game;
  // The mask starts fully transparent and the loop makes columns 0 to 15 opaque, so the tile's
  // left half shows and its right half lets the background through.
  std::vector<uint8_t> half(32 * 32, 0);
  for (int row = 0; row < 32; ++row)
    for (int col = 0; col < 16; ++col) half[row * 32 + col] = 255;
  game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_01.img", EncodeImageFile(32, 32, std::vector<uint16_t>(1024, 0x001F).data()));
  game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_01.img", EncodeMaskFile(32, 32, half.data()));
  game.Add("GFX\\OBJECTS\\PLATFORMS\\Pl_02.img", EncodeImageFile(32, 32, std::vector<uint16_t>(1024, 0xF800).data()));
  game.Add("GFX\\OBJECTS\\PLATFORMS\\m_Pl_02.img", EncodeMaskFile(32, 32, std::vector<uint8_t>(1024, 255).data()));
  WriteWholeFile((fx / "game.pack").string(), game.Build());

  SLevelFile level;
  // The theme selects both names set up above, bg2.pack and Background_02.img.
  level.theme = 2;
  level.Cell(LAYER_PLATFORMS, 0, 0) = 1;
  level.Cell(LAYER_PLATFORMS, 19, 14) = 2;
  std::string levelPath = Write("level.qxlscr10", WriteLevelFile(level));
  std::string raw = File("bg.rgb565");
  SRunResult r = RunTool({"level", "render", "--data", File("root"), levelPath, raw});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string frame = ReadWholeFile(raw);
  ASSERT_EQ(frame.size(), 614400u);
  auto pixel = [&](int x, int y) { return RawPixel(frame, x, y); };
  EXPECT_EQ(pixel(0, 0), 0x001F);      // tile 1, opaque half
  EXPECT_EQ(pixel(20, 5), 0x8410);     // tile 1, transparent half
  EXPECT_EQ(pixel(620, 470), 0xF800);  // tile 2 at (608, 448)
  // The last column before the tile, so a tile placed one pixel too far left would be caught.
  EXPECT_EQ(pixel(607, 470), 0x8410);
  EXPECT_EQ(pixel(320, 240), 0x8410);

  // Values above 59 are solid cells without a picture: nothing is drawn.
  level.Cell(LAYER_PLATFORMS, 10, 7) = 60;
  level.Cell(LAYER_PLATFORMS, 11, 7) = 255;
  std::string walls = Write("walls.qxlscr10", WriteLevelFile(level));
  r = RunTool({"level", "render", "--data", File("root"), walls, raw});
  ASSERT_EQ(r.code, 0) << r.err;
  frame = ReadWholeFile(raw);
  EXPECT_EQ(pixel(330, 230), 0x8410);
  EXPECT_EQ(pixel(375, 250), 0x8410);
  // The ordinary tile must still be drawn, so skipping the solid cells may not end the drawing of
  // the layer.
  EXPECT_EQ(pixel(0, 0), 0x001F);

  // 9 is within the range that has pictures, but this pack lacks that one, so it is an error and
  // not a cell to skip.
  level.Cell(LAYER_PLATFORMS, 5, 5) = 9;
  std::string missing = Write("missing.qxlscr10", WriteLevelFile(level));
  EXPECT_TRUE(FailsWith(RunTool({"level", "render", "--data", File("root"), missing, raw}), "platform tile 9"));
  // The level still holds the missing tile 9, yet the message must name the background: that is
  // looked up first.
  level.theme = 4;
  std::string noBackground = Write("nobg.qxlscr10", WriteLevelFile(level));
  EXPECT_TRUE(FailsWith(RunTool({"level", "render", "--data", File("root"), noBackground, raw}), "background picture 4"));
  EXPECT_TRUE(FailsWith(RunTool({"level", "render", levelPath, raw}), "--data ROOT is required"));
}

}  // namespace
