#include "audio/clocked_output.h"

#include <algorithm>

#include "audio/mixer.h"
#include "platform/platform.h"

namespace {
constexpr size_t kPullFrames = 1024;
}

bool CClockedAudioOutput::Open(CMixer& mixer) {
  std::lock_guard<std::mutex> guard(lock_);
  mixer_ = &mixer;
  running_ = false;
  lastClock_ = PlatformClock();
  remainder_ = 0;
  framesPulled_ = 0;
  scratch_.assign(kPullFrames * CMixer::kChannels, 0);
  TellMixerLocked();
  return true;
}

void CClockedAudioOutput::TellMixerLocked() {
  if (mixer_) mixer_->SetMusicHeard(sink_ != nullptr || renderUnheard_);
}

void CClockedAudioOutput::SetRenderUnheard(bool render) {
  std::lock_guard<std::mutex> guard(lock_);
  renderUnheard_ = render;
  TellMixerLocked();
}

void CClockedAudioOutput::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  if (mixer_) mixer_->SetMusicHeard(true);
  mixer_ = nullptr;
  running_ = false;
}

void CClockedAudioOutput::SetRunning(bool running) {
  std::lock_guard<std::mutex> guard(lock_);
  // What was due before the change is pulled under the old state.
  CatchUpLocked();
  running_ = running;
}

void CClockedAudioOutput::Service() {
  std::lock_guard<std::mutex> guard(lock_);
  CatchUpLocked();
}

void CClockedAudioOutput::SetSink(std::function<void(const int16_t*, size_t)> sink) {
  std::lock_guard<std::mutex> guard(lock_);
  sink_ = std::move(sink);
  TellMixerLocked();
}

uint64_t CClockedAudioOutput::FramesPulled() const {
  std::lock_guard<std::mutex> guard(lock_);
  return framesPulled_;
}

void CClockedAudioOutput::CatchUpLocked() {
  if (!mixer_) return;
  uint32_t now = PlatformClock();
  uint32_t elapsed = now - lastClock_;  // wraps like the clock
  // A clock that went back (another platform installed under an open output)
  // is no time passed, not a jump of 49 days of sound to render.
  if (elapsed >= 0x80000000u) elapsed = 0;
  lastClock_ = now;
  if (!running_) {
    remainder_ = 0;  // a held device pulls nothing
    return;
  }
  remainder_ += uint64_t(elapsed) * CMixer::kRate;
  uint64_t frames = remainder_ / 1000;
  remainder_ %= 1000;
  framesPulled_ += frames;
  while (frames > 0) {
    size_t n = size_t(std::min<uint64_t>(frames, kPullFrames));
    mixer_->Render(scratch_.data(), n);
    if (sink_) sink_(scratch_.data(), n);
    frames -= n;
  }
}

void InstallClockedAudioOutput() {
  static CClockedAudioOutput output;
  SetAudioOutput(&output);
}
