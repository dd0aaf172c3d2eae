/*
 * Moves pixels between the display's formats and copies the changed parts of the RGB565 back
 * buffer to a target surface. ConvertDirtyBlocks turns each row's redraw bits into runs of
 * 20-pixel blocks and passes each run to ConvertPixels as a one-row image. ConvertPixels picks a
 * row routine by format pair: a plain copy, a direct RGB565 expansion, or a slow path through
 * ReadPixel and WritePixel. The direct routines and the slow path fill the low channel bits
 * differently, so the route taken affects the exact output bytes.
 */
#include "graphics/pixels.h"

#include <cstring>

#include "graphics/image.h"
#include "graphics/screen.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZANDREL_X86 1
#endif

namespace {

struct SChannels {
  uint8_t red, green, blue;
};

// Rows are plain byte pointers that may not be 2-aligned; memcpy makes the access legal and keeps
// the machine's byte order.
uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Channels come back left-aligned with their missing low bits zero: RGB565 0xFFFF reads as F8, FC,
// F8, not FF. An unknown format reads as black.
SChannels ReadPixel(const uint8_t* p, uint32_t format) {
  switch (format) {
    case DISPLAY_FORMAT_RGB565: {
      uint16_t v = Load16(p);
      return {static_cast<uint8_t>((v >> 8) & 0xF8), static_cast<uint8_t>((v >> 3) & 0xFC),
              static_cast<uint8_t>((v << 3) & 0xF8)};
    }
    case DISPLAY_FORMAT_RGB555: {
      uint16_t v = Load16(p);
      return {static_cast<uint8_t>((v >> 7) & 0xF8), static_cast<uint8_t>((v >> 2) & 0xF8),
              static_cast<uint8_t>((v << 3) & 0xF8)};
    }
    // Both formats store blue first, so they share a case; the fourth byte of XRGB8888 is not
    // read.
    case DISPLAY_FORMAT_XRGB8888:
    case DISPLAY_FORMAT_RGB888:
      return {p[2], p[1], p[0]};
    case DISPLAY_FORMAT_XBGR8888:
      return {p[0], p[1], p[2]};
    default:
      return {0, 0, 0};
  }
}

// Extra low bits are cut off, not rounded: the faintest RGB565 green, 0x0020, reads as 4 and
// becomes 0 in RGB555.
void WritePixel(uint8_t* p, uint32_t format, SChannels c) {
  switch (format) {
    case DISPLAY_FORMAT_RGB565:
      Store16(p, static_cast<uint16_t>(((c.red & 0xF8) << 8) | ((c.green & 0xFC) << 3) | (c.blue >> 3)));
      break;
    case DISPLAY_FORMAT_RGB555:
      Store16(p, static_cast<uint16_t>(((c.red & 0xF8) << 7) | ((c.green & 0xF8) << 2) | (c.blue >> 3)));
      break;
    case DISPLAY_FORMAT_XRGB8888:
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
      p[3] = 0;
      break;
    case DISPLAY_FORMAT_XBGR8888:
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = 0;
      break;
    case DISPLAY_FORMAT_RGB888:
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
      break;
    default:
      break;
  }
}

// The low bits of each byte carry the top bits of the next channel down:
// bytes (p << 3), (p >> 3), (p >> 8) and the red byte again.
inline uint32_t Rgb565ToXrgbWord(uint32_t p) {
  // Pure green 0x07E0 gives 0x0707FC00: its top three bits also land in the low bits of red and of
  // the fourth byte. Blue has no channel below it, so its low three bits stay 0 and white gives
  // 0xFFFFFFF8.
  uint32_t hi = (p >> 8) & 0xFF;
  return ((p << 3) & 0xFF) | (((p >> 3) & 0xFF) << 8) | (hi << 16) | (hi << 24);
}

#if defined(ZANDREL_X86)
// Sixteen pixels a step; the unpacks work per 128-bit lane, so the two
// halves are put back in order afterwards.
__attribute__((target("avx2"))) int Rgb565RowToXrgb8888Avx2(uint8_t* dst, const uint8_t* src, int width) {
  const __m256i lowByte = _mm256_set1_epi16(0x00FF);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
    // The shifted lane still holds green bits above its low byte (0x07E0 becomes 0x3F00); without
    // the mask they would spill into the second output byte.
    __m256i b0 = _mm256_and_si256(_mm256_slli_epi16(p, 3), lowByte);
    __m256i b1 = _mm256_and_si256(_mm256_srli_epi16(p, 3), lowByte);
    __m256i lo = _mm256_or_si256(b0, _mm256_slli_epi16(b1, 8));
    __m256i hi = _mm256_srli_epi16(p, 8);
    hi = _mm256_or_si256(hi, _mm256_slli_epi16(hi, 8));
    __m256i first = _mm256_unpacklo_epi16(lo, hi);   // pixels 0-3 | 8-11
    __m256i second = _mm256_unpackhi_epi16(lo, hi);  // pixels 4-7 | 12-15
    // 0x20 joins the low lanes, pixels 0-7, and 0x31 below the high lanes, pixels 8-15.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x + 32),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  // The number of pixels done, a multiple of 16; the caller carries on from there.
  return x;
}

// Must be true before the AVX2 row routine is called, since only that function is compiled for
// AVX2. The answer is kept after the first call.
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

void Rgb565RowToXrgb8888(uint8_t* dst, const uint8_t* src, int width) {
  int x = 0;
#if defined(ZANDREL_X86)
  // Each stage resumes at the x the last one reached. With AVX2 a 20-pixel block takes one step of
  // 16 and leaves 4 pixels, too few for the 8-wide loop, to the scalar one.
  if (width >= 16 && HaveAvx2()) x = Rgb565RowToXrgb8888Avx2(dst, src, width);
#endif
#if defined(__SSE2__)
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  for (; x + 8 <= width; x += 8) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
    __m128i b0 = _mm_and_si128(_mm_slli_epi16(p, 3), lowByte);
    __m128i b1 = _mm_and_si128(_mm_srli_epi16(p, 3), lowByte);
    __m128i lo = _mm_or_si128(b0, _mm_slli_epi16(b1, 8));
    __m128i hi = _mm_srli_epi16(p, 8);
    hi = _mm_or_si128(hi, _mm_slli_epi16(hi, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_unpacklo_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x + 16), _mm_unpackhi_epi16(lo, hi));
  }
#endif
  for (; x < width; ++x) {
    uint32_t w = Rgb565ToXrgbWord(Load16(src + 2 * x));
    std::memcpy(dst + 4 * x, &w, 4);
  }
}

// Gives the same three colour bytes as the XRGB8888 expansion, without the fourth.
void Rgb565RowToRgb888(uint8_t* dst, const uint8_t* src, int width) {
  for (int x = 0; x < width; ++x) {
    uint32_t p = Load16(src + 2 * x);
    dst[3 * x] = static_cast<uint8_t>((p << 3) & 0xFF);
    dst[3 * x + 1] = static_cast<uint8_t>((p >> 3) & 0xFF);
    dst[3 * x + 2] = static_cast<uint8_t>((p >> 8) & 0xFF);
  }
}

}  // namespace

// 0 marks a format that cannot be converted; the converters below test for it before writing.
int DisplayBytesPerPixel(uint32_t format) {
  switch (format) {
    case DISPLAY_FORMAT_RGB565:
    case DISPLAY_FORMAT_RGB555:
      return 2;
    case DISPLAY_FORMAT_RGB888:
      return 3;
    case DISPLAY_FORMAT_XRGB8888:
    case DISPLAY_FORMAT_XBGR8888:
      return 4;
    default:
      return 0;
  }
}

// Depth and all three masks must match exactly; a 16-bit layout with red and blue swapped, for
// instance, gives DISPLAY_FORMAT_NONE.
uint32_t DisplayFormatFromMasks(int bits, uint32_t r, uint32_t g, uint32_t b) {
  if (bits == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F) return DISPLAY_FORMAT_RGB565;
  if (bits == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F) return DISPLAY_FORMAT_RGB555;
  if (bits == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return DISPLAY_FORMAT_RGB888;
  if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return DISPLAY_FORMAT_XRGB8888;
  if (bits == 32 && r == 0xFF && g == 0xFF00 && b == 0xFF0000) return DISPLAY_FORMAT_XBGR8888;
  return DISPLAY_FORMAT_NONE;
}

void ConvertPixels(void* target, int targetPitch, uint32_t targetFormat, const void* source, int sourcePitch,
                   uint32_t sourceFormat, int width, int height) {
  int dstBpp = DisplayBytesPerPixel(targetFormat);
  int srcBpp = DisplayBytesPerPixel(sourceFormat);
  // An unknown format or an empty size leaves the target untouched.
  if (!dstBpp || !srcBpp || width <= 0 || height <= 0) return;
  auto* dst = static_cast<uint8_t*>(target);
  auto* src = static_cast<const uint8_t*>(source);
  for (int y = 0; y < height; ++y, dst += targetPitch, src += sourcePitch) {
    if (targetFormat == sourceFormat) {
      // Equal formats are copied byte for byte, so a fourth byte survives as it is; memmove allows
      // the two rows to overlap.
      std::memmove(dst, src, static_cast<size_t>(width) * dstBpp);
    } else if (sourceFormat == DISPLAY_FORMAT_RGB565 && targetFormat == DISPLAY_FORMAT_XRGB8888) {
      Rgb565RowToXrgb8888(dst, src, width);
    } else if (sourceFormat == DISPLAY_FORMAT_RGB565 && targetFormat == DISPLAY_FORMAT_RGB888) {
      Rgb565RowToRgb888(dst, src, width);
    } else {
      // Here a 32-bit target gets 0 in its fourth byte, whereas the direct XRGB8888 routine puts
      // the red byte there.
      for (int x = 0; x < width; ++x) WritePixel(dst + x * dstBpp, targetFormat, ReadPixel(src + x * srcBpp, sourceFormat));
    }
  }
}

// Returns the number of dirty blocks, counted even when the target format is unknown and nothing
// is written. Clean blocks are not touched, so the target must still hold their earlier pixels.
// The back buffer is read as RGB565 and must be at least 640 pixels wide.
uint32_t ConvertDirtyBlocks(void* target, int targetPitch, uint32_t targetFormat, const CImage& backBuffer,
                            const uint32_t* redrawMask) {
  int bpp = DisplayBytesPerPixel(targetFormat);
  uint32_t blocks = 0;
  // Limits both the rows read and the mask words, one per row.
  int rows = backBuffer.height < SCREEN_HEIGHT ? backBuffer.height : SCREEN_HEIGHT;
  for (int y = 0; y < rows; ++y) {
    uint32_t bits = redrawMask[y];
    if (!bits) continue;
    const uint8_t* src = backBuffer.Row8(y);
    uint8_t* dst = static_cast<uint8_t*>(target) + static_cast<ptrdiff_t>(y) * targetPitch;
    if (bits == 0xFFFFFFFFu) {
      // The usual case: the whole row in one call.
      blocks += SCREEN_BLOCKS;
      if (bpp) ConvertPixels(dst, targetPitch, targetFormat, src, backBuffer.pitch, DISPLAY_FORMAT_RGB565, 640, 1);
      continue;
    }
    // Neighbouring dirty blocks go in one call: the same pixels, fewer calls.
    // Runs are found by counting leading zeros and ones, not bit by bit.
    int b = 0;
    // Bit 31 is the leftmost block. For 0x30000000, skip is 2 and count is 2, so 40 pixels are
    // converted from x = 40. The loop test also keeps 0, for which __builtin_clz is undefined,
    // away from the first count.
    while (bits) {
      int skip = __builtin_clz(bits);
      bits <<= skip;
      b += skip;
      int count = bits == 0xFFFFFFFFu ? SCREEN_BLOCKS - b : __builtin_clz(~bits);
      bits = count >= 32 ? 0 : bits << count;
      int x = b * 20;
      b += count;
      blocks += count;
      if (bpp)
        ConvertPixels(dst + x * bpp, targetPitch, targetFormat, src + x * 2, backBuffer.pitch, DISPLAY_FORMAT_RGB565,
                      count * 20, 1);
    }
  }
  return blocks;
}
