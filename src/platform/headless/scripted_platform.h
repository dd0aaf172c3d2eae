// The headless platform of `--headless` runs: input from a timed script, the
// window's close, and PNG captures of the frame at given times. Script events
// and captures happen inside Sleep, when the virtual clock passes their time,
// so a run with the same script and seed repeats exactly.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/input_script.h"

class CScriptedPlatform : public CHeadlessPlatform {
public:
  void SetScript(std::vector<SScriptEvent> events);
  // Writes the frame shown last before the clock passes ms.
  void AddScreenshot(uint32_t ms, const std::string& path);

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

private:
  struct SShot {
    uint32_t time;
    std::string path;
    bool done = false;
  };
  void DeliverDue(uint32_t now);
  void RequestClose();

  std::mutex scriptLock;  // events and captures: the game and loading threads both sleep
  std::vector<SScriptEvent> events_;
  size_t nextEvent_ = 0;
  std::vector<SShot> shots_;
  int failedShots_ = 0;

  mutable std::mutex closeLock;
  std::condition_variable closeWake;
  bool closeRequested_ = false;
};

struct SHeadlessOptions {
  std::vector<SScriptEvent> script;
  std::vector<std::pair<uint32_t, std::string>> screenshots;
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
