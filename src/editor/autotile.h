// Platform tile pictures from a cell's neighbours, the rule the data build
// gives the open set's levels: a run gets its left end, middles in a rhythm
// of the two variants and its right end; a one-cell platform the single
// block; a column its wall top, middles and bottom; what lies under a surface
// the fill. The screen wraps sideways, so a run touching a side goes on
// across it.
#pragma once

#include <cstdint>

#include "game/level_file.h"

// Tile roles within a world's family of twelve tiles.
enum ETileRole : int {
  TILE_LEFT_END = 1,
  TILE_MIDDLE = 2,
  TILE_MIDDLE_1 = 3,
  TILE_MIDDLE_2 = 4,
  TILE_RIGHT_END = 5,
  TILE_SINGLE = 6,
  TILE_WALL_TOP = 7,
  TILE_WALL_MIDDLE = 8,
  TILE_WALL_BOTTOM = 9,
  TILE_FILL = 10,
  TILE_LEDGE = 11,
  TILE_DECOR = 12,
};
constexpr int TILE_ROLES = 12;
constexpr int TILE_THEMES = 5;

// The tile of a role in a theme (1 to 5; others draw with the first world's).
// The fifth family has no decorative block and uses its single block.
uint8_t TileOf(int theme, int role);
// The role and theme of a tile picture 1 to 59 (false for 0 and above 59).
bool RoleOfTile(int tile, int& theme, int& role);
// The role the neighbours give a solid cell (any non-zero platform value is
// solid).
int AutotileRole(const uint8_t* platforms, int col, int row);
// The picked tile of a cell in a theme; 0 for an empty cell.
uint8_t AutotileCell(const uint8_t* platforms, int theme, int col, int row);
