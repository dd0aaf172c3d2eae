/*
 * Turns an effect model into line-based text and separately checks that a model can be read back
 * from such text. The writer never runs the check and writes whatever it is given, so a model
 * should pass ValidateEffectFile first.
 */
#include "effects/effect_writer.h"

#include <cctype>

namespace {

// The cast to unsigned char matters because isspace is undefined for negative char values. The
// limit of 127 leaves room for the NUL in a 128-byte word.
bool IsWord(const std::string& w) {
  if (w.empty() || w.size() > 127) return false;
  for (unsigned char c : w)
    if (std::isspace(c) || c == '\0') return false;
  return true;
}

// Returns false so that a failed check can store its reason and leave in one statement; why may be
// null.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

std::string WriteEffectsText(const SEffectFile& file, bool crlf) {
  const char* eol = crlf ? "\r\n" : "\n";
  std::string out = file.header;
  out += eol;
  out += std::to_string(file.effects.size());
  out += eol;
  for (const SEffectFileEffect& e : file.effects) {
    out += e.name;
    out += eol;
    out += std::to_string(e.frameCount) + " " + std::to_string(e.duration) + " " + std::to_string(e.layers.size());
    out += eol;
    for (const SEffectFileLayer& l : e.layers) {
      out += std::to_string(l.type);
      out += eol;
      // A layer of another type is its type line alone.
      if (l.type != 1) continue;
      for (const SEffectFileFrame& f : l.frames) {
        const int numbers[11] = {f.ignored, f.kind, f.x,    f.y,          f.layer,          f.opacity,
                                 f.red,     f.green, f.blue, f.mirrored ? 1 : 0, f.flag ? 1 : 0};
        for (int i = 0; i < 11; ++i) {
          if (i) out += ' ';
          out += std::to_string(numbers[i]);
        }
        out += eol;
      }
      // A second pass, because all number lines of a layer come before its picture lines: two
      // frames give two number lines, then two picture lines.
      for (const SEffectFileFrame& f : l.frames) {
        out += f.folder + " " + f.file;
        out += eol;
      }
    }
  }
  return out;
}

bool ValidateEffectFile(const SEffectFile& file, std::string* why) {
  for (char c : file.header)
    if (c == '\n' || c == '\r' || c == '\0') return Fail(why, "the header must be one line");
  for (const SEffectFileEffect& e : file.effects) {
    const std::string& n = e.name;
    if (n.empty() || n.size() > 63) return Fail(why, "effect name of 1 to 63 characters expected: " + n);
    for (char c : n)
      if (c == '\n' || c == '\r' || c == '\0') return Fail(why, "effect name must be one line: " + n);
    if (e.frameCount < 1 || e.duration < 1) return Fail(why, "frame count and duration must be at least 1: " + n);
    for (const SEffectFileLayer& l : e.layers) {
      if (l.type != 1) {
        if (!l.frames.empty()) return Fail(why, "only object layers have frames: " + n);
        continue;
      }
      // The layer's own frame count is never written, so a mismatch would shift every line after
      // it for a reader relying on the effect's count.
      if (static_cast<int>(l.frames.size()) != e.frameCount)
        return Fail(why, "an object layer needs one frame per key frame: " + n);
      for (const SEffectFileFrame& f : l.frames)
        if (!IsWord(f.folder) || !IsWord(f.file))
          return Fail(why, "folder and file must be words of 1 to 127 characters: " + n);
    }
  }
  return true;
}
