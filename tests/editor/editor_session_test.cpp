// Headless editing sessions through the real game binary: the mouse and keys
// of a script build a level, save it, play it and come back.
#include <gtest/gtest.h>

#if defined(ZANDREL_GAME_PATH) && defined(ZANDREL_TOOL_PATH) && defined(ZANDREL_LEVEL_SOURCES)

#include <algorithm>
#include <random>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/autotile.h"
#include "editor/editor_model.h"
#include "editor/editor_view.h"
#include "game/actors/personage.h"
#include "level_text.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;
const std::string kBuild = ZANDREL_BUILD_DATA_DIR;
constexpr int kStep = 40;  // ms between script events: every one is seen by a frame of its own

// A script of mouse and key events in the editor's time, from after the
// loading on.
class CScript {
public:
  void Line(const std::string& what) {
    text_ += std::to_string(t_) + " " + what + "\n";
    t_ += kStep;
  }
  void Wait(uint32_t ms) { t_ += ms; }
  void Key(const std::string& name) {
    Line("key " + name + " down");
    Line("key " + name + " up");
  }
  void Ctrl(const std::string& name) {
    Line("key ctrl down");
    Key(name);
    Line("key ctrl up");
  }
  void Mouse(int x, int y) { Line("mouse " + std::to_string(x) + " " + std::to_string(y)); }
  void Cell(int col, int row) { Mouse(col * 32 + 16, row * 32 + 16); }
  void Click(int col, int row, const char* button = "left") {
    Cell(col, row);
    Line(std::string("button ") + button + " down");
    Line(std::string("button ") + button + " up");
  }
  // A drag along a row of cells.
  void Drag(int col0, int col1, int row, const char* button = "left") {
    Cell(col0, row);
    Line(std::string("button ") + button + " down");
    for (int c = col0 + (col1 > col0 ? 1 : -1); c != col1 + (col1 > col0 ? 1 : -1); c += col1 > col0 ? 1 : -1) Cell(c, row);
    Line(std::string("button ") + button + " up");
  }
  void Pick(const SEditorTool& tool) {
    const std::vector<SEditorTool>& palette = EditorPalette();
    const int i = static_cast<int>(std::find(palette.begin(), palette.end(), tool) - palette.begin());
    int x = 0, y = 0;
    EditorPaletteButtonCentre(i, x, y);
    Mouse(x, y);
    Line("button left down");
    Line("button left up");
  }
  uint32_t Time() const { return t_; }
  const std::string& Text() const { return text_; }

private:
  uint32_t t_ = 3000;
  std::string text_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The problems the editor logged at its last save.
std::vector<std::string> LoggedProblems(const std::string& log) {
  std::vector<std::string> out;
  const std::string mark = "editor: problem: ";
  for (const std::string& line : Lines(log)) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) out.push_back(line.substr(at + mark.size()));
  }
  return out;
}

// The trace has rows of the hero (kind 1) after the header.
bool HasHeroRows(const std::string& csv) {
  for (const std::string& line : Lines(csv)) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string v; std::getline(in, v, ',');) f.push_back(v);
    if (f.size() == 9 && f[3] == "1") return true;
  }
  return false;
}

SRunResult RunEditor(const CTempDir& dir, const std::vector<std::string>& args, const CScript& script) {
  WriteWholeFile(dir.File("script.txt"), script.Text());
  // A build without the open data set (ThreadSanitizer's) has no FX: an empty
  // one stands for it, so the editor runs (showing nothing) instead of the
  // game stopping for want of data.
  std::string data = kBuild;
  if (!fs::is_directory(kBuild + "/FX")) {
    data = dir.File("no-data-set");
    fs::create_directories(data + "/FX");
  }
  std::vector<std::string> all = {"--headless", "--data", data, "--log", dir.File("game.log"), "--script",
                                  dir.File("script.txt"), "--seed", "7"};
  all.insert(all.end(), args.begin(), args.end());
  const std::string program = std::string("XDG_DATA_HOME=") + dir.File("home") + " " + ZANDREL_GAME_PATH;
  std::string command;
  for (const std::string& a : all) command += " '" + a + "'";
  return RunProgram("/bin/sh", {"-c", program + command});
}

}  // namespace

// A level built from nothing with the mouse and keys is saved as the same
// edits made on the model give, its text form beside it, every platform
// autotiled, and the problems the editor showed are those `level check` finds.
TEST(EditorSession, BuildsALevelFromNothingAndSavesIt) {
  CTempDir dir("zandrel-editor");
  const std::string file = dir.File("mine.qxlscr10");
  CScript s;
  CEditorModel expected;
  s.Pick({ETOOL_PLATFORM, 0});
  s.Drag(0, 19, 14);  // the floor
  expected.BeginStroke();
  for (int c = 0; c < LEVEL_COLS; ++c) expected.PlacePlatform(c, 14);
  expected.EndStroke();
  s.Drag(3, 8, 11);
  for (int c = 3; c <= 8; ++c) expected.PlacePlatform(c, 11);
  s.Click(12, 13);  // a one-cell step
  expected.PlacePlatform(12, 13);
  s.Drag(12, 12, 13, "right");  // and away again
  expected.EraseTop(12, 13);
  s.Key("4");  // the hero by its key
  s.Click(9, 13);
  expected.PlaceStart(9, 13, KIND_HERO);
  s.Pick({ETOOL_START, KIND_MONSTER_PASSIVE_1});
  s.Click(4, 10);
  expected.PlaceStart(4, 10, KIND_MONSTER_PASSIVE_1);
  s.Drag(4, 6, 10);  // its patrol dragged out to column 6
  expected.SetPatrolEnd(4, 10, 6);
  s.Pick({ETOOL_BOMB_SPOT, 0});
  s.Click(14, 13);
  expected.PlaceBombSpot(14, 13);
  s.Pick({ETOOL_ITEM, 6});
  s.Click(2, 2);  // a jumper far out of reach: one problem to show
  expected.PlaceItem(2, 2, 6);
  s.Pick({ETOOL_TILE, 0});
  for (int t = 2; t <= TILE_DECOR; ++t) s.Pick({ETOOL_TILE, 0});  // each click on the tile tool turns to the next tile
  s.Key("vk9");  // the panel slides away from over the right side
  s.Wait(300);
  s.Click(19, 14);  // the floor's last cell forced to the decorative block
  expected.ForceTile(19, 14, TILE_DECOR);
  s.Key("vk189");  // '-': the tile before it
  s.Click(0, 14);
  expected.ForceTile(0, 14, TILE_LEDGE);
  s.Key("vk9");
  s.Wait(300);
  s.Ctrl("z");  // undone, then done again
  s.Ctrl("y");
  s.Ctrl("s");
  s.Wait(200);
  s.Line("close");
  SRunResult r = RunEditor(dir, {"--editor", file}, s);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string log = ReadWholeFile(dir.File("game.log"));

  const std::string saved = ReadWholeFile(file);
  ASSERT_EQ(saved.size(), LEVEL_FILE_SIZE) << log;
  const std::vector<uint8_t> want = expected.FileBytes();
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), want);
  SLevelFile level;
  ASSERT_EQ(ReadLevelFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), level), ELevelRead::Complete);
  EXPECT_EQ(level.Cell(LAYER_PATROL, 4, 10), 2);
  EXPECT_EQ(level.Cell(LAYER_PLATFORMS, 19, 14), TILE_DECOR);
  EXPECT_EQ(level.Cell(LAYER_PLATFORMS, 12, 13), 0);
  // Every other solid cell has the tile the rule picks.
  for (int row = 0; row < LEVEL_ROWS; ++row)
    for (int col = 0; col < LEVEL_COLS; ++col)
      if (level.Cell(LAYER_PLATFORMS, col, row) && !((col == 19 || col == 0) && row == 14)) {
        EXPECT_EQ(level.Cell(LAYER_PLATFORMS, col, row), AutotileCell(level.layers[LAYER_PLATFORMS], 1, col, row))
            << col << "," << row;
      }

  // The text form beside it reads back as the same level.
  const std::string text = ReadWholeFile(dir.File("mine.txt"));
  EXPECT_EQ(text, FormatLevelText(level));
  EXPECT_EQ(WriteLevelFile(ParseLevelText(text, "mine.txt")), want);

  // What the editor showed is what the checker of the tools says, with the
  // tuning values the game read (a build without the data set has none).
  const std::string props = kBuild + "/FX/PROPERTIES/all.qxprps10";
  if (!fs::exists(props)) GTEST_SKIP() << "no tuning file in this build: the checks are not compared";
  SRunResult check = RunTool({"level", "check", file, "--props", props});
  std::vector<std::string> toolProblems;
  for (const std::string& line : Lines(check.out)) toolProblems.push_back(line.substr(file.size() + 2));
  const std::vector<std::string> shown = LoggedProblems(log);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown, toolProblems) << check.out << check.err;
  EXPECT_NE(log.find("problem(s)"), std::string::npos) << "a save with problems warns";
}

// F5 plays the level in the game's play loop and Escape comes back to the
// editor with its level and undo history: the edit made before the play is
// undone afterwards and the level saved is the one the session started on.
TEST(EditorSession, PlayTestRoundTripKeepsTheLevelAndTheHistory) {
  CTempDir dir("zandrel-editor");
  const std::string file = dir.File("round.qxlscr10");
  CEditorModel model;
  for (int c = 0; c < LEVEL_COLS; ++c) model.PlacePlatform(c, 14);
  model.PlaceStart(9, 13, KIND_HERO);
  model.PlaceStart(3, 13, KIND_MONSTER_ACTIVE_1);
  model.PlaceBombSpot(12, 13);
  const std::vector<uint8_t> start = model.FileBytes();
  WriteWholeFile(file, start);

  CScript s;
  s.Pick({ETOOL_PLATFORM, 0});
  s.Click(6, 11);
  s.Key("vk116");  // F5
  const uint32_t playing = s.Time() + 5000;
  s.Wait(6000);    // the intro and a second of play
  s.Key("escape");
  const uint32_t back = s.Time() + 400;
  s.Wait(600);
  s.Ctrl("z");
  s.Ctrl("s");
  s.Wait(200);
  s.Line("close");
  SRunResult r = RunEditor(dir,
                           {"--editor", file, "--trace", dir.File("trace.csv"), "--screenshot-at",
                            std::to_string(playing), dir.File("play.png"), "--screenshot-at", std::to_string(back),
                            dir.File("back.png")},
                           s);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string log = ReadWholeFile(dir.File("game.log"));
  EXPECT_NE(log.find("->GAME_PROCESS"), std::string::npos) << log;
  EXPECT_NE(log.find("editor: play ended in PAUSE"), std::string::npos) << log;
  // The hero played: the trace has its rows.
  const std::string trace = ReadWholeFile(dir.File("trace.csv"));
  EXPECT_TRUE(HasHeroRows(trace)) << trace.substr(0, 300);
  const std::string saved = ReadWholeFile(file);
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), start);
  EXPECT_TRUE(fs::exists(dir.File("play.png")));
  EXPECT_TRUE(fs::exists(dir.File("back.png")));
}

// --level plays a file to its end; --editor without a file makes a new level
// among the player's levels on its first save.
TEST(EditorSession, LevelOptionAndNewLevelsInThePlayerFolder) {
  CTempDir dir("zandrel-editor");
  CScript s;
  s.Key("4");
  s.Click(9, 13);
  s.Ctrl("s");
  s.Line("close");
  SRunResult r = RunEditor(dir, {"--editor"}, s);
  ASSERT_EQ(r.code, 0) << r.err;
  const fs::path made = fs::path(dir.File("home")) / "Orvalo" / "Zandrel" / "levels" / "level.qxlscr10";
  ASSERT_TRUE(fs::exists(made)) << ReadWholeFile(dir.File("game.log"));
  EXPECT_TRUE(fs::exists(fs::path(made).replace_extension(".txt")));

  // A level of one walker and the hero: played headless until the script closes.
  CEditorModel model;
  for (int c = 0; c < LEVEL_COLS; ++c) model.PlacePlatform(c, 14);
  model.PlaceStart(9, 13, KIND_HERO);
  model.PlaceStart(2, 13, KIND_MONSTER_PASSIVE_1);
  WriteWholeFile(dir.File("one.qxlscr10"), model.FileBytes());
  CScript p;
  p.Wait(6000);
  p.Line("close");
  r = RunEditor(dir, {"--level", dir.File("one.qxlscr10"), "--trace", dir.File("one.csv")}, p);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(HasHeroRows(ReadWholeFile(dir.File("one.csv"))));
}

// A long seeded run of random clicks, drags and tool keys on a campaign
// level, then as many Ctrl+Z: the level saved is the one it started from.
TEST(EditorSession, RandomEditsUndoneByKeysGiveTheLevelBack) {
  CTempDir dir("zandrel-editor");
  const std::string file = dir.File("l15.qxlscr10");
  SRunResult compiled = RunTool({"level", "compile", std::string(ZANDREL_LEVEL_SOURCES) + "/level015.txt", file});
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  const std::string start = ReadWholeFile(file);
  std::mt19937 rng(26);
  CScript s;
  int edits = 0;
  for (int i = 0; i < 80; ++i) {
    if (rng() % 4 == 0) s.Key(std::to_string(1 + rng() % 9));
    const int col = static_cast<int>(rng() % 14), row = static_cast<int>(rng() % LEVEL_ROWS);
    if (rng() % 3 == 0)
      s.Drag(col, std::min(13, col + static_cast<int>(rng() % 4)), row, rng() % 2 ? "left" : "right");
    else
      s.Click(col, row, rng() % 3 ? "left" : "right");
    ++edits;
  }
  for (int i = 0; i < edits + 5; ++i) s.Ctrl("z");  // more than enough: an extra undo does nothing
  s.Ctrl("s");
  s.Wait(200);
  s.Line("close");
  SRunResult r = RunEditor(dir, {"--editor", file}, s);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string log = ReadWholeFile(dir.File("game.log"));
  EXPECT_NE(log.find("editor: saved"), std::string::npos) << log;
  EXPECT_EQ(ReadWholeFile(file), start);
}

// A file that is no level opens as a new level and is never written over;
// closing the window over unsaved edits keeps them in a copy beside it.
TEST(EditorSession, AFileThatIsNoLevelIsNotReplaced) {
  CTempDir dir("zandrel-editor");
  const std::string file = dir.File("notes.qxlscr10");
  WriteWholeFile(file, std::string("my notes, not a level\n"));
  CScript s;
  s.Key("4");
  s.Click(9, 13);
  s.Ctrl("s");
  s.Line("close");
  SRunResult r = RunEditor(dir, {"--editor", file}, s);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(file), "my notes, not a level\n");
  EXPECT_FALSE(fs::exists(dir.File("notes.txt")));
  EXPECT_NE(ReadWholeFile(dir.File("game.log")).find("editor: not saved: "), std::string::npos);
  // The window closed over the unsaved hero: a copy beside keeps it.
  const std::string kept = ReadWholeFile(dir.File("notes.unsaved.qxlscr10"));
  ASSERT_EQ(kept.size(), LEVEL_FILE_SIZE);
  SLevelFile level;
  ReadLevelFile(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), level);
  EXPECT_EQ(level.Cell(LAYER_STARTS, 9, 13), KIND_HERO);
}

// F2 on level selection opens the editor on a copy of the level shown; an
// edit asks for a second Escape before it is left unsaved, and the game is
// back on level selection afterwards, the campaign's level untouched.
TEST(EditorSession, F2OnLevelSelectionEditsACopy) {
  CTempDir dir("zandrel-editor");
  CScript s;
  s.Wait(5000);  // the menu is up from 7,840 ms
  s.Key("space");  // "НАЧАТЬ ИГРУ": level selection
  s.Wait(600);
  s.Key("vk113");  // F2
  s.Wait(600);
  s.Pick({ETOOL_PLATFORM, 0});
  s.Click(5, 5);
  s.Key("escape");  // unsaved: a warning first
  s.Wait(200);
  s.Key("escape");
  s.Wait(600);
  s.Line("close");
  SRunResult r = RunEditor(dir, {}, s);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string log = ReadWholeFile(dir.File("game.log"));
  const size_t opened = log.find("editor: opened on ");
  ASSERT_NE(opened, std::string::npos) << log;
  EXPECT_NE(log.find("levels/level001.qxlscr10", opened), std::string::npos);
  EXPECT_NE(log.find("editor: closed (1 step(s) in the history)"), std::string::npos) << log;
  EXPECT_EQ(log.find("Change form SELECT_LEVEL->", opened), std::string::npos) << "still on level selection\n" << log.substr(opened);
  EXPECT_FALSE(fs::exists(fs::path(dir.File("home")) / "Orvalo" / "Zandrel" / "levels" / "level001.qxlscr10"))
      << "left without saving";
}

#endif
