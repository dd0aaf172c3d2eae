// Level files: the reader over a level that already holds values, then the
// writer, which must give back 2132 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SLevelFile level;
  level.theme = 7;
  if (ReadLevelFile(data, size, level) != ELevelRead::WrongMagic) {
    if (WriteLevelFile(level).size() != LEVEL_FILE_SIZE) std::abort();
  }
  return 0;
}
