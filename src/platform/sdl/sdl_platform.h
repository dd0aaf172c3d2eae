// The window shell on SDL2: the main thread owns the window and the event
// loop and does nothing else; the game thread runs GameThreadProc. Window
// events become the shared flags and the key state; the game thread's close
// and steering requests arrive as events of our own.
//
// A recorded or replayed game (--record, --replay) runs on the clock of a
// scripted platform held to the wall clock: the window's input is fed to it
// and reaches the game only at its sleeps, each event written down with the
// time it was given at, so that the game can be played again frame for
// frame, in a window or headless.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_gamepad.h"

class CInputRecorder;
class CScriptedPlatform;

// Names the process to the desktop (the window's class and application id,
// which match the desktop entry and its icon) unless the environment already
// does. Call before any SDL part starts a thread.
void SetSdlDesktopIdentity();

// A message box titled "Zandrel" with no window behind it (the game could not
// start); nothing when no display can show one.
void ShowSdlErrorBox(const char* text);

struct SSdlOptions {
  int scale = 0;  // window scale; 0: the largest whole scale that fits
  // --record: the game's input is written here (not owned).
  CInputRecorder* recorder = nullptr;
  // --replay: the recording's events; the window's own input is not heard.
  const std::vector<SScriptEvent>* replay = nullptr;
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
  // A recorded or replayed game's clock and input; null otherwise.
  CScriptedPlatform* Timeline() { return timeline_.get(); }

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
  CGameThread StartHelperThread(std::function<void()> body) override;
  void JoinHelperThread(CGameThread& thread) override;

private:
  // The event loop's handlers, one a kind of event.
  void HandleOwnEvent(uint32_t kind);  // the messages the game thread posts
  void HandleWindowEvent(const SDL_WindowEvent& w);
  void HandleKeyDown(const SDL_KeyboardEvent& k);
  void HandleKeyUp(const SDL_KeyboardEvent& k);
  void HandleMouseButton(const SDL_MouseButtonEvent& b);
  void ShowDisplayError(const char* text);
  void PostOwnEvent(uint32_t type);
  void MouseMovedTo(int windowX, int windowY);
  // The pointer left the window: its desktop place mapped to client pixels.
  void TrackPointerOutside();
  void WarpCursor();
  void UpdateCursorShape();
  void SaveScreenshot();
  // The player closes the window (its close box, Alt+F4, the session's end).
  void PlayerClose();
  // Display rebuild of the toggle; false when it failed (the program ends).
  bool RebuildDisplay();
  // Live input of a recorded game.
  void Feed(const SScriptEvent& event);
  void FeedCursor();
  // The game thread at a point of its clock: rebuilds the display it waits for.
  void AtDeliveryPoint();

  std::thread::id mainThread_;
  bool signalsInstalled_ = false;
  struct sigaction oldSignals_[3] = {};
  SDL_Window* window_ = nullptr;
  bool windowGone_ = false;
  bool videoStarted_ = false;
  CSdlDisplay display_;
  CSdlGamepads pads_;
  CGameThread game_;
  uint32_t eventBase_ = 0;  // our event types: close, steer, frame, warp, toggle
  bool havePosition_ = false;
  int windowX_ = 0, windowY_ = 0;
  int cursorShown_ = -1;
  bool pointerInside_ = true;
  bool focused_ = false, minimised_ = false;
  uint32_t pressedVk_[SDL_NUM_SCANCODES] = {};
  std::atomic<bool> foreground_{false};
  std::atomic<int> cursorX_{320}, cursorY_{240};  // the pointer, in client pixels
  std::atomic<int> warpX_{320}, warpY_{240};      // where the game put it last
  std::atomic<bool> warpPending_{false};

  // A recorded or replayed game.
  std::unique_ptr<CScriptedPlatform> timeline_;
  bool recording_ = false;
  std::atomic<bool> gameEnded_{false};
  bool closeFed_ = false;
  int fedX_ = 320, fedY_ = 240;
  // The display toggle waits for the game thread to stand at a point of its
  // clock, so that the game never sees it.
  std::mutex toggleLock_;
  std::condition_variable toggleWake_;
  bool toggleWanted_ = false, toggleRunning_ = false, toggleCancelled_ = false;
};
