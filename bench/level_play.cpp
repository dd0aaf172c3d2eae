// zandrel-tool level play of one level (by default the fifth boss, level 125)
// for 120 s of game time, the way it runs now (frames no capture shows left
// undrawn, unheard music not rendered) and, side by side in the same run,
// the old way (`--render all`: every frame drawn, the music rendered). The
// figure is play frames per second of real time, the tool's start-up (a run
// of 1 ms) taken out; medians of the repetitions.
//
//   bench_level_play [--tool PATH] [--data ROOT] [--level FILE] [--ms T] [--repetitions N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

double RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_level_play: %s failed\n", args[0].c_str());
    std::exit(1);
  }
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::string tool = (self / ".." / "tools" / "zandrel-tool").string();
  std::string data = (self / "..").string();
  std::string level = (self / ".." / "data_stage" / "others" / "LEVELS" / "level125.qxlscr10").string();
  std::string ms = "120000";
  int repetitions = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--tool") tool = argv[i + 1];
    else if (a == "--data") data = argv[i + 1];
    else if (a == "--level") level = argv[i + 1];
    else if (a == "--ms") ms = argv[i + 1];
    else if (a == "--repetitions") repetitions = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr, "usage: bench_level_play [--tool PATH] [--data ROOT] [--level FILE] [--ms T] [--repetitions N]\n");
      return 2;
    }
  }
  auto args = [&](const std::string& time, const std::string& mode) {
    return std::vector<std::string>{tool, "level", "play", "--data", data, level, "--ms", time, "--render", mode};
  };
  // The number of play frames, from the trace of one run (not timed).
  std::string trace = (std::filesystem::temp_directory_path() / ("zandrel-bench-" + std::to_string(::getpid()) + ".csv")).string();
  std::vector<std::string> traced = args(ms, "seen");
  traced.insert(traced.end(), {"--trace", trace});
  RunTool(traced);
  std::set<std::string> frameTimes;
  {
    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) frameTimes.insert(line.substr(0, line.find(',')));
  }
  std::filesystem::remove(trace);
  const double frames = static_cast<double>(frameTimes.size());

  std::vector<double> startup, seen, all;
  for (int r = 0; r < repetitions; ++r) {
    startup.push_back(RunTool(args("1", "seen")));
    seen.push_back(RunTool(args(ms, "seen")));
    all.push_back(RunTool(args(ms, "all")));
  }
  const double s0 = Median(startup), s1 = Median(seen) - s0, s2 = Median(all) - s0;
  std::printf("%s, %s ms of game time, %.0f play frames; start-up %.3f s (subtracted)\n", level.c_str(), ms.c_str(),
              frames, s0);
  std::printf("%-50s %10s %12s %8s\n", "way", "seconds", "frames/s", "ratio");
  std::printf("%-50s %10.3f %12.0f %8.2f\n", "unseen frames undrawn, unheard music left out", s1, frames / s1, s2 / s1);
  std::printf("%-50s %10.3f %12.0f %8.2f\n", "every frame drawn, music rendered (--render all)", s2, frames / s2, 1.0);
  return 0;
}
