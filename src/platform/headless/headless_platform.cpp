#include "platform/headless/headless_platform.h"

#include <thread>

#include "core/screen.h"
#include "graphics/image.h"
#include "platform/pixels.h"

CHeadlessPlatform::CHeadlessPlatform() : frame(SCREEN_WIDTH * SCREEN_HEIGHT, 0xFFFF) {}

uint32_t CHeadlessPlatform::Clock() { return clock.load(std::memory_order_relaxed); }

void CHeadlessPlatform::Sleep(uint32_t ms) {
  // Virtual time: sleeping moves the clock; Sleep(0) still yields so that a
  // second thread gets its turn.
  if (ms) clock.fetch_add(ms, std::memory_order_relaxed);
  std::this_thread::yield();
}

bool CHeadlessPlatform::PrepareFrame() {
  framesPrepared.fetch_add(1);
  return prepareResult.load();
}

void CHeadlessPlatform::ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) {
  uint32_t blocks;
  {
    // The captured frame is an RGB565 surface: dirty blocks are a plain copy.
    std::lock_guard<std::mutex> guard(frameLock);
    blocks = ConvertDirtyBlocks(frame.data(), SCREEN_WIDTH * 2, DISPLAY_FORMAT_RGB565, backBuffer, redrawMask);
  }
  CountConvertedBlocks(blocks);
  blocksConverted.fetch_add(blocks);
  framesShown.fetch_add(1);
}

void CHeadlessPlatform::PostClose() { closePosts.fetch_add(1); }
void CHeadlessPlatform::PostSteer() { steerPosts.fetch_add(1); }
bool CHeadlessPlatform::IsForeground() { return foreground.load(); }

void CHeadlessPlatform::GetCursorPos(int& x, int& y) {
  x = cursorX.load();
  y = cursorY.load();
}

void CHeadlessPlatform::SetCursorPos(int x, int y) {
  cursorX.store(x);
  cursorY.store(y);
}

void CHeadlessPlatform::SetClock(uint32_t ms) { clock.store(ms); }
void CHeadlessPlatform::Advance(uint32_t ms) { clock.fetch_add(ms); }
void CHeadlessPlatform::SetForeground(bool f) { foreground.store(f); }
void CHeadlessPlatform::SetPrepareResult(bool ok) { prepareResult.store(ok); }

std::vector<uint16_t> CHeadlessPlatform::Frame() const {
  std::lock_guard<std::mutex> guard(frameLock);
  return frame;
}

uint16_t CHeadlessPlatform::FramePixel(int x, int y) const {
  std::lock_guard<std::mutex> guard(frameLock);
  return frame[y * SCREEN_WIDTH + x];
}
