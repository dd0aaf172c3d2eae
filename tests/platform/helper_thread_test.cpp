// The loading thread under a virtual clock: the game thread and its helper
// take turns one sleep at a time, so every run sees the same times.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

namespace {

class HelperThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetPlatform(&platform);
    platform.SetClock(1000);
  }
  void TearDown() override { SetPlatform(nullptr); }

  void Note(const char* who) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(std::string(who) + "@" + std::to_string(PlatformClock()));
  }

  CHeadlessPlatform platform;
  std::mutex lock;
  std::vector<std::string> events;
};

TEST_F(HelperThreadTest, SleepsInterleaveByWakeTimeTheSameWayEveryRun) {
  std::vector<std::string> first;
  for (int run = 0; run < 20; ++run) {
    events.clear();
    platform.SetClock(1000);
    std::atomic<bool> going{true};
    CGameThread helper = platform.StartHelperThread([&] {
      Note("h");
      while (going.load()) {
        PlatformSleep(0);  // a yield changes no turn
        PlatformSleep(30);
        Note("h");
      }
    });
    // The helper ran up to its first sleep before the game thread goes on.
    Note("g");
    for (int i = 0; i < 3; ++i) {
      PlatformSleep(100);
      Note("g");
    }
    going.store(false);
    platform.JoinHelperThread(helper);
    Note("end");
    if (run == 0) first = events;
    ASSERT_EQ(events, first) << "run " << run;
  }
  const std::vector<std::string> expected = {
      "h@1000", "g@1000", "h@1030", "h@1060", "h@1090", "g@1100", "h@1120", "h@1150",
      "h@1180", "g@1200", "h@1210", "h@1240", "h@1270", "g@1300", "h@1300", "end@1300"};
  EXPECT_EQ(first, expected);
}

TEST_F(HelperThreadTest, AHelperThatEndsFirstHandsTheClockBack) {
  CGameThread helper = platform.StartHelperThread([&] {
    PlatformSleep(10);
    Note("h");
  });
  PlatformSleep(50);
  Note("g");
  PlatformSleep(50);
  Note("g");
  platform.JoinHelperThread(helper);
  // Without a helper the clock is the caller's alone again.
  PlatformSleep(5);
  Note("g");
  EXPECT_EQ(events, (std::vector<std::string>{"h@1010", "g@1050", "g@1100", "g@1105"}));
}

TEST_F(HelperThreadTest, ATieGoesToTheGameThread) {
  CGameThread helper = platform.StartHelperThread([&] {
    PlatformSleep(100);
    Note("h");
  });
  PlatformSleep(100);
  Note("g");
  PlatformSleep(1);
  platform.JoinHelperThread(helper);
  EXPECT_EQ(events, (std::vector<std::string>{"g@1100", "h@1100"}));
}

}  // namespace
