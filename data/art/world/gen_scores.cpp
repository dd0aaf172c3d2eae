// Draws the captions and pop-ups of "EFFECTS\scores.effects": the five
// animated "level N" captions around the three digit places z1..z3 (the game
// copies the level number's digits into those very pictures), the boss and
// bonus level captions, the game-over picture and the score pop-ups. The
// pictures go to game.pack, the effect text to others.pack.
//
// usage: gen_scores STAGE_DIR
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "effects/effect_writer.h"
#include "game/asset_names.h"
#include "world_common.h"

namespace {

using namespace art;

const char* const kLevelFolder = "GFX\\EFFECTS\\EFFECTS_LEVEL\\";
const char* const kDigitFolder = "GFX\\EFFECTS\\EFFECTS_LEVEL\\EFFECTS_LEVEL_BLUE\\";
const char* const kScoresFolder = "GFX\\EFFECTS\\EFFECTS_SCORES\\";

// The intro caption lasts until the running phase clears it; the pop-ups
// as long as the code shows them.
constexpr int kCaptionMs = 3950;
constexpr int kPopupMs = 1350;
constexpr int kDigit = 28;
// The game copies the blue 28 font's digit pictures into the places; each
// holds its ink from column 5 and advances 18 in the font's own text, so
// places 18 apart read as one number, as the HUD writes it.
constexpr int kDigitPitch = 18;

struct SPicture {
  std::string folder, file;
  int width = 0, height = 0;
};

// Text in the interface's style: a vertical gradient, a dark outline and a
// soft drop shadow. Returns the picture it saved.
SPicture TextPicture(const fs::path& game, const std::string& folder, const std::string& file, const std::string& text,
                     double size, int top, int bottom, int outline, double spacing = 1) {
  double width, ascent, descent;
  {
    CCanvas probe(2, 2);
    Font(probe.cr(), size, true);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    width = CentredText(probe.cr(), text, 0, 0, spacing);
    ascent = fe.ascent * 0.78;
    descent = fe.descent * 0.5;
  }
  int w = static_cast<int>(std::ceil(width)) + 14;
  w += w % 2;
  int h = static_cast<int>(std::ceil(ascent + descent)) + 12;
  CCanvas c(w, h);
  cairo_t* cr = c.cr();
  Font(cr, size, true);
  double base = 5 + ascent;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  CentredText(cr, text, w / 2.0 + 2, base + 3, spacing);
  cairo_set_line_width(cr, size * 0.16);
  Rgb(cr, 0x0A1430, 0.35);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  CentredText(cr, text, w / 2.0, base, spacing);
  cairo_set_line_width(cr, size * 0.16);
  Rgb(cr, outline);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, base - ascent, 0, base);
  auto stop = [&](double at, int rgb) {
    cairo_pattern_add_color_stop_rgb(g, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                                     (rgb & 255) / 255.0);
  };
  stop(0, Shade(top, 1.5));
  stop(0.35, top);
  stop(1, bottom);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  c.SaveWithMask(game, folder + file);
  return {folder, file, w, h};
}

// The digit places: 28 x 28 like the blue 28 font's cells, showing 1, 2, 3
// until the game writes the level number into them.
void DigitPlaces(const fs::path& game) {
  for (int k = 0; k < 3; ++k) {
    CCanvas c(kDigit, kDigit);
    cairo_t* cr = c.cr();
    Font(cr, 24, true);
    char digit[2] = {static_cast<char>('1' + k), 0};
    CentredText(cr, digit, 13, 23, 0);  // where the font's digits stand
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb(cr, 0x0A2250);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 22);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.30, 0.78);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    c.Save(game, kCaptionImageNames[k], kCaptionImageNames[k + 3]);
  }
}

// A ribbon behind a caption, so it reads over any level.
SPicture Ribbon(const fs::path& game, const std::string& file, int width, int height, int top, int bottom) {
  CCanvas c(width, height);
  cairo_t* cr = c.cr();
  double notch = height * 0.35;
  auto path = [&](double inset) {
    cairo_new_path(cr);
    cairo_move_to(cr, inset, inset);
    cairo_line_to(cr, width - inset, inset);
    cairo_line_to(cr, width - notch, height / 2.0);
    cairo_line_to(cr, width - inset, height - inset);
    cairo_line_to(cr, inset, height - inset);
    cairo_line_to(cr, notch, height / 2.0);
    cairo_close_path(cr);
  };
  path(1.5);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0, (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2.5);
  Rgb(cr, Outline(bottom));
  cairo_stroke(cr);
  cairo_rectangle(cr, notch, 5, width - 2 * notch, height * 0.28);
  Rgb(cr, 0xFFFFFF, 0.35);
  cairo_fill(cr);
  c.SaveWithMask(game, kLevelFolder + file);
  return {kLevelFolder, file, width, height};
}

SPicture Sparkle(const fs::path& game, const std::string& folder, const std::string& file, int rgb, int size) {
  CCanvas c(size, size);
  cairo_t* cr = c.cr();
  double m = size / 2.0, r = size / 2.0 - 1.5;
  cairo_new_path(cr);
  for (int k = 0; k < 8; ++k) {
    double a = -kPi / 2 + k * kPi / 4, rr = k % 2 ? r * 0.3 : r;
    cairo_line_to(cr, m + rr * std::cos(a), m + rr * std::sin(a));
  }
  cairo_close_path(cr);
  FillShadedOutlined(cr, Shade(rgb, 1.6), rgb, 0, size, Outline(rgb), 1.5);
  c.SaveWithMask(game, folder + file);
  return {folder, file, size, size};
}

// --- effect building ---

struct SKey {
  int x = 0, y = 0, opacity = 255, kind = 0, r = 255, g = 255, b = 255;
};

// One layer of F frames showing one picture, with a key per frame.
SEffectFileLayer Layer(const SPicture& pic, int layer, const std::vector<SKey>& keys) {
  SEffectFileLayer out;
  for (const SKey& k : keys) {
    SEffectFileFrame f;
    f.kind = k.kind;
    f.x = k.x;
    f.y = k.y;
    f.layer = layer;
    f.opacity = std::clamp(k.opacity, 0, 255);
    f.red = k.r;
    f.green = k.g;
    f.blue = k.b;
    f.folder = pic.folder;
    f.file = pic.file;
    out.frames.push_back(f);
  }
  return out;
}

// Keys sampled from a function of the frame's time in [0, 1].
std::vector<SKey> Keys(int frames, const std::function<SKey(double)>& at) {
  std::vector<SKey> keys;
  for (int i = 0; i < frames; ++i) keys.push_back(at(static_cast<double>(i) / frames));
  return keys;
}

double Ease(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
double Clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
// Visible from `in` on, fading over `fade`, gone after `out`.
int FadeInOut(double t, double in, double out, double fade = 0.06) {
  if (t < in || t > out) return 0;
  return static_cast<int>(255 * std::min({1.0, (t - in) / fade + 0.001, (out - t) / fade}));
}

// The caption's shadow: a picture's mask drawn as a dark fill, offset.
SKey Shadow(SKey k) {
  k.x += 3;
  k.y += 4;
  k.kind = 4;
  k.r = 10;
  k.g = 20;
  k.b = 48;
  k.opacity = k.opacity * 2 / 5;
  return k;
}

struct SCaptionParts {
  SPicture word, ribbon, digits[3], star;
};

// Places of the word and the digits, centred on the effect's position.
struct SLayout {
  int wordX, wordY, digitX[3], digitY, ribbonX, ribbonY;
};
SLayout LayoutOf(const SCaptionParts& p) {
  SLayout l;
  // The word's ink ends 7 px inside its picture (its pad and shadow), a digit's
  // starts 5 px into its place: a font space (9 px) of blank between them.
  int firstDigit = p.word.width - 7 + 9 - 5;
  // Centred for two digits, the most common; one or three sit half a digit off.
  int total = firstDigit + 5 + 2 * kDigitPitch;
  l.wordX = -total / 2;
  l.wordY = -p.word.height / 2;
  for (int k = 0; k < 3; ++k) l.digitX[k] = l.wordX + firstDigit + k * kDigitPitch;
  l.digitY = -kDigit / 2 - 1;  // the digits' baseline on the word's
  l.ribbonX = -p.ribbon.width / 2;
  l.ribbonY = -p.ribbon.height / 2;
  return l;
}

constexpr int kCaptionFrames = 40;  // about 100 ms a key frame

// Five ways for "level N" to arrive; each ends invisible, so the glide back
// to the first key frame at the loop never shows.
SEffectFileEffect LevelCaption(int variant, const SCaptionParts& p) {
  SLayout l = LayoutOf(p);
  SEffectFileEffect e;
  char name[16];
  std::snprintf(name, sizeof name, "LEVEL_%02d", variant);
  e.name = name;
  e.frameCount = kCaptionFrames;
  e.duration = kCaptionMs;
  const double in = 0.03, out = 0.9;
  std::function<SKey(double)> ribbon, word;
  std::function<SKey(double, int)> digit;
  switch (variant) {
    case 1:  // the word from the left, the digits from the right, meeting
      ribbon = [&](double t) { return SKey{l.ribbonX, l.ribbonY, FadeInOut(t, in, out, 0.1) * 4 / 5}; };
      word = [&](double t) {
        double s = Ease(Clamp01((t - in) / 0.22));
        return SKey{l.wordX - static_cast<int>(260 * (1 - s)), l.wordY, FadeInOut(t, in, out)};
      };
      digit = [&](double t, int k) {
        double s = Ease(Clamp01((t - in - 0.04 * k) / 0.22));
        return SKey{l.digitX[k] + static_cast<int>(260 * (1 - s)), l.digitY, FadeInOut(t, in + 0.04 * k, out)};
      };
      break;
    case 2:  // dropping from above with a bounce
      ribbon = [&](double t) { return SKey{l.ribbonX, l.ribbonY, FadeInOut(t, in + 0.1, out, 0.1) * 4 / 5}; };
      word = [&](double t) {
        double s = Clamp01((t - in) / 0.25);
        double drop = s < 0.7 ? -200 * (1 - s / 0.7) * (1 - s / 0.7) : -18 * std::sin((s - 0.7) / 0.3 * kPi);
        return SKey{l.wordX, l.wordY + static_cast<int>(drop), FadeInOut(t, in, out)};
      };
      digit = [&](double t, int k) {
        double s = Clamp01((t - in - 0.08 - 0.05 * k) / 0.25);
        double drop = s < 0.7 ? -200 * (1 - s / 0.7) * (1 - s / 0.7) : -14 * std::sin((s - 0.7) / 0.3 * kPi);
        return SKey{l.digitX[k], l.digitY + static_cast<int>(drop), FadeInOut(t, in + 0.08 + 0.05 * k, out)};
      };
      break;
    case 3:  // rising out of the ribbon, then floating gently, the number with the word
      ribbon = [&](double t) { return SKey{l.ribbonX, l.ribbonY, FadeInOut(t, in, out, 0.12) * 4 / 5}; };
      word = [&](double t) {
        double s = Ease(Clamp01((t - in) / 0.2));
        int bob = static_cast<int>(std::lround(3 * std::sin(t * 6 * kPi)));
        return SKey{l.wordX, l.wordY + static_cast<int>(40 * (1 - s)) + bob, FadeInOut(t, in, out, 0.15)};
      };
      digit = [&](double t, int k) {
        double s = Ease(Clamp01((t - in - 0.06) / 0.2));
        int bob = static_cast<int>(std::lround(3 * std::sin(t * 6 * kPi)));
        return SKey{l.digitX[k], l.digitY + static_cast<int>(40 * (1 - s)) + bob, FadeInOut(t, in + 0.06, out, 0.15)};
      };
      break;
    case 4:  // the word down from the top, the digits up from the bottom
      ribbon = [&](double t) { return SKey{l.ribbonX, l.ribbonY, FadeInOut(t, in + 0.15, out, 0.08) * 4 / 5}; };
      word = [&](double t) {
        double s = Ease(Clamp01((t - in) / 0.2));
        return SKey{l.wordX, l.wordY - static_cast<int>(240 * (1 - s)), FadeInOut(t, in, out)};
      };
      digit = [&](double t, int k) {
        double s = Ease(Clamp01((t - in - 0.05) / 0.2));
        return SKey{l.digitX[k], l.digitY + static_cast<int>(240 * (1 - s)), FadeInOut(t, in + 0.05, out)};
      };
      break;
    default:  // a ribbon sweeping in, then the word and each digit popping in turn
      ribbon = [&](double t) {
        double s = Ease(Clamp01((t - in) / 0.15));
        return SKey{l.ribbonX + static_cast<int>(-420 * (1 - s)), l.ribbonY, FadeInOut(t, in, out) * 4 / 5};
      };
      word = [&](double t) {
        int jolt = t > 0.2 && t < 0.26 ? -6 : 0;
        return SKey{l.wordX, l.wordY + jolt, FadeInOut(t, 0.17, out, 0.03)};
      };
      digit = [&](double t, int k) {
        double at = 0.3 + 0.07 * k;
        int jolt = t > at && t < at + 0.05 ? -8 : 0;
        return SKey{l.digitX[k], l.digitY + jolt, FadeInOut(t, at, out, 0.03)};
      };
      break;
  }
  e.layers.push_back(Layer(p.ribbon, 40, Keys(kCaptionFrames, ribbon)));
  e.layers.push_back(Layer(p.word, 41, Keys(kCaptionFrames, [&](double t) { return Shadow(word(t)); })));
  e.layers.push_back(Layer(p.word, 42, Keys(kCaptionFrames, word)));
  for (int k = 0; k < 3; ++k) {
    e.layers.push_back(Layer(p.digits[k], 41, Keys(kCaptionFrames, [&](double t) { return Shadow(digit(t, k)); })));
    e.layers.push_back(Layer(p.digits[k], 42, Keys(kCaptionFrames, [&](double t) { return digit(t, k); })));
  }
  // Two sparkles that wink at the ends of the ribbon.
  for (int s = 0; s < 2; ++s) {
    int x = s ? -l.ribbonX - p.star.width - 6 : l.ribbonX + 6;
    e.layers.push_back(Layer(p.star, 43, Keys(kCaptionFrames, [&, x, s](double t) {
      double phase = std::fmod(t * 5 + s * 0.5, 1.0);
      int op = FadeInOut(t, 0.25, out) * (phase < 0.5 ? 1 : 0);
      return SKey{x, l.ribbonY - p.star.height / 3, op};
    })));
  }
  return e;
}

// A one-word caption (boss, bonus) with its own motion.
SEffectFileEffect WordCaption(const std::string& name, const SPicture& word, const SPicture& ribbon,
                              const SPicture& star, bool shake) {
  SEffectFileEffect e;
  e.name = name;
  e.frameCount = kCaptionFrames;
  e.duration = kCaptionMs;
  const double in = 0.03, out = 0.9;
  int wx = -word.width / 2, wy = -word.height / 2;
  auto wordAt = [&](double t) {
    double s = Ease(Clamp01((t - in) / 0.2));
    int dx = 0, dy = 0;
    if (shake) {
      // The boss caption slams down and trembles.
      dy = -static_cast<int>(160 * (1 - s));
      if (t > 0.25) dx = (static_cast<int>(t * kCaptionFrames) % 2 ? 3 : -3);
    } else {
      // The bonus caption bounces on the ribbon.
      dy = -static_cast<int>(std::fabs(std::sin(t * 8 * kPi)) * 14 * (t > in ? 1 : 0));
    }
    return SKey{wx + dx, wy + dy, FadeInOut(t, in, out)};
  };
  e.layers.push_back(Layer(ribbon, 40, Keys(kCaptionFrames, [&](double t) {
    return SKey{-ribbon.width / 2, -ribbon.height / 2, FadeInOut(t, in, out, 0.1) * 4 / 5};
  })));
  e.layers.push_back(Layer(word, 41, Keys(kCaptionFrames, [&](double t) { return Shadow(wordAt(t)); })));
  e.layers.push_back(Layer(word, 42, Keys(kCaptionFrames, wordAt)));
  for (int s = 0; s < 4; ++s) {
    e.layers.push_back(Layer(star, 43, Keys(kCaptionFrames, [&, s](double t) {
      double a = t * 2 * kPi * 1.5 + s * kPi / 2;
      int x = static_cast<int>(std::cos(a) * (ribbon.width / 2 + 10)) - star.width / 2;
      int y = static_cast<int>(std::sin(a) * (ribbon.height / 2 + 12)) - star.height / 2;
      return SKey{x, y, FadeInOut(t, 0.2, out)};
    })));
  }
  return e;
}

// The game-over picture: shown for as long as the form lasts, so it loops:
// a gentle bob and a glow that breathes.
SEffectFileEffect GameOver(const SPicture& word, const SPicture& ribbon) {
  SEffectFileEffect e;
  e.name = "GAMEOVER";
  e.frameCount = 16;
  e.duration = 2400;
  auto at = [&](double t) {
    return SKey{-word.width / 2, -word.height / 2 + static_cast<int>(std::lround(5 * std::sin(t * 2 * kPi)))};
  };
  e.layers.push_back(Layer(ribbon, 40, Keys(16, [&](double t) {
    return SKey{-ribbon.width / 2, -ribbon.height / 2, 200 + static_cast<int>(40 * std::cos(t * 2 * kPi))};
  })));
  e.layers.push_back(Layer(word, 41, Keys(16, [&](double t) { return Shadow(at(t)); })));
  e.layers.push_back(Layer(word, 42, Keys(16, at)));
  return e;
}

// A pop-up over the hero (the effect stands at the hero's feet): rises
// from above the head and fades.
SEffectFileEffect Popup(const std::string& name, const SPicture& pic, const SPicture* icon) {
  SEffectFileEffect e;
  e.name = name;
  e.frameCount = 9;
  e.duration = kPopupMs;
  int total = pic.width + (icon ? icon->width : 0);
  // The bottom of the pop-up starts just over the head (the hero is about 44 px tall).
  auto rise = [&](double t) { return -48 - static_cast<int>(std::lround(44 * Ease(t / (8.0 / 9)))); };
  auto op = [&](double t) { return t < 0.01 ? 120 : t > 0.8 ? 0 : t > 0.6 ? 150 : 255; };
  e.layers.push_back(Layer(pic, 60, Keys(9, [&](double t) {
    return SKey{-total / 2 + (icon ? icon->width : 0), rise(t) - pic.height, op(t)};
  })));
  if (icon)
    e.layers.push_back(Layer(*icon, 60, Keys(9, [&](double t) {
      return SKey{-total / 2, rise(t) - (pic.height + icon->height) / 2, op(t)};
    })));
  return e;
}

SPicture HeartIcon(const fs::path& game) {
  CCanvas c(26, 24);
  world::Heart(c.cr(), 13, 12, 9);
  c.SaveWithMask(game, std::string(kScoresFolder) + "heart.img");
  return {kScoresFolder, "heart.img", 26, 24};
}

}  // namespace

int main(int argc, char** argv) {
  return world::GeneratorMain(argc, argv, "gen_scores", [](const fs::path& stageDir) {
    fs::path stage = stageDir;
    fs::path game = stage / "game", others = stage / "others";
    fs::remove_all(game / "GFX" / "EFFECTS" / "EFFECTS_LEVEL");
    fs::remove_all(game / "GFX" / "EFFECTS" / "EFFECTS_SCORES");

    const int blueTop = 0x5AA8FF, blueBottom = 0x1446B8, blueLine = 0x0A2250;
    DigitPlaces(game);
    SCaptionParts parts;
    parts.word = TextPicture(game, kLevelFolder, "level.img", "УРОВЕНЬ", 20, blueTop, blueBottom, blueLine);
    parts.ribbon = Ribbon(game, "ribbon_blue.img", 280, 52, 0xF2F7FF, 0xB9CFF5);
    parts.star = Sparkle(game, kLevelFolder, "sparkle.img", 0xFFC83A, 18);
    for (int k = 0; k < 3; ++k) {
      std::string picture = kCaptionImageNames[k];
      size_t slash = picture.rfind('\\');
      parts.digits[k] = {picture.substr(0, slash + 1), picture.substr(slash + 1), kDigit, kDigit};
    }
    SPicture boss = TextPicture(game, kLevelFolder, "boss.img", "ГЛАВАРЬ!", 34, 0xFF8A5A, 0xC21F1F, 0x3A0808);
    SPicture bossRibbon = Ribbon(game, "ribbon_red.img", 300, 62, 0x4A4E6E, 0x1E2140);
    SPicture bonus = TextPicture(game, kLevelFolder, "bonus.img", "БОНУС!", 36, 0xFFE36B, 0xF08A24, 0x5A2A00);
    SPicture bonusRibbon = Ribbon(game, "ribbon_gold.img", 280, 62, 0xFFF6DC, 0xF5D58A);
    SPicture over = TextPicture(game, kLevelFolder, "gameover.img", "КОНЕЦ ИГРЫ", 36, 0xFF9AC4, 0xC8246E, 0x3A0820);
    SPicture overRibbon = Ribbon(game, "ribbon_rose.img", 360, 66, 0xF2F7FF, 0xB9CFF5);

    const int gold = 0xFFD23F, goldBottom = 0xE8870F, goldLine = 0x4A2400;
    SPicture s150 = TextPicture(game, kScoresFolder, "p150.img", "+150", 22, gold, goldBottom, goldLine);
    SPicture s75 = TextPicture(game, kScoresFolder, "p75.img", "+75", 20, 0xF2F6FF, 0x9AA8C8, 0x1E2A48);
    SPicture s50 = TextPicture(game, kScoresFolder, "p50.img", "+50", 18, 0xFFC08A, 0xC0642A, 0x3A1400);
    SPicture s1000 = TextPicture(game, kScoresFolder, "p1000.img", "+1000", 24, gold, goldBottom, goldLine);
    SPicture life = TextPicture(game, kScoresFolder, "life.img", "+1", 22, 0xFF9AA8, 0xD62E4A, 0x3A0810);
    SPicture great = TextPicture(game, kScoresFolder, "super.img", "СУПЕР!", 20, 0x9CF08A, 0x2FA83A, 0x0A3010);
    SPicture heart = HeartIcon(game);

    SEffectFile file;
    file.header = "Zandrel scores: level captions, game over and score pop-ups";
    for (int v = 1; v <= 5; ++v) file.effects.push_back(LevelCaption(v, parts));
    file.effects.push_back(WordCaption("LEVEL_BOSS", boss, bossRibbon, parts.star, true));
    file.effects.push_back(WordCaption("LEVEL_BONUS", bonus, bonusRibbon, parts.star, false));
    file.effects.push_back(GameOver(over, overRibbon));
    file.effects.push_back(Popup("SCORES_COIN1", s150, nullptr));
    file.effects.push_back(Popup("SCORES_COIN2", s75, nullptr));
    file.effects.push_back(Popup("SCORES_COIN", s50, nullptr));
    file.effects.push_back(Popup("SCORES_BONUSES", s1000, nullptr));
    file.effects.push_back(Popup("SCORES_EXTRALIFE", life, &heart));
    file.effects.push_back(Popup("SCORES_MONSTERS", great, nullptr));
    std::string why;
    if (!ValidateEffectFile(file, &why)) throw std::runtime_error("scores.effects: " + why);
    std::string text = WriteEffectsText(file, true);
    WriteText(DiskPath(others, "EFFECTS\\scores.effects"), text);
  });
}
