/*
 * Checks how CGameProperty keeps the player's progress and options in option.dat. The record has
 * 10 bytes: the level index in four, low byte first, then one byte for help, one for sound and
 * four reserved. Save writes it in the stored form, where a line feed takes two bytes, and Load
 * starts from the defaults and overwrites the fields that the file holds. The tests compare raw
 * file bytes as well as values read back, so a change of layout shows even when Save and Load
 * still agree with each other.
 */
#include "save/game_property.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/log.h"
#include "save/player_files.h"

namespace {

const char* const CANT_READ = "\"Can't Read option.dat\" : Can't Read option.dat";
const char* const CANT_WRITE = "\"Can't Write option.dat\" : Can't Write option.dat";
// The defaults as stored: level 0, help on, sound on, then the reserved value. No byte is a line
// feed, so the file is as long as the record.
const Bytes DEFAULT_FILE = {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00};

class GamePropertyTest : public PlayerFolderTest {};

TEST_F(GamePropertyTest, FirstStartLogsAndWritesTheDefaults) {
  CLogCapture log;
  CGameProperty property;
  property.Load();
  EXPECT_TRUE(log.Contains(CANT_READ));
  EXPECT_EQ(property.GetMaxAvailableLevelIndex(), 0);
  EXPECT_TRUE(property.IsHelpEnabled());
  EXPECT_TRUE(property.IsSoundEnabled());
  EXPECT_EQ(property.GetReserved(), GAME_PROPERTY_RESERVED_DEFAULT);

  property.Save();
  // Comparing the bytes pins the layout, which a round trip through Load could not do.
  EXPECT_EQ(ReadBytes("option.dat"), DEFAULT_FILE);
  EXPECT_FALSE(log.Contains(CANT_WRITE));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{"option.dat"});
}

TEST_F(GamePropertyTest, LevelIndexRoundTripsThroughTheStoredForm) {
  struct Case {
    int32_t index;
    Bytes file;
  };
  // Level 10 is the byte 0x0A, which is stored as 0x0D 0x0A and makes the file 11 bytes long. 26
  // (0x1A) and 13 (0x0D) must go through unchanged, and 99 is the highest index that Load accepts.
  const Case cases[] = {
      {10, {0x0D, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00}},
      {26, {0x1A, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00}},
      {13, {0x0D, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00}},
      {99, {0x63, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x77, 0x1B, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CGameProperty property;
    property.RaiseMaxAvailableLevelIndex(c.index);
    property.Save();
    EXPECT_EQ(ReadBytes("option.dat"), c.file);
    // A second object is read, so the value has to come from the file and not from memory.
    CGameProperty reread;
    reread.Load();
    EXPECT_EQ(reread.GetMaxAvailableLevelIndex(), c.index);
  }
}

TEST_F(GamePropertyTest, OptionsPersistAndSoundOffIsStoredAtOffsetFive) {
  CGameProperty property;
  property.SetSoundEnabled(false);
  property.SetHelpEnabled(false);
  property.Save();
  EXPECT_EQ(ReadBytes("option.dat"), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x77, 0x1B, 0x00}));
  CGameProperty next;
  next.Load();
  EXPECT_FALSE(next.IsSoundEnabled());
  EXPECT_FALSE(next.IsHelpEnabled());
}

// An index read from a file is kept from 0 to 99; anything else becomes 0 rather than being cut to
// the nearest end, so 100 gives 0 and not 99.
TEST_F(GamePropertyTest, LevelIndexOutsideTheCampaignReadsAsZero) {
  struct Case {
    Bytes index;
    int32_t expected;
  };
  const Case cases[] = {
      {{0x63, 0x00, 0x00, 0x00}, 99},   {{0x64, 0x00, 0x00, 0x00}, 0},  // 100
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0},    // -1
      {{0x00, 0x00, 0x00, 0x80}, 0},    // most negative
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0},    // most positive
  };
  for (const Case& c : cases) {
    Bytes file = c.index;
    // Help on, sound off and the default reserved value. Sound differs from its default here, so
    // finding it off proves that reading went on past a bad index.
    file.insert(file.end(), {0x01, 0x00, 0x40, 0x77, 0x1B, 0x00});
    CGameProperty property;
    property.LoadFromStored(file.data(), file.size());
    EXPECT_EQ(property.GetMaxAvailableLevelIndex(), c.expected);
    EXPECT_FALSE(property.IsSoundEnabled());  // the later fields are still read
  }
}

TEST_F(GamePropertyTest, ShortAndLongFilesFillOnlyTheFieldsTheyHold) {
  // A record with every field away from its default: 7, help 0, sound 0, 5.
  const Bytes full = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
  struct Case {
    size_t length;
    int32_t index;
    bool help;
    bool sound;
    uint32_t reserved;
  };
  // A field counts only when all its bytes are there. With 3 bytes the index stays 0, with 4 it
  // becomes 7, and with 9 the reserved value keeps its default because its last byte is missing.
  const Case cases[] = {
      {0, 0, true, true, GAME_PROPERTY_RESERVED_DEFAULT},
      {3, 0, true, true, GAME_PROPERTY_RESERVED_DEFAULT},
      {4, 7, true, true, GAME_PROPERTY_RESERVED_DEFAULT},
      {5, 7, false, true, GAME_PROPERTY_RESERVED_DEFAULT},
      {6, 7, false, false, GAME_PROPERTY_RESERVED_DEFAULT},
      {9, 7, false, false, GAME_PROPERTY_RESERVED_DEFAULT},
      {10, 7, false, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // No byte of the record is a line feed, so cutting the stored file at a length cuts the record
    // at the same place.
    WriteBytes("option.dat", Bytes(full.begin(), full.begin() + static_cast<long>(c.length)));
    CLogCapture log;
    CGameProperty property;
    // Sets the opposite of the expected result first, so a Load that left the field alone would be
    // caught.
    property.SetSoundEnabled(!c.sound);  // Load must put back every default
    property.Load();
    // Even an empty file has been read; the message is for a file that could not be.
    EXPECT_FALSE(log.Contains(CANT_READ));
    EXPECT_EQ(property.GetMaxAvailableLevelIndex(), c.index);
    EXPECT_EQ(property.IsHelpEnabled(), c.help);
    EXPECT_EQ(property.IsSoundEnabled(), c.sound);
    EXPECT_EQ(property.GetReserved(), c.reserved);
  }
  // Bytes after the record are not read.
  Bytes longer = full;
  // The filler would change the index or the reserved value if reading ran on or started at the
  // wrong place.
  longer.insert(longer.end(), 50, 0xEE);
  CGameProperty property;
  property.LoadFromStored(longer.data(), longer.size());
  EXPECT_EQ(property.GetMaxAvailableLevelIndex(), 7);
  EXPECT_EQ(property.GetReserved(), 5u);
}

TEST_F(GamePropertyTest, RaiseOnlyRaises) {
  CGameProperty property;
  property.RaiseMaxAvailableLevelIndex(5);
  property.RaiseMaxAvailableLevelIndex(3);
  EXPECT_EQ(property.GetMaxAvailableLevelIndex(), 5);
}

// RecordSwitch is a plain function and carries no state of its own, so its calls are collected
// here. The list outlives a test and must be cleared before use.
std::vector<bool> switched;
void RecordSwitch(bool on) { switched.push_back(on); }

TEST_F(GamePropertyTest, SoundOptionSwitchesTheOutputOnlyWhenItChanges) {
  switched.clear();
  // Keeps the switch that was installed before, so that it can be put back at the end of the test.
  SoundOutputSwitch installed = SetSoundOutputSwitch(RecordSwitch);
  CGameProperty property;
  property.SetSoundEnabled(true);  // already on
  property.SetSoundEnabled(false);
  property.SetSoundEnabled(false);
  property.SetSoundEnabled(true);
  property.Load();  // reading the file does not touch the output
  // Puts the earlier switch back and checks in the same step that RecordSwitch was still the
  // installed one.
  EXPECT_EQ(SetSoundOutputSwitch(installed), &RecordSwitch);
  // Four calls to SetSoundEnabled give two entries, as the first and the third repeat the current
  // setting.
  EXPECT_EQ(switched, (std::vector<bool>{false, true}));
}

TEST_F(GamePropertyTest, FailedWritesKeepTheOldFileAndSayWhy) {
  CGameProperty property;
  property.Save();
  // Makes the next save differ from the file on disk, so an overwrite would show.
  property.RaiseMaxAvailableLevelIndex(42);
  {
    // The disk fills up half-way through the new file.
    CFileSizeLimit full(4);
    CLogCapture log;
    property.Save();
    EXPECT_TRUE(log.Contains(CANT_WRITE));
  }
  EXPECT_EQ(ReadBytes("option.dat"), DEFAULT_FILE);
  // The unfinished new file must be removed as well, not just kept from replacing the old one.
  EXPECT_EQ(Entries(), std::vector<std::string>{"option.dat"});

  // The name is taken by a folder: the rename cannot replace it.
  std::filesystem::remove(Path("option.dat"));
  std::filesystem::create_directory(Path("option.dat"));
  CLogCapture log;
  property.Save();
  EXPECT_TRUE(log.Contains(CANT_WRITE));
  EXPECT_TRUE(std::filesystem::is_directory(Path("option.dat")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"option.dat"});
  // And reading it is a read failure, with the defaults.
  log.Clear();
  CGameProperty reread;
  reread.Load();
  EXPECT_TRUE(log.Contains(CANT_READ));
  EXPECT_EQ(reread.GetMaxAvailableLevelIndex(), 0);
}

// Reads the instance shared by the whole program, so it holds only while no other test in the same
// process changes it. The tests above work on objects of their own for that reason.
TEST(GamePropertyStaticTest, TheProgramsInstanceStartsWithTheDefaults) {
  ASSERT_NE(pGameProperty, nullptr);
  EXPECT_EQ(pGameProperty->GetMaxAvailableLevelIndex(), 0);
  EXPECT_TRUE(pGameProperty->IsHelpEnabled());
  EXPECT_TRUE(pGameProperty->IsSoundEnabled());
}

}  // namespace
