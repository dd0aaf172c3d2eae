/*
 * Carries frames from the game thread to the screen through a staging buffer. ShowFrame converts
 * dirty blocks into it under stagingLock, raises framePending_ and wakes the main thread, whose
 * Present uploads the buffer to the texture and shows it. A paced window holds frames to a refresh
 * grid, with the dirty blocks of early frames carried over in owed_; full screen instead makes
 * PrepareFrame wait until EndFlight reports the last frame finished. DisplayInit must have built
 * the renderer and texture before frames can pass.
 */
#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/globals.h"
#include "graphics/image.h"
#include "graphics/pixels.h"
#include "graphics/png.h"
#include "graphics/screen.h"

const char* DisplayStepFailureText(EDisplayStep step) {
  // The texts the player has always seen for these steps.
  switch (step) {
    case EDisplayStep::AccessLevel: return "SetCooperativeLevel FAILED";
    case EDisplayStep::DisplayMode: return "SetDisplayMode FAILED";
    case EDisplayStep::FrontSurface: return "CreateSurface FAILED";
    case EDisplayStep::Clipper: return "CreateClipper FAILED";
    case EDisplayStep::DrawingSurface: return "CreateSurface2 FAILED";
    case EDisplayStep::AttachedSurface: return "GetAttachedSurface FAILED";
    case EDisplayStep::None: break;
  }
  return "";
}

// Cross-multiplying compares the area's shape with 4:3 without fractions. An area of 1920x1080
// gives 5760 >= 4320, so the height limits: 1440x1080 at x 240. An area of 1000x900 is limited by
// its width: 1000x750 at y 75. An empty area returns the default 640x480 rectangle at the origin.
SPictureRect FitPicture(int areaWidth, int areaHeight) {
  SPictureRect r;
  if (areaWidth <= 0 || areaHeight <= 0) return r;
  if (static_cast<long>(areaWidth) * 3 >= static_cast<long>(areaHeight) * 4) {
    r.h = areaHeight;
    r.w = areaHeight * 4 / 3;
  } else {
    r.w = areaWidth;
    r.h = areaWidth * 3 / 4;
  }
  r.x = (areaWidth - r.w) / 2;
  r.y = (areaHeight - r.h) / 2;
  return r;
}

CSdlDisplay::CSdlDisplay() = default;

CSdlDisplay::~CSdlDisplay() { DisplayRelease(); }

// The real call has already run when its result arrives here, so a forced failure also exercises
// the release of objects that were really created. It fires once and then clears itself.
bool CSdlDisplay::Step(EDisplayStep step, bool ok) {
  if (failAt == step) {
    failAt = EDisplayStep::None;
    ok = false;
  }
  return ok;
}

// Old renderer and texture pointers are overwritten without being destroyed, so a rebuild has to
// call DisplayRelease first.
EDisplayStep CSdlDisplay::DisplayInit(SDL_Window* window) {
  window_ = window;
  fullScreen_ = bWindowed.load() == 0;
  auto fail = [this](EDisplayStep step) {
    DisplayRelease();
    return step;
  };
  if (!fullScreen_) {
    if (!Step(EDisplayStep::AccessLevel, SDL_SetWindowFullscreen(window, 0) == 0))
      return fail(EDisplayStep::AccessLevel);
    // A window follows the refresh too where the renderer can wait for it;
    // the game thread never waits for the present (the main thread does).
    renderer_ = SDL_CreateRenderer(window, -1, paceWindow ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!Step(EDisplayStep::FrontSurface, renderer_ != nullptr)) return fail(EDisplayStep::FrontSurface);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SPictureRect fit = FitPicture(w, h);
    SDL_Rect clip = {fit.x, fit.y, fit.w, fit.h};
    if (!Step(EDisplayStep::Clipper, SDL_RenderSetClipRect(renderer_, &clip) == 0))
      return fail(EDisplayStep::Clipper);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                 SCREEN_HEIGHT);
    if (!Step(EDisplayStep::DrawingSurface, texture_ != nullptr)) return fail(EDisplayStep::DrawingSurface);
  } else {
    if (!Step(EDisplayStep::AccessLevel, SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0))
      return fail(EDisplayStep::AccessLevel);
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window);
    if (!Step(EDisplayStep::DisplayMode, index >= 0 && SDL_GetDesktopDisplayMode(index, &mode) == 0))
      return fail(EDisplayStep::DisplayMode);
    // The picture follows the display's refresh, as a flip would.
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Step(EDisplayStep::FrontSurface, renderer_ != nullptr)) return fail(EDisplayStep::FrontSurface);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                 SCREEN_HEIGHT);
    if (!Step(EDisplayStep::AttachedSurface, texture_ != nullptr)) return fail(EDisplayStep::AttachedSurface);
  }

  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  refreshHz_ = 60;
  SDL_DisplayMode current;
  if (SDL_GetWindowDisplayMode(window, &current) == 0 && current.refresh_rate > 0)
    refreshHz_ = current.refresh_rate;

  Uint32 textureFormat = 0;
  SDL_QueryTexture(texture_, &textureFormat, nullptr, nullptr, nullptr);
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(textureFormat, &bpp, &r, &g, &b, &a);
  format_ = DisplayFormatFromMasks(bpp, r, g, b);
  {
    std::lock_guard<std::mutex> guard(stagingLock);
    int bytes = DisplayBytesPerPixel(format_);
    // A format without a known pixel size still gets four bytes per pixel, a pitch of 2560, so the
    // buffer has a usable size.
    stagingPitch_ = SCREEN_WIDTH * (bytes ? bytes : 4);
    // A new drawing surface starts white.
    if (staging_.size() != static_cast<size_t>(stagingPitch_) * SCREEN_HEIGHT)
      staging_.assign(static_cast<size_t>(stagingPitch_) * SCREEN_HEIGHT, 0xFF);
    // The buffer is refilled with white only when its size changes, so after a rebuild in the same
    // format this upload brings back the last converted picture.
    SDL_UpdateTexture(texture_, nullptr, staging_.data(), stagingPitch_);
  }
  return EDisplayStep::None;
}

void CSdlDisplay::DisplayRelease() {
  // The texture goes first: destroying a renderer also frees its textures, and the pointer kept
  // here would then be stale.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  framePending_.store(false);
  nextPresent_ = {};
  nextPresentTicks_.store(0);
  EndFlight();
}

void CSdlDisplay::EndFlight() {
  {
    std::lock_guard<std::mutex> guard(flightLock);
    // Cleared under the lock so that PrepareFrame cannot miss the wake-up between testing the flag
    // and going to sleep.
    inFlight_.store(false);
  }
  flightDone.notify_all();
}

bool CSdlDisplay::PrepareFrame() {
  while (bDisplayReady.load(std::memory_order_relaxed) && bAppActive.load(std::memory_order_relaxed) &&
         !bQuit.load(std::memory_order_relaxed)) {
    if (!renderer_) return false;
    // A window takes frames as they come; full screen waits until the last
    // one reached the screen. The wait is short and watches the flags, so
    // the main thread never has to answer it.
    if (!fullScreen_ || !inFlight_.load()) return true;
    std::unique_lock<std::mutex> guard(flightLock);
    flightDone.wait_for(guard, std::chrono::milliseconds(5), [this] { return !inFlight_.load(); });
  }
  return false;
}

void CSdlDisplay::ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) {
  if (!renderer_) framesWithoutSurfaces.fetch_add(1);
  // The statistics count the frame's dirty blocks whether they are converted
  // now or with a later frame.
  uint32_t blocks = 0;
  for (int y = 0; y < SCREEN_HEIGHT && y < backBuffer.height; ++y) blocks += __builtin_popcount(redrawMask[y]);
  CountConvertedBlocks(blocks);
  bool paced = paceWindow && !fullScreen_ && renderer_;
  if (paced && clock().time_since_epoch().count() < nextPresentTicks_.load()) {
    // The blocks are only remembered, and no frame is announced. If this frame changed block 0 of
    // a row and the next one changes block 1, the next conversion takes both from the newer back
    // buffer, which holds the latest pixels.
    for (int y = 0; y < SCREEN_HEIGHT; ++y) owed_[y] |= redrawMask[y];
    return;
  }
  {
    uint32_t mask[SCREEN_HEIGHT];
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      mask[y] = redrawMask[y] | owed_[y];
      owed_[y] = 0;
    }
    std::lock_guard<std::mutex> guard(stagingLock);
    ConvertDirtyBlocks(staging_.data(), stagingPitch_, format_, backBuffer, mask);
  }
  // Set before the frame is announced. The other way round, Present could show the frame and end
  // its flight first, and the late store would then hold back the next frame.
  if (fullScreen_) inFlight_.store(true);
  // Only the change from no waiting frame to one calls the callback; later frames update the same
  // staging buffer and share that wake-up.
  if (!framePending_.exchange(true) && onFrameReady) onFrameReady();
}

void CSdlDisplay::Present(bool force) {
  if (!renderer_ || !bDisplayReady.load()) {
    framePending_.store(false);
    // Even a dropped frame ends its flight, or full screen would go on waiting for it.
    EndFlight();
    return;
  }
  bool uploaded = false;
  bool due = force || MillisecondsToNextPresent() == 0;
  // The flag is cleared before the upload takes the lock. A frame converted meanwhile raises it
  // again and gets its own present; clearing it afterwards would lose that frame.
  if (due && framePending_.exchange(false)) {
    std::lock_guard<std::mutex> guard(stagingLock);
    SDL_UpdateTexture(texture_, nullptr, staging_.data(), stagingPitch_);
    uploaded = true;
  }
  // A forced call with no new frame skips the upload and draws what the texture already holds.
  if (uploaded || force) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SPictureRect fit = FitPicture(w, h);
    SDL_Rect target = {fit.x, fit.y, fit.w, fit.h};
    // Black bars only where the picture leaves room for them (a window at a
    // whole scale has none).
    if (fit.x != 0 || fit.y != 0 || fit.w != w || fit.h != h || !format_) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    if (format_) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    framesPresented.fetch_add(1);
    if (paceWindow && !fullScreen_) {
      // The next frame waits for the next refresh on a fixed grid, so that
      // the renderer's own wait (where it has one) keeps its phase and a
      // late present does not pull the following ones forward by more than
      // half a period.
      auto now = clock();
      auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / refreshHz_));
      // With a period of 20 ms and a present due at 100, one made at 103 sets the next to max(120,
      // 113) = 120, still on the grid. One made at 130 sets it to max(120, 140) = 140, which moves
      // the grid.
      nextPresent_ = std::max(nextPresent_ + period, now + period / 2);
      nextPresentTicks_.store(nextPresent_.time_since_epoch().count());
    }
  }
  EndFlight();
}

int CSdlDisplay::MillisecondsToNextPresent() const {
  if (!framePending_.load()) return -1;
  if (!paceWindow || fullScreen_) return 0;
  auto left = nextPresent_ - clock();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Rounded up: never early.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

SPictureRect CSdlDisplay::WindowPicture() const {
  int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
  // Uses the window's size, not the renderer's output size as Present does, because the two can
  // differ on high-density displays.
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return FitPicture(w, h);
}

bool CSdlDisplay::SaveScreenshot(const std::string& path) {
  SRgbPicture picture;
  {
    std::lock_guard<std::mutex> guard(stagingLock);
    // Before the first successful DisplayInit there is no staging frame to save, and the result is
    // false.
    if (!format_ || staging_.empty()) return false;
    std::vector<uint8_t> xrgb(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 4);
    ConvertPixels(xrgb.data(), SCREEN_WIDTH * 4, DISPLAY_FORMAT_XRGB8888, staging_.data(), stagingPitch_, format_,
                  SCREEN_WIDTH, SCREEN_HEIGHT);
    picture = PictureFromXrgb8888(xrgb.data(), SCREEN_WIDTH * 4, SCREEN_WIDTH, SCREEN_HEIGHT);
  }
  // The file is written from a private copy after stagingLock is released, so slow disk work does
  // not hold up the game thread's conversion.
  return WritePng(path, picture);
}
