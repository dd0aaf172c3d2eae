// "HELP\game_events_table.txt" bytes: any table must load and drive every
// hook without a fault; item flags stay within a byte's codes.
#include <cstdint>
#include <cstdlib>

#include "hints/game_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGameEvents events;
  events.LoadEventsTable(data, size);
  if (events.GetBonusShown().size() > static_cast<size_t>(GAME_EVENTS_MAX_ITEM_CODE) + 1) std::abort();
  for (int32_t key = -1; key <= 130; ++key) events.GetCaptionHint(key);
  for (int32_t code = -1; code <= 16; ++code) events.OnTakeBonus(code);
  for (const auto& [code, record] : events.GetBonusHints()) events.OnTakeBonus(code);
  events.OnTakeCoin();
  events.OnTakeLetter();
  for (const auto& [level, records] : events.GetTimedHints()) events.CheckTime(level, 0x7FFFFFFF);
  while (events.GetQueueSize() > 0) events.PopHint();
  events.GetHintsRecord();
  return 0;
}
