/*
 * Reading and writing a level file both walk a single list of fields, so the two directions share
 * one byte order. Reading checks the magic before it touches the level, and writing emits the
 * magic and then each field in full. The background painter needs only the platform layer and
 * lookups for the tile pictures.
 */
#include "game/level_file.h"

#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/image.h"

const char LEVEL_MAGIC[LEVEL_MAGIC_SIZE + 1] = "QXLSCR10";

const char* const pszLevelLayerNames[LEVEL_LAYER_COUNT] = {
    "platforms", "items", "starts", "bombSpots", "bonusSpots", "bossPath", "patrol",
};

namespace {

// The fields after the magic, in file order, as (address, size) spans.
template <typename Level, typename Fn>
void ForEachField(Level& level, Fn&& fn) {
  // The order of these calls is the file format: 4 single bytes, 8 + 12 flags and 7 layers of 300
  // bytes make 2124, and the magic brings it to 2132.
  fn(&level.theme, 1);
  fn(&level.levelType, 1);
  fn(&level.bossNumber, 1);
  fn(&level.maxBombs, 1);
  fn(level.bombKindOn, sizeof level.bombKindOn);
  fn(level.bonusKindOn, sizeof level.bonusKindOn);
  for (auto& layer : level.layers) fn(layer, sizeof layer);
}

}  // namespace

ELevelRead ReadLevelFile(const uint8_t* data, size_t size, SLevelFile& level) {
  if (!data || size < LEVEL_MAGIC_SIZE || std::memcmp(data, LEVEL_MAGIC, LEVEL_MAGIC_SIZE) != 0)
    return ELevelRead::WrongMagic;
  size_t pos = LEVEL_MAGIC_SIZE;
  ForEachField(level, [&](uint8_t* field, size_t n) {
    size_t take = pos < size ? std::min(n, size - pos) : 0;
    if (take) std::memcpy(field, data + pos, take);
    // Advances by the full field size even past the end, so later fields copy nothing. With size
    // 20, bombKindOn ends exactly at 20 and bonusKindOn keeps its values.
    pos += n;
  });
  return size >= LEVEL_FILE_SIZE ? ELevelRead::Complete : ELevelRead::Short;
}

std::vector<uint8_t> WriteLevelFile(const SLevelFile& level) {
  std::vector<uint8_t> out(LEVEL_MAGIC, LEVEL_MAGIC + LEVEL_MAGIC_SIZE);
  out.reserve(LEVEL_FILE_SIZE);
  ForEachField(level, [&](const uint8_t* field, size_t n) { out.insert(out.end(), field, field + n); });
  return out;
}

void ComposeLevelBackground(CImage& background, const CImage* theme, const uint8_t* platforms,
                            const LevelTileSource& tile, const LevelTileSource& tileMask) {
  if (theme && theme->pixels) BlitCopy(background, *theme, 0, 0);
  for (int col = 0; col < LEVEL_COLS; ++col) {
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      int t = platforms[row * LEVEL_COLS + col];
      if (!t || t > LEVEL_TILE_PICTURES) continue;  // empty, or solid without a picture
      const CImage* picture = tile(t);
      const CImage* mask = tileMask(t);
      if (!picture || !mask || !picture->pixels || !mask->pixels) continue;
      // Layer index 43 is column 3, row 2, drawn at (96, 64).
      BlitMasked(background, *picture, *mask, LEVEL_CELL_SIZE * col, LEVEL_CELL_SIZE * row);
    }
  }
}
