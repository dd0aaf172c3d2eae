// effects play: the effect looping in a window of its own.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "effects_common.h"
#include "graphics/screen.h"

namespace {

// Owns the SDL handles and releases them in reverse order of creation, with SDL_Quit last. Handles
// still null are skipped, so a setup that stopped halfway can be torn down too.
struct SSdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~SSdl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

void RunEffectsPlay(SArgs& args) {
  const char* usage =
      "effects play PICTURE_PACK TEXT_PACK ENTRY EFFECT [--at X,Y] [--fill RGB565HEX] [--scale N] [--seconds S]";
  int x, y;
  uint16_t fill;
  TakeStageOptions(args, x, y, fill);
  std::string scaleText = args.TakeOption("--scale");
  std::string secondsText = args.TakeOption("--seconds");
  ExpectCount(args, 4, usage);
  int scale = scaleText.empty() ? 1 : ParseInt(scaleText, "--scale");
  if (scale < 1 || scale > 8) Fail("--scale takes 1 to 8");
  // Minus one means no limit. A limit of 0 still shows one frame, because the loop tests the time
  // only once a frame has been drawn.
  int limitMs = -1;
  if (!secondsText.empty()) {
    char* end = nullptr;
    double seconds = std::strtod(secondsText.c_str(), &end);
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // upper bound keeps the product below at 86,400,000 ms, which fits an int.
    if (*end || !(seconds >= 0 && seconds <= 86400)) Fail("--seconds takes a number of seconds");
    limitMs = static_cast<int>(seconds * 1000);
  }

  SLoadedEffects loaded;
  LoadEffects(args.positional[0], args.positional[1], args.positional[2], loaded);
  CEffectData* effect = FindLoadedEffect(loaded, args.positional[3], args.positional[2]);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail(std::string("cannot start SDL video: ") + SDL_GetError());
  SSdl sdl;
  std::string title = "zandrel-tool: " + args.positional[3];
  sdl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 0);
  if (!sdl.window) Fail(std::string("cannot open a window: ") + SDL_GetError());
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) Fail(std::string("cannot draw into the window: ") + SDL_GetError());
  // The frame is converted and enlarged here, into a texture of the window's
  // size, so that even a software renderer only copies it.
  const int width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!sdl.texture) Fail(std::string("cannot create the frame texture: ") + SDL_GetError());

  // The stage works on an effect that belongs to `loaded`. Being declared later, it is destroyed
  // first, so keep this order.
  CEffectStage stage(effect, x, y, fill);
  Uint32 start = SDL_GetTicks();
  int frames = 0;
  for (;;) {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit = true;
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
    }
    // Unsigned subtraction gives the right elapsed time even if the tick counter wraps.
    Uint32 now = SDL_GetTicks() - start;
    // The first frame shows however late it comes (a loaded machine).
    if (quit || (limitMs >= 0 && frames > 0 && now >= static_cast<Uint32>(limitMs))) break;
    const CImage& frame = stage.Frame(now);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      const uint16_t* src = frame.Row16(y);
      // Each source row becomes `scale` rows of the buffer: at scale 3, source row 2 fills rows 6,
      // 7 and 8. Only the first of them is converted pixel by pixel.
      uint32_t* row = pixels.data() + static_cast<size_t>(y) * scale * width;
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        // Widened to 32 bits before the shifts, which move red up to bits 19-23, green to 10-15
        // and blue to 3-7. White, 0xFFFF, becomes 0xF8FCF8.
        uint32_t p = src[x];
        // The display's rule: the low bits of each channel stay zero.
        uint32_t rgb = ((p & 0xF800) << 8) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
        for (int k = 0; k < scale; ++k) row[x * scale + k] = rgb;
      }
      // The remaining rows of the group are copies of the finished one.
      for (int k = 1; k < scale; ++k) std::copy_n(row, width, row + static_cast<size_t>(k) * width);
    }
    // The pitch is in bytes, four for each pixel.
    SDL_UpdateTexture(sdl.texture, nullptr, pixels.data(), width * 4);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    ++frames;
    // Keeps the loop from spinning when presenting does not wait for the display, as with the
    // software fallback.
    SDL_Delay(10);
  }
  std::printf("%d frames shown\n", frames);
}
