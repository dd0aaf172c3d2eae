/*
 * Helpers shared by the tool's commands: taking options out of an argument list, reading and
 * writing whole files, looking up pack entries, and converting between PNG files, engine images
 * and 8-bit RGBA pictures. Failures these helpers detect leave through Fail as a ToolError, so
 * callers get no error codes to check. Options have to be taken out of SArgs before ExpectCount
 * judges what is left. Pictures meet in SRgbaPicture: ReadPngRgba and PictureFromImage fill one,
 * ScalePicture enlarges it and WritePngRgba encodes it. Output goes through WriteDiskFile, which
 * checks the folder before the file is replaced.
 */
#include "tool_common.h"

#include <png.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "graphics/image.h"
#include "platform/files.h"
#include "resources/pack.h"

void Fail(const std::string& message) { throw ToolError(message); }

// Takes the first match only, so a repeated option needs one call per occurrence. An empty result
// means the option is absent or was given an empty value; the two look the same to the caller.
// With "--scale 4 a.img" in the list, the call for "--scale" returns "4" and leaves only "a.img".
std::string SArgs::TakeOption(const std::string& name) {
  for (size_t i = 0; i < positional.size(); ++i) {
    const std::string& a = positional[i];
    if (a == name) {
      if (i + 1 >= positional.size()) Fail(name + " needs a value");
      std::string value = positional[i + 1];
      positional.erase(positional.begin() + i, positional.begin() + i + 2);
      return value;
    }
    if (a.rfind(name + "=", 0) == 0) {
      // Copied before the erase, because `a` refers into the vector. "--at=10,20" gives substr(5),
      // which is "10,20".
      std::string value = a.substr(name.size() + 1);
      positional.erase(positional.begin() + i);
      return value;
    }
  }
  return std::string();
}

bool SArgs::TakeFlag(const std::string& name) {
  for (size_t i = 0; i < positional.size(); ++i) {
    if (positional[i] == name) {
      positional.erase(positional.begin() + i);
      return true;
    }
  }
  return false;
}

SArgs MakeArgs(int argc, char** argv, int first) {
  SArgs args;
  for (int i = first; i < argc; ++i) args.positional.push_back(argv[i]);
  return args;
}

// Run this after the last TakeOption and TakeFlag call, since an argument still starting with "--"
// counts as unknown. That test comes before the count, so a mistyped option is named instead of
// showing up as one argument too many. The size test lets a bare "--" through as a positional
// argument.
void ExpectCount(const SArgs& args, size_t minCount, size_t maxCount, const char* usage) {
  for (const std::string& a : args.positional)
    if (a.size() > 2 && a.rfind("--", 0) == 0) Fail("unknown option " + a + "; usage: " + usage);
  if (args.positional.size() < minCount || args.positional.size() > maxCount)
    Fail(std::string("wrong number of arguments; usage: ") + usage);
}

void ExpectCount(const SArgs& args, size_t count, const char* usage) { ExpectCount(args, count, count, usage); }

// The whole text has to be a base 10 number: "12x" fails on *end. errno is cleared first because
// strtol sets it on overflow but never resets it. The INT32 limits matter where long has 64 bits:
// 2147483648 parses there without an error and is refused by the comparison.
int ParseInt(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) Fail(what + " is not an integer: " + text);
  return static_cast<int>(v);
}

std::vector<uint8_t> ReadDiskFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail("cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 both at the end and on an error, so ferror is what tells a complete file from
  // a broken read. The file is closed before Fail throws, as nothing else would close it.
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) Fail("cannot read " + path);
  return bytes;
}

void RequireFolderOf(const std::string& path) {
  // A bare name such as "out.png" has an empty parent, meaning the current folder, and passes the
  // test below.
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // A mistyped path must not leave a trail of new folders behind it.
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
    Fail("cannot write " + path + ": folder " + parent.string() + " does not exist");
}

void WriteDiskFile(const std::string& path, const void* data, size_t size) {
  RequireFolderOf(path);
  if (!WriteFileAtomic(path, data, size)) Fail("cannot write " + path);
}

std::unique_ptr<CPack> LoadDiskPack(const std::string& path) {
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  auto pack = std::make_unique<CPack>();
  if (!pack->LoadFromMemory(bytes.data(), bytes.size(), path.c_str()))
    Fail(path + " is not a readable QXPACK20 pack");
  return pack;
}

int FindEntry(const CPack& pack, const std::string& name, const std::string& packPath) {
  int index = pack.FindFile(name.c_str());
  if (index < 0) Fail("no entry named " + name + " in " + packPath);
  return index;
}

namespace {

// libpng requires an error handler that does not return. Throwing from here would unwind through
// libpng's C frames, so the jump goes back to the setjmp in ReadPngRgba or WritePngRgba, which
// frees the structs and then calls Fail.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  // Leave libpng through its own jump; the message is kept for the caller.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}

// Passed so that libpng's default handler does not print warnings on standard error.
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

SRgbaPicture ReadPngRgba(const std::string& path) {
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) Fail(path + " is not a PNG");
  // The size the picture claims, before libpng judges it: a picture beyond
  // what an .img holds is refused by that limit, not as damage.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    auto be32 = [&](size_t at) {
      return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
             bytes[at + 3];
    };
    // The signature takes bytes 0 to 7, the chunk length 8 to 11 and the type 12 to 15, so the
    // width starts at 16 and the height at 20.
    uint32_t w = be32(16), h = be32(20);
    if (w > kMaxImgSide || h > kMaxImgSide)
      Fail(path + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; an .img picture holds at most " +
           std::to_string(kMaxImgSide) + " in width and in height");
    // Deflate packs at most about 1032 bytes into one, and every row is at
    // least a filter byte and one bit a pixel: a file too short for its
    // size is damaged, and is refused before its rows are allocated.
    uint64_t leastRaw = uint64_t{h} * (1 + (uint64_t{w} + 7) / 8);
    // A claimed 65535x65535 picture needs at least 65535 * 8193 = 536928255 raw bytes, so a file
    // under 520280 bytes is refused here.
    if (uint64_t{bytes.size()} * 1032 < leastRaw)
      Fail(path + ": damaged PNG (too little data for " + std::to_string(w) + "x" + std::to_string(h) + ")");
  }
  struct SSource {
    const std::vector<uint8_t>* bytes;
    size_t at;
  } source{&bytes, 8};
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    Fail("out of memory reading " + path);
  }
  SRgbaPicture picture;
  std::vector<png_bytep> rows;
  // Returns 0 now and nonzero when PngError jumps back, so it must stand before the first call
  // that can report an error through it. The message, the picture and the row list are declared
  // above it so that a jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    Fail(path + ": damaged PNG (" + message + ")");
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
    auto* src = static_cast<SSource*>(png_get_io_ptr(p));
    // `at` starts at 8, behind the signature already checked, and never passes the size, so the
    // subtraction cannot wrap.
    if (n > src->bytes->size() - src->at) png_error(p, "file ends early");
    std::memcpy(out, src->bytes->data() + src->at, n);
    src->at += n;
  });
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxImgSide, kMaxImgSide);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  int colour = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // A transparent colour or palette alpha becomes a real alpha channel; the filler below then adds
  // 255 only to pictures still without one.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) < 8) png_set_expand(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Each row pointer set below has room for exactly w * 4 bytes; a longer row would make libpng
  // write past it.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    Fail(path + ": unsupported PNG layout");
  }
  picture.width = static_cast<int>(w);
  picture.height = static_cast<int>(h);
  picture.rgba.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = picture.rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

void WritePngRgba(const std::string& path, const SRgbaPicture& picture, bool withAlpha) {
  // Encode into memory first so that a failure leaves no half-written file.
  std::vector<uint8_t> out;
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Fail("out of memory writing " + path);
  }
  // The source has four bytes a pixel either way; without alpha the fourth is dropped while the
  // row is filled.
  int channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail("cannot encode " + path + " (" + message + ")");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* buffer = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        buffer->insert(buffer->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, picture.width, picture.height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < channels; ++c) row[static_cast<size_t>(x) * channels + c] = src[x * 4 + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  WriteDiskFile(path, out);
}

// A mask, when given, is read at the picture's coordinates, so it must be at least as large, with
// one byte a pixel. A picture in a format other than RGB565 is taken as one byte a pixel and comes
// out grey.
SRgbaPicture PictureFromImage(const CImage& picture, const CImage* mask) {
  SRgbaPicture out;
  out.width = picture.width;
  out.height = picture.height;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint8_t* px = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      if (picture.format == IMG_FORMAT_RGB565) {
        // Pure green 0x07E0 gives (7, 252, 0) and white 0xFFFF gives (255, 255, 248).
        uint16_t p = picture.Row16(y)[x];
        // The display's rule (and the F12 screenshot's): the low bits of red
        // and green carry the top bits of the next channel down, blue's stay zero.
        px[0] = static_cast<uint8_t>(p >> 8);
        px[1] = static_cast<uint8_t>(p >> 3);
        px[2] = static_cast<uint8_t>(p << 3);
      } else {
        px[0] = px[1] = px[2] = picture.Row8(y)[x];
      }
      px[3] = mask ? mask->Row8(y)[x] : 255;
    }
  }
  return out;
}

// The division maps each output pixel back to its source: with n = 3, columns 0 to 2 copy source
// column 0 and columns 3 to 5 copy column 1.
SRgbaPicture ScalePicture(const SRgbaPicture& picture, int n) {
  SRgbaPicture out;
  out.width = picture.width * n;
  out.height = picture.height * n;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c)
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
            picture.rgba[(static_cast<size_t>(y / n) * picture.width + x / n) * 4 + c];
  return out;
}

void WriteScreenOutput(const std::string& path, const CImage& backBuffer) {
  const std::string suffix = ".rgb565";
  if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(backBuffer.width) * backBuffer.height * 2);
    for (int y = 0; y < backBuffer.height; ++y) {
      const uint16_t* row = backBuffer.Row16(y);
      for (int x = 0; x < backBuffer.width; ++x) {
        // Split by shifts, so the file is little-endian on any host: 0xF800 is stored as 00 F8.
        raw.push_back(static_cast<uint8_t>(row[x]));
        raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      }
    }
    WriteDiskFile(path, raw);
  } else {
    WritePngRgba(path, PictureFromImage(backBuffer, nullptr), false);
  }
}

uint16_t ParseRgb565Hex(const std::string& text) {
  std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
  // strtoul alone would accept signs and blanks and stop quietly at other characters. At most four
  // digits keep the value within 16 bits: "F800" and "0xF800" both give 63488, while "0x" leaves
  // no digits and fails.
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Fail("not an RGB565 colour in hex: " + text);
  return static_cast<uint16_t>(std::strtoul(digits.c_str(), nullptr, 16));
}

void UseDataRoot(const std::string& root) {
  if (root.empty()) Fail("--data ROOT is required");
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) Fail("data root " + root + " is not a folder");
  SetDataRoot(root);
}
