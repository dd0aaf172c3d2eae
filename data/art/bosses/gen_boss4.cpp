// The fourth boss, closing the volcano: the Lava Drake, an upright fire
// dragon of red-orange scales with a yellow belly, basalt horns, spines and
// folded wings, lava glowing in the cracks of its armour. It stands, breathes
// smoke, spits an aimed fireball from its jaws (the shot leaves 41 px ahead of
// its centre and 48 px above it, where the mouth is) and teleports in a
// flame swirl. Every picture is drawn facing right and facing left, so that
// the light stays at the top left.
//
// usage: gen_boss4 STAGE_DIR [--preview DIR]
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

const int kLine = 0x3A0C05;
const SMat kScale = Mat(0xE4502A, kLine);
const SMat kBelly = Mat(0xFFD27A, kLine);
const SMat kBasalt = Mat(0x5A4A48, 0x1E1514);
const SMat kWing = Mat(0x9C2316, kLine);
const SMat kMouth = Mat(0x5A0A06, kLine);
const SMat kTooth = Mat(0xFFF3D6, kLine);
const SMat kClaw = Mat(0xFFF0C8, 0x3A2A1A);
const int kLava = 0xFFD000, kLavaDeep = 0xFF7B00;

// Where the shot leaves: 41 px ahead of the boss's centre and 48 px above it.
constexpr int kMouthX = 41, kMouthY = -112;

struct SDrake {
  double breathe = 0;   // chest up, px
  double tail = 0;      // tail tip swing, -1 to 1
  double jaw = 0.1;     // 0 shut to 1 wide open
  double thrust = 0;    // head pushed forward, px
  double lift = 0;      // head raised, px
  double glow = 0.7;    // lava in the cracks, 0 to 1
  double wing = 0;      // wings raised, 0 to 1
  bool hurt = false;    // eyes screwed shut
};

void Crack(cairo_t* cr, const std::vector<std::pair<double, double>>& points, double glow) {
  cairo_new_path(cr);
  cairo_move_to(cr, points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
  Stroke(cr, kLavaDeep, 3.2, 0.5 + 0.5 * glow);
  cairo_new_path(cr);
  cairo_move_to(cr, points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
  Stroke(cr, kLava, 1.4, 0.4 + 0.6 * glow);
}

void Spike(cairo_t* cr, double x, double y, double angle, double len, double glow) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  cairo_move_to(cr, -len * 0.35, 0);
  Quad(cr, -len * 0.1, -len * 0.7, 0, -len);
  Quad(cr, len * 0.15, -len * 0.5, len * 0.35, 0);
  cairo_close_path(cr);
  Paint(cr, kBasalt, 2, 1.5, 1.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -len + 1);
  cairo_line_to(cr, 0, -len * 0.55);
  Stroke(cr, kLava, 1.6, 0.5 + 0.5 * glow);
  cairo_restore(cr);
}

// A clawed foot whose outline ends on the feet line (y = 0) unless lifted.
void Foot(cairo_t* cr, double x, double lift) {
  cairo_new_path(cr);
  Ellipse(cr, x, -10 - lift, 17, 8);
  Paint(cr, kScale, 3, 1.5, 2);
  for (int k = 0; k < 3; ++k) {
    double cx = x + 6 + k * 6;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 3, -9 - lift);
    Quad(cr, cx + 4, -10 - lift, cx + 6, -3.5 - lift);
    cairo_line_to(cr, cx - 1, -4.5 - lift);
    cairo_close_path(cr);
    Paint(cr, kClaw, 1, 1, 1.5);
  }
}

void Head(cairo_t* cr, const SDrake& p) {
  double hx = p.thrust, hy = -p.lift - p.breathe * 0.5;
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  // Horns swept back.
  for (int k = 0; k < 2; ++k) {
    cairo_new_path(cr);
    double o = k * 7;
    cairo_move_to(cr, 14 - o, -128 + o * 0.3);
    cairo_curve_to(cr, 6 - o, -140, -6 - o, -148 + o, -16 - o * 1.4, -150 + o * 1.2);
    cairo_curve_to(cr, -6 - o, -142 + o, 2 - o, -134, 8 - o, -122 + o * 0.3);
    cairo_close_path(cr);
    Paint(cr, kBasalt, 2.5, 1.5, 2);
  }
  // The lower jaw, hinged at the back of the mouth.
  double open = p.hurt ? 0.6 : p.jaw;
  cairo_save(cr);
  cairo_translate(cr, 22, -112);
  cairo_rotate(cr, 0.55 * open);
  cairo_new_path(cr);
  cairo_move_to(cr, -4, -2);
  cairo_curve_to(cr, 8, 0, 22, -1, 32, 0);
  cairo_curve_to(cr, 33, 5, 24, 9, 8, 9);
  cairo_curve_to(cr, 0, 9, -6, 5, -4, -2);
  cairo_close_path(cr);
  Paint(cr, kScale, 3, 1.5, 2);
  for (int t = 0; t < 3; ++t) {
    cairo_new_path(cr);
    double tx = 12 + t * 7;
    cairo_move_to(cr, tx - 2.2, 0);
    cairo_line_to(cr, tx + 2.2, 0);
    cairo_line_to(cr, tx + 0.6, -6 - (t == 0 ? 2 : 0));
    cairo_close_path(cr);
    Paint(cr, kTooth, 1, 1, 1.2);
  }
  cairo_restore(cr);
  // The throat behind an open jaw.
  if (open > 0.15) {
    cairo_new_path(cr);
    cairo_move_to(cr, 20, -113);
    cairo_line_to(cr, 52, -113);
    cairo_line_to(cr, 22 + 30 * std::cos(0.55 * open), -112 + 30 * std::sin(0.55 * open));
    cairo_close_path(cr);
    Paint(cr, kMouth, 2, 1, 0);
    Glow(cr, 36, -108, 10 + 8 * open, kLava, 0.5 * open);
  }
  // Skull and snout.
  cairo_new_path(cr);
  cairo_move_to(cr, 8, -118);
  cairo_curve_to(cr, 6, -132, 20, -138, 32, -132);
  cairo_curve_to(cr, 42, -128, 52, -126, 56, -120);
  cairo_curve_to(cr, 58, -116, 56, -112, 52, -112);
  cairo_line_to(cr, 22, -112);
  cairo_curve_to(cr, 14, -108, 8, -110, 8, -118);
  cairo_close_path(cr);
  Paint(cr, kScale, 4, 2, 2);
  // Upper teeth along the snout.
  const double teeth[][2] = {{27, 8}, {34, 5.5}, {40, 7}, {47, 5}};
  for (const auto& t : teeth) {
    cairo_new_path(cr);
    cairo_move_to(cr, t[0] - 2.2, -113);
    cairo_line_to(cr, t[0] + 2.2, -113);
    cairo_line_to(cr, t[0] + 0.6, -113 + t[1]);
    cairo_close_path(cr);
    Paint(cr, kTooth, 1, 1, 1);
  }
  // Nostril, eye and brow.
  cairo_new_path(cr);
  Ellipse(cr, 51, -121, 2.2, 1.6);
  Fill(cr, kLine);
  double ex = 28, ey = -126;
  if (p.hurt) {
    cairo_new_path(cr);
    cairo_move_to(cr, ex - 5, ey - 4);
    cairo_line_to(cr, ex + 4, ey);
    cairo_line_to(cr, ex - 5, ey + 3);
    Stroke(cr, kLine, 2.6);
  } else {
    Glow(cr, ex, ey, 9, kLava, 0.4 + 0.4 * p.glow);
    cairo_new_path(cr);
    Ellipse(cr, ex, ey, 5.5, 4.2);
    Paint(cr, Mat(kLava, kLine), 1.5, 1, 1.5);
    cairo_new_path(cr);
    Ellipse(cr, ex + 1.2, ey, 1.3, 3.4);
    Fill(cr, kLine);
    Glint(cr, ex - 1.5, ey - 0.5, 1.1);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, ex - 8, ey - 8);
  cairo_line_to(cr, ex + 9, ey - 3);
  Stroke(cr, kLine, 3.2);
  cairo_restore(cr);
}

void DrawDrake(cairo_t* cr, const SDrake& p) {
  double b = -p.breathe;
  // A folded bat wing behind the shoulders: an arm of basalt bone up to the
  // wrist, fingers fanning down, the membrane scalloped between them.
  cairo_save(cr);
  cairo_translate(cr, -8, -92 + b);
  cairo_rotate(cr, -0.3 * p.wing);
  const double wx = -24, wy = -50 - 12 * p.wing;
  const double fingers[][2] = {{-62, -8}, {-58, 26}, {-40, 40}, {-14, 30}};
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 6);
  cairo_line_to(cr, wx, wy);
  cairo_line_to(cr, fingers[0][0], fingers[0][1]);
  for (int k = 1; k < 4; ++k) {
    double mx = (fingers[k - 1][0] + fingers[k][0]) / 2, my = (fingers[k - 1][1] + fingers[k][1]) / 2;
    double ix = mx + (wx - mx) * 0.22, iy = my + (wy - my) * 0.22;
    Quad(cr, ix, iy, fingers[k][0], fingers[k][1]);
  }
  Quad(cr, -4, 22, 4, 16);
  cairo_close_path(cr);
  Paint(cr, kWing, 4, 2, 2);
  for (const auto& f : fingers) {
    cairo_new_path(cr);
    cairo_move_to(cr, wx, wy);
    cairo_line_to(cr, f[0], f[1]);
    Stroke(cr, kBasalt.base, 2.4);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, wx, wy);
  Stroke(cr, kBasalt.line, 6);
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, wx, wy);
  Stroke(cr, kBasalt.base, 3.5);
  // The wrist claw.
  cairo_new_path(cr);
  cairo_move_to(cr, wx - 3, wy + 2);
  Quad(cr, wx - 2, wy - 8, wx + 4, wy - 10);
  cairo_line_to(cr, wx + 3, wy + 1);
  cairo_close_path(cr);
  Paint(cr, kClaw, 1, 1, 1.2);
  cairo_restore(cr);
  // Tail along the ground behind, its tip burning.
  double tip = p.tail * 8;
  cairo_new_path(cr);
  cairo_move_to(cr, -10, -44);
  cairo_curve_to(cr, -34, -30, -52, -6, -72, -8);
  cairo_curve_to(cr, -82, -9, -86 + tip * 0.3, -18 - tip, -84 + tip * 0.3, -26 - tip);
  cairo_curve_to(cr, -78, -18 - tip * 0.5, -74, -16, -66, -18);
  cairo_curve_to(cr, -48, -20, -32, -40, -14, -60);
  cairo_close_path(cr);
  Paint(cr, kScale, 4, 2, 2);
  Glow(cr, -84 + tip * 0.3, -30 - tip, 11, kLavaDeep, 0.5 + 0.3 * p.glow);
  cairo_new_path(cr);
  cairo_move_to(cr, -90 + tip * 0.3, -26 - tip);
  Quad(cr, -88, -40 - tip, -82 + tip * 0.3, -46 - tip);
  Quad(cr, -80, -36 - tip, -76 + tip * 0.3, -30 - tip);
  Quad(cr, -80, -22 - tip, -90 + tip * 0.3, -26 - tip);
  Paint(cr, Mat(kLavaDeep, 0x7A2000), 2, 1.5, 1.5);
  for (int k = 0; k < 3; ++k) Spike(cr, -36 - k * 14, -28 + k * 7, -1.0, 10 - k * 2, p.glow);
  // Back leg, then the body, then the front leg.
  cairo_new_path(cr);
  Ellipse(cr, -18, -30, 16, 20);
  Paint(cr, kScale, 4, 2, 2);
  Foot(cr, -26, 0);
  // Spines along the back.
  const double spines[][3] = {{-18, -96, 15}, {-22, -80, 16}, {-24, -64, 14}, {-22, -48, 12}, {-6, -108, 12}};
  for (const auto& s : spines) Spike(cr, s[0], s[1] + b * (s[1] < -70 ? 1 : 0.5), -1.2, s[2], p.glow);
  // Torso, leaning forward, with the neck.
  cairo_new_path(cr);
  cairo_move_to(cr, -26, -50);
  cairo_curve_to(cr, -30, -74, -22, -98 + b, -2, -108 + b);
  cairo_curve_to(cr, 6, -114 + b - p.lift * 0.4, 14 + p.thrust * 0.5, -118 - p.lift * 0.6, 20 + p.thrust * 0.6,
                 -118 - p.lift * 0.8);
  cairo_curve_to(cr, 28 + p.thrust * 0.5, -104 - p.lift * 0.5, 26, -92 + b, 30, -74 + b * 0.5);
  cairo_curve_to(cr, 34, -52, 24, -30, 4, -24);
  cairo_curve_to(cr, -14, -20, -24, -32, -26, -50);
  cairo_close_path(cr);
  Paint(cr, kScale, 6, 2.5, 2);
  // Belly plates down the front.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 6, -104 + b);
  cairo_curve_to(cr, 18, -96 + b, 24, -82 + b, 26, -70);
  cairo_curve_to(cr, 28, -50, 20, -32, 4, -28);
  cairo_curve_to(cr, 0, -50, 0, -80, 6, -104 + b);
  cairo_close_path(cr);
  cairo_path_t* belly = cairo_copy_path(cr);
  Paint(cr, kBelly, 3, 1.5, 0);
  cairo_append_path(cr, belly);
  cairo_clip(cr);
  for (int k = 0; k < 6; ++k) {
    double y = -96 + k * 12 + b * (1 - k / 6.0);
    cairo_new_path(cr);
    cairo_move_to(cr, -2, y - 2);
    cairo_curve_to(cr, 8, y + 2, 20, y + 2, 30, y - 3);
    Stroke(cr, Shade(0xFFD27A, 0.72), 1.5);
  }
  cairo_path_destroy(belly);
  cairo_restore(cr);
  // Basalt armour on the shoulder: three overlapping plates with lava in
  // their cracks.
  const double plates[][3] = {{-16, -96, 11}, {-4, -94, 12}, {-10, -82, 11}};
  for (const auto& q : plates) {
    cairo_new_path(cr);
    cairo_move_to(cr, q[0] - q[2], q[1] + b + q[2] * 0.3);
    Quad(cr, q[0] - q[2] * 0.6, q[1] + b - q[2] * 0.9, q[0] + q[2] * 0.2, q[1] + b - q[2]);
    Quad(cr, q[0] + q[2] * 1.1, q[1] + b - q[2] * 0.4, q[0] + q[2], q[1] + b + q[2] * 0.5);
    Quad(cr, q[0], q[1] + b + q[2] * 0.9, q[0] - q[2], q[1] + b + q[2] * 0.3);
    cairo_close_path(cr);
    Paint(cr, kBasalt, 3, 1.5, 2);
  }
  Crack(cr, {{-20, -98 + b}, {-15, -94 + b}, {-17, -89 + b}}, p.glow);
  Crack(cr, {{-15, -94 + b}, {-10, -95 + b}}, p.glow);
  Crack(cr, {{-2, -99 + b}, {-4, -93 + b}, {1, -88 + b}}, p.glow);
  Crack(cr, {{-14, -84 + b}, {-9, -81 + b}, {-5, -83 + b}}, p.glow);
  // Front leg: a thick thigh, armoured knee and clawed foot.
  cairo_new_path(cr);
  Ellipse(cr, 2, -34, 18, 22);
  Paint(cr, kScale, 5, 2, 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -2, -36);
  Quad(cr, 2, -48, 12, -46);
  Quad(cr, 18, -40, 14, -32);
  Quad(cr, 6, -28, -2, -36);
  cairo_close_path(cr);
  Paint(cr, kBasalt, 2, 1.5, 1.5);
  Crack(cr, {{3, -43}, {7, -39}, {12, -40}}, p.glow);
  cairo_new_path(cr);
  Limb(cr, 4, -22, 8, -8, 14, 12);
  Paint(cr, kScale, 3, 1.5, 2);
  Foot(cr, 8, 0);
  // A short arm with claws held before the chest.
  cairo_new_path(cr);
  Limb(cr, 14, -84 + b, 34, -70 + b * 0.5, 12, 9);
  Paint(cr, kScale, 3, 1.5, 2);
  for (int k = 0; k < 3; ++k) {
    cairo_new_path(cr);
    double cx = 34 + k * 2.5, cy = -70 + b * 0.5;
    cairo_move_to(cr, cx - 2, cy - 2 + k * 2);
    Quad(cr, cx + 6, cy + k * 2, cx + 5, cy + 6 + k * 2);
    cairo_line_to(cr, cx, cy + 2 + k * 2);
    cairo_close_path(cr);
    Paint(cr, kClaw, 1, 1, 1.2);
  }
  Head(cr, p);
}

DrawFn Drake(const SDrake& p) {
  return [p](cairo_t* cr) { DrawDrake(cr, p); };
}

SDrake Stay(int i, int frames) {
  double a = 2 * kPi * i / frames;
  SDrake d;
  d.breathe = 1.5 + 1.5 * std::sin(a);
  d.tail = std::sin(a + 1);
  d.glow = 0.6 + 0.4 * std::sin(a);
  d.jaw = 0.08 + 0.06 * std::max(0.0, std::sin(a));
  return d;
}

// A puff of smoke, by size 0 to 2.
DrawFn Smoke(int size) {
  return [size](cairo_t* cr) {
    double r = 4 + 2.5 * size;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, r * 0.8, -r * 0.5, r * 0.7, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -r * 0.7, -r * 0.4, r * 0.6, 0, 2 * kPi);
    Paint(cr, {0xE2DAD6, 0xB9AEAA, 0x8E827E, 0x3A2E2C}, 2, 1, 1.5);
  };
}

// The flash of a spat fireball, by size 0 to 3.
DrawFn Blast(int size) {
  return [size](cairo_t* cr) {
    double r = 13 + 6 * size;
    Glow(cr, 0, 0, r * 1.7, kLavaDeep, 0.6);
    cairo_new_path(cr);
    for (int k = 0; k < 16; ++k) {
      double a = k * kPi / 8 + size * 0.3, rr = k % 2 ? r * 0.55 : r;
      cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    Paint(cr, Mat(0xFF8A1F, 0x7A1E00), 3, 1.5, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.42, 0, 2 * kPi);
    Fill(cr, 0xFFF3B0);
  };
}

void Make(const fs::path& stage, const fs::path* preview) {
  CBossSet set(stage, 4);
  const int kStay = 12;
  const SPic* smoke[3];
  for (int s = 0; s < 3; ++s) smoke[s] = &set.Pic(FrameFile("smoke", s), Smoke(s));
  const SPic* blast[4];
  for (int s = 0; s < 4; ++s) blast[s] = &set.Pic(FrameFile("blast", s), Blast(s));

  for (bool left : {true, false}) {
    const std::string side = left ? "LEFT" : "RIGHT";
    const std::string pre = left ? "l_" : "r_";
    const int ahead = left ? -1 : 1;
    SView view;
    view.mirror = left;
    // Standing: breathing, the tail swinging, smoke curling from the nostrils.
    std::vector<const SPic*> stay =
        Sequence(set, pre + "stay", kStay, [&](int i) { return Drake(Stay(i, kStay)); }, view);
    {
      SLayer body{LAYER_BODY, {}}, puff1{LAYER_SPARK, {}}, puff2{LAYER_SPARK, {}};
      for (int i = 0; i < kStay; ++i) {
        body.keys.push_back(Key(*stay[i]));
        // Two puffs in turn rise from the nostril and thin out.
        for (int n = 0; n < 2; ++n) {
          int age = (i + n * kStay / 2) % kStay;
          SKey s = Key(*smoke[std::min(2, age / 3)], ahead * (50 + age), -124 - age * 3,
                       age < 1 ? 0 : std::max(0, 200 - age * 17));
          (n ? puff2 : puff1).keys.push_back(age >= kStay - 1 ? set.Hide(s) : s);
        }
      }
      set.Effect("BOSS_04_STAY_" + side, 1200, {body, puff1, puff2});
    }
    // Spitting fire: the jaws fly open as the shot leaves, the head recoils,
    // smoke drifts off and the mouth closes.
    {
      SLayer body{LAYER_BODY, {}}, flash{LAYER_SPARK, {}};
      const double jaw[] = {1.0, 1.0, 0.95, 0.85, 0.75, 0.65, 0.5, 0.38, 0.25, 0.15, 0.1};
      const double thrust[] = {5, 3, 0, -2, -3, -3, -2, -1, 0, 0, 0};
      const double lift[] = {-2, 1, 4, 5, 5, 4, 3, 2, 1, 0, 0};
      for (int i = 0; i < 11; ++i) {
        SDrake d = Stay(0, kStay);
        d.jaw = jaw[i];
        d.thrust = thrust[i];
        d.lift = lift[i];
        d.glow = 1.0 - i * 0.03;
        d.wing = i < 5 ? 0.6 : 0.6 - (i - 5) * 0.1;
        body.keys.push_back(Key(set.Pic(FrameFile(pre + "fire", i), Drake(d), view)));
        SKey f = Key(*blast[std::min(3, i)], ahead * (kMouthX + 4 * i), kMouthY, i < 4 ? 255 - i * 40 : 0);
        flash.keys.push_back(i < 4 ? f : set.Hide(f));
      }
      set.Effect("BOSS_04_FIRE_" + side, 550, {body, flash});
    }
    SLook look;
    look.prefix = pre;
    look.rest = Drake(Stay(0, kStay));
    look.pivotY = 0;
    look.mirror = left;
    look.magic = 0xFFB347;
    look.flash = 0xFFF2C0;
    // Born: out of the sparkle, then a roar with wings up.
    {
      const double roar[] = {0.3, 0.7, 1.0, 1.0, 1.0, 0.9, 0.6, 0.35, 0.15};
      std::vector<const SPic*> after = Sequence(set, pre + "roar", 9, [&](int i) {
        SDrake d = Stay(0, kStay);
        d.jaw = roar[i];
        d.lift = roar[i] * 6;
        d.wing = roar[i];
        d.glow = 0.7 + 0.3 * roar[i];
        return Drake(d);
      }, view);
      after.push_back(stay[0]);
      Born(set, "BOSS_04_BORN_" + side, look, after);
    }
    Die(set, "BOSS_04_DIE_" + side, look, 2, [&](int i) {
      SDrake d;
      d.hurt = true;
      d.lift = i ? 6 : -2;
      d.wing = i ? 0.8 : 0.2;
      d.tail = i ? 1 : -1;
      d.glow = i ? 1 : 0.3;
      return Drake(d);
    });
    Teleport(set, "BOSS_04_TELEPORT_HIDE_" + side, look, false);
    Teleport(set, "BOSS_04_TELEPORT_SHOW_" + side, look, true);
  }

  set.Finish("Zandrel boss 4: the Lava Drake of the volcano", preview, 4, 420);
}

}  // namespace

int main(int argc, char** argv) { return bosses::Main(argc, argv, "gen_boss4", Make); }
