// Running the real zandrel binary for the end-to-end suites: its own player
// and runtime folders, SDL on its dummy drivers, its output kept in files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png.h"
#include "support/temp_dir.h"

namespace {

struct SRun {
  int code = -1;
  std::string out, err;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Starts the binary with its own environment: player and runtime folders in
// dir, SDL on its dummy drivers.
pid_t Start(const CTempDir& dir, const std::vector<std::string>& args, const std::string& tag) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifndef ZANDREL_E2E_OPEN_DATA
    // Built without the open data set: an empty FX folder stands for it, so
    // that the game runs (showing nothing) instead of stopping for want of data.
    std::string empty = dir.File("no-data-set");
    ::mkdir(empty.c_str(), 0755);
    ::mkdir((empty + "/FX").c_str(), 0755);
    ::setenv("ZANDREL_DATA", empty.c_str(), 0);
#endif
    int out = ::open(dir.File(tag + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(dir.File(tag + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ZANDREL_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(ZANDREL_BINARY, argv.data());
    ::_exit(127);
  }
  return pid;
}

SRun Finish(const CTempDir& dir, pid_t pid, const std::string& tag) {
  SRun run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadText(dir.File(tag + ".out"));
  run.err = ReadText(dir.File(tag + ".err"));
  return run;
}

SRun RunZandrel(const CTempDir& dir, const std::vector<std::string>& args, const std::string& tag = "run") {
  return Finish(dir, Start(dir, args, tag), tag);
}

// The colour of a picture's pixel as 0xRRGGBB.
[[maybe_unused]] uint32_t At(const SRgbPicture& p, int x, int y) {
  const uint8_t* c = p.rgb.data() + (static_cast<size_t>(y) * p.width + x) * 3;
  return (c[0] << 16) | (c[1] << 8) | c[2];
}

}  // namespace
