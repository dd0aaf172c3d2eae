// Draws "EFFECTS\bossAll.effects", the effects every boss shares: the row
// of life gems over the field and a gem breaking, the bursts round a dying
// boss, the column of light of a teleport, and the bosses' fireball.
//
// usage: gen_cast_effects STAGE_DIR [--preview DIR]
// Writes STAGE_DIR/game/GFX/EFFECTS/BOSS_ALL/... and STAGE_DIR/others/EFFECTS/.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cast_common.h"

namespace {

using namespace cast;
using art::CCanvas;
using art::Ellipse;
using art::Rgb;
using art::Shade;

const char* const kFolder = "GFX\\EFFECTS\\BOSS_ALL\\";

// Timed by the HUD (a lost life cell) and the dying boss's bursts.
constexpr int kCellHideMs = 550, kBurstMs = 250;
// Life cells stand 30 px apart from their slot's left edge.
constexpr int kCellW = 30, kCellH = 24;
// The game stands the life row at y 62, under the HUD panels, where a boss at
// a high waypoint reaches (horns, a flyer, the castle's flag). Its gems are
// drawn 62 px higher instead, in the strip above the panels (y 0 to 21) that
// no boss climbs into, and a step smaller to fit it.
constexpr int kRowLift = -62;
constexpr double kGemScale = 0.8;

SKey K(const SPicture& p, int dx = 0, int dy = 0, int opacity = 255) {
  SKey k;
  k.picture = &p;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  return k;
}

SKey Lit(const SPicture& p, int opacity, int dx = 0, int dy = 0) {
  SKey k = K(p, dx, dy, opacity);
  k.fill = true;
  return k;
}

// A boss life: a red heart-cut gem in a gold setting; `shine` 0 .. 1 moves
// a glint across it, `crack` draws it broken.
const SPicture& Gem(CCastSet& set, const std::string& file, double shine, bool crack) {
  CCanvas c(kCellW, kCellH);
  Draw(c, [&](cairo_t* cr) {
    const double cx = kCellW / 2.0, cy = 10;
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, kGemScale, kGemScale);
    cairo_translate(cr, -cx, -cy);
    auto heart = [&](double s) {
      cairo_move_to(cr, cx, cy + 9 * s);
      cairo_curve_to(cr, cx - 4 * s, cy + 5 * s, cx - 10.5 * s, cy + 1 * s, cx - 10.5 * s, cy - 3.5 * s);
      cairo_curve_to(cr, cx - 10.5 * s, cy - 8.5 * s, cx - 4 * s, cy - 10 * s, cx, cy - 5 * s);
      cairo_curve_to(cr, cx + 4 * s, cy - 10 * s, cx + 10.5 * s, cy - 8.5 * s, cx + 10.5 * s, cy - 3.5 * s);
      cairo_curve_to(cr, cx + 10.5 * s, cy + 1 * s, cx + 4 * s, cy + 5 * s, cx, cy + 9 * s);
      cairo_close_path(cr);
    };
    heart(1.0);
    Part(cr, Mat(0xe8b43a), 2, 2);
    heart(0.74);
    cairo_path_t* inner = cairo_copy_path(cr);
    Part(cr, MatOutlined(0xe02040, 0x5a0a18), 1.2, 2.5);
    // Facets.
    cairo_save(cr);
    cairo_append_path(cr, inner);
    cairo_clip(cr);
    cairo_move_to(cr, cx - 8, cy - 3);
    cairo_line_to(cr, cx, cy + 1);
    cairo_line_to(cr, cx + 8, cy - 3);
    cairo_move_to(cr, cx, cy + 1);
    cairo_line_to(cr, cx, cy + 8);
    cairo_set_line_width(cr, 1);
    Rgb(cr, 0xff8aa0, 0.8);
    cairo_stroke(cr);
    if (shine >= 0) {
      double x = cx - 12 + shine * 24;
      cairo_move_to(cr, x - 1, cy - 10);
      cairo_line_to(cr, x + 2.5, cy - 10);
      cairo_line_to(cr, x - 3, cy + 10);
      cairo_line_to(cr, x - 6.5, cy + 10);
      cairo_close_path(cr);
      Rgb(cr, 0xffffff, 0.75);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(inner);
    if (crack) {
      cairo_move_to(cr, cx - 2, cy - 6);
      cairo_line_to(cr, cx + 1, cy - 1);
      cairo_line_to(cr, cx - 2.5, cy + 2);
      cairo_line_to(cr, cx + 1.5, cy + 7);
      cairo_move_to(cr, cx + 1, cy - 1);
      cairo_line_to(cr, cx + 6, cy - 2);
      cairo_set_line_width(cr, 1.4);
      Rgb(cr, 0x2a0008);
      cairo_stroke(cr);
    }
    cairo_arc(cr, cx - 4, cy - 4, 1.2, 0, 2 * kPi);
    Fill(cr, 0xffffff, 0.9);
  });
  // Drawn from the slot's top-left corner.
  return set.Add(file, c, AnchorAt(0, 0));
}

const SPicture& Chip(CCastSet& set, const std::string& file, int rgb, double turn) {
  CCanvas c(10, 10);
  Draw(c, [&](cairo_t* cr) {
    cairo_translate(cr, 5, 5);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, -3.5, 1.5);
    cairo_line_to(cr, 0, -3.5);
    cairo_line_to(cr, 3.5, 2);
    cairo_close_path(cr);
    Flat(cr, rgb, art::Outline(rgb), 1.2);
  });
  return set.Add(file, c, AnchorAt(4, 5));
}

// A burst round the dying boss: a star of light with a ring. t 0 .. 1.
const SPicture& Burst(CCastSet& set, const std::string& file, double t) {
  CCanvas c(48, 48);
  Draw(c, [&](cairo_t* cr) {
    const double cx = 24, cy = 24;
    double r = 6 + 16 * std::sqrt(t);
    Glow(cr, cx, cy, r * 1.2, 0xffe070, 0.8 * (1 - t));
    // Eight spikes.
    cairo_move_to(cr, cx + r, cy);
    for (int i = 1; i < 16; ++i) {
      double a = i * kPi / 8, rr = i % 2 ? r * 0.38 : r * (i % 4 == 0 ? 1.0 : 0.7);
      cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    Rgb(cr, t < 0.5 ? 0xfff6c0 : 0xffa030, 1 - t * 0.6);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.3 * (1 - t) + 1, 0, 2 * kPi);
    Fill(cr, 0xffffff);
    cairo_arc(cr, cx, cy, r + 2, 0, 2 * kPi);
    cairo_set_line_width(cr, 2 * (1 - t) + 0.6);
    Rgb(cr, 0xfff0a0, 1 - t);
    cairo_stroke(cr);
  });
  return set.Add(file, c, AnchorAt(24, 24));
}

// The teleport's column of light, standing on the boss's feet line.
const SPicture& Column(CCastSet& set, const std::string& file, double pulse) {
  CCanvas c(124, 180);
  Draw(c, [&](cairo_t* cr) {
    const double cx = 62, floor = 172;
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 56, 0, cx + 56, 0);
    double a = 0.35 + 0.25 * pulse;
    cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.3, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.2, 0.6, 0.35, 1, a * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.92, 0.85, 1, a + 0.25);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0.6, 0.35, 1, a * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.3, 1, 0);
    cairo_rectangle(cr, cx - 56, 0, 112, floor);
    cairo_set_source(cr, g);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, floor);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.3, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
    cairo_mask(cr, fade);
    cairo_new_path(cr);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(g);
    // The glowing ring on the floor.
    Ellipse(cr, cx, floor, 54, 8);
    cairo_set_line_width(cr, 5);
    Rgb(cr, 0x8a4aff, 0.55);
    cairo_stroke(cr);
    Ellipse(cr, cx, floor, 54, 8);
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0xf0e0ff, 0.9);
    cairo_stroke(cr);
    // Runes round the ring, turning with the pulse.
    for (int i = 0; i < 8; ++i) {
      double ang = i * kPi / 4 + pulse * kPi / 8;
      double x = cx + std::cos(ang) * 54, y = floor + std::sin(ang) * 8;
      cairo_arc(cr, x, y, std::sin(ang) > 0 ? 2.2 : 1.4, 0, 2 * kPi);
      Rgb(cr, 0xffffff, std::sin(ang) > 0 ? 1.0 : 0.6);
      cairo_fill(cr);
    }
  });
  return set.Add(file, c, AnchorAt(62, 172));
}

// A ring of light rising in the column.
const SPicture& Ring(CCastSet& set, const std::string& file, double rx) {
  CCanvas c(112, 16);
  Draw(c, [&](cairo_t* cr) {
    Ellipse(cr, 56, 8, rx, rx * 0.14 + 1);
    cairo_set_line_width(cr, 3);
    Rgb(cr, 0xb08aff, 0.6);
    cairo_stroke(cr);
    Ellipse(cr, 56, 8, rx, rx * 0.14 + 1);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0xffffff, 0.95);
    cairo_stroke(cr);
  });
  return set.Add(file, c, AnchorAt(56, 8));
}

// The bosses' fireball: a round ball of fire (it flies every way), its
// flames flickering.
const SPicture& Fireball(CCastSet& set, const std::string& file, int k) {
  CCanvas c(28, 28);
  Draw(c, [&](cairo_t* cr) {
    CRandom rnd(51 + k);
    const double cx = 14, cy = 14;
    Glow(cr, cx, cy, 14, 0xff7a1a, 0.6);
    const int colours[3] = {0xd8261c, 0xff8a1a, 0xffe26a};
    for (int layer = 0; layer < 3; ++layer) {
      double r = 8.5 - layer * 2.6;
      const int tips = 9;
      for (int i = 0; i <= tips * 2; ++i) {
        double a = i * kPi / tips + k * 0.35;
        double rr = i % 2 ? r * 0.92 : r + (layer == 0 ? rnd.Range(1.5, 3.5) : rnd.Range(0.5, 1.5));
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      if (layer == 0)
        Flat(cr, colours[0], 0x5a0a06, 1.6);
      else
        Fill(cr, colours[layer]);
    }
    cairo_arc(cr, cx - 1.5, cy - 1.5, 2.2, 0, 2 * kPi);
    Fill(cr, 0xffffff, 0.9);
  });
  // Its middle 11 px above its anchor: actors touch by their anchors.
  return set.Add(file, c, AnchorAt(14, 25));
}

void MakeEffects(const fs::path& stage, const fs::path* preview) {
  ResetFolder(stage, kFolder);
  CCastSet set(stage, kFolder, "EFFECTS\\bossAll.effects");
  const SPicture& blank = set.Blank();
  std::vector<const SPicture*> tw;
  for (int k = 0; k < 4; ++k) tw.push_back(&TwinklePicture(set, Num("tw", k), 3 + 2.5 * k, 0xe8d8ff, 0.4));

  // The life row: each gem glints in turn. 10 key frames of 120 ms.
  {
    const SPicture& plain = Gem(set, "life.img", -1, false);
    std::vector<const SPicture*> glint;
    for (int k = 0; k < 3; ++k) glint.push_back(&Gem(set, Num("life_glint", k), (k + 1) / 4.0, false));
    std::vector<SKey> keys;
    for (int i = 0; i < 10; ++i) keys.push_back(K(i < 3 ? *glint[i] : plain, 0, kRowLift));
    set.Effect("BOSS_LIVE_CELL", 10 * 120, LAYER_BOSS_LIVES, keys);
    // A life lost: the gem cracks, flashes and flies apart. 11 key frames of 50 ms.
    const SPicture& cracked = Gem(set, "life_cracked.img", -1, true);
    std::vector<SKey> body;
    for (int i = 0; i < 11; ++i) {
      int shake = i < 4 ? (i % 2 ? 2 : -2) : 0;
      body.push_back(i < 4 ? K(cracked, shake, kRowLift)
                     : i == 4 ? Lit(cracked, 230, 0, kRowLift)
                              : K(blank, 0, kRowLift, 0));
    }
    std::vector<std::vector<SKey>> layers = {body};
    std::vector<int> drawLayers = {LAYER_BOSS_LIVES};
    const int chips = 5;
    for (int s = 0; s < chips; ++s) {
      const SPicture& chip = Chip(set, Num("chip", s), s % 2 ? 0xe02040 : 0xe8b43a, s * 1.3);
      double a = -kPi * (0.1 + 0.8 * s / (chips - 1));
      std::vector<SKey> keys;
      for (int i = 0; i < 11; ++i) {
        int t = i - 4;
        int x = 14 + static_cast<int>(std::cos(a) * t * 4) / 2 * 2;
        int y = kRowLift + 10 + static_cast<int>(std::sin(a) * t * 4 + t * t);
        keys.push_back(t >= 0 && t < 6 ? K(chip, x, y, 255 - t * 40) : K(blank, x, y, 0));
      }
      layers.push_back(keys);
      drawLayers.push_back(LAYER_BOSS_LIVES + 1);
    }
    set.Effect("BOSS_LIVE_CELL_HIDE", kCellHideMs, drawLayers, layers);
  }
  // A burst round the dying boss. 6 key frames of 41 ms.
  {
    std::vector<SKey> keys;
    for (int i = 0; i < 6; ++i) keys.push_back(i < 5 ? K(Burst(set, Num("burst", i), i / 4.0)) : K(blank));
    set.Effect("EFFECTS_BOSSES_DIE", kBurstMs, LAYER_BLAST, keys);
  }
  // The teleport: a pulsing column of light on the boss's feet line with
  // rings and sparkles rising through it. 12 key frames of 100 ms.
  {
    const int n = 12;
    std::vector<const SPicture*> column;
    for (int k = 0; k < 4; ++k) column.push_back(&Column(set, Num("teleport", k), 0.5 - 0.5 * std::cos(k * kPi / 2)));
    std::vector<SKey> col;
    for (int i = 0; i < n; ++i) col.push_back(K(*column[i % 4]));
    std::vector<std::vector<SKey>> layers = {col};
    std::vector<int> drawLayers = {LAYER_BLAST - 2};
    // Three rings, each rising over the cycle from a third of the way on;
    // invisible while they drop back to the floor.
    const SPicture& ring = Ring(set, "ring.img", 50);
    for (int r = 0; r < 3; ++r) {
      std::vector<SKey> keys;
      for (int i = 0; i < n; ++i) {
        int t = (i + r * 4) % n;
        int y = -4 - t * 12;
        keys.push_back(t < n - 1 ? K(ring, 0, y, t == 0 ? 0 : 255 - t * 20) : K(ring, 0, y, 0));
      }
      layers.push_back(keys);
      drawLayers.push_back(LAYER_BLAST - 1);
    }
    const int sparks[6][2] = {{-40, 0}, {30, 3}, {-14, 6}, {44, 9}, {-30, 2}, {8, 7}};
    for (int s = 0; s < 6; ++s) {
      std::vector<SKey> keys;
      for (int i = 0; i < n; ++i) {
        int t = (i + sparks[s][1]) % n;
        int y = -10 - t * 13, x = sparks[s][0] + (t % 2 ? 2 : 0);
        keys.push_back(K(*tw[(s + t) % 3], x, y, t == 0 || t == n - 1 ? 0 : 255));
      }
      layers.push_back(keys);
      drawLayers.push_back(LAYER_BLAST - 1);
    }
    set.Effect("EFFECTS_BOSSES_TELEPORT", n * 100, drawLayers, layers);
  }
  {
    std::vector<SKey> keys;
    for (int k = 0; k < 4; ++k) keys.push_back(K(Fireball(set, Num("fireball", k), k)));
    set.Effect("FIREBALL", 4 * 70, LAYER_SHOT, keys);
  }
  set.Write("boss effects");
  if (preview) {
    set.Sheets(*preview, "bossall", 3);
    set.Catalogue(*preview, "bossall_pictures",
                  {"life.img", "life_glint_01.img", "life_cracked.img", "fireball_00.img", "burst_01.img",
                   "burst_03.img"},
                  4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunGenerator(argc, argv, "gen_cast_effects STAGE_DIR [--preview DIR]", MakeEffects);
}
