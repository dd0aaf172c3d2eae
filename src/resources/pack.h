// Pack archives ("QXPACK20"): read whole into memory, entries found by exact name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/memmain.h"

constexpr int PACK_MAX_FILES = 2048;
// Name index: open addressing over twice the entries, so a lookup probes a
// few slots instead of comparing every name.
constexpr int PACK_INDEX_SLOTS = 2 * PACK_MAX_FILES;

// How loading puts an entry into native byte order. A name whose first ".img"
// is at its very end is a picture: all its 16-bit words are swapped, or only
// the 8-byte header when the name holds "\m_" (a mask, whose pixels are bytes).
enum class EImageConversion { None, HeaderOnly, AllWords };
EImageConversion ImageConversionFor(const char* entryName);

class CPack : public CMemMain {
public:
  CPack();
  ~CPack();
  CPack(const CPack&) = delete;
  CPack& operator=(const CPack&) = delete;

  // Reads the pack at path ("FX\game.pack", or a path on disk); true on success.
  // On failure the pack is left empty. With quietFailure a failed load
  // writes nothing to the log (a retry of a pack already reported).
  bool Load(const char* path, bool quietFailure = false);
  // The same from bytes already in memory (tools, tests, fuzzing); name is
  // what the log lines call it.
  bool LoadFromMemory(const void* bytes, size_t size, const char* name);

  // First entry whose stored name equals name byte for byte, or -1.
  int FindFile(const char* name) const;
  uint8_t* GetFileData(int index) const;     // null out of range
  uint32_t GetFileSize(int index) const;     // 0 out of range
  const char* GetFileName(int index) const;  // null out of range
  int GetFilesCount() const { return filesCount; }

private:
  bool LoadFile(const char* path);
  void Free();
  // Logs the download line, builds the entry table and logs the count. A
  // tail that is no whole entry is left out with one warning.
  bool Finish(const char* name, uint32_t startClock);
  bool BuildTable(const char* name);
  // Adds entry i to the name index unless an earlier entry has its name.
  void IndexEntry(int i);

  uint8_t* data = nullptr;  // the file less its 8-byte magic
  uint32_t blockSize = 0;
  int32_t filesCount = 0;
  const char* names[PACK_MAX_FILES] = {};
  uint8_t* datas[PACK_MAX_FILES] = {};
  uint32_t sizes[PACK_MAX_FILES] = {};
  int16_t index[PACK_INDEX_SLOTS];  // entry numbers, -1 for an empty slot
};
