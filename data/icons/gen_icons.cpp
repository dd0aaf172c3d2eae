// Draws the game's icon with cairo at each size a desktop asks for: a lit
// bomb on the menu's blue badge. Small sizes are drawn, not shrunk, with
// fewer details and outlines kept a whole pixel wide.
//
// usage: gen_icons OUT_DIR ICON_NAME WINDOW_ICON_CPP
// Writes OUT_DIR/hicolor/NxN/apps/ICON_NAME.png for every size, and the
// 64 px picture as a C++ source the window takes its icon from.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "art/art_common.h"

namespace {

namespace fs = std::filesystem;
using namespace art;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;

// The menu's palette: deep blue to light blue, the rose of a selection.
constexpr int kBadgeTop = 0x4F8FE8, kBadgeBottom = 0x1C3F9A, kBadgeLine = 0x0F1F4A;
constexpr int kBomb = 0x3A3F58, kCap = 0x9AA3B8, kFuse = 0xC08A4A;
constexpr int kSparkOuter = 0xFFD23F, kSparkInner = 0xFFF6C2, kSparkHot = 0xFF7B00;

// A star of n rays around (cx, cy) between radii r0 and r1.
void Star(cairo_t* cr, double cx, double cy, double r0, double r1, int n, double turn) {
  for (int i = 0; i < 2 * n; ++i) {
    double a = turn + i * kPi / n;
    double r = i % 2 ? r0 : r1;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void DrawIcon(CCanvas& canvas) {
  cairo_t* cr = canvas.cr();
  const double s = canvas.width();
  const bool small = s < 32, large = s >= 128;
  // Outlines of a whole pixel at least, 2 px at 64 as in the game's art.
  const double line = std::max(1.0, std::round(s / 32.0));

  // The badge: a rounded square with the menu's gradient and a gloss.
  double inset = small ? 0.5 : std::round(s / 32.0) + line / 2;
  double side = s - 2 * inset;
  RoundedRect(cr, inset, inset, side, side, s * 0.2);
  cairo_pattern_t* badge = cairo_pattern_create_linear(0, inset, 0, inset + side);
  cairo_pattern_add_color_stop_rgb(badge, 0, ((kBadgeTop >> 16) & 255) / 255.0, ((kBadgeTop >> 8) & 255) / 255.0,
                                   (kBadgeTop & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(badge, 1, ((kBadgeBottom >> 16) & 255) / 255.0,
                                   ((kBadgeBottom >> 8) & 255) / 255.0, (kBadgeBottom & 255) / 255.0);
  cairo_set_source(cr, badge);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(badge);
  Rgb(cr, kBadgeLine);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  if (!small) {
    cairo_save(cr);
    RoundedRect(cr, inset, inset, side, side, s * 0.2);
    cairo_clip(cr);
    Ellipse(cr, s * 0.5, s * 0.1, s * 0.62, s * 0.3);
    Rgb(cr, 0xFFFFFF, 0.16);
    cairo_fill(cr);
    cairo_restore(cr);
  }

  // The bomb, lit from the top left.
  const double bx = s * 0.41, by = s * 0.62, br = s * (small ? 0.29 : 0.26);
  // The fuse: from the cap up and to the right, where the spark burns.
  const double capAngle = -kPi / 4;
  const double capX = bx + br * 0.92 * std::cos(capAngle), capY = by + br * 0.92 * std::sin(capAngle);
  const double tipX = s * 0.76, tipY = s * (small ? 0.25 : 0.24);
  cairo_move_to(cr, capX, capY);
  cairo_curve_to(cr, capX + s * 0.02, capY - s * 0.14, tipX - s * 0.14, tipY + s * 0.02, tipX, tipY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Rgb(cr, Outline(kFuse));
  cairo_set_line_width(cr, std::max(1.0, s * 0.055) + (small ? 0 : line));
  cairo_stroke_preserve(cr);
  Rgb(cr, kFuse);
  cairo_set_line_width(cr, std::max(1.0, s * 0.055));
  cairo_stroke(cr);

  // The cap the fuse leaves from.
  cairo_save(cr);
  cairo_translate(cr, capX, capY);
  cairo_rotate(cr, capAngle + kPi / 2);
  RoundedRect(cr, -br * 0.34, -br * 0.22, br * 0.68, br * 0.4, br * 0.08);
  cairo_restore(cr);
  FillShadedOutlined(cr, Shade(kCap, 1.3), Shade(kCap, 0.8), capY - br * 0.25, capY + br * 0.25, Outline(kCap), line);

  cairo_arc(cr, bx, by, br, 0, 2 * kPi);
  cairo_pattern_t* body = cairo_pattern_create_radial(bx - br * 0.35, by - br * 0.4, br * 0.1, bx, by, br * 1.05);
  int lit = Shade(kBomb, 1.35), dark = Shade(kBomb, 0.55);
  cairo_pattern_add_color_stop_rgb(body, 0, ((lit >> 16) & 255) / 255.0, ((lit >> 8) & 255) / 255.0, (lit & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(body, 1, ((dark >> 16) & 255) / 255.0, ((dark >> 8) & 255) / 255.0,
                                   (dark & 255) / 255.0);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  Rgb(cr, Outline(kBomb));
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  // The shine on the lit side.
  Ellipse(cr, bx - br * 0.38, by - br * 0.42, br * 0.22, br * 0.13);
  Rgb(cr, 0xFFFFFF, small ? 0.7 : 0.85);
  cairo_fill(cr);
  if (large) {
    Ellipse(cr, bx - br * 0.6, by - br * 0.1, br * 0.06, br * 0.12);
    Rgb(cr, 0xFFFFFF, 0.45);
    cairo_fill(cr);
  }

  // The spark: a hot core in a star of rays, with a soft glow.
  double sr = s * (small ? 0.16 : 0.125);
  if (!small) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(tipX, tipY, 0, tipX, tipY, sr * 1.45);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.85, 0.3, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.6, 0.1, 0.0);
    cairo_arc(cr, tipX, tipY, sr * 1.45, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  Star(cr, tipX, tipY, sr * 0.42, sr, large ? 10 : 8, -kPi / 2);
  Rgb(cr, kSparkOuter);
  cairo_fill_preserve(cr);
  Rgb(cr, kSparkHot);
  cairo_set_line_width(cr, std::max(0.75, line * 0.5));
  cairo_stroke(cr);
  cairo_arc(cr, tipX, tipY, sr * 0.32, 0, 2 * kPi);
  Rgb(cr, kSparkInner);
  cairo_fill(cr);
}

// Straight ARGB words of the canvas, row by row.
std::vector<uint32_t> StraightArgb(const CCanvas& canvas) {
  cairo_surface_flush(canvas.surface());
  const uint8_t* data = cairo_image_surface_get_data(canvas.surface());
  int stride = cairo_image_surface_get_stride(canvas.surface());
  std::vector<uint32_t> out;
  for (int y = 0; y < canvas.height(); ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < canvas.width(); ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (a > 0 && a < 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      out.push_back(a ? (a << 24) | (r << 16) | (g << 8) | b : 0);
    }
  }
  return out;
}

// The window's icons, every size of the set: window managers that take
// several (X11's _NET_WM_ICON) pick the one each place needs; the 64 px one
// is the icon for those that take one.
std::string WindowIconSource(const std::vector<std::pair<int, std::vector<uint32_t>>>& icons) {
  std::ostringstream s;
  s << "// Written by gen_icons: the window's icons, straight ARGB.\n#include \"platform/sdl/window_icon.h\"\n\n"
       "namespace {\n";
  char word[16];
  for (const auto& [size, argb] : icons) {
    s << "const uint32_t kPixels" << size << "[] = {";
    for (size_t i = 0; i < argb.size(); ++i) {
      std::snprintf(word, sizeof word, "0x%08X,", argb[i]);
      s << (i % 8 ? " " : "\n    ") << word;
    }
    s << "\n};\n";
  }
  s << "const SWindowIconPixels kIcons[] = {";
  int chosen = 0;
  for (size_t i = 0; i < icons.size(); ++i) {
    const int size = icons[i].first;
    if (size == kWindowIconSize) chosen = static_cast<int>(i);
    s << "\n    {" << size << ", " << size << ", kPixels" << size << "},";
  }
  s << "\n};\n}  // namespace\n\nconst SWindowIconPixels* GeneratedWindowIcon() { return &kIcons[" << chosen
    << "]; }\nSWindowIconSet GeneratedWindowIconSet() { return {" << icons.size() << ", kIcons}; }\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_icons OUT_DIR ICON_NAME WINDOW_ICON_CPP\n");
    return 2;
  }
  try {
    fs::path out = argv[1];
    std::string name = argv[2];
    std::vector<std::pair<int, std::vector<uint32_t>>> icons;
    for (int size : kSizes) {
      CCanvas canvas(size, size);
      DrawIcon(canvas);
      std::string dir = std::to_string(size) + "x" + std::to_string(size);
      canvas.SavePng(out / "hicolor" / dir / "apps" / (name + ".png"));
      icons.emplace_back(size, StraightArgb(canvas));
    }
    WriteText(argv[3], WindowIconSource(icons));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
