// Draws the 59 platform tiles of the five worlds (game.pack), 32 x 32 each
// with its mask: in every family the walkable surface band on top, the
// material under it, and dark outlines only where a run or a column ends, so
// that neighbouring tiles join without seams.
//
// usage: gen_tiles STAGE_DIR   (writes STAGE_DIR/game/GFX/OBJECTS/PLATFORMS/)
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "art/art_common.h"
#include "art/tiles.h"
#include "world_common.h"
#include "world_palette.h"

namespace {

using namespace art;
using world::CDice;
using world::kWorlds;
using world::SWorldPalette;

constexpr int kSize = 32;
// The surface band's lower edge lies around this row.
constexpr double kSurfaceDepth = 8;

// Which sides of the cell are the outside of the platform.
struct SEdges {
  bool top, left, right, bottom;
  double bottomY = kSize;  // a ledge stops short of the cell's bottom
};

SEdges EdgesOf(int role) {
  switch (role) {
    case tiles::LEFT_END: return {true, true, false, true};
    case tiles::RIGHT_END: return {true, false, true, true};
    case tiles::SINGLE: return {true, true, true, true};
    case tiles::WALL_TOP: return {true, true, true, false};
    case tiles::WALL_MIDDLE: return {false, true, true, false};
    case tiles::WALL_BOTTOM: return {false, true, true, true};
    case tiles::FILL: return {false, false, false, false};
    case tiles::LEDGE: return {true, true, true, true, 20};
    case tiles::DECOR_BLOCK: return {true, true, true, true};
    default: return {true, false, false, true};  // the three middles
  }
}

// The outline path: sides that are not edges run beyond the cell, so their
// stroke falls outside the picture and neighbours join seamlessly.
void ShapePath(cairo_t* cr, const SEdges& e) {
  double x0 = e.left ? 1 : -6, x1 = e.right ? kSize - 1 : kSize + 6;
  double y0 = e.top ? 1 : -6, y1 = e.bottom ? e.bottomY - 1 : kSize + 6;
  double rTL = e.top && e.left ? 6 : 0, rTR = e.top && e.right ? 6 : 0;
  double rBL = e.bottom && e.left ? 4 : 0, rBR = e.bottom && e.right ? 4 : 0;
  cairo_new_path(cr);
  cairo_move_to(cr, x0 + rTL, y0);
  cairo_line_to(cr, x1 - rTR, y0);
  if (rTR) cairo_arc(cr, x1 - rTR, y0 + rTR, rTR, -kPi / 2, 0);
  cairo_line_to(cr, x1, y1 - rBR);
  if (rBR) cairo_arc(cr, x1 - rBR, y1 - rBR, rBR, 0, kPi / 2);
  cairo_line_to(cr, x0 + rBL, y1);
  if (rBL) cairo_arc(cr, x0 + rBL, y1 - rBL, rBL, kPi / 2, kPi);
  cairo_line_to(cr, x0, y0 + rTL);
  if (rTL) cairo_arc(cr, x0 + rTL, y0 + rTL, rTL, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void Rect(cairo_t* cr, double x, double y, double w, double h, int rgb, double alpha = 1.0) {
  cairo_rectangle(cr, x, y, w, h);
  Rgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// The lower edge of the surface band, periodic over the cell so that runs
// join: depth + a few harmonics whose phase depends on the world.
double SurfaceEdge(int theme, double x) {
  double t = 2 * kPi * x / kSize;
  switch (theme) {
    case 1: return kSurfaceDepth + 1.6 * std::sin(4 * t) + 0.8 * std::sin(2 * t + 1);  // grass tufts
    case 2: return kSurfaceDepth - 1 + 1.0 * std::sin(t) + 0.5 * std::sin(3 * t);        // sand crust
    case 3: return kSurfaceDepth + 2.2 * std::pow(std::fabs(std::sin(1.5 * t)), 3) + 0.6 * std::sin(t);  // snow drips
    case 4: return kSurfaceDepth - 1 + 1.2 * std::sin(2 * t + 0.5);                        // crust
    default: return kSurfaceDepth + 2.5 * std::pow(std::fabs(std::sin(t * 1.0 + 0.3)), 6) - 0.5;  // moss drips
  }
}

// --- the material under the surface ---

void BodyMeadow(cairo_t* cr, const SWorldPalette& p, int variant, CDice& dice) {
  Rect(cr, 0, 0, kSize, kSize, p.body);
  // Soft darker strata and a few pebbles; the roots of variant 1. Fill
  // (variant 2) stays calm, since it repeats in every direction.
  bool calm = variant == 2;
  for (int i = 0; i < 4; ++i) {
    double y = 6 + i * 7.5 + dice.Range(-1, 1);
    Ellipse(cr, dice.Range(4, 28), y, dice.Range(3, 5), 1.2);
    Rgb(cr, p.bodyDark, calm ? 0.2 : 0.35);
    cairo_fill(cr);
  }
  int pebbles = variant == 1 ? 4 : calm ? 1 : 2;
  for (int i = 0; i < pebbles; ++i) {
    double x = dice.Range(6, 26), y = dice.Range(calm ? 6 : 14, 27), r = dice.Range(1.6, 2.6);
    Ellipse(cr, x, y, r * 1.3, r);
    if (calm) {
      Rgb(cr, p.bodyDark, 0.35);
      cairo_fill(cr);
      continue;
    }
    FillOutlined(cr, 0xC9A27E, p.bodyDark, 1.0);
    Rect(cr, x - r * 0.6, y - r * 0.7, 1, 1, 0xF2DEC4);
  }
  if (variant == 1) {
    cairo_move_to(cr, 10, 9);
    cairo_curve_to(cr, 12, 14, 8, 17, 11, 22);
    cairo_move_to(cr, 22, 9);
    cairo_curve_to(cr, 21, 13, 25, 15, 23, 19);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0xE0B080);
    cairo_stroke(cr);
  }
}

void BodyDesert(cairo_t* cr, const SWorldPalette& p, int variant, CDice& dice) {
  Rect(cr, 0, 0, kSize, kSize, p.body);
  // Horizontal strata, straight across so they line up from tile to tile.
  Rect(cr, 0, 15, kSize, 3, p.bodyLight);
  Rect(cr, 0, 18, kSize, 1, Shade(p.body, 0.85));
  Rect(cr, 0, 24, kSize, 2, Shade(p.body, 0.9));
  Rect(cr, 0, 26, kSize, 1, Shade(p.bodyDark, 1.2), 0.6);
  for (int i = 0; i < 6; ++i) Rect(cr, std::floor(dice.Range(2, 29)), std::floor(dice.Range(10, 30)), 1, 1, p.bodyDark, 0.5);
  if (variant == 1) {
    // A fossil shell.
    double cx = 16, cy = 21;
    cairo_move_to(cr, cx, cy);
    for (int k = 0; k < 40; ++k) {
      double a = k * 0.35, r = 0.3 + k * 0.12;
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a) * 0.8);
    }
    cairo_set_line_width(cr, 1.0);
    Rgb(cr, p.bodyDark);
    cairo_stroke(cr);
  }
}

void BodyIce(cairo_t* cr, const SWorldPalette& p, int variant, CDice& dice) {
  Rect(cr, 0, 0, kSize, kSize, p.body);
  if (variant != 2) Rect(cr, 0, 0, kSize, 14, p.bodyLight, 0.45);
  if (variant == 2) {
    // Fill: one faint glint.
    cairo_move_to(cr, 8, 20);
    cairo_line_to(cr, 13, 25);
    cairo_set_line_width(cr, 1.2);
    Rgb(cr, 0xFFFFFF, 0.45);
    cairo_stroke(cr);
    return;
  }
  // Facets: light diagonal glints and a darker crack.
  double x = dice.Range(4, 14);
  cairo_move_to(cr, x, 12);
  cairo_line_to(cr, x + 6, 18);
  cairo_move_to(cr, x + 12, 20);
  cairo_line_to(cr, x + 16, 24);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0xFFFFFF, 0.8);
  cairo_stroke(cr);
  cairo_move_to(cr, dice.Range(18, 26), 11);
  cairo_line_to(cr, dice.Range(14, 20), 20);
  cairo_line_to(cr, dice.Range(18, 24), 28);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, p.bodyDark, 0.55);
  cairo_stroke(cr);
  if (variant == 1) {
    // A crystal caught in the ice.
    cairo_move_to(cr, 9, 28);
    cairo_line_to(cr, 7, 21);
    cairo_line_to(cr, 10, 16);
    cairo_line_to(cr, 13, 21);
    cairo_line_to(cr, 11, 28);
    cairo_close_path(cr);
    FillOutlined(cr, p.accent1, Outline(p.accent1), 1.0);
    Rect(cr, 9, 19, 1, 4, 0xF2E8FF);
  }
}

void BodyVolcano(cairo_t* cr, const SWorldPalette& p, int variant, CDice& dice) {
  Rect(cr, 0, 0, kSize, kSize, p.body);
  // Basalt blocks in two courses (repeating every 32 pixels): darker joints,
  // a lighter face under each block's top joint.
  const double joints[][4] = {{0, 16.5, 32, 15.5}, {5, 0, 4, 16}, {21, 0, 22, 16}, {13, 16, 12, 32}, {28, 16, 29, 32}};
  for (const auto& j : joints) {
    cairo_move_to(cr, j[0], j[1]);
    cairo_line_to(cr, j[2], j[3]);
  }
  cairo_move_to(cr, 0, 0.5);
  cairo_line_to(cr, 32, 0.5);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, p.bodyDark);
  cairo_stroke(cr);
  Rect(cr, 6, 2, 13, 1, p.bodyLight);
  Rect(cr, 23, 2, 8, 1, p.bodyLight);
  Rect(cr, 1, 18, 10, 1, p.bodyLight);
  Rect(cr, 14, 18, 13, 1, p.bodyLight);
  for (int i = 0; i < 3; ++i) Rect(cr, std::floor(dice.Range(3, 28)), std::floor(dice.Range(6, 29)), 2, 1, p.bodyDark, 0.7);
  if (variant == 1) {
    // A glowing crack.
    cairo_move_to(cr, 5, 11);
    cairo_line_to(cr, 9, 15);
    cairo_line_to(cr, 7, 20);
    cairo_line_to(cr, 12, 25);
    cairo_set_line_width(cr, 2.2);
    Rgb(cr, 0xFF5A1F, 0.9);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.9);
    Rgb(cr, 0xFFD000);
    cairo_stroke(cr);
  }
}

void BodyCastle(cairo_t* cr, const SWorldPalette& p, int variant, CDice& dice) {
  Rect(cr, 0, 0, kSize, kSize, p.bodyDark);  // mortar
  // Two courses of big blocks, the second offset by half a block, so the
  // wall repeats every 32 pixels both ways.
  for (int c = 0; c < 2; ++c) {
    double y = c * 16;
    for (double x = c ? -8 : 8; x < kSize; x += 32) {
      for (double bx : {x - 32, x}) {
        double shade = c ? 0.96 : 1.0;
        RoundedRect(cr, bx + 1, y + 1, 30, 14, 2);
        Rgb(cr, Shade(p.body, shade));
        cairo_fill(cr);
        Rect(cr, bx + 3, y + 1, 26, 1, p.bodyLight);
        Rect(cr, bx + 1, y + 3, 1, 10, p.bodyLight, 0.6);
        Rect(cr, bx + 2, y + 14, 28, 1, Shade(p.bodyDark, 1.15));
      }
    }
  }
  for (int i = 0; i < 2; ++i) Rect(cr, std::floor(dice.Range(4, 27)), std::floor(dice.Range(4, 28)), 2, 1, p.bodyDark, 0.5);
  if (variant == 1) {
    // A crack across one block.
    cairo_move_to(cr, 18, 19);
    cairo_line_to(cr, 21, 24);
    cairo_line_to(cr, 19, 29);
    cairo_set_line_width(cr, 1.0);
    Rgb(cr, p.bodyDark);
    cairo_stroke(cr);
  }
}

void Body(cairo_t* cr, int theme, int variant, CDice& dice) {
  const SWorldPalette& p = kWorlds[theme];
  switch (theme) {
    case 1: BodyMeadow(cr, p, variant, dice); break;
    case 2: BodyDesert(cr, p, variant, dice); break;
    case 3: BodyIce(cr, p, variant, dice); break;
    case 4: BodyVolcano(cr, p, variant, dice); break;
    default: BodyCastle(cr, p, variant, dice); break;
  }
}

// --- the surface band ---

void SurfacePath(cairo_t* cr, int theme) {
  cairo_new_path(cr);
  cairo_move_to(cr, -6, -6);
  cairo_line_to(cr, kSize + 6, -6);
  for (int x = kSize + 6; x >= -6; --x) cairo_line_to(cr, x, SurfaceEdge(theme, x));
  cairo_close_path(cr);
}

void Surface(cairo_t* cr, int theme, bool decorated, CDice& dice) {
  const SWorldPalette& p = kWorlds[theme];
  // A soft shadow of the band on the material, then the band.
  cairo_save(cr);
  cairo_translate(cr, 0, 1.5);
  SurfacePath(cr, theme);
  Rgb(cr, p.bodyDark, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
  SurfacePath(cr, theme);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 1, 0, kSurfaceDepth + 2);
  auto stop = [&](double at, int rgb) {
    cairo_pattern_add_color_stop_rgb(g, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                                     (rgb & 255) / 255.0);
  };
  stop(0, p.surfaceLight);
  stop(0.45, p.surface);
  stop(1, Shade(p.surface, 0.85));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, p.surfaceDark);
  cairo_stroke(cr);
  // The lit edge just under the top outline.
  Rect(cr, 0, 2, kSize, 1, theme == 3 ? 0xFFFFFF : Shade(p.surfaceLight, 1.4));

  switch (theme) {
    case 1:
      // Blades in the grass.
      for (int i = 0; i < 5; ++i) {
        double x = 3 + i * 6.2 + dice.Range(-1, 1);
        cairo_move_to(cr, x, 7);
        cairo_line_to(cr, x + 1, 4);
        cairo_set_line_width(cr, 1.0);
        Rgb(cr, p.surfaceDark, 0.6);
        cairo_stroke(cr);
      }
      if (decorated) {
        const int colours[2] = {p.accent1, p.accent2};
        for (int i = 0; i < 2; ++i) {
          double cx = 9 + i * 13, cy = 5;
          for (int k = 0; k < 5; ++k) {
            double a = k * 2 * kPi / 5;
            cairo_arc(cr, cx + 1.9 * std::cos(a), cy + 1.9 * std::sin(a), 1.5, 0, 2 * kPi);
            Rgb(cr, colours[i]);
            cairo_fill(cr);
          }
          cairo_arc(cr, cx, cy, 1.3, 0, 2 * kPi);
          Rgb(cr, i ? 0xFF8F3F : 0xFFF3B0);
          cairo_fill(cr);
        }
      }
      break;
    case 2:
      for (int i = 0; i < 5; ++i) Rect(cr, std::floor(dice.Range(2, 29)), std::floor(dice.Range(4, 7)), 1, 1, p.surfaceDark, 0.7);
      if (decorated) {
        // A carved frieze of diamonds along the top stratum (carved, not
        // coloured, so that it never reads as spikes).
        for (int i = 0; i < 4; ++i) {
          double x = 4 + i * 8;
          cairo_move_to(cr, x, 12.5);
          cairo_line_to(cr, x + 3, 16);
          cairo_line_to(cr, x, 19.5);
          cairo_line_to(cr, x - 3, 16);
          cairo_close_path(cr);
          FillOutlined(cr, p.bodyLight, p.bodyDark, 1.0);
        }
      }
      break;
    case 3:
      if (decorated) {
        // Icicle-blue sparkles on the snow.
        for (int i = 0; i < 3; ++i) {
          double x = 6 + i * 10, y = 5;
          cairo_move_to(cr, x - 2, y);
          cairo_line_to(cr, x + 2, y);
          cairo_move_to(cr, x, y - 2);
          cairo_line_to(cr, x, y + 2);
          cairo_set_line_width(cr, 1.0);
          Rgb(cr, p.accent2);
          cairo_stroke(cr);
        }
      }
      break;
    case 4:
      // Hot specks in the crust.
      for (int i = 0; i < 4; ++i) Rect(cr, std::floor(dice.Range(2, 29)), std::floor(dice.Range(3, 6)), 2, 1, p.accent1, 0.9);
      if (decorated) {
        cairo_move_to(cr, 4, 4);
        cairo_line_to(cr, 12, 6);
        cairo_line_to(cr, 20, 4);
        cairo_line_to(cr, 28, 6);
        cairo_set_line_width(cr, 1.2);
        Rgb(cr, p.accent1);
        cairo_stroke(cr);
      }
      break;
    default:
      for (int i = 0; i < 4; ++i) {
        Ellipse(cr, 4 + i * 8 + dice.Range(-1, 1), 5, 2, 1);
        Rgb(cr, p.surfaceLight, 0.8);
        cairo_fill(cr);
      }
      if (decorated) {
        // A gold rivet on the moss-grown coping.
        cairo_arc(cr, 16, 5, 2, 0, 2 * kPi);
        FillOutlined(cr, p.accent1, Outline(p.accent1), 1.0);
      }
      break;
  }
}

// The decorative block: the world's keystone.
void DecorBlock(cairo_t* cr, int theme) {
  const SWorldPalette& p = kWorlds[theme];
  switch (theme) {
    case 1: {
      // A wooden crate.
      Rect(cr, 0, 0, kSize, kSize, 0xC8893F);
      for (int i = 0; i < 4; ++i) Rect(cr, 2, 4 + i * 7, 28, 1, 0x9A6428);
      cairo_move_to(cr, 5, 5);
      cairo_line_to(cr, 27, 27);
      cairo_move_to(cr, 27, 5);
      cairo_line_to(cr, 5, 27);
      cairo_set_line_width(cr, 3);
      Rgb(cr, 0xE0A75C);
      cairo_stroke(cr);
      cairo_rectangle(cr, 3.5, 3.5, 25, 25);
      cairo_set_line_width(cr, 3);
      Rgb(cr, 0xE0A75C);
      cairo_stroke(cr);
      Rect(cr, 3, 3, 26, 1, 0xF4C88A);
      break;
    }
    case 2: {
      // A carved sandstone block with a sun glyph.
      Rect(cr, 0, 0, kSize, kSize, p.bodyLight);
      RoundedRect(cr, 5, 5, 22, 22, 3);
      Rgb(cr, p.body);
      cairo_fill(cr);
      cairo_arc(cr, 16, 16, 5, 0, 2 * kPi);
      FillOutlined(cr, p.accent2, p.bodyDark, 1.2);
      for (int k = 0; k < 8; ++k) {
        double a = k * kPi / 4;
        cairo_move_to(cr, 16 + 7 * std::cos(a), 16 + 7 * std::sin(a));
        cairo_line_to(cr, 16 + 9.5 * std::cos(a), 16 + 9.5 * std::sin(a));
      }
      cairo_set_line_width(cr, 1.5);
      Rgb(cr, p.bodyDark);
      cairo_stroke(cr);
      Rect(cr, 3, 3, 26, 1, 0xFFF1D6);
      break;
    }
    case 3: {
      // A block of clear ice with a crystal frozen inside.
      Rect(cr, 0, 0, kSize, kSize, p.bodyLight);
      cairo_move_to(cr, 16, 6);
      cairo_line_to(cr, 22, 16);
      cairo_line_to(cr, 16, 27);
      cairo_line_to(cr, 10, 16);
      cairo_close_path(cr);
      FillOutlined(cr, p.accent1, Outline(p.accent1), 1.2);
      cairo_move_to(cr, 16, 8);
      cairo_line_to(cr, 16, 25);
      cairo_set_line_width(cr, 1);
      Rgb(cr, 0xF2E8FF);
      cairo_stroke(cr);
      cairo_move_to(cr, 4, 10);
      cairo_line_to(cr, 9, 5);
      cairo_move_to(cr, 4, 16);
      cairo_line_to(cr, 14, 6);
      cairo_set_line_width(cr, 1.4);
      Rgb(cr, 0xFFFFFF, 0.9);
      cairo_stroke(cr);
      break;
    }
    default: {
      // Obsidian with a lava core.
      Rect(cr, 0, 0, kSize, kSize, p.bodyDark);
      cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 1, 16, 16, 12);
      cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.82, 0.0, 1.0);
      cairo_pattern_add_color_stop_rgba(glow, 0.5, 1.0, 0.35, 0.12, 0.9);
      cairo_pattern_add_color_stop_rgba(glow, 1, 0.35, 0.1, 0.1, 0.0);
      cairo_rectangle(cr, 0, 0, kSize, kSize);
      cairo_set_source(cr, glow);
      cairo_fill(cr);
      cairo_pattern_destroy(glow);
      const double cracks[][4] = {{16, 16, 6, 6}, {16, 16, 27, 8}, {16, 16, 24, 27}, {16, 16, 5, 24}};
      for (const auto& c : cracks) {
        cairo_move_to(cr, c[0], c[1]);
        cairo_line_to(cr, c[2], c[3]);
      }
      cairo_set_line_width(cr, 1.5);
      Rgb(cr, 0xFFD000);
      cairo_stroke(cr);
      Rect(cr, 3, 3, 26, 1, p.bodyLight);
      break;
    }
  }
}

void DrawTile(CCanvas& canvas, int theme, int role) {
  cairo_t* cr = canvas.cr();
  const SWorldPalette& p = kWorlds[theme];
  SEdges edges = EdgesOf(role);
  CDice dice(static_cast<unsigned>(theme * 100 + role));
  int outline = role == tiles::DECOR_BLOCK && theme == 1 ? Outline(0xC8893F) : Outline(p.body);

  ShapePath(cr, edges);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  if (role == tiles::DECOR_BLOCK) {
    DecorBlock(cr, theme);
  } else {
    int variant = role == tiles::MIDDLE_VARIANT_1 ? 1 : role == tiles::FILL ? 2 : 0;
    Body(cr, theme, variant, dice);
    // Light from the top left: a lit left face and a shaded right face on
    // the ends of runs and on columns.
    if (edges.left) Rect(cr, 2, 0, 2, kSize, Shade(p.bodyLight, 1.15), 0.55);
    if (edges.right) Rect(cr, kSize - 5, 0, 3, kSize, p.bodyDark, 0.45);
    // The underside of a slab.
    if (edges.bottom) Rect(cr, 0, edges.bottomY - 5, kSize, 3, p.bodyDark, 0.5);
    if (role == tiles::WALL_BOTTOM) {
      Rect(cr, 0, 25, kSize, 2, p.bodyLight, 0.7);
      Rect(cr, 0, 27, kSize, 3, p.bodyDark, 0.6);
    }
    if (edges.top) Surface(cr, theme, role == tiles::MIDDLE_VARIANT_2, dice);
  }
  cairo_restore(cr);
  ShapePath(cr, edges);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Rgb(cr, edges.top && role != tiles::DECOR_BLOCK ? Shade(p.surfaceDark, 0.6) : outline);
  cairo_stroke(cr);
  // The sides below the surface band take the material's outline colour.
  if (role != tiles::DECOR_BLOCK && (edges.left || edges.right || edges.bottom) && edges.top) {
    cairo_save(cr);
    cairo_rectangle(cr, -6, kSurfaceDepth + 3, kSize + 12, kSize + 12);
    cairo_clip(cr);
    ShapePath(cr, edges);
    cairo_set_line_width(cr, 2.0);
    Rgb(cr, outline);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return world::GeneratorMain(argc, argv, "gen_tiles", [](const fs::path& stageDir) {
    fs::path root = stageDir / "game";
    fs::remove_all(root / "GFX" / "OBJECTS" / "PLATFORMS");
    for (int tile = 1; tile <= tiles::kTileCount; ++tile) {
      CCanvas canvas(kSize, kSize);
      DrawTile(canvas, tiles::ThemeOf(tile), tiles::RoleOf(tile));
      char name[64];
      std::snprintf(name, sizeof name, "GFX\\OBJECTS\\PLATFORMS\\Pl_%02d.img", tile);
      canvas.SaveWithMask(root, name);
    }
  });
}
