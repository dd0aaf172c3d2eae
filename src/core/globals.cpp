/*
 * Defines the flags the threads share and the mutex that guards the display surfaces.
 */
#include "core/globals.h"

std::atomic<bool> bQuit{false};
std::atomic<int32_t> bAppActive{0};
std::atomic<int32_t> bDisplayReady{0};
std::atomic<int32_t> bWindowed{0};
std::atomic<bool> bLoading{false};
std::atomic<uint32_t> hCurrentMusic{0};

std::mutex& DisplayLock() {
  static std::mutex lock;
  return lock;
}
