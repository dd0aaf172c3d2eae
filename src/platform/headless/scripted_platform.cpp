/*
 * Drives a game from its own sleeps. Sleep runs the base class's sleep, then DeliverDue takes the
 * captures now due and applies script events first and waiting live input after them, with
 * ApplyLocked telling the recorder before it acts. Event and capture lists are shared under
 * scriptLock, while a close request has its own lock and condition variable, so WaitForClose can
 * block without holding up input. RunGameUntilClosed wraps a game thread round such a wait;
 * RunHeadless prepares script, recorder and captures before it and counts lost captures
 * afterwards.
 */
#include "platform/headless/scripted_platform.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "audio/audio_output.h"
#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/png.h"
#include "graphics/screen.h"
#include "platform/headless/recording.h"

void CScriptedPlatform::SetScript(std::vector<SScriptEvent> events) {
  std::lock_guard<std::mutex> guard(scriptLock);
  events_ = std::move(events);
  // The sort is stable so that events of the same millisecond, such as a key going down and up,
  // keep their script order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const SScriptEvent& a, const SScriptEvent& b) { return a.time < b.time; });
  nextEvent_ = 0;
}

void CScriptedPlatform::AddScreenshot(uint32_t ms, const std::string& path) {
  std::lock_guard<std::mutex> guard(scriptLock);
  shots_.push_back({ms, path});
}

void CScriptedPlatform::SetRecorder(CInputRecorder* recorder) {
  std::lock_guard<std::mutex> guard(scriptLock);
  recorder_ = recorder;
}

void CScriptedPlatform::Feed(const SScriptEvent& event) {
  std::lock_guard<std::mutex> guard(scriptLock);
  // Only the newest waiting entry may be replaced, which keeps moves in order with clicks: move A,
  // move B, button, move C leaves B, button, C.
  if (event.action == EScriptAction::Mouse && !live_.empty() && live_.back().action == EScriptAction::Mouse)
    live_.back() = event;
  else
    live_.push_back(event);
}

void CScriptedPlatform::SetRealTime(bool catchUp) {
  std::lock_guard<std::mutex> guard(scriptLock);
  realTime_ = true;
  catchUp_ = catchUp;
  // Wall time and game clock are read as a pair, and WallClock counts on from it: a start at clock
  // 2000 with 350 ms elapsed gives 2350.
  wallStart_ = std::chrono::steady_clock::now();
  clockAtWallStart_ = Clock();
}

uint32_t CScriptedPlatform::WallClock() const {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart_);
  return clockAtWallStart_ + static_cast<uint32_t>(elapsed.count());
}

void CScriptedPlatform::Sleep(uint32_t ms) {
  CHeadlessPlatform::Sleep(ms);
  // A point of the run is named by its clock only where the clock has moved
  // past every earlier sleep: live input waits for such a point.
  bool fresh, catchUp;
  {
    std::lock_guard<std::mutex> guard(scriptLock);
    uint32_t now = Clock();
    // A sleep that leaves the clock where it was is not fresh: script events still go out, but
    // live input stays queued.
    fresh = !anySleep_ || now > lastSleepClock_;
    catchUp = fresh && realTime_ && catchUp_;
  }
  if (catchUp && !HelperRunning()) {
    // The turns of a loading thread keep to virtual time; after it the clock
    // follows the wall clock, jumping when the game fell behind.
    uint32_t wall = WallClock(), now = Clock();
    // With the clock at 1000, a wall clock of 1004 is tolerated, while 1005 makes a skip of 5.
    if (wall > now + SKIP_TOLERANCE_MS) {
      SScriptEvent skip;
      skip.action = EScriptAction::Skip;
      skip.code = wall - now;
      std::lock_guard<std::mutex> guard(scriptLock);
      // The skip goes ahead of waiting live input, so that this input is stamped with the clock
      // after the jump.
      live_.push_front(skip);
    }
  }
  DeliverDue(fresh);
  bool realTime;
  {
    std::lock_guard<std::mutex> guard(scriptLock);
    anySleep_ = true;
    // Read again after delivery, since a skip may have moved the clock; the next fresh point must
    // lie beyond the jump too.
    lastSleepClock_ = Clock();
    realTime = realTime_;
  }
  if (fresh) {
    // Sounds play out by this clock: an output with a device of its own is
    // fed here, at points every run of the same input shares.
    if (CAudioOutput* output = AudioOutput()) output->Service();
    if (onDeliveryPoint) onDeliveryPoint();
  }
  if (realTime) {
    uint32_t now = Clock(), wall = WallClock();
    // No lock is held during the real wait, so other threads can go on feeding input.
    if (now > wall) std::this_thread::sleep_for(std::chrono::milliseconds(now - wall));
  }
}

bool CScriptedPlatform::CaptureNear() {
  std::lock_guard<std::mutex> guard(scriptLock);
  uint32_t now = Clock();
  // At clock 5000 a waiting capture at 5999 counts as near and one at 6000 does not.
  for (const SShot& shot : shots_)
    if (!shot.done && shot.time < now + CAPTURE_HORIZON_MS) return true;
  return false;
}

void CScriptedPlatform::TakeShotsLocked(uint32_t now) {
  // A capture at t shows the frame from before the events at t.
  for (SShot& shot : shots_) {
    // The comparison is strict: a capture at 500 still waits while the clock reads 500 and is
    // taken at the first check that finds 501 or more.
    if (shot.done || shot.time >= now) continue;
    // Marked before the write, so a failed file is counted once, is not tried again and does not
    // also appear as missed.
    shot.done = true;
    std::vector<uint16_t> frame = Frame();
    SRgbPicture picture = PictureFromRgb565(frame.data(), SCREEN_WIDTH * 2, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!WritePng(shot.path, picture)) {
      ++failedShots_;
      std::fprintf(stderr, "zandrel: screenshot at %u ms not written: %s\n", shot.time, shot.path.c_str());
    }
  }
}

void CScriptedPlatform::DeliverDue(bool fresh) {
  std::lock_guard<std::mutex> guard(scriptLock);
  for (;;) {
    // The clock is read anew on each turn because a skip advances it; captures and script events
    // it jumped over then come before the remaining live input.
    uint32_t now = Clock();
    TakeShotsLocked(now);
    if (nextEvent_ < events_.size() && events_[nextEvent_].time <= now) {
      SScriptEvent e = events_[nextEvent_++];
      ApplyLocked(e);
    } else if (fresh && !live_.empty()) {
      SScriptEvent e = live_.front();
      live_.pop_front();
      ApplyLocked(e);
    } else {
      break;
    }
  }
}

void CScriptedPlatform::ApplyLocked(const SScriptEvent& e) {
  // Recorded before it is applied: a skip of 30 at clock 1000 must be stamped 1000, where playback
  // has to repeat it, not 1030.
  if (recorder_) recorder_->Record(Clock(), e);
  switch (e.action) {
    case EScriptAction::Key:
      OnKey(e.code, e.down);
      break;
    case EScriptAction::Mouse:
      CHeadlessPlatform::SetCursorPos(e.x, e.y);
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
    case EScriptAction::Pad:
      OnPadKey(e.code, e.down);
      break;
    case EScriptAction::Skip:
      Advance(e.code);
      break;
    case EScriptAction::Close:
      // As the window's destruction does first: every game loop sees it
      // at its next check, at this very point of virtual time.
      bQuit.store(true);
      // This takes closeLock while scriptLock is held. Code that holds closeLock must therefore
      // not go on to take scriptLock.
      RequestClose();
      break;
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
  // The flag stays set, so a close requested before WaitForClose begins is not lost.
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
    // Captures whose write failed are marked done and skipped here, so this count and
    // FailedScreenshots can be added without counting one twice.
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
    // The flag must be set before the join, as the close may have come from PostClose, which does
    // not set it.
    bQuit.store(true);
    game.Join();
  }
  bDisplayReady.store(0);
  LogMessage("WM_DESTROY");
}

int RunHeadless(const SHeadlessOptions& options) {
  CScriptedPlatform platform;
  platform.SetScript(options.script);
  platform.SetRecorder(options.recorder);
  platform.SetSkipUnseenFrames(!options.drawEveryFrame);
  for (const auto& [ms, path] : options.screenshots) platform.AddScreenshot(ms, path);
  RunGameUntilClosed(platform, [&platform] { platform.WaitForClose(); });
  platform.SetRecorder(nullptr);
  int failures = platform.ReportMissedScreenshots() + platform.FailedScreenshots();
  // The platform is a local object, so it is uninstalled before it goes out of scope.
  SetPlatform(nullptr);
  return failures ? 1 : 0;
}
