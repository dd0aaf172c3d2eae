// Draws the monsters of "EFFECTS\monsters.effects": two walkers (a violet
// slime and an orange-shelled snail), two flyers (a bee and a pink bomber
// bird with its bomb), the homing wisp, three jumpers (a frog, a spring robot
// and a toadstool), their births, and the freeze and magnet overlays.
//
// usage: gen_cast_monsters STAGE_DIR [--preview DIR]
// Writes STAGE_DIR/game/GFX/EFFECTS/MONSTERS/... and STAGE_DIR/others/EFFECTS/.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cast_common.h"
#include "game/actors/monsters.h"

namespace {

using namespace cast;
using art::CCanvas;
using art::Ellipse;
using art::Rgb;
using art::RoundedRect;
using art::Shade;

// Both the folder reset and the picture set take this one constant, so the folder that is reset is
// also the one the new pictures go to.
const char* const kFolder = "GFX\\EFFECTS\\MONSTERS\\";

// Timed by the monsters' code: the effects last as long as its phases.
constexpr int kBornMs = MONSTER_BIRTH_MS, kFreezeStartMs = MONSTER_FREEZE_START_MS, kFreezeEndMs = MONSTER_FREEZE_END_MS;

// A pose every monster drawing reads what it needs from.
struct SPose {
  // Cycle sets it to k / frames, so it stops short of 1: eight frames give 0, 0.125 up to 0.875.
  // Phase 1 would repeat frame 0 and make the loop stutter.
  double phase = 0;           // 0 .. 1 through a cycle
  // CMonsterArt::Picture applies these to the whole canvas and hands the drawing a copy with both
  // at 1. A drawing that multiplies by them as well therefore does not squash twice.
  double sx = 1, sy = 1;      // squash around the feet
  // Each drawing gives the numbers its own meaning, listed above the ones that use it. The bee,
  // the bird and the wisp ignore it.
  int state = 0;              // drawing-specific variant (0 = walking)
  // Every pose built in this program leaves it at 1, ahead to the right. Looking left comes from
  // mirroring the whole picture, not from this value.
  double look = 1;            // pupils: -1 back .. 1 ahead
};

using DrawFn = std::function<void(cairo_t*, const SPose&)>;

// An eyeball with its pupil looking (lx, ly) and an optional lid from above.
void EyeBall(cairo_t* cr, double x, double y, double r, double lx, double ly, double lid = 0, int lidRgb = 0) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  Flat(cr, 0xffffff, 0x1b1b2e, 1.2);
  // The pupil moves through 0.7 of the free room between its edge and the white's edge. With r =
  // 3.6 it has radius 1.87 and moves 1.21 at lx = 1, so its far side reaches 3.08 and stays inside
  // the white.
  double pr = r * 0.52;
  cairo_arc(cr, x + lx * (r - pr) * 0.7, y + ly * (r - pr) * 0.7, pr, 0, 2 * kPi);
  Fill(cr, 0x14142a);
  // The highlight sits up and to the left of the pupil's centre and moves with it. The minimum of
  // 0.6 keeps it visible in small eyes: r = 2.6 would otherwise give 0.47.
  cairo_arc(cr, x + lx * (r - pr) * 0.7 - pr * 0.35, y + ly * (r - pr) * 0.7 - pr * 0.4, std::max(0.6, pr * 0.35), 0,
            2 * kPi);
  Fill(cr, 0xffffff);
  if (lid > 0) {
    cairo_save(cr);
    cairo_arc(cr, x, y, r + 0.4, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_rectangle(cr, x - r - 1, y - r - 1, 2 * r + 2, (2 * r + 1) * lid + 0.5);
    Fill(cr, lidRgb);
    cairo_restore(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x1b1b2e);
    cairo_stroke(cr);
  }
}

// ---- passive 1: the slime ----
void Slime(cairo_t* cr, const SPose& p) {
  const int body = 0x9b4dff;
  double ph = p.phase * 2 * kPi;
  // The sine of the doubled phase squashes the body twice per cycle, widening it while it
  // flattens. In an eight-frame walk, frames 1 and 5 are 1.07 wide and 0.92 high, and frames 3 and
  // 7 are the opposite.
  double sx = p.sx * (1 + 0.07 * std::sin(2 * ph)), sy = p.sy * (1 - 0.08 * std::sin(2 * ph));
  // The comparison counts as 1 or 0, so the lean exists only in state 0. It shifts the top of the
  // outline and the face but not the base, so the slime does not slide on the ground.
  double lean = 2.2 * std::sin(ph) * (p.state == 0);
  double w = 13 * sx, h = 23 * sy;
  cairo_move_to(cr, -w - 1, -1);
  cairo_curve_to(cr, -w - 1, -h * 0.55, -w * 0.55 + lean, -h, lean + 1, -h);
  cairo_curve_to(cr, w * 0.6 + lean, -h, w + 1, -h * 0.55, w + 1, -1);
  // A wobbly skirt on the ground.
  for (int i = 0; i < 4; ++i) {
    // The hem runs from right to left in four equal waves. With w = 13 the base is 28 wide and x0
    // takes 7, 0, -7 and -14; the last equals the starting point -w - 1, so the outline closes
    // without a gap.
    double x0 = w + 1 - (i + 1) * (2 * w + 2) / 4;
    cairo_curve_to(cr, x0 + (2 * w + 2) / 8 + 1, 0.6, x0 + (2 * w + 2) / 8 - 1, 0.6, x0, -1);
  }
  cairo_close_path(cr);
  Part(cr, Mat(body), 2, 3);
  Ellipse(cr, -w * 0.45 + lean * 0.6, -h * 0.72, 2.6 * sx, 1.8 * sy);
  Fill(cr, 0xf3e8ff, 0.9);
  double ey = -h * 0.58;
  // The eyes follow 0.8 of the lean and sit right of the middle because the slime is drawn facing
  // right. The farther eye is a little smaller and lower, which turns the face to the side.
  EyeBall(cr, lean * 0.8 + 1.5, ey, 3.6, p.look, 0.1);
  EyeBall(cr, lean * 0.8 + 8.2, ey + 0.6, 3.1, p.look, 0.1);
  // Mouth with one tooth.
  cairo_move_to(cr, lean * 0.6 + 0.5, -h * 0.3);
  cairo_curve_to(cr, lean * 0.6 + 3, -h * 0.14, lean * 0.6 + 7, -h * 0.14, lean * 0.6 + 9.5, -h * 0.32);
  cairo_close_path(cr);
  Flat(cr, 0x3a0f5a, art::Outline(body), 1.0);
  cairo_move_to(cr, lean * 0.6 + 3.5, -h * 0.25);
  cairo_line_to(cr, lean * 0.6 + 5, -h * 0.25);
  cairo_line_to(cr, lean * 0.6 + 4.2, -h * 0.16);
  cairo_close_path(cr);
  Fill(cr, 0xffffff);
}

// ---- passive 2: the snail ----
// state 0 walking; 1 pulling in; 2 hidden; 3 peeking out.
void Snail(cairo_t* cr, const SPose& p) {
  const int skin = 0xa8e05a, shell = 0xff8a2a;
  double ph = p.phase * 2 * kPi;
  // The stretch moves the front of the foot while the back stays at -13, which gives the creeping
  // motion. The front runs between 10.2 and 13.8 over a walk.
  double stretch = p.state == 0 ? 1.8 * std::sin(ph) : 0;
  // The negative half of the sine is cut to 0, so the shell is only ever lifted from its rest
  // height and never pressed into the foot.
  double bob = p.state == 0 ? 0.8 * std::max(0.0, std::sin(ph + 1)) : 0;
  bool out = p.state == 0 || p.state == 3;
  // This shortens the front end and lowers the head together. The foot then ends at 6 when pulling
  // in and 8.4 when peeking out, against about 12 when walking.
  double reach = p.state == 1 ? 0.5 : p.state == 3 ? 0.7 : 1.0;
  if (p.state != 2) {
    // The foot and the head rising at the front.
    double front = (12 + stretch) * reach;
    cairo_move_to(cr, -13, -1);
    cairo_line_to(cr, front - 3, -1);
    cairo_curve_to(cr, front + 1, -1, front + 2, -4, front + 1.5, -8);
    cairo_curve_to(cr, front + 1, -12, front - 1, -15 * reach, front - 4, -15 * reach);
    cairo_curve_to(cr, front - 7, -15 * reach, front - 8, -11, front - 8, -7);
    cairo_line_to(cr, -10, -6);
    cairo_curve_to(cr, -13, -6, -14, -3, -13, -1);
    cairo_close_path(cr);
    Part(cr, Mat(skin), 2, 2);
    if (out) {
      // Eye stalks.
      double hx = front - 4, hy = -14 * reach;
      for (int s = 0; s < 2; ++s) {
        // Adding s to the phase makes the two stalks sway out of step. Their length shrinks with
        // reach, so a peeking snail has shorter stalks.
        double tx = hx - 1 + s * 4.5 + std::sin(ph + s) * 0.8, ty = hy - 7 * reach - s * 0.5;
        cairo_move_to(cr, hx + s * 2, hy + 1);
        cairo_line_to(cr, tx, ty);
        cairo_set_line_width(cr, 3.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Rgb(cr, art::Outline(skin));
        // The path is kept so the same line can be stroked twice: 3.2 wide in the dark colour,
        // then 1.4 wide in the skin colour. That leaves a 0.9 px outline on each side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 1.4);
        Rgb(cr, skin);
        cairo_stroke(cr);
        EyeBall(cr, tx, ty - 1, 2.6, p.look * 0.6, 0);
      }
      cairo_move_to(cr, hx + 1, hy + 6);
      cairo_curve_to(cr, hx + 2.5, hy + 7.2, hx + 4, hy + 7.2, hx + 5, hy + 5.8);
      cairo_set_line_width(cr, 1);
      Rgb(cr, art::Outline(skin));
      cairo_stroke(cr);
    }
  }
  // The shell, with its spiral.
  double cx = -3, cy = -13 - bob + (p.state == 2 ? 2 : 0), r = 10.5;
  // The shell comes after the foot and covers its back. In state 2 it sits 2 px lower, so its
  // circle ends 0.5 px above the ground instead of 2.5.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  Part(cr, Mat(shell), 2, 3);
  cairo_move_to(cr, cx + 0.5, cy + 0.5);
  for (int i = 1; i <= 40; ++i) {
    // The angle and the radius grow together, which makes the spiral. At i = 40 the angle is 12.8,
    // a little over two turns, and the radius 8.8, still within the shell's 10.5.
    double a = i * 0.32, rr = 0.22 * i;
    cairo_line_to(cr, cx + 0.5 + std::cos(a) * rr, cy + 0.5 + std::sin(a) * rr);
  }
  cairo_set_line_width(cr, 1.6);
  Rgb(cr, Shade(shell, 0.5));
  cairo_stroke(cr);
  Ellipse(cr, cx - 4, cy - 5, 2.4, 1.6);
  Fill(cr, 0xffe2c0, 0.9);
  if (p.state == 2 || p.state == 1) {
    // Eyes glinting in the opening.
    double oy = cy + r - 4.5;
    Ellipse(cr, cx + r - 3, oy, 3.2, 3);
    Fill(cr, 0x2a1206);
    // Both eyes go into one path. Cairo links the arcs with a line, but the line is retraced when
    // the path closes, so a fill shows nothing of it; a stroke would.
    cairo_arc(cr, cx + r - 4, oy, 0.9, 0, 2 * kPi);
    cairo_arc(cr, cx + r - 1.8, oy, 0.9, 0, 2 * kPi);
    Fill(cr, 0xfff4a0);
  }
}

// ---- flyer 1: the bee (faces the player) ----
void Bee(cairo_t* cr, const SPose& p) {
  const int body = 0xffcc22;
  double ph = p.phase * 2 * kPi;
  // Rounding keeps the body on whole pixels. The four frames put its centre at -14, -13, -14 and
  // -15.
  double bob = std::round(std::sin(ph) * 1.0);
  double cy = -14 + bob;
  // Wings behind, beating: 0 up .. 1 down.
  double beat = 0.5 - 0.5 * std::cos(ph);
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, s * 5, cy - 8);
    cairo_rotate(cr, s * (-0.9 + 1.3 * beat));
    Ellipse(cr, s * 7.5, 0, 7.5, 4.2);
    // A path survives cairo_restore, so the wing keeps its turned shape while the colour and the
    // line are applied in the unturned frame.
    cairo_restore(cr);
    Rgb(cr, 0xeaf8ff, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x5a7a9a);
    cairo_stroke(cr);
  }
  // Stinger.
  cairo_move_to(cr, -2.5, cy + 9);
  cairo_line_to(cr, 0, cy + 13.5);
  cairo_line_to(cr, 2.5, cy + 9);
  cairo_close_path(cr);
  Flat(cr, 0x3a2a10, 0x1a1206, 1.0);
  Ellipse(cr, 0, cy, 12.5, 10.5);
  // The outline is copied before it is painted because the stripes need it again as a clip. The
  // copy belongs to this function and must be destroyed once the clip is set.
  cairo_path_t* shape = cairo_copy_path(cr);
  Part(cr, Mat(body), 2, 3);
  // Stripes, clipped to the body.
  cairo_save(cr);
  cairo_append_path(cr, shape);
  cairo_clip(cr);
  for (double y : {cy + 3.2, cy + 7.6}) {
    // Each stripe is 28 wide against a body of 25, so the clip alone shapes its ends.
    cairo_rectangle(cr, -14, y, 28, 2.6);
    Fill(cr, 0x3a2410);
  }
  // This drops the clip. Without it the antennae, which lie outside the body, would be cut away.
  cairo_restore(cr);
  cairo_path_destroy(shape);
  // Antennae.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, s * 3, cy - 9.5);
    cairo_curve_to(cr, s * 4, cy - 13, s * 6, cy - 14, s * 7, cy - 14.5);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x3a2410);
    cairo_stroke(cr);
    cairo_arc(cr, s * 7, cy - 14.5, 1.5, 0, 2 * kPi);
    Fill(cr, 0x3a2410);
  }
  EyeBall(cr, -4.2, cy - 3, 3.6, 0, 0.3);
  EyeBall(cr, 4.2, cy - 3, 3.6, 0, 0.3);
  cairo_move_to(cr, -2.2, cy + 1.2);
  cairo_curve_to(cr, -1, cy + 2.4, 1, cy + 2.4, 2.2, cy + 1.2);
  cairo_set_line_width(cr, 1.1);
  Rgb(cr, 0x5a3410);
  cairo_stroke(cr);
  Ellipse(cr, -8, cy + 0.5, 1.6, 1.0);
  Ellipse(cr, 8, cy + 0.5, 1.6, 1.0);
  Fill(cr, 0xff8a50, 0.7);
}

// ---- flyer 2: the bomber bird (faces the player) ----
void Bird(cairo_t* cr, const SPose& p) {
  const int body = 0xff5f9e;
  double ph = p.phase * 2 * kPi;
  double beat = 0.5 - 0.5 * std::cos(ph);
  // The shift of 0.6 keeps the sine clear of 0 at the four frames, so the rounded heights are -14,
  // -14, -16 and -16. The bird is thus up in the frame where its wings are fully down.
  double cy = -15 + std::round(std::sin(ph + 0.6) * 1.0);
  // Wings: from level and high to low and folded.
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, s * 8, cy - 1);
    // Mirroring comes before the turn, so one set of points and one angle serve both wings. With s
    // = -1 the wing opens to the left and beats at the same height.
    cairo_scale(cr, s, 1);
    cairo_rotate(cr, -0.7 + 1.4 * beat);
    cairo_move_to(cr, 0, -3);
    cairo_curve_to(cr, 5, -7, 11, -6, 14, -3);
    cairo_line_to(cr, 11.5, -1.5);
    cairo_line_to(cr, 13, 0.5);
    cairo_line_to(cr, 9.5, 1);
    cairo_line_to(cr, 10.5, 3);
    cairo_curve_to(cr, 6, 4, 2, 3.5, 0, 3);
    cairo_close_path(cr);
    // The frame is put back before painting so that the mirroring and the turn shape the wing's
    // points but do not carry over into its shading.
    cairo_restore(cr);
    Part(cr, Mat(Shade(body, 0.9)), 2, 2);
  }
  // Feet that hold the bomb.
  for (int s = -1; s <= 1; s += 2) {
    // The legs start inside the body circle and are drawn first, so the body hides their upper
    // ends.
    cairo_move_to(cr, s * 3, cy + 9);
    cairo_line_to(cr, s * 3.5, cy + 13.5);
    cairo_set_line_width(cr, 1.6);
    Rgb(cr, 0xc86a10);
    cairo_stroke(cr);
  }
  Ellipse(cr, 0, cy, 11, 11);
  Part(cr, Mat(body), 2, 3);
  Ellipse(cr, 0, cy + 4, 6.5, 5.5);
  Fill(cr, 0xfff0f6);
  // Crest.
  cairo_move_to(cr, -2, cy - 10);
  cairo_curve_to(cr, -3, cy - 15, 1, cy - 16, 0.5, cy - 12);
  cairo_curve_to(cr, 2, cy - 15, 5, cy - 14, 2.5, cy - 10);
  cairo_close_path(cr);
  Part(cr, Mat(0xffd23f), 1.4, 1);
  EyeBall(cr, -3.8, cy - 3.5, 3.2, 0, 0.4);
  EyeBall(cr, 3.8, cy - 3.5, 3.2, 0, 0.4);
  // Angry brows.
  for (int s = -1; s <= 1; s += 2) {
    // The outer end of each brow is higher than the inner one, and this slope is what makes the
    // look angry. Swapping the two heights would make it sad.
    cairo_move_to(cr, s * 6.6, cy - 8);
    cairo_line_to(cr, s * 1.4, cy - 6.2);
    cairo_set_line_width(cr, 1.6);
    Rgb(cr, art::Outline(body));
    cairo_stroke(cr);
  }
  cairo_move_to(cr, -2.6, cy - 0.4);
  cairo_line_to(cr, 2.6, cy - 0.4);
  cairo_line_to(cr, 0, cy + 3.4);
  cairo_close_path(cr);
  Part(cr, Mat(0xffa51f), 1.2, 0.8);
}

// ---- the homing wisp: a ghostly flame with a face ----
void Wisp(cairo_t* cr, const SPose& p) {
  double ph = p.phase * 2 * kPi;
  const double cy = -10;
  // The glow goes down first so the flame and its face stay crisp on top of it.
  Glow(cr, 0, cy, 13, 0x6ff8ff, 0.5);
  // The same outline is drawn twice, at full size for the outlined flame and at 0.62 for its pale
  // core. The flicker is not scaled, so the tongues of both layers move by the same number of
  // pixels.
  for (int layer = 0; layer < 2; ++layer) {
    double s = layer ? 0.62 : 1.0;
    double f[3];
    // A step of 2.1 is about a third of a full turn, so the three tongues peak one after another
    // instead of together.
    for (int i = 0; i < 3; ++i) f[i] = std::sin(ph + i * 2.1) * 1.6;
    // Round below, three flickering tongues above.
    cairo_move_to(cr, -8 * s, cy);
    cairo_curve_to(cr, -8.5 * s, cy - 4 * s, -7 * s, cy - 8 * s + f[0], -6 * s, cy - 11 * s + f[0]);
    cairo_curve_to(cr, -4.5 * s, cy - 8 * s, -3 * s, cy - 8 * s, -2.2 * s, cy - 8.5 * s);
    cairo_curve_to(cr, -1.8 * s, cy - 11 * s, -0.8 * s, cy - 13 * s + f[1], 0.6 * s, cy - 15.5 * s + f[1]);
    cairo_curve_to(cr, 1.6 * s, cy - 11 * s, 2.6 * s, cy - 9 * s, 3.4 * s, cy - 8.5 * s);
    cairo_curve_to(cr, 4.4 * s, cy - 9 * s, 5.5 * s, cy - 10 * s + f[2], 6.5 * s, cy - 11.5 * s + f[2]);
    cairo_curve_to(cr, 7.5 * s, cy - 8 * s, 8.5 * s, cy - 4 * s, 8 * s, cy);
    cairo_curve_to(cr, 8 * s, cy + 5 * s, 4.5 * s, cy + 8 * s, 0, cy + 8 * s);
    cairo_curve_to(cr, -4.5 * s, cy + 8 * s, -8 * s, cy + 5 * s, -8 * s, cy);
    cairo_close_path(cr);
    if (layer == 0)
      Part(cr, MatOutlined(0x4fe6ff, 0x0e5a80), 2, 2.5);
    else
      Fill(cr, 0xdcffff, 0.95);
  }
  for (int s = -1; s <= 1; s += 2) {
    Ellipse(cr, s * 3, cy + 0.5, 1.5, 2.2 + 0.3 * std::sin(ph * 2));
    Fill(cr, 0x0a3a5a);
  }
  cairo_move_to(cr, -2, cy + 4);
  cairo_curve_to(cr, -1, cy + 5.2, 1, cy + 5.2, 2, cy + 4);
  cairo_set_line_width(cr, 1.1);
  Rgb(cr, 0x0a3a5a);
  cairo_stroke(cr);
}

// ---- jumper 1: the frog ----
// state 0 walking, 1 crouching, 2 in the air.
void Frog(cairo_t* cr, const SPose& p) {
  const int skin = 0x1fc4a4, belly = 0xf4ec7a;
  double ph = p.phase * 2 * kPi;
  // The absolute sine gives two bounces per cycle, one for each step, in whole pixels: 0, 1, 2, 1
  // and again.
  double bob = p.state == 0 ? std::round(std::abs(std::sin(ph)) * 2) : 0;
  double sy = p.sy, sx = p.sx;
  // The state's own squash comes on top of whatever scaling Picture applies. A crouch is 0.78 high
  // and 1.12 wide, while a leap below is stretched instead.
  if (p.state == 1) sy *= 0.78, sx *= 1.12;
  if (p.state == 2) sy *= 1.08, sx *= 0.92;
  // The bob raises the bottom of the body but lowers its top by half as much, so at bob 2 the body
  // is 3 px shorter. In the air the top is at -35.4 and the eye bumps reach about 39 px up, close
  // to the full 40 px canvas.
  double top = -30 * sy - (p.state == 2 ? 3 : 0) + bob * 0.5;
  // Back leg: a big thigh with the foot flat, or stretched out behind in the air.
  if (p.state == 2) {
    Capsule(cr, -4, -10, -12, -2, 6);
    Part(cr, Mat(Shade(skin, 0.85)), 2, 1.5);
    Ellipse(cr, -13.5, -1.5, 3.6, 1.8);
    Part(cr, Mat(Shade(skin, 0.85)), 1.6, 1);
  } else {
    // The back foot rises while the sine is positive and the front foot, further down, while it is
    // negative. They step in turn, with at least one on the ground.
    double lift = p.state == 0 ? std::max(0.0, std::sin(ph)) * 2.5 : 0;
    Ellipse(cr, -6 * sx, -2.2 - lift, 6 * sx, 2.2);
    Part(cr, Mat(Shade(skin, 0.85)), 2, 1);
  }
  // Body: pear-shaped, leaning forward a little.
  double w = 11 * sx;
  cairo_move_to(cr, -w, -2 - bob);
  cairo_curve_to(cr, -w - 2, -14 * sy - bob, -w * 0.6, top + 4, 1, top + 2);
  cairo_curve_to(cr, w * 0.8, top + 3, w + 2, -14 * sy - bob, w, -2 - bob);
  cairo_close_path(cr);
  Part(cr, Mat(skin), 2, 3);
  Ellipse(cr, 3 * sx, -9 * sy - bob, 6.5 * sx, 6 * sy);
  Fill(cr, belly);
  // In the air only the stretched back leg is drawn; a front foot flat on the ground line would
  // look left behind.
  if (p.state != 2) {
    double lift = p.state == 0 ? std::max(0.0, -std::sin(ph)) * 2.5 : 0;
    Ellipse(cr, 5 * sx, -2.2 - lift, 5.5 * sx, 2.2);
    Part(cr, Mat(skin), 2, 1);
  }
  // Eyes bulging on top.
  double ey = top + 1.5;
  for (int s = 0; s < 2; ++s) {
    double ex = s ? 6.5 * sx : -2.5 * sx;
    // The bumps are painted over the finished body, so they hide its outline at the top and seem
    // to grow out of the head.
    cairo_arc(cr, ex, ey, 5, 0, 2 * kPi);
    Part(cr, Mat(skin), 2, 1.5);
    EyeBall(cr, ex + 0.4, ey - 0.3, 3.3, p.look * 0.8, p.state == 1 ? -0.6 : 0);
  }
  // Wide mouth.
  cairo_move_to(cr, -3 * sx, top + 9);
  cairo_curve_to(cr, 0, top + 11.5, 7 * sx, top + 11.5, 10.5 * sx, top + 7.5);
  cairo_set_line_width(cr, 1.4);
  Rgb(cr, art::Outline(skin));
  cairo_stroke(cr);
  // Spots.
  cairo_arc(cr, -6 * sx, -15 * sy - bob, 1.6, 0, 2 * kPi);
  cairo_arc(cr, -3 * sx, -20 * sy - bob, 1.1, 0, 2 * kPi);
  Fill(cr, Shade(skin, 0.7));
  // Front arm.
  double ax = p.state == 2 ? 12 : 8 * sx, ay = p.state == 2 ? -18 : -5 - bob;
  // The hand rests near the ground when walking or crouching and moves with the bob. In the air it
  // reaches forward to (12, -18).
  Capsule(cr, 5 * sx, -11 * sy - bob, ax, ay, 3.6);
  Part(cr, Mat(skin), 1.6, 1);
}

// ---- jumper 2: the spring robot ----
// state 0 hopping, 1 squeezed before a jump, 2 sprung out in the air.
void Robot(cairo_t* cr, const SPose& p) {
  const int steel = 0xc3cedd, dark = 0x5a6477;
  double ph = p.phase * 2 * kPi;
  // The coil's height drives the whole robot, as the body is placed on its upper end. It is 5 when
  // squeezed, 17 in the air, and swings between 7 and 15 while hopping.
  double coil = p.state == 1 ? 5 : p.state == 2 ? 17 : 11 + 4 * std::sin(ph);
  double plate = -1;
  // Foot plate.
  RoundedRect(cr, -8, plate - 4, 16, 4, 1.5);
  Part(cr, Mat(dark), 2, 1);
  // The coil: a zigzag of turns from the plate up to the body.
  double bottom = plate - 4, topY = bottom - coil;
  int turns = 4;
  cairo_move_to(cr, -5, bottom);
  for (int i = 0; i < turns; ++i) {
    // Each turn goes right at half its height and back left at its full height. The last one ends
    // exactly at topY, so the spring meets the body at any coil height.
    double y0 = bottom - coil * (i + 0.5) / turns, y1 = bottom - coil * (i + 1) / turns;
    cairo_line_to(cr, 5, y0);
    cairo_line_to(cr, -5, y1);
  }
  cairo_set_line_width(cr, 3.4);
  // Round joins matter here because the zigzag's corners get very sharp when the coil is squeezed;
  // mitred ones would stick out in spikes or be cut off flat.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Rgb(cr, 0x2a2f3a);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.6);
  Rgb(cr, 0xe8c050);
  cairo_stroke(cr);
  // Body: a rounded box with a visor and one red eye looking ahead.
  double by = topY - 16, tilt = p.state == 2 ? -0.12 : 0;
  // The origin moves to the middle of the 16 px high body, so the tilt turns it about its centre.
  // All parts up to the matching restore use these coordinates and tilt along with it.
  cairo_save(cr);
  cairo_translate(cr, 0, by + 8);
  cairo_rotate(cr, tilt);
  RoundedRect(cr, -11, -8, 22, 16, 5);
  Part(cr, Mat(steel), 2, 3);
  RoundedRect(cr, -8, -4.5, 17, 6.5, 3);
  Flat(cr, 0x1c2230, 0x10141c, 1);
  // The eye slides between x = 1 and x = 5 as look goes from -1 to 1. With its radius of 2.1 it
  // stays within the visor, which spans -8 to 9.
  double eyeX = 3 + 2 * p.look;
  Glow(cr, eyeX, -1.2, 5, 0xff3020, 0.7);
  cairo_arc(cr, eyeX, -1.2, 2.1, 0, 2 * kPi);
  Fill(cr, p.state == 1 ? 0xffd040 : 0xff3a2a);
  cairo_arc(cr, eyeX - 0.6, -1.8, 0.7, 0, 2 * kPi);
  Fill(cr, 0xffffff);
  // Rivets and a grille.
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, -6 + i * 4, 4, 2.4, 1.2);
    Fill(cr, Shade(steel, 0.6));
  }
  cairo_arc(cr, -9, -5.5, 0.8, 0, 2 * kPi);
  cairo_arc(cr, 9, -5.5, 0.8, 0, 2 * kPi);
  Fill(cr, Shade(steel, 0.55));
  // Antenna.
  cairo_move_to(cr, -3, -8);
  // The ball's position below repeats this sway expression. Change both together or the ball comes
  // off its rod.
  cairo_line_to(cr, -4 - std::sin(ph) * 1.2, -13);
  cairo_set_line_width(cr, 1.3);
  Rgb(cr, dark);
  cairo_stroke(cr);
  cairo_arc(cr, -4 - std::sin(ph) * 1.2, -13.5, 1.9, 0, 2 * kPi);
  Flat(cr, 0xff5050, 0x7a1010, 1);
  cairo_restore(cr);
}

// ---- jumper 3: the toadstool ----
// state 0 walking, 1 squashed before a jump, 2 in the air, 3 resting.
void Shroom(cairo_t* cr, const SPose& p) {
  const int cap = 0xe8352e, stem = 0xfff0d2;
  double ph = p.phase * 2 * kPi;
  double sway = p.state == 0 ? std::sin(ph) * 1.2 : 0;
  // In an eight-frame walk this is 1 except in frames 2 and 6, where it is 0. The body therefore
  // dips just when a foot is at its highest.
  double bob = p.state == 0 ? std::round(std::abs(std::cos(ph)) * 1.0) : 0;
  // Only the resting state breathes: its height runs between 0.86 and 0.94 with the phase. The
  // other states have one fixed height each.
  double sy = p.state == 1 ? 0.74 : p.state == 2 ? 1.08 : p.state == 3 ? 0.9 + 0.04 * std::sin(ph) : 1.0;
  double sx = p.state == 1 ? 1.12 : p.state == 2 ? 0.94 : 1.0;
  // Feet.
  for (int s = -1; s <= 1; s += 2) {
    // Multiplying by s makes the feet rise on opposite halves of the cycle. In the air both are
    // drawn up by a fixed 2 px.
    double lift = p.state == 0 ? std::max(0.0, s * std::sin(ph)) * 2.5 : p.state == 2 ? 2 : 0;
    // Walking feet stand at -3.5 and 5.5, moved 1 px towards the front. Resting spreads them to 7
    // on either side of the middle, and a jump moves each 1 px outwards.
    double fx = (p.state == 3 ? s * 7 : s * 4.5 + 1) + (p.state == 2 ? s * 1 : 0);
    Ellipse(cr, fx, -2.5 - lift, 3.6, 2.4);
    Part(cr, Mat(0x8a4a26), 1.6, 1);
  }
  // Stem body with the face.
  double stemTop = -20 * sy - bob, stemBottom = -3 - bob;
  if (p.state == 3) stemBottom = -2;
  RoundedRect(cr, -7 * sx, stemTop, 14 * sx, stemBottom - stemTop, 5);
  Part(cr, Mat(stem), 2, 2);
  // The face is placed at a share of the stem's height rather than at a fixed row, so it stays in
  // position when the stem is squashed or stretched.
  double fy = stemTop + (stemBottom - stemTop) * 0.45;
  if (p.state == 3) {
    // Resting eyes are two short downward curves, which read as closed lids, so this branch does
    // not use look.
    for (int s = 0; s < 2; ++s) {
      double ex = (s ? 5.5 : 1.5) * sx;
      cairo_move_to(cr, ex - 1.5, fy);
      cairo_curve_to(cr, ex - 0.5, fy + 1.2, ex + 0.5, fy + 1.2, ex + 1.5, fy);
      cairo_set_line_width(cr, 1.1);
      Rgb(cr, 0x3a2010);
      cairo_stroke(cr);
    }
  } else {
    for (int s = 0; s < 2; ++s) {
      double ex = (s ? 5.8 : 1.6) * sx + p.look * 0.5;
      Ellipse(cr, ex, fy, 1.3, p.state == 1 ? 1.0 : 2.0);
      Fill(cr, 0x22140a);
      cairo_arc(cr, ex - 0.4, fy - 0.8, 0.5, 0, 2 * kPi);
      Fill(cr, 0xffffff);
    }
  }
  Ellipse(cr, 8 * sx - 1, fy + 3, 1.3, 0.9);
  Fill(cr, 0xff8a90, 0.8);
  cairo_move_to(cr, 2.5 * sx, fy + 4.2);
  cairo_curve_to(cr, 3.3 * sx, fy + 5.2, 4.6 * sx, fy + 5.2, 5.4 * sx, fy + 4.2);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0x6a3010);
  cairo_stroke(cr);
  // Cap with white spots.
  double capY = stemTop + 1 - (p.state == 2 ? 1.5 : 0);
  // The cap has its own frame with the origin at its rim. Sway, width and flattening act on the
  // cap alone and leave the stem as it is.
  cairo_save(cr);
  cairo_translate(cr, sway, capY);
  cairo_scale(cr, sx, p.state == 1 ? 0.86 : 1);
  cairo_move_to(cr, -15, 1);
  cairo_curve_to(cr, -15, -9, -8, -13, 0, -13);
  cairo_curve_to(cr, 8, -13, 15, -9, 15, 1);
  cairo_curve_to(cr, 10, 3, -10, 3, -15, 1);
  cairo_close_path(cr);
  cairo_path_t* shape = cairo_copy_path(cr);
  Part(cr, Mat(cap), 2, 3);
  cairo_save(cr);
  // The copied points are in the cap's moved and scaled coordinates, so they must be put back
  // while that frame is still in force. After the outer restore the clip would lie in the wrong
  // place.
  cairo_append_path(cr, shape);
  cairo_clip(cr);
  const double spots[5][3] = {{-8, -6, 2.6}, {1, -9.5, 2.2}, {8, -4, 2.8}, {-2, -3, 1.6}, {12.5, -1, 1.4}};
  for (const auto& s : spots) {
    cairo_arc(cr, s[0], s[1], s[2], 0, 2 * kPi);
    Fill(cr, 0xfff8f0);
  }
  cairo_restore(cr);
  cairo_path_destroy(shape);
  cairo_restore(cr);
}

// ---- the drawing to a picture ----

struct SKind {
  // Starts the file names of the walk and birth pictures, such as "slime_walk" and "slime_born",
  // so it must differ between kinds.
  const char* stem;
  // Called with the origin at the feet, in the middle of the bottom edge. Up is negative y and
  // ahead is positive x.
  DrawFn draw;
  int w, h;      // canvas
  bool onLine;   // feet on the line (walkers, flyers) or on the feet row (jumpers)
};

// Turns a drawing and a pose into a picture in the set. It holds just a reference to the set, so
// the set must outlive it.
class CMonsterArt {
public:
  explicit CMonsterArt(CCastSet& set) : set_(set) {}

  const SPicture& Picture(const SKind& kind, const std::string& file, const SPose& pose) {
    CCanvas c(kind.w, kind.h);
    Draw(c, [&](cairo_t* cr) {
      // The origin moves to the bottom middle before the scaling, so a squash keeps the feet where
      // they are and changes only what is above and beside them.
      cairo_translate(cr, kind.w / 2, kind.h);
      cairo_scale(cr, pose.sx, pose.sy);
      // The scaling is already in the canvas, so the drawing gets a pose without it. Passing the
      // original would apply it twice in Slime and Frog, which multiply by these values.
      SPose inner = pose;
      inner.sx = inner.sy = 1;
      kind.draw(cr, inner);
    });
    // The anchor follows the kind, not the pose, so all pictures of one monster line up when an
    // effect switches between them.
    return set_.Add(file, c, kind.onLine ? AnchorLine(kind.w, kind.h) : AnchorFeet(kind.w, kind.h));
  }

  // Adds one picture for each of the evenly spaced phases, all in the same state. The addresses
  // are kept while more pictures are added, so the set has to keep its pictures in place.
  std::vector<const SPicture*> Cycle(const SKind& kind, const std::string& stem, int frames, int state = 0) {
    std::vector<const SPicture*> out;
    for (int k = 0; k < frames; ++k) {
      SPose p;
      p.phase = static_cast<double>(k) / frames;
      p.state = state;
      out.push_back(&Picture(kind, Num(stem, k), p));
    }
    return out;
  }

private:
  CCastSet& set_;
};

SKey K(const SPicture& p, int dx = 0, int dy = 0, int opacity = 255, bool mirrored = false) {
  SKey k;
  // The key keeps the address only, so the picture must live as long as the key is used.
  k.picture = &p;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  k.mirrored = mirrored;
  return k;
}

std::vector<SKey> Keys(const std::vector<const SPicture*>& pictures, bool mirrored = false) {
  std::vector<SKey> keys;
  // A mirrored list points at the same pictures and differs only in the flag, so the left-facing
  // version needs no drawings of its own.
  for (const SPicture* p : pictures) keys.push_back(K(*p, 0, 0, 255, mirrored));
  return keys;
}

// A monster's birth: a sparkle swells where it will stand, bursts, and the
// monster grows out of it white, colours in, blinks and waits. 45 key
// frames of 50 ms.
void Birth(CCastSet& set, CMonsterArt& art, const SKind& kind, const std::string& effect,
           const std::vector<const SPicture*>& twinkle, const SPicture& settled, int sparkleY) {
  const SPicture& blank = set.Blank();
  std::vector<const SPicture*> grow;
  // The last size overshoots. With its extra squash it is 1.133 wide and 1.067 high, and the
  // change to the settled picture then looks like the monster dropping into shape.
  const double scales[4] = {0.3, 0.55, 0.8, 1.1};
  for (int k = 0; k < 4; ++k) {
    SPose p;
    p.sx = scales[k] * (k == 3 ? 1.03 : 1);
    p.sy = scales[k] * (k == 3 ? 0.97 : 1);
    grow.push_back(&art.Picture(kind, Num(std::string(kind.stem) + "_born", k), p));
  }
  std::vector<SKey> body, flash, spark;
  for (int i = 0; i < 45; ++i) {
    // Each twinkle size lasts two keys and the minimum holds the largest: keys 0 to 9 use 0, 0, 1,
    // 1, 2, 2, 3, 3, 3, 3. Keys 10 to 13 then fade it through 255, 195, 135 and 75.
    if (i < 10)
      spark.push_back(K(*twinkle[std::min(3, i / 2)], 0, sparkleY));
    else if (i < 14)
      spark.push_back(K(*twinkle[3], 0, sparkleY, 255 - (i - 10) * 60));
    else
      spark.push_back(K(blank, 0, sparkleY, 0));
    // The body is empty for ten keys, grows in steps of 2, 2, 2 and 3 keys, and from key 19 on
    // shows the settled picture. The callers pass the first walk or flight frame there, so the
    // monster can start moving without a jump.
    const SPicture* b = i < 10 ? &blank : i < 12 ? grow[0] : i < 14 ? grow[1] : i < 16 ? grow[2] : i < 19 ? grow[3]
                                                                                                    : &settled;
    body.push_back(K(*b));
    if (i < 10) {
      flash.push_back(K(blank));
    } else {
      // The flash uses the body's own picture, so it fits the outline at each size. It loses 30
      // per key: 255 at key 10, 15 at key 18 and 0 from key 19, just as the settled picture
      // appears.
      SKey f = K(*b, 0, 0, std::max(0, 255 - (i - 10) * 30));
      f.fill = true;
      flash.push_back(f);
    }
  }
  // Layers and key lists are matched by position: body, then the flash just above it, then the
  // sparkle. Each loop pass adds one key to all three, which keeps them in step.
  set.Effect(effect, kBornMs, {LAYER_MONSTER, LAYER_MONSTER + 1, LAYER_SPARKLE}, {body, flash, spark});
}

// ---- overlays ----

// The block of ice a frozen monster stands in; `fill` 0 .. 1 how far it
// has grown, `cracks` 0 .. 1 how far it has cracked.
const SPicture& Ice(CCastSet& set, const std::string& file, double fill, double cracks, double glint) {
  CCanvas c(48, 48);
  Draw(c, [&](cairo_t* cr) {
    const double left = 5, right = 43, bottom = 46, top = 6;
    // This is the height the ice has reached. A fill of 1/6 gives 39.3, near the bottom, and a
    // fill of 1 gives 6, the top of the block.
    double y = bottom - (bottom - top) * fill;
    cairo_save(cr);
    // The whole block is drawn each time and this clip uncovers it from below. It starts 3 px
    // above y so the rim's peaks, 2.5 px high, are not cut off, and at full fill it clears the
    // block's top edge.
    cairo_rectangle(cr, 0, y - 3, 48, 48);
    cairo_clip(cr);
    // The block with chamfered corners and a jagged top while it grows.
    cairo_move_to(cr, left, bottom);
    cairo_line_to(cr, left, top + 5);
    cairo_line_to(cr, left + 6, top);
    cairo_line_to(cr, right - 8, top - 1);
    cairo_line_to(cr, right, top + 6);
    cairo_line_to(cr, right, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(left, top, right, bottom);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.88, 0.97, 1, 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.62, 0.86, 1, 0.48);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.72, 0.98, 0.62);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0x2f6fb0);
    cairo_stroke(cr);
    // Facets and frost.
    cairo_move_to(cr, left + 3, top + 8);
    cairo_line_to(cr, left + 3, bottom - 6);
    cairo_move_to(cr, left + 7, top + 3);
    cairo_line_to(cr, right - 9, top + 2);
    cairo_set_line_width(cr, 1.4);
    Rgb(cr, 0xffffff, 0.85);
    cairo_stroke(cr);
    cairo_move_to(cr, right - 4, top + 10);
    cairo_line_to(cr, right - 4, bottom - 4);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x3f86c8, 0.6);
    cairo_stroke(cr);
    // The generator is created afresh with the same seed for each picture, so the frost flecks
    // stay in place from frame to frame instead of flickering.
    CRandom rnd(5);
    for (int i = 0; i < 7; ++i) {
      cairo_arc(cr, rnd.Range(left + 4, right - 4), rnd.Range(top + 4, bottom - 4), rnd.Range(0.6, 1.3), 0, 2 * kPi);
      Rgb(cr, 0xffffff, 0.8);
      cairo_fill(cr);
    }
    if (fill < 1) {
      // A frosty rim where it grows.
      for (int i = 0; i < 7; ++i) {
        // Seven peaks are spread from x = 8 to x = 40, about 5.3 apart. Each is 6 wide, so they
        // overlap slightly and form an unbroken rim.
        double x = left + 3 + i * (right - left - 6) / 6.0;
        cairo_move_to(cr, x - 3, y + 2);
        cairo_line_to(cr, x, y - 2.5);
        cairo_line_to(cr, x + 3, y + 2);
      }
      cairo_set_line_width(cr, 1.5);
      Rgb(cr, 0xffffff, 0.95);
      cairo_stroke(cr);
    }
    if (cracks > 0) {
      // Only the heights grow with `cracks`: the main crack's tip goes from 22 at 1/3 to 42 at 1.
      // The two branches repeat the heights of the bends they start from, so those numbers must
      // change together.
      cairo_move_to(cr, 24, top + 2);
      cairo_line_to(cr, 21, top + 10 * cracks + 4);
      cairo_line_to(cr, 27, top + 18 * cracks + 6);
      cairo_line_to(cr, 22, top + 30 * cracks + 6);
      cairo_move_to(cr, 21, top + 10 * cracks + 4);
      cairo_line_to(cr, 12, top + 14 * cracks + 6);
      cairo_move_to(cr, 27, top + 18 * cracks + 6);
      cairo_line_to(cr, 37, top + 22 * cracks + 6);
      cairo_set_line_width(cr, 1.3);
      Rgb(cr, 0x1f4f8a);
      cairo_stroke(cr);
    }
    // The clip ends here, before the glint, so the twinkle's rays are not cut by it.
    cairo_restore(cr);
    // A negative glint means none. From 0 to 1 it crosses the block diagonally, from (11, 10) to
    // (37, 40).
    if (glint >= 0) Twinkle(cr, left + 6 + glint * (right - left - 12), top + 4 + glint * 30, 4, 0xffffff);
  });
  return set.Add(file, c, AnchorAt(24, 44));
}

// A shard of broken ice.
const SPicture& Shard(CCastSet& set, const std::string& file, double turn) {
  CCanvas c(14, 14);
  Draw(c, [&](cairo_t* cr) {
    // Turning about the canvas centre keeps the shard inside at any angle, as its farthest corner
    // is only about 5.6 px from that point.
    cairo_translate(cr, 7, 7);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, -5, 2.5);
    cairo_line_to(cr, 0, -5.5);
    cairo_line_to(cr, 5, 1);
    cairo_line_to(cr, 0.5, 4.5);
    cairo_close_path(cr);
    Rgb(cr, 0xd8f2ff, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x2f6fb0);
    cairo_stroke(cr);
  });
  return set.Add(file, c, AnchorAt(6, 7));
}

// The magnet hovering over a slowed monster, with sparks down to it.
const SPicture& Magnet(CCastSet& set, const std::string& file, int k) {
  CCanvas c(28, 28);
  Draw(c, [&](cairo_t* cr) {
    cairo_translate(cr, 14, 11);
    // The four frames rock it by 0, 0.15, 0 and -0.15, so the loop closes smoothly.
    cairo_rotate(cr, std::sin(k * kPi / 2) * 0.15);
    // Horseshoe opening downwards.
    cairo_arc(cr, 0, 0, 7.5, kPi, 2 * kPi);
    cairo_line_to(cr, 7.5, 6);
    cairo_line_to(cr, 3.5, 6);
    cairo_line_to(cr, 3.5, 0);
    // The inner edge has to run backwards over the top to return to the left arm. A plain
    // cairo_arc would go round below and close the horseshoe's opening.
    cairo_arc_negative(cr, 0, 0, 3.5, 0, kPi);
    cairo_line_to(cr, -3.5, 6);
    cairo_line_to(cr, -7.5, 6);
    cairo_close_path(cr);
    Part(cr, Mat(0xe8353b), 2, 2);
    cairo_rectangle(cr, -7.5, 3.5, 4, 3.5);
    cairo_rectangle(cr, 3.5, 3.5, 4, 3.5);
    Flat(cr, 0xe6ecf5, 0x4a5468, 1.4);
    // Sparks.
    for (int s = -1; s <= 1; s += 2) {
      double x = s * 5.5;
      cairo_move_to(cr, x, 8);
      // The zigzag flips sideways between even and odd frames, which makes the sparks crackle. The
      // factor s mirrors it for the other pole.
      cairo_line_to(cr, x + s * 1.5 * ((k % 2) ? 1 : -1), 11);
      cairo_line_to(cr, x - s * 1.0, 13.5);
      cairo_line_to(cr, x + s * 1.2 * ((k % 2) ? -1 : 1), 16);
      cairo_set_line_width(cr, 1.3);
      Rgb(cr, 0x7fe0ff);
      cairo_stroke(cr);
    }
  });
  return set.Add(file, c, AnchorAt(14, 27));
}

// The bomb the bird carries and drops.
const SPicture& SmallBomb(CCastSet& set, const std::string& file, double turn, bool spark) {
  CCanvas c(20, 20);
  Draw(c, [&](cairo_t* cr) {
    cairo_translate(cr, 10, 11);
    cairo_rotate(cr, turn);
    cairo_arc(cr, 0, 1, 6.5, 0, 2 * kPi);
    Part(cr, Mat(0x3a3f55), 2, 2);
    cairo_rectangle(cr, -2.2, -7, 4.4, 3);
    Flat(cr, 0x8a90a8, 0x2a2e3c, 1.2);
    cairo_move_to(cr, 0, -7);
    cairo_curve_to(cr, 1, -9, 3, -9, 3.5, -8.5);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0x8a6a3a);
    cairo_stroke(cr);
    if (spark) Twinkle(cr, 3.8, -8.8, 3, 0xffd84a);
  });
  return set.Add(file, c, AnchorAt(10, 19));
}

void MakeMonsters(const fs::path& stage, const fs::path* preview) {
  // The reset comes before any picture is added, so it cannot touch what this run produces.
  ResetFolder(stage, kFolder);
  CCastSet set(stage, kFolder, "EFFECTS\\monsters.effects");
  CMonsterArt art(set);
  const SPicture& blank = set.Blank();
  std::vector<const SPicture*> twinkle;
  // Four crosses of size 3.5, 6.5, 9.5 and 12.5, made once and shared by all the births. Birth
  // relies on there being four, since it uses index 3 directly.
  for (int k = 0; k < 4; ++k) twinkle.push_back(&CrossTwinklePicture(set, Num("tw", k), 3.5 + 3 * k, 0xffe9a8));

  // The widths are all even, so the whole-number halving in Picture puts the feet exactly in the
  // middle.
  const SKind slime{"slime", Slime, 40, 32, true};
  const SKind snail{"snail", Snail, 40, 32, true};
  const SKind bee{"bee", Bee, 44, 36, true};
  const SKind bird{"bird", Bird, 48, 36, true};
  const SKind wisp{"wisp", Wisp, 32, 32, true};
  const SKind frog{"frog", Frog, 40, 40, false};
  const SKind robot{"robot", Robot, 40, 44, false};
  const SKind shroom{"shroom", Shroom, 40, 40, false};

  // Walkers: 8-frame walks at 80 ms facing right, mirrored for left.
  auto walks = [&](const SKind& kind, const std::string& prefix, int frameMs) {
    auto walk = art.Cycle(kind, std::string(kind.stem) + "_walk", 8);
    set.Effect(prefix + "_WALK_RIGHT", 8 * frameMs, LAYER_MONSTER, Keys(walk));
    // The left walk reuses the same eight pictures mirrored, so both directions have the same
    // length and steps. The walk is returned because its first frame serves as the settled picture
    // of the birth.
    set.Effect(prefix + "_WALK_LEFT", 8 * frameMs, LAYER_MONSTER, Keys(walk, true));
    return walk;
  };

  auto slimeWalk = walks(slime, "MONSTERS_PASSIVE_01", 90);
  // The last argument is the sparkle's height over the feet, roughly the middle of the monster.
  // Taller kinds get a larger one, up to -18 for the robot.
  Birth(set, art, slime, "MONSTERS_PASSIVE_01_BORN", twinkle, *slimeWalk[0], -12);

  auto snailWalk = walks(snail, "MONSTERS_PASSIVE_02", 100);
  {
    // Resting: pulls in, hides, peeks out and comes out. 12 key frames of 100 ms.
    std::vector<const SPicture*> st;
    // The pictures for states 1 to 3 land at indexes 0 to 2, which is why the lookup below uses i
    // - 1.
    for (int s = 1; s <= 3; ++s) {
      SPose p;
      p.state = s;
      st.push_back(&art.Picture(snail, Num("snail_stay", s), p));
    }
    std::vector<SKey> keys;
    // A 0 stands for the first walking frame and the other numbers for the snail's states. The
    // list begins and ends with 0, so the rest joins the walk without a jump.
    const int order[12] = {0, 1, 2, 2, 2, 2, 3, 3, 2, 2, 1, 0};
    for (int i : order) keys.push_back(K(i == 0 ? *snailWalk[0] : *st[i - 1]));
    set.Effect("MONSTERS_PASSIVE_02_STAY", 12 * 100, LAYER_MONSTER, keys);
  }
  Birth(set, art, snail, "MONSTERS_PASSIVE_02_BORN", twinkle, *snailWalk[0], -12);

  // Flyers: wing beats, 4 frames of 100 ms.
  auto beeFly = art.Cycle(bee, "bee_fly", 4);
  set.Effect("MONSTERS_FLYING_01_FLY", 4 * 100, LAYER_MONSTER, Keys(beeFly));
  Birth(set, art, bee, "MONSTERS_FLYING_01_BORN", twinkle, *beeFly[0], -14);
  auto birdFly = art.Cycle(bird, "bird_fly", 4);
  set.Effect("MONSTERS_FLYING_02_FLY", 4 * 110, LAYER_MONSTER, Keys(birdFly));
  Birth(set, art, bird, "MONSTERS_FLYING_02_BORN", twinkle, *birdFly[0], -15);
  {
    // The bomb in the bird's feet, hanging just under its anchor; dropped,
    // it starts 32 px lower, so its picture sits 18 px above its anchor and
    // the drop begins where the bomb hung.
    const SPicture& held0 = SmallBomb(set, "bird_bomb_00.img", 0, true);
    const SPicture& held1 = SmallBomb(set, "bird_bomb_01.img", 0, false);
    // The bomb lies one layer below the monsters, so the bird's feet cover its top. The two
    // pictures differ only in the spark, which makes the fuse blink.
    set.Effect("MONSTERS_FLYING_02_BOMB", 2 * 120, LAYER_MONSTER - 1, {K(held0, 0, 14), K(held1, 0, 14)});
    std::vector<SKey> fall;
    // The offset belongs to the 14 used for the held bomb: 32 - 18 = 14. If either changes, the
    // bomb jumps at the moment of release. Each frame is a quarter turn further, with the spark on
    // every second one.
    for (int k = 0; k < 4; ++k) fall.push_back(K(SmallBomb(set, Num("bird_drop", k), k * kPi / 2, k % 2 == 0), 0, -18));
    set.Effect("MONSTERS_FLYING_02_BOMB_FLY", 4 * 90, LAYER_SHOT, fall);
  }
  // The wisp is drawn two layers above the other monsters' bodies, and it is the one kind without
  // a birth effect here.
  set.Effect("MONSTERS_FLYING_03_FLY", 4 * 90, LAYER_MONSTER + 2, Keys(art.Cycle(wisp, "wisp_fly", 4)));

  // Jumpers.
  {
    auto walk = walks(frog, "MONSTERS_ACTIVE_01", 80);
    SPose crouch, crouch2, fly;
    crouch.state = 1;
    crouch2.state = 1;
    crouch2.phase = 0.5;
    // This small extra squash is multiplied with the crouch in Frog: 0.78 * 0.97 makes the body
    // about 0.757 high. Switching between the two pictures gives a tremble before the leap.
    crouch2.sx = 1.02;
    crouch2.sy = 0.97;
    fly.state = 2;
    const SPicture& c1 = art.Picture(frog, "frog_crouch_00.img", crouch);
    const SPicture& c2 = art.Picture(frog, "frog_crouch_01.img", crouch2);
    const SPicture& f1 = art.Picture(frog, "frog_air.img", fly);
    set.Effect("MONSTERS_ACTIVE_01_JUMP_RIGHT", 2 * 110, LAYER_MONSTER, {K(c1), K(c2)});
    set.Effect("MONSTERS_ACTIVE_01_JUMP_LEFT", 2 * 110, LAYER_MONSTER, {K(c1, 0, 0, 255, true), K(c2, 0, 0, 255, true)});
    // The flight is a single picture in a single key, so nothing moves during the 1000 ms; they
    // set only the length of the effect.
    set.Effect("MONSTERS_ACTIVE_01_JUMP_FLY_RIGHT", 1000, LAYER_MONSTER, {K(f1)});
    set.Effect("MONSTERS_ACTIVE_01_JUMP_FLY_LEFT", 1000, LAYER_MONSTER, {K(f1, 0, 0, 255, true)});
    Birth(set, art, frog, "MONSTERS_ACTIVE_01_BORN", twinkle, *walk[0], -16);
  }
  {
    auto walk = walks(robot, "MONSTERS_ACTIVE_02", 80);
    SPose squeeze, squeeze2, sprung;
    squeeze.state = 1;
    squeeze2.state = 1;
    squeeze2.sx = 1.03;
    squeeze2.sy = 0.97;
    sprung.state = 2;
    const SPicture& c1 = art.Picture(robot, "robot_squeeze_00.img", squeeze);
    const SPicture& c2 = art.Picture(robot, "robot_squeeze_01.img", squeeze2);
    const SPicture& f1 = art.Picture(robot, "robot_air.img", sprung);
    // The robot's jump has no mirrored twin, unlike the frog's, so its pictures look ahead to the
    // right in this effect.
    set.Effect("MONSTERS_ACTIVE_02_JUMP", 2 * 90, LAYER_MONSTER, {K(c1), K(c2)});
    set.Effect("MONSTERS_ACTIVE_02_JUMP_FLY", 1000, LAYER_MONSTER, {K(f1)});
    Birth(set, art, robot, "MONSTERS_ACTIVE_02_BORN", twinkle, *walk[0], -18);
  }
  {
    auto walk = walks(shroom, "MONSTERS_ACTIVE_03", 80);
    SPose squash, squash2, air;
    squash.state = 1;
    squash2.state = 1;
    squash2.sx = 1.03;
    squash2.sy = 0.97;
    air.state = 2;
    const SPicture& c1 = art.Picture(shroom, "shroom_squash_00.img", squash);
    const SPicture& c2 = art.Picture(shroom, "shroom_squash_01.img", squash2);
    const SPicture& f1 = art.Picture(shroom, "shroom_air.img", air);
    set.Effect("MONSTERS_ACTIVE_03_JUMP", 2 * 110, LAYER_MONSTER, {K(c1), K(c2)});
    set.Effect("MONSTERS_ACTIVE_03_JUMP_FLY", 1000, LAYER_MONSTER, {K(f1)});
    // State 3 is the resting pose, and its four phases give heights of 0.9, 0.94, 0.9 and 0.86:
    // one slow breath in 800 ms.
    set.Effect("MONSTERS_ACTIVE_03_STAY", 4 * 200, LAYER_MONSTER, Keys(art.Cycle(shroom, "shroom_rest", 4, 3)));
    Birth(set, art, shroom, "MONSTERS_ACTIVE_03_BORN", twinkle, *walk[0], -16);
  }

  // Freeze: ice grows up from the feet (29 key frames of 50 ms), glints
  // while it holds, cracks and bursts into shards (33 key frames of 50 ms).
  {
    std::vector<const SPicture*> grow;
    for (int k = 0; k < 6; ++k) grow.push_back(&Ice(set, Num("ice_grow", k), (k + 1) / 6.0, 0, -1));
    std::vector<SKey> start;
    // The index is i / 3 in effect, so each growth picture lasts three keys. The full block comes
    // at key 15, and the minimum holds it there; key 18 would otherwise ask for picture 6 of 0 to
    // 5.
    for (int i = 0; i < 29; ++i) start.push_back(K(*grow[std::min(5, i * 6 / 18)]));
    set.Effect("MONSTERS_BONUS_FREEZE_START", kFreezeStartMs, LAYER_MONSTER_OVER, start);
    std::vector<const SPicture*> hold;
    // The glint crosses in the first four pictures at 0, 1/3, 2/3 and 1, then -1 switches it off
    // for the other four. That is 600 ms of glint and 600 ms of rest.
    for (int k = 0; k < 8; ++k) hold.push_back(&Ice(set, Num("ice", k), 1, 0, k < 4 ? k / 3.0 : -1));
    set.Effect("MONSTERS_BONUS_FREEZE", 8 * 150, LAYER_MONSTER_OVER, Keys(hold));
    std::vector<const SPicture*> crack;
    for (int k = 0; k < 3; ++k) crack.push_back(&Ice(set, Num("ice_crack", k), 1, (k + 1) / 3.0, -1));
    std::vector<const SPicture*> shards;
    for (int k = 0; k < 3; ++k) shards.push_back(&Shard(set, Num("shard", k), k * 1.1));
    const int kShards = 6;
    std::vector<SKey> block;
    std::vector<std::vector<SKey>> pieces(kShards);
    // Where each shard flies, per key frame: out and up, then falling.
    const double dirs[kShards][2] = {{-1.0, -1.2}, {1.0, -1.3}, {-1.3, -0.4}, {1.3, -0.5}, {-0.5, -1.6}, {0.6, -1.5}};
    const int starts[kShards][2] = {{-8, -30}, {8, -30}, {-10, -14}, {10, -14}, {-3, -36}, {4, -36}};
    for (int i = 0; i < 33; ++i) {
      // Shaking, then cracking, a white burst, then gone.
      if (i < 23) {
        // Shaking starts at key 8 and falls on odd keys: 2 px right at 9, 2 px left at 11, and so
        // on, with the even keys back in the middle.
        int shake = (i >= 8 && i % 2) ? (i % 4 == 1 ? 2 : -2) : 0;
        // Each crack picture lasts five keys: 8 to 12, 13 to 17 and 18 to 22. Before that the
        // plain block stands still.
        block.push_back(K(i < 8 ? *hold[0] : *crack[std::min(2, (i - 8) / 5)], shake, 0));
      } else if (i == 23) {
        // The burst is the fully cracked block in fill mode for one key. The shards start in that
        // same key, so it hides the moment they appear.
        SKey f = K(*crack[2], 0, 0, 230);
        f.fill = true;
        block.push_back(f);
      } else {
        block.push_back(K(blank, 0, 0, 0));
      }
      for (int s = 0; s < kShards; ++s) {
        int t = i - 23;
        if (t < 0) {
          // Waiting and finished shards still get an empty key, which keeps every piece's list at
          // 33 keys, as long as the block's.
          pieces[s].push_back(K(blank, starts[s][0], starts[s][1], 0));
        } else if (t < 9) {
          int x = starts[s][0] + static_cast<int>(dirs[s][0] * t * 3.5);
          // The linear part lifts the shard and the t * t part pulls it down. Shard 0 starts at
          // -30, peaks at -37 for t = 3 and 4, and is down to -26 at t = 8.
          int y = starts[s][1] + static_cast<int>(dirs[s][1] * t * 3.5 + t * t * 0.6);
          // The picture changes with each key, which looks like tumbling, and adding s keeps
          // neighbours from showing the same one. Opacity holds at 255 up to t = 3, then falls
          // from 210 at t = 4 to 30 at t = 8.
          pieces[s].push_back(K(*shards[(s + t) % 3], x, y, t < 4 ? 255 : 255 - (t - 3) * 45));
        } else {
          pieces[s].push_back(K(blank, starts[s][0], starts[s][1], 0));
        }
      }
    }
    std::vector<int> layers = {LAYER_MONSTER_OVER};
    std::vector<std::vector<SKey>> all = {block};
    // A layer and a key list are added together for each shard, after the block's own pair. The
    // two lists must stay equally long and in the same order.
    for (auto& piece : pieces) {
      layers.push_back(LAYER_SPARKLE);
      all.push_back(piece);
    }
    set.Effect("MONSTERS_BONUS_FREEZE_END", kFreezeEndMs, layers, all);
  }
  {
    std::vector<SKey> keys;
    // Frames 1 and 2 sit 1 px higher than 0 and 3, so the magnet bobs gently while it rocks.
    for (int k = 0; k < 4; ++k) keys.push_back(K(Magnet(set, Num("magnet", k), k), 0, -38 + (k == 1 || k == 2 ? -1 : 0)));
    set.Effect("MONSTERS_BONUS_MAGNET", 4 * 120, LAYER_MONSTER_OVER, keys);
  }

  for (const char* e : {"MONSTERS_BONUS_FREEZE_START", "MONSTERS_BONUS_FREEZE", "MONSTERS_BONUS_FREEZE_END",
                        "MONSTERS_BONUS_MAGNET"})
    set.SheetUnderlay(e, set.Get("frog_walk_00.img"), LAYER_MONSTER);
  // The underlays are looked up by file name, so these calls must follow the cycles that add the
  // frog's and the bird's pictures, and a renamed stem has to be changed here too.
  set.SheetUnderlay("MONSTERS_FLYING_02_BOMB", set.Get("bird_fly_00.img"), LAYER_MONSTER);
  // Writing comes after all pictures, effects and underlays are in the set. The sheets follow only
  // when a preview folder was given.
  set.Write("monster effects");
  if (preview) set.Sheets(*preview, "monsters", 3);
}

}  // namespace

int main(int argc, char** argv) {
  // RunGenerator gets the usage text and MakeMonsters as the function to run; its result becomes
  // the program's exit code.
  return RunGenerator(argc, argv, "gen_cast_monsters STAGE_DIR [--preview DIR]", MakeMonsters);
}
