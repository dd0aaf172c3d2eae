/*
 * Converts a player file's record to its stored bytes and back, and moves those bytes to and from
 * disk. WriteStoredFile encodes in memory before it touches the disk, while ReadStoredFile hands
 * back raw bytes that the caller must still pass through DecodeStoredForm. Leftover temporary
 * files are cleared separately, by following each player file's link to its real folder.
 */
#include "save/stored_form.h"

#include <cstdio>

#include "core/log.h"
#include "platform/files.h"

std::vector<uint8_t> EncodeStoredForm(const void* record, size_t size) {
  const uint8_t* in = static_cast<const uint8_t*>(record);
  std::vector<uint8_t> out;
  // Only a first guess: 84 bytes reserve 95, and a record with more than eleven 0x0A bytes makes
  // the vector grow.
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
    // The bounds check keeps a 0x0D that is the last byte. A record 0D 0A is stored as 0D 0D 0A;
    // here the first 0D stays, the second is dropped, and 0D 0A comes back.
    if (in[i] == 0x0D && i + 1 < size && in[i + 1] == 0x0A) continue;  // the pair reads as its 0x0A
    out.push_back(in[i]);
  }
  return out;
}

std::string GetDataFilePath(const std::string& fileName) { return PlayerFilePath(fileName); }

bool ReadStoredFile(const std::string& path, std::vector<uint8_t>& stored) {
  stored.clear();
  FILE* f = OpenRegularFile(path, "rb");
  if (!f) return false;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) stored.insert(stored.end(), buffer, buffer + n);
  // fread returns 0 both at the end and on an error, so ferror must tell them apart before the
  // file is closed.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) stored.clear();
  return ok;
}

bool WriteStoredFile(const std::string& path, const void* record, size_t size) {
  std::vector<uint8_t> stored = EncodeStoredForm(record, size);
  if (WriteFileAtomic(path, stored.data(), stored.size())) return true;
  std::string target = LinkTarget(path);
  if (target != path)
    LogMessageFormat("WARNING: %s links to %s, which cannot be written: the link is kept", path.c_str(), target.c_str());
  return false;
}

void RemoveStalePlayerTempFiles() {
  const std::vector<std::string> names = {"option.dat", "scores2.dat", "hints.dat"};
  std::string folder = PlayerFolder();
  RemoveStaleTempFiles(folder, names);
  // A player file kept elsewhere through a link is written beside its target.
  for (const std::string& name : names) {
    std::string path = folder + "/" + name, target = LinkTarget(path);
    if (target == path) continue;
    size_t slash = target.rfind('/');
    // "/option.dat" has its slash at 0, so one character is kept to give "/" instead of an empty
    // folder.
    std::string targetFolder = slash == std::string::npos ? "." : target.substr(0, slash ? slash : 1);
    RemoveStaleTempFiles(targetFolder, {target.substr(slash == std::string::npos ? 0 : slash + 1)});
  }
}
