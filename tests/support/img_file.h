// Pictures in their stored form and packs built from them, for fixtures made
// inside the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image_writer.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

// An RGB565 picture, pixels row by row.
inline std::vector<uint8_t> ImgFileRgb565(int width, int height, const std::vector<uint16_t>& pixels) {
  return EncodeImageFile(width, height, pixels.data());
}

inline std::vector<uint8_t> ImgFileSolid(int width, int height, uint16_t colour) {
  return ImgFileRgb565(width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, colour));
}

// An 8-bit mask; store it under a name holding "\m_".
inline std::vector<uint8_t> ImgFileAlpha(int width, int height, const std::vector<uint8_t>& bytes) {
  return EncodeMaskFile(width, height, bytes.data());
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
