/*
 * Converts pictures and masks between native pixels in memory and the big-endian .img form. The
 * encoders check the size, write the header and append the pixels; the CImage overload first packs
 * its rows tightly and then picks the encoder by format. DecodeImageFile goes the other way and
 * checks the whole header before it copies a pixel.
 */
#include "graphics/image_writer.h"

#include "graphics/image.h"
#include "resources/file_io.h"

namespace {

// The width must be even and its row at most 65535 bytes, so the widest picture is 32766 pixels
// and the widest mask 65534.
bool SizeFits(int width, int height, int bytesPerPixel) {
  return width >= 0 && height >= 0 && (width & 1) == 0 && width * bytesPerPixel <= 0xFFFF &&
         height <= 0xFFFF;
}

std::vector<uint8_t> Header(int width, int height, uint16_t code, size_t pixelBytes) {
  std::vector<uint8_t> out;
  // Room for the pixels is reserved as well, so the caller's appends need not reallocate.
  out.reserve(IMG_HEADER_SIZE + pixelBytes);
  AppendBE16(out, IMG_MAGIC);
  AppendBE16(out, static_cast<uint16_t>(width));
  AppendBE16(out, static_cast<uint16_t>(height));
  AppendBE16(out, code);
  return out;
}

// The image's rows back to back (its pitch may come from elsewhere).
template <typename T>
std::vector<T> PackedRows(const CImage& image) {
  std::vector<T> px;
  px.reserve(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    // Rows are found by the byte pitch but only width pixels are taken, so padding is left behind.
    // T has to match the pixel size of the format.
    const T* row = reinterpret_cast<const T*>(image.Row8(y));
    px.insert(px.end(), row, row + image.width);
  }
  return px;
}

}  // namespace

std::vector<uint8_t> EncodeImageFile(int width, int height, const uint16_t* rgb565) {
  if (!SizeFits(width, height, 2)) return {};
  size_t count = static_cast<size_t>(width) * height;
  // Null is accepted for a zero size, which gives a bare 8-byte header and so differs from the
  // empty vector of a failure.
  if (count && !rgb565) return {};
  std::vector<uint8_t> out = Header(width, height, IMG_CODE_COLOUR, count * 2);
  for (size_t i = 0; i < count; ++i) AppendBE16(out, rgb565[i]);
  return out;
}

std::vector<uint8_t> EncodeMaskFile(int width, int height, const uint8_t* alpha) {
  if (!SizeFits(width, height, 1)) return {};
  size_t count = static_cast<size_t>(width) * height;
  if (count && !alpha) return {};
  std::vector<uint8_t> out = Header(width, height, IMG_CODE_ALPHA, count);
  out.insert(out.end(), alpha, alpha + count);
  return out;
}

std::vector<uint8_t> EncodeImageFile(const CImage& image) {
  int w = image.width, h = image.height;
  // This has to come before PackedRows, which would read through the null pointer before the
  // encoders could refuse it.
  if (!image.pixels && w && h) return {};
  if (image.format == IMG_FORMAT_RGB565) return EncodeImageFile(w, h, PackedRows<uint16_t>(image).data());
  if (image.format == IMG_FORMAT_ALPHA) return EncodeMaskFile(w, h, PackedRows<uint8_t>(image).data());
  return {};
}

bool DecodeImageFile(const void* bytes, size_t size, SImageFile& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    out = SImageFile();
    return false;
  };
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (!p || size < IMG_HEADER_SIZE) return fail("shorter than the 8-byte header");
  // Built from single bytes, so neither alignment nor the host's byte order matters: 0x50, 0x49
  // gives 0x5049.
  auto be16 = [&](size_t at) { return static_cast<uint16_t>((p[at] << 8) | p[at + 1]); };
  if (be16(0) != IMG_MAGIC) return fail("no \"PI\" magic");
  int width = be16(2), height = be16(4);
  uint16_t code = be16(6);
  if (width & 1) return fail("width unpaired");
  if (code != IMG_CODE_COLOUR && code != IMG_CODE_ALPHA) return fail("unknown format code");
  size_t count = static_cast<size_t>(width) * height;
  size_t bytesPerPixel = code == IMG_CODE_COLOUR ? 2 : 1;
  // The header check above keeps the subtraction from wrapping. A 2 x 2 colour picture needs 8
  // pixel bytes, so 16 in all.
  if (count * bytesPerPixel > size - IMG_HEADER_SIZE) return fail("pixel data too short");
  // Clears what an earlier decode left, so just one of colour and alpha can hold pixels
  // afterwards.
  out = SImageFile();
  out.width = width;
  out.height = height;
  const uint8_t* px = p + IMG_HEADER_SIZE;
  if (code == IMG_CODE_COLOUR) {
    out.format = IMG_FORMAT_RGB565;
    out.colour.resize(count);
    for (size_t i = 0; i < count; ++i) out.colour[i] = static_cast<uint16_t>((px[2 * i] << 8) | px[2 * i + 1]);
  } else {
    out.format = IMG_FORMAT_ALPHA;
    out.alpha.assign(px, px + count);
  }
  if (error) error->clear();
  return true;
}

// "A\B.img" becomes "A\m_B.img", and a name without a backslash simply gets the prefix. Only the
// backslash separates folders here.
std::string MaskNameFor(std::string_view pictureName) {
  size_t slash = pictureName.find_last_of('\\');
  size_t file = slash == std::string_view::npos ? 0 : slash + 1;
  std::string out(pictureName.substr(0, file));
  out += "m_";
  out += pictureName.substr(file);
  return out;
}
