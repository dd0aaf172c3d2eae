// Helpers of the world and interface generators: deterministic dice, the
// dithered save of wide gradients, and reading back what another generator
// staged.
#pragma once

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"

namespace world {

// Deterministic small random numbers (a fixed LCG): the same art every build.
class CDice {
public:
  explicit CDice(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return ((state_ >> 8) & 0xFFFF) / 65536.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
  unsigned state_;
};

// The canvas as a picture without mask, with ordered dithering on the way to
// RGB565, so that wide soft gradients (backgrounds) do not show bands.
inline void SaveDithered(const art::CCanvas& canvas, const art::fs::path& root, const std::string& pictureName) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  cairo_surface_t* surface = canvas.surface();
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  int width = canvas.width(), height = canvas.height();
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      // Thresholds spread over one step of 5 bits (8) and of 6 bits (4); on
      // average the truncation then keeps the colour.
      double t = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
      auto q = [&](int v, int step) { return std::min(255, static_cast<int>(v + t * step)); };
      int r = q((p >> 16) & 255, 8), g = q((p >> 8) & 255, 4), b = q(p & 255, 8);
      pixels[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
  }
  art::WriteFile(art::DiskPath(root, pictureName), EncodeImageFile(width, height, pixels.data()));
}

// A picture another generator staged under root; false when it is not there.
inline bool ReadStaged(const art::fs::path& root, const std::string& entryName, SImageFile& out) {
  art::fs::path path = art::DiskPath(root, entryName);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (!DecodeImageFile(bytes.data(), bytes.size(), out, &why))
    throw std::runtime_error("cannot read " + path.string() + ": " + why);
  return true;
}

// RGB565 as 8-bit channels, the low bits filled from the high ones.
inline uint32_t Rgb888(uint16_t p) {
  int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return static_cast<uint32_t>(((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
}

// A cartoon heart (lives), s about half its width.
inline void Heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.4, cy - s * 0.1, cx - s * 0.8, cy - s * 1.2, cx, cy - s * 0.45);
  cairo_curve_to(cr, cx + s * 0.8, cy - s * 1.2, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9);
  cairo_close_path(cr);
  art::FillShadedOutlined(cr, 0xFF6B7A, 0xD62E4A, cy - s, cy + s, art::Outline(0xD62E4A), 2);
  art::Ellipse(cr, cx - s * 0.45, cy - s * 0.35, s * 0.22, s * 0.15);
  art::Rgb(cr, 0xFFFFFF, 0.85);
  cairo_fill(cr);
}

// The whole of a generator's main: `NAME STAGE_DIR`, errors as one line on
// standard error, and cairo's and fontconfig's caches handed back at the end
// so that leak checkers see a clean exit.
inline int GeneratorMain(int argc, char** argv, const char* name, const std::function<void(const art::fs::path&)>& run) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s STAGE_DIR\n", name);
    return 1;
  }
  try {
    run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  cairo_debug_reset_static_data();
  FcFini();
  return 0;
}

}  // namespace world
