// Draws the hero: every pose of "EFFECTS\hero.effects" (walking, standing,
// jumping and flying with and without a bomb, the idle sequences, birth,
// win, death and level-up) and the power-up overlays, plus the pose sheet
// "EFFECTS\hero_test.effects" that start-up loads.
//
// usage: gen_cast_hero STAGE_DIR [--preview DIR]
// Writes STAGE_DIR/game/GFX/EFFECTS/HERO/... and STAGE_DIR/others/EFFECTS/.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cast_common.h"
#include "hero_figure.h"

namespace {

using namespace cast;
using art::CCanvas;
using art::Ellipse;
using art::Rgb;

// MakeHero resets this folder once, and both the hero set and the pose sheet's set are opened on
// it. A second reset before the pose sheet would run after the hero's pictures have been added.
const char* const kFolder = "GFX\\EFFECTS\\HERO\\";

// Timed sequences: the hero's code moves on after exactly these times.
constexpr int kBornMs = 1550, kWinMs = 1900, kDieMs = 2000, kLevelUpMs = 1600;
// Each time is the number of keys times the key length used in the loops below: 2150 is 43 keys of
// 50 ms and 950 is 19 keys of 50 ms. The trail's 250 ms over 6 keys gives about 41 ms each. Change
// a time and its key count together.
constexpr int kPowerEndMs = 2150, kExtraLifeMs = 950, kTrailMs = 250;
// The idle sequences, by the effect they are shown with.
constexpr int kStay01Ms = 1750, kStay03Ms = 2260, kStay04Ms = 2170, kStay05Ms = 3950, kStay06Ms = 5000;

// Draws poses into a set it only refers to, so the set must outlive it. The references Pose gives
// back come from the set's Add, and callers keep them across many later Adds, so they have to stay
// valid until the set is written.
class CHeroArt {
public:
  explicit CHeroArt(CCastSet& set) : set_(set) {}

  // The origin is moved to the bottom centre of the canvas before DrawHero, so a pose is drawn
  // upwards from its feet. The same feet anchor is used for each pose, turned or not, which keeps
  // the hero from jumping about when an effect changes pictures.
  const SPicture& Pose(const std::string& file, const SHeroPose& pose, double turn = 0) {
    CCanvas c(kHeroW, kHeroH);
    Draw(c, [&](cairo_t* cr) {
      cairo_translate(cr, kHeroW / 2, kHeroH);
      // The two shifts round the rotation make a point 21 px above the feet the pivot. With the
      // rotation alone the body would swing about its feet and leave the canvas on a half turn.
      if (turn != 0) {
        cairo_translate(cr, 0, -21);
        cairo_rotate(cr, turn);
        cairo_translate(cr, 0, 21);
      }
      DrawHero(cr, pose);
    });
    return set_.Add(file, c, AnchorFeet(kHeroW, kHeroH));
  }

private:
  CCastSet& set_;
};

// ---- poses ----

SHeroPose Walk(int k, bool carry) {
  // One full stride in 8 steps of 45 degrees. At k 0 the feet pass each other with the front one
  // lifted 2.6. At k 2 the stride is widest, front foot at 6.5 and back foot at -5.5, both down.
  // At k 4 they pass again with the back foot lifted, and k 6 is the opposite wide stride.
  SHeroPose p;
  double ph = 2 * kPi * k / 8;
  double s = std::sin(ph), c = std::cos(ph);
  p.frontFootX = 1 + 5.5 * s;
  p.backFootX = 1 - 5.5 * s - 1;
  // The cosine is positive while the front foot moves forward, so clamping it at 0 lifts a foot
  // only on its forward swing and keeps it on the ground while it moves back. The back foot uses
  // the negated cosine, half a stride later.
  p.frontFootLift = 2.6 * std::max(0.0, c);
  p.backFootLift = 2.6 * std::max(0.0, -c);
  p.frontFootTilt = 0.25 * std::max(0.0, c);
  p.backFootTilt = 0.25 * std::max(0.0, -c);
  // The arms swing against the leg of the same side, hence the opposite signs.
  p.frontArm = -0.75 * s;
  p.backArm = 0.75 * s;
  // Only k 2 and k 6 pass 0.9, since the sine at the 45 degree steps is about 0.71. The bob
  // therefore falls on the two widest strides.
  p.bob = std::abs(s) > 0.9 ? 1 : 0;
  p.lean = 0.06;
  p.scarfPhase = ph;
  p.scarfLift = 0.15;
  p.carry = carry;
  return p;
}

// k must be 0 to 3, as it indexes the bob table. The breath is all in k 2, where the bob and the
// slight arm movement come together, and the scarf turns a quarter phase per step so that step 3
// runs on into step 0.
SHeroPose Stand(int k, bool carry) {
  SHeroPose p;
  const double bob[4] = {0, 0, 1, 0};
  p.bob = bob[k];
  p.frontArm = 0.12 + 0.05 * (k == 2);
  p.backArm = -0.12 - 0.05 * (k == 2);
  p.frontFootX = 3;
  p.backFootX = -2.5;
  p.scarfPhase = k * kPi / 2;
  p.carry = carry;
  if (k == 3) p.eyes = EEyes::Closed;  // a blink now and then
  return p;
}

// The two steps differ only in the scarf, which is half a phase apart, so the body holds still
// while the scarf flaps.
SHeroPose Jump(int k, bool carry) {
  SHeroPose p;
  p.squashX = 0.94;
  p.squashY = 1.05;
  p.bob = -1;
  p.frontFootX = 2;
  p.backFootX = -0.5;
  p.frontFootLift = 1;
  p.frontFootTilt = 0.5;
  p.backFootTilt = 0.5;
  p.frontArm = 1.75;
  p.backArm = -1.9;
  p.mouth = EMouth::Open;
  p.scarfPhase = k * kPi;
  p.scarfLift = -0.3;
  p.carry = carry;
  return p;
}

SHeroPose Fly(int k, bool carry) {
  SHeroPose p;
  p.frontFootX = 4;
  p.frontFootLift = 4;
  p.frontFootTilt = -0.3;
  p.backFootX = -3.5;
  p.backFootLift = 2;
  p.backFootTilt = 0.4;
  p.frontArm = 1.9 + 0.1 * k;
  p.backArm = -1.4;
  p.bob = -1;
  p.mouth = EMouth::Oh;
  p.scarfPhase = 1.2 + k * kPi;
  p.scarfLift = 0.8;
  p.carry = carry;
  return p;
}

// The starting point of the poses that face the player. These set the left and right limbs, where
// the side views above set the front and back ones. Callers change only what differs, so a new
// default here reaches the idle, birth, win, death and level-up pictures.
SHeroPose Front() {
  SHeroPose p;
  p.front = true;
  p.leftArm = 0.18;
  p.rightArm = 0.18;
  return p;
}

// k must be 0 to 3, for the same table as in Stand. Step 0 has no bob and the arms of Front, which
// is why it can serve as the resting picture between other sequences.
SHeroPose Idle(int k) {
  SHeroPose p = Front();
  const double bob[4] = {0, 0, 1, 0};
  p.bob = bob[k];
  p.leftArm = p.rightArm = 0.18 + 0.06 * (k == 2);
  p.scarfPhase = k * kPi / 2;
  return p;
}

// ---- effect pictures ----

// The shield bubble round the hero; `turn` moves its glints round.
const SPicture& Bubble(CCastSet& set, const std::string& file, double turn) {
  CCanvas c(56, 60);
  Draw(c, [&](cairo_t* cr) {
    const double cx = 28, cy = 30, rx = 24, ry = 27.5;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 6, cy - 8, 2, cx, cy, ry);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.97, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 0.55, 0.85, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.80, 1, 0.55);
    Ellipse(cr, cx, cy, rx, ry);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to a source pattern, so this releases only the one made
    // here.
    cairo_pattern_destroy(g);
    Ellipse(cr, cx, cy, rx, ry);
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0x7fd8ff, 0.95);
    cairo_stroke(cr);
    Ellipse(cr, cx, cy, rx - 1.6, ry - 1.6);
    cairo_set_line_width(cr, 1);
    Rgb(cr, 0xe8fbff, 0.55);
    cairo_stroke(cr);
    // The lit arc at the top left.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The arc is a unit circle stretched to an ellipse 4 px inside the rim. Its angles run from
    // about 194 to 256 degrees, which is the upper left because y grows downwards. The scale is
    // undone before the stroke: the path survives the restore, and the line keeps an even 2.2 px
    // width.
    cairo_scale(cr, rx - 4, ry - 4);
    cairo_arc(cr, 0, 0, 1, kPi * 1.08, kPi * 1.42);
    cairo_restore(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Rgb(cr, 0xffffff, 0.9);
    cairo_stroke(cr);
    // Glints running round the rim.
    for (int i = 0; i < 3; ++i) {
      double a = turn + i * 2 * kPi / 3;
      Twinkle(cr, cx + std::cos(a) * rx, cy + std::sin(a) * ry, i == 0 ? 3.5 : 2.2, 0xbff0ff, 0.95);
    }
  });
  // The anchor is the hero's feet point. The bubble's centre lies 22 px above it, so the rim
  // reaches 5.5 px below the feet.
  return set.Add(file, c, AnchorAt(28, 52));
}

// One tongue of flame rising from (x, y), of height h and width w, leaning.
void Flame(cairo_t* cr, double x, double y, double w, double h, double lean, double alpha) {
  // The three tongues share the base point and the lean, and only width and height shrink with the
  // scale. They must be painted from the largest to the smallest, or the red one would cover the
  // yellow core.
  auto tongue = [&](double scale, int rgb, double a) {
    double hw = w * scale / 2, hh = h * scale;
    cairo_move_to(cr, x - hw, y);
    cairo_curve_to(cr, x - hw, y - hh * 0.45, x + lean * 0.4 - hw * 0.2, y - hh * 0.7, x + lean, y - hh);
    cairo_curve_to(cr, x + lean * 0.4 + hw * 0.4, y - hh * 0.65, x + hw, y - hh * 0.4, x + hw, y);
    cairo_curve_to(cr, x + hw, y + hw * 0.8, x - hw, y + hw * 0.8, x - hw, y);
    cairo_close_path(cr);
    Rgb(cr, rgb, a);
    cairo_fill(cr);
  };
  tongue(1.0, 0xd8261c, 0.9 * alpha);
  tongue(0.72, 0xff7a1a, alpha);
  tongue(0.42, 0xffd84a, alpha);
}

// The fire power: flames all round the body (behind) or low in front.
const SPicture& FireAura(CCastSet& set, const std::string& file, int k, bool front, double strength) {
  CCanvas c(52, 60);
  Draw(c, [&](cairo_t* cr) {
    // The seed depends only on k and on front or behind, not on strength. The low flames of a
    // given k therefore stand where the full ones do, just shorter. The order of the Range calls
    // is part of the picture: adding or moving one shifts the numbers for what follows.
    CRandom rnd(front ? 77 + k : 11 + k);
    const double cx = 26, feet = 56;
    int n = front ? 5 : 9;
    for (int i = 0; i < n; ++i) {
      double u = (i + 0.5) / n;
      double x, y, h;
      if (front) {
        // In front, five flames stand side by side: u runs from 0.1 to 0.9, so x goes from 16.4 to
        // 35.6 before the jitter, with the bases at most 3 px above the feet line.
        x = cx - 12 + 24 * u + rnd.Range(-1.5, 1.5);
        y = feet - rnd.Range(0, 3);
        h = rnd.Range(7, 13);
      } else {
        // Round the silhouette: low at the sides, high over the head.
        double a = kPi * (0.05 + 0.9 * u);
        // Nine flames follow an arch. The first has an angle of 0.1 pi, giving x about 11.7 and y
        // about 42.7. The middle one has pi / 2, giving x 26 and y 22, 34 px above the feet, where
        // the height factor also peaks at 1.
        x = cx - std::cos(a) * 15 + rnd.Range(-1, 1);
        y = feet - 4 - std::sin(a) * 30 + rnd.Range(-2, 2);
        h = rnd.Range(10, 17) * (0.7 + 0.3 * std::sin(a));
      }
      double lean = rnd.Range(-3, 3) + std::sin(k * 1.3 + i) * 1.5;
      // The width is taken from h before strength is applied, so weaker flames get lower but not
      // thinner. With h 10 and strength 0.55 a flame is 5.5 px wide and 5.5 px high.
      Flame(cr, x, y, h * 0.55, h * strength, lean, front ? 0.95 : 0.85);
    }
    // Embers.
    for (int i = 0; i < 4; ++i) {
      // The wrap at 46 keeps the rise below 46 px, so an ember starting at y 46 stays inside the
      // top of the canvas however large k gets.
      double ex = cx + rnd.Range(-16, 16), ey = feet - 10 - std::fmod(rnd.Range(0, 40) + k * 7, 46);
      cairo_arc(cr, ex, ey, 1.0, 0, 2 * kPi);
      Rgb(cr, 0xffe27a, 0.9 * strength);
      cairo_fill(cr);
    }
  });
  return set.Add(file, c, AnchorAt(26, 56));
}

// Little wings at both heels, beating: the jumper power.
const SPicture& Wings(CCastSet& set, const std::string& file, double beat, double alpha) {
  CCanvas c(44, 20);
  Draw(c, [&](cairo_t* cr) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, 22 + side * 8, 15);
      // Scaling by -1 mirrors the left wing, and with it the rotation that follows. The same beat
      // thus lifts both wings outwards together; rotating before scaling would tip them the same
      // way.
      cairo_scale(cr, side, 1);
      cairo_rotate(cr, -beat);
      // Three feathers fanning up and out.
      for (int f = 2; f >= 0; --f) {
        // Feather 2 is drawn first and feather 0 last, so the longest and whitest one (9 px
        // against 7.2 and 5.4) lies on top at the lowest angle.
        double len = 9 - f * 1.8, a = -0.5 - f * 0.42;
        cairo_save(cr);
        cairo_rotate(cr, a);
        Ellipse(cr, len / 2, 0, len / 2, 2.1);
        cairo_restore(cr);
        Part(cr, Mat(f == 0 ? 0xffffff : 0xe6f4ff), 1.4, 1);
      }
      cairo_arc(cr, 0, 0, 1.8, 0, 2 * kPi);
      Flat(cr, 0x7be36b, art::Outline(0x7be36b), 1.2);
      cairo_restore(cr);
    }
    Glow(cr, 22, 15, 14, 0x9cff8a, 0.25 * alpha);
  });
  return set.Add(file, c, AnchorAt(22, 16));
}

// The heart with "+1" that rises over the hero for an extra life.
const SPicture& LifeHeart(CCastSet& set, const std::string& file, double scale) {
  CCanvas c(32, 28);
  Draw(c, [&](cairo_t* cr) {
    // Scaling happens about the heart's middle while the anchor stays fixed, so the small, large
    // and normal hearts grow in place, 12 px above the anchor.
    cairo_translate(cr, 16, 15);
    cairo_scale(cr, scale, scale);
    Glow(cr, 0, 0, 14, 0xff8fa8, 0.5);
    cairo_move_to(cr, 0, 9);
    cairo_curve_to(cr, -4, 5, -10, 2, -10, -3);
    cairo_curve_to(cr, -10, -7.5, -5, -9, 0, -4.5);
    cairo_curve_to(cr, 5, -9, 10, -7.5, 10, -3);
    cairo_curve_to(cr, 10, 2, 4, 5, 0, 9);
    cairo_close_path(cr);
    Part(cr, Mat(0xf0304a), 2, 2.2);
    art::Font(cr, 9, true);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "+1", &e);
    cairo_move_to(cr, -e.x_advance / 2 - 0.5, 2.2);
    // The text is added as a path so that it can be outlined. The 2 px stroke goes down first and
    // the white fill covers its inner half, leaving about 1 px of dark edge round the digits.
    cairo_text_path(cr, "+1");
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0x7a0f1c);
    cairo_stroke_preserve(cr);
    Rgb(cr, 0xffffff);
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorAt(16, 27));
}

// A puff of dust kicked up by the running hero, and speed streaks.
const SPicture& Dust(CCastSet& set, const std::string& file, double size, bool streaks) {
  CCanvas c(36, 22);
  Draw(c, [&](cairo_t* cr) {
    CRandom rnd(static_cast<unsigned>(size * 10));
    const int lobes[5][3] = {{-6, -4, 5}, {0, -6, 6}, {6, -4, 5}, {-2, -2, 5}, {4, -2, 4}};
    // The first pass lays down the lobes in dark and 1.2 px larger, the second covers them in the
    // pale colour. Outlining lobe by lobe would leave dark lines where they overlap inside the
    // puff.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& l : lobes) {
        double r = l[2] * size;
        cairo_arc(cr, 18 + l[0] * size, 20 + l[1] * size, r + (pass ? 0 : 1.2), 0, 2 * kPi);
        Rgb(cr, pass ? 0xf1eadc : 0x8d8270, pass ? 0.95 : 0.9);
        cairo_fill(cr);
      }
    cairo_arc(cr, 18 - 2 * size, 20 - 6.5 * size, 2.2 * size, 0, 2 * kPi);
    Rgb(cr, 0xffffff, 0.9);
    cairo_fill(cr);
    if (streaks)
      for (int i = 0; i < 3; ++i) {
        double y = 7 + i * 5;
        // The streaks lie on the right of the puff, which is behind a hero running left. The other
        // direction relies on the mirrored flag of the key.
        cairo_move_to(cr, 22 + i * 2, y);
        cairo_line_to(cr, 34, y);
        cairo_set_line_width(cr, 1.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Rgb(cr, 0xffffff, 0.85);
        cairo_stroke(cr);
      }
  });
  return set.Add(file, c, AnchorAt(18, 21));
}

// The column of light the hero leaves the level in.
const SPicture& Beam(CCastSet& set, const std::string& file) {
  CCanvas c(48, 240);
  Draw(c, [&](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 48, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.82, 0.3, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.98, 0.85, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 1, 0.82, 0.3, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.3, 0);
    cairo_rectangle(cr, 0, 0, 48, 240);
    cairo_set_source(cr, g);
    // Only the alpha of this pattern counts, as it serves as the mask: clear at the top and opaque
    // from 84 px down.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, 240);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.35, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
    cairo_mask(cr, fade);
    // cairo_mask paints through the mask without using up the current path. Without this the
    // rectangle would still be there and would be filled along with the ellipse on the ground.
    cairo_new_path(cr);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(g);
    Ellipse(cr, 24, 234, 22, 5);
    Rgb(cr, 0xfff6c8, 0.7);
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorAt(24, 238));
}

// A note of music floating up from the whistling hero.
const SPicture& Note(CCastSet& set, const std::string& file, int rgb) {
  CCanvas c(16, 16);
  Draw(c, [&](cairo_t* cr) {
    cairo_arc(cr, 6, 12, 2.6, 0, 2 * kPi);
    cairo_rectangle(cr, 7.6, 2.5, 1.4, 9.5);
    cairo_move_to(cr, 9, 2.5);
    cairo_curve_to(cr, 12, 3.5, 13, 5.5, 12.5, 8);
    cairo_curve_to(cr, 12, 6.5, 11, 5.5, 9, 5.5);
    cairo_close_path(cr);
    // Head, stem and flag are one path. Stroking it whole and filling afterwards hides the
    // outlines where the parts overlap, so the note reads as one shape.
    cairo_set_line_width(cr, 2);
    Rgb(cr, art::Outline(rgb));
    cairo_stroke_preserve(cr);
    Rgb(cr, rgb);
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorAt(8, 15));
}

// A letter floating up from the hero (the "z" of a doze).
const SPicture& Glyph(CCastSet& set, const std::string& file, const char* text, int rgb, double size) {
  CCanvas c(16, 16);
  Draw(c, [&](cairo_t* cr) {
    art::Font(cr, size, true);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, 8 - e.x_advance / 2, 13);
    cairo_text_path(cr, text);
    cairo_set_line_width(cr, 2);
    Rgb(cr, art::Outline(rgb));
    cairo_stroke_preserve(cr);
    Rgb(cr, rgb);
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorAt(8, 15));
}

// ---- keys ----

SKey K(const SPicture& p, int dx = 0, int dy = 0, int opacity = 255, bool mirrored = false) {
  // The key stores the address of the picture, not a copy. Pass only pictures owned by a set, not
  // temporaries.
  SKey k;
  k.picture = &p;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  k.mirrored = mirrored;
  return k;
}

// Used on a layer of its own over the body, with the same picture and offset, so that the flash
// matches the pose beneath. Opacity comes before the offsets here, unlike in K, and a mix-up would
// still compile.
SKey Flash(const SPicture& p, int opacity, int dx = 0, int dy = 0, int rgb = 0xFFFFFF) {
  SKey k = K(p, dx, dy, opacity);
  k.fill = true;
  k.rgb = rgb;
  return k;
}

// One key per picture, so the time given to Effect has to be the picture count times the step,
// such as 8 * 80 for the walk.
std::vector<SKey> Cycle(const std::vector<const SPicture*>& pictures, bool mirrored) {
  std::vector<SKey> keys;
  for (const SPicture* p : pictures) keys.push_back(K(*p, 0, 0, 255, mirrored));
  return keys;
}

// Holds: pictures each shown for n key frames.
std::vector<SKey> Hold(const std::vector<std::pair<const SPicture*, int>>& runs) {
  // The runs must add up to the key count the effect's time was worked out for. STAY_01 has 3 + 9
  // + 1 + 10 + 2 + 1 + 9 = 35 keys, and 1750 / 35 is 50 ms. Lengthening one run without shortening
  // another changes the speed of the whole sequence.
  std::vector<SKey> keys;
  for (const auto& [p, n] : runs)
    for (int i = 0; i < n; ++i) keys.push_back(K(*p));
  return keys;
}

// ---- the sets ----

using Pictures = std::vector<const SPicture*>;

// Walking, standing, jumping and flying, with and without a bomb.
void MakeMoves(CCastSet& set, CHeroArt& art) {
  // Walking, standing, jumping and flying, with and without a bomb. The
  // pictures face right; the left effects mirror them.
  for (int carry = 0; carry <= 1; ++carry) {
    // The file names get a "b" and the effect names a "_B". The pose sheet and the preview
    // underlay look pictures up by these file names, so renaming them here means changing those
    // lists too.
    std::string b = carry ? "b" : "";
    std::string suffix = carry ? "_B" : "";
    std::vector<const SPicture*> walk, stand, jump, fly;
    for (int k = 0; k < 8; ++k) walk.push_back(&art.Pose(Num("walk" + b, k), Walk(k, carry)));
    for (int k = 0; k < 4; ++k) stand.push_back(&art.Pose(Num("stand" + b, k), Stand(k, carry)));
    for (int k = 0; k < 2; ++k) jump.push_back(&art.Pose(Num("jump" + b, k), Jump(k, carry)));
    for (int k = 0; k < 2; ++k) fly.push_back(&art.Pose(Num("fly" + b, k), Fly(k, carry)));
    for (int right = 0; right <= 1; ++right) {
      std::string side = right ? "RIGHT" : "LEFT";
      bool mirrored = !right;
      set.Effect("HERO_WALK_" + side + suffix, 8 * 80, LAYER_HERO, Cycle(walk, mirrored));
      set.Effect("HERO_STAY_" + side + suffix, 4 * 200, LAYER_HERO, Cycle(stand, mirrored));
      set.Effect("HERO_JUMP_" + side + suffix, 2 * 100, LAYER_HERO, Cycle(jump, mirrored));
      set.Effect("HERO_FLY_" + side + suffix, 2 * 150, LAYER_HERO, Cycle(fly, mirrored));
    }
  }
}

// The idle animations; gives the resting picture the others start from.
const SPicture& MakeIdles(CCastSet& set, CHeroArt& art, const SPicture& blank) {
  // Waiting: facing the player, breathing.
  std::vector<const SPicture*> idle;
  for (int k = 0; k < 4; ++k) idle.push_back(&art.Pose(Num("idle", k), Idle(k)));
  set.Effect("HERO_STAY_02", 4 * 200, LAYER_HERO, Cycle(idle, false));
  // This picture opens and closes the idle sequences below and is also handed on to the birth, win
  // and level-up, so that changing from one effect to the next shows no jump.
  const SPicture& rest = *idle[0];

  // STAY_01: looks left, then right, then back at the player.
  {
    SHeroPose l = Front(), r = Front(), blink = Front();
    l.lookX = -1;
    l.headDx = -0.6;
    r.lookX = 1;
    r.headDx = 0.6;
    blink.eyes = EEyes::Closed;
    const SPicture& left = art.Pose("look_l.img", l);
    const SPicture& right = art.Pose("look_r.img", r);
    const SPicture& shut = art.Pose("blink.img", blink);
    // 35 key frames of 50 ms.
    set.Effect("HERO_STAY_01", kStay01Ms, LAYER_HERO,
               Hold({{&rest, 3}, {&left, 9}, {&shut, 1}, {&right, 10}, {&rest, 2}, {&shut, 1}, {&rest, 9}}));
  }
  // STAY_03: a big yawn and a stretch.
  {
    SHeroPose up = Front(), half = Front(), after = Front();
    // This half-raised pose is shown both on the way up and on the way down, so one drawing serves
    // both sides of the stretch.
    half.leftArm = half.rightArm = 1.6;
    half.eyes = EEyes::Half;
    half.mouth = EMouth::Open;
    up.leftArm = up.rightArm = 2.75;
    up.eyes = EEyes::Closed;
    up.mouth = EMouth::Yawn;
    up.squashY = 1.04;
    up.squashX = 0.97;
    up.bob = -1;
    after.eyes = EEyes::Half;
    after.mouth = EMouth::Flat;
    const SPicture& a = art.Pose("yawn_1.img", half);
    const SPicture& b = art.Pose("yawn_2.img", up);
    const SPicture& c = art.Pose("yawn_3.img", after);
    // 20 key frames of 113 ms.
    set.Effect("HERO_STAY_03", kStay03Ms, LAYER_HERO,
               Hold({{&rest, 2}, {&a, 2}, {&b, 7}, {&a, 2}, {&c, 4}, {&rest, 3}}));
  }
  // STAY_04: pulls the goggles down, looks through them, pushes them up.
  {
    SHeroPose reach = Front(), down = Front(), grin = Front();
    reach.rightArm = 2.6;
    reach.armReach = 1.05;
    reach.lookY = -1;
    down.gogglesDown = true;
    down.mouth = EMouth::Grin;
    down.rightArm = 0.5;
    grin.mouth = EMouth::Grin;
    grin.eyes = EEyes::Squint;
    const SPicture& a = art.Pose("goggles_1.img", reach);
    const SPicture& b = art.Pose("goggles_2.img", down);
    const SPicture& c = art.Pose("goggles_3.img", grin);
    // 31 key frames of 70 ms.
    set.Effect("HERO_STAY_04", kStay04Ms, LAYER_HERO,
               Hold({{&rest, 2}, {&a, 3}, {&b, 12}, {&a, 3}, {&c, 7}, {&rest, 4}}));
  }
  // STAY_05: whistles a tune and taps a foot; notes float up.
  {
    std::vector<const SPicture*> tap;
    for (int k = 0; k < 2; ++k) {
      SHeroPose p = Front();
      p.mouth = EMouth::Whistle;
      p.eyes = EEyes::Closed;
      p.rightFootLift = k ? 2.5 : 0;
      p.headTilt = k ? 0.08 : -0.04;
      p.bob = k ? 0 : 1;
      p.scarfPhase = k * kPi;
      tap.push_back(&art.Pose(Num("whistle", k), p));
    }
    const SPicture& note = Note(set, "note.img", 0x6a4cff);
    // 50 key frames of 79 ms: the foot taps every 4, a note rises every 12.
    const int n = 50;
    std::vector<SKey> body, notes;
    for (int i = 0; i < n; ++i) {
      // Keys 3 to 45 are the tune; the rest at both ends lets the sequence join the resting pose.
      bool playing = i >= 3 && i < n - 4;
      body.push_back(K(playing ? *tap[(i / 2) % 2] : rest));
      // For i below 3 this is negative, which does no harm because the test below gives those keys
      // the blank picture. A note starts at i 3 at (6, -46) and reaches (14, -62) at phase 8.
      // Phases 9 to 11 are invisible, hiding its jump back to the start.
      int phase = (i - 3) % 12;
      if (!playing || i > n - 10) {
        notes.push_back(K(blank));
      } else {
        notes.push_back(K(note, 6 + phase, -46 - phase * 2, phase < 9 ? 255 : 0));
      }
    }
    set.Effect("HERO_STAY_05", kStay05Ms, {LAYER_HERO, LAYER_HERO_OVER}, {body, notes});
  }
  // STAY_06: dozes off standing, nodding, then wakes with a start.
  {
    SHeroPose drowsy = Front(), asleep = Front(), nod = Front(), start = Front();
    drowsy.eyes = EEyes::Half;
    drowsy.mouth = EMouth::Flat;
    asleep.eyes = EEyes::Closed;
    asleep.mouth = EMouth::Oh;
    asleep.headDy = 0.8;
    asleep.bob = 1;
    asleep.leftArm = asleep.rightArm = 0.05;
    // Copies the sleeping pose, so it must come after that one is complete. Only what makes the
    // nod differ is set below.
    nod = asleep;
    nod.headDy = 1.8;
    nod.headTilt = -0.12;
    nod.bob = 1;
    start.eyes = EEyes::Wide;
    start.mouth = EMouth::Oh;
    start.leftArm = start.rightArm = 1.3;
    start.bob = -1;
    start.squashY = 1.03;
    const SPicture& a = art.Pose("doze_1.img", drowsy);
    const SPicture& b = art.Pose("doze_2.img", asleep);
    const SPicture& c = art.Pose("doze_3.img", nod);
    const SPicture& d = art.Pose("doze_4.img", start);
    const SPicture& z = Glyph(set, "zed.img", "z", 0xdfe8ff, 11);
    // 50 key frames of 100 ms.
    std::vector<std::pair<const SPicture*, int>> runs = {
        {&rest, 2}, {&a, 4}, {&b, 6}, {&c, 4}, {&b, 6}, {&c, 4}, {&b, 8}, {&d, 5}, {&a, 2}, {&rest, 9}};
    std::vector<SKey> body = Hold(runs), zs;
    for (int i = 0; i < 50; ++i) {
      bool sleeping = i >= 6 && i < 36;
      // The letters are visible for phases 0 to 7, that is keys 6 to 13, 16 to 23 and 26 to 33.
      // The startled pose begins at key 34 (2 + 4 + 6 + 4 + 6 + 4 + 8), so the last letter is gone
      // just as he wakes. Shifting the runs above means shifting this window.
      int phase = (i - 6) % 10;
      zs.push_back(sleeping ? K(z, 6 + phase, -44 - phase * 2, phase < 8 ? 255 : 0) : K(blank));
    }
    set.Effect("HERO_STAY_06", kStay06Ms, {LAYER_HERO, LAYER_HERO_OVER}, {body, zs});
  }
  return rest;
}

void MakeBirth(CCastSet& set, CHeroArt& art, const SPicture& rest, const SPicture& blank, const Pictures& twinkle) {
  // Birth: a sparkle swells, bursts, and the hero grows out of it white,
  // colours in and settles. 31 key frames of 50 ms.
  std::vector<const SPicture*> grow;
  // The last step overshoots to 1.07, and 1.04 more in width, before the normal-sized resting
  // picture follows. That is what makes him seem to settle.
  const double scales[4] = {0.3, 0.55, 0.8, 1.07};
  for (int k = 0; k < 4; ++k) {
    SHeroPose p = Front();
    p.squashX = scales[k] * (k == 3 ? 1.04 : 1.0);
    p.squashY = scales[k];
    p.leftArm = p.rightArm = k == 3 ? 1.2 : 0.6;
    p.eyes = k == 3 ? EEyes::Wide : EEyes::Closed;
    p.mouth = k == 3 ? EMouth::Grin : EMouth::Smile;
    grow.push_back(&art.Pose(Num("born", k), p));
  }
  const int n = 31;
  std::vector<SKey> spark, body, flash, dust;
  for (int i = 0; i < n; ++i) {
    // The sparkle: grows over 8 frames at the middle of the body, then bursts.
    if (i < 8) {
      // Two keys per size: i 0 and 1 show picture 0, and i 6 and 7 show picture 3. The largest
      // then fades from 255 to 75 over the next four keys while the first small hero pictures
      // appear under it.
      spark.push_back(K(*twinkle[std::min(3, i / 2)], 0, -22, 255));
    } else if (i < 12) {
      spark.push_back(K(*twinkle[3], 0, -22, 255 - (i - 8) * 60));
    } else {
      spark.push_back(K(blank, 0, -22, 0));
    }
    const SPicture* b = i < 8 ? &blank : i < 10 ? grow[0] : i < 12 ? grow[1] : i < 14 ? grow[2] : i < 17 ? grow[3]
                                                                                                    : &rest;
    body.push_back(K(*b));
    // White at first, colouring in over 0.4 s.
    int white = i < 8 ? 0 : std::max(0, 255 - (i - 8) * 32);
    // The overlay takes the same picture as the body, so the white keeps to his outline as he
    // grows. It falls from 255 at key 8 to 31 at key 15, and the clamp brings key 16 to 0 instead
    // of -1.
    flash.push_back(i < 8 ? K(blank) : Flash(*b, white));
    // Twinkles left in the air.
    int t = i - 12;
    // The bound of 14 keeps the opacity positive: the last twinkle, at t 13, has 255 - 234 = 21.
    if (t >= 0 && t < 14) {
      dust.push_back(K(*twinkle[t % 2], (t % 2 ? 12 : -12) + (t % 3) - 1, -30 - t * 2, 255 - t * 18));
    } else {
      dust.push_back(K(blank, -12, -30, 0));
    }
  }
  // Layers and key lists are matched by position, and each list has 31 keys so that they stay in
  // step.
  set.Effect("HERO_BORN", kBornMs, {LAYER_HERO, LAYER_HERO + 1, LAYER_SPARKLE, LAYER_SPARKLE},
             {body, flash, spark, dust});
}

void MakeWin(CCastSet& set, CHeroArt& art, const SPicture& rest, const SPicture& blank, const Pictures& twinkle) {
  // Win: a hop with both arms up, a spin of stars, then a wave. 19 key
  // frames of 100 ms.
  SHeroPose crouch = Front(), cheer = Front(), wave1 = Front(), wave2 = Front();
  crouch.squashY = 0.88;
  crouch.squashX = 1.08;
  crouch.leftArm = crouch.rightArm = 0.8;
  crouch.mouth = EMouth::Grin;
  crouch.eyes = EEyes::Squint;
  cheer.leftArm = cheer.rightArm = 2.7;
  cheer.mouth = EMouth::Grin;
  cheer.eyes = EEyes::Squint;
  cheer.leftFootLift = 2;
  cheer.rightFootLift = 2;
  cheer.scarfLift = 0.6;
  wave1.rightArm = 2.9;
  wave1.mouth = EMouth::Grin;
  wave2 = wave1;
  wave2.rightArm = 2.3;
  const SPicture& a = art.Pose("win_1.img", crouch);
  const SPicture& b = art.Pose("win_2.img", cheer);
  const SPicture& c = art.Pose("win_3.img", wave1);
  const SPicture& d = art.Pose("win_4.img", wave2);
  struct SStep {
    const SPicture* p;
    int dy;
  };
  const SStep steps[19] = {{&rest, 0}, {&a, 0},  {&b, -8}, {&b, -12}, {&b, -8}, {&a, 0}, {&b, -9},
                           {&b, -13}, {&b, -9}, {&a, 0}, {&c, 0},   {&d, 0},  {&c, 0}, {&d, 0},
                           {&c, 0},   {&d, 0},  {&c, 0}, {&d, 0},   {&c, 0}};
  std::vector<SKey> body, stars;
  for (int i = 0; i < 19; ++i) {
    body.push_back(K(*steps[i].p, 0, steps[i].dy));
    double a2 = i * 0.9;
    // The stars circle a point 26 px above the feet, 0.9 radians per key. Dividing and multiplying
    // by 2 makes x even: at i 2 the cosine gives -3.6, cut to -3 and then to -2. From key 14 on
    // they are dimmer, as a way out.
    stars.push_back(i >= 2 && i < 17 ? K(*twinkle[1 + i % 2], static_cast<int>(std::cos(a2) * 16) / 2 * 2,
                                         -26 + static_cast<int>(std::sin(a2) * 14), i < 14 ? 255 : 120)
                                     : K(blank, 16, -26, 0));
  }
  set.Effect("HERO_WIN", kWinMs, {LAYER_HERO, LAYER_SPARKLE}, {body, stars});
}

void MakeDeath(CCastSet& set, CHeroArt& art, const SPicture& blank) {
  // Death: struck white and squashed, then tumbling dizzily out of sight as
  // the body pops up and falls. 20 key frames of 100 ms.
  SHeroPose hit = Front(), squash = Front();
  hit.eyes = EEyes::Wide;
  hit.mouth = EMouth::Open;
  hit.leftArm = hit.rightArm = 1.9;
  // Starts from the struck pose to keep its arms, so changes to that pose have to stand above this
  // line.
  squash = hit;
  squash.squashY = 0.72;
  squash.squashX = 1.22;
  squash.eyes = EEyes::Dizzy;
  const SPicture& a = art.Pose("die_1.img", hit);
  const SPicture& b = art.Pose("die_2.img", squash);
  std::vector<const SPicture*> tumble;
  SHeroPose dizzy = Front();
  dizzy.eyes = EEyes::Dizzy;
  dizzy.mouth = EMouth::Frown;
  dizzy.leftArm = dizzy.rightArm = 2.2;
  dizzy.leftFootLift = 3;
  dizzy.scarfLift = 0.5;
  dizzy.squashX = dizzy.squashY = 0.88;
  // Four quarter turns of the same pose, so the tumble loops without a seam.
  for (int k = 0; k < 4; ++k) tumble.push_back(&art.Pose(Num("tumble", k), dizzy, k * kPi / 2));
  std::vector<SKey> body, flash;
  for (int i = 0; i < 20; ++i) {
    const SPicture* p = i == 0 ? &a : i < 3 ? &b : i < 18 ? tumble[(i - 3) % 4] : &blank;
    // Fading starts after key 10 and is down to 31 at key 17, the last one with a body; the final
    // two keys are blank. The offsets are zero throughout, so the pop and the fall are not part of
    // this effect.
    int opacity = i < 10 ? 255 : std::max(0, 255 - (i - 10) * 32);
    body.push_back(K(*p, 0, 0, opacity));
    flash.push_back(i < 3 ? Flash(*p, i == 0 ? 255 : i == 1 ? 200 : 0) : K(blank));
  }
  set.Effect("HERO_DIE", kDieMs, {LAYER_HERO, LAYER_HERO + 1}, {body, flash});
}

void MakeLevelUp(CCastSet& set, CHeroArt& art, const SPicture& rest, const SPicture& blank, const Pictures& twinkle) {
  // Level-up: a column of light, and the hero shoots up out of the level.
  // 16 key frames of 100 ms.
  SHeroPose ready = Front(), go = Front();
  ready.squashY = 0.9;
  ready.squashX = 1.06;
  ready.leftArm = ready.rightArm = 0.7;
  ready.mouth = EMouth::Grin;
  ready.eyes = EEyes::Squint;
  go.leftArm = go.rightArm = 2.8;
  go.mouth = EMouth::Grin;
  go.leftFootLift = go.rightFootLift = 2;
  go.squashY = 1.06;
  go.squashX = 0.95;
  go.scarfLift = -0.8;
  const SPicture& a = art.Pose("levelup_1.img", ready);
  const SPicture& b = art.Pose("levelup_2.img", go);
  const SPicture& beam = Beam(set, "beam.img");
  const int rise[16] = {0, 0, 0, 0, -4, -14, -32, -60, -96, -140, -196, -262, -340, -430, -540, -540};
  std::vector<SKey> body, light, trail;
  for (int i = 0; i < 16; ++i) {
    const SPicture* p = i < 1 ? &rest : i < 4 ? &a : i < 15 ? &b : &blank;
    body.push_back(K(*p, 0, rise[i]));
    // The light builds up in steps of 70, holds 230 for keys 4 to 10, then loses 46 per key and is
    // at 46 on key 14.
    int glow = i < 4 ? i * 70 : i < 10 ? 230 : std::max(0, 230 - (i - 10) * 46);
    light.push_back(i < 15 ? K(beam, 0, 0, glow) : K(blank, 0, 0, 0));
    // A sparkle takes the hero's height of one key earlier, so it lags behind more as he speeds
    // up: at i 8 he is at -96 and it is at -68. Starting at 5 also keeps the index i - 1 inside
    // the table.
    trail.push_back(i >= 5 && i < 15 ? K(*twinkle[i % 4], (i % 2 ? 8 : -8), rise[i - 1] - 8, 255)
                                     : K(blank, 8, -8, 0));
  }
  set.Effect("HERO_LEVELUP", kLevelUpMs, {LAYER_HERO - 1, LAYER_HERO, LAYER_SPARKLE}, {light, body, trail});
}

// The power-ups and the speed trail.
void MakePowerUps(CCastSet& set, const SPicture& blank) {
  // Power-ups, shown round the hero at his feet position.
  {
    std::vector<const SPicture*> bubble;
    // The six steps cover a third of a turn, 20 degrees each. As the three glints stand 120
    // degrees apart, their places match again when the cycle restarts.
    for (int k = 0; k < 6; ++k) bubble.push_back(&Bubble(set, Num("shield", k), k * 2 * kPi / 6 / 3));
    set.Effect("HERO_BONUS_SHIELD", 6 * 90, LAYER_HERO_OVER, Cycle(bubble, false));
    // Running out: blinks faster and faster. 43 key frames of 50 ms.
    std::vector<SKey> end;
    for (int i = 0; i < 43; ++i) {
      // The blink goes from 4 keys bright and 2 dim, to 3 and 1, to 1 and 1. Each stage lasts 14
      // keys, or 700 ms. Dim is 40 rather than 0, so the bubble stays faintly visible until the
      // blank last key.
      int period = i < 14 ? 6 : i < 28 ? 4 : 2;
      bool on = (i % period) < period / 2 + (period == 2 ? 0 : 1);
      end.push_back(i == 42 ? K(blank) : K(*bubble[i % 6], 0, 0, on ? 230 : 40));
    }
    set.Effect("HERO_BONUS_SHIELD_END", kPowerEndMs, LAYER_HERO_OVER, end);
  }
  {
    std::vector<const SPicture*> behind, front, behindLow, frontLow;
    for (int k = 0; k < 6; ++k) {
      behind.push_back(&FireAura(set, Num("fire_b", k), k, false, 1.0));
      front.push_back(&FireAura(set, Num("fire_f", k), k, true, 1.0));
    }
    for (int k = 0; k < 3; ++k) {
      behindLow.push_back(&FireAura(set, Num("fire_lb", k), k, false, 0.55));
      frontLow.push_back(&FireAura(set, Num("fire_lf", k), k, true, 0.55));
    }
    set.Effect("HERO_BONUS_FIRE", 6 * 70, {LAYER_HERO_BEHIND, LAYER_HERO_OVER},
               {Cycle(behind, false), Cycle(front, false)});
    // Dying down: the flames shrink and flicker out. 43 key frames of 50 ms.
    std::vector<SKey> b, f;
    for (int i = 0; i < 43; ++i) {
      bool low = i >= 20;
      // After key 20 every third key is dark, and both levels sink by 6 per key. The dark ones
      // pass below zero, for instance 90 - 114 at i 39, which is why the opacity is clamped below.
      int flicker = i < 20 ? 255 : (i % 3 == 0 ? 90 : 220) - (i - 20) * 6;
      if (i == 42) {
        b.push_back(K(blank));
        f.push_back(K(blank));
        // Both lists have received their blank key by now, so they still end up with 43 each.
        continue;
      }
      b.push_back(K(low ? *behindLow[i % 3] : *behind[i % 6], 0, 0, std::max(0, flicker)));
      f.push_back(K(low ? *frontLow[i % 3] : *front[i % 6], 0, 0, std::max(0, flicker)));
    }
    set.Effect("HERO_BONUS_FIRE_END", kPowerEndMs, {LAYER_HERO_BEHIND, LAYER_HERO_OVER}, {b, f});
  }
  {
    std::vector<const SPicture*> wings;
    // The beat rises and comes back through the same middle value, so the cycle closes smoothly.
    // With 0.2 taken off, the wings swing between -0.2 and 0.5.
    const double beats[4] = {0.0, 0.35, 0.7, 0.35};
    for (int k = 0; k < 4; ++k) wings.push_back(&Wings(set, Num("wings", k), beats[k] - 0.2, 1));
    set.Effect("HERO_BONUS_JUMPER", 4 * 100, LAYER_HERO_OVER, Cycle(wings, false));
    std::vector<SKey> end;
    for (int i = 0; i < 43; ++i) {
      int period = i < 20 ? 6 : 3;
      // One key in six is dim for the first second, then one in three.
      bool on = (i % period) != 0;
      end.push_back(i == 42 ? K(blank) : K(*wings[i % 4], 0, 0, on ? 255 : 50));
    }
    set.Effect("HERO_BONUS_JUMPER_END", kPowerEndMs, LAYER_HERO_OVER, end);
  }
  {
    // The heart pops out over the head, rises and fades. 19 key frames of 50 ms.
    const SPicture& small = LifeHeart(set, "life_1.img", 0.6);
    const SPicture& big = LifeHeart(set, "life_2.img", 1.15);
    const SPicture& heart = LifeHeart(set, "life_3.img", 1.0);
    std::vector<SKey> keys;
    for (int i = 0; i < 19; ++i) {
      const SPicture* p = i == 0 ? &small : i < 3 ? &big : i < 18 ? &heart : &blank;
      // The heart is steady up to key 11 and then loses 36 per key, reaching 39 at key 17. It
      // climbs 2 px per key all the while, from -46 to -80.
      int opacity = i < 11 ? 255 : std::max(0, 255 - (i - 11) * 36);
      keys.push_back(K(*p, 0, -46 - i * 2, opacity));
    }
    set.Effect("HERO_BONUS_EXTRALIFE", kExtraLifeMs, LAYER_SPARKLE, keys);
  }
  {
    // Dust kicked up behind the running hero; it stays where it rose while
    // he runs on. 6 key frames of 41 ms.
    const SPicture& d1 = Dust(set, "dust_1.img", 0.5, false);
    const SPicture& d2 = Dust(set, "dust_2.img", 0.8, true);
    const SPicture& d3 = Dust(set, "dust_3.img", 1.0, true);
    for (int right = 0; right <= 1; ++right) {
      // Running left, the puff drifts right; the streaks trail behind.
      int dir = right ? -1 : 1;
      // The drift's sign is set through dir, apart from the mirrored flag that turns the picture.
      // Reversing one without the other would send the puff the wrong way for its streaks.
      std::vector<SKey> keys = {K(d1, 0, 0, 255, right), K(d2, 2 * dir, -1, 240, right),
                                K(d3, 4 * dir, -2, 200, right), K(d3, 6 * dir, -3, 120, right),
                                K(d3, 8 * dir, -4, 40, right), K(blank, 8 * dir, -4, 0, right)};
      set.Effect(right ? "HERO_BONUS_FASTER_RIGHT" : "HERO_BONUS_FASTER_LEFT", kTrailMs, LAYER_SMOKE, keys);
    }
  }
}

// Has to run after the hero set is filled, since it fetches its pictures from there by file name.
void MakePoseSheet(const fs::path& stage, CCastSet& set, const fs::path* preview) {
  // The pose sheet for start-up: the hero's pictures in turn, the walk at
  // quarter speed and the anchor. It names only pictures of the hero set.
  CCastSet test(stage, kFolder, "EFFECTS\\hero_test.effects");
  auto share = [&](const std::string& file) -> const SPicture& { return test.Share(set.Get(file)); };
  {
    std::vector<SKey> poses;
    for (const char* file : {"stand_00.img", "walk_02.img", "jump_00.img", "fly_00.img", "standb_00.img",
                             "walkb_02.img", "idle_00.img", "look_l.img", "win_2.img", "die_2.img", "born_03.img",
                             "levelup_2.img"})
      poses.push_back(K(share(file)));
    // The time follows the list, half a second per pose, so poses can be added without touching
    // it.
    test.Effect("HERO_TEST_POSES", static_cast<int>(poses.size()) * 500, LAYER_HERO, poses);
    std::vector<SKey> walk;
    for (int k = 0; k < 8; ++k) walk.push_back(K(share(Num("walk", k))));
    test.Effect("HERO_TEST_WALK_SLOW", 8 * 320, LAYER_HERO, walk);
    std::vector<SKey> both;
    for (int k = 0; k < 8; ++k) both.push_back(K(share(Num("walk", k)), 0, 0, 255, true));
    test.Effect("HERO_TEST_WALK_LEFT_SLOW", 8 * 320, LAYER_HERO, both);
    CCanvas cross(8, 8);
    Draw(cross, [](cairo_t* cr) {
      // The bars cross at pixel (4, 3), which is also the anchor given below, so the centre of the
      // cross marks the point where the poses' feet should stand.
      cairo_rectangle(cr, 0, 3, 8, 1);
      cairo_rectangle(cr, 4, 0, 1, 8);
      Rgb(cr, 0xff00ff);
      cairo_fill(cr);
    });
    const SPicture& mark = test.Add("anchor.img", cross, AnchorAt(4, 3));
    test.Effect("HERO_TEST_ANCHOR", 800, {LAYER_HERO, LAYER_SPARKLE},
                {{K(share("stand_00.img")), K(share("idle_00.img"))}, {K(mark), K(mark)}});
  }
  test.Write("hero pose sheet");
  if (preview) test.Sheets(*preview, "hero_test", 3);
}

// The order matters: the folder is reset before pictures go in, the moves come first because later
// steps ask for their pictures by name, and the idles supply the resting picture. Effects and
// underlays must be in place before the set is written and its sheets are drawn.
void MakeHero(const fs::path& stage, const fs::path* preview) {
  ResetFolder(stage, kFolder);
  CCastSet set(stage, kFolder, "EFFECTS\\hero.effects");
  CHeroArt art(set);
  const SPicture& blank = set.Blank();

  MakeMoves(set, art);
  const SPicture& rest = MakeIdles(set, art, blank);
  // The sparkles of the birth, the win and the level-up.
  Pictures twinkle;
  for (int k = 0; k < 4; ++k) twinkle.push_back(&CrossTwinklePicture(set, Num("tw", k), 3.5 + 3 * k, 0xfff2a8));
  MakeBirth(set, art, rest, blank, twinkle);
  MakeWin(set, art, rest, blank, twinkle);
  MakeDeath(set, art, blank);
  MakeLevelUp(set, art, rest, blank, twinkle);
  MakePowerUps(set, blank);
  for (const char* e : {"HERO_BONUS_SHIELD", "HERO_BONUS_SHIELD_END", "HERO_BONUS_FIRE", "HERO_BONUS_FIRE_END",
                        "HERO_BONUS_JUMPER", "HERO_BONUS_JUMPER_END", "HERO_BONUS_EXTRALIFE"})
    set.SheetUnderlay(e, set.Get("walk_01.img"));
  set.Write("hero effects");
  if (preview) set.Sheets(*preview, "hero", 3);

  MakePoseSheet(stage, set, preview);
}

}  // namespace

int main(int argc, char** argv) { return RunGenerator(argc, argv, "gen_cast_hero STAGE_DIR [--preview DIR]", MakeHero); }
