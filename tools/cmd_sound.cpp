// sound render: a module or a WAV sample through the game's mixer, as the game
// plays it (44100 Hz, stereo, 16-bit), into a WAV file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_writer.h"
#include "commands.h"

namespace {

constexpr const char* kUsage = "sound render FILE OUT.wav [--seconds S] [--loop]";
// The device pulls this many frames at a time; a looping sample is played
// again at the first pull after it ended, as the game's keep-playing loop does.
constexpr size_t kPullFrames = 1024;
constexpr double kMaxSeconds = 600;

double ParseSeconds(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || errno || !std::isfinite(v) || v <= 0 || v > kMaxSeconds)
    Fail("--seconds must be a number above 0 and at most 600: " + text);
  return v;
}

bool IsWav(const std::vector<uint8_t>& b) {
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

// dBFS of a 16-bit value, -inf printed as -999.
double Dbfs(double value) { return value > 0 ? 20 * std::log10(value / 32768.0) : -999; }

}  // namespace

void PrintSoundFigures(const std::vector<int16_t>& pcm) {
  double sum = 0;
  int peak = 0;
  size_t clipped = 0;
  for (int16_t v : pcm) {
    int a = v < 0 ? -int(v) : int(v);
    peak = std::max(peak, a);
    sum += double(v) * v;
    clipped += (v == INT16_MAX || v == INT16_MIN);
  }
  double rms = pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
  std::printf("seconds=%.3f peak_dbfs=%.2f rms_dbfs=%.2f clipped=%zu\n",
              double(pcm.size() / CMixer::kChannels) / CMixer::kRate, Dbfs(peak), Dbfs(rms), clipped);
}

namespace {

// FILE's bytes loaded into a fresh mixer and started, as the game loads and
// plays them.
struct SPlayer {
  CMixer mixer;
  uint32_t handle = 0;
};

std::unique_ptr<SPlayer> Start(const std::vector<uint8_t>& bytes, bool sample, bool loop, const std::string& file) {
  auto p = std::make_unique<SPlayer>();
  p->mixer.StartOutput();
  std::string error;
  p->handle = sample ? p->mixer.LoadSample(bytes.data(), bytes.size(), 1, false, &error)
                     : p->mixer.LoadModule(bytes.data(), bytes.size(), loop, &error);
  if (!p->handle) Fail(file + ": not a " + (sample ? "WAV sample" : "module") + " the game can play (" + error + ")");
  if (!(sample ? p->mixer.PlaySample(p->handle) : p->mixer.PlayModule(p->handle)))
    Fail(file + ": the mixer refused to play it");
  return p;
}

// How many frames a sample lasts in the mixer: whole pulls until it stops,
// then once more, frame by frame through the pull that held its end.
size_t SampleFrames(const std::vector<uint8_t>& bytes, const std::string& file, size_t limit) {
  std::vector<int16_t> pull(kPullFrames * CMixer::kChannels);
  size_t pulls = 0;
  {
    auto p = Start(bytes, true, false, file);
    while (p->mixer.IsPlaying(p->handle) && pulls * kPullFrames < limit) {
      p->mixer.Render(pull.data(), kPullFrames);
      ++pulls;
    }
  }
  auto p = Start(bytes, true, false, file);
  size_t frames = 0;
  for (; frames + kPullFrames < pulls * kPullFrames; frames += kPullFrames) p->mixer.Render(pull.data(), kPullFrames);
  while (p->mixer.IsPlaying(p->handle) && frames < limit) {
    p->mixer.Render(pull.data(), 1);
    ++frames;
  }
  return frames;
}

}  // namespace

void RunSoundRender(SArgs& args) {
  std::string secondsText = args.TakeOption("--seconds");
  const bool loop = args.TakeFlag("--loop");
  ExpectCount(args, 2, kUsage);
  const bool timed = !secondsText.empty();
  const double seconds = timed ? ParseSeconds(secondsText) : 0;
  if (loop && !timed) Fail("--loop plays forever; give --seconds");
  const std::string& file = args.positional[0];
  const std::vector<uint8_t> bytes = ReadDiskFile(file);
  const bool sample = IsWav(bytes);

  // A sample untimed renders exactly as long as it lasts.
  size_t limit = size_t(std::llround((timed ? seconds : kMaxSeconds) * CMixer::kRate));
  auto player = Start(bytes, sample, loop, file);
  if (sample && !timed) limit = SampleFrames(bytes, file, limit);
  CMixer& mixer = player->mixer;
  const uint32_t handle = player->handle;

  std::vector<int16_t> pcm;
  pcm.reserve(std::min(limit, size_t(60) * CMixer::kRate) * CMixer::kChannels);
  std::vector<int16_t> pull(kPullFrames * CMixer::kChannels);
  const bool untilEnd = !timed && !sample;
  size_t done = 0;
  while (done < limit && (!untilEnd || mixer.IsPlaying(handle))) {
    if (sample && loop && !mixer.IsPlaying(handle)) mixer.PlaySample(handle);
    const size_t n = std::min(kPullFrames, limit - done);
    mixer.Render(pull.data(), n);
    pcm.insert(pcm.end(), pull.begin(), pull.begin() + std::ptrdiff_t(n * CMixer::kChannels));
    done += n;
  }
  if (untilEnd) {
    if (mixer.IsPlaying(handle)) Fail(file + ": plays longer than 600 s; give --seconds");
    // The pull that held the module's end is silent after it.
    size_t keep = pcm.size() / CMixer::kChannels;
    const size_t lastPull = keep > kPullFrames ? keep - kPullFrames : 0;
    while (keep > lastPull && pcm[keep * 2 - 1] == 0 && pcm[keep * 2 - 2] == 0) --keep;
    pcm.resize(keep * CMixer::kChannels);
  }
  if (pcm.empty()) Fail(file + ": renders no frames");
  if (!WriteWavFile(args.positional[1], pcm, CMixer::kChannels, CMixer::kRate))
    Fail("cannot write " + args.positional[1]);
  PrintSoundFigures(pcm);
}
