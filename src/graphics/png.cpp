/*
 * Turns PNG files and raw frames into the same tightly packed RGB picture. Reading uses libpng's
 * simplified interface in two calls, header first and pixels second. Frames are repacked pixel by
 * pixel, and an RGB565 frame passes through XRGB8888 on the way.
 */
#include "graphics/png.h"

#ifndef __EMSCRIPTEN__  // the browser build has no libpng: platform/web/png_unavailable.cpp
#include <png.h>
#endif

#include <cstring>

#include "core/log.h"
#include "graphics/pixels.h"

#ifndef __EMSCRIPTEN__
bool ReadPng(const std::string& path, SRgbPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    LogMessageFormat("ERROR: PNG not read: %s (%s)", path.c_str(), image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  // The size depends on the format set just above. The zeroed bytes matter too: with no background
  // given, libpng composites transparent pixels onto them, so those come out black.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    LogMessageFormat("ERROR: PNG not read: %s (%s)", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // The picture is filled in only from here on, so a failed read leaves the caller's picture as it
  // was.
  picture.rgb = std::move(rgb);
  return true;
}
#endif

SRgbPicture PictureFromXrgb8888(const uint8_t* pixels, int pitch, int width, int height) {
  SRgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<size_t>(width) * height * 3);
  uint8_t* out = picture.rgb.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x, out += 3) {
      // Blue comes first in memory: bytes 10, 20, 30, x become 30, 20, 10.
      out[0] = row[4 * x + 2];
      out[1] = row[4 * x + 1];
      out[2] = row[4 * x];
    }
  }
  return picture;
}

SRgbPicture PictureFromRgb565(const uint16_t* pixels, int pitch, int width, int height) {
  std::vector<uint8_t> xrgb(static_cast<size_t>(width) * height * 4);
  ConvertPixels(xrgb.data(), width * 4, DISPLAY_FORMAT_XRGB8888, pixels, pitch, DISPLAY_FORMAT_RGB565, width,
                height);
  return PictureFromXrgb8888(xrgb.data(), width * 4, width, height);
}
