// A sprite that renders its own picture and mask from a string and a font,
// again only when the text or the font changes.
#pragma once

#include "graphics/image.h"
#include "graphics/screen.h"

class CFont;

constexpr int TEXT_SPRITE_MAX_CHARS = 255;

class CTextSprite : public CSprite {
public:
  CTextSprite(CScreen* screen, int x, int y, int layer, const char* text, CFont* font, bool visible);
  ~CTextSprite() override;

  // Nothing when the text (cut to 255 characters) is the current one.
  void SetText(const char* text);
  void SetFont(CFont* font);

  const char* GetText() const { return text; }
  CFont* GetFont() const { return font; }
  // How many times the picture was rendered (tests and benchmarks).
  unsigned GetRenderCount() const { return renderCount; }

private:
  void StoreText(const char* text);
  void Render();

  char text[TEXT_SPRITE_MAX_CHARS + 1] = {};
  CFont* font;
  CImage picture;
  CImage alpha;
  unsigned renderCount = 0;
};
