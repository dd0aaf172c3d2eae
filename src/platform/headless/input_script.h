// Timed input for headless runs and recorded games: one event per line,
// "<ms> <command> ...", with the time on the virtual clock, after an optional
// version line and seed. See docs/developing.md ("Headless runs") and docs/playing.md
// ("Recorded games").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EScriptAction {
  Key,         // code = virtual key, down
  Mouse,       // x, y in 640x480 client pixels
  LeftButton,  // down
  RightButton, // down
  Focus,       // down = focus gained
  Close,       // the player closes the window
  Pad,         // code = the KEY_* bit of the game pad, down
  Skip,        // code = milliseconds the clock jumps ahead (a slow frame)
};

// The version line "zandrel-script N" and the version this program reads.
constexpr const char* SCRIPT_VERSION_WORD = "zandrel-script";
constexpr int SCRIPT_VERSION = 1;

// The untimed lines of a script.
struct SScriptHeader {
  bool hasVersion = false;
  int version = 0;
  bool hasSeed = false;
  uint32_t seed = 0;
};

struct SScriptEvent {
  uint32_t time = 0;
  EScriptAction action = EScriptAction::Key;
  uint32_t code = 0;
  bool down = false;
  int x = 0, y = 0;
};

// The virtual-key code of a key name ("left", "space", "a", "kp5", "vk65"...);
// 0 when the name is unknown.
uint32_t VirtualKeyFromName(const std::string& name);
// The name a script gives a virtual key: "left", "a", "kp5"..., else "vkN".
std::string KeyNameOf(uint32_t virtualKey);
// Game pad names: left, right, up, down, fire, escape; 0 / null when unknown.
uint32_t PadBitFromName(const std::string& name);
const char* PadNameOf(uint32_t bit);

// Parses a whole script. Events come out ordered by time (lines with the same
// time keep their order). On failure returns false with "line N: why".
// The header, when given, receives the version line and the seed; a version
// other than SCRIPT_VERSION fails.
bool ParseInputScript(const std::string& text, std::vector<SScriptEvent>& events, std::string& error,
                      SScriptHeader* header = nullptr);

// One event as its script line, without the line feed: "120 key left down".
std::string FormatScriptEvent(const SScriptEvent& event);
