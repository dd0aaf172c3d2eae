/*
 * Turns a binary table of named, typed values into slots that are read by name index. Both loaders
 * put the bytes in buffer and call Parse, which checks the magic, lets ScanEntries index the
 * entries in place, then matches the caller's names against that index and fills values[]. The
 * entries point into buffer and go with it, while values[] holds copies that Release does not
 * touch, so the getters still answer after a Release or a load that failed before matching.
 */
#include "resources/properties.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "platform/files.h"
#include "resources/file_io.h"

// Position is the lookup key: each string must sit at the index of its enumerator in EScrProps, so
// HERO_RUN_VX, value 3, has to stay fourth. The text is compared exactly with the names in the
// file, spelling and case included.
const char* const pszSCRPropsNames[SCR_PROPS_COUNT] = {
    "",
    "HERO_SPEED_RUN_VX",
    "HERO_JUMPER_JUMP_VY",
    "HERO_RUN_VX",
    "HERO_FLY_VX",
    "HERO_JUMP_TIME",
    "HERO_JUMP_VY",
    "HERO_STAY_BEGIN_TIME",
    "HERO_BONUS_SPEED_TIME",
    "HERO_BONUS_FIRE_TIME",
    "HERO_BONUS_SHIELD_TIME",
    "HERO_BONUS_JUMP_TIME",
    "HERO_BORN_SHIELD_TIME",
    "HERO_BONUS_MAGIC_COUNT",
    "HERO_BONUS_MAGIC_PERIOD",
    "MA1_RUN_VX",
    "MA1_JUMP_VX",
    "MA1_JUMP_VX_2",
    "MA2_RUN_VX",
    "MA3_RUN_VX",
    "MA3_STAY_TIME",
    "MP2_RUN_VX",
    "MP2_STAY_TIME",
    "MF1_FLY_V",
    "MF2_BOTTOM_LINE",
    "MF2_FLY_V",
    "MF2_BOMB_PERIOD",
    "MALL_MAGNET",
    "MALL_FREEZE_TIME",
    "MALL_NAGNET_TIME",
    "MP1_RUN_VX",
    "MONSTER_SPRITE_SPEED",
    "MONSTER_SPRITE_BORN_PERIOD",
    "BOMB_APEARANCE_PERIOD",
    "BONUS_APEARANCE_PERIOD",
    "BOMB_LIVE_TIME",
    "COIN_LIVE_TIME",
    "BONUS_LIVE_TIME",
    "LETTER_APEARANCE_FREQ",
    "PERSONAGE_JUMP_1",
    "PERSONAGE_JUMP_2",
    "BONUS_LEVEL_COIN_APEARANCE_PERIOD",
    "BONUS_LEVEL_TIME",
    "BOSS_01_LIVES",
    "BOSS_01_SPEED",
    "BOSS_02_LIVES",
    "BOSS_02_SPEED",
    "BOSS_03_LIVES",
    "BOSS_03_APEARANCE_PERIOD",
    "BOSS_03_MONSTERS_COUNT",
    "BOSS_04_LIVES",
    "BOSS_04_STAY_TIME",
    "BOSS_05_LIVES",
    "BOSS_05_SPEED",
    "BOSS_05_MONSTERS_COUNT",
    "FIREBALL_AIMING",
    "BOSS_MONSTER_FLY_VX",
    "BOSS_MONSTER_FLY_VY",
};

namespace {

constexpr char PROPS_MAGIC[8] = {'Q', 'X', 'P', 'R', 'P', 'S', '1', '0'};
constexpr const char* EXCEPTION_LINE =
    "ERROR: kPk_ExceptionAll in CProperties::LoadFromFile(char*, char**, int)";

// Rounds up to a multiple of 4 and leaves multiples alone: 18 becomes 20, 20 stays 20.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Needs four readable bytes at p, at any alignment. Each byte is widened before its shift, so a
// high first byte never lands in the sign bit of an int. Bytes 00 00 01 2C give 300.
uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

CProperties::~CProperties() { Release(); }

void CProperties::Release() {
  delete[] buffer;
  buffer = nullptr;
  bufferSize = 0;
  loaded = false;
  entriesCount = 0;
  // The name and value pointers lead into the buffer just freed, so none may stay behind.
  std::memset(entries, 0, sizeof entries);
}

bool CProperties::LoadFromFile(const char* path, const char* const* names, int count) {
  // Comes first so that every early return below leaves loaded false and the old buffer is not
  // leaked.
  Release();
  if (!path) path = "";
  LogFormat("Load properties %s", path);
  try {
    FilePtr file(OpenGameFile(path, "rb"));
    if (!file) {
      LogMessageFormat("ERROR: can not open properties %s", path);
      return false;
    }
    size_t size = 0;
    if (!FileLength(file.get(), size)) {
      LogMessageFormat("ERROR: can not read properties %s", path);
      return false;
    }
    // An empty file still gets a one-byte block while bufferSize stays 0, and Parse then rejects
    // it as shorter than the magic.
    buffer = new uint8_t[size ? size : 1];
    bufferSize = size;
    if (std::fread(buffer, 1, size, file.get()) != size) {
      Release();
      LogMessageFormat("ERROR: can not read properties %s", path);
      return false;
    }
    return Parse(path, names, count);
  } catch (...) {
    Release();
    LogMessage(EXCEPTION_LINE);
    return false;
  }
}

bool CProperties::LoadFromMemory(const void* bytes, size_t size, const char* path, const char* const* names,
                                 int count) {
  Release();
  if (!path) path = "";
  LogFormat("Load properties %s", path);
  try {
    // A null pointer passes only with size 0, which then fails on the magic like an empty file.
    if (size > 0x7FFFFFFFu || (size && !bytes)) {
      LogMessageFormat("ERROR: can not read properties %s", path);
      return false;
    }
    buffer = new uint8_t[size ? size : 1];
    bufferSize = size;
    if (size) std::memcpy(buffer, bytes, size);
    return Parse(path, names, count);
  } catch (...) {
    Release();
    LogMessage(EXCEPTION_LINE);
    return false;
  }
}

bool CProperties::Parse(const char* path, const char* const* names, int count) {
  // The size test comes first to keep memcmp inside the buffer.
  if (bufferSize < sizeof PROPS_MAGIC || std::memcmp(buffer, PROPS_MAGIC, sizeof PROPS_MAGIC) != 0) {
    Release();
    LogMessage("ERROR: file isn't QXPRPS10");
    return false;
  }
  // Returns no status: after a damaged entry, the ones indexed before it are still matched and the
  // load succeeds.
  ScanEntries(path);

  if (!names) count = 0;
  if (count > PROPS_MAX_NAMES) {
    LogMessageFormat("ERROR: %i property names asked for, only %i are kept", count, PROPS_MAX_NAMES);
    count = PROPS_MAX_NAMES;
  }
  namesCount = count;
  // Starts at 1 to pass over the placeholder; a count of 1 or less resolves nothing.
  for (int i = 1; i < count; ++i) {
    const char* name = names[i];
    if (!name) continue;
    const SEntry* found = nullptr;
    // The first entry with the name wins, so later duplicates have no effect.
    for (int e = 0; e < entriesCount && !found; ++e)
      if (std::strcmp(entries[e].name, name) == 0) found = &entries[e];
    if (!found) {
      LogMessageFormat("WARNING: property %s not found", name);
      continue;
    }
    SValue& slot = values[i];
    // Only the type and the field that belongs to it are written; the slot's other fields keep
    // what an earlier load left.
    slot.type = found->type;
    switch (found->type) {
      case PROP_TYPE_INT:
        slot.intValue = static_cast<int32_t>(ReadBE32(found->value));
        break;
      case PROP_TYPE_REAL:
        // Reinterprets the bits instead of converting the number: 3F 80 00 00 becomes 1.0.
        slot.realValue = std::bit_cast<float>(ReadBE32(found->value));
        break;
      case PROP_TYPE_STRING:
        // Copies up to the NUL that ScanEntries has already found inside the buffer.
        slot.stringValue = reinterpret_cast<const char*>(found->value);
        break;
      case PROP_TYPE_BOOL:
        // Read in the other byte order on purpose: a stored big-endian 1 is true, 0 false.
        slot.boolValue = static_cast<int32_t>(ReadLE32(found->value)) > 0;
        break;
      default:
        break;
    }
  }
  // count includes the placeholder, so 58 names expect 57 entries. A mismatch is only logged.
  if (entriesCount != count - 1) LogMessage("WARNING: properties count mismatched");
  loaded = true;
  return true;
}

// Keeps what fits: the scan stops, with a line, at an entry that runs past the
// end of the file or once the table is full.
void CProperties::ScanEntries(const char* path) {
  entriesCount = 0;
  size_t pos = sizeof PROPS_MAGIC;
  while (pos < bufferSize) {
    if (bufferSize - pos < 4) {
      LogMessageFormat("ERROR: in properties %s entry at %zu runs past the end", path, pos);
      return;
    }
    uint8_t type = buffer[pos + 1];
    size_t nameAt = pos + 4;
    // Finding the NUL inside the buffer is what lets the name be compared and logged later as a
    // plain C string.
    const void* nul = nameAt < bufferSize ? std::memchr(buffer + nameAt, 0, bufferSize - nameAt) : nullptr;
    if (!nul) {
      LogMessageFormat("ERROR: in properties %s entry at %zu runs past the end", path, pos);
      return;
    }
    const char* name = reinterpret_cast<const char*>(buffer + nameAt);
    // For an entry at 8 named "ABCDE", the name starts at 12, its NUL is at 17 and the value is at
    // 20; an int there puts the next entry at 24.
    size_t valueAt = Align4(static_cast<size_t>(static_cast<const uint8_t*>(nul) - buffer) + 1);
    size_t next = valueAt;
    switch (type) {
      case PROP_TYPE_INT:
      case PROP_TYPE_REAL:
      case PROP_TYPE_BOOL:
        // Alignment can carry valueAt past the end, and the subtraction would then wrap to a huge
        // size, so that is tested first.
        if (valueAt > bufferSize || bufferSize - valueAt < 4) {
          LogMessageFormat("ERROR: in properties %s value of %s runs past the end", path, name);
          return;
        }
        next = valueAt + 4;
        break;
      case PROP_TYPE_STRING: {
        const void* end =
            valueAt < bufferSize ? std::memchr(buffer + valueAt, 0, bufferSize - valueAt) : nullptr;
        if (!end) {
          LogMessageFormat("ERROR: in properties %s value of %s runs past the end", path, name);
          return;
        }
        next = Align4(static_cast<size_t>(static_cast<const uint8_t*>(end) - buffer) + 1);
        break;
      }
      // Other types are taken to have no value bytes, so the next head is read at valueAt.
      default:
        break;
    }
    if (type != PROP_TYPE_NONE) {
      if (entriesCount == PROPS_MAX_ENTRIES) {
        LogMessageFormat("ERROR: properties %s holds more than %i entries, the rest are ignored", path,
                         PROPS_MAX_ENTRIES);
        return;
      }
      // Only a type without a known value can get here with valueAt past the end; it gets null,
      // and Parse never reads it.
      entries[entriesCount++] = SEntry{name, type, valueAt <= bufferSize ? buffer + valueAt : nullptr};
    }
    // At least 8 bytes beyond the old pos, as even an empty name needs its NUL and padding, so the
    // loop must end.
    pos = next;
  }
}

// Checks the index but not the type: a name that was never found as an int reads 0.
int32_t CProperties::GetInt(int index) const {
  return index >= 0 && index < PROPS_MAX_NAMES ? values[index].intValue : 0;
}

float CProperties::GetReal(int index) const {
  return index >= 0 && index < PROPS_MAX_NAMES ? values[index].realValue : 0.0f;
}

const char* CProperties::GetString(int index) const {
  // A slot found as another type in a later load keeps its old text: not shown.
  if (index < 0 || index >= PROPS_MAX_NAMES || values[index].type != PROP_TYPE_STRING) return "";
  // The pointer belongs to the slot and may dangle once a later load assigns that slot.
  return values[index].stringValue.c_str();
}

bool CProperties::GetBool(int index) const {
  return index >= 0 && index < PROPS_MAX_NAMES && values[index].boolValue;
}

uint8_t CProperties::GetType(int index) const {
  return index >= 0 && index < PROPS_MAX_NAMES ? values[index].type : uint8_t{PROP_TYPE_NONE};
}
