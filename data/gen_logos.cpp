// Draws the pictures of the logo pack with cairo: the two full-screen studio
// logos, their small versions for the main menu, and the loading animation
// with its effect file.
//
// usage: gen_logos OUT_DIR
// Writes OUT_DIR/GFX/LGR/... (the lgr pack's tree), replacing what was there.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "effects/effect_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace art;

// Both folder prefixes end in a backslash because a file name is appended directly. They lie under
// GFX/LGR, the tree main clears before drawing.
const char* const kLogoFolder = "GFX\\LGR\\EFFECTS_LGR\\";
const char* const kLoadingFolder = "GFX\\LGR\\EFFECTS_LOADING\\";

// Where the loading animation is played and the white panel under it.
constexpr int kLoadingX = 320, kLoadingY = 240;
// LoadingEffects turns the panel's corner into an offset from the play position: 200 - 320 = -120
// across and 213 - 240 = -27 down.
constexpr int kPanelLeft = 200, kPanelTop = 213, kPanelWidth = 280, kPanelHeight = 69;

// Orvalo: a rising sun over three waves, in a ring.
void OrvaloEmblem(cairo_t* cr, double cx, double cy, double r) {
  // The clip below hides whatever overshoots the disc, so sky, sun and waves can be drawn larger
  // than needed. The save lets that clip be dropped again.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
  cairo_pattern_add_color_stop_rgb(sky, 0, 1.0, 0.93, 0.78);
  cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.78, 0.55);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The gradient is centred r * 0.05 above the sun's disc, so the lower rim reaches 0.57 r from
  // its centre, just past the last stop, and simply keeps the end colour.
  cairo_pattern_t* sun = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.55);
  cairo_pattern_add_color_stop_rgb(sun, 0, 1.0, 0.85, 0.25);
  cairo_pattern_add_color_stop_rgb(sun, 1, 0.96, 0.45, 0.10);
  cairo_arc(cr, cx, cy + r * 0.05, r * 0.52, 0, 2 * kPi);
  cairo_set_source(cr, sun);
  cairo_fill(cr);
  cairo_pattern_destroy(sun);
  const int colours[3] = {0x2F7FD8, 0x1C5BB0, 0x0E3A7C};
  for (int w = 0; w < 3; ++w) {
    // The waves start 0.18, 0.44 and 0.70 r below the centre. Each is filled down past the ring,
    // so the next, darker one must be painted over it.
    double top = cy + r * (0.18 + 0.26 * w);
    cairo_move_to(cr, cx - r * 1.1, top);
    // Nine humps of 0.275 r run from -1.1 r to 1.375 r, so the crest line covers the full width
    // and the clip trims the rest.
    for (int k = 0; k <= 8; ++k) {
      double x0 = cx - r * 1.1 + k * r * 0.275;
      cairo_curve_to(cr, x0 + r * 0.07, top - r * 0.09, x0 + r * 0.2, top - r * 0.09, x0 + r * 0.275, top);
    }
    cairo_line_to(cr, cx + r * 1.2, cy + r * 1.2);
    cairo_line_to(cr, cx - r * 1.2, cy + r * 1.2);
    cairo_close_path(cr);
    Rgb(cr, colours[w]);
    cairo_fill(cr);
  }
  // The clip has to go before the ring is stroked: the stroke is centred on the radius, and its
  // outer half would be cut off.
  cairo_restore(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  // The minimum keeps the ring visible when small: a radius of 17 would give 1.36 and gets 1.5,
  // while 92 gives 7.36.
  cairo_set_line_width(cr, std::max(1.5, r * 0.08));
  Rgb(cr, 0x0E3A7C);
  cairo_stroke(cr);
}

// Quillax: a quill crossing a bold X in a rounded square.
void QuillaxEmblem(cairo_t* cr, double cx, double cy, double r) {
  double s = r * 0.92;
  double rad = r * 0.3;
  // Starts a fresh sub-path, so no line is drawn from an earlier point to the first arc. Cairo
  // joins the four corner arcs with the straight sides itself.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + s - rad, cy - s + rad, rad, -kPi / 2, 0);
  cairo_arc(cr, cx + s - rad, cy + s - rad, rad, 0, kPi / 2);
  cairo_arc(cr, cx - s + rad, cy + s - rad, rad, kPi / 2, kPi);
  cairo_arc(cr, cx - s + rad, cy - s + rad, rad, kPi, 1.5 * kPi);
  cairo_close_path(cr);
  cairo_pattern_t* bg = cairo_pattern_create_linear(cx - s, cy - s, cx + s, cy + s);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.55, 0.20, 0.62);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.22, 0.06, 0.36);
  cairo_set_source(cr, bg);
  cairo_fill(cr);
  cairo_pattern_destroy(bg);
  // The round cap and the line widths are not restored on return, so a caller that strokes
  // afterwards must set its own width, as SmallLogo does.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.3);
  Rgb(cr, 0xF6C945);
  cairo_move_to(cr, cx - s * 0.5, cy - s * 0.5);
  cairo_line_to(cr, cx + s * 0.5, cy + s * 0.5);
  cairo_stroke(cr);
  // The quill: a leaf-shaped vane along the other diagonal, with its shaft.
  cairo_move_to(cr, cx + s * 0.62, cy - s * 0.62);
  // The two curves run from the tip to the lower end and back to the tip, which closes the vane
  // without a separate close.
  cairo_curve_to(cr, cx + s * 0.05, cy - s * 0.45, cx - s * 0.2, cy - s * 0.05, cx - s * 0.5, cy + s * 0.5);
  cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.2, cx + s * 0.45, cy - s * 0.05, cx + s * 0.62, cy - s * 0.62);
  Rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, r * 0.05));
  Rgb(cr, 0xC8B6E2);
  cairo_stroke(cr);
  // The shaft ends at 0.66 s, beyond the vane's end at 0.5 s, so a bare piece of it sticks out. It
  // is drawn last to lie on top of the vane.
  cairo_move_to(cr, cx + s * 0.62, cy - s * 0.62);
  cairo_line_to(cr, cx - s * 0.66, cy + s * 0.66);
  cairo_set_line_width(cr, std::max(1.0, r * 0.06));
  Rgb(cr, 0x6B4A8C);
  cairo_stroke(cr);
}

// One studio: its emblem, name and line under the name.
struct SStudio {
  // Draws around (cx, cy) with its measures scaled from r, so one function serves both the
  // full-screen logo and the small one with radius 17.
  void (*emblem)(cairo_t*, double cx, double cy, double r);
  // Used by FullScreenLogo only. SmallLogo takes just the emblem, the name and its colour from the
  // studio and has its own positions.
  double emblemY, emblemRadius;
  const char* name;
  double nameSize, nameY, nameSpacing;
  int nameColour;
  const char* line;
  double lineY;
  int lineColour;
};

// The values are matched to the fields by position, so a field added in the middle of SStudio
// needs a value at the same place in both rows.
const SStudio kOrvalo = {OrvaloEmblem, 190, 92, "ORVALO", 64, 352, 6, 0x0E3A7C, "GAME STUDIO", 388, 0x5E7390};
const SStudio kQuillax = {QuillaxEmblem, 192, 88, "QUILLAX", 58, 350, 5, 0x3B1758, "INTERACTIVE", 386, 0x7A6890};

void FullScreenLogo(const fs::path& root, const char* file, const SStudio& studio) {
  CCanvas canvas(640, 480);
  cairo_t* cr = canvas.cr();
  Rgb(cr, 0xFFFFFF);
  cairo_paint(cr);
  studio.emblem(cr, 320, studio.emblemY, studio.emblemRadius);
  Font(cr, studio.nameSize, true);
  // CentredText leaves the letters as the current path without painting them; the colour set next
  // applies when cairo_fill paints and clears that path.
  CentredText(cr, studio.name, 320, studio.nameY, studio.nameSpacing);
  Rgb(cr, studio.nameColour);
  cairo_fill(cr);
  Font(cr, 18, false);
  CentredText(cr, studio.line, 320, studio.lineY, 7);
  Rgb(cr, studio.lineColour);
  cairo_fill(cr);
  canvas.Save(root, std::string(kLogoFolder) + file, "");
}

// The small logos of the main menu's bottom bar (pictures with masks).
void SmallLogo(const fs::path& root, const char* file, const SStudio& studio, int width, int height) {
  CCanvas canvas(width, height);
  cairo_t* cr = canvas.cr();
  double cx = width / 2.0;
  // The emblem takes rows 3 to 37 of the 56, leaving the bottom for the name.
  studio.emblem(cr, cx, 20, 17);
  Font(cr, 11, true);
  CentredText(cr, studio.name, cx, height - 5, 1);
  // The white stroke comes first and the fill covers its inner half, leaving a rim of about 1.25
  // pixels that sets the name off from the bar behind it.
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Rgb(cr, 0xFFFFFF);
  cairo_stroke_preserve(cr);
  Rgb(cr, studio.nameColour);
  cairo_fill(cr);
  canvas.Save(root, std::string(kLogoFolder) + file, std::string(kLogoFolder) + "m_" + file);
}

// --- the loading animation ---

constexpr int kFrames = 16;
constexpr int kDuration = 1600;
// Also the number of dots, so each step moves the bright dot one place. It must divide kFrames for
// the loop to close on a whole turn: 16 frames show the 8 steps twice.
constexpr int kSpinnerSteps = 8;
// Room for the largest dot: 14.5 from the centre plus a radius of 5.8 is 20.3, within the half
// size of 22.
constexpr int kSpinnerSize = 44;
constexpr const char* kLoadingText = "ЗАГРУЗКА";

std::string LoadingName(const std::string& file) { return std::string(kLoadingFolder) + file; }
std::string LoadingMask(const std::string& file) { return std::string(kLoadingFolder) + "m_" + file; }

void SpinnerPictures(const fs::path& root) {
  for (int step = 0; step < kSpinnerSteps; ++step) {
    CCanvas canvas(kSpinnerSize, kSpinnerSize);
    cairo_t* cr = canvas.cr();
    double c = kSpinnerSize / 2.0;
    for (int dot = 0; dot < kSpinnerSteps; ++dot) {
      // The bright dot leads; the ones behind it fade.
      int behind = (step - dot + kSpinnerSteps) % kSpinnerSteps;
      // Strength falls 1, 0.78, 0.56, 0.34 and then stays at 0.25. In step 2, dot 2 is 0 behind
      // and brightest, dot 1 is 1 behind, and dot 3 is (2 - 3 + 8) % 8 = 7 behind and faint.
      double strength = behind < 4 ? 1.0 - behind * 0.22 : 0.25;
      // Dot 0 sits at the top. As y grows downwards, a rising angle runs clockwise, so dot 2 is at
      // the right.
      double angle = -kPi / 2 + dot * 2 * kPi / kSpinnerSteps;
      double r = 3.2 + 2.6 * strength;
      double x = c + std::cos(angle) * 14.5, y = c + std::sin(angle) * 14.5;
      cairo_pattern_t* ball = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, 0, x, y, r);
      cairo_pattern_add_color_stop_rgba(ball, 0, 0.75, 0.9, 1.0, 0.35 + 0.65 * strength);
      cairo_pattern_add_color_stop_rgba(ball, 1, 0.09, 0.34, 0.83, 0.35 + 0.65 * strength);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      cairo_set_source(cr, ball);
      cairo_fill(cr);
      cairo_pattern_destroy(ball);
    }
    char file[32];
    std::snprintf(file, sizeof file, "spinner_%02d.img", step);
    canvas.Save(root, LoadingName(file), LoadingMask(file));
  }
}

// The caption; returns where its text ends.
int TitlePicture(const fs::path& root) {
  int width = 150, height = 28;
  CCanvas canvas(width, height);
  cairo_t* cr = canvas.cr();
  Font(cr, 21, true);
  double textWidth = CentredText(cr, kLoadingText, width / 2.0, 22, 1.5);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 4, 0, 23);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0.30, 0.62, 0.98);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0.05, 0.23, 0.62);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0x0A2250);
  cairo_stroke(cr);
  canvas.Save(root, LoadingName("title.img"), LoadingMask("title.img"));
  // A column inside the picture, not the text's width: a text 121 wide ends at 75 + 60.5, rounded
  // up to 136. LoadingEffects places the dots from it.
  return static_cast<int>(std::ceil(width / 2.0 + textWidth / 2.0));
}

void DotPicture(const fs::path& root) {
  CCanvas canvas(8, 8);
  cairo_t* cr = canvas.cr();
  cairo_arc(cr, 4, 4, 3.2, 0, 2 * kPi);
  Rgb(cr, 0xF08A24);
  cairo_fill(cr);
  canvas.Save(root, LoadingName("dot.img"), LoadingMask("dot.img"));
}

// The comet picture has the track's height, so both can be placed at the same y and stay aligned.
constexpr int kTrackWidth = 196, kTrackHeight = 12, kCometWidth = 44;

void TrackPictures(const fs::path& root) {
  {
    CCanvas canvas(kTrackWidth, kTrackHeight);
    cairo_t* cr = canvas.cr();
    double r = kTrackHeight / 2.0;
    cairo_new_sub_path(cr);
    // The radius is half a pixel short so that the outline, one pixel wide, stays inside the
    // canvas.
    cairo_arc(cr, r, r, r - 0.5, kPi / 2, 1.5 * kPi);
    cairo_arc(cr, kTrackWidth - r, r, r - 0.5, -kPi / 2, kPi / 2);
    cairo_close_path(cr);
    cairo_pattern_t* groove = cairo_pattern_create_linear(0, 0, 0, kTrackHeight);
    cairo_pattern_add_color_stop_rgb(groove, 0, 0.70, 0.76, 0.86);
    cairo_pattern_add_color_stop_rgb(groove, 1, 0.90, 0.93, 0.98);
    cairo_set_source(cr, groove);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(groove);
    cairo_set_line_width(cr, 1.0);
    Rgb(cr, 0x7D8CA8);
    cairo_stroke(cr);
    canvas.Save(root, LoadingName("track.img"), LoadingMask("track.img"));
  }
  {
    CCanvas canvas(kCometWidth, kTrackHeight);
    cairo_t* cr = canvas.cr();
    double r = kTrackHeight / 2.0 - 1.5;
    // Transparent at the left and solid at the right, because the comet moves to the right and its
    // tail must trail behind.
    cairo_pattern_t* tail = cairo_pattern_create_linear(0, 0, kCometWidth, 0);
    cairo_pattern_add_color_stop_rgba(tail, 0, 1.0, 0.55, 0.10, 0.0);
    cairo_pattern_add_color_stop_rgba(tail, 0.75, 1.0, 0.60, 0.15, 0.95);
    cairo_pattern_add_color_stop_rgba(tail, 1, 1.0, 0.85, 0.45, 1.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 1.5 + r, kTrackHeight / 2.0, r, kPi / 2, 1.5 * kPi);
    cairo_arc(cr, kCometWidth - 1.5 - r, kTrackHeight / 2.0, r, -kPi / 2, kPi / 2);
    cairo_close_path(cr);
    cairo_set_source(cr, tail);
    cairo_fill(cr);
    cairo_pattern_destroy(tail);
    canvas.Save(root, LoadingName("comet.img"), LoadingMask("comet.img"));
  }
}

SEffectFileFrame Frame(const std::string& file, int x, int y, int layer, int opacity) {
  SEffectFileFrame f;
  f.kind = 0;
  f.x = x;
  f.y = y;
  f.layer = layer;
  f.opacity = std::clamp(opacity, 0, 255);
  f.folder = kLoadingFolder;
  f.file = file;
  return f;
}

// EFFECTS_LOADING: a spinner, the caption with three dots filling in, and a
// glow running along a groove, all inside the white panel under the effect.
std::string LoadingEffects(int titleWidth) {
  // Offsets are relative to the instance position; the panel spans these.
  const int left = kPanelLeft - kLoadingX, top = kPanelTop - kLoadingY;
  // With the current sizes the spinner is at (-108, -15): 69 - 44 = 25, halved to 12 by integer
  // division, below the top at -27.
  const int spinnerX = left + 12, spinnerY = top + (kPanelHeight - kSpinnerSize) / 2;
  // The text column starts at -50, so the track ends at 146, inside the panel's right edge at 160.
  const int textX = spinnerX + kSpinnerSize + 14, titleY = top + 9;
  const int trackY = top + 45;

  SEffectFileEffect effect;
  effect.name = "EFFECTS_LOADING";
  effect.frameCount = kFrames;
  effect.duration = kDuration;
  // Every layer gets one frame per pass of the loop, matching frameCount. Something hidden is
  // therefore added with opacity 0, not left out.
  SEffectFileLayer spinner, title, track, comet, dots[3];
  for (int i = 0; i < kFrames; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "spinner_%02d.img", i % kSpinnerSteps);
    spinner.frames.push_back(Frame(file, spinnerX, spinnerY, 3, 255));
    // The caption breathes gently.
    int glow = static_cast<int>(std::lround(215 + 40 * std::cos(2 * kPi * i / kFrames)));
    // The glow goes from 255 at frame 0 down to 175 at frame 8 and back, one full cosine period,
    // so the loop has no jump.
    title.frames.push_back(Frame("title.img", textX, titleY, 3, glow));
    track.frames.push_back(Frame("track.img", textX, trackY, 1, 255));
    // The glow runs left to right and is invisible at both ends, so the loop
    // back to the first frame does not show.
    double t = static_cast<double>(i) / (kFrames - 1);
    // The comet travels 196 - 44 + 8 = 160 pixels, from 4 before the track's left end to 4 past
    // its right end.
    int cometX = textX - 4 + static_cast<int>(std::lround(t * (kTrackWidth - kCometWidth + 8)));
    // The factor 600 makes the fade short: frames 0 to 3 give 0, 125, 244 and 255, and the end
    // mirrors this down to 0 at frame 15.
    int cometOpacity = static_cast<int>(std::lround(std::min(255.0, 600 * std::sin(kPi * t))));
    comet.frames.push_back(Frame("comet.img", cometX, trackY, 2, cometOpacity));
    for (int d = 0; d < 3; ++d) {
      // The dots light up at frames 4, 8 and 12, stay lit until the loop ends, and all go dark at
      // frame 0.
      bool lit = i >= 4 * (d + 1);
      dots[d].frames.push_back(Frame("dot.img", textX + titleWidth + 3 + d * 11, titleY + 15, 3, lit ? 255 : 0));
    }
  }
  effect.layers = {track, comet, spinner, title, dots[0], dots[1], dots[2]};
  SEffectFile file;
  file.header = "Zandrel logo pack: the loading animation";
  file.effects.push_back(effect);
  std::string why;
  // A failed check throws before main writes the effect file, though the pictures are on disk by
  // then.
  if (!ValidateEffectFile(file, &why)) throw std::runtime_error("lgr.effects: " + why);
  return WriteEffectsText(file, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_logos OUT_DIR\n");
    return 1;
  }
  try {
    fs::path root = argv[1];
    // Must run before any drawing, or it would delete the new pictures. A missing folder is no
    // error, and the rest of OUT_DIR is left alone.
    fs::remove_all(root / "GFX" / "LGR");
    FullScreenLogo(root, "VRM.img", kOrvalo);
    FullScreenLogo(root, "QX.img", kQuillax);
    SmallLogo(root, "LOGO_VRM.img", kOrvalo, 68, 56);
    SmallLogo(root, "LOGO_QX.img", kQuillax, 76, 56);
    SpinnerPictures(root);
    // Has to come before LoadingEffects, which needs the measured end of the caption.
    int titleWidth = TitlePicture(root);
    DotPicture(root);
    TrackPictures(root);
    std::string text = LoadingEffects(titleWidth);
    WriteFile(DiskPath(root, "GFX\\LGR\\lgr.effects"), std::vector<uint8_t>(text.begin(), text.end()));
    // Hand back cairo's and fontconfig's caches, so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    // Comes after cairo's reset, since cairo's font caches hold fontconfig objects that must be
    // released first.
    FcFini();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_logos: %s\n", e.what());
    return 1;
  }
}
