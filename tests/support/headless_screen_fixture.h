// A screen over its own headless platform (virtual clock, captured frames),
// with the display flags up so that Present draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/globals.h"
#include "core/screen.h"
#include "platform/headless/headless_platform.h"

class HeadlessScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetPlatform(&platform);
    platform.SetClock(1000);
    bDisplayReady = 1;
    bAppActive = 1;
    bQuit = false;
    screen = std::make_unique<CScreen>();
  }
  void TearDown() override {
    screen.reset();
    bDisplayReady = 0;
    bAppActive = 0;
    SetPlatform(nullptr);
  }

  CHeadlessPlatform platform;
  std::unique_ptr<CScreen> screen;
};
