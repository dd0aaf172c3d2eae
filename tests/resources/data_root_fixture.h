// A temporary data root for tests that load "FX\..." files; restored after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "support/temp_dir.h"

class DataRootTest : public ::testing::Test {
protected:
  void SetUp() override { SetDataRoot(root.Path()); }
  void TearDown() override { SetDataRoot(std::string()); }

  // Where an "FX\..." name lands on disk.
  std::string DiskPath(const std::string& name) const { return ResolveGamePath(name); }

  CTempDir root{"zandrel-data"};
};
