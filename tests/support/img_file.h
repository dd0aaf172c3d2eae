// .img entries in their stored (big-endian) form, and packs built from them,
// for fixtures made inside the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/pack.h"
#include "resources/pack_writer.h"

inline void PutBig16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// An RGB565 picture, pixels row by row.
inline std::vector<uint8_t> ImgFileRgb565(int width, int height, const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> out;
  PutBig16(out, 0x5049);
  PutBig16(out, static_cast<uint16_t>(width));
  PutBig16(out, static_cast<uint16_t>(height));
  PutBig16(out, 0);
  for (uint16_t p : pixels) PutBig16(out, p);
  return out;
}

inline std::vector<uint8_t> ImgFileSolid(int width, int height, uint16_t colour) {
  return ImgFileRgb565(width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, colour));
}

// An 8-bit mask; store it under a name holding "\m_".
inline std::vector<uint8_t> ImgFileAlpha(int width, int height, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  PutBig16(out, 0x5049);
  PutBig16(out, static_cast<uint16_t>(width));
  PutBig16(out, static_cast<uint16_t>(height));
  PutBig16(out, 1);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

inline std::vector<uint8_t> ImgFileAlphaSolid(int width, int height, uint8_t value) {
  return ImgFileAlpha(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, value));
}

inline std::unique_ptr<CPack> BuildPack(const CPackWriter& writer, const char* name = "test.pack") {
  auto pack = std::make_unique<CPack>();
  std::vector<uint8_t> bytes = writer.Build();
  if (!pack->LoadFromMemory(bytes.data(), bytes.size(), name)) return nullptr;
  return pack;
}
