// The game's entry point: the command line, the log, the data root, then the
// platform (the SDL window, or the headless one for tests and demos) and the
// game thread.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_scene.h"
#include "app/startup.h"
#include "audio/clocked_output.h"
#include "core/game_thread.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/random.h"
#include "editor/editor_session.h"
#include "game/trace.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/headless/input_script.h"
#include "platform/headless/recording.h"
#include "platform/headless/scripted_platform.h"
#include "platform/instance_lock.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Game mains for the game thread (SetGameMain): the editor's sessions between
// the game's start-up and shutdown.
void EditorGameMain() {
  // The order matters: StartupObjects makes pResources and pScreen, which the loading and the menu
  // use. The logos are left out, and Shutdown takes over the menu and writes the player files.
  StartupObjects();
  LoadEverything();
  std::unique_ptr<CMenu> menu = CreateMenu();
  RunEditorSession(*menu);
  Shutdown(std::move(menu));
}

// Runs the same sequence around one level. main names the file through SetPlayLevelFile before it
// starts the platform.
void PlayLevelGameMain() {
  StartupObjects();
  LoadEverything();
  std::unique_ptr<CMenu> menu = CreateMenu();
  RunPlayLevelSession(*menu);
  Shutdown(std::move(menu));
}

// Goes to the standard output for --help and to the error output after a bad command line. An
// option added to ParseOptions needs its line here too.
const char* const USAGE =
    "Usage: zandrel [OPTION]...\n"
    "A 2D arcade platform game. Without options it starts full screen.\n"
    "\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n"
    "  --data DIR             the folder that holds FX (the game's data)\n"
    "  --windowed             start in a window instead of full screen\n"
    "  --scale N              window size 640x480 times N (default: the largest that fits)\n"
    "  --log FILE             write the log to FILE (default: game.log in the player folder)\n"
    "  --demo                 show the display check scene instead of the game\n"
    "  --record FILE          record the game (its seed and every input) into FILE\n"
    "  --replay FILE          play a recorded game again (in a window, or with --headless)\n"
    "  --editor [FILE]        the level editor on FILE (a new level when it is not there)\n"
    "  --level FILE           play one level file from its intro to its end\n"
    "\n"
    "Tests and demos:\n"
    "  --headless             no window: a virtual clock, frames captured\n"
    "  --script FILE          headless input: timed key and mouse events (see README)\n"
    "  --seed N               fix the random seed\n"
    "  --screenshot-at MS FILE  headless: write the frame at MS milliseconds as PNG (repeatable)\n"
    "  --trace FILE           headless: write every actor after every play frame as CSV\n"
    "\n"
    "In the game: Alt+Enter toggles full screen, Alt+F4 closes, F12 saves a screenshot\n"
    "into the player folder.\n";

// The defaults mean "not given": an empty string, or a scale of 0. The seed needs its own flag
// because 0 is a valid seed, and the editor needs one because its file name is optional.
struct SOptions {
  bool help = false, version = false, windowed = false, headless = false, demo = false;
  std::string data, log, script, trace;
  std::string record, replay;  // recorded games
  bool editor = false;
  std::string editorFile, levelFile;
  int scale = 0;
  bool haveSeed = false;
  uint32_t seed = 0;
  std::vector<std::pair<uint32_t, std::string>> screenshots;
};

// Accepts a whole decimal number up to max and leaves out alone on failure. Null is allowed and
// refused like an empty text, so callers can pass the result of value() unchecked. A leading minus
// is refused first because strtoul would wrap it into a large positive number.
bool ParseUnsigned(const char* text, unsigned long max, unsigned long& out) {
  if (!text || !*text || *text == '-') return false;
  // strtoul sets errno on overflow but does not clear it on success, so an old error would look
  // like a new one.
  errno = 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  // Anything after the digits fails too: "12x" stops with end at the x.
  if (errno || *end || v > max) return false;
  out = v;
  return true;
}

// Returns an error text, empty when the command line is good.
std::string ParseOptions(int argc, char** argv, SOptions& o) {
  // A repeated option overrides the earlier one, except --screenshot-at, which adds to its list.
  // Conflicts are checked after the loop, so the order of the options does not matter.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument, whatever it looks like, and moves i past it so that the loop does
    // not read it as an option. Null means the command line has ended.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    unsigned long n = 0;
    if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--data") {
      const char* v = value("DIR");
      if (!v) return "--data needs a folder";
      o.data = v;
    } else if (a == "--log") {
      const char* v = value("FILE");
      if (!v) return "--log needs a file name";
      o.log = v;
    } else if (a == "--script") {
      const char* v = value("FILE");
      if (!v) return "--script needs a file name";
      o.script = v;
    } else if (a == "--record") {
      const char* v = value("FILE");
      if (!v) return "--record needs a file name";
      o.record = v;
    } else if (a == "--replay") {
      const char* v = value("FILE");
      if (!v) return "--replay needs a file name";
      o.replay = v;
    } else if (a == "--editor") {
      o.editor = true;
      // The next argument is the file only if it does not begin with "--": in "--editor
      // --windowed" the editor gets no name and --windowed is read in the next pass.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.editorFile = argv[++i];
    } else if (a == "--level") {
      const char* v = value("FILE");
      if (!v) return "--level needs a level file";
      o.levelFile = v;
    } else if (a == "--trace") {
      const char* v = value("FILE");
      if (!v) return "--trace needs a file name";
      o.trace = v;
    } else if (a == "--scale") {
      if (!ParseUnsigned(value("N"), 16, n) || n < 1) return "--scale needs a whole number from 1 to 16";
      o.scale = static_cast<int>(n);
    } else if (a == "--seed") {
      // The limit keeps the value within 32 bits where unsigned long is wider, so the cast below
      // loses nothing.
      if (!ParseUnsigned(value("N"), 0xFFFFFFFFul, n)) return "--seed needs a whole number";
      o.haveSeed = true;
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--screenshot-at") {
      if (!ParseUnsigned(value("MS"), 0x7FFFFFFFul, n)) return "--screenshot-at needs a time in milliseconds";
      // The time has already been consumed, so this second call yields the argument after it.
      const char* file = value("FILE");
      if (!file) return "--screenshot-at needs a file name after the time";
      o.screenshots.emplace_back(static_cast<uint32_t>(n), file);
    } else {
      return "unknown option " + a;
    }
  }
  // A windowed run never uses these three, so they are refused here and not silently ignored.
  if (!o.headless && !o.script.empty()) return "--script works with --headless only";
  if (!o.headless && !o.screenshots.empty()) return "--screenshot-at works with --headless only";
  if (!o.headless && !o.trace.empty()) return "--trace works with --headless only";
  // A replay's input and seed are the recording's.
  if (!o.replay.empty() && !o.record.empty()) return "--record and --replay do not go together";
  if (!o.replay.empty() && !o.script.empty()) return "--script and --replay do not go together";
  if (!o.replay.empty() && o.haveSeed) return "--seed does not go with --replay: the recording holds its seed";
  if (o.editor && !o.levelFile.empty()) return "--editor and --level do not go together";
  // Each of these picks its own game body, and a run has just one.
  if ((o.editor || !o.levelFile.empty()) && o.demo) return "--demo does not go with --editor or --level";
  return std::string();
}

// A script or a recording; the seed it holds fixes the run's unless --seed did.
bool ReadScript(const std::string& path, bool recording, std::vector<SScriptEvent>& events, bool seedGiven) {
  SScriptHeader header;
  std::string error;
  if (!ReadScriptFile(path, recording, events, header, error)) {
    std::fprintf(stderr, "zandrel: %s\n", error.c_str());
    return false;
  }
  // For --replay the caller passes false, so the recording's own seed is used; ParseOptions has
  // already refused --seed beside it.
  if (header.hasSeed && !seedGiven) GameFixSeed(header.seed);
  return true;
}

}  // namespace

// Exit code 2 means a bad command line or a named script, recording or trace that could not be
// opened or read. Code 1 stands for a failed start or an output that was not written whole;
// otherwise the platform's own result is returned.
int main(int argc, char** argv) {
  SOptions options;
  std::string error = ParseOptions(argc, argv, options);
  if (!error.empty()) {
    std::fprintf(stderr, "zandrel: %s\n\n%s", error.c_str(), USAGE);
    return 2;
  }
  if (options.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zandrel %s\n", ZANDREL_VERSION);
    return 0;
  }
  SHeadlessOptions headless;
  if (options.headless) {
    if (!options.script.empty() && !ReadScript(options.script, false, headless.script, options.haveSeed)) return 2;
    headless.screenshots = options.screenshots;
  }
  // Lives until main returns because the windowed platform is given a pointer to it; a headless
  // run gets a copy.
  std::vector<SScriptEvent> replay;
  if (!options.replay.empty() && !ReadScript(options.replay, true, replay, false)) return 2;
  // The recorded events take the place of a script. The two cannot meet here, as ParseOptions
  // refuses them together.
  if (options.headless && !options.replay.empty()) headless.script = replay;

  // One copy at a time; a second one leaves before it touches anything,
  // the log included. Headless runs have no window and may run side by side.
  CInstanceLock instance;
  if (!options.headless && !instance.Acquire(CInstanceLock::DefaultPath())) return 1;

  const std::string logPath = options.log.empty() ? PlayerFilePath("game.log") : options.log;
  // Append mode creates a missing log but keeps the content of an existing one. The probe is there
  // to report the reason for a failure, which does not stop the game.
  if (std::FILE* probe = std::fopen(logPath.c_str(), "ab")) {
    std::fclose(probe);
  } else {
    std::fprintf(stderr, "zandrel: cannot write the log %s: %s; the game runs without one\n", logPath.c_str(),
                 std::strerror(errno));
  }
  LogOpen(logPath);
  // Has to come before the check for FX below, which looks in the root set here.
  if (!options.data.empty()) SetDataRoot(options.data);
  // Without its data the game would show a black window: say where it looked.
  if (!options.demo && !DataRootHoldsFx()) {
    std::string where;
    for (const std::string& root : DataRootCandidates()) where += "\n  " + root;
    std::string text = "The game's data was not found: there is no FX folder in" + where +
                       "\nStart the game with --data DIR, where DIR is the folder that holds FX.";
    LogMessage("ERROR: no FX folder in the data root " + DataRoot());
    std::fprintf(stderr, "zandrel: %s\n", text.c_str());
    // A headless run skips the box, which would wait for someone to close it.
    if (!options.headless) ShowSdlErrorBox(text.c_str());
    return 1;
  }
  if (options.haveSeed) GameFixSeed(options.seed);
  if (options.demo) SetGameMain(DemoSceneMain);
  if (options.editor) {
    // The file is named before platform.Run or RunHeadless starts the game, whose body reads it.
    SetEditorFile(options.editorFile);
    SetGameMain(EditorGameMain);
  } else if (!options.levelFile.empty()) {
    SetPlayLevelFile(options.levelFile);
    SetGameMain(PlayLevelGameMain);
  }
  InstallLevelEditorHook();

  // --record: the seed is fixed so that it can be written down.
  CInputRecorder recorder;
  if (!options.record.empty()) {
    uint32_t seed = options.haveSeed ? options.seed : FreshSeed();
    // The same seed goes to the generator and into the recording, so a replay starts from the same
    // random state.
    GameFixSeed(seed);
    std::string why;
    if (!recorder.Open(options.record, seed, why)) {
      std::fprintf(stderr, "zandrel: cannot write the recording %s\n", why.c_str());
      return 2;
    }
    // The platform gets only a pointer, so the recorder has to stay alive through the run.
    headless.recorder = &recorder;
  }
  // A recording or trace that could not be written whole is removed: half a
  // file would replay or compare as something it is not.
  auto recorded = [&](int code) {
    // Closing is what shows whether the whole recording was written. A failure turns even a good
    // run's code into 1; without --record the code passes through unchanged.
    if (!options.record.empty() && !recorder.Close()) {
      RemovePartialOutput(options.record);
      std::fprintf(stderr, "zandrel: the recording %s could not be written whole\n", options.record.c_str());
      return 1;
    }
    return code;
  };

  if (options.headless) {
    InstallClockedAudioOutput();  // sounds play out in virtual time, unheard
    std::FILE* traceFile = nullptr;
    if (!options.trace.empty()) {
      traceFile = std::fopen(options.trace.c_str(), "wb");
      if (!traceFile) {
        std::fprintf(stderr, "zandrel: cannot write the trace %s: %s\n", options.trace.c_str(), std::strerror(errno));
        return 2;
      }
    }
    // The trace object is made even without a file, but it is installed and given its header only
    // when there is one.
    CActorTrace trace(traceFile, true);
    if (traceFile) {
      trace.WriteHeader();
      SetPlayTrace(&trace);
    }
    // The run is finished before recorded() is entered, so the recording is closed after its last
    // input.
    int code = recorded(RunHeadless(headless));
    // The trace must be unhooked before its file is closed and the object goes out of scope.
    SetPlayTrace(nullptr);
    if (traceFile) {
      // Cleared so that an old error is not reported as the reason for a failed flush.
      errno = 0;
      // Buffered lines may reach the disk only now, so a full disk can first show up here.
      bool closed = std::fflush(traceFile) == 0;
      int why = trace.Failed() ? trace.Error() : errno;
      // The file is closed whatever the flush gave. The error of the close is taken only when the
      // flush had worked, so it does not hide an earlier flush error.
      if (std::fclose(traceFile) != 0 && closed) {
        closed = false;
        why = errno;
      }
      // Fails if any stage did: the writes during play, the flush or the close. EIO stands in when
      // no stage left an error number.
      if (trace.Failed() || !closed) {
        RemovePartialOutput(options.trace);
        std::fprintf(stderr, "zandrel: the trace %s could not be written whole: %s\n", options.trace.c_str(),
                     std::strerror(why ? why : EIO));
        code = 1;
      }
    }
    return code;
  }

  // Set before the platform runs, so that the choice is known when the window is made.
  bWindowed.store(options.windowed ? 1 : 0);
  // Without an audio device the game runs silent. A recorded or replayed
  // game plays its sounds by its own clock.
  bool timeline = !options.record.empty() || !options.replay.empty();
  SetSdlDesktopIdentity();
  if (timeline)
    InstallSdlClockedAudioOutput();
  else
    InstallSdlAudioOutput();
  CSdlPlatform platform;
  SetPlatform(&platform);
  SSdlOptions sdl;
  // Stays 0 without --scale, which asks for the largest size that fits.
  sdl.scale = options.scale;
  // Without --record or --replay both pointers keep their defaults.
  if (!options.record.empty()) sdl.recorder = &recorder;
  if (!options.replay.empty()) sdl.replay = &replay;
  int code = recorded(platform.Run(sdl));
  // The platform is a local object, so the global pointer to it is cleared before main returns.
  SetPlatform(nullptr);
  UninstallSdlAudioOutput();
  return code;
}
