// What the level editor draws with: the game's own pictures (each start and
// item as its effect's first frame, the platform tiles, the world
// backgrounds), the game's fonts, and a few blend helpers on RGB565.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/image.h"

class CFont;

// A picture with its own opacity, cut to what it covers.
struct SEditorIcon {
  CImage picture;  // RGB565
  CImage alpha;    // 8-bit, same size
  bool Empty() const { return !picture.pixels; }
};

constexpr uint16_t EditorRgb(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Blends one pixel (alpha 0..255).
uint16_t BlendPixel(uint16_t under, uint16_t over, int alpha);
void FillRect(CImage& target, int x, int y, int w, int h, uint16_t colour, int alpha = 255);
void FrameRect(CImage& target, int x, int y, int w, int h, uint16_t colour, int thickness = 1, int alpha = 255);
void DrawLine(CImage& target, int x0, int y0, int x1, int y1, uint16_t colour, int thickness = 1);
void FillDisc(CImage& target, int cx, int cy, int radius, uint16_t colour, int alpha = 255);
// The icon drawn with its bottom centre at (x, y), scaled down to fit within
// maxW x maxH, at an extra opacity.
void DrawIcon(CImage& target, const SEditorIcon& icon, int x, int y, int maxW, int maxH, int opacity = 255);
// A picture through its mask (null: opaque) at (x, y), scaled to w x h.
void DrawPicture(CImage& target, const CImage* picture, const CImage* mask, int x, int y, int w, int h, int opacity = 255);
// Windows-1251 text in a game font, from (x, y) top left; returns its width.
// A width limit cuts the text where it would pass it.
int DrawText(CImage& target, CFont* font, int x, int y, const char* text, int maxWidth = 0);
int TextWidth(CFont* font, const char* text);

class CEditorArt {
public:
  // Reads the effect sets and fonts through pResources (null parts draw as
  // markers).
  CEditorArt();
  // kind 1..8: the hero and the monsters; code 1..15: bombs and bonuses.
  const SEditorIcon& Start(int kind) const { return starts_[kind & 15]; }
  const SEditorIcon& Item(int code) const { return items_[code & 15]; }
  // Boss 1..5 (its pack is read on first demand; empty for others).
  const SEditorIcon& Boss(int number) const;
  const CImage* Tile(int tile) const;
  const CImage* TileMask(int tile) const;
  const CImage* Background(int theme) const;
  CFont* Font() const { return font_; }
  CFont* Highlight() const { return highlight_; }

private:
  SEditorIcon starts_[16];
  SEditorIcon items_[16];
  mutable SEditorIcon bosses_[6];
  mutable bool bossTried_[6] = {};
  CFont* font_ = nullptr;
  CFont* highlight_ = nullptr;
};
