// The seven best games, best first, kept in "scores2.dat" in the player folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/memmain.h"

constexpr int HIGH_SCORES_COUNT = 7;
constexpr int HIGH_SCORE_NAME_LENGTH = 5;
constexpr size_t HIGH_SCORE_ENTRY_SIZE = 12;
constexpr size_t HIGH_SCORES_RECORD_SIZE = HIGH_SCORES_COUNT * HIGH_SCORE_ENTRY_SIZE;  // 84

struct SHighScoreEntry {
  char name[HIGH_SCORE_NAME_LENGTH];  // no terminator
  uint8_t zero[3];
  int32_t score;
};

class CHighScores : public CMemMain {
public:
  CHighScores();

  // Every entry "EMPTY" with 0, then Load.
  void Reset();
  // Reads "scores2.dat": only the whole entries the file holds replace the
  // table's; a missing file changes nothing.
  void Load();
  // Writes the 84 bytes; a failed write leaves the old file as it was.
  void Save() const;

  // The same from the file's bytes (stored form), for tests and fuzzing.
  void LoadFromStored(const void* stored, size_t size);
  // The 84-byte record as Save writes it before its stored form.
  void GetRecord(uint8_t record[HIGH_SCORES_RECORD_SIZE]) const;

  // Index 0 to 6 of the new entry "newus", or -1 when the score is not high enough.
  int32_t Insert(int32_t score);
  // Copies five characters (a shorter name is padded with spaces).
  void SetName(int32_t index, const char* name);

  const SHighScoreEntry& GetEntry(int32_t index) const { return entries[index]; }
  // Display texts of a row: "1" to "7", the five name characters, "%08d".
  static std::string RankText(int32_t index);
  std::string NameText(int32_t index) const;
  std::string ScoreText(int32_t index) const;

private:
  SHighScoreEntry entries[HIGH_SCORES_COUNT];
};
