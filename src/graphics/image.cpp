/*
 * Manages one pixel buffer that is either owned or borrowed, with ownsPixels deciding whether
 * Release frees it. Create allocates, while LoadFromPack checks an entry's header and size and
 * then has Attach point into the pack's own data. Each of them releases the old pixels first, so
 * after a failure pixels is null although the size fields may be stale.
 */
#include "graphics/image.h"

#include <cstring>
#include <new>

#include "core/log.h"
#include "resources/pack.h"

int BytesPerPixel(uint32_t format) {
  switch (format) {
    case IMG_FORMAT_RGB565: return 2;
    case IMG_FORMAT_ALPHA: return 1;
    default: return 0;
  }
}

CImage::~CImage() { Release(); }

bool CImage::Create(int w, int h, uint32_t fmt) {
  Release();
  // The fields are 16 bits: refuse a size they would silently cut.
  if (w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF || BytesPerPixel(fmt) * w > 0xFFFF) return false;
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
  format = fmt;
  pitch = static_cast<uint16_t>(BytesPerPixel(fmt) * w);
  size_t bytes = static_cast<size_t>(pitch) * height;
  // An empty image still gets one byte, so null can only mean that the allocation failed.
  pixels = new (std::nothrow) uint8_t[bytes ? bytes : 1];
  ownsPixels = pixels != nullptr;
  return pixels != nullptr;
}

// Sizes are cast unchecked, so the caller keeps them within 16 bits. px must not be this image's
// own buffer, which Release has just freed.
void CImage::Attach(int w, int h, uint32_t fmt, uint8_t* px) {
  Release();
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
  format = fmt;
  pitch = static_cast<uint16_t>(BytesPerPixel(fmt) * w);
  pixels = px;
  ownsPixels = false;
}

bool CImage::LoadFromPack(CPack* pack, int index) {
  Release();
  ownsPixels = false;
  if (!pack) return false;
  uint8_t* data = pack->GetFileData(index);
  uint32_t size = pack->GetFileSize(index);
  if (!data || size < 2) return false;
  uint16_t header[4] = {};
  // The magic is tested before the full length, so a short entry of another kind is refused
  // without a log line.
  std::memcpy(header, data, size < sizeof header ? size : sizeof header);
  if (header[0] != IMG_MAGIC) return false;
  if (size < IMG_HEADER_SIZE) {
    LogMessageFormat("ERROR: in img file %s data too short", pack->GetFileName(index));
    return false;
  }
  int w = header[1];
  int h = header[2];
  if (w & 1) {
    LogMessageFormat("ERROR: in img file %s width unpaired", pack->GetFileName(index));
    return false;
  }
  uint32_t fmt;
  if (header[3] == 0)
    fmt = IMG_FORMAT_RGB565;
  else if (header[3] == 1)
    fmt = IMG_FORMAT_ALPHA;
  else
    return false;
  // The pitch is 16 bits: a wider colour row cannot be described.
  if (BytesPerPixel(fmt) * w > 0xFFFF) {
    LogMessageFormat("ERROR: in img file %s too wide", pack->GetFileName(index));
    return false;
  }
  uint64_t need = static_cast<uint64_t>(BytesPerPixel(fmt)) * w * h;
  // The subtraction cannot wrap, as size is at least 8 here. A 20 x 20 colour picture needs 800
  // bytes, so an entry of 808; extra bytes are ignored.
  if (need > size - IMG_HEADER_SIZE) {
    LogMessageFormat("ERROR: in img file %s data too short", pack->GetFileName(index));
    return false;
  }
  Attach(w, h, fmt, data + IMG_HEADER_SIZE);
  return true;
}

bool CImage::LoadFromPack(CPack* pack, const char* name) {
  if (!pack) {
    Release();
    return false;
  }
  return LoadFromPack(pack, pack->FindFile(name));
}

void CImage::Release() {
  if (ownsPixels) delete[] pixels;
  pixels = nullptr;
  ownsPixels = false;
}

void CImage::FillBytes(uint8_t value) {
  // In a colour picture the value lands in both halves of a pixel: 0x12 gives 0x1212.
  if (pixels) std::memset(pixels, value, static_cast<size_t>(pitch) * height);
}
