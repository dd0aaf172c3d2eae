#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "graphics/image.h"
#include "graphics/pixels.h"
#include "graphics/screen.h"

CHeadlessPlatform::CHeadlessPlatform() : frame(SCREEN_WIDTH * SCREEN_HEIGHT, 0xFFFF) {}

uint32_t CHeadlessPlatform::Clock() { return clock.load(std::memory_order_relaxed); }

void CHeadlessPlatform::Sleep(uint32_t ms) {
  // Virtual time: sleeping moves the clock and gives the processor to no one.
  // A loading thread gets its turn through SleepInTurn, which blocks the
  // caller and wakes the other at once; a yield here would only hand the
  // processor to whatever else the machine runs, so that a headless run
  // would crawl on a busy machine.
  if (!ms) return;
  if (SleepInTurn(ms)) return;
  clock.fetch_add(ms, std::memory_order_relaxed);
}

bool CHeadlessPlatform::SleepInTurn(uint32_t ms) {
  std::unique_lock<std::mutex> guard(turnLock);
  if (!helperActive) return false;
  std::thread::id self = std::this_thread::get_id();
  STurnTaker* me = self == driver.id ? &driver : self == helper.id ? &helper : nullptr;
  if (!me) return false;
  STurnTaker* other = me == &driver ? &helper : &driver;
  me->wake = clock.load(std::memory_order_relaxed) + ms;
  // At clock 100 the driver sleeps 20 while the helper is due at 110: the helper goes first and
  // the driver waits for 120. Were the helper due at 120 too, the driver would go straight on.
  bool otherFirst = other->state == ETurn::Sleeping &&
                    (other->wake < me->wake || (other->wake == me->wake && other == &driver));
  // The other is due later, or is Joining or Done and has no claim on the clock, so this thread
  // keeps its turn.
  if (!otherFirst) {
    clock.store(me->wake, std::memory_order_relaxed);
    return true;
  }
  // Whoever wakes this thread sets the clock to its wake time first.
  me->state = ETurn::Sleeping;
  clock.store(other->wake, std::memory_order_relaxed);
  other->state = ETurn::Running;
  turnWake.notify_all();
  // Both threads wait on the same condition variable, so each must test its own state after a
  // wake-up.
  turnWake.wait(guard, [me] { return me->state == ETurn::Running; });
  return true;
}

bool CHeadlessPlatform::HelperRunning() {
  std::lock_guard<std::mutex> guard(turnLock);
  return helperActive;
}

// Runs on the helper thread after its body. A sleeping driver has to be woken here, since no later
// sleep of the helper would do it; a joining one wakes to find Done.
void CHeadlessPlatform::HelperFinished() {
  std::lock_guard<std::mutex> guard(turnLock);
  helper.state = ETurn::Done;
  if (driver.state == ETurn::Sleeping) {
    clock.store(driver.wake, std::memory_order_relaxed);
    driver.state = ETurn::Running;
  }
  turnWake.notify_all();
}

CGameThread CHeadlessPlatform::StartHelperThread(std::function<void()> body) {
  // Held until the wait below releases it, so the new thread cannot see the records half set.
  std::unique_lock<std::mutex> guard(turnLock);
  helperActive = true;
  driver.id = std::this_thread::get_id();
  helper = STurnTaker();
  helper.state = ETurn::Sleeping;
  CGameThread thread([this, body = std::move(body)] {
    {
      std::unique_lock<std::mutex> turn(turnLock);
      helper.id = std::this_thread::get_id();
      turnWake.wait(turn, [this] { return helper.state == ETurn::Running; });
    }
    body();
    HelperFinished();
  });
  // The helper goes first, up to its first sleep; then the game thread
  // goes on at the same time (a tie goes to the game thread).
  driver.state = ETurn::Sleeping;
  // Due at once: if the helper starts at 500 and sleeps 10, the driver's 500 comes before 510 and
  // it goes on with the clock still at 500.
  driver.wake = clock.load(std::memory_order_relaxed);
  helper.state = ETurn::Running;
  turnWake.notify_all();
  turnWake.wait(guard, [this] { return driver.state == ETurn::Running; });
  return thread;
}

void CHeadlessPlatform::JoinHelperThread(CGameThread& thread) {
  {
    std::unique_lock<std::mutex> guard(turnLock);
    if (helperActive) {
      // The game thread waits outside the clock: the helper's sleeps alone move it now.
      driver.state = ETurn::Joining;
      // If the helper is not asleep here it is already Done, as the two never run together, and
      // the wait below ends at once.
      if (helper.state == ETurn::Sleeping) {
        clock.store(helper.wake, std::memory_order_relaxed);
        helper.state = ETurn::Running;
        turnWake.notify_all();
      }
      turnWake.wait(guard, [this] { return helper.state == ETurn::Done; });
      helperActive = false;
      driver = STurnTaker();
      helper = STurnTaker();
    }
  }
  thread.Join();
}

bool CHeadlessPlatform::PrepareFrame() {
  // Counts refused frames too, so this can run ahead of framesShown.
  framesPrepared.fetch_add(1);
  return prepareResult.load();
}

void CHeadlessPlatform::ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) {
  uint32_t blocks;
  {
    // The captured frame is an RGB565 surface: dirty blocks are a plain copy.
    std::lock_guard<std::mutex> guard(frameLock);
    owedBy = nullptr;
    blocks = ConvertDirtyBlocks(frame.data(), SCREEN_WIDTH * 2, DISPLAY_FORMAT_RGB565, backBuffer, redrawMask);
  }
  CountConvertedBlocks(blocks);
  blocksConverted.fetch_add(blocks);
  framesShown.fetch_add(1);
}

bool CHeadlessPlatform::FrameWanted(const CScreen&) { return !skipUnseen.load() || CaptureNear(); }

void CHeadlessPlatform::FrameSkipped(CScreen& screen, const uint32_t* redrawMask) {
  // Counted as ShowFrame counts, so that the statistics do not change.
  uint32_t blocks = 0;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) blocks += static_cast<uint32_t>(__builtin_popcount(redrawMask[y]));
  {
    std::lock_guard<std::mutex> guard(frameLock);
    owedBy = &screen;
  }
  CountConvertedBlocks(blocks);
  blocksConverted.fetch_add(blocks);
  framesShown.fetch_add(1);
}

void CHeadlessPlatform::ScreenGone(CScreen& screen) {
  std::lock_guard<std::mutex> guard(frameLock);
  if (owedBy == &screen) owedBy = nullptr;
}

void CHeadlessPlatform::PostClose() { closePosts.fetch_add(1); }
void CHeadlessPlatform::PostSteer() { steerPosts.fetch_add(1); }
bool CHeadlessPlatform::IsForeground() { return foreground.load(); }

void CHeadlessPlatform::GetCursorPos(int& x, int& y) {
  x = cursorX.load();
  y = cursorY.load();
}

void CHeadlessPlatform::SetCursorPos(int x, int y) {
  cursorX.store(x);
  cursorY.store(y);
}

// Moves the clock alone: a sleeping turn-taker keeps its wake time and is not woken.
void CHeadlessPlatform::SetClock(uint32_t ms) { clock.store(ms); }
void CHeadlessPlatform::Advance(uint32_t ms) { clock.fetch_add(ms); }
void CHeadlessPlatform::SetForeground(bool f) { foreground.store(f); }
void CHeadlessPlatform::SetPrepareResult(bool ok) { prepareResult.store(ok); }

void CHeadlessPlatform::CatchUpLocked() const {
  if (!owedBy) return;
  // The frame left undrawn, drawn now from the sprites as they were (nothing
  // has run on the screen since) and copied whole, as it would have been.
  CScreen* screen = owedBy;
  owedBy = nullptr;
  screen->DrawOwedFrame();
  uint32_t all[SCREEN_HEIGHT];
  std::fill(std::begin(all), std::end(all), 0xFFFFFFFFu);
  ConvertDirtyBlocks(frame.data(), SCREEN_WIDTH * 2, DISPLAY_FORMAT_RGB565, screen->GetBackBuffer(), all);
}

std::vector<uint16_t> CHeadlessPlatform::Frame() const {
  std::lock_guard<std::mutex> guard(frameLock);
  CatchUpLocked();
  return frame;
}

uint16_t CHeadlessPlatform::FramePixel(int x, int y) const {
  std::lock_guard<std::mutex> guard(frameLock);
  CatchUpLocked();
  return frame[y * SCREEN_WIDTH + x];
}
