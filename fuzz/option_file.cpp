// "option.dat" bytes: any file must load without a fault and give a campaign
// index inside the campaign; the stored form must round-trip what it encodes.
#include <cstdint>
#include <cstdlib>

#include "save/game_property.h"
#include "save/stored_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGameProperty property;
  property.LoadFromStored(data, size);
  int32_t index = property.GetMaxAvailableLevelIndex();
  if (index < 0 || index > GAME_PROPERTY_MAX_LEVEL_INDEX) std::abort();
  uint8_t record[GAME_PROPERTY_RECORD_SIZE];
  property.GetRecord(record);

  std::vector<uint8_t> stored = EncodeStoredForm(data, size);
  if (DecodeStoredForm(stored.data(), stored.size()) != std::vector<uint8_t>(data, data + size)) std::abort();
  return 0;
}
