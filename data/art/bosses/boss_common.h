// What the five boss generators share: the shading of a part in the common
// cartoon style (done in screen pixels, so a figure drawn mirrored or turned
// keeps its light at the top left), a few paths, the set builder that saves
// pictures into boss<n>.pack's tree and writes "EFFECTS\boss_0<n>.effects"
// into others.pack's tree, the births, deaths and teleports every boss plays
// in its own colours, and the previews over the boss's world.
//
// Coordinates: a boss is drawn around its effect anchor, the bottom centre of
// its 128 x 128 box, with y growing downward, so its box spans x -64..64,
// y -128..0 and a boss that stands has its feet on y = 0.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "effects/effect_writer.h"

namespace bosses {

namespace fs = std::filesystem;
using art::kPi;

// Draw layers: above the monsters (20 to 22), below the hero (29 to 32), its
// shots (40) and the blasts that hurt it (50).
enum ELayer : int {
  LAYER_BEHIND = 23,  // wings and flames behind a body
  LAYER_BODY = 24,
  LAYER_FLASH = 25,   // the body's silhouette lit up (hits, births, teleports)
  LAYER_SPARK = 26,   // sparkles, dust and muzzle flashes
};

// The centre of the box, where a flying boss's body sits.
constexpr double kCentreY = -64;

// --- drawing ---------------------------------------------------------------

// Three flat shades and an outline of one material.
struct SMat {
  int light, base, shade, line;
};
SMat Mat(int base);
SMat Mat(int base, int line);

// The current path in the common style: a lit rim of `rim` px at the top left,
// the base, a shade of `shade` px at the bottom right and an outline of `line`
// px (none for 0) just outside it, all measured in screen pixels. Clears the
// path; a path of several overlapping pieces gets one outline round them all.
void Paint(cairo_t* cr, const SMat& m, double shade = 4, double rim = 2, double line = 2);
// The current path filled with one colour, no outline; clears it.
void Fill(cairo_t* cr, int rgb, double alpha = 1.0);
// The current path stroked `width` screen pixels wide with round ends; clears it.
void Stroke(cairo_t* cr, int rgb, double width, double alpha = 1.0);
// A soft round glow fading out at r.
inline void Glow(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha) {
  art::Glow(cr, cx, cy, r, rgb, alpha, {0.4, 0.6});
}
// A four-pointed sparkle of arm length r.
void Twinkle(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha = 1.0);
// A white glint of radius r placed up and left of (x, y) on the screen.
void Glint(cairo_t* cr, double x, double y, double r, double alpha = 0.9);

// A smooth closed path through the points (Catmull-Rom).
void Blob(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
// A quadratic curve from the current point through control (cx, cy) to (x, y).
void Quad(cairo_t* cr, double cx, double cy, double x, double y);
// A limb from (x0, y0) of width w0 to (x1, y1) of width w1, round at both ends.
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double w0, double w1);

// --- pictures and effects --------------------------------------------------

// How a pose is put on its canvas: scaled by (sx, sy) about the pivot
// (px, py), turned by `turn` radians about it, shifted by (dx, dy) and, when
// mirror is set, flipped about x = 0 (the figure then faces left).
struct SView {
  double sx = 1, sy = 1;
  double px = 0, py = 0;
  double turn = 0;
  double dx = 0, dy = 0;
  bool mirror = false;
};

using DrawFn = std::function<void(cairo_t*)>;

// A saved picture: its file in the set's folder, its size and where the
// anchor lies in it.
struct SPic {
  std::string file;
  int w = 0, h = 0;
  int ax = 0, ay = 0;
  bool blank = false;
  std::shared_ptr<cairo_surface_t> surface;
};

// One key frame: a picture with its anchor placed at (dx, dy) from the
// instance position; `fill` draws the picture's mask as a flat colour.
struct SKey {
  const SPic* pic = nullptr;
  int dx = 0, dy = 0;
  int opacity = 255;
  bool fill = false;
  int rgb = 0xFFFFFF;
  int layer = -1;              // the draw layer of this key; -1: the layer's
  const SPic* like = nullptr;  // a blank key stands where this picture would
};

struct SLayer {
  int drawLayer = LAYER_BODY;
  std::vector<SKey> keys;
};

class CBossSet;

// "stem_07.img" for stem and 7.
std::string FrameFile(const std::string& stem, int i);
// A key of `pic` with its anchor at (dx, dy).
SKey Key(const SPic& pic, int dx = 0, int dy = 0, int opacity = 255);
// `count` pictures "stem_00.img"... of the poses pose(0)...
std::vector<const SPic*> Sequence(CBossSet& set, const std::string& stem, int count,
                                  const std::function<DrawFn(int)>& pose, const SView& view = {});
// A body layer showing the pictures in turn, each moved down by dy(i) px
// (bobbing) when dy is given.
SLayer BodyLayer(const std::vector<const SPic*>& pics, const std::function<int(int)>& dy = {});

class CBossSet {
public:
  // Empties the boss's picture folder in stage/boss<n>/ so that pictures no
  // longer drawn do not linger.
  CBossSet(const fs::path& stage, int boss);

  int boss() const { return boss_; }
  const std::string& folder() const { return folder_; }

  // Draws the pose through the view on a large canvas, cuts it to what was
  // drawn, saves picture and mask and keeps it under `file` (drawn once: a
  // second call with the same file returns the first picture).
  const SPic& Pic(const std::string& file, const DrawFn& draw, const SView& view = {});
  // A 2 x 2 picture of nothing, for key frames that show nothing.
  const SPic& Blank();
  // A key that shows nothing where `k` shows its picture, so that gliding
  // between the two does not move or fade what is shown.
  SKey Hide(const SKey& k);

  // An effect of `duration` ms whose layers hold the same number of keys.
  void Effect(const std::string& name, int duration, const std::vector<SLayer>& layers);
  const std::vector<SEffectFileEffect>& effects() const { return file_.effects; }
  // Writes the effect text into stage/others/ (throws when it does not read
  // back as given).
  void Write(const std::string& header);
  // Write, then the previews when a folder is given.
  void Finish(const std::string& header, const fs::path* preview, int theme, int anchorY) {
    Write(header);
    if (preview) Preview(*preview, theme, anchorY);
  }

  // For looking at the work: each effect's key frames over the world's
  // background at 1x and enlarged, and the boss at a few moments over the
  // whole screen, as DIR/boss<n>_*.png. The background is read from the
  // staged bg<theme> tree when it is there.
  void Preview(const fs::path& dir, int theme, int anchorY) const;

private:
  struct SPending {
    std::string name;
    int duration;
    std::vector<SLayer> layers;
  };
  struct SPlaced {
    const SPic* pic;
    int x, y, opacity;
    bool fill;
    int rgb;
    int layer;
  };
  // Draws effect `effect` as played `time` ms after its start at (x, y).
  void DrawFrame(cairo_t* cr, size_t effect, int time, double x, double y) const;

  fs::path stage_;
  int boss_;
  std::string folder_, entry_;
  std::map<std::string, std::unique_ptr<SPic>> pics_;
  std::vector<SPending> pending_;
  SEffectFile file_;
  std::vector<std::vector<std::vector<SPlaced>>> placed_;  // effect, frame, layer
};

// --- the effects every boss plays, in its own looks ------------------------

// What the common effects need of a boss.
struct SLook {
  std::string prefix;        // file stem, "l_" or "r_" for a facing
  DrawFn rest;               // the pose it is born into and teleports in
  double pivotY = 0;         // it grows and squashes about (0, pivotY)
  bool mirror = false;       // drawn facing left
  int magic = 0xFFFFFF;      // its birth sparkle
  int teleport = 0xC9A7FF;   // its teleport light, the lilac of the bosses' shared teleport column
  int flash = 0xFFFFFF;      // the light of its hurt flashes
};

// The view of a boss's pose stretched by (sx, sy) about its pivot.
SView Warp(const SLook& look, double sx, double sy);

// "Grown from a sparkle": 1580 ms, 20 key frames. The sparkle swells at the
// centre of the box, bursts, the body grows out of it through a stretch and
// a squash, then plays `after` (10 pictures, ending at rest).
void Born(CBossSet& set, const std::string& name, const SLook& look, const std::vector<const SPic*>& after);

// Dying while the game bursts coins and sparks around it: 3000 ms, 30 key
// frames. It shakes through `count` hurt poses hurt(0).. with flashes, is
// squashed flat (the last of them), flashes white and fades; the last key
// frames show nothing.
void Die(CBossSet& set, const std::string& name, const SLook& look, int count,
         const std::function<DrawFn(int)>& hurt);

// Vanishing into the teleport swirl, 1950 ms and 26 key frames: the body lights
// up in the magic colour, is wrung thin while sparkles spin round it and
// rise, and is gone well before the end. Appearing is the same backwards.
void Teleport(CBossSet& set, const std::string& name, const SLook& look, bool show);

// A generator's whole main: `NAME STAGE_DIR [--preview DIR]`.
int Main(int argc, char** argv, const char* name, const std::function<void(const fs::path& stage,
                                                                             const fs::path* preview)>& run);

}  // namespace bosses
