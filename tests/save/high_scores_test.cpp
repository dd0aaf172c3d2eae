/*
 * Checks the high-score table and its file, scores2.dat. The table has seven entries of 12 bytes,
 * each a five-letter name, three zero bytes and a score in four bytes, low byte first, which makes
 * a record of 84. In play, Reset fills the table from the file, Insert makes room for a new score
 * and returns its index, SetName replaces the placeholder name there, and Save writes the table
 * back. The tests follow that order and build the expected bytes by hand.
 */
#include "save/high_scores.h"

#include <gtest/gtest.h>

#include <cstring>

#include "save/player_files.h"
#include "save/stored_form.h"

namespace {

class HighScoresTest : public PlayerFolderTest {
protected:
  // Builds one entry as the file holds it. The name must have at least five characters, as exactly
  // five are copied without a terminator. A score of 500 (0x1F4) becomes F4 01 00 00.
  static Bytes Entry(const char* name, int32_t score) {
    Bytes e(name, name + 5);
    e.insert(e.end(), {0, 0, 0});
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i)));
    return e;
  }
};

TEST_F(HighScoresTest, FirstGameGoesToRankOneAndIsSaved) {
  CHighScores table;
  table.Reset();  // no file yet
  for (int i = 0; i < HIGH_SCORES_COUNT; ++i) {
    EXPECT_EQ(table.NameText(i), "EMPTY");
    EXPECT_EQ(table.GetEntry(i).score, 0);
  }
  // Insert returns an index counted from 0, while RankText further down shows the same place as
  // "1".
  ASSERT_EQ(table.Insert(500), 0);
  EXPECT_EQ(table.NameText(0), "newus");
  table.SetName(0, "ZORRO");
  table.Save();

  Bytes expected = Entry("ZORRO", 500);
  for (int i = 1; i < HIGH_SCORES_COUNT; ++i) {
    Bytes e = Entry("EMPTY", 0);
    expected.insert(expected.end(), e.begin(), e.end());
  }
  // Neither the names nor 500 contain a line feed byte, so the stored file equals the plain
  // record.
  EXPECT_EQ(ReadBytes("scores2.dat"), expected);
  EXPECT_EQ(expected.size(), HIGH_SCORES_RECORD_SIZE);

  CHighScores next;
  next.Reset();
  EXPECT_EQ(next.NameText(0), "ZORRO");
  EXPECT_EQ(next.ScoreText(0), "00000500");
  EXPECT_EQ(CHighScores::RankText(0), "1");
  EXPECT_EQ(next.NameText(1), "EMPTY");
}

TEST_F(HighScoresTest, InsertFindsTheFirstLowerScore) {
  const std::vector<int32_t> ladder = {1000, 900, 800, 700, 600, 500, 400};
  struct Case {
    std::vector<int32_t> scores;  // the table before, best first
    int32_t score;
    int32_t index;
    std::vector<int32_t> after;
  };
  // A new score goes before the first entry that is strictly lower, and the last entry drops out.
  // For 1000, index 0 is equal and index 1 holds 900, so it lands at 1 and 400 is lost. A score of
  // 0 never enters, as nothing is below it.
  const Case cases[] = {
      {ladder, 450, 6, {1000, 900, 800, 700, 600, 500, 450}},
      {ladder, 400, -1, ladder},                                // equal to the last: out
      {ladder, 1000, 1, {1000, 1000, 900, 800, 700, 600, 500}},  // equal goes below
      {ladder, 1001, 0, {1001, 1000, 900, 800, 700, 600, 500}},
      {{0, 0, 0, 0, 0, 0, 0}, 0, -1, {0, 0, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0, 0}, 1, 0, {1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    CHighScores table;
    // Goes in best first, so each score lands below the ones before it. Zeros are refused, but a
    // new table already holds zeros.
    for (int32_t s : c.scores) table.Insert(s);
    EXPECT_EQ(table.Insert(c.score), c.index);
    for (int i = 0; i < HIGH_SCORES_COUNT; ++i) EXPECT_EQ(table.GetEntry(i).score, c.after[i]) << i;
    if (c.index >= 0) {
      EXPECT_EQ(table.NameText(c.index), "newus");
      EXPECT_EQ(std::memcmp(table.GetEntry(c.index).zero, "\0\0\0", 3), 0);
    }
  }
}

TEST_F(HighScoresTest, ScoresWithSpecialBytesRoundTrip) {
  struct Case {
    int32_t score;
    Bytes stored;  // the score as it appears in the file
    size_t fileSize;
  };
  // The file grows by one byte for each 0x0A in the score: none in 6700 (0x1A2C), one in 10, four
  // in 0x0A0A0A0A, hence 84, 85 and 88.
  const Case cases[] = {
      {6700, {0x2C, 0x1A, 0x00, 0x00}, 84},
      {10, {0x0D, 0x0A, 0x00, 0x00, 0x00}, 85},
      {0x0A0A0A0A, {0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A}, 88},
      {13, {0x0D, 0x00, 0x00, 0x00}, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    CHighScores table;
    table.Reset();
    ASSERT_EQ(table.Insert(c.score), 0);
    table.SetName(0, "AB.9 ");
    table.Save();
    Bytes file = ReadBytes("scores2.dat");
    ASSERT_EQ(file.size(), c.fileSize);
    // The score starts at offset 8, after the name and the zero bytes, and nothing before it is
    // lengthened by the stored form.
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 8 + static_cast<long>(c.stored.size())), c.stored);
    CHighScores reread;
    reread.Reset();
    EXPECT_EQ(reread.GetEntry(0).score, c.score);
    EXPECT_EQ(reread.NameText(0), "AB.9 ");
    EXPECT_EQ(reread.NameText(1), "EMPTY");
    // Without this the next case would start from the saved table, and 10 would land below 6700
    // instead of at index 0.
    std::remove(Path("scores2.dat").c_str());
  }
}

TEST_F(HighScoresTest, ShortLongAndGarbageFilesFillWhatTheyHold) {
  Bytes two = Entry("AAAAA", 300);
  Bytes second = Entry("BBBBB", 200);
  two.insert(two.end(), second.begin(), second.end());
  // The file now has 27 bytes. An entry that is not complete is left out as a whole, so index 2
  // keeps both its default name and score.
  two.insert(two.end(), {'C', 'C', 'C'});  // a third entry cut short

  WriteBytes("scores2.dat", two);
  CHighScores table;
  table.Reset();
  EXPECT_EQ(table.NameText(0), "AAAAA");
  EXPECT_EQ(table.GetEntry(1).score, 200);
  EXPECT_EQ(table.NameText(2), "EMPTY");
  EXPECT_EQ(table.GetEntry(2).score, 0);

  Bytes garbage(500);
  // Each byte is 37 more than the one before, modulo 256, so 0x0D is followed by 0x32 and the pair
  // for a line feed never occurs. Decoding therefore leaves 500 bytes, of which the table takes
  // the first 84.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  WriteBytes("scores2.dat", garbage);
  table.Reset();
  Bytes record = DecodeStoredForm(garbage.data(), garbage.size());
  uint8_t saved[HIGH_SCORES_RECORD_SIZE];
  table.GetRecord(saved);
  // The table keeps even senseless bytes as they are, and names stay within five characters.
  EXPECT_EQ(Bytes(saved, saved + sizeof saved), Bytes(record.begin(), record.begin() + HIGH_SCORES_RECORD_SIZE));
  for (int i = 0; i < HIGH_SCORES_COUNT; ++i) EXPECT_LE(table.NameText(i).size(), 5u);
}

TEST_F(HighScoresTest, FailedSaveKeepsTheOldTable) {
  CHighScores table;
  table.Reset();
  table.Insert(700);
  table.Save();
  Bytes before = ReadBytes("scores2.dat");
  table.Insert(900);
  {
    // 40 bytes are less than half of the record, so the new file cannot be completed.
    CFileSizeLimit full(40);
    table.Save();
  }
  EXPECT_EQ(ReadBytes("scores2.dat"), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"scores2.dat"});
}

TEST_F(HighScoresTest, SetNameCopiesFiveCharactersAndIgnoresBadIndexes) {
  CHighScores table;
  table.Reset();
  table.SetName(0, "ABCDEFG");
  table.SetName(1, "AB");
  // 7 is one past the last index. Index 6, checked below, would be the nearest entry to suffer
  // from a stray write.
  table.SetName(7, "XXXXX");
  table.SetName(-1, "XXXXX");
  EXPECT_EQ(table.NameText(0), "ABCDE");
  EXPECT_EQ(table.NameText(1), "AB   ");
  EXPECT_EQ(table.NameText(6), "EMPTY");
}

}  // namespace
