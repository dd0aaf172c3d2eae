// Hints triggered by game events: the events table "HELP\game_events_table.txt"
// of others.pack says which help page belongs to which event, "hints.dat" in
// the player folder remembers the coin, letter and item hints already shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/memmain.h"

class CPack;
class CResources;

// Item codes are bytes of the level file; a table line naming a larger code
// names no item and would only grow the shown flags.
constexpr int32_t GAME_EVENTS_MAX_ITEM_CODE = 255;
// A table line ends at CR LF or after this many characters.
constexpr size_t GAME_EVENTS_LINE_LENGTH = 256;

struct SHintRecord {
  std::string label;  // kept from the table, not used by the game
  std::string page;   // text-page file of others.pack
  uint8_t shown = 0;
  int32_t key = 0;
};

struct STimedHintRecord : SHintRecord {
  int32_t delay = 0;  // milliseconds of the running phase
};

class CGameEvents : public CMemMain {
public:
  // ReadHints, then the events table from the others pack.
  void LoadGameEvents(CResources* resources);
  void LoadGameEvents(const CPack* others);
  // Processes an events table held in memory (tests, fuzzing).
  void LoadEventsTable(const void* text, size_t size);

  void ReadHints();
  // The same from the bytes of a hints file (stored form).
  void ReadHintsFromStored(const void* stored, size_t size);
  // Writes "hints.dat"; a failed write leaves the old file as it was.
  void WriteHints() const;
  // The record WriteHints stores, before its stored form.
  std::vector<uint8_t> GetHintsRecord() const;

  // The intro hint of a level, once per run; empty when none or help is off.
  std::string GetCaptionHint(int32_t key);
  void OnTakeBonus(int32_t code);
  void OnTakeCoin();
  void OnTakeLetter();
  void CheckTime(int32_t level, int32_t elapsed);
  // The oldest queued page name, or an empty text.
  std::string PopHint();

  uint8_t IsCoinShown() const { return coinShown; }
  uint8_t IsLetterShown() const { return letterShown; }
  const std::string& GetCoinPage() const { return coinPage; }
  const std::string& GetLetterPage() const { return letterPage; }
  const std::map<int32_t, SHintRecord>& GetCaptionHints() const { return captionHints; }
  const std::map<int32_t, SHintRecord>& GetBonusHints() const { return bonusHints; }
  const std::map<int32_t, std::vector<STimedHintRecord>>& GetTimedHints() const { return timedHints; }
  const std::vector<uint8_t>& GetBonusShown() const { return bonusShown; }
  size_t GetQueueSize() const { return queue.size(); }

private:
  void ProcessLine(const std::string& line);

  uint8_t coinShown = 0;
  uint8_t letterShown = 0;
  std::string coinPage;
  std::string letterPage;
  std::map<int32_t, SHintRecord> captionHints;
  std::map<int32_t, SHintRecord> bonusHints;
  std::map<int32_t, std::vector<STimedHintRecord>> timedHints;
  std::deque<std::string> queue;
  std::vector<uint8_t> bonusShown;  // one flag per item code
};

// The program's one game-events object.
extern CGameEvents* const pGameEvents;
