// The game log: one line per call, written whole under one lock and flushed at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Chooses the log file; until then (or if it cannot be opened) lines go to the
// player folder's "game.log". Reopening closes the previous file.
void LogOpen(const std::string& path);
void LogClose();

// A progress line: the text and a line feed.
void LogLine(const char* text);
void LogLine(const std::string& text);
// printf-style progress line.
void LogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "expression : value".
void LogExpr(const char* expression, const char* value);
void LogExpr(const char* expression, long long value);
inline void LogExpr(const char* expression, int value) { LogExpr(expression, static_cast<long long>(value)); }
inline void LogExpr(const char* expression, unsigned value) { LogExpr(expression, static_cast<long long>(value)); }
inline void LogExpr(const char* expression, bool value) { LogExpr(expression, static_cast<long long>(value)); }

// An error or warning: "\"message\" : message".
void LogMessage(const char* message);
void LogMessage(const std::string& message);
// printf-style message, formatted once and written in the quoted form.
void LogMessageFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects every line written while it lives (tests assert on them).
class CLogCapture {
public:
  CLogCapture();
  ~CLogCapture();
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(const std::string& line) const;
  // Number of lines that contain the fragment.
  int Count(const std::string& fragment) const;
  void Clear();

private:
  std::vector<std::string> lines_;
};
