// Tuning values: the named integers of "FX\PROPERTIES\all.qxprps10"
// ("QXPRPS10"), read once at start-up and looked up by table index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/memmain.h"

constexpr int SCR_PROPS_COUNT = 58;
constexpr int PROPS_MAX_ENTRIES = 256;
constexpr int PROPS_MAX_NAMES = 256;

// Entry 0 is a placeholder and never looked up.
extern const char* const pszSCRPropsNames[SCR_PROPS_COUNT];

// Indices into pszSCRPropsNames, for pprAll->GetInt(HERO_RUN_VX).
enum EScrProps : int {
  HERO_SPEED_RUN_VX = 1,
  HERO_JUMPER_JUMP_VY,
  HERO_RUN_VX,
  HERO_FLY_VX,
  HERO_JUMP_TIME,
  HERO_JUMP_VY,
  HERO_STAY_BEGIN_TIME,
  HERO_BONUS_SPEED_TIME,
  HERO_BONUS_FIRE_TIME,
  HERO_BONUS_SHIELD_TIME,
  HERO_BONUS_JUMP_TIME,
  HERO_BORN_SHIELD_TIME,
  HERO_BONUS_MAGIC_COUNT,
  HERO_BONUS_MAGIC_PERIOD,
  MA1_RUN_VX,
  MA1_JUMP_VX,
  MA1_JUMP_VX_2,
  MA2_RUN_VX,
  MA3_RUN_VX,
  MA3_STAY_TIME,
  MP2_RUN_VX,
  MP2_STAY_TIME,
  MF1_FLY_V,
  MF2_BOTTOM_LINE,
  MF2_FLY_V,
  MF2_BOMB_PERIOD,
  MALL_MAGNET,
  MALL_FREEZE_TIME,
  MALL_NAGNET_TIME,
  MP1_RUN_VX,
  MONSTER_SPRITE_SPEED,
  MONSTER_SPRITE_BORN_PERIOD,
  BOMB_APEARANCE_PERIOD,
  BONUS_APEARANCE_PERIOD,
  BOMB_LIVE_TIME,
  COIN_LIVE_TIME,
  BONUS_LIVE_TIME,
  LETTER_APEARANCE_FREQ,
  PERSONAGE_JUMP_1,
  PERSONAGE_JUMP_2,
  BONUS_LEVEL_COIN_APEARANCE_PERIOD,
  BONUS_LEVEL_TIME,
  BOSS_01_LIVES,
  BOSS_01_SPEED,
  BOSS_02_LIVES,
  BOSS_02_SPEED,
  BOSS_03_LIVES,
  BOSS_03_APEARANCE_PERIOD,
  BOSS_03_MONSTERS_COUNT,
  BOSS_04_LIVES,
  BOSS_04_STAY_TIME,
  BOSS_05_LIVES,
  BOSS_05_SPEED,
  BOSS_05_MONSTERS_COUNT,
  FIREBALL_AIMING,
  BOSS_MONSTER_FLY_VX,
  BOSS_MONSTER_FLY_VY,
};
static_assert(BOSS_MONSTER_FLY_VY == SCR_PROPS_COUNT - 1);

// Entry types of the file.
enum : uint8_t {
  PROP_TYPE_NONE = 0,  // skipped, not counted
  PROP_TYPE_INT = 1,
  PROP_TYPE_REAL = 2,
  PROP_TYPE_STRING = 3,
  PROP_TYPE_BOOL = 4,
};

class CProperties : public CMemMain {
public:
  CProperties() = default;
  ~CProperties();
  CProperties(const CProperties&) = delete;
  CProperties& operator=(const CProperties&) = delete;

  // Loads the file (an "FX\..." name or a disk path) and resolves names
  // 1 .. count-1. A name missing from the file keeps its previous value.
  bool LoadFromFile(const char* path, const char* const* names, int count);
  // The same from bytes in memory (tools, fuzzing); path names it in the log.
  bool LoadFromMemory(const void* bytes, size_t size, const char* path, const char* const* names,
                      int count);
  void Release();

  // Values by name-table index; out of range or never found reads 0.
  int32_t GetInt(int index) const;
  float GetReal(int index) const;
  // Empty when the value is not a string.
  const char* GetString(int index) const;
  bool GetBool(int index) const;
  // Type of the entry the name was found in; PROP_TYPE_NONE if never found.
  uint8_t GetType(int index) const;

  bool IsLoaded() const { return loaded; }
  int GetEntriesCount() const { return entriesCount; }
  int GetNamesCount() const { return namesCount; }

private:
  struct SEntry {
    const char* name;
    uint8_t type;
    const uint8_t* value;
  };
  struct SValue {
    uint8_t type = PROP_TYPE_NONE;
    int32_t intValue = 0;
    float realValue = 0.0f;
    // A copy, so a later load that frees the buffer leaves no dangling text.
    std::string stringValue;
    bool boolValue = false;
  };

  bool Parse(const char* path, const char* const* names, int count);
  void ScanEntries(const char* path);

  uint8_t* buffer = nullptr;
  size_t bufferSize = 0;
  bool loaded = false;
  SEntry entries[PROPS_MAX_ENTRIES] = {};
  int32_t entriesCount = 0;
  SValue values[PROPS_MAX_NAMES];
  int32_t namesCount = 0;
};

// The game's tuning values, created and loaded by start-up.
extern std::unique_ptr<CProperties> pprAll;
