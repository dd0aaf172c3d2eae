// A screen over its own headless platform (virtual clock, captured frames),
// with the display flags up so that Present draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "graphics/screen.h"
#include "support/headless_fixture.h"

class HeadlessScreenTest : public HeadlessTest {
protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform.SetClock(1000);
    screen = std::make_unique<CScreen>();
  }
  void TearDown() override {
    screen.reset();
    HeadlessTest::TearDown();
  }

  std::unique_ptr<CScreen> screen;
};
