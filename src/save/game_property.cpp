/*
 * Holds the options and campaign progress in one static object and converts them to and from a
 * 10-byte record. Loading starts from the defaults and overwrites the fields that the decoded
 * record holds; GetRecord lays them out in the same order for Save. The setters change memory
 * only, so Save must be called for a change to last.
 */
#include "save/game_property.h"

#include <atomic>
#include <vector>

#include "core/log.h"
#include "save/stored_form.h"

namespace {

constexpr const char* OPTION_FILE = "option.dat";

// Null means that there is no output to switch yet.
std::atomic<SoundOutputSwitch> soundOutputSwitch{nullptr};

CGameProperty gameProperty;

}  // namespace

CGameProperty* const pGameProperty = &gameProperty;

SoundOutputSwitch SetSoundOutputSwitch(SoundOutputSwitch outputSwitch) {
  return soundOutputSwitch.exchange(outputSwitch);
}

void CGameProperty::SetDefaults() {
  maxAvailableLevelIndex = 0;
  help = true;
  sound = true;
  reserved = GAME_PROPERTY_RESERVED_DEFAULT;
}

void CGameProperty::LoadFromStored(const void* stored, size_t size) {
  SetDefaults();
  std::vector<uint8_t> record = DecodeStoredForm(stored, size);
  const uint8_t* p = record.data();
  size_t left = record.size();
  // Fields in file order; the first one the file runs out on ends the read.
  if (left >= 4) {
    maxAvailableLevelIndex = static_cast<int32_t>(ReadU32LE(p));
    p += 4;
    left -= 4;
    if (left >= 1) {
      help = *p++ != 0;
      --left;
      if (left >= 1) {
        sound = *p++ != 0;
        --left;
        if (left >= 4) reserved = ReadU32LE(p);
      }
    }
  }
  // Out of range falls back to the first level and is not clamped: 150 becomes 0, not 99.
  if (maxAvailableLevelIndex < 0 || maxAvailableLevelIndex > GAME_PROPERTY_MAX_LEVEL_INDEX)
    maxAvailableLevelIndex = 0;
}

void CGameProperty::Load() {
  SetDefaults();
  std::vector<uint8_t> stored;
  if (!ReadStoredFile(GetDataFilePath(OPTION_FILE), stored)) {
    LogMessage("Can't Read option.dat");
    return;
  }
  LoadFromStored(stored.data(), stored.size());
}

void CGameProperty::GetRecord(uint8_t record[GAME_PROPERTY_RECORD_SIZE]) const {
  // Level index at bytes 0 to 3, help at 4, sound at 5, reserved at 6 to 9; LoadFromStored reads
  // the same order.
  WriteU32LE(record, static_cast<uint32_t>(maxAvailableLevelIndex));
  record[4] = help ? 1 : 0;
  record[5] = sound ? 1 : 0;
  WriteU32LE(record + 6, reserved);
}

void CGameProperty::Save() {
  uint8_t record[GAME_PROPERTY_RECORD_SIZE];
  GetRecord(record);
  if (!WriteStoredFile(GetDataFilePath(OPTION_FILE), record, sizeof record)) LogMessage("Can't Write option.dat");
}

void CGameProperty::RaiseMaxAvailableLevelIndex(int32_t index) {
  if (index > maxAvailableLevelIndex) maxAvailableLevelIndex = index;
}

void CGameProperty::SetSoundEnabled(bool on) {
  if (on == sound) return;
  sound = on;
  // Loaded once into a local, so the pointer tested is the one called even if it is replaced in
  // between.
  if (SoundOutputSwitch outputSwitch = soundOutputSwitch.load()) outputSwitch(on);
}
