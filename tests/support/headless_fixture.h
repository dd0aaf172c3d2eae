// Installs a fresh headless platform with the display ready and the
// application active, and puts the shared flags back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

class HeadlessTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetPlatform(&platform);
    bQuit = false;
    bAppActive = 1;
    bDisplayReady = 1;
  }
  void TearDown() override {
    SetPlatform(nullptr);
    bQuit = false;
    bAppActive = 0;
    bDisplayReady = 0;
  }
  CHeadlessPlatform platform;
};
