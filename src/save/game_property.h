// The player's options (sound, in-game help) and campaign progress, kept in
// "option.dat" in the player folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memmain.h"

constexpr int32_t GAME_PROPERTY_MAX_LEVEL_INDEX = 99;
constexpr uint32_t GAME_PROPERTY_RESERVED_DEFAULT = 1800000;
// The record of "option.dat" before its stored form.
constexpr size_t GAME_PROPERTY_RECORD_SIZE = 10;

// Starts (true) or stops (false) the sound output. The sound system installs
// it; until then switching the option only stores it. Returns the switch it
// replaces.
using SoundOutputSwitch = void (*)(bool on);
SoundOutputSwitch SetSoundOutputSwitch(SoundOutputSwitch outputSwitch);

class CGameProperty : public CMemMain {
public:
  CGameProperty() { SetDefaults(); }

  // Reads "option.dat"; every field the file does not hold keeps its default.
  void Load();
  // Writes "option.dat"; a failed write leaves the old file as it was.
  void Save();

  // The same from the file's bytes (stored form), for tests and fuzzing.
  void LoadFromStored(const void* stored, size_t size);
  // The 10-byte record as Save writes it before its stored form.
  void GetRecord(uint8_t record[GAME_PROPERTY_RECORD_SIZE]) const;

  int32_t GetMaxAvailableLevelIndex() const { return maxAvailableLevelIndex; }
  // Only ever raises the value.
  void RaiseMaxAvailableLevelIndex(int32_t index);

  bool IsHelpEnabled() const { return help; }
  void SetHelpEnabled(bool on) { help = on; }

  bool IsSoundEnabled() const { return sound; }
  // Stores a changed value and starts or stops the sound output with it.
  void SetSoundEnabled(bool on);

  uint32_t GetReserved() const { return reserved; }

private:
  void SetDefaults();

  int32_t maxAvailableLevelIndex;
  bool help;
  bool sound;
  uint32_t reserved;
};

extern CGameProperty* const pGameProperty;
