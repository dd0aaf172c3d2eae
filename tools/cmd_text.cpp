// text width | render
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "assets/resources.h"
#include "commands.h"
#include "core/cp1251.h"
#include "graphics/blit.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "resources/pack.h"

namespace {

// Ties a font name from the command line to the pack folder and cell size that CFont::Load
// receives.
struct SFontChoice {
  const char* name;
  const char* folder;
  int cell;
};

const SFontChoice kFonts[] = {
    {"blue20", "GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\", 20},
    {"blue28", "GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\", 28},
    {"rose20", "GFX\\INTERFACE\\FONTS\\FONT_ROSE_20X20\\", 20},
    {"rose28", "GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\", 28},
};

// The registry's font: the glyph folder of the menu pack under the data root.
struct SLoadedFont {
  // Declared before the font, so the registry that supplied the pack is destroyed after it.
  CResources resources;
  CFont font;
};

// Looks the name up in kFonts, then loads the glyphs through the registry inside `out`. The data
// root must be set before `out` is built.
void LoadFont(SLoadedFont& out, const std::string& name) {
  const SFontChoice* choice = nullptr;
  for (const SFontChoice& f : kFonts)
    if (name == f.name) choice = &f;
  if (!choice) Fail("unknown font " + name + " (blue20, blue28, rose20 or rose28)");
  CPack* menu = out.resources.GetMenuPack();
  if (!menu) Fail("no readable FX/menu.pack under the data root");
  out.font.Load(choice->folder, menu, choice->cell);
}

}  // namespace

void RunTextWidth(SArgs& args) {
  UseDataRoot(args.TakeOption("--data"));
  ExpectCount(args, 2, "text width --data ROOT FONT TEXT");
  auto loaded = std::make_unique<SLoadedFont>();  // the registry loads the menu pack when built
  LoadFont(*loaded, args.positional[0]);
  std::string text = Utf8ToCp1251(args.positional[1]);
  std::printf("%d\n", loaded->font.GetTextWidth(text.c_str()));
}

void RunTextRender(SArgs& args) {
  UseDataRoot(args.TakeOption("--data"));
  std::string over = args.TakeOption("--over");
  std::string scaleText = args.TakeOption("--scale");
  ExpectCount(args, 3, "text render --data ROOT FONT TEXT OUT.png [--over RGB565HEX] [--scale N]");
  int scale = scaleText.empty() ? 1 : ParseInt(scaleText, "--scale");
  if (scale < 1 || scale > 16) Fail("--scale takes 1 to 16");
  auto loaded = std::make_unique<SLoadedFont>();
  LoadFont(*loaded, args.positional[0]);
  // CP1251 has one byte per character, so the sizes below count characters and the cut at 255
  // cannot split one.
  std::string text = Utf8ToCp1251(args.positional[1]);
  if (text.size() > 255) {
    // What a text sprite keeps; say what is lost rather than cut it quietly.
    int whole = loaded->font.GetTextWidth(text.c_str());
    size_t characters = text.size();
    text.resize(255);
    std::fprintf(stderr,
                 "zandrel-tool text render: warning: the text has %zu characters (%d px); a text sprite keeps the "
                 "first 255 (%d px), and so does this picture\n",
                 characters, whole, loaded->font.GetTextWidth(text.c_str()));
  }
  // As a text sprite renders itself: black and transparent, then the glyphs.
  int width = loaded->font.GetTextWidth(text.c_str()) / 2 * 2 + 6;
  // The height is used as measured, unlike the width, which is rounded down to even and widened by
  // 6: a text 101 pixels wide gives a picture of 106.
  int height = loaded->font.GetTextHeight(text.c_str());
  CImage picture, alpha;
  // Colour and coverage are separate planes of equal size, and DrawText fills both.
  if (!picture.Create(width, height, IMG_FORMAT_RGB565) || !alpha.Create(width, height, IMG_FORMAT_ALPHA))
    Fail("out of memory");
  picture.FillBytes(0);
  alpha.FillBytes(0);
  loaded->font.DrawText(picture, alpha, 0, 0, text.c_str());
  SRgbaPicture png = PictureFromImage(picture, &alpha);
  if (!over.empty()) {
    // A preview over a plain colour, blended as the screen would.
    CImage background;
    // Same size as the text picture, so the blend at 0, 0 covers it exactly.
    background.Create(width, height, IMG_FORMAT_RGB565);
    uint16_t colour = ParseRgb565Hex(over);
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) background.Row16(row)[col] = colour;
    CImage backAlpha;
    backAlpha.Create(width, height, IMG_FORMAT_ALPHA);
    // The background starts fully opaque, since the blit takes an alpha plane for its destination
    // as well.
    backAlpha.FillBytes(255);
    BlitMaskedWithAlpha(background, backAlpha, picture, alpha, 0, 0);
    // The blended result replaces the transparent picture and is converted without an alpha plane.
    png = PictureFromImage(background, nullptr);
  }
  // Enlarging comes last, after any blending, so text and background scale together. The final
  // argument is true only when no background was given.
  WritePngRgba(args.positional[2], scale > 1 ? ScalePicture(png, scale) : png, over.empty());
}
