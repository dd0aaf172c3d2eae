/*
 * Feeds literal text to the input-script parser and compares what comes out: key names as
 * virtual-key codes, a script as events sorted by time, and a bad line as an error that starts
 * with its line number. The tests share no state, so they can run in any order.
 */
#include "platform/headless/input_script.h"

#include <gtest/gtest.h>

#include "core/input.h"

namespace {

TEST(InputScript, KeyNames) {
  // Case makes no difference to a name, and 0 is the answer for an unknown one. The number after
  // vk has a range: vk65 gives 65, while vk0 and vk256 give 0.
  const std::pair<const char*, uint32_t> names[] = {
      {"left", 37},   {"Right", 39},   {"UP", 38},     {"down", 40},     {"enter", 13},  {"space", 32},
      {"escape", 27}, {"esc", 27},     {"backspace", 8}, {"shift", 16},  {"lshift", 160}, {"rshift", 161},
      {"ctrl", 17},   {"lctrl", 162},  {"rctrl", 163}, {"a", 0x41},      {"Z", 0x5A},    {"0", 0x30},
      {"9", 0x39},    {"kp0", 0x60},   {"kp9", 0x69},  {"kpperiod", 0x6E}, {"period", 0xBE}, {"vk65", 65},
      {"f12", 123},   {"", 0},         {"kp", 0},      {"vk0", 0},       {"vk256", 0},   {"tab", 0},
  };
  for (const auto& [name, code] : names) EXPECT_EQ(VirtualKeyFromName(name), code) << name;
}

TEST(InputScript, ParsesEveryCommandAndOrdersByTime) {
  // The line for 500 stands first so that a parser keeping file order would fail: its event must
  // land at index 6, after the focus events and before the close.
  const char* text =
      "# a comment line\n"
      "\n"
      "500 key left up   # trailing comment\n"
      "100 key left down\n"
      "100 mouse 265 -3\n"
      "200 button left down\n"
      "210 button RIGHT up\n"
      "300 focus off\n"
      "400 focus on\n"
      "900 close\n";
  std::vector<SScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, events, error)) << error;
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].time, 100u);
  EXPECT_EQ(events[0].action, EScriptAction::Key);
  EXPECT_EQ(events[0].code, VK_CODE_LEFT);
  EXPECT_TRUE(events[0].down);
  EXPECT_EQ(events[1].action, EScriptAction::Mouse);  // same time: file order
  EXPECT_EQ(events[1].x, 265);
  EXPECT_EQ(events[1].y, -3);
  EXPECT_EQ(events[2].action, EScriptAction::LeftButton);
  EXPECT_TRUE(events[2].down);
  EXPECT_EQ(events[3].action, EScriptAction::RightButton);
  EXPECT_FALSE(events[3].down);
  EXPECT_EQ(events[4].action, EScriptAction::Focus);
  EXPECT_FALSE(events[4].down);
  EXPECT_TRUE(events[5].down);
  EXPECT_EQ(events[6].time, 500u);
  EXPECT_FALSE(events[6].down);
  EXPECT_EQ(events[7].action, EScriptAction::Close);
}

TEST(InputScript, ErrorsNameTheLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"key left down", "line 1: a time"},
      {"-5 close", "line 1: a time"},
      {"10", "line 1: a command"},
      {"\n10 key nosuchkey down", "line 2: unknown key"},
      {"10 key left sideways", "line 1: key NAME"},
      {"10 key left", "line 1: key NAME"},
      {"10 mouse 5", "line 1: mouse X Y"},
      {"10 mouse 5 y", "line 1: mouse X Y"},
      {"10 button middle down", "line 1: button"},
      {"10 focus maybe", "line 1: focus"},
      {"10 close now", "line 1: close"},
      {"10 jump", "line 1: unknown command"},
      {"99999999999 close", "line 1: a time"},
  };
  for (const auto& [text, message] : bad) {
    std::vector<SScriptEvent> events(1);
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, events, error)) << text;
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
    EXPECT_EQ(events.size(), 1u);  // untouched on failure
  }
}

}  // namespace
