// The third boss, closing the ice caves: the Frost Yeti, a hulk of white fur
// with a blue face, curling ice horns, violet crystals grown out of its
// shoulders and icicles on its arms. It stands on its waypoint and sways from
// foot to foot, swinging its long arms, while the monsters it throws leave
// from its chest at the centre of its box. White fur with a dark blue-violet
// outline reads over the cave's deep blues.
//
// usage: gen_boss3 STAGE_DIR [--preview DIR]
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

const int kLine = 0x1F2458;
const SMat kFur = {0xFFFFFF, 0xE9EFFF, 0xB7C1EA, kLine};
const SMat kSkin = Mat(0x6F98D6, kLine);
const SMat kHorn = Mat(0xA9DDF8, kLine);
const SMat kCrystal = Mat(0xC9A7FF, 0x3A1F78);
const SMat kMouth = Mat(0x3A1640, kLine);
const SMat kTooth = Mat(0xFFFBEF, kLine);
const SMat kIce = Mat(0xBDEBFF, 0x2D5D92);
const int kEye = 0x7FF0FF;

struct SYeti {
  double turn = 0;          // radians it rocks about its feet
  double arm[2] = {0, 0};   // left and right arm swung forward, radians
  double mouth = 0.25;      // 0 shut to 1 roaring
  double breathe = 0;       // chest up, px
  double look = 0;          // pupils across, -1 to 1
  bool hurt = false;        // eyes screwed shut
};

// A path of fur: the smooth outline through `points` with a tuft at every
// other sample, `tuft` px out.
void Fur(cairo_t* cr, const std::vector<std::pair<double, double>>& points, double tuft, int samples) {
  // Sample the Catmull-Rom outline.
  std::vector<std::pair<double, double>> s;
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& p0 = points[(i + n - 1) % n];
    const auto& p1 = points[i];
    const auto& p2 = points[(i + 1) % n];
    const auto& p3 = points[(i + 2) % n];
    int steps = std::max(1, samples / static_cast<int>(n));
    for (int k = 0; k < steps; ++k) {
      double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      s.push_back({f(p0.first, p1.first, p2.first, p3.first), f(p0.second, p1.second, p2.second, p3.second)});
    }
  }
  size_t m = s.size();
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < m; ++i) {
    const auto& a = s[(i + m - 1) % m];
    const auto& b = s[(i + 1) % m];
    double nx = b.second - a.second, ny = -(b.first - a.first);
    double len = std::hypot(nx, ny);
    if (len > 0) {
      nx /= len;
      ny /= len;
    }
    // Outline runs clockwise on screen: (nx, ny) points outwards.
    double out = i % 2 ? -1 : tuft;
    double x = s[i].first + nx * out, y = s[i].second + ny * out;
    if (i == 0) cairo_move_to(cr, x, y);
    else if (i % 2) cairo_line_to(cr, x, y);
    else {
      // A tuft leaning along the outline.
      double px, py;
      cairo_get_current_point(cr, &px, &py);
      cairo_curve_to(cr, px + nx * tuft * 0.6, py + ny * tuft * 0.6, x - (b.first - a.first) * 0.15,
                     y - (b.second - a.second) * 0.15, x, y);
    }
  }
  cairo_close_path(cr);
}

void Arm(cairo_t* cr, double side, double sx, double sy, double angle, bool fist) {
  cairo_save(cr);
  cairo_translate(cr, side * sx, sy);
  cairo_rotate(cr, side * -angle);
  cairo_scale(cr, side, 1);
  // Hanging down and a little out: the arm runs along +y.
  cairo_new_path(cr);
  Fur(cr, {{-14, -6}, {4, -14}, {17, 0}, {20, 30}, {18, 52}, {4, 62}, {-12, 56}, {-15, 28}}, 4.5, 28);
  Paint(cr, kFur, 5, 2, 2);
  // Icicles hanging from the forearm.
  const double icicles[][3] = {{-12, 34, 12}, {-6, 44, 17}, {1, 52, 11}};
  for (const auto& ic : icicles) {
    cairo_new_path(cr);
    cairo_move_to(cr, ic[0] - 3, ic[1]);
    cairo_line_to(cr, ic[0] + 3, ic[1]);
    cairo_line_to(cr, ic[0] - 1 + ic[2] * 0.1, ic[1] + ic[2]);
    cairo_close_path(cr);
    Paint(cr, kIce, 1.5, 1, 1.5);
  }
  // The fist.
  cairo_new_path(cr);
  if (fist) {
    Ellipse(cr, 4, 64, 14, 12);
    for (int k = 0; k < 3; ++k) Ellipse(cr, -6 + k * 8, 73, 5, 4.5);
  } else {
    Ellipse(cr, 4, 66, 12, 14);
  }
  Paint(cr, kSkin, 3.5, 1.5, 2);
  // Claws.
  for (int k = 0; k < 3; ++k) {
    double x = -6 + k * 8, y = fist ? 76 : 78;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 3, y - 1);
    cairo_line_to(cr, x + 3, y - 1);
    cairo_line_to(cr, x + 0.5, y + 7);
    cairo_close_path(cr);
    Paint(cr, kTooth, 1, 1, 1.5);
  }
  cairo_restore(cr);
}

void Crystals(cairo_t* cr, double side, double x, double y) {
  const double shards[][4] = {{0, 0, 32, 0.25}, {10, 6, 22, 0.75}, {-9, 4, 19, -0.35}};
  for (const auto& s : shards) {
    cairo_save(cr);
    cairo_translate(cr, side * (x + s[0]), y + s[1]);
    cairo_rotate(cr, side * s[3]);
    cairo_new_path(cr);
    double w = s[2] * 0.28;
    cairo_move_to(cr, -w, 0);
    cairo_line_to(cr, -w, -s[2] * 0.7);
    cairo_line_to(cr, 0, -s[2]);
    cairo_line_to(cr, w, -s[2] * 0.7);
    cairo_line_to(cr, w, 0);
    cairo_close_path(cr);
    Paint(cr, kCrystal, 2.5, 1.5, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -s[2] + 2);
    cairo_line_to(cr, 0, -2);
    Stroke(cr, 0xF1E6FF, 1.2, 0.8);
    cairo_restore(cr);
  }
}

// The point and the direction at t of the cubic Bezier curve p0..p3.
struct SOnCurve {
  double x, y, dx, dy;
};
SOnCurve OnCurve(const double (&p)[4][2], double t) {
  double u = 1 - t;
  auto at = [&](int c) {
    return u * u * u * p[0][c] + 3 * u * u * t * p[1][c] + 3 * u * t * t * p[2][c] + t * t * t * p[3][c];
  };
  auto slope = [&](int c) {
    return 3 * u * u * (p[1][c] - p[0][c]) + 6 * u * t * (p[2][c] - p[1][c]) + 3 * t * t * (p[3][c] - p[2][c]);
  };
  double dx = slope(0), dy = slope(1), len = std::max(1e-6, std::hypot(dx, dy));
  return {at(0), at(1), dx / len, dy / len};
}

// A tapering band along the Bezier curve p, w0 wide at its start and w1 at its end.
void Tapered(cairo_t* cr, const double (&p)[4][2], double w0, double w1) {
  const int kSteps = 24;
  std::vector<std::pair<double, double>> left, right;
  for (int i = 0; i <= kSteps; ++i) {
    double t = static_cast<double>(i) / kSteps, w = (w0 + (w1 - w0) * t) / 2;
    SOnCurve c = OnCurve(p, t);
    left.push_back({c.x - c.dy * w, c.y + c.dx * w});
    right.push_back({c.x + c.dy * w, c.y - c.dx * w});
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, left[0].first, left[0].second);
  for (const auto& q : left) cairo_line_to(cr, q.first, q.second);
  for (auto q = right.rbegin(); q != right.rend(); ++q) cairo_line_to(cr, q->first, q->second);
  cairo_close_path(cr);
}

// A ridged ice horn curling up and out from the crown of the head.
void Horn(cairo_t* cr, double side, double b) {
  cairo_save(cr);
  cairo_scale(cr, side, 1);
  const double curve[4][2] = {{18, -114 + b}, {44, -118 + b}, {60, -130 + b}, {58, -156 + b}};
  const double w0 = 18, w1 = 3;
  cairo_new_path(cr);
  Tapered(cr, curve, w0, w1);
  Paint(cr, kHorn, 3.5, 1.5, 2);
  // Ridges across it.
  for (int k = 1; k < 5; ++k) {
    double t = k / 5.0, w = (w0 + (w1 - w0) * t) * 0.4;
    SOnCurve c = OnCurve(curve, t);
    cairo_new_path(cr);
    cairo_move_to(cr, c.x - c.dy * w, c.y + c.dx * w);
    cairo_line_to(cr, c.x + c.dy * w, c.y - c.dx * w);
    Stroke(cr, kHorn.shade, 1.5);
  }
  cairo_restore(cr);
}

void Face(cairo_t* cr, const SYeti& p) {
  double b = -p.breathe * 0.5;
  // The bare blue face.
  cairo_new_path(cr);
  cairo_move_to(cr, -26, -116 + b);
  cairo_curve_to(cr, -12, -124 + b, 12, -124 + b, 26, -116 + b);
  cairo_curve_to(cr, 32, -100 + b, 26, -80 + b, 0, -76 + b);
  cairo_curve_to(cr, -26, -80 + b, -32, -100 + b, -26, -116 + b);
  cairo_close_path(cr);
  Paint(cr, kSkin, 4, 2, 2);
  // Eyes under a heavy brow.
  for (double side : {-1.0, 1.0}) {
    double ex = side * 11, ey = -106 + b;
    if (p.hurt) {
      cairo_new_path(cr);
      cairo_move_to(cr, ex - side * 6, ey - 4);
      cairo_line_to(cr, ex + side * 5, ey);
      cairo_line_to(cr, ex - side * 6, ey + 4);
      Stroke(cr, kLine, 3);
      continue;
    }
    Glow(cr, ex, ey, 10, kEye, 0.55);
    cairo_new_path(cr);
    Ellipse(cr, ex, ey, 6, 4.5);
    Paint(cr, Mat(kEye, kLine), 1.5, 1, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, ex + p.look * 2, ey + 0.5, 2.2, 0, 2 * kPi);
    Fill(cr, 0x0B1A3A);
    Glint(cr, ex - 1.5, ey, 1.2);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, -24, -118 + b);
  cairo_curve_to(cr, -14, -116 + b, -6, -112 + b, -2, -108 + b);
  cairo_line_to(cr, 2, -108 + b);
  cairo_curve_to(cr, 6, -112 + b, 14, -116 + b, 24, -118 + b);
  cairo_line_to(cr, 24, -112 + b);
  cairo_curve_to(cr, 14, -110 + b, 6, -106 + b, 0, -103 + b);
  cairo_curve_to(cr, -6, -106 + b, -14, -110 + b, -24, -112 + b);
  cairo_close_path(cr);
  Paint(cr, Mat(Shade(0x6F98D6, 0.65), kLine), 1.5, 1, 1.5);
  // Nose.
  cairo_new_path(cr);
  Ellipse(cr, 0, -98 + b, 5, 3.2);
  Fill(cr, kLine);
  // Mouth: a wide snarl with tusks pointing up.
  double open = p.hurt ? 0.7 : p.mouth;
  double top = -92 + b, drop = 4 + 12 * open;
  cairo_new_path(cr);
  cairo_move_to(cr, -17, top);
  cairo_curve_to(cr, -8, top - 3, 8, top - 3, 17, top);
  cairo_curve_to(cr, 12, top + drop, -12, top + drop, -17, top);
  cairo_close_path(cr);
  Paint(cr, kMouth, 2.5, 1, 2);
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    double tx = side * 10, ty = top + drop * 0.8;
    cairo_move_to(cr, tx - 3, ty + 1);
    cairo_line_to(cr, tx + 3, ty + 1);
    cairo_line_to(cr, tx + side * 2, ty - 9 - 2 * open);
    cairo_close_path(cr);
    Paint(cr, kTooth, 1.5, 1, 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, side * 4 - 2, top - 1.5);
    cairo_line_to(cr, side * 4 + 2, top - 1.5);
    cairo_line_to(cr, side * 4, top + 4);
    cairo_close_path(cr);
    Paint(cr, kTooth, 1, 1, 1.2);
  }
}

void DrawYeti(cairo_t* cr, const SYeti& p) {
  cairo_save(cr);
  double b = -p.breathe;
  // Feet and legs.
  for (double side : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, side, 1);
    cairo_new_path(cr);
    Fur(cr, {{14, -42}, {40, -38}, {44, -16}, {40, -9}, {16, -9}, {12, -22}}, 3.5, 20);
    Paint(cr, kFur, 4, 2, 2);
    // The soles' outline ends on the feet line (y = 0).
    cairo_new_path(cr);
    Ellipse(cr, 30, -8, 18, 6);
    for (int k = 0; k < 3; ++k) Ellipse(cr, 18 + k * 9, -6, 4.5, 3.5);
    Paint(cr, kSkin, 2.5, 1.5, 2);
    cairo_restore(cr);
  }
  // The rest sways about the hips over its planted feet.
  cairo_translate(cr, 0, -36);
  cairo_rotate(cr, p.turn);
  cairo_translate(cr, 0, 36);
  // The body: a great pear of fur with the head on top.
  cairo_new_path(cr);
  Fur(cr,
      {{0, -134 + b}, {24, -130 + b}, {44, -112 + b}, {58, -92 + b}, {60, -62}, {54, -38}, {36, -22},
       {0, -18},      {-36, -22},    {-54, -38},    {-60, -62},   {-58, -92 + b}, {-44, -112 + b}, {-24, -130 + b}},
      5, 64);
  Paint(cr, kFur, 7, 2.5, 2);
  // A lighter chest.
  cairo_new_path(cr);
  Fur(cr, {{0, -82 + b}, {24, -74 + b}, {30, -50}, {20, -32}, {0, -28}, {-20, -32}, {-30, -50}, {-24, -74 + b}}, 3,
      32);
  Paint(cr, {0xFFFFFF, 0xF6F9FF, 0xDCE3F7, kLine}, 3, 1.5, 0);
  for (double side : {-1.0, 1.0}) {
    Horn(cr, side, b);
    Crystals(cr, side, 50, -94 + b);
  }
  Face(cr, p);
  for (int i = 0; i < 2; ++i) Arm(cr, i ? 1 : -1, 48, -92 + b, 0.2 + p.arm[i], !p.hurt);
  cairo_restore(cr);
}

DrawFn Yeti(const SYeti& p) {
  return [p](cairo_t* cr) { DrawYeti(cr, p); };
}

SYeti Swing(int i, int frames) {
  double a = 2 * kPi * i / frames;
  SYeti y;
  y.turn = 0.07 * std::sin(a);
  y.arm[0] = 0.2 * std::sin(a + 0.6);
  y.arm[1] = -0.2 * std::sin(a + 0.6);
  y.breathe = 2 + 2 * std::sin(2 * a);
  y.mouth = 0.3 + 0.25 * std::max(0.0, std::sin(2 * a + 1));
  y.look = std::sin(a);
  return y;
}

void Make(const fs::path& stage, const fs::path* preview) {
  CBossSet set(stage, 3);
  const int kSwing = 16;
  // Swaying from foot to foot, arms swinging, growling.
  std::vector<const SPic*> swing = Sequence(set, "swing", kSwing, [&](int i) { return Yeti(Swing(i, kSwing)); });
  set.Effect("BOSS_03_SWING", 1600, {BodyLayer(swing)});

  SLook look;
  look.rest = Yeti(Swing(0, kSwing));
  look.pivotY = 0;
  look.magic = 0x9BE8FF;
  look.flash = 0xFFFFFF;
  // Born: out of the sparkle, then a roar with both arms flung out.
  {
    const double arms[] = {-0.2, -0.6, -1.0, -1.2, -1.2, -1.1, -0.8, -0.45, -0.15};
    std::vector<const SPic*> after = Sequence(set, "roar", 9, [&](int i) {
      SYeti y = Swing(0, kSwing);
      y.arm[0] = y.arm[1] = arms[i];
      y.mouth = std::min(1.0, 0.3 - arms[i] * 0.7);
      y.breathe = 2 - arms[i] * 4;
      return Yeti(y);
    });
    after.push_back(swing[0]);
    Born(set, "BOSS_03_BORN", look, after);
  }
  // Dying: screwed-up eyes, arms thrown about.
  Die(set, "BOSS_03_DIE", look, 2, [&](int i) {
    SYeti y;
    y.hurt = true;
    y.turn = i ? 0.07 : -0.07;
    y.arm[0] = i ? -0.9 : 0.2;
    y.arm[1] = i ? 0.2 : -0.9;
    y.breathe = 3;
    return Yeti(y);
  });

  set.Finish("Zandrel boss 3: the Frost Yeti of the ice caves", preview, 3, 420);
}

}  // namespace

int main(int argc, char** argv) { return bosses::Main(argc, argv, "gen_boss3", Make); }
