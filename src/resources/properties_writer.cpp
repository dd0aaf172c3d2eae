/*
 * Collects named, typed entries and serialises them into the layout that CProperties reads. The
 * typed adders turn their value into bytes and go through AddRaw, which just stores them; head,
 * terminator and padding are added in Build, whose result WriteFile sends to disk.
 */
#include "resources/properties_writer.h"

#include <bit>
#include <cstring>

#include "resources/file_io.h"
#include "resources/properties.h"

namespace {

std::vector<uint8_t> BigEndian32(uint32_t v) {
  std::vector<uint8_t> out;
  AppendBE32(out, v);
  return out;
}

}  // namespace

bool CPropertiesWriter::AddRaw(uint8_t type, std::string_view name, const std::vector<uint8_t>& value) {
  // The reader ends a name at its first NUL, so one inside the name would make it look for the
  // value too early.
  if (name.find('\0') != std::string_view::npos) return false;
  entries_.push_back(Entry{type, std::string(name), value});
  return true;
}

bool CPropertiesWriter::AddInt(std::string_view name, int32_t value) {
  return AddRaw(PROP_TYPE_INT, name, BigEndian32(static_cast<uint32_t>(value)));
}

bool CPropertiesWriter::AddReal(std::string_view name, float value) {
  return AddRaw(PROP_TYPE_REAL, name, BigEndian32(std::bit_cast<uint32_t>(value)));
}

bool CPropertiesWriter::AddString(std::string_view name, std::string_view value) {
  if (value.find('\0') != std::string_view::npos) return false;
  std::vector<uint8_t> bytes(value.begin(), value.end());
  bytes.push_back(0);
  return AddRaw(PROP_TYPE_STRING, name, bytes);
}

bool CPropertiesWriter::AddBool(std::string_view name, bool value) {
  return AddRaw(PROP_TYPE_BOOL, name, BigEndian32(value ? 1u : 0u));
}

std::vector<uint8_t> CPropertiesWriter::Build() const {
  std::vector<uint8_t> out(8);
  std::memcpy(out.data(), "QXPRPS10", 8);
  // Entries go out in the order they were added. A name of five letters takes 4 + 5 + 1 = 10
  // bytes, padded to 12, and an int value brings the entry to 16.
  for (const Entry& e : entries_) {
    out.push_back(0);
    out.push_back(e.type);
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    PadTo4(out);
    out.insert(out.end(), e.value.begin(), e.value.end());
    PadTo4(out);
  }
  return out;
}

bool CPropertiesWriter::WriteFile(const std::string& path) const { return WriteGameFileWhole(path, Build()); }
