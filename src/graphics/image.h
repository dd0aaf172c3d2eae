// The one pixel-buffer type: an RGB565 picture or an 8-bit alpha mask.
#pragma once

#include <cstdint>

#include "core/memmain.h"

class CPack;

enum : uint32_t {
  IMG_FORMAT_NONE = 0,
  IMG_FORMAT_RGB565 = 1,  // 2 bytes per pixel
  IMG_FORMAT_ALPHA = 2,   // 1 byte per pixel
};

// "PI", the first big-endian word of an .img entry.
constexpr uint16_t IMG_MAGIC = 0x5049;
constexpr int IMG_HEADER_SIZE = 8;

int BytesPerPixel(uint32_t format);

class CImage : public CMemMain {
public:
  uint16_t width = 0;
  uint16_t pitch = 0;   // bytes per row; rows have no padding
  uint16_t height = 0;
  uint32_t format = IMG_FORMAT_NONE;
  uint8_t* pixels = nullptr;
  bool ownsPixels = false;

  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Allocates pitch x height bytes (contents undefined); false if that fails
  // or the size does not fit the 16-bit fields.
  bool Create(int width, int height, uint32_t format);
  // Views memory owned elsewhere.
  void Attach(int width, int height, uint32_t format, uint8_t* pixels);
  // Views an .img entry of a pack (already in native byte order). False for
  // a missing entry, a wrong magic, an odd width (logged), an unknown format,
  // a colour row too wide for the 16-bit pitch (logged) or an entry too short
  // for its header or pixels (logged).
  bool LoadFromPack(CPack* pack, int index);
  // By name: FindFile, then LoadFromPack.
  bool LoadFromPack(CPack* pack, const char* name);
  // Frees owned pixels; the other fields keep their values.
  void Release();

  uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(pixels + y * pitch); }
  uint8_t* Row8(int y) const { return pixels + y * pitch; }
  // Fills every byte of the pixels.
  void FillBytes(uint8_t value);
};
