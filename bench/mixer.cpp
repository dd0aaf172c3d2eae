// What mixing costs the device thread: 32 sample playbacks and one module, as
// in a busy bonus level, rendered in the device's 1024-frame pulls. The
// core_pct counter is the share of one core that rendering takes in real
// time (goal: under 2). Beside it: the parts alone, libopenmpt alone and a
// plain copy of the same frames.
#include <benchmark/benchmark.h>

#include <libopenmpt/libopenmpt.hpp>

#include <time.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_writer.h"
#include "audio/xm_writer.h"

namespace {

constexpr size_t kPull = 1024;

// Eight channels, a note on most rows of every channel: a full tune.
std::string BusyModule() {
  SXmModule m;
  m.name = "bench";
  m.channels = 8;
  m.tempo = 6;
  m.bpm = 125;
  m.orders = {0, 1};
  for (int p = 0; p < 2; ++p) {
    SXmPattern pattern(64, 8);
    for (int row = 0; row < 64; ++row)
      for (int ch = 0; ch < 8; ++ch)
        if ((row + ch) % 4 != 3)
          pattern.At(row, ch, 8) =
              SXmCell{uint8_t(XM_NOTE_C4 - 12 + (row * 5 + ch * 7 + p) % 24), uint8_t(1 + ch % 2),
                      0x40, 0, 0};
    m.patterns.push_back(pattern);
  }
  for (int i = 0; i < 2; ++i) {
    SXmInstrument in;
    for (int s = 0; s < 4000; ++s)
      in.pcm.push_back(int16_t(9000 * std::sin(s * (i ? 0.05 : 0.021)) * (1.0 - s / 4000.0)));
    in.loop = EXmLoop::Forward;
    in.loopStart = 2000;
    in.loopLength = 2000;
    XmTuneForRate(in, 22050);
    m.instruments.push_back(in);
  }
  return WriteXm(m);
}

std::string CoinWav() {
  std::vector<int16_t> pcm;
  for (int s = 0; s < 22050; ++s) pcm.push_back(int16_t(3000 * std::sin(s * 0.3)));
  return WriteWav(pcm, 1, 22050);
}

struct SScene {
  CMixer mixer;
  uint32_t coin = 0;
  uint32_t music = 0;
  SScene(bool samples, bool module) {
    std::string wav = CoinWav();
    std::string xm = BusyModule();
    coin = mixer.LoadSample(wav.data(), wav.size(), 32, true);
    music = mixer.LoadModule(xm.data(), xm.size(), true);
    mixer.StartOutput();
    if (module) mixer.PlayModule(music);
    if (samples)
      for (int i = 0; i < 32; ++i) mixer.PlaySample(coin);
  }
};

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// core_pct: processor time spent per second of audio made, in percent.
class CCoreShare {
public:
  explicit CCoreShare(benchmark::State& state) : state_(state), start_(ThreadCpuSeconds()) {}
  ~CCoreShare() {
    double audioSeconds = double(state_.iterations()) * kPull / CMixer::kRate;
    if (audioSeconds > 0)
      state_.counters["core_pct"] = (ThreadCpuSeconds() - start_) / audioSeconds * 100.0;
  }

private:
  benchmark::State& state_;
  double start_;
};

void RenderScene(benchmark::State& state, bool samples, bool module) {
  SScene scene(samples, module);
  std::vector<int16_t> out(kPull * 2);
  CCoreShare share(state);
  for (auto _ : state) {
    scene.mixer.Render(out.data(), kPull);
    benchmark::DoNotOptimize(out.data());
    // Keep 32 playbacks going: a one-second coin ends every 43 pulls.
    if (samples && scene.mixer.Playbacks(scene.coin) < 32)
      while (scene.mixer.Playbacks(scene.coin) < 32) scene.mixer.PlaySample(scene.coin);
  }
}

void BM_Mixer_Idle(benchmark::State& state) { RenderScene(state, false, false); }
void BM_Mixer_32Samples(benchmark::State& state) { RenderScene(state, true, false); }
void BM_Mixer_Module(benchmark::State& state) { RenderScene(state, false, true); }
void BM_Mixer_32SamplesAndModule(benchmark::State& state) { RenderScene(state, true, true); }

// libopenmpt's own rendering of the same module, without the mixer around it.
void BM_Libopenmpt_ModuleAlone(benchmark::State& state) {
  std::string xm = BusyModule();
  std::ostringstream log;
  openmpt::module module(xm.data(), xm.size(), log);
  module.set_repeat_count(-1);
  std::vector<int16_t> out(kPull * 2);
  CCoreShare share(state);
  for (auto _ : state) {
    module.read_interleaved_stereo(CMixer::kRate, kPull, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

// The floor: copying one pull's frames.
void BM_Memcpy_Pull(benchmark::State& state) {
  std::vector<int16_t> in(kPull * 2, 7), out(kPull * 2);
  CCoreShare share(state);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), out.size() * sizeof(int16_t));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Mixer_Idle);
BENCHMARK(BM_Mixer_32Samples);
BENCHMARK(BM_Mixer_Module);
BENCHMARK(BM_Mixer_32SamplesAndModule);
BENCHMARK(BM_Libopenmpt_ModuleAlone);
BENCHMARK(BM_Memcpy_Pull);

}  // namespace

BENCHMARK_MAIN();
