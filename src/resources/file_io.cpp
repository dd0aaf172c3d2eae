/*
 * Finds a game name's place on disk before replacing that file, and measures open files by seeking
 * to the end and back.
 */
#include "resources/file_io.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

bool WriteGameFileWhole(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string disk = ResolveGamePath(name);
  std::filesystem::path parent = std::filesystem::path(disk).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    // An error here is dropped: the result comes from the write alone.
    std::filesystem::create_directories(parent, ec);
  }
  return WriteFileAtomic(disk, bytes.data(), bytes.size());
}

bool FileLength(FILE* file, size_t& length) {
  long end = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
  // A length of exactly 0x7FFFFFFF still passes.
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0 || static_cast<unsigned long>(end) > 0x7FFFFFFFul)
    return false;
  length = static_cast<size_t>(end);
  return true;
}
