#include "graphics/text_sprite.h"

#include <cstring>

#include "graphics/font.h"

namespace {
constexpr int kMaxWidth = 32766;
}

CTextSprite::CTextSprite(CScreen* screen, int px, int py, int l, const char* t, CFont* f, bool v)
    : CSprite(screen, px, py, l, &picture, &alpha, false), font(f) {
  StoreText(t);
  Render();
  SetVisible(v);
}

CTextSprite::~CTextSprite() {
  // Leave the screen while the images still describe the rectangle.
  SetVisible(false);
  alpha.Release();
  picture.Release();
}

void CTextSprite::StoreText(const char* t) {
  if (!t) t = "";
  size_t n = strnlen(t, TEXT_SPRITE_MAX_CHARS);
  std::memcpy(text, t, n);
  text[n] = '\0';
}

void CTextSprite::SetText(const char* t) {
  if (!t) t = "";
  // Compared as it would be stored, so an over-long text set every frame is
  // not rendered every frame.
  size_t n = strnlen(t, TEXT_SPRITE_MAX_CHARS);
  if (text[n] == '\0' && std::memcmp(text, t, n) == 0) return;
  StoreText(t);
  Render();
}

void CTextSprite::SetFont(CFont* f) {
  if (f == font) return;
  font = f;
  Render();
}

void CTextSprite::Render() {
  if (IsVisible()) MarkRect();
  picture.Release();
  alpha.Release();
  int width = font ? (font->GetTextWidth(text) / 2) * 2 + 6 : 16;
  int height = font ? font->GetCellSize() : 0;
  // Images keep their pitch in 16 bits; glyphs of a corrupt pack must not
  // push a row past it.
  if (width > kMaxWidth) width = kMaxWidth;
  if (height < 0) height = 0;
  if (picture.Create(width, height, IMG_FORMAT_RGB565) && alpha.Create(width, height, IMG_FORMAT_ALPHA)) {
    picture.FillBytes(0);
    alpha.FillBytes(0);
    if (font) font->DrawText(picture, alpha, 0, 0, text);
  } else {
    // Out of memory: an empty sprite rather than images without pixels.
    picture.Release();
    picture.Attach(0, 0, IMG_FORMAT_RGB565, nullptr);
    alpha.Attach(0, 0, IMG_FORMAT_ALPHA, nullptr);
  }
  ++renderCount;
  if (IsVisible()) MarkRect();
}
