/*
 * Checks that properties written by CPropertiesWriter come back from CProperties under the index
 * of their name. A load takes a table of names, looks for each in the file and stores its typed
 * value in the slot of the same index; slot 0 is the empty name, so loops start at 1. Some tests
 * use the game's own table, others a short local one, and then the index is the position in that
 * local table. Unlike a pack, a failed load keeps the earlier values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/log.h"
#include "resources/data_root_fixture.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
const char* const PROPS_PATH = "FX\\PROPERTIES\\all.qxprps10";

// Without the last two arguments the game's table is used. A test with its own table has to pass
// both, because the count must fit the array.
bool LoadBytes(CProperties& props, const Bytes& bytes, const char* const* names = pszSCRPropsNames,
               int count = SCR_PROPS_COUNT) {
  return props.LoadFromMemory(bytes.data(), bytes.size(), "test.qxprps10", names, count);
}

// Every name of the table, value = 1000 + index.
CPropertiesWriter AllNames() {
  CPropertiesWriter w;
  // The index is part of the value, so a property stored in the wrong slot shows up as a wrong
  // number.
  for (int i = 1; i < SCR_PROPS_COUNT; ++i) w.AddInt(pszSCRPropsNames[i], 1000 + i);
  return w;
}

// Enum and name table are matched by position alone, so a name added to just one of them would
// shift those after it. Names from several places are checked, and the 57 pins the total shift.
TEST(Properties, NameTableMatchesTheIndices) {
  EXPECT_STREQ(pszSCRPropsNames[0], "");
  EXPECT_STREQ(pszSCRPropsNames[HERO_SPEED_RUN_VX], "HERO_SPEED_RUN_VX");
  EXPECT_STREQ(pszSCRPropsNames[HERO_RUN_VX], "HERO_RUN_VX");
  EXPECT_STREQ(pszSCRPropsNames[MALL_NAGNET_TIME], "MALL_NAGNET_TIME");
  EXPECT_STREQ(pszSCRPropsNames[BONUS_LEVEL_COIN_APEARANCE_PERIOD], "BONUS_LEVEL_COIN_APEARANCE_PERIOD");
  EXPECT_STREQ(pszSCRPropsNames[FIREBALL_AIMING], "FIREBALL_AIMING");
  EXPECT_STREQ(pszSCRPropsNames[BOSS_MONSTER_FLY_VY], "BOSS_MONSTER_FLY_VY");
  EXPECT_EQ(BOSS_MONSTER_FLY_VY, 57);
}

TEST(PropertiesWriter, EntryLayout) {
  CPropertiesWriter w;
  w.AddInt("HERO_RUN_VX", 300);  // 11 characters + NUL at +4: value at +16
  w.AddInt("ABCD", -1);          // name + NUL ends one past a multiple of 4
  // An entry is a 4-byte head with the type in its second byte, the name with its NUL padded to a
  // multiple of 4, then the value. For HERO_RUN_VX that is 4 + 12 = 16 bytes before the value.
  Bytes expected = {'Q', 'X', 'P', 'R', 'P', 'S', '1', '0',
                    0, 1, 0, 0, 'H', 'E', 'R', 'O', '_', 'R', 'U', 'N', '_', 'V', 'X', 0,
                    0x00, 0x00, 0x01, 0x2C,
                    0, 1, 0, 0, 'A', 'B', 'C', 'D', 0, 0, 0, 0,  // three zero bytes of padding
                    0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(w.Build(), expected);
  CProperties props;
  const char* names[] = {"", "HERO_RUN_VX", "ABCD"};
  ASSERT_TRUE(LoadBytes(props, expected, names, 3));
  EXPECT_EQ(props.GetInt(1), 300);
  EXPECT_EQ(props.GetInt(2), -1);
  // Names and string values end at their NUL in the file, so the writer refuses a NUL inside
  // either of them.
  EXPECT_FALSE(w.AddInt(std::string("A\0B", 3), 1));
  EXPECT_FALSE(w.AddString("S", std::string("x\0y", 3)));
}

TEST(Properties, ValuesByType) {
  struct Case {
    const char* what;
    uint8_t type;
    Bytes value;
    // The four expected results are for the four getters on the same property. A getter that
    // doesn't match the stored type gives 0, an empty string or false and doesn't convert.
    int32_t asInt;
    float asReal;
    const char* asString;
    bool asBool;
  } cases[] = {
      {"300", PROP_TYPE_INT, {0x00, 0x00, 0x01, 0x2C}, 300, 0, "", false},
      {"-1", PROP_TYPE_INT, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 0, "", false},
      {"min", PROP_TYPE_INT, {0x80, 0x00, 0x00, 0x00}, INT_MIN, 0, "", false},
      {"1.5", PROP_TYPE_REAL, {0x3F, 0xC0, 0x00, 0x00}, 0, 1.5f, "", false},
      {"string", PROP_TYPE_STRING, {'a', 'b', 'c', 0}, 0, 0, "abc", false},
      {"empty string", PROP_TYPE_STRING, {0}, 0, 0, "", false},
      {"true", PROP_TYPE_BOOL, {0, 0, 0, 1}, 0, 0, "", true},
      {"false", PROP_TYPE_BOOL, {0, 0, 0, 0}, 0, 0, "", false},
      // The bytes are read little-endian: 0x80000000 is negative, so false.
      {"big-endian 128", PROP_TYPE_BOOL, {0, 0, 0, 0x80}, 0, 0, "", false},
      {"big-endian 256", PROP_TYPE_BOOL, {0, 0, 1, 0}, 0, 0, "", true},
  };
  for (const Case& c : cases) {
    CPropertiesWriter w;
    // AddRaw puts down the value bytes as given, so the byte order of the reader is tested without
    // help from the typed writer calls.
    w.AddRaw(c.type, "HERO_RUN_VX", c.value);
    w.AddInt("HERO_FLY_VX", 77);  // the next entry is found where it belongs
    CProperties props;
    // Two entries against the full game table: the names that are missing from the file don't make
    // the load fail.
    ASSERT_TRUE(LoadBytes(props, w.Build())) << c.what;
    EXPECT_EQ(props.GetType(HERO_RUN_VX), c.type) << c.what;
    EXPECT_EQ(props.GetInt(HERO_RUN_VX), c.asInt) << c.what;
    // Exact comparison is fine, as 1.5 has an exact binary form: 0x3FC00000.
    EXPECT_EQ(props.GetReal(HERO_RUN_VX), c.asReal) << c.what;
    EXPECT_STREQ(props.GetString(HERO_RUN_VX), c.asString) << c.what;
    EXPECT_EQ(props.GetBool(HERO_RUN_VX), c.asBool) << c.what;
    EXPECT_EQ(props.GetInt(HERO_FLY_VX), 77) << c.what;
  }
}

TEST(Properties, RoundTripOfEveryType) {
  CPropertiesWriter w;
  w.AddInt("HERO_RUN_VX", 123456789);
  w.AddReal("HERO_FLY_VX", -0.25f);
  // Long enough to need 18 bytes with its NUL, so the bool after it is found only if the padding
  // to 20 is skipped.
  w.AddString("HERO_JUMP_TIME", "seventeen chars..");
  w.AddBool("HERO_JUMP_VY", true);
  w.AddBool("HERO_STAY_BEGIN_TIME", false);
  CProperties props;
  const char* names[] = {"", "HERO_RUN_VX", "HERO_FLY_VX", "HERO_JUMP_TIME", "HERO_JUMP_VY",
                         "HERO_STAY_BEGIN_TIME"};
  ASSERT_TRUE(LoadBytes(props, w.Build(), names, 6));
  // Five entries for a table of six: the empty name in slot 0 is not an entry.
  EXPECT_EQ(props.GetEntriesCount(), 5);
  EXPECT_EQ(props.GetInt(1), 123456789);
  EXPECT_EQ(props.GetReal(2), -0.25f);
  EXPECT_STREQ(props.GetString(3), "seventeen chars..");
  EXPECT_TRUE(props.GetBool(4));
  EXPECT_FALSE(props.GetBool(5));
  EXPECT_EQ(props.GetType(5), PROP_TYPE_BOOL);
}

TEST(Properties, CountsAndNames) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;  // appended after all 57 names
    bool dropHeroRunVx;
    // The warning compares the number of entries in the file with the number of names, so a
    // duplicate raises it although no name is missing.
    bool countWarning;
  } cases[] = {
      {"exact", {}, false, false},
      {"one extra entry", {"SOMETHING_ELSE"}, false, true},
      {"one missing", {}, true, true},
      {"duplicate of a name", {"HERO_RUN_VX"}, false, true},
  };
  for (const Case& c : cases) {
    CPropertiesWriter w;
    for (int i = 1; i < SCR_PROPS_COUNT; ++i)
      if (!(c.dropHeroRunVx && i == HERO_RUN_VX)) w.AddInt(pszSCRPropsNames[i], 1000 + i);
    // The added value is -5, so a duplicate that replaced the first HERO_RUN_VX would be seen
    // below.
    for (const std::string& name : c.extra) w.AddInt(name, -5);
    // Added in each case, also in "exact", where counting it would give 58 entries and a false
    // warning.
    w.AddRaw(PROP_TYPE_NONE, "IGNORED", {});  // type 0: skipped and not counted
    CLogCapture log;
    CProperties props;
    ASSERT_TRUE(LoadBytes(props, w.Build())) << c.what;
    EXPECT_EQ(log.Count("WARNING: properties count mismatched"), c.countWarning ? 1 : 0) << c.what;
    EXPECT_EQ(log.Contains("\"WARNING: property HERO_RUN_VX not found\" : WARNING: property HERO_RUN_VX not found"),
              c.dropHeroRunVx)
        << c.what;
    EXPECT_EQ(props.GetInt(HERO_RUN_VX), c.dropHeroRunVx ? 0 : 1000 + HERO_RUN_VX) << c.what;  // first wins
    EXPECT_EQ(props.GetInt(BOSS_MONSTER_FLY_VY), 1000 + BOSS_MONSTER_FLY_VY) << c.what;
    EXPECT_EQ(props.GetInt(HERO_SPEED_RUN_VX), 1000 + HERO_SPEED_RUN_VX) << c.what;
  }
  // Out of range reads as nothing.
  CProperties props;
  // This object was never loaded, so the getters must cope with that as well as with the index.
  EXPECT_EQ(props.GetInt(-1), 0);
  EXPECT_EQ(props.GetInt(PROPS_MAX_NAMES), 0);
  EXPECT_STREQ(props.GetString(1000), "");
}

TEST(Properties, UnknownTypeHasNoValue) {
  CPropertiesWriter w;
  // The length of a value follows from its type, and for type 9 none is known. The reader takes it
  // as zero bytes long and goes on from there.
  w.AddRaw(9, "HERO_RUN_VX", {});  // the next entry starts right after the name
  w.AddInt("HERO_FLY_VX", 5);
  CProperties props;
  const char* names[] = {"", "HERO_RUN_VX", "HERO_FLY_VX"};
  ASSERT_TRUE(LoadBytes(props, w.Build(), names, 3));
  // Unlike type 0, an unknown type counts as an entry and GetType reports it; only the value reads
  // as 0.
  EXPECT_EQ(props.GetEntriesCount(), 2);
  EXPECT_EQ(props.GetType(1), 9);
  EXPECT_EQ(props.GetInt(1), 0);
  EXPECT_EQ(props.GetInt(2), 5);
}

TEST(Properties, ReadsAtMost256Entries) {
  CPropertiesWriter w;
  std::vector<std::string> names(301);
  std::vector<const char*> table(301);
  for (int i = 1; i <= 300; ++i) {
    names[i] = "P" + std::to_string(i);
    w.AddInt(names[i], i);
  }
  // The pointers are taken in a second loop, after the strings have their final text, because
  // assigning to a string can move its buffer. Entry 0 stays the empty name.
  for (int i = 0; i <= 300; ++i) table[i] = names[i].c_str();
  CLogCapture log;
  CProperties props;
  // The table covers indices 0 to 255, so P255 is the last name asked for. The file holds 300
  // entries, and the reader stops after 256 of them.
  ASSERT_TRUE(LoadBytes(props, w.Build(), table.data(), 256));
  EXPECT_EQ(props.GetEntriesCount(), PROPS_MAX_ENTRIES);
  EXPECT_EQ(log.Count("holds more than 256 entries"), 1);
  EXPECT_EQ(props.GetInt(255), 255);
  // More names than the value table holds: only 256 are resolved.
  ASSERT_TRUE(LoadBytes(props, w.Build(), table.data(), 301));
  EXPECT_EQ(props.GetNamesCount(), PROPS_MAX_NAMES);
  // P256 is among the entries that were read, but index 256 lies past the last slot, so it reads
  // as 0.
  EXPECT_EQ(props.GetInt(256), 0);
}

TEST(Properties, TruncatedFilesKeepWhatFits) {
  CPropertiesWriter w;
  w.AddInt("HERO_RUN_VX", 300);  // 8..27
  w.AddString("HERO_FLY_VX", "abcdef");  // head 28, name 32..43, value 44..50, padding 51
  const Bytes good = w.Build();
  ASSERT_EQ(good.size(), 52u);
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
  struct Case {
    const char* what;
    Bytes bytes;
    // What the log must say. Before the name is complete the message can give just the offset of
    // the entry; after that it gives the name.
    const char* line;
    int entries;
  } cases[] = {
      {"int value cut", cut(26), "value of HERO_RUN_VX runs past the end", 0},
      {"name cut", cut(20), "entry at 8 runs past the end", 0},
      {"head cut", cut(30), "entry at 28 runs past the end", 1},
      {"string without NUL", cut(50), "value of HERO_FLY_VX runs past the end", 1},
      {"string value missing", cut(44), "value of HERO_FLY_VX runs past the end", 1},
      {"no final padding", cut(51), nullptr, 2},
  };
  for (const Case& c : cases) {
    CLogCapture log;
    CProperties props;
    const char* names[] = {"", "HERO_RUN_VX", "HERO_FLY_VX"};
    // A cut file still counts as loaded; the log line and the number of entries tell that
    // something was lost.
    EXPECT_TRUE(LoadBytes(props, c.bytes, names, 3)) << c.what;
    EXPECT_EQ(props.GetEntriesCount(), c.entries) << c.what;
    if (c.line) {
      EXPECT_EQ(log.Count(c.line), 1) << c.what;
    }
    EXPECT_EQ(props.GetInt(1), c.entries >= 1 ? 300 : 0) << c.what;
    EXPECT_STREQ(props.GetString(2), c.entries >= 2 ? "abcdef" : "") << c.what;
  }
}

class PropertiesFileTest : public DataRootTest {};

TEST_F(PropertiesFileTest, LoadsTheGameFile) {
  ASSERT_TRUE(AllNames().WriteFile(PROPS_PATH));
  CLogCapture log;
  CProperties props;
  ASSERT_TRUE(props.LoadFromFile(PROPS_PATH, pszSCRPropsNames, SCR_PROPS_COUNT));
  // One line and no more: with each name present once, there is no warning about the count or a
  // missing property.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Load properties FX\\PROPERTIES\\all.qxprps10"});
  EXPECT_TRUE(props.IsLoaded());
  for (int i = 1; i < SCR_PROPS_COUNT; ++i) EXPECT_EQ(props.GetInt(i), 1000 + i) << pszSCRPropsNames[i];
}

TEST_F(PropertiesFileTest, FailedLoadsKeepTheValues) {
  CPropertiesWriter first = AllNames();
  first.AddString("TEXT", "kept");
  ASSERT_TRUE(first.WriteFile(PROPS_PATH));
  // In this table HERO_RUN_VX has index 1, so below the slot is 1 while the value is still 1000 +
  // HERO_RUN_VX.
  const char* names[] = {"", "HERO_RUN_VX", "TEXT"};
  CProperties props;
  ASSERT_TRUE(props.LoadFromFile(PROPS_PATH, names, 3));

  // Wrong magic, then a missing file: false, values as they were.
  Bytes foreign = first.Build();
  foreign[7] = '1';
  // Overwrites the file just loaded, so the same path now holds the wrong magic.
  ASSERT_TRUE(WriteFileAtomic(DiskPath(PROPS_PATH), foreign.data(), foreign.size()));
  CLogCapture log;
  EXPECT_FALSE(props.LoadFromFile(PROPS_PATH, names, 3));
  EXPECT_TRUE(log.Contains("\"ERROR: file isn't QXPRPS10\" : ERROR: file isn't QXPRPS10"));
  EXPECT_FALSE(props.LoadFromFile("FX\\PROPERTIES\\none.qxprps10", names, 3));
  EXPECT_TRUE(log.Contains(
      "\"ERROR: can not open properties FX\\PROPERTIES\\none.qxprps10\" : "
      "ERROR: can not open properties FX\\PROPERTIES\\none.qxprps10"));
  // A failed load does clear this flag, although the values stay. It tells how the last load went,
  // not whether there are values to read.
  EXPECT_FALSE(props.IsLoaded());
  EXPECT_EQ(props.GetInt(1), 1000 + HERO_RUN_VX);
  EXPECT_STREQ(props.GetString(2), "kept");  // its buffer is gone; the value is not

  // A later file without the name leaves that slot alone.
  CPropertiesWriter second;
  // The same name now comes as an int, so the slot's type has to change along with its value.
  second.AddInt("TEXT", 4);
  ASSERT_TRUE(second.WriteFile(PROPS_PATH));
  ASSERT_TRUE(props.LoadFromFile(PROPS_PATH, names, 3));
  EXPECT_EQ(props.GetInt(1), 1000 + HERO_RUN_VX);
  EXPECT_EQ(props.GetInt(2), 4);
  EXPECT_EQ(props.GetType(2), PROP_TYPE_INT);
  EXPECT_STREQ(props.GetString(2), "");  // no longer a string
}

}  // namespace
