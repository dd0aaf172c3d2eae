// The window shell on SDL2: the main thread owns the window and the event
// loop and does nothing else; the game thread runs GameThreadProc. Window
// events become the shared flags and the key state; the game thread's close
// and steering requests arrive as events of our own.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_gamepad.h"

struct SSdlOptions {
  int scale = 0;  // window scale; 0: the largest whole scale that fits
};

class CSdlPlatform : public CPlatform {
public:
  CSdlPlatform();
  ~CSdlPlatform() override;

  // Everything after the single-instance check: window, display, game
  // thread, event loop. Returns the process's exit code (0).
  int Run(const SSdlOptions& options);

  // The steps of Run, for tests.
  // Window and display; false when either failed (the display's failure has
  // been shown and the window closed).
  bool Open(const SSdlOptions& options);
  void StartGame();
  // Waits for events (at most timeoutMs) and handles all that arrived.
  void Pump(int timeoutMs);
  void HandleEvent(const SDL_Event& event);
  // Alt+Enter: full screen to window and back.
  void ToggleDisplay();
  // The window's destruction: bQuit, wait for the game thread, release the
  // display, "WM_DESTROY". Does nothing the second time.
  void Close();
  bool WindowGone() const { return windowGone_; }
  SDL_Window* Window() const { return window_; }
  CSdlDisplay& Display() { return display_; }
  CSdlGamepads& Gamepads() { return pads_; }

  // Shows a failure to the player: a message box titled "Zandrel" (and a
  // line on stderr). Tests replace it.
  std::function<void(const char* text)> showMessage;
  // The pointer on the desktop in screen coordinates; false when the video
  // driver cannot tell. Tests replace it.
  std::function<bool(int& x, int& y)> globalPointer;
  // Tests: the window's creation fails.
  bool failWindowCreation = false;

  // CPlatform.
  uint32_t Clock() override;
  void Sleep(uint32_t ms) override;
  bool PrepareFrame() override;
  void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) override;
  void PostClose() override;
  void PostSteer() override;
  bool IsForeground() override;
  void GetCursorPos(int& x, int& y) override;
  void SetCursorPos(int x, int y) override;

private:
  void ShowDisplayError(const char* text);
  void PostOwnEvent(uint32_t type);
  void MouseMovedTo(int windowX, int windowY);
  // The pointer left the window: its desktop place mapped to client pixels.
  void TrackPointerOutside();
  void WarpCursor();
  void UpdateCursorShape();
  void SaveScreenshot();

  std::thread::id mainThread_;
  SDL_Window* window_ = nullptr;
  bool windowGone_ = false;
  bool videoStarted_ = false;
  CSdlDisplay display_;
  CSdlGamepads pads_;
  CGameThread game_;
  uint32_t eventBase_ = 0;  // our event types: close, steer, frame, warp
  bool havePosition_ = false;
  int windowX_ = 0, windowY_ = 0;
  int cursorShown_ = -1;
  bool pointerInside_ = true;
  uint32_t pressedVk_[SDL_NUM_SCANCODES] = {};
  std::atomic<bool> foreground_{false};
  std::atomic<int> cursorX_{320}, cursorY_{240};
  std::atomic<bool> warpPending_{false};
};
