// Draws "EFFECTS\bombs.effects": the five bombs lying in their cells,
// appearing, vanishing, carried over the hero's head and flying, the
// explosion and the smoke puffs of the flying bombs.
//
//   1 the plain bomb: bursts on the first thing it hits;
//   2 the bouncer: a striped rubber ball, bursts on the third bounce;
//   3 the glider: winged, skims low along a line;
//   4 the rocket: flies straight at the nearest monster (a target mark);
//   5 the time bomb: a clock face; bursts after four seconds.
//
// usage: gen_cast_bombs STAGE_DIR [--preview DIR]
// Writes STAGE_DIR/game/GFX/EFFECTS/BOMBS/... and STAGE_DIR/others/EFFECTS/.
#include <algorithm>
#include <cmath>
#include <cstdint>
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

const char* const kFolder = "GFX\\EFFECTS\\BOMBS\\";

// Timed by the item cells, the explosion, the smoke and the time bomb.
constexpr int kAppearMs = 1000, kVanishMs = 950, kBlastMs = 550, kSmokeMs = 250, kTimeBombMs = 4000;
// The carried bomb's slot is 32 px above the hero's feet; the bomb rests
// on his raised hands, 41 px above them.
constexpr int kCarryBottom = -41 + 32;

SKey K(const SPicture& p, int dx = 0, int dy = 0, int opacity = 255, bool mirrored = false) {
  SKey k;
  k.picture = &p;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  k.mirrored = mirrored;
  return k;
}

SKey Lit(const SPicture& p, int opacity, int dx = 0, int dy = 0) {
  SKey k = K(p, dx, dy, opacity);
  k.fill = true;
  return k;
}

// ---- the bombs, facing right, centred on (0, 0) in a 28 x 28 box ----

void Fuse(cairo_t* cr, double x, double y, double spark) {
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + 1.5, y - 3, x + 4, y - 3.5, x + 5, y - 2.5);
  cairo_set_line_width(cr, 1.6);
  Rgb(cr, 0x8a6a3a);
  cairo_stroke(cr);
  if (spark > 0) {
    Twinkle(cr, x + 5.2, y - 2.6, 2.5 + spark * 2, 0xffc640);
    cairo_arc(cr, x + 5.2, y - 2.6, 1.2, 0, 2 * kPi);
    Fill(cr, 0xffffff);
  }
}

void RoundBomb(cairo_t* cr, double turn, double spark, int body) {
  cairo_save(cr);
  cairo_rotate(cr, turn);
  cairo_arc(cr, 0, 1.5, 9.5, 0, 2 * kPi);
  Part(cr, Mat(body), 2, 3);
  Ellipse(cr, -3.5, -2.5, 2.6, 1.8);
  Fill(cr, 0xd8e0ff, 0.8);
  RoundedRect(cr, -3, -10, 6, 3.6, 1);
  Part(cr, Mat(0xd9a032), 1.4, 1);
  Fuse(cr, 0, -10, spark);
  cairo_restore(cr);
}

void Bouncer(cairo_t* cr, double turn, double spark) {
  cairo_save(cr);
  cairo_rotate(cr, turn);
  cairo_arc(cr, 0, 1.5, 9.5, 0, 2 * kPi);
  cairo_path_t* ball = cairo_copy_path(cr);
  Part(cr, Mat(0xe8353b), 2, 3);
  // White bands round the ball, clipped to it.
  cairo_save(cr);
  cairo_append_path(cr, ball);
  cairo_clip(cr);
  for (int s = -1; s <= 1; s += 2) {
    Ellipse(cr, s * 9, 1.5, 4.5, 11);
    cairo_set_line_width(cr, 2.6);
    Rgb(cr, 0xfff4ec);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  cairo_append_path(cr, ball);
  cairo_set_line_width(cr, 2);
  Rgb(cr, art::Outline(0xe8353b));
  cairo_stroke(cr);
  cairo_path_destroy(ball);
  Ellipse(cr, -3.5, -3, 2.4, 1.6);
  Fill(cr, 0xffffff, 0.85);
  RoundedRect(cr, -3, -10, 6, 3.6, 1);
  Part(cr, Mat(0xd9a032), 1.4, 1);
  Fuse(cr, 0, -10, spark);
  cairo_restore(cr);
}

// Winged, with tail fins; `flap` 0 .. 1 lifts the wings.
void Glider(cairo_t* cr, double flap, double spark) {
  // Far wing.
  cairo_move_to(cr, -1, -3);
  cairo_curve_to(cr, -3, -9 - flap * 3, -8, -11 - flap * 3, -11, -10 - flap * 3);
  cairo_curve_to(cr, -8, -6, -5, -3, -3, -1);
  cairo_close_path(cr);
  Part(cr, Mat(0xd8e8f8), 1.6, 1);
  // Body: a fat torpedo.
  cairo_move_to(cr, -11, 1);
  cairo_curve_to(cr, -11, -6, -4, -8, 2, -8);
  cairo_curve_to(cr, 9, -8, 12.5, -3, 12.5, 1);
  cairo_curve_to(cr, 12.5, 5, 9, 9, 2, 9);
  cairo_curve_to(cr, -4, 9, -11, 7, -11, 1);
  cairo_close_path(cr);
  Part(cr, Mat(0x2aa0e0), 2, 3);
  // Tail fins and a band.
  cairo_move_to(cr, -9, -4);
  cairo_line_to(cr, -14, -8);
  cairo_line_to(cr, -13, -1);
  cairo_close_path(cr);
  cairo_move_to(cr, -9, 5);
  cairo_line_to(cr, -14, 9);
  cairo_line_to(cr, -13, 2);
  cairo_close_path(cr);
  Part(cr, Mat(0xffd23f), 1.6, 1);
  cairo_rectangle(cr, 5, -7.5, 2.4, 16);
  Fill(cr, 0xffd23f);
  Ellipse(cr, 7.5, -3.5, 2.5, 1.5);
  Fill(cr, 0xe8f8ff, 0.85);
  // Near wing.
  cairo_move_to(cr, 1, 0);
  cairo_curve_to(cr, -1, -7 - flap * 4, -5, -11 - flap * 4, -9, -11 - flap * 4);
  cairo_curve_to(cr, -6, -6, -3, -1, 0, 3);
  cairo_close_path(cr);
  Part(cr, Mat(0xffffff), 1.6, 1);
  Fuse(cr, 11, -4, spark);
}

// A red rocket with a target mark; `flame` 0 for none.
void Rocket(cairo_t* cr, double flame, int k) {
  if (flame > 0) {
    double len = 6 + flame * 5 + (k % 2) * 2;
    for (int layer = 0; layer < 2; ++layer) {
      double s = layer ? 0.55 : 1;
      cairo_move_to(cr, -10, -3.5 * s);
      cairo_curve_to(cr, -10 - len * 0.5, -4 * s, -10 - len * 0.8, -1.5 * s, -10 - len * s, 0);
      cairo_curve_to(cr, -10 - len * 0.8, 1.5 * s, -10 - len * 0.5, 4 * s, -10, 3.5 * s);
      cairo_close_path(cr);
      Rgb(cr, layer ? 0xfff07a : 0xff7a1a);
      cairo_fill(cr);
    }
  }
  // Fins.
  cairo_move_to(cr, -6, -4);
  cairo_line_to(cr, -12, -9);
  cairo_line_to(cr, -11, -3);
  cairo_close_path(cr);
  cairo_move_to(cr, -6, 4);
  cairo_line_to(cr, -12, 9);
  cairo_line_to(cr, -11, 3);
  cairo_close_path(cr);
  Part(cr, Mat(0xe8353b), 1.6, 1);
  cairo_move_to(cr, -10, -5);
  cairo_line_to(cr, 5, -5);
  cairo_curve_to(cr, 10, -5, 13, -2, 14, 0);
  cairo_curve_to(cr, 13, 2, 10, 5, 5, 5);
  cairo_line_to(cr, -10, 5);
  cairo_close_path(cr);
  Part(cr, Mat(0xf2f2f2), 2, 2);
  // Red nose and a band.
  cairo_save(cr);
  cairo_rectangle(cr, 6, -6, 10, 12);
  cairo_clip(cr);
  cairo_move_to(cr, -10, -5);
  cairo_line_to(cr, 5, -5);
  cairo_curve_to(cr, 10, -5, 13, -2, 14, 0);
  cairo_curve_to(cr, 13, 2, 10, 5, 5, 5);
  cairo_line_to(cr, -10, 5);
  cairo_close_path(cr);
  Part(cr, Mat(0xe8353b), 2, 1.5);
  cairo_restore(cr);
  // Target mark: it flies at the nearest monster.
  cairo_arc(cr, -1.5, 0, 3.2, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.3);
  Rgb(cr, 0xe8353b);
  cairo_stroke(cr);
  cairo_move_to(cr, -1.5, -4.2);
  cairo_line_to(cr, -1.5, 4.2);
  cairo_move_to(cr, -5.7, 0);
  cairo_line_to(cr, 2.7, 0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// A bomb with a clock face; the hand at `hand` turns (0 .. 1), `blink`
// lights the dial red.
void TimeBomb(cairo_t* cr, double hand, double blink, double wobble) {
  cairo_save(cr);
  cairo_rotate(cr, wobble);
  // Alarm bells.
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, s * 5.5, -8.5, 3.2, 0, 2 * kPi);
    Part(cr, Mat(0xd9a032), 1.4, 1);
  }
  cairo_arc(cr, 0, 1.5, 9.5, 0, 2 * kPi);
  Part(cr, Mat(0x7a4ae0), 2, 3);
  cairo_arc(cr, 0, 1.5, 6.2, 0, 2 * kPi);
  Flat(cr, blink > 0 ? 0xffb0a8 : 0xfffbea, 0x3a1a6a, 1.2);
  for (int i = 0; i < 4; ++i) {
    double a = i * kPi / 2;
    cairo_move_to(cr, std::cos(a) * 4.4, 1.5 + std::sin(a) * 4.4);
    cairo_line_to(cr, std::cos(a) * 5.4, 1.5 + std::sin(a) * 5.4);
  }
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0x3a1a6a);
  cairo_stroke(cr);
  double a = -kPi / 2 + hand * 2 * kPi;
  cairo_move_to(cr, 0, 1.5);
  cairo_line_to(cr, std::cos(a) * 4.6, 1.5 + std::sin(a) * 4.6);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Rgb(cr, 0xd0201a);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 1.5, 1, 0, 2 * kPi);
  Fill(cr, 0x3a1a6a);
  cairo_restore(cr);
}

// The lowest row of a canvas with more than half opacity.
int LowestRow(const CCanvas& c) {
  cairo_surface_flush(c.surface());
  const uint8_t* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface());
  for (int y = c.height() - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < c.width(); ++x)
      if ((row[x] >> 24) > 128) return y;
  }
  return c.height() - 1;
}

// A bomb in a 32 x 28 picture; lying ones are dropped onto the bottom row.
const SPicture& BombPicture(CCastSet& set, const std::string& file, const std::function<void(cairo_t*)>& draw,
                            double scale = 1, bool onFloor = false) {
  double drop = 0;
  if (onFloor) {
    CCanvas probe(32, 28);
    Draw(probe, [&](cairo_t* cr) {
      cairo_translate(cr, 16, 16);
      draw(cr);
    });
    drop = 27 - LowestRow(probe);
  }
  CCanvas c(32, 28);
  Draw(c, [&](cairo_t* cr) {
    cairo_translate(cr, 16, 16 + drop);
    cairo_scale(cr, scale, scale);
    draw(cr);
  });
  // The bomb's bottom row is the row above the cell's bottom line.
  return set.Add(file, c, AnchorAt(16, 28));
}

// A puff of smoke of size 0 .. 1 and darkness 0 .. 1.
const SPicture& Puff(CCastSet& set, const std::string& file, double size, double dark, unsigned seed) {
  CCanvas c(36, 36);
  Draw(c, [&](cairo_t* cr) {
    CRandom rnd(seed);
    const int n = 6;
    double lobes[n][3];
    for (int i = 0; i < n; ++i) {
      double a = i * 2 * kPi / n + rnd.Range(-0.3, 0.3);
      double d = 5 * size;
      lobes[i][0] = 18 + std::cos(a) * d;
      lobes[i][1] = 18 + std::sin(a) * d * 0.8;
      lobes[i][2] = (5 + rnd.Range(0, 3)) * size + 1;
    }
    int base = art::Shade(0xe4e0da, 1.0 - 0.45 * dark), line = art::Shade(0x6a645e, 1.0 - 0.3 * dark);
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& l : lobes) {
        cairo_arc(cr, l[0], l[1], l[2] + (pass ? 0 : 1.3), 0, 2 * kPi);
        Rgb(cr, pass ? base : line, 0.95);
        cairo_fill(cr);
      }
      cairo_arc(cr, 18, 18, 6 * size + 1 + (pass ? 0 : 1.3), 0, 2 * kPi);
      Rgb(cr, pass ? base : line, 0.95);
      cairo_fill(cr);
    }
    cairo_arc(cr, 15, 15, 3 * size, 0, 2 * kPi);
    Rgb(cr, 0xffffff, 0.7 * (1 - dark));
    cairo_fill(cr);
  });
  return set.Add(file, c, AnchorAt(18, 18));
}

// One frame of the explosion: t 0 .. 1 through it. A white flash, a lumpy
// fireball that swells and cools, then the smoke breaking up into puffs
// that drift apart, rise and thin out.
const SPicture& Blast(CCastSet& set, const std::string& file, double t, unsigned seed) {
  CCanvas c(96, 96);
  Draw(c, [&](cairo_t* cr) {
    CRandom rnd(seed);
    const double cx = 48, cy = 48;
    if (t < 0.12) {
      double r = 12 + t * 150;
      Glow(cr, cx, cy, r * 1.6, 0xfff6c0, 0.9);
      for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + 0.2;
        cairo_move_to(cr, cx + std::cos(a - 0.12) * r, cy + std::sin(a - 0.12) * r);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.7, cy + std::sin(a) * r * 1.7);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * r, cy + std::sin(a + 0.12) * r);
      }
      Rgb(cr, 0xfff2a0);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
      Fill(cr, 0xffffff);
      return;
    }
    const int n = 9;
    double lobes[n][3];
    double grow = std::min(1.0, (t - 0.1) / 0.35);
    double r = 20 + 24 * std::sqrt(grow);
    for (int i = 0; i < n; ++i) {
      double a = i * 2 * kPi / n + rnd.Range(-0.25, 0.25);
      lobes[i][0] = std::cos(a);
      lobes[i][1] = std::sin(a);
      lobes[i][2] = 0.42 + rnd.Range(0, 0.12);
    }
    if (t < 0.55) {
      double heat = 1 - (t - 0.12) / 0.5;  // 1 white hot .. about 0.15
      if (t < 0.4) {
        cairo_arc(cr, cx, cy, r + 4 + t * 10, 0, 2 * kPi);
        cairo_set_line_width(cr, 3 * (1 - t / 0.4) + 0.5);
        Rgb(cr, 0xfff2b0, 0.8 * (1 - t / 0.4));
        cairo_stroke(cr);
      }
      auto cloud = [&](double k, int rgb, double alpha) {
        for (const auto& l : lobes) {
          cairo_arc(cr, cx + l[0] * r * 0.55 * k, cy + l[1] * r * 0.5 * k, r * l[2] * k, 0, 2 * kPi);
          Rgb(cr, rgb, alpha);
          cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy, r * 0.6 * k, 0, 2 * kPi);
        Rgb(cr, rgb, alpha);
        cairo_fill(cr);
      };
      cloud(1.06, 0x4a140a, 1);
      cloud(1.0, 0xd8301a, 1);
      cloud(0.8, 0xff7a1a, 1);
      cloud(0.56, 0xffb83a, std::min(1.0, heat + 0.3));
      cloud(0.3, 0xfff2a0, std::min(1.0, heat * 1.4));
      // Smoke starting at the top as it cools.
      if (heat < 0.5) {
        for (int i = 0; i < 4; ++i) {
          double a = -kPi / 2 + (i - 1.5) * 0.6;
          cairo_arc(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6, r * 0.26, 0, 2 * kPi);
          Rgb(cr, 0x8a7a76, (0.5 - heat) * 1.4);
          cairo_fill(cr);
        }
      }
      return;
    }
    // Smoke: the lobes part into puffs that rise, drift out and thin.
    double u = (t - 0.55) / 0.45;  // 0 .. 1
    double alpha = 1 - 0.75 * u;
    int smoke = art::Shade(0x8a807a, 1.0 + 0.5 * u), line = art::Shade(0x4a403c, 1.0 + 0.6 * u);
    // Drawn whole, then thinned, so that overlapping puffs stay one cloud.
    cairo_push_group(cr);
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& l : lobes) {
        double d = r * (0.55 + 0.5 * u);
        double px = cx + l[0] * d, py = cy + l[1] * d * 0.85 - u * 14;
        double pr = r * l[2] * (1 - 0.45 * u) + (pass ? 0 : 1.6);
        cairo_arc(cr, px, py, pr, 0, 2 * kPi);
        Rgb(cr, pass ? smoke : line);
        cairo_fill(cr);
        if (pass) {
          cairo_arc(cr, px - pr * 0.3, py - pr * 0.3, pr * 0.45, 0, 2 * kPi);
          Rgb(cr, art::Shade(smoke, 1.25));
          cairo_fill(cr);
        }
      }
    cairo_arc(cr, cx, cy - u * 14, r * 0.5 * (1 - u), 0, 2 * kPi);
    Rgb(cr, smoke);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    // A last ember glowing inside at first.
    if (u < 0.4) Glow(cr, cx, cy - u * 10, r * 0.4, 0xff8a30, 0.8 * (1 - u / 0.4));
  });
  return set.Add(file, c, AnchorAt(48, 60));
}

// A spark flying out of the blast.
const SPicture& Ember(CCastSet& set, const std::string& file, double heat) {
  CCanvas c(8, 8);
  Draw(c, [&](cairo_t* cr) {
    Glow(cr, 4, 4, 4, 0xffd040, 0.8 * heat);
    cairo_arc(cr, 4, 4, 1.5, 0, 2 * kPi);
    Fill(cr, heat > 0.5 ? 0xfff6c0 : 0xff8a30);
  });
  return set.Add(file, c, AnchorAt(4, 4));
}

struct SBombKind {
  int number;
  const char* stem;
  bool directional;
  // Pictures: a lying one for the cell, spinning or moving ones for flight.
  std::function<void(cairo_t*, int k)> lying;  // k: 0 .. 3 (fuse sparkle)
  std::function<void(cairo_t*, int k)> flying;  // k: 0 .. 7
  int flyFrames, flyFrameMs;
};

void MakeBombs(const fs::path& stage, const fs::path* preview) {
  ResetFolder(stage, kFolder);
  CCastSet set(stage, kFolder, "EFFECTS\\bombs.effects");
  const SPicture& blank = set.Blank();
  std::vector<const SPicture*> tw;
  for (int k = 0; k < 4; ++k) tw.push_back(&TwinklePicture(set, Num("tw", k), 3 + 2.5 * k, 0xfff2a8));
  std::vector<const SPicture*> puffs;
  for (int k = 0; k < 4; ++k) puffs.push_back(&Puff(set, Num("puff", k), 0.45 + k * 0.2, k / 3.0, 7 + k));

  const double sparkle[4] = {0.2, 0.9, 0.5, 1.0};
  std::vector<SBombKind> kinds = {
      {1, "bomb1", false, [&](cairo_t* cr, int k) { RoundBomb(cr, 0, sparkle[k], 0x343a52); },
       [&](cairo_t* cr, int k) { RoundBomb(cr, k * kPi / 4, sparkle[k % 4], 0x343a52); }, 8, 50},
      {2, "bomb2", false, [&](cairo_t* cr, int k) { Bouncer(cr, 0, sparkle[k]); },
       [&](cairo_t* cr, int k) { Bouncer(cr, k * kPi / 4, sparkle[k % 4]); }, 8, 60},
      {3, "bomb3", true, [&](cairo_t* cr, int k) { Glider(cr, 0, sparkle[k]); },
       [&](cairo_t* cr, int k) { Glider(cr, k % 2 ? 1.0 : 0.0, sparkle[k % 4]); }, 4, 80},
      {4, "bomb4", true,
       [&](cairo_t* cr, int k) {
         cairo_rotate(cr, -kPi / 4);
         Rocket(cr, 0, k);
       },
       [&](cairo_t* cr, int k) { Rocket(cr, 1.0, k); }, 4, 60},
      {5, "bomb5", false, [&](cairo_t* cr, int k) { TimeBomb(cr, k / 4.0, 0, 0); },
       [&](cairo_t* cr, int k) { TimeBomb(cr, k / 8.0, k % 2, 0); }, 8, 500},
  };

  for (const SBombKind& kind : kinds) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "BOMB_%02d", kind.number);
    std::string stem = kind.stem;
    std::vector<const SPicture*> lie;
    for (int k = 0; k < 4; ++k)
      lie.push_back(&BombPicture(set, Num(stem, k), [&](cairo_t* cr) { kind.lying(cr, k); }, 1, true));
    std::vector<const SPicture*> grow;
    const double scales[3] = {0.3, 0.65, 1.2};
    for (int k = 0; k < 3; ++k)
      grow.push_back(&BombPicture(set, Num(stem + "_s", k), [&](cairo_t* cr) { kind.lying(cr, 1); }, scales[k]));
    // Lying in its cell: the fuse fizzing, a small shudder now and then.
    {
      std::vector<SKey> keys;
      const int order[8] = {0, 1, 2, 3, 0, 1, 2, 3};
      for (int i = 0; i < 8; ++i) keys.push_back(K(*lie[order[i]], i == 5 ? -2 : i == 6 ? 2 : 0));
      set.Effect(std::string(prefix) + "_STAY", 8 * 90, LAYER_ITEM, keys);
    }
    // Appearing: out of a sparkle with a white pop. 20 key frames of 50 ms.
    {
      std::vector<SKey> body, flash, spark;
      for (int i = 0; i < 20; ++i) {
        spark.push_back(i < 6 ? K(*tw[std::min(3, i)], 0, -12) : i < 9 ? K(*tw[3], 0, -12, 255 - (i - 5) * 80)
                                                                   : K(blank, 0, -12, 0));
        const SPicture* p = i < 5 ? &blank : i < 7 ? grow[0] : i < 9 ? grow[1] : i < 12 ? grow[2] : lie[i % 4];
        body.push_back(K(*p));
        flash.push_back(i < 5 ? K(blank) : Lit(*p, std::max(0, 240 - (i - 5) * 35)));
      }
      set.Effect(std::string(prefix) + "_BORN", kAppearMs, {LAYER_ITEM, LAYER_ITEM + 1, LAYER_SPARKLE},
                 {body, flash, spark});
    }
    // Vanishing: blinks, shrinks and goes up in a puff. 19 key frames of 50 ms.
    {
      std::vector<SKey> body, smoke;
      for (int i = 0; i < 19; ++i) {
        int opacity = i < 12 ? ((i % (i < 6 ? 4 : 2)) == 1 ? 70 : 255) : 255;
        const SPicture* p = i < 12 ? lie[i % 4] : i < 14 ? grow[1] : i < 15 ? grow[0] : &blank;
        body.push_back(K(*p, 0, 0, opacity));
        int t = i - 13;
        smoke.push_back(t >= 0 && t < 5 ? K(*puffs[std::min(3, t)], 0, -10 - t * 2, 255 - t * 50)
                                        : K(blank, 0, -10, 0));
      }
      set.Effect(std::string(prefix) + "_DISAPPEAR", kVanishMs, {LAYER_ITEM, LAYER_SMOKE}, {body, smoke});
    }
    // Flying and carried. Flying bombs stand on their anchor; carried ones
    // rest on the hero's hands.
    std::vector<const SPicture*> fly;
    for (int k = 0; k < kind.flyFrames; ++k)
      fly.push_back(&BombPicture(set, Num(stem + "_fly", k), [&](cairo_t* cr) { kind.flying(cr, k); }));
    auto flight = [&](bool mirrored) {
      std::vector<SKey> keys;
      for (const SPicture* p : fly) keys.push_back(K(*p, 0, 1, 255, mirrored));
      return keys;
    };
    auto carried = [&](bool mirrored) {
      std::vector<SKey> keys;
      for (int k = 0; k < 4; ++k) keys.push_back(K(*lie[k], 0, kCarryBottom + 1, 255, mirrored));
      return keys;
    };
    if (kind.directional) {
      for (int right = 0; right <= 1; ++right) {
        char name[32];
        std::snprintf(name, sizeof name, "BOMB_%s_%02d", right ? "RIGHT" : "LEFT", kind.number);
        set.Effect(std::string(name) + "_FLY", kind.flyFrames * kind.flyFrameMs, LAYER_SHOT, flight(!right));
        // The rocket is carried level, pointing the way the hero faces.
        if (kind.number == 4) {
          std::vector<SKey> keys;
          for (int k = 0; k < 2; ++k)
            keys.push_back(K(BombPicture(set, Num(stem + (right ? "_carry_r" : "_carry_l"), k),
                                         [&](cairo_t* cr) {
                                           cairo_scale(cr, right ? 1 : -1, 1);
                                           Rocket(cr, 0, k);
                                           if (k) Twinkle(cr, -12, 0, 2, 0xffc640);
                                         },
                                         1, true),
                             0, kCarryBottom + 1));
          set.Effect(std::string(name) + "_HERO", 2 * 150, LAYER_HERO_CARRY, keys);
        } else {
          set.Effect(std::string(name) + "_HERO", 4 * 90, LAYER_HERO_CARRY, carried(!right));
        }
      }
    } else if (kind.number == 5) {
      // The time bomb's four seconds: the hand goes round once and the dial
      // blinks faster as the end comes. 40 key frames of 100 ms.
      std::vector<const SPicture*> dial;
      for (int k = 0; k < 20; ++k) {
        bool lit = k % 2 == 1;
        dial.push_back(&BombPicture(set, Num(stem + "_tick", k), [&](cairo_t* cr) {
          TimeBomb(cr, (k / 2) / 10.0, lit, (k % 4 == 1 ? 0.12 : k % 4 == 3 ? -0.12 : 0));
        }));
      }
      std::vector<SKey> keys;
      for (int i = 0; i < 40; ++i) {
        int step = i / 4;  // the hand's position, one of ten
        // Lit frames shake a little; in the last second they alternate.
        bool lit = i < 20 ? (i % 4 == 3) : i < 32 ? (i % 2 == 1) : (i % 2 == 0);
        keys.push_back(K(*dial[step * 2 + (lit ? 1 : 0)], 0, 1));
      }
      set.Effect("BOMB_05_FLY", kTimeBombMs, LAYER_SHOT, keys);
      set.Effect("BOMB_05_HERO", 4 * 90, LAYER_HERO_CARRY, carried(false));
    } else {
      set.Effect(std::string(prefix) + "_FLY", kind.flyFrames * kind.flyFrameMs, LAYER_SHOT, flight(false));
      set.Effect(std::string(prefix) + "_HERO", 4 * 90, LAYER_HERO_CARRY, carried(false));
    }
  }

  // The explosion: a white flash, a fireball that swells and darkens, and
  // smoke rising; sparks fly out. 11 key frames of 50 ms.
  {
    const int n = 11;
    std::vector<const SPicture*> frames;
    for (int k = 0; k < n - 1; ++k) frames.push_back(&Blast(set, Num("blast", k), k / 10.0, 3 + k % 3));
    std::vector<SKey> body;
    for (int i = 0; i < n; ++i) body.push_back(i < n - 1 ? K(*frames[i]) : K(blank));
    const SPicture& hot = Ember(set, "ember_00.img", 1);
    const SPicture& cool = Ember(set, "ember_01.img", 0.4);
    const int sparks = 6;
    std::vector<std::vector<SKey>> layers = {body};
    std::vector<int> drawLayers = {LAYER_BLAST};
    for (int s = 0; s < sparks; ++s) {
      double a = s * 2 * kPi / sparks + 0.4;
      std::vector<SKey> keys;
      for (int i = 0; i < n; ++i) {
        double d = 8 + i * 5.5;
        int x = static_cast<int>(std::cos(a) * d) / 2 * 2, y = -12 + static_cast<int>(std::sin(a) * d + i * i * 0.35);
        keys.push_back(i >= 1 && i < 9 ? K(i < 5 ? hot : cool, x, y, 255 - i * 20) : K(blank, x, y, 0));
      }
      layers.push_back(keys);
      drawLayers.push_back(LAYER_BLAST + 1);
    }
    set.Effect("EFFECTS_BOMBS_BLAST", kBlastMs, drawLayers, layers);
  }
  // Smoke behind a flying bomb: the puff sits 16 px behind the bomb at its
  // middle height, swells, drifts back and fades. 6 key frames of 41 ms.
  for (int left = 0; left <= 1; ++left) {
    int back = left ? 1 : -1;  // flying left, the puff drifts right
    std::vector<SKey> keys;
    for (int i = 0; i < 6; ++i)
      keys.push_back(i < 5 ? K(*puffs[std::min(3, i)], back * 2 * i, -11 - i, 255 - i * 45)
                           : K(blank, back * 10, -16, 0));
    set.Effect(left ? "EFFECTS_BOMBS_SMOKE_LEFT" : "EFFECTS_BOMBS_SMOKE_RIGHT", kSmokeMs, LAYER_SMOKE, keys);
  }
  set.Write("bomb effects");
  if (preview) {
    set.Sheets(*preview, "bombs", 3);
    std::vector<std::string> all;
    for (const char* s : {"bomb1", "bomb2", "bomb3", "bomb4", "bomb5"}) all.push_back(std::string(s) + "_00.img");
    for (const char* s : {"bomb1_fly_01.img", "bomb2_fly_02.img", "bomb3_fly_01.img", "bomb4_fly_00.img",
                          "bomb5_tick_05.img", "bomb4_carry_r_00.img"})
      all.push_back(s);
    set.Catalogue(*preview, "bomb_icons", all, 4);
    std::vector<std::string> blast;
    for (int k = 0; k < 10; ++k) blast.push_back(Num("blast", k));
    set.Catalogue(*preview, "blast", blast, 2);
  }
}

}  // namespace

int main(int argc, char** argv) { return RunGenerator(argc, argv, "gen_cast_bombs STAGE_DIR [--preview DIR]", MakeBombs); }
