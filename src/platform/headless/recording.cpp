/*
 * Writes a game's input as a script while it is played, and loads such a script again. Open puts
 * down the version and seed, Record adds a line per event, and Close tells whether the writing
 * went well. A failed write does not stop the recording; it sets a flag that stays until the next
 * Open. The recorder's methods share one lock, which guards the file, the flag and the count.
 */
#include "platform/headless/recording.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

// The result is dropped here, so a caller that wants to know of a failed write must call Close
// itself.
CInputRecorder::~CInputRecorder() { Close(); }

bool CInputRecorder::Open(const std::string& path, uint32_t seed, std::string& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (file_) std::fclose(file_);
  failed_ = false;
  events_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // The parser skips the # line, so the version line below it still counts as the first.
  int n = std::fprintf(file_,
                       "# A recorded game of Zandrel: zandrel --replay FILE [--headless]\n"
                       "%s %d\n"
                       "seed %u\n",
                       SCRIPT_VERSION_WORD, SCRIPT_VERSION, seed);
  if (n < 0 || std::fflush(file_) != 0) failed_ = true;
  return true;
}

bool CInputRecorder::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return file_ != nullptr;
}

void CInputRecorder::Record(uint32_t time, const SScriptEvent& event) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!file_) return;
  SScriptEvent e = event;
  e.time = time;
  std::string line = FormatScriptEvent(e);
  line += '\n';
  // Flushed line by line, so that earlier events have already left the program's buffer if it
  // dies.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) failed_ = true;
  ++events_;
}

bool CInputRecorder::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!file_) return !failed_;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

int CInputRecorder::Events() const {
  std::lock_guard<std::mutex> guard(lock_);
  return events_;
}

bool ReadScriptFile(const std::string& path, bool requireVersion, std::vector<SScriptEvent>& events,
                    SScriptHeader& header, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  bool readFailed = std::ferror(f) != 0;
  std::fclose(f);
  if (readFailed) {
    error = path + ": could not be read";
    return false;
  }
  std::string why;
  SScriptHeader parsedHeader;
  if (!ParseInputScript(text, events, why, &parsedHeader)) {
    error = path + ": " + why;
    return false;
  }
  if (requireVersion && !parsedHeader.hasVersion) {
    error = path + ": not a recording (its first line must be \"" + SCRIPT_VERSION_WORD + " " +
            std::to_string(SCRIPT_VERSION) + "\")";
    return false;
  }
  header = parsedHeader;
  return true;
}

uint32_t FreshSeed() {
  // Not the clock alone: two games started in the same millisecond differ.
  std::random_device device;
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Both halves of the tick count go in, so its upper bits are not lost.
  return device() ^ static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
}
