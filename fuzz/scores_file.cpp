// "scores2.dat" bytes: any file must load, display and take a new score
// without a fault, and what it saves must read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "save/high_scores.h"
#include "save/stored_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CHighScores table;
  table.Reset();
  table.LoadFromStored(data, size);
  for (int i = 0; i < HIGH_SCORES_COUNT; ++i) {
    if (table.NameText(i).size() > HIGH_SCORE_NAME_LENGTH) std::abort();
    table.ScoreText(i);
  }
  int32_t score = size >= 4 ? static_cast<int32_t>(ReadU32LE(data)) : 500;
  int32_t index = table.Insert(score);
  if (index < -1 || index >= HIGH_SCORES_COUNT) std::abort();
  if (index >= 0) table.SetName(index, "ABCDE");

  uint8_t record[HIGH_SCORES_RECORD_SIZE];
  table.GetRecord(record);
  std::vector<uint8_t> stored = EncodeStoredForm(record, sizeof record);
  CHighScores reread;
  reread.LoadFromStored(stored.data(), stored.size());
  uint8_t again[HIGH_SCORES_RECORD_SIZE];
  reread.GetRecord(again);
  if (std::memcmp(record, again, sizeof record) != 0) std::abort();
  return 0;
}
