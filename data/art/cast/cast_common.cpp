/*
 * Draws small shaded pictures with cairo, saves them as image files and writes the effect text
 * that plays them. Shapes are painted onto a canvas, Add saves that canvas at once and returns a
 * picture, and Effect turns keys pointing at such pictures into file frames placed by their
 * anchors. Effect also keeps a parallel record of the placements, from which Sheets draws its
 * preview pages, so Write and Sheets must come after the effects they are to show. Broken rules
 * throw, and RunGenerator turns the exception into an exit code.
 */
#include "cast_common.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace cast {

using art::Rgb;
using art::AppendShifted;
using art::DevicePath;
using art::Shade;

SMaterial Mat(int base) { return {Shade(base, 1.38), base, Shade(base, 0.74), art::Outline(base)}; }

SMaterial MatOutlined(int base, int outline) { return {Shade(base, 1.38), base, Shade(base, 0.74), outline}; }

// Bevels the current path by narrowing the clip twice: light over the whole shape, shadow where it
// overlaps its copy moved by (1, 1), then base where both overlap a copy moved by 1 - shade. The
// uncovered remains are a light rim at the top left and a dark one at the bottom right. With shade
// 3 the last shift is -2 and two units of shadow stay; shade 1 shifts by 0 and leaves none. The
// path is used up.
void Part(cairo_t* cr, const SMaterial& m, double outline, double shade) {
  cairo_path_t* path = DevicePath(cr);
  cairo_save(cr);
  AppendShifted(cr, path, 0, 0);
  cairo_clip(cr);
  Rgb(cr, m.light);
  cairo_paint(cr);
  AppendShifted(cr, path, 1, 1);
  cairo_clip(cr);
  Rgb(cr, shade > 0 ? m.shadow : m.base);
  cairo_paint(cr);
  if (shade > 0) {
    AppendShifted(cr, path, 1 - shade, 1 - shade);
    cairo_clip(cr);
    Rgb(cr, m.base);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  if (outline > 0) {
    AppendShifted(cr, path, 0, 0);
    cairo_save(cr);
    // The path is already laid down, and cairo holds it in device space, so resetting the matrix
    // changes only the pen: the outline keeps its pixel width at any drawing scale.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb(cr, m.outline);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_path_destroy(path);
}

void Flat(cairo_t* cr, int fill, int outlineRgb, double outline) {
  Rgb(cr, fill);
  if (outline <= 0) {
    cairo_fill(cr);
    return;
  }
  // The stroke needs the same path again, so the fill must not consume it.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_line_width(cr, outline);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Rgb(cr, outlineRgb);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Fill(cairo_t* cr, int rgb, double alpha) {
  Rgb(cr, rgb, alpha);
  cairo_fill(cr);
}

void Twinkle(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha) {
  if (r <= 0 || alpha <= 0) return;
  Glow(cr, cx, cy, r * 0.9, rgb, 0.55 * alpha);
  // The curves' control points lie about w from the centre, which pulls the sides inwards between
  // the four tips. The floor of 0.9 keeps small stars from thinning away: r 10 gives 2.2, r 3
  // would give 0.66 and gets 0.9.
  double w = std::max(0.9, r * 0.22);
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + w * 0.3, cy - w, cx + w, cy - w * 0.3, cx + r, cy);
  cairo_curve_to(cr, cx + w, cy + w * 0.3, cx + w * 0.3, cy + w, cx, cy + r);
  cairo_curve_to(cr, cx - w * 0.3, cy + w, cx - w, cy + w * 0.3, cx - r, cy);
  cairo_curve_to(cr, cx - w, cy - w * 0.3, cx - w * 0.3, cy - w, cx, cy - r);
  cairo_close_path(cr);
  Rgb(cr, rgb, alpha);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, std::max(0.7, r * 0.22), 0, 2 * kPi);
  Rgb(cr, 0xFFFFFF, alpha);
  cairo_fill(cr);
}

// Only appends the outline, leaving the painting to the caller. Two half circles face away from
// each other and cairo joins them with the straight sides. Equal end points give angle 0 and so a
// plain circle of diameter w.
void Capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
  double a = std::atan2(y1 - y0, x1 - x0);
  double r = w / 2;
  // Without a fresh sub-path, cairo_arc would draw a line from the current point to the start of
  // the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1, y1, r, a - kPi / 2, a + kPi / 2);
  cairo_arc(cr, x0, y0, r, a + kPi / 2, a + 3 * kPi / 2);
  cairo_close_path(cr);
}

// A xorshift step, so the same starting state repeats the same sequence. The state must not be
// zero, since it would then stay zero. The low 24 bits divided by 2^24 give a value from 0 up to,
// but not including, 1.
double CRandom::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return (state_ & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Pads to two digits, so "fly" and 3 give "fly_03.img"; 100 simply grows to three digits.
std::string Num(const std::string& stem, int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", i);
  return stem + "_" + b + ".img";
}

// The anchor row is the last row of pixels here, but the edge just below it in AnchorLine. Add
// wants an even number of columns on both sides, so with w / 2 the width has to be a multiple of
// 4.
SAnchor AnchorFeet(int w, int h) { return {w / 2, h - 1}; }
SAnchor AnchorLine(int w, int h) { return {w / 2, h}; }
SAnchor AnchorAt(int x, int y) { return {x, y}; }

CCastSet::CCastSet(const fs::path& stageRoot, const std::string& folder, const std::string& entry)
    : root_(stageRoot), folder_(folder), entry_(entry) {}

CCastSet::~CCastSet() {
  // Add and Share each take one surface reference per entry, which is given back here.
  for (auto& [name, p] : pictures_)
    if (p.surface) cairo_surface_destroy(p.surface);
}

const SPicture& CCastSet::Add(const std::string& file, const art::CCanvas& canvas, SAnchor anchor) {
  if (pictures_.count(file)) throw std::runtime_error("picture drawn twice: " + file);
  if (file.find("bmp") != std::string::npos || file.find("BMP") != std::string::npos || file.rfind("m_", 0) == 0)
    throw std::runtime_error("picture name the effect reader would change: " + file);
  // Both sides must be even because Effect uses w - anchor.x as the anchor column of a mirrored
  // picture. A width of 32 passes with anchor 16 or 20, but not with 15.
  if (anchor.x % 2 || (canvas.width() - anchor.x) % 2)
    throw std::runtime_error("anchor must sit on a pixel pair: " + file);
  canvas.SaveWithMask(root_ / "game", folder_ + file);
  SPicture& p = pictures_[file];
  p.file = file;
  p.w = canvas.width();
  p.h = canvas.height();
  p.anchor = anchor;
  // A reference, not a copy: the canvas may go away, but drawing on it after Add would change the
  // previews and not the saved file.
  p.surface = cairo_surface_reference(canvas.surface());
  return p;
}

// Registers a picture without saving it. Effect writes this set's folder for every frame, so the
// image has to lie there already. If the name is taken, the existing entry wins.
const SPicture& CCastSet::Share(const SPicture& picture) {
  auto it = pictures_.find(picture.file);
  if (it != pictures_.end()) return it->second;
  SPicture& p = pictures_[picture.file];
  p = picture;
  p.surface = cairo_surface_reference(picture.surface);
  return p;
}

const SPicture& CCastSet::Get(const std::string& file) const {
  auto it = pictures_.find(file);
  if (it == pictures_.end()) throw std::runtime_error("no picture " + file);
  return it->second;
}

// Made on first use and found by name afterwards, so a set holds one blank, which Effect
// recognises by its address.
const SPicture& CCastSet::Blank() {
  auto it = pictures_.find("blank.img");
  if (it != pictures_.end()) return it->second;
  art::CCanvas canvas(2, 2);
  return Add("blank.img", canvas, AnchorAt(0, 0));
}

void CCastSet::Effect(const std::string& name, int duration, const std::vector<int>& drawLayers,
                      const std::vector<std::vector<SKey>>& layers) {
  if (layers.empty() || layers.size() != drawLayers.size()) throw std::runtime_error("layers of " + name);
  size_t frames = layers[0].size();
  SEffectFileEffect e;
  e.name = name;
  e.frameCount = static_cast<int>(frames);
  e.duration = duration;
  // Indexed by frame first, then by layer in the order given, so in Sheets one index fits both
  // frame[i] and effect.layers[i].
  std::vector<std::vector<SPlaced>> placed(frames);
  for (size_t l = 0; l < layers.size(); ++l) {
    if (layers[l].size() != frames) throw std::runtime_error("frame counts of " + name);
    SEffectFileLayer layer;
    // A blank key takes the anchor of its layer's previous (else next)
    // picture: positions glide between neighbouring key frames, and a blank
    // with an anchor of its own would drag the picture before it across.
    auto anchorOf = [&](size_t k) {
      const SPicture* blank = pictures_.count("blank.img") ? &pictures_.at("blank.img") : nullptr;
      // The test comes before the decrement, so the unsigned index runs from k down to 0 without
      // wrapping. A drawn key finds itself at the first step; in A, blank, blank, B both blanks
      // reach A.
      for (size_t i = k + 1; i-- > 0;)
        if (layers[l][i].picture != blank) return std::make_pair(layers[l][i].picture, layers[l][i].mirrored);
      for (size_t i = k + 1; i < frames; ++i)
        if (layers[l][i].picture != blank) return std::make_pair(layers[l][i].picture, layers[l][i].mirrored);
      // Reached only when the whole layer is blank.
      return std::make_pair(layers[l][k].picture, layers[l][k].mirrored);
    };
    for (size_t k = 0; k < frames; ++k) {
      const SKey& key = layers[l][k];
      if (!key.picture) throw std::runtime_error("frame without picture in " + name);
      const SPicture& p = *key.picture;
      SEffectFileFrame f;
      f.kind = key.fill ? 4 : 0;
      // Mirrored pictures are drawn flipped in the same rectangle, so the
      // anchor lies at the mirrored column.
      auto [anchorPicture, anchorMirrored] = anchorOf(k);
      // With width 32 and anchor 20 the mirrored column is 12, so at dx 0 the frame starts at -12
      // instead of -20.
      int ax = anchorMirrored ? anchorPicture->w - anchorPicture->anchor.x : anchorPicture->anchor.x;
      f.x = key.dx - ax;
      f.y = key.dy - anchorPicture->anchor.y;
      f.layer = drawLayers[l];
      f.opacity = std::clamp(key.opacity, 0, 255);
      f.red = (key.rgb >> 16) & 255;
      f.green = (key.rgb >> 8) & 255;
      f.blue = key.rgb & 255;
      f.mirrored = key.mirrored;
      f.folder = folder_;
      f.file = p.file;
      layer.frames.push_back(f);
      placed[k].push_back({&p, f.x, f.y, f.opacity, key.mirrored, key.fill, key.rgb});
    }
    e.layers.push_back(layer);
  }
  // Checked before either list grows, as file_.effects and placed_ must stay in step: Sheets looks
  // up both with the same index.
  for (const SEffectFileEffect& other : file_.effects)
    if (other.name == name) throw std::runtime_error("effect written twice: " + name);
  file_.effects.push_back(e);
  placed_.push_back(placed);
}

void CCastSet::Write(const std::string& header) const {
  // Works on a copy, so the set stays unchanged, and validates before writing, so a rejected file
  // never reaches the disk.
  SEffectFile file = file_;
  file.header = header;
  std::string why;
  if (!ValidateEffectFile(file, &why)) throw std::runtime_error(entry_ + ": " + why);
  art::WriteText(art::DiskPath(root_ / "others", entry_), WriteEffectsText(file, true));
}

void CCastSet::Sheets(const fs::path& dir, const std::string& name, int scale) const {
  struct STheme {
    const char* suffix;
    int bands[3];
  };
  const STheme themes[2] = {{"light", {0x8fd3ff, 0xffcf8a, 0x6cc24a}}, {"dark", {0x0f3057, 0x4a1a12, 0x14163a}}};
  const int kColumns = 12, kLabel = 150, kPad = 6;
  for (const STheme& theme : themes) {
    // Rows: per effect, its key frames wrapped at kColumns, each cell as big
    // as the effect's largest extent around the anchor.
    struct SRow {
      size_t effect;
      int first, count, left, top, w, h;
    };
    std::vector<SRow> rows;
    int sheetW = 0, sheetH = 0;
    for (size_t e = 0; e < placed_.size(); ++e) {
      // Starting from 0 and 1 keeps the anchor pixel inside the cell even if all pictures lie to
      // one side of it.
      int left = 0, top = 0, right = 1, bottom = 1;
      for (const auto& frame : placed_[e])
        for (const SPlaced& p : frame) {
          left = std::min(left, p.x);
          top = std::min(top, p.y);
          right = std::max(right, p.x + p.picture->w);
          bottom = std::max(bottom, p.y + p.picture->h);
        }
      left = std::max(left, -200);
      top = std::max(top, -260);
      right = std::min(right, 200);
      bottom = std::min(bottom, 120);
      int frames = static_cast<int>(placed_[e].size());
      // 30 frames become rows of 12, 12 and 6.
      for (int first = 0; first < frames; first += kColumns) {
        SRow r{e, first, std::min(kColumns, frames - first), left, top, right - left + kPad, bottom - top + kPad};
        rows.push_back(r);
        sheetW = std::max(sheetW, kLabel + r.count * r.w * scale);
        sheetH += r.h * scale + 4;
      }
    }
    if (rows.empty()) return;
    // Pages of at most about 1200 pixels, so that each can be looked at whole.
    std::vector<std::vector<SRow>> pages(1);
    int pageH = 0;
    for (const SRow& r : rows) {
      int h = r.h * scale + 4;
      // A row taller than the limit still gets a page to itself; the check for an empty page keeps
      // a blank one from being left before it.
      if (pageH + h > 1200 && !pages.back().empty()) {
        pages.emplace_back();
        pageH = 0;
      }
      pages.back().push_back(r);
      pageH += h;
    }
    (void)sheetH;
    (void)sheetW;
    for (size_t page = 0; page < pages.size(); ++page) {
    int height = 0, width = 0;
    for (const SRow& r : pages[page]) {
      height += r.h * scale + 4;
      width = std::max(width, kLabel + r.count * r.w * scale);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    Rgb(cr, 0x202020);
    cairo_paint(cr);
    int y = 0;
    for (const SRow& r : pages[page]) {
      const SEffectFileEffect& effect = file_.effects[r.effect];
      Rgb(cr, 0xffffff);
      art::Font(cr, 11, r.first == 0);
      cairo_move_to(cr, 4, y + 14);
      cairo_show_text(cr, r.first == 0 ? effect.name.c_str() : "  ...");
      if (r.first == 0) {
        char info[64];
        // Whole milliseconds, rounded down: 800 over 3 frames shows 266. An effect without frames
        // makes no row, so the divisor is not zero.
        std::snprintf(info, sizeof info, "%d x %d ms = %d ms", effect.frameCount, effect.duration / effect.frameCount,
                      effect.duration);
        art::Font(cr, 10, false);
        cairo_move_to(cr, 4, y + 28);
        cairo_show_text(cr, info);
      }
      for (int c = 0; c < r.count; ++c) {
        int k = r.first + c;
        double cx = kLabel + c * r.w * scale, cy = y;
        for (int b = 0; b < 3; ++b) {
          // The extra pixel closes the seams where a third of the cell is not a whole number.
          cairo_rectangle(cr, cx + b * r.w * scale / 3.0, cy, r.w * scale / 3.0 + 1, r.h * scale);
          Rgb(cr, theme.bands[b]);
          cairo_fill(cr);
        }
        cairo_save(cr);
        // Puts the origin on the anchor, so the stored positions can be used as they are. With
        // left -30 and scale 2 it lies (3 + 30) * 2 = 66 pixels into the cell.
        cairo_translate(cr, cx + (kPad / 2 - r.left) * scale, cy + (kPad / 2 - r.top) * scale);
        cairo_scale(cr, scale, scale);
        // The anchor: a tick on each side at its row and under it.
        Rgb(cr, 0xff00ff, 0.8);
        cairo_rectangle(cr, r.left - kPad / 2, 0, 2, 1);
        cairo_rectangle(cr, r.left + r.w - kPad / 2 - 2, 0, 2, 1);
        cairo_rectangle(cr, 0, r.top + r.h - kPad / 2 - 2, 1, 2);
        cairo_fill(cr);
        std::vector<SPlaced> frame = placed_[r.effect][k];
        auto under = underlays_.find(effect.name);
        // True from the start if there is no underlay, so drawUnder never touches the end
        // iterator.
        bool underDrawn = under == underlays_.end();
        auto drawUnder = [&]() {
          const SPicture* u = under->second.first;
          cairo_set_source_surface(cr, u->surface, -u->anchor.x, -u->anchor.y);
          cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
          cairo_paint(cr);
          underDrawn = true;
        };
        std::vector<size_t> order(frame.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Stable, so pieces on the same layer number keep the order in which they were passed to
        // Effect.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
          return effect.layers[a].frames[k].layer < effect.layers[b].frames[k].layer;
        });
        for (size_t i : order) {
          const SPlaced& p = frame[i];
          // The underlay goes in before the first piece on its own layer or a higher one: at 5,
          // with pieces on 3, 5 and 7, it follows the 3. If all pieces are lower, it is drawn
          // after the loop.
          if (!underDrawn && effect.layers[i].frames[k].layer >= under->second.second) drawUnder();
          cairo_save(cr);
          cairo_translate(cr, p.x, p.y);
          if (p.mirrored) {
            // Flips within the same rectangle, matching the mirrored anchor column Effect worked
            // out.
            cairo_translate(cr, p.picture->w, 0);
            cairo_scale(cr, -1, 1);
          }
          cairo_pattern_t* pattern = cairo_pattern_create_for_surface(p.picture->surface);
          cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
          if (p.fill) {
            // The picture serves only as a mask here: its alpha shapes the flat colour and its own
            // colours are ignored.
            Rgb(cr, p.rgb, p.opacity / 255.0);
            cairo_mask(cr, pattern);
          } else {
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, p.opacity / 255.0);
          }
          cairo_pattern_destroy(pattern);
          cairo_restore(cr);
        }
        if (!underDrawn) drawUnder();
        cairo_restore(cr);
      }
      y += r.h * scale + 4;
    }
    cairo_destroy(cr);
    fs::create_directories(dir);
    fs::path out = dir / (name + "_" + theme.suffix + "_" + std::to_string(page + 1) + ".png");
    cairo_surface_write_to_png(surface, out.string().c_str());
    cairo_surface_destroy(surface);
    }
  }
}

void CCastSet::Catalogue(const fs::path& dir, const std::string& name, const std::vector<std::string>& files,
                         int scale) const {
  const int bands[6] = {0x8fd3ff, 0xffcf8a, 0x5fa8d3, 0x0f3057, 0x4a1a12, 0x14163a};
  int w = 0, h = 0;
  for (const std::string& f : files) {
    // Get throws on an unknown name here, before any surface exists.
    w += Get(f).w + 4;
    h = std::max(h, Get(f).h);
  }
  int rowH = h + 4;
  // The 1x pass takes w columns and the enlarged one w * scale, side by side, as x runs on between
  // them. Pictures 20 and 28 wide give w 56, and 224 columns at scale 3.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * (scale + 1), rowH * 6 * scale);
  cairo_t* cr = cairo_create(surface);
  for (int b = 0; b < 6; ++b) {
    cairo_rectangle(cr, 0, b * rowH * scale, w * (scale + 1), rowH * scale);
    Rgb(cr, bands[b]);
    cairo_fill(cr);
    // Each row: the pictures at 1x, then enlarged.
    int x = 0;
    for (int pass = 0; pass < 2; ++pass) {
      int s = pass ? scale : 1;
      for (const std::string& f : files) {
        const SPicture& p = Get(f);
        cairo_save(cr);
        cairo_translate(cr, x, b * rowH * scale + 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, p.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        x += (p.w + 4) * s;
      }
    }
  }
  cairo_destroy(cr);
  fs::create_directories(dir);
  cairo_surface_write_to_png(surface, (dir / (name + ".png")).string().c_str());
  cairo_surface_destroy(surface);
}

// Returns 2 for bad arguments, 1 if make throws and 0 on success. A second plain argument, or
// --preview without a folder after it, counts as bad. make gets a null preview when none was asked
// for, and must release its cairo objects before returning, since the caches are torn down next.
int RunGenerator(int argc, char** argv, const char* usage,
                 const std::function<void(const fs::path& stage, const fs::path* preview)>& make) {
  fs::path stage, preview;
  bool withPreview = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--preview" && i + 1 < argc) {
      preview = argv[++i];
      withPreview = true;
    } else if (stage.empty() && !a.empty() && a[0] != '-') {
      stage = a;
    } else {
      std::fprintf(stderr, "usage: %s\n", usage);
      return 2;
    }
  }
  if (stage.empty()) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
  }
  try {
    make(stage, withPreview ? &preview : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  // Hand back cairo's and fontconfig's caches, so leak checkers see a clean exit.
  cairo_debug_reset_static_data();
  // After cairo's reset, because cairo's cached fonts can still hold fontconfig objects.
  FcFini();
  return 0;
}

// Deletes the folder with all its contents, so it belongs before the first Add, which writes
// straight to disk.
void ResetFolder(const fs::path& stageRoot, const std::string& folder) {
  fs::remove_all(art::DiskPath(stageRoot / "game", folder));
}

void Draw(art::CCanvas& canvas, const std::function<void(cairo_t*)>& draw) {
  cairo_t* cr = canvas.cr();
  // Keeps transforms, clips and colours from leaking into the next drawing. The path is not part
  // of the saved state, so draw should leave none behind.
  cairo_save(cr);
  draw(cr);
  cairo_restore(cr);
}

const SPicture& TwinklePicture(CCastSet& set, const std::string& file, double r, int rgb, double glow) {
  // The centre at 16 meets Add's even-column rule, and r up to about 12 keeps the glow of 1.3 r
  // within the canvas.
  art::CCanvas c(32, 32);
  Draw(c, [&](cairo_t* cr) {
    Glow(cr, 16, 16, r * 1.3, rgb, glow);
    Twinkle(cr, 16, 16, r, rgb);
  });
  return set.Add(file, c, AnchorAt(16, 16));
}

const SPicture& CrossTwinklePicture(CCastSet& set, const std::string& file, double r, int rgb) {
  art::CCanvas c(40, 40);
  Draw(c, [&](cairo_t* cr) {
    Glow(cr, 20, 20, r * 1.3, rgb, 0.35);
    Twinkle(cr, 20, 20, r, rgb);
    cairo_save(cr);
    cairo_translate(cr, 20, 20);
    // The small white star is turned by 45 degrees, so its tips fall between those of the large
    // one.
    cairo_rotate(cr, kPi / 4);
    Twinkle(cr, 0, 0, r * 0.55, 0xffffff, 0.8);
    cairo_restore(cr);
  });
  return set.Add(file, c, AnchorAt(20, 20));
}

}  // namespace cast
