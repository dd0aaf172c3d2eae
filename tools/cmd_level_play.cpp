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

uint32_t ParseTime(const std::string& text, const char* what) {
  int v = ParseInt(text, what);
  if (v < 0) Fail(std::string(what) + " must not be negative: " + text);
  return static_cast<uint32_t>(v);
}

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
  SLevelRun run;
  run.levelPath = args.positional[0];
  run.levelBytes = ReadDiskFile(run.levelPath);
  run.limitMs = limit;
  run.seed = seed;
  run.script = std::move(script);
  run.screenshots = shots;
  run.needSound = !audioPath.empty();
  run.renderAll = renderAll;
  // A run that fails before its trace is whole leaves no trace behind.
  struct STrace {
    FILE* file = nullptr;
    std::string path;
    ~STrace() {
      if (!file) return;
      std::fclose(file);
      RemovePartialOutput(path);
    }
  } traceFile;
  if (!tracePath.empty()) {
    traceFile.file = std::fopen(tracePath.c_str(), "wb");
    if (!traceFile.file) Fail("cannot write " + tracePath + ": " + std::strerror(errno));
    traceFile.path = tracePath;
  }
  run.trace = traceFile.file;
  // --audio keeps what the output pulls: the game's mix, as a device plays it.
  std::vector<int16_t> heard;
  if (!audioPath.empty())
    run.audioSink = [&heard](const int16_t* frames, size_t count) {
      heard.insert(heard.end(), frames, frames + count * CMixer::kChannels);
    };
  SLevelRunResult result;
  try {
    result = RunLevelFile(run);
  } catch (const CLevelRunError& e) {
    std::string message = e.what();
    if (message == "cannot write the trace") message = "cannot write " + tracePath;
    Fail(message);
  }
  if (traceFile.file) {
    // Every row and the close checked: a full disk is a failed run.
    errno = 0;
    bool whole = std::fflush(traceFile.file) == 0 && !std::ferror(traceFile.file);
    int why = errno;
    if (std::fclose(traceFile.file) != 0 && whole) {
      whole = false;
      why = errno;
    }
    traceFile.file = nullptr;
    if (!whole) {
      RemovePartialOutput(tracePath);
      Fail("cannot write " + tracePath + (why ? std::string(": ") + std::strerror(why) : std::string()));
    }
  }
  std::printf("playState=%d score=%d lives=%d\n", result.playState, result.score, result.lives);
  if (!audioPath.empty()) {
    if (!WriteWavFile(audioPath, heard, CMixer::kChannels, CMixer::kRate)) Fail("cannot write " + audioPath);
    PrintSoundFigures(heard);
  }
}
