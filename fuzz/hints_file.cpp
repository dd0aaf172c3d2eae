// "hints.dat" bytes: any file must load without a fault or an allocation
// beyond what it holds, and what it saves must read back the same.
#include <cstdint>
#include <cstdlib>

#include "hints/game_events.h"
#include "save/stored_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGameEvents events;
  events.ReadHintsFromStored(data, size);
  if (events.GetBonusShown().size() > size) std::abort();
  events.OnTakeCoin();
  events.OnTakeLetter();

  std::vector<uint8_t> record = events.GetHintsRecord();
  std::vector<uint8_t> stored = EncodeStoredForm(record.data(), record.size());
  CGameEvents reread;
  reread.ReadHintsFromStored(stored.data(), stored.size());
  if (reread.GetHintsRecord() != record) std::abort();
  return 0;
}
