// Shared by the readers and writers of the game's own file formats.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// name is an "FX\..." name (under the data root) or a disk path. The old file
// is replaced only once the new one is whole.
bool WriteGameFileWhole(const std::string& name, const std::vector<uint8_t>& bytes);

// An open file that closes itself.
struct SFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, SFileCloser>;

// Length of an open file, leaving it positioned at its start; false when it
// cannot be told or is 2 GB or more (the formats count in 32 bits).
bool FileLength(FILE* file, size_t& length);

// Byte helpers of the game's own formats: big-endian numbers, 4-byte records.
inline void AppendBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void AppendBE32(std::vector<uint8_t>& out, uint32_t v) {
  AppendBE16(out, static_cast<uint16_t>(v >> 16));
  AppendBE16(out, static_cast<uint16_t>(v));
}
inline void PadTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}
