// Test entry: every suite runs with the log and the player folder in a
// temporary folder of its own, never in the user's home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "platform/files.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  static CTempDir root("zandrel-tests");
  LogOpen(root.Path() + "/game.log");
  SetPlayerFolder(root.Path() + "/player");
  return RUN_ALL_TESTS();
}
