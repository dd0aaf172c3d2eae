// The SDL audio device behind the sound system: 44100 Hz stereo 16-bit, its
// callback only pulls frames from the mixer.
#pragma once

#include "audio/audio_output.h"

#include <cstdint>

class CSdlAudioOutput final : public CAudioOutput {
public:
  bool Open(CMixer& mixer) override;
  void Close() override;
  void SetRunning(bool running) override;

private:
  uint32_t device_ = 0;
};

// Starts SDL's audio part on the calling thread (main, before the game thread
// starts) and installs the SDL output for SoundInit. Without an audio device
// nothing is installed and the game runs silent. Returns whether it installed.
bool InstallSdlAudioOutput();
// After the game thread has ended: closes the device if shutdown did not, and
// stops SDL's audio part.
void UninstallSdlAudioOutput();
