/*
 * Parses an effect text without loading any picture and lists the picture and mask names its
 * layers refer to. CollectEffectRefs first cleans the text, then drives a CWalker through it: a
 * skipped line, the effect count, then each effect's name, figures and layers. The walker holds
 * one forward-only position shared by its line and word reads, so calls must follow the order of
 * the format exactly. Reading stops at the first malformed item, with a message naming the effect
 * and, further in, the layer and frame.
 */
#include "effect_refs.h"

#include <cstdlib>
#include <cstring>

#include "effects/effect_set.h"

namespace {

// Walks the text the way the effect loader reads it: tokens separated by any
// whitespace, and whole lines for the effect names.
class CWalker {
public:
  explicit CWalker(std::string text) : text_(std::move(text)) {}

  void SkipLine() {
    size_t nl = text_.find('\n', pos_);
    pos_ = nl == std::string::npos ? text_.size() : nl + 1;
  }
  bool SkipChar() {
    if (pos_ >= text_.size()) return false;
    ++pos_;
    return true;
  }
  // strchr also matches the terminating NUL, so a NUL in the text would count as a separator; the
  // caller cuts the text at the first NUL, so none gets here. "\r" is absent from the set because
  // it has been removed already. An empty result means the end of the text.
  bool Word(std::string& out) {
    while (pos_ < text_.size() && std::strchr(" \t\n\v\f", text_[pos_])) ++pos_;
    size_t start = pos_;
    while (pos_ < text_.size() && !std::strchr(" \t\n\v\f", text_[pos_])) ++pos_;
    out = text_.substr(start, pos_ - start);
    return !out.empty();
  }
  // Takes a whole word or fails: "12x" is refused. The position stays right behind the digits,
  // before the newline, which matters to a name line read next. The range test is what lets
  // callers narrow the value to int.
  bool Int(long& value) {
    std::string word;
    if (!Word(word)) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
  }
  // Returns the next line that is not empty, spaces inside it included, so names may consist of
  // several words.
  bool NameLine(std::string& out) {
    while (pos_ < text_.size()) {
      size_t nl = text_.find('\n', pos_);
      size_t end = nl == std::string::npos ? text_.size() : nl;
      out = text_.substr(pos_, end - pos_);
      pos_ = nl == std::string::npos ? text_.size() : nl + 1;
      if (!out.empty()) return true;
    }
    return false;
  }

private:
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace

// References are appended; whatever refs already held is kept.
bool CollectEffectRefs(const char* text, size_t size, std::vector<SEffectRef>& refs, std::string& why) {
  // Up to the first NUL, without carriage returns, as the loader takes it.
  std::string clean;
  for (size_t i = 0; i < size && text[i]; ++i)
    if (text[i] != '\r') clean += text[i];
  CWalker in(clean);
  in.SkipLine();
  long count = 0;
  if (!in.Int(count) || count < 0) {
    why = "no effect count after the first line";
    return false;
  }
  for (long e = 0; e < count; ++e) {
    std::string name;
    long frames = 0, duration = 0, layers = 0;
    // SkipChar steps over the newline left behind by the last number or word, and NameLine then
    // takes the full line. The || chain fixes the reading order and stops at the first failure.
    if (!in.SkipChar() || !in.NameLine(name) || !in.Int(frames) || !in.Int(duration) || !in.Int(layers) ||
        frames < 1 || duration < 1 || layers < 0) {
      why = "effect " + std::to_string(e) + " has no name line or a bad frame count, duration or layer count";
      return false;
    }
    for (long l = 0; l < layers; ++l) {
      long type = 0;
      if (!in.Int(type)) {
        why = "effect " + name + " layer " + std::to_string(l) + ": no layer type";
        return false;
      }
      // For other layer types nothing beyond the type number is read.
      if (type != 1) continue;
      // Grown frame by frame: a damaged count must not size anything.
      std::vector<long> kinds;
      for (long f = 0; f < frames; ++f) {
        // The second of the 11 numbers is the frame's kind; the others are read only to check them
        // and move on.
        long v[11];
        for (long& x : v)
          if (!in.Int(x)) {
            why = "effect " + name + " layer " + std::to_string(l) + " frame " + std::to_string(f) +
                  ": not 11 numbers";
            return false;
          }
        kinds.push_back(v[1]);
      }
      // The names follow as a second block after the numbers of all frames, which is why the kinds
      // had to be kept: with 3 frames, 33 numbers come first, then 3 pairs of folder and file.
      for (long f = 0; f < frames; ++f) {
        std::string folder, file;
        if (!in.Word(folder) || !in.Word(file)) {
          why = "effect " + name + " layer " + std::to_string(l) + " frame " + std::to_string(f) +
                ": no folder and file";
          return false;
        }
        // Both words are cut to EFFECT_WORD_SIZE - 1 characters, leaving room for the NUL. The
        // mask name is built from the converted file name, so both names follow the same extension
        // rule.
        char fixed[EFFECT_WORD_SIZE];
        EffectPictureFile(file.substr(0, EFFECT_WORD_SIZE - 1).c_str(), fixed);
        folder = folder.substr(0, EFFECT_WORD_SIZE - 1);
        refs.push_back({static_cast<int>(e), name, static_cast<int>(l), static_cast<int>(f),
                        static_cast<int>(kinds[static_cast<size_t>(f)]), folder + fixed, folder + "m_" + fixed});
      }
    }
  }
  return true;
}
