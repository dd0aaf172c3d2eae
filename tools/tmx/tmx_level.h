// Levels as Tiled maps: the reader of Tiled's XML (.tmx) and JSON (.tmj)
// forms in every layer encoding Tiled writes, and the names both sides use.
//
// The map is 20 x 15 cells of 32 px. Tile layers "platforms", "items",
// "bombSpots" and "bonusSpots" take tiles of the tileset of the same name,
// tile id v - 1 for the cell value v. Object layer "starts" holds one object
// per start (tile objects of tileset "starts", or any object with an int
// property "start") with an int property "patrol"; object layer "bossPath"
// one object per waypoint at the point the boss flies to (32 * col + 64,
// 32 * row + 64) with int properties "mode", "variant" and "order". The map's
// properties "theme", "levelType", "bossNumber", "maxBombs" (int) and
// "bombKindOn", "bonusKindOn" (strings of 8 and 12 numbers) are the header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/level_file.h"

// Names of the four tile layers and their tilesets, in layer order of the file.
struct STmxTileLayer {
  const char* name;
  int layer;  // ELevelLayer
};
extern const STmxTileLayer kTmxTileLayers[4];
constexpr const char* kTmxStartsName = "starts";
constexpr const char* kTmxBossPathName = "bossPath";
// Tiles in each tileset: every value a cell can hold but 0.
constexpr int kTmxTilesetTiles = 255;

// Reads an external tileset named by a map (`source` as the map gives it);
// false when it cannot.
using TmxFileReader = std::function<bool(const std::string& source, std::string& bytes)>;

struct STmxReadResult {
  bool ok = false;
  std::string error;                  // one line: what and where (layer and cell)
  std::vector<std::string> warnings;  // things left out (unknown layers)
};

// Reads a map in XML (first byte '<') or JSON ('{') form into `level`.
// Never reads outside `bytes`; inputs of any size are bounded by the 20x15 map.
STmxReadResult ReadTmxLevel(const std::string& bytes, const TmxFileReader& readFile, SLevelFile& level);
