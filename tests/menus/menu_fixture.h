// A menu on a headless platform over a data root of packs written by the
// test: menu pictures, fonts, thumbnails, level files and the closing text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "core/random.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "game/level_fixture.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack_writer.h"
#include "save/game_property.h"
#include "support/game_fixture.h"
#include "support/img_file.h"
#include "support/temp_dir.h"

// Picture sizes of the fixture's menu art.
constexpr int kPlateW = 100, kPlateH = 40;
constexpr int kArrowW = 20, kArrowH = 20;
constexpr int kThumbW = 16, kThumbH = 12;
constexpr uint16_t kArrowColour = 0x07E0, kArrowPressedColour = 0xF800;
constexpr uint16_t kFlagOnColour = 0x001F, kFlagOffColour = 0xFFE0;

inline uint16_t ThumbnailColour(int level) { return static_cast<uint16_t>(0x8410 + level * 0x0841); }

// A level with the hero on a floor and, unless alone, one flying monster.
inline SLevelFile HeroLevel(uint8_t levelType = LEVEL_TYPE_NORMAL, uint8_t boss = 0, bool alone = true) {
  SLevelFile f;
  f.theme = 1;
  f.levelType = levelType;
  f.bossNumber = boss;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 13) = 1;
  f.Cell(LAYER_STARTS, 10, 12) = 1;  // the hero
  if (!alone) f.Cell(LAYER_STARTS, 3, 4) = 4;
  return f;
}

class MenuTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    platform.SetClock(1000);
    WriteMenuPack();
    WriteOthersPack();
    GameSrand(1);
    InstallTuning(STuning());
  }

  void TearDown() override {
    menu.reset();
    screen.reset();
    GameTest::TearDown();
  }

  // Progress 0..99 and the options, as option.dat holds them before the start.
  void SetProgress(int32_t maxIndex, bool sound = true, bool help = true) {
    CGameProperty property;
    property.RaiseMaxAvailableLevelIndex(maxIndex);
    property.SetSoundEnabled(sound);
    property.SetHelpEnabled(help);
    property.Save();
    pGameProperty->Load();
  }

  void StartMenu() {
    pGameProperty->Load();
    pResources = std::make_unique<CResources>();
    screen = std::make_unique<CScreen>();
    menu = std::make_unique<CMenu>(screen.get(), kMenuForms, MENU_FORM_COUNT);
  }

  // One pass of the main loop.
  void Frame() {
    menu->Frame();
    screen->Present();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A key pressed for one frame and released for the next.
  void Tap(uint32_t vk) {
    OnKey(vk, true);
    Frame();
    OnKey(vk, false);
    Frame();
  }
  void Taps(uint32_t vk, int n) {
    for (int i = 0; i < n; ++i) Tap(vk);
  }
  std::string Form() const { return menu->GetFormName(); }

  // Presses the key after delayMs of sleeps from now and holds it for
  // holdMs (inside the play driver too).
  void PressAfter(uint32_t delayMs, uint32_t vk, uint32_t holdMs = 20) {
    uint32_t at = platform.Clock() + delayMs;
    platform.onSleep = [at, vk, holdMs, down = false, up = false](uint32_t now) mutable {
      if (!down && now >= at) {
        down = true;
        at = now;
        OnKey(vk, true);
      }
      if (down && !up && now >= at + holdMs) {
        up = true;
        OnKey(vk, false);
      }
    };
  }

  // Main menu -> level selection -> "ИГРАТЬ": the press enters "HINTS",
  // whose one frame enters play; the next frame runs the level.
  void EnterPlay() {
    ASSERT_EQ(Form(), "MAIN_MENU");
    Tap(VK_CODE_SPACE);
    ASSERT_EQ(Form(), "SELECT_LEVEL");
    OnKey(VK_CODE_SPACE, true);
    Frame();
    OnKey(VK_CODE_SPACE, false);
    ASSERT_EQ(Form(), "HINTS");
    Frame();
  }

  void WriteMenuPack() {
    CPackWriter w;
    // Every glyph of the four fonts: 8 wide, inked over columns 0..5.
    const char* folders[4] = {"GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\", "GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\",
                              "GFX\\INTERFACE\\FONTS\\FONT_ROSE_20X20\\", "GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\"};
    const int cells[4] = {20, 28, 20, 28};
    for (int f = 0; f < 4; ++f) {
      std::vector<uint16_t> pixels(8 * cells[f], 0);
      for (int y = 0; y < cells[f]; ++y)
        for (int x = 0; x < 6; ++x) pixels[y * 8 + x] = f < 2 ? 0x041F : 0xF81F;
      std::vector<uint8_t> glyph = ImgFileRgb565(8, cells[f], pixels);
      std::vector<uint8_t> mask = ImgFileAlphaSolid(8, cells[f], 255);
      for (int c = 0; c < 256; ++c) {
        char buffer[8];
        const char* file = FontGlyphFile(c, buffer);
        if (!file) continue;
        w.Add(std::string(folders[f]) + file, glyph);
        w.Add(std::string(folders[f]) + "m_" + file, mask);
      }
    }
    auto picture = [&](int which, int width, int height, uint16_t colour) {
      w.Add(kMenuPictures[which].picture, ImgFileSolid(width, height, colour));
      if (kMenuPictures[which].mask) w.Add(kMenuPictures[which].mask, ImgFileAlphaSolid(width, height, 255));
    };
    picture(MENU_PIC_BUTTON_1, kPlateW, kPlateH, 0x1111);
    picture(MENU_PIC_BUTTON_2, kPlateW, kPlateH, 0x2222);
    picture(MENU_PIC_BUTTON_3, kPlateW, kPlateH, 0x3333);
    picture(MENU_PIC_ARROW_LEFT, kArrowW, kArrowH, kArrowColour);
    picture(MENU_PIC_ARROW_LEFT_PRESSED, kArrowW, kArrowH, kArrowPressedColour);
    picture(MENU_PIC_ARROW_RIGHT, kArrowW, kArrowH, kArrowColour);
    picture(MENU_PIC_ARROW_RIGHT_PRESSED, kArrowW, kArrowH, kArrowPressedColour);
    picture(MENU_PIC_FLAG_ON, 10, 10, kFlagOnColour);
    picture(MENU_PIC_FLAG_OFF, 10, 10, kFlagOffColour);
    picture(MENU_PIC_THUMBNAIL_FRAME, kThumbW + 6, kThumbH + 6, 0x4444);
    char name[64];
    for (int i = 1; i <= CAMPAIGN_LEVELS; ++i) {
      std::snprintf(name, sizeof name, kThumbnailFormat, i);
      w.Add(name, ImgFileSolid(kThumbW, kThumbH, ThumbnailColour(i)));
    }
    ASSERT_TRUE(w.WriteFile("FX\\menu.pack"));
  }

  void WriteOthersPack() {
    CPackWriter w;
    auto level = [&](int file, const SLevelFile& f) {
      char name[64];
      std::snprintf(name, sizeof name, kLevelFileFormat, file);
      w.Add(name, WriteLevelFile(f));
    };
    for (int i = 1; i <= CAMPAIGN_LEVELS; ++i) level(i, HeroLevel());
    for (int i = 101; i <= 120; ++i) level(i, HeroLevel(LEVEL_TYPE_BONUS));
    for (int b = 1; b <= 5; ++b) level(120 + b, HeroLevel(LEVEL_TYPE_BOSS, static_cast<uint8_t>(b)));
    w.Add("HELP\\finally_text.txt", std::string("THE END\r\n#next\r\nAGAIN"));
    ASSERT_TRUE(w.WriteFile("FX\\others.pack"));
  }

  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CMenu> menu;
};
