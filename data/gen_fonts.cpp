// Bakes the four bitmap fonts (blue and rose, 20 and 28 pixels) from a
// TrueType font: every glyph file of the font table with its "m_" mask, a
// vertical colour gradient, a dark outline and one baseline per size.
//
// usage: gen_fonts FONT.ttf OUT_DIR
// Writes OUT_DIR/GFX/INTERFACE/FONTS/FONT_<COLOUR>_<N>X<N>/*.img (the menu
// pack's glyph folders), replacing what was there.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "graphics/font.h"
#include "graphics/image_writer.h"

namespace {

namespace fs = std::filesystem;

struct SRgb {
  double r, g, b;
};

struct SStyle {
  const char* colour;  // folder part: "BLUE", "ROSE"
  SRgb top, bottom;    // fill gradient over the capital height
  SRgb outline;
};

const SStyle kStyles[] = {
    {"BLUE", {190, 232, 255}, {24, 86, 212}, {8, 22, 74}},
    {"ROSE", {255, 214, 232}, {214, 40, 112}, {74, 8, 38}},
};

struct SSize {
  int cell;        // cell height in pixels
  int pixelSize;   // FreeType size
  int baseline;    // row of the baseline
  double outline;  // outline radius in pixels
};

const SSize kSizes[] = {
    {20, 15, 16, 1.25},
    {28, 21, 22, 1.6},
};

// The character drawn for a code of the font table.
char32_t CodePointOf(int code) {
  switch (code) {
    case '<': return 0x2190;  // the arrow files show arrows
    case '>': return 0x2192;
    case '^': return 0x2191;
    default: return Cp1251ToCodePoint(static_cast<uint8_t>(code));
  }
}

// A coverage bitmap placed relative to the pen origin on the baseline.
struct SCoverage {
  int left = 0, top = 0, width = 0, height = 0;  // top: rows above the baseline
  std::vector<uint8_t> bytes;
  uint8_t At(int x, int y) const {  // x, y relative to the origin (y down from the baseline)
    int cx = x - left, cy = y + top;
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 0;
    return bytes[static_cast<size_t>(cy) * width + cx];
  }
};

bool Render(FT_Glyph glyph, SCoverage& out) {
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
  auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
  out.left = bitmap->left;
  out.top = bitmap->top;
  out.width = static_cast<int>(bitmap->bitmap.width);
  out.height = static_cast<int>(bitmap->bitmap.rows);
  out.bytes.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.bytes[static_cast<size_t>(y) * out.width + x] = bitmap->bitmap.buffer[y * bitmap->bitmap.pitch + x];
  FT_Done_Glyph(glyph);
  return true;
}

uint16_t Rgb565(const SRgb& c) {
  auto channel = [](double v, int bits) {
    int max = (1 << bits) - 1;
    return std::clamp(static_cast<int>(std::lround(v / 255.0 * max)), 0, max);
  };
  return static_cast<uint16_t>((channel(c.r, 5) << 11) | (channel(c.g, 6) << 5) | channel(c.b, 5));
}

SRgb Mix(const SRgb& a, const SRgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// One glyph: picture and mask, cell high, ink starting at column 1.
void BakeGlyph(FT_Face face, FT_Stroker stroker, const SStyle& style, const SSize& size, double capTop, int code,
               const fs::path& folder, const std::string& file) {
  FT_UInt index = FT_Get_Char_Index(face, CodePointOf(code));
  if (index == 0) throw std::runtime_error("the font has no glyph for code " + std::to_string(code));
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
    throw std::runtime_error("cannot load glyph " + std::to_string(code));
  FT_Glyph fillGlyph = nullptr, borderGlyph = nullptr;
  FT_Get_Glyph(face->glyph, &fillGlyph);
  FT_Glyph_Copy(fillGlyph, &borderGlyph);
  FT_Glyph_StrokeBorder(&borderGlyph, stroker, 0, 1);
  SCoverage fill, border;
  if (!Render(fillGlyph, fill) || !Render(borderGlyph, border))
    throw std::runtime_error("cannot render glyph " + std::to_string(code));

  // The glyph's ink on a grid of its own: x from the union box's left.
  int boxLeft = std::min(fill.left, border.left);
  int boxRight = std::max(fill.left + fill.width, border.left + border.width);
  auto alphaAt = [&](int gx, int gy) { return std::max(fill.At(gx, gy), border.At(gx, gy)); };
  int inkLeft = boxRight, inkRight = boxLeft;  // the columns any pixel of the cell inks
  for (int gx = boxLeft; gx < boxRight; ++gx)
    for (int y = 0; y < size.cell; ++y)
      if (alphaAt(gx, y - size.baseline)) {
        inkLeft = std::min(inkLeft, gx);
        inkRight = std::max(inkRight, gx + 1);
      }
  if (inkLeft >= inkRight) throw std::runtime_error("glyph " + std::to_string(code) + " has no ink");
  // The game advances by the ink's run rounded up to an even column, so an
  // odd run leaves exactly the one blank column before the next glyph's ink
  // that every glyph starts with. An even run would add a second one (the
  // gap after Т, Г or Y): such a glyph is drawn a column wider, its middle
  // column twice, which keeps its advance and evens the spacing.
  int ink = inkRight - inkLeft;
  int doubled = ink % 2 == 0 ? inkLeft + ink / 2 : INT32_MAX;  // drawn at two output columns
  if (doubled != INT32_MAX) ++ink;
  auto sourceColumn = [&](int inkX) { return inkLeft + inkX - (inkLeft + inkX > doubled ? 1 : 0); };
  const int margin = 1;
  int width = ink + margin + 1;
  width += width & 1;
  // The level caption copies a 28 px digit whole into its 28x28 digit places,
  // so those digits fill the cell, ink centred. The shift is even, which keeps
  // the even-rounded ink measure and so the text layout unchanged.
  int padLeft = 0;
  if (size.cell == 28 && code >= '0' && code <= '9' && width < size.cell) {
    padLeft = ((size.cell - width) / 2) & ~1;
    width = size.cell;
  }
  int height = size.cell;
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    double t = std::clamp((y - capTop) / (size.baseline - capTop), 0.0, 1.0);
    // A light band near the top gives the letters some shine.
    SRgb colour = Mix(style.top, style.bottom, t * t * (3 - 2 * t));
    for (int x = 0; x < width; ++x) {
      int inkX = x - padLeft - margin;
      if (inkX < 0 || inkX >= ink) continue;
      int gx = sourceColumn(inkX), gy = y - size.baseline;
      int f = fill.At(gx, gy), s = border.At(gx, gy);
      int a = std::max(f, s);
      if (a == 0) continue;
      SRgb c = Mix(style.outline, colour, f / 255.0);
      pixels[static_cast<size_t>(y) * width + x] = Rgb565(c);
      alpha[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(a);
    }
  }
  // The game measures a glyph's advance by its first run of inked columns.
  // Columns inside the glyph that no stroke touches (the gap of a quote, of
  // a "Ы") get one invisible inked pixel so that the whole glyph advances.
  int first = width, last = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (alpha[static_cast<size_t>(y) * width + x]) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  for (int x = first; x <= last; ++x) {
    bool inked = false;
    for (int y = 0; y < height && !inked; ++y) inked = alpha[static_cast<size_t>(y) * width + x] != 0;
    if (!inked) pixels[static_cast<size_t>(size.baseline) * width + x] = Rgb565(style.outline);
  }
  WriteFile(folder / file, EncodeImageFile(width, height, pixels.data()));
  WriteFile(folder / ("m_" + file), EncodeMaskFile(width, height, alpha.data()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_fonts FONT.ttf OUT_DIR\n");
    return 1;
  }
  try {
    fs::path fonts = fs::path(argv[2]) / "GFX" / "INTERFACE" / "FONTS";
    fs::remove_all(fonts);
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
    FT_Face face;
    if (FT_New_Face(library, argv[1], 0, &face) != 0) throw std::runtime_error(std::string("cannot open ") + argv[1]);
    FT_Stroker stroker;
    FT_Stroker_New(library, &stroker);
    int files = 0;
    for (const SSize& size : kSizes) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size.pixelSize));
      FT_Stroker_Set(stroker, static_cast<FT_Fixed>(size.outline * 64), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // The gradient runs over the capital height, so every letter of a line shares it.
      if (FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP) != 0) throw std::runtime_error("the font has no H");
      double capTop = size.baseline - face->glyph->metrics.horiBearingY / 64.0;
      for (const SStyle& style : kStyles) {
        std::string name = std::string("FONT_") + style.colour + "_" + std::to_string(size.cell) + "X" +
                           std::to_string(size.cell);
        fs::path folder = fonts / name;
        for (int code = 1; code < 256; ++code) {
          char buffer[8];
          const char* file = FontGlyphFile(code, buffer);
          if (!file) continue;
          BakeGlyph(face, stroker, style, size, capTop, code, folder, file);
          files += 2;
        }
      }
    }
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::printf("gen_fonts: %d files\n", files);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_fonts: %s\n", e.what());
    return 1;
  }
}
