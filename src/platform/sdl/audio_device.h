// The SDL audio device behind the sound system: 44100 Hz stereo 16-bit, its
// callback only pulls frames from the mixer.
#pragma once

#include "audio/audio_output.h"
#include "audio/clocked_output.h"

#include <cstdint>

class CSdlAudioOutput final : public CAudioOutput {
public:
  bool Open(CMixer& mixer) override;
  void Close() override;
  void SetRunning(bool running) override;

private:
  uint32_t device_ = 0;
};

// A recorded or replayed game in a window: sounds start, play out and end by
// the game's clock as in a headless run (so the game sees them the same way
// every time), and what the mixer makes is queued to the device to be heard.
class CSdlClockedAudioOutput final : public CAudioOutput {
public:
  bool Open(CMixer& mixer) override;
  void Close() override;
  void SetRunning(bool running) override;
  void Service() override;

  // A little is queued before the device starts, so that frames made at
  // each game frame reach it without gaps.
  static constexpr uint32_t kCushionFrames = 2048;
  // Beyond this much waiting the newest frames are dropped.
  static constexpr uint32_t kMaxQueuedFrames = 16384;

private:
  void Queue(const int16_t* frames, size_t count);

  CClockedAudioOutput clocked_;
  uint32_t device_ = 0;
  bool running_ = false;
  bool playing_ = false;  // the device was let go after its cushion
};

// Starts SDL's audio part on the calling thread (main, before the game thread
// starts) and installs the SDL output for SoundInit. Without an audio device
// nothing is installed and the game runs silent. Returns whether it installed.
bool InstallSdlAudioOutput();
// The same with the clocked output above (--record and --replay in a window).
bool InstallSdlClockedAudioOutput();
// After the game thread has ended: closes the device if shutdown did not, and
// stops SDL's audio part.
void UninstallSdlAudioOutput();
