// The display on SDL2: a renderer and a 640x480 streaming texture stand in
// for the visible and the drawing surface. The game thread converts a frame's
// dirty blocks into a staging frame of the texture's format and asks the
// main thread to show it; the main thread uploads it and presents (with the
// display's refresh in full screen). Full screen is desktop full screen with
// the picture scaled to fit and its 4:3 shape kept; a window shows it at a
// whole scale.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CImage;

// The creation steps, each with the text its failure shows.
enum class EDisplayStep {
  None = 0,
  AccessLevel,     // windowed or full-screen access of the window
  DisplayMode,     // the desktop mode the picture is shown in (full screen)
  FrontSurface,    // the renderer
  Clipper,         // the renderer's clip to the picture (windowed)
  DrawingSurface,  // the streaming texture (windowed)
  AttachedSurface, // the streaming texture (full screen)
};
const char* DisplayStepFailureText(EDisplayStep step);

struct SPictureRect {
  int x = 0, y = 0, w = 640, h = 480;
};
// Where a 640x480 picture lies in an area: the largest size with its 4:3
// shape that fits, centred.
SPictureRect FitPicture(int areaWidth, int areaHeight);

class CSdlDisplay {
public:
  CSdlDisplay();
  ~CSdlDisplay();
  CSdlDisplay(const CSdlDisplay&) = delete;
  CSdlDisplay& operator=(const CSdlDisplay&) = delete;

  // Main thread, with the display lock held. Creates the objects for the
  // mode (bWindowed); on failure releases what it made and returns the step.
  EDisplayStep DisplayInit(SDL_Window* window);
  void DisplayRelease();
  bool Ready() const { return renderer_ != nullptr; }
  // The display format code of the staging frame.
  uint32_t Format() const { return format_; }

  // Game thread (the two frame steps), with the display lock held.
  bool PrepareFrame();
  void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask);

  // Main thread: uploads the staging frame if a new one waits and its
  // refresh has come, and presents. force presents the last picture again
  // (an exposed window) at once.
  void Present(bool force);
  // Main thread: milliseconds until a waiting frame is due (0: now), -1 when
  // none waits. The event loop waits no longer than this.
  int MillisecondsToNextPresent() const;
  // Main thread: where the picture lies in window coordinates.
  SPictureRect WindowPicture() const;

  // The display's refresh rate (60 when SDL reports none) and whether the
  // renderer waits for it itself.
  double RefreshHz() const { return refreshHz_; }
  bool Vsync() const { return vsync_; }

  // The staging frame as a PNG (F12).
  bool SaveScreenshot(const std::string& path);

  // Called on the game thread when a frame waits to be shown (the main
  // thread is woken through it).
  std::function<void()> onFrameReady;
  // A window presents at most once per display refresh; false presents
  // every frame the game hands over (kept for the benchmark's comparison).
  bool paceWindow = true;
  // The clock the pacing reads (tests set their own).
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  // Tests: the step that fails on purpose at the next Init.
  EDisplayStep failAt = EDisplayStep::None;
  // Frames presented (tests and statistics).
  std::atomic<uint32_t> framesPresented{0};
  // Frames handed over while no surfaces existed: must stay 0 (the display
  // lock keeps a rebuild out of a frame).
  std::atomic<uint32_t> framesWithoutSurfaces{0};

private:
  bool Step(EDisplayStep step, bool ok);
  // The last frame reached the screen (or never will): full screen may go on.
  void EndFlight();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool fullScreen_ = false;
  uint32_t format_ = 0;
  double refreshHz_ = 60;
  bool vsync_ = false;

  std::mutex stagingLock;  // the staging frame: game thread writes, main thread uploads
  std::vector<uint8_t> staging_;
  int stagingPitch_ = 0;
  std::atomic<bool> framePending_{false};  // a frame waits for its upload
  // Main thread: the refresh grid the window presents on, so that frames the
  // game makes faster than the display shows are dropped, not queued.
  std::chrono::steady_clock::time_point nextPresent_{};
  // The same point for the game thread: a frame made before it is not
  // converted (it would be overwritten unseen); its dirty blocks are owed
  // to the next frame that is.
  std::atomic<std::chrono::steady_clock::rep> nextPresentTicks_{0};
  uint32_t owed_[480] = {};  // game thread, under the display lock
  std::atomic<bool> inFlight_{false};      // full screen: a frame waits for its refresh
  std::mutex flightLock;
  std::condition_variable flightDone;
};
