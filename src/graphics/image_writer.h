// The .img file form, for tools, the data build and tests: big-endian header
// "PI", width, height, format code (0 colour, 1 alpha), then the pixels
// (colour as big-endian 16-bit words, alpha as bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CImage;

constexpr uint16_t IMG_CODE_COLOUR = 0;
constexpr uint16_t IMG_CODE_ALPHA = 1;

// Encoders return an empty vector for sizes the format cannot hold: a width
// that is odd or too wide for a 16-bit pitch, a height over 65535, or no
// pixels for a non-empty picture.
std::vector<uint8_t> EncodeImageFile(int width, int height, const uint16_t* rgb565);
std::vector<uint8_t> EncodeMaskFile(int width, int height, const uint8_t* alpha);
// By the image's format, from its native pixels.
std::vector<uint8_t> EncodeImageFile(const CImage& image);

// A picture decoded from its file form, without a pack.
struct SImageFile {
  int width = 0;
  int height = 0;
  uint32_t format = 0;            // IMG_FORMAT_RGB565 or IMG_FORMAT_ALPHA
  std::vector<uint16_t> colour;   // native RGB565, row by row
  std::vector<uint8_t> alpha;
};

// False, with the reason in *error when given, for a wrong magic, an odd
// width, an unknown format code or too few pixel bytes. Bytes after the
// pixels are ignored.
bool DecodeImageFile(const void* bytes, size_t size, SImageFile& out, std::string* error = nullptr);

// The mask's name of a picture: folder + "m_" + file.
std::string MaskNameFor(std::string_view pictureName);
