// The actor trace: a CSV of every listed actor after every play frame, for
// modders comparing runs and for tests that replay a level. The header is
//   [level,]ms,slot,kind,x,y,vx,vy,state
// ms is the game clock of the frame, slot the actor's place in the list,
// state the actor's own state field or -1 for a class without one.
// Integers are plain decimals; x, y, vx and vy are the f32 values in their
// shortest form that reads back to the same f32 ("171", "319.5", "-0.025",
// "1e-05", "nan", "inf"), the same on every machine and locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CLevel;

class CActorTrace {
public:
  // Writes to out, which stays the caller's; withLevel adds the leading
  // level column (the game's trace, which spans levels).
  explicit CActorTrace(std::FILE* out, bool withLevel = false);

  void WriteHeader();
  // One row per listed actor of the level.
  void WriteFrame(const CLevel& level, int32_t ms, int32_t levelNumber = 0);
  // A write to the file failed.
  bool Failed() const { return failed; }
  // errno of the first failed write, 0 when none failed.
  int Error() const { return error; }

  // The text form of one f32, as the rows write it.
  static std::string FormatFloat(float value);

private:
  void Flush();

  std::FILE* out;
  bool withLevel;
  bool failed = false;
  int error = 0;
  std::string buffer;
};
