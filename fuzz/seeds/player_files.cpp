// Writes the player files the game makes, in their stored form, as seeds for
// the fuzzers of those files: "option.dat" fresh and with the campaign open,
// "scores2.dat" fresh and with two games entered, "hints.dat" fresh and with
// the hints of the events table (given as the second argument) shown.
// Usage: seed_player_files OUT_DIR [game_events_table.txt]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hints/game_events.h"
#include "save/game_property.h"
#include "save/high_scores.h"
#include "save/stored_form.h"

namespace {

bool Write(const std::string& path, const void* record, size_t size) {
  const std::vector<uint8_t> stored = EncodeStoredForm(record, size);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(stored.data(), 1, stored.size(), f) == stored.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [game_events_table.txt]\n", argv[0]);
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";
  bool ok = true;

  CGameProperty property;
  uint8_t option[GAME_PROPERTY_RECORD_SIZE];
  property.GetRecord(option);
  ok &= Write(out + "option_fresh.dat", option, sizeof option);
  property.RaiseMaxAvailableLevelIndex(124);
  property.SetHelpEnabled(false);
  property.GetRecord(option);
  ok &= Write(out + "option_open.dat", option, sizeof option);

  CHighScores scores;
  uint8_t table[HIGH_SCORES_RECORD_SIZE];
  scores.GetRecord(table);
  ok &= Write(out + "scores2_fresh.dat", table, sizeof table);
  scores.SetName(scores.Insert(123456), "ZANDR");
  scores.SetName(scores.Insert(700), "AB");
  scores.GetRecord(table);
  ok &= Write(out + "scores2_played.dat", table, sizeof table);

  CGameEvents events;
  std::vector<uint8_t> hints = events.GetHintsRecord();
  ok &= Write(out + "hints_fresh.dat", hints.data(), hints.size());
  if (argc > 2) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    events.LoadEventsTable(text.data(), text.size());
    for (int32_t code = 1; code <= 15; ++code) events.OnTakeBonus(code);
    events.OnTakeCoin();
    events.OnTakeLetter();
    while (!events.PopHint().empty()) {
    }
    hints = events.GetHintsRecord();
    ok &= Write(out + "hints_shown.dat", hints.data(), hints.size());
  }
  return ok ? 0 : 1;
}
