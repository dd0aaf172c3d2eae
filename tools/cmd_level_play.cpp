// level play: one level file played on the headless platform the way the
// game starts and runs a level, frame by frame, with an optional trace.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_writer.h"
#include "commands.h"
#include "level_play/level_runner.h"
#include "platform/files.h"
#include "platform/headless/input_script.h"

namespace {

const char* const kUsage =
    "level play --data ROOT LEVEL --ms T [--script FILE] [--seed N] [--trace OUT.csv] [--audio OUT.wav] "
    "[--screenshot-at MS OUT.png]... [--render seen|all]";
// Longest run whose sound --audio keeps (about 100 MB of frames).
constexpr uint32_t kMaxAudioMs = 600000;

// Refuses negatives before the cast, which would turn -1 into more than four billion milliseconds.
uint32_t ParseTime(const std::string& text, const char* what) {
  int v = ParseInt(text, what);
  if (v < 0) Fail(std::string(what) + " must not be negative: " + text);
  return static_cast<uint32_t>(v);
}

// What the command line asks for: the run itself and where its outputs go.
struct SLevelPlayArgs {
  SLevelRun run;
  std::string tracePath;
  std::string audioPath;
};

SLevelPlayArgs ReadLevelPlayArgs(SArgs& args) {
  SLevelPlayArgs out;
  UseDataRoot(args.TakeOption("--data"));
  const std::string msText = args.TakeOption("--ms");
  const std::string scriptPath = args.TakeOption("--script");
  const std::string seedText = args.TakeOption("--seed");
  out.tracePath = args.TakeOption("--trace");
  out.audioPath = args.TakeOption("--audio");
  // "all" draws every frame and renders the music nobody hears, the old way
  // (for comparisons); a value, not a flag, so that both ways parse alike.
  const std::string renderMode = args.TakeOption("--render");
  if (!renderMode.empty() && renderMode != "seen" && renderMode != "all")
    Fail("--render is seen or all: " + renderMode);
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
  if (!out.audioPath.empty() && limit > kMaxAudioMs)
    Fail("--audio keeps at most 600000 ms of sound; give a shorter --ms");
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
  SLevelRun& run = out.run;
  run.levelPath = args.positional[0];
  run.levelBytes = ReadDiskFile(run.levelPath);
  run.limitMs = limit;
  run.seed = seed;
  run.script = std::move(script);
  run.screenshots = shots;
  run.needSound = !out.audioPath.empty();
  run.renderAll = renderMode == "all";
  return out;
}

// The --trace file. A run that fails before its trace is whole leaves no
// trace behind; a whole one has every row and its close checked, so that a
// full disk is a failed run.
class CTraceOutput {
public:
  explicit CTraceOutput(const std::string& path) : path_(path) {
    if (path_.empty()) return;
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) Fail("cannot write " + path_ + ": " + std::strerror(errno));
  }
  ~CTraceOutput() {
    if (!file_) return;
    std::fclose(file_);
    RemovePartialOutput(path_);
  }
  CTraceOutput(const CTraceOutput&) = delete;
  CTraceOutput& operator=(const CTraceOutput&) = delete;
  FILE* File() const { return file_; }
  void Finish() {
    if (!file_) return;
    errno = 0;
    bool whole = std::fflush(file_) == 0 && !std::ferror(file_);
    int why = errno;
    if (std::fclose(file_) != 0 && whole) {
      whole = false;
      why = errno;
    }
    file_ = nullptr;
    if (!whole) {
      RemovePartialOutput(path_);
      Fail("cannot write " + path_ + (why ? std::string(": ") + std::strerror(why) : std::string()));
    }
  }

private:
  std::string path_;
  FILE* file_ = nullptr;
};

}  // namespace

void RunLevelPlay(SArgs& args) {
  SLevelPlayArgs a = ReadLevelPlayArgs(args);
  CTraceOutput trace(a.tracePath);
  a.run.trace = trace.File();
  // --audio keeps what the output pulls: the game's mix, as a device plays it.
  std::vector<int16_t> heard;
  if (!a.audioPath.empty())
    a.run.audioSink = [&heard](const int16_t* frames, size_t count) {
      heard.insert(heard.end(), frames, frames + count * CMixer::kChannels);
    };
  SLevelRunResult result;
  try {
    result = RunLevelFile(a.run);
  } catch (const CLevelRunError& e) {
    std::string message = e.what();
    if (message == "cannot write the trace") message = "cannot write " + a.tracePath;
    Fail(message);
  }
  trace.Finish();
  std::printf("playState=%d score=%d lives=%d\n", result.playState, result.score, result.lives);
  if (!a.audioPath.empty()) {
    if (!WriteWavFile(a.audioPath, heard, CMixer::kChannels, CMixer::kRate)) Fail("cannot write " + a.audioPath);
    PrintSoundFigures(heard);
  }
}
