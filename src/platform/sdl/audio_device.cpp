/*
 * Connects the mixer to an SDL audio device in two ways. The first output lets SDL's callback pull
 * frames from the mixer. The second has the clocked output push frames through a sink into SDL's
 * queue, and holds the device paused until enough has gathered. The install functions start SDL
 * audio once and register one of two static outputs; uninstalling closes both before SDL audio
 * stops.
 */
#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include "audio/mixer.h"

namespace {

constexpr int kDeviceFrames = 1024;  // about 23 ms a pull

void PullFromMixer(void* userdata, Uint8* stream, int length) {
  // length is in bytes: 4096 of them are 1024 stereo 16-bit frames.
  static_cast<CMixer*>(userdata)->Render(reinterpret_cast<int16_t*>(stream),
                                         size_t(length) / (sizeof(int16_t) * CMixer::kChannels));
}

// The mixer's format, opened paused; without a callback frames are queued.
// 0 when there is no device.
uint32_t OpenDevice(SDL_AudioCallback callback, void* userdata) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return 0;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = CMixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = CMixer::kChannels;
  want.samples = kDeviceFrames;
  want.callback = callback;
  want.userdata = userdata;
  // No changes allowed: SDL converts to whatever the hardware takes.
  return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

}  // namespace

bool CSdlAudioOutput::Open(CMixer& mixer) {
  // The device keeps a bare pointer to the mixer, which must outlive it; opening again keeps the
  // first device and mixer.
  if (device_ == 0) device_ = OpenDevice(PullFromMixer, &mixer);
  return device_ != 0;
}

void CSdlAudioOutput::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void CSdlAudioOutput::SetRunning(bool running) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, running ? 0 : 1);
}

bool CSdlClockedAudioOutput::Open(CMixer& mixer) {
  if (device_ == 0) device_ = OpenDevice(nullptr, nullptr);
  if (device_ == 0) return false;
  playing_ = false;
  running_ = false;
  // The sink captures this, which is why Close has to remove it.
  clocked_.SetSink([this](const int16_t* frames, size_t count) { Queue(frames, count); });
  return clocked_.Open(mixer);
}

void CSdlClockedAudioOutput::Close() {
  clocked_.Close();
  clocked_.SetSink(nullptr);
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void CSdlClockedAudioOutput::SetRunning(bool running) {
  clocked_.SetRunning(running);
  running_ = running;
  if (device_ == 0) return;
  // Stopping throws away queued sound and clears playing_, so the next start gathers a new
  // cushion. Starting leaves the device paused until Queue lets it go.
  if (!running) {
    SDL_PauseAudioDevice(device_, 1);
    SDL_ClearQueuedAudio(device_);
    playing_ = false;
  }
}

void CSdlClockedAudioOutput::Service() { clocked_.Service(); }

void CSdlClockedAudioOutput::Queue(const int16_t* frames, size_t count) {
  if (device_ == 0) return;
  constexpr uint32_t frameBytes = sizeof(int16_t) * CMixer::kChannels;
  uint32_t queued = SDL_GetQueuedAudioSize(device_) / frameBytes;
  // The whole batch is dropped: 16000 waiting plus 735 new is over 16384.
  if (queued + count > kMaxQueuedFrames) return;
  SDL_QueueAudio(device_, frames, static_cast<uint32_t>(count * frameBytes));
  // 1400 queued plus 735 new passes 2048 and starts the device.
  if (!playing_ && running_ && queued + count >= kCushionFrames) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

namespace {
CSdlAudioOutput sdlOutput;
CSdlClockedAudioOutput sdlClockedOutput;
bool sdlAudioStarted = false;

bool StartSdlAudio() {
  if (!sdlAudioStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The flag keeps this to one SDL_InitSubSystem, matched by one SDL_QuitSubSystem.
    sdlAudioStarted = true;
  }
  return true;
}
}  // namespace

bool InstallSdlAudioOutput() {
  if (!StartSdlAudio()) return false;
  SetAudioOutput(&sdlOutput);
  return true;
}

bool InstallSdlClockedAudioOutput() {
  if (!StartSdlAudio()) return false;
  SetAudioOutput(&sdlClockedOutput);
  return true;
}

void UninstallSdlAudioOutput() {
  // The sound system may still name the output; closed, it does nothing.
  sdlOutput.Close();
  sdlClockedOutput.Close();
  if (sdlAudioStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = false;
  }
}
