// What the cast generators (hero, monsters, items, bombs, boss-wide effects)
// share: the set builder that saves pictures into game.pack's tree and writes
// the effect text into others.pack's tree with offsets taken from each
// picture's anchor, the shading of a part in the common style, the draw
// layers of the play field and the contact sheets for looking at the work.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/art_common.h"
#include "effects/effect_writer.h"

namespace cast {

namespace fs = std::filesystem;
using art::kPi;

// Draw layers of the play field. The background is layer 0 and the HUD
// panels and texts 1 and 2, so everything on the field starts above them;
// the hint window is 199.
enum ELayer : int {
  LAYER_ITEM = 10,          // bombs and bonuses lying in their cells
  LAYER_ITEM_GLOW = 9,
  LAYER_MONSTER = 20,
  LAYER_MONSTER_OVER = 22,  // freeze and magnet overlays
  LAYER_HERO_BEHIND = 29,   // fire aura behind the hero
  LAYER_HERO = 30,
  LAYER_HERO_CARRY = 31,
  LAYER_HERO_OVER = 32,     // shield, fire in front, wings
  LAYER_SHOT = 40,          // flying bombs and fireballs
  LAYER_SMOKE = 44,
  LAYER_COIN = 46,
  LAYER_BLAST = 50,
  LAYER_LETTER = 60,
  LAYER_SPARKLE = 62,
  LAYER_BOSS_LIVES = 150,
};

// Three flat shades and an outline of one material, lit from the top left.
struct SMaterial {
  int light, base, shadow, outline;
};
SMaterial Mat(int base);
// A material whose outline is another hue's (for parts that sit inside a
// larger shape and share its outline).
SMaterial MatOutlined(int base, int outline);

// The current path as a part of the style: base colour with a 1 px lit
// crescent at the top left and a shade crescent of `shade` px at the bottom
// right, then an outline of `outline` px centred on the edge (none for 0).
// Clears the path.
void Part(cairo_t* cr, const SMaterial& m, double outline = 2.0, double shade = 2.5);
// The current path filled flat (no shading), outlined; clears it.
void Flat(cairo_t* cr, int fill, int outlineRgb, double outline = 2.0);
// The current path filled with a colour, no outline; clears it.
void Fill(cairo_t* cr, int rgb, double alpha = 1.0);
// A soft round glow: a radial gradient from `alpha` at the centre to 0 at r.
inline void Glow(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha) {
  art::Glow(cr, cx, cy, r, rgb, alpha, {0.45, 0.55});
}
// A four-pointed twinkle of arm length r with a bright core.
void Twinkle(cairo_t* cr, double cx, double cy, double r, int rgb, double alpha = 1.0);
// Capsule (rounded segment) path from (x0, y0) to (x1, y1) of width w.
void Capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double w);
// Deterministic pseudo-random numbers for sprinkled details.
class CRandom {
public:
  explicit CRandom(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  double Next();  // 0 .. 1
  double Range(double a, double b) { return a + (b - a) * Next(); }

private:
  unsigned state_;
};

// "stem_07.img" for stem and 7.
std::string Num(const std::string& stem, int i);

// Where a picture's actor anchor lies in it, and what the offsets follow from.
//   AnchorFeet: the bottom row stands on the actor's feet row (an actor whose
//     y is the last free row above the floor: hero, jumping monsters, coins,
//     letters, bombs on a floor).
//   AnchorLine: the bottom row is the row above y (items at the bottom line
//     of their cell, walkers placed on the top row of the floor).
//   AnchorCentre: the picture's centre (x) and its pixel row `cy` (y).
struct SAnchor {
  int x, y;  // in picture pixels; x even so that offsets stay on pixel pairs
};
SAnchor AnchorFeet(int w, int h);
SAnchor AnchorLine(int w, int h);
SAnchor AnchorAt(int x, int y);

struct SPicture {
  std::string file;  // file name within the set's folder
  int w = 0, h = 0;
  SAnchor anchor{0, 0};
  cairo_surface_t* surface = nullptr;  // kept for the contact sheets
};

// A frame of a layer: picture placed with its anchor at (dx, dy) from the
// instance position.
struct SKey {
  const SPicture* picture = nullptr;
  int dx = 0, dy = 0;
  int opacity = 255;
  bool mirrored = false;
  bool fill = false;  // draw the mask as a colour fill (kind 4)
  int rgb = 0xFFFFFF;
};

// One effect set: pictures saved under GFX folder + file (with masks) in the
// game tree, the effect text in the others tree.
class CCastSet {
public:
  // stageRoot holds the pack trees "game" and "others"; folder is the
  // pictures' folder with its trailing "\"; entry the effect text's name.
  CCastSet(const fs::path& stageRoot, const std::string& folder, const std::string& entry);
  ~CCastSet();
  CCastSet(const CCastSet&) = delete;
  CCastSet& operator=(const CCastSet&) = delete;

  // Saves the canvas (and its mask) under the folder and keeps its size and anchor.
  const SPicture& Add(const std::string& file, const art::CCanvas& canvas, SAnchor anchor);
  // A picture another set saved (in the same folder) that this set names too.
  const SPicture& Share(const SPicture& picture);
  const SPicture& Get(const std::string& file) const;
  // A picture of nothing (a 2x2 transparent one), for layers that are not
  // shown in some key frames without fading through opacity.
  const SPicture& Blank();

  // Adds an effect of `frames` key frames lasting `duration` ms whose
  // layers are given frame by frame: layers[l][k] is layer l's key frame k,
  // drawn on draw layer drawLayers[l].
  void Effect(const std::string& name, int duration, const std::vector<int>& drawLayers,
              const std::vector<std::vector<SKey>>& layers);
  // A one-layer effect.
  void Effect(const std::string& name, int duration, int drawLayer, const std::vector<SKey>& keys) {
    Effect(name, duration, std::vector<int>{drawLayer}, std::vector<std::vector<SKey>>{keys});
  }
  // Writes the effect text (throws when the model does not read back as given).
  void Write(const std::string& header) const;
  // Contact sheets of every effect, key frame by key frame, over light and
  // dark world colours, enlarged `scale` times: DIR/<name>_light.png, _dark.png.
  void Sheets(const fs::path& dir, const std::string& name, int scale) const;
  // The sheets draw `picture` under every key frame of the effect (an
  // overlay seen on the actor it goes with).
  void SheetUnderlay(const std::string& effect, const SPicture& picture, int layer = LAYER_HERO) {
    underlays_[effect] = {&picture, layer};
  }
  const std::vector<SEffectFileEffect>& effects() const { return file_.effects; }
  // A row of pictures over each world's colours, at 1x and enlarged:
  // DIR/<name>.png.
  void Catalogue(const fs::path& dir, const std::string& name, const std::vector<std::string>& files,
                 int scale) const;

private:
  struct SPlaced {
    const SPicture* picture;
    int x, y, opacity;
    bool mirrored, fill;
    int rgb;
  };
  fs::path root_;
  std::string folder_, entry_;
  std::map<std::string, SPicture> pictures_;
  SEffectFile file_;
  std::vector<std::vector<std::vector<SPlaced>>> placed_;  // effect, key frame, layer
  std::map<std::string, std::pair<const SPicture*, int>> underlays_;
};

// Command line of every cast generator: STAGE_DIR [--preview DIR]. Runs
// `make` with the stage root, and the sheets when asked; returns the exit code.
int RunGenerator(int argc, char** argv, const char* usage,
                 const std::function<void(const fs::path& stage, const fs::path* preview)>& make);

// Empties a pictures' folder ("GFX\\...\\") of the game tree, so that
// pictures no longer drawn do not linger in the pack.
void ResetFolder(const fs::path& stageRoot, const std::string& folder);

// A canvas drawn by `draw`, for pictures built from a drawing function.
void Draw(art::CCanvas& canvas, const std::function<void(cairo_t*)>& draw);

// A twinkle of radius r in a glow of its colour, 32x32 round its anchor.
const SPicture& TwinklePicture(CCastSet& set, const std::string& file, double r, int rgb, double glow = 0.35);
// The same, 40x40, with a smaller white twinkle turned across it.
const SPicture& CrossTwinklePicture(CCastSet& set, const std::string& file, double r, int rgb);

}  // namespace cast
