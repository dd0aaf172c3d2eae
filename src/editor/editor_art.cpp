/*
 * Draws the editor's graphics in software onto RGB565 images. The shapes, icons, pictures and text
 * all end in BlendPixel, either through FillRect or through Put, and both clip to the target.
 * CEditorArt gathers the artwork: its constructor flattens item and start effects into small icons
 * and fetches two fonts, Boss builds its icons on first request, and tiles and backgrounds are
 * looked up in pResources at each call.
 */
#include "editor/editor_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "effects/effect_set.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/font.h"

namespace {


// Scales 5 or 6 bits to the full 0..255 range, so that 31 becomes 255 where a plain shift would
// give 248.
uint8_t R8(uint16_t p) { return static_cast<uint8_t>(((p >> 11) & 31) * 255 / 31); }
uint8_t G8(uint16_t p) { return static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63); }
uint8_t B8(uint16_t p) { return static_cast<uint8_t>((p & 31) * 255 / 31); }

// The effect's first key frame of every layer over one another in draw
// order, as the game shows it at time 0, cut to what it covers.
void EffectIcon(CEffectSet* set, const char* name, SEditorIcon& icon) {
  // Each early return leaves the icon untouched, so one that was empty stays empty and DrawIcon
  // skips it.
  if (!set || !name) return;
  CEffectData* e = set->Find(name);
  if (!e) return;
  std::vector<const SEffectKeyFrame*> frames;
  for (int l = 0; l < e->layerCount; ++l)
    if (e->layers[l] && e->layers[l]->type == EFFECT_LAYER_OBJECT)
      frames.push_back(&static_cast<const CEIObjectData*>(e->layers[l])->frames[0]);
  // Stable, so frames with equal layer values keep the order of the effect's own layer list.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const SEffectKeyFrame* a, const SEffectKeyFrame* b) { return a->layer < b->layer; });
  // Frame offsets count from the anchor, which leaves 192 pixels above it and 64 from it
  // downwards; whatever falls off the canvas is dropped.
  constexpr int kCanvas = 256, kAnchorX = 128, kAnchorY = 192;
  std::vector<float> rgba(static_cast<size_t>(kCanvas) * kCanvas * 4, 0.0f);
  for (const SEffectKeyFrame* f : frames) {
    // A fill has no picture: its mask gives the shape and the frame's red, green and blue the
    // colour.
    const CImage* pic = f->kind == EFFECT_KIND_FILL ? nullptr : f->picture;
    const CImage* mask = f->mask;
    if (pic && (!pic->pixels || pic->format != IMG_FORMAT_RGB565)) continue;
    if (mask && (!mask->pixels || mask->format != IMG_FORMAT_ALPHA)) mask = nullptr;
    if (!pic && !mask) continue;
    // A mask of another size cannot be indexed with the picture's coordinates, so the picture is
    // drawn without it.
    if (pic && mask && (mask->width != pic->width || mask->height != pic->height)) mask = nullptr;
    const int w = pic ? pic->width : mask->width, h = pic ? pic->height : mask->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Mirroring changes only the column read: in a 10-pixel frame x 0 takes column 9, while
        // the place on the canvas stays the same.
        const int sx = f->mirrored ? w - 1 - x : x;
        const int cx = kAnchorX + f->x + x, cy = kAnchorY + f->y + y;
        if (cx < 0 || cy < 0 || cx >= kCanvas || cy >= kCanvas) continue;
        const float a = (mask ? mask->Row8(y)[sx] : 255) / 255.0f * (f->opacity / 255.0f);
        float c[3] = {f->red / 255.0f, f->green / 255.0f, f->blue / 255.0f};
        if (pic) {
          const uint16_t p = pic->Row16(y)[sx];
          c[0] = R8(p) / 255.0f;
          c[1] = G8(p) / 255.0f;
          c[2] = B8(p) / 255.0f;
        }
        float* d = &rgba[(static_cast<size_t>(cy) * kCanvas + cx) * 4];
        // Colours are kept multiplied by their alpha. Two layers of alpha 0.5 over an empty pixel
        // give 0.5, then 0.5 + 0.5 * 0.5 = 0.75.
        for (int k = 0; k < 3; ++k) d[k] = c[k] * a + d[k] * (1 - a);
        d[3] = a + d[3] * (1 - a);
      }
  }
  // Starts as an inverted box; right still at -1 after the scan means that no pixel was visible
  // and no icon is made.
  int left = kCanvas, top = kCanvas, right = -1, bottom = -1;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x)
      if (rgba[(static_cast<size_t>(y) * kCanvas + x) * 4 + 3] > 0.02f) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return;
  const int w = right - left + 1, h = bottom - top + 1;
  icon.picture.Create(w, h, IMG_FORMAT_RGB565);
  icon.alpha.Create(w, h, IMG_FORMAT_ALPHA);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float* s = &rgba[(static_cast<size_t>(y + top) * kCanvas + x + left) * 4];
      const float a = s[3];
      // Divides the alpha back out, as Put multiplies by it again when drawing: white at alpha 0.5
      // is held as 0.5 and comes out as 255. The test on a avoids dividing by zero.
      auto ch = [&](int k) { return a > 0 ? static_cast<int>(std::min(255.0f, s[k] / a * 255.0f + 0.5f)) : 0; };
      icon.picture.Row16(y)[x] = EditorRgb(ch(0), ch(1), ch(2));
      icon.alpha.Row8(y)[x] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
}

void Put(CImage& t, int x, int y, uint16_t colour, int alpha) {
  // The clipping that lines, discs, icons, pictures and text rely on; their callers may pass
  // positions partly or wholly outside the target.
  if (x < 0 || y < 0 || x >= t.width || y >= t.height || alpha <= 0) return;
  uint16_t& p = t.Row16(y)[x];
  p = BlendPixel(p, colour, alpha);
}

}  // namespace

uint16_t BlendPixel(uint16_t under, uint16_t over, int a) {
  if (a >= 255) return over;
  if (a <= 0) return under;
  // Each channel is mixed at its own bit depth, and the 127 rounds to nearest: 0 under 31 at alpha
  // 128 gives (3968 + 127) / 255 = 16, where truncation would give 15.
  const int r = (((under >> 11) & 31) * (255 - a) + ((over >> 11) & 31) * a + 127) / 255;
  const int g = (((under >> 5) & 63) * (255 - a) + ((over >> 5) & 63) * a + 127) / 255;
  const int b = ((under & 31) * (255 - a) + (over & 31) * a + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

void FillRect(CImage& t, int x, int y, int w, int h, uint16_t colour, int alpha) {
  // Clipped once up front, so the loops need no test per pixel; a negative or zero size gives an
  // empty range.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min<int>(t.width, x + w), y1 = std::min<int>(t.height, y + h);
  for (int yy = y0; yy < y1; ++yy) {
    uint16_t* row = t.Row16(yy);
    for (int xx = x0; xx < x1; ++xx) row[xx] = BlendPixel(row[xx], colour, alpha);
  }
}

void FrameRect(CImage& t, int x, int y, int w, int h, uint16_t colour, int k, int alpha) {
  // The top and bottom bars take the full width and the sides only the height between them, so
  // with a translucent colour the corners are not blended twice.
  FillRect(t, x, y, w, k, colour, alpha);
  FillRect(t, x, y + h - k, w, k, colour, alpha);
  FillRect(t, x, y + k, k, h - 2 * k, colour, alpha);
  FillRect(t, x + w - k, y + k, k, h - 2 * k, colour, alpha);
}

void DrawLine(CImage& t, int x0, int y0, int x1, int y1, uint16_t colour, int k) {
  // One step per pixel of the longer axis leaves no gaps. It is 0 when both ends coincide, hence
  // the tests before dividing; a single k by k square is then drawn.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps ? x0 + (x1 - x0) * i / steps : x0, y = steps ? y0 + (y1 - y0) * i / steps : y0;
    for (int dy = 0; dy < k; ++dy)
      for (int dx = 0; dx < k; ++dx) Put(t, x + dx - k / 2, y + dy - k / 2, colour, 255);
  }
}

void FillDisc(CImage& t, int cx, int cy, int radius, uint16_t colour, int alpha) {
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) {
      const float d = std::sqrt(static_cast<float>(x * x + y * y));
      // Softens the rim over one pixel: with radius 5, distance 4.5 is fully covered, 5 is half
      // covered and 5.5 is not drawn.
      const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
      Put(t, cx + x, cy + y, colour, static_cast<int>(cover * alpha));
    }
}

void DrawIcon(CImage& t, const SEditorIcon& icon, int x, int y, int maxW, int maxH, int opacity) {
  if (icon.Empty()) return;
  int w = icon.picture.width, h = icon.picture.height;
  // Icons are only ever shrunk, by one factor for both sides: 128x64 in a 64x64 limit becomes
  // 64x32. At least one pixel remains each way.
  if (w > maxW || h > maxH) {
    const float s = std::min(static_cast<float>(maxW) / w, static_cast<float>(maxH) / h);
    w = std::max(1, static_cast<int>(w * s));
    h = std::max(1, static_cast<int>(h * s));
  }
  // x is the icon's horizontal centre and y the row just below its bottom edge.
  const int left = x - w / 2, top = y - h;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      const int sx = xx * icon.picture.width / w, sy = yy * icon.picture.height / h;
      Put(t, left + xx, top + yy, icon.picture.Row16(sy)[sx], icon.alpha.Row8(sy)[sx] * opacity / 255);
    }
}

void DrawPicture(CImage& t, const CImage* pic, const CImage* mask, int x, int y, int w, int h, int opacity) {
  // Unlike DrawIcon, this stretches the picture to exactly w by h, up or down, with x and y as the
  // top left corner. A null picture draws nothing, so the results of Tile and Background can be
  // passed straight in.
  if (!pic || !pic->pixels || pic->format != IMG_FORMAT_RGB565 || !pic->width || !pic->height) return;
  if (mask && (!mask->pixels || mask->width != pic->width || mask->height != pic->height)) mask = nullptr;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      const int sx = xx * pic->width / w, sy = yy * pic->height / h;
      const int a = mask ? mask->Row8(sy)[sx] : 255;
      Put(t, x + xx, y + yy, pic->Row16(sy)[sx], a * opacity / 255);
    }
}

// The font's width less 10. DrawText returns the same measure, though its scratch images need the
// font's full width.
int TextWidth(CFont* font, const char* text) { return font && text && *text ? font->GetTextWidth(text) - 10 : 0; }

int DrawText(CImage& t, CFont* font, int x, int y, const char* text, int maxWidth) {
  if (!font || !text || !*text) return 0;
  std::string s = text;
  // Shortens the text from its end, one byte at a time, until it fits; a maxWidth of 0 or less
  // means no limit.
  if (maxWidth > 0)
    while (!s.empty() && TextWidth(font, s.c_str()) > maxWidth) s.pop_back();
  if (s.empty()) return 0;
  const int w = font->GetTextWidth(s.c_str()), h = font->GetCellSize();
  CImage picture, alpha;
  picture.Create(w, h, IMG_FORMAT_RGB565);
  alpha.Create(w, h, IMG_FORMAT_ALPHA);
  // The font draws into these scratch images first. Zeroed alpha makes Put skip the pixels the
  // font leaves alone.
  picture.FillBytes(0);
  alpha.FillBytes(0);
  font->DrawText(picture, alpha, 0, 0, s.c_str());
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) Put(t, x + xx, y + yy, picture.Row16(yy)[xx], alpha.Row8(yy)[xx]);
  return w - 10;
}

CEditorArt::CEditorArt() {
  CResources* r = pResources.get();
  // Without resources no icon is built here and no font is fetched.
  if (!r) return;
  CEffectSet* bombs = r->GetBombsEffects();
  CEffectSet* bonuses = r->GetBonusesEffects();
  // Items 1..5 are found among the bomb effects and 6..15 among the bonus effects; index 0 is not
  // filled.
  for (int c = 1; c <= 15; ++c) EffectIcon(c <= 5 ? bombs : bonuses, kItemIconEffects[c], items_[c]);
  CEffectSet* hero = r->GetHeroEffects();
  CEffectSet* monsters = r->GetMonstersEffects();
  for (int k = 1; k <= 8; ++k) EffectIcon(k == 1 ? hero : monsters, kStartIconEffects[k], starts_[k]);
  font_ = r->GetFontBlue20();
  highlight_ = r->GetFontRose20();
}

const SEditorIcon& CEditorArt::Boss(int number) const {
  static const char* const kBossEffects[6] = {nullptr,         "BOSS_01_FLY",       "BOSS_02_FLY",
                                              "BOSS_03_SWING", "BOSS_04_STAY_LEFT", "BOSS_05_FLY"};
  // Entry 0 is never filled by this method and serves as the answer for numbers outside 1..5.
  if (number < 1 || number > 5) return bosses_[0];
  if (!bossTried_[number] && pResources) {
    // Marked before the attempt, so an effect that is not found is not searched for at every call.
    // While pResources is null the mark stays clear and a later call can still build the icon.
    bossTried_[number] = true;
    // The icon keeps its own pixels: the level may trade the pack away later.
    EffectIcon(pResources->GetBossEffects(number), kBossEffects[number], bosses_[number]);
  }
  return bosses_[number];
}

const CImage* CEditorArt::Tile(int tile) const {
  // Null for tile 0, the empty cell, and for numbers past the last picture.
  return pResources && tile >= 1 && tile <= LEVEL_TILE_PICTURES ? pResources->GetPlatformImage(tile) : nullptr;
}
const CImage* CEditorArt::TileMask(int tile) const {
  return pResources && tile >= 1 && tile <= LEVEL_TILE_PICTURES ? pResources->GetPlatformMask(tile) : nullptr;
}
const CImage* CEditorArt::Background(int theme) const {
  return pResources && theme >= 1 && theme <= 5 ? pResources->GetBackground(theme) : nullptr;
}
