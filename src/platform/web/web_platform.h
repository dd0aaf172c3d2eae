// The browser shell: one thread, the browser's. The game's loop runs on it and
// gives the browser its turn at every sleep (Asyncify unwinds the game's
// stack while the page handles its events and paints). The loading thread is
// a fiber that takes turns with the game at their sleeps, on the real clock.
// Window, keys, mouse, game pads, audio and the display come from the SDL
// platform's parts over SDL's browser backend.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_gamepad.h"

class CWebPlatform : public CPlatform {
public:
  CWebPlatform();
  ~CWebPlatform() override;

  // Canvas, display, then the game on this thread until it ends. Returns the
  // exit code (0).
  int Run();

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
  struct SFibers;
  bool Open();
  // Handles what the page sent since the last turn.
  void Pump();
  void HandleEvent(const SDL_Event& event);
  void SetActive(bool focused, bool visible);
  void MouseMovedTo(int windowX, int windowY);
  void MouseMovedBy(int windowDx, int windowDy);
  // Gives the browser its turn for about ms milliseconds; a frame waiting to
  // be shown waits for the display's next refresh instead.
  void YieldToBrowser(uint32_t ms);
  void Wait(uint32_t untilMs);
  void ReportForm();

  SDL_Window* window_ = nullptr;
  CSdlDisplay display_;
  CSdlGamepads pads_;
  SFibers* fibers_ = nullptr;
  double start_ = 0;
  bool framePending_ = false;
  bool steerPending_ = false;
  bool focused_ = true, visible_ = true;
  uint32_t pressedVk_[SDL_NUM_SCANCODES] = {};
  int cursorX_ = 320, cursorY_ = 240;
  double lastYield_ = 0;
  std::string form_;
  bool firstMenuFrame_ = false;
};
