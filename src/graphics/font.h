// Bitmap fonts: one picture and one mask per Windows-1251 character, loaded
// from a glyph folder of the menu pack.
#pragma once

#include <cstdint>

#include "core/memmain.h"
#include "graphics/image.h"

class CPack;

constexpr int FONT_SPACE_ADVANCE = 9;

// Lower-case Latin and Cyrillic letters fold onto their capitals.
constexpr uint8_t FoldFontChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 224) return static_cast<uint8_t>(c - 32);
  return c;
}

// The glyph file of a character code inside its folder, or null for a code
// without a glyph. The name of a Cyrillic capital is its own byte + ".img".
const char* FontGlyphFile(int code, char (&buffer)[8]);

class CFont : public CMemMain {
public:
  CFont() = default;
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Loads every glyph of the folder (e.g. "GFX\INTERFACE\FONTS\FONT_BLUE_20X20\").
  void Load(const char* folder, CPack* pack, int cellSize);
  // One glyph and its mask; a missing one is logged and takes no space.
  void LoadChar(const char* folder, int code, const char* name);

  // Layout width plus 10.
  int GetTextWidth(const char* text) const;
  int GetTextHeight(const char* text) const { return cellSize; }
  int GetCellSize() const { return cellSize; }
  // Lays the text out from (x, y) and blends every glyph into picture/alpha.
  void DrawText(CImage& picture, CImage& alpha, int x, int y, const char* text) const;

  bool HasGlyph(uint8_t code) const { return glyphs[code].pixels && masks[code].pixels; }
  int GetLeft(uint8_t code) const { return left[code]; }
  int GetRight(uint8_t code) const { return right[code]; }

private:
  // Pen position after laying out text from x.
  int Advance(int x, const char* text) const;

  int32_t cellSize = 0;
  CPack* pack = nullptr;
  CImage glyphs[256];
  CImage masks[256];
  int32_t left[256] = {};
  int32_t right[256] = {};
};
