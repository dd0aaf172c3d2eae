// Pack reader on arbitrary bytes: load, then look up and read every entry.
#include <cstddef>
#include <cstdint>

#include "core/log.h"
#include "resources/pack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogOpen("/dev/null");
  return 0;
}

// The reader is static, so each input is loaded into the object the previous one left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CPack pack;
  if (!pack.LoadFromMemory(data, size, "fuzz.pack")) return 0;
  unsigned sum = 0;
  for (int i = 0; i < pack.GetFilesCount(); ++i) {
    const char* name = pack.GetFileName(i);
    int found = pack.FindFile(name);
    // With the same name at entries 0 and 2, looking up entry 2 may give 0; a miss or a later
    // index traps.
    if (found < 0 || found > i) __builtin_trap();
    const uint8_t* bytes = pack.GetFileData(i);
    for (uint32_t k = 0; k < pack.GetFileSize(i); ++k) sum += bytes[k];
  }
  return static_cast<int>(sum & 0);
}
