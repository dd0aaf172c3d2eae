// level export-tmx | import-tmx: levels as Tiled maps (see tmx/tmx_level.h).
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "commands.h"
#include "effects/effect_set.h"
#include "game/asset_names.h"
#include "game/level_file.h"
#include "graphics/image.h"
#include "level_text.h"
#include "platform/files.h"
#include "tmx/tmx_level.h"

namespace {

namespace fs = std::filesystem;

// Exports a level as a Tiled map with its pictures, and imports such a map back into a level file.
// For export, the level's layers become map text while tileset sheets are drawn from the game's
// pictures and effects, with numbered markers where there is none. Sheets and map text share one
// numbering: value v sits in tile v - 1 of its sheet and has the gid firstGid + v - 1, so both
// sides must change together. Import leaves the parsing to ReadTmxLevel and supplies it with a
// reader for files the map refers to.
constexpr int kCell = LEVEL_CELL_SIZE;
constexpr int kColumns = 16;  // tiles a row in a tileset picture
// With 32-pixel cells a sheet is 512 pixels square and has room for 256 tiles, of which the last
// stays blank. MapText writes 16, 32 and 512 as literal text, so a change here has to be made
// there as well.
constexpr int kSheet = kColumns * kCell;

// ---- pictures --------------------------------------------------------------

SRgbaPicture Blank(int w, int h) {
  SRgbaPicture p;
  p.width = w;
  p.height = h;
  // Zeros in all four channels make the picture fully transparent, which the drawing functions
  // rely on for the untouched parts of a tile.
  p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  return p;
}

void Put(SRgbaPicture& p, int x, int y, const uint8_t* rgba) {
  // Clips silently, so callers may draw past an edge. The pixel replaces what was there, alpha
  // included; nothing is blended.
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  std::copy(rgba, rgba + 4, &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4]);
}

// Tile `index` of a sheet, at its top-left corner.
void TileOrigin(int index, int& x, int& y) {
  // Tile 17, for instance, lies in the second column of the second row, at (32, 32).
  x = index % kColumns * kCell;
  y = index / kColumns * kCell;
}

// Draws `src` into the tile, scaled down to fit (nearest pixel), standing on
// the tile's bottom and centred, as a cell's item stands on its floor.
void DrawFitted(SRgbaPicture& sheet, int index, const SRgbaPicture& src) {
  // An empty source has no pixel to sample.
  if (src.width <= 0 || src.height <= 0) return;
  int ox, oy;
  TileOrigin(index, ox, oy);
  // Only the longer side decides the scale, which keeps the proportions, and small pictures are
  // not enlarged. A 64x48 source becomes 32x24 and starts 8 pixels below the tile's top.
  int big = std::max(src.width, src.height);
  int w = big > kCell ? src.width * kCell / big : src.width;
  int h = big > kCell ? src.height * kCell / big : src.height;
  // Integer division can bring a thin picture down to nothing: 100x2 would get a height of 2 * 32
  // / 100 = 0.
  w = std::max(w, 1);
  h = std::max(h, 1);
  int left = ox + (kCell - w) / 2, top = oy + kCell - h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &src.rgba[(static_cast<size_t>(y * src.height / h) * src.width + x * src.width / w) * 4];
      if (s[3]) Put(sheet, left + x, top + y, s);  // alpha kept: Tiled blends it
    }
}

// 3 x 5 digits, rows top first, bit 2 the leftmost column.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// A value's tile where the game has no picture: a frame in the layer's
// colour with the number inside, so that every value shows and reads back.
void DrawMarker(SRgbaPicture& sheet, int index, int value, const uint8_t* colour, bool filled) {
  int ox, oy;
  TileOrigin(index, ox, oy);
  const uint8_t white[4] = {255, 255, 255, 255};
  const uint8_t* ink = filled ? white : colour;
  const uint8_t shade[4] = {colour[0], colour[1], colour[2], 110};
  for (int y = 2; y < kCell - 2; ++y)
    for (int x = 2; x < kCell - 2; ++x) {
      // The tile keeps a 2-pixel transparent margin, and the frame inside it is 2 pixels thick.
      bool edge = x < 4 || y < 4 || x >= kCell - 4 || y >= kCell - 4;
      if (edge) Put(sheet, ox + x, oy + y, colour);
      else if (filled) Put(sheet, ox + x, oy + y, shade);
    }
  std::string text = std::to_string(value);
  // A digit is 6 pixels wide with a gap of 2 after it, and the last gap is not counted. Three
  // digits take 3 * 8 - 2 = 22 pixels and so start 5 pixels into a 32-pixel tile.
  int width = static_cast<int>(text.size()) * 8 - 2;
  int left = ox + (kCell - width) / 2, top = oy + (kCell - 10) / 2;
  // Draws a set glyph bit as a 2x2 block. The value must not be negative, since a minus sign would
  // index outside kDigits.
  for (size_t i = 0; i < text.size(); ++i)
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c)
        if (kDigits[text[i] - '0'][r] & (4 >> c))
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) Put(sheet, left + static_cast<int>(i) * 8 + c * 2 + dx, top + r * 2 + dy, ink);
}

// The effect's first key frame of every layer, drawn over one another in
// draw order as the game shows them at time 0 (opacity, mask, mirroring and
// colour fills), cut to what they cover; empty when nothing shows.
SRgbaPicture EffectIcon(CEffectSet* set, const char* name) {
  if (!set) return SRgbaPicture{};
  int index = -1;
  // The loop ends at the first match, so with duplicate names the lowest index is taken.
  for (int i = 0; i < set->GetCount() && index < 0; ++i)
    if (std::string(set->GetName(i)) == name) index = i;
  if (index < 0) return SRgbaPicture{};
  const CEffectData* e = set->GetEffect(index);
  std::vector<const SEffectKeyFrame*> frames;
  // The type test is what makes the cast to CEIObjectData valid; layers of other types are left
  // out of the icon.
  for (int l = 0; l < e->layerCount; ++l)
    if (e->layers[l] && e->layers[l]->type == EFFECT_LAYER_OBJECT)
      frames.push_back(&static_cast<const CEIObjectData*>(e->layers[l])->frames[0]);
  // Lower layer numbers come first and end up underneath. The sort is stable, so frames with equal
  // numbers keep the order of the effect's layers.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const SEffectKeyFrame* a, const SEffectKeyFrame* b) { return a->layer < b->layer; });
  // Effect coordinates are relative to an anchor and may be negative, so the anchor is put well
  // inside the canvas: a frame at x = -10 starts in column 118. Whatever still falls outside is
  // dropped.
  constexpr int kCanvas = 256, kAnchorX = 128, kAnchorY = 192;
  std::vector<float> rgba(static_cast<size_t>(kCanvas) * kCanvas * 4, 0.0f);  // premultiplied
  for (const SEffectKeyFrame* f : frames) {
    // A fill has no picture of its own: it paints its colour through the mask, which then also
    // gives the size.
    const CImage* pic = f->kind == EFFECT_KIND_FILL ? nullptr : f->picture;
    const CImage* mask = f->mask;
    // A picture that cannot be read drops the whole frame, whereas an unusable mask is merely
    // ignored, leaving the picture opaque apart from its opacity.
    if (pic && (!pic->pixels || pic->format != IMG_FORMAT_RGB565)) continue;
    if (mask && (!mask->pixels || mask->format != IMG_FORMAT_ALPHA)) mask = nullptr;
    if (!pic && !mask) continue;
    // The mask is read with the picture's coordinates, so one of another size cannot be used.
    if (pic && mask && (mask->width != pic->width || mask->height != pic->height)) mask = nullptr;
    int w = pic ? pic->width : mask->width, h = pic ? pic->height : mask->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Mirroring changes only the column that is read; the frame keeps its place on the canvas.
        int sx = f->mirrored ? w - 1 - x : x;
        int cx = kAnchorX + f->x + x, cy = kAnchorY + f->y + y;
        if (cx < 0 || cy < 0 || cx >= kCanvas || cy >= kCanvas) continue;
        // Mask and opacity multiply: a mask value of 255 with opacity 51 gives an alpha of 0.2.
        float a = (mask ? mask->Row8(y)[sx] : 255) / 255.0f * (f->opacity / 255.0f);
        float c[3] = {f->red / 255.0f, f->green / 255.0f, f->blue / 255.0f};
        if (pic) {
          uint16_t p = pic->Row16(y)[sx];
          // The shifts bring a channel's top bit to the top of a byte, and the cast cuts off what
          // lies above it. 0xF800 gives red 248, green 0 and blue 0.
          c[0] = static_cast<uint8_t>(p >> 8) / 255.0f;
          c[1] = static_cast<uint8_t>(p >> 3) / 255.0f;
          c[2] = static_cast<uint8_t>(p << 3) / 255.0f;
        }
        float* d = &rgba[(static_cast<size_t>(cy) * kCanvas + cx) * 4];
        // Source-over blending on premultiplied values. White at alpha 0.5 over an empty pixel
        // stores 0.5 in colour and alpha; black at 0.5 over that leaves a colour of 0.25 and an
        // alpha of 0.75.
        for (int k = 0; k < 3; ++k) d[k] = c[k] * a + d[k] * (1 - a);
        d[3] = a + d[3] * (1 - a);
      }
  }
  // The box starts inside out, so the first visible pixel sets all four sides, and right stays -1
  // if there is none.
  int left = kCanvas, top = kCanvas, right = -1, bottom = -1;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x)
      if (rgba[(static_cast<size_t>(y) * kCanvas + x) * 4 + 3] > 0.02f) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // Callers test the width of this empty picture to see that there is no icon.
  if (right < 0) return SRgbaPicture{};
  SRgbaPicture out = Blank(right - left + 1, bottom - top + 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const float* s = &rgba[(static_cast<size_t>(y) * kCanvas + x) * 4];
      uint8_t* d = &out.rgba[(static_cast<size_t>(y - top) * out.width + (x - left)) * 4];
      // Divides the alpha back out, as PNG colours are not premultiplied: colour 0.25 at alpha 0.5
      // becomes 128. The box can contain fully transparent pixels, hence the test against a
      // division by zero, and the cap keeps rounding from passing 255.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(s[3] > 0 ? std::min(255.0f, s[k] / s[3] * 255.0f + 0.5f) : 0);
      d[3] = static_cast<uint8_t>(s[3] * 255.0f + 0.5f);
    }
  return out;
}

// Indexed by the value in the starts layer. The length has to agree with the start < 9 test in
// MapText; the empty first entry is replaced there by "patrol".
const char* const kStartNames[9] = {"",           "hero",          "CMonsterActive1", "CMonsterActive2", "CMonsterActive3",
                                    "CMonsterFly1", "CMonsterFly2", "CMonsterP1",      "CMonsterP2"};

// Ties a tileset's name, picture file and first gid together for the picture writer and the map
// text. The name is a borrowed pointer, so it has to point at text that outlives the struct.
struct STilesetOut {
  const char* name;
  std::string file;  // beside the map
  uint32_t firstGid;
};

// The five tilesets: platforms, items, bombSpots, bonusSpots, starts.
std::vector<STilesetOut> Tilesets() {
  std::vector<STilesetOut> out;
  const char* names[5] = {kTmxTileLayers[0].name, kTmxTileLayers[1].name, kTmxTileLayers[2].name,
                          kTmxTileLayers[3].name, kTmxStartsName};
  // The gid ranges follow one another without gaps. With 255 tiles a set they start at 1, 256,
  // 511, 766 and 1021, which leaves 0 free for an empty cell.
  for (int i = 0; i < 5; ++i)
    out.push_back({names[i], std::string("zandrel-") + names[i] + ".png",
                   static_cast<uint32_t>(1 + i * kTmxTilesetTiles)});
  return out;
}

void WriteTilesetPictures(const fs::path& folder, CResources& resources) {
  const uint8_t grey[4] = {150, 150, 150, 255}, red[4] = {230, 70, 50, 255}, gold[4] = {240, 200, 40, 255},
                green[4] = {60, 200, 90, 255};
  SRgbaPicture platforms = Blank(kSheet, kSheet), items = Blank(kSheet, kSheet), bombs = Blank(kSheet, kSheet),
               bonuses = Blank(kSheet, kSheet), starts = Blank(kSheet, kSheet);
  CEffectSet* bombFx = resources.GetBombsEffects();
  CEffectSet* bonusFx = resources.GetBonusesEffects();
  CEffectSet* heroFx = resources.GetHeroEffects();
  CEffectSet* monsterFx = resources.GetMonstersEffects();
  // Goes through the possible nonzero cell values, so that whatever a level holds has a tile to
  // show in the map. Value 0 means empty and gets none.
  for (int v = 1; v <= kTmxTilesetTiles; ++v) {
    int i = v - 1;
    const CImage* tile = v <= 59 ? resources.GetPlatformImage(v) : nullptr;
    const CImage* mask = v <= 59 ? resources.GetPlatformMask(v) : nullptr;
    // The mask is combined with the tile pixel by pixel, so a missing or differently sized one
    // sends the value to the marker instead.
    if (tile && mask && tile->pixels && mask->pixels && mask->width == tile->width && mask->height == tile->height)
      DrawFitted(platforms, i, PictureFromImage(*tile, mask));
    else
      DrawMarker(platforms, i, v, grey, true);  // solid, but the game draws nothing there
    // Values 1 to 5 take their icon from the bomb effects and 6 to 15 from the bonus effects.
    // Higher ones, and effects that show nothing, get the numbered marker.
    SRgbaPicture icon = v <= 15 ? EffectIcon(v <= 5 ? bombFx : bonusFx, kItemIconEffects[v]) : SRgbaPicture{};
    if (icon.width) DrawFitted(items, i, icon);
    else DrawMarker(items, i, v, gold, false);
    icon = v == 1 ? EffectIcon(bombFx, kItemIconEffects[1]) : SRgbaPicture{};
    // The marker goes first so that the icon for value 1 lies on top of it; the other values keep
    // the bare marker.
    DrawMarker(bombs, i, v, red, false);
    if (icon.width) DrawFitted(bombs, i, icon);
    DrawMarker(bonuses, i, v, green, false);
    // Value 1 is looked up in the hero's effects and 2 to 8 in the monsters'.
    icon = v <= 8 ? EffectIcon(v == 1 ? heroFx : monsterFx, kStartIconEffects[v]) : SRgbaPicture{};
    if (icon.width) DrawFitted(starts, i, icon);
    else DrawMarker(starts, i, v, grey, false);
  }
  // The sheets are matched to their files by position, so the writes below must keep the order of
  // Tilesets.
  std::vector<STilesetOut> sets = Tilesets();
  WritePngRgba((folder / sets[0].file).string(), platforms, true);
  WritePngRgba((folder / sets[1].file).string(), items, true);
  WritePngRgba((folder / sets[2].file).string(), bombs, true);
  WritePngRgba((folder / sets[3].file).string(), bonuses, true);
  WritePngRgba((folder / sets[4].file).string(), starts, true);
}

// ---- map text ----------------------------------------------------------------

std::string Escape(const std::string& s) {
  std::string out;
  // Works character by character on the source, so the ampersand of an entity just added is not
  // escaped again.
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Gathers three bytes into 24 bits and cuts them into four groups of 6. At the end, missing
    // bytes count as zero and their characters become '=': a single byte 1 gives "AQ==".
    uint32_t v = uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) v |= uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += table[v >> 18 & 63];
    out += table[v >> 12 & 63];
    out += i + 1 < bytes.size() ? table[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? table[v & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, bool gzip) {
  z_stream z{};
  // In zlib, adding 16 to the window bits asks for a gzip header and trailer instead of the zlib
  // ones.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    Fail("cannot start zlib");
  // deflateBound gives the worst case for this stream, so a single call with Z_FINISH can complete
  // the work.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  // The stream is released before the result is tested, so the failing path frees it too.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) Fail("cannot compress a layer");
  return out;
}

// One tile layer's <data> in the chosen encoding.
std::string LayerData(const std::vector<uint32_t>& gids, const std::string& encoding) {
  if (encoding == "csv") {
    std::string out = "  <data encoding=\"csv\">\n";
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      for (int col = 0; col < LEVEL_COLS; ++col) {
        out += std::to_string(gids[static_cast<size_t>(row * LEVEL_COLS + col)]);
        // Commas separate cells across row ends as well; only the very last cell has none.
        if (row != LEVEL_ROWS - 1 || col != LEVEL_COLS - 1) out += ',';
      }
      out += '\n';
    }
    return out + "</data>\n";
  }
  if (encoding == "xml") {
    std::string out = "  <data>\n";
    for (uint32_t g : gids) out += g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : "   <tile/>\n";
    return out + "  </data>\n";
  }
  std::vector<uint8_t> raw;
  // The binary forms store a gid as four bytes, lowest first, whatever the machine's byte order:
  // 256 becomes 0, 1, 0, 0.
  for (uint32_t g : gids)
    for (int b = 0; b < 4; ++b) raw.push_back(static_cast<uint8_t>(g >> (8 * b)));
  std::string compression;
  if (encoding == "zlib" || encoding == "gzip") {
    raw = Deflate(raw, encoding == "gzip");
    compression = encoding;
  } else if (encoding == "zstd") {
    std::vector<uint8_t> out(ZSTD_compressBound(raw.size()));
    size_t n = ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 19);
    if (ZSTD_isError(n)) Fail("cannot compress a layer");
    out.resize(n);
    raw = out;
    compression = encoding;
  } else if (encoding != "base64") {
    // The encoding name is first checked here, after the known ones have been tried, and not when
    // the option is read.
    Fail("unknown --encoding " + encoding + " (csv, base64, zlib, gzip, zstd or xml)");
  }
  return "  <data encoding=\"base64\"" + (compression.empty() ? std::string() : " compression=\"" + compression + "\"") +
         ">\n   " + Base64(raw) + "\n  </data>\n";
}

std::string Property(const std::string& name, int value) {
  return "   <property name=\"" + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
}

// Writes the bytes as decimal numbers with single spaces between them, so 1, 0, 2 becomes "1 0 2".
std::string Bytes(const uint8_t* v, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(v[i]);
  return out;
}

std::string MapText(const SLevelFile& level, const std::string& background, const std::string& encoding) {
  std::vector<STilesetOut> sets = Tilesets();
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
      "width=\"20\" height=\"15\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"8\" "
      "nextobjectid=\"@NEXT@\">\n"
      " <properties>\n";
  out += Property("theme", level.theme) + Property("levelType", level.levelType) +
         Property("bossNumber", level.bossNumber) + Property("maxBombs", level.maxBombs);
  out += "   <property name=\"bombKindOn\" value=\"" + Bytes(level.bombKindOn, 8) + "\"/>\n";
  out += "   <property name=\"bonusKindOn\" value=\"" + Bytes(level.bonusKindOn, 12) + "\"/>\n";
  out += " </properties>\n";
  for (const STilesetOut& ts : sets)
    out += " <tileset firstgid=\"" + std::to_string(ts.firstGid) + "\" name=\"" + ts.name +
           "\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"255\" columns=\"16\">\n  <image source=\"" +
           Escape(ts.file) + "\" width=\"512\" height=\"512\"/>\n </tileset>\n";
  out += " <imagelayer id=\"1\" name=\"background\" locked=\"1\">\n  <image source=\"" + Escape(background) +
         "\" width=\"640\" height=\"480\"/>\n </imagelayer>\n";
  // The background took id 1. The four tile layers get 2 to 5 and the two object groups 6 and 7,
  // which matches the nextlayerid of 8 in the header.
  int id = 2;
  for (int t = 0; t < 4; ++t) {
    const STmxTileLayer& layer = kTmxTileLayers[t];
    std::vector<uint32_t> gids(LEVEL_CELLS);
    for (int c = 0; c < LEVEL_CELLS; ++c) {
      uint8_t v = level.layers[layer.layer][c];
      // An empty cell must stay 0 and not become firstGid - 1, which would be a tile of the set
      // before. Value 3 in the second layer becomes 256 + 3 - 1 = 258.
      gids[static_cast<size_t>(c)] = v ? sets[static_cast<size_t>(t)].firstGid + v - 1 : 0;
    }
    out += " <layer id=\"" + std::to_string(id++) + "\" name=\"" + layer.name + "\" width=\"20\" height=\"15\"" +
           (t >= 2 ? " opacity=\"0.6\"" : "") + ">\n" + LayerData(gids, encoding) + " </layer>\n";
  }
  int object = 1;
  out += " <objectgroup id=\"" + std::to_string(id++) + "\" name=\"" + kTmxStartsName + "\">\n";
  for (int c = 0; c < LEVEL_CELLS; ++c) {
    // Two layers share one object: the start value and the patrol value of the same cell. A cell
    // is skipped only when both are zero.
    uint8_t start = level.layers[LAYER_STARTS][c], patrol = level.layers[LAYER_PATROL][c];
    if (!start && !patrol) continue;
    int col = c % LEVEL_COLS, row = c / LEVEL_COLS;
    std::string name = start < 9 ? kStartNames[start] : "start " + std::to_string(start);
    if (!start) name = "patrol";
    // Tiled places an object with a gid by its bottom-left corner and a plain box by its top-left
    // one. In row 2 the first therefore gets y = 96 and the second y = 64.
    out += "  <object id=\"" + std::to_string(object++) + "\" name=\"" + name + "\"";
    // A start shows as its actor's picture standing in the cell; a patrol
    // without a start (the game ignores it) as a plain box.
    if (start)
      out += " gid=\"" + std::to_string(sets[4].firstGid + start - 1) + "\" x=\"" + std::to_string(col * kCell) +
             "\" y=\"" + std::to_string(row * kCell + kCell) + "\"";
    else
      out += " x=\"" + std::to_string(col * kCell) + "\" y=\"" + std::to_string(row * kCell) + "\"";
    // With a gid the start value is already in the tile number, so the start property is written
    // only for a box, as 0.
    out += " width=\"32\" height=\"32\">\n   <properties>\n" +
           std::string(start ? "" : Property("start", 0)) + Property("patrol", patrol) + "   </properties>\n  </object>\n";
  }
  out += " </objectgroup>\n";
  out += " <objectgroup id=\"" + std::to_string(id++) + "\" name=\"" + kTmxBossPathName + "\" color=\"#ff3030\">\n";
  for (int c = 0; c < LEVEL_CELLS; ++c) {
    // One byte holds three fields: order in bits 0 to 3, variant in bits 4 and 5, mode in bits 6
    // and 7. A value of 147 (0x93) is mode 2, variant 1, order 3.
    uint8_t v = level.layers[LAYER_BOSS_PATH][c];
    if (!v) continue;
    int col = c % LEVEL_COLS, row = c / LEVEL_COLS;
    // The point is set 64 pixels right of and below the cell's corner, so column 3, row 2 gives
    // (160, 128). Anything that reads the map back has to subtract the same offset.
    out += "  <object id=\"" + std::to_string(object++) + "\" name=\"waypoint " + std::to_string(v & 15) +
           "\" x=\"" + std::to_string(col * kCell + 64) + "\" y=\"" + std::to_string(row * kCell + 64) +
           "\">\n   <properties>\n" + Property("mode", v >> 6) + Property("order", v & 15) +
           Property("variant", (v >> 4) & 3) + "   </properties>\n   <point/>\n  </object>\n";
  }
  out += " </objectgroup>\n</map>\n";
  // The header comes before the objects are counted, so it carries a six-character placeholder. By
  // now the counter holds the first unused object id.
  out.replace(out.find("@NEXT@"), 6, std::to_string(object));
  return out;
}

}  // namespace

void RunLevelExportTmx(SArgs& args) {
  const char* usage = "level export-tmx LEVEL OUT.tmx [--data ROOT] [--encoding csv|base64|zlib|gzip|zstd|xml]";
  std::string root = args.TakeOption("--data");
  std::string encoding = args.TakeOption("--encoding");
  if (encoding.empty()) encoding = "csv";
  ExpectCount(args, 2, usage);
  // Without --data, the data root already in force is kept.
  if (!root.empty()) UseDataRoot(root);
  SLevelFile level = ReadLevelForTool(args.positional[0]);
  const fs::path out = args.positional[1];
  RequireFolderOf(out.string());
  const fs::path folder = out.parent_path();
  auto resources = std::make_unique<CResources>();
  // Without the game pack the export stops, while a missing theme picture further down only brings
  // a warning.
  if (!resources->GetGamePack())
    Fail("no readable FX/game.pack under the data root " + DataRoot() + " (give --data ROOT)");
  // Named after the map, so "a.tmx" refers to "a-background.png" beside it. The tileset files have
  // fixed names, so maps exported to the same folder share them and a later export overwrites
  // them.
  std::string background = out.stem().string() + "-background.png";
  CImage* theme = resources->GetBackground(level.theme);
  CImage screen;
  if (!screen.Create(640, 480, IMG_FORMAT_RGB565)) Fail("out of memory");
  screen.FillBytes(0);
  if (!theme) std::fprintf(stderr, "zandrel-tool level export-tmx: warning: no background picture %d\n", level.theme);
  // The theme alone: the platform layer draws the tiles over it in Tiled.
  std::vector<uint8_t> noTiles(LEVEL_CELLS, 0);
  auto none = [](int) { return static_cast<const CImage*>(nullptr); };
  ComposeLevelBackground(screen, theme, noTiles.data(), none, none);
  // The text is built before any file is written, so an unknown encoding fails without leaving
  // pictures behind. The map itself is written last, once the pictures it names are there.
  std::string text = MapText(level, background, encoding);
  WriteTilesetPictures(folder, *resources);
  WritePngRgba((folder / background).string(), PictureFromImage(screen, nullptr), false);
  WriteDiskFile(out.string(), text);
}

void RunLevelImportTmx(SArgs& args) {
  ExpectCount(args, 2, "level import-tmx IN.tmx|IN.tmj OUT");
  const std::string& in = args.positional[0];
  std::vector<uint8_t> bytes = ReadDiskFile(in);
  if (bytes.size() > (64u << 20)) Fail(in + " is larger than any 20x15 map (64 MB)");
  const fs::path folder = fs::path(in).parent_path();
  // Returns false instead of calling Fail, which leaves it to ReadTmxLevel to deal with a file
  // that cannot be read. Text is appended to out, so the 16 MB limit also counts what out held
  // before.
  TmxFileReader readFile = [&](const std::string& source, std::string& out) {
    // Relative names are resolved from the map's folder, not from the current directory.
    fs::path p = fs::path(source).is_absolute() ? fs::path(source) : folder / source;
    FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out.size() < (16u << 20)) out.append(buffer, n);
    // The loop also ends at the size limit, so reaching 16 MB counts as a failure and a cut-off
    // file is not passed on as whole.
    bool ok = !std::ferror(f) && out.size() < (16u << 20);
    std::fclose(f);
    return ok;
  };
  SLevelFile level;
  STmxReadResult r = ReadTmxLevel(std::string(bytes.begin(), bytes.end()), readFile, level);
  // Stops before the output is written, so a map that cannot be read leaves an existing level file
  // untouched. Warnings do not stop the import.
  if (!r.ok) Fail(in + ": " + r.error);
  for (const std::string& w : r.warnings) std::fprintf(stderr, "zandrel-tool level import-tmx: warning: %s\n", w.c_str());
  WriteDiskFile(args.positional[1], WriteLevelFile(level));
}
