// The byte form of the player files ("option.dat", "scores2.dat", "hints.dat"):
// the record's bytes as they are, except that every 0x0A is stored as the
// pair 0x0D 0x0A. Reading turns exactly that pair back into 0x0A; every other
// byte, a lone 0x0D and 0x1A included, reads as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> EncodeStoredForm(const void* record, size_t size);
std::vector<uint8_t> DecodeStoredForm(const void* stored, size_t size);

// The folder of the player files and a file's path in it.
std::string GetDataFilePath(const std::string& fileName);

// Reads a player file's bytes as stored (still encoded); false when it cannot
// be opened or read.
bool ReadStoredFile(const std::string& path, std::vector<uint8_t>& stored);
// Encodes the record and writes it whole: the old file is replaced only once
// the new one is complete, and stays as it was when the write fails.
bool WriteStoredFile(const std::string& path, const void* record, size_t size);
// Removes what saves killed half way left behind ("option.dat.tmp.PID" and
// the like) in the player folder and beside the targets of linked player
// files; a live copy of the game keeps its own.
void RemoveStalePlayerTempFiles();

// Little-endian fields of a decoded record.
inline uint32_t ReadU32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteU32LE(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}
