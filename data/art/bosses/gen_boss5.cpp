// The fifth and last boss, closing the night castle: the Dread Keep, the
// haunted castle itself risen into the air. A stone keep whose windows glare
// like eyes over a portcullis of iron teeth, two towers armed with bronze
// cannons, bat wings beating at its sides and violet ghost fire holding it up.
// Its shots leave where its guns are: the tower-top cannons (56 px out, 45 px
// above its centre), the cannons under the towers (53 px out, 55 px below)
// and the gun ports in the towers (46 px out, 5 px below). Pale stone and gold
// against the deep blue night.
//
// usage: gen_boss5 STAGE_DIR [--preview DIR]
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

const int kLine = 0x1A1A38;
const SMat kStone = Mat(0x9A9FC4, kLine);
const SMat kStoneDark = Mat(0x6E7299, kLine);
const SMat kRoof = Mat(0x6A47B8, kLine);
const SMat kGold = Mat(0xE8C15A, 0x4A3300);
const SMat kBronze = Mat(0xC9863A, 0x3A1E05);
const SMat kIron = Mat(0x454060, 0x120F20);
const SMat kWing = Mat(0x6246A8, kLine);
const SMat kFlag = Mat(0xD9364A, 0x3A0610);
const SMat kMoss = Mat(0x6FBF73, 0x1E4A22);
const int kWindow = 0xFFE27A, kFire = 0xFF6A3A, kGhost = 0xB98CFF;

// The guns, relative to the anchor (the boss's centre is 64 px above it).
constexpr double kTopGunX = 56, kTopGunY = -109, kLowGunX = 53, kLowGunY = -9, kPortX = 46, kPortY = -59;

struct SKeep {
  double flap = 0;    // wing beat, 0 to 1
  double flame = 0;   // ghost fire flicker, 0 to 1
  double flag = 0;    // pennant wave, 0 to 1
  double glare = 1;   // windows' light, 0 to 1
  double gate = 0;    // portcullis raised, 0 to 1
  bool hurt = false;  // windows dark and cracked
};

void Bricks(cairo_t* cr, double x0, double y0, double x1, double y1, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  int row = 0;
  for (double y = y0 + h; y < y1; y += h, ++row) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    Stroke(cr, kStone.shade, 1.2, 0.8);
    for (double x = x0 + (row % 2 ? 7 : 0); x < x1; x += 14) {
      cairo_new_path(cr);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + h);
      Stroke(cr, kStone.shade, 1.2, 0.8);
    }
  }
  cairo_restore(cr);
}

void Battlements(cairo_t* cr, double x0, double x1, double y, double w, double h) {
  int n = std::max(2, static_cast<int>(std::lround((x1 - x0) / (w * 1.7))));
  double step = (x1 - x0 - w) / (n - 1);
  cairo_new_path(cr);
  for (int k = 0; k < n; ++k) cairo_rectangle(cr, x0 + k * step, y - h, w, h + 3);
  cairo_rectangle(cr, x0 - 2, y - 2, x1 - x0 + 4, 6);
  Paint(cr, kStone, 2.5, 1.5, 2);
}

void Cannon(cairo_t* cr, double mx, double my, double angle) {
  // The muzzle at (mx, my), the barrel pointing along angle.
  cairo_save(cr);
  cairo_translate(cr, mx, my);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  Limb(cr, -14, 0, -2, 0, 10, 8);
  Paint(cr, kBronze, 2.5, 1.5, 2);
  cairo_new_path(cr);
  cairo_rectangle(cr, -3, -5.5, 5, 11);
  Paint(cr, kBronze, 1.5, 1, 2);
  cairo_new_path(cr);
  Ellipse(cr, 1, 0, 2, 3.5);
  Fill(cr, 0x1A0A05);
  cairo_restore(cr);
}

void Wing(cairo_t* cr, double side, double beat) {
  cairo_save(cr);
  // Raised over the towers, so that they beat without widening the keep.
  cairo_translate(cr, side * 54, -90);
  cairo_scale(cr, side, 1);
  cairo_rotate(cr, -0.72 - 0.25 * beat);
  double span = 30 + 3 * std::fabs(beat);
  const double fingers[][2] = {{span - 2, -28}, {span + 4, -4}, {span - 6, 18}, {10, 26}};
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -6);
  cairo_line_to(cr, span * 0.6, -22);
  cairo_line_to(cr, fingers[0][0], fingers[0][1]);
  for (int k = 1; k < 4; ++k) {
    double mx = (fingers[k - 1][0] + fingers[k][0]) / 2, my = (fingers[k - 1][1] + fingers[k][1]) / 2;
    Quad(cr, mx - 8, my, fingers[k][0], fingers[k][1]);
  }
  cairo_line_to(cr, 0, 16);
  cairo_close_path(cr);
  Paint(cr, kWing, 4, 2, 2);
  for (const auto& f : fingers) {
    cairo_new_path(cr);
    cairo_move_to(cr, span * 0.6, -22);
    cairo_line_to(cr, f[0], f[1]);
    Stroke(cr, Shade(0x6246A8, 1.5), 2);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -6);
  cairo_line_to(cr, span * 0.6, -22);
  Stroke(cr, kLine, 5);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -6);
  cairo_line_to(cr, span * 0.6, -22);
  Stroke(cr, Shade(0x6246A8, 1.5), 2.5);
  cairo_restore(cr);
}

// Violet ghost fire streaming down from under the keep: what holds it up.
void GhostFire(cairo_t* cr, double phase) {
  Glow(cr, 0, -2, 38, kGhost, 0.5);
  for (int k = -2; k <= 2; ++k) {
    double ph = 2 * kPi * (phase + k * 0.23);
    double x = k * 10, h = 15 + 4 * std::sin(ph) - std::abs(k) * 3, w = 8 - std::abs(k) * 0.8;
    double base = -12, tip = base + h, sway = 3 * std::sin(ph + 1);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w, base);
    Quad(cr, x - w * 1.1, tip - h * 0.4, x + sway, tip);
    Quad(cr, x + w * 1.1, tip - h * 0.4, x + w, base);
    cairo_close_path(cr);
    Paint(cr, Mat(kGhost, 0x3A1A78), 2, 1.5, 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w * 0.45, base);
    Quad(cr, x - w * 0.4, tip - h * 0.5, x + sway * 0.6, tip - h * 0.3);
    Quad(cr, x + w * 0.4, tip - h * 0.5, x + w * 0.45, base);
    cairo_close_path(cr);
    Fill(cr, 0xF0E4FF, 0.85);
  }
}

void Tower(cairo_t* cr, double side, const SKeep& p) {
  double cx = side * 50, x0 = cx - 13, x1 = cx + 13;
  // The shaft, narrowing into a cone of rock and stone under it.
  cairo_new_path(cr);
  cairo_move_to(cr, x0, -100);
  cairo_line_to(cr, x1, -100);
  cairo_line_to(cr, x1, -36);
  cairo_line_to(cr, side * kLowGunX + 4, -16);
  cairo_line_to(cr, side * kLowGunX - 4, -16);
  cairo_line_to(cr, x0, -36);
  cairo_close_path(cr);
  Paint(cr, kStone, 5, 2, 2);
  Bricks(cr, x0, -100, x1, -36, 9);
  cairo_new_path(cr);
  cairo_move_to(cr, x0 - 1, -36);
  cairo_line_to(cr, x1 + 1, -36);
  Stroke(cr, kLine, 2.2);
  // Gold band and moss.
  cairo_new_path(cr);
  cairo_rectangle(cr, x0 - 2, -42, 30, 5);
  Paint(cr, kGold, 1.5, 1, 1.5);
  cairo_new_path(cr);
  Ellipse(cr, cx - side * 8, -66, 5, 3);
  Ellipse(cr, cx - side * 4, -64, 4, 2.5);
  Paint(cr, kMoss, 1, 1, 1.2);
  Battlements(cr, x0 - 3, x1 + 3, -100, 6, 7);
  // The gun port, glowing while it is loaded.
  cairo_new_path(cr);
  cairo_arc(cr, side * kPortX, kPortY, 7, 0, 2 * kPi);
  Paint(cr, kBronze, 2, 1.5, 2);
  cairo_new_path(cr);
  cairo_arc(cr, side * kPortX, kPortY, 4, 0, 2 * kPi);
  Fill(cr, p.hurt ? 0x201818 : kFire);
  if (!p.hurt) Glow(cr, side * kPortX, kPortY, 9, kFire, 0.4 * p.glare);
  // Cannons on top and under the tower.
  Cannon(cr, side * kTopGunX, kTopGunY, side > 0 ? -kPi / 4 : -3 * kPi / 4);
  Cannon(cr, side * kLowGunX, kLowGunY, side > 0 ? kPi / 4 : 3 * kPi / 4);
}

void Window(cairo_t* cr, double x, double y, double side, const SKeep& p) {
  // A pointed window lit from inside, under a stone brow that frowns inwards.
  auto pane = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, x - 7, y + 8);
    cairo_line_to(cr, x - 7, y - 2);
    Quad(cr, x - 7, y - 10, x, y - 13);
    Quad(cr, x + 7, y - 10, x + 7, y - 2);
    cairo_line_to(cr, x + 7, y + 8);
    cairo_close_path(cr);
  };
  pane();
  if (p.hurt) {
    Paint(cr, Mat(0x2A2440, kLine), 1.5, 1, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 5, y - 6);
    cairo_line_to(cr, x + 5, y + 5);
    cairo_move_to(cr, x + 5, y - 6);
    cairo_line_to(cr, x - 5, y + 5);
    Stroke(cr, kWindow, 2.2, 0.8);
  } else {
    int lit = p.glare > 0.5 ? kWindow : Shade(kWindow, 0.55 + 0.9 * p.glare);
    cairo_new_path(cr);
    Glow(cr, x, y, 16, kWindow, 0.45 * p.glare);
    pane();
    Paint(cr, Mat(lit, kLine), 2, 1.5, 2);
    // The pupil: a slit of shadow looking down at the field.
    cairo_new_path(cr);
    Ellipse(cr, x - side * 1, y + 2, 2.2, 5);
    Fill(cr, 0x3A1A10);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, x + side * 11, y - 18);
  cairo_line_to(cr, x - side * 11, y - 9);
  cairo_line_to(cr, x - side * 11, y - 4);
  cairo_line_to(cr, x + side * 11, y - 12);
  cairo_close_path(cr);
  Paint(cr, kStoneDark, 1.5, 1, 2);
}

void Gate(cairo_t* cr, const SKeep& p) {
  // An arched gate: the hot dark inside, then the portcullis with its spikes.
  auto arch = [&](double inset) {
    cairo_new_path(cr);
    cairo_move_to(cr, -16 + inset, -20);
    cairo_line_to(cr, -16 + inset, -46);
    cairo_arc(cr, 0, -46, 16 - inset, kPi, 2 * kPi);
    cairo_line_to(cr, 16 - inset, -20);
    cairo_close_path(cr);
  };
  arch(-4);
  Paint(cr, kStoneDark, 2, 1.5, 2);
  arch(0);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -62, 0, -20);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.04, 0.08);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.22, 0.12);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_save(cr);
  arch(0);
  cairo_clip(cr);
  double lift = p.gate * 18;
  cairo_new_path(cr);
  for (int k = -2; k <= 2; ++k) cairo_rectangle(cr, k * 6.5 - 1.8, -64 - lift, 3.6, 40);
  for (int r = 0; r < 3; ++r) cairo_rectangle(cr, -16, -52 + r * 9 - lift, 32, 3);
  Paint(cr, kIron, 1, 1, 1);
  // The spikes along its bottom edge: the keep's teeth.
  cairo_new_path(cr);
  for (int k = -2; k <= 2; ++k) {
    double x = k * 6.5;
    cairo_move_to(cr, x - 3.2, -27 - lift);
    cairo_line_to(cr, x + 3.2, -27 - lift);
    cairo_line_to(cr, x, -17 - lift);
    cairo_close_path(cr);
  }
  Paint(cr, Mat(0xD8D4E8, 0x120F20), 1, 1, 1.2);
  cairo_restore(cr);
}

void DrawKeep(cairo_t* cr, const SKeep& p) {
  double beat = std::sin(2 * kPi * p.flap);
  GhostFire(cr, p.flame);
  for (double side : {-1.0, 1.0}) Wing(cr, side, p.hurt ? -0.4 : beat);
  // Curtain walls between the towers and the keep.
  cairo_new_path(cr);
  cairo_rectangle(cr, -44, -88, 88, 54);
  Paint(cr, kStoneDark, 3, 1.5, 2);
  for (double side : {-1.0, 1.0}) Tower(cr, side, p);
  // The keep: a stone block on a cone of rock, battlements on top.
  cairo_new_path(cr);
  cairo_move_to(cr, -30, -120);
  cairo_line_to(cr, 30, -120);
  cairo_line_to(cr, 30, -20);
  cairo_line_to(cr, 12, -4);
  cairo_line_to(cr, -12, -4);
  cairo_line_to(cr, -30, -20);
  cairo_close_path(cr);
  Paint(cr, kStone, 6, 2.5, 2);
  Bricks(cr, -30, -120, 30, -20, 10);
  cairo_new_path(cr);
  cairo_move_to(cr, -31, -20);
  cairo_line_to(cr, 31, -20);
  Stroke(cr, kLine, 2.2);
  // The roof: a violet spire with gold trim and a pennant.
  double wave = std::sin(2 * kPi * p.flag);
  cairo_new_path(cr);
  cairo_move_to(cr, 2, -147);
  cairo_line_to(cr, 2, -159);
  cairo_curve_to(cr, 12, -163 + 3 * wave, 20, -155 - 3 * wave, 32, -159 + 4 * wave);
  cairo_line_to(cr, 26, -153 + 2 * wave);
  cairo_line_to(cr, 30, -147 + 3 * wave);
  cairo_curve_to(cr, 20, -144 - 2 * wave, 12, -150 + 2 * wave, 2, -147);
  cairo_close_path(cr);
  Paint(cr, kFlag, 2, 1.5, 1.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -163);
  cairo_line_to(cr, 0, -146);
  Stroke(cr, kGold.line, 3.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -163);
  cairo_line_to(cr, 0, -146);
  Stroke(cr, kGold.base, 1.6);
  cairo_new_path(cr);
  cairo_move_to(cr, -28, -126);
  cairo_line_to(cr, 0, -150);
  cairo_line_to(cr, 28, -126);
  cairo_close_path(cr);
  Paint(cr, kRoof, 5, 2, 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -30, -126);
  cairo_line_to(cr, 30, -126);
  Stroke(cr, kGold.line, 5);
  cairo_new_path(cr);
  cairo_move_to(cr, -29, -126);
  cairo_line_to(cr, 29, -126);
  Stroke(cr, kGold.base, 2.5);
  cairo_new_path(cr);
  cairo_arc(cr, 0, -151, 3, 0, 2 * kPi);
  Paint(cr, kGold, 1, 1, 1.5);
  Battlements(cr, -33, 33, -120, 8, 6);
  // Moss in the joints and the face.
  cairo_new_path(cr);
  Ellipse(cr, -22, -60, 6, 3);
  Ellipse(cr, 24, -30, 5, 2.5);
  Ellipse(cr, 20, -112, 4, 2);
  Paint(cr, kMoss, 1, 1, 1.2);
  Window(cr, -13, -94, -1, p);
  Window(cr, 13, -94, 1, p);
  Gate(cr, p);
}

DrawFn Keep(const SKeep& p) {
  return [p](cairo_t* cr) { DrawKeep(cr, p); };
}

SKeep Flying(int i, int frames) {
  SKeep k;
  k.flap = static_cast<double>(i) / frames;
  k.flame = 2.0 * i / frames;
  k.flag = static_cast<double>(i) / frames;
  k.glare = 0.85 + 0.15 * std::cos(2 * kPi * i / frames);
  return k;
}

void Make(const fs::path& stage, const fs::path* preview) {
  CBossSet set(stage, 5);
  const int kFly = 8;
  // Flying: a bob, the wings beating, the ghost fire flickering twice.
  std::vector<const SPic*> fly = Sequence(set, "fly", kFly, [&](int i) { return Keep(Flying(i, kFly)); });
  set.Effect("BOSS_05_FLY", 800, {BodyLayer(fly, [&](int i) {
               return static_cast<int>(std::lround(3 * std::sin(2 * kPi * i / kFly + 1)));
             })});

  SLook look;
  look.rest = Keep(Flying(0, kFly));
  look.pivotY = kCentreY;
  look.magic = 0xC9A7FF;
  look.flash = 0xFFF6C2;
  // Born: out of the sparkle, then its windows light up and the gate gnashes.
  {
    const double gate[] = {0, 0.3, 0.7, 1, 1, 0.7, 0.3, 0, 0};
    std::vector<const SPic*> after = Sequence(set, "wake", 9, [&](int i) {
      SKeep k = Flying(i % kFly, kFly);
      k.glare = std::min(1.0, 0.1 + i * 0.18);
      k.gate = gate[i];
      return Keep(k);
    });
    after.push_back(fly[0]);
    Born(set, "BOSS_05_BORN", look, after);
  }
  Die(set, "BOSS_05_DIE", look, 3, [&](int i) {
    SKeep k = Flying(i * 3, kFly);
    k.hurt = true;
    k.gate = i % 2 ? 0.8 : 0.2;
    return Keep(k);
  });
  Teleport(set, "BOSS_05_TELEPORT_HIDE", look, false);
  Teleport(set, "BOSS_05_TELEPORT_SHOW", look, true);

  set.Finish("Zandrel boss 5: the Dread Keep of the night castle", preview, 5, 330);
}

}  // namespace

int main(int argc, char** argv) { return bosses::Main(argc, argv, "gen_boss5", Make); }
