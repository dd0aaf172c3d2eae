// Small sounds and modules built in the tests with the project's writers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_writer.h"
#include "audio/xm_writer.h"

// A mono WAV holding one constant value.
inline std::string ConstantWav(int16_t value, int frames, int rate = CMixer::kRate, int bits = 16) {
  return WriteWav(std::vector<int16_t>(size_t(frames), value), 1, rate, bits);
}

// Frames of audio in ms milliseconds of output.
inline size_t Ms(int ms) { return size_t(ms) * CMixer::kRate / 1000; }

// One channel, one looping square-wave instrument, a note at row 0 and
// nothing after: it sounds for rows * tempo * 2.5 / bpm seconds.
inline SXmModule SquareModule(int rows, int tempo = 3, int bpm = 150) {
  SXmModule m;
  m.name = "test";
  m.channels = 1;
  m.tempo = tempo;
  m.bpm = bpm;
  m.orders = {0};
  SXmPattern p(rows, 1);
  p.At(0, 0, 1) = SXmCell{XM_NOTE_C4, 1, 0x50, 0, 0};
  m.patterns.push_back(p);
  SXmInstrument in;
  in.name = "square";
  for (int i = 0; i < 64; ++i) in.pcm.push_back(i < 32 ? 12000 : -12000);
  in.loop = EXmLoop::Forward;
  in.loopStart = 0;
  in.loopLength = 64;
  m.instruments.push_back(in);
  return m;
}

inline std::string SquareXm(int rows, int tempo = 3, int bpm = 150) {
  return WriteXm(SquareModule(rows, tempo, bpm));
}

// Renders ms of output and returns the largest absolute value seen.
inline int RenderPeak(CMixer& mixer, int ms) {
  std::vector<int16_t> buffer(Ms(ms) * 2);
  mixer.Render(buffer.data(), Ms(ms));
  int peak = 0;
  for (int16_t v : buffer) peak = std::max(peak, v < 0 ? -int(v) : int(v));
  return peak;
}

// Renders frames and returns the first frame's left value.
inline int RenderFirst(CMixer& mixer, size_t frames) {
  std::vector<int16_t> buffer(frames * 2);
  mixer.Render(buffer.data(), frames);
  return buffer.empty() ? 0 : buffer[0];
}
