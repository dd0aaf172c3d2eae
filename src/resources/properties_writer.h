// Builds "QXPRPS10" tuning files (tools, the data build, tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPropertiesWriter {
public:
  // Each appends one entry; false (nothing added) for a name or string
  // holding a NUL.
  bool AddInt(std::string_view name, int32_t value);
  bool AddReal(std::string_view name, float value);
  bool AddString(std::string_view name, std::string_view value);
  bool AddBool(std::string_view name, bool value);
  // An entry of any type byte with the given value bytes written as they are
  // (type 0 entries, unknown types, hand-made corner cases).
  bool AddRaw(uint8_t type, std::string_view name, const std::vector<uint8_t>& value);

  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  // The whole file: magic, then per entry the 4-byte head (type in byte 1),
  // the NUL-terminated name padded to 4, and the value padded to 4.
  std::vector<uint8_t> Build() const;
  // Writes Build() to path ("FX\..." names go under the data root), creating
  // missing folders.
  bool WriteFile(const std::string& path) const;

private:
  struct Entry {
    uint8_t type;
    std::string name;
    std::vector<uint8_t> value;
  };
  std::vector<Entry> entries_;
};
