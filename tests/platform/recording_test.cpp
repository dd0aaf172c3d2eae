// Recorded games: the format's header and commands, the recorder, and the
// promise behind it: a recorded run, played again from its file, sees the
// same input at the same points and shows the same frames.
#include "platform/headless/recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "core/random.h"
#include "graphics/screen.h"
#include "platform/headless/scripted_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<SScriptEvent> Parse(const std::string& text, SScriptHeader* header = nullptr) {
  std::vector<SScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseInputScript(text, events, error, header)) << error;
  return events;
}

TEST(RecordingFormat, EveryEventReadsBackFromItsLine) {
  const char* text =
      "zandrel-script 1\n"
      "seed 4294967295\n"
      "0 key left down\n"
      "2 key vk255 up\n"
      "2 key kp7 down\n"
      "4 key z up\n"
      "4 key backspace down\n"
      "6 mouse -1 -1\n"
      "8 button left down\n"
      "8 button right up\n"
      "10 focus off\n"
      "12 pad fire down\n"
      "12 pad escape up\n"
      "14 skip 17\n"
      "31 close\n";
  SScriptHeader header;
  std::vector<SScriptEvent> events = Parse(text, &header);
  EXPECT_TRUE(header.hasVersion);
  EXPECT_EQ(header.version, 1);
  EXPECT_TRUE(header.hasSeed);
  EXPECT_EQ(header.seed, 4294967295u);
  ASSERT_EQ(events.size(), 13u);
  EXPECT_EQ(events[9].action, EScriptAction::Pad);
  EXPECT_EQ(events[9].code, static_cast<uint32_t>(KEY_FIRE));
  EXPECT_EQ(events[11].action, EScriptAction::Skip);
  EXPECT_EQ(events[11].code, 17u);
  // Written again line by line, the text comes back as it was.
  std::string again = "zandrel-script 1\nseed 4294967295\n";
  for (const SScriptEvent& e : events) again += FormatScriptEvent(e) + "\n";
  EXPECT_EQ(again, text);
}

TEST(RecordingFormat, TheHeaderIsCheckedAndAnUnknownVersionNamed) {
  const std::pair<const char*, const char*> bad[] = {
      {"zandrel-script 2\n0 close\n",
       "line 1: version 2 of the script format is not known (this zandrel reads version 1)"},
      {"# made by a later zandrel\nzandrel-script 17\n", "line 2: version 17 of the script format is not known"},
      {"0 close\nzandrel-script 1\n", "line 2: the version line comes first"},
      {"zandrel-script\n", "line 1: zandrel-script N"},
      {"seed 1\nseed 2\n", "line 2: a second seed"},
      {"seed -1\n", "line 1: seed N"},
      {"seed 4294967296\n", "line 1: seed N"},
      {"10 pad start down\n", "line 1: pad left|right|up|down|fire|escape down|up"},
      {"10 skip 0\n", "line 1: skip MS"},
      {"10 skip\n", "line 1: skip MS"},
  };
  for (const auto& [text, message] : bad) {
    std::vector<SScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, events, error)) << text;
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
  }
  // A plain script needs no header.
  SScriptHeader header;
  EXPECT_EQ(Parse("5 close\n", &header).size(), 1u);
  EXPECT_FALSE(header.hasVersion);
  EXPECT_FALSE(header.hasSeed);
}

TEST(RecordingFormat, ARecordingFileNeedsItsVersionLine) {
  CTempDir dir;
  std::vector<SScriptEvent> events;
  SScriptHeader header;
  std::string error;
  WriteAll(dir.File("plain.txt"), "100 key space down\n");
  EXPECT_TRUE(ReadScriptFile(dir.File("plain.txt"), false, events, header, error)) << error;
  EXPECT_FALSE(ReadScriptFile(dir.File("plain.txt"), true, events, header, error));
  EXPECT_EQ(error, dir.File("plain.txt") + ": not a recording (its first line must be \"zandrel-script 1\")");
  WriteAll(dir.File("later.txt"), "zandrel-script 3\n");
  EXPECT_FALSE(ReadScriptFile(dir.File("later.txt"), true, events, header, error));
  EXPECT_EQ(error, dir.File("later.txt") +
                       ": line 1: version 3 of the script format is not known (this zandrel reads version 1)");
  EXPECT_FALSE(ReadScriptFile(dir.File("missing.txt"), true, events, header, error));
  EXPECT_EQ(error.rfind(dir.File("missing.txt") + ": ", 0), 0u);
}

TEST(Recorder, WritesTheHeaderThenEachEventAsItArrives) {
  CTempDir dir;
  CInputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.File("r.txt"), 77, error)) << error;
  SScriptEvent key;
  key.action = EScriptAction::Key;
  key.code = VK_CODE_SPACE;
  key.down = true;
  key.time = 5;  // the time it was meant for; the time it arrived counts
  recorder.Record(8, key);
  // On disk at once, before the recording ends.
  EXPECT_EQ(ReadAll(dir.File("r.txt")),
            "# A recorded game of Zandrel: zandrel --replay FILE [--headless]\nzandrel-script 1\nseed 77\n"
            "8 key space down\n");
  EXPECT_TRUE(recorder.Close());
  EXPECT_EQ(recorder.Events(), 1);
  EXPECT_FALSE(recorder.Open(dir.File("no/such/folder/r.txt"), 1, error));
  EXPECT_NE(error.find("no/such/folder/r.txt"), std::string::npos);
}

// ---------------------------------------------------------------- replays

// What a test game saw at each of its frames.
struct SSeen {
  uint32_t clock, keys, padKeys, lastKey;
  int x, y, random;
  bool foreground, active, clicked;
  bool operator==(const SSeen& o) const {
    return clock == o.clock && keys == o.keys && padKeys == o.padKeys && lastKey == o.lastKey && x == o.x &&
           y == o.y && random == o.random && foreground == o.foreground && active == o.active &&
           clicked == o.clicked;
  }
};
std::vector<SSeen> seen;
std::vector<uint16_t> lastFrame;
std::atomic<bool> gameStarted{false};
std::atomic<int> framesSeen{0};  // what the window test may read while the game runs
std::atomic<uint32_t> runUntil{0};
std::atomic<uint32_t> runSeed{0};  // the seed the run starts with (main fixes it from the file)

// A game whose every frame depends on what it was given: keys and pad bits
// it consumes, the cursor, the focus, random draws; a loading thread takes
// turns with it first. It steers in play and ends at runUntil or on a close.
void ObservingGame() {
  GameSrand(runSeed.load());
  bMenuCursor.store(0);
  CScreen* screen = new CScreen;
  std::atomic<bool> loading{true};
  CGameThread helper = Platform().StartHelperThread([&] {
    while (loading.load() && !bQuit.load()) {
      screen->Present();
      PlatformSleep(7);
    }
  });
  for (int step = 0; step < 6; ++step) PlatformSleep(11);
  loading.store(false);
  Platform().JoinHelperThread(helper);
  gameStarted.store(true);
  uint16_t colour = 0;
  while (!bQuit.load() && PlatformClock() < runUntil.load()) {
    SSeen s;
    s.clock = PlatformClock();
    s.keys = dwKeys.load();
    s.padKeys = dwPadKeys.load();
    s.lastKey = nLastKey.load();
    Platform().GetCursorPos(s.x, s.y);
    s.random = GameRand();
    s.foreground = Platform().IsForeground();
    s.active = bAppActive.load();
    s.clicked = bMouseClicked.exchange(0) != 0;
    if (s.keys & KEY_FIRE) dwKeys.fetch_and(~KEY_FIRE);  // consumed, as the hero does
    seen.push_back(s);
    framesSeen.fetch_add(1);
    colour = static_cast<uint16_t>(colour * 31 + s.keys + s.random + s.x);
    CImage& back = screen->GetBackBuffer();
    for (int y = 0; y < back.height; y += 4) std::fill(back.Row16(y), back.Row16(y) + back.width, colour);
    if (bAppActive.load()) Platform().PostSteer();
    screen->Present();
  }
  delete screen;
}

class Replay : public ::testing::Test {
protected:
  void SetUp() override {
    Reset();
    SetGameMain(ObservingGame);
  }
  void TearDown() override {
    SetGameMain(nullptr);
    Reset();
  }
  static void Reset() {
    ResetInputState();
    seen.clear();
    framesSeen.store(0);
    gameStarted.store(false);
    bQuit.store(false);
    bAppActive.store(0);
    bDisplayReady.store(0);
  }
  // Runs the game headless from a script, optionally recording it; returns
  // what it saw and keeps its last frame.
  std::vector<SSeen> RunScript(const std::vector<SScriptEvent>& script, CInputRecorder* recorder = nullptr) {
    Reset();
    SHeadlessOptions options;
    options.script = script;
    options.recorder = recorder;
    EXPECT_EQ(RunHeadless(options), 0);
    return seen;
  }
  std::vector<SSeen> Replayed(const std::string& path) {
    std::vector<SScriptEvent> events;
    SScriptHeader header;
    std::string error;
    EXPECT_TRUE(ReadScriptFile(path, true, events, header, error)) << error;
    EXPECT_TRUE(header.hasSeed);
    runSeed.store(header.seed);
    return RunScript(events);
  }
  CTempDir dir;
};

TEST_F(Replay, AScriptedRunRecordedPlaysAgainFrameForFrame) {
  runUntil.store(3000);
  const char* script =
      "100 key left down\n150 key space down\n151 key space up\n170 mouse 265 240\n300 key left up\n"
      "400 pad right down\n420 pad fire down\n430 pad fire up\n500 pad right up\n"
      "600 button left down\n610 button left up\n700 focus off\n900 focus on\n"
      "1000 skip 250\n1251 key a down\n1252 key a up\n2000 mouse 700 10\n2500 close\n";
  runSeed.store(2024);
  CLogCapture log;
  CInputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.File("rec.txt"), 2024, error));
  std::vector<SSeen> recorded = RunScript(Parse(script), &recorder);
  std::vector<std::string> firstLog = log.Lines();
  ASSERT_TRUE(recorder.Close());
  EXPECT_EQ(recorder.Events(), 18);
  ASSERT_GT(recorded.size(), 500u);
  // The skip jumped the clock: no frame between 1000 and 1250.
  for (const SSeen& s : recorded) EXPECT_FALSE(s.clock > 1002 && s.clock < 1250) << s.clock;

  log.Clear();
  runSeed.store(999);  // the recording's own seed wins
  std::vector<SSeen> replayed = Replayed(dir.File("rec.txt"));
  EXPECT_EQ(log.Lines(), firstLog);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_TRUE(replayed[i] == recorded[i]) << "frame " << i << " at " << recorded[i].clock;
}

TEST_F(Replay, LiveInputFedAtAnyMomentIsRecordedWhereTheGameTookIt) {
  // The window's input comes from another thread at moments the game cannot
  // know; the recording names the point at which the game took each event.
  // The feeder paces itself on the frames the game has shown, never on real
  // time, and the game runs until the close, so that every event is fed while
  // the game runs however fast or slow the machine is. The clock is held to
  // the wall clock (as in a window) so that the game cannot race far ahead.
  runUntil.store(0xFFFFFFF0u);
  runSeed.store(7);
  CInputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.File("live.txt"), 7, error));
  Reset();
  CScriptedPlatform platform;
  platform.SetRecorder(&recorder);
  platform.SetRealTime(false);
  SetPlatform(&platform);
  bAppActive.store(1);
  bDisplayReady.store(1);
  std::vector<SSeen> recorded;
  int fedOthers = 0, fedMice = 0, batches = 0;
  bool stalled = false;
  {
    CGameThread game([] { GameThreadProc(nullptr); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits until the game has shown `frames` frames; false past the deadline.
    auto waitForFrames = [&](int frames) {
      while (framesSeen.load() < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      return true;
    };
    const EScriptAction actions[] = {EScriptAction::Key, EScriptAction::Pad, EScriptAction::Mouse,
                                     EScriptAction::LeftButton, EScriptAction::Focus};
    const uint32_t keys[] = {VK_CODE_LEFT, VK_CODE_SPACE, VK_CODE_UP, VK_CODE_A};
    const uint32_t bits[] = {KEY_LEFT, KEY_FIRE, KEY_DOWN};
    int i = 0;
    for (int batch = 0; i < 400; ++batch) {
      // The first batches go in while the loading thread takes its turns;
      // later ones in bursts of one to four events, between frames or in the
      // middle of one, with a wait of a few shown frames before the next.
      int size = 1 + batch % 4;
      for (int k = 0; k < size && i < 400; ++k, ++i) {
        SScriptEvent e;
        e.action = actions[i % 5];
        e.down = (i / 5) % 2 == 0;
        e.code = e.action == EScriptAction::Key ? keys[(i / 10) % 4] : bits[(i / 10) % 3];
        e.x = 250 + (i * 7) % 140;
        e.y = 230 + (i * 3) % 40;
        platform.Feed(e);
        (e.action == EScriptAction::Mouse ? fedMice : fedOthers) += 1;
      }
      ++batches;
      if (batch < 3) continue;
      // Two more frames shown means the batch was taken at a sleep between
      // them: each batch meets the game at a later point than the one before.
      int now = framesSeen.load();
      if (!waitForFrames(now + 2 + batch % 2)) {
        stalled = true;
        break;
      }
      if (batch % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300 * (batch % 7)));
    }
    SScriptEvent close;
    close.action = EScriptAction::Close;
    platform.Feed(close);
    platform.WaitForClose();
    game.Join();
    recorded = seen;
  }
  SetPlatform(nullptr);
  ASSERT_FALSE(stalled) << "the game stopped showing frames";
  ASSERT_TRUE(recorder.Close());
  // Every event the game took is in the recording, the close too; a mouse
  // move may have replaced one still waiting.
  EXPECT_GE(recorder.Events(), fedOthers + 1);
  EXPECT_LE(recorder.Events(), fedOthers + fedMice + 1);
  // The batches met the game at many points, each named by its own time.
  std::vector<SScriptEvent> events;
  SScriptHeader header;
  ASSERT_TRUE(ReadScriptFile(dir.File("live.txt"), true, events, header, error)) << error;
  std::set<uint32_t> times;
  for (const SScriptEvent& e : events) times.insert(e.time);
  EXPECT_GE(times.size(), static_cast<size_t>(batches - 3));

  std::vector<SSeen> replayed = Replayed(dir.File("live.txt"));
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_TRUE(replayed[i] == recorded[i]) << "frame " << i << " at " << recorded[i].clock;
}

// The window: a recorded game runs on a clock held to the wall clock and
// hears the window's input only at its sleeps, so its file replays headless.
class WindowRecording : public Replay {
protected:
  void SetUp() override {
    Replay::SetUp();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    bWindowed.store(1);
  }
  void TearDown() override {
    bWindowed.store(0);
    Replay::TearDown();
  }
  static SDL_Event Key(bool down, SDL_Scancode sc, SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event Window(SDL_Window* w, SDL_WindowEventID id) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(w);
    return e;
  }
  static SDL_Event Motion(int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Pumps the window until the game's clock has moved on by ms and the game
  // has shown two more frames, so that every input lands between frames and
  // the run covers the same stretch of game time on any machine. The
  // deadline only stops a game that hangs.
  static void PumpFor(CSdlPlatform& p, uint32_t ms) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const int frames = framesSeen.load() + 2;
    const uint32_t until = p.Timeline()->Clock() + ms;
    while (!p.WindowGone() && std::chrono::steady_clock::now() < limit &&
           (p.Timeline()->Clock() < until || framesSeen.load() < frames))
      p.Pump(1);
  }
};

TEST_F(WindowRecording, AWindowGameRecordedReplaysHeadlessAndInAWindow) {
  runUntil.store(1000000);
  runSeed.store(31);
  CInputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.File("window.txt"), 31, error));
  std::vector<SSeen> recorded;
  uint32_t endClock = 0, wallMs = 0;
  {
    CSdlPlatform p;
    p.showMessage = [](const char*) {};
    SetPlatform(&p);
    SSdlOptions options;
    options.scale = 1;
    options.recorder = &recorder;
    auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(p.Open(options));
    p.HandleEvent(Window(p.Window(), SDL_WINDOWEVENT_FOCUS_GAINED));
    p.StartGame();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!gameStarted.load() && std::chrono::steady_clock::now() < until) p.Pump(1);
    ASSERT_TRUE(gameStarted.load());
    p.HandleEvent(Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT));
    PumpFor(p, 40);
    p.HandleEvent(Key(true, SDL_SCANCODE_SPACE, SDLK_SPACE));
    p.HandleEvent(Motion(265, 240));
    PumpFor(p, 30);
    p.HandleEvent(Key(false, SDL_SCANCODE_SPACE, SDLK_SPACE));
    p.HandleEvent(Key(false, SDL_SCANCODE_LEFT, SDLK_LEFT));
    PumpFor(p, 30);
    // Alt+Enter waits for the game to stand still; the game never sees it.
    SDL_Event toggle = Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
    toggle.key.keysym.mod = KMOD_LALT;
    p.HandleEvent(toggle);
    PumpFor(p, 30);
    EXPECT_EQ(bWindowed.load(), 0);
    p.HandleEvent(Window(p.Window(), SDL_WINDOWEVENT_FOCUS_LOST));
    PumpFor(p, 30);
    p.HandleEvent(Window(p.Window(), SDL_WINDOWEVENT_FOCUS_GAINED));
    p.HandleEvent(Motion(500, 100));
    PumpFor(p, 30);
    // The player closes the window: the game hears it at its next sleep.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    p.HandleEvent(quit);
    EXPECT_FALSE(p.WindowGone());
    until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!p.WindowGone() && std::chrono::steady_clock::now() < until) p.Pump(5);
    ASSERT_TRUE(p.WindowGone());
    endClock = p.Timeline()->Clock();
    wallMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count());
    SetPlatform(nullptr);
    recorded = seen;
  }
  ASSERT_TRUE(recorder.Close());
  std::string file = ReadAll(dir.File("window.txt"));
  EXPECT_NE(file.find(" key left down\n"), std::string::npos) << file;
  EXPECT_NE(file.find(" focus off\n"), std::string::npos) << file;
  EXPECT_NE(file.find(" close\n"), std::string::npos) << file;
  ASSERT_GT(recorded.size(), 5u);
  // The clock kept to the wall clock: it covered the stretches pumped and
  // never ran ahead of real time by more than one sleep of the game.
  EXPECT_GE(endClock, 190u);
  EXPECT_LE(endClock, wallMs + 20) << "the game clock ran ahead of the wall clock";

  std::vector<SSeen> replayed = Replayed(dir.File("window.txt"));
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_TRUE(replayed[i] == recorded[i]) << "frame " << i << " at " << recorded[i].clock;

  // In a window again, with the viewer's keys not heard.
  Reset();
  std::vector<SScriptEvent> events;
  SScriptHeader header;
  ASSERT_TRUE(ReadScriptFile(dir.File("window.txt"), true, events, header, error));
  runSeed.store(header.seed);
  bWindowed.store(1);
  {
    CSdlPlatform p;
    p.showMessage = [](const char*) {};
    SetPlatform(&p);
    SSdlOptions options;
    options.scale = 1;
    options.replay = &events;
    ASSERT_TRUE(p.Open(options));
    p.StartGame();
    p.HandleEvent(Key(true, SDL_SCANCODE_DOWN, SDLK_DOWN));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!p.WindowGone() && std::chrono::steady_clock::now() < until) p.Pump(5);
    ASSERT_TRUE(p.WindowGone());
    SetPlatform(nullptr);
  }
  ASSERT_EQ(seen.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_TRUE(seen[i] == recorded[i]) << "frame " << i << " at " << recorded[i].clock;
}

}  // namespace
