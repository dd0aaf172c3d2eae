// The headless platform with a hook into every sleep, so that a test can
// press keys or close the window at a moment of virtual time while the game
// runs its own loops (the logos, the loading, the play driver).
#pragma once

#include <functional>

#include "platform/headless/headless_platform.h"

class CHookedPlatform : public CHeadlessPlatform {
public:
  void Sleep(uint32_t ms) override {
    CHeadlessPlatform::Sleep(ms);
    if (onSleep) onSleep(Clock());
  }
  void ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) override {
    CHeadlessPlatform::ShowFrame(backBuffer, redrawMask);
    if (onFrame) onFrame();
  }
  std::function<void(uint32_t)> onSleep;
  std::function<void()> onFrame;
};
