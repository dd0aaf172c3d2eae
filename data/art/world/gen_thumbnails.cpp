// Draws the level-selection thumbnails (menu.pack) from the compiled level
// files themselves: each level's background and platform tiles composed as
// the game composes them, shrunk to 200 x 150, with markers for the hero's
// start, the monsters' starts and the items lying in the cells. A level
// file that changes changes its thumbnail; a level that does not exist yet
// has none.
//
// usage: gen_thumbnails STAGE_DIR
// Reads STAGE_DIR/others/LEVELS/level%03d.qxlscr10 (1 to 100), the staged
// backgrounds (bgN) and platform tiles (game).
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "world_common.h"

namespace {

using namespace art;

constexpr int kThumbW = 200, kThumbH = 150;
constexpr int kLevels = 100;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A staged .img file as a CImage that owns its pixels; null when missing.
std::unique_ptr<CImage> LoadStaged(const fs::path& root, const std::string& name) {
  SImageFile file;
  if (!world::ReadStaged(root, name, file)) return nullptr;
  auto image = std::make_unique<CImage>();
  if (!image->Create(file.width, file.height, file.format)) throw std::runtime_error("out of memory");
  for (int y = 0; y < file.height; ++y) {
    if (file.format == IMG_FORMAT_RGB565)
      std::copy_n(&file.colour[static_cast<size_t>(y) * file.width], file.width, image->Row16(y));
    else
      std::copy_n(&file.alpha[static_cast<size_t>(y) * file.width], file.width, image->Row8(y));
  }
  return image;
}

class CSources {
public:
  explicit CSources(const fs::path& stage) : stage_(stage) {
    for (int t = 1; t <= 59; ++t) {
      char name[64];
      std::snprintf(name, sizeof name, kPlatformFormat, t);
      tiles_[t] = LoadStaged(stage / "game", name);
      masks_[t] = LoadStaged(stage / "game", MaskNameFor(name));
    }
  }
  const CImage* Tile(int t) const { return t >= 1 && t <= 59 ? tiles_[t].get() : nullptr; }
  const CImage* Mask(int t) const { return t >= 1 && t <= 59 ? masks_[t].get() : nullptr; }
  const CImage* Background(int theme) {
    if (theme < 1 || theme > 6) return nullptr;
    auto& slot = backgrounds_[theme];
    if (!slot) {
      char name[64];
      std::snprintf(name, sizeof name, kBackgroundFormat, theme);
      slot = LoadStaged(stage_ / ("bg" + std::to_string(theme)), name);
    }
    return slot.get();
  }

private:
  fs::path stage_;
  std::array<std::unique_ptr<CImage>, 60> tiles_, masks_;
  std::map<int, std::unique_ptr<CImage>> backgrounds_;
};

// The composed 640 x 480 field shrunk by area averaging into a cairo surface.
cairo_surface_t* Shrink(const CImage& field) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumbW, kThumbH);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int ty = 0; ty < kThumbH; ++ty)
    for (int tx = 0; tx < kThumbW; ++tx) {
      double x0 = tx * 3.2, x1 = x0 + 3.2, y0 = ty * 3.2, y1 = y0 + 3.2;
      double sum[3] = {0, 0, 0}, area = 0;
      // (3.2 is not exact in binary: the far edge must not run past the field.)
      int yEnd = std::min<int>(static_cast<int>(std::ceil(y1 - 1e-9)), field.height);
      int xEnd = std::min<int>(static_cast<int>(std::ceil(x1 - 1e-9)), field.width);
      for (int y = static_cast<int>(y0); y < yEnd; ++y)
        for (int x = static_cast<int>(x0); x < xEnd; ++x) {
          double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                     (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
          uint32_t rgb = world::Rgb888(field.Row16(y)[x]);
          sum[0] += w * (rgb >> 16);
          sum[1] += w * ((rgb >> 8) & 255);
          sum[2] += w * (rgb & 255);
          area += w;
        }
      uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) rgb = rgb << 8 | static_cast<uint32_t>(std::lround(sum[c] / area));
      reinterpret_cast<uint32_t*>(data + static_cast<size_t>(ty) * stride)[tx] = rgb;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// Markers: bold little shapes with a dark rim, as readable as can be at this size.
void Dot(cairo_t* cr, double x, double y, double r, int fill) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  FillOutlined(cr, fill, Outline(fill), 1.5);
}

void HeroMarker(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 5.5, 0, 2 * kPi);
  FillOutlined(cr, 0xFFFFFF, 0x1B2A4A, 1.5);
  cairo_arc(cr, x, y, 3.2, 0, 2 * kPi);
  Rgb(cr, 0x2F6FD6);
  cairo_fill(cr);
}

void MonsterMarker(cairo_t* cr, double x, double y, int kind) {
  // Flying monsters (5, 6) as diamonds, jumping ones (2 to 4) as triangles,
  // walking ones (7, 8) as round blobs.
  const int colour = kind >= 7 ? 0xE23B3B : kind >= 5 ? 0xB04AD8 : 0xF08A24;
  cairo_new_path(cr);
  if (kind >= 7) {
    cairo_arc(cr, x, y, 4.5, 0, 2 * kPi);
  } else if (kind >= 5) {
    cairo_move_to(cr, x, y - 5.5);
    cairo_line_to(cr, x + 5, y);
    cairo_line_to(cr, x, y + 5.5);
    cairo_line_to(cr, x - 5, y);
    cairo_close_path(cr);
  } else {
    cairo_move_to(cr, x, y - 5.5);
    cairo_line_to(cr, x + 5.5, y + 4.5);
    cairo_line_to(cr, x - 5.5, y + 4.5);
    cairo_close_path(cr);
  }
  FillOutlined(cr, colour, Outline(colour), 1.5);
  Rgb(cr, 0xFFFFFF);
  cairo_rectangle(cr, x - 2.5, y - 1, 2, 2);
  cairo_rectangle(cr, x + 0.5, y - 1, 2, 2);
  cairo_fill(cr);
}

void ItemMarker(cairo_t* cr, double x, double y, int code) {
  if (code <= 5) {
    // A bomb.
    Dot(cr, x, y + 0.5, 3.5, 0x3A3F5C);
    cairo_rectangle(cr, x + 1.5, y - 5, 2, 2);
    Rgb(cr, 0xFFD23F);
    cairo_fill(cr);
    return;
  }
  // A bonus: a gold star.
  cairo_new_path(cr);
  for (int k = 0; k < 10; ++k) {
    double a = -kPi / 2 + k * kPi / 5, r = k % 2 ? 2.2 : 5;
    cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
  }
  cairo_close_path(cr);
  FillOutlined(cr, 0xFFD23F, Outline(0xE8A10F), 1.2);
}

void Thumbnail(CSources& sources, const SLevelFile& level, const fs::path& menu, int number) {
  CImage field;
  if (!field.Create(640, 480, IMG_FORMAT_RGB565)) throw std::runtime_error("out of memory");
  field.FillBytes(0);
  ComposeLevelBackground(
      field, sources.Background(level.theme), level.layers[LAYER_PLATFORMS],
      [&](int t) { return sources.Tile(t); }, [&](int t) { return sources.Mask(t); });
  cairo_surface_t* shrunk = Shrink(field);
  CCanvas canvas(kThumbW, kThumbH);
  cairo_t* cr = canvas.cr();
  cairo_set_source_surface(cr, shrunk, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(shrunk);
  const double sx = kThumbW / 640.0, sy = kThumbH / 480.0;
  for (int row = 0; row < LEVEL_ROWS; ++row)
    for (int col = 0; col < LEVEL_COLS; ++col) {
      // Markers sit a little above the cell's floor, where the actor stands.
      double x = (32 * col + 16) * sx, y = (32 * row + 15) * sy;
      int item = level.Cell(LAYER_ITEMS, col, row);
      if (item >= 1 && item <= 15) ItemMarker(cr, x, y, item);
      int start = level.Cell(LAYER_STARTS, col, row);
      if (start == 1) HeroMarker(cr, x, y);
      if (start >= 2 && start <= 8) MonsterMarker(cr, x, y, start);
    }
  char name[80];
  std::snprintf(name, sizeof name, kThumbnailFormat, number);
  canvas.Save(menu, name, "");
}

}  // namespace

int main(int argc, char** argv) {
  return world::GeneratorMain(argc, argv, "gen_thumbnails", [](const fs::path& stageDir) {
    fs::path stage = stageDir;
    fs::path menu = stage / "menu";
    // Only the thumbnails: the frame in the same folder belongs to the interface.
    fs::path folder = DiskPath(menu, "GFX\\INTERFACE\\LEVEL_IMAGES");
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        if (file.rfind("level", 0) == 0 && file.size() == 12) fs::remove(entry.path());
      }
    CSources sources(stage);
    int made = 0;
    for (int n = 1; n <= kLevels; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, kLevelFileFormat, n);
      std::vector<uint8_t> bytes = ReadBytes(DiskPath(stage / "others", name));
      if (bytes.empty()) continue;
      SLevelFile level;
      if (ReadLevelFile(bytes.data(), bytes.size(), level) == ELevelRead::WrongMagic) {
        throw std::runtime_error(std::string(name) + " is not a level file");
      }
      Thumbnail(sources, level, menu, n);
      ++made;
    }
    std::printf("gen_thumbnails: %d level thumbnails\n", made);
  });
}
