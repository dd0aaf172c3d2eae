// Help-page loader on arbitrary text, with a font and a control-button
// picture to find; then every page is shown and drawn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/log.h"
#include "graphics/font.h"
#include "graphics/image_writer.h"
#include "graphics/screen.h"
#include "hints/text_pages.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"

namespace {

// LLVMFuzzerInitialize fills these once and every input reuses them, so a run must leave nothing
// of its own behind in them.
CHeadlessPlatform platform;
CPackWriter baseWriter;
CPack fontPack;
std::unique_ptr<CFont> font;
std::unique_ptr<CScreen> screen;

// Adds a picture and its mask under two names, both of the same size. One flat colour and one
// opacity are enough, as only the input text varies.
void AddPicture(CPackWriter& w, const std::string& name, const std::string& mask, int width, int height) {
  std::vector<uint16_t> px(static_cast<size_t>(width) * height, 0x1234);
  std::vector<uint8_t> alpha(px.size(), 0xC0);
  w.Add(name, EncodeImageFile(width, height, px.data()));
  w.Add(mask, EncodeMaskFile(width, height, alpha.data()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogOpen("/dev/null");
  // The loader prints its progress on the standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  SetPlatform(&platform);
  bDisplayReady = 1;
  bAppActive = 1;
  const std::string fonts = "GFX\\INTERFACE\\FONTS\\";
  const std::string folder = fonts + "FONT_BLUE_20X20\\";
  for (const char* g : {"A", "B", "0", "dot"})
    AddPicture(baseWriter, folder + g + ".img", folder + "m_" + g + ".img", 10, 20);
  // The glyph pack is built before KEY.img is added, so fontPack holds glyphs alone, while
  // baseWriter goes on to hold both.
  std::vector<uint8_t> glyphs = baseWriter.Build();
  if (!fontPack.LoadFromMemory(glyphs.data(), glyphs.size(), "menu.pack")) __builtin_trap();
  font = std::make_unique<CFont>();
  font->Load(folder.c_str(), &fontPack, 20);
  AddPicture(baseWriter, fonts + "KEY.img", fonts + "m_KEY.img", 24, 10);
  screen = std::make_unique<CScreen>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input's help file goes into a copy, so it does not pile up in baseWriter from run to run.
  CPackWriter w = baseWriter;
  w.Add("HELP\\fuzz.txt", data, size);
  std::vector<uint8_t> bytes = w.Build();
  CPack pack;
  if (!pack.LoadFromMemory(bytes.data(), bytes.size(), "others.pack")) __builtin_trap();
  {
    // The inner block destroys the pages before the sprite count below is taken.
    CTextPages pages(screen.get());
    if (!pages.Load("HELP\\fuzz.txt", &pack, 40, 70, font.get())) __builtin_trap();
    if (pages.GetSpriteCount() > TEXT_PAGES_MAX_SPRITES || pages.GetImageCount() > TEXT_PAGES_MAX_IMAGES)
      __builtin_trap();
    // Eight pages at most, which bounds the time one input can take.
    for (int page = 0; page < pages.GetPageCount() && page < 8; ++page) {
      pages.ShowPage(page);
      pages.GetPageHeight();
      screen->Present();
    }
    pages.ShowPage(-1);
  }
  // A sprite left on the shared screen would carry over into the next input.
  if (screen->GetSpriteCount() != 0) __builtin_trap();
  return 0;
}
