/*
 * Turns a glyph folder of a pack into picture and mask pairs and lays text out with them. Load
 * clears the font, asks FontGlyphFile for the file of each code and passes it to LoadChar, which
 * attaches both images and measures the ink into left and right. Width measurement and drawing
 * then run the same pen walk over those two tables. The images only view the pack's data, so that
 * data has to stay in place while the font is used.
 */
#include "graphics/font.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "graphics/blit.h"
#include "platform/platform.h"
#include "resources/pack.h"

namespace {

struct SGlyphName {
  uint8_t code;
  const char* file;
};

constexpr SGlyphName kPunctuation[] = {
    {33, "voskl.img"},         {34, "quote.img"},          {35, "reshotka.img"},      {36, "dollar.img"},
    {37, "procent.img"},       {38, "persent.img"},        {39, "apostrophe.img"},    {40, "skobka_left.img"},
    {41, "skobka_right.img"},  {42, "multiplying.img"},    {43, "plus.img"},          {44, "koma.img"},
    {45, "minus.img"},         {46, "dot.img"},            {47, "slash2.img"},        {58, "two_dot.img"},
    {59, "dot_comma.img"},     {60, "Arrow_Left.img"},     {61, "ravno.img"},         {62, "Arrow_Right.img"},
    {63, "question.img"},      {64, "sobaka.img"},         {91, "skobka2_left.img"},  {92, "slash.img"},
    {93, "skobka2_right.img"}, {94, "Arrow_Up.img"},       {123, "skobka3_left.img"}, {125, "skobka3_right.img"},
    {126, "tilda.img"},
};

// A column is empty when every pixel is black (0x0000) or white (0xFFFF).
bool ColumnEmpty(const CImage& picture, int column) {
  for (int row = 0; row < picture.height; ++row) {
    uint16_t p = picture.Row16(row)[column];
    if (p != 0x0000 && p != 0xFFFF) return false;
  }
  return true;
}

// Walks the pen over the text, folded: place(c, pen) for every byte but the
// space, before the pen moves past it. Returns the pen after the text. Width
// and drawing share it so that they never disagree.
template <class Place>
int LayOut(const int32_t (&left)[256], const int32_t (&right)[256], int x, const char* text, Place place) {
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
    uint8_t c = FoldFontChar(*s);
    if (c == ' ') {
      x += FONT_SPACE_ADVANCE;
      // From 0 a space ends at 9, from 9 at 18 less 1, so 17. Glyph advances are even, so the pen
      // then stays odd to the end of the text.
      if (x % 2 == 0) x -= 1;  // after a space the pen is always odd
      continue;
    }
    place(c, x);
    x += right[c] - left[c];
  }
  return x;
}

}  // namespace

const char* FontGlyphFile(int code, char (&buffer)[8]) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || code == '_' || (code >= 192 && code <= 223) ||
      code == 168) {
    // The code byte, ".img" and the terminator take 6 of the 8 bytes. The result points into the
    // caller's buffer and lasts only until that is reused.
    buffer[0] = static_cast<char>(code);
    std::memcpy(buffer + 1, ".img", 5);
    return buffer;
  }
  for (const SGlyphName& g : kPunctuation)
    if (g.code == code) return g.file;
  return nullptr;
}

CFont::~CFont() {
  for (int c = 0; c < 256; ++c) {
    glyphs[c].Release();
    masks[c].Release();
  }
}

void CFont::Load(const char* folder, CPack* p, int size) {
  cellSize = size;
  pack = p;
  for (int c = 0; c < 256; ++c) {
    left[c] = right[c] = 0;
    glyphs[c].Release();
    masks[c].Release();
  }
  LogFormat("Loading font %s", folder);
  for (int c = 0; c < 256; ++c) {
    char buffer[8];
    if (const char* file = FontGlyphFile(c, buffer)) LoadChar(folder, c, file);
  }
  PlatformSleep(10);
}

void CFont::LoadChar(const char* folder, int code, const char* name) {
  if (code < 0 || code > 255) return;
  std::string pictureName = std::string(folder) + name;
  std::string maskName = std::string(folder) + "m_" + name;
  CImage& picture = glyphs[code];
  CImage& mask = masks[code];
  bool pictureOk = picture.LoadFromPack(pack, pictureName.c_str());
  bool maskOk = mask.LoadFromPack(pack, maskName.c_str());
  // HasGlyph needs both images, so half a pair is dropped too; equal edges make the advance 0.
  if (!pictureOk || !maskOk) {
    LogMessageFormat("ERROR: can't load char %c", code);
    picture.Release();
    mask.Release();
    left[code] = right[code] = 0;
    return;
  }

  // Ink measurement over the first run of inked columns, edges made even.
  const bool measurable = picture.format == IMG_FORMAT_RGB565 && picture.pixels && picture.height > 0;
  const int w = picture.width;
  // Without RGB565 pixels every column counts as empty, which keeps ColumnEmpty from reading
  // through null or past 8-bit rows.
  auto empty = [&](int column) { return !measurable || ColumnEmpty(picture, column); };
  int k = 0;
  if (w > 0 && empty(0))
    while (k < w && empty(k)) ++k;
  // k is the first inked column. The left edge is the even number one or two below it: 5 and 6
  // both give 4, and ink in column 0 gives -2.
  left[code] = ((k - 1) % 2 == 0) ? k - 1 : k - 2;
  if (k < w && !empty(k))
    while (k < w && !empty(k)) ++k;
  // k is now one past the run: ink in columns 5 to 11 gives 12, an advance of 12 - 4 = 8. A
  // picture 20 wide without ink gets 18 and 20, an advance of 2.
  right[code] = (k % 2 == 0) ? k : k + 1;
}

int CFont::Advance(int x, const char* text) const {
  return LayOut(left, right, x, text, [](uint8_t, int) {});
}

int CFont::GetTextWidth(const char* text) const { return Advance(0, text ? text : "") + 10; }

void CFont::DrawText(CImage& picture, CImage& alpha, int x, int y, const char* text) const {
  if (!text) return;
  LayOut(left, right, x, text, [&](uint8_t c, int pen) {
    // Column left[c] of the picture lands on the pen, so the blank margin before the ink takes no
    // room.
    if (HasGlyph(c)) BlitMaskedWithAlpha(picture, alpha, glyphs[c], masks[c], pen - left[c], y);
  });
}
