// The first boss, closing the spring meadow: the Toad King, a squat purple
// poison toad with orange warts and a gold crown, as wide as four cells. It
// waddles along a row in one-second strides (600 ms moving, a 400 ms stomp
// that raises dust), crouches 700 ms before it leaps and flies with its legs
// hanging. Its feet stand on the effect's anchor (the game draws it at its
// feet line).
//
// usage: gen_boss1 STAGE_DIR [--preview DIR]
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

const SMat kSkin = Mat(0x8E44C9);
const SMat kBelly = Mat(0xFFE7A6, kSkin.line);
const SMat kWart = Mat(0xFFA23A, Shade(0xFFA23A, 0.35));
const SMat kEye = Mat(0xFFD23F, kSkin.line);
const SMat kGold = Mat(0xFFCF3A, 0x5C3A00);
const SMat kGem = Mat(0xFF4F8F);
const SMat kMouth = Mat(0x5A0F2E, kSkin.line);
const SMat kTongue = Mat(0xFF6FA3, kSkin.line);
const int kFang = 0xFFF6E0;
const int kPupil = 0x1A0A22;

struct SToad {
  double squash = 0;         // > 0 flatter and wider, < 0 taller
  double lean = 0;           // px the head moves towards its facing
  double turn = 0;           // radians it rocks about its feet
  double bob = 0;            // px the body rises off its legs
  double lift[2] = {0, 0};   // back and front foot raised, px
  double step[2] = {0, 0};   // back and front foot moved forward, px
  double arm[2] = {0, 0};    // back and front hand raised, px
  double look = 0;           // pupils towards its facing, -1 to 1
  double mouth = 0.1;        // 0 shut to 1 wide open
  double lid = 0.35;         // how far the angry lids close
  bool hurt = false;         // eyes squeezed, tongue out
  bool air = false;          // leaping: legs hanging, arms flung up
};

// Body coordinates (x across, y up from the body's base, both before the
// squash) to the picture.
struct SFrame {
  double sx, sy, base, lean;
  double X(double x, double y) const { return x * sx + lean * (y / 90.0); }
  double Y(double y) const { return base - y * sy; }
};

void Foot(cairo_t* cr, double x, double y, double dir) {
  // A webbed foot, toes spread towards its own side.
  cairo_new_path(cr);
  Ellipse(cr, x, y - 5, 17, 7);
  for (int t = 0; t < 3; ++t) {
    double tx = x + dir * (8 + t * 7) - dir * 4, ty = y - 3 + t * 0.5;
    Ellipse(cr, tx, ty, 5.5, 4.5);
  }
  Paint(cr, kSkin, 2.5);
}

void Hand(cairo_t* cr, double x, double y, double dir) {
  cairo_new_path(cr);
  Ellipse(cr, x, y - 6, 10, 8);
  for (int t = -1; t <= 1; ++t) Ellipse(cr, x + dir * 4 + t * 7, y - 1 + std::abs(t), 4.5, 4);
  Paint(cr, kSkin, 2.5);
}

void Eye(cairo_t* cr, const SFrame& f, double side, const SToad& p) {
  double cx = f.X(side * 29, 84), cy = f.Y(84);
  if (p.hurt) {
    // Squeezed shut: two strokes meeting in a point.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - side * 9, cy - 6);
    cairo_line_to(cr, cx + side * 6, cy);
    cairo_line_to(cr, cx - side * 9, cy + 6);
    Stroke(cr, kSkin.line, 3.5);
    return;
  }
  double r = 12.5;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  Paint(cr, kEye, 2.5, 1.5, 1.5);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_new_path(cr);
  Ellipse(cr, cx + p.look * 4.5, cy + 2, 7.5, 3.6);
  Fill(cr, kPupil);
  Glint(cr, cx + p.look * 4.5 - 2, cy + 1, 1.8);
  // The angry lid: skin over the top of the eye, low on the inner side.
  double outer = cy - r + 3 + p.lid * 6, inner = cy - r + 6 + p.lid * 16;
  cairo_new_path(cr);
  cairo_move_to(cr, cx + side * (r + 2), outer - 30);
  cairo_line_to(cr, cx + side * (r + 2), outer);
  cairo_line_to(cr, cx - side * (r + 2), inner);
  cairo_line_to(cr, cx - side * (r + 2), inner - 30);
  cairo_close_path(cr);
  Paint(cr, kSkin, 2, 1.5, 0);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, cx + side * (r + 1), outer - 1);
  cairo_line_to(cr, cx - side * (r + 1), inner - 1);
  Stroke(cr, kSkin.line, 3);
}

void Crown(cairo_t* cr, const SFrame& f) {
  double cx = f.X(0, 90), base = f.Y(82), top = base - 19;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 15, base);
  cairo_line_to(cr, cx - 17, top + 2);
  cairo_line_to(cr, cx - 8, top + 9);
  cairo_line_to(cr, cx, top - 2);
  cairo_line_to(cr, cx + 8, top + 9);
  cairo_line_to(cr, cx + 17, top + 2);
  cairo_line_to(cr, cx + 15, base);
  cairo_close_path(cr);
  Paint(cr, kGold, 2.5, 1.5);
  for (double bx : {-17.0, 0.0, 17.0}) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + bx, top + (bx == 0 ? -3 : 1), 3, 0, 2 * kPi);
    Paint(cr, kGold, 1.5, 1, 1.5);
  }
  cairo_new_path(cr);
  Ellipse(cr, cx, base - 6, 4, 4.5);
  Paint(cr, kGem, 1.5, 1, 1.5);
}

void Mouth(cairo_t* cr, const SFrame& f, const SToad& p) {
  double open = p.hurt ? 0.8 : p.mouth;
  double lx = f.X(-50, 42), rx = f.X(50, 42), cy = f.Y(42), mid = f.Y(51), mx = f.X(0, 51);
  double drop = open * 22;
  if (drop > 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, lx, cy);
    cairo_curve_to(cr, f.X(-22, 52), mid, f.X(22, 52), mid, rx, cy);
    cairo_curve_to(cr, f.X(26, 44) , cy + drop, f.X(-26, 44), cy + drop, lx, cy);
    cairo_close_path(cr);
    Paint(cr, kMouth, 3, 1, 2);
    cairo_save(cr);
    cairo_move_to(cr, lx, cy);
    cairo_curve_to(cr, f.X(-22, 52), mid, f.X(22, 52), mid, rx, cy);
    cairo_curve_to(cr, f.X(26, 44), cy + drop, f.X(-26, 44), cy + drop, lx, cy);
    cairo_clip(cr);
    cairo_new_path(cr);
    Ellipse(cr, mx + (p.hurt ? 8 : 0), cy + drop * 0.85, 20, drop * 0.45 + (p.hurt ? 8 : 0));
    Paint(cr, kTongue, 2.5, 1.5, 1.5);
    cairo_restore(cr);
  }
  // The lip line and two fangs.
  cairo_new_path(cr);
  cairo_move_to(cr, lx - 3, cy + 3);
  cairo_curve_to(cr, f.X(-22, 52), mid, f.X(22, 52), mid, rx + 3, cy + 3);
  Stroke(cr, kSkin.line, 3);
  const double fangs[][3] = {{-30, 47.5, 6}, {-12, 50.5, 10}, {12, 50.5, 10}, {30, 47.5, 6}};
  for (const auto& fang : fangs) {
    double fx = f.X(fang[0], fang[1]), fy = f.Y(fang[1]) + 0.5, half = fang[2] * 0.45;
    cairo_new_path(cr);
    cairo_move_to(cr, fx - half, fy);
    cairo_line_to(cr, fx + half, fy);
    cairo_line_to(cr, fx + (fang[0] < 0 ? 0.5 : -0.5), fy + fang[2] + open * 2);
    cairo_close_path(cr);
    Paint(cr, Mat(kFang, kSkin.line), 1.5, 1, 1.5);
  }
  if (drop > 8)
    for (double side : {-1.0, 1.0}) {
      // Lower tusks show when it roars.
      double fx = f.X(side * 22, 42), fy = cy + drop * 0.8;
      cairo_new_path(cr);
      cairo_move_to(cr, fx - 3.5, fy + 2);
      cairo_line_to(cr, fx + 3.5, fy + 2);
      cairo_line_to(cr, fx + side * 1.5, fy - 7);
      cairo_close_path(cr);
      Paint(cr, Mat(kFang, kSkin.line), 1.5, 1, 1.5);
    }
}

// The toad is drawn at this scale about its feet, so that it spans about
// 160 px with its feet spread.
constexpr double kSize = 0.88;

void DrawToad(cairo_t* cr, const SToad& p) {
  cairo_save(cr);
  cairo_scale(cr, kSize, kSize);
  SFrame f{1 + 0.6 * p.squash, 1 - p.squash, -7 - p.bob, p.lean};
  // Feet stay planted while the body rocks about its hips. Their outline
  // ends on the feet line (y = 0).
  const double kHipY = -20;
  if (!p.air)
    for (int i = 0; i < 2; ++i) {
      double side = i ? 1 : -1;
      Foot(cr, side * 60 + p.step[i], -p.lift[i] - 2 / kSize - 2.5, side);
    }
  cairo_save(cr);
  cairo_translate(cr, 0, kHipY);
  cairo_rotate(cr, p.turn);
  cairo_translate(cr, 0, -kHipY);
  // Hind legs: folded thighs at the sides, or hanging down when it leaps.
  for (int i = 0; i < 2; ++i) {
    double side = i ? 1 : -1;
    if (p.air) {
      // Splayed out to the sides, above the feet line, so that they do not
      // dip into the floor it takes off from and lands on.
      double kick = p.step[i], fx = side * (58 + kick * 0.5), fy = -10 + kick * 0.6;
      cairo_new_path(cr);
      Limb(cr, f.X(side * 44, 14), f.Y(14), fx, fy - 4, 26, 16);
      Paint(cr, kSkin, 3);
      Foot(cr, fx, fy, side);
    } else {
      cairo_new_path(cr);
      Ellipse(cr, f.X(side * 50, 18) + p.step[i] * 0.3, f.Y(18) - p.lift[i] * 0.4, 22, 18);
      Paint(cr, kSkin, 4);
    }
  }
  // The body with its eye bulges.
  cairo_new_path(cr);
  std::vector<std::pair<double, double>> outline = {
      {-58, 6}, {-65, 32}, {-58, 60}, {-40, 78}, {-16, 84}, {16, 84}, {40, 78},
      {58, 60}, {65, 32},  {58, 6},   {30, -2},  {-30, -2}};
  for (auto& pt : outline) pt = {f.X(pt.first, pt.second), f.Y(pt.second)};
  Blob(cr, outline);
  for (double side : {-1.0, 1.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, f.X(side * 29, 84), f.Y(84), 18.5, 0, 2 * kPi);
  }
  Paint(cr, kSkin, 6, 2.5, 2);
  // The belly.
  cairo_new_path(cr);
  Ellipse(cr, f.X(0, 22), f.Y(22), 40 * f.sx, 22 * f.sy);
  Paint(cr, kBelly, 4, 2, 0);
  for (int k = 0; k < 3; ++k) {
    cairo_new_path(cr);
    double y = 14 + k * 8;
    cairo_move_to(cr, f.X(-20 + k * 3, y), f.Y(y));
    cairo_curve_to(cr, f.X(-8, y - 2), f.Y(y - 2), f.X(8, y - 2), f.Y(y - 2), f.X(20 - k * 3, y), f.Y(y));
    Stroke(cr, Shade(0xFFE7A6, 0.78), 1.5);
  }
  // Warts on the back.
  const double warts[][3] = {{-50, 52, 5.5}, {-58, 30, 4.5}, {-45, 64, 3.5}, {-58, 12, 3.5},
                             {50, 52, 5.5},  {58, 30, 4.5},  {45, 64, 3.5},  {58, 12, 3.5}};
  for (const auto& w : warts) {
    cairo_new_path(cr);
    Ellipse(cr, f.X(w[0], w[1]), f.Y(w[1]), w[2] * f.sx, w[2] * f.sy);
    Paint(cr, kWart, 1.5, 1, 1.5);
  }
  Eye(cr, f, -1, p);
  Eye(cr, f, 1, p);
  Mouth(cr, f, p);
  Crown(cr, f);
  // Front legs from the rocking shoulders to hands planted on the ground
  // (or flung up).
  double shoulder[2][2];
  for (int i = 0; i < 2; ++i) {
    shoulder[i][0] = f.X((i ? 1 : -1) * 48, 40);
    shoulder[i][1] = f.Y(40);
    cairo_user_to_device(cr, &shoulder[i][0], &shoulder[i][1]);
  }
  cairo_restore(cr);
  for (int i = 0; i < 2; ++i) {
    double side = i ? 1 : -1;
    double sx = shoulder[i][0], sy = shoulder[i][1];
    cairo_device_to_user(cr, &sx, &sy);
    double hx = p.air ? side * 74 : side * 44 + p.step[i] * 0.5;
    double hy = p.air ? -80 - p.arm[i] : -p.arm[i] - 2 / kSize - 4;
    cairo_new_path(cr);
    Limb(cr, sx, sy, hx, hy - 6, 22, 15);
    Paint(cr, kSkin, 3.5);
    Hand(cr, hx, hy, side);
  }
  cairo_restore(cr);
}

DrawFn Toad(const SToad& p) {
  return [p](cairo_t* cr) { DrawToad(cr, p); };
}

// Dust kicked up by a stomp, by size 0 to 2.
DrawFn Dust(int size) {
  return [size](cairo_t* cr) {
    double s = 0.7 + 0.45 * size;
    for (double side : {-1.0, 1.0}) {
      const double puffs[][3] = {{0, -6, 9}, {12, -10, 8}, {24, -5, 7}, {-10, -4, 6}};
      cairo_new_path(cr);
      for (const auto& q : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, side * (58 + q[0] * s), q[1] * s, q[2] * s, 0, 2 * kPi);
      }
      Paint(cr, Mat(0xEAE0C6, 0x8C7B5A), 2.5, 1.5, 1.5);
    }
  };
}

SToad Rest() { return SToad{}; }

// One stride and a stomp, facing right: 20 frames over 1000 ms.
std::vector<SToad> Walk() {
  std::vector<SToad> poses;
  for (int i = 0; i < 12; ++i) {
    double p = i / 12.0;
    SToad t;
    t.look = 1;
    t.mouth = 0.12;
    int front = p < 0.5 ? 1 : 0;
    double q = p < 0.5 ? p / 0.5 : (p - 0.5) / 0.5;
    t.lift[front] = 13 * std::sin(kPi * q);
    t.step[front] = -9 + 18 * q;
    t.step[1 - front] = 9 - 18 * q;
    t.arm[1 - front] = 7 * std::sin(kPi * q);
    t.turn = (front ? -1 : 1) * 0.045 * std::sin(kPi * q);
    t.bob = 3 * std::sin(kPi * q);
    t.lean = 5;
    poses.push_back(t);
  }
  // The stomp: slammed down, then rising again for the next stride.
  const double squash[] = {0.15, 0.11, 0.08, 0.05, 0.03, 0.015, 0.0, -0.01};
  const double mouth[] = {0.55, 0.5, 0.4, 0.3, 0.2, 0.15, 0.12, 0.12};
  for (int i = 0; i < 8; ++i) {
    SToad t;
    t.look = 1;
    t.lean = 5 - i * 0.3;
    t.squash = squash[i];
    t.mouth = mouth[i];
    t.lid = 0.35 + 0.3 * (i < 3);
    t.step[0] = -9 + i * 0.1;
    t.step[1] = 9 - i * 0.1;
    t.bob = -2 + i * 0.3;
    poses.push_back(t);
  }
  return poses;
}

void Make(const fs::path& stage, const fs::path* preview) {
  CBossSet set(stage, 1);

  // The walk, right and left (drawn mirrored: the light stays top left).
  std::vector<SToad> walk = Walk();
  const SPic* dust[3];
  for (int s = 0; s < 3; ++s) dust[s] = &set.Pic(FrameFile("dust", s), Dust(s));
  for (bool left : {false, true}) {
    SLayer body{LAYER_BODY, {}}, puffs{LAYER_SPARK, {}};
    for (size_t i = 0; i < walk.size(); ++i) {
      SView v;
      v.mirror = left;
      const SPic& p = set.Pic(FrameFile(left ? "walk_l" : "walk_r", static_cast<int>(i)), Toad(walk[i]), v);
      int shake = i >= 12 && i <= 15 ? (i % 2 ? 1 : -1) : 0;
      body.keys.push_back(Key(p, shake));
      bool stomp = i >= 12 && i <= 15;
      SKey d = Key(*dust[std::min<size_t>(2, i >= 12 ? i - 12 : 0)], 0, 0,
                   stomp ? 255 - static_cast<int>(i - 12) * 60 : 0);
      puffs.keys.push_back(stomp ? d : set.Hide(d));
    }
    set.Effect(left ? "BOSS_01_WALK_LEFT" : "BOSS_01_WALK_RIGHT", 1000, {body, puffs});
  }

  // The crouch before a leap: 700 ms sinking lower, trembling at the end.
  {
    SLayer body{LAYER_BODY, {}};
    for (int i = 0; i < 14; ++i) {
      SToad t;
      double q = std::min(1.0, i / 9.0);
      t.squash = 0.24 * (1 - (1 - q) * (1 - q));
      t.lid = 0.35 + 0.35 * q;
      t.mouth = 0.1 + 0.15 * q;
      t.step[0] = -4 * q;
      t.step[1] = 4 * q;
      body.keys.push_back(Key(set.Pic(FrameFile("crouch", std::min(i, 10)), Toad(t)), i >= 10 ? (i % 2 ? 1 : -1) : 0));
    }
    set.Effect("BOSS_01_JUMP", 700, {body});
  }

  // In the air: stretched tall, roaring, legs kicking.
  {
    SLayer body{LAYER_BODY, {}};
    for (int i = 0; i < 6; ++i) {
      SToad t;
      t.air = true;
      t.bob = 8;
      t.squash = -0.1 - 0.03 * std::sin(2 * kPi * i / 6);
      t.mouth = 0.75;
      t.lid = 0.2;
      t.step[0] = 6 * std::sin(2 * kPi * i / 6);
      t.step[1] = -6 * std::sin(2 * kPi * i / 6);
      t.arm[0] = 5 * std::cos(2 * kPi * i / 6);
      t.arm[1] = -5 * std::cos(2 * kPi * i / 6);
      body.keys.push_back(Key(set.Pic(FrameFile("fly", i), Toad(t))));
    }
    set.Effect("BOSS_01_FLY", 480, {body});
  }

  // Born: grown from a sparkle, then a roar with its arms up.
  SLook look;
  look.prefix = "";
  look.rest = Toad(Rest());
  look.pivotY = 0;
  look.magic = 0xFFD23F;
  look.flash = 0xFFFFFF;
  {
    std::vector<const SPic*> after;
    const double mouth[] = {0.3, 0.6, 0.9, 1.0, 1.0, 1.0, 0.8, 0.5, 0.25, 0.1};
    const double arms[] = {6, 16, 26, 30, 30, 26, 16, 8, 3, 0};
    for (int i = 0; i < 10; ++i) {
      SToad t;
      t.mouth = mouth[i];
      t.arm[0] = t.arm[1] = arms[i];
      t.lid = 0.35 + 0.2 * (mouth[i] > 0.8);
      t.squash = -0.06 * (arms[i] / 30);
      t.bob = arms[i] / 8;
      after.push_back(i == 9 ? &set.Pic("rest.img", look.rest) : &set.Pic(FrameFile("roar", i), Toad(t)));
    }
    Born(set, "BOSS_01_BORN", look, after);
  }

  // Dying: hurt, squeezed eyes, rocking from side to side.
  Die(set, "BOSS_01_DIE", look, 2, [&](int i) {
    SToad t;
    t.hurt = true;
    t.turn = i ? 0.06 : -0.06;
    t.arm[i] = 22;
    t.arm[1 - i] = 6;
    t.squash = 0.03;
    return Toad(t);
  });

  set.Finish("Zandrel boss 1: the Toad King of the spring meadow", preview, 1, 400);
}

}  // namespace

int main(int argc, char** argv) { return bosses::Main(argc, argv, "gen_boss1", Make); }
