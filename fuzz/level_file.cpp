// Level files: the reader over a level that already holds values, the writer,
// which must give back 2132 bytes, then the level played: loaded into a
// CLevel and run through its intro and a few hundred frames, with the bytes
// after the file's 2132 as the keys held in each frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "core/random.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/screen.h"
#include "platform/headless/headless_platform.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"

namespace {

constexpr int kFrames = 300;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  LogOpen("/dev/null");
  static CHeadlessPlatform platform;
  SetPlatform(&platform);
  bDisplayReady = 1;
  bAppActive = 1;
  // Playable tuning values, so spawning and the actors run as in a game.
  CPropertiesWriter props;
  const std::pair<const char*, int32_t> values[] = {
      {"HERO_SPEED_RUN_VX", 250}, {"HERO_JUMPER_JUMP_VY", 450}, {"HERO_RUN_VX", 150},
      {"HERO_FLY_VX", 120},       {"HERO_JUMP_TIME", 300},       {"HERO_JUMP_VY", 300},
      {"HERO_STAY_BEGIN_TIME", 3000}, {"HERO_BONUS_SPEED_TIME", 8000}, {"HERO_BONUS_FIRE_TIME", 8000},
      {"HERO_BONUS_SHIELD_TIME", 8000}, {"HERO_BONUS_JUMP_TIME", 8000}, {"HERO_BORN_SHIELD_TIME", 2000},
      {"HERO_BONUS_MAGIC_COUNT", 6}, {"HERO_BONUS_MAGIC_PERIOD", 200}, {"MA1_RUN_VX", 60},
      {"MA1_JUMP_VX", 80},        {"MA1_JUMP_VX_2", 120},        {"MA2_RUN_VX", 70},
      {"MA3_RUN_VX", 80},         {"MA3_STAY_TIME", 1000},       {"MP2_RUN_VX", 60},
      {"MP2_STAY_TIME", 1000},    {"MF1_FLY_V", 80},             {"MF2_BOTTOM_LINE", 300},
      {"MF2_FLY_V", 80},          {"MF2_BOMB_PERIOD", 3000},     {"MALL_MAGNET", 50},
      {"MALL_FREEZE_TIME", 4000}, {"MALL_NAGNET_TIME", 4000},    {"MP1_RUN_VX", 60},
      {"MONSTER_SPRITE_SPEED", 60}, {"MONSTER_SPRITE_BORN_PERIOD", 3000}, {"BOMB_APEARANCE_PERIOD", 700},
      {"BONUS_APEARANCE_PERIOD", 900}, {"BOMB_LIVE_TIME", 3000}, {"COIN_LIVE_TIME", 3000},
      {"BONUS_LIVE_TIME", 3000},  {"LETTER_APEARANCE_FREQ", 1},  {"PERSONAGE_JUMP_1", 300},
      {"PERSONAGE_JUMP_2", 400},  {"BONUS_LEVEL_COIN_APEARANCE_PERIOD", 200}, {"BOSS_01_LIVES", 3},
      {"BOSS_01_SPEED", 100},     {"BOSS_02_LIVES", 3},          {"BOSS_02_SPEED", 100},
      {"BOSS_03_LIVES", 3},       {"BOSS_03_APEARANCE_PERIOD", 500}, {"BOSS_03_MONSTERS_COUNT", 6},
      {"BOSS_04_LIVES", 3},       {"BOSS_04_STAY_TIME", 500},    {"BOSS_05_LIVES", 3},
      {"BOSS_05_SPEED", 100},     {"BOSS_05_MONSTERS_COUNT", 6}, {"FIREBALL_AIMING", 1},
      {"BOSS_MONSTER_FLY_VX", 100}, {"BOSS_MONSTER_FLY_VY", 300},
  };
  for (const auto& [name, value] : values) props.AddInt(name, value);
  std::vector<uint8_t> bytes = props.Build();
  pprAll = std::make_unique<CProperties>();
  pprAll->LoadFromMemory(bytes.data(), bytes.size(), "fuzz", pszSCRPropsNames, SCR_PROPS_COUNT);
}

void Play(const uint8_t* data, size_t size) {
  CHeadlessPlatform& platform = static_cast<CHeadlessPlatform&>(Platform());
  GameSrand(1);
  dwKeys = 0;
  CScreen screen;
  CLevel level(&screen);
  level.ResetGame();
  level.levelNumber = 1;
  if (!level.LoadLevelData("fuzz", data, size)) return;
  level.lastFrameTime = static_cast<int32_t>(screen.GetTime());
  level.UpdateFrame();
  platform.Advance(LEVEL_INTRO_MS + 1);
  const uint8_t* keys = size > LEVEL_FILE_SIZE ? data + LEVEL_FILE_SIZE : nullptr;
  const size_t keyCount = keys ? size - LEVEL_FILE_SIZE : 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Key byte: the six key bits, and its top bits stretch the frame (a stall).
    const uint8_t k = frame < static_cast<int>(keyCount) ? keys[frame] : 0;
    dwKeys = k & 0x3F;
    level.UpdateFrame();
    // The pause menu hands play straight back.
    if (level.playState == PS_PAUSE) level.playState = PS_PLAYING;
    if (level.playState != PS_PLAYING) break;
    platform.Advance(20 + (k >> 6) * 50);
  }
  dwKeys = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SLevelFile level;
  level.theme = 7;
  if (ReadLevelFile(data, size, level) != ELevelRead::WrongMagic) {
    if (WriteLevelFile(level).size() != LEVEL_FILE_SIZE) std::abort();
  }
  Setup();
  Play(data, size);
  return 0;
}
