// The second boss, closing the desert canyon: the Sun Scarab, a lapis-blue
// horned beetle trimmed with gold that carries a burning sun between its
// front legs, held up by four buzzing amber wings. It flies from waypoint to
// waypoint and the ring of six fireballs leaves from the sun, at the centre of
// its box; lapis on the pale warm sky of the desert stands out from afar.
//
// usage: gen_boss2 STAGE_DIR [--preview DIR]
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boss_common.h"

namespace {

using namespace bosses;
using art::Ellipse;
using art::Shade;

const SMat kShell = Mat(0x2F62D6);
const SMat kBody = Mat(0x1F3F96, kShell.line);
const SMat kLeg = Mat(0x253066, Shade(0x253066, 0.4));
const SMat kGold = Mat(0xFFC83A, 0x5C3A00);
const SMat kEye = Mat(0xFF3B30, 0x4A0606);
const int kWing = 0xFFB347, kWingLine = 0x9A4F0E;
const int kSun = 0xFFB21F;

struct SScarab {
  double flap = 0;       // wing phase, 0 to 1 a beat
  double glow = 1;       // the sun's strength, 0 to 1
  double spin = 0;       // turn of the sun's rays, 0 to 1
  double legs = 0;       // the hanging legs' swing, -1 to 1
  double jaw = 0.2;      // mandibles open, 0 to 1
  bool hurt = false;     // eyes crossed out, wings drooping
};

// A wing from its root, `angle` from straight out (negative is up), `len`
// long and `width` wide at its widest.
void Wing(cairo_t* cr, double side, double rx, double ry, double angle, double len, double width, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, side * rx, ry);
  cairo_scale(cr, side, 1);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -3);
  cairo_curve_to(cr, len * 0.3, -width, len * 0.85, -width * 0.9, len, -width * 0.2);
  cairo_curve_to(cr, len * 1.02, width * 0.35, len * 0.5, width * 0.6, 0, 4);
  cairo_close_path(cr);
  cairo_path_t* shape = cairo_copy_path(cr);
  Stroke(cr, kWingLine, 3.2);
  cairo_append_path(cr, shape);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.72, 0.3, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.9, 0.62, alpha * 0.8);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Veins.
  for (int v = 0; v < 3; ++v) {
    cairo_new_path(cr);
    cairo_move_to(cr, 2, 0);
    double end = len * (0.95 - 0.12 * v), lift = -width * (0.55 - 0.35 * v);
    cairo_curve_to(cr, len * 0.35, lift * 1.1, end * 0.7, lift, end, lift * 0.8);
    Stroke(cr, kWingLine, 1.2, 0.8);
  }
  cairo_path_destroy(shape);
  cairo_restore(cr);
}

void Sun(cairo_t* cr, double cx, double cy, const SScarab& p) {
  double g = p.glow;
  Glow(cr, cx, cy, 24 + 14 * g, 0xFFD45A, 0.25 + 0.45 * g);
  // Rays.
  cairo_new_path(cr);
  for (int k = 0; k < 8; ++k) {
    double a = 2 * kPi * (k / 8.0 + p.spin / 8.0);
    double r0 = 15, r1 = 22 + 5 * g;
    cairo_move_to(cr, cx + r0 * std::cos(a - 0.22), cy + r0 * std::sin(a - 0.22));
    cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    cairo_line_to(cr, cx + r0 * std::cos(a + 0.22), cy + r0 * std::sin(a + 0.22));
    cairo_close_path(cr);
  }
  Paint(cr, Mat(0xFFD23F, 0x8A4A00), 1.5, 1, 1.5);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 16, 0, 2 * kPi);
  int rim = g > 0.3 ? kSun : Shade(kSun, 0.7);
  Paint(cr, Mat(rim, 0x8A3A00), 4, 2, 2);
  cairo_pattern_t* core = cairo_pattern_create_radial(cx - 3, cy - 3, 1, cx, cy, 14);
  cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 0.92, 0.4 + 0.6 * g);
  cairo_pattern_add_color_stop_rgba(core, 0.6, 1, 0.86, 0.35, 0.3 + 0.6 * g);
  cairo_pattern_add_color_stop_rgba(core, 1, 1, 0.7, 0.1, 0);
  cairo_set_source(cr, core);
  cairo_arc(cr, cx, cy, 14, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(core);
}

void Leg(cairo_t* cr, double side, const std::vector<std::pair<double, double>>& joints, double w) {
  for (size_t i = 0; i + 1 < joints.size(); ++i) {
    cairo_new_path(cr);
    Limb(cr, side * joints[i].first, joints[i].second, side * joints[i + 1].first, joints[i + 1].second,
         w - i * 1.5, w - (i + 1) * 1.5);
    Paint(cr, kLeg, 2, 1.5, 1.5);
  }
  // A claw at the end.
  const auto& end = joints.back();
  const auto& before = joints[joints.size() - 2];
  double a = std::atan2(end.second - before.second, side * (end.first - before.first));
  cairo_new_path(cr);
  cairo_move_to(cr, side * end.first + 3 * std::cos(a + 1.6), end.second + 3 * std::sin(a + 1.6));
  cairo_line_to(cr, side * end.first + 8 * std::cos(a), end.second + 8 * std::sin(a));
  cairo_line_to(cr, side * end.first + 3 * std::cos(a - 1.6), end.second + 3 * std::sin(a - 1.6));
  cairo_close_path(cr);
  Paint(cr, kGold, 1, 1, 1.5);
}

void DrawScarab(cairo_t* cr, const SScarab& p) {
  const double cy = kCentreY;
  cairo_save(cr);
  cairo_translate(cr, 0, cy);
  cairo_scale(cr, 1.12, 1.02);
  cairo_translate(cr, 0, -cy);
  double beat = std::sin(2 * kPi * p.flap);
  double droop = p.hurt ? 0.5 : 0;
  // Hind wings behind everything, then the raised wing cases.
  for (double side : {-1.0, 1.0}) {
    Wing(cr, side, 16, cy - 30, -0.55 + 0.55 * beat + droop, 56 - 8 * std::fabs(std::cos(2 * kPi * p.flap)), 22,
         0.8);
    Wing(cr, side, 14, cy - 22, 0.25 + 0.45 * beat + droop, 48 - 6 * std::fabs(std::cos(2 * kPi * p.flap)), 17,
         0.72);
  }
  for (double side : {-1.0, 1.0}) {
    // The wing cases, lifted and spread like two shields.
    cairo_save(cr);
    cairo_translate(cr, side * 22, cy - 30);
    cairo_scale(cr, side, 1);
    cairo_rotate(cr, -0.42 + 0.06 * beat + droop * 0.6);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -6);
    cairo_curve_to(cr, 14, -20, 46, -20, 60, -6);
    cairo_curve_to(cr, 54, 10, 24, 16, 0, 10);
    cairo_close_path(cr);
    Paint(cr, kShell, 5, 2, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 8);
    cairo_curve_to(cr, 24, 12, 46, 6, 56, -4);
    Stroke(cr, 0xFFC83A, 3);
    for (int k = 0; k < 3; ++k) {
      cairo_new_path(cr);
      Ellipse(cr, 18 + k * 13, -4 - (k == 1 ? 2 : 0), 3.2, 2.4);
      Paint(cr, kGold, 1, 1, 1.2);
    }
    cairo_restore(cr);
  }
  // Hanging legs: middle and hind pairs.
  for (double side : {-1.0, 1.0}) {
    double s = p.legs * side;
    Leg(cr, side, {{24, cy + 2}, {44, cy + 14 + 3 * s}, {46 + 2 * s, cy + 36}}, 9);
    Leg(cr, side, {{14, cy + 18}, {26, cy + 34 - 2 * s}, {22 + 3 * s, cy + 50}}, 9);
  }
  // Abdomen, a round shell of segments under the thorax.
  cairo_new_path(cr);
  Ellipse(cr, 0, cy + 8, 35, 37);
  Paint(cr, kBody, 5, 2, 2);
  for (int k = 0; k < 3; ++k) {
    cairo_new_path(cr);
    double y = cy + 18 + k * 9;
    cairo_move_to(cr, -24 + k * 4, y - 2);
    cairo_curve_to(cr, -10, y + 4, 10, y + 4, 24 - k * 4, y - 2);
    Stroke(cr, kShell.line, 2);
  }
  // Thorax: a broad shield with a gold rim.
  cairo_new_path(cr);
  cairo_move_to(cr, -44, cy - 24);
  cairo_curve_to(cr, -46, cy - 46, -24, cy - 54, 0, cy - 54);
  cairo_curve_to(cr, 24, cy - 54, 46, cy - 46, 44, cy - 24);
  cairo_curve_to(cr, 34, cy - 12, -34, cy - 12, -44, cy - 24);
  cairo_close_path(cr);
  Paint(cr, kShell, 5, 2.5, 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -39, cy - 20);
  cairo_curve_to(cr, -28, cy - 11, 28, cy - 11, 39, cy - 20);
  Stroke(cr, 0xFFC83A, 3);
  // A gold eye of the sun on the shield.
  cairo_new_path(cr);
  Ellipse(cr, 0, cy - 34, 9, 6);
  Paint(cr, kGold, 2, 1, 1.5);
  // Head with its great horns, glaring eyes and mandibles.
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, side * 8, cy - 56);
    cairo_curve_to(cr, side * 14, cy - 64, side * 22, cy - 70, side * 26, cy - 80);
    cairo_curve_to(cr, side * 18, cy - 74, side * 12, cy - 70, side * 16, cy - 56);
    cairo_close_path(cr);
    Paint(cr, kGold, 2, 1.5, 2);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, -7, cy - 56);
  cairo_curve_to(cr, -10, cy - 72, -6, cy - 88, 10, cy - 96);
  cairo_curve_to(cr, 5, cy - 84, 5, cy - 72, 8, cy - 56);
  cairo_close_path(cr);
  Paint(cr, kGold, 2.5, 1.5, 2);
  cairo_new_path(cr);
  Ellipse(cr, 0, cy - 52, 22, 13);
  Paint(cr, kBody, 3, 2, 2);
  for (double side : {-1.0, 1.0}) {
    double ex = side * 11, ey = cy - 53;
    if (p.hurt) {
      cairo_new_path(cr);
      cairo_move_to(cr, ex - 4, ey - 4);
      cairo_line_to(cr, ex + 4, ey + 4);
      cairo_move_to(cr, ex + 4, ey - 4);
      cairo_line_to(cr, ex - 4, ey + 4);
      Stroke(cr, 0xFFE0A0, 2.5);
      continue;
    }
    Glow(cr, ex, ey, 10, 0xFF5A3A, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, ex - side * 6, ey - 4);
    cairo_line_to(cr, ex + side * 6, ey - 1);
    cairo_line_to(cr, ex + side * 4, ey + 4);
    cairo_line_to(cr, ex - side * 5, ey + 3);
    cairo_close_path(cr);
    Paint(cr, kEye, 1.5, 1, 1.5);
    Glint(cr, ex - side * 1, ey, 1.4);
    // A heavy brow, low over the inner corner.
    cairo_new_path(cr);
    cairo_move_to(cr, ex + side * 8, ey - 7);
    cairo_line_to(cr, ex - side * 8, ey - 2);
    Stroke(cr, kShell.line, 3.5);
  }
  // Mandibles below the head, over the top of the sun.
  for (double side : {-1.0, 1.0}) {
    double open = p.hurt ? 1 : p.jaw;
    cairo_new_path(cr);
    cairo_move_to(cr, side * 6, cy - 44);
    cairo_curve_to(cr, side * (14 + 4 * open), cy - 42, side * (14 + 4 * open), cy - 32, side * (4 + 5 * open),
                   cy - 28);
    cairo_curve_to(cr, side * (8 + 2 * open), cy - 34, side * 8, cy - 38, side * 2, cy - 40);
    cairo_close_path(cr);
    Paint(cr, kGold, 2, 1, 1.5);
  }
  // The sun, held by the front legs.
  Sun(cr, 0, cy, p);
  for (double side : {-1.0, 1.0})
    Leg(cr, side, {{34, cy - 26}, {40, cy - 6}, {16, cy + 6}}, 10);
  cairo_restore(cr);
}

DrawFn Scarab(const SScarab& p) {
  return [p](cairo_t* cr) { DrawScarab(cr, p); };
}

SScarab Flying(int i, int frames) {
  SScarab s;
  s.flap = 2.0 * i / frames;
  s.glow = 0.75 + 0.25 * std::cos(2 * kPi * i / frames);
  s.spin = static_cast<double>(i) / frames;
  s.legs = std::sin(2 * kPi * i / frames);
  s.jaw = 0.2 + 0.2 * std::sin(2 * kPi * i / frames);
  return s;
}

void Make(const fs::path& stage, const fs::path* preview) {
  CBossSet set(stage, 2);
  const int kFly = 8;

  // Flying: two wing beats a cycle, bobbing, the sun breathing and turning.
  std::vector<const SPic*> fly = Sequence(set, "fly", kFly, [&](int i) { return Scarab(Flying(i, kFly)); });
  set.Effect("BOSS_02_FLY", 640, {BodyLayer(fly, [&](int i) {
               return static_cast<int>(std::lround(-4 * std::sin(2 * kPi * i / kFly)));
             })});

  SLook look;
  look.rest = Scarab(Flying(0, kFly));
  look.pivotY = kCentreY;
  look.magic = 0xFF8A1F;
  look.flash = 0xFFFFFF;
  // Born: out of the sparkle, then the wings open out and the sun lights.
  {
    std::vector<const SPic*> after = Sequence(set, "wake", 9, [&](int i) {
      SScarab s = Flying(i % kFly, kFly);
      s.glow = 1.6 - 0.6 * i / 8.0;  // the sun flares as it wakes
      s.jaw = i < 6 ? 0.8 : 0.3;
      return Scarab(s);
    });
    after.push_back(fly[0]);
    Born(set, "BOSS_02_BORN", look, after);
  }
  // Dying: the sun gutters, the wings droop.
  Die(set, "BOSS_02_DIE", look, 3, [&](int i) {
    SScarab s = Flying(i * 3, kFly);
    s.hurt = true;
    s.glow = i % 2 ? 0.1 : 0.5;
    return Scarab(s);
  });

  set.Finish("Zandrel boss 2: the Sun Scarab of the desert canyon", preview, 2, 330);
}

}  // namespace

int main(int argc, char** argv) { return bosses::Main(argc, argv, "gen_boss2", Make); }
