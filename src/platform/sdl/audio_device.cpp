#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include "audio/mixer.h"

namespace {

constexpr int kDeviceFrames = 1024;  // about 23 ms a pull

void PullFromMixer(void* userdata, Uint8* stream, int length) {
  static_cast<CMixer*>(userdata)->Render(reinterpret_cast<int16_t*>(stream),
                                         size_t(length) / (sizeof(int16_t) * CMixer::kChannels));
}

}  // namespace

bool CSdlAudioOutput::Open(CMixer& mixer) {
  if (device_ != 0) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return false;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = CMixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = CMixer::kChannels;
  want.samples = kDeviceFrames;
  want.callback = PullFromMixer;
  want.userdata = &mixer;
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  return device_ != 0;  // opened paused
}

void CSdlAudioOutput::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void CSdlAudioOutput::SetRunning(bool running) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, running ? 0 : 1);
}

namespace {
CSdlAudioOutput sdlOutput;
bool sdlAudioStarted = false;
}  // namespace

bool InstallSdlAudioOutput() {
  if (!sdlAudioStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    sdlAudioStarted = true;
  }
  SetAudioOutput(&sdlOutput);
  return true;
}

void UninstallSdlAudioOutput() {
  // The sound system may still name the output; closed, it does nothing.
  sdlOutput.Close();
  if (sdlAudioStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = false;
  }
}
