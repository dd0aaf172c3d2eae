// Image loader on arbitrary entry bytes, under a picture name and a mask name
// (the pack converts the two differently), touching every pixel it claims.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogOpen("/dev/null");
  return 0;
}

namespace {

unsigned TouchAll(const CImage& image) {
  unsigned sum = 0;
  int bytesPerRow = BytesPerPixel(image.format) * image.width;
  if (bytesPerRow != image.pitch) __builtin_trap();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row8(y);
    for (int x = 0; x < bytesPerRow; ++x) sum += row[x];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPackWriter writer;
  writer.Add("GFX\\FUZZ\\picture.img", data, size);
  writer.Add("GFX\\FUZZ\\m_picture.img", data, size);
  std::vector<uint8_t> bytes = writer.Build();
  static CPack pack;
  if (!pack.LoadFromMemory(bytes.data(), bytes.size(), "fuzz.pack")) __builtin_trap();
  unsigned sum = 0;
  for (int i = 0; i < pack.GetFilesCount(); ++i) {
    CImage image;
    if (image.LoadFromPack(&pack, i)) sum += TouchAll(image);
  }
  // The file-form decoder must agree with the loader about what is a picture.
  SImageFile decoded;
  CImage image;
  bool loaded = image.LoadFromPack(&pack, 0);
  bool decodedOk = DecodeImageFile(data, size, decoded);
  if (decodedOk && !loaded && decoded.format == IMG_FORMAT_RGB565 && decoded.width <= 32766) __builtin_trap();
  return static_cast<int>(sum & 0);
}
