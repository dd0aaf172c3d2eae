/*
 * Builds the hero from cairo shapes painted back to front, so the order of calls decides what
 * covers what. DrawHero applies the squash and hands the pose to DrawSide or DrawFront. Both paint
 * the legs in foot space, where y = 0 is the ground, and the upper body in a space moved to the
 * hip and turned by the lean, so the boots stay planted while the body drops or tips. The two
 * views share Head, Arm, Leg and Boot. The pose is only read; state passes between the helpers
 * through the cairo context alone.
 */
#include "hero_figure.h"

#include <cmath>

#include "cast_common.h"

namespace cast {

namespace {

using art::Ellipse;
using art::Rgb;
using art::RoundedRect;

// Base colours as 0xRRGGBB. Darker tones are derived from them with art::Shade, so a change to
// kJacket, for example, also recolours the shaded sleeve and the zip.
constexpr int kSkin = 0xffcf9e;
constexpr int kCap = 0xe5383b;
constexpr int kBrass = 0xe0a83a;
constexpr int kLens = 0x9fe9ff;
constexpr int kScarf = 0xffd23f;
constexpr int kJacket = 0x3b82ff;
constexpr int kTrousers = 0x3a4fb8;
constexpr int kBoot = 0x9c5a2a;
constexpr int kPupil = 0x1b2a4a;
constexpr int kCheek = 0xff7d96;

// The figure's proportions, in pixels above the feet.
constexpr double kHipY = -12;       // hip centre
constexpr double kTorsoH = 10;      // hip line to shoulders
constexpr double kHeadR = 9.5;      // head radius
// Equal to the head radius, so with no head offset the chin just touches the shoulder line: centre
// at -10 - 9.5 = -19.5 from the hip, lowest point at -10.
constexpr double kNeckToHead = 9.5; // shoulder line to head centre
constexpr double kArmLength = 7.5;

// The local origin is the middle of the sole line, one pixel above the ground at lift 0. The tilt
// turns about that point, and a positive angle is clockwise on a y-down canvas, which takes the
// toe at +x downwards.
void Boot(cairo_t* cr, double x, double lift, double tilt, bool front) {
  cairo_save(cr);
  cairo_translate(cr, x, -1 - lift);
  cairo_rotate(cr, tilt);
  if (front) {
    RoundedRect(cr, -3.5, -5, 7, 5, 2.2);
  } else {
    // Toe forward, heel a little higher.
    cairo_move_to(cr, -3, -5);
    cairo_line_to(cr, 2, -5);
    cairo_curve_to(cr, 4.5, -5, 5.5, -3, 5.5, -1.5);
    cairo_curve_to(cr, 5.5, -0.3, 5, 0, 4, 0);
    cairo_line_to(cr, -2.5, 0);
    cairo_curve_to(cr, -3.5, 0, -4, -0.8, -4, -2);
    cairo_line_to(cr, -4, -4);
    cairo_curve_to(cr, -4, -4.6, -3.6, -5, -3, -5);
    cairo_close_path(cr);
  }
  Part(cr, Mat(kBoot), 2, 1.5);
  // Sole.
  cairo_rectangle(cr, front ? -2.5 : -3, -1.6, front ? 5 : 7.5, 0.9);
  Fill(cr, art::Shade(kBoot, 0.55));
  cairo_restore(cr);
}

void Leg(cairo_t* cr, double hipX, double hipY, double footX, double lift) {
  Capsule(cr, hipX, hipY, footX, -4.5 - lift, 5);
  Part(cr, Mat(kTrousers), 2, 1.5);
}

void Arm(cairo_t* cr, double sx, double sy, double angle, double reach, bool shaded) {
  double len = kArmLength * reach;
  // Sine goes to x and cosine to y, so angle 0 hangs straight down and a positive angle swings
  // towards +x. At 0.15 and full reach the sleeve ends about 1.1 right of and 7.4 below the
  // shoulder.
  double hx = sx + std::sin(angle) * len, hy = sy + std::cos(angle) * len;
  Capsule(cr, sx, sy, hx, hy, 4.4);
  Part(cr, shaded ? Mat(art::Shade(kJacket, 0.8)) : Mat(kJacket), 2, 1.2);
  // The hand's centre sits 0.8 past the sleeve's end along the same direction. Reach shortens only
  // the sleeve; the hand keeps its size.
  cairo_arc(cr, hx + std::sin(angle) * 0.8, hy + std::cos(angle) * 0.8, 2.5, 0, 2 * kPi);
  Part(cr, Mat(shaded ? art::Shade(kSkin, 0.88) : kSkin), 1.6, 0.8);
}

// The same hand as in Arm but without a sleeve, for the carry pose, where DrawSide places hands
// and sleeves separately.
void Hand(cairo_t* cr, double x, double y, bool shaded) {
  cairo_arc(cr, x, y, 2.5, 0, 2 * kPi);
  Part(cr, Mat(shaded ? art::Shade(kSkin, 0.88) : kSkin), 1.6, 0.8);
}

// Eyes are drawn on whole pixels (dark blocks with a glint): at this size
// soft edges would turn them grey.
void Eye(cairo_t* cr, double x, double y, double rx, double ry, const SHeroPose& p) {
  // The look shifts the whole eye by a fraction of its radii: with rx = 2 and lookX = 1 it moves
  // 0.9 pixels, which may or may not cross into the next pixel after the floor below.
  double dx = x + p.lookX * rx * 0.45, dy = y + p.lookY * ry * 0.3;
  // The position must be converted before the matrix is reset. From then on the blocks are in
  // device pixels, so the eyes follow the head's place but do not turn with its tilt or stretch
  // with the squash.
  cairo_user_to_device(cr, &dx, &dy);
  int ix = static_cast<int>(std::floor(dx)), iy = static_cast<int>(std::floor(dy));
  cairo_save(cr);
  cairo_identity_matrix(cr);
  auto block = [&](int x0, int y0, int w, int h, int rgb) {
    cairo_rectangle(cr, x0, y0, w, h);
    Rgb(cr, rgb);
    cairo_fill(cr);
  };
  switch (p.eyes) {
    case EEyes::Open:
      block(ix - 1, iy - 2, 2, 4, kPupil);
      // The glint overpaints the pupil's top left pixel, so it has to come second.
      block(ix - 1, iy - 2, 1, 1, 0xffffff);
      break;
    case EEyes::Wide:
      block(ix - 1, iy - 3, 3, 5, 0xffffff);
      block(ix, iy - 2, 2, 3, kPupil);
      break;
    case EEyes::Half:
      block(ix - 2, iy - 1, 4, 1, art::Shade(kSkin, 0.45));
      block(ix - 1, iy, 2, 2, kPupil);
      break;
    case EEyes::Closed:
      block(ix - 2, iy + 1, 1, 1, kPupil);
      block(ix - 1, iy + 1, 2, 1, kPupil);
      block(ix + 1, iy, 1, 1, kPupil);
      block(ix - 2, iy, 1, 1, kPupil);
      break;
    // Five single pixels form an angle with its tip at ix, pointing right; both eyes get the same
    // shape.
    case EEyes::Squint:
      block(ix - 1, iy - 1, 1, 1, kPupil);
      block(ix, iy, 1, 1, kPupil);
      block(ix - 1, iy + 1, 1, 1, kPupil);
      block(ix - 2, iy - 2, 1, 1, kPupil);
      block(ix - 2, iy + 2, 1, 1, kPupil);
      break;
    case EEyes::Dizzy:
      for (int k = -1; k <= 1; ++k) {
        block(ix + k, iy + k, 1, 1, kPupil);
        block(ix + k, iy - k, 1, 1, kPupil);
      }
      break;
  }
  cairo_restore(cr);
}

// Curves are judged with y growing downwards: the smile's middle reaches y + 0.65, below its ends
// at y - 0.4, and the frown has its control points above its ends. An EMouth value without a case
// would paint nothing.
void Mouth(cairo_t* cr, double x, double y, EMouth m) {
  int line = 0x7a2a1a;
  cairo_set_line_width(cr, 1.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (m) {
    case EMouth::Smile:
      cairo_move_to(cr, x - 1.8, y - 0.4);
      cairo_curve_to(cr, x - 0.8, y + 1.0, x + 0.8, y + 1.0, x + 1.8, y - 0.4);
      Rgb(cr, line);
      cairo_stroke(cr);
      break;
    case EMouth::Grin:
      cairo_move_to(cr, x - 2.4, y - 0.8);
      cairo_curve_to(cr, x - 1.2, y + 2.4, x + 1.2, y + 2.4, x + 2.4, y - 0.8);
      cairo_close_path(cr);
      Flat(cr, 0xffffff, line, 1.0);
      break;
    case EMouth::Open:
    // Yawn is Open with a taller ellipse, 2.4 instead of 1.6 in vertical radius.
    case EMouth::Yawn: {
      double h = m == EMouth::Yawn ? 2.4 : 1.6;
      Ellipse(cr, x, y + 0.3, m == EMouth::Yawn ? 1.6 : 1.5, h);
      Flat(cr, 0x9a2a2a, line, 1.0);
      break;
    }
    case EMouth::Oh:
    case EMouth::Whistle:
      Ellipse(cr, x, y + 0.2, 0.9, 1.0);
      Flat(cr, 0x9a2a2a, line, 0.9);
      break;
    case EMouth::Flat:
      cairo_move_to(cr, x - 1.4, y + 0.2);
      cairo_line_to(cr, x + 1.4, y + 0.2);
      Rgb(cr, line);
      cairo_stroke(cr);
      break;
    case EMouth::Frown:
      cairo_move_to(cr, x - 1.8, y + 0.8);
      cairo_curve_to(cr, x - 0.8, y - 0.5, x + 0.8, y - 0.5, x + 1.8, y + 0.8);
      Rgb(cr, line);
      cairo_stroke(cr);
      break;
  }
  // The round cap is put back because there is no save here: Head strokes the cap's stitch and the
  // goggle strap later with the same context.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Brass disc, glass disc and glint, each over the last. The glass is 1.1 smaller than the rim, so
// r must stay above 1.1; the 2.7 lens has glass of radius 1.6.
void Lens(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  Flat(cr, kBrass, art::Outline(kBrass), 1.2);
  cairo_arc(cr, x, y, r - 1.1, 0, 2 * kPi);
  Fill(cr, kLens);
  cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.32, 0, 2 * kPi);
  Fill(cr, 0xffffff, 0.9);
}

// Head in its own space: centre (0, 0), facing right in the side view.
void Head(cairo_t* cr, const SHeroPose& p) {
  const double r = kHeadR;
  cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
  Part(cr, Mat(kSkin), 2, 2);
  const double eyeY = 1.3;
  if (p.front) {
    if (!p.gogglesDown) {
      Eye(cr, -3.4, eyeY, 2.0, 2.7, p);
      Eye(cr, 3.4, eyeY, 2.0, 2.7, p);
    }
    if (p.blush > 0) {
      Ellipse(cr, -6.1, 4.3, 1.5, 1.0);
      Fill(cr, kCheek, p.blush);
      Ellipse(cr, 6.1, 4.3, 1.5, 1.0);
      Fill(cr, kCheek, p.blush);
    }
    Mouth(cr, 0, 5.7, p.mouth);
  } else {
    // With the goggles down the lenses take the eyes' place, so the eyes are left out and the eyes
    // and look values have no effect.
    if (!p.gogglesDown) {
      Eye(cr, 0.8, eyeY, 1.7, 2.6, p);
      Eye(cr, 5.3, eyeY, 2.0, 2.7, p);
    }
    if (p.blush > 0) {
      Ellipse(cr, 7.2, 4.4, 1.4, 1.0);
      Fill(cr, kCheek, p.blush);
    }
    Mouth(cr, 4.6, 5.9, p.mouth);
  }
  // Flying cap: a dome over the top, flaps over the ears.
  const double brim = -3.6;
  if (p.front) {
    cairo_move_to(cr, -r - 1, 0.5);
    // From pi to 2 pi cairo passes through the top on a y-down canvas, giving the upper half of
    // the dome.
    cairo_arc(cr, 0, -0.3, r + 1, kPi, 2 * kPi);
    cairo_line_to(cr, r + 1, 0.5);
    cairo_curve_to(cr, r + 1, 4, r + 0.2, 6.8, r - 1.2, 6.8);
    cairo_curve_to(cr, r - 2.6, 6.8, r - 2.8, 3.5, r - 2.8, 0.8);
    cairo_curve_to(cr, r - 2.8, -2.2, 4, brim, 0, brim);
    cairo_curve_to(cr, -4, brim, -r + 2.8, -2.2, -r + 2.8, 0.8);
    cairo_curve_to(cr, -r + 2.8, 3.5, -r + 2.6, 6.8, -r + 1.2, 6.8);
    cairo_curve_to(cr, -r - 0.2, 6.8, -r - 1, 4, -r - 1, 0.5);
    cairo_close_path(cr);
  } else {
    cairo_move_to(cr, r + 0.6, brim + 0.6);
    // The negative direction takes the arc from the forehead over the top to the back of the head.
    // A plain cairo_arc between these angles would run under the chin.
    cairo_arc_negative(cr, 0, -0.3, r + 1, -0.3, kPi + 0.3);
    cairo_curve_to(cr, -r - 1.3, 3.4, -r + 0.2, 6.8, -r + 2.4, 6.8);
    cairo_curve_to(cr, -3.4, 6.8, -2.4, 3.2, -2.6, 0.6);
    cairo_curve_to(cr, -2.4, -2.4, 2.5, brim, r + 0.6, brim + 0.6);
    cairo_close_path(cr);
  }
  Part(cr, Mat(kCap), 2, 2.2);
  // Stitch along the dome.
  double sx = p.front ? 0 : -2;
  cairo_move_to(cr, sx, -r - 0.4);
  cairo_curve_to(cr, sx - (p.front ? 0 : 1), -r + 2, sx - (p.front ? 0 : 1), -r + 4, sx, brim - 0.3);
  cairo_set_line_width(cr, 0.9);
  Rgb(cr, art::Shade(kCap, 0.62));
  cairo_stroke(cr);
  // Goggles: on the cap, or pulled down over the eyes.
  double gy = p.gogglesDown ? eyeY : -6.4;
  if (p.front) {
    cairo_move_to(cr, -r - 0.5, gy + 0.3);
    cairo_line_to(cr, r + 0.5, gy + 0.3);
    cairo_set_line_width(cr, 1.6);
    Rgb(cr, 0x5a3a1a);
    cairo_stroke(cr);
    Lens(cr, -3.6, gy, 2.7);
    Lens(cr, 3.6, gy, 2.7);
  } else {
    cairo_move_to(cr, -r + 0.2, gy - 0.6);
    cairo_line_to(cr, 3, gy);
    cairo_set_line_width(cr, 1.6);
    Rgb(cr, 0x5a3a1a);
    cairo_stroke(cr);
    Lens(cr, 1.2, gy, 2.2);
    Lens(cr, 5.6, gy, 2.7);
  }
}

// Samples a centre line at nine points and builds an outline around it, out along the upper edge
// and back along the lower. The wave and lift terms grow with t and are zero at t = 0, so the root
// stays fixed at the neck however the tail moves.
void Ribbon(cairo_t* cr, double nx, double ny, double length, double dirX, const SHeroPose& p) {
  const int kSteps = 8;
  double left[kSteps + 1][2], right[kSteps + 1][2];
  for (int i = 0; i <= kSteps; ++i) {
    double t = static_cast<double>(i) / kSteps;
    // Lifting also shortens the reach: at length 9 and scarfLift 1 the tip is 6.75 away
    // horizontally instead of 9, and 7 pixels higher.
    double x = nx + dirX * length * t * (1 - 0.25 * std::abs(p.scarfLift));
    double y = ny + 1.2 * t + std::sin(p.scarfPhase - t * 3.2) * 1.6 * t - p.scarfLift * 7 * t * t;
    double w = 4.2 - 1.6 * t;
    left[i][0] = x;
    left[i][1] = y - w / 2;
    right[i][0] = x;
    right[i][1] = y + w / 2;
  }
  cairo_move_to(cr, left[0][0], left[0][1]);
  for (int i = 1; i <= kSteps; ++i) cairo_line_to(cr, left[i][0], left[i][1]);
  // A notch at the end.
  cairo_line_to(cr, left[kSteps][0] - dirX * 0.2, (left[kSteps][1] + right[kSteps][1]) / 2 + 0.2);
  for (int i = kSteps; i >= 0; --i) cairo_line_to(cr, right[i][0], right[i][1]);
  cairo_close_path(cr);
  Part(cr, Mat(kScarf), 1.4, 1.0);
}

void ScarfTail(cairo_t* cr, double nx, double ny, const SHeroPose& p) { Ribbon(cr, nx, ny, 9, -1, p); }

// Paint order gives the depth: back arm, back leg, torso, front leg, head, front arm. The hip
// transform is dropped and set up again around the front leg, because legs must not lean.
void DrawSide(cairo_t* cr, const SHeroPose& p) {
  double hipY = kHipY + p.bob;
  double shoulderY = -kTorsoH + 2.5;
  // Back arm and back leg, behind everything.
  if (!p.carry) {
    cairo_save(cr);
    cairo_translate(cr, 0, hipY);
    cairo_rotate(cr, p.lean);
    Arm(cr, -0.5, shoulderY, p.backArm, p.armReach, true);
    cairo_restore(cr);
  }
  Leg(cr, -1.2, hipY, p.backFootX, p.backFootLift);
  Boot(cr, p.backFootX, p.backFootLift, p.backFootTilt, false);
  cairo_save(cr);
  cairo_translate(cr, 0, hipY);
  cairo_rotate(cr, p.lean);
  // Upper body in hip space: y up is negative.
  if (p.carry) {
    // Both arms go up behind the head; only the hands show above the cap.
    double top = -kTorsoH - kNeckToHead - kHeadR - 2.2;
    Capsule(cr, -1, shoulderY, -6.5, top + 3, 4.4);
    Part(cr, Mat(art::Shade(kJacket, 0.8)), 2, 1.2);
    Capsule(cr, 1.5, shoulderY, 6.5, top + 3, 4.4);
    Part(cr, Mat(kJacket), 2, 1.2);
    Hand(cr, -7, top + 1.2, true);
    Hand(cr, 7, top + 1.2, false);
  }
  ScarfTail(cr, -3.2, -kTorsoH + 0.5, p);
  RoundedRect(cr, -6, -kTorsoH, 12, kTorsoH + 1.5, 4);
  Part(cr, Mat(kJacket), 2, 2.2);
  // Jacket zip and pocket.
  cairo_move_to(cr, 3.2, -kTorsoH + 3);
  cairo_line_to(cr, 3.2, 0);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, art::Shade(kJacket, 0.6));
  cairo_stroke(cr);
  cairo_restore(cr);
  Leg(cr, 1.2, hipY, p.frontFootX, p.frontFootLift);
  Boot(cr, p.frontFootX, p.frontFootLift, p.frontFootTilt, false);
  cairo_save(cr);
  cairo_translate(cr, 0, hipY);
  cairo_rotate(cr, p.lean);
  // Scarf round the neck.
  RoundedRect(cr, -4.5, -kTorsoH - 1.8, 9.5, 3.8, 1.8);
  Part(cr, Mat(kScarf), 1.5, 1.2);
  cairo_save(cr);
  cairo_translate(cr, 1 + p.headDx, -kTorsoH - kNeckToHead + p.headDy);
  // Negated because nose up is a counter-clockwise turn for a figure facing right.
  cairo_rotate(cr, -p.headTilt);
  Head(cr, p);
  cairo_restore(cr);
  if (!p.carry) Arm(cr, 1.0, shoulderY, p.frontArm, p.armReach, false);
  cairo_restore(cr);
}

// Foot x positions are fixed in this view and the boots are not tilted, so only the two lifts move
// the feet. Both legs are painted before the jacket, whose hem covers their upper ends.
void DrawFront(cairo_t* cr, const SHeroPose& p) {
  double hipY = kHipY + p.bob;
  double shoulderY = -kTorsoH + 2.5;
  cairo_save(cr);
  cairo_translate(cr, 0, hipY);
  cairo_rotate(cr, p.lean);
  // Scarf tail hanging over the right shoulder, behind.
  {
    double wave = std::sin(p.scarfPhase) * 1.2;
    cairo_move_to(cr, 2.5, -kTorsoH + 0.5);
    cairo_curve_to(cr, 5.5, -kTorsoH + 2, 7.5 + wave, -kTorsoH + 4 - p.scarfLift * 4, 8.5 + wave,
                   -kTorsoH + 6.5 - p.scarfLift * 6);
    cairo_line_to(cr, 6 + wave, -kTorsoH + 7 - p.scarfLift * 6);
    cairo_curve_to(cr, 5 + wave, -kTorsoH + 4.5, 3.5, -kTorsoH + 3.5, 1.5, -kTorsoH + 2.5);
    cairo_close_path(cr);
    Part(cr, Mat(kScarf), 2, 1.2);
  }
  cairo_restore(cr);
  Leg(cr, -2.6, hipY, -3.9, p.leftFootLift);
  Leg(cr, 2.6, hipY, 3.9, p.rightFootLift);
  Boot(cr, -4.2, p.leftFootLift, 0, true);
  Boot(cr, 4.2, p.rightFootLift, 0, true);
  cairo_save(cr);
  cairo_translate(cr, 0, hipY);
  cairo_rotate(cr, p.lean);
  RoundedRect(cr, -6.5, -kTorsoH, 13, kTorsoH + 1.5, 4.2);
  Part(cr, Mat(kJacket), 2, 2.2);
  cairo_move_to(cr, 0, -kTorsoH + 3);
  cairo_line_to(cr, 0, 0.5);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, art::Shade(kJacket, 0.6));
  cairo_stroke(cr);
  // Arms: the picture's left arm swings outward to the left.
  Arm(cr, -5.8, shoulderY, -p.leftArm, p.armReach, true);
  Arm(cr, 5.8, shoulderY, p.rightArm, p.armReach, false);
  RoundedRect(cr, -5, -kTorsoH - 1.8, 10, 3.8, 1.8);
  Part(cr, Mat(kScarf), 1.5, 1.2);
  cairo_save(cr);
  cairo_translate(cr, p.headDx, -kTorsoH - kNeckToHead + p.headDy);
  cairo_rotate(cr, -p.headTilt);
  Head(cr, p);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

void DrawHero(cairo_t* cr, const SHeroPose& pose) {
  cairo_save(cr);
  // Scaling about the origin keeps the soles on y = 0 while the body stretches or flattens.
  // Neither factor may be 0: cairo rejects a matrix that cannot be inverted and the context stays
  // in an error state.
  cairo_scale(cr, pose.squashX, pose.squashY);
  if (pose.front)
    DrawFront(cr, pose);
  else
    DrawSide(cr, pose);
  cairo_restore(cr);
}

}  // namespace cast
