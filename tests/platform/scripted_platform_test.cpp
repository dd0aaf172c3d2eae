/*
 * Runs small game bodies through RunHeadless on a virtual clock and judges them by what they leave
 * behind: the frames in seen, the log lines and the PNG captures. SetGameMain installs the body
 * and the options carry the script and capture times. Each test must set runUntil before its run,
 * since the fixture resets the other shared globals but not that one.
 */
#include "platform/headless/scripted_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/png.h"
#include "graphics/screen.h"
#include "support/temp_dir.h"

namespace {

// What the test game bodies saw, per frame.
std::vector<std::pair<uint32_t, uint32_t>> seen;  // (clock, dwKeys)
std::atomic<uint32_t> runUntil{0};

// Presents a screen that turns red once Space was pressed, until the clock
// passes runUntil or the window closes.
void PresentingBody() {
  CScreen* screen = new CScreen;
  bool red = false;
  while (!bQuit.load() && PlatformClock() < runUntil.load()) {
    uint32_t keys = dwKeys.load();
    if (keys & KEY_FIRE) {
      // Clearing the bit consumes the press, while red stays set after Space is released. The
      // local keys still holds the bit, so seen records the press for this frame.
      dwKeys.fetch_and(~KEY_FIRE);
      red = true;
    }
    uint16_t colour = red ? 0xF800 : 0x001F;
    CImage& back = screen->GetBackBuffer();
    for (int y = 0; y < back.height; ++y) std::fill(back.Row16(y), back.Row16(y) + back.width, colour);
    // The keys were read before this frame's steering request, so its effect can show only in a
    // later entry.
    seen.emplace_back(PlatformClock(), keys);
    Platform().PostSteer();
    screen->Present();
  }
  delete screen;
}

class ScriptedRun : public ::testing::Test {
protected:
  void SetUp() override {
    ResetInputState();
    seen.clear();
    // A close leaves bQuit set, and a body that started with it set would end before its first
    // frame.
    bQuit.store(false);
  }
  void TearDown() override {
    SetGameMain(nullptr);
    ResetInputState();
    bQuit.store(false);
    bAppActive.store(0);
    bDisplayReady.store(0);
  }
  static std::vector<SScriptEvent> Script(const char* text) {
    std::vector<SScriptEvent> events;
    std::string error;
    // An ASSERT would not compile here, because it returns without a value.
    EXPECT_TRUE(ParseInputScript(text, events, error)) << error;
    return events;
  }
};

TEST_F(ScriptedRun, EventsArriveAtTheirTimeAndTheGameEndingClosesTheWindow) {
  CTempDir dir;
  runUntil.store(400);
  SetGameMain(PresentingBody);
  SHeadlessOptions options;
  options.script = Script("100 key left down\n150 key space down\n152 key space up\n300 key left up\n");
  // The captures stand on either side of the Space press at 150: 120 must still be blue and 200
  // already red.
  options.screenshots = {{120, dir.File("blue.png")}, {200, dir.File("red.png")}};
  CLogCapture log;
  EXPECT_EQ(RunHeadless(options), 0);
  EXPECT_EQ(log.Lines().back(), "\"WM_DESTROY\" : WM_DESTROY");
  EXPECT_EQ(log.Count("WM_DESTROY"), 1);
  EXPECT_TRUE(bQuit.load());  // set by the close

  ASSERT_FALSE(seen.empty());
  for (auto [clock, keys] : seen) {
    SCOPED_TRACE(clock);
    // Frames are 2 ms apart; an event at t is seen by the first frame at t or later.
    EXPECT_EQ((keys & KEY_LEFT) != 0, clock >= 100 && clock < 300);
  }
  SRgbPicture blue, red;
  ASSERT_TRUE(ReadPng(dir.File("blue.png"), blue));
  ASSERT_TRUE(ReadPng(dir.File("red.png"), red));
  EXPECT_EQ(blue.width, 640);
  EXPECT_EQ(blue.height, 480);
  // The full 5-bit blue of 0x001F is 31, which comes out as 31 * 8 = 248 (0xF8), not 255.
  EXPECT_EQ(std::vector<uint8_t>(blue.rgb.begin(), blue.rgb.begin() + 3), (std::vector<uint8_t>{0x00, 0x03, 0xF8}));
  EXPECT_EQ(std::vector<uint8_t>(red.rgb.end() - 3, red.rgb.end()), (std::vector<uint8_t>{0xF8, 0x00, 0x00}));
}

TEST_F(ScriptedRun, AScriptedCloseStopsTheGameAtThatTime) {
  // Set far beyond the script so that only the close at 250 can end the run.
  runUntil.store(1000000);
  SetGameMain(PresentingBody);
  SHeadlessOptions options;
  options.script = Script("250 close\n");
  CLogCapture log;
  EXPECT_EQ(RunHeadless(options), 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_LE(seen.back().first, 250u);
  EXPECT_GE(seen.back().first, 240u);
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
}

TEST_F(ScriptedRun, TheMouseSteersThroughTheSteeringRequest) {
  runUntil.store(300);
  SetGameMain([] {
    bMenuCursor.store(0);
    PresentingBody();
  });
  SHeadlessOptions options;
  options.script = Script("100 mouse 265 240\n200 mouse 500 10\n");
  EXPECT_EQ(RunHeadless(options), 0);
  bool heldLeft = false;
  for (auto [clock, keys] : seen)
    if (clock > 102 && clock < 200) heldLeft = heldLeft || (keys & KEY_LEFT);
  EXPECT_TRUE(heldLeft);
  // Leaving the box put the cursor back at the left edge, which holds on.
  EXPECT_EQ(seen.back().second & KEY_LEFT, KEY_LEFT);
}

TEST_F(ScriptedRun, FocusLossStopsPresentingUntilFocusReturns) {
  runUntil.store(600);
  SetGameMain(PresentingBody);
  SHeadlessOptions options;
  options.script = Script("100 focus off\n300 focus on\n");
  EXPECT_EQ(RunHeadless(options), 0);
  // While inactive Present only sleeps 10 ms: frames thin out.
  int inactive = 0, active = 0;
  for (auto [clock, keys] : seen) {
    if (clock > 110 && clock < 290) ++inactive;
    if (clock > 310 && clock < 490) ++active;
  }
  // At 10 ms a frame the 180 ms window holds at most 18 frames; at 2 ms the equally long active
  // one holds about 89. Both windows keep 10 ms away from the focus changes.
  EXPECT_LE(inactive, 19);
  EXPECT_GE(active, 80);
}

TEST_F(ScriptedRun, ACaptureTheRunNeverReachedFailsTheRun) {
  CTempDir dir;
  runUntil.store(100);
  SetGameMain(PresentingBody);
  SHeadlessOptions options;
  // The run ends at 100, so the capture at 50 is written and the one at 5000 is never due. The
  // missing one turns the result into 1 without costing the early file.
  options.screenshots = {{50, dir.File("early.png")}, {5000, dir.File("late.png")}};
  EXPECT_EQ(RunHeadless(options), 1);
  SRgbPicture picture;
  CLogCapture log;
  EXPECT_TRUE(ReadPng(dir.File("early.png"), picture));
  EXPECT_FALSE(ReadPng(dir.File("late.png"), picture));
}

}  // namespace
