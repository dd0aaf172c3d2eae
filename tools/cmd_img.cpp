// img info | to-png | from-png
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"

namespace {

// Backs the commands that print a packed picture's figures, turn it into a PNG, and encode a PNG
// as picture and mask files. Both reading commands go through one loading helper, which ends the
// command through Fail when the entry does not load. On the way out, a colour picture is joined
// with the mask stored beside it in the pack; on the way in, the PNG's alpha is split off into a
// mask file of the same size. Arguments and sizes are checked before output is written.
void LoadImage(CPack& pack, const std::string& name, const std::string& packPath, CImage& image) {
  int index = FindEntry(pack, name, packPath);
  if (!image.LoadFromPack(&pack, index)) Fail(name + " in " + packPath + " is not a loadable .img picture");
}

// The mask's file beside a picture on disk, named as the packs name masks.
std::string DiskMaskPath(const std::string& picture) {
  std::filesystem::path p(picture);
  return (p.parent_path() / ("m_" + p.filename().string())).string();
}

}  // namespace

void RunImgInfo(SArgs& args) {
  ExpectCount(args, 2, "img info PACK NAME");
  auto pack = LoadDiskPack(args.positional[0]);
  CImage image;
  LoadImage(*pack, args.positional[1], args.positional[0], image);
  std::printf("%d %d %u %d\n", image.width, image.height, image.format, image.pitch);
}

void RunImgToPng(SArgs& args) {
  ExpectCount(args, 3, "img to-png PACK NAME OUT.png");
  const std::string& packPath = args.positional[0];
  const std::string& name = args.positional[1];
  auto pack = LoadDiskPack(packPath);
  CImage picture;
  LoadImage(*pack, name, packPath, picture);
  CImage mask;
  bool withMask = false;
  // Only a colour picture is paired with a mask. Having no mask in the pack is fine and gives a
  // PNG without alpha, but a mask that is there must load and match the picture's size, or the
  // command stops.
  if (picture.format == IMG_FORMAT_RGB565) {
    int maskIndex = pack->FindFile(MaskNameFor(name).c_str());
    if (maskIndex >= 0) {
      if (!mask.LoadFromPack(pack.get(), maskIndex) || mask.format != IMG_FORMAT_ALPHA)
        Fail(MaskNameFor(name) + " is not a loadable mask");
      if (mask.width != picture.width || mask.height != picture.height)
        Fail(MaskNameFor(name) + " is " + std::to_string(mask.width) + "x" + std::to_string(mask.height) +
             ", the picture " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
      withMask = true;
    }
  }
  WritePngRgba(args.positional[2], PictureFromImage(picture, withMask ? &mask : nullptr), withMask);
}

void RunImgFromPng(SArgs& args) {
  const char* usage = "img from-png IN.png PICTURE.img [MASK.img] [--mask-from-alpha] [--pad]";
  bool maskFromAlpha = args.TakeFlag("--mask-from-alpha");
  bool pad = args.TakeFlag("--pad");
  ExpectCount(args, 2, 3, usage);
  const std::string& in = args.positional[0];
  std::string maskPath = args.positional.size() == 3 ? args.positional[2] : std::string();
  if (maskFromAlpha) {
    if (!maskPath.empty()) Fail("give MASK.img or --mask-from-alpha, not both");
    maskPath = DiskMaskPath(args.positional[1]);
  }
  SRgbaPicture png = ReadPngRgba(in);
  int width = png.width;
  // An odd width is refused unless --pad is given: 33 pixels then become 34, while an even width
  // stays as it is.
  if (width % 2) {
    if (!pad)
      Fail(in + " is " + std::to_string(png.width) +
           " pixels wide; .img pictures need an even width (--pad adds a transparent column on the right)");
    ++width;
  }
  // Tested after padding, because the added column alone can push the width over the limit.
  if (width > static_cast<int>(kMaxImgSide))
    Fail(in + " is " + std::to_string(png.width) + " pixels wide; with --pad's column an .img holds at most " +
         std::to_string(kMaxImgSide - 1));
  size_t count = static_cast<size_t>(width) * png.height;
  std::vector<uint16_t> pixels(count, 0);
  std::vector<uint8_t> alpha(count, 0);  // the pad column is transparent
  bool seeThrough = false;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
      // The two indexes use different row lengths. With a PNG 3 wide padded to 4, pixel (2, 1) is
      // read from 5 and stored at 6, so index 7 keeps its zeros.
      size_t i = static_cast<size_t>(y) * width + x;
      // Packs 5, 6 and 5 bits, dropping the low ones: (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 =
      // 64512.
      pixels[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
      alpha[i] = p[3];
      seeThrough = seeThrough || p[3] != 255;
    }
  }
  // The pad column is transparent too, so an opaque PNG that was padded also needs a mask.
  seeThrough = seeThrough || width != png.width;
  if (seeThrough && maskPath.empty())
    std::fprintf(stderr,
                 "zandrel-tool img from-png: warning: %s has transparent pixels and no mask is written: the "
                 "picture draws them opaque (give MASK.img, or --mask-from-alpha to write %s)\n",
                 in.c_str(), DiskMaskPath(args.positional[1]).c_str());
  // Both folders are checked before the first write, so a bad mask path does not leave a picture
  // without its mask.
  RequireFolderOf(args.positional[1]);
  if (!maskPath.empty()) RequireFolderOf(maskPath);
  WriteDiskFile(args.positional[1], EncodeImageFile(width, png.height, pixels.data()));
  if (!maskPath.empty()) WriteDiskFile(maskPath, EncodeMaskFile(width, png.height, alpha.data()));
}
