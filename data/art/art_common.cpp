/*
 * Draws pictures with cairo and writes them out as game image files, with an optional separate
 * mask, or as PNG. A canvas owns the surface and context. The drawing helpers work on that
 * context: some only build a path, others paint the current path and use it up, so a shape call
 * comes before its fill call. Saving converts cairo's 32-bit pixels to 16-bit colour plus 8-bit
 * alpha, maps the backslash-separated entry name to a disk path and writes the encoded bytes.
 * Colours are passed as 0xRRGGBB integers.
 */
#include "art_common.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "graphics/image_writer.h"

namespace art {

// Creates missing parent folders and replaces an existing file. A failed open leaves the stream in
// a failed state, so the check after the write reports that too.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Splits at backslashes by hand because they are ordinary filename characters on POSIX systems.
// With root "out", the entry "A\B\c.x" becomes out/A/B/c.x.
fs::path DiskPath(const fs::path& root, const std::string& entryName) {
  fs::path p = root;
  std::string part;
  for (char c : entryName) {
    if (c == '\\') {
      p /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  return p / part;
}

// The prefix goes on the last component only: "A\b.x" becomes "A\m_b.x".
std::string MaskName(const std::string& pictureName) {
  size_t slash = pictureName.rfind('\\');
  if (slash == std::string::npos) return "m_" + pictureName;
  return pictureName.substr(0, slash + 1) + "m_" + pictureName.substr(slash + 1);
}

// The size check precedes the cairo calls because a throwing constructor never runs its
// destructor, which would leave the surface and context unreleased.
CCanvas::CCanvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width % 2) throw std::runtime_error("pictures need an even, positive width");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr_, options);
  // The context keeps its own copy of the options, so this one can go at once.
  cairo_font_options_destroy(options);
}

CCanvas::~CCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// An empty maskName writes the picture alone, and the alpha is then dropped. Both names are entry
// names below root, with backslashes as separators.
void CCanvas::Save(const fs::path& root, const std::string& pictureName, const std::string& maskName) const {
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::vector<uint16_t> pixels(static_cast<size_t>(width_) * height_);
  std::vector<uint8_t> alpha(pixels.size());
  for (int y = 0; y < height_; ++y) {
    // Rows are found through the stride, which counts bytes and may exceed width * 4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      uint32_t p = row[x];
      int a = p >> 24;
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Cairo stores colour premultiplied by alpha, while the mask carries alpha separately, so
      // the colour is divided back out: a stored red of 64 at alpha 128 becomes 127. Alpha 0 has
      // no colour to recover and would divide by zero; alpha 255 needs no change.
      if (a > 0 && a < 255) {
        r = std::min(255, r * 255 / a);
        g = std::min(255, g * 255 / a);
        b = std::min(255, b * 255 / a);
      }
      size_t i = static_cast<size_t>(y) * width_ + x;
      // Packs 5 bits of red, 6 of green and 5 of blue by dropping the low bits. Fully transparent
      // pixels become 0.
      pixels[i] = a ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)) : 0;
      alpha[i] = static_cast<uint8_t>(a);
    }
  }
  WriteFile(DiskPath(root, pictureName), EncodeImageFile(width_, height_, pixels.data()));
  if (!maskName.empty()) WriteFile(DiskPath(root, maskName), EncodeMaskFile(width_, height_, alpha.data()));
}

// Takes a real disk path, not an entry name, and keeps colour and alpha in one file.
void CCanvas::SavePng(const fs::path& path) const {
  cairo_surface_flush(surface_);
  fs::create_directories(path.parent_path());
  if (cairo_surface_write_to_png(surface_, path.string().c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path.string());
}

void Rgb(cairo_t* cr, int rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

// Factors up to 1 scale towards black; those above 1 move towards white, reaching it at 2. A
// channel of 100 becomes 50 at 0.5 and 178 at 1.5.
int Shade(int rgb, double f) {
  int c[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
  for (int& v : c) {
    double d = f <= 1.0 ? v * f : v + (255 - v) * std::min(1.0, f - 1.0);
    v = std::clamp(static_cast<int>(std::lround(d)), 0, 255);
  }
  return (c[0] << 16) | (c[1] << 8) | c[2];
}

void Font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Adds the letters to the current path without painting, so the caller fills or strokes them. y is
// the baseline. Placing each letter separately allows the extra spacing: three advances of 10 with
// spacing 2 total 34, so at cx = 100 the letters start at 83, 95 and 107. Returns the total width.
double CentredText(cairo_t* cr, const std::string& text, double cx, double y, double spacing) {
  std::vector<std::string> letters;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of a UTF-8 character, so a multi-byte letter reaches cairo
    // whole. The text must be valid UTF-8.
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    letters.push_back(text.substr(i, n));
    i += n;
  }
  double total = 0;
  std::vector<double> advances;
  for (const std::string& l : letters) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, l.c_str(), &e);
    advances.push_back(e.x_advance);
    total += e.x_advance;
  }
  // Spacing lies only between letters. The empty case is tested first because size() - 1 would
  // wrap around.
  total += spacing * (letters.empty() ? 0 : static_cast<double>(letters.size() - 1));
  double x = cx - total / 2;
  for (size_t i = 0; i < letters.size(); ++i) {
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, letters[i].c_str());
    x += advances[i] + spacing;
  }
  return total;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius so that opposite corners cannot overlap: a 20 by 10 box asked for 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new subpath, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// Builds a unit circle under a scaled matrix. The restore brings back the matrix but keeps the
// path, so a later stroke has an even width. Both radii must be nonzero, since cairo rejects a
// scale of 0.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Copies the path in device coordinates, independent of the current transform, for use with
// AppendShifted. The caller must release it with cairo_path_destroy.
cairo_path_t* DevicePath(cairo_t* cr) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_restore(cr);
  return path;
}

// Replaces the current path with the shifted copy; dx and dy are in device units, whatever the
// transform. The given path is not released, so it can be used again.
void AppendShifted(cairo_t* cr, cairo_path_t* path, double dx, double dy) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_translate(cr, dx, dy);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_restore(cr);
}

void FillShadedOutlined(cairo_t* cr, int top, int bottom, double y0, double y1, int outlineRgb, double width) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                   (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  cairo_set_source(cr, g);
  // Preserving the path leaves it for the outline; the final stroke clears it. The stroke is
  // centred on the edge, so its inner half covers the fill.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, width);
  Rgb(cr, outlineRgb);
  cairo_stroke(cr);
}

void FillOutlined(cairo_t* cr, int fill, int outlineRgb, double width) {
  Rgb(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, width);
  Rgb(cr, outlineRgb);
  cairo_stroke(cr);
}

// Colour stays the same across the stops while opacity falls to 0 at r. middle.alpha is a fraction
// of alpha: 0.5 with alpha 0.8 gives 0.4 there. A nonpositive r or alpha returns before the path
// or source is touched.
void Glow(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha, const SGlowStops& middle) {
  if (r <= 0 || alpha <= 0) return;
  double red = ((rgb >> 16) & 255) / 255.0, green = ((rgb >> 8) & 255) / 255.0, blue = (rgb & 255) / 255.0;
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, red, green, blue, alpha);
  cairo_pattern_add_color_stop_rgba(g, middle.at, red, green, blue, alpha * middle.alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, red, green, blue, 0);
  cairo_set_source(cr, g);
  // Drops any pending path, which would otherwise be filled along with the circle.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

}  // namespace art
