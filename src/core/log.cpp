/*
 * Turns each call into one finished line and hands it to WriteLine, which copies it to the live
 * captures and then appends it to the file. The file, the record of the default attempt and the
 * capture list sit in one state reached through State() and guarded by its mutex. Text is
 * formatted before the lock is taken, so the lock covers delivery alone.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/files.h"

namespace {

struct LogState {
  std::mutex lock;
  FILE* file = nullptr;
  bool triedDefault = false;
  // Borrowed pointers to the lines_ of live CLogCapture objects, which add and remove themselves.
  std::vector<std::vector<std::string>*> captures;
};

LogState& State() {
  // Lives until process exit so that lines written from static destructors still land.
  static LogState* state = new LogState;
  return *state;
}

void OpenDefaultLocked(LogState& s) {
  // One attempt only: if game.log cannot be opened, later lines skip the file instead of trying
  // again on every call.
  if (s.file || s.triedDefault) return;
  s.triedDefault = true;
  std::string path = PlayerFilePath("game.log");
  s.file = std::fopen(path.c_str(), "wb");
}

void WriteLine(const std::string& line) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Captures come before the file check, so they get the line even when no file is open.
  for (auto* capture : s.captures) capture->push_back(line);
  OpenDefaultLocked(s);
  if (!s.file) return;
  std::fwrite(line.data(), 1, line.size(), s.file);
  std::fputc('\n', s.file);
  std::fflush(s.file);
}

std::string VFormat(const char* format, va_list args) {
  va_list copy;
  // vsnprintf uses up the va_list it is given, so the measuring pass runs on a copy and args stays
  // fresh for the second.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  // The extra byte is for the terminator, which lands on the string's own trailing NUL; without it
  // the last character would be cut off.
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

std::string Quoted(const std::string& message) { return "\"" + message + "\" : " + message; }

}  // namespace

void LogOpen(const std::string& path) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "wb");
  s.triedDefault = true;
}

void LogClose() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void LogLine(const char* text) { WriteLine(text ? text : ""); }
void LogLine(const std::string& text) { WriteLine(text); }

void LogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = VFormat(format, args);
  va_end(args);
  WriteLine(line);
}

void LogExpr(const char* expression, const char* value) {
  WriteLine(std::string(expression ? expression : "") + " : " + (value ? value : ""));
}

void LogExpr(const char* expression, long long value) {
  WriteLine(std::string(expression ? expression : "") + " : " + std::to_string(value));
}

void LogMessage(const char* message) { WriteLine(Quoted(message ? message : "")); }
void LogMessage(const std::string& message) { WriteLine(Quoted(message)); }

void LogMessageFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormat(format, args);
  va_end(args);
  WriteLine(Quoted(message));
}

CLogCapture::CLogCapture() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.captures.push_back(&lines_);
}

CLogCapture::~CLogCapture() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // lines_ is destroyed after this body, so its pointer must leave the list first, or WriteLine
  // would append to a dead vector.
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), &lines_), s.captures.end());
}

std::vector<std::string> CLogCapture::Lines() const {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // The copy is made while the guard is held, so callers can search it while other threads go on
  // logging.
  return lines_;
}

bool CLogCapture::Contains(const std::string& line) const {
  auto lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int CLogCapture::Count(const std::string& fragment) const {
  int n = 0;
  for (const auto& line : Lines())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

void CLogCapture::Clear() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  lines_.clear();
}
