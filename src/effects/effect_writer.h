// Writes ".effects" texts from a plain model of effects, layers, key frames and
// picture references (tests, the data build, the modding tool).
#pragma once

#include <string>
#include <vector>

struct SEffectFileFrame {
  int ignored = 0;  // the first number of a key-frame group; never used by the game
  int kind = 0;     // 4: mask only, drawn as a colour fill
  int x = 0, y = 0;
  int layer = 0;
  int opacity = 255;
  int red = 255, green = 255, blue = 255;
  bool mirrored = false;
  bool flag = false;
  std::string folder;  // carries its own trailing "\"
  std::string file;    // "name.bmp" is read back as "name.img"
};

struct SEffectFileLayer {
  int type = 1;  // 1 = object layer; any other type has no frames
  std::vector<SEffectFileFrame> frames;
};

struct SEffectFileEffect {
  std::string name;
  int frameCount = 1;
  int duration = 1000;
  std::vector<SEffectFileLayer> layers;
};

struct SEffectFile {
  std::string header = "effects";
  std::vector<SEffectFileEffect> effects;
};

// The text of the file; line ends CR LF when crlf is set, else LF.
std::string WriteEffectsText(const SEffectFile& file, bool crlf = false);

// Whether the model reads back as given: a one-line header, one-line names of
// 1 to 63 characters, frame counts and durations of at least 1, every object
// layer with exactly the effect's frame count, folder and file words of 1 to
// 127 characters without whitespace. On false, why says what is wrong.
bool ValidateEffectFile(const SEffectFile& file, std::string* why = nullptr);
