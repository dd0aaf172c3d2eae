// Start-up and shutdown on the headless platform: the logo fades, the
// loading thread in step with the game thread, a close during the logos or
// during the loading, and what shutdown leaves behind.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "effects/effect_writer.h"
#include "graphics/screen.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "save/game_property.h"
#include "support/game_fixture.h"
#include "support/img_file.h"
#include "support/temp_dir.h"

namespace {

constexpr uint16_t kLogoColour = 0x0000;  // black, so the white cover shows as grey levels

class StartupTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    platform.SetClock(0);
    CPackWriter lgr;
    lgr.Add(LOGO_FIRST, ImgFileSolid(640, 480, kLogoColour));
    lgr.Add(LOGO_SECOND, ImgFileSolid(640, 480, kLogoColour));
    lgr.Add("GFX\\LGR\\EFFECTS_LOADING\\dot.img", ImgFileSolid(8, 8, 0xF800));
    lgr.Add("GFX\\LGR\\EFFECTS_LOADING\\m_dot.img", ImgFileAlphaSolid(8, 8, 255));
    SEffectFile effects;
    SEffectFileEffect loading;
    loading.name = "EFFECTS_LOADING";
    loading.frameCount = 2;
    loading.duration = 400;
    SEffectFileLayer layer;
    for (int i = 0; i < 2; ++i) {
      SEffectFileFrame f;
      f.x = -50 + 100 * i;
      f.folder = "GFX\\LGR\\EFFECTS_LOADING\\";
      f.file = "dot.img";
      layer.frames.push_back(f);
    }
    loading.layers.push_back(layer);
    effects.effects.push_back(loading);
    lgr.Add("GFX\\LGR\\lgr.effects", WriteEffectsText(effects, true));
    ASSERT_TRUE(lgr.WriteFile("FX\\lgr.pack"));
  }

  // Closes the window (as WM_DESTROY's first act) once the clock reaches at.
  void CloseAt(uint32_t at) {
    platform.onSleep = [at](uint32_t now) {
      if (now >= at) bQuit.store(true);
    };
  }

};

TEST_F(StartupTest, TheObjectsComeUpInOrderWithTheTuningLine) {
  CLogCapture log;
  StartupObjects();
  ASSERT_TRUE(pResources);
  ASSERT_TRUE(pprAll);
  ASSERT_TRUE(pScreen);
  EXPECT_TRUE(log.Contains("\"Can't Read option.dat\" : Can't Read option.dat"));
  EXPECT_TRUE(log.Contains(
      "pprAll->LoadFromFile(\"FX\\\\PROPERTIES\\\\all.qxprps10\", pszSCRPropsNames, SCR_PROPS_COUNT) : 0"));
  const CImage& back = pScreen->GetBackBuffer();
  EXPECT_EQ(back.Row16(0)[0], 0xFFFF);
  EXPECT_EQ(back.Row16(479)[639], 0xFFFF);
}

TEST_F(StartupTest, TheTwoLogosFadeWithTheirLevelsAndHolds) {
  StartupObjects();
  std::vector<uint16_t> centre;
  platform.onFrame = [&] { centre.push_back(platform.FramePixel(320, 240)); };
  uint32_t start = platform.Clock();
  ASSERT_TRUE(PlayLogos());
  // 63 + 41 + 62 + 42 fade frames of 12 ms (10 ms before, 2 ms after each)
  // and the holds of 2200 and 2000 ms at 2 ms a frame.
  const int fades[4] = {63, 41, 62, 42};
  EXPECT_EQ(centre.size(), 208u + 1100u + 1000u);
  EXPECT_EQ(platform.Clock() - start, 208u * 12u + 4200u);
  ASSERT_EQ(centre.size(), 2308u);

  // Whiter is a larger green field; the cover only ever fades one way in each part.
  auto green = [](uint16_t p) { return (p >> 5) & 0x3F; };
  size_t i = 0;
  auto fadeIn = [&](int frames) {
    for (int k = 1; k < frames; ++k, ++i) EXPECT_LE(green(centre[i + 1]), green(centre[i])) << i;
    ++i;
  };
  auto hold = [&](int frames) {
    for (int k = 0; k < frames; ++k, ++i) EXPECT_EQ(centre[i], centre[i - 1]) << i;
  };
  auto fadeOut = [&](int frames) {
    for (int k = 0; k < frames; ++k, ++i) EXPECT_GE(green(centre[i]), green(centre[i - 1])) << i;
  };
  fadeIn(fades[0]);
  hold(1100);
  fadeOut(fades[1]);
  EXPECT_GT(green(centre[0]), 55);            // level 255: the cover all but whole
  EXPECT_LT(green(centre[fades[0]]), 3);      // level 3: the logo
  EXPECT_GT(green(centre[i - 1]), 50);        // level 243
  fadeIn(fades[2]);
  hold(1000);
  fadeOut(fades[3]);
  EXPECT_EQ(i, centre.size());
  // The sprites and the three images are gone.
  EXPECT_EQ(pScreen->GetSpriteCount(), 0);
}

TEST_F(StartupTest, ACloseDuringTheFirstLogoEndsItWithinAFrame) {
  StartupObjects();
  uint32_t framesBefore = platform.FramesShown();
  CloseAt(platform.Clock() + 300);
  EXPECT_FALSE(PlayLogos());
  EXPECT_LE(platform.Clock(), 300u + 12u);
  EXPECT_LE(platform.FramesShown() - framesBefore, 26u);
  EXPECT_EQ(pScreen->GetSpriteCount(), 0);
}

TEST_F(StartupTest, TheLoadingThreadPresentsInStepWithTheLoads) {
  StartupObjects();
  for (int run = 0; run < 3; ++run) {
    CLogCapture log;
    uint32_t framesBefore = platform.FramesShown();
    uint32_t start = platform.Clock();
    std::vector<uint32_t> frameTimes;
    platform.onFrame = [&] { frameTimes.push_back(platform.Clock() - start); };
    LoadEverything();
    platform.onFrame = nullptr;
    // Eleven loads of 100 ms each; the loading thread presents every 52 ms
    // (2 ms for the frame, 50 ms asleep) and sees the end after its sleep.
    EXPECT_EQ(platform.Clock() - start, 1144u) << run;
    EXPECT_EQ(platform.FramesShown() - framesBefore, 22u) << run;
    ASSERT_EQ(frameTimes.size(), 22u);
    for (size_t k = 0; k < frameTimes.size(); ++k) EXPECT_EQ(frameTimes[k], 52u * k) << k;
    EXPECT_TRUE(log.Contains("loading started"));
    EXPECT_FALSE(bLoading.load());
    EXPECT_EQ(hCurrentMusic.load(), 0u);
    EXPECT_EQ(pScreen->GetSpriteCount(), 0);
    EXPECT_EQ(pScreen->GetUpdateObjectCount(), 0);
  }
}

TEST_F(StartupTest, TheLoadingScreenShowsThePanelAndTheAnimation) {
  StartupObjects();
  std::vector<uint16_t> frame;
  platform.onFrame = [&] {
    if (frame.empty()) frame = platform.Frame();
  };
  LoadEverything();
  ASSERT_EQ(frame.size(), 640u * 480u);
  // The animation's first key frame at (320 - 50, 240) over the white panel.
  EXPECT_EQ(frame[244 * 640 + 274], 0xF800);
  EXPECT_EQ(frame[220 * 640 + 210], 0xFFFF);  // the panel
  EXPECT_EQ(frame[10 * 640 + 10], 0xFFFF);    // the white back buffer
}

// game_main whole: the close comes at a chosen moment of virtual time.
class GameMainTest : public StartupTest {};

TEST_F(GameMainTest, ACloseDuringTheLogosSavesNothing) {
  CLogCapture log;
  CloseAt(1000);
  GameThreadProc(nullptr);
  EXPECT_FALSE(log.Contains("loading started"));
  EXPECT_EQ(log.Count("memmainalloc"), 0);
  EXPECT_FALSE(PlayerFileExists("option.dat"));
  EXPECT_FALSE(PlayerFileExists("hints.dat"));
  EXPECT_EQ(platform.ClosePosts(), 0u);
}

TEST_F(GameMainTest, ACloseDuringLoadingFinishesLoadingThenShutsDownAndSaves) {
  CLogCapture log;
  CloseAt(7000);  // the logos end at 6696 ms
  GameThreadProc(nullptr);
  std::vector<std::string> lines = log.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(log.Contains("loading started"));
  EXPECT_TRUE(log.Contains("Change form GAME_BEGIN->MAIN_MENU, 0"));
  EXPECT_EQ(log.Count("Change form"), 1);  // the main loop never ran a frame
  EXPECT_EQ(lines[lines.size() - 2].rfind("memmainalloc         ", 0), 0u) << lines[lines.size() - 2];
  EXPECT_EQ(lines.back().rfind("memmainallocmax      ", 0), 0u) << lines.back();
  std::ifstream in(player.File("option.dat"), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0x40, 0x77, 0x1B, 0}));
  EXPECT_TRUE(PlayerFileExists("hints.dat"));
  EXPECT_EQ(platform.ClosePosts(), 0u);
}

TEST_F(GameMainTest, TheMainLoopWaitsWhileTheDisplayIsRebuilt) {
  CLogCapture log;
  uint32_t framesAtMenu = 0, lostAt = 0, backAt = 0;
  platform.onSleep = [&](uint32_t now) {
    if (!lostAt && log.Contains("Change form GAME_BEGIN->MAIN_MENU, 0") && now > 8000) {
      lostAt = now;
      framesAtMenu = platform.FramesShown();
      bDisplayReady.store(0);
    }
    if (lostAt && !backAt && now >= lostAt + 1000) {
      backAt = now;
      EXPECT_EQ(platform.FramesShown(), framesAtMenu);  // nothing presented meanwhile
      bDisplayReady.store(1);
    }
    if (backAt && now >= backAt + 100) bQuit.store(true);
  };
  GameThreadProc(nullptr);
  ASSERT_NE(backAt, 0u);
  EXPECT_GT(platform.FramesShown(), framesAtMenu);
}

}  // namespace
