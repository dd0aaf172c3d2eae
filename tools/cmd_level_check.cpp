// level check
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "game/level_file.h"
#include "level_check/level_rules.h"
#include "resources/properties.h"

namespace {

// Turns a list such as "60,33" into {60, 33}, in the order given. One value out of range refuses
// the whole list.
std::vector<int> ParseFrames(const std::string& list) {
  std::vector<int> frames;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    int ms = ParseInt(item, "--frames");
    if (ms < 1 || ms > 60) Fail("--frames takes frame times from 1 to 60 ms (the game's longest frame is 60)");
    frames.push_back(ms);
  }
  if (frames.empty()) Fail("--frames needs a list such as 60,33");
  return frames;
}

// A file in the wrong format comes back as a problem with the position (-1, -1), not as an error,
// so the other files are still checked and reported. This runs on several threads at once: it
// works on its own bytes and level and takes the options as const.
std::vector<SLevelProblem> CheckFile(const std::string& path, const SLevelCheckOptions& options) {
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  SLevelFile level;
  switch (ReadLevelFile(bytes.data(), bytes.size(), level)) {
    case ELevelRead::Complete: return CheckLevel(level, options);
    case ELevelRead::WrongMagic: return {{-1, -1, "not a QXLSCR10 level file"}};
    case ELevelRead::Short:
      return {{-1, -1, "only " + std::to_string(bytes.size()) + " bytes; a level file has 2132"}};
  }
  return {};
}

}  // namespace

void RunLevelCheck(SArgs& args) {
  std::string propsPath = args.TakeOption("--props");
  std::string frames = args.TakeOption("--frames");
  if (args.positional.empty()) Fail("usage: level check LEVEL... [--props FILE] [--frames MS,...]");
  // The known options are gone by now, so whatever still starts with a dash is a mistyped one and
  // must not be taken for a level path. A lone "-" passes.
  for (const std::string& a : args.positional)
    if (a.size() > 1 && a[0] == '-') Fail("unknown option " + a);

  CProperties props;
  if (propsPath.empty()) {
    // The tuning file the game itself would read, through the data root.
    if (!props.LoadFromFile("FX\\PROPERTIES\\all.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT))
      Fail("no FX\\PROPERTIES\\all.qxprps10 under the data root: give --props FILE");
  } else {
    std::vector<uint8_t> bytes = ReadDiskFile(propsPath);
    if (!props.LoadFromMemory(bytes.data(), bytes.size(), propsPath.c_str(), pszSCRPropsNames, SCR_PROPS_COUNT))
      Fail(propsPath + " is not a readable QXPRPS10 tuning file");
  }
  SLevelCheckOptions options = LevelCheckOptionsFrom(props);
  // Without --frames the frame times that came with the options stay in force.
  if (!frames.empty()) options.frameTimes = ParseFrames(frames);
  // Stopping here gives one message about the tuning file before any level is looked at.
  if (options.hero.runVx <= 0 || options.hero.flyVx <= 0 || options.hero.jumpVy <= 0 || options.hero.jumpTime <= 0)
    Fail("the tuning file gives the hero no movement (HERO_RUN_VX, HERO_FLY_VX, HERO_JUMP_VY and HERO_JUMP_TIME "
         "must be above 0)");

  // Every file is read first, so a missing one fails before any search runs.
  const std::vector<std::string>& paths = args.positional;
  // The bytes are thrown away; CheckFile reads the file again when its turn comes.
  for (const std::string& path : paths) ReadDiskFile(path);
  // Both vectors get their full size before the threads start and are not resized later, so each
  // worker can write to its own elements without a lock.
  std::vector<std::vector<SLevelProblem>> results(paths.size());
  std::vector<std::string> errors(paths.size());
  std::atomic<size_t> next{0};
  // Each next++ hands out an index once, so no two threads check the same file, and a thread that
  // finishes early simply takes the next one.
  auto worker = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) {
      // An exception that left a thread function would end the whole program, so its text is kept
      // here for the main thread to report.
      try {
        results[i] = CheckFile(paths[i], options);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    }
  };
  // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1. With 8
  // cores and 3 files the result is 3; with 8 cores and 10 files it is 4.
  size_t threads = std::min<size_t>(paths.size(), std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 4));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: 3 threads means two in the pool and this
  // one.
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // The results may be read only after every thread has been joined.
  for (std::thread& t : pool) t.join();

  int failed = 0;
  // Reports in command-line order, whichever thread finished first. A file that raised an error
  // stops the report there, after the problems of the files before it.
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!errors[i].empty()) Fail(errors[i]);
    for (const SLevelProblem& p : results[i]) std::printf("%s: %s\n", paths[i].c_str(), FormatProblem(p).c_str());
    if (!results[i].empty()) ++failed;
  }
  if (failed)
    Fail(std::to_string(failed) + " of " + std::to_string(paths.size()) +
         " level(s) cannot be played as they stand");
}
