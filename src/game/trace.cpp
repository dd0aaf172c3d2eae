/*
 * Gathers rows of comma-separated text in one string and hands them to the file in a single fwrite
 * per frame or header. WriteFrame skips null slots but numbers rows by list index, so slot numbers
 * can have gaps. Both writers end in Flush, which remembers the first failure and leaves the
 * string empty.
 */
#include "game/trace.h"

#include <cerrno>
#include <charconv>

#include "game/actors/personage.h"
#include "game/level.h"

namespace {

void AppendInt(std::string& s, long long v) {
  char text[24];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  s.append(text, ec == std::errc() ? end : text);
}

void AppendFloat(std::string& s, float v) {
  // Only NaN differs from itself; to_chars could give it a sign, and this text does not vary.
  if (v != v) {
    s += "nan";
    return;
  }
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  s.append(text, ec == std::errc() ? end : text);
}

}  // namespace

CActorTrace::CActorTrace(std::FILE* o, bool level) : out(o), withLevel(level) {}

std::string CActorTrace::FormatFloat(float value) {
  std::string s;
  AppendFloat(s, value);
  return s;
}

void CActorTrace::WriteHeader() {
  buffer += withLevel ? "level,ms,slot,kind,x,y,vx,vy,state\n" : "ms,slot,kind,x,y,vx,vy,state\n";
  Flush();
}

void CActorTrace::WriteFrame(const CLevel& level, int32_t ms, int32_t levelNumber) {
  for (int32_t i = 0; i < level.actorCount; ++i) {
    const CPersonage* a = level.actors[i];
    if (!a) continue;
    if (withLevel) {
      AppendInt(buffer, levelNumber);
      buffer += ',';
    }
    AppendInt(buffer, ms);
    buffer += ',';
    AppendInt(buffer, i);
    buffer += ',';
    AppendInt(buffer, a->kind);
    for (float v : {a->x, a->y, a->vx, a->vy}) {
      buffer += ',';
      AppendFloat(buffer, v);
    }
    buffer += ',';
    AppendInt(buffer, a->TraceState());
    buffer += '\n';
  }
  Flush();
}

void CActorTrace::Flush() {
  if (buffer.empty()) return;
  errno = 0;
  if (!out || std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) {
    if (!failed) error = errno ? errno : EIO;
    failed = true;
  }
  // Cleared after a failure too: those rows are lost, not written again.
  buffer.clear();
}
