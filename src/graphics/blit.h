// Every routine that writes pixels: image-to-image blitters for composing
// pictures, and sprite blitters that draw into the back buffer through the
// screen's redraw mask. Pixels move in pairs (one 32-bit word, left pixel low).
#pragma once

#include <cstdint>

class CImage;

// Right and bottom exclusive. Kept in 32 bits so positions far off-screen
// cannot wrap around onto it.
struct SRect {
  int32_t left, top, right, bottom;
};

SRect RectIntersect(const SRect& a, const SRect& b);
void RectOffset(SRect& r, int dx, int dy);

// Image to image (no redraw mask).
void BlitCopy(CImage& dst, const CImage& pict, int x, int y);
void BlitMasked(CImage& dst, const CImage& pict, const CImage& mask, int x, int y);
void BlitMaskedWithAlpha(CImage& dst, CImage& dstAlpha, const CImage& pict, const CImage& mask, int x,
                         int y);

// Sprite blitters into the back buffer; redrawMask has one word per row, bit
// 31 for pixels 0-19 down to bit 0 for 620-639 (nothing from 640 on is drawn).
// A null redrawMask draws every block. Mirrored forms read the mask from its
// own right edge, as the picture from its own.
void DrawImage(CImage& dst, const CImage& pict, int x, int y, const uint32_t* redrawMask);
void DrawImageMirrored(CImage& dst, const CImage& pict, int x, int y, const uint32_t* redrawMask);
void DrawImageMasked(CImage& dst, const CImage& pict, const CImage& mask, int x, int y, uint8_t opacity,
                     const uint32_t* redrawMask);
void DrawImageMaskedMirrored(CImage& dst, const CImage& pict, const CImage& mask, int x, int y,
                             uint8_t opacity, const uint32_t* redrawMask);
void DrawMaskFill(CImage& dst, const CImage& mask, int x, int y, uint8_t opacity, uint8_t red8,
                  uint8_t green8, uint8_t blue8, const uint32_t* redrawMask);
void DrawMaskFillMirrored(CImage& dst, const CImage& mask, int x, int y, uint8_t opacity, uint8_t red8,
                          uint8_t green8, uint8_t blue8, const uint32_t* redrawMask);

// Halves red, green and blue of every pixel, rounding down: w = (w >> 1) & 0x7BEF7BEF.
void DarkenHalf(CImage& image);
