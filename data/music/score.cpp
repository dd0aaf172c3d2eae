/*
 * Turns the text of a score into an XM module with its playback settings, in two stages. Parse
 * fills tables of instruments, channels, drums, grooves, sections and the order; Arrange builds
 * one pattern for each section the order names, finds the note range of each instrument and has
 * its samples made. The parts of a section are first written to a grid of cells by channel and
 * row, which is then copied into the pattern. Channels, drums, groove lines and "like" look up
 * names as they are read, so what they name must stand earlier; "same", "order", "loop" and drum
 * letters are looked up in the second stage. A fault in the score ends the work with a ScoreError
 * that gives the line.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "instruments.h"

namespace {

// A line that still has words once its comment is cut off. The number counts raw lines from 1,
// blank ones too, so that messages match the score as written.
struct SLine {
  int number = 0;
  bool indented = false;
  std::vector<std::string> words;
};

// A part as written: the words after "NAME:" and where they stand.
struct SPartText {
  std::vector<std::string> words;
  int line = 0;
};

struct SChannel {
  std::string name;
  int instrument = 0;  // index into instruments
  int volume = 48;
  // Parameter of effect 4 on held rows, the high digit for speed and the low one for depth. A
  // score gives it in hexadecimal, so vibrato=44 is this default.
  int vibrato = 0x44;
  // Parameter of effect 3, the speed at which a note marked "/" glides to its pitch; hexadecimal
  // like the vibrato.
  int slide = 0x20;
};

// Drum lines of equal length, one character a row, with the "|" marks already taken out. Letters
// are looked up when a section plays the groove, so a drum statement may follow it.
struct SGroove {
  int bars = 1;
  std::vector<std::pair<int, std::string>> lines;  // channel, grid
};

// A section as read, its parts still words. They become cells in BuildPattern, and only if the
// order names the section.
struct SSection {
  std::string name;
  int bars = 0;
  int line = 0;
  int tempo = 0;  // a tempo the section sets at its start, 0 for none
  // Keyed by "chords", "drums" or the channel list ("lead", "pad1,pad2").
  std::map<std::string, SPartText> parts;
};

// A chord in pitch classes with C as 0 and no octave, which Pattern and Chords add. Am7/G is root
// 9, bass 7 and intervals 0 3 7 10.
struct SChord {
  int root = 0;                 // pitch class
  int bass = -1;                // pitch class of a slash bass, -1 for none
  std::vector<int> intervals;  // from the root, rising
};

// "used" tells a written cell from an empty one. Place relies on it to let a note take over a held
// effect but not another note.
struct SCellEvent {
  bool used = false;
  SXmCell cell;
};

class CScore {
public:
  CScore(const std::string& name) : name_(name) {}
  void Parse(const std::string& text);
  SArrangedSong Arrange();

private:
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw ScoreError(name_ + ":" + std::to_string(line) + ": " + message);
  }
  int Number(const std::string& word, int line, int lo, int hi) const;
  double Real(const std::string& word, int line) const;
  void Header(const SLine& l);
  void InstrumentLine(const SLine& l);
  void ChannelLine(const SLine& l);
  int FindInstrument(const std::string& name, int line) const;
  int FindChannel(const std::string& name, int line) const;
  const SSection& FindSection(const std::string& name, int line) const;

  SChord ParseChord(const std::string& symbol, int line) const;
  std::vector<const SChord*> ChordRows(const SSection& s, std::vector<std::unique_ptr<SChord>>& store) const;
  int MidiOf(const std::string& note, int line) const;

  using Grid = std::vector<std::vector<SCellEvent>>;  // [channel][row]
  void Place(Grid& grid, int channel, int row, const SXmCell& cell, int line, bool effectOnly = false) const;
  // "@INSTRUMENT" and "vVOLUME" words of melodies and patterns; false for others.
  bool Control(const std::string& word, int& instrument, SChannel& current, int line) const;
  void Melody(Grid& grid, int channel, const SPartText& part, int rows) const;
  void Pattern(Grid& grid, int channel, const SPartText& part, int rows, const std::vector<const SChord*>& chords) const;
  void Chords(Grid& grid, const std::vector<int>& channels, const SPartText& part, int rows,
              const std::vector<const SChord*>& chords, int instrument) const;
  void Drums(Grid& grid, const SPartText& part, int rows) const;
  // A part as written, or the part "same SECTION" points to.
  const SPartText& Resolve(const std::string& key, const SPartText& part, int depth) const;
  SXmPattern BuildPattern(const SSection& s) const;
  uint8_t Volume(const SChannel& c, char accent) const;

  std::string name_;
  std::string title_;
  int tempo_ = 120;
  // Ticks in a row, while tempo_ is beats per minute. At 120 and 6 a tick lasts 2.5 / 120 s and a
  // row 0.125 s.
  int speed_ = 6;
  // Rows in a bar. The lengths of grooves and sections are checked against it as they are read and
  // multiplied by it later, so it has to be set before the first of them.
  int bar_ = 16;
  double peak_ = -6;
  bool once_ = false;
  std::string loop_;
  int loopLine_ = 0;
  std::vector<SInstrumentDef> instruments_;
  // Parallel to instruments_: gives the line to report when BuildInstrument finds a fault, long
  // after the line was read.
  std::vector<int> instrumentLines_;
  std::vector<SChannel> channels_;
  std::map<char, int> drums_;  // grid letter -> instrument
  std::map<std::string, SGroove> grooves_;
  std::vector<SSection> sections_;
  std::vector<std::string> order_;
  int orderLine_ = 0;
};

// Cuts the text into numbered lines of words. Indentation is kept as a flag, since it is what ties
// a line to the groove or section above it.
std::vector<SLine> SplitLines(const std::string& text) {
  std::vector<SLine> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // '#' starts a comment at the start of a line or after white space (a
    // sharp, as in c#5 or F#m, follows a letter).
    for (size_t i = 0; i < raw.size(); ++i) {
      // The cast keeps bytes above 127, as in UTF-8 text, from reaching isspace as negative
      // numbers, for which it is undefined.
      if (raw[i] == '#' && (i == 0 || std::isspace(uint8_t(raw[i - 1])))) {
        raw.resize(i);
        break;
      }
    }
    SLine l;
    l.number = number;
    l.indented = !raw.empty() && std::isspace(uint8_t(raw[0]));
    std::istringstream words(raw);
    std::string w;
    while (words >> w) l.words.push_back(w);
    // Lines without words are dropped here, so a blank line or a lone comment does not end a
    // groove or section.
    if (!l.words.empty()) lines.push_back(l);
  }
  return lines;
}

// Takes the word only if strtol reads all of it: "12x" stops at x and fails. A number too big for
// a long comes back as the largest long and fails the range check.
int CScore::Number(const std::string& word, int line, int lo, int hi) const {
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || v < lo || v > hi)
    Fail(line, "expected a whole number " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " + word);
  return int(v);
}

double CScore::Real(const std::string& word, int line) const {
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  // strtod also reads "inf" and "nan" and turns 1e999 into infinity, so the result has to be
  // checked for being finite.
  if (word.empty() || *end || !std::isfinite(v)) Fail(line, "expected a number, got " + word);
  return v;
}

// Returns the index from 0. Cells store it plus one, because 0 in a cell means that no instrument
// is given.
int CScore::FindInstrument(const std::string& name, int line) const {
  for (size_t i = 0; i < instruments_.size(); ++i)
    if (instruments_[i].name == name) return int(i);
  Fail(line, "no instrument " + name);
}

int CScore::FindChannel(const std::string& name, int line) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].name == name) return int(i);
  Fail(line, "no channel " + name);
}

// The reference points into sections_ and would dangle once a section is added. Parse copies the
// parts from it at once, and Arrange adds no sections.
const SSection& CScore::FindSection(const std::string& name, int line) const {
  for (const SSection& s : sections_)
    if (s.name == name) return s;
  Fail(line, "no section " + name);
}

// Checks the form of the line and the kind. What the parameters mean is left to BuildInstrument,
// whose faults Arrange reports at this line.
void CScore::InstrumentLine(const SLine& l) {
  if (l.words.size() < 3) Fail(l.number, "instrument NAME KIND [key=value...]");
  SInstrumentDef def;
  def.name = l.words[1];
  def.kind = l.words[2];
  if (!IsKnownKind(def.kind)) Fail(l.number, "unknown instrument kind " + def.kind);
  for (size_t i = 3; i < l.words.size(); ++i) {
    const std::string& w = l.words[i];
    size_t eq = w.find('=');
    // A "=" in first place would give an empty key. An empty value, as in "gain=", is turned down
    // by Real.
    if (eq == std::string::npos || eq == 0) Fail(l.number, "expected key=value, got " + w);
    def.params[w.substr(0, eq)] = Real(w.substr(eq + 1), l.number);
  }
  for (const SInstrumentDef& other : instruments_)
    if (other.name == def.name) Fail(l.number, "instrument " + def.name + " twice");
  // 128 is the most an XM module holds.
  if (instruments_.size() >= 128) Fail(l.number, "more than 128 instruments");
  instruments_.push_back(def);
  instrumentLines_.push_back(l.number);
}

// The instrument must already be declared, as its index is stored at once. Settings left out keep
// the defaults of SChannel.
void CScore::ChannelLine(const SLine& l) {
  if (l.words.size() < 3) Fail(l.number, "channel NAME INSTRUMENT [volume=N] [vibrato=XY] [slide=XY]");
  SChannel c;
  c.name = l.words[1];
  c.instrument = FindInstrument(l.words[2], l.number);
  for (size_t i = 3; i < l.words.size(); ++i) {
    const std::string& w = l.words[i];
    size_t eq = w.find('=');
    std::string key = eq == std::string::npos ? w : w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
    if (key == "volume") c.volume = Number(value, l.number, 0, 64);
    else if (key == "vibrato") c.vibrato = int(std::strtol(value.c_str(), nullptr, 16));
    else if (key == "slide") c.slide = int(std::strtol(value.c_str(), nullptr, 16));
    else Fail(l.number, "unknown channel setting " + w);
  }
  for (const SChannel& other : channels_)
    if (other.name == c.name) Fail(l.number, "channel " + c.name + " twice");
  // 32 is the most channels an XM module holds.
  if (channels_.size() >= 32) Fail(l.number, "more than 32 channels");
  channels_.push_back(c);
}

// Handles the statements that take one line. A repeated title, tempo or loop replaces the earlier
// one, while instruments, channels and the order add up.
void CScore::Header(const SLine& l) {
  const std::string& key = l.words[0];
  // Checks the count before it hands out the word, so that a missing value is reported rather than
  // read past the end.
  auto one = [&]() -> const std::string& {
    if (l.words.size() != 2) Fail(l.number, key + " takes one value");
    return l.words[1];
  };
  if (key == "title") {
    title_.clear();
    for (size_t i = 1; i < l.words.size(); ++i) title_ += (i > 1 ? " " : "") + l.words[i];
  } else if (key == "tempo") tempo_ = Number(one(), l.number, 32, 255);
  else if (key == "speed") speed_ = Number(one(), l.number, 1, 31);
  else if (key == "bar") bar_ = Number(one(), l.number, 1, 64);
  else if (key == "peak") peak_ = Real(one(), l.number);
  else if (key == "once") once_ = true;
  else if (key == "loop") {
    loop_ = one();
    loopLine_ = l.number;
  } else if (key == "instrument") InstrumentLine(l);
  else if (key == "channel") ChannelLine(l);
  else if (key == "drum") {
    if (l.words.size() != 3 || l.words[1].size() != 1 || !std::islower(uint8_t(l.words[1][0])))
      Fail(l.number, "drum LETTER INSTRUMENT (a small letter; its capital plays it accented)");
    // The small letter is the key. Drums lowers a capital before looking it up and plays it
    // louder.
    drums_[l.words[1][0]] = FindInstrument(l.words[2], l.number);
  } else if (key == "order") {
    // Section names are appended, so a long order can be spread over several lines. They need not
    // exist yet; Arrange looks them up.
    for (size_t i = 1; i < l.words.size(); ++i) order_.push_back(l.words[i]);
    orderLine_ = l.number;
  } else Fail(l.number, "unknown statement " + key);
}

// Goes through the lines once. A groove or section takes the indented lines after it by moving i
// on, so an indented line met at the top of the loop belongs to nothing.
void CScore::Parse(const std::string& text) {
  std::vector<SLine> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const SLine& l = lines[i];
    if (l.indented) Fail(l.number, "an indented line outside a groove or section");
    if (l.words[0] == "groove") {
      if (l.words.size() != 2) Fail(l.number, "groove NAME");
      SGroove g;
      size_t rows = 0;
      // Looks one line ahead and steps on only if it is indented, so that i is left on the last
      // line of the block and the outer loop moves to the next statement.
      while (i + 1 < lines.size() && lines[i + 1].indented) {
        const SLine& gl = lines[++i];
        if (gl.words.size() < 2) Fail(gl.number, "CHANNEL GRID");
        std::string grid;
        for (size_t w = 1; w < gl.words.size(); ++w)
          for (char c : gl.words[w])
            if (c != '|') grid += c;
        // With a bar of 16, grids of 16 or 32 characters pass and one of 20 fails. The "|" marks
        // are gone by now and can stand anywhere.
        if (grid.size() % size_t(bar_) != 0)
          Fail(gl.number, "a groove line is whole bars of " + std::to_string(bar_) + " rows, this one " +
                              std::to_string(grid.size()));
        if (rows && grid.size() != rows) Fail(gl.number, "the lines of a groove differ in length");
        rows = grid.size();
        g.lines.push_back({FindChannel(gl.words[0], gl.number), grid});
      }
      if (g.lines.empty()) Fail(l.number, "an empty groove");
      g.bars = int(rows / size_t(bar_));
      if (grooves_.count(l.words[1])) Fail(l.number, "groove " + l.words[1] + " twice");
      grooves_[l.words[1]] = g;
    } else if (l.words[0] == "section") {
      std::vector<std::string> head = l.words;
      int tempo = 0;
      // The tempo is taken off the end first, so that the remaining words are either 3 or, with
      // "like OTHER", 5.
      if (head.size() > 3 && head.back().rfind("tempo=", 0) == 0) {
        tempo = Number(head.back().substr(6), l.number, 32, 255);
        head.pop_back();
      }
      if (head.size() != 3 && !(head.size() == 5 && head[3] == "like"))
        Fail(l.number, "section NAME BARS [like OTHER] [tempo=BPM]");
      SSection s;
      s.name = head[1];
      // An XM pattern has at most 256 rows and a section becomes one pattern: with a bar of 16
      // that allows 16 bars.
      s.bars = Number(head[2], l.number, 1, 256 / bar_);
      s.line = l.number;
      s.tempo = tempo;
      // Copies the parts of a section read earlier. Later lines can then replace single parts
      // without touching the other section.
      if (head.size() == 5) s.parts = FindSection(head[4], l.number).parts;
      std::map<std::string, bool> written;
      while (i + 1 < lines.size() && lines[i + 1].indented) {
        const SLine& pl = lines[++i];
        const std::string& head = pl.words[0];
        if (head.size() < 2 || head.back() != ':') Fail(pl.number, "PART: ... (chords, drums or channels)");
        const std::string key = head.substr(0, head.size() - 1);
        SPartText& part = s.parts[key];
        // The first line for a part in this section clears what "like" brought in; further lines
        // for the same part are appended. Without the "written" map a part over two lines would
        // lose its first.
        if (!written[key]) part = SPartText{{}, pl.number};
        written[key] = true;
        part.words.insert(part.words.end(), pl.words.begin() + 1, pl.words.end());
      }
      for (const SSection& other : sections_)
        if (other.name == s.name) Fail(l.number, "section " + s.name + " twice");
      sections_.push_back(s);
    } else {
      Header(l);
    }
  }
  if (channels_.empty()) Fail(1, "no channels");
  if (order_.empty()) Fail(1, "no order");
}

// Splits a symbol into root, quality and slash bass. F#m/C# gives root 6, the intervals of "m" and
// bass 1. The quality must match a key of the table exactly.
SChord CScore::ParseChord(const std::string& symbol, int line) const {
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"5", {0, 7}},             {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},     {"mmaj7", {0, 3, 7, 11}},  {"dim", {0, 3, 6}},
      {"dim7", {0, 3, 6, 9}},   {"m7b5", {0, 3, 6, 10}},   {"aug", {0, 4, 8}},        {"sus4", {0, 5, 7}},
      {"sus2", {0, 2, 7}},      {"7sus4", {0, 5, 7, 10}},  {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},
      {"9", {0, 4, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"add9", {0, 4, 7, 14}},
      {"madd9", {0, 3, 7, 14}}, {"7b9", {0, 4, 7, 10, 13}},
  };
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
  auto pitchClass = [&](const std::string& s, size_t& at) {
    if (at >= s.size() || s[at] < 'A' || s[at] > 'G') Fail(line, "a chord starts with its root A..G: " + symbol);
    int pc = kLetters[s[at] - 'A'];
    ++at;
    if (at < s.size() && s[at] == '#') pc += 1, ++at;
    else if (at < s.size() && s[at] == 'b') pc -= 1, ++at;
    // Adding 12 keeps a flat below C in range: Cb is 0 - 1 + 12 = 11.
    return (pc + 12) % 12;
  };
  SChord c;
  size_t at = 0;
  c.root = pitchClass(symbol, at);
  std::string rest = symbol.substr(at);
  size_t slash = rest.find('/');
  // Without a slash the position is npos, and substr then gives the whole rest.
  std::string quality = rest.substr(0, slash);
  auto q = kQualities.find(quality);
  if (q == kQualities.end()) Fail(line, "unknown chord " + symbol);
  c.intervals = q->second;
  if (slash != std::string::npos) {
    std::string bass = rest.substr(slash + 1);
    size_t b = 0;
    c.bass = pitchClass(bass, b);
    // Nothing may follow the bass note, so C/Gm is refused.
    if (b != bass.size()) Fail(line, "unknown chord " + symbol);
  }
  return c;
}

// Gives the chord that sounds at each row, or null throughout if the section has no chords. The
// chords belong to store, which must outlive the result; as each is held by its own pointer, they
// stay put when store grows.
std::vector<const SChord*> CScore::ChordRows(const SSection& s, std::vector<std::unique_ptr<SChord>>& store) const {
  const int rows = s.bars * bar_;
  std::vector<const SChord*> out(size_t(rows), nullptr);
  auto it = s.parts.find("chords");
  if (it == s.parts.end()) return out;
  const SPartText& part = it->second;
  // Bars split by "|"; in a bar chords without a length share what is left.
  std::vector<std::vector<std::string>> bars(1);
  for (const std::string& w : part.words) {
    if (w == "|") {
      // An empty bar is not closed, so a leading "|" or two in a row add no bar.
      if (!bars.back().empty()) bars.emplace_back();
    } else {
      bars.back().push_back(w);
    }
  }
  if (bars.back().empty()) bars.pop_back();
  if (int(bars.size()) != s.bars)
    Fail(part.line, "section " + s.name + " has " + std::to_string(s.bars) + " bars and " +
                        std::to_string(bars.size()) + " bars of chords");
  std::vector<std::string> previous;
  for (size_t b = 0; b < bars.size(); ++b) {
    std::vector<std::string> tokens = bars[b];
    // "%" alone repeats the bar before. As previous is then set to the copied chords, several "%"
    // in a row repeat the same bar. In the first bar there is nothing to copy, and the length
    // check fails.
    if (tokens.size() == 1 && tokens[0] == "%") tokens = previous;
    previous = tokens;
    int fixed = 0, open = 0;
    std::vector<std::pair<std::string, int>> chords;
    for (const std::string& t : tokens) {
      size_t colon = t.find(':');
      int len = colon == std::string::npos ? 0 : Number(t.substr(colon + 1), part.line, 1, bar_);
      chords.push_back({t.substr(0, colon), len});
      fixed += len;
      open += len == 0;
    }
    // With a bar of 16, "C:8 F G" leaves 8 rows for two chords, 4 each. Three chords without
    // lengths in a whole bar fail, as 16 does not divide by 3.
    if (fixed > bar_ || (open && (bar_ - fixed) % open)) Fail(part.line, "the chords of bar " + std::to_string(b + 1) + " do not fill it");
    if (!open && fixed != bar_) Fail(part.line, "the chords of bar " + std::to_string(b + 1) + " do not fill it");
    int row = int(b) * bar_;
    for (auto& [symbol, len] : chords) {
      if (len == 0) len = (bar_ - fixed) / open;
      // Each chord written gets its own object, even if the same symbol comes twice, so Chords has
      // to compare contents and not just pointers.
      store.push_back(std::make_unique<SChord>(ParseChord(symbol, part.line)));
      for (int r = 0; r < len; ++r) out[size_t(row + r)] = store.back().get();
      row += len;
    }
  }
  return out;
}

// Reads a small letter, an optional # or b and one octave digit. c4 is 12 * (4 + 1) + 0 = 60.
int CScore::MidiOf(const std::string& note, int line) const {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};
  if (note.empty() || note[0] < 'a' || note[0] > 'g') Fail(line, "not a note: " + note);
  int pc = kLetters[note[0] - 'a'];
  size_t at = 1;
  if (at < note.size() && note[at] == '#') ++pc, ++at;
  else if (at < note.size() && note[at] == 'b') --pc, ++at;
  if (at + 1 != note.size() || !std::isdigit(uint8_t(note[at]))) Fail(line, "not a note: " + note);
  const int midi = 12 * (note[at] - '0' + 1) + pc;
  // The bounds match the XM notes 1..96 once 11 is taken off. They also refuse cb0, which would
  // come to 11.
  if (midi < 12 || midi > 107) Fail(line, "note out of range c0..b7: " + note);
  return midi;
}

// Gives the value for the volume column, where 0x10..0x50 set volumes 0..64. From 48, "!" gives
// 62.4, rounded to 62 and stored as 0x4E; "?" gives 28.8, stored as 0x2D.
uint8_t CScore::Volume(const SChannel& c, char accent) const {
  double v = c.volume;
  if (accent == '!') v = std::min(64.0, v * 1.3);
  if (accent == '?') v *= 0.6;
  return uint8_t(0x10 + std::clamp<long>(std::lround(v), 0, 64));
}

// Writes one cell of the grid. Held effects never overwrite anything, whereas a note replaces a
// held effect but fails on another note; a note-off counts as a note here.
void CScore::Place(Grid& grid, int channel, int row, const SXmCell& cell, int line, bool effectOnly) const {
  SCellEvent& e = grid[size_t(channel)][size_t(row)];
  if (effectOnly) {
    if (!e.used) {
      e.used = true;
      e.cell = cell;
    }
    return;
  }
  if (e.used && e.cell.note) Fail(line, "two notes on channel " + channels_[size_t(channel)].name + " at row " + std::to_string(row));
  e.used = true;
  e.cell = cell;
}

// Expands [ ... ]xN groups.
std::vector<std::string> Expand(const std::vector<std::string>& words, size_t& at, int line, const std::string& file,
                                bool nested) {
  // The position is shared with the nested calls: an inner call returns just after its "]xN", so
  // the caller finds that word at at - 1 and carries on behind it. "[ a4 r ]x2" gives a4 r a4 r.
  // The brackets must stand as words of their own.
  std::vector<std::string> out;
  while (at < words.size()) {
    const std::string& w = words[at++];
    if (w == "[") {
      std::vector<std::string> inner = Expand(words, at, line, file, true);
      if (at == 0 || words[at - 1].rfind("]x", 0) != 0)
        throw ScoreError(file + ":" + std::to_string(line) + ": [ without ]xN");
      int times = std::atoi(words[at - 1].c_str() + 2);
      if (times < 1 || times > 64) throw ScoreError(file + ":" + std::to_string(line) + ": ]xN needs N in 1..64");
      for (int k = 0; k < times; ++k) out.insert(out.end(), inner.begin(), inner.end());
    } else if (w.rfind("]x", 0) == 0) {
      // A closing word ends a nested call but has nothing to close at the outermost level.
      if (!nested) throw ScoreError(file + ":" + std::to_string(line) + ": ]xN without [");
      return out;
    } else {
      out.push_back(w);
    }
  }
  if (nested) throw ScoreError(file + ":" + std::to_string(line) + ": [ without ]xN");
  return out;
}

// A note or degree word: the body, ":len", then flags ! ? ~ / and ^XY.
struct SWord {
  std::string body;
  // Melody and Pattern then keep using the length given last, starting from 4 rows.
  int length = 0;  // 0: the last one
  char accent = 0;
  bool vibrato = false;
  bool slide = false;
  int arpeggio = -1;
};

// Takes a word apart from its end: first the arpeggio after "^", then the flags, then the length.
// "c4:8!~^47" gives body c4, length 8, accent "!", vibrato and arpeggio 0x47. Flags therefore go
// before the "^".
SWord SplitWord(const std::string& w) {
  SWord out;
  size_t end = w.size();
  size_t caret = w.find('^');
  if (caret != std::string::npos) {
    // "^" alone: the chord's own third and fifth (patterns only).
    out.arpeggio = caret + 1 == w.size() ? -2 : int(std::strtol(w.c_str() + caret + 1, nullptr, 16));
    end = caret;
  }
  // Flags may come in any order. As they are read backwards, the leftmost of several accents wins.
  while (end > 0 && std::string("!?~/").find(w[end - 1]) != std::string::npos) {
    char f = w[end - 1];
    if (f == '!' || f == '?') out.accent = f;
    if (f == '~') out.vibrato = true;
    if (f == '/') out.slide = true;
    --end;
  }
  std::string core = w.substr(0, end);
  size_t colon = core.find(':');
  out.body = core.substr(0, colon);
  if (colon != std::string::npos) out.length = std::atoi(core.c_str() + colon + 1);
  return out;
}

// Changes the caller's instrument or volume from this word on. Nothing is placed and no rows pass,
// so the caller goes straight to the next word.
bool CScore::Control(const std::string& w, int& instrument, SChannel& current, int line) const {
  if (w[0] == '@') {
    instrument = FindInstrument(w.substr(1), line);
    return true;
  }
  if (w[0] == 'v' && w.size() > 1 && std::isdigit(uint8_t(w[1]))) {
    current.volume = Number(w.substr(1), line, 0, 64);
    return true;
  }
  return false;
}

// Plays written notes on one channel. Each note, rest or hold moves row on by its length, and the
// part must end exactly on the section's last row, so a slip in the lengths is reported instead of
// shifting what follows.
void CScore::Melody(Grid& grid, int channel, const SPartText& part, int rows) const {
  size_t at = 0;
  std::vector<std::string> words = Expand(part.words, at, part.line, name_, false);
  const SChannel& ch = channels_[size_t(channel)];
  int instrument = ch.instrument;
  SChannel current = ch;
  int row = 0, length = 4;
  for (const std::string& w : words) {
    if (w == "|") {
      // A bar line plays nothing; it checks that the lengths so far add up to whole bars, which
      // places a mistake near where it was made.
      if (row % bar_) Fail(part.line, "channel " + ch.name + ": a bar line at row " + std::to_string(row) + ", not at a bar's end");
      continue;
    }
    if (Control(w, instrument, current, part.line)) continue;
    SWord word = SplitWord(w);
    if (word.length < 0 || word.length > 256) Fail(part.line, "bad length in " + w);
    if (word.arpeggio == -2) Fail(part.line, "a bare ^ follows the chords, in patterns only: " + w);
    if (word.length) length = word.length;
    // Checked before anything is placed, since Place indexes the grid without a check of its own.
    if (row + length > rows)
      Fail(part.line, "channel " + ch.name + " runs past the section's " + std::to_string(rows) + " rows at " + w);
    if (word.body == "r") {
      // "r" stops the note. "-" places nothing, so what sounded before rings on, even from the
      // section before if it comes first.
      Place(grid, channel, row, SXmCell{XM_NOTE_OFF, 0, 0, 0, 0}, part.line);
    } else if (word.body != "-") {
      const int midi = MidiOf(word.body, part.line);
      // Subtracting 11 turns MIDI numbers into XM ones: c4 is 60 and becomes 49.
      SXmCell cell{uint8_t(midi - 11), uint8_t(instrument + 1), Volume(current, word.accent), 0, 0};
      // Effect 3 glides from the sounding note to this one. The instrument is left out so that the
      // volume and envelope are not started afresh; Arrange therefore counts the note for the
      // instrument last set on the channel.
      if (word.slide) {
        cell.instrument = 0;
        cell.effect = 0x3;
        cell.param = uint8_t(ch.slide);
      }
      if (word.arpeggio >= 0) {
        cell.effect = 0x0;
        cell.param = uint8_t(word.arpeggio);
      }
      Place(grid, channel, row, cell, part.line);
      // XM effects act on the row they stand on, so a long note needs its vibrato or arpeggio
      // again on each held row. Vibrato starts on the second row and wins over an arpeggio.
      for (int r = 1; r < length; ++r) {
        if (word.vibrato) Place(grid, channel, row + r, SXmCell{0, 0, 0, 0x4, uint8_t(ch.vibrato)}, part.line, true);
        else if (word.arpeggio >= 0) Place(grid, channel, row + r, SXmCell{0, 0, 0, 0x0, uint8_t(word.arpeggio)}, part.line, true);
      }
    }
    row += length;
  }
  if (row != rows)
    Fail(part.line, "channel " + ch.name + " fills " + std::to_string(row) + " of the section's " + std::to_string(rows) + " rows");
}

// Semitones above the chord's root for a degree word: 1 3 5 7 9 are chord
// tones (the slash bass for 1), 8 10 12 14 15 their octaves, 2 4 6 scale
// steps; b and # shift by a semitone, "," and "'" by an octave.
int DegreeSemitones(const std::string& body, const SChord& c, bool& ok) {
  // Stays true only if the body is an optional b or #, a known degree number and then octave
  // marks. "b7,," is degree 7, lowered by 1 + 24 semitones.
  ok = true;
  size_t at = 0;
  int shift = 0;
  if (at < body.size() && (body[at] == 'b' || body[at] == '#')) shift = body[at++] == 'b' ? -1 : 1;
  size_t digits = at;
  while (digits < body.size() && std::isdigit(uint8_t(body[digits]))) ++digits;
  if (digits == at) {
    ok = false;
    return 0;
  }
  const int d = std::atoi(body.substr(at, digits - at).c_str());
  for (size_t i = digits; i < body.size(); ++i) {
    if (body[i] == ',') shift -= 12;
    else if (body[i] == '\'') shift += 12;
    else ok = false;
  }
  // Takes the chord's own tone, or the fallback if the chord has too few: 3 gives 3 semitones on a
  // minor chord and 5 on sus4, and 7 on a plain triad gives the octave.
  auto tone = [&](size_t i, int fallback) { return i < c.intervals.size() ? c.intervals[i] : fallback; };
  // A slash bass lies below the root: for C/G it is 7 - 12 = -5. It is 0 without a slash or if
  // bass and root are the same.
  const int bass = c.bass >= 0 ? ((c.bass - c.root + 12) % 12) - (c.bass != c.root ? 12 : 0) : 0;
  int v = 0;
  switch (d) {
    case 1: v = bass; break;
    case 2: v = 2; break;
    case 3: v = tone(1, 4); break;
    case 4: v = 5; break;
    case 5: v = tone(2, 7); break;
    case 6: v = 9; break;
    case 7: v = tone(3, 12); break;
    case 8: v = 12 + bass; break;
    case 9: v = tone(4, 14); break;
    case 10: v = tone(1, 4) + 12; break;
    case 12: v = tone(2, 7) + 12; break;
    case 14: v = tone(3, 12) + 12; break;
    case 15: v = 24; break;
    default: ok = false;
  }
  return v + shift;
}

// Plays degrees over the section's chords, repeating the words until the rows are full. The same
// words follow each chord change, as a degree is worked out from the chord at the row where its
// note starts.
void CScore::Pattern(Grid& grid, int channel, const SPartText& part, int rows,
                     const std::vector<const SChord*>& chords) const {
  // Skips the word "pattern". An octave= setting is taken out before the groups are expanded and
  // holds for the whole part, wherever it stands.
  std::vector<std::string> raw(part.words.begin() + 1, part.words.end());
  int octave = 3;
  std::vector<std::string> words;
  for (const std::string& w : raw) {
    if (w.rfind("octave=", 0) == 0) octave = Number(w.substr(7), part.line, 0, 7);
    else words.push_back(w);
  }
  size_t at = 0;
  words = Expand(words, at, part.line, name_, false);
  const SChannel& ch = channels_[size_t(channel)];
  SChannel current = ch;
  int instrument = ch.instrument;
  // Lengths and what each word plays, once; then the cycle fills the section.
  int row = 0, length = 4, guard = 0;
  // Length, volume and instrument carry over from one round to the next; they are not reset at the
  // start of the words.
  while (row < rows) {
    for (const std::string& w : words) {
      if (row >= rows) break;
      if (w == "|") continue;
      if (Control(w, instrument, current, part.line)) continue;
      SWord word = SplitWord(w);
      if (word.length) length = word.length;
      // The last note is cut at the section's end, so unlike a melody a pattern need not fit the
      // section evenly.
      const int len = std::min(length, rows - row);
      if (word.body == "r") {
        Place(grid, channel, row, SXmCell{XM_NOTE_OFF, 0, 0, 0, 0}, part.line);
      } else if (word.body != "-") {
        const SChord* c = chords[size_t(row)];
        if (!c) Fail(part.line, "channel " + ch.name + ": a pattern needs chords");
        bool ok = false;
        const int semis = DegreeSemitones(word.body, *c, ok);
        if (!ok) Fail(part.line, "not a degree: " + w);
        // Octave 3 with the root of an F chord gives 12 * 4 + 5 = 53. Degrees and octave marks can
        // leave the range, hence the check that follows.
        const int midi = 12 * (octave + 1) + c->root + semis;
        if (midi < 12 || midi > 107) Fail(part.line, "pattern note out of range at " + w);
        SXmCell cell{uint8_t(midi - 11), uint8_t(instrument + 1), Volume(current, word.accent), 0, 0};
        if (word.arpeggio == -2) {
          // A bare "^" packs the chord's tones into two hex digits: 0x47 for major, 0x37 for
          // minor. A chord of two tones, such as C5, has no third tone and takes the octave
          // instead, 0x7C. Each digit holds at most 15.
          const int third = c->intervals.size() > 1 ? c->intervals[1] : 12;
          const int fifth = c->intervals.size() > 2 ? c->intervals[2] : 12;
          word.arpeggio = (std::min(third, 15) << 4) | std::min(fifth, 15);
        }
        if (word.arpeggio >= 0) cell.param = uint8_t(word.arpeggio);
        Place(grid, channel, row, cell, part.line);
        for (int r = 1; r < len; ++r) {
          if (word.vibrato) Place(grid, channel, row + r, SXmCell{0, 0, 0, 0x4, uint8_t(ch.vibrato)}, part.line, true);
          else if (word.arpeggio >= 0) Place(grid, channel, row + r, SXmCell{0, 0, 0, 0x0, uint8_t(word.arpeggio)}, part.line, true);
        }
      }
      row += len;
    }
    // Words that are all bar lines or controls never move row on; the count ends what would be an
    // endless loop.
    if (++guard > 4096) Fail(part.line, "a pattern without lengths");
  }
}

// Spreads the chords over the channels, one voice each, from the lowest up. Each strike picks the
// inversion and octave that move the voices least from the last strike while staying near the
// given octave.
void CScore::Chords(Grid& grid, const std::vector<int>& channels, const SPartText& part, int rows,
                    const std::vector<const SChord*>& chords, int instrument) const {
  // chords OCTAVE [RHYTHM]: x strikes, - holds, . releases; one bar, repeated.
  if (part.words.size() < 2 || part.words.size() > 3) Fail(part.line, "chords OCTAVE [RHYTHM]");
  const int octave = Number(part.words[1], part.line, 1, 7);
  std::string rhythm = part.words.size() == 3 ? part.words[2] : "";
  if (!rhythm.empty() && rhythm.size() != size_t(bar_)) Fail(part.line, "a chord rhythm is one bar of " + std::to_string(bar_) + " rows");
  const int voices = int(channels.size());
  // For octave 4 this is 64. It is compared with the midpoint of the lowest and highest voice.
  const int centre = 12 * (octave + 1) + 4;  // around E of the octave
  std::vector<int> previous;
  const SChord* last = nullptr;
  bool sounding = false;
  for (int row = 0; row < rows; ++row) {
    const SChord* c = chords[size_t(row)];
    if (!c) Fail(part.line, "chord channels need chords");
    const char step = rhythm.empty() ? (row % bar_ == 0 ? 'x' : '-') : rhythm[size_t(row % bar_)];
    // Compares the contents, as the same chord written twice is two objects. A change of slash
    // bass alone does not count, since the voices do not play the bass.
    const bool changed = c != last && (!last || c->intervals != last->intervals || c->root != last->root);
    // A chord change strikes again during a hold, or the old chord would sound on over the new
    // one. After a release "-" stays silent until the next "x". With no rhythm, bar starts and
    // changes strike.
    bool strike = step == 'x' || (changed && step == '-' && sounding) || (changed && rhythm.empty());
    if (step == '.') {
      if (sounding)
        for (int ch : channels) Place(grid, ch, row, SXmCell{XM_NOTE_OFF, 0, 0, 0, 0}, part.line);
      sounding = false;
      // Remembered through the release too, so that a change during the silence does not count as
      // one later.
      last = c;
      continue;
    }
    last = c;
    if (!strike) continue;
    // The chord's tones (a fifth dropped or the root doubled to fit the voices),
    // in the inversion nearest the last one.
    std::vector<int> tones = c->intervals;
    if (voices == 2 && tones.size() >= 3) tones = {tones[0], tones[2]};  // a power chord: root and fifth
    while (int(tones.size()) > voices && tones.size() > 2) tones.erase(tones.begin() + (tones.size() > 3 ? 2 : 1));
    // Tones are added an octave up from the bottom of the chord: a triad 0 4 7 on four voices
    // becomes 0 4 7 12. Each chord ends up with the same number of tones, which lets the cost
    // compare voice by voice with previous.
    const size_t base = tones.size();
    while (int(tones.size()) < voices) tones.push_back(tones[tones.size() - base] + 12);
    std::vector<int> best;
    int bestCost = 1 << 30;
    // Starts the chord from each tone in turn: 0 4 7 also gives 4 7 12 and 7 12 16. Tones that
    // would not rise go up an octave, so that voices do not cross or double at the same pitch.
    for (size_t inv = 0; inv < tones.size(); ++inv) {
      std::vector<int> v;
      for (size_t k = 0; k < tones.size(); ++k) {
        int t = c->root + tones[(inv + k) % tones.size()] + (inv + k >= tones.size() ? 12 : 0);
        while (!v.empty() && t <= v.back()) t += 12;
        v.push_back(t);
      }
      // Tries each inversion in seven octaves. After C at 60 64 67 in octave 4, F as 65 69 72
      // costs 15 for movement and 4 for register, while 60 65 69 costs 3 and 0 and is taken.
      for (int shift = -36; shift <= 36; shift += 12) {
        std::vector<int> cand;
        for (int t : v) cand.push_back(t + 12 * (octave + 1) + shift);
        int cost = 0;
        if (previous.empty()) {
          // The first strike has nothing to move from, so the register alone decides.
          cost = std::abs((cand.front() + cand.back()) / 2 - centre) * 4;
        } else {
          for (size_t k = 0; k < cand.size(); ++k) cost += std::abs(cand[k] - previous[k]);
          cost += std::abs((cand.front() + cand.back()) / 2 - centre);  // stay in the register
        }
        // On equal cost the one found first stays, that is the earlier inversion and then the
        // lower octave.
        if (cost < bestCost) {
          bestCost = cost;
          best = cand;
        }
      }
    }
    for (int k = 0; k < voices; ++k) {
      const int midi = best[size_t(k)];
      if (midi < 12 || midi > 107) Fail(part.line, "chord note out of range");
      const SChannel& ch = channels_[size_t(channels[size_t(k)])];
      // -1 means that the part names no instrument, and each channel plays its own.
      const int in = instrument >= 0 ? instrument : ch.instrument;
      Place(grid, channels[size_t(k)], row, SXmCell{uint8_t(midi - 11), uint8_t(in + 1), Volume(ch, 0), 0, 0}, part.line);
    }
    previous = best;
    sounding = true;
  }
}

// Plays the named grooves one after another and starts over until the section is full. A groove's
// lines name their own channels, so one part can fill several.
void CScore::Drums(Grid& grid, const SPartText& part, int rows) const {
  std::vector<std::string> names;
  for (const std::string& w : part.words)
    if (w != "|") names.push_back(w);
  size_t at = 0;
  names = Expand(names, at, part.line, name_, false);
  if (names.empty()) Fail(part.line, "drums: GROOVE...");
  int row = 0;
  for (size_t i = 0; row < rows; ++i) {
    const std::string& name = names[i % names.size()];
    if (name == "-") {  // a silent bar
      row += bar_;
      continue;
    }
    auto g = grooves_.find(name);
    if (g == grooves_.end()) Fail(part.line, "no groove " + name);
    for (const auto& [channel, gridText] : g->second.lines) {
      // A groove longer than the rows left is cut at the section's end.
      for (size_t k = 0; k < gridText.size() && row + int(k) < rows; ++k) {
        const char c = gridText[k];
        if (c == '.' || c == '-') continue;
        const char lower = char(std::tolower(uint8_t(c)));
        auto d = drums_.find(lower);
        if (d == drums_.end()) Fail(part.line, std::string("groove ") + name + ": no drum " + c);
        const SInstrumentDef& def = instruments_[size_t(d->second)];
        // A drum sounds at its "note"; a pitched one (a tom) at its own pitch.
        auto note = def.params.find("note");
        auto base = def.params.find("base");
        // With neither parameter the drum plays at 60. The note also enters the instrument's range
        // in Arrange.
        const int midi = note != def.params.end() ? int(note->second) : base != def.params.end() ? int(base->second) : 60;
        SXmCell cell{uint8_t(midi - 11), uint8_t(d->second + 1), Volume(channels_[size_t(channel)], c != lower ? '!' : 0), 0, 0};
        Place(grid, channel, row + int(k), cell, part.line);
      }
    }
    row += g->second.bars * bar_;
  }
}

// Follows "same" from section to section under the same key. The depth is capped so that sections
// pointing at each other end in an error; a chain of nine links still works. The result refers
// into sections_ and is not a copy.
const SPartText& CScore::Resolve(const std::string& key, const SPartText& part, int depth) const {
  if (part.words.size() == 2 && part.words[0] == "same") {
    if (depth > 8) Fail(part.line, "same ... refers round in a circle");
    const SSection& other = FindSection(part.words[1], part.line);
    auto it = other.parts.find(key);
    if (it == other.parts.end()) Fail(part.line, "section " + other.name + " has no part " + key);
    return Resolve(key, it->second, depth + 1);
  }
  return part;
}

// Turns a section into a pattern: chords by row first, as other parts depend on them, then the
// parts into the grid, then note-offs for silent channels, and last the tempo, which needs to see
// which effects are free.
SXmPattern CScore::BuildPattern(const SSection& s) const {
  const int rows = s.bars * bar_;
  std::vector<std::unique_ptr<SChord>> store;
  std::vector<const SChord*> chordRows = ChordRows(s, store);
  Grid grid(channels_.size(), std::vector<SCellEvent>(size_t(rows)));
  std::vector<bool> taken(channels_.size(), false);
  for (const auto& [key, written] : s.parts) {
    if (key == "chords") continue;
    const SPartText& part = Resolve(key, written, 0);
    if (key == "drums") {
      Drums(grid, part, rows);
      // Drum parts name grooves and not channels, so the channels are gathered from the grooves.
      // Group marks and "-" match no groove and are passed over.
      for (const std::string& name : part.words) {
        auto g = grooves_.find(name);
        if (g != grooves_.end())
          for (const auto& line : g->second.lines) taken[size_t(line.first)] = true;
      }
      continue;
    }
    std::vector<int> channels;
    std::string name;
    std::istringstream list(key);
    while (std::getline(list, name, ',')) {
      const int c = FindChannel(name, part.line);
      // Catches a channel that appears under two keys, such as "pad1" and "pad1,pad2", even if
      // their notes would not meet on the same row.
      if (taken[size_t(c)]) Fail(part.line, "channel " + name + " has two parts in section " + s.name);
      taken[size_t(c)] = true;
      channels.push_back(c);
    }
    if (part.words.empty() || part.words[0] == "rest") {
      // A resting channel counts as silent again, so the note-off below also stops what it was
      // playing.
      for (int c : channels) taken[size_t(c)] = false;
      continue;
    }
    // "@INSTRUMENT chords ..." and "@INSTRUMENT pattern ...": another instrument for the part.
    SPartText body = part;
    int instrument = -1;
    if (body.words[0][0] == '@' && body.words.size() > 1 && (body.words[1] == "chords" || body.words[1] == "pattern")) {
      instrument = FindInstrument(body.words[0].substr(1), part.line);
      body.words.erase(body.words.begin());
      // Pattern takes no instrument argument, so the "@" word is moved behind "pattern", where it
      // is read as a control before the first note. A melody needs no such step, as it reads a
      // leading "@" itself.
      if (body.words[0] == "pattern") body.words.insert(body.words.begin() + 1, "@" + instruments_[size_t(instrument)].name);
    }
    if (body.words[0] == "chords") Chords(grid, channels, body, rows, chordRows, instrument);
    else if (channels.size() != 1) Fail(part.line, "only chords play on several channels");
    else if (body.words[0] == "pattern") Pattern(grid, channels[0], body, rows, chordRows);
    else Melody(grid, channels[0], body, rows);
  }
  // A channel the section leaves silent stops what the last one left sounding.
  for (size_t c = 0; c < channels_.size(); ++c)
    if (!taken[c] && !grid[c][0].used) grid[c][0] = SCellEvent{true, SXmCell{XM_NOTE_OFF, 0, 0, 0, 0}};
  SXmPattern p(rows, int(channels_.size()));
  for (size_t c = 0; c < channels_.size(); ++c)
    for (int r = 0; r < rows; ++r)
      if (grid[c][size_t(r)].used) p.At(r, int(c), int(channels_.size())) = grid[c][size_t(r)].cell;
  if (s.tempo) {
    // The tempo change goes in the first free effect of the section's first row.
    bool placed = false;
    for (int c = 0; c < int(channels_.size()) && !placed; ++c) {
      SXmCell& cell = p.At(0, c, int(channels_.size()));
      // Effect 0 with parameter 0 means no effect. Effect 0 with another parameter is an arpeggio
      // and must stay.
      if (cell.effect == 0 && cell.param == 0) {
        cell.effect = 0xF;
        // Effect F sets the beats per minute from 32 up and the ticks per row below that, which is
        // why a section's tempo starts at 32.
        cell.param = uint8_t(s.tempo);
        placed = true;
      }
    }
    if (!placed) Fail(s.line, "no free effect on the first row for the tempo");
  }
  return p;
}

// Builds the module from the parsed score. Patterns come first, since the samples depend on which
// notes they contain.
SArrangedSong CScore::Arrange() {
  SArrangedSong song;
  SXmModule& m = song.module;
  m.name = title_;
  m.channels = int(channels_.size());
  // XM calls the ticks per row tempo and keeps the beats per minute apart, so the score's speed
  // goes here.
  m.tempo = speed_;
  m.bpm = tempo_;
  const double tick = 2.5 / tempo_;
  std::map<std::string, int> patternOf;
  std::vector<int> rowsOf;
  for (const std::string& name : order_) {
    // A section that comes several times in the order is built once and its pattern reused.
    if (!patternOf.count(name)) {
      const SSection& s = FindSection(name, orderLine_);
      patternOf[name] = int(m.patterns.size());
      m.patterns.push_back(BuildPattern(s));
    }
    m.orders.push_back(uint8_t(patternOf[name]));
    rowsOf.push_back(m.patterns[size_t(patternOf[name])].rows);
  }
  // The notes each instrument plays (a slide keeps the channel's instrument),
  // so that its recordings cover them.
  std::vector<int> low(instruments_.size(), 0), high(instruments_.size(), 0);
  for (const SXmPattern& p : m.patterns) {
    // The instrument last set on each channel, counted from 1, with 0 for none. It is tracked row
    // by row because slides leave the instrument out.
    std::vector<int> current(size_t(m.channels), 0);
    for (int r = 0; r < p.rows; ++r) {
      for (int c = 0; c < m.channels; ++c) {
        const SXmCell& cell = p.cells[size_t(r) * size_t(m.channels) + size_t(c)];
        if (cell.instrument) current[size_t(c)] = cell.instrument;
        if (!cell.note || cell.note >= XM_NOTE_OFF || !current[size_t(c)]) continue;
        const size_t i = size_t(current[size_t(c)] - 1);
        const int midi = cell.note + 11;
        low[i] = low[i] ? std::min(low[i], midi) : midi;
        high[i] = std::max(high[i], midi);
      }
    }
  }
  for (size_t i = 0; i < instruments_.size(); ++i) {
    try {
      m.instruments.push_back(BuildInstrument(instruments_[i], tick, low[i], high[i]));
    } catch (const InstrumentError& e) {
      // Turns the fault into a ScoreError at the line where the instrument was declared.
      Fail(instrumentLines_[i], e.what());
    }
  }
  song.once = once_;
  if (!loop_.empty()) {
    if (once_) Fail(loopLine_, "a piece that plays once has no loop");
    // Finds the first place of the section in the order, so a section played several times loops
    // from its first appearance.
    auto it = std::find(order_.begin(), order_.end(), loop_);
    if (it == order_.end()) Fail(loopLine_, "the loop section " + loop_ + " is not in the order");
    song.loopOrder = int(it - order_.begin());
  }
  m.restart = song.loopOrder;
  // Adds up the rows before the loop. At tempo 120 and speed 6, 64 rows come to 64 * 6 * 2.5 / 120
  // = 8 seconds.
  int rowsBefore = 0;
  for (int i = 0; i < song.loopOrder; ++i) rowsBefore += rowsOf[size_t(i)];
  song.loopSeconds = rowsBefore * speed_ * tick;
  song.peakDb = peak_;
  return song;
}

}  // namespace

// The name is used in messages, as in "name:12: no channel lead". The parsed score lives only for
// this call, and the song is returned by value.
SArrangedSong ArrangeScore(const std::string& text, const std::string& name) {
  CScore score(name);
  score.Parse(text);
  return score.Arrange();
}
