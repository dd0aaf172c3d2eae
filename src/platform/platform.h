// The seam between the game and the machine it runs on. Everything above it
// (core/, resources/, graphics/, effects/, audio/, hints/, game/, menus/) runs
// the same under the SDL platform, the headless one and the tests. It is
// plain C++ but for one library call: audio/mixer.cpp decodes and resamples
// WAV files with SDL's loader, which opens no device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CImage;

// A thread of the game (game thread, loading thread). Joined by Join or the
// destructor.
class CGameThread {
public:
  CGameThread();
  explicit CGameThread(std::function<void()> body);
  ~CGameThread();
  CGameThread(CGameThread&&) noexcept;
  CGameThread& operator=(CGameThread&&) noexcept;
  void Join();
  bool Joinable() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CScreen;

class CPlatform {
public:
  virtual ~CPlatform() = default;

  // Milliseconds since the process started (monotonic wall clock).
  virtual uint32_t Clock() = 0;
  // Sleep(0) yields the processor once.
  virtual void Sleep(uint32_t ms) = 0;

  // The two frame steps of the display. PrepareFrame is called with the
  // display lock held and returns false when the frame must be skipped;
  // ShowFrame converts the dirty 20-pixel blocks of the back buffer (one
  // redraw word per row, bit 31 = pixels 0..19) and shows the frame.
  virtual bool PrepareFrame() = 0;
  virtual void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) = 0;
  // A display that nobody looks at may let the screen leave a frame undrawn
  // (false); FrameSkipped then stands for ShowFrame, and the display asks the
  // screen for the picture if it ever needs it (see CScreen::DrawOwedFrame).
  virtual bool FrameWanted(const CScreen&) { return true; }
  virtual void FrameSkipped(CScreen&, const uint32_t* /*redrawMask*/) {}
  // A screen is being destroyed: the display forgets any frame it owes.
  virtual void ScreenGone(CScreen&) {}

  // Messages from the game thread to the main thread.
  virtual void PostClose() = 0;  // the game ended on its own: close the window
  virtual void PostSteer() = 0;  // one play frame: run the mouse joystick

  // Cursor in 640x480 client pixels, whatever the window's scale.
  virtual bool IsForeground() = 0;
  virtual void GetCursorPos(int& x, int& y) = 0;
  virtual void SetCursorPos(int x, int y) = 0;

  // The loading thread, started and joined by the game thread. In real time
  // the two simply run side by side; a virtual clock takes them in turns,
  // one sleep at a time, so that a run repeats exactly.
  virtual CGameThread StartHelperThread(std::function<void()> body);
  virtual void JoinHelperThread(CGameThread& thread);
};

// The platform in use. Until one is installed a headless platform serves
// (virtual clock, frames captured), which is what tests and tools want.
CPlatform& Platform();
// Installs a platform (not owned); null returns to the default headless one.
void SetPlatform(CPlatform* platform);

// Shortcuts used all over the game code.
inline uint32_t PlatformClock() { return Platform().Clock(); }
inline void PlatformSleep(uint32_t ms) { Platform().Sleep(ms); }

