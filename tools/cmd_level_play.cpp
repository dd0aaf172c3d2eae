// level play: one level file played on the headless platform the way the
// game starts and runs a level, frame by frame, with an optional trace.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/clocked_output.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/wav_writer.h"
#include "commands.h"
#include "core/cp1251.h"
#include "core/globals.h"
#include "core/random.h"
#include "core/screen.h"
#include "game/level.h"
#include "game/trace.h"
#include "platform/files.h"
#include "platform/headless/input_script.h"
#include "platform/headless/scripted_platform.h"
#include "platform/input.h"
#include "resources/properties.h"
#include "resources/resources.h"
#include "save/game_property.h"

namespace {

const char* const kUsage =
    "level play --data ROOT LEVEL --ms T [--script FILE] [--seed N] [--trace OUT.csv] [--audio OUT.wav] "
    "[--screenshot-at MS OUT.png]... [--render seen|all]";
// Longest run whose sound --audio keeps (about 100 MB of frames).
constexpr uint32_t kMaxAudioMs = 600000;

uint32_t ParseTime(const std::string& text, const char* what) {
  int v = ParseInt(text, what);
  if (v < 0) Fail(std::string(what) + " must not be negative: " + text);
  return static_cast<uint32_t>(v);
}

// The number of a "levelNNN..." file name, as the campaign numbers its files;
// 1 for any other name.
int LevelNumberOf(const std::string& path) {
  std::string base = std::filesystem::path(path).filename().string();
  if (base.size() < 6) return 1;
  std::string head = base.substr(0, 5);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head != "level" || !std::isdigit(static_cast<unsigned char>(base[5]))) return 1;
  int n = 0;
  for (size_t i = 5; i < base.size() && std::isdigit(static_cast<unsigned char>(base[i])) && n < 100000; ++i)
    n = n * 10 + (base[i] - '0');
  return n;
}

// The caption the campaign gives a file number.
std::string CaptionOf(int number) {
  char text[64];
  if (number >= 121 && number <= 125)
    std::snprintf(text, sizeof text, "ГЛАВАРЬ %02d"_cp1251, number - 120);
  else if (number >= 101 && number <= 120)
    std::snprintf(text, sizeof text, "БОНУС %02d"_cp1251, number - 100);
  else
    std::snprintf(text, sizeof text, "УРОВЕНЬ %02d"_cp1251, number);
  return text;
}

bool HasFolder(const char* gameName) {
  std::error_code ec;
  return std::filesystem::is_directory(ResolveGamePath(gameName), ec);
}

// Everything the run installs, taken down in reverse order whatever happens.
struct SRun {
  CScriptedPlatform platform;
  std::unique_ptr<CScreen> screen;
  std::unique_ptr<CLevel> level;
  FILE* traceFile = nullptr;
  bool soundUp = false;

  SRun() {
    SetPlatform(&platform);
    bQuit.store(false);
    bAppActive.store(1);
    bDisplayReady.store(1);
  }
  ~SRun() {
    level.reset();
    screen.reset();
    if (soundUp) SoundFree();
    pprAll.reset();
    pResources.reset();
    if (traceFile) std::fclose(traceFile);
    bDisplayReady.store(0);
    SetPlatform(nullptr);
  }
};

}  // namespace

void RunLevelPlay(SArgs& args) {
  UseDataRoot(args.TakeOption("--data"));
  const std::string msText = args.TakeOption("--ms");
  const std::string scriptPath = args.TakeOption("--script");
  const std::string seedText = args.TakeOption("--seed");
  const std::string tracePath = args.TakeOption("--trace");
  const std::string audioPath = args.TakeOption("--audio");
  // "all" draws every frame and renders the music nobody hears, the old way
  // (for comparisons); a value, not a flag, so that both ways parse alike.
  const std::string renderMode = args.TakeOption("--render");
  if (!renderMode.empty() && renderMode != "seen" && renderMode != "all")
    Fail("--render is seen or all: " + renderMode);
  const bool renderAll = renderMode == "all";
  std::vector<std::pair<uint32_t, std::string>> shots;
  for (;;) {
    auto it = std::find(args.positional.begin(), args.positional.end(), "--screenshot-at");
    if (it == args.positional.end()) break;
    if (args.positional.end() - it < 3) Fail(std::string("--screenshot-at needs MS and OUT.png; usage: ") + kUsage);
    shots.emplace_back(ParseTime(*(it + 1), "--screenshot-at"), *(it + 2));
    args.positional.erase(it, it + 3);
  }
  ExpectCount(args, 1, kUsage);
  if (msText.empty()) Fail(std::string("--ms T is required; usage: ") + kUsage);
  const uint32_t limit = ParseTime(msText, "--ms");
  if (!audioPath.empty() && limit > kMaxAudioMs) Fail("--audio keeps at most 600000 ms of sound; give a shorter --ms");
  uint32_t seed = 1;
  if (!seedText.empty()) {
    errno = 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(seedText.c_str(), &end, 10);
    if (seedText[0] == '-' || *end || errno || v > 0xFFFFFFFFul) Fail("--seed is not a whole number: " + seedText);
    seed = static_cast<uint32_t>(v);
  }
  std::vector<SScriptEvent> script;
  if (!scriptPath.empty()) {
    std::vector<uint8_t> bytes = ReadDiskFile(scriptPath);
    std::string error;
    if (!ParseInputScript(std::string(bytes.begin(), bytes.end()), script, error)) Fail(scriptPath + ": " + error);
  }
  const std::string levelPath = args.positional[0];
  const std::vector<uint8_t> levelBytes = ReadDiskFile(levelPath);

  SRun run;
  run.platform.SetScript(std::move(script));
  // Frames no capture shows are left undrawn unless asked for.
  run.platform.SetSkipUnseenFrames(!renderAll);
  for (const auto& [ms, path] : shots) run.platform.AddScreenshot(ms, path);
  if (!tracePath.empty()) {
    run.traceFile = std::fopen(tracePath.c_str(), "wb");
    if (!run.traceFile) Fail("cannot write " + tracePath + ": " + std::strerror(errno));
  }

  // Start-up as the game makes it: samples play out in game time, the
  // registry, the tuning values, the sound tables when the data has them.
  // --audio keeps what the output pulls: the game's mix, as a device plays it.
  static CClockedAudioOutput output;
  std::vector<int16_t> heard;
  struct SSinkGuard {
    ~SSinkGuard() { output.SetSink(nullptr); }  // heard goes before the output is closed
  } sinkGuard;
  if (!audioPath.empty())
    output.SetSink([&heard](const int16_t* frames, size_t count) {
      heard.insert(heard.end(), frames, frames + count * CMixer::kChannels);
    });
  output.SetRenderUnheard(renderAll);
  SetAudioOutput(&output);
  pResources = std::make_unique<CResources>();
  pprAll = std::make_unique<CProperties>();
  if (!pprAll->LoadFromFile("FX\\PROPERTIES\\all.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT))
    Fail("no tuning values (FX/PROPERTIES/all.qxprps10) under the data root");
  pGameProperty->SetHelpEnabled(false);
  if (HasFolder("FX\\SOUNDS") || HasFolder("FX\\MUSIC")) {
    run.soundUp = true;
    SoundInit();
    SoundLoadTables();
  } else if (!audioPath.empty()) {
    Fail("--audio: ROOT/FX holds no SOUNDS or MUSIC to hear");
  }
  GameSrand(seed);

  // The menu's game screen starts with its clock paused.
  run.screen = std::make_unique<CScreen>();
  run.screen->SetPause(true);
  run.level = std::make_unique<CLevel>(run.screen.get());
  CLevel& level = *run.level;
  CScreen& screen = *run.screen;
  CActorTrace trace(run.traceFile);
  if (run.traceFile) trace.WriteHeader();

  level.ResetGame();
  level.levelNumber = LevelNumberOf(levelPath);
  if (!level.LoadLevelData(levelPath.c_str(), levelBytes.data(), levelBytes.size()))
    Fail(levelPath + " is not a level file (QXLSCR10)");
  // The menu loads a boss level's pack and effects once the level has loaded.
  if (level.levelType == LEVEL_TYPE_BOSS && level.bossNumber >= 1 && level.bossNumber <= 5) {
    pResources->GetBossPack(level.bossNumber);
    pResources->GetBossEffects(level.bossNumber);
  }
  dwKeys.store(0);
  bMenuCursor.store(0);
  CenterCursor();
  PlayMusic(level.music);

  // The play driver's first frame.
  dwKeys.fetch_and(~(KEY_FIRE | KEY_ESC));
  level.lastFrameTime = static_cast<int32_t>(screen.GetTime());
  screen.Present();
  level.SetHud(CaptionOf(level.levelNumber).c_str(), level.score, level.lives);
  screen.SetPause(false);

  while (level.playState == PS_PLAYING && screen.GetTime() <= limit) {
    if (bAppActive.load() && bDisplayReady.load() && !bQuit.load())
      run.platform.PostSteer();
    else
      dwKeys.fetch_or(KEY_ESC);
    const int32_t frameTime = static_cast<int32_t>(screen.GetTime());
    level.UpdateFrame();
    screen.Present();
    screen.LogFrameStats();
    if (level.phase == PHASE_HINT) screen.SetPause(true);
    if (run.traceFile) trace.WriteFrame(level, frameTime);
  }
  if (trace.Failed()) Fail("cannot write " + tracePath);
  output.Service();  // what the last frame asked for

  const uint32_t end = run.platform.Clock();
  for (const auto& [ms, path] : shots)
    if (ms >= end)
      Fail("screenshot at " + std::to_string(ms) + " ms not taken: the run ended at " + std::to_string(end) + " ms");
  if (run.platform.FailedScreenshots()) Fail("a screenshot could not be written");
  std::printf("playState=%d score=%d lives=%d\n", level.playState, level.score, level.lives);
  if (!audioPath.empty()) {
    if (!WriteWavFile(audioPath, heard, CMixer::kChannels, CMixer::kRate)) Fail("cannot write " + audioPath);
    PrintSoundFigures(heard);
  }
}
