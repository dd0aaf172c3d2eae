// Tuning-value reader on arbitrary bytes, resolving the game's name table.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "resources/properties.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogOpen("/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One object serves all inputs, so a load starts on whatever the last one left.
  static CProperties props;
  if (!props.LoadFromMemory(data, size, "fuzz.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT)) return 0;
  size_t sum = 0;
  // Sums as size_t, where a negative integer wraps harmlessly; reals join only as a comparison,
  // since casting NaN or a huge float would be undefined.
  for (int i = 0; i < SCR_PROPS_COUNT; ++i)
    sum += static_cast<size_t>(props.GetInt(i)) + std::strlen(props.GetString(i)) + props.GetBool(i) +
           static_cast<size_t>(props.GetReal(i) != 0.0f);
  return static_cast<int>(sum & 0);
}
