// The five worlds' colours, shared by the tile and background generators so
// that a world's ground and its scenery agree. Tiles use the full colours;
// backgrounds take them a step calmer.
#pragma once

namespace world {

struct SWorldPalette {
  const char* name;
  // Ground.
  int surfaceLight, surface, surfaceDark;  // the walkable top band
  int bodyLight, body, bodyDark;           // the material under it
  int accent1, accent2;                    // decoration
  // Scenery.
  int skyTop, skyBottom;
  int farLight, farDark;
};

// Index 1 to 5 by theme; 0 is unused.
constexpr SWorldPalette kWorlds[6] = {
    {},
    {"meadow", 0xB4F08A, 0x7ED957, 0x3F8F3A, 0xC06A3C, 0xA0522D, 0x6B3A1F, 0xFF6FA3, 0xFFD23F, 0x8FD3FF, 0xE8F7FF,
     0x6CC24A, 0x3F8F3A},
    {"desert", 0xFFDFA6, 0xF2C27B, 0xC98A4A, 0xE3A15C, 0xCC8545, 0x7E3F22, 0x4F9D5B, 0xD9534F, 0xFFCF8A, 0xFFF1D6,
     0xD9824B, 0xA8552E},
    {"ice", 0xFFFFFF, 0xE6F4FF, 0x8FB8DA, 0xC4E6FA, 0x9BD3F5, 0x3B7FB8, 0xC9A7FF, 0x7FE0FF, 0x0F3057, 0x5FA8D3,
     0x2E6A9E, 0x1B4872},
    {"volcano", 0xFFB347, 0xFF5A1F, 0xA8300F, 0x76625F, 0x5A4A48, 0x3A2F2E, 0xFFD000, 0xFF7B00, 0x2B0F0F, 0x7A1F12,
     0x4A1F1A, 0x2E1211},
    {"castle", 0x9FE3A2, 0x6FBF73, 0x3E7D44, 0xA9AED0, 0x8A8FB3, 0x5B5F8A, 0xE8C15A, 0xFFF6C2, 0x0B0D2B, 0x2A2466,
     0x1E1B4A, 0x14123A},
};

}  // namespace world
