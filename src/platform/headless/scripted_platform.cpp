#include "platform/headless/scripted_platform.h"

#include <algorithm>
#include <cstdio>

#include "core/game_thread.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/screen.h"
#include "platform/input.h"
#include "platform/png.h"

void CScriptedPlatform::SetScript(std::vector<SScriptEvent> events) {
  std::lock_guard<std::mutex> guard(scriptLock);
  events_ = std::move(events);
  std::stable_sort(events_.begin(), events_.end(),
                   [](const SScriptEvent& a, const SScriptEvent& b) { return a.time < b.time; });
  nextEvent_ = 0;
}

void CScriptedPlatform::AddScreenshot(uint32_t ms, const std::string& path) {
  std::lock_guard<std::mutex> guard(scriptLock);
  shots_.push_back({ms, path});
}

void CScriptedPlatform::Sleep(uint32_t ms) {
  CHeadlessPlatform::Sleep(ms);
  DeliverDue(Clock());
}

void CScriptedPlatform::DeliverDue(uint32_t now) {
  std::lock_guard<std::mutex> guard(scriptLock);
  // Captures first: a capture at t shows the frame from before the events at t.
  for (SShot& shot : shots_) {
    if (shot.done || shot.time >= now) continue;
    shot.done = true;
    std::vector<uint16_t> frame = Frame();
    SRgbPicture picture = PictureFromRgb565(frame.data(), SCREEN_WIDTH * 2, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!WritePng(shot.path, picture)) {
      ++failedShots_;
      std::fprintf(stderr, "zandrel: screenshot at %u ms not written: %s\n", shot.time, shot.path.c_str());
    }
  }
  while (nextEvent_ < events_.size() && events_[nextEvent_].time <= now) {
    const SScriptEvent& e = events_[nextEvent_++];
    switch (e.action) {
      case EScriptAction::Key:
        OnKey(e.code, e.down);
        break;
      case EScriptAction::Mouse:
        SetCursorPos(e.x, e.y);
        break;
      case EScriptAction::LeftButton:
        OnLeftButton(e.down);
        break;
      case EScriptAction::RightButton:
        OnRightButton(e.down);
        break;
      case EScriptAction::Focus:
        SetForeground(e.down);
        OnActivateApp(e.down);
        break;
      case EScriptAction::Close:
        // As the window's destruction does first: every game loop sees it
        // at its next check, at this very point of virtual time.
        bQuit.store(true);
        RequestClose();
        break;
    }
  }
}

void CScriptedPlatform::PostClose() {
  CHeadlessPlatform::PostClose();
  RequestClose();
}

void CScriptedPlatform::PostSteer() {
  CHeadlessPlatform::PostSteer();
  int x = 0, y = 0;
  GetCursorPos(x, y);
  OnSteer(x, y);
}

void CScriptedPlatform::RequestClose() {
  std::lock_guard<std::mutex> guard(closeLock);
  closeRequested_ = true;
  closeWake.notify_all();
}

void CScriptedPlatform::WaitForClose() {
  std::unique_lock<std::mutex> guard(closeLock);
  closeWake.wait(guard, [this] { return closeRequested_; });
}

bool CScriptedPlatform::CloseRequested() const {
  std::lock_guard<std::mutex> guard(closeLock);
  return closeRequested_;
}

int CScriptedPlatform::ReportMissedScreenshots() {
  std::lock_guard<std::mutex> guard(scriptLock);
  int missed = 0;
  for (const SShot& shot : shots_) {
    if (shot.done) continue;
    ++missed;
    std::fprintf(stderr, "zandrel: screenshot at %u ms not taken: the run ended at %u ms\n", shot.time,
                 Clock());
  }
  return missed;
}

int CScriptedPlatform::FailedScreenshots() {
  std::lock_guard<std::mutex> guard(scriptLock);
  return failedShots_;
}

void RunGameUntilClosed(CPlatform& platform, const std::function<void()>& waitForClose) {
  SetPlatform(&platform);
  // No window: the picture is always "shown" and the application active.
  bAppActive.store(1);
  bDisplayReady.store(1);
  {
    CGameThread game([] { GameThreadProc(nullptr); });
    waitForClose();
    bQuit.store(true);
    game.Join();
  }
  bDisplayReady.store(0);
  LogMessage("WM_DESTROY");
}

int RunHeadless(const SHeadlessOptions& options) {
  CScriptedPlatform platform;
  platform.SetScript(options.script);
  for (const auto& [ms, path] : options.screenshots) platform.AddScreenshot(ms, path);
  RunGameUntilClosed(platform, [&platform] { platform.WaitForClose(); });
  int failures = platform.ReportMissedScreenshots() + platform.FailedScreenshots();
  SetPlatform(nullptr);
  return failures ? 1 : 0;
}
