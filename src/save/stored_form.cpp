/*
 * Turns records into their stored bytes and back, and moves those bytes to and from disk.
 * WriteStoredFile encodes by itself, but ReadStoredFile does not decode, so its caller must pass
 * the bytes to DecodeStoredForm.
 */
#include "save/stored_form.h"

#include <cstdio>

#include "platform/files.h"

std::vector<uint8_t> EncodeStoredForm(const void* record, size_t size) {
  const uint8_t* in = static_cast<const uint8_t*>(record);
  std::vector<uint8_t> out;
  // Only a guess at the growth: 84 bytes reserve 95, while 84 bytes of 0x0A would need 168.
  out.reserve(size + size / 8 + 1);
  for (size_t i = 0; i < size; ++i) {
    if (in[i] == 0x0A) out.push_back(0x0D);
    out.push_back(in[i]);
  }
  return out;
}

std::vector<uint8_t> DecodeStoredForm(const void* stored, size_t size) {
  const uint8_t* in = static_cast<const uint8_t*>(stored);
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    // Only the 0x0D right before 0x0A goes, so 0D 0D 0A reads as 0D 0A.
    if (in[i] == 0x0D && i + 1 < size && in[i + 1] == 0x0A) continue;  // the pair reads as its 0x0A
    out.push_back(in[i]);
  }
  return out;
}

std::string GetDataFilePath(const std::string& fileName) { return PlayerFilePath(fileName); }

bool ReadStoredFile(const std::string& path, std::vector<uint8_t>& stored) {
  stored.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) stored.insert(stored.end(), buffer, buffer + n);
  // fread returns 0 at the end and on an error alike; an empty file gives true.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) stored.clear();
  return ok;
}

bool WriteStoredFile(const std::string& path, const void* record, size_t size) {
  std::vector<uint8_t> stored = EncodeStoredForm(record, size);
  return WriteFileAtomic(path, stored.data(), stored.size());
}
