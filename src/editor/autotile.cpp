/*
 * Chooses a platform cell's picture from which neighbours are solid: AutotileCell skips empty
 * cells, AutotileRole picks the role and TileOf turns role and theme into a tile number.
 * RoleOfTile goes the other way.
 */
#include "editor/autotile.h"

namespace {

// Columns wrap, so -1 reads the last column; rows outside the level count as empty, which makes
// the top row a surface.
bool Solid(const uint8_t* platforms, int col, int row) {
  if (row < 0 || row >= LEVEL_ROWS) return false;
  col = ((col % LEVEL_COLS) + LEVEL_COLS) % LEVEL_COLS;
  return platforms[row * LEVEL_COLS + col] != 0;
}

}  // namespace

uint8_t TileOf(int theme, int role) {
  if (theme < 1 || theme > TILE_THEMES) theme = 1;
  if (role < 1 || role > TILE_ROLES) role = TILE_SINGLE;
  if (role == TILE_DECOR && theme == TILE_THEMES) role = TILE_SINGLE;
  // Theme 2 with TILE_FILL gives 12 * 1 + 10 = 22; RoleOfTile(22) gives theme 2 and role 10 back.
  return static_cast<uint8_t>(TILE_ROLES * (theme - 1) + role);
}

bool RoleOfTile(int tile, int& theme, int& role) {
  if (tile < 1 || tile > LEVEL_TILE_PICTURES) return false;
  theme = (tile - 1) / TILE_ROLES + 1;
  role = (tile - 1) % TILE_ROLES + 1;
  return true;
}

int AutotileRole(const uint8_t* platforms, int col, int row) {
  const bool up = Solid(platforms, col, row - 1), down = Solid(platforms, col, row + 1);
  const bool left = Solid(platforms, col - 1, row), right = Solid(platforms, col + 1, row);
  if (!up) {
    if (left && right) {
      // Variants in a fixed rhythm so that long runs do not repeat every cell.
      static constexpr int kRhythm[4] = {TILE_MIDDLE, TILE_MIDDLE_1, TILE_MIDDLE, TILE_MIDDLE_2};
      return kRhythm[(col + 2 * row) % 4];
    }
    if (right) return TILE_LEFT_END;
    if (left) return TILE_RIGHT_END;
    if (down) return TILE_WALL_TOP;
    return TILE_SINGLE;
  }
  if (!left && !right) {
    // A lone cell below continues the column; if that cell has side neighbours, the column ends
    // here with its bottom tile.
    const bool belowIsColumn = down && !(Solid(platforms, col - 1, row + 1) || Solid(platforms, col + 1, row + 1));
    return belowIsColumn ? TILE_WALL_MIDDLE : TILE_WALL_BOTTOM;
  }
  return TILE_FILL;
}

uint8_t AutotileCell(const uint8_t* platforms, int theme, int col, int row) {
  if (!Solid(platforms, col, row)) return 0;
  return TileOf(theme, AutotileRole(platforms, col, row));
}
