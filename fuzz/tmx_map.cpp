// Tiled maps (zandrel-tool level import-tmx): the XML and JSON readers, every
// layer encoding and the level built from them. An external tileset named by
// the map reads as the input itself, so the tileset readers are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/level_file.h"
#include "tmx/tmx_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TmxFileReader readFile = [&](const std::string&, std::string& out) {
    out = bytes;
    return true;
  };
  SLevelFile level;
  STmxReadResult r = ReadTmxLevel(bytes, readFile, level);
  if (r.ok == !r.error.empty()) std::abort();
  if (r.ok && WriteLevelFile(level).size() != LEVEL_FILE_SIZE) std::abort();
  return 0;
}
