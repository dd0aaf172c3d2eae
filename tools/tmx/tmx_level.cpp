/*
 * Turns a Tiled map, in its XML or its JSON form, into the game's level structure. ReadTmxLevel
 * calls ReadMap, which looks at the first meaningful character to choose a parser and fills one
 * SMap from either form; BuildLevel then checks that map against the fixed 20x15 grid and writes
 * the cells. Helpers report a misfit by throwing SMapError through Bad, and ReadTmxLevel catches
 * it and hands the message back in its result. Bounds on depth, element count and decoded size are
 * checked while reading, so BuildLevel can index the cell data without checking its length again.
 */
#include "tmx/tmx_level.h"

#include <expat.h>
#include <zlib.h>
#include <zstd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

// Each name does double duty: it is the layer's name in the map and also the name of the tileset
// its tiles must come from, since BuildLevel passes it to TileValue as the wanted tileset. The
// starts, patrol and boss path layers are missing here because they are built from object layers.
const STmxTileLayer kTmxTileLayers[4] = {
    {"platforms", LAYER_PLATFORMS},
    {"items", LAYER_ITEMS},
    {"bombSpots", LAYER_BOMB_SPOTS},
    {"bonusSpots", LAYER_BONUS_SPOTS},
};

namespace {

// A map that does not fit: the message is the whole error line.
struct SMapError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The noreturn mark lets callers end on Bad without a return value, as JsonInt does, and lets
// Base64 leave its digit unset on the refusing branch.
[[noreturn]] void Bad(const std::string& why) { throw SMapError(why); }

constexpr uint32_t kFlipBits = 0xF0000000u;  // Tiled's flip and rotation flags
// The readers recurse into nested groups, and an SNode tree is also destroyed recursively, so this
// bounds the stack they use.
constexpr size_t kMaxDepth = 64;             // of XML elements and JSON values
// Counts XML elements directly; ParseJson allows four times as many parser events, because one
// JSON value can raise several.
constexpr size_t kMaxNodes = 200000;

// ---- the map as both forms give it -------------------------------------

struct SProperty {
  // The value is held as text whatever its kind in the source, so properties of both forms go
  // through the same ParseInteger check later.
  std::string name, type, value;
};

// A tileCount of 0 means the count is not known; TileValue then checks a tile against
// kTmxTilesetTiles alone.
struct STileset {
  uint32_t firstGid = 0;
  std::string name;
  int64_t tileCount = 0;
};

// The gid is kept raw, flip bits included, and 0 marks an object that is not a tile. That
// distinction decides both where the object's middle lies and whether its start number comes from
// the tile or from a property.
struct SObject {
  int64_t id = 0;
  uint32_t gid = 0;
  double x = 0, y = 0, width = 0, height = 0;
  bool point = false;
  std::vector<SProperty> properties;
};

// Sizes and gids are filled just for the tile layers named in kTmxTileLayers. Other tile layers
// carry their name alone, which is enough for BuildLevel to warn about them or to refuse a wrong
// kind of layer.
struct SLayer {
  std::string name;
  bool tiles = false;  // a tile layer; otherwise an object layer
  int64_t width = 0, height = 0;
  std::vector<uint32_t> gids;
  std::vector<SObject> objects;
};

// Layers are stored flat, with the contents of groups in document order. They stay empty when the
// map is infinite or has the wrong size, so BuildLevel must test those two before it looks at
// layers.
struct SMap {
  std::string orientation = "orthogonal";
  int64_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
  bool infinite = false;
  std::vector<SProperty> properties;
  std::vector<STileset> tilesets;
  std::vector<SLayer> layers;
};

std::string Cell(int col, int row) { return "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")"; }

// Accepts surrounding white space but nothing else around the digits. The messages name the value
// through `what`, so callers pass the full place, such as a layer and an object.
int64_t ParseInteger(const std::string& text, const std::string& what) {
  size_t start = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  if (start == std::string::npos) Bad(what + " is empty");
  std::string body = text.substr(start, end - start + 1);
  // At most 18 characters keeps the value below 10^18, which fits in 64 bits, so strtoll cannot
  // overflow.
  if (body.size() > 18 || body.find_first_not_of("-0123456789") != std::string::npos || body == "-")
    Bad(what + " is not an integer: " + body.substr(0, 40));
  return std::strtoll(body.c_str(), nullptr, 10);
}

// strtod must consume the whole text, so "12px" is refused at the 'p'. It also understands "inf"
// and "nan", which the isfinite test turns away before they can reach the cell arithmetic.
double ParseNumber(const std::string& text, const std::string& what) {
  if (text.empty() || text.size() > 40) Bad(what + " is not a number");
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (*end || !std::isfinite(v)) Bad(what + " is not a number: " + text);
  return v;
}

// ---- layer data ----------------------------------------------------------

std::vector<uint8_t> Base64(const std::string& text, const std::string& where) {
  // Digits are gathered six bits at a time and a byte is taken out whenever eight are there. For
  // "TW" the digits are 19 and 22, so acc is 19 * 64 + 22 = 1238 with 12 bits; shifting right by 4
  // gives byte 77 and leaves 4 bits waiting.
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  bool ended = false;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') { ended = true; continue; }
    else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    else Bad(where + ": not base64");
    // Padding may be followed by white space or more padding, but not by further digits.
    if (ended) Bad(where + ": base64 goes on after its end");
    // Old bits fall off the top of acc, which does no harm: fewer than 8 bits are still waiting
    // before each digit is added.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

// Unpacks in a single call into a buffer of known size, so a small input that expands enormously
// cannot take more memory than the layer needs.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t want, bool gzip, const std::string& where) {
  // The one spare byte exposes data that is too long: it either fills that byte, making got differ
  // from want, or does not reach the end of the stream.
  std::vector<uint8_t> out(want + 1);
  z_stream z{};
  // Adding 16 to the window bits tells zlib to expect a gzip wrapper instead of a zlib one.
  if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) Bad(where + ": cannot start zlib");
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  size_t got = out.size() - z.avail_out;
  // Released before the result is judged, because Bad throws and would otherwise leave zlib's
  // state allocated.
  inflateEnd(&z);
  if (rc != Z_STREAM_END || got != want)
    Bad(where + ": the " + std::string(gzip ? "gzip" : "zlib") + " data is damaged or not " + std::to_string(want) +
        " bytes");
  out.resize(want);
  return out;
}

// Same bargain as Inflate: the output is limited to want plus one byte, and a stream of another
// length ends as a zstd error or as a size that differs from want.
std::vector<uint8_t> Unzstd(const std::vector<uint8_t>& in, size_t want, const std::string& where) {
  std::vector<uint8_t> out(want + 1);
  size_t got = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(got) || got != want)
    Bad(where + ": the zstd data is damaged or not " + std::to_string(want) + " bytes");
  out.resize(want);
  return out;
}

// Cells from Tiled's encodings; `count` is width x height of the layer.
std::vector<uint32_t> DecodeData(const std::string& encoding, const std::string& compression, const std::string& text,
                                 size_t count, const std::string& where) {
  // Each encoding ends up as 32-bit gids that still hold their flip bits; TileValue strips those
  // later.
  std::vector<uint32_t> gids;
  if (encoding == "csv") {
    if (!compression.empty()) Bad(where + ": CSV data is never compressed");
    std::string number;
    // Ends one CSV value. Ten digits at most keeps strtoull far from overflow, and the comparison
    // after it refuses numbers above 32 bits, such as 9999999999. The cell count is tested before
    // the push so the list never outgrows the layer.
    auto flush = [&]() {
      if (number.empty()) Bad(where + ": an empty CSV value");
      if (number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos)
        Bad(where + ": not a tile number: " + number.substr(0, 20));
      uint64_t v = std::strtoull(number.c_str(), nullptr, 10);
      if (v > 0xFFFFFFFFu) Bad(where + ": not a tile number: " + number);
      if (gids.size() >= count) Bad(where + ": more than " + std::to_string(count) + " cells");
      gids.push_back(static_cast<uint32_t>(v));
      number.clear();
    };
    bool any = false;
    for (char c : text) {
      if (c == ',') {
        flush();
      } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
        number += c;
        any = true;
        // Stops a long run without commas from piling up in memory before flush gets to measure
        // it.
        if (number.size() > 32) Bad(where + ": not a tile number");
      }
    }
    // The last value has no comma after it, so it is flushed here. A trailing comma, as in "1,2,",
    // makes this flush meet an empty value and fail, while wholly blank text skips it and is
    // reported below as 0 cells.
    if (any || !gids.empty()) flush();
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes = Base64(text, where);
    // Four bytes a cell, so a level layer of 300 cells must unpack to exactly 1200 bytes.
    size_t want = count * 4;
    if (compression == "zlib") bytes = Inflate(bytes, want, false, where);
    else if (compression == "gzip") bytes = Inflate(bytes, want, true, where);
    else if (compression == "zstd") bytes = Unzstd(bytes, want, where);
    else if (!compression.empty()) Bad(where + ": unknown compression " + compression.substr(0, 20));
    if (bytes.size() != want)
      Bad(where + ": " + std::to_string(bytes.size()) + " bytes of data; " + std::to_string(count) + " cells take " +
          std::to_string(want));
    // The bytes are put together low byte first, independent of the machine's own order: 05 01 00
    // 00 becomes 5 + 256 = 261.
    for (size_t i = 0; i < count; ++i)
      gids.push_back(uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
                     uint32_t{bytes[4 * i + 3]} << 24);
  } else {
    Bad(where + ": unknown encoding " + encoding.substr(0, 20));
  }
  if (gids.size() != count)
    Bad(where + ": " + std::to_string(gids.size()) + " cells; the layer has " + std::to_string(count));
  return gids;
}

// Only the level's own tile layers are decoded: a modder's other layers may
// be of any size and are left out.
bool IsLevelTileLayer(const std::string& name) {
  for (const STmxTileLayer& t : kTmxTileLayers)
    if (name == t.name) return true;
  return false;
}

// Must pass before the cells are decoded, since the decoders take LEVEL_CELLS as the count and
// rows are later worked out from LEVEL_COLS.
void CheckLayerSize(const SLayer& layer) {
  if (layer.width != LEVEL_COLS || layer.height != LEVEL_ROWS)
    Bad("layer " + layer.name + " is " + std::to_string(layer.width) + "x" + std::to_string(layer.height) +
        " cells; a level is 20x15");
}

// ---- XML -----------------------------------------------------------------

struct SNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  // Filled for "data" elements alone; character data in other elements is dropped by the handler
  // in ParseXml.
  std::string text;
  std::vector<std::unique_ptr<SNode>> children;

  // Returns null when the attribute is absent, which lets callers tell that apart from an empty
  // value. The pointer leads into this node and lasts no longer than it does.
  const std::string* Attr(const char* key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return &v;
    return nullptr;
  }
  std::string AttrOr(const char* key, const std::string& fallback = std::string()) const {
    const std::string* v = Attr(key);
    return v ? *v : fallback;
  }
};

// State shared by the expat callbacks. The stack holds plain pointers to the open elements, whose
// owner is the tree under root; children are held by unique_ptr, so these pointers stay good when
// a child list grows. Callbacks put a refusal in `error` and stop the parser, and ParseXml throws
// once expat has returned.
struct SXmlBuild {
  std::unique_ptr<SNode> root;
  std::vector<SNode*> stack;
  size_t nodes = 0;
  std::string error;
  XML_Parser parser = nullptr;
};

std::unique_ptr<SNode> ParseXml(const std::string& bytes, const std::string& what) {
  SXmlBuild b;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) Bad("out of memory");
  b.parser = parser;
  XML_SetUserData(parser, &b);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* b = static_cast<SXmlBuild*>(data);
        // expat may still deliver a few callbacks after XML_StopParser, so later ones must leave
        // the tree and the first error alone.
        if (!b->error.empty()) return;
        // The depth is tested before the element is pushed, so 64 nested elements pass and a 65th
        // is refused.
        if (b->stack.size() >= kMaxDepth || ++b->nodes > kMaxNodes) {
          b->error = "nested too deep or too many elements";
          XML_StopParser(b->parser, XML_FALSE);
          return;
        }
        auto node = std::make_unique<SNode>();
        node->name = name;
        // expat hands over names and values in turn, ended by a null name, hence the step of two.
        for (int i = 0; attrs[i]; i += 2) node->attributes.emplace_back(attrs[i], attrs[i + 1]);
        // Taken before the node is moved into the tree, because the unique_ptr is empty
        // afterwards.
        SNode* raw = node.get();
        if (b->stack.empty()) {
          if (b->root) {
            b->error = "two root elements";
            XML_StopParser(b->parser, XML_FALSE);
            return;
          }
          b->root = std::move(node);
        } else {
          b->stack.back()->children.push_back(std::move(node));
        }
        b->stack.push_back(raw);
      },
      [](void* data, const XML_Char*) {
        auto* b = static_cast<SXmlBuild*>(data);
        // A refused element was never pushed, so an end callback that follows it could find the
        // stack empty.
        if (!b->stack.empty()) b->stack.pop_back();
      });
  // expat may split one run of text over several calls, so each piece is appended rather than
  // assigned.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
    auto* b = static_cast<SXmlBuild*>(data);
    // Only layer data carries text that matters; it is bounded by the input.
    if (!b->stack.empty() && b->stack.back()->name == "data") b->stack.back()->text.append(s, static_cast<size_t>(len));
  });
  XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  std::string message;
  // A stop asked for by a callback also makes XML_Parse fail, so the parser's own message is built
  // just when no callback has left a reason. It has to be built before the parser is freed, as the
  // line number comes from it.
  if (status != XML_STATUS_OK && b.error.empty())
    message = what + ": not well-formed XML at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + " (" +
              XML_ErrorString(XML_GetErrorCode(parser)) + ")";
  XML_ParserFree(parser);
  if (!b.error.empty()) Bad(what + ": " + b.error);
  if (!message.empty()) Bad(message);
  if (!b.root) Bad(what + ": no XML element");
  // The move is spelled out because root is a member of b, not a local variable, and a unique_ptr
  // cannot be copied.
  return std::move(b.root);
}

std::vector<SProperty> XmlProperties(const SNode& node) {
  std::vector<SProperty> out;
  for (const auto& c : node.children) {
    if (c->name != "properties") continue;
    for (const auto& p : c->children) {
      if (p->name != "property") continue;
      // A multi-line string property keeps its value as text; only ints
      // and short strings matter here.
      out.push_back({p->AttrOr("name"), p->AttrOr("type", "string"), p->AttrOr("value")});
    }
  }
  return out;
}

// The fallback stands in for an absent attribute alone; one that is present but malformed is an
// error.
int64_t XmlInt(const SNode& node, const char* key, const std::string& where, int64_t fallback) {
  const std::string* v = node.Attr(key);
  return v ? ParseInteger(*v, where + " " + key) : fallback;
}

// Serves both embedded tilesets and external files. It leaves firstGid alone, since that number
// belongs to the map's reference and not to the tileset.
void ReadXmlTilesetInto(const SNode& node, STileset& ts) {
  ts.name = node.AttrOr("name");
  ts.tileCount = XmlInt(node, "tilecount", "tileset " + ts.name, 0);
}

void ReadXmlLayers(const SNode& parent, SMap& map) {
  for (const auto& c : parent.children) {
    if (c->name == "group") {
      // Groups are flattened: their layers join the same list, so a level layer is found by name
      // however deeply it is grouped.
      ReadXmlLayers(*c, map);
    } else if (c->name == "layer") {
      SLayer layer;
      layer.tiles = true;
      layer.name = c->AttrOr("name");
      if (!IsLevelTileLayer(layer.name)) {
        // Kept with its name alone, so that BuildLevel can warn that it is left out.
        map.layers.push_back(std::move(layer));
        continue;
      }
      layer.width = XmlInt(*c, "width", "layer " + layer.name, 0);
      layer.height = XmlInt(*c, "height", "layer " + layer.name, 0);
      CheckLayerSize(layer);
      const SNode* data = nullptr;
      for (const auto& d : c->children)
        if (d->name == "data") data = d.get();
      std::string where = "layer " + layer.name;
      if (!data) Bad(where + " has no data");
      // Chunks have to be looked for before the encoding is read, otherwise their tile data would
      // be taken for a layer with missing cells.
      for (const auto& d : data->children)
        if (d->name == "chunk") Bad(where + " is stored in chunks (an infinite map); a level is a fixed 20x15 map");
      std::string encoding = data->AttrOr("encoding");
      if (encoding.empty()) {
        // The XML form: one <tile gid=".."/> a cell.
        for (const auto& t : data->children) {
          if (t->name != "tile") continue;
          if (layer.gids.size() >= LEVEL_CELLS) Bad(where + ": more than 300 cells");
          // A tile element without a gid counts as 0, an empty cell.
          int64_t gid = XmlInt(*t, "gid", where + " tile", 0);
          if (gid < 0 || gid > 0xFFFFFFFFll) Bad(where + ": not a tile number");
          layer.gids.push_back(static_cast<uint32_t>(gid));
        }
        if (layer.gids.size() != LEVEL_CELLS)
          Bad(where + ": " + std::to_string(layer.gids.size()) + " cells; the layer has 300");
      } else {
        layer.gids = DecodeData(encoding, data->AttrOr("compression"), data->text, LEVEL_CELLS, where);
      }
      map.layers.push_back(std::move(layer));
    } else if (c->name == "objectgroup") {
      SLayer layer;
      layer.name = c->AttrOr("name");
      std::string where = "layer " + layer.name;
      for (const auto& o : c->children) {
        if (o->name != "object") continue;
        SObject obj;
        // The id serves to point at the object in error messages; a missing one reads as 0.
        obj.id = XmlInt(*o, "id", where + " object", 0);
        std::string at = where + ", object " + std::to_string(obj.id);
        int64_t gid = XmlInt(*o, "gid", at + " gid", 0);
        if (gid < 0 || gid > 0xFFFFFFFFll) Bad(at + ": not a tile number");
        obj.gid = static_cast<uint32_t>(gid);
        obj.x = ParseNumber(o->AttrOr("x", "0"), at + " x");
        obj.y = ParseNumber(o->AttrOr("y", "0"), at + " y");
        obj.width = ParseNumber(o->AttrOr("width", "0"), at + " width");
        obj.height = ParseNumber(o->AttrOr("height", "0"), at + " height");
        // XML marks a point object by an empty child element, where JSON uses a boolean member.
        for (const auto& k : o->children) obj.point = obj.point || k->name == "point";
        obj.properties = XmlProperties(*o);
        layer.objects.push_back(std::move(obj));
      }
      map.layers.push_back(std::move(layer));
    }
    // Image layers and anything else carry nothing of a level.
  }
}

// ---- JSON ----------------------------------------------------------------

using Json = nlohmann::json;

// A null value is treated like a missing key; another kind of value is an error rather than being
// converted.
std::string JsonString(const Json& j, const char* key, const std::string& fallback = std::string()) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_string()) Bad(std::string(key) + " is not a string");
  return it->get<std::string>();
}

int64_t JsonInt(const Json& j, const char* key, const std::string& where, int64_t fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) {
    double v = it->get<double>();
    // Whole numbers written as floats are accepted, so 20.0 reads as 20 and 20.5 is refused. The
    // limit of 1e15 lies within the range where a double holds whole numbers exactly and the cast
    // cannot overflow.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
  }
  Bad(where + " " + key + " is not an integer");
}

double JsonNumber(const Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return 0;
  if (!it->is_number()) Bad(where + " " + key + " is not a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) Bad(where + " " + key + " is not a number");
  return v;
}

// Turns values into text so that both forms share SProperty. An integer 5 becomes "5", while a
// float such as 3.5 becomes "3.500000" and is later refused by ParseInteger. A missing, null or
// compound value leaves an empty string, which ParseInteger reports as empty.
std::vector<SProperty> JsonProperties(const Json& j) {
  std::vector<SProperty> out;
  auto it = j.find("properties");
  if (it == j.end()) return out;
  if (!it->is_array()) Bad("properties are not a list");
  for (const Json& p : *it) {
    if (!p.is_object()) Bad("a property is not an object");
    SProperty prop{JsonString(p, "name"), JsonString(p, "type", "string"), std::string()};
    auto v = p.find("value");
    if (v != p.end()) {
      if (v->is_string()) prop.value = v->get<std::string>();
      else if (v->is_number_integer()) prop.value = std::to_string(v->get<int64_t>());
      else if (v->is_number()) prop.value = std::to_string(v->get<double>());
      else if (v->is_boolean()) prop.value = v->get<bool>() ? "true" : "false";
    }
    out.push_back(std::move(prop));
  }
  return out;
}

void ReadJsonLayers(const Json& list, SMap& map) {
  if (!list.is_array()) Bad("layers are not a list");
  for (const Json& l : list) {
    if (!l.is_object()) Bad("a layer is not an object");
    std::string type = JsonString(l, "type");
    if (type == "group") {
      auto it = l.find("layers");
      // Recursion is bounded by the depth limit that ParseJson has already enforced.
      if (it != l.end()) ReadJsonLayers(*it, map);
    } else if (type == "tilelayer") {
      SLayer layer;
      layer.tiles = true;
      layer.name = JsonString(l, "name");
      std::string where = "layer " + layer.name;
      if (!IsLevelTileLayer(layer.name)) {
        // Only the name is kept, for BuildLevel's warning; the data is not looked at, whatever its
        // size or encoding.
        map.layers.push_back(std::move(layer));
        continue;
      }
      layer.width = JsonInt(l, "width", where, 0);
      layer.height = JsonInt(l, "height", where, 0);
      if (l.contains("chunks")) Bad(where + " is stored in chunks (an infinite map); a level is a fixed 20x15 map");
      CheckLayerSize(layer);
      auto data = l.find("data");
      if (data == l.end()) Bad(where + " has no data");
      if (data->is_array()) {
        if (data->size() != LEVEL_CELLS)
          Bad(where + ": " + std::to_string(data->size()) + " cells; the layer has 300");
        for (const Json& g : *data) {
          // The unsigned test refuses negative numbers and floats, so the conversion that follows
          // cannot change the value.
          if (!g.is_number_unsigned() || g.get<uint64_t>() > 0xFFFFFFFFull) Bad(where + ": not a tile number");
          layer.gids.push_back(static_cast<uint32_t>(g.get<uint64_t>()));
        }
      } else if (data->is_string()) {
        // Array data was handled above, so a string without an encoding is taken as base64.
        layer.gids = DecodeData(JsonString(l, "encoding", "base64"), JsonString(l, "compression"),
                                data->get<std::string>(), LEVEL_CELLS, where);
      } else {
        Bad(where + ": data is neither a list nor a string");
      }
      map.layers.push_back(std::move(layer));
    } else if (type == "objectgroup") {
      SLayer layer;
      layer.name = JsonString(l, "name");
      std::string where = "layer " + layer.name;
      auto objects = l.find("objects");
      if (objects != l.end()) {
        if (!objects->is_array()) Bad(where + ": objects are not a list");
        for (const Json& o : *objects) {
          if (!o.is_object()) Bad(where + ": an object is not an object");
          SObject obj;
          obj.id = JsonInt(o, "id", where + " object", 0);
          std::string at = where + ", object " + std::to_string(obj.id);
          int64_t gid = JsonInt(o, "gid", at, 0);
          if (gid < 0 || gid > 0xFFFFFFFFll) Bad(at + ": not a tile number");
          obj.gid = static_cast<uint32_t>(gid);
          obj.x = JsonNumber(o, "x", at);
          obj.y = JsonNumber(o, "y", at);
          obj.width = JsonNumber(o, "width", at);
          obj.height = JsonNumber(o, "height", at);
          auto point = o.find("point");
          obj.point = point != o.end() && point->is_boolean() && point->get<bool>();
          obj.properties = JsonProperties(o);
          layer.objects.push_back(std::move(obj));
        }
      }
      map.layers.push_back(std::move(layer));
    }
  }
}

// Parses JSON, refusing nesting deeper than kMaxDepth before building it.
Json ParseJson(const std::string& bytes, const std::string& what) {
  // The count covers parser events, meaning keys and the starts and ends of containers as well as
  // plain values.
  size_t depth = 0, values = 0;
  bool tooDeep = false;
  Json::parser_callback_t limit = [&](int, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      if (++depth > kMaxDepth) tooDeep = true;
    } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
      --depth;
    }
    if (++values > 4 * kMaxNodes) tooDeep = true;
    // Returning false makes the parser discard what it is reading. Since tooDeep is never cleared,
    // everything after the first breach is discarded too.
    return !tooDeep;
  };
  Json j;
  try {
    j = Json::parse(bytes, limit);
  } catch (const Json::exception& e) {
    Bad(what + ": not well-formed JSON (" + e.what() + ")");
  }
  // Tested before the object check, because a discarded document is no longer an object and would
  // otherwise get the wrong message.
  if (tooDeep) Bad(what + ": nested too deep or too many values");
  if (!j.is_object()) Bad(what + ": not a JSON object");
  return j;
}

// ---- both ----------------------------------------------------------------

void ReadExternalTileset(const std::string& source, const TmxFileReader& readFile, STileset& ts) {
  std::string bytes;
  if (source.empty()) Bad("a tileset names no file");
  // The reader is tested first, as calling an empty std::function throws an exception that
  // ReadTmxLevel does not catch.
  if (!readFile || !readFile(source, bytes)) Bad("cannot read tileset " + source);
  // The form is chosen by content, not by file extension. White space and the bytes of a UTF-8
  // byte order mark are skipped, and an opening brace means JSON; an XML map may therefore refer
  // to a JSON tileset and the other way round.
  size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string::npos && bytes[first] == '{') {
    Json j = ParseJson(bytes, source);
    ts.name = JsonString(j, "name");
    ts.tileCount = JsonInt(j, "tilecount", "tileset " + source, 0);
  } else {
    std::unique_ptr<SNode> root = ParseXml(bytes, source);
    if (root->name != "tileset") Bad(source + " is not a Tiled tileset");
    ReadXmlTilesetInto(*root, ts);
  }
}

// Fills the map's own fields first and leaves judging most of them to BuildLevel, so both forms
// get the same messages for a wrong size, orientation or cell size.
SMap ReadMap(const std::string& bytes, const TmxFileReader& readFile) {
  SMap map;
  size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string::npos) Bad("the map is empty");
  if (bytes[first] == '{') {
    Json j = ParseJson(bytes, "the map");
    if (JsonString(j, "type", "map") != "map") Bad("not a Tiled map");
    map.orientation = JsonString(j, "orientation", "orthogonal");
    map.width = JsonInt(j, "width", "the map", 0);
    map.height = JsonInt(j, "height", "the map", 0);
    map.tileWidth = JsonInt(j, "tilewidth", "the map", 0);
    map.tileHeight = JsonInt(j, "tileheight", "the map", 0);
    auto inf = j.find("infinite");
    map.infinite = inf != j.end() && inf->is_boolean() && inf->get<bool>();
    map.properties = JsonProperties(j);
    auto sets = j.find("tilesets");
    if (sets != j.end()) {
      if (!sets->is_array()) Bad("tilesets are not a list");
      for (const Json& t : *sets) {
        if (!t.is_object()) Bad("a tileset is not an object");
        STileset ts;
        int64_t gid = JsonInt(t, "firstgid", "a tileset", 0);
        // The upper limit keeps firstgid clear of the four flip bits, and the lower one keeps 0
        // free to mean an empty cell.
        if (gid < 1 || gid > 0x0FFFFFFF) Bad("a tileset's firstgid is out of range");
        ts.firstGid = static_cast<uint32_t>(gid);
        if (t.contains("source")) {
          ReadExternalTileset(JsonString(t, "source"), readFile, ts);
        } else {
          ts.name = JsonString(t, "name");
          ts.tileCount = JsonInt(t, "tilecount", "tileset " + ts.name, 0);
        }
        map.tilesets.push_back(ts);
      }
    }
    // Layers of a map with the wrong shape are not read. Otherwise a layer's size or chunk error
    // would come up first and hide BuildLevel's clearer message about the whole map.
    if (map.width == LEVEL_COLS && map.height == LEVEL_ROWS && !map.infinite) {
      auto layers = j.find("layers");
      if (layers != j.end()) ReadJsonLayers(*layers, map);
    }
  } else {
    std::unique_ptr<SNode> root = ParseXml(bytes, "the map");
    if (root->name != "map") Bad("not a Tiled map (the root element is <" + root->name.substr(0, 20) + ">)");
    map.orientation = root->AttrOr("orientation", "orthogonal");
    map.width = XmlInt(*root, "width", "the map", 0);
    map.height = XmlInt(*root, "height", "the map", 0);
    map.tileWidth = XmlInt(*root, "tilewidth", "the map", 0);
    map.tileHeight = XmlInt(*root, "tileheight", "the map", 0);
    map.infinite = root->AttrOr("infinite", "0") == "1";
    map.properties = XmlProperties(*root);
    for (const auto& c : root->children) {
      if (c->name != "tileset") continue;
      STileset ts;
      int64_t gid = XmlInt(*c, "firstgid", "a tileset", 0);
      if (gid < 1 || gid > 0x0FFFFFFF) Bad("a tileset's firstgid is out of range");
      ts.firstGid = static_cast<uint32_t>(gid);
      if (const std::string* source = c->Attr("source"))
        ReadExternalTileset(*source, readFile, ts);
      else
        ReadXmlTilesetInto(*c, ts);
      map.tilesets.push_back(ts);
    }
    if (map.width == LEVEL_COLS && map.height == LEVEL_ROWS && !map.infinite) ReadXmlLayers(*root, map);
  }
  return map;
}

// The first match wins when a name is repeated. The result points into props and must not outlive
// it.
const SProperty* FindProperty(const std::vector<SProperty>& props, const char* name) {
  for (const SProperty& p : props)
    if (p.name == name) return &p;
  return nullptr;
}

// The tileset a gid belongs to: the one with the greatest firstgid not above it.
const STileset* TilesetOf(const SMap& map, uint32_t gid) {
  // The tilesets may be listed in any order. With firstgids 1 and 101, gid 150 fits both and goes
  // to 101, while gid 40 fits the first alone.
  const STileset* best = nullptr;
  for (const STileset& ts : map.tilesets)
    if (ts.firstGid <= gid && (!best || ts.firstGid > best->firstGid)) best = &ts;
  return best;
}

// The cell value of a tile of tileset `want`.
uint8_t TileValue(const SMap& map, uint32_t rawGid, const std::string& want, const std::string& where) {
  // Flipping has no meaning in a level cell, so 0x80000005 is treated as plain tile 5.
  uint32_t gid = rawGid & ~kFlipBits;
  if (gid == 0) return 0;
  const STileset* ts = TilesetOf(map, gid);
  if (!ts) Bad(where + ": tile " + std::to_string(gid) + " is in no tileset");
  if (ts->name != want)
    Bad(where + ": tile " + std::to_string(gid) + " is from tileset \"" + ts->name + "\"; this layer takes tiles of \"" +
        want + "\"");
  // Values count from 1 because 0 is an empty cell: with firstgid 101, gid 105 is tile 4 of its
  // tileset and gives value 5.
  uint32_t value = gid - ts->firstGid + 1;
  if (value > kTmxTilesetTiles || (ts->tileCount > 0 && value > ts->tileCount))
    Bad(where + ": tile " + std::to_string(gid) + " is tile " + std::to_string(value - 1) + " of \"" + want +
        "\", which has tiles 0 to " + std::to_string(std::min<int64_t>(ts->tileCount, kTmxTilesetTiles) - 1));
  return static_cast<uint8_t>(value);
}

// Reads a number from 0 to maximum. An absent property gives 0 unless it is required, but one that
// is present with an empty or bad value is always an error.
int ByteProperty(const std::vector<SProperty>& props, const char* name, const std::string& where, bool required,
                 int maximum = 255) {
  const SProperty* p = FindProperty(props, name);
  if (!p) {
    if (required) Bad(where + ": missing property " + name);
    return 0;
  }
  int64_t v = ParseInteger(p->value, where + ": property " + name);
  if (v < 0 || v > maximum)
    Bad(where + ": property " + name + " is " + std::to_string(v) + "; it takes 0 to " + std::to_string(maximum));
  return static_cast<int>(v);
}

// The list must hold exactly count numbers, because `out` is a fixed array of that many bytes.
// Runs of separators count as one, so "1, 2" and "1 2" read alike.
void ByteList(const std::vector<SProperty>& props, const char* name, uint8_t* out, size_t count) {
  const SProperty* p = FindProperty(props, name);
  if (!p) Bad("missing map property " + std::string(name));
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never be stored.
  for (char c : p->value + " ") {
    if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      // One word too many already settles that the list is wrong, so the rest need not be split.
      if (words.size() > count) break;
    } else {
      word += c;
    }
  }
  if (words.size() != count)
    Bad("map property " + std::string(name) + " takes " + std::to_string(count) + " numbers 0 to 255");
  for (size_t i = 0; i < count; ++i) {
    int64_t v = ParseInteger(words[i], "map property " + std::string(name));
    if (v < 0 || v > 255) Bad("map property " + std::string(name) + " takes numbers 0 to 255");
    out[i] = static_cast<uint8_t>(v);
  }
}

// The cell an object stands on: the middle of its box (a tile object's box
// hangs above its point), or the point itself.
void ObjectMiddle(const SObject& o, double& x, double& y) {
  // A tile object's point is its bottom left corner, other boxes use the top left. A 32x32 tile
  // object at (64, 96) therefore has its middle at (80, 80), which is column 2, row 2.
  x = o.x + o.width / 2;
  y = o.gid ? o.y - o.height / 2 : o.y + o.height / 2;
  if (o.point) {
    x = o.x;
    y = o.y;
  }
}

void BuildLevel(const SMap& map, SLevelFile& level, std::vector<std::string>& warnings) {
  // The shape checks come before the layers because ReadMap leaves the layer list empty for an
  // infinite or wrongly sized map, which would otherwise pass as a level without cells.
  if (map.infinite) Bad("the map is infinite; a level is a fixed 20x15 map (Map > Map Properties > Infinite off)");
  if (map.orientation != "orthogonal") Bad("the map is " + map.orientation + "; a level is an orthogonal map");
  if (map.width != LEVEL_COLS || map.height != LEVEL_ROWS)
    Bad("the map is " + std::to_string(map.width) + "x" + std::to_string(map.height) + " cells; a level is 20x15");
  if (map.tileWidth != LEVEL_CELL_SIZE || map.tileHeight != LEVEL_CELL_SIZE)
    Bad("the map's tiles are " + std::to_string(map.tileWidth) + "x" + std::to_string(map.tileHeight) +
        " px; a level's cells are 32x32");
  level = SLevelFile{};
  level.theme = static_cast<uint8_t>(ByteProperty(map.properties, "theme", "the map", true));
  level.levelType = static_cast<uint8_t>(ByteProperty(map.properties, "levelType", "the map", true));
  level.bossNumber = static_cast<uint8_t>(ByteProperty(map.properties, "bossNumber", "the map", true));
  level.maxBombs = static_cast<uint8_t>(ByteProperty(map.properties, "maxBombs", "the map", true));
  ByteList(map.properties, "bombKindOn", level.bombKindOn, sizeof level.bombKindOn);
  ByteList(map.properties, "bonusKindOn", level.bonusKindOn, sizeof level.bonusKindOn);

  // Names are compared over the whole flattened list, layers that will be left out included, so
  // two groups cannot each hold a layer of the same name.
  std::vector<std::string> seen;
  for (const SLayer& layer : map.layers) {
    for (const std::string& s : seen)
      if (s == layer.name) Bad("two layers are named " + layer.name);
    seen.push_back(layer.name);
    const STmxTileLayer* tile = nullptr;
    for (const STmxTileLayer& t : kTmxTileLayers)
      if (layer.name == t.name) tile = &t;
    if (tile) {
      if (!layer.tiles) Bad("layer " + layer.name + " is an object layer; it must be a tile layer");
      // The index stays in range because both readers accept a layer of this name only with
      // exactly LEVEL_CELLS gids. Cells run row by row: cell 45 is column 5, row 2.
      for (int cell = 0; cell < LEVEL_CELLS; ++cell) {
        int col = cell % LEVEL_COLS, row = cell / LEVEL_COLS;
        level.layers[tile->layer][cell] =
            TileValue(map, layer.gids[static_cast<size_t>(cell)], layer.name, "layer " + layer.name + ", " + Cell(col, row));
      }
      continue;
    }
    bool starts = layer.name == kTmxStartsName, boss = layer.name == kTmxBossPathName;
    if (!starts && !boss) {
      warnings.push_back("layer " + layer.name + " is not part of a level and is left out");
      continue;
    }
    if (layer.tiles) Bad("layer " + layer.name + " is a tile layer; it must be an object layer");
    // Started afresh for each layer, so a start and a waypoint may share a cell while two starts
    // may not.
    bool taken[LEVEL_CELLS] = {};
    for (const SObject& o : layer.objects) {
      std::string at = "layer " + layer.name + ", object " + std::to_string(o.id);
      double x, y;
      ObjectMiddle(o, x, y);
      int col, row;
      if (starts) {
        // floor rather than a plain cast, so that a middle just left of the map, at x = -10, gives
        // column -1 and is refused instead of being rounded into column 0.
        col = static_cast<int>(std::floor(x / LEVEL_CELL_SIZE));
        row = static_cast<int>(std::floor(y / LEVEL_CELL_SIZE));
      } else {
        // Waypoints sit on a grid shifted by 64 pixels and snap to the nearest cell: x = 170 gives
        // 106 / 32 = 3.3, so column 3.
        col = static_cast<int>(std::lround((x - 64) / LEVEL_CELL_SIZE));
        row = static_cast<int>(std::lround((y - 64) / LEVEL_CELL_SIZE));
      }
      if (col < 0 || col >= LEVEL_COLS || row < 0 || row >= LEVEL_ROWS)
        Bad(at + " at (" + std::to_string(static_cast<long>(x)) + ", " + std::to_string(static_cast<long>(y)) +
            ") is outside the 20x15 grid" + (boss ? " (a waypoint at (X, Y) is cell ((X-64)/32, (Y-64)/32))" : ""));
      int cell = row * LEVEL_COLS + col;
      std::string where = "layer " + layer.name + ", " + Cell(col, row);
      if (taken[cell]) Bad(where + ": two objects");
      taken[cell] = true;
      if (starts) {
        // A tile object takes its start number from the tile picture and ignores a start property;
        // patrol is read from the properties in both cases.
        int start = o.gid ? TileValue(map, o.gid, kTmxStartsName, where)
                          : ByteProperty(o.properties, "start", where, false);
        level.layers[LAYER_STARTS][cell] = static_cast<uint8_t>(start);
        level.layers[LAYER_PATROL][cell] = static_cast<uint8_t>(ByteProperty(o.properties, "patrol", where, false));
        // An object without a tile must name at least one of the two. The test is for presence, so
        // an explicit 0 is accepted.
        if (!o.gid && !FindProperty(o.properties, "start") && !FindProperty(o.properties, "patrol"))
          Bad(where + ": missing property start (1 the hero, 2 to 8 a monster) or patrol");
      } else {
        int mode = ByteProperty(o.properties, "mode", where, false, 3);
        int variant = ByteProperty(o.properties, "variant", where, false, 3);
        int order = ByteProperty(o.properties, "order", where, false, 15);
        // Two bits of mode, two of variant and four of order; the maxima of 3, 3 and 15 above keep
        // the fields from overlapping. Mode 2, variant 1 and order 5 give 128 + 16 + 5 = 149.
        uint8_t value = static_cast<uint8_t>(mode << 6 | variant << 4 | order);
        // A packed 0 could not be told from a cell that holds no waypoint.
        if (!value) Bad(where + ": mode, variant and order are all 0, which is no waypoint");
        level.layers[LAYER_BOSS_PATH][cell] = value;
      }
    }
  }
}

}  // namespace

// The one place where SMapError and running out of memory become a result instead of an exception.
// On failure ok is not set to true, error holds the message, and warnings may already hold entries
// gathered before the failure.
STmxReadResult ReadTmxLevel(const std::string& bytes, const TmxFileReader& readFile, SLevelFile& level) {
  STmxReadResult result;
  try {
    SMap map = ReadMap(bytes, readFile);
    // The level is built in a local copy and assigned once everything has passed, so a failed read
    // leaves the caller's level as it was.
    SLevelFile read;
    BuildLevel(map, read, result.warnings);
    level = read;
    result.ok = true;
  } catch (const SMapError& e) {
    result.error = e.what();
  } catch (const std::bad_alloc&) {
    result.error = "out of memory";
  }
  return result;
}
