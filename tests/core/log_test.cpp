/*
 * Checks the exact text of each kind of log line, that lines reach the disk at once, and that
 * threads don't interleave. The LogFile tests write to game.log in a temporary directory and read
 * it back, while CLogCapture collects lines in memory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/log.h"
#include "support/temp_dir.h"

namespace {

// Binary mode keeps a stray carriage return visible in the comparison. A file that can't be opened
// gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class LogFile : public ::testing::Test {
protected:
  void SetUp() override { LogOpen(dir.File("game.log")); }
  // Points the log at another file, so that later lines don't go to game.log.
  void TearDown() override { LogOpen(dir.File("after.log")); }
  CTempDir dir;
};

TEST_F(LogFile, LineFormsAreExactAndFlushedAtOnce) {
  LogLine("loading started");
  LogExpr("pprAll->LoadFromFile(\"FX\\\\PROPERTIES\\\\all.qxprps10\", pszSCRPropsNames, SCR_PROPS_COUNT)", 1);
  LogExpr("value", -7);
  LogExpr("text", "plain");
  LogMessage("ERROR: Exception in game_main()");
  LogFormat("Files count %i", 12);
  LogMessageFormat("WARNING: property %s not found", "HERO_RUN_VX");
  // Read while the log is still open: every line must already be on disk.
  EXPECT_EQ(ReadLines(dir.File("game.log")),
            (std::vector<std::string>{
                "loading started",
                "pprAll->LoadFromFile(\"FX\\\\PROPERTIES\\\\all.qxprps10\", pszSCRPropsNames, SCR_PROPS_COUNT) : 1",
                "value : -7",
                "text : plain",
                "\"ERROR: Exception in game_main()\" : ERROR: Exception in game_main()",
                "Files count 12",
                "\"WARNING: property HERO_RUN_VX not found\" : WARNING: property HERO_RUN_VX not found",
            }));
}

TEST_F(LogFile, LinesFromSeveralThreadsNeverMix) {
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Each thread writes 40 copies of its own letter, so a torn line shows up as a wrong length
      // or as mixed letters.
      std::string text(40, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) LogLine(text);
    });
  for (auto& th : threads) th.join();
  auto lines = ReadLines(dir.File("game.log"));
  // 4 * 500 = 2000 lines. A lost or split one changes the count.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  for (const auto& line : lines) {
    ASSERT_EQ(line.size(), 40u);
    EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos) << line;
  }
}

TEST(LogCapture, SeesOnlyLinesWrittenWhileItLives) {
  LogLine("before");
  CLogCapture capture;
  LogLine("during");
  LogMessage("oops");
  EXPECT_FALSE(capture.Contains("before"));
  EXPECT_TRUE(capture.Contains("during"));
  EXPECT_TRUE(capture.Contains("\"oops\" : oops"));
  // The line holds the word twice but counts once.
  EXPECT_EQ(capture.Count("oops"), 1);
}

}  // namespace
