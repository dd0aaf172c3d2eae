// Draws the interface pictures: the three HUD panels (game.pack), and the
// menu's pictures and the hint window pieces (menu.pack). Every panel is the
// same plate: rounded corners, a 2 px dark blue outline, a light blue
// vertical gradient and a soft gloss on its top third, so blue text reads on it.
//
// usage: gen_interface STAGE_DIR
// Reads STAGE_DIR/bg6/GFX/BACKGROUNDS/Background_06.img (the hero picture has
// no mask, so it carries the menu background behind the hero).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "hero_figure.h"
#include "game/asset_names.h"
#include "world_common.h"

namespace {

using namespace art;

constexpr int kOutline = 0x1B2A4A;
constexpr int kPlateTop = 0xE9F1FF, kPlateBottom = 0xB9CFF5;
constexpr int kRose = 0xE0559A;

// Which corners of a plate are rounded.
enum : int { TL = 1, TR = 2, BR = 4, BL = 8, ALL = 15 };

void PlatePath(cairo_t* cr, double x, double y, double w, double h, double r, int corners) {
  auto rad = [&](int c) { return corners & c ? r : 0.0; };
  cairo_new_path(cr);
  cairo_move_to(cr, x + rad(TL), y);
  cairo_line_to(cr, x + w - rad(TR), y);
  if (rad(TR)) cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_line_to(cr, x + w, y + h - rad(BR));
  if (rad(BR)) cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_line_to(cr, x + rad(BL), y + h);
  if (rad(BL)) cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_line_to(cr, x, y + rad(TL));
  if (rad(TL)) cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void Gradient(cairo_t* cr, double y0, double y1, int top, int bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0, (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// The plate of the interface. A side listed in `open` runs past the picture
// (a tab coming in from the screen's edge).
void Plate(cairo_t* cr, double x, double y, double w, double h, double r = 8, int corners = ALL,
           int top = kPlateTop, int bottom = kPlateBottom, bool shadow = true) {
  if (shadow) {
    PlatePath(cr, x + 2, y + 3, w, h, r, corners);
    Rgb(cr, 0x0A1430, 0.35);
    cairo_fill(cr);
  }
  PlatePath(cr, x + 1, y + 1, w - 2, h - 2, r, corners);
  Gradient(cr, y, y + h, top, bottom);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Gloss on the top third, and a lit line under the top outline.
  PlatePath(cr, x + 3, y + 3, w - 6, h / 3.0, std::max(2.0, r - 2), corners);
  Rgb(cr, 0xFFFFFF, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
  PlatePath(cr, x + 1, y + 1, w - 2, h - 2, r, corners);
  cairo_set_line_width(cr, 2);
  Rgb(cr, kOutline);
  cairo_stroke(cr);
}

// A small engraved groove (dividers).
void Groove(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0x7D95C4);
  cairo_stroke(cr);
  cairo_move_to(cr, x0 + 1, y0 + 1);
  cairo_line_to(cr, x1 + 1, y1 + 1);
  Rgb(cr, 0xFFFFFF, 0.8);
  cairo_stroke(cr);
}

// --- small icons of the HUD ---

void Flag(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y + 22);
  cairo_line_to(cr, x, y);
  cairo_set_line_width(cr, 2.5);
  Rgb(cr, 0x5B3A1F);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x + 1, y + 1);
  cairo_curve_to(cr, x + 7, y - 1, x + 11, y + 4, x + 17, y + 2);
  cairo_line_to(cr, x + 16, y + 11);
  cairo_curve_to(cr, x + 11, y + 13, x + 7, y + 8, x + 1, y + 10);
  cairo_close_path(cr);
  FillShadedOutlined(cr, 0x6FE06A, 0x2F9E3A, y, y + 12, Outline(0x2F9E3A), 1.5);
}

void Star(cairo_t* cr, double cx, double cy, double r, int fill) {
  cairo_new_path(cr);
  for (int k = 0; k < 10; ++k) {
    double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.45 : r;
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  FillShadedOutlined(cr, Shade(fill, 1.35), fill, cy - r, cy + r, Outline(fill), 1.5);
}

// The HUD panels: thinner plates, each as wide as its longest text.
void HudPanels(const fs::path& game) {
  {
    CCanvas c(214, 38);
    Plate(c.cr(), 4, 1, 206, 34, 8);
    Flag(c.cr(), 12, 7);
    c.Save(game, kHudImageNames[0], kHudImageNames[1]);
  }
  {
    CCanvas c(224, 38);
    Plate(c.cr(), 2, 1, 218, 34, 8);
    c.Save(game, kHudImageNames[2], kHudImageNames[3]);
  }
  {
    CCanvas c(178, 38);
    Plate(c.cr(), 2, 1, 172, 34, 8);
    world::Heart(c.cr(), 156, 18, 8);
    c.Save(game, kHudImageNames[4], kHudImageNames[5]);
  }
}

// --- the menu ---

const char* const kMenu = "GFX\\INTERFACE\\MENU\\";

// The right column: the board the button plates slide out of, from (486, 194)
// down through the bottom bar, so that the version (540, 400) and the studio
// logos stand on one panel instead of on the bar's top edge. Drawn in screen
// coordinates by both pictures it crosses, the same pixels in each, so their
// order on their shared layer does not matter.
constexpr int kColumnX = 490, kColumnY = 194;
void RightColumn(cairo_t* cr) {
  Plate(cr, kColumnX, kColumnY, 640 + 20 - kColumnX, 480 + 20 - kColumnY, 12, ALL, 0xD3E2FB, 0xA4BDEB, false);
}

// The bottom bar (0, 402): hint lines on the left, the studio logos on the
// right column.
void BottomBar(const fs::path& menu) {
  CCanvas c(640, 78);
  cairo_t* cr = c.cr();
  Plate(cr, -12, 2, 664, 90, 10, TL | TR, kPlateTop, kPlateBottom, false);
  cairo_translate(cr, 0, -402);
  RightColumn(cr);
  c.Save(menu, kMenuPictures[MENU_PIC_BOTTOM_BAR].picture, kMenuPictures[MENU_PIC_BOTTOM_BAR].mask);
}

// The caption bar (108, 18): the caption text stands at (134, 33), its ink
// from y 36 to 56. The plate runs from y 22 to 66, so that the hero's bomb
// and the high-score panel stay clear of it.
void CaptionBar(const fs::path& menu) {
  CCanvas c(372, 52);
  Plate(c.cr(), 0, 4, 368, 44, 12, ALL, kPlateTop, kPlateBottom, false);
  c.Save(menu, kMenuPictures[MENU_PIC_CAPTION_BAR].picture, kMenuPictures[MENU_PIC_CAPTION_BAR].mask);
}

// A round cartoon bomb with a cap and a lit fuse.
void Bomb(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 2, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.52, 0.75);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.10, 0.13, 0.28);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2 + r / 40);
  Rgb(cr, 0x0A0F24);
  cairo_stroke(cr);
  Ellipse(cr, cx - r * 0.42, cy - r * 0.45, r * 0.22, r * 0.14);
  Rgb(cr, 0xFFFFFF, 0.75);
  cairo_fill(cr);
  RoundedRect(cr, cx + r * 0.35, cy - r * 1.05, r * 0.4, r * 0.35, 3);
  FillShadedOutlined(cr, 0x9AA3C8, 0x4A5178, cy - r * 1.05, cy - r * 0.75, 0x0A0F24, 2);
  cairo_move_to(cr, cx + r * 0.55, cy - r * 1.05);
  cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.5, cx + r * 1.1, cy - r * 1.2, cx + r * 1.15, cy - r * 1.55);
  cairo_set_line_width(cr, 2.5);
  Rgb(cr, 0x8A6A3A);
  cairo_stroke(cr);
  Star(cr, cx + r * 1.15, cy - r * 1.58, 8 + r / 12, 0xFFB020);
}

// The game's name on a bomb, for the top right panel.
void TitleEmblem(cairo_t* cr, double cx, double cy) {
  double r = 34;
  Bomb(cr, cx, cy, r);
  // The name across the bomb.
  Font(cr, 21, true);
  CentredText(cr, "ZANDREL", cx, cy + r + 30, 0.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  Rgb(cr, kOutline);
  cairo_stroke_preserve(cr);
  Gradient(cr, cy + r + 10, cy + r + 31, 0xFFE36B, 0xF08A24);
  cairo_fill(cr);
}

// The top right panel (418, 14): only its right part is drawn, from x 488, so
// that it meets neither the caption bar (108 to 476) nor the tally's panel.
void RightTop(const fs::path& menu) {
  CCanvas c(210, 174);
  cairo_t* cr = c.cr();
  Plate(cr, 70, 0, 138, 172, 12);
  TitleEmblem(cr, 136, 72);
  c.Save(menu, kMenuPictures[MENU_PIC_RIGHT_TOP].picture, kMenuPictures[MENU_PIC_RIGHT_TOP].mask);
}

// The bottom right panel (452, 194): the right column down to the screen's
// bottom. Plain, so a form with one button shows no empty places.
void RightBottom(const fs::path& menu) {
  CCanvas c(188, 286);
  cairo_t* cr = c.cr();
  cairo_translate(cr, -452, -194);
  RightColumn(cr);
  c.Save(menu, kMenuPictures[MENU_PIC_RIGHT_BOTTOM].picture, kMenuPictures[MENU_PIC_RIGHT_BOTTOM].mask);
}

// The level-complete tally's panel (22, 84), up to the right column: under the coin lines (102, 99 +
// 60 k), their coins (75, 124 + 60 k, standing on their bottom), the all-coins
// line (60, 269) and the two score lines (60, 314 and 364). Each coin sits in
// a socket on its line's row.
void TallyPanel(const fs::path& menu) {
  constexpr int kX = 22, kY = 84;
  CCanvas c(466, 312);
  cairo_t* cr = c.cr();
  Plate(cr, 0, 0, 465, 308, 12, ALL, kPlateTop, kPlateBottom, false);
  cairo_translate(cr, -kX, -kY);
  for (int k = 0; k < 3; ++k) {
    const double rowTop = 95 + 60 * k;
    RoundedRect(cr, 44, rowTop, 300, 36, 10);
    Rgb(cr, 0x8FAEE0, 0.28);
    cairo_fill(cr);
    const double cx = 75, cy = 116 + 60 * k;  // the coin picture's middle
    cairo_arc(cr, cx, cy, 15, 0, 2 * kPi);
    Gradient(cr, cy - 15, cy + 15, 0x9DB7E6, 0xDCE8FC);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0x5A74A8);
    cairo_stroke(cr);
  }
  Groove(cr, 48, 300, 460, 300);
  Groove(cr, 48, 354, 460, 354);
  c.Save(menu, kMenuPictures[MENU_PIC_TALLY_PANEL].picture, kMenuPictures[MENU_PIC_TALLY_PANEL].mask);
}

// The high-score table's panel (18, 67), under the caption bar: headers at
// y 70 (their ink from 73), the rule at 100,
// seven rows from 130, 30 apart; light bands under every other row, and a
// cup at the top right.
void ScoresPanel(const fs::path& menu) {
  constexpr int kX = 18, kY = 67;
  CCanvas c(448, 278);
  cairo_t* cr = c.cr();
  Plate(cr, 0, 0, 444, 274, 12);
  cairo_translate(cr, -kX, -kY);
  for (int r = 0; r < 7; r += 2) {
    RoundedRect(cr, 30, 126 + 30 * r, 418, 28, 8);
    Rgb(cr, 0x8FAEE0, 0.25);
    cairo_fill(cr);
  }
  // The cup, right of the headers.
  const double cx = 428, top = 72;
  cairo_move_to(cr, cx - 11, top);
  cairo_line_to(cr, cx + 11, top);
  cairo_curve_to(cr, cx + 11, top + 14, cx + 6, top + 19, cx, top + 20);
  cairo_curve_to(cr, cx - 6, top + 19, cx - 11, top + 14, cx - 11, top);
  cairo_close_path(cr);
  FillShadedOutlined(cr, 0xFFE36B, 0xE8A10F, top, top + 20, Outline(0xE8A10F), 2);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 11, top + 7, 4.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.5);
    Rgb(cr, Outline(0xE8A10F));
    cairo_stroke(cr);
  }
  RoundedRect(cr, cx - 3, top + 19, 6, 6, 1);
  FillShadedOutlined(cr, 0xFFE36B, 0xE8A10F, top + 19, top + 25, Outline(0xE8A10F), 1.5);
  RoundedRect(cr, cx - 9, top + 25, 18, 5, 2);
  FillShadedOutlined(cr, 0xFFE36B, 0xE8A10F, top + 25, top + 30, Outline(0xE8A10F), 1.5);
  c.Save(menu, kMenuPictures[MENU_PIC_SCORES_PANEL].picture, kMenuPictures[MENU_PIC_SCORES_PANEL].mask);
}

// The button plates: tabs that come in from the screen's right edge.
void ButtonPlate(const fs::path& menu, EMenuPicture which, int width, int height) {
  CCanvas c(width, height + 4);
  Plate(c.cr(), 0, 0, width + 14, height, height / 2.2, TL | BL);
  c.Save(menu, kMenuPictures[which].picture, kMenuPictures[which].mask);
}

// The level thumbnail's frame (122, 162): the 200 x 150 thumbnail covers
// everything inside its 3 px ring.
void ThumbnailFrame(const fs::path& menu) {
  CCanvas c(212, 162);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 4, 4, 206, 156);
  Rgb(cr, 0x0A1430, 0.35);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, 206, 156);
  Rgb(cr, kOutline);
  cairo_fill(cr);
  cairo_rectangle(cr, 1.5, 1.5, 203, 153);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0xE9F1FF);
  cairo_stroke(cr);
  c.Save(menu, kMenuPictures[MENU_PIC_THUMBNAIL_FRAME].picture, kMenuPictures[MENU_PIC_THUMBNAIL_FRAME].mask);
}

// The arrows beside the thumbnail: slim tabs as tall as the picture. The
// left one is drawn at the right of its picture so that both stand 8 px
// from the frame.
void Arrow(const fs::path& menu, EMenuPicture which, bool left, bool pressed) {
  const int width = left ? 84 : 24, height = 132;
  double x0 = left ? 60 : 0;
  CCanvas c(width, height);
  cairo_t* cr = c.cr();
  int top = pressed ? 0xFFC2DE : kPlateTop, bottom = pressed ? 0xE88AB8 : kPlateBottom;
  // Both states share one mask: the same outline, the pressed one in rose.
  Plate(cr, x0, 0, 24, height - 3, 8, ALL, top, bottom);
  double cx = x0 + 12 + (pressed ? 1 : 0), cy = height / 2.0 + (pressed ? 1 : 0);
  double d = left ? -1 : 1;
  cairo_new_path(cr);
  cairo_move_to(cr, cx + d * 7, cy);
  cairo_line_to(cr, cx - d * 5, cy - 12);
  cairo_line_to(cr, cx - d * 5, cy + 12);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (pressed)
    FillShadedOutlined(cr, 0xFFFFFF, 0xFFD8EA, cy - 12, cy + 12, Outline(kRose), 2);
  else
    FillShadedOutlined(cr, 0x5AA0FF, 0x1F5FC8, cy - 12, cy + 12, kOutline, 2);
  const SMenuPicture& pic = kMenuPictures[which];
  c.Save(menu, pic.picture, pic.mask);
}

// The option flags: a round lamp that sits right of the option's text
// (the picture stands at (471, 216) and (501, 283)).
void OptionFlag(const fs::path& menu, bool on) {
  CCanvas c(100, 40);
  cairo_t* cr = c.cr();
  double cx = 80, cy = 19, r = 14;
  cairo_arc(cr, cx + 1, cy + 2, r, 0, 2 * kPi);
  Rgb(cr, 0x0A1430, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  if (on)
    FillShadedOutlined(cr, 0x8CF07E, 0x2FA83A, cy - r, cy + r, Outline(0x2FA83A), 2);
  else
    FillShadedOutlined(cr, 0xC9D2E3, 0x8A96AE, cy - r, cy + r, kOutline, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3.5);
  if (on) {
    cairo_move_to(cr, cx - 6, cy);
    cairo_line_to(cr, cx - 1.5, cy + 5);
    cairo_line_to(cr, cx + 7, cy - 5);
    Rgb(cr, 0xFFFFFF);
  } else {
    cairo_move_to(cr, cx - 5, cy - 5);
    cairo_line_to(cr, cx + 5, cy + 5);
    cairo_move_to(cr, cx + 5, cy - 5);
    cairo_line_to(cr, cx - 5, cy + 5);
    Rgb(cr, 0x5B6682);
  }
  cairo_stroke(cr);
  Ellipse(cr, cx - 5, cy - 7, 4, 2.5);
  Rgb(cr, 0xFFFFFF, 0.7);
  cairo_fill(cr);
  const SMenuPicture& pic = kMenuPictures[on ? MENU_PIC_FLAG_ON : MENU_PIC_FLAG_OFF];
  c.Save(menu, pic.picture, pic.mask);
}

// --- the hero picture of the main menu ---

// Background 6 as a cairo surface, to draw the hero picture over.
cairo_surface_t* MenuBackground(const fs::path& stage) {
  SImageFile file;
  if (!world::ReadStaged(stage / "bg6", "GFX\\BACKGROUNDS\\Background_06.img", file) ||
      file.format != IMG_FORMAT_RGB565)
    throw std::runtime_error("background 6 is not staged: run gen_backgrounds first");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, file.width, file.height);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < file.height; ++y)
    for (int x = 0; x < file.width; ++x)
      reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
          world::Rgb888(file.colour[static_cast<size_t>(y) * file.width + x]);
  cairo_surface_mark_dirty(s);
  return s;
}

// The game's own hero, big, leaping with a bomb held high over a grass
// ledge: the same figure the cast draws for play, scaled up.
void HeroFigure(cairo_t* cr) {
  // The ledge he jumped from, and a few coins in the air.
  Plate(cr, 34, 336, 260, 40, 10, ALL, 0x9BE36E, 0x4FA83A, true);
  cairo_rectangle(cr, 36, 356, 256, 18);
  Rgb(cr, 0xA0522D);
  cairo_fill(cr);
  RoundedRect(cr, 35, 337, 258, 38, 10);
  cairo_set_line_width(cr, 2);
  Rgb(cr, Outline(0x7ED957));
  cairo_stroke(cr);
  const double coins[][2] = {{300, 170}, {320, 230}, {60, 150}};
  for (const auto& k : coins) {
    Ellipse(cr, k[0], k[1], 11, 13);
    FillShadedOutlined(cr, 0xFFE36B, 0xE8A10F, k[1] - 13, k[1] + 13, Outline(0xE8A10F), 2);
    Ellipse(cr, k[0], k[1], 5, 7);
    cairo_set_line_width(cr, 1.5);
    Rgb(cr, 0xB87A0A);
    cairo_stroke(cr);
  }
  // In the air above the ledge, knees up, both hands holding the bomb.
  // Small enough that the bomb and its fuse stay below the caption bar
  // (bottom at y 76 on screen, 57 in this picture's drawing).
  constexpr double kScale = 4.2, kFeetX = 176, kFeetY = 322;
  cast::SHeroPose pose;
  pose.squashX = 0.94;
  pose.squashY = 1.05;
  pose.bob = -1;
  pose.frontFootX = 3.5;
  pose.frontFootLift = 4;
  pose.frontFootTilt = -0.3;
  pose.backFootX = -3;
  pose.backFootLift = 2.5;
  pose.backFootTilt = 0.4;
  pose.mouth = cast::EMouth::Grin;
  pose.scarfPhase = 1.2;
  pose.scarfLift = 0.8;
  pose.carry = true;
  cairo_save(cr);
  cairo_translate(cr, kFeetX, kFeetY);
  cairo_scale(cr, kScale, kScale);
  cast::DrawHero(cr, pose);
  cairo_restore(cr);
  // The carried bomb rests on his hands, as in play.
  Bomb(cr, kFeetX + 0.5 * kScale, kFeetY - 49 * kScale, 6.5 * kScale);
}

void HeroPicture(const fs::path& stage, const fs::path& menu) {
  constexpr int kX = 2, kY = 11, kWidth = 352, kHeight = 388;
  cairo_surface_t* bg = MenuBackground(stage);
  CCanvas c(kWidth, kHeight);
  cairo_t* cr = c.cr();
  cairo_set_source_surface(cr, bg, -kX, -kY);
  cairo_paint(cr);
  cairo_surface_destroy(bg);
  // Only what lies below the caption bar shows; the figure stays below it.
  cairo_save(cr);
  cairo_translate(cr, 0, 8);
  HeroFigure(cr);
  cairo_restore(cr);
  c.Save(menu, kMenuPictures[MENU_PIC_HERO].picture, "");
}

// The picture of the exit question (20, 86): the hero on his ledge, facing
// the player and waving, a question over his head.
void ExitPicture(const fs::path& menu) {
  CCanvas c(340, 300);
  cairo_t* cr = c.cr();
  cairo_translate(cr, -20, -86);
  Plate(cr, 50, 330, 240, 40, 10, ALL, 0x9BE36E, 0x4FA83A, true);
  cairo_rectangle(cr, 52, 350, 236, 18);
  Rgb(cr, 0xA0522D);
  cairo_fill(cr);
  RoundedRect(cr, 51, 331, 238, 38, 10);
  cairo_set_line_width(cr, 2);
  Rgb(cr, Outline(0x7ED957));
  cairo_stroke(cr);
  constexpr double kScale = 4.2, kFeetX = 170, kFeetY = 334;
  cast::SHeroPose pose;
  pose.front = true;
  pose.rightArm = 2.7;
  pose.leftArm = 0.25;
  pose.eyes = cast::EEyes::Wide;
  pose.mouth = cast::EMouth::Oh;
  pose.lookX = 0.3;
  pose.lookY = -0.4;
  cairo_save(cr);
  cairo_translate(cr, kFeetX, kFeetY);
  cairo_scale(cr, kScale, kScale);
  cast::DrawHero(cr, pose);
  cairo_restore(cr);
  // The question in a bubble, up to his right.
  const double bx = 270, by = 122;
  cairo_move_to(cr, bx - 26, by + 22);
  cairo_line_to(cr, bx - 40, by + 44);
  cairo_line_to(cr, bx - 10, by + 26);
  cairo_close_path(cr);
  for (int part = 0; part < 2; ++part) {  // the tail, then the bubble over its root
    if (part) Ellipse(cr, bx, by, 38, 32);
    Rgb(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    Rgb(cr, kOutline);
    cairo_stroke(cr);
  }
  Font(cr, 40, true);
  CentredText(cr, "?", bx, by + 14, 0);
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Rgb(cr, kOutline);
  cairo_stroke_preserve(cr);
  Gradient(cr, by - 16, by + 14, 0xFF9AC4, kRose);
  cairo_fill(cr);
  c.Save(menu, kMenuPictures[MENU_PIC_EXIT_PICTURE].picture, kMenuPictures[MENU_PIC_EXIT_PICTURE].mask);
}

// --- the hint window (86, 100 and down): parchment ---

constexpr int kHintWidth = 468;
constexpr int kParchment = 0xFFF6DC, kParchmentEdge = 0xE8D6A8, kParchmentLine = 0x6B4A22;

void HintPiece(const fs::path& menu, int which, int height) {
  // which: 0 bottom, 1 middle, 2 top.
  CCanvas c(kHintWidth, height);
  cairo_t* cr = c.cr();
  double y0 = which == 2 ? 1 : -20, y1 = which == 0 ? height - 1 : height + 20;
  RoundedRect(cr, 1, y0, kHintWidth - 2, y1 - y0, 10);
  Rgb(cr, kParchment);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Darker paper along the sides, constant down the window.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kHintWidth, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.91, 0.84, 0.66, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.06, 1, 0.965, 0.86, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.94, 1, 0.965, 0.86, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.91, 0.84, 0.66, 1);
  cairo_rectangle(cr, 0, 0, kHintWidth, height);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (which == 2) {
    cairo_rectangle(cr, 0, 0, kHintWidth, 5);
    Rgb(cr, 0xFFFFFF, 0.6);
    cairo_fill(cr);
  }
  if (which == 0) {
    cairo_rectangle(cr, 0, height - 7, kHintWidth, 6);
    Rgb(cr, kParchmentEdge, 0.8);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  RoundedRect(cr, 1, y0, kHintWidth - 2, y1 - y0, 10);
  cairo_set_line_width(cr, 2);
  Rgb(cr, kParchmentLine);
  cairo_stroke(cr);
  // A thin inner rule, 5 px in.
  RoundedRect(cr, 5.5, y0 + (which == 2 ? 4.5 : -20), kHintWidth - 11, y1 - y0 + (which == 2 ? -9 : 40), 6);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0xC9A96A, 0.8);
  cairo_stroke(cr);
  c.Save(menu, kHintImageNames[which * 2], kHintImageNames[which * 2 + 1]);
}

}  // namespace

int main(int argc, char** argv) {
  return world::GeneratorMain(argc, argv, "gen_interface", [](const fs::path& stageDir) {
    fs::path stage = stageDir;
    fs::path game = stage / "game", menu = stage / "menu";
    fs::remove_all(game / "GFX" / "INTERFACE" / "GAME");
    fs::remove_all(menu / "GFX" / "INTERFACE" / "MENU");
    HudPanels(game);
    BottomBar(menu);
    CaptionBar(menu);
    RightTop(menu);
    RightBottom(menu);
    ButtonPlate(menu, MENU_PIC_BUTTON_1, 280, 58);
    ButtonPlate(menu, MENU_PIC_BUTTON_2, 280, 56);
    ButtonPlate(menu, MENU_PIC_BUTTON_3, 256, 48);
    ThumbnailFrame(menu);
    Arrow(menu, MENU_PIC_ARROW_LEFT, true, false);
    Arrow(menu, MENU_PIC_ARROW_LEFT_PRESSED, true, true);
    Arrow(menu, MENU_PIC_ARROW_RIGHT, false, false);
    Arrow(menu, MENU_PIC_ARROW_RIGHT_PRESSED, false, true);
    OptionFlag(menu, true);
    OptionFlag(menu, false);
    HeroPicture(stage, menu);
    TallyPanel(menu);
    ScoresPanel(menu);
    ExitPicture(menu);
    HintPiece(menu, 0, 24);
    HintPiece(menu, 1, 8);
    HintPiece(menu, 2, 24);
  });
}
