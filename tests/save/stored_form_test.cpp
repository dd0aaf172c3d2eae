/*
 * Checks the stored form of the player files and the functions that find, write and read them.
 * Encoding puts a carriage return before every line feed and leaves other bytes alone; decoding
 * turns each such pair back into a line feed. The first tests work on bytes in memory, the later
 * ones on files in a temporary player folder. Writing a file encodes it, but reading returns the
 * stored bytes, which the caller has to decode.
 */
#include "save/stored_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "save/player_files.h"

namespace {

struct CodecCase {
  Bytes record;
  Bytes stored;
};

// Also decodes each result. A record of 0D 0A is stored as 0D 0D 0A: the first 0D is not followed
// by a line feed and stays, and the pair after it gives 0A.
TEST(StoredFormTest, EncodesEveryLineFeedAsCarriageReturnLineFeed) {
  const CodecCase cases[] = {
      {{}, {}},
      {{0x0A}, {0x0D, 0x0A}},
      {{0x0D}, {0x0D}},
      {{0x1A}, {0x1A}},
      {{0x0D, 0x0A}, {0x0D, 0x0D, 0x0A}},
      {{0x0A, 0x0A}, {0x0D, 0x0A, 0x0D, 0x0A}},
      {{0x01, 0x0A, 0x0D}, {0x01, 0x0D, 0x0A, 0x0D}},
  };
  for (const CodecCase& c : cases) {
    EXPECT_EQ(EncodeStoredForm(c.record.data(), c.record.size()), c.stored);
    EXPECT_EQ(DecodeStoredForm(c.stored.data(), c.stored.size()), c.record);
  }
}

// Covers input the encoder would not produce, such as a bare line feed, so these cases run in one
// direction.
TEST(StoredFormTest, DecodingTakesOnlyThePairAsLineFeed) {
  const CodecCase cases[] = {
      {{0x0A}, {0x0A}},              // a bare line feed stays
      {{0x0D}, {0x0D}},              // a carriage return at the end stays
      {{0x0D, 0x41}, {0x0D, 0x41}},  // and one before anything else
      {{0x0D, 0x0A}, {0x0D, 0x0D, 0x0A}},
      {{0x1A, 0x0A}, {0x1A, 0x0D, 0x0A}},
  };
  for (const CodecCase& c : cases) EXPECT_EQ(DecodeStoredForm(c.stored.data(), c.stored.size()), c.record);
}

TEST(StoredFormTest, RandomRecordsRoundTrip) {
  // The fixed seed gives the same 200 records on each run, so a failure can be repeated. Lengths
  // run from 0 to 63.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Bytes record(rng() % 64);
    // Mostly the bytes that matter, so that runs of them occur.
    const uint8_t interesting[] = {0x0A, 0x0D, 0x1A, 0x00};
    for (uint8_t& b : record)
      b = rng() % 2 ? interesting[rng() % 4] : static_cast<uint8_t>(rng());
    Bytes stored = EncodeStoredForm(record.data(), record.size());
    EXPECT_EQ(DecodeStoredForm(stored.data(), stored.size()), record);
  }
}

class StoredFileTest : public PlayerFolderTest {};

TEST_F(StoredFileTest, DataFilesLiveInThePlayerFolder) {
  EXPECT_EQ(GetDataFilePath("option.dat"), Path("option.dat"));
}

TEST_F(StoredFileTest, DefaultFolderHasTheTwoLevelsAndFallsBackToData) {
  std::string xdg = Path("xdg");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after the variable is
  // changed.
  std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  SetPlayerFolder("");

  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // Asking for the path also creates the folders, which the next check depends on. They lie inside
  // the test's temporary folder.
  EXPECT_EQ(GetDataFilePath("scores2.dat"), xdg + "/Orvalo/Zandrel/scores2.dat");
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/Orvalo/Zandrel"));

  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(GetDataFilePath("hints.dat"), "data/hints.dat");

  // A variable that was not set before is already unset at this point, so it needs no restoring.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(StoredFileTest, WriteStoresTheEncodedBytesAndReadGivesThemBack) {
  const Bytes record = {0x0A, 0x00, 0x0D, 0x1A};
  ASSERT_TRUE(WriteStoredFile(Path("f.dat"), record.data(), record.size()));
  EXPECT_EQ(ReadBytes("f.dat"), (Bytes{0x0D, 0x0A, 0x00, 0x0D, 0x1A}));
  Bytes stored;
  ASSERT_TRUE(ReadStoredFile(Path("f.dat"), stored));
  EXPECT_EQ(DecodeStoredForm(stored.data(), stored.size()), record);
  EXPECT_FALSE(ReadStoredFile(Path("missing.dat"), stored));
  // A failed read must also clear the bytes left in the vector by the successful one.
  EXPECT_TRUE(stored.empty());
}

}  // namespace
