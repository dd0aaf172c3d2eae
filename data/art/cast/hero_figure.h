// The hero, drawn from a pose: a small bomber in a red flying cap with
// goggles, a yellow scarf and a blue jacket. Side view faces right (the
// effects mirror it for left); the front view is for the idle, birth, win,
// death and level-up sequences.
#pragma once

#include <cairo.h>

namespace cast {

enum class EEyes { Open, Half, Closed, Wide, Squint, Dizzy };
enum class EMouth { Smile, Open, Oh, Flat, Grin, Frown, Yawn, Whistle };

struct SHeroPose {
  bool front = false;
  // Body, in pixels: the upper body's drop (positive down) and lean
  // (radians, forward positive), the whole figure's squash around the feet.
  double bob = 0, lean = 0, squashX = 1, squashY = 1;
  // Side view: each foot's x and lift, and its tilt (toe down positive).
  double frontFootX = 2, frontFootLift = 0, frontFootTilt = 0;
  double backFootX = -2, backFootLift = 0, backFootTilt = 0;
  // Front view: each foot's lift (the picture's left and right foot).
  double leftFootLift = 0, rightFootLift = 0;
  // Arms from straight down (radians): side view forward positive; front
  // view outward positive (left and right arm of the picture).
  double frontArm = 0.15, backArm = -0.15;
  double leftArm = 0.2, rightArm = 0.2;
  double armReach = 1.0;  // length factor of the arms
  bool carry = false;     // both hands above the head, holding a bomb
  // Head and face.
  double headTilt = 0;    // radians, nose up positive
  double headDx = 0, headDy = 0;
  EEyes eyes = EEyes::Open;
  double lookX = 0, lookY = 0;  // pupils, -1 .. 1
  EMouth mouth = EMouth::Smile;
  bool gogglesDown = false;
  double blush = 0.6;
  // The scarf's tail: phase of its wave (radians) and how far it lifts.
  double scarfPhase = 0, scarfLift = 0;
};

// Canvas size of every hero picture; the feet stand on the bottom row and
// the anchor is the canvas' centre column.
constexpr int kHeroW = 40, kHeroH = 48;

// Draws the hero with its feet on y = 0 (the bottom edge of the bottom row)
// and its centre at x = 0 of the current user space.
void DrawHero(cairo_t* cr, const SHeroPose& pose);

}  // namespace cast
