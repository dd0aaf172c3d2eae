// img info | to-png | from-png
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"

namespace {

// Finds and loads a picture or ends the command with an error naming both entry and pack, so
// callers can use image without a check of their own.
void LoadImage(CPack& pack, const std::string& name, const std::string& packPath, CImage& image) {
  int index = FindEntry(pack, name, packPath);
  if (!image.LoadFromPack(&pack, index)) Fail(name + " in " + packPath + " is not a loadable .img picture");
}

}  // namespace

void RunImgInfo(SArgs& args) {
  ExpectCount(args, 2, "img info PACK NAME");
  auto pack = LoadDiskPack(args.positional[0]);
  CImage image;
  LoadImage(*pack, args.positional[1], args.positional[0], image);
  std::printf("%d %d %u %d\n", image.width, image.height, image.format, image.pitch);
}

// Exports an entry, with the mask that belongs to its name as the alpha channel when the pack has
// one. The mask is looked up without being asked for.
void RunImgToPng(SArgs& args) {
  ExpectCount(args, 3, "img to-png PACK NAME OUT.png");
  const std::string& packPath = args.positional[0];
  const std::string& name = args.positional[1];
  auto pack = LoadDiskPack(packPath);
  CImage picture;
  LoadImage(*pack, name, packPath, picture);
  CImage mask;
  bool withMask = false;
  // A mask entry exported by itself skips this and is converted alone.
  if (picture.format == IMG_FORMAT_RGB565) {
    int maskIndex = pack->FindFile(MaskNameFor(name).c_str());
    // No mask is fine and gives a picture without alpha; a mask that is there but cannot be used
    // is an error, so that transparency is not dropped silently.
    if (maskIndex >= 0) {
      if (!mask.LoadFromPack(pack.get(), maskIndex) || mask.format != IMG_FORMAT_ALPHA)
        Fail(MaskNameFor(name) + " is not a loadable mask");
      // Picture and mask are paired pixel by pixel, so their sizes must agree.
      if (mask.width != picture.width || mask.height != picture.height)
        Fail(MaskNameFor(name) + " is " + std::to_string(mask.width) + "x" + std::to_string(mask.height) +
             ", the picture " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
      withMask = true;
    }
  }
  WritePngRgba(args.positional[2], PictureFromImage(picture, withMask ? &mask : nullptr), withMask);
}

void RunImgFromPng(SArgs& args) {
  ExpectCount(args, 2, 3, "img from-png IN.png PICTURE.img [MASK.img]");
  SRgbaPicture png = ReadPngRgba(args.positional[0]);
  if (png.width % 2) Fail(args.positional[0] + " is " + std::to_string(png.width) + " pixels wide; .img pictures need an even width");
  // 65535 is the largest value that 16 bits hold.
  if (png.width > 65535 || png.height > 65535) Fail(args.positional[0] + " is too large for an .img picture");
  size_t count = static_cast<size_t>(png.width) * png.height;
  std::vector<uint16_t> pixels(count);
  std::vector<uint8_t> alpha(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &png.rgba[i * 4];
    // Keeps the top 5, 6 and 5 bits of red, green and blue. (255, 128, 0) becomes 31, 32 and 0,
    // packed as 0xFC00. The low bits are lost, so a PNG does not come back exactly after a round
    // trip.
    pixels[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    alpha[i] = p[3];
  }
  WriteDiskFile(args.positional[1], EncodeImageFile(png.width, png.height, pixels.data()));
  // Without a third argument the alpha is dropped and the colours are stored as they are, with no
  // blending.
  if (args.positional.size() == 3) WriteDiskFile(args.positional[2], EncodeMaskFile(png.width, png.height, alpha.data()));
}
