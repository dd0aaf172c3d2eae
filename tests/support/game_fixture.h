// The game's surroundings for tests that run start-up, the menus or play: a
// hooked headless platform with the display ready and the application
// active, a data root and a player folder of their own, and everything put
// back afterwards (the process-wide objects, the flags, the input state).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/globals.h"
#include "core/input.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "resources/properties.h"
#include "support/hooked_platform.h"
#include "support/temp_dir.h"

class GameTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetInputState();
    SetPlatform(&platform);
    bQuit = false;
    bAppActive = 1;
    bDisplayReady = 1;
    previousPlayer = PlayerFolder();
    SetPlayerFolder(player.Path());
    SetDataRoot(root.Path());
  }

  void TearDown() override {
    platform.onSleep = nullptr;
    platform.onFrame = nullptr;
    SoundFree();
    pScreen.reset();
    pprAll.reset();
    pResources.reset();
    SetDataRoot(std::string());
    SetPlayerFolder(previousPlayer);
    SetPlatform(nullptr);
    bQuit = false;
    bLoading = false;
    bAppActive = 0;
    bDisplayReady = 0;
    ResetInputState();
  }

  bool PlayerFileExists(const std::string& name) const { return std::ifstream(player.File(name)).good(); }

  CHookedPlatform platform;
  CTempDir root{"zandrel-game-data"};
  CTempDir player{"zandrel-game-player"};
  std::string previousPlayer;
};
