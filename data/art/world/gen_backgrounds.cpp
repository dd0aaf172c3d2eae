// Draws the six 640 x 480 backgrounds (bg1.pack to bg6.pack): the five
// worlds behind the play field and the menu's. Big calm shapes, soft
// gradients and low contrast, so that tiles and actors read over them.
//
// usage: gen_backgrounds STAGE_DIR   (writes STAGE_DIR/bgN/GFX/BACKGROUNDS/)
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "world_common.h"
#include "world_palette.h"

namespace {

using namespace art;
using world::CDice;
using world::kWorlds;
using world::SaveDithered;

// The scenes use many fixed coordinates laid out for this size, such as horizon lines and item
// spacing, so changing these two values does not rescale the pictures.
constexpr int kW = 640, kH = 480;

// One gradient stop: at runs from 0 to 1 along the gradient, and leaving out alpha gives an opaque
// colour.
struct SStop {
  double at;
  int rgb;
  double alpha = 1.0;
};

void SetStops(cairo_pattern_t* g, const std::vector<SStop>& stops) {
  for (const SStop& s : stops)
    cairo_pattern_add_color_stop_rgba(g, s.at, ((s.rgb >> 16) & 255) / 255.0, ((s.rgb >> 8) & 255) / 255.0,
                                      (s.rgb & 255) / 255.0, s.alpha);
}

// Fills the path the caller has already built and leaves the context with no path. Outside y0 to
// y1 the end colours simply continue, as cairo pads gradients by default, so a sky that ends at
// 330 keeps its last colour down to the bottom.
void VerticalGradient(cairo_t* cr, double y0, double y1, const std::vector<SStop>& stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  SetStops(g, stops);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the source, so the creator's reference can be dropped
  // here; without this each call would leak a pattern.
  cairo_pattern_destroy(g);
}

// Both stops have the same colour and only the alpha falls to 0 at the rim, so the glow ends
// without a visible edge. The arc is added to the current path, which must be empty when this is
// called.
void Glow(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  SetStops(g, {{0, rgb, alpha}, {1, rgb, 0}});
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A ridge line y(x) = base + sum of sines, closed down to the bottom.
struct SWave {
  double amplitude, period, phase;
};
// Only builds the path; the caller picks the fill. A larger base lies lower on the canvas, and the
// line stays within the summed amplitudes: base 300 with amplitudes 22 and 10 runs between 268 and
// 332. The outline starts and ends 10 pixels outside the canvas, so its side edges never show.
void RidgePath(cairo_t* cr, double base, const std::vector<SWave>& waves, double bottom = kH + 10) {
  cairo_new_path(cr);
  cairo_move_to(cr, -10, bottom);
  for (int x = -10; x <= kW + 10; x += 4) {
    double y = base;
    for (const SWave& w : waves) y += w.amplitude * std::sin(2 * kPi * x / w.period + w.phase);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, kW + 10, bottom);
  cairo_close_path(cr);
}

// A soft cartoon cloud: a row of overlapping puffs with a flat bottom.
void Cloud(cairo_t* cr, double x, double y, double scale, int rgb, double alpha, int shadeRgb) {
  const double puffs[][3] = {{0, 0, 16}, {18, -10, 20}, {40, -4, 17}, {58, 2, 12}, {-16, 4, 11}};
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    for (const auto& p : puffs) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + p[0] * scale, y + p[1] * scale + (pass ? 0 : 3 * scale), p[2] * scale, 0, 2 * kPi);
    }
    cairo_save(cr);
    cairo_rectangle(cr, x - 40 * scale, y - 40 * scale, 120 * scale, 52 * scale);
    cairo_clip(cr);
    Rgb(cr, pass ? rgb : shadeRgb, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void Rect(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }

// Mixes two colours: t = 0 gives a, 1 gives b.
int Mix(int a, int b, double t) {
  int out = 0;
  for (int shift : {16, 8, 0}) {
    double v = ((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t;
    out |= std::clamp(static_cast<int>(std::lround(v)), 0, 255) << shift;
  }
  return out;
}

// --- 1: spring meadow ---
void Meadow(cairo_t* cr) {
  const auto& p = kWorlds[1];
  Rect(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, 330, {{0, p.skyTop}, {1, p.skyBottom}});
  Glow(cr, 520, 84, 120, 0xFFF6D0, 0.55);
  cairo_arc(cr, 520, 84, 34, 0, 2 * kPi);
  Rgb(cr, 0xFFF3C4, 0.9);
  cairo_fill(cr);
  CDice dice(11);
  const double clouds[][3] = {{90, 90, 1.1}, {300, 60, 0.8}, {420, 150, 1.0}, {190, 190, 0.7}, {600, 210, 0.6}};
  for (const auto& c : clouds) Cloud(cr, c[0], c[1], c[2], 0xFFFFFF, 0.85, 0xD6ECFA);
  // Far hills, lightened by the haze, then nearer, richer ones.
  RidgePath(cr, 300, {{22, 420, 0.4}, {10, 170, 1.3}});
  Rgb(cr, Mix(p.farLight, p.skyBottom, 0.55));
  cairo_fill(cr);
  RidgePath(cr, 340, {{26, 530, 2.0}, {12, 210, 0.2}});
  Rgb(cr, Mix(p.farLight, p.skyBottom, 0.3));
  cairo_fill(cr);
  // Round trees along the middle hills.
  for (int i = 0; i < 9; ++i) {
    double x = 30 + i * 72 + dice.Range(-14, 14);
    // Repeats the middle ridge's formula, base, amplitudes, periods and phases, plus 4 to sink the
    // foot into the hill. If that RidgePath call changes, this line has to change with it or the
    // trees will float or sink.
    double y = 340 + 26 * std::sin(2 * kPi * x / 530 + 2.0) + 12 * std::sin(2 * kPi * x / 210 + 0.2) + 4;
    double r = dice.Range(12, 18);
    // The trunk starts inside the crown, whose lowest point is y, and is painted first so that the
    // crown covers its top. For r = 15 it runs from y - 3 to y + 10.5.
    Rect(cr, x - 2, y - r * 0.2, 4, r * 0.9);
    Rgb(cr, Mix(0x7A5230, p.skyBottom, 0.35));
    cairo_fill(cr);
    cairo_arc(cr, x, y - r, r, 0, 2 * kPi);
    Rgb(cr, Mix(p.farDark, p.skyBottom, 0.35));
    cairo_fill(cr);
    cairo_arc(cr, x - r * 0.3, y - r * 1.3, r * 0.45, 0, 2 * kPi);
    Rgb(cr, Mix(p.farLight, p.skyBottom, 0.35), 0.8);
    cairo_fill(cr);
  }
  RidgePath(cr, 392, {{18, 610, 0.9}, {8, 260, 2.5}});
  // The gradient starts at 360, just above the highest point the ridge can reach, 392 - 18 - 8 =
  // 366, so the crests get nearly the lightest tone.
  VerticalGradient(cr, 360, 480, {{0, Mix(p.farLight, 0xFFFFFF, 0.1)}, {1, Mix(p.farDark, p.farLight, 0.4)}});
  // Flowers dotted on the near meadow, small and soft.
  for (int i = 0; i < 70; ++i) {
    double x = dice.Range(0, kW), y = dice.Range(405, 478);
    cairo_arc(cr, x, y, dice.Range(1.2, 2.2), 0, 2 * kPi);
    Rgb(cr, i % 3 == 0 ? Mix(p.accent2, 0xFFFFFF, 0.3) : i % 3 == 1 ? Mix(p.accent1, 0xFFFFFF, 0.35) : 0xF4FFF0, 0.8);
    cairo_fill(cr);
  }
}

// --- 2: desert canyon ---
void MesaPath(cairo_t* cr, double x, double topY, double width, double baseY, double step) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - step * 2, baseY);
  cairo_line_to(cr, x - step, topY + (baseY - topY) * 0.45);
  cairo_line_to(cr, x - step * 0.6, topY + (baseY - topY) * 0.4);
  cairo_line_to(cr, x, topY + 4);
  cairo_line_to(cr, x + 6, topY);
  cairo_line_to(cr, x + width - 6, topY);
  cairo_line_to(cr, x + width, topY + 5);
  cairo_line_to(cr, x + width + step * 0.5, topY + (baseY - topY) * 0.5);
  cairo_line_to(cr, x + width + step * 0.9, topY + (baseY - topY) * 0.55);
  cairo_line_to(cr, x + width + step * 2, baseY);
  cairo_close_path(cr);
}

void Desert(cairo_t* cr) {
  const auto& p = kWorlds[2];
  Rect(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, 360, {{0, p.skyTop}, {1, p.skyBottom}});
  Glow(cr, 150, 110, 150, 0xFFFBEA, 0.6);
  cairo_arc(cr, 150, 110, 40, 0, 2 * kPi);
  Rgb(cr, 0xFFFAE6);
  cairo_fill(cr);
  // Thin long clouds.
  for (int i = 0; i < 4; ++i) {
    // Odd rows are pulled 180 to the left so that the bars do not form a staircase: x is 300, 190,
    // 440 and 330, while the lengths shrink from 150 to 105.
    RoundedRect(cr, 300 + i * 70 - (i % 2) * 180, 70 + i * 34, 150 - i * 15, 8, 4);
    Rgb(cr, 0xFFF6E6, 0.7);
    cairo_fill(cr);
  }
  // Three rows of mesas, paler with distance; each has a lit top band.
  const double far[][3] = {{40, 250, 130}, {300, 230, 90}, {470, 262, 170}};
  // The far row is one flat colour with 0.7 of the sky in it; the gradient and the bands are for
  // the middle row.
  for (const auto& m : far) {
    MesaPath(cr, m[0], m[1], m[2], 360, 24);
    Rgb(cr, Mix(p.farLight, p.skyBottom, 0.7));
    cairo_fill(cr);
  }
  const double mid[][3] = {{-30, 270, 160}, {250, 295, 120}, {520, 285, 150}};
  for (const auto& m : mid) {
    MesaPath(cr, m[0], m[1], m[2], 420, 30);
    // Starts at each mesa's own top, so a taller and a lower one both begin with the light tone.
    VerticalGradient(cr, m[1], 420, {{0, Mix(p.farLight, p.skyBottom, 0.45)}, {1, Mix(p.farDark, p.skyBottom, 0.5)}});
    Rect(cr, m[0] + 2, m[1] + 14, m[2] - 4, 4);
    Rgb(cr, Mix(p.farDark, p.skyBottom, 0.45), 0.6);
    cairo_fill(cr);
    // The inset of 6 on each side matches the flat part of the top in MesaPath, so the lit band
    // does not stick out over the sloping corners.
    Rect(cr, m[0] + 6, m[1], m[2] - 12, 3);
    Rgb(cr, Mix(p.farLight, 0xFFFFFF, 0.35), 0.7);
    cairo_fill(cr);
  }
  // The canyon floor: dunes.
  RidgePath(cr, 410, {{10, 500, 1.0}, {5, 170, 0.3}});
  // 395 is the highest the dunes can rise, 410 - 10 - 5.
  VerticalGradient(cr, 395, 480, {{0, Mix(0xF2C27B, p.skyBottom, 0.25)}, {1, Mix(0xE3A15C, p.skyBottom, 0.2)}});
  // Far cacti as soft silhouettes.
  const double cacti[][2] = {{210, 418}, {430, 424}, {600, 414}};
  for (const auto& c : cacti) {
    // Trunk and two bent arms are three open lines stroked together, and the round caps give them
    // their blunt ends. The cap setting stays on the context, which is harmless because main makes
    // a new canvas for each scene.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, c[0], c[1]);
    cairo_line_to(cr, c[0], c[1] - 34);
    cairo_move_to(cr, c[0] - 10, c[1] - 24);
    cairo_line_to(cr, c[0] - 10, c[1] - 16);
    cairo_line_to(cr, c[0], c[1] - 14);
    cairo_move_to(cr, c[0] + 10, c[1] - 30);
    cairo_line_to(cr, c[0] + 10, c[1] - 20);
    cairo_line_to(cr, c[0], c[1] - 18);
    Rgb(cr, Mix(p.accent1, p.skyBottom, 0.35));
    cairo_stroke(cr);
  }
}

// --- 3: ice caves ---
void Ice(cairo_t* cr) {
  const auto& p = kWorlds[3];
  Rect(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, p.skyTop}, {0.6, Mix(p.skyTop, p.skyBottom, 0.6)}, {1, p.skyBottom}});
  // Light falling in from an opening far away.
  Glow(cr, 330, 300, 260, 0xBFE8FF, 0.35);
  CDice dice(33);
  // Far pillars of ice.
  for (int i = 0; i < 7; ++i) {
    // One pillar every 100 pixels, moved by up to 20 either way so that the row looks irregular.
    // The outlines run from -10 to kH + 10, which keeps their ends out of sight.
    double x = 20 + i * 100 + dice.Range(-20, 20), w = dice.Range(26, 46);
    cairo_new_path(cr);
    cairo_move_to(cr, x, -10);
    cairo_curve_to(cr, x + w * 0.3, 160, x - w * 0.2, 300, x + w * 0.1, kH + 10);
    cairo_line_to(cr, x + w, kH + 10);
    cairo_curve_to(cr, x + w * 0.8, 300, x + w * 1.2, 160, x + w * 0.9, -10);
    cairo_close_path(cr);
    Rgb(cr, Mix(p.farLight, p.skyBottom, 0.35), 0.45);
    cairo_fill(cr);
  }
  // Faint crystals in the far wall.
  for (int i = 0; i < 8; ++i) {
    double x = dice.Range(30, 610), y = dice.Range(160, 360), s = dice.Range(8, 16);
    // A diamond with a long upper point: for s = 10 it is 16 above and 6 below the centre and 12
    // wide.
    cairo_move_to(cr, x, y - s * 1.6);
    cairo_line_to(cr, x + s * 0.6, y);
    cairo_line_to(cr, x, y + s * 0.6);
    cairo_line_to(cr, x - s * 0.6, y);
    cairo_close_path(cr);
    Rgb(cr, Mix(p.accent1, p.skyBottom, 0.5), 0.55);
    cairo_fill(cr);
  }
  // The ceiling with icicles and the floor of snow drifts, both in front.
  cairo_new_path(cr);
  cairo_move_to(cr, -10, -10);
  for (int x = -10; x <= kW + 10; x += 4) {
    // The ceiling's edge is written out here because it closes upwards to -10, where RidgePath
    // would close to the bottom. It stays between y = 10 and 42.
    double y = 26 + 10 * std::sin(x / 47.0) + 6 * std::sin(x / 19.0 + 1);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, kW + 10, -10);
  cairo_close_path(cr);
  Rgb(cr, Mix(p.farDark, p.skyTop, 0.3));
  cairo_fill(cr);
  for (int i = 0; i < 24; ++i) {
    double x = 10 + i * 27 + dice.Range(-6, 6);
    // The same wave as the ceiling's edge with 24 in place of 26. With the further 4 taken off
    // below, the roots begin 6 pixels above the edge at their centre, which hides the join. Both
    // formulas have to be changed together.
    double y = 24 + 10 * std::sin(x / 47.0) + 6 * std::sin(x / 19.0 + 1);
    double len = dice.Range(18, 60), w = dice.Range(5, 10);
    cairo_move_to(cr, x - w, y - 4);
    cairo_line_to(cr, x + w, y - 4);
    cairo_line_to(cr, x + 1, y + len);
    cairo_close_path(cr);
    Rgb(cr, Mix(p.farDark, p.skyTop, 0.3));
    // Keeps the triangle so that the pale translucent tint can go over the same shape.
    cairo_fill_preserve(cr);
    Rgb(cr, Mix(p.bodyLight, p.skyTop, 0.55), 0.35);
    cairo_fill(cr);
  }
  RidgePath(cr, 440, {{12, 340, 0.5}, {6, 130, 2.0}});
  VerticalGradient(cr, 420, 480, {{0, Mix(0xFFFFFF, p.skyBottom, 0.35)}, {1, Mix(0xBFD9EE, p.skyBottom, 0.4)}});
  // Floating frost motes.
  for (int i = 0; i < 40; ++i) {
    cairo_arc(cr, dice.Range(0, kW), dice.Range(60, 420), dice.Range(0.8, 1.8), 0, 2 * kPi);
    Rgb(cr, 0xE6F4FF, dice.Range(0.25, 0.6));
    cairo_fill(cr);
  }
}

// --- 4: volcano ---
void Volcano(cairo_t* cr) {
  const auto& p = kWorlds[4];
  Rect(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, p.skyTop}, {0.65, p.skyBottom}, {1, Mix(p.skyBottom, 0xFF7B00, 0.35)}});
  CDice dice(44);
  // Ash clouds drifting at the top.
  for (int i = 0; i < 6; ++i) Cloud(cr, 40 + i * 115 + dice.Range(-20, 20), 60 + dice.Range(-20, 30), 1.3, 0x4A2320, 0.7, 0x321614);
  // The volcano: a wide cone with a glowing crater and a lava stream.
  cairo_new_path(cr);
  // The cone narrows from 110 to 560 at the bottom to a crater between 300 and 360 at y = 170. The
  // glow, the crater lip and the lava stream are placed by hand against these numbers.
  cairo_move_to(cr, 110, kH);
  cairo_curve_to(cr, 220, 330, 270, 200, 300, 170);
  cairo_line_to(cr, 360, 170);
  cairo_curve_to(cr, 390, 200, 440, 330, 560, kH);
  cairo_close_path(cr);
  VerticalGradient(cr, 170, kH, {{0, 0x3E2220}, {1, 0x2A1716}});
  // Painted after the cone so that it also lights the rock around the crater.
  Glow(cr, 330, 160, 120, 0xFF7B00, 0.55);
  cairo_new_path(cr);
  cairo_move_to(cr, 300, 172);
  cairo_curve_to(cr, 315, 160, 345, 160, 360, 172);
  cairo_close_path(cr);
  Rgb(cr, 0xFFB347);
  cairo_fill(cr);
  cairo_move_to(cr, 326, 172);
  cairo_curve_to(cr, 318, 240, 346, 300, 330, 380);
  cairo_set_line_width(cr, 7);
  Rgb(cr, 0xD8470F, 0.8);
  // The stream is stroked twice along one path, a wide dark red line and then a narrow bright
  // core, so the path has to survive the first stroke.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  Rgb(cr, 0xFFA030, 0.8);
  cairo_stroke(cr);
  // Smoke from the crater.
  for (int i = 0; i < 14; ++i) {
    // Runs from 0 to exactly 1 over the 14 puffs. Height grows with t and the sideways drift with
    // its square, so the plume rises straight at first and then bends right: from (330, 150) with
    // radius 22 and alpha 0.75 to (420, 20) with radius 62 and alpha 0.4.
    double t = i / 13.0;
    Glow(cr, 330 + 90 * t * t, 150 - 130 * t, 22 + 40 * t, 0x2A1211, 0.75 - 0.35 * t);
  }
  // Nearer dark ridges, rimmed by the glow of lava below.
  RidgePath(cr, 400, {{18, 300, 0.3}, {9, 120, 1.1}});
  Rgb(cr, 0x2A1413);
  cairo_fill(cr);
  // The strip's top at 446 is below the ridge's lowest possible line, 400 + 27 = 427, so dark rock
  // always borders the lava and no sky shows between them.
  Rect(cr, 0, 446, kW, 34);
  VerticalGradient(cr, 446, 480, {{0, 0xB8320C}, {0.5, 0xE8620F}, {1, 0xFFA030}});
  for (int i = 0; i < 18; ++i) {
    // Centres stay between 456 and 476 with a vertical radius of 2, so the bright streaks do not
    // leave the strip.
    Ellipse(cr, dice.Range(0, kW), dice.Range(456, 476), dice.Range(8, 22), 2);
    Rgb(cr, 0xFFD060, 0.5);
    cairo_fill(cr);
  }
  // Embers rising.
  for (int i = 0; i < 45; ++i) {
    cairo_arc(cr, dice.Range(0, kW), dice.Range(120, 440), dice.Range(0.8, 1.8), 0, 2 * kPi);
    Rgb(cr, i % 2 ? 0xFFB347 : 0xFF7B00, dice.Range(0.35, 0.75));
    cairo_fill(cr);
  }
}

// --- 5: night castle ---
void Castle(cairo_t* cr) {
  const auto& p = kWorlds[5];
  Rect(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, p.skyTop}, {0.7, p.skyBottom}, {1, Mix(p.skyBottom, 0x5A4C9A, 0.5)}});
  CDice dice(55);
  // The stars go in first and are spread over the sky without regard to the rest; the moon, hills
  // and castle are opaque and cover those behind them.
  for (int i = 0; i < 110; ++i) {
    double x = dice.Range(0, kW), y = dice.Range(0, 330), r = dice.Range(0.6, 1.6);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Rgb(cr, p.accent2, dice.Range(0.35, 0.9));
    cairo_fill(cr);
  }
  // A few twinkling crosses among the stars.
  for (int i = 0; i < 6; ++i) {
    double x = dice.Range(20, 620), y = dice.Range(20, 280);
    cairo_move_to(cr, x - 4, y);
    cairo_line_to(cr, x + 4, y);
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x, y + 4);
    cairo_set_line_width(cr, 1);
    Rgb(cr, p.accent2, 0.8);
    cairo_stroke(cr);
  }
  // The moon.
  Glow(cr, 110, 100, 110, 0xFFF6C2, 0.25);
  cairo_arc(cr, 110, 100, 36, 0, 2 * kPi);
  Rgb(cr, 0xFFF3C8);
  cairo_fill(cr);
  const double craters[][3] = {{98, 90, 7}, {122, 112, 5}, {118, 84, 4}};
  for (const auto& c : craters) {
    cairo_arc(cr, c[0], c[1], c[2], 0, 2 * kPi);
    Rgb(cr, 0xE8D9A6, 0.8);
    cairo_fill(cr);
  }
  // Hills and the castle on them, in cool silhouette with gold lit windows.
  RidgePath(cr, 380, {{20, 500, 0.4}, {8, 190, 2.0}});
  Rgb(cr, Mix(p.farLight, p.skyBottom, 0.25));
  cairo_fill(cr);
  int stone = Mix(p.farDark, p.skyBottom, 0.25);
  // Draws one tower from its left edge x, width w and the top of its wall down to y = 420. Reads
  // the stone colour set above, so it must follow that line.
  auto tower = [&](double x, double w, double top) {
    cairo_rectangle(cr, x, top, w, 420 - top);
    // Battlements 6 wide every 10 pixels. They are 9 high but start 8 above the wall, and the
    // overlapping pixel avoids a seam. The bound w - 4 drops a last one that would mostly hang
    // over: w = 40 gives four, ending at x + 36.
    for (double bx = x; bx < x + w - 4; bx += 10) cairo_rectangle(cr, bx, top - 8, 6, 9);
    Rgb(cr, stone);
    cairo_fill(cr);
    cairo_move_to(cr, x - 4, top - 8);
    // The roof overhangs by 4 on both sides and its height follows the width: the 48-wide tower
    // has its tip 43.2 above the battlements, at about y = 139.
    cairo_line_to(cr, x + w / 2, top - 8 - w * 0.9);
    cairo_line_to(cr, x + w + 4, top - 8);
    cairo_close_path(cr);
    Rgb(cr, Mix(0x3A2F6E, p.skyBottom, 0.2));
    cairo_fill(cr);
  };
  // The curtain wall goes in before the towers, which then stand in front of it in the same stone.
  cairo_rectangle(cr, 360, 290, 220, 130);
  for (double bx = 360; bx < 576; bx += 14) cairo_rectangle(cr, bx, 282, 8, 9);
  Rgb(cr, stone);
  cairo_fill(cr);
  tower(340, 40, 230);
  tower(440, 48, 190);
  tower(560, 36, 245);
  // Top left corners, matched by hand to the towers and the wall: the first, at x = 354, sits in
  // the tower spanning 340 to 380. Moving a tower means moving its windows.
  const double windows[][2] = {{354, 260}, {458, 220}, {470, 260}, {574, 280}, {400, 320}, {520, 330}, {430, 350}};
  for (const auto& w : windows) {
    RoundedRect(cr, w[0], w[1], 8, 12, 4);
    Rgb(cr, p.accent1, 0.85);
    cairo_fill(cr);
    // The offsets 4 and 6 are half the window's size, which centres the halo on it.
    Glow(cr, w[0] + 4, w[1] + 6, 14, p.accent1, 0.25);
  }
  RidgePath(cr, 420, {{10, 400, 1.5}, {5, 150, 0.4}});
  VerticalGradient(cr, 405, 480, {{0, Mix(0x2E5A4A, p.skyBottom, 0.35)}, {1, Mix(0x1C3A30, p.skyTop, 0.3)}});
  // Fireflies.
  for (int i = 0; i < 14; ++i) {
    double x = dice.Range(0, kW), y = dice.Range(360, 470);
    Glow(cr, x, y, 5, 0xD8F59A, 0.6);
  }
}

// --- 6: the menu ---
void Menu(cairo_t* cr) {
  Rect(cr, 0, 0, kW, kH);
  // Light enough that the blue fonts' dark outlines read on it anywhere.
  VerticalGradient(cr, 0, kH, {{0, 0x3A78C8}, {0.5, 0x7FB2EA}, {1, 0xB8D8F6}});
  // Soft rays from the upper left, where the hero stands.
  for (int i = 0; i < 9; ++i) {
    // Each ray is 0.09 radians wide and starts 0.22 after the last, leaving gaps of 0.13. The fan
    // runs from slightly above horizontal to about straight down at i = 8.
    double a0 = -0.25 + i * 0.22, a1 = a0 + 0.09;
    cairo_move_to(cr, 150, 120);
    // A length of 900 takes the outer edge off the canvas, as the farthest corner is only about
    // 608 from (150, 120).
    cairo_line_to(cr, 150 + 900 * std::cos(a0), 120 + 900 * std::sin(a0));
    cairo_line_to(cr, 150 + 900 * std::cos(a1), 120 + 900 * std::sin(a1));
    cairo_close_path(cr);
    Rgb(cr, 0xBFE0FF, 0.06);
    cairo_fill(cr);
  }
  Glow(cr, 200, 220, 300, 0xE6F2FF, 0.35);
  // Bubbles rising.
  CDice dice(66);
  for (int i = 0; i < 26; ++i) {
    double x = dice.Range(0, kW), y = dice.Range(0, kH), r = dice.Range(6, 26);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Rgb(cr, 0xDDEEFF, 0.07);
    // The circle is kept for the rim stroke that follows. The highlight then sits up and to the
    // left in proportion to the size: 7 pixels each way with radius 4.4 for r = 20.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Rgb(cr, 0xDDEEFF, 0.16);
    cairo_stroke(cr);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.22, 0, 2 * kPi);
    Rgb(cr, 0xFFFFFF, 0.2);
    cairo_fill(cr);
  }
  // Rolling hills along the bottom in the menu's blues.
  RidgePath(cr, 380, {{16, 520, 0.8}, {8, 200, 2.2}});
  // Half transparent, so the gradient and the bubbles still show through, and the nearer hills
  // turn deeper where they overlap these.
  Rgb(cr, 0x5F9AD8, 0.5);
  cairo_fill(cr);
  RidgePath(cr, 420, {{12, 430, 2.4}, {6, 170, 0.5}});
  Rgb(cr, 0x3F78C0, 0.5);
  cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv) {
  return world::GeneratorMain(argc, argv, "gen_backgrounds", [](const fs::path& stageDir) {
    // The position in this array decides the output number: entry n - 1 is saved as background n,
    // so reordering it swaps the pictures between the worlds.
    const std::function<void(cairo_t*)> worlds[6] = {Meadow, Desert, Ice, Volcano, Castle, Menu};
    for (int n = 1; n <= 6; ++n) {
      fs::path root = stageDir / ("bg" + std::to_string(n));
      // Clears what an earlier run left in this folder only, so other content under bgN stays. A
      // missing folder is not an error for remove_all.
      fs::remove_all(root / "GFX" / "BACKGROUNDS");
      // A new canvas for each scene, so that line caps, widths and sources set by one cannot carry
      // over to the next.
      CCanvas canvas(kW, kH);
      worlds[n - 1](canvas.cr());
      char name[64];
      // The number is padded to two digits, so n = 3 gives Background_03.img. The whole name is 33
      // characters long and fits the buffer.
      std::snprintf(name, sizeof name, "GFX\\BACKGROUNDS\\Background_%02d.img", n);
      SaveDithered(canvas, root, name);
    }
  });
}
