// Runs the built zandrel-tool (or another built program) and collects its
// exit code, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

struct SRunResult {
  int code = -1;  // exit code; -1 when the program did not exit normally (a crash)
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

inline SRunResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  CTempDir dir("zandrel-run");
  std::string outPath = dir.File("out"), errPath = dir.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SRunResult result;
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}

// A program whose files may not grow past 512 bytes, as on a nearly full
// disk (RLIMIT_FSIZE, the signal it would raise ignored): a write beyond
// fails. Its standard output and error, short, still fit.
inline SRunResult RunProgramOnAFullDisk(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$@\"", program};
  shell.insert(shell.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shell);
}

#ifdef ZANDREL_TOOL_PATH
inline SRunResult RunTool(const std::vector<std::string>& args) { return RunProgram(ZANDREL_TOOL_PATH, args); }

// The tool with its address space capped at `megabytes`, so that a damaged
// input which makes it reserve memory by the gigabyte fails instead of
// passing on a large machine. Sanitizer builds reserve terabytes of shadow
// memory up front and run without the cap.
inline SRunResult RunToolWithin(int megabytes, const std::vector<std::string>& args) {
  bool capped = true;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  capped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  capped = false;
#endif
#endif
  if (!capped) return RunTool(args);
  std::vector<std::string> shell = {"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                                    ZANDREL_TOOL_PATH};
  shell.insert(shell.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shell);
}
#endif

// A failure as the tool promises it: exit code 1 and
// one line on standard error that contains `fragment`.
inline ::testing::AssertionResult FailsWith(const SRunResult& r, const std::string& fragment) {
  if (r.code != 1) return ::testing::AssertionFailure() << "exit code " << r.code << ", stderr: " << r.err;
  size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  if (lines != 1) return ::testing::AssertionFailure() << "stderr is not one line: " << r.err;
  if (r.err.find(fragment) == std::string::npos)
    return ::testing::AssertionFailure() << "stderr lacks \"" << fragment << "\": " << r.err;
  return ::testing::AssertionSuccess();
}
