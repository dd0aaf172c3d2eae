// The platform tile families: theme t (1 to 5) uses tiles 12(t-1)+1 to
// 12(t-1)+12 (theme 5 stops at 59); within a family a tile's role is its
// offset. Every non-zero tile is a whole solid cell; the role is only its look.
#pragma once

namespace tiles {

enum ERole : int {
  LEFT_END = 1,
  MIDDLE = 2,
  MIDDLE_VARIANT_1 = 3,
  MIDDLE_VARIANT_2 = 4,
  RIGHT_END = 5,
  SINGLE = 6,
  WALL_TOP = 7,
  WALL_MIDDLE = 8,
  WALL_BOTTOM = 9,
  FILL = 10,
  LEDGE = 11,
  DECOR_BLOCK = 12,  // themes 1 to 4 only
};

constexpr int kThemes = 5;
constexpr int kTileCount = 59;

// The tile number of a role in a theme's family, or 0 where it has none.
constexpr int Tile(int theme, int role) {
  int n = 12 * (theme - 1) + role;
  return theme >= 1 && theme <= kThemes && role >= 1 && role <= 12 && n <= kTileCount ? n : 0;
}
constexpr int ThemeOf(int tile) { return tile >= 1 && tile <= kTileCount ? (tile - 1) / 12 + 1 : 0; }
constexpr int RoleOf(int tile) { return tile >= 1 && tile <= kTileCount ? (tile - 1) % 12 + 1 : 0; }

}  // namespace tiles
