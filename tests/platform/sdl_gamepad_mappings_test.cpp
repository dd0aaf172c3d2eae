// The log says how many controller mappings each source gave, so that a
// player whose pad does nothing can tell whether their file was read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "core/log.h"
#include "platform/sdl/sdl_gamepad.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

std::string StartAndLog(const CTempDir& dir, const std::string& mappings) {
  std::string log = dir.File("game.log");
  LogOpen(log);
  {
    CSdlGamepads pads([](uint32_t, bool) {});
    EXPECT_TRUE(pads.Start(mappings));
    pads.Stop();
  }
  LogOpen(dir.File("after.log"));
  return ReadWholeFile(log);
}

TEST(SdlGamepadMappings, EachSourceLogsHowManyMappingsItGave) {
  CTempDir dir("zandrel-pads");
  std::string file = dir.File("gamecontrollerdb.txt");
  WriteWholeFile(file,
                 "# two pads of the player's own\n"
                 "03000000aaaa0000bbbb000001000000,Zandrel Test Pad A,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n"
                 "03000000aaaa0000cccc000001000000,Zandrel Test Pad B,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n");
  std::string log = StartAndLog(dir, file);
  EXPECT_NE(log.find("Controller mappings: "), std::string::npos) << log;
  EXPECT_NE(log.find("from SDL's database and SDL_GAMECONTROLLERCONFIG(_FILE)"), std::string::npos) << log;
  EXPECT_NE(log.find("Controller mappings: 2 from " + file), std::string::npos) << log;

  // A file that is there but cannot be read gave 0, and says why.
  std::string folder = dir.File("unreadable");
  std::filesystem::create_directory(folder);
  log = StartAndLog(dir, folder);
  EXPECT_NE(log.find("Controller mappings: 0 from " + folder), std::string::npos) << log;
  EXPECT_NE(log.find("WARNING: controller mappings not read from " + folder), std::string::npos) << log;
}

}  // namespace
