/*
 * Reads a pack into one heap block and builds a table of entries whose names and data point
 * straight into it. Load and LoadFromMemory both empty the pack, check the magic, copy the rest
 * and hand over to Finish. BuildTable then walks the block, byte-swaps pictures in place and
 * indexes the names for FindFile. Pointers from the getters therefore die with the next load or
 * the pack itself. Log lines go through PackLine, which a quiet load diverts.
 */
#include "resources/pack.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "resources/file_io.h"

namespace {

constexpr char PACK_MAGIC[8] = {'Q', 'X', 'P', 'A', 'C', 'K', '2', '0'};

// Rounds up to a multiple of 4: 6 gives 8, 8 stays 8. In 64 bits the added 3 cannot wrap for a
// 32-bit offset.
uint64_t Align4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Swaps in place and unconditionally, so a second run would undo the first. An odd last byte stays
// as it is.
void SwapWords(uint8_t* p, uint32_t bytes) {
  for (uint32_t i = 0; i + 1 < bytes; i += 2) {
    uint8_t t = p[i];
    p[i] = p[i + 1];
    p[i + 1] = t;
  }
}

// While a quiet load runs on this thread, its lines wait here: written if
// the load succeeds, dropped if it fails (a retry of a pack that keeps
// failing says nothing new).
struct SHeldLine {
  // True goes to LogMessage, false to LogLine.
  bool message;
  std::string text;
};
// Points at a vector on the stack of Load and is null outside a quiet load. Being per thread, it
// leaves loads on other threads logging directly.
thread_local std::vector<SHeldLine>* tHeldLines = nullptr;

void PackLine(bool message, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Text beyond 1023 characters is cut by vsnprintf.
void PackLine(bool message, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (tHeldLines)
    tHeldLines->push_back({message, text});
  else if (message)
    LogMessage(text);
  else
    LogLine(text);
}

}  // namespace

// The mask test needs the backslash: "GFX\m_a.img" is HeaderOnly, while a bare "m_a.img" is
// AllWords. "a.img.img" gives None, since its first ".img" is not at the end.
EImageConversion ImageConversionFor(const char* entryName) {
  const char* ext = entryName ? std::strstr(entryName, ".img") : nullptr;
  if (!ext || ext[4] != '\0') return EImageConversion::None;
  return std::strstr(entryName, "\\m_") ? EImageConversion::HeaderOnly : EImageConversion::AllWords;
}

// Bytes of 0xFF make each int16_t slot -1, the empty mark that IndexEntry and FindFile stop at.
CPack::CPack() { std::memset(index, 0xFF, sizeof index); }
CPack::~CPack() { Free(); }

namespace {

// FNV-1a over the name's bytes.
uint32_t NameHash(const char* name) {
  uint32_t h = 2166136261u;
  // Reading through unsigned char keeps bytes above 127 from being sign-extended into the hash.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = (h ^ *p) * 16777619u;
  return h;
}

}  // namespace

// Probes onward from the hash slot, wrapping from the last slot to 0. The loop ends because at
// most half of the slots can be filled.
void CPack::IndexEntry(int i) {
  for (uint32_t slot = NameHash(names[i]) % PACK_INDEX_SLOTS;; slot = (slot + 1) % PACK_INDEX_SLOTS) {
    if (index[slot] < 0) {
      index[slot] = static_cast<int16_t>(i);
      return;
    }
    if (std::strcmp(names[index[slot]], names[i]) == 0) return;  // the first entry of a name wins
  }
}

void CPack::Free() {
  std::memset(index, 0xFF, sizeof index);
  delete[] data;
  data = nullptr;
  blockSize = 0;
  filesCount = 0;
  std::memset(names, 0, sizeof names);
  std::memset(datas, 0, sizeof datas);
  std::memset(sizes, 0, sizeof sizes);
}

bool CPack::Load(const char* path, bool quietFailure) {
  if (!quietFailure) return LoadFile(path);
  std::vector<SHeldLine> held;
  tHeldLines = &held;
  bool ok = LoadFile(path);
  // Cleared before the replay, so no pointer to the local vector outlives this call.
  tHeldLines = nullptr;
  if (ok)
    for (const SHeldLine& line : held) line.message ? LogMessage(line.text) : LogLine(line.text);
  return ok;
}

bool CPack::LoadFile(const char* path) {
  Free();
  if (!path) path = "";
  PackLine(false, "Load pack %s...", path);
  try {
    FilePtr file(OpenGameFile(path, "rb"));
    if (!file) {
      PackLine(true, "ERROR: can not open pack %s", path);
      return false;
    }
    size_t length = 0;
    if (!FileLength(file.get(), length)) {
      PackLine(true, "ERROR: can not read pack %s", path);
      return false;
    }
    uint32_t startClock = PlatformClock();
    char magic[sizeof PACK_MAGIC];
    if (length < sizeof magic ||
        std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic ||
        std::memcmp(magic, PACK_MAGIC, sizeof magic) != 0) {
      PackLine(true, "ERROR: file isn't QXPACK20");
      return false;
    }
    // The length is at least 8 and under 2 GB here, so neither the cast nor the subtraction wraps.
    // A file of just the magic gives 0 and loads as a pack without entries.
    uint32_t size = static_cast<uint32_t>(length) - sizeof PACK_MAGIC;
    data = new uint8_t[size ? size : 1];
    // The block is owned by the pack before the read, so Free can drop it after a short one.
    blockSize = size;
    if (std::fread(data, 1, size, file.get()) != size) {
      Free();
      PackLine(true, "ERROR: can not read pack %s", path);
      return false;
    }
    return Finish(path, startClock);
  } catch (...) {
    Free();
    PackLine(true, "ERROR: kPk_ExceptionAll in CPack::Load(char*)");
    return false;
  }
}

// The bytes are copied, so the caller may release them afterwards. They must not come from this
// pack's own block, which Free deletes first.
bool CPack::LoadFromMemory(const void* bytes, size_t size, const char* name) {
  Free();
  if (!name) name = "";
  PackLine(false, "Load pack %s...", name);
  try {
    uint32_t startClock = PlatformClock();
    if (!bytes || size < sizeof PACK_MAGIC || std::memcmp(bytes, PACK_MAGIC, sizeof PACK_MAGIC) != 0) {
      PackLine(true, "ERROR: file isn't QXPACK20");
      return false;
    }
    // The same 2 GB limit as for files; it also keeps the size logged in Finish within an int.
    if (size > 0x7FFFFFFFu) {
      PackLine(true, "ERROR: can not read pack %s", name);
      return false;
    }
    uint32_t block = static_cast<uint32_t>(size - sizeof PACK_MAGIC);
    data = new uint8_t[block ? block : 1];
    blockSize = block;
    if (block) std::memcpy(data, static_cast<const uint8_t*>(bytes) + sizeof PACK_MAGIC, block);
    return Finish(name, startClock);
  } catch (...) {
    Free();
    PackLine(true, "ERROR: kPk_ExceptionAll in CPack::Load(char*)");
    return false;
  }
}

bool CPack::Finish(const char* name, uint32_t startClock) {
  // Unsigned subtraction survives a clock wrap: from 4294967000 to 204 is 500 ms.
  double seconds = static_cast<uint32_t>(PlatformClock() - startClock) / 1000.0;
  PackLine(false, "Download complete. Time %2.4f. Size %i", seconds, static_cast<int>(blockSize + 8));
  if (!BuildTable(name)) {
    Free();
    return false;
  }
  PackLine(false, "Files count %i", filesCount);
  return true;
}

// Example: the name "a.img" at 0 ends with its NUL at 5, so the size is read at 8 and the data
// starts at 16. With size 10 the next entry begins at 28, which is 26 rounded up.
bool CPack::BuildTable(const char* name) {
  filesCount = 0;
  uint64_t pos = 0;
  while (pos < blockSize) {
    if (filesCount == PACK_MAX_FILES) {
      PackLine(true, "WARNING: pack %s holds more than %d files, the rest are ignored", name,
                       PACK_MAX_FILES);
      break;
    }
    // Bytes after the last whole entry (padding from a copy tool, a cut
    // download) are no entry: the whole ones before them stay usable.
    const uint64_t entryStart = pos;
    auto strayTail = [&] {
      PackLine(true, "WARNING: pack %s ends with %u bytes that are no whole entry: the %i entries before them are kept",
                       name, static_cast<unsigned>(blockSize - entryStart), filesCount);
      // Still a success, even when no entry was found before the tail.
      return true;
    };
    const char* entryName = reinterpret_cast<const char*>(data + pos);
    const void* nul = std::memchr(entryName, 0, blockSize - pos);
    if (!nul) return strayTail();
    pos = Align4(static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - data) + 1);
    // Rounding up may have carried pos past the block; in 64 bits the sum cannot wrap.
    if (pos + 8 > blockSize) return strayTail();
    uint32_t size = ReadBE32(data + pos);
    uint64_t start = pos + 8;
    // Compared with the room left, which the check above keeps from going negative, so a huge size
    // is caught without overflow.
    if (size > blockSize - start) return strayTail();
    names[filesCount] = entryName;
    datas[filesCount] = data + start;
    sizes[filesCount] = size;
    // Pictures are stored big-endian; converting once lets images point
    // straight into the block.
    switch (ImageConversionFor(entryName)) {
      case EImageConversion::HeaderOnly: SwapWords(data + start, size < 8 ? size : 8); break;
      case EImageConversion::AllWords: SwapWords(data + start, size); break;
      case EImageConversion::None: break;
    }
    // Reads names[filesCount], so it must follow the assignments above. A duplicate name still
    // gets its own number, reachable by index but not through FindFile.
    IndexEntry(filesCount);
    ++filesCount;
    // If the last entry lacks its padding, pos lands beyond the block and the loop simply ends.
    pos = Align4(start + size);
  }
  return true;
}

// An empty slot proves the name absent, because entries are never removed one by one and so leave
// no gaps in a probe run.
int CPack::FindFile(const char* name) const {
  if (!name || filesCount == 0) return -1;
  for (uint32_t slot = NameHash(name) % PACK_INDEX_SLOTS; index[slot] >= 0; slot = (slot + 1) % PACK_INDEX_SLOTS)
    if (std::strcmp(names[index[slot]], name) == 0) return index[slot];
  return -1;
}

uint8_t* CPack::GetFileData(int index) const {
  return index >= 0 && index < filesCount ? datas[index] : nullptr;
}

uint32_t CPack::GetFileSize(int index) const {
  return index >= 0 && index < filesCount ? sizes[index] : 0;
}

const char* CPack::GetFileName(int index) const {
  return index >= 0 && index < filesCount ? names[index] : nullptr;
}
