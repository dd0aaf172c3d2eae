// Timed input for headless runs: one event per line, "<ms> <command> ...",
// with the time on the virtual clock. See README ("Headless runs").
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

// Parses a whole script. Events come out ordered by time (lines with the same
// time keep their order). On failure returns false with "line N: why".
bool ParseInputScript(const std::string& text, std::vector<SScriptEvent>& events, std::string& error);
