// Recorded games. A recording is a headless input script with a version line
// and the seed of the run: every input event with the game-clock time at
// which the game received it, so that playing it back repeats the game frame
// for frame. The recorder writes one as a game runs; ReadScriptFile reads
// scripts and recordings back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/input_script.h"

class CInputRecorder {
public:
  CInputRecorder() = default;
  ~CInputRecorder();
  CInputRecorder(const CInputRecorder&) = delete;
  CInputRecorder& operator=(const CInputRecorder&) = delete;

  // Creates the file with its version line and the seed; false with why.
  bool Open(const std::string& path, uint32_t seed, std::string& error);
  bool IsOpen() const;
  // One event, at the time the game received it. Each line reaches the file
  // at once, so a game that ends badly keeps what it recorded. Any thread.
  void Record(uint32_t time, const SScriptEvent& event);
  // Closes the file; false when any of it could not be written.
  bool Close();
  int Events() const;

private:
  mutable std::mutex lock_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  int events_ = 0;
};

// Reads a script or, with requireVersion, a recording (which must start with
// its version line). On failure error reads "FILE: why" or "FILE: line N: why".
bool ReadScriptFile(const std::string& path, bool requireVersion, std::vector<SScriptEvent>& events,
                    SScriptHeader& header, std::string& error);

// A seed for a recorded game started without --seed.
uint32_t FreshSeed();
