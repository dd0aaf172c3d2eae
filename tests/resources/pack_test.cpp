/*
 * Checks the pack reader against bytes made by the pack writer, in memory and through files in a
 * temporary data root. Entries are added to a CPackWriter, Build returns the whole file image,
 * LoadBytes hands it to a CPack, and the getters are read back by index. The offset checks work
 * because names and data of one pack lie in a single block, so their pointers can be subtracted. A
 * CLogCapture has to exist before the load whose lines it is to count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "resources/data_root_fixture.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests pass temporaries such as w.Build() and read the entries afterwards, so they rely on the
// pack not pointing into these bytes. The fixed name "test.pack" is the one that the expected
// warnings quote.
bool LoadBytes(CPack& pack, const Bytes& bytes) {
  return pack.LoadFromMemory(bytes.data(), bytes.size(), "test.pack");
}

// Copies exactly the declared size, so padding never takes part in a comparison. The index must be
// a loaded one: for a bad index the getters give null and 0, and the result would look like an
// empty entry.
Bytes EntryBytes(const CPack& pack, int i) {
  const uint8_t* p = pack.GetFileData(i);
  return Bytes(p, p + pack.GetFileSize(i));
}

// Offset of entry i's data from the start of the block, that is file offset - 8.
long BlockOffset(const CPack& pack, const uint8_t* p) {
  // Entry 0's name directly follows the 8-byte magic, so it marks the start of the block. The pack
  // must hold at least one entry, otherwise there is no name to measure from.
  return static_cast<long>(p - reinterpret_cast<const uint8_t*>(pack.GetFileName(0)));
}

// The expected bytes are written out by hand because a round trip alone would also pass if writer
// and reader shared the same mistake.
TEST(PackWriter, WorkedExampleLayout) {
  CPackWriter w;
  ASSERT_TRUE(w.Add("AB", Bytes{1, 2, 3, 4, 5}));
  ASSERT_TRUE(w.Add("C", Bytes{9}));
  Bytes file = w.Build();
  Bytes expected = {'Q', 'X', 'P', 'A', 'C', 'K', '2', '0',
                    'A', 'B', 0, 0,       // name at 8, NUL at 10, padding at 11
                    0, 0, 0, 5,           // size at 12-15, big-endian
                    0, 0, 0, 0,           // reserved at 16-19
                    1, 2, 3, 4, 5, 0, 0, 0,  // data at 20-24, padding to 28
                    'C', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(file, expected);

  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, file));
  ASSERT_EQ(pack.GetFilesCount(), 2);
  EXPECT_EQ(BlockOffset(pack, pack.GetFileData(0)), 20 - 8);
  EXPECT_EQ(BlockOffset(pack, reinterpret_cast<const uint8_t*>(pack.GetFileName(1))), 28 - 8);
  EXPECT_EQ(EntryBytes(pack, 0), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(EntryBytes(pack, 1), Bytes{9});
}

TEST(Pack, NameLengthDecidesPadding) {
  // Name at a 4-aligned start: data begins after NUL, padding and the 8-byte header.
  struct Case {
    std::string name;
    // Name plus NUL is rounded up to a multiple of 4, then 8 header bytes follow. "ABC" takes 4 +
    // 8 = 12; "ABCD" needs 5 bytes, rounded to 8, so its data starts at 16.
    long dataOffset;
  } cases[] = {{"", 12}, {"A", 12}, {"ABC", 12} /* no padding */, {"ABCD", 16}, {"ABCDEFG", 16},
               {"ABCDEFGH", 20}};
  for (const Case& c : cases) {
    CPackWriter w;
    w.Add(c.name, Bytes{7, 7});
    CPack pack;
    ASSERT_TRUE(LoadBytes(pack, w.Build())) << c.name;
    EXPECT_EQ(BlockOffset(pack, pack.GetFileData(0)), c.dataOffset) << c.name;
    EXPECT_STREQ(pack.GetFileName(0), c.name.c_str());
  }
}

TEST(Pack, ZeroSizeEntriesPointAtTheNextEntry) {
  CPackWriter w;
  w.Add("EMPTY", Bytes{});
  w.Add("NEXT", Bytes{1, 2, 3});
  w.Add("LAST", Bytes{});
  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, w.Build()));
  ASSERT_EQ(pack.GetFilesCount(), 3);
  EXPECT_EQ(pack.GetFileSize(0), 0u);
  // "EMPTY" with its NUL takes 6 bytes, padded to 8, and the header ends at 16. With no data to
  // skip, the same address is the name of the next entry.
  EXPECT_EQ(pack.GetFileData(0), reinterpret_cast<const uint8_t*>(pack.GetFileName(1)));
  EXPECT_EQ(EntryBytes(pack, 1), (Bytes{1, 2, 3}));
  EXPECT_EQ(pack.GetFileSize(2), 0u);
  // Here the data pointer is at the very end of the block. It must still differ from null, which
  // is the answer for an index out of range.
  EXPECT_NE(pack.GetFileData(2), nullptr);
}

TEST(Pack, ImageEntriesAreConvertedByName) {
  // Eleven bytes: an 8-byte header of four 16-bit words, then three bytes of data. The odd length
  // shows what happens to a byte that has no partner to swap with.
  const Bytes ten = {0x50, 0x49, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0xAA, 0xBB, 0xCC};
  // For names containing "\m_" just the four header words are swapped, so AA BB CC keeps its
  // order.
  const Bytes headerSwapped = {0x49, 0x50, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0xAA, 0xBB, 0xCC};
  // For other images the swap runs on to the end in pairs: AA BB becomes BB AA, and the single CC
  // stays.
  const Bytes allSwapped = {0x49, 0x50, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0xBB, 0xAA, 0xCC};
  struct Case {
    const char* name;
    Bytes data;
    Bytes expected;
  } cases[] = {
      {"GFX\\INTERFACE\\FONTS\\m_A.img", ten, headerSwapped},
      {"GFX\\INTERFACE\\FONTS\\A.img", ten, allSwapped},  // odd last byte stays
      {"GFX\\m_\\B.img", ten, headerSwapped},              // "\m_" anywhere
      {"m_A.img", ten, allSwapped},                         // no "\" before m_
      {"HELP\\text.txt", ten, ten},
      {"GFX\\A.img.bak", ten, ten},                         // ".img" in the middle
      {"GFX\\A.img.img", ten, ten},                         // first ".img" is not at the end
      {"GFX\\A.IMG", ten, ten},                             // case-sensitive
      {"GFX\\m_short.img", Bytes{1, 2, 3}, Bytes{2, 1, 3}}, // header cut short: whole words only
      {"GFX\\odd.img", Bytes{1}, Bytes{1}},
  };
  CPackWriter w;
  for (const Case& c : cases) w.Add(c.name, c.data);
  w.Add("AFTER", Bytes{0x11, 0x22});  // a neighbour must not be touched
  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, w.Build()));
  ASSERT_EQ(pack.GetFilesCount(), static_cast<int>(std::size(cases)) + 1);
  // Entries keep the order in which they were added, so index i in the pack is row i of the table.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(EntryBytes(pack, i), cases[i].expected) << cases[i].name;
  EXPECT_EQ(EntryBytes(pack, static_cast<int>(std::size(cases))), (Bytes{0x11, 0x22}));
}

TEST(Pack, LookupIsExactAndFindsTheFirst) {
  CPackWriter w;
  w.Add("GFX\\OBJECTS\\A.img", Bytes{0x50, 0x49});
  // The same name is added twice with different data; the lookup below must give index 1, not 2.
  w.Add("LEVELS\\level001.qxlscr10", Bytes{1});
  w.Add("LEVELS\\level001.qxlscr10", Bytes{2});
  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, w.Build()));
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"GFX\\OBJECTS\\A.img", 0},   {"gfx\\objects\\a.img", -1}, {"GFX/OBJECTS/A.img", -1},
               {"GFX\\OBJECTS\\A.im", -1},   {"GFX\\OBJECTS\\A.img ", -1}, {"LEVELS\\level001.qxlscr10", 1},
               {"", -1},                     {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(pack.FindFile(c.name), c.index) << (c.name ? c.name : "null");
  // The pack holds indices 0 to 2, so 3 is the first one past the end. 2048 is one past the
  // largest index a full pack can have.
  for (int bad : {-1, 3, 2048, -100000}) {
    EXPECT_EQ(pack.GetFileData(bad), nullptr);
    EXPECT_EQ(pack.GetFileSize(bad), 0u);
    EXPECT_EQ(pack.GetFileName(bad), nullptr);
  }
}

TEST(Pack, KeepsTheFirst2048Entries) {
  CPackWriter w;
  // Two entries over the limit, so the names run from F0 to F2049 and the last two must be
  // dropped. The data byte wraps at 256, which does no harm as it isn't compared here.
  for (int i = 0; i < PACK_MAX_FILES + 2; ++i) w.Add("F" + std::to_string(i), Bytes{static_cast<uint8_t>(i)});
  CLogCapture log;
  CPack pack;
  // Too many entries is a warning and not a failure: the load succeeds with what fits.
  ASSERT_TRUE(LoadBytes(pack, w.Build()));
  EXPECT_EQ(pack.GetFilesCount(), PACK_MAX_FILES);
  EXPECT_EQ(pack.FindFile("F2047"), 2047);
  EXPECT_EQ(pack.FindFile("F2048"), -1);
  EXPECT_EQ(log.Count("WARNING: pack test.pack holds more than 2048 files"), 1);
  EXPECT_TRUE(log.Contains("Files count 2048"));
  // The name index of a full pack finds every entry, and a reload forgets the old names.
  for (int i = 0; i < PACK_MAX_FILES; ++i) ASSERT_EQ(pack.FindFile(("F" + std::to_string(i)).c_str()), i);
  CPackWriter other;
  other.Add("G", Bytes{1});
  // Reloading the same object matters here: a name index that was only added to would still find
  // F0 from the full pack.
  ASSERT_TRUE(LoadBytes(pack, other.Build()));
  EXPECT_EQ(pack.FindFile("G"), 0);
  EXPECT_EQ(pack.FindFile("F0"), -1);
}

TEST(Pack, ForeignFilesFailWithALine) {
  CPackWriter w;
  w.Add("GOOD.img", Bytes{1, 2, 3, 4});
  const Bytes good = w.Build();
  Bytes badMagic = good;
  // Changes the last magic character, so a check that compared fewer than all 8 bytes would let
  // this file through.
  badMagic[7] = '1';
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"wrong magic", badMagic},
      {"shorter than the magic", Bytes(good.begin(), good.begin() + 5)},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    CLogCapture log;
    CPack pack;
    EXPECT_FALSE(LoadBytes(pack, c.bytes)) << c.what;
    EXPECT_EQ(pack.GetFilesCount(), 0) << c.what;
    EXPECT_EQ(pack.GetFileData(0), nullptr) << c.what;
    // The message stands twice within a single log line, and Count gives 1 for it, so it counts
    // lines and not occurrences.
    EXPECT_EQ(log.Count("\"ERROR: file isn't QXPACK20\" : ERROR: file isn't QXPACK20"), 1) << c.what;
    EXPECT_EQ(log.Count("Files count"), 0) << c.what;
  }
}

// A damaged end costs only the entry it touches and those after it. The load still returns true,
// and one warning gives the length of the tail and the number of entries kept.
TEST(Pack, ATailThatIsNoWholeEntryIsLeftOutAndTheEntriesBeforeItStay) {
  CPackWriter w;
  w.Add("GOOD.img", Bytes{1, 2, 3, 4});
  w.Add("NAME", Bytes{5, 6, 7, 8, 9, 10});
  const Bytes good = w.Build();  // second entry: name at 32, size at 40, data at 48..53

  // The first n bytes of the good file. Entry 0 fills 8 to 31 and entry 1 starts at 32, so cut(35)
  // leaves 35 - 32 = 3 stray bytes.
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
  auto padded = [&](size_t n, uint8_t value) {
    Bytes b = good;
    b.insert(b.end(), n, value);
    return b;
  };
  Bytes bigSize = good;
  // Byte 43 is the low byte of the big-endian size. The data would end at 48 + 9 = 57, one past
  // the 56 bytes of the file, so the padding must not be taken as room for more.
  bigSize[43] = 9;  // 9 bytes declared, 8 left in the file
  Bytes hugeSize = good;
  // The size becomes 0xFF000006, which is negative as a signed 32-bit number. The bounds check
  // must see it as too large, not as a size that fits.
  hugeSize[40] = 0xFF;

  struct Case {
    const char* what;
    Bytes bytes;
    int kept;
    unsigned stray;  // bytes of the tail, from the first that is no whole entry
  } cases[] = {
      {"name without NUL", cut(35), 1, 3},
      {"header cut", cut(44), 1, 12},
      {"data cut", cut(53), 1, 21},
      {"size past the end", bigSize, 1, 24},
      {"size far past the end", hugeSize, 1, 24},
      {"three zero bytes of padding", padded(3, 0), 2, 3},
      {"a whole word of padding", padded(4, 0), 2, 4},
      {"eleven stray bytes", padded(11, 0xAB), 2, 11},
      {"the first entry already cut", cut(20), 0, 12},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that the counts of 1 below aren't raised by earlier rows.
    CLogCapture log;
    CPack pack;
    ASSERT_TRUE(LoadBytes(pack, c.bytes)) << c.what;
    EXPECT_EQ(pack.GetFilesCount(), c.kept) << c.what;
    char line[160];
    std::snprintf(line, sizeof line,
                  "WARNING: pack test.pack ends with %u bytes that are no whole entry: the %d entries before them are kept",
                  c.stray, c.kept);
    EXPECT_EQ(log.Count(line), 1) << c.what << ": " << line;
    EXPECT_EQ(log.Count("WARNING"), 1) << c.what;
    if (c.kept >= 1) {
      // The picture entry before the tail is converted as usual.
      EXPECT_EQ(EntryBytes(pack, 0), (Bytes{2, 1, 4, 3})) << c.what;
    }
    if (c.kept == 2) {
      EXPECT_EQ(EntryBytes(pack, 1), (Bytes{5, 6, 7, 8, 9, 10})) << c.what;
    }
    // The name of a dropped entry must not be found either, even where its name bytes are
    // complete, as in the "header cut" row.
    EXPECT_EQ(pack.FindFile("NAME"), c.kept == 2 ? 1 : -1) << c.what;
  }

  // A cut picture is never converted past the end of the block: its stray
  // bytes keep their order.
  CPackWriter pictures;
  pictures.Add("A.img", Bytes{1, 2});
  pictures.Add("B.img", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  Bytes tail = pictures.Build();
  // B.img's data would cover 44 to 51; the file now ends after 48, so 5 of its 8 bytes are left.
  tail.resize(tail.size() - 3);  // B.img's data is cut
  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, tail));
  ASSERT_EQ(pack.GetFilesCount(), 1);
  EXPECT_EQ(EntryBytes(pack, 0), (Bytes{2, 1}));
  const uint8_t* end = pack.GetFileData(0) + 4;  // the name of B.img follows A's padded data
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(end)), "B.img");
  // B.img's name and padding take 8 bytes and its header 8 more, so end[16] is its first data
  // byte. A swap would have shown 2, 1 here.
  EXPECT_EQ(end[16], 1);
  EXPECT_EQ(end[17], 2);

  // Ending exactly at the last data byte, without the final padding, is whole.
  CLogCapture log;
  // The data covers 48 to 53, so 54 bytes hold all of it and just the two padding bytes are gone.
  ASSERT_TRUE(LoadBytes(pack, cut(54)));
  EXPECT_EQ(EntryBytes(pack, 1), (Bytes{5, 6, 7, 8, 9, 10}));
  // Only the magic: a valid pack of no entries.
  ASSERT_TRUE(LoadBytes(pack, cut(8)));
  EXPECT_EQ(pack.GetFilesCount(), 0);
  EXPECT_EQ(log.Count("WARNING"), 0);
}

TEST(Pack, RoundTripKeepsEveryEntry) {
  CPackWriter w;
  std::vector<std::pair<std::string, Bytes>> entries;
  for (int i = 0; i < 40; ++i) {
    // Sizes run from 0 to 22, so that data of each remainder modulo 4 is followed by another
    // entry.
    Bytes data(static_cast<size_t>(i * 7 % 23));
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(i * 31 + k);
    // The run of 0 to 5 x's varies the name length, which moves the padding after the name as
    // well.
    entries.emplace_back("DIR\\file_" + std::string(static_cast<size_t>(i % 6), 'x') + std::to_string(i) + ".txt",
                         data);
    w.Add(entries.back().first, data);
  }
  // A NUL inside a name would end it early when read back. The writer refuses it, and the count
  // shows that nothing was added.
  EXPECT_FALSE(w.Add(std::string("BAD\0NAME", 8), Bytes{1}));
  EXPECT_EQ(w.Count(), entries.size());
  CPack pack;
  ASSERT_TRUE(LoadBytes(pack, w.Build()));
  ASSERT_EQ(pack.GetFilesCount(), static_cast<int>(entries.size()));
  for (int i = 0; i < pack.GetFilesCount(); ++i) {
    EXPECT_EQ(pack.GetFileName(i), entries[i].first);
    EXPECT_EQ(EntryBytes(pack, i), entries[i].second);
    // This tests the address in memory and not just the file offset, so the block itself has to
    // start on a 4-byte boundary too.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pack.GetFileData(i)) % 4, 0u);
  }
}

class PackFileTest : public DataRootTest {};

TEST_F(PackFileTest, LoadsFromTheDataRootWithItsLogLines) {
  CPackWriter w;
  w.Add("A", Bytes{1, 2, 3});
  w.Add("B", Bytes{});
  ASSERT_TRUE(w.WriteFile("FX\\test.pack"));
  CLogCapture log;
  CPack pack;
  ASSERT_TRUE(pack.Load("FX\\test.pack"));
  // The whole list is compared, so an extra line fails as well. Size is that of the file: 8 for
  // the magic, 16 for A with its padded data, 12 for the empty B.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Load pack FX\\test.pack...",
                                                   "Download complete. Time 0.0000. Size 36",
                                                   "Files count 2"}));
  EXPECT_EQ(pack.FindFile("B"), 1);

  // A disk path works as well, and a reload replaces what was there.
  CPackWriter other;
  other.Add("ONLY", Bytes{4});
  ASSERT_TRUE(other.WriteFile(root.File("other.pack")));
  ASSERT_TRUE(pack.Load(root.File("other.pack").c_str()));
  EXPECT_EQ(pack.GetFilesCount(), 1);
  EXPECT_EQ(pack.FindFile("A"), -1);
}

TEST_F(PackFileTest, MissingOrForeignFilesLeaveThePackEmpty) {
  CPackWriter w;
  w.Add("A", Bytes{1});
  ASSERT_TRUE(w.WriteFile("FX\\good.pack"));
  {
    FILE* f = std::fopen(DiskPath("FX\\foreign.pack").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Starts with the magic of a properties file, so it is long enough to be checked and fails on
    // the content.
    std::fputs("QXPRPS10 something else", f);
    std::fclose(f);
  }
  CPack pack;
  // Loaded first so that the failures below have something to clear. Without it, an empty pack
  // afterwards would prove nothing.
  ASSERT_TRUE(pack.Load("FX\\good.pack"));

  CLogCapture log;
  EXPECT_FALSE(pack.Load("FX\\missing.pack"));
  EXPECT_EQ(pack.GetFilesCount(), 0);
  EXPECT_EQ(pack.FindFile("A"), -1);
  EXPECT_TRUE(log.Contains("\"ERROR: can not open pack FX\\missing.pack\" : ERROR: can not open pack FX\\missing.pack"));

  EXPECT_FALSE(pack.Load("FX\\foreign.pack"));
  EXPECT_TRUE(log.Contains("\"ERROR: file isn't QXPACK20\" : ERROR: file isn't QXPACK20"));
  // The line about a finished load must not appear for a file that was opened and then rejected.
  EXPECT_EQ(log.Count("Download complete"), 0);

  // A folder opens but cannot be read as a pack.
  EXPECT_FALSE(pack.Load(root.Path().c_str()));
  EXPECT_EQ(pack.GetFilesCount(), 0);
}

}  // namespace
