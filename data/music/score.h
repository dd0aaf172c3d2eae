// The music's text scores: a small language of instruments, channels, drum
// grooves, chord changes and melodies in sections, arranged into an XM module.
// data/README.md describes the language; data/music/*.score are the pieces.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "audio/xm_writer.h"

// A fault in a score, with its file and line.
struct ScoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SArrangedSong {
  SXmModule module;
  bool once = false;     // the piece plays once (no loop)
  int loopOrder = 0;     // the order the song returns to
  double loopSeconds = 0;  // where in the song that order starts
  double peakDb = -6;     // the level the piece is mixed to
};

// Reads a score's text and arranges it; name is used in messages.
SArrangedSong ArrangeScore(const std::string& text, const std::string& name);
