/*
 * Builds its pictures in memory, shows them through three sprites and loops until Escape or bQuit
 * ends it. Each pass measures the time since the last one, takes a snapshot of the key bits in
 * dwKeys, moves the square by those bits and the disc by the clock, then presents the frame.
 * Escape and fire are cleared from dwKeys once handled, while the direction bits are only read.
 * The sprites hold plain pointers to the images and the screen, which therefore have to outlive
 * them.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "platform/platform.h"

namespace {

// Drops the low bits of each 8-bit channel and packs the rest: (255, 128, 0) gives 0xF800 | 0x0400
// = 0xFC00. Channels must be 0 to 255, since blue is not masked and a larger value would spill
// into green.
constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Eight colour bars over a grey ramp, framed by a one-pixel white border.
void DrawTestPattern(CImage& image) {
  static constexpr uint16_t bars[8] = {Rgb565(255, 255, 255), Rgb565(255, 255, 0), Rgb565(0, 255, 255),
                                       Rgb565(0, 255, 0),     Rgb565(255, 0, 255), Rgb565(255, 0, 0),
                                       Rgb565(0, 0, 255),     Rgb565(0, 0, 0)};
  for (int y = 0; y < image.height; ++y) {
    uint16_t* row = image.Row16(y);
    for (int x = 0; x < image.width; ++x) {
      uint16_t p;
      if (y < 200) {
        // The index stays within 0 to 7 because x is below the width: at 640 each bar is 80 pixels
        // wide, and x = 639 gives 5112 / 640 = 7.
        p = bars[x * 8 / image.width];
      } else {
        int level = x * 256 / image.width;
        p = Rgb565(level, level, level);
      }
      if (x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1) p = 0xFFFF;
      row[x] = p;
    }
  }
}

void FillImage(CImage& image, uint16_t colour) {
  for (int y = 0; y < image.height; ++y) std::fill(image.Row16(y), image.Row16(y) + image.width, colour);
}

// A disc of full opacity with a soft one-pixel rim.
void DrawDiscMask(CImage& mask) {
  // The mask is taken to be square: the width alone sets the radius for both axes.
  int size = mask.width;
  float radius = size / 2.0f;
  for (int y = 0; y < mask.height; ++y) {
    uint8_t* row = mask.Row8(y);
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
      // The depth inside the rim, 0 on and beyond it; capped at 1 below, it becomes the opacity.
      // At size 32 the pixel (0, 15) lies 15.51 from the centre, so d is 0.49 and the mask 125,
      // while pixels a full unit inside get 255.
      float d = radius - std::max(0.0f, std::min(radius, std::sqrt(dx * dx + dy * dy)));
      row[x] = static_cast<uint8_t>(std::min(1.0f, d) * 255.0f);
    }
  }
}

}  // namespace

void DemoSceneMain() {
  LogLine("demo: display check scene (not the game)");
  auto screen = std::make_unique<CScreen>();
  auto background = std::make_unique<CImage>();
  auto square = std::make_unique<CImage>();
  auto squareAlt = std::make_unique<CImage>();
  auto disc = std::make_unique<CImage>();
  background->Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
  square->Create(DEMO_SQUARE_SIZE, DEMO_SQUARE_SIZE, IMG_FORMAT_RGB565);
  squareAlt->Create(DEMO_SQUARE_SIZE, DEMO_SQUARE_SIZE, IMG_FORMAT_RGB565);
  disc->Create(DEMO_DISC_SIZE, DEMO_DISC_SIZE, IMG_FORMAT_ALPHA);
  DrawTestPattern(*background);
  FillImage(*square, Rgb565(255, 128, 0));
  FillImage(*squareAlt, Rgb565(0, 128, 255));
  DrawDiscMask(*disc);

  // Declared after what they show, so they go first.
  auto backSprite = std::make_unique<CSprite>(screen.get(), 0, 0, 0, background.get(), nullptr, true);
  auto squareSprite = std::make_unique<CSprite>(screen.get(), DEMO_SQUARE_START_X, DEMO_SQUARE_START_Y, 2,
                                                square.get(), nullptr, true);
  auto discSprite = std::make_unique<CSprite>(screen.get(), 0, DEMO_DISC_Y, 1, nullptr, disc.get(), false);
  discSprite->SetAll(0, DEMO_DISC_Y, 1, 255, 255, 255, 255, false, nullptr, disc.get());
  discSprite->SetVisible(true);

  // Play mode: the cursor is hidden and the mouse steers.
  bMenuCursor.store(0);
  CenterCursor();
  // Key bits left from before the scene would otherwise act in its first pass.
  dwKeys.store(0);

  // Kept as floats because a short frame moves less than a pixel: 1 ms is a quarter pixel, which
  // whole numbers would lose each time.
  float x = DEMO_SQUARE_START_X, y = DEMO_SQUARE_START_Y;
  bool alternate = false;
  uint32_t last = screen->GetTime();
  uint32_t frames = 0;
  while (!bQuit.load()) {
    while (!bDisplayReady.load() && !bQuit.load()) PlatformSleep(100);
    uint32_t now = screen->GetTime();
    // The unsigned difference stays right when the clock wraps. The cap of 60 ms limits a step to
    // 15 pixels, so the square does not leap after a stall such as the wait above.
    float dt = static_cast<float>(std::min<uint32_t>(now - last, 60));
    last = now;

    uint32_t keys = dwKeys.load();
    if (keys & KEY_ESC) {
      // Clears this one bit atomically, so that key bits set elsewhere in the meantime are kept.
      dwKeys.fetch_and(~KEY_ESC);
      LogLine("demo: escape");
      break;
    }
    if (keys & KEY_FIRE) {
      dwKeys.fetch_and(~KEY_FIRE);
      alternate = !alternate;
      // The sprite's own position is passed back in, so only the picture changes.
      squareSprite->SetAll(squareSprite->x, squareSprite->y, 2, 255, 255, 255, 255, false,
                           alternate ? squareAlt.get() : square.get(), nullptr);
      LogLine("demo: fire");
    }
    if (keys & KEY_LEFT) x -= DEMO_SQUARE_SPEED * dt;
    if (keys & KEY_RIGHT) x += DEMO_SQUARE_SPEED * dt;
    if (keys & KEY_UP) y -= DEMO_SQUARE_SPEED * dt;
    if (keys & KEY_DOWN) y += DEMO_SQUARE_SPEED * dt;
    // The limits leave room for the whole square, as x and y are its top left corner.
    x = std::clamp(x, 0.0f, static_cast<float>(SCREEN_WIDTH - DEMO_SQUARE_SIZE));
    y = std::clamp(y, 0.0f, static_cast<float>(SCREEN_HEIGHT - DEMO_SQUARE_SIZE));
    squareSprite->SetPosition(static_cast<int>(x), static_cast<int>(y));

    // Once across in four seconds, then back.
    uint32_t phase = now % 8000;
    // The disc's left edge runs over the screen width less its own: with 640 that is 608, so phase
    // 2000 gives 304 going right and phase 6000 gives 304 again coming back.
    int span = SCREEN_WIDTH - DEMO_DISC_SIZE;
    int discX = phase < 4000 ? static_cast<int>(phase * span / 4000) : static_cast<int>((8000 - phase) * span / 4000);
    discSprite->SetPosition(discX, DEMO_DISC_Y);

    // The flags are read again here because they can change after the wait at the top of the pass.
    if (bAppActive.load() && bDisplayReady.load() && !bQuit.load()) Platform().PostSteer();
    screen->Present();
    screen->LogFrameStats();
    ++frames;
  }
  LogFormat("demo: %u frames, square at %d, %d", frames, static_cast<int>(x), static_cast<int>(y));
  bMenuCursor.store(1);
}
