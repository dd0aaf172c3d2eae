// Figures the documentation quotes come from runs: each quoted command is
// run as written (the build tree and the data folder in place of the
// README's own paths) and must print what the README says it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_runner.h"

#if defined(ZANDREL_TOOL_PATH) && defined(ZANDREL_STAGE_DIR) && defined(ZANDREL_DATA_SOURCE_DIR)

namespace {

namespace fs = std::filesystem;

struct SQuotedRun {
  std::vector<std::string> args;  // after "zandrel-tool"
  std::string printed;            // the line the README shows it printing
};

// The indented blocks that start with "zandrel-tool level play": the command
// (continued by trailing backslashes) and the result line after it.
std::vector<SQuotedRun> QuotedLevelPlays(const std::string& readme) {
  std::vector<SQuotedRun> runs;
  std::istringstream in(readme);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("    zandrel-tool level play ", 0) != 0) continue;
    std::string command = line.substr(4);
    while (!command.empty() && command.back() == '\\' && std::getline(in, line)) {
      command.pop_back();
      command += " " + line;
    }
    SQuotedRun run;
    std::istringstream words(command);
    std::string word;
    words >> word;  // zandrel-tool
    while (words >> word) run.args.push_back(word);
    if (std::getline(in, line)) run.printed = line.size() > 4 ? line.substr(4) : line;
    runs.push_back(run);
  }
  return runs;
}

TEST(DocumentedFigures, TheLevelPlayRunsOfTheLevelsReadmePrintWhatItSays) {
  const fs::path source = fs::path(ZANDREL_DATA_SOURCE_DIR).parent_path();
  const fs::path build = fs::path(ZANDREL_STAGE_DIR).parent_path();
  const std::string readme = ReadWholeFile((source / "data" / "levels" / "README.md").string());
  std::vector<SQuotedRun> runs = QuotedLevelPlays(readme);
  ASSERT_FALSE(runs.empty()) << "no quoted level play in data/levels/README.md";
  CTempDir out("zandrel-doc");
  for (SQuotedRun& run : runs) {
    std::string shown;
    for (std::string& a : run.args) {
      shown += " " + a;
      if (a.rfind("build/release", 0) == 0)
        a = build.string() + a.substr(std::string("build/release").size());
      else if (a.rfind("data/", 0) == 0)
        a = (source / a).string();
      else if (a.size() > 4 && a.compare(a.size() - 4, 4, ".png") == 0)
        a = out.File(a);
    }
    SCOPED_TRACE(shown);
    SRunResult r = RunProgram(ZANDREL_TOOL_PATH, run.args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, run.printed + "\n");
  }
}

}  // namespace

#endif
