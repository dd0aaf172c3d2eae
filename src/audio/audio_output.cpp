/*
 * Keeps the installed output in one atomic pointer, readable from any thread without a lock.
 */
#include "audio/audio_output.h"

#include <atomic>

namespace {
std::atomic<CAudioOutput*> installedOutput{nullptr};
}

void SetAudioOutput(CAudioOutput* output) { installedOutput.store(output); }

CAudioOutput* AudioOutput() { return installedOutput.load(); }
