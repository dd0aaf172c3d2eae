// gen_music SCORE OUT.xm: arranges a text score into an XM module, mixed to
// the loudness every piece shares, unless that would take its peak above the
// score's level (default -6 dBFS). Prints its figures. gen_music --dump SCORE prints the patterns as a tracker
// shows them, to check what a score became.
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "audio/xm_writer.h"
#include "score.h"

namespace {

struct SFigures {
  double seconds = 0;
  double peak = 0;  // of full scale
  double rms = 0;
};

// Plays the module as the mixer does (44100 Hz stereo), in floats so that
// nothing clips while measuring: once to its end, and a looping piece a
// second round, so that the seam counts too. The length is the first round's.
SFigures Measure(const std::string& bytes, bool loops) {
  std::ostringstream quiet;
  openmpt::module module(bytes.data(), bytes.size(), quiet);
  module.select_subsong(0);
  module.set_repeat_count(loops ? 1 : 0);
  const double firstRound = module.get_duration_seconds();
  std::vector<float> buffer(4096 * 2);
  SFigures f;
  double sum = 0;
  size_t frames = 0;
  for (;;) {
    size_t n = module.read_interleaved_stereo(44100, 4096, buffer.data());
    if (n == 0) break;
    for (size_t i = 0; i < n * 2; ++i) {
      f.peak = std::max(f.peak, double(std::fabs(buffer[i])));
      sum += double(buffer[i]) * buffer[i];
    }
    frames += n;
  }
  f.seconds = loops ? firstRound : double(frames) / 44100;
  f.rms = frames ? std::sqrt(sum / double(frames * 2)) : 0;
  return f;
}

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

// The RMS every piece is mixed to, so that going from world to world (and to
// a boss, a bonus level, the menus, from the loading tune to the menu's)
// brings no step in loudness. The busiest scores reach it only just below
// their peak level.
constexpr double kLoopRmsDb = -21.5;

void Dump(const SXmModule& m) {
  static const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  for (size_t o = 0; o < m.orders.size(); ++o) {
    const SXmPattern& p = m.patterns[m.orders[o]];
    std::printf("order %zu: pattern %d, %d rows\n", o, m.orders[o], p.rows);
    for (int r = 0; r < p.rows; ++r) {
      std::printf("%3d", r);
      for (int c = 0; c < m.channels; ++c) {
        const SXmCell& cell = p.cells[size_t(r) * size_t(m.channels) + size_t(c)];
        char note[4] = "...";
        if (cell.note == XM_NOTE_OFF) std::snprintf(note, sizeof note, "===");
        else if (cell.note) std::snprintf(note, sizeof note, "%s%d", kNames[(cell.note - 1) % 12], (cell.note - 1) / 12);
        std::printf(" |%s %02X", note, cell.instrument);
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool dump = argc == 3 && std::string(argv[1]) == "--dump";
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_music SCORE OUT.xm | gen_music --dump SCORE\n");
    return 1;
  }
  if (dump) ++argv;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gen_music: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name = argv[1];
  name = name.substr(name.find_last_of('/') + 1);
  try {
    SArrangedSong song = ArrangeScore(text, name);
    if (dump) {
      Dump(song.module);
      return 0;
    }
    std::string error;
    std::string bytes = WriteXm(song.module, &error);
    if (bytes.empty()) throw ScoreError(name + ": " + error);
    const SFigures raw = Measure(bytes, !song.once);
    if (raw.peak <= 0) throw ScoreError(name + ": the piece is silent");
    // One gain on every sample brings the mix to its level; samples were made
    // at 90% of full scale, so a gain above 1.1 would clip them.
    double gain = std::pow(10.0, song.peakDb / 20) / raw.peak;
    gain = std::min(gain, std::pow(10.0, kLoopRmsDb / 20) / raw.rms);
    if (gain > 1.1) {
      std::fprintf(stderr, "gen_music: %s peaks at %.1f dBFS at most (turn channels up)\n", name.c_str(),
                   Db(raw.peak * 1.1));
      gain = 1.1;
    }
    auto scale = [gain](std::vector<int16_t>& pcm) {
      for (int16_t& v : pcm) v = int16_t(std::clamp<long>(std::lround(v * gain), -32767, 32767));
    };
    for (SXmInstrument& instrument : song.module.instruments) {
      scale(instrument.pcm);
      for (SXmSample& more : instrument.moreSamples) scale(more.pcm);
    }
    bytes = WriteXm(song.module, &error);
    if (bytes.empty() || !WriteXmFile(argv[2], song.module, &error)) throw ScoreError(name + ": " + error);
    char loop[96] = " once";
    if (!song.once)
      std::snprintf(loop, sizeof loop, ", loops from %.1f s (%.1f s a round)", song.loopSeconds,
                    raw.seconds - song.loopSeconds);
    std::printf("%s: %.1f s%s, peak %.1f dBFS, rms %.1f dBFS, %d channels, %zu instruments, %zu bytes\n",
                name.c_str(), raw.seconds, loop, Db(raw.peak * gain), Db(raw.rms * gain), song.module.channels,
                song.module.instruments.size(), bytes.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
