/*
 * Encodes a picture to PNG in memory and hands the finished bytes to the atomic file writer, so a
 * failed encode does not touch the target file.
 */
#include <png.h>

#include <cstring>

#include "core/log.h"
#include "graphics/png.h"
#include "platform/files.h"

bool WritePng(const std::string& path, const SRgbPicture& picture) {
  // The pixel buffer must hold width x height x 3 bytes, 921600 for 640 x 480: libpng is given no
  // length and would read past a shorter one.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3) {
    LogMessageFormat("ERROR: PNG not written: %s (empty picture)", path.c_str());
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // First ask for the size, then encode into memory, then write whole.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) {
    LogMessageFormat("ERROR: PNG not written: %s (%s)", path.c_str(), image.message);
    return false;
  }
  std::vector<uint8_t> bytes(size);
  // On return size is the number of bytes written; that count, not the vector's length, goes to
  // the file.
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr)) {
    LogMessageFormat("ERROR: PNG not written: %s (%s)", path.c_str(), image.message);
    return false;
  }
  if (!WriteFileAtomic(path, bytes.data(), size)) {
    LogMessageFormat("ERROR: PNG not written: %s", path.c_str());
    return false;
  }
  return true;
}
