// The level file ("QXLSCR10", 2132 bytes): a header of single bytes and seven
// layers of one byte per cell of the 20 x 15 grid, row by row. Shared by the
// level loader, zandrel-tool and the data build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CImage;

constexpr int LEVEL_COLS = 20;
constexpr int LEVEL_ROWS = 15;
constexpr int LEVEL_CELLS = LEVEL_COLS * LEVEL_ROWS;
constexpr int LEVEL_LAYER_COUNT = 7;
constexpr int LEVEL_CELL_SIZE = 32;
// Platform values 1 to 59 are drawn with their tile picture; every non-zero
// value is solid, and those above 59 are drawn as nothing.
constexpr int LEVEL_TILE_PICTURES = 59;
constexpr size_t LEVEL_MAGIC_SIZE = 8;
constexpr size_t LEVEL_FILE_SIZE = 2132;
extern const char LEVEL_MAGIC[LEVEL_MAGIC_SIZE + 1];  // "QXLSCR10"

enum ELevelLayer {
  LAYER_PLATFORMS = 0,
  LAYER_ITEMS = 1,
  LAYER_STARTS = 2,
  LAYER_BOMB_SPOTS = 3,
  LAYER_BONUS_SPOTS = 4,
  LAYER_BOSS_PATH = 5,
  LAYER_PATROL = 6,
};
// "platforms", "items", "starts", "bombSpots", "bonusSpots", "bossPath", "patrol".
extern const char* const pszLevelLayerNames[LEVEL_LAYER_COUNT];

// Everything of the file after its magic, in file order.
struct SLevelFile {
  uint8_t theme = 0;
  uint8_t levelType = 0;
  uint8_t bossNumber = 0;
  uint8_t maxBombs = 0;
  uint8_t bombKindOn[8] = {};
  uint8_t bonusKindOn[12] = {};
  uint8_t layers[LEVEL_LAYER_COUNT][LEVEL_CELLS] = {};

  uint8_t& Cell(int layer, int col, int row) { return layers[layer][row * LEVEL_COLS + col]; }
  uint8_t Cell(int layer, int col, int row) const { return layers[layer][row * LEVEL_COLS + col]; }
};

enum class ELevelRead {
  Complete,    // all 2132 bytes (or more) were there
  Short,       // the entry ended early: the fields after its end kept their values
  WrongMagic,  // not "QXLSCR10" (or shorter than the magic): nothing changed
};

// Reads an entry over `level` in file order. A short entry fills only the
// fields it holds, as the game's loader does.
ELevelRead ReadLevelFile(const uint8_t* data, size_t size, SLevelFile& level);
// The 2132 bytes of the file.
std::vector<uint8_t> WriteLevelFile(const SLevelFile& level);

// The level background: a copy of the theme picture, then column by column,
// row by row, every platform tile t of 1 to 59 drawn through its mask at
// (32 * col, 32 * row). tile(t) and tileMask(t) give the registry's platform
// image and mask t (null when missing: that tile is left out). `background`
// must already be a 640 x 480 RGB565 image; a missing theme picture leaves
// its pixels as they were under the tiles.
using LevelTileSource = std::function<const CImage*(int tile)>;
void ComposeLevelBackground(CImage& background, const CImage* theme, const uint8_t* platforms,
                            const LevelTileSource& tile, const LevelTileSource& tileMask);
