// The headless platform: a virtual clock that sleeping advances, a capture
// display that keeps the last frame, a cursor that only tests move.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

class CHeadlessPlatform : public CPlatform {
public:
  CHeadlessPlatform();

  uint32_t Clock() override;
  void Sleep(uint32_t ms) override;
  bool PrepareFrame() override;
  void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) override;
  bool FrameWanted(const CScreen& screen) override;
  void FrameSkipped(CScreen& screen, const uint32_t* redrawMask) override;
  void ScreenGone(CScreen& screen) override;

  // Frames nobody will look at (no capture near) are left undrawn; the
  // captured frame is drawn when it is read. Off by default: tests read
  // the frame at any time.
  void SetSkipUnseenFrames(bool skip) { skipUnseen.store(skip); }
  bool SkipsUnseenFrames() const { return skipUnseen.load(); }
  void PostClose() override;
  void PostSteer() override;
  bool IsForeground() override;
  void GetCursorPos(int& x, int& y) override;
  void SetCursorPos(int x, int y) override;
  // The game thread and its helper take turns: only one of them runs at a
  // time, and each sleep hands the clock to whichever wakes first (the game
  // thread on a tie), so both see the same times on every run.
  CGameThread StartHelperThread(std::function<void()> body) override;
  void JoinHelperThread(CGameThread& thread) override;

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

protected:
  // Whether a helper thread takes turns with the game thread now.
  bool HelperRunning();
  // Whether a capture of the frame may come soon; frames are drawn then.
  virtual bool CaptureNear() { return false; }

private:
  enum class ETurn { Running, Sleeping, Joining, Done };
  struct STurnTaker {
    std::thread::id id;
    ETurn state = ETurn::Done;
    uint32_t wake = 0;
  };
  // A sleep of one of the two turn-takers; false when no helper runs or the
  // caller is neither.
  bool SleepInTurn(uint32_t ms);
  void HelperFinished();

  std::mutex turnLock;
  std::condition_variable turnWake;
  bool helperActive = false;
  STurnTaker driver, helper;

  std::atomic<uint32_t> clock{0};
  std::atomic<bool> foreground{true};
  std::atomic<bool> prepareResult{true};
  std::atomic<int> cursorX{320}, cursorY{240};
  std::atomic<uint32_t> framesShown{0}, framesPrepared{0}, blocksConverted{0};
  std::atomic<uint32_t> closePosts{0}, steerPosts{0};
  std::atomic<bool> skipUnseen{false};
  mutable std::mutex frameLock;
  mutable std::vector<uint16_t> frame;
  // The screen whose last frame the captured frame still lacks (its Present
  // left it undrawn); drawn and copied when the frame is read.
  mutable CScreen* owedBy = nullptr;
  void CatchUpLocked() const;
};
