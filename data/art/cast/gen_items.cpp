// Draws "EFFECTS\bonuses.effects": the ten power-up icons lying in their
// cells with appearing and vanishing, the three coins and their fades, the
// letters B O N U S on star badges with their end and word-complete effects,
// the sparkles of a new bonus and of the letters, and the blue magic fireball.
//
// usage: gen_cast_items STAGE_DIR [--preview DIR]
// Writes STAGE_DIR/game/GFX/EFFECTS/BONUSES/... and STAGE_DIR/others/EFFECTS/.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cast_common.h"

namespace {

using namespace cast;
using art::CCanvas;
using art::Ellipse;
using art::Rgb;
using art::RoundedRect;
using art::Shade;

// MakeItems hands this folder to both ResetFolder and the CCastSet, so the folder that is reset is
// the one the new pictures belong to. The two calls have to go on using the same constant.
const char* const kFolder = "GFX\\EFFECTS\\BONUSES\\";

// Timed by the item cells, the coins and the letters.
constexpr int kAppearMs = 1000, kVanishMs = 950, kSparkleMs = 550;
// Each length is its effect's key count times 50 ms: 20 keys make 1000, 19 make 950, 11 make 550
// and 37 make 1850. A length changed here without its loop in MakeItems no longer gives the 50 ms
// a key that the loops are laid out for.
constexpr int kFadeMs = 950, kWordMs = 1850;

// The key holds the address of the picture and not a copy, so the picture has to stay where it is
// until the set has been written. Pass references handed out by the set, not a temporary.
SKey K(const SPicture& p, int dx = 0, int dy = 0, int opacity = 255) {
  SKey k;
  k.picture = &p;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  return k;
}

// Same as K, but with the fill flag and a colour, white by default. MakeItems lays such a key over
// the body with the same picture and offset, so the white has exactly the outline of what it
// covers.
SKey Lit(const SPicture& p, int opacity, int dx = 0, int dy = 0, int rgb = 0xffffff) {
  SKey k = K(p, dx, dy, opacity);
  k.fill = true;
  k.rgb = rgb;
  return k;
}

// ---- the ten icons, each in a 28 x 28 box centred on (0, 0) ----

void Spring(cairo_t* cr) {
  // A green coil spring with an arrow shooting up out of it.
  cairo_move_to(cr, -6, 12);
  // Each turn climbs 4 units, first to the right and then back to the left. Turn 0 goes to (7, 8)
  // and (-7, 6), and turn 3 ends at (-7, -6), behind the foot of the arrow drawn later.
  for (int i = 0; i < 4; ++i) {
    cairo_line_to(cr, 7, 10 - i * 4 - 2);
    cairo_line_to(cr, -7, 10 - i * 4 - 4);
  }
  cairo_set_line_width(cr, 4.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Rgb(cr, art::Outline(0x4fd34a));
  // The path is kept for a second, thinner stroke in the light green. Width 4.2 under 2.2 leaves a
  // dark rim of 1 on both sides.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.2);
  Rgb(cr, 0x7fe36a);
  cairo_stroke(cr);
  // The plate reaches from y 10 to 14, the lower edge of the icon's box, and hides the open start
  // of the coil at y 12.
  RoundedRect(cr, -9, 10, 18, 4, 1.5);
  Part(cr, Mat(0x3f8f3a), 1.6, 1);
  cairo_move_to(cr, 0, -14);
  cairo_line_to(cr, 8, -5);
  cairo_line_to(cr, 3.5, -5);
  cairo_line_to(cr, 3.5, 0);
  cairo_line_to(cr, -3.5, 0);
  cairo_line_to(cr, -3.5, -5);
  cairo_line_to(cr, -8, -5);
  cairo_close_path(cr);
  Part(cr, Mat(0xffe04a), 2, 2);
}

void Shoe(cairo_t* cr) {
  // A running shoe dashing right, speed lines behind.
  for (int i = 0; i < 3; ++i) {
    // The lines are drawn before the shoe so that its heel lies over their right ends. They get
    // shorter downwards, ending at x -7, -8 and -9.
    cairo_move_to(cr, -14, -5 + i * 5);
    cairo_line_to(cr, -7 - i, -5 + i * 5);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Rgb(cr, 0xffffff);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, -6, -9);
  cairo_line_to(cr, 2, -9);
  cairo_curve_to(cr, 3, -4, 6, -2, 12, 0);
  cairo_curve_to(cr, 14.5, 1, 14.5, 6, 12, 6);
  cairo_line_to(cr, -7, 6);
  cairo_curve_to(cr, -8.5, 6, -9, 4, -8, -1);
  cairo_close_path(cr);
  Part(cr, Mat(0xff6a2a), 2, 2.5);
  // The sole comes after the upper and starts at y 4, so it covers the upper's lower outline at y
  // 6.
  RoundedRect(cr, -8, 4, 22, 4, 2);
  Part(cr, Mat(0xf8f4ec), 1.6, 1);
  // Laces and a bolt on the side.
  for (int i = 0; i < 3; ++i) {
    // The three laces are gathered in one path and stroked together after the loop. Each steps 2.5
    // right and 1.6 down, which follows the slope of the shoe's front.
    cairo_move_to(cr, -2 + i * 2.5, -6 + i * 1.6);
    cairo_line_to(cr, 1 + i * 2.5, -6 + i * 1.6);
  }
  cairo_set_line_width(cr, 1.2);
  Rgb(cr, 0xffffff);
  cairo_stroke(cr);
  cairo_move_to(cr, -2, -3);
  cairo_line_to(cr, -5, 2);
  cairo_line_to(cr, -2, 1.5);
  cairo_line_to(cr, -4, 5);
  cairo_set_line_width(cr, 1.4);
  Rgb(cr, 0xffe04a);
  cairo_stroke(cr);
}

// Positions are multiples of r, so the parts keep together at another radius, while the line
// widths and the spark size are fixed. The fuse is drawn first so that the body covers its root.
void BombShape(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x + r * 0.2, y - r * 0.95);
  cairo_curve_to(cr, x + r * 0.5, y - r * 1.5, x + r * 0.9, y - r * 1.6, x + r * 1.1, y - r * 1.35);
  cairo_set_line_width(cr, 1.3);
  Rgb(cr, 0x8a6a3a);
  cairo_stroke(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  Part(cr, Mat(0x343a52), 2, 2);
  cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.28, 0, 2 * kPi);
  Fill(cr, 0xc8d0ff, 0.8);
  // The spark sits on the end point of the fuse curve. With r 5.8 at (0, -3.5) that is about (6.4,
  // -11.3), so a change to the curve's end has to be made here as well.
  Twinkle(cr, x + r * 1.1, y - r * 1.35, 2.4, 0xffc640);
}

void ThreeBombs(cairo_t* cr) {
  BombShape(cr, -6, 7, 5.8);
  BombShape(cr, 6.5, 7, 5.8);
  // The upper bomb is drawn last so that it overlaps the two below and the three read as a pile.
  BombShape(cr, 0, -3.5, 5.8);
  art::Font(cr, 9, true);
  cairo_move_to(cr, 4, -7);
  cairo_text_path(cr, "x3");
  cairo_set_line_width(cr, 2.4);
  Rgb(cr, 0x7a1010);
  // The outline is stroked before the letters are filled. The fill then covers the inner half of
  // the stroke, which leaves 1.2 of dark red around the strokes of the text.
  cairo_stroke_preserve(cr);
  Rgb(cr, 0xffe04a);
  cairo_fill(cr);
}

void Shield(cairo_t* cr) {
  cairo_move_to(cr, 0, -13);
  cairo_curve_to(cr, 4, -10, 8, -10, 11, -10);
  cairo_curve_to(cr, 11, 2, 7, 9, 0, 13);
  cairo_curve_to(cr, -7, 9, -11, 2, -11, -10);
  cairo_curve_to(cr, -8, -10, -4, -10, 0, -13);
  cairo_close_path(cr);
  Part(cr, Mat(0x2f86ff), 2, 3);
  // The inner line is a smaller outline with its own numbers, not a scaled copy, so a change to
  // the shield's outer curve has to be carried over by hand.
  cairo_move_to(cr, 0, -9.5);
  cairo_curve_to(cr, 3, -7.5, 5.5, -7.5, 7.8, -7.5);
  cairo_curve_to(cr, 7.8, 1, 5, 6, 0, 9);
  cairo_curve_to(cr, -5, 6, -7.8, 1, -7.8, -7.5);
  cairo_curve_to(cr, -5.5, -7.5, -3, -7.5, 0, -9.5);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 1.4);
  Rgb(cr, 0xdff2ff);
  cairo_stroke(cr);
  // A star in the middle.
  cairo_move_to(cr, 0, -6);
  // Ten points, 36 degrees apart, alternate between the outer radius 5.5 and the inner 2.4. Point
  // 0 is the move_to above at y -6, which is -5.5 less the shift of 0.5, so a new outer radius has
  // to be put there too.
  for (int i = 1; i < 10; ++i) {
    double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 2.4 : 5.5;
    cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r - 0.5);
  }
  cairo_close_path(cr);
  Flat(cr, 0xfff2a0, 0x8a6a10, 1.0);
}

void Wand(cairo_t* cr) {
  // A wand with a star, and blue fire drops falling from it.
  Capsule(cr, -10, 11, 3, -3, 3.6);
  Part(cr, Mat(0x5a3a8a), 1.6, 1);
  // The white tip starts at the same end with the same width and runs along the same slope for
  // about a fifth of the stick, so it covers that end without showing a step.
  Capsule(cr, -10, 11, -7.5, 8.3, 3.6);
  Fill(cr, 0xffffff);
  cairo_move_to(cr, 5, -13);
  for (int i = 1; i < 10; ++i) {
    double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 3.2 : 7.5;
    cairo_line_to(cr, 5 + std::cos(a) * r, -6 + std::sin(a) * r);
  }
  cairo_close_path(cr);
  Part(cr, Mat(0xffd23f), 2, 2);
  for (int i = 0; i < 3; ++i) {
    // The drops sit at x 2, 6.5 and 11, the middle one 4 lower than its neighbours. Each hangs
    // from a point 5 above its y and ends 2.5 below it.
    double x = 2 + i * 4.5, y = 4 + (i % 2) * 4;
    cairo_move_to(cr, x, y - 5);
    cairo_curve_to(cr, x + 2.8, y - 1, x + 2.8, y + 2.5, x, y + 2.5);
    cairo_curve_to(cr, x - 2.8, y + 2.5, x - 2.8, y - 1, x, y - 5);
    cairo_close_path(cr);
    Part(cr, MatOutlined(0x4aa8ff, 0x103a8a), 1.4, 1);
  }
}

void Snowflake(cairo_t* cr) {
  Glow(cr, 0, 0, 14, 0xaee8ff, 0.6);
  // The whole flake is traced twice, wide and blue first, then thin and nearly white. Finishing
  // one arm before the next would lay dark edges over the light strokes where the arms meet in the
  // centre.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 6; ++i) {
      double a = i * kPi / 3 - kPi / 2;
      double c = std::cos(a), s = std::sin(a);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, c * 12, s * 12);
      for (double d : {5.5, 8.5}) {
        // Two twigs leave each arm at 5.5 and 8.5 from the centre, the outer pair shorter.
        // Comparing d with 5.5 exactly is sound here because d is copied from that very literal.
        double bx = c * d, by = s * d, k = d == 5.5 ? 3.2 : 2.4;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(a + 0.8) * k, by + std::sin(a + 0.8) * k);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(a - 0.8) * k, by + std::sin(a - 0.8) * k);
      }
    }
    cairo_set_line_width(cr, pass ? 1.6 : 3.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Rgb(cr, pass ? 0xf2fbff : 0x2a6fb8);
    cairo_stroke(cr);
  }
  cairo_arc(cr, 0, 0, 2.4, 0, 2 * kPi);
  Flat(cr, 0xffffff, 0x2a6fb8, 1.2);
}

void FireIcon(cairo_t* cr) {
  // s scales the flame but the base lies at 13 * s - 1, so a smaller flame also ends higher: 12
  // for s 1.0 and about 7.8 for 0.68. With lw 0 the flame is filled flat and the outline colour
  // goes unused.
  auto tongue = [&](double s, int rgb, int outline, double lw) {
    cairo_move_to(cr, 0, 13 * s - 1);
    cairo_curve_to(cr, -10 * s, 12 * s, -11 * s, 2 * s, -6 * s, -4 * s);
    cairo_curve_to(cr, -5 * s, -1 * s, -3 * s, 0, -2.5 * s, 1 * s);
    cairo_curve_to(cr, -4 * s, -6 * s, -1 * s, -11 * s, 2 * s, -14 * s);
    cairo_curve_to(cr, 2 * s, -8 * s, 6 * s, -6 * s, 7 * s, -9 * s);
    cairo_curve_to(cr, 12 * s, -2 * s, 11 * s, 11 * s, 0, 13 * s - 1);
    cairo_close_path(cr);
    if (lw > 0)
      Part(cr, MatOutlined(rgb, outline), lw, 2.5);
    else
      Fill(cr, rgb);
  };
  tongue(1.0, 0xf0401c, 0x6a0e06, 2);
  tongue(0.68, 0xff9a1f, 0, 0);
  cairo_save(cr);
  // At s 0.38 the base would end at about 3.9. Moving down by 3 brings it to 6.9, close to the
  // base of the orange flame, so the core sits low in the fire.
  cairo_translate(cr, 0, 3);
  tongue(0.38, 0xffea6a, 0, 0);
  cairo_restore(cr);
}

void MagnetIcon(cairo_t* cr) {
  cairo_save(cr);
  cairo_rotate(cr, -0.5);
  // With y pointing down, the angles from pi to 2 pi run over the top, so the arc makes the bend
  // of the horseshoe and the lines after it make the legs.
  cairo_arc(cr, 0, -1, 10, kPi, 2 * kPi);
  cairo_line_to(cr, 10, 10);
  cairo_line_to(cr, 4.5, 10);
  cairo_line_to(cr, 4.5, -1);
  // The inner bend has to run backwards over the top to the left leg. A plain cairo_arc from 0 to
  // pi would go round the bottom and close off the opening.
  cairo_arc_negative(cr, 0, -1, 4.5, 0, kPi);
  cairo_line_to(cr, -4.5, 10);
  cairo_line_to(cr, -10, 10);
  cairo_close_path(cr);
  Part(cr, Mat(0xe8353b), 2, 3);
  // The steel tips are as wide as the legs, 10 - 4.5 = 5.5, and reach y 10.5, half a unit past the
  // red ends, so no red shows below them.
  cairo_rectangle(cr, -10, 5, 5.5, 5.5);
  cairo_rectangle(cr, 4.5, 5, 5.5, 5.5);
  Flat(cr, 0xe6ecf5, 0x4a5468, 1.6);
  cairo_restore(cr);
  // Pull lines.
  for (int i = 0; i < 3; ++i) {
    // Drawn after the restore, so the lines do not share the magnet's tilt. Radii 4, 6.6 and 9.2
    // go with opacities 0.9, 0.65 and 0.4. The stroke inside the loop empties the path, otherwise
    // a line would join one arc to the next.
    cairo_arc(cr, 8, 9, 4 + i * 2.6, -0.2, 1.6);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0xffffff, 0.9 - i * 0.25);
    cairo_stroke(cr);
  }
}

void UpArrow(cairo_t* cr) {
  cairo_arc(cr, 0, 0, 13, 0, 2 * kPi);
  Part(cr, Mat(0x3fbf4a), 2, 3);
  for (int i = 0; i < 2; ++i) {
    // The chevrons have their tips at y -8 and -1, and the lower one is drawn second.
    double y = -1 + i * 7;
    cairo_move_to(cr, -7.5, y + 1);
    cairo_line_to(cr, 0, y - 7);
    cairo_line_to(cr, 7.5, y + 1);
    cairo_line_to(cr, 4.5, y + 4);
    cairo_line_to(cr, 0, y - 0.8);
    cairo_line_to(cr, -4.5, y + 4);
    cairo_close_path(cr);
    Part(cr, MatOutlined(0xffe04a, 0x7a5a06), 1.4, 1.2);
  }
}

void Heart(cairo_t* cr) {
  cairo_move_to(cr, 0, 12);
  cairo_curve_to(cr, -5, 7, -13, 3, -13, -4);
  cairo_curve_to(cr, -13, -10, -6, -12, 0, -6);
  cairo_curve_to(cr, 6, -12, 13, -10, 13, -4);
  cairo_curve_to(cr, 13, 3, 5, 7, 0, 12);
  cairo_close_path(cr);
  Part(cr, Mat(0xf0304a), 2, 3);
  Ellipse(cr, -6.5, -5.5, 2.6, 1.8);
  Fill(cr, 0xffd0d8, 0.9);
  art::Font(cr, 10, true);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "+1", &e);
  // Half the advance width to the left of 0 centres the text. The font has to be set before the
  // extents are taken, or they would measure another size than the one drawn.
  cairo_move_to(cr, -e.x_advance / 2, 4);
  cairo_text_path(cr, "+1");
  cairo_set_line_width(cr, 2.2);
  Rgb(cr, 0x7a0f1c);
  cairo_stroke_preserve(cr);
  Rgb(cr, 0xffffff);
  cairo_fill(cr);
}

// One row makes a plain icon, four growing sizes, a glow and three effects in MakeItems. The
// effect name and the stem must both differ from row to row, as effects and picture files are
// named from them.
struct SBonus {
  const char* effect;  // "BONUS_JUMPER" and its _BORN, _END
  // Start of the picture names: "jumper" gives "jumper.img", "jumper_glow.img" and the numbered
  // "jumper_s" pictures. The preview asks for the first of these by name.
  const char* stem;
  // Draws around (0, 0); Icon has already set the place and the scale, so a drawing has to leave
  // both alone or restore them.
  void (*draw)(cairo_t*);
  int glow;
};

const SBonus kBonuses[10] = {
    {"BONUS_JUMPER", "jumper", Spring, 0x9cff8a},      {"BONUS_FASTER", "faster", Shoe, 0xffc27a},
    {"BONUS_3BOMBS", "bombs3", ThreeBombs, 0xffe9a0},   {"BONUS_SHIELD", "shield", Shield, 0x9fdcff},
    {"BONUS_MAGIC", "magic", Wand, 0xc9a7ff},           {"BONUS_FREEZE", "freeze", Snowflake, 0xbff0ff},
    {"BONUS_FIRE", "fire", FireIcon, 0xffa060},         {"BONUS_MAGNET", "magnet", MagnetIcon, 0xff9aa0},
    {"BONUS_LEVELUP", "levelup", UpArrow, 0xfff08a},    {"BONUS_EXTRALIFE", "extralife", Heart, 0xff9ab8},
};

// The icon at a scale, in a 32 x 32 picture whose anchor is the middle of
// the cell's bottom line: the icon floats in the middle of its cell.
const SPicture& Icon(CCastSet& set, const SBonus& b, const std::string& file, double scale) {
  CCanvas c(32, 32);
  Draw(c, [&](cairo_t* cr) {
    // Moving to the middle before scaling keeps the icon centred at every size. The other way
    // round, a scale of 0.5 would put the centre at (8, 8).
    cairo_translate(cr, 16, 16);
    cairo_scale(cr, scale, scale);
    b.draw(cr);
  });
  // The anchor does not depend on the scale, so the middle stays 16 above it while the icon grows
  // or shrinks. The sparkles in MakeItems use dy -16 to meet that middle.
  return set.Add(file, c, AnchorAt(16, 32));
}

const SPicture& GlowPicture(CCastSet& set, const std::string& file, int rgb, double r) {
  CCanvas c(44, 44);
  Draw(c, [&](cairo_t* cr) {
    // A wide coloured glow with a smaller white core over it: a radius of 19 gives a core of about
    // 10.5. The centre is 22 from each side of the canvas, so a radius beyond 22 would be cut off.
    Glow(cr, 22, 22, r, rgb, 0.85);
    Glow(cr, 22, 22, r * 0.55, 0xffffff, 0.35);
  });
  // 38 - 22 puts the glow's centre 16 above the anchor, the same height as the middle of the icon,
  // so both can be keyed with the same offset.
  return set.Add(file, c, AnchorAt(22, 38));
}

// ---- coins ----

struct SCoin {
  const char* effect;
  const char* stem;
  // Base colour of the material; CoinPicture takes the rim, the ring and the stamped star from the
  // shades that Mat makes of it.
  int metal;
  // Radius on the 24 x 24 canvas. The centre is placed at 23 - r, so coins of different size stand
  // on the same line: 13.5 for the largest and 15.5 for the smallest.
  double r;
};
const SCoin kCoins[3] = {{"BONUS_COIN1", "coin1", 0xffc21a, 9.5},
                         {"BONUS_COIN2", "coin2", 0xc9d3e2, 8.5},
                         {"BONUS_COIN3", "coin3", 0xd88a4a, 7.5}};

// A coin turned `turn` of a half turn: full face at 0, edge on at 0.5.
const SPicture& CoinPicture(CCastSet& set, const SCoin& coin, const std::string& file, double turn) {
  CCanvas c(24, 24);
  Draw(c, [&](cairo_t* cr) {
    // Width of the face as a share of its height. The absolute value keeps it positive in the
    // second half of the turn, and the floor of 0.14 leaves a sliver when the coin is edge on,
    // where the cosine would give 0.
    double w = std::max(0.14, std::abs(std::cos(turn * kPi)));
    double cy = 23 - coin.r;
    SMaterial m = Mat(coin.metal);
    // The rim seen as a thin band when the coin turns.
    double edge = std::sin(turn * kPi) * 2.2;
    // The rim is drawn before the face and shifted right by up to 2.2, at turn 0.5. Face on, the
    // shift is 0 and the rim is left out because the face would hide it.
    if (std::abs(edge) > 0.2) {
      Ellipse(cr, 12 + edge, cy, coin.r * w, coin.r);
      Flat(cr, m.shadow, m.outline, 2);
    }
    Ellipse(cr, 12, cy, coin.r * w, coin.r);
    Part(cr, m, 2, 2);
    // A narrow coin has no room for the ring and the star. Of the eight pictures made with turns k
    // / 8, this drops them from k = 4 alone, where w is 0.14; its neighbours have 0.38.
    if (w > 0.3) {
      Ellipse(cr, 12, cy, (coin.r - 3) * w, coin.r - 3);
      cairo_set_line_width(cr, 1.0);
      Rgb(cr, m.shadow);
      cairo_stroke(cr);
      // A star stamped on the face.
      cairo_save(cr);
      cairo_translate(cr, 12, cy);
      // Squeezes the star by the same share as the coin. The points are fixed in the path as they
      // are added, so the fill after the restore still gets the narrow star.
      cairo_scale(cr, w, 1);
      cairo_move_to(cr, 0, -coin.r * 0.45);
      for (int i = 1; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.2 : 0.45) * coin.r;
        cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
      }
      cairo_close_path(cr);
      cairo_restore(cr);
      Fill(cr, m.light);
    }
    // The shine.
    cairo_move_to(cr, 12 - coin.r * w * 0.55, cy - coin.r * 0.25);
    cairo_line_to(cr, 12 - coin.r * w * 0.2, cy - coin.r * 0.65);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Rgb(cr, 0xffffff, 0.9);
    cairo_stroke(cr);
  });
  return set.Add(file, c, AnchorFeet(24, 24));
}

// ---- letters ----

// A gold five-pointed star with the letter on it, turned `shine` 0 .. 1 of
// its sweep of light.
const SPicture& Badge(CCastSet& set, const std::string& file, const char* letter, double shine, double scale) {
  CCanvas c(36, 36);
  Draw(c, [&](cairo_t* cr) {
    // The lowest points of the star stand on the bottom row.
    cairo_translate(cr, 18, 21.4);
    cairo_scale(cr, scale, scale);
    // The lower points lie 16.5 * sin(54 degrees) = 13.35 below the centre. At scale 1, 21.4 +
    // 13.35 plus half the 2.4 outline comes to about 35.95 of the 36 rows, so a larger star needs
    // a higher centre.
    const double outer = 16.5, inner = 9.2;
    auto star = [&](double o, double in) {
      for (int i = 0; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? in : o;
        if (i == 0)
          cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
        else
          cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
      }
      cairo_close_path(cr);
    };
    star(outer, inner);
    // A copy of the outline is taken before Part draws it, so the light can be clipped to the same
    // star later. The copy belongs to this function and is released with cairo_path_destroy below.
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Part(cr, Mat(0xffc21a), 2.4, 3);
    // The sweep of light, clipped to the star.
    if (shine >= 0) {
      // The clip has to end with this block, or the letter's disc and text would be cut to the
      // star as well.
      cairo_save(cr);
      cairo_append_path(cr, shape);
      cairo_clip(cr);
      // The slanted band crosses from x -22 to 22. At shine 0 and 1 it lies clear of the star, so
      // the light enters and leaves between pictures; at 1/3 it is centred near -7. A negative
      // shine gives the plain badge.
      double x = -22 + shine * 44;
      cairo_move_to(cr, x - 3, -18);
      cairo_line_to(cr, x + 2, -18);
      cairo_line_to(cr, x - 6, 18);
      cairo_line_to(cr, x - 11, 18);
      cairo_close_path(cr);
      Rgb(cr, 0xffffff, 0.55);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    cairo_path_destroy(shape);
    // A red disc under the letter keeps it readable.
    cairo_arc(cr, 0, 1.2, 8.2, 0, 2 * kPi);
    Part(cr, Mat(0xe5383b), 1.6, 2);
    art::Font(cr, 13, true);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter, &e);
    // Centres the inked box of the letter and not its advance, so letters of different shape sit
    // equally in the disc. The 1.2 is the y of the disc's centre and has to move with it.
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2 + 1.2);
    cairo_text_path(cr, letter);
    cairo_set_line_width(cr, 2.2);
    Rgb(cr, 0x5a0a0a);
    cairo_stroke_preserve(cr);
    Rgb(cr, 0xffffff);
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorFeet(36, 36));
}

// ---- the magic fireball ----

const SPicture& BlueFireball(CCastSet& set, const std::string& file, int k) {
  CCanvas c(24, 40);
  Draw(c, [&](cairo_t* cr) {
    // Built from the frame number, so the four frames get different flames and sparks. The calls
    // below share one sequence, so an extra call changes what comes after it.
    CRandom rnd(31 + k);
    const double cx = 12, cy = 31;
    Glow(cr, cx, cy, 12, 0x6ab8ff, 0.7);
    // Ragged flames streaming up behind the falling head.
    for (int layer = 0; layer < 3; ++layer) {
      const int colours[3] = {0x2a5cff, 0x5aa8ff, 0xd8f4ff};
      // The three layers shrink to 1.0, 0.7 and 0.4 around the same centre, dark blue outside and
      // nearly white inside.
      double s = 1.0 - layer * 0.3;
      cairo_move_to(cr, cx - 7 * s, cy);
      const int tongues = 3;
      for (int t = 0; t < tongues; ++t) {
        // Each tongue takes a third of the layer's width. In the outer layer they start at x 5,
        // 9.67 and 14.33, and the last one ends at 19.
        double x0 = cx - 7 * s + t * 14 * s / tongues, x1 = x0 + 14 * s / tongues;
        // The middle tongue is taller. Its most is 27 + 2 + 2 = 31, which is cy, so the highest
        // tip just reaches the top row. The k * pi / 2 in the sines makes one full wave over four
        // frames, so that part joins up when the effect repeats.
        double h = (t == 1 ? 27 : 18) * s + rnd.Range(-2, 2) + std::sin(k * kPi / 2 + t * 2) * 2;
        double sway = std::sin(k * kPi / 2 + t) * 1.5;
        cairo_curve_to(cr, x0, cy - h * 0.5, x0 + sway, cy - h * 0.8, (x0 + x1) / 2 + sway, cy - h);
        // A tongue ends 6 * s above the base and the next one rises from there, so the flames stay
        // joined and leave no gaps down to the head.
        cairo_curve_to(cr, (x0 + x1) / 2 + sway * 0.5, cy - h * 0.6, x1, cy - h * 0.35, x1, cy - 6 * s);
      }
      cairo_line_to(cr, cx + 7 * s, cy);
      // From 0 to pi the arc runs round the bottom, which gives the head its round lower half.
      cairo_arc(cr, cx, cy, 7 * s, 0, kPi);
      cairo_close_path(cr);
      if (layer == 0)
        Part(cr, MatOutlined(colours[0], 0x0a1a6a), 1.6, 2);
      else
        Fill(cr, colours[layer]);
    }
    cairo_arc(cr, cx, cy + 1, 3, 0, 2 * kPi);
    Fill(cr, 0xffffff);
    for (int i = 0; i < 3; ++i) {
      cairo_arc(cr, cx + rnd.Range(-8, 8), cy - rnd.Range(8, 30), 0.9, 0, 2 * kPi);
      Fill(cr, 0xbfe6ff);
    }
  });
  // The head reaches down to 31 + 7 = 38, so the anchor lies just under it.
  return set.Add(file, c, AnchorAt(12, 39));
}

// Pictures are added to the set and kept as references, keys are built from them, and the finished
// tracks go to set.Effect. Write comes after the last effect, and the preview sheets are made from
// the same set after that.
void MakeItems(const fs::path& stage, const fs::path* preview) {
  ResetFolder(stage, kFolder);
  CCastSet set(stage, kFolder, "EFFECTS\\bonuses.effects");
  const SPicture& blank = set.Blank();
  std::vector<const SPicture*> tw;
  // Glow sizes 3, 5.5, 8 and 10.5. The code below counts on this order: a rising index swells a
  // sparkle and a falling one shrinks it.
  for (int k = 0; k < 4; ++k) tw.push_back(&TwinklePicture(set, Num("tw", k), 3 + 2.5 * k, 0xfff2a8));

  // The bonuses in their cells: 28 x 28 icons floating in a soft glow.
  for (const SBonus& b : kBonuses) {
    std::string stem = b.stem;
    const SPicture& icon = Icon(set, b, stem + ".img", 1.0);
    std::vector<const SPicture*> grow;
    // The last size is larger than the icon itself: it is the overshoot shown just before the icon
    // settles at 1.0.
    const double scales[4] = {0.25, 0.5, 0.8, 1.18};
    for (int k = 0; k < 4; ++k) grow.push_back(&Icon(set, b, Num(stem + "_s", k), scales[k]));
    const SPicture& glow = GlowPicture(set, stem + "_glow.img", b.glow, 19);
    // Lying: bobbing gently, the glow breathing, a glint now and then.
    // 12 key frames of 100 ms.
    {
      std::vector<SKey> body, halo, glint;
      const int bob[12] = {0, -1, -2, -2, -3, -2, -2, -1, 0, 0, 0, 0};
      for (int i = 0; i < 12; ++i) {
        body.push_back(K(icon, 0, bob[i]));
        // 150 plus or minus 90: 240 at key 3 and 60 at key 9. One sine period fills the 12 keys,
        // so the breathing has no jump when the effect repeats.
        halo.push_back(K(glow, 0, 0, 150 + static_cast<int>(90 * std::sin(i * kPi / 6))));
        // Lit in keys 3 to 5, with key 6 at opacity 0. It adds bob[i] to its height so that it
        // stays on the icon: at key 4 the icon is 3 up and the glint is at -28.
        glint.push_back(i >= 3 && i < 7 ? K(*tw[i == 3 || i == 6 ? 0 : 1], 9, -25 + bob[i], i == 6 ? 0 : 255)
                                        : K(blank, 9, -25, 0));
      }
      // Layers and tracks are matched by position: the halo on the glow layer, the body on the
      // item layer and the glint one above it. Reorder both lists together.
      set.Effect(b.effect, 12 * 100, {LAYER_ITEM_GLOW, LAYER_ITEM, LAYER_ITEM + 1}, {halo, body, glint});
    }
    // Appearing: a sparkle swells and the icon pops out of it with a
    // white flash, overshoots and settles. 20 key frames of 50 ms.
    {
      std::vector<SKey> body, flash, halo, spark;
      for (int i = 0; i < 20; ++i) {
        // Keys 0 to 3 step through the four sizes, 4 and 5 hold the largest, and 6 to 8 fade it
        // through 175, 95 and 15.
        spark.push_back(i < 6 ? K(*tw[std::min(3, i)], 0, -16) : i < 9 ? K(*tw[3], 0, -16, 255 - (i - 5) * 80)
                                                                   : K(blank, 0, -16, 0));
        // Nothing until key 4, then the sizes 0.25, 0.5 and 0.8 for two keys each, 1.18 for three,
        // and the plain icon from key 13 on.
        const SPicture* p = i < 4 ? &blank : i < 6 ? grow[0] : i < 8 ? grow[1] : i < 10 ? grow[2] : i < 13 ? grow[3]
                                                                                                        : &icon;
        body.push_back(K(*p));
        // The white starts at 240 on the icon's first key and loses 30 a key, so it is gone at key
        // 12, just before the icon settles.
        flash.push_back(i < 4 ? K(blank) : Lit(*p, std::max(0, 240 - (i - 4) * 30)));
        // Rises by 25 a key from key 6 and reaches 150 at key 12. That is the opacity the lying
        // effect starts its halo with, so the change from one effect to the other does not show.
        halo.push_back(K(glow, 0, 0, i < 6 ? 0 : std::min(150, (i - 6) * 25)));
      }
      set.Effect(std::string(b.effect) + "_BORN", kAppearMs,
                 {LAYER_ITEM_GLOW, LAYER_ITEM, LAYER_ITEM + 1, LAYER_SPARKLE}, {halo, body, flash, spark});
    }
    // Vanishing: blinks, faster and faster, shrinks away into a twinkle.
    // 19 key frames of 50 ms.
    {
      std::vector<SKey> body, halo, spark;
      for (int i = 0; i < 19; ++i) {
        int opacity = 255;
        // Dim at keys 1 and 5 while the step is four, then at 7, 9 and 11 when it drops to two.
        if (i < 13) opacity = (i % (i < 7 ? 4 : 2)) == 1 ? 70 : 255;
        const SPicture* p = i < 13 ? &icon : i < 14 ? grow[2] : i < 15 ? grow[1] : i < 16 ? grow[0] : &blank;
        body.push_back(K(*p, 0, 0, opacity));
        halo.push_back(K(glow, 0, 0, std::max(0, 150 - i * 10)));
        // Runs the sparkle backwards from the largest size, tw[3] to tw[1] in keys 15 to 17. Key
        // 15 also shows the smallest icon, so the two overlap as one replaces the other.
        spark.push_back(i >= 15 && i < 18 ? K(*tw[18 - i], 0, -16, 255) : K(blank, 0, -16, 0));
      }
      set.Effect(std::string(b.effect) + "_END", kVanishMs, {LAYER_ITEM_GLOW, LAYER_ITEM, LAYER_SPARKLE},
                 {halo, body, spark});
    }
  }

  // Coins: gold, silver and bronze by value, spinning; fading out they
  // blink and twinkle away.
  for (const SCoin& coin : kCoins) {
    std::vector<const SPicture*> spin;
    // Eight steps of a half turn are enough, since a coin turned by half shows its full face
    // again. k / 8 stops at 0.875 because 1.0 would repeat the first picture.
    for (int k = 0; k < 8; ++k) spin.push_back(&CoinPicture(set, coin, Num(coin.stem, k), k / 8.0));
    std::vector<SKey> keys;
    for (const SPicture* p : spin) keys.push_back(K(*p));
    set.Effect(coin.effect, 8 * 80, LAYER_COIN, keys);
    std::vector<SKey> body, spark;
    for (int i = 0; i < 19; ++i) {
      // Dim at keys 1 and 5, then at 9, 11, 13 and 15. Between the blinks the opacity falls by 8 a
      // key, down to 143 at key 14, and from key 16 it is 0.
      int opacity = i < 16 ? ((i % (i < 8 ? 4 : 2)) == 1 ? 60 : 255 - i * 8) : 0;
      body.push_back(i < 17 ? K(*spin[i % 8], 0, 0, opacity) : K(blank, 0, 0, 0));
      // The height follows the radius so that the sparkle sits on the coin's middle: 9.5 gives -10
      // and 7.5 gives -8. The last sparkle key, 17, has opacity 0.
      spark.push_back(i >= 14 && i < 18 ? K(*tw[std::min(3, i - 14)], 0, -static_cast<int>(coin.r) - 1,
                                            i == 17 ? 0 : 255)
                                        : K(blank, 0, -10, 0));
    }
    set.Effect(std::string(coin.effect) + "_DISAPPEAR", kFadeMs, {LAYER_COIN, LAYER_SPARKLE}, {body, spark});
  }

  // The letters of the bonus word on gold star badges.
  const char* letters[5] = {"B", "O", "N", "U", "S"};
  for (int l = 0; l < 5; ++l) {
    std::string stem = std::string("letter_") + letters[l];
    std::vector<const SPicture*> shine;
    for (int k = 0; k < 4; ++k) shine.push_back(&Badge(set, Num(stem, k), letters[l], k / 3.0, 1.0));
    const SPicture& plain = Badge(set, stem + ".img", letters[l], -1, 1.0);
    const SPicture& big = Badge(set, stem + "_big.img", letters[l], -1, 1.12);
    std::string name = std::string("BONUS_BONUS_") + letters[l];
    // On the field and in its place: a sweep of light now and then, a bob.
    // 12 key frames of 100 ms.
    {
      std::vector<SKey> keys;
      const int bob[12] = {0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0};
      // The first four keys carry the sweep and the other eight show the plain badge, so the light
      // passes once in 1.2 s.
      for (int i = 0; i < 12; ++i) keys.push_back(K(i < 4 ? *shine[i] : plain, 0, bob[i]));
      set.Effect(name, 12 * 100, LAYER_LETTER, keys);
    }
    // Fading on the field: blinks out. 19 key frames of 50 ms.
    {
      std::vector<SKey> keys;
      for (int i = 0; i < 19; ++i) {
        // Dim at keys 1, 5, 9, 11, 13 and 15. The bright keys lose 10 each, so key 16 is at 95
        // before the letter goes out at 17.
        int opacity = i < 17 ? ((i % (i < 9 ? 4 : 2)) == 1 ? 50 : 255 - i * 10) : 0;
        keys.push_back(i < 18 ? K(plain, 0, 0, opacity) : K(blank, 0, 0, 0));
      }
      set.Effect(name + "_END", kFadeMs, LAYER_LETTER, keys);
    }
    // The word complete: each letter hops in turn (a wave along the word),
    // flashes, swells and bursts. 37 key frames of 50 ms.
    {
      std::vector<SKey> body, flash;
      for (int i = 0; i < 37; ++i) {
        // Each letter starts two keys, or 100 ms, after the one before it. The hop is half a sine
        // over eight keys and peaks at 12 px when t is 4; the last letter hops in keys 8 to 15.
        int t = i - l * 2;
        int dy = t >= 0 && t < 8 ? -static_cast<int>(std::sin(t * kPi / 8) * 12) : 0;
        // A second, lower wave starts 12 keys after the first. A letter's first hop lasts eight
        // keys, so its two hops do not overlap, and the last letter lands at key 28, where the
        // whitening begins.
        int t2 = i - 12 - l * 2;
        dy += t2 >= 0 && t2 < 8 ? -static_cast<int>(std::sin(t2 * kPi / 8) * 8) : 0;
        // Whitening from 1.4 s, swelling, and gone in a flash at 1.7 s.
        const SPicture* p = i < 30 ? (i % 4 < 2 ? &plain : shine[i % 4]) : i < 34 ? &big : &blank;
        body.push_back(K(*p, 0, dy));
        if (i >= 28 && i < 35) {
          // Rises by 39 a key from 60 at key 28 to 255 at key 33. At key 34 the body is already
          // blank, and the big badge in white at 90 is the afterglow.
          int white = i < 34 ? 60 + (i - 28) * 39 : 90;
          flash.push_back(Lit(i < 30 ? *p : big, white, 0, dy));
        } else {
          flash.push_back(K(blank, 0, dy, 0));
        }
      }
      set.Effect(name + "_COLLECT", kWordMs, {LAYER_LETTER, LAYER_LETTER + 1}, {body, flash});
    }
  }
  // Twinkles round a letter lying in the field, and round the letters of
  // the complete word (a ring of stars bursting at the end).
  {
    std::vector<SKey> a, b, c;
    const int spots[3][2] = {{-12, -28}, {13, -20}, {-6, -6}};
    for (int i = 0; i < 12; ++i) {
      // Shows a sparkle for four of the twelve keys, in sizes 0, 1, 1, 0. Phases 0, 4 and 8 place
      // the three spots so that exactly one is lit at a time: the first, then the third, then the
      // second.
      auto at = [&](int s, int phase) {
        int t = (i + phase) % 12;
        return t < 4 ? K(*tw[t < 2 ? t : 3 - t], spots[s][0], spots[s][1], 255) : K(blank, spots[s][0], spots[s][1], 0);
      };
      a.push_back(at(0, 0));
      b.push_back(at(1, 4));
      c.push_back(at(2, 8));
    }
    set.Effect("BONUS_BONUS_BORN", 12 * 90, {LAYER_SPARKLE, LAYER_SPARKLE, LAYER_SPARKLE}, {a, b, c});
  }
  {
    const int n = 37, rays = 6;
    std::vector<std::vector<SKey>> ring(rays);
    std::vector<int> layers(rays, LAYER_SPARKLE);
    for (int r = 0; r < rays; ++r)
      for (int i = 0; i < n; ++i) {
        double a = r * 2 * kPi / rays + i * 0.16;
        // The ring keeps a radius of 20 up to key 29, then opens by 7 a key to 62 at key 35, while
        // the opacity falls by 40 a key.
        double radius = i < 30 ? 20 : 20 + (i - 29) * 7;
        // Dividing and multiplying by 2 makes x even and rounds toward 0, so 17 becomes 16 and -17
        // becomes -16. The 0.8 flattens the ring into an ellipse around a centre 18 above the
        // anchor.
        int x = static_cast<int>(std::cos(a) * radius) / 2 * 2, y = -18 + static_cast<int>(std::sin(a) * radius * 0.8);
        int opacity = i < 30 ? 255 : std::max(0, 255 - (i - 29) * 40);
        // Neighbouring stars and successive keys alternate between two sizes, which makes the ring
        // flicker. From key 30 the offset of 2 selects the two larger sizes for the burst.
        ring[r].push_back(i < 36 ? K(*tw[(i + r) % 2 + (i >= 30 ? 2 : 0)], x, y, opacity) : K(blank, x, y, 0));
      }
    set.Effect("BONUS_BONUS_COLLECT", kWordMs, layers, ring);
  }

  // A new bonus: a ring of sparkles bursts out of its cell. 11 key frames of 50 ms.
  {
    const int rays = 8, n = 11;
    // Track 0 is the sparkle in the middle of the cell, which is why ray r is stored at r + 1 and
    // the layer list has rays + 1 entries.
    std::vector<std::vector<SKey>> layers(rays + 1);
    for (int i = 0; i < n; ++i) {
      layers[0].push_back(i < 4 ? K(*tw[3 - i / 2], 0, -16, 255) : K(blank, 0, -16, 0));
      for (int r = 0; r < rays; ++r) {
        double a = r * 2 * kPi / rays + 0.3;
        double radius = 4 + i * 2.4;
        // The rays go from 4 to 25.6 px away between keys 0 and 9, around the same -16 that the
        // icons are centred on. x is made even as in the ring above.
        int x = static_cast<int>(std::cos(a) * radius) / 2 * 2, y = -16 + static_cast<int>(std::sin(a) * radius);
        layers[r + 1].push_back(i < 10 ? K(*tw[r % 2 ? 0 : 1], x, y, i < 6 ? 255 : 255 - (i - 5) * 50)
                                       : K(blank, x, y, 0));
      }
    }
    set.Effect("EFFECTS_BONUSES_BORN", kSparkleMs, std::vector<int>(rays + 1, LAYER_SPARKLE), layers);
  }
  // The magic bonus's blue fireball falling on the monsters.
  {
    std::vector<SKey> keys;
    for (int k = 0; k < 4; ++k) keys.push_back(K(BlueFireball(set, Num("magic_ball", k), k)));
    set.Effect("EFFECTS_BONUS_MAGIC", 4 * 70, LAYER_SHOT, keys);
  }
  set.Write("bonus effects");
  if (preview) {
    set.Sheets(*preview, "bonuses", 3);
    std::vector<std::string> icons;
    for (const SBonus& b : kBonuses) icons.push_back(std::string(b.stem) + ".img");
    set.Catalogue(*preview, "bonus_icons", icons, 4);
    // These names must match what Num and the badge names produced above. A coin or frame that is
    // renamed or dropped there has to be changed here too.
    std::vector<std::string> small = {"coin1_00.img", "coin1_02.img", "coin2_00.img", "coin3_00.img", "coin3_03.img"};
    for (const char* l : letters) small.push_back(std::string("letter_") + l + ".img");
    small.push_back("magic_ball_00.img");
    set.Catalogue(*preview, "coins_letters", small, 4);
  }
}

}  // namespace

int main(int argc, char** argv) { return RunGenerator(argc, argv, "gen_cast_items STAGE_DIR [--preview DIR]", MakeItems); }
