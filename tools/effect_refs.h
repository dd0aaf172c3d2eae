// The picture references of a ".effects" text, in file order, for
// zandrel-tool effects check: which names each key frame asks the picture
// pack for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SEffectRef {
  int effect = 0;
  std::string effectName;
  int layer = 0;
  int frame = 0;
  int kind = 0;             // 4: the frame draws its mask only
  std::string pictureName;  // folder + file, after the "bmp" -> "img" rule
  std::string maskName;     // folder + "m_" + file
};

// False (why says where) when the text ends early or holds something that
// is not a number where a number belongs; refs then holds what came before.
bool CollectEffectRefs(const char* text, size_t size, std::vector<SEffectRef>& refs, std::string& why);
