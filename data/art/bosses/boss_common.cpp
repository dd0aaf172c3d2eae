/*
 * Draws the animation pictures of a boss with cairo and turns them into staged .img files plus one
 * effects text that places them. Paint and Stroke work in device pixels, so outlines keep their
 * width when a pose is squashed. A CBossSet renders pictures, caches them by file name and queues
 * effects; Write then gives neighbouring pictures a common box, saves them and works out the final
 * offsets. Pictures and effects must therefore be made before Write, and DrawFrame and Preview
 * need what Write leaves in placed_ and file_. Born, Die and Teleport build the standard effects
 * from parallel layers of equal length, and Main handles a generator's command line.
 */
#include "boss_common.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "art/world/world_common.h"
#include "game/actors/bosses.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"

namespace bosses {

using art::Rgb;
using art::AppendShifted;
using art::DevicePath;
using art::Shade;

namespace {

// The canvas every pose is drawn on before it is cut, and where the anchor
// lies on it.
constexpr int kCanvasW = 420, kCanvasH = 420;
// Poses are drawn around (0, 0), which lands here, so a pose has 300 pixels above the anchor, 120
// below it and 210 on either side before Pic rejects it.
constexpr int kAnchorX = 210, kAnchorY = 300;

// The format must hold exactly one int conversion, such as %02d or %06x; a result longer than 63
// characters is cut off.
std::string Name(const char* format, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

void Source(cairo_t* cr, int rgb, double alpha) { Rgb(cr, rgb, alpha); }

}  // namespace

// The lit tone lies 38 % of the way to white, the shaded one keeps 72 % of the base and the
// outline 28 %. The second overload takes the outline colour as given.
SMat Mat(int base) { return {Shade(base, 1.38), base, Shade(base, 0.72), art::Outline(base)}; }
SMat Mat(int base, int line) { return {Shade(base, 1.38), base, Shade(base, 0.72), line}; }

// Fills the current path in three tones and clears it. shade, rim and line are device pixels, so
// they stay the same under a scaled or mirrored view, and the light comes from the top left even
// on a mirrored pose.
void Paint(cairo_t* cr, const SMat& m, double shade, double rim, double line) {
  cairo_path_t* path = DevicePath(cr);
  // The outline first, twice as wide: the fill covers its inner half, so it
  // lies wholly outside and shapes made of several overlapping pieces get one
  // outline round all of them.
  if (line > 0) {
    AppendShifted(cr, path, 0, 0);
    cairo_save(cr);
    // The path is already held in device space, so resetting the matrix does not move it; it only
    // keeps the pen round and its width unscaled.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 2 * line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, m.line, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Clips can only shrink until the restore, so each tone is painted over a part of the one
  // before. Across a shape from x = 0 to 20 with rim 2 and shade 4, light covers 0 to 20, shade
  // then covers 2 to 20 and base 2 to 16, which leaves a lit edge of 2 pixels and a shaded one of
  // 4.
  cairo_save(cr);
  AppendShifted(cr, path, 0, 0);
  cairo_clip(cr);
  // Lit where the shape moved down-right does not reach, shaded where the
  // shape moved up-left does not reach, the base everywhere else.
  Source(cr, m.light, 1);
  cairo_paint(cr);
  AppendShifted(cr, path, rim, rim);
  cairo_clip(cr);
  Source(cr, m.shade, 1);
  cairo_paint(cr);
  AppendShifted(cr, path, -shade, -shade);
  cairo_clip(cr);
  Source(cr, m.base, 1);
  cairo_paint(cr);
  cairo_restore(cr);
  // cairo_restore does not bring back or drop a path, so the clearing is done by hand; otherwise
  // the next shape could pick up leftovers.
  cairo_new_path(cr);
  cairo_path_destroy(path);
}

void Fill(cairo_t* cr, int rgb, double alpha) {
  Source(cr, rgb, alpha);
  cairo_fill(cr);
}

// Strokes and clears the current path with a width in device pixels, whatever scale the view has
// set.
void Stroke(cairo_t* cr, int rgb, double width, double alpha) {
  cairo_save(cr);
  cairo_path_t* path = DevicePath(cr);
  AppendShifted(cr, path, 0, 0);
  cairo_path_destroy(path);
  cairo_identity_matrix(cr);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Source(cr, rgb, alpha);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Draws a four-pointed star over a soft glow. The curves between the tips are pulled close to the
// centre: with r = 20, w is 4, and the curve from the top tip (0, -20) bends through controls
// (1.2, -4) and (4, -1.2) to the right tip (20, 0). A radius or alpha of zero or less draws
// nothing.
void Twinkle(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha) {
  if (r <= 0 || alpha <= 0) return;
  Glow(cr, cx, cy, r * 0.95, rgb, 0.5 * alpha);
  double w = std::max(1.0, r * 0.2);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + w * 0.3, cy - w, cx + w, cy - w * 0.3, cx + r, cy);
  cairo_curve_to(cr, cx + w, cy + w * 0.3, cx + w * 0.3, cy + w, cx, cy + r);
  cairo_curve_to(cr, cx - w * 0.3, cy + w, cx - w, cy + w * 0.3, cx - r, cy);
  cairo_curve_to(cr, cx - w, cy - w * 0.3, cx - w * 0.3, cy - w, cx, cy - r);
  cairo_close_path(cr);
  Fill(cr, Shade(rgb, 1.4), alpha);
  cairo_arc(cr, cx, cy, std::max(0.8, r * 0.2), 0, 2 * kPi);
  Fill(cr, 0xFFFFFF, alpha);
}

// The position and the radius go through the view, but the ellipse is drawn upright in device
// space, so a highlight keeps its shape and its shift to the upper left when the pose is mirrored,
// turned or squashed.
void Glint(cairo_t* cr, double x, double y, double r, double alpha) {
  double sx = x, sy = y;
  cairo_user_to_device(cr, &sx, &sy);
  double rx = r, ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  // The length of the transformed (r, 0) is the radius after the view's scale; the lower limit
  // keeps a tiny highlight visible.
  double size = std::max(0.8, std::hypot(rx, ry));
  cairo_save(cr);
  cairo_identity_matrix(cr);
  art::Ellipse(cr, sx - size * 0.35, sy - size * 0.35, size, size * 0.8);
  Fill(cr, 0xFFFFFF, alpha);
  cairo_restore(cr);
}

// Adds a closed smooth curve that passes through the points of p, which must not be empty. It is a
// Catmull-Rom spline written as Bezier pieces: each control point lies a sixth of the distance
// between a point's two neighbours away from it. For the square (0, 0), (60, 0), (60, 60), (0, 60)
// the first piece has controls (10, -10) and (50, -10), so it bulges outwards.
void Blob(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
  size_t n = p.size();
  // A new sub-path lets several blobs and limbs be gathered in one path and share a single outline
  // in Paint.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].first, p[0].second);
  for (size_t i = 0; i < n; ++i) {
    const auto& p0 = p[(i + n - 1) % n];
    const auto& p1 = p[i];
    const auto& p2 = p[(i + 1) % n];
    const auto& p3 = p[(i + 2) % n];
    cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                   p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                   p2.second);
  }
  cairo_close_path(cr);
}

// Cairo has only cubic curves, so the quadratic control point is split into two, each two thirds
// of the way from an end to it. From (0, 0) with control (30, 0) to (30, 30) they are (20, 0) and
// (30, 10). A current point must be set first.
void Quad(cairo_t* cr, double cx, double cy, double x, double y) {
  double x0, y0;
  cairo_get_current_point(cr, &x0, &y0);
  cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y),
                 x, y);
}

// Adds a tapered capsule; w0 and w1 are full widths at the two ends. Each arc is the half circle
// facing away from the other end, and cairo joins the arcs with the straight sides by itself.
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double w0, double w1) {
  double a = std::atan2(y1 - y0, x1 - x0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1, y1, w1 / 2, a - kPi / 2, a + kPi / 2);
  cairo_arc(cr, x0, y0, w0 / 2, a + kPi / 2, a + 3 * kPi / 2);
  cairo_close_path(cr);
}

// --- the set ----------------------------------------------------------------

namespace {

// A box whose x1 and y1 lie one past the last pixel. It starts inside out, so the first min and
// max set it, and a box that was never touched counts as empty.
struct SInk {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool Empty() const { return x0 >= x1; }
  void Add(const SInk& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

// Finds the smallest box round the pixels with any alpha at all, so the faintest edge of a glow
// still counts. The flush is needed before the pixel memory is read directly.
SInk InkOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s), w = cairo_image_surface_get_width(s),
      h = cairo_image_surface_get_height(s);
  SInk ink;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if (row[x] >> 24) {
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x + 1);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y + 1);
      }
  }
  return ink;
}

// Takes over the caller's reference, which must not be destroyed again elsewhere.
std::shared_ptr<cairo_surface_t> Own(cairo_surface_t* s) {
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

}  // namespace

CBossSet::CBossSet(const fs::path& stage, int boss) : stage_(stage), boss_(boss) {
  folder_ = Name("GFX\\BOSSES\\BOSS_%02d\\", boss);
  entry_ = Name("EFFECTS\\boss_%02d.effects", boss);
  fs::remove_all(stage_ / Name("boss%d", boss) / "GFX" / "BOSSES");
}

// Draws a picture once, cuts it to its ink and returns a reference that the set owns. The file
// name alone is the key: a second call with the same name returns the first picture and ignores
// draw and view, so whatever changes the look must be part of the name.
const SPic& CBossSet::Pic(const std::string& file, const DrawFn& draw, const SView& view) {
  auto it = pics_.find(file);
  if (it != pics_.end()) return *it->second;
  if (file.find("bmp") != std::string::npos || file.find("BMP") != std::string::npos)
    throw std::runtime_error("picture names must not hold bmp: " + file);
  cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasW, kCanvasH);
  cairo_t* cr = cairo_create(big);
  cairo_translate(cr, kAnchorX, kAnchorY);
  if (view.mirror) cairo_scale(cr, -1, 1);
  // Cairo applies these steps to a point from the last to the first: scale and turn about the
  // pivot, shift by (dx, dy), mirror, then move to the anchor. With py = -40 and sy = 0.5, a point
  // at y = -80 ends at -60 while y = -40 stays put. Since mirroring comes after the shift, dx is
  // mirrored too.
  cairo_translate(cr, view.dx + view.px, view.dy + view.py);
  cairo_rotate(cr, view.turn);
  cairo_scale(cr, view.sx, view.sy);
  cairo_translate(cr, -view.px, -view.py);
  draw(cr);
  cairo_destroy(cr);
  SInk ink = InkOf(big);
  auto pic = std::make_unique<SPic>();
  pic->file = file;
  if (ink.Empty()) {
    // A drawing without ink still gets a picture of 2 by 2 transparent pixels at the anchor, as
    // the cut surface needs a size. Ink on the border means that part of the pose may have been
    // cut off, so that is an error.
    ink = {kAnchorX, kAnchorY, kAnchorX + 2, kAnchorY + 2};
  } else if (ink.x0 == 0 || ink.y0 == 0 || ink.x1 == kCanvasW || ink.y1 == kCanvasH) {
    cairo_surface_destroy(big);
    throw std::runtime_error(file + " does not fit the drawing canvas");
  }
  // Keep only the ink, and where it was.
  cairo_surface_t* cut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ink.x1 - ink.x0, ink.y1 - ink.y0);
  cairo_t* cc = cairo_create(cut);
  cairo_set_source_surface(cc, big, -ink.x0, -ink.y0);
  cairo_set_operator(cc, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cc);
  cairo_destroy(cc);
  cairo_surface_destroy(big);
  pic->surface = Own(cut);
  // Ink from x = 180 to 250 and y = 220 to 310 gives ax 30, ay 80, w 70 and h 90.
  pic->ax = kAnchorX - ink.x0;  // anchor relative to the ink until the set is written
  pic->ay = kAnchorY - ink.y0;
  pic->w = ink.x1 - ink.x0;
  pic->h = ink.y1 - ink.y0;
  // The SPic lives on the heap, so its address survives the move into the map. Keys hold that
  // address, and this is how they see the anchor that Write changes later.
  const SPic& ref = *pic;
  pics_[file] = std::move(pic);
  return ref;
}

// All hidden keys share this one transparent picture; its blank flag keeps it out of the grouping
// in Write and out of DrawFrame.
const SPic& CBossSet::Blank() {
  auto it = pics_.find("blank.img");
  if (it != pics_.end()) return *it->second;
  auto pic = std::make_unique<SPic>();
  pic->file = "blank.img";
  pic->w = pic->h = 2;
  pic->blank = true;
  pic->surface = Own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2));
  const SPic& ref = *pic;
  pics_["blank.img"] = std::move(pic);
  return ref;
}

// Swaps a key's picture for the blank one but remembers the real one in like, from which Write
// takes the offset. Without it a neighbouring key would glide towards a wrong place. Hiding a
// hidden key keeps the picture remembered first.
SKey CBossSet::Hide(const SKey& k) {
  SKey h = k;
  h.like = k.pic && !k.pic->blank ? k.pic : k.like;
  h.pic = &Blank();
  return h;
}

// Only queues the effect, because offsets are not known until Write has fixed the boxes. Write
// reads all layers with the key count of the first, hence the check for equal lengths.
void CBossSet::Effect(const std::string& name, int duration, const std::vector<SLayer>& layers) {
  if (layers.empty() || layers[0].keys.empty()) throw std::runtime_error(name + ": no key frames");
  for (const SLayer& l : layers)
    if (l.keys.size() != layers[0].keys.size()) throw std::runtime_error(name + ": layers of different lengths");
  pending_.push_back({name, duration, layers});
}

// Works in three passes: group the pictures and merge their boxes, save each used picture recut to
// its group's box, then turn the queued keys into file frames with offsets from the new anchors.
// The order matters, as the last pass reads the ax and ay that the second one sets.
void CBossSet::Write(const std::string& header) {
  // Pictures that follow one another in a layer (the loop included) are cut
  // to one box around the anchor: a sprite glides between the offsets of
  // neighbouring key frames while it shows the first one's picture, so the
  // two offsets must be equal.
  std::vector<SPic*> all;
  std::map<const SPic*, size_t> index;
  for (auto& [file, pic] : pics_) {
    index[pic.get()] = all.size();
    all.push_back(pic.get());
  }
  std::vector<size_t> parent(all.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Finds the representative of a group in a union-find forest, shortening the chain as it walks.
  auto root = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::vector<bool> used(all.size(), false);
  for (const SPending& e : pending_)
    for (const SLayer& l : e.layers) {
      size_t n = l.keys.size();
      for (size_t k = 0; k < n; ++k) {
        const SKey& a = l.keys[k];
        const SKey& b = l.keys[(k + 1) % n];
        if (!a.pic) throw std::runtime_error(e.name + ": a key without a picture");
        // Keys must hold pictures made by this set, since they are looked up by address. Pictures
        // that no key refers to are not saved.
        used[index[a.pic]] = true;
        // A picture that stands only behind a hidden key is marked as well, so that its anchor is
        // also moved to its group's box.
        if (a.like) used[index[a.like]] = true;
        // The blank picture is shared, so joining through it would merge unrelated pictures into
        // one huge box. A missing next picture is passed over here because the check above throws
        // when that key is itself a.
        if (a.pic->blank || !b.pic || b.pic->blank) continue;
        parent[root(index[a.pic])] = root(index[b.pic]);
      }
    }
  // Each group's box in canvas pixels (the anchor at kAnchorX, kAnchorY).
  std::map<size_t, SInk> boxes;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->blank || !used[i]) continue;
    // Back from anchor offsets to canvas pixels. A picture with ax 30 and w 70 covers x 180 to
    // 250, one with ax 40 and w 61 covers 170 to 231; their common box is 170 to 250, and both end
    // up with ax 40 and w 80.
    SInk ink{kAnchorX - all[i]->ax, kAnchorY - all[i]->ay, 0, 0};
    ink.x1 = ink.x0 + all[i]->w;
    ink.y1 = ink.y0 + all[i]->h;
    auto b = boxes.find(root(i));
    if (b == boxes.end()) boxes[root(i)] = ink;
    else b->second.Add(ink);
  }
  fs::path pack = stage_ / Name("boss%d", boss_);
  for (size_t i = 0; i < all.size(); ++i) {
    SPic& pic = *all[i];
    if (!used[i]) continue;
    if (pic.blank) {
      art::CCanvas blank(2, 2);
      blank.SaveWithMask(pack, folder_ + pic.file);
      continue;
    }
    SInk box = boxes[root(i)];
    // Rounds an odd width up to an even one. The extra column goes to the right, which leaves the
    // anchor offset alone, and pictures of one group are widened alike.
    if ((box.x1 - box.x0) % 2) ++box.x1;
    art::CCanvas canvas(box.x1 - box.x0, box.y1 - box.y0);
    // This must be read before ax and ay are overwritten below, while they still tell where the
    // ink was.
    int inkX = kAnchorX - pic.ax, inkY = kAnchorY - pic.ay;
    cairo_set_source_surface(canvas.cr(), pic.surface.get(), inkX - box.x0, inkY - box.y0);
    cairo_paint(canvas.cr());
    canvas.SaveWithMask(pack, folder_ + pic.file);
    // The canvas goes out of scope at the end of this pass, so the picture takes a reference of
    // its own to keep the surface for the previews.
    cairo_surface_reference(canvas.surface());
    pic.surface = Own(canvas.surface());
    pic.w = box.x1 - box.x0;
    pic.h = box.y1 - box.y0;
    pic.ax = kAnchorX - box.x0;
    pic.ay = kAnchorY - box.y0;
  }

  file_.header = header;
  for (const SPending& e : pending_) {
    SEffectFileEffect out;
    out.name = e.name;
    out.frameCount = static_cast<int>(e.layers[0].keys.size());
    out.duration = e.duration;
    std::vector<std::vector<SPlaced>> frames(out.frameCount);
    for (const SLayer& l : e.layers) {
      SEffectFileLayer layer;
      for (int k = 0; k < out.frameCount; ++k) {
        const SKey& key = l.keys[k];
        // A hidden key stands where its remembered picture would, so offsets do not jump when a
        // picture appears or vanishes.
        const SPic* at = key.pic->blank && key.like ? key.like : key.pic;
        SEffectFileFrame f;
        f.kind = key.fill ? 4 : 0;
        // From the anchor to the picture's top left corner: dx = 3 with ax = 40 gives x = -37.
        f.x = key.dx - at->ax;
        f.y = key.dy - at->ay;
        // A key may override its layer's drawing order; Teleport uses this to pass sparkles behind
        // the body.
        f.layer = key.layer >= 0 ? key.layer : l.drawLayer;
        f.opacity = std::clamp(key.opacity, 0, 255);
        f.red = (key.rgb >> 16) & 255;
        f.green = (key.rgb >> 8) & 255;
        f.blue = key.rgb & 255;
        f.folder = folder_;
        f.file = key.pic->file;
        layer.frames.push_back(f);
        // The same values are kept with the picture itself, so that DrawFrame need not load the
        // saved files.
        frames[k].push_back({key.pic, f.x, f.y, f.opacity, key.fill, key.rgb, f.layer});
      }
      out.layers.push_back(layer);
    }
    file_.effects.push_back(out);
    placed_.push_back(std::move(frames));
  }
  std::string why;
  // An invalid effect file throws before the text is written; the pictures have been saved by
  // then.
  if (!ValidateEffectFile(file_, &why)) throw std::runtime_error(entry_ + ": " + why);
  art::WriteText(art::DiskPath(stage_ / "others", entry_), WriteEffectsText(file_, true));
}

// --- previews ------------------------------------------------------------------

namespace {

// The world's background as a cairo surface, or a plain grey one.
std::shared_ptr<cairo_surface_t> Background(const fs::path& stage, int theme) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  SImageFile bg;
  // A missing background or one of another size falls back to plain grey, so previews work without
  // the world's pictures.
  if (world::ReadStaged(stage / Name("bg%d", theme), Name("GFX\\BACKGROUNDS\\Background_%02d.img", theme), bg) &&
      bg.width == 640 && bg.height == 480) {
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
            world::Rgb888(bg.colour[static_cast<size_t>(y) * 640 + x]);
    // Tells cairo that the pixels were changed behind its back; it pairs with the flush before the
    // direct writes.
    cairo_surface_mark_dirty(s);
  } else {
    cairo_t* cr = cairo_create(s);
    Rgb(cr, 0x949494);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return Own(s);
}

}  // namespace

// Draws one moment of an effect with its anchor at (x, y), repeating after the duration. effect is
// an index in the order of the Effect calls, and the duration must not be zero. With 4 keys over
// 1000 ms, time 1300 becomes t = 300, which lies in key 1, starting at 250 and lasting 250.
void CBossSet::DrawFrame(cairo_t* cr, size_t effect, int time, double x, double y) const {
  const auto& frames = placed_[effect];
  int count = static_cast<int>(frames.size());
  int duration = file_.effects[effect].duration;
  int t = time % duration;
  int k = static_cast<int>(static_cast<int64_t>(count) * t / duration);
  int start = static_cast<int>(static_cast<int64_t>(duration) * k / count), length = duration / count;
  const auto& f0 = frames[k];
  const auto& f1 = frames[(k + 1) % count];
  std::vector<size_t> order(f0.size());
  std::iota(order.begin(), order.end(), 0);
  // Lower layers are painted first; the stable sort keeps the order of the layers within the
  // effect where the numbers are equal.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f0[a].layer < f0[b].layer; });
  for (size_t l : order) {
    const SPlaced& a = f0[l];
    const SPlaced& b = f1[l];
    if (a.pic->blank) continue;
    // Glides in whole numbers from this key to the next, with the last key heading for the first.
    // At t = 300 in the example above, a value going from 0 to 100 stands at 20. A single key or a
    // duration shorter than the key count gives no glide and no division by zero.
    auto lerp = [&](int u, int v) { return count > 1 && length > 0 ? u + (v - u) * (t - start) / length : u; };
    double px = x + lerp(a.x, b.x), py = y + lerp(a.y, b.y);
    double opacity = lerp(a.opacity, b.opacity) / 255.0;
    if (a.fill) {
      Rgb(cr, a.rgb, opacity);
      // The picture serves only as a mask here: its alpha is filled with the key's colour, which
      // makes a flat silhouette.
      cairo_mask_surface(cr, a.pic->surface.get(), px, py);
    } else {
      cairo_set_source_surface(cr, a.pic->surface.get(), px, py);
      cairo_paint_with_alpha(cr, opacity);
    }
  }
}

// Writes two PNGs for each effect: a sheet of evenly spaced moments and a full screen. Before
// Write has run there are no placed effects, so no picture comes out.
void CBossSet::Preview(const fs::path& dir, int theme, int anchorY) const {
  fs::create_directories(dir);
  auto bg = Background(stage_, theme);
  const int perRow = 8, cw = 200, ch = 220;
  for (size_t e = 0; e < placed_.size(); ++e) {
    const SEffectFileEffect& effect = file_.effects[e];
    int frames = effect.frameCount;
    // Rounds up so that a part row gets its space: 26 frames need 4 rows of 8.
    int rows = (frames + perRow - 1) / perRow;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, perRow * cw, rows * ch);
    cairo_t* cr = cairo_create(sheet);
    for (int k = 0; k < frames; ++k) {
      double x0 = (k % perRow) * cw, y0 = (k / perRow) * ch;
      cairo_save(cr);
      cairo_rectangle(cr, x0, y0, cw - 2, ch - 2);
      cairo_clip(cr);
      // The background around the place the boss stands.
      cairo_set_source_surface(cr, bg.get(), x0 + cw / 2 - 320, y0 + ch - 20 - anchorY);
      cairo_paint(cr);
      DrawFrame(cr, e, static_cast<int>(static_cast<int64_t>(effect.duration) * k / frames), x0 + cw / 2,
                y0 + ch - 20);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, (dir / (Name("boss%d_", boss_) + effect.name + ".png")).string().c_str());
    cairo_surface_destroy(sheet);
  }
  // The whole screen with the boss at three places and moments of each effect.
  for (size_t e = 0; e < placed_.size(); ++e) {
    const SEffectFileEffect& effect = file_.effects[e];
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_surface(cr, bg.get(), 0, 0);
    cairo_paint(cr);
    // The moments are 1/6, 3/6 and 5/6 of the duration, at x = 130, 320 and 510.
    for (int i = 0; i < 3; ++i) DrawFrame(cr, e, effect.duration * (1 + 2 * i) / 6, 130 + 190 * i, anchorY);
    cairo_destroy(cr);
    cairo_surface_write_to_png(screen,
                               (dir / (Name("screen%d_", boss_) + effect.name + ".png")).string().c_str());
    cairo_surface_destroy(screen);
  }
}

// --- the common effects ----------------------------------------------------------

std::string FrameFile(const std::string& stem, int i) { return stem + Name("_%02d.img", i); }

SKey Key(const SPic& pic, int dx, int dy, int opacity) {
  SKey k;
  k.pic = &pic;
  k.dx = dx;
  k.dy = dy;
  k.opacity = opacity;
  return k;
}

// Makes the numbered pictures stem_00, stem_01 and so on. Reusing a stem returns the pictures
// already drawn under it, whatever pose is passed.
std::vector<const SPic*> Sequence(CBossSet& set, const std::string& stem, int count,
                                  const std::function<DrawFn(int)>& pose, const SView& view) {
  std::vector<const SPic*> pics;
  for (int i = 0; i < count; ++i) pics.push_back(&set.Pic(FrameFile(stem, i), pose(i), view));
  return pics;
}

// dy may be an empty function, which leaves every key at height 0.
SLayer BodyLayer(const std::vector<const SPic*>& pics, const std::function<int(int)>& dy) {
  SLayer l{LAYER_BODY, {}};
  for (size_t i = 0; i < pics.size(); ++i) l.keys.push_back(Key(*pics[i], 0, dy ? dy(static_cast<int>(i)) : 0));
  return l;
}

// The scaling is about the look's pivot height, so with pivotY 0 the level of the anchor stays
// fixed while the body stretches or flattens.
SView Warp(const SLook& look, double sx, double sy) {
  SView v;
  v.sx = sx;
  v.sy = sy;
  v.py = look.pivotY;
  v.mirror = look.mirror;
  return v;
}

namespace {

std::string Num(const std::string& stem, int i) { return FrameFile(stem, i); }

SKey K(const SPic& p, int opacity = 255, int dx = 0, int dy = 0) { return Key(p, dx, dy, opacity); }

SKey Lit(const SPic& p, int opacity, int rgb, int dx = 0, int dy = 0) {
  SKey k = K(p, opacity, dx, dy);
  k.fill = true;
  k.rgb = rgb;
  return k;
}

// A sparkle of the boss's colour, r its arm length; odd variants turned 45 degrees.
const SPic& Sparkle(CBossSet& set, int rgb, int r, bool turned) {
  // Size, turn and colour are all in the name because Pic goes by the name alone: r = 6, turned,
  // in 0x40C0FF gives spark_06x_40c0ff.img.
  return set.Pic(Name("spark_%02d", r) + (turned ? "x" : "") + Name("_%06x.img", rgb),
                 [=](cairo_t* cr) { Twinkle(cr, 0, 0, r, rgb); }, [&] {
                   SView v;
                   v.turn = turned ? kPi / 4 : 0;
                   return v;
                 }());
}

// A ring of light of radius r.
const SPic& Ring(CBossSet& set, int rgb, int r) {
  return set.Pic(Name("ring_%02d", r) + Name("_%06x.img", rgb), [=](cairo_t* cr) {
    Glow(cr, 0, 0, r * 0.7, rgb, 0.35);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_set_line_width(cr, std::max(2.0, r * 0.14));
    Rgb(cr, Shade(rgb, 1.5), 0.9);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
      // The eighth of a half turn puts the first sparkle at 22.5 degrees, so none sits exactly on
      // an axis.
      double a = i * kPi / 4 + kPi / 8;
      Twinkle(cr, r * std::cos(a), r * std::sin(a), std::max(3.0, r * 0.18), rgb);
    }
  });
}

}  // namespace

// Each layer has 20 keys: 4 while only the sparkle shows, 6 for the growing body and the 10
// pictures of after. The last of these is taken as the rest pose.
void Born(CBossSet& set, const std::string& name, const SLook& look, const std::vector<const SPic*>& after) {
  if (after.size() != 10) throw std::runtime_error(name + ": a birth ends with 10 pictures");
  const int kFrames = 20;
  const SPic& rest = *after.back();
  SLayer spark{LAYER_SPARK, {}}, body{LAYER_BODY, {}}, flash{LAYER_FLASH, {}};
  int cy = static_cast<int>(kCentreY);
  const SPic* sparks[] = {&Sparkle(set, look.magic, 6, false), &Sparkle(set, look.magic, 12, true),
                          &Sparkle(set, look.magic, 20, false), &Sparkle(set, look.magic, 30, true)};
  const SPic& ring1 = Ring(set, look.magic, 34);
  const SPic& ring2 = Ring(set, look.magic, 58);
  // The sparkle swells and bursts into a ring while the body grows out of it.
  for (int k = 0; k < 4; ++k) spark.keys.push_back(K(*sparks[k], 160 + 30 * k, 0, cy));
  spark.keys.push_back(K(ring1, 255, 0, cy));
  spark.keys.push_back(K(ring2, 150, 0, cy));
  // The hidden key's opacity 0 is still the value the ring before it fades towards, from 150 down
  // to nothing.
  spark.keys.push_back(set.Hide(K(ring2, 0, 0, cy)));
  while (spark.keys.size() < kFrames) spark.keys.push_back(set.Hide(K(ring2, 0, 0, cy)));

  // The stretch stays small: a boss is born at its first waypoint, which may
  // stand it just under the life row.
  const double grow[][2] = {{0.22, 0.22}, {0.5, 0.5}, {0.8, 0.84}, {0.94, 1.05}, {1.1, 0.9}, {0.98, 1.02}};
  // The hidden keys take the offset of the rest pose, which is also the last key, so the body does
  // not drift when the last key glides towards the first.
  for (int k = 0; k < 4; ++k) body.keys.push_back(set.Hide(K(rest)));
  for (int k = 0; k < 4; ++k) flash.keys.push_back(set.Hide(K(rest, 255)));
  const int whiteness[] = {255, 235, 190, 120, 60, 20};
  // Body and flash share each picture and get their keys together, so the white silhouette covers
  // the body exactly while it fades from 255 to 20.
  for (int g = 0; g < 6; ++g) {
    const SPic& p = set.Pic(Num(look.prefix + "grow", g), look.rest, Warp(look, grow[g][0], grow[g][1]));
    body.keys.push_back(K(p));
    flash.keys.push_back(Lit(p, whiteness[g], 0xFFFFFF));
  }
  for (const SPic* p : after) {
    body.keys.push_back(K(*p));
    flash.keys.push_back(set.Hide(K(*p, 0)));
  }
  set.Effect(name, BOSS_BIRTH_MS, {spark, body, flash});
}

// Each layer has 30 keys: 16 of shaking, 6 of squashing, then 8 for the flat body, its fading
// silhouette and the empty end. count must be at least 1, since the last hurt pose is the one that
// gets crushed.
void Die(CBossSet& set, const std::string& name, const SLook& look, int count,
         const std::function<DrawFn(int)>& hurt) {
  SLayer body{LAYER_BODY, {}}, flash{LAYER_FLASH, {}}, burst{LAYER_SPARK, {}};
  std::vector<const SPic*> hurtPics = Sequence(set, look.prefix + "hurt", count, hurt, Warp(look, 1, 1));
  const DrawFn crushed = hurt(count - 1);
  const SPic& ring = Ring(set, look.flash, 34);
  // Shaking and flashing while the coins fly.
  const int shake[] = {0, -3, 3, -2, 2, -3, 3, -1, 1, -3, 3, -2, 2, -3, 3, 0};
  // Offsets of keys are not mirrored by the view, so a mirrored look has its shake turned round
  // here.
  const int facing = look.mirror ? -1 : 1;
  for (int k = 0; k < 16; ++k) {
    // Each hurt picture is held for two keys and the row repeats: three pictures run 0, 0, 1, 1,
    // 2, 2, 0, 0.
    const SPic& p = *hurtPics[k / 2 % hurtPics.size()];
    body.keys.push_back(K(p, 255, facing * shake[k]));
    flash.keys.push_back(Lit(p, k % 2 ? 150 : 0, look.flash, facing * shake[k]));
  }
  // Squashed, whiter and whiter, then flat, white and fading.
  const double squash[][2] = {{1.04, 0.94}, {1.08, 0.86}, {1.12, 0.78}, {1.16, 0.68},
                              {1.2, 0.58},  {1.26, 0.48}, {1.3, 0.42}};
  const int white[] = {90, 130, 170, 210, 240, 255};
  for (int s = 0; s < 6; ++s) {
    const SPic& p = set.Pic(Num(look.prefix + "squash", s), crushed, Warp(look, squash[s][0], squash[s][1]));
    body.keys.push_back(K(p));
    flash.keys.push_back(Lit(p, white[s], 0xFFFFFF));
  }
  const SPic& last = set.Pic(look.prefix + "flat.img", crushed, Warp(look, squash[6][0], squash[6][1]));
  // The body goes under the white silhouette, which fades alone.
  body.keys.push_back(K(last));
  // The zero opacity makes the body fade out during its one flat key, under the silhouette that
  // starts at 255.
  for (int k = 0; k < 3; ++k) body.keys.push_back(set.Hide(K(last, 0)));
  for (int opacity : {255, 200, 130, 60}) flash.keys.push_back(Lit(last, opacity, 0xFFFFFF));
  for (int k = 0; k < 4; ++k) {
    body.keys.push_back(set.Hide(K(last, 0)));
    flash.keys.push_back(set.Hide(Lit(last, 0, 0xFFFFFF)));
  }
  // The pop: a ring of light bursting as the body goes flat.
  int cy = static_cast<int>(look.pivotY == 0 ? -40 : kCentreY);
  const SPic& ring2 = Ring(set, look.flash, 58);
  const SPic& ring3 = Ring(set, look.flash, 80);
  // Key 21 is the last squashed one, so the small ring opens there, the middle one covers 22 and
  // 23, and the large one at 24 fades towards the hidden keys after it.
  for (int k = 0; k < 30; ++k) {
    if (k == 21) burst.keys.push_back(K(ring, 255, 0, cy));
    else if (k == 22 || k == 23) burst.keys.push_back(K(ring2, k == 22 ? 255 : 190, 0, cy));
    else if (k == 24) burst.keys.push_back(K(ring3, 120, 0, cy));
    else burst.keys.push_back(set.Hide(K(k < 21 ? ring : ring3, 0, 0, cy)));
  }
  set.Effect(name, BOSS_DYING_MS, {body, flash, burst});
}

// Builds the vanishing of the boss in 26 keys; show plays the same keys backwards as the arrival.
void Teleport(CBossSet& set, const std::string& name, const SLook& look, bool show) {
  const int kFrames = 26;
  SLayer body{LAYER_BODY, {}}, flash{LAYER_FLASH, {}}, beam{LAYER_SPARK, {}};
  const SPic& rest = set.Pic(look.prefix + "tele_00.img", look.rest, Warp(look, 1, 1));
  // Lighting up.
  const int glow[] = {0, 60, 110, 160};
  for (int k = 0; k < 4; ++k) {
    body.keys.push_back(K(rest));
    flash.keys.push_back(Lit(rest, glow[k], look.teleport));
  }
  // Wrung thin and drawn upwards, wobbling as it turns.
  const double sx[] = {0.92, 0.8, 0.66, 0.52, 0.4, 0.3, 0.21, 0.14, 0.08, 0.04};
  const int facing = look.mirror ? -1 : 1;
  const int wobble[] = {2, -2, 3, -3, 3, -3, 2, -2, 1, 0};
  const int lit[] = {190, 210, 230, 245, 255, 255, 255, 255, 240, 200};
  for (int k = 0; k < 10; ++k) {
    // Numbered from 1, as tele_00 is the rest pose. The width shrinks to 0.04 while the height
    // grows from 1.02 to 1.29.
    const SPic& p = set.Pic(Num(look.prefix + "tele", k + 1), look.rest, Warp(look, sx[k], 1.02 + 0.03 * k));
    body.keys.push_back(K(p, k < 8 ? 255 : 200, facing * wobble[k]));
    flash.keys.push_back(Lit(p, lit[k], look.teleport, facing * wobble[k]));
  }
  // Body and flash both hold 14 keys at this point, so counting one of them fills both to 26.
  while (body.keys.size() < kFrames) {
    body.keys.push_back(set.Hide(K(rest, 0)));
    flash.keys.push_back(set.Hide(Lit(rest, 0, look.teleport)));
  }
  // A column of light between the body and the swirl at its feet.
  const SPic& column = set.Pic(Name("column_%06x.img", look.teleport), [&](cairo_t* cr) {
    double top = look.pivotY == 0 ? -150 : kCentreY - 70;
    cairo_pattern_t* g = cairo_pattern_create_linear(-16, 0, 16, 0);
    double r = ((look.teleport >> 16) & 255) / 255.0, gr = ((look.teleport >> 8) & 255) / 255.0,
           b = (look.teleport & 255) / 255.0;
    cairo_pattern_add_color_stop_rgba(g, 0, r, gr, b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.25, r, gr, b, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0.42, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.58, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.75, r, gr, b, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, r, gr, b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_move_to(cr, -16, 0);
    cairo_line_to(cr, -10, top);
    cairo_arc(cr, 0, top, 10, kPi, 2 * kPi);
    cairo_line_to(cr, 16, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  });
  const int column_op[] = {60, 130, 200, 240, 255, 230, 180, 120, 60};
  for (int k = 0; k < kFrames; ++k) {
    // The light covers keys 9 to 17, starting when the body is down to 0.3 of its width and
    // outlasting it by four keys.
    int c = k - 9;
    if (c >= 0 && c < 9) beam.keys.push_back(K(column, column_op[c]));
    else beam.keys.push_back(set.Hide(K(column, 0)));
  }
  // Sparkles spinning round it, closing in and rising, behind the body on
  // the far side of their turn; gone with the light column.
  std::vector<SLayer> sparks;
  const SPic& small = Sparkle(set, look.teleport, 5, false);
  const SPic& large = Sparkle(set, look.teleport, 9, true);
  double cy = look.pivotY == 0 ? -56 : kCentreY;
  const int kSpin = 18;
  for (int s = 0; s < 4; ++s) {
    SLayer l{LAYER_SPARK, {}};
    for (int k = 0; k < kFrames; ++k) {
      // t runs from 0 to 1 over 18 keys and then stays there. Four sparkles a quarter turn apart
      // make 2.5 turns while the radius shrinks from 80 to 6. For the first one at key 9, t is
      // 0.5, the radius 43 and the sine 1, so it stands at x = 0 and 12 pixels above cy.
      double t = std::min(1.0, static_cast<double>(k) / kSpin);
      double a = 2 * kPi * (2.5 * t + s / 4.0);
      double r = 74 * (1 - t) + 6;
      int x = facing * static_cast<int>(std::lround(r * std::cos(a)));
      int y = static_cast<int>(std::lround(cy - 40 * t + 16 * std::sin(a) * (1 - t)));
      // Since y grows downwards, a positive sine is the lower, nearer half of the orbit: there the
      // large sparkle passes in front, on the other half the small one goes behind.
      bool front = std::sin(a) > 0;
      // Opacity goes 0, 120, then 255 up to key 15, 170 and 85 at keys 16 and 17, and 0 from there
      // on.
      int opacity = k < 2 ? 120 * k : k < kSpin - 2 ? 255 : k < kSpin ? 85 * (kSpin - k) : 0;
      SKey key = K(front ? large : small, opacity, x, y);
      key.layer = front ? LAYER_SPARK : LAYER_BEHIND;
      l.keys.push_back(k >= kSpin ? set.Hide(key) : key);
    }
    sparks.push_back(l);
  }
  std::vector<SLayer> layers = {body, flash, beam};
  layers.insert(layers.end(), sparks.begin(), sparks.end());
  // Every layer holds 26 keys, so reversing each one keeps them in step with the others.
  if (show)
    for (SLayer& l : layers) std::reverse(l.keys.begin(), l.keys.end());
  set.Effect(name, BOSS_TELEPORT_MS, layers);
}

// Runs a generator with the stage folder and a preview folder, or null when none was asked for.
// Wrong arguments and exceptions derived from std::exception end in exit code 1 with a message.
int Main(int argc, char** argv, const char* name,
         const std::function<void(const fs::path& stage, const fs::path* preview)>& run) {
  fs::path preview;
  bool withPreview = argc == 4 && std::string(argv[2]) == "--preview";
  if (argc != 2 && !withPreview) {
    std::fprintf(stderr, "usage: %s STAGE_DIR [--preview DIR]\n", name);
    return 1;
  }
  if (withPreview) preview = argv[3];
  try {
    run(argv[1], withPreview ? &preview : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  // Cairo requires its objects to be gone before its static data is reset, so this comes after run
  // has returned and its local sets have been destroyed.
  cairo_debug_reset_static_data();
  return 0;
}

}  // namespace bosses
