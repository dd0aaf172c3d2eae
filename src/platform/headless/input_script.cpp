/*
 * Turns script text into time-ordered events, and an event back into its line. Both directions
 * share the name tables, so a key or pad is written with a word the parser reads. ParseInputScript
 * cuts comments, splits each line into words, puts the version and seed into the header and takes
 * the rest as timed commands. It gathers into local copies and hands them over at the end, so a
 * failed parse changes nothing but the error text.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "core/input.h"

namespace {

struct SKeyName {
  const char* name;
  uint32_t code;
};

// Two names may share a code, as escape and esc do: both are read, and KeyNameOf writes the first
// one listed. Moving an entry can therefore change what is written.
constexpr SKeyName KEY_NAMES[] = {
    {"left", VK_CODE_LEFT},       {"right", VK_CODE_RIGHT},       {"up", VK_CODE_UP},
    {"down", VK_CODE_DOWN},       {"enter", VK_CODE_RETURN},      {"space", VK_CODE_SPACE},
    {"escape", VK_CODE_ESCAPE},   {"esc", VK_CODE_ESCAPE},        {"backspace", VK_CODE_BACK},
    {"shift", VK_CODE_SHIFT},     {"lshift", VK_CODE_LSHIFT},     {"rshift", VK_CODE_RSHIFT},
    {"ctrl", VK_CODE_CONTROL},    {"lctrl", VK_CODE_LCONTROL},    {"rctrl", VK_CODE_RCONTROL},
    {"period", VK_CODE_OEM_PERIOD}, {"kpperiod", VK_CODE_DECIMAL}, {"f12", VK_CODE_F12},
};

struct SPadName {
  const char* name;
  uint32_t bit;
};

constexpr SPadName PAD_NAMES[] = {
    {"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"up", KEY_UP}, {"down", KEY_DOWN}, {"fire", KEY_FIRE}, {"escape", KEY_ESC},
};

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes a word only when the whole of it is a decimal number from min to max; otherwise out is
// left alone. The empty word needs its own test, since strtol would give 0 for it and stop at the
// terminator. For 12x, end stops at x and the word is refused. Overflow shows only in errno, so
// that is cleared first.
bool ParseNumber(const std::string& word, long min, long max, long& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (errno || *end || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseDownUp(const std::string& word, bool& down) {
  std::string w = Lower(word);
  if (w == "down") {
    down = true;
    return true;
  }
  if (w == "up") {
    down = false;
    return true;
  }
  return false;
}

}  // namespace

// Tries the table, then a single letter or digit, then kp and a digit, then vk and a number from 1
// to 255. vk0 is refused, so 0 stays free to mean unknown. kp5 gives VK_CODE_NUMPAD0 + 5, plain 5
// gives VK_CODE_0 + 5.
uint32_t VirtualKeyFromName(const std::string& rawName) {
  std::string name = Lower(rawName);
  for (const SKeyName& k : KEY_NAMES)
    if (name == k.name) return k.code;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return VK_CODE_A + (name[0] - 'a');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return VK_CODE_0 + (name[0] - '0');
  if (name.size() == 3 && name.compare(0, 2, "kp") == 0 && name[2] >= '0' && name[2] <= '9')
    return VK_CODE_NUMPAD0 + (name[2] - '0');
  long code = 0;
  if (name.size() > 2 && name.compare(0, 2, "vk") == 0 && ParseNumber(name.substr(2), 1, 255, code))
    return static_cast<uint32_t>(code);
  return 0;
}

// Reverses VirtualKeyFromName in the same order, so that the vk form is left for codes with no
// better name.
std::string KeyNameOf(uint32_t vk) {
  for (const SKeyName& k : KEY_NAMES)
    if (k.code == vk) return k.name;
  if (vk >= VK_CODE_A && vk <= VK_CODE_A + 25) return std::string(1, static_cast<char>('a' + (vk - VK_CODE_A)));
  if (vk >= VK_CODE_0 && vk <= VK_CODE_0 + 9) return std::string(1, static_cast<char>('0' + (vk - VK_CODE_0)));
  if (vk >= VK_CODE_NUMPAD0 && vk <= VK_CODE_NUMPAD0 + 9) return "kp" + std::to_string(vk - VK_CODE_NUMPAD0);
  return "vk" + std::to_string(vk);
}

uint32_t PadBitFromName(const std::string& rawName) {
  std::string name = Lower(rawName);
  for (const SPadName& p : PAD_NAMES)
    if (name == p.name) return p.bit;
  return 0;
}

const char* PadNameOf(uint32_t bit) {
  for (const SPadName& p : PAD_NAMES)
    if (bit == p.bit) return p.name;
  return nullptr;
}

// Words and their order must match what ParseInputScript accepts, or a written line cannot be read
// back.
std::string FormatScriptEvent(const SScriptEvent& e) {
  std::string line = std::to_string(e.time) + " ";
  const char* updown = e.down ? " down" : " up";
  switch (e.action) {
    case EScriptAction::Key:
      return line + "key " + KeyNameOf(e.code) + updown;
    case EScriptAction::Mouse:
      return line + "mouse " + std::to_string(e.x) + " " + std::to_string(e.y);
    case EScriptAction::LeftButton:
      return line + "button left" + updown;
    case EScriptAction::RightButton:
      return line + "button right" + updown;
    case EScriptAction::Focus:
      return line + (e.down ? "focus on" : "focus off");
    case EScriptAction::Close:
      return line + "close";
    case EScriptAction::Pad: {
      const char* name = PadNameOf(e.code);
      // PadNameOf can give null, which must not be appended to a std::string.
      return line + "pad " + (name ? name : "?") + updown;
    }
    case EScriptAction::Skip:
      return line + "skip " + std::to_string(e.code);
  }
  return line;
}

bool ParseInputScript(const std::string& text, std::vector<SScriptEvent>& events, std::string& error,
                      SScriptHeader* headerOut) {
  std::vector<SScriptEvent> parsed;
  SScriptHeader header;
  bool anyLine = false;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error matches the line in the text.
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    SScriptEvent e;
    long value = 0;
    // Taken before anyLine is set: true only on the first line with words, so comments may stand
    // above the version line but a seed or an event may not.
    bool first = !anyLine;
    anyLine = true;
    std::string head = Lower(w[0]);
    if (head == SCRIPT_VERSION_WORD) {
      if (!first) return fail("the version line comes first");
      if (w.size() != 2 || !ParseNumber(w[1], 0, 0x7FFFFFFF, value))
        return fail(std::string(SCRIPT_VERSION_WORD) + " N");
      if (value != SCRIPT_VERSION)
        return fail("version " + std::to_string(value) + " of the script format is not known (this zandrel reads version " +
                    std::to_string(SCRIPT_VERSION) + ")");
      header.hasVersion = true;
      header.version = static_cast<int>(value);
      continue;
    }
    if (head == "seed") {
      if (header.hasSeed) return fail("a second seed");
      long long seed = 0;
      char* end = nullptr;
      errno = 0;
      // end stays null when the word is missing or starts with a minus, and the next test refuses
      // that; without the sign test -0 would pass as 0. A long of 32 bits could not hold the upper
      // half of the seeds: 4294967295 is taken, 4294967296 refused.
      if (w.size() == 2 && !w[1].empty() && w[1][0] != '-') seed = std::strtoll(w[1].c_str(), &end, 10);
      if (w.size() != 2 || !end || *end || errno || seed < 0 || seed > 0xFFFFFFFFll) return fail("seed N");
      header.hasSeed = true;
      header.seed = static_cast<uint32_t>(seed);
      continue;
    }
    if (!ParseNumber(w[0], 0, 0x7FFFFFFF, value)) return fail("a time in milliseconds comes first");
    e.time = static_cast<uint32_t>(value);
    if (w.size() < 2) return fail("a command follows the time");
    std::string command = Lower(w[1]);
    size_t argc = w.size() - 2;
    if (command == "key") {
      if (argc != 2) return fail("key NAME down|up");
      e.action = EScriptAction::Key;
      e.code = VirtualKeyFromName(w[2]);
      if (!e.code) return fail("unknown key \"" + w[2] + "\"");
      if (!ParseDownUp(w[3], e.down)) return fail("key NAME down|up");
    } else if (command == "mouse") {
      long x = 0, y = 0;
      if (argc != 2 || !ParseNumber(w[2], -100000, 100000, x) || !ParseNumber(w[3], -100000, 100000, y))
        return fail("mouse X Y");
      e.action = EScriptAction::Mouse;
      e.x = static_cast<int>(x);
      e.y = static_cast<int>(y);
    } else if (command == "button") {
      if (argc != 2 || !ParseDownUp(w[3], e.down)) return fail("button left|right down|up");
      std::string which = Lower(w[2]);
      if (which == "left")
        e.action = EScriptAction::LeftButton;
      else if (which == "right")
        e.action = EScriptAction::RightButton;
      else
        return fail("button left|right down|up");
    } else if (command == "focus") {
      std::string how = argc == 1 ? Lower(w[2]) : std::string();
      if (how != "on" && how != "off") return fail("focus on|off");
      e.action = EScriptAction::Focus;
      e.down = how == "on";
    } else if (command == "close") {
      if (argc != 0) return fail("close takes no arguments");
      e.action = EScriptAction::Close;
    } else if (command == "pad") {
      // argc is tested first because w[2] and w[3] exist only when it is 2; a bit of 0 means an
      // unknown name.
      if (argc != 2 || !(e.code = PadBitFromName(w[2])) || !ParseDownUp(w[3], e.down))
        return fail("pad left|right|up|down|fire|escape down|up");
      e.action = EScriptAction::Pad;
    } else if (command == "skip") {
      long ms = 0;
      if (argc != 1 || !ParseNumber(w[2], 1, 0x7FFFFFFF, ms)) return fail("skip MS");
      e.action = EScriptAction::Skip;
      e.code = static_cast<uint32_t>(ms);
    } else {
      return fail("unknown command \"" + w[1] + "\"");
    }
    parsed.push_back(e);
  }
  // Lines may stand in any order in the text: times 30, 10, 10 come out as 10, 10, 30. The sort
  // must be stable, or a press and a release at the same time could swap.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const SScriptEvent& a, const SScriptEvent& b) { return a.time < b.time; });
  events = std::move(parsed);
  if (headerOut) *headerOut = header;
  return true;
}
