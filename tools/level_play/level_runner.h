// One level file played on the headless platform the way the game starts and
// runs a level, frame by frame: what `zandrel-tool level play` runs, and what
// the soak plays levels through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/input_script.h"

// A run that cannot go on (no tuning values, not a level file, a capture not
// taken or not written).
class CLevelRunError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct SLevelRun {
  std::string levelPath;  // its "levelNNN" name gives the level's number and caption
  std::vector<uint8_t> levelBytes;
  uint32_t limitMs = 0;   // the run stops once the game's clock passes it
  uint32_t seed = 1;
  std::vector<SScriptEvent> script;
  std::vector<std::pair<uint32_t, std::string>> screenshots;
  FILE* trace = nullptr;  // the actor trace, not owned; null writes none
  // What the sound output pulls (the game's mix); null keeps nothing.
  std::function<void(const int16_t* frames, size_t count)> audioSink;
  bool needSound = false;  // fail when the data root holds no sound to hear
  // Draw every frame and render the music nobody hears (the old way, for
  // comparisons); by default frames no capture shows are left undrawn.
  bool renderAll = false;
  std::function<void()> onFrame;  // after every play frame
};

struct SLevelRunResult {
  int playState = 0;
  int score = 0;
  int lives = 0;
  uint32_t endClock = 0;
  uint32_t frames = 0;
};

// The number of a "levelNNN..." file name, as the campaign numbers its files;
// 1 for any other name.
int LevelNumberOf(const std::string& path);

// Plays the level under the data root in use; throws CLevelRunError. Every
// object it makes is gone again when it returns or throws.
SLevelRunResult RunLevelFile(const SLevelRun& run);
