// The headless platform: a virtual clock that sleeping advances, a capture
// display that keeps the last frame, a cursor that only tests move.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/platform.h"

class CHeadlessPlatform : public CPlatform {
public:
  CHeadlessPlatform();

  uint32_t Clock() override;
  void Sleep(uint32_t ms) override;
  bool PrepareFrame() override;
  void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) override;
  void PostClose() override;
  void PostSteer() override;
  bool IsForeground() override;
  void GetCursorPos(int& x, int& y) override;
  void SetCursorPos(int x, int y) override;

  // Test and tool controls.
  void SetClock(uint32_t ms);
  void Advance(uint32_t ms);
  void SetForeground(bool foreground);
  // When false PrepareFrame refuses the frame (a display that gave up).
  void SetPrepareResult(bool ok);

  // The captured frame: 640x480 RGB565; blocks not dirty keep what they held.
  std::vector<uint16_t> Frame() const;
  uint16_t FramePixel(int x, int y) const;
  uint32_t FramesShown() const { return framesShown.load(); }
  uint32_t FramesPrepared() const { return framesPrepared.load(); }
  uint32_t BlocksConverted() const { return blocksConverted.load(); }
  uint32_t ClosePosts() const { return closePosts.load(); }
  uint32_t SteerPosts() const { return steerPosts.load(); }

private:
  std::atomic<uint32_t> clock{0};
  std::atomic<bool> foreground{true};
  std::atomic<bool> prepareResult{true};
  std::atomic<int> cursorX{320}, cursorY{240};
  std::atomic<uint32_t> framesShown{0}, framesPrepared{0}, blocksConverted{0};
  std::atomic<uint32_t> closePosts{0}, steerPosts{0};
  mutable std::mutex frameLock;
  std::vector<uint16_t> frame;
};
