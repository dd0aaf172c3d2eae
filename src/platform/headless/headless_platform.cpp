#include "platform/headless/headless_platform.h"

#include <cstring>
#include <thread>

#include "core/screen.h"
#include "graphics/image.h"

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
  uint32_t blocks = 0;
  {
    std::lock_guard<std::mutex> guard(frameLock);
    for (int y = 0; y < SCREEN_HEIGHT && y < backBuffer.height; ++y) {
      uint32_t bits = redrawMask[y];
      if (!bits) continue;
      const uint16_t* src = backBuffer.Row16(y);
      uint16_t* dst = frame.data() + y * SCREEN_WIDTH;
      // Copy each run of dirty blocks in one go.
      int b = 0;
      while (b < SCREEN_BLOCKS) {
        if (!(bits & (0x80000000u >> b))) {
          ++b;
          continue;
        }
        int end = b;
        while (end < SCREEN_BLOCKS && (bits & (0x80000000u >> end))) ++end;
        std::memcpy(dst + b * 20, src + b * 20, (end - b) * 20 * sizeof(uint16_t));
        blocks += end - b;
        b = end;
      }
    }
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
