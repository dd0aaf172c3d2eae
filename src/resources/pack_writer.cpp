/*
 * Collects copies of names and data, then lays them out in the order they were added, in the form
 * CPack reads.
 */
#include "resources/pack_writer.h"

#include <cstring>

#include "resources/file_io.h"

bool CPackWriter::Add(std::string_view name, const void* data, size_t size) {
  // A reader ends the name at its first NUL, so one inside would misplace the size field.
  if (name.find('\0') != std::string_view::npos) return false;
  if (size > 0xFFFFFFFFu || (size && !data)) return false;
  Entry e;
  e.name.assign(name);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (size) e.data.assign(bytes, bytes + size);
  entries_.push_back(std::move(e));
  return true;
}

std::vector<uint8_t> CPackWriter::Build() const {
  size_t total = 8;
  // An upper bound: the NUL and its padding take up to 4 bytes, the two words 8, the tail padding
  // up to 3.
  for (const Entry& e : entries_) total += e.name.size() + 4 + 8 + e.data.size() + 3;
  std::vector<uint8_t> out;
  out.reserve(total);
  out.resize(8);
  std::memcpy(out.data(), "QXPACK20", 8);
  for (const Entry& e : entries_) {
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    PadTo4(out);
    AppendBE32(out, static_cast<uint32_t>(e.data.size()));
    AppendBE32(out, 0);
    out.insert(out.end(), e.data.begin(), e.data.end());
    PadTo4(out);
  }
  return out;
}

bool CPackWriter::WriteFile(const std::string& path) const { return WriteGameFileWhole(path, Build()); }
