// An output without a device for headless runs: it pulls from the mixer by the
// platform clock (virtual there) and throws the frames away, so sounds start,
// play out and end in game time exactly as with a device, and runs repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "audio/audio_output.h"

class CClockedAudioOutput final : public CAudioOutput {
public:
  bool Open(CMixer& mixer) override;
  void Close() override;
  void SetRunning(bool running) override;
  void Service() override;

  // Frames pulled since Open (tests).
  uint64_t FramesPulled() const;
  // Where the pulled frames go instead of nowhere (a device that plays what
  // the clock makes); called with the output's lock held.
  void SetSink(std::function<void(const int16_t* frames, size_t count)> sink);
  // Without a sink nobody hears the frames, and the mixer leaves out looping
  // music; true makes it render everything anyway (comparisons).
  void SetRenderUnheard(bool render);

private:
  void CatchUpLocked();

  mutable std::mutex lock_;
  CMixer* mixer_ = nullptr;
  bool running_ = false;
  uint32_t lastClock_ = 0;
  uint64_t remainder_ = 0;  // milliseconds x rate not yet a whole frame
  uint64_t framesPulled_ = 0;
  std::vector<int16_t> scratch_;
  std::function<void(const int16_t*, size_t)> sink_;
  bool renderUnheard_ = false;
  void TellMixerLocked();
};

// Installs a process-wide clocked output for SoundInit.
void InstallClockedAudioOutput();
