// The rooms of src/ stand in layers: a file may include its own room and the
// rooms below it, never one above. This test reads every #include "..." of
// src/ and fails on an arrow that points up, so the shape stays as it is
// drawn. The order below is the one place it is written; docs/developing.md
// draws it for readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Top to bottom, each a folder of src/. The platform's back-ends are rooms of
// their own (platform/sdl ...), the seam is "platform"; game/actors/ belongs
// to "game".
const std::vector<std::string> kLayers = {
    "platform/web",       // the browser back-end: its page is the program, over app/
    "app",                // main, start-up, game_main, the process-wide objects
    "editor",             // the level editor, a mode of the program beside the game
    "platform/sdl",       // the desktop back-end
    "menus",              // forms and flow
    "game",               // level, play loop, rules, HUD; actors/
    "hints",              // game events, hints, text pages
    "platform/headless",  // the scripted back-end (tests, soak, level play), recordings
    "audio",              // sound system and mixer
    "save",               // options, progress, high scores
    "assets",             // the registry: packs on demand, their images, fonts and effect sets
    "effects",            // effect files and instances
    "graphics",           // images, blitters, fonts, text sprites, the screen, PNG files
    "resources",          // packs, tuning values, file reading
    "core",               // game thread, log, heap counters, text encoding, input state
    "platform",           // the seam
};

fs::path SourceRoot() {
  // This file is tests/layout/include_layers_test.cpp.
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
}

// The room of a path relative to src/.
std::string RoomOf(const fs::path& relative) {
  auto it = relative.begin();
  if (it == relative.end()) return "";
  const std::string first = it->string();
  if (std::next(it) == relative.end()) return "(src/ itself)";  // a file outside every room
  if (first == "platform") {
    const auto second = std::next(it);
    if (std::next(second) != relative.end()) return first + "/" + second->string();
  }
  return first;
}

int Rank(const std::string& room) {
  const auto at = std::find(kLayers.begin(), kLayers.end(), room);
  return at == kLayers.end() ? -1 : static_cast<int>(at - kLayers.begin());
}

struct SArrow {
  std::string from;  // file, relative to src/
  std::string to;    // as included
};

std::vector<SArrow> ReadArrows(const fs::path& root) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<SArrow> arrows;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include)) continue;
      // Only includes that name a file of src/ are arrows between rooms.
      if (!fs::exists(root / m[1].str())) continue;
      arrows.push_back({fs::relative(entry.path(), root).generic_string(), m[1].str()});
    }
  }
  return arrows;
}

}  // namespace

TEST(IncludeLayers, EveryArrowBetweenRoomsPointsDown) {
  const fs::path root = SourceRoot();
  ASSERT_TRUE(fs::is_directory(root / "core")) << "source tree not found at " << root;
  const auto arrows = ReadArrows(root);
  ASSERT_FALSE(arrows.empty());

  for (const auto& a : arrows) {
    const std::string from = RoomOf(a.from);
    const std::string to = RoomOf(a.to);
    EXPECT_NE(Rank(from), -1) << "room " << from << " (of " << a.from
                              << ") has no place in the layer order of " << __FILE__;
    EXPECT_NE(Rank(to), -1) << "room " << to << " (of " << a.to
                            << ") has no place in the layer order of " << __FILE__;
    if (from == to || Rank(from) < 0 || Rank(to) < 0) continue;
    if (Rank(to) > Rank(from)) continue;  // points down
    ADD_FAILURE() << a.from << " includes " << a.to << ": " << from << " stands below " << to
                  << ", so this arrow points up";
  }
}
