// effects sheet: a contact sheet of an effect set for reviewing art. One row
// per effect, in file order: its name, frame count and duration, then every
// key frame as the game presents it at that frame's start (its opacity and
// colour included, over a neutral grey), each cut to the
// box that the effect's pictures cover over the whole cycle.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "effects_common.h"
#include "graphics/image.h"

namespace {

constexpr int kPad = 4;          // around each frame
constexpr int kGap = 6;          // between frames
constexpr int kLabelHeight = 12; // the name strip above a row
constexpr int kMaxWidth = 1600;  // rows wrap beyond this
// As RGB565 this is red 18 of 31, green 37 of 63, blue 18 of 31.
constexpr uint16_t kStageFill = 0x94B2;  // a neutral grey: light and dark art both show
const uint8_t kSheetBack[3] = {0x30, 0x34, 0x40};
// Nearly the same grey as kStageFill in 8 bits a channel (18 of 31 is about 148, 0x94), so the
// padding looks like more of the stage around the art.
const uint8_t kFrameBack[3] = {0x94, 0x94, 0x94};
const uint8_t kInk[3] = {0xF0, 0xF0, 0xF0};

// A 5 x 7 font for names: rows top first, bit 4 the leftmost column.
struct SGlyph {
  char c;
  // One byte per row, using the low five bits. The top row of 'A' is 14, binary 01110: the three
  // middle columns are inked.
  uint8_t rows[7];
};
// Holds capitals, digits and a little punctuation; GlyphRows folds small letters to capitals
// before it searches here.
const SGlyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'_', {0, 0, 0, 0, 0, 0, 31}},       {'=', {0, 0, 31, 0, 31, 0, 0}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {':', {0, 12, 12, 0, 12, 12, 0}},    {'/', {1, 1, 2, 4, 8, 16, 16}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};
// A hollow box, so a character without a glyph shows up instead of leaving a gap.
const uint8_t kUnknownGlyph[7] = {31, 17, 17, 17, 17, 17, 31};

// Returns a pointer into a static table, never null, so Text can draw whatever it gets.
const uint8_t* GlyphRows(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const SGlyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return kUnknownGlyph;
}

// An RGBA canvas, rows from the top. The creator must size rgba to width * height * 4 before
// drawing; Set clips to width and height but does not look at the vector's size.
struct SSheet {
  int width, height;
  std::vector<uint8_t> rgba;
  void Set(int x, int y, const uint8_t* rgb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // The cast comes first so that the product is worked out in size_t and a tall sheet cannot
    // overflow int.
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = 255;
  }
  void Fill(int x, int y, int w, int h, const uint8_t* rgb) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Set(x + i, y + j, rgb);
  }
  // Draws one line with its top left corner at (x, y), inking set bits and leaving the background
  // elsewhere. Each character advances 6 pixels, 5 for the glyph and 1 of space, so "F=3" takes
  // 18. The layout in RunEffectsSheet counts on the same 6.
  void Text(int x, int y, const std::string& text) {
    for (char c : text) {
      const uint8_t* rows = GlyphRows(c);
      for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 5; ++i)
          if (rows[j] & (16 >> i)) Set(x + i, y + j, kInk);
      x += 6;
    }
  }
};

// Half-open: x1 and y1 lie one past the last pixel. It starts inside out, so the first min and max
// take over the first frame's values and Empty() holds until then.
struct SBox {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The box every key frame's picture (or fill mask) covers, relative to the
// effect's position. Playback glides between key frames, so it stays inside.
SBox EffectBox(const CEffectData& effect) {
  SBox box;
  for (int l = 0; l < effect.layerCount; ++l) {
    const CEffectItemData* item = effect.layers[l];
    // The type test has to come before the cast below: only items of type 1 are treated as
    // CEIObjectData.
    if (!item || item->type != 1) continue;
    const auto* layer = static_cast<const CEIObjectData*>(item);
    for (int f = 0; f < layer->frameCount; ++f) {
      const SEffectKeyFrame& k = layer->frames[f];
      // The condition reads as (not a fill and has a picture): a fill frame, or one without a
      // picture, is measured by its mask.
      const CImage* shown = k.kind != EFFECT_KIND_FILL && k.picture ? k.picture : k.mask;
      // Frames with zero opacity do not widen the box, so the cells stay tight around what can be
      // seen.
      if (!shown || k.opacity == 0) continue;
      box.x0 = std::min(box.x0, k.x);
      box.y0 = std::min(box.y0, k.y);
      // A frame at x = -10 with a picture 32 wide spans -10 to 22.
      box.x1 = std::max(box.x1, k.x + shown->width);
      box.y1 = std::max(box.y1, k.y + shown->height);
    }
  }
  return box;
}

struct SRow {
  std::string label;
  std::vector<SRgbaPicture> frames;
};

SRow RenderRow(const char* name, CEffectData* effect) {
  SRow row;
  row.label = std::string(name) + "  F=" + std::to_string(effect->frameCount) + " D=" + std::to_string(effect->duration);
  SBox box = EffectBox(*effect);
  if (box.Empty()) box = {0, 0, 2, 2};
  // The stage is the screen: a box larger than it shows its top left part.
  int w = std::min(box.x1 - box.x0, SCREEN_WIDTH), h = std::min(box.y1 - box.y0, SCREEN_HEIGHT);
  CEffectStage stage(effect, -box.x0, -box.y0, kStageFill);
  for (int f = 0; f < effect->frameCount; ++f) {
    // The first moment the game counts as frame f: its start rounded up, so
    // that a duration the frames do not divide never lands on the last moment
    // of the frame before, past the end of that frame's glide (where the
    // opacity runs beyond its next key frame's).
    int64_t start = (static_cast<int64_t>(effect->duration) * f + effect->frameCount - 1) / effect->frameCount;
    const CImage& screen = stage.Frame(static_cast<uint32_t>(start));
    SRgbaPicture all = PictureFromImage(screen, nullptr);
    SRgbaPicture cut;
    cut.width = w;
    cut.height = h;
    cut.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(&cut.rgba[static_cast<size_t>(y) * w * 4], &all.rgba[static_cast<size_t>(y) * all.width * 4],
                  static_cast<size_t>(w) * 4);
    row.frames.push_back(std::move(cut));
  }
  return row;
}

}  // namespace

void RunEffectsSheet(SArgs& args) {
  const char* usage = "effects sheet PICTURE_PACK TEXT_PACK ENTRY OUT.png [--scale N]";
  std::string scaleText = args.TakeOption("--scale");
  ExpectCount(args, 4, usage);
  int scale = scaleText.empty() ? 1 : ParseInt(scaleText, "--scale");
  if (scale < 1 || scale > 8) Fail("--scale must be 1 to 8");
  SLoadedEffects loaded;
  LoadEffects(args.positional[0], args.positional[1], args.positional[2], loaded);
  if (loaded.set.GetCount() == 0) {
    RequireWellFormed(loaded, args.positional[2]);  // the better message when it applies
    Fail(args.positional[2] + " holds no effect");
  }

  std::vector<SRow> rows;
  for (int i = 0; i < loaded.set.GetCount(); ++i) rows.push_back(RenderRow(loaded.set.GetName(i), loaded.set.GetEffect(i)));

  // Lay the frames out: left to right, wrapping at the sheet's width.
  struct SPlace {
    int x, y;
  };
  std::vector<std::vector<SPlace>> places(rows.size());
  std::vector<int> labelY(rows.size());
  int width = 0, y = kGap;
  for (size_t r = 0; r < rows.size(); ++r) {
    labelY[r] = y;
    y += kLabelHeight;
    int x = kGap, lineHeight = 0;
    width = std::max(width, kGap + 6 * static_cast<int>(rows[r].label.size()) + kGap);
    for (const SRgbaPicture& frame : rows[r].frames) {
      int cellW = frame.width + 2 * kPad, cellH = frame.height + 2 * kPad + kLabelHeight;
      if (x > kGap && x + cellW > kMaxWidth) {
        x = kGap;
        y += lineHeight + kGap;
        lineHeight = 0;
      }
      places[r].push_back({x, y});
      x += cellW + kGap;
      lineHeight = std::max(lineHeight, cellH);
      width = std::max(width, x);
    }
    y += lineHeight + 2 * kGap;
  }
  width += width % 2;  // even, so that img from-png takes the sheet
  SSheet sheet{width, y, {}};
  sheet.rgba.resize(static_cast<size_t>(width) * y * 4);
  sheet.Fill(0, 0, width, y, kSheetBack);
  for (size_t r = 0; r < rows.size(); ++r) {
    sheet.Text(kGap, labelY[r] + 2, rows[r].label);
    for (size_t f = 0; f < rows[r].frames.size(); ++f) {
      const SRgbaPicture& frame = rows[r].frames[f];
      int x = places[r][f].x, top = places[r][f].y;
      sheet.Text(x, top + 2, std::to_string(f));
      int fy = top + kLabelHeight;
      sheet.Fill(x, fy, frame.width + 2 * kPad, frame.height + 2 * kPad, kFrameBack);
      for (int j = 0; j < frame.height; ++j)
        for (int i = 0; i < frame.width; ++i)
          sheet.Set(x + kPad + i, fy + kPad + j, &frame.rgba[(static_cast<size_t>(j) * frame.width + i) * 4]);
    }
  }
  SRgbaPicture out{sheet.width, sheet.height, std::move(sheet.rgba)};
  if (scale > 1) out = ScalePicture(out, scale);
  WritePngRgba(args.positional[3], out, false);
  RequireWellFormed(loaded, args.positional[2]);
  std::printf("%d effects\n", loaded.set.GetCount());
}
