// The soak: plays the headless game for a given number of minutes of real
// time in sessions, each a fresh process (a close and a restart), with seeded
// random input chosen by the form on screen: keys, held keys, the mouse and
// its buttons, focus changes, typing on the high-score form, and a close at
// a random moment (during the logos, the loading or the game). The player
// folder is kept across sessions, so progress and scores carry on.
//
// Every few sessions start from prepared progress: option.dat unlocks the
// last ordinary level, and the player wins levels now and then (sometimes with
// the bonus word), so that the menu goes on to the bonus levels, the last
// boss and the game-complete form. After the game has closed, each session
// also plays three levels through the runner of `zandrel-tool level play`,
// with seeded random input: one drawn from all 125, one of the bonus levels
// and one of the boss fights.
//
// A session fails on a crash or a sanitizer report (the child's exit), on a
// heap counter that is not back to its start once the game has shut down and
// the process-wide objects are gone (and after each level of the runner), on
// one form lasting longer than STUCK_MS of virtual time, or on a session whose
// game clock stops moving for HANG_S of real time (a hang, however slow the
// machine).
//
// Usage: zandrel_soak MINUTES WORK_DIR [FIRST_SEED]
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "assets/resources.h"
#include "audio/audio_output.h"
#include "audio/clocked_output.h"
#include "audio/sound.h"
#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "core/memmain.h"
#include "core/random.h"
#include "game/actors/hero.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "game/level_file.h"
#include "graphics/screen.h"
#include "level_play/level_runner.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/scripted_platform.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "resources/properties.h"
#include "save/game_property.h"
#include "save/stored_form.h"

namespace {

constexpr uint32_t STUCK_MS = 90000;           // one form at most this long (virtual)
constexpr uint32_t SESSION_MIN_MS = 4000;      // a close may come during the logos
constexpr uint32_t SESSION_MAX_MS = 240000;
constexpr int HANG_S = 300;                    // real time without a move of the game clock
constexpr int RUNNER_LEVELS = 3;               // levels each session plays through the runner
constexpr uint32_t RUNNER_MIN_MS = 5000, RUNNER_MAX_MS = 45000;
constexpr int LATE_GAME_EVERY = 3;             // one session in three starts late in the campaign

enum { EXIT_HEAP = 3, EXIT_STUCK = 4, EXIT_SETUP = 5, EXIT_RUNNER = 6 };

// What the child shows the parent while it runs: a count that moves with
// the game clock, in memory both share.
std::atomic<uint64_t>* progress = nullptr;

struct SSessionReport {
  uint32_t virtualMs = 0;
  uint32_t frames = 0;
  std::set<std::string> forms;
  std::set<int> levels;
  std::vector<std::pair<int, int>> runnerLevels;  // file number, play state at the end
};

// The campaign's level files, read once before the sessions fork.
std::vector<std::vector<uint8_t>> levelFiles(126);

// The headless platform with a player at the keyboard: every sleep of the
// game may bring the next input, chosen by the form on screen.
class CSoakPlatform : public CHeadlessPlatform {
public:
  // The session closes at closeAt of virtual time, or earlier once the real
  // deadline of the whole soak has passed.
  // A winning player ends a level now and then as if every monster were
  // gone, so that the campaign moves on.
  CSoakPlatform(uint32_t seed, uint32_t closeAt, std::chrono::steady_clock::time_point deadline, bool winning)
      : rng(seed), closeAt(closeAt), deadline(deadline), winning(winning) {}

  void Sleep(uint32_t ms) override {
    CHeadlessPlatform::Sleep(ms);
    if (progress) progress->fetch_add(ms);
    std::lock_guard<std::mutex> guard(inputLock);
    Step(Clock());
  }
  void PostClose() override { RequestClose(); }
  void PostSteer() override {
    int x = 0, y = 0;
    GetCursorPos(x, y);
    OnSteer(x, y);
  }

  void WaitForClose() {
    std::unique_lock<std::mutex> guard(closeLock);
    closeWake.wait(guard, [this] { return closeRequested; });
  }

  SSessionReport report;
  std::string stuckForm;
  uint32_t stuckFor = 0;

private:
  void RequestClose() {
    std::lock_guard<std::mutex> guard(closeLock);
    closeRequested = true;
    closeWake.notify_all();
  }

  uint32_t Uniform(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); }
  bool Chance(int percent) { return Uniform(0, 99) < static_cast<uint32_t>(percent); }

  void Press(uint32_t vk, uint32_t now, uint32_t holdMs) {
    OnKey(vk, true);
    releases.emplace_back(now + holdMs, vk);
  }
  void Tap(uint32_t vk, uint32_t now) { Press(vk, now, Uniform(4, 60)); }

  void Step(uint32_t now) {
    for (size_t i = 0; i < releases.size();) {
      if (releases[i].first <= now) {
        OnKey(releases[i].second, false);
        releases[i] = releases.back();
        releases.pop_back();
      } else {
        ++i;
      }
    }
    if (buttonUpAt && buttonUpAt <= now) {
      OnLeftButton(false);
      buttonUpAt = 0;
    }
    if (focusBackAt && focusBackAt <= now) {
      SetForeground(true);
      OnActivateApp(true);
      focusBackAt = 0;
    }
    if (!closed && now >= nextDeadlineCheck) {
      nextDeadlineCheck = now + 1000;
      if (std::chrono::steady_clock::now() > deadline) closeAt = now;
    }
    if (!closed && now >= closeAt) {
      closed = true;
      bQuit.store(true);
      RequestClose();
    }
    CMenu* menu = RunningMenu();
    std::string form = menu ? menu->GetFormName() : "";
    if (menu) {
      if (form != lastForm) {
        lastForm = form;
        formSince = now;
        report.forms.insert(form);
      } else if (now - formSince > STUCK_MS && stuckForm.empty()) {
        stuckForm = form;
        stuckFor = now - formSince;
        closed = true;
        bQuit.store(true);
        RequestClose();
      }
      if (form == "GAME_PROCESS" && menu->playedFile) report.levels.insert(menu->playedFile);
      if (winning && form == "GAME_PROCESS") Win(*menu, now);
    }
    report.virtualMs = now;
    report.frames = FramesShown();
    if (now < nextAction) return;
    nextAction = now + Uniform(form == "GAME_PROCESS" ? 20 : 60, form == "GAME_PROCESS" ? 400 : 700);
    Act(form, now);
  }

  void Act(const std::string& form, uint32_t now) {
    if (Chance(1)) {  // the player looks at another window for a moment
      SetForeground(false);
      OnActivateApp(false);
      focusBackAt = now + Uniform(10, 3000);
      return;
    }
    if (form == "GAME_PROCESS") {
      int roll = static_cast<int>(Uniform(0, 99));
      if (roll < 30)
        Press(Chance(50) ? VK_CODE_LEFT : VK_CODE_RIGHT, now, Uniform(30, 1500));
      else if (roll < 50)
        Tap(Chance(70) ? VK_CODE_SPACE : VK_CODE_LCONTROL, now);
      else if (roll < 62)
        Press(VK_CODE_UP, now, Uniform(20, 600));
      else if (roll < 80)
        SetCursorPos(static_cast<int>(Uniform(250, 390)), static_cast<int>(Uniform(190, 290)));
      else if (roll < 88)
        ClickAt(now, -1, -1);
      else if (roll < 90)
        Tap(VK_CODE_ESCAPE, now);
      // else: the player waits
      return;
    }
    if (winning && form != "HIGH_SCORES" && form != "OPTIONS" && Chance(80)) {
      // On through the campaign: the default button of each form, back
      // into the game from the pause.
      Tap(form == "PAUSE" ? VK_CODE_ESCAPE : VK_CODE_SPACE, now);
      return;
    }
    if (form == "HIGH_SCORES" && Chance(60)) {
      static const uint32_t keys[] = {'A', 'K', 'Z', '0', '7', VK_CODE_NUMPAD0 + 3, VK_CODE_DECIMAL,
                                      VK_CODE_OEM_PERIOD, VK_CODE_BACK, VK_CODE_LEFT, VK_CODE_RIGHT, 'Q'};
      Tap(keys[Uniform(0, sizeof keys / sizeof keys[0] - 1)], now);
      return;
    }
    if (form == "CONFIRM_EXIT_FROM_MENU") {
      // Mostly back to the menu: a session that leaves at once sees little.
      Tap(Chance(80) ? VK_CODE_DOWN : VK_CODE_SPACE, now);
      return;
    }
    if (form == "PAUSE" && Chance(30)) {  // on towards "ВЫХОД" and the next game
      Tap(VK_CODE_DOWN, now);
      return;
    }
    int roll = static_cast<int>(Uniform(0, 99));
    if (form == "SELECT_LEVEL" && roll < 40) {
      Tap(Chance(50) ? VK_CODE_LEFT : VK_CODE_RIGHT, now);
    } else if (roll < 62) {
      Tap(Chance(70) ? VK_CODE_SPACE : VK_CODE_RETURN, now);
    } else if (roll < 80) {
      Tap(Chance(50) ? VK_CODE_UP : VK_CODE_DOWN, now);
    } else if (roll < 86) {
      Tap(VK_CODE_ESCAPE, now);
    } else if (roll < 93) {
      SetCursorPos(static_cast<int>(Uniform(0, 639)), static_cast<int>(Uniform(0, 479)));
    } else {
      // The buttons, the arrows and the thumbnail, or anywhere.
      static const int spots[][2] = {{420, 230}, {420, 300}, {440, 370}, {60, 200}, {360, 200}, {200, 230}};
      int s = static_cast<int>(Uniform(0, 6));
      if (s < 6)
        ClickAt(now, spots[s][0], spots[s][1]);
      else
        ClickAt(now, -1, -1);
    }
  }

  // Between two frames of play (the game thread sleeps in Present), once
  // the hero has played a while: the level ends as a won one does, a third
  // of the time with the bonus word collected.
  void Win(CMenu& menu, uint32_t now) {
    CLevel* level = menu.level;
    if (!level || !level->hero || level->hero->state != HS_PLAY || level->playState != PS_PLAYING) {
      winAt = 0;
      return;
    }
    if (!winAt) winAt = now + Uniform(1500, 12000);
    if (now < winAt) return;
    winAt = 0;
    if (level->levelType != LEVEL_TYPE_BONUS && Chance(33)) level->bonusEarned = 1;
    level->hero->Win();
  }

  void ClickAt(uint32_t now, int x, int y) {
    if (buttonUpAt) return;
    if (x >= 0) SetCursorPos(x, y);
    OnLeftButton(true);
    buttonUpAt = now + Uniform(10, 200);
  }

  std::mt19937 rng;
  std::mutex inputLock;
  uint32_t closeAt;
  std::chrono::steady_clock::time_point deadline;
  bool winning;
  uint32_t winAt = 0;
  uint32_t nextDeadlineCheck = 0;
  bool closed = false;
  uint32_t nextAction = 0;
  uint32_t buttonUpAt = 0;
  uint32_t focusBackAt = 0;
  std::vector<std::pair<uint32_t, uint32_t>> releases;
  std::string lastForm;
  uint32_t formSince = 0;

  std::mutex closeLock;
  std::condition_variable closeWake;
  bool closeRequested = false;
};

// Leaves option.dat with a random campaign progress and options, so that
// sessions reach many levels and both sound settings; late in the campaign,
// the last ordinary level is unlocked (the most the file holds), which the
// level selection offers first.
void SeedProgress(std::mt19937& rng, bool late) {
  CGameProperty property;
  property.Load();
  property.RaiseMaxAvailableLevelIndex(late ? GAME_PROPERTY_MAX_LEVEL_INDEX
                                            : std::uniform_int_distribution<int>(0, 99)(rng));
  property.SetHelpEnabled(rng() % 2 == 0);
  property.SetSoundEnabled(rng() % 4 != 0);
  property.Save();
}

// Levels for a data set that has none yet: every file number the campaign
// asks for, seeded, a quarter of them won as soon as play runs (the hero
// alone), the others with monsters, items, bomb and bonus kinds.
std::vector<uint8_t> SoakLevel(std::mt19937& rng, int file) {
  SLevelFile f;
  f.theme = static_cast<uint8_t>(1 + rng() % 5);
  f.levelType = file <= 100 ? 1 : file <= 120 ? 2 : 3;
  f.bossNumber = static_cast<uint8_t>(f.levelType == 3 ? file - 120 : 0);
  f.maxBombs = static_cast<uint8_t>(1 + rng() % 5);
  for (uint8_t& b : f.bombKindOn) b = rng() % 2;
  for (uint8_t& b : f.bonusKindOn) b = rng() % 2;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = static_cast<uint8_t>(1 + rng() % 59);
  for (int p = 0; p < 6; ++p) {
    int row = 3 + static_cast<int>(rng() % 10), col = static_cast<int>(rng() % 16);
    for (int k = 0; k < 4; ++k) f.Cell(LAYER_PLATFORMS, col + k, row) = static_cast<uint8_t>(1 + rng() % 59);
  }
  f.Cell(LAYER_STARTS, 10, 13) = 1;
  bool alone = f.levelType == 1 && rng() % 4 == 0;
  if (!alone) {
    int monsters = 1 + static_cast<int>(rng() % 6);
    for (int m = 0; m < monsters; ++m) {
      int col = static_cast<int>(rng() % LEVEL_COLS), row = static_cast<int>(1 + rng() % 12);
      if (f.Cell(LAYER_STARTS, col, row) || f.Cell(LAYER_PLATFORMS, col, row)) continue;
      f.Cell(LAYER_STARTS, col, row) = static_cast<uint8_t>(2 + rng() % 7);
      f.Cell(LAYER_PATROL, col, row) = static_cast<uint8_t>(rng() % 5);
    }
    for (int i = 0; i < 8; ++i) {
      int col = static_cast<int>(rng() % LEVEL_COLS), row = static_cast<int>(rng() % 14);
      if (f.Cell(LAYER_PLATFORMS, col, row)) continue;
      f.Cell(LAYER_ITEMS, col, row) = static_cast<uint8_t>(1 + rng() % 15);
      f.Cell(LAYER_BOMB_SPOTS, col, row) = rng() % 2;
      f.Cell(LAYER_BONUS_SPOTS, col, row) = rng() % 2;
    }
  }
  if (f.levelType == 3)
    for (int w = 0; w < 4; ++w)
      f.Cell(LAYER_BOSS_PATH, 3 + 4 * w, 4 + static_cast<int>(rng() % 8)) = static_cast<uint8_t>((rng() % 4) << 6 | w);
  return WriteLevelFile(f);
}

// The data root of the soak: the one in use when it holds levels, else the
// same files with generated levels in others.pack (and nothing else of it).
std::string SoakDataRoot(const std::string& work) {
  namespace fs = std::filesystem;
  std::string others = ResolveGamePath("FX\\others.pack");
  std::error_code ec;
  if (fs::exists(others, ec)) return DataRoot();
  fs::path fx = fs::path(work) / "data" / "FX";
  fs::create_directories(fx, ec);
  for (const auto& entry : fs::directory_iterator(ResolveGamePath("FX\\"), ec))
    fs::create_symlink(entry.path(), fx / entry.path().filename(), ec);
  CPackWriter pack;
  std::mt19937 rng(20261218);
  char name[64];
  for (int file = 1; file <= 125; ++file) {
    std::snprintf(name, sizeof name, kLevelFileFormat, file);
    pack.Add(name, SoakLevel(rng, file));
  }
  pack.Add("HELP\\finally_text.txt", std::string("THE END\r\n#next\r\nAGAIN"));
  std::vector<uint8_t> bytes = pack.Build();
  std::ofstream((fx / "others.pack").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("soak: the data set has no levels yet: playing %d generated ones\n", 125);
  return (fs::path(work) / "data").string();
}

// Seeded random input for a level of the runner: the arrows held, bombs and
// jumps, the mouse joystick and its button, over the whole run.
std::vector<SScriptEvent> RunnerScript(std::mt19937& rng, uint32_t limitMs) {
  auto uniform = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  std::vector<SScriptEvent> script;
  auto key = [&script](uint32_t t, uint32_t vk, bool down) {
    SScriptEvent e;
    e.time = t;
    e.action = EScriptAction::Key;
    e.code = vk;
    e.down = down;
    script.push_back(e);
  };
  for (uint32_t t = uniform(0, 200); t < limitMs; t += uniform(20, 400)) {
    uint32_t roll = uniform(0, 99);
    if (roll < 35) {
      uint32_t vk = uniform(0, 1) ? VK_CODE_LEFT : VK_CODE_RIGHT;
      key(t, vk, true);
      key(t + uniform(30, 1500), vk, false);
    } else if (roll < 60) {
      uint32_t vk = uniform(0, 99) < 70 ? VK_CODE_SPACE : VK_CODE_LCONTROL;
      key(t, vk, true);
      key(t + uniform(4, 60), vk, false);
    } else if (roll < 75) {
      key(t, VK_CODE_UP, true);
      key(t + uniform(20, 600), VK_CODE_UP, false);
    } else if (roll < 90) {
      SScriptEvent e;
      e.time = t;
      e.action = EScriptAction::Mouse;
      e.x = static_cast<int>(uniform(250, 390));
      e.y = static_cast<int>(uniform(190, 290));
      script.push_back(e);
    } else if (roll < 96) {
      SScriptEvent e;
      e.time = t;
      e.action = EScriptAction::LeftButton;
      e.down = true;
      script.push_back(e);
      e.time = t + uniform(10, 200);
      e.down = false;
      script.push_back(e);
    }
    // else: the player waits
  }
  return script;
}

// Plays levels drawn from all 125 through the level runner; 0, or the exit
// code of the first fault (a level the runner refused, a heap counter that is
// not back to its start after a level).
int PlayRunnerLevels(std::mt19937& rng, uint32_t seed, SSessionReport& report,
                      std::chrono::steady_clock::time_point deadline) {
  for (int i = 0; i < RUNNER_LEVELS && std::chrono::steady_clock::now() < deadline; ++i) {
    // One from all 125, then a bonus level and a boss fight, which random
    // play of the campaign hardly ever reaches.
    const int range[3][2] = {{1, 125}, {BONUS_LEVEL_FIRST_FILE, BONUS_LEVEL_FIRST_FILE + BONUS_LEVEL_COUNT - 1},
                             {BOSS_LEVEL_FIRST_FILE, CAMPAIGN_COUNT}};
    int file = std::uniform_int_distribution<int>(range[i % 3][0], range[i % 3][1])(rng);
    if (levelFiles[file].empty()) continue;
    char name[64];
    std::snprintf(name, sizeof name, "level%03d.qxlscr10", file);
    SLevelRun run;
    run.levelPath = name;
    run.levelBytes = levelFiles[file];
    run.limitMs = std::uniform_int_distribution<uint32_t>(RUNNER_MIN_MS, RUNNER_MAX_MS)(rng);
    run.seed = static_cast<uint32_t>(rng());
    run.script = RunnerScript(rng, run.limitMs);
    run.onFrame = [] {
      if (progress) progress->fetch_add(1);
    };
    ResetInputState();
    int32_t heapBefore = memmainalloc.load();
    int playState = -1;
    try {
      playState = RunLevelFile(run).playState;
    } catch (const CLevelRunError& e) {
      std::fprintf(stderr, "soak: seed %u: level %d through the runner: %s\n", seed, file, e.what());
      return EXIT_RUNNER;
    }
    if (progress) progress->fetch_add(1);
    report.runnerLevels.emplace_back(file, playState);
    int32_t heapAfter = memmainalloc.load();
    if (heapAfter != heapBefore) {
      std::fprintf(stderr, "soak: seed %u: memmainalloc is %d after level %d of the runner, %d before it\n", seed,
                   heapAfter, file, heapBefore);
      return EXIT_HEAP;
    }
  }
  return 0;
}

// The child: one run of the game from start to close.
int RunSession(uint32_t seed, const std::string& dir, bool seedProgress, bool late, const std::string& reportPath,
               std::chrono::steady_clock::time_point deadline) {
  SetPlayerFolder(dir);
  LogOpen(dir + "/game.log");
  // What the game prints (text pages it lays out) goes beside its log.
  if (!std::freopen((dir + "/stdout.txt").c_str(), "w", stdout)) return EXIT_SETUP;
  std::mt19937 rng(seed);
  if (seedProgress || late) SeedProgress(rng, late);
  uint32_t closeAt = std::uniform_int_distribution<uint32_t>(SESSION_MIN_MS, SESSION_MAX_MS)(rng);
  if (rng() % 8 == 0) closeAt = std::uniform_int_distribution<uint32_t>(100, 9000)(rng);  // logos, loading
  // Late in the campaign the player stays long enough to see it through.
  if (late) closeAt = std::uniform_int_distribution<uint32_t>(60000, SESSION_MAX_MS)(rng);
  GameFixSeed(seed);
  InstallClockedAudioOutput();
  int32_t heapAtStart = memmainalloc.load();

  CSoakPlatform platform(seed, closeAt, deadline, late);
  RunGameUntilClosed(platform, [&platform] { platform.WaitForClose(); });
  // A game closed before its shutdown leaves the sound system up: it goes
  // while its clock is still installed (the runner brings up its own).
  SoundFree();
  SetAudioOutput(nullptr);
  // What lives on to process exit goes now, in the order exit would take.
  pScreen.reset();
  pprAll.reset();
  pResources.reset();
  int32_t heapAtEnd = memmainalloc.load();
  SetPlatform(nullptr);
  SSessionReport& report = platform.report;

  auto writeReport = [&] {
    std::ofstream out(reportPath);
    out << report.virtualMs << " " << report.frames << "\n";
    for (const std::string& f : report.forms) out << "form " << f << "\n";
    for (int l : report.levels) out << "level " << l << "\n";
    for (const auto& [file, state] : report.runnerLevels) out << "runner " << file << " " << state << "\n";
  };
  if (heapAtEnd != heapAtStart) {
    writeReport();
    std::fprintf(stderr, "soak: seed %u: memmainalloc is %d after shutdown, %d at the start\n", seed, heapAtEnd,
                 heapAtStart);
    return EXIT_HEAP;
  }
  if (!platform.stuckForm.empty()) {
    writeReport();
    std::fprintf(stderr, "soak: seed %u: stuck in form %s for %u ms of game time\n", seed,
                 platform.stuckForm.c_str(), platform.stuckFor);
    return EXIT_STUCK;
  }
  bQuit.store(false);
  int runner = PlayRunnerLevels(rng, seed, report, deadline);
  writeReport();
  return runner;
}

// Reads every level file of the campaign from the data root's packs.
void ReadLevelFiles() {
  CPack pack;
  if (!pack.Load("FX\\others.pack")) return;
  char name[64];
  for (int file = 1; file <= 125; ++file) {
    std::snprintf(name, sizeof name, kLevelFileFormat, file);
    int index = pack.FindFile(name);
    if (index < 0) continue;
    const uint8_t* data = pack.GetFileData(index);
    levelFiles[file].assign(data, data + pack.GetFileSize(index));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zandrel_soak MINUTES WORK_DIR [FIRST_SEED]\n");
    return 2;
  }
  double minutes = std::atof(argv[1]);
  std::string dir = argv[2];
  uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  std::filesystem::create_directories(dir + "/player");
  SetDataRoot(SoakDataRoot(dir));
  ReadLevelFiles();
  void* shared = ::mmap(nullptr, sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                        -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("soak: mmap");
    return EXIT_SETUP;
  }
  progress = new (shared) std::atomic<uint64_t>(0);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(minutes * 60000));

  int sessions = 0;
  uint64_t virtualMs = 0, frames = 0;
  std::map<std::string, int> forms;
  std::set<int> levels;
  std::map<std::string, int> runnerKinds;
  std::set<int> runnerFiles;
  std::mt19937 seeds(seed);
  do {
    uint32_t s = seeds();
    std::string reportPath = dir + "/session.txt";
    std::filesystem::remove(reportPath);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("soak: fork");
      return EXIT_SETUP;
    }
    bool late = sessions % LATE_GAME_EVERY == 1;
    if (pid == 0) std::exit(RunSession(s, dir + "/player", sessions > 0, late, reportPath, end));

    // A slow session is no fault: only one whose game clock stands still.
    int status = 0;
    uint64_t seen = progress->load();
    auto movedAt = std::chrono::steady_clock::now();
    for (;;) {
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      uint64_t now = progress->load();
      if (now != seen) {
        seen = now;
        movedAt = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - movedAt > std::chrono::seconds(HANG_S)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        std::fprintf(stderr, "soak: session %d (seed %u): its game clock stood still for %d s of real time: hung\n",
                     sessions, s, HANG_S);
        return EXIT_STUCK;
      }
      ::usleep(20000);
    }
    ++sessions;
    std::ifstream in(reportPath);
    uint32_t ms = 0, f = 0;
    in >> ms >> f;
    virtualMs += ms;
    frames += f;
    std::string word;
    while (in >> word) {
      if (word == "form") {
        std::string name;
        in >> name;
        ++forms[name];
      } else if (word == "level") {
        int l = 0;
        in >> l;
        levels.insert(l);
      } else if (word == "runner") {
        int file = 0, state = 0;
        in >> file >> state;
        runnerFiles.insert(file);
        ++runnerKinds[file <= 100 ? "ordinary" : file <= 120 ? "bonus" : "boss"];
        ++runnerKinds[state == PS_LEVEL_COMPLETE || state == PS_BONUS_EARNED ? "won"
                      : state == PS_GAME_OVER                                ? "lost"
                      : state == PS_PLAYING                                  ? "playing-at-its-time"
                                                                             : "other-end"];
      }
    }
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
      std::fprintf(stderr, "soak: session %d (seed %u) failed: %s %d; its log is %s/player/game.log\n", sessions, s,
                   WIFEXITED(status) ? "exit code" : "signal",
                   WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), dir.c_str());
      return 1;
    }
    std::printf("soak: session %d (seed %u%s): %.1f s of game time, %u frames\n", sessions, s,
                late ? ", late in the campaign" : "", ms / 1000.0, f);
  } while (std::chrono::steady_clock::now() < end);

  std::printf("soak: %d sessions, %.1f minutes of game time, %llu frames, %zu forms, %zu levels played\n", sessions,
              virtualMs / 60000.0, static_cast<unsigned long long>(frames), forms.size(), levels.size());
  for (const auto& [name, count] : forms) std::printf("soak:   form %-24s in %d sessions\n", name.c_str(), count);
  std::string special;
  for (int l : levels)
    if (l > CAMPAIGN_LEVELS) special += " " + std::to_string(l);
  std::printf("soak:   bonus and boss levels from the menu:%s\n", special.empty() ? " none" : special.c_str());
  std::printf("soak: the runner played %zu distinct levels:", runnerFiles.size());
  for (const auto& [kind, count] : runnerKinds) std::printf(" %s %d", kind.c_str(), count);
  std::printf("\n");
  return 0;
}
