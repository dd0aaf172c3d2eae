// The game's mixer: music modules (libopenmpt) and sound samples (WAV, decoded
// by SDL) mixed into 44100 Hz interleaved stereo 16-bit frames. It knows no
// device: an output pulls frames with Render, tests render into a buffer.
//
// Handles are 32-bit and 0 means none; every call on 0 or on a handle that was
// freed does nothing. All calls may come from any thread: one mutex guards the
// state, loading and decoding happen outside it and Render never allocates.
//
// The sum goes through a peak limiter before it becomes 16-bit, so sounds
// that pile up lose a little level for a moment instead of clipping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace openmpt {
class module;
}

// The interface version this header describes: major in the high 16 bits.
// The sound system checks that the mixer it runs with reports the same.
inline constexpr uint32_t MIXER_VERSION = 0x00010000;

class CMixer {
public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr int kMaxSamples = 1024;
  static constexpr int kMaxModules = 64;
  static constexpr int kMaxVoices = 256;
  // Longest sample accepted, in output frames (three minutes): a tiny file
  // with a very low rate must not turn into gigabytes once resampled.
  static constexpr size_t kMaxSampleFrames = size_t(3) * 60 * kRate;
  // Modules kept decoded at once (the others wait as their files): the music
  // now playing and the one before it.
  static constexpr int kDecodedModules = 2;
  // The limiter holds every output value within this (-0.5 dBFS) and lets
  // its gain come back over this many milliseconds.
  static constexpr int32_t kLimitLevel = 30933;
  static constexpr int kLimitReleaseMs = 80;

  enum class EOutput { Stopped, Running, Paused };

  CMixer();
  ~CMixer();
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  // The version the mixer was built as (MIXER_VERSION of its own build).
  static uint32_t Version();

  // Loads a module from its bytes; loop repeats it forever, otherwise it
  // plays once and stops at its end. 0 when the bytes are no module (error
  // then says why, if given).
  uint32_t LoadModule(const void* data, size_t size, bool loop, std::string* error = nullptr);
  // Loads a WAV sample and converts it to the output format. maxPlaybacks
  // limits its simultaneous playbacks (at least 1); with replaceOldest a play
  // request at the limit restarts the oldest playback instead of being refused.
  uint32_t LoadSample(const void* data, size_t size, int maxPlaybacks, bool replaceOldest,
                      std::string* error = nullptr);
  // Frees a module or a sample, stopping what plays of it.
  void Free(uint32_t handle);
  // Frees everything and stops the output.
  void FreeAll();

  // Plays a module from its current position, decoding it first if it waits
  // as its file (a module put away goes on from the row it stood at). False
  // when refused (output not running, no such module).
  bool PlayModule(uint32_t module);
  // Puts a module back to its start; a playing module goes on from there.
  void RewindModule(uint32_t module);
  // Starts one new playback of a sample within its limit. False when refused
  // (output not running, limit reached, no such sample).
  bool PlaySample(uint32_t sample);
  // Stops a module (it keeps its position) or every playback of a sample.
  void Stop(uint32_t handle);
  // A module that plays, or a sample with at least one playback (a paused
  // output keeps them).
  bool IsPlaying(uint32_t handle) const;
  // Number of running playbacks of a sample (a module counts 1 while it plays).
  int Playbacks(uint32_t handle) const;

  // Starts or resumes the output. Only a running output accepts play requests
  // and advances what plays.
  void StartOutput();
  // Stops the output and every module and sample playing.
  void StopOutput();
  // Holds the output; playbacks keep their places until StartOutput.
  void PauseOutput();
  EOutput OutputState() const;
  // The limiter's gain now: 1 while it holds nothing back.
  float LimiterGain() const;
  // Modules decoded now (at most kDecodedModules, plus any still playing).
  int DecodedModules() const;

  // Whether anyone hears the mix. While nobody does, looping music is not
  // rendered (nothing the game can ask about depends on it); samples and
  // music that plays once still run frame by frame, so that their ends come
  // when they would.
  void SetMusicHeard(bool heard);

  // Mixes the next count frames (count * 2 values) into frames. Silence while
  // the output is not running. Called by the device; never allocates.
  void Render(int16_t* frames, size_t count);

private:
  struct Sample;
  struct Module;
  struct Voice;

  Sample* FindSample(uint32_t handle);
  const Sample* FindSample(uint32_t handle) const;
  Module* FindModule(uint32_t handle);
  const Module* FindModule(uint32_t handle) const;
  void StopVoicesOf(int sampleIndex);
  void StopAllLocked();
  void RenderChunk(int16_t* frames, size_t count);
  void PutAwayLocked(Module& m, std::vector<std::unique_ptr<openmpt::module>>& trash);
  void Limit(int16_t* out, const int32_t* acc, size_t frames);

  mutable std::mutex lock_;
  bool musicHeard_ = true;
  EOutput output_ = EOutput::Stopped;
  uint64_t voiceSerial_ = 0;
  uint64_t playSerial_ = 0;  // module play order, to find the one played longest ago
  float limiterGain_ = 1.0f;
  int voicesActive_ = 0;
  std::vector<Sample> samples_;
  std::vector<Module> modules_;
  std::vector<Voice> voices_;
  // Scratch for one chunk of module frames; sized once.
  std::vector<int16_t> moduleScratch_;
  std::vector<int32_t> accumulator_;
};
