#include <gtest/gtest.h>

#include <stdexcept>

#include "core/game_thread.h"
#include "core/log.h"
#include "support/headless_fixture.h"

namespace {

using GameThreadTest = HeadlessTest;

TEST_F(GameThreadTest, EndingOnItsOwnAsksTheWindowToClose) {
  SetGameMain([] {});
  EXPECT_EQ(GameThreadProc(nullptr), 0u);
  EXPECT_EQ(platform.ClosePosts(), 1u);
  // Clears the function so that it doesn't carry over into later tests.
  SetGameMain(nullptr);
}

TEST_F(GameThreadTest, AnExceptionIsCaughtLoggedAndClosesTheWindow) {
  CLogCapture capture;
  SetGameMain([] { throw std::runtime_error("boom"); });
  CGameThread thread([] { GameThreadProc(nullptr); });
  thread.Join();
  EXPECT_TRUE(capture.Contains("\"ERROR: Exception in game_main()\" : ERROR: Exception in game_main()"));
  EXPECT_EQ(platform.ClosePosts(), 1u);
  SetGameMain([] { throw 42; });  // not a std::exception either
  GameThreadProc(nullptr);
  // Count goes by lines, so the total is one for each throw.
  EXPECT_EQ(capture.Count("ERROR: Exception in game_main()"), 2);
  SetGameMain(nullptr);
}

TEST_F(GameThreadTest, AWindowAlreadyClosingGetsNoCloseRequest) {
  SetGameMain([] { bQuit = true; });
  GameThreadProc(nullptr);
  EXPECT_EQ(platform.ClosePosts(), 0u);
  SetGameMain(nullptr);
}

}  // namespace
