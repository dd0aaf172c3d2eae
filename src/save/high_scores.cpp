/*
 * Keeps a score table ordered from best to worst and converts it to and from a packed record on
 * disk. A new result goes through Insert, whose returned position is what SetName takes; both
 * change memory only, so Save must follow. Loading does not sort, so Insert relies on the stored
 * order being descending.
 */
#include "save/high_scores.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "save/stored_form.h"

namespace {

constexpr const char* SCORES_FILE = "scores2.dat";

// Copies a fixed number of bytes without looking for a terminator, so name must be at least that
// long.
void SetEntry(SHighScoreEntry& entry, const char* name, int32_t score) {
  std::memcpy(entry.name, name, HIGH_SCORE_NAME_LENGTH);
  std::memset(entry.zero, 0, sizeof entry.zero);
  entry.score = score;
}

}  // namespace

CHighScores::CHighScores() { std::memset(entries, 0, sizeof entries); }

void CHighScores::Reset() {
  // Filled before loading, so a missing or short file leaves "EMPTY" with score 0 in the remaining
  // places.
  for (SHighScoreEntry& entry : entries) SetEntry(entry, "EMPTY", 0);
  Load();
}

void CHighScores::LoadFromStored(const void* stored, size_t size) {
  std::vector<uint8_t> record = DecodeStoredForm(stored, size);
  // The division drops an incomplete entry at the end.
  size_t whole = record.size() / HIGH_SCORE_ENTRY_SIZE;
  if (whole > HIGH_SCORES_COUNT) whole = HIGH_SCORES_COUNT;
  for (size_t i = 0; i < whole; ++i) {
    // The name is at offset 0, three filler bytes at 5 and the score at 8.
    const uint8_t* p = record.data() + i * HIGH_SCORE_ENTRY_SIZE;
    std::memcpy(entries[i].name, p, HIGH_SCORE_NAME_LENGTH);
    std::memcpy(entries[i].zero, p + 5, 3);
    entries[i].score = static_cast<int32_t>(ReadU32LE(p + 8));
  }
}

void CHighScores::Load() {
  std::vector<uint8_t> stored;
  if (ReadStoredFile(GetDataFilePath(SCORES_FILE), stored)) LoadFromStored(stored.data(), stored.size());
}

void CHighScores::GetRecord(uint8_t record[HIGH_SCORES_RECORD_SIZE]) const {
  for (int i = 0; i < HIGH_SCORES_COUNT; ++i) {
    uint8_t* p = record + i * HIGH_SCORE_ENTRY_SIZE;
    std::memcpy(p, entries[i].name, HIGH_SCORE_NAME_LENGTH);
    std::memcpy(p + 5, entries[i].zero, 3);
    WriteU32LE(p + 8, static_cast<uint32_t>(entries[i].score));
  }
}

void CHighScores::Save() const {
  uint8_t record[HIGH_SCORES_RECORD_SIZE];
  GetRecord(record);
  WriteStoredFile(GetDataFilePath(SCORES_FILE), record, sizeof record);
}

int32_t CHighScores::Insert(int32_t score) {
  int i = 0;
  while (i < HIGH_SCORES_COUNT && entries[i].score >= score) ++i;
  // Ties rank below older entries: with 900, 500, 100, a new 500 goes to index 2. A score that
  // beats no entry returns -1 and changes nothing.
  if (i == HIGH_SCORES_COUNT) return -1;
  // Runs from the end so each entry is copied before it is overwritten; the last one drops out.
  for (int j = HIGH_SCORES_COUNT - 1; j > i; --j) entries[j] = entries[j - 1];
  SetEntry(entries[i], "newus", score);
  return i;
}

void CHighScores::SetName(int32_t index, const char* name) {
  if (index < 0 || index >= HIGH_SCORES_COUNT || !name) return;
  char padded[HIGH_SCORE_NAME_LENGTH];
  // Longer names are cut and shorter ones filled with spaces.
  size_t length = strnlen(name, HIGH_SCORE_NAME_LENGTH);
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, name, length);
  std::memcpy(entries[index].name, padded, sizeof padded);
}

std::string CHighScores::RankText(int32_t index) { return std::to_string(index + 1); }

std::string CHighScores::NameText(int32_t index) const {
  const char* n = entries[index].name;
  char text[8];
  // A zero byte in a damaged name ends the text, as the display expects.
  std::snprintf(text, sizeof text, "%c%c%c%c%c", n[0], n[1], n[2], n[3], n[4]);
  return text;
}

std::string CHighScores::ScoreText(int32_t index) const {
  char text[16];
  // 1250 becomes "00001250". The longest int32_t takes 11 characters, which fits.
  std::snprintf(text, sizeof text, "%08d", entries[index].score);
  return text;
}
