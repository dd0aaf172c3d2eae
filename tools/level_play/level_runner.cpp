#include "level_play/level_runner.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "assets/resources.h"
#include "audio/audio_output.h"
#include "audio/clocked_output.h"
#include "audio/sound.h"
#include "core/cp1251.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/random.h"
#include "game/level.h"
#include "game/trace.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "platform/headless/scripted_platform.h"
#include "resources/properties.h"
#include "save/game_property.h"

namespace {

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
    bDisplayReady.store(0);
    SetPlatform(nullptr);
    SetAudioOutput(nullptr);
  }
};

}  // namespace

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

namespace {

// The registry, the tuning values and the sound tables when the data has
// them, as the game's start-up makes them; the seeded random sequence.
void StartServices(const SLevelRun& in, SRun& run) {
  pResources = std::make_unique<CResources>();
  pprAll = std::make_unique<CProperties>();
  if (!pprAll->LoadFromFile("FX\\PROPERTIES\\all.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT))
    throw CLevelRunError("no tuning values (FX/PROPERTIES/all.qxprps10) under the data root");
  pGameProperty->SetHelpEnabled(false);
  if (HasFolder("FX\\SOUNDS") || HasFolder("FX\\MUSIC")) {
    run.soundUp = true;
    SoundInit();
    SoundLoadTables();
  } else if (in.needSound) {
    throw CLevelRunError("--audio: ROOT/FX holds no SOUNDS or MUSIC to hear");
  }
  GameSrand(in.seed);
}

// The level as the menu starts it: loaded, its boss's pictures, its music,
// and the play driver's first frame.
void StartLevel(const SLevelRun& in, SRun& run) {
  CLevel& level = *run.level;
  CScreen& screen = *run.screen;
  level.ResetGame();
  level.levelNumber = LevelNumberOf(in.levelPath);
  if (!level.LoadLevelData(in.levelPath.c_str(), in.levelBytes.data(), in.levelBytes.size()))
    throw CLevelRunError(in.levelPath + " is not a level file (QXLSCR10)");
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
}

// Hands the platform the script and the captures; returns the headless
// clock's time at the level clock's start.
uint32_t ScheduleInput(const SLevelRun& in, SRun& run) {
  // The script, the captures, the limit and the trace's ms all count on the
  // game clock of the level: the headless clock has run on through the
  // start-up while the level's clock stood, so their times move on by that much.
  const uint32_t gameClockStart = run.platform.Clock() - run.screen->GetTime();
  std::vector<SScriptEvent> script = in.script;
  for (SScriptEvent& e : script) e.time += gameClockStart;
  run.platform.SetScript(std::move(script));
  run.platform.SetSkipUnseenFrames(!in.renderAll);
  for (const auto& [ms, path] : in.screenshots) run.platform.AddScreenshot(ms + gameClockStart, path);
  return gameClockStart;
}

// Play frames until the level ends or its clock passes the limit.
void PlayFrames(const SLevelRun& in, SRun& run, CActorTrace& trace) {
  CLevel& level = *run.level;
  CScreen& screen = *run.screen;
  while (level.playState == PS_PLAYING && screen.GetTime() <= in.limitMs) {
    if (bAppActive.load() && bDisplayReady.load() && !bQuit.load())
      run.platform.PostSteer();
    else
      dwKeys.fetch_or(KEY_ESC);
    const int32_t frameTime = static_cast<int32_t>(screen.GetTime());
    level.UpdateFrame();
    screen.Present();
    screen.LogFrameStats();
    if (level.phase == PHASE_HINT) screen.SetPause(true);
    if (in.trace) trace.WriteFrame(level, frameTime);
    if (in.onFrame) in.onFrame();
  }
}

}  // namespace

SLevelRunResult RunLevelFile(const SLevelRun& in) {
  // Start-up as the game makes it: samples play out in game time, the
  // registry, the tuning values, the sound tables when the data has them.
  static CClockedAudioOutput output;
  SRun run;
  struct SSinkGuard {
    ~SSinkGuard() { output.SetSink(nullptr); }  // the sink goes before the output is closed
  } sinkGuard;
  output.SetSink(in.audioSink);
  output.SetRenderUnheard(in.renderAll);
  SetAudioOutput(&output);
  StartServices(in, run);

  // The menu's game screen starts with its clock paused.
  run.screen = std::make_unique<CScreen>();
  run.screen->SetPause(true);
  run.level = std::make_unique<CLevel>(run.screen.get());
  CLevel& level = *run.level;
  CActorTrace trace(in.trace);
  if (in.trace) trace.WriteHeader();

  StartLevel(in, run);
  const uint32_t gameClockStart = ScheduleInput(in, run);
  PlayFrames(in, run, trace);
  if (trace.Failed()) throw CLevelRunError("cannot write the trace");
  output.Service();  // what the last frame asked for

  SLevelRunResult result;
  result.endClock = run.platform.Clock() - gameClockStart;
  result.frames = run.platform.FramesShown();
  for (const auto& [ms, path] : in.screenshots)
    if (ms >= result.endClock)
      throw CLevelRunError("screenshot at " + std::to_string(ms) + " ms not taken: the run ended at " +
                           std::to_string(result.endClock) + " ms");
  if (run.platform.FailedScreenshots()) throw CLevelRunError("a screenshot could not be written");
  result.playState = level.playState;
  result.score = level.score;
  result.lives = level.lives;
  return result;
}
