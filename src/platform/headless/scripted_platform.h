// The headless platform of `--headless` runs: input from a timed script, the
// window's close, and PNG captures of the frame at given times. Script events
// and captures happen inside Sleep, when the virtual clock passes their time,
// so a run with the same script and seed repeats exactly.
//
// The same clock and delivery serve a recorded or replayed game in a window:
// the window's input is fed in live, reaches the game only at its sleeps and
// is written to the recorder with the time it was given at; the clock is held
// to the wall clock and, when the game falls behind, jumps ahead by a
// recorded skip.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/input_script.h"

class CInputRecorder;

class CScriptedPlatform : public CHeadlessPlatform {
public:
  void SetScript(std::vector<SScriptEvent> events);
  // Writes the frame shown last before the clock passes ms.
  void AddScreenshot(uint32_t ms, const std::string& path);
  // Every event the game receives goes to the recorder too (not owned; null
  // records nothing), stamped with the clock at which it was received.
  void SetRecorder(CInputRecorder* recorder);
  // Live input, from any thread. It reaches the game at the next sleep that
  // moves the clock past every earlier sleep, so that its time names exactly
  // one point of the run; a mouse move replaces one still waiting.
  void Feed(const SScriptEvent& event);
  // Holds the clock to the wall clock from now on: a sleep that would take
  // the clock past it waits in real time. With catchUp a clock left behind
  // by a slow frame jumps ahead (a skip event, recorded) by more than
  // SKIP_TOLERANCE_MS; without it the clock jumps only where the script says.
  void SetRealTime(bool catchUp);
  static constexpr uint32_t SKIP_TOLERANCE_MS = 4;
  // Runs on the sleeping thread after each delivery point, outside every
  // lock of the platform (the window rebuilds its display there).
  std::function<void()> onDeliveryPoint;

  void Sleep(uint32_t ms) override;
  void PostClose() override;
  // The play loop's steering request, answered at once with the cursor.
  void PostSteer() override;

  // The main thread's side: blocks until the game asked to close or the
  // script closed the window.
  void WaitForClose();
  bool CloseRequested() const;
  // Captures whose time the run never reached; each gets a line on stderr.
  int ReportMissedScreenshots();
  // Captures that could not be written.
  int FailedScreenshots();

  // Frames within this much of a capture still waiting are always drawn.
  static constexpr uint32_t CAPTURE_HORIZON_MS = 1000;

protected:
  bool CaptureNear() override;

private:
  struct SShot {
    uint32_t time;
    std::string path;
    bool done = false;
  };
  void DeliverDue(bool fresh);
  void TakeShotsLocked(uint32_t now);
  void ApplyLocked(const SScriptEvent& event);
  void RequestClose();
  uint32_t WallClock() const;

  std::mutex scriptLock;  // events and captures: the game and loading threads both sleep
  std::vector<SScriptEvent> events_;
  size_t nextEvent_ = 0;
  std::deque<SScriptEvent> live_;
  std::vector<SShot> shots_;
  int failedShots_ = 0;
  CInputRecorder* recorder_ = nullptr;
  bool anySleep_ = false;
  uint32_t lastSleepClock_ = 0;

  bool realTime_ = false;
  bool catchUp_ = false;
  std::chrono::steady_clock::time_point wallStart_;
  uint32_t clockAtWallStart_ = 0;

  mutable std::mutex closeLock;
  std::condition_variable closeWake;
  bool closeRequested_ = false;
};

struct SHeadlessOptions {
  std::vector<SScriptEvent> script;
  std::vector<std::pair<uint32_t, std::string>> screenshots;
  // Draw every frame, also those no capture will show (for comparisons).
  bool drawEveryFrame = false;
  CInputRecorder* recorder = nullptr;  // --record: what the game received
};

// The window shell's part of a headless run on any platform: installs it
// with the display ready and the application active, runs the game thread
// until waitForClose returns, then closes as the window does (bQuit, the
// wait for the game thread, the "WM_DESTROY" line). The platform stays
// installed.
void RunGameUntilClosed(CPlatform& platform, const std::function<void()>& waitForClose);

// The headless counterpart of the window shell: installs the scripted
// platform, runs the game thread, and on close sets bQuit, waits for the game
// thread and writes the "WM_DESTROY" line. Returns 0, or 1 when a capture was
// missed or not written.
int RunHeadless(const SHeadlessOptions& options);
