// Writes Extended Module (.xm) files: the music of the open data set and the
// modules of the tests. The mixer reads them back through libopenmpt.
//
// Patterns of notes and effects; instruments with up to 16 8- or 16-bit
// samples over the keyboard, volume and panning envelopes, fadeout and
// auto-vibrato; channels,
// tempo and BPM, the order list and its restart position.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Note values of a cell: 1 is C-0, 49 is C-4, 96 is B-7, 97 releases the
// note. C-4 plays a sample at 8363 Hz when its relative note and finetune are
// 0; XmTuneForRate shifts them so that C-4 plays it at its recorded rate.
inline constexpr uint8_t XM_NOTE_NONE = 0;
inline constexpr uint8_t XM_NOTE_C4 = 49;
inline constexpr uint8_t XM_NOTE_OFF = 97;

struct SXmCell {
  uint8_t note = XM_NOTE_NONE;
  uint8_t instrument = 0;  // 1-based, 0 for none
  uint8_t volume = 0;      // volume column: 0x10..0x50 sets volume 0..64, 0 for none
  uint8_t effect = 0;      // effect type (0xF speed/tempo, 0xB jump to order, 0xD break ...)
  uint8_t param = 0;
};

struct SXmPattern {
  int rows = 64;  // 1..256
  // rows * channels cells, row by row.
  std::vector<SXmCell> cells;

  SXmPattern() = default;
  SXmPattern(int rowCount, int channels)
      : rows(rowCount), cells(size_t(rowCount) * size_t(channels)) {}
  SXmCell& At(int row, int channel, int channels) {
    return cells[size_t(row) * size_t(channels) + size_t(channel)];
  }
};

enum class EXmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct SXmEnvelopePoint {
  uint16_t tick = 0;  // ticks from the note's start
  uint8_t value = 0;  // 0..64 (panning: 32 is the centre)
};

// No points: the envelope is off. Otherwise 1..12 points, the first at tick
// 0 and ticks rising.
struct SXmEnvelope {
  std::vector<SXmEnvelopePoint> points;
  int sustain = -1;    // point held until the note is released, -1 for none
  int loopStart = -1;  // loop between these points, -1 for none
  int loopEnd = -1;
};

// A further sample of an instrument, played by the notes its key map gives it.
struct SXmSample {
  std::string name;
  bool sixteenBit = true;
  std::vector<int16_t> pcm;
  EXmLoop loop = EXmLoop::None;
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
};

struct SXmInstrument {
  std::string name;
  // The sample: 16-bit when sixteenBit, else 8-bit (only the low byte of
  // each value counts, as a signed 8-bit value).
  bool sixteenBit = true;
  std::vector<int16_t> pcm;
  EXmLoop loop = EXmLoop::None;
  uint32_t loopStart = 0;   // in sample frames
  uint32_t loopLength = 0;  // in sample frames
  uint8_t volume = 64;      // 0..64
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;  // semitones added to every note
  SXmEnvelope volumeEnvelope;
  SXmEnvelope panningEnvelope;
  // Volume taken per tick after the release, of 32768 (0..0xFFF); with the
  // volume envelope on, a release without fadeout holds the volume.
  uint16_t fadeout = 0;
  // Auto-vibrato: type 0 sine, 1 square, 2 ramp down, 3 ramp up; sweep in
  // ticks, depth and rate as trackers count them (0 is off).
  uint8_t vibratoType = 0;
  uint8_t vibratoSweep = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  // Up to 15 more samples, and the sample each note (1..96) plays: 0 the
  // instrument's own above, k the k-th of these.
  std::vector<SXmSample> moreSamples;
  std::array<uint8_t, 96> keyMap{};
};

struct SXmModule {
  std::string name;
  int channels = 4;  // 1..32
  int tempo = 6;     // ticks per row, 1..31
  int bpm = 125;     // 32..255
  int restart = 0;   // order the song loops back to
  bool linearFrequencies = true;
  std::vector<uint8_t> orders;  // pattern numbers, 1..256 entries
  std::vector<SXmPattern> patterns;
  std::vector<SXmInstrument> instruments;  // up to 128
};

// Sets relativeNote and finetune so that C-4 plays the sample at rate Hz,
// to the nearest sixteenth of a semitone (what players resolve).
void XmTuneForRate(SXmInstrument& instrument, int rate);
void XmTuneForRate(SXmSample& sample, int rate);

// The file's bytes; empty when the module is out of the ranges above (error
// then says which, if given).
std::string WriteXm(const SXmModule& module, std::string* error = nullptr);
// Writes the file atomically; false on a bad module or a failed write.
bool WriteXmFile(const std::string& path, const SXmModule& module, std::string* error = nullptr);
