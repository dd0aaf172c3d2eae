// The installed platform, and the headless one for a program that installs
// none (tests, tools): the default lives with its back-end, so the seam
// names no back-end.
#include <atomic>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

namespace {
std::atomic<CPlatform*> installed{nullptr};

CPlatform& DefaultPlatform() {
  static CHeadlessPlatform* platform = new CHeadlessPlatform;
  return *platform;
}
}  // namespace

CPlatform& Platform() {
  CPlatform* p = installed.load(std::memory_order_acquire);
  return p ? *p : DefaultPlatform();
}

void SetPlatform(CPlatform* platform) { installed.store(platform, std::memory_order_release); }
