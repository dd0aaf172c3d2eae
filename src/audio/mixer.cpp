#include "audio/mixer.h"

#include <SDL.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>

namespace {

// Handle layout: bit 31 marks a module, bits 16-30 the slot's generation (so a
// freed handle never names the slot's next tenant), bits 0-15 the slot + 1.
constexpr uint32_t kModuleBit = 0x80000000u;
constexpr uint32_t kGenerationMask = 0x7FFFu;
constexpr size_t kChunkFrames = 1024;
constexpr int kMinWavRate = 1000;
constexpr int kMaxWavRate = 384000;

uint32_t MakeHandle(bool module, uint16_t generation, int index) {
  return (module ? kModuleBit : 0u) | (uint32_t(generation & kGenerationMask) << 16) |
         uint32_t(index + 1);
}

int HandleIndex(uint32_t handle) { return int(handle & 0xFFFFu) - 1; }
uint16_t HandleGeneration(uint32_t handle) { return uint16_t((handle >> 16) & kGenerationMask); }
bool IsModuleHandle(uint32_t handle) { return (handle & kModuleBit) != 0; }

uint16_t NextGeneration(uint16_t generation) {
  generation = uint16_t((generation + 1) & kGenerationMask);
  return generation == 0 ? 1 : generation;
}

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

uint32_t Read32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

void Write32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// SDL allocates a chunk's declared size before reading it, so a few bytes that
// claim gigabytes would cost gigabytes. Declared sizes are cut to what the
// file holds; SDL then reads a cut file the way it reads any truncated one.
// SDL takes two forms: "RIFF", its length and "WAVE" before the first chunk,
// or a bare "WAVE" with the chunks right after it.
void ClampRiffSizes(std::string& b) {
  size_t at = 0;
  if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0) {
    Write32(b, 4, std::min<uint32_t>(Read32(b, 4), uint32_t(b.size() - 8)));
    at = 12;
  } else if (b.size() >= 4 && b.compare(0, 4, "WAVE") == 0) {
    at = 4;
  } else {
    return;
  }
  while (at + 8 <= b.size()) {
    uint32_t length = Read32(b, at + 4);
    size_t room = b.size() - at - 8;
    if (length > room) {
      Write32(b, at + 4, uint32_t(room));
      return;
    }
    at += 8 + size_t(length) + (length & 1);
  }
}

// Frames a sound of inFrames at rate lasts at the output rate, rounded.
size_t OutputFrames(size_t inFrames, int rate) {
  return size_t((uint64_t(inFrames) * uint64_t(CMixer::kRate) + uint64_t(rate) / 2) / uint64_t(rate));
}

// Runs the whole sound through the stream and takes exactly its duration at
// the output rate. SDL's resampler holds back a window of input at the end
// that its flush does not always hand out (a large put skips the staging
// buffer the flush drains), so silence goes in after the sound until every
// frame of it has come out.
bool ConvertWhole(SDL_AudioStream* stream, const SDL_AudioSpec& format, const Uint8* data,
                  size_t inFrames, size_t bytesPerFrame, int channels, std::vector<int16_t>& pcm) {
  const size_t wanted = OutputFrames(inFrames, format.freq);
  const size_t frameBytes = sizeof(int16_t) * size_t(channels);
  const int wantedBytes = int(wanted * frameBytes);
  if (wanted == 0 || SDL_AudioStreamPut(stream, data, int(inFrames * bytesPerFrame)) != 0) return false;
  constexpr size_t kSilenceFrames = 4096;
  constexpr int kMaxSilenceChunks = 16;  // far more than any resampler window
  const bool unsigned8 = SDL_AUDIO_BITSIZE(format.format) == 8 && !SDL_AUDIO_ISSIGNED(format.format);
  const std::vector<Uint8> silence(kSilenceFrames * bytesPerFrame, unsigned8 ? 0x80 : 0x00);
  for (int i = 0; i < kMaxSilenceChunks && SDL_AudioStreamAvailable(stream) < wantedBytes; ++i)
    if (SDL_AudioStreamPut(stream, silence.data(), int(silence.size())) != 0) return false;
  if (SDL_AudioStreamFlush(stream) != 0) return false;
  const int available = std::min(SDL_AudioStreamAvailable(stream), wantedBytes);
  const size_t frames = size_t(std::max(available, 0)) / frameBytes;
  if (frames == 0) return false;
  pcm.assign(frames * size_t(channels), 0);
  const int got = SDL_AudioStreamGet(stream, pcm.data(), int(frames * frameBytes));
  if (got <= 0) return false;
  pcm.resize(size_t(got) / frameBytes * size_t(channels));
  return !pcm.empty();
}

// SDL keeps its error text in per-thread storage, which it frees itself only
// on the threads it started; on a thread of ours (the loading thread, a tool's
// worker) the text of a failed decode would outlive the thread. The first
// decode on a thread arranges for SDL's state to end with it.
struct CSdlThreadState {
  ~CSdlThreadState() { SDL_TLSCleanup(); }
};

void EndSdlStateWithThisThread() {
  thread_local CSdlThreadState state;
  (void)state;
}

// Decodes WAV bytes into 44100 Hz S16 frames: a mono file stays mono (half
// the memory; the mix puts it on both sides), anything wider becomes stereo.
// False with a reason on anything SDL cannot read or that would be absurdly
// long.
bool DecodeWav(const void* data, size_t size, std::vector<int16_t>& pcm, int& channels,
               std::string* error) {
  if (!data || size == 0) {
    SetError(error, "empty file");
    return false;
  }
  if (size > size_t(INT_MAX)) {
    SetError(error, "file too large");
    return false;
  }
  EndSdlStateWithThisThread();
  std::string bytes(static_cast<const char*>(data), size);
  ClampRiffSizes(bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    SetError(error, SDL_GetError());
    return false;
  }
  SDL_AudioSpec wavFormat;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
    SetError(error, SDL_GetError());
    return false;
  }
  bool ok = false;
  const int bytesPerFrame = int(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
  const size_t inFrames = bytesPerFrame > 0 ? length / Uint32(bytesPerFrame) : 0;
  channels = wavFormat.channels == 1 ? 1 : CMixer::kChannels;
  if (wavFormat.channels < 1 || wavFormat.channels > 8 || wavFormat.freq < kMinWavRate ||
      wavFormat.freq > kMaxWavRate) {
    // SDL's converter misbehaves beyond these (a negative buffer size for
    // ten channels, for one).
    SetError(error, "unsupported channels or rate");
  } else if (bytesPerFrame <= 0 || inFrames == 0) {
    SetError(error, "no sound data");
  } else if (double(inFrames) * CMixer::kRate / wavFormat.freq > double(CMixer::kMaxSampleFrames)) {
    SetError(error, "sound too long");
  } else if (SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq,
                                                          AUDIO_S16SYS, channels, CMixer::kRate)) {
    if (ConvertWhole(stream, wavFormat, buffer, inFrames, size_t(bytesPerFrame), channels, pcm)) {
      ok = true;
    } else {
      SetError(error, "conversion failed");
    }
    SDL_FreeAudioStream(stream);
  } else {
    SetError(error, SDL_GetError());
  }
  SDL_FreeWAV(buffer);
  if (!ok) pcm.clear();
  return ok;
}

// The two inner loops of a pull, in blocks of a fixed size so that the
// compiler turns them into vector code at the build's usual -O2.
constexpr size_t kBlock = 16;

void AddValues(int32_t* __restrict acc, const int16_t* __restrict src, size_t n) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) acc[i + k] += src[i + k];
  for (; i < n; ++i) acc[i] += src[i];
}

// A mono sample, the same value on both sides.
void AddMono(int32_t* __restrict acc, const int16_t* __restrict src, size_t frames) {
  size_t i = 0;
  for (; i + kBlock <= frames; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) {
      acc[2 * (i + k)] += src[i + k];
      acc[2 * (i + k) + 1] += src[i + k];
    }
  for (; i < frames; ++i) {
    acc[2 * i] += src[i];
    acc[2 * i + 1] += src[i];
  }
}

int32_t PeakOf(const int32_t* __restrict acc, size_t n) {
  int32_t peak = 0;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) peak = std::max(peak, acc[i + k] < 0 ? -acc[i + k] : acc[i + k]);
  for (; i < n; ++i) peak = std::max(peak, acc[i] < 0 ? -acc[i] : acc[i]);
  return peak;
}

void ClampValues(int16_t* __restrict out, const int32_t* __restrict acc, size_t n) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k)
      out[i + k] = int16_t(std::clamp<int32_t>(acc[i + k], INT16_MIN, INT16_MAX));
  for (; i < n; ++i) out[i] = int16_t(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
}

// libopenmpt reports what it skips over in a file; the game does not log it.
class CNullBuffer : public std::streambuf {
protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
};

}  // namespace

struct CMixer::Sample {
  bool used = false;
  uint16_t generation = 1;
  std::vector<int16_t> pcm;  // mono, or interleaved stereo
  int channels = 2;
  size_t frames = 0;
  int maxPlaybacks = 1;
  bool replaceOldest = false;
  int active = 0;
};

// A module is kept as its file; it is decoded when played, and only the few
// played last stay decoded (a decoded module costs libopenmpt a megabyte or
// more beyond its file). One put away keeps its place by order and row.
struct CMixer::Module {
  bool used = false;
  uint16_t generation = 1;
  std::shared_ptr<const std::string> file;
  bool loop = false;
  std::unique_ptr<openmpt::module> module;  // null while not decoded
  bool playing = false;
  bool ended = false;  // a module that plays once has reached its end
  int32_t order = 0, row = 0;  // where a module put away stood
  uint64_t lastPlayed = 0;
};

struct CMixer::Voice {
  int sample = -1;  // slot index, -1 when free
  size_t position = 0;
  uint64_t serial = 0;  // start order, to find the oldest
};

CMixer::CMixer()
    : samples_(kMaxSamples),
      modules_(kMaxModules),
      voices_(kMaxVoices),
      moduleScratch_(kChunkFrames * kChannels),
      accumulator_(kChunkFrames * kChannels) {}

CMixer::~CMixer() = default;

uint32_t CMixer::Version() { return MIXER_VERSION; }

CMixer::Sample* CMixer::FindSample(uint32_t handle) {
  return const_cast<Sample*>(static_cast<const CMixer*>(this)->FindSample(handle));
}

const CMixer::Sample* CMixer::FindSample(uint32_t handle) const {
  if (handle == 0 || IsModuleHandle(handle)) return nullptr;
  int index = HandleIndex(handle);
  if (index < 0 || index >= kMaxSamples) return nullptr;
  const Sample& s = samples_[size_t(index)];
  return s.used && s.generation == HandleGeneration(handle) ? &s : nullptr;
}

CMixer::Module* CMixer::FindModule(uint32_t handle) {
  return const_cast<Module*>(static_cast<const CMixer*>(this)->FindModule(handle));
}

const CMixer::Module* CMixer::FindModule(uint32_t handle) const {
  if (handle == 0 || !IsModuleHandle(handle)) return nullptr;
  int index = HandleIndex(handle);
  if (index < 0 || index >= kMaxModules) return nullptr;
  const Module& m = modules_[size_t(index)];
  return m.used && m.generation == HandleGeneration(handle) ? &m : nullptr;
}

namespace {

// A module decoded from its file, at its first song, looping or not. Null
// with a reason when the bytes are no module.
std::unique_ptr<openmpt::module> DecodeModule(const std::string& file, bool loop, std::string* error) {
  try {
    CNullBuffer nullBuffer;
    std::ostream quiet(&nullBuffer);
    auto module = std::make_unique<openmpt::module>(file.data(), file.size(), quiet);
    // The first song of the file, whatever the decoder would choose.
    module->select_subsong(0);
    module->set_repeat_count(loop ? -1 : 0);
    return module;
  } catch (const std::exception& e) {
    SetError(error, e.what());
  } catch (...) {
    SetError(error, "not a module");
  }
  return nullptr;
}

}  // namespace

uint32_t CMixer::LoadModule(const void* data, size_t size, bool loop, std::string* error) {
  if (!data || size == 0) {
    SetError(error, "empty file");
    return 0;
  }
  auto file = std::make_shared<const std::string>(static_cast<const char*>(data), size);
  // Decoded once to know it is a module, then put away until it plays, so
  // that loading every module costs no more than its file.
  if (!DecodeModule(*file, loop, error)) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  for (int i = 0; i < kMaxModules; ++i) {
    Module& m = modules_[size_t(i)];
    if (m.used) continue;
    m.used = true;
    m.file = std::move(file);
    m.loop = loop;
    m.module.reset();
    m.playing = false;
    m.ended = false;
    m.order = m.row = 0;
    m.lastPlayed = 0;
    return MakeHandle(true, m.generation, i);
  }
  SetError(error, "too many modules");
  return 0;
}

uint32_t CMixer::LoadSample(const void* data, size_t size, int maxPlaybacks, bool replaceOldest,
                            std::string* error) {
  std::vector<int16_t> pcm;
  int channels = kChannels;
  if (!DecodeWav(data, size, pcm, channels, error)) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  for (int i = 0; i < kMaxSamples; ++i) {
    Sample& s = samples_[size_t(i)];
    if (s.used) continue;
    s.used = true;
    s.channels = channels;
    s.frames = pcm.size() / size_t(channels);
    s.pcm = std::move(pcm);
    s.maxPlaybacks = std::max(maxPlaybacks, 1);
    s.replaceOldest = replaceOldest;
    s.active = 0;
    return MakeHandle(false, s.generation, i);
  }
  SetError(error, "too many samples");
  return 0;
}

void CMixer::StopVoicesOf(int sampleIndex) {
  for (Voice& v : voices_) {
    if (v.sample != sampleIndex) continue;
    v.sample = -1;
    --voicesActive_;
  }
  samples_[size_t(sampleIndex)].active = 0;
}

void CMixer::Free(uint32_t handle) {
  // What is released is destroyed after the lock is let go, so the device's
  // pull never waits on a module's destructor.
  std::unique_ptr<openmpt::module> oldModule;
  std::shared_ptr<const std::string> oldFile;
  std::vector<int16_t> oldPcm;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (Module* m = FindModule(handle)) {
      oldModule = std::move(m->module);
      oldFile = std::move(m->file);
      m->used = false;
      m->playing = false;
      m->generation = NextGeneration(m->generation);
    } else if (Sample* s = FindSample(handle)) {
      StopVoicesOf(int(s - samples_.data()));
      oldPcm.swap(s->pcm);
      s->used = false;
      s->frames = 0;
      s->generation = NextGeneration(s->generation);
    }
  }
}

void CMixer::FreeAll() {
  std::vector<std::unique_ptr<openmpt::module>> oldModules;
  std::vector<std::shared_ptr<const std::string>> oldFiles;
  std::vector<std::vector<int16_t>> oldPcm;
  {
    std::lock_guard<std::mutex> guard(lock_);
    StopAllLocked();
    output_ = EOutput::Stopped;
    for (Module& m : modules_) {
      if (!m.used) continue;
      oldModules.push_back(std::move(m.module));
      oldFiles.push_back(std::move(m.file));
      m.used = false;
      m.generation = NextGeneration(m.generation);
    }
    for (Sample& s : samples_) {
      if (!s.used) continue;
      oldPcm.push_back(std::move(s.pcm));
      s.pcm.clear();
      s.used = false;
      s.frames = 0;
      s.generation = NextGeneration(s.generation);
    }
  }
}

void CMixer::PutAwayLocked(Module& m, std::vector<std::unique_ptr<openmpt::module>>& trash) {
  if (!m.module) return;
  m.order = m.module->get_current_order();
  m.row = m.module->get_current_row();
  trash.push_back(std::move(m.module));
}

bool CMixer::PlayModule(uint32_t module) {
  std::vector<std::unique_ptr<openmpt::module>> trash;  // destroyed unlocked
  std::unique_lock<std::mutex> guard(lock_);
  Module* m = FindModule(module);
  if (!m || output_ != EOutput::Running) return false;
  // A module at its end has nothing to decode: the next pull ends it again.
  if (!m->module && !m->ended) {
    // Decoding takes milliseconds; the device's pull must not wait on it.
    std::shared_ptr<const std::string> file = m->file;
    const bool loop = m->loop;
    guard.unlock();
    std::unique_ptr<openmpt::module> decoded = DecodeModule(*file, loop, nullptr);
    guard.lock();
    m = FindModule(module);
    if (!m || output_ != EOutput::Running || !decoded) return false;
    if (!m->module) {
      if (m->order != 0 || m->row != 0) decoded->set_position_order_row(m->order, m->row);
      m->module = std::move(decoded);
    } else {
      trash.push_back(std::move(decoded));  // another caller decoded it meanwhile
    }
  }
  m->playing = true;
  m->lastPlayed = ++playSerial_;
  // Keep the modules played last decoded; put away the oldest of the rest.
  for (;;) {
    int decodedCount = 0;
    Module* oldest = nullptr;
    for (Module& other : modules_) {
      if (!other.used || !other.module) continue;
      ++decodedCount;
      if (!other.playing && (!oldest || other.lastPlayed < oldest->lastPlayed)) oldest = &other;
    }
    if (decodedCount <= kDecodedModules || !oldest) break;
    PutAwayLocked(*oldest, trash);
  }
  guard.unlock();
  return true;
}

void CMixer::RewindModule(uint32_t module) {
  std::lock_guard<std::mutex> guard(lock_);
  if (Module* m = FindModule(module)) {
    if (m->module) m->module->set_position_order_row(0, 0);
    m->ended = false;
    m->order = m->row = 0;
  }
}

bool CMixer::PlaySample(uint32_t sample) {
  std::lock_guard<std::mutex> guard(lock_);
  Sample* s = FindSample(sample);
  if (!s || output_ != EOutput::Running) return false;
  const int index = int(s - samples_.data());
  Voice* target = nullptr;
  if (s->active >= s->maxPlaybacks) {
    if (!s->replaceOldest) return false;
    for (Voice& v : voices_)
      if (v.sample == index && (!target || v.serial < target->serial)) target = &v;
    if (!target) return false;
  } else {
    for (Voice& v : voices_) {
      if (v.sample < 0) {
        target = &v;
        break;
      }
    }
    if (!target) return false;  // every voice busy
    target->sample = index;
    ++s->active;
    ++voicesActive_;
  }
  target->position = 0;
  target->serial = ++voiceSerial_;
  return true;
}

void CMixer::Stop(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock_);
  if (Module* m = FindModule(handle)) {
    m->playing = false;
  } else if (Sample* s = FindSample(handle)) {
    StopVoicesOf(int(s - samples_.data()));
  }
}

bool CMixer::IsPlaying(uint32_t handle) const { return Playbacks(handle) > 0; }

int CMixer::Playbacks(uint32_t handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (const Module* m = FindModule(handle)) return m->playing ? 1 : 0;
  if (const Sample* s = FindSample(handle)) return s->active;
  return 0;
}

float CMixer::LimiterGain() const {
  std::lock_guard<std::mutex> guard(lock_);
  return limiterGain_;
}

int CMixer::DecodedModules() const {
  std::lock_guard<std::mutex> guard(lock_);
  int count = 0;
  for (const Module& m : modules_) count += m.used && m.module ? 1 : 0;
  return count;
}

void CMixer::StopAllLocked() {
  for (Voice& v : voices_) v.sample = -1;
  for (Sample& s : samples_) s.active = 0;
  for (Module& m : modules_) m.playing = false;
  voicesActive_ = 0;
  limiterGain_ = 1.0f;
}

void CMixer::StartOutput() {
  std::lock_guard<std::mutex> guard(lock_);
  output_ = EOutput::Running;
}

void CMixer::StopOutput() {
  std::lock_guard<std::mutex> guard(lock_);
  StopAllLocked();
  output_ = EOutput::Stopped;
}

void CMixer::PauseOutput() {
  std::lock_guard<std::mutex> guard(lock_);
  if (output_ == EOutput::Running) output_ = EOutput::Paused;
}

CMixer::EOutput CMixer::OutputState() const {
  std::lock_guard<std::mutex> guard(lock_);
  return output_;
}

void CMixer::SetMusicHeard(bool heard) {
  std::lock_guard<std::mutex> guard(lock_);
  musicHeard_ = heard;
}

void CMixer::Render(int16_t* frames, size_t count) {
  if (!frames) return;
  std::lock_guard<std::mutex> guard(lock_);
  while (count > 0) {
    size_t n = std::min(count, kChunkFrames);
    RenderChunk(frames, n);
    frames += n * kChannels;
    count -= n;
  }
}

void CMixer::RenderChunk(int16_t* out, size_t count) {
  const size_t values = count * kChannels;
  if (output_ != EOutput::Running) {
    std::memset(out, 0, values * sizeof(int16_t));
    return;
  }
  int32_t* acc = accumulator_.data();
  std::fill(acc, acc + values, 0);

  for (Module& m : modules_) {
    if (!m.used || !m.playing) continue;
    if (m.loop && !musicHeard_) continue;
    size_t done = 0;
    if (m.module) {
      try {
        done = m.module->read_interleaved_stereo(kRate, count, moduleScratch_.data());
      } catch (...) {
        done = 0;
      }
    }
    AddValues(acc, moduleScratch_.data(), done * kChannels);
    // A module that plays once ends when it gives fewer frames than asked.
    if (done < count) {
      m.playing = false;
      m.ended = !m.loop;
    }
  }

  if (voicesActive_ > 0) {
    for (Voice& v : voices_) {
      if (v.sample < 0) continue;
      Sample& s = samples_[size_t(v.sample)];
      size_t n = std::min(count, s.frames - v.position);
      if (s.channels == 1)
        AddMono(acc, s.pcm.data() + v.position, n);
      else
        AddValues(acc, s.pcm.data() + v.position * kChannels, n * kChannels);
      v.position += n;
      if (v.position >= s.frames) {
        v.sample = -1;
        --s.active;
        --voicesActive_;
      }
    }
  }

  Limit(out, acc, count);
}

namespace {

// value * gain rounded to the nearest, within the limiter's level.
int16_t Scaled(int32_t value, float gain) {
  const float v = float(value) * gain;
  const int32_t rounded = int32_t(v + (v < 0 ? -0.5f : 0.5f));
  return int16_t(std::clamp(rounded, -CMixer::kLimitLevel, CMixer::kLimitLevel));
}

}  // namespace

// A peak limiter on the sum, linked across the two sides: the gain drops at
// once to what keeps a frame under kLimitLevel and comes back to 1 over about
// kLimitReleaseMs. Below the level, with the gain back at 1, the sum passes
// unchanged. Plain float steps in a fixed order, so a render repeats exactly.
void CMixer::Limit(int16_t* out, const int32_t* acc, size_t frames) {
  const size_t values = frames * kChannels;
  if (limiterGain_ == 1.0f && PeakOf(acc, values) <= kLimitLevel) {
    ClampValues(out, acc, values);
    return;
  }
  constexpr float kRelease = 1000.0f / (float(kLimitReleaseMs) * float(kRate));
  float gain = limiterGain_;
  for (size_t f = 0; f < frames; ++f) {
    const int32_t left = acc[2 * f], right = acc[2 * f + 1];
    if (gain < 1.0f) {
      gain += (1.0f - gain) * kRelease;
      if (gain > 0.9999f) gain = 1.0f;
    }
    const int32_t peak = std::max(left < 0 ? -left : left, right < 0 ? -right : right);
    if (float(peak) * gain > float(kLimitLevel)) gain = float(kLimitLevel) / float(peak);
    if (gain == 1.0f) {
      out[2 * f] = int16_t(left);  // peak is under the level: no clamp needed
      out[2 * f + 1] = int16_t(right);
    } else {
      out[2 * f] = Scaled(left, gain);
      out[2 * f + 1] = Scaled(right, gain);
    }
  }
  limiterGain_ = gain;
}
