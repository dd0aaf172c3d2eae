// Builds "QXPACK20" packs (tools, the data build, tests). Entry data is
// written as given: .img entries must already be in their big-endian file form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPackWriter {
public:
  // Appends an entry; false (and nothing added) for a name holding a NUL or
  // data too large for the 32-bit size field.
  bool Add(std::string_view name, const void* data, size_t size);
  bool Add(std::string_view name, const std::vector<uint8_t>& data) {
    return Add(name, data.data(), data.size());
  }
  bool Add(std::string_view name, std::string_view text) { return Add(name, text.data(), text.size()); }

  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  // The whole file: magic, then each entry (name, NUL, zero bytes to a multiple
  // of 4, big-endian size, a zero reserved word, data, zero bytes to a multiple of 4).
  std::vector<uint8_t> Build() const;
  // Writes Build() to path ("FX\..." names go under the data root), creating
  // missing folders; the old file is replaced only once the new one is whole.
  bool WriteFile(const std::string& path) const;

private:
  struct Entry {
    std::string name;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries_;
};
