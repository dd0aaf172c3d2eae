#include <gtest/gtest.h>

#include <cctype>

#include "editor/editor_model.h"
#include "editor/problem_text.h"
#include "game/actors/personage.h"

namespace {

bool HasLowerLatin(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

}  // namespace

// Every problem the checker finds in a row of broken levels is shown in
// Russian (the checker writes lower-case English; the editor's words are
// capitals), with its numbers kept.
TEST(EditorProblemText, TheCheckersProblemsReadInRussian) {
  SLevelCheckOptions options;
  options.hero = {150, 140, 320, 200};
  options.walker1Vx = 50;
  options.walker2Vx = 50;
  std::vector<SLevelFile> levels;
  SLevelFile empty = NewEditorLevel();
  levels.push_back(empty);  // no hero, no monsters, bombs with no spot
  SLevelFile a = NewEditorLevel();
  for (int c = 0; c < LEVEL_COLS; ++c) a.Cell(LAYER_PLATFORMS, c, 14) = 2;
  a.Cell(LAYER_STARTS, 9, 13) = KIND_HERO;
  a.Cell(LAYER_STARTS, 11, 13) = KIND_HERO;                 // a second hero
  a.Cell(LAYER_STARTS, 4, 13) = KIND_MONSTER_PASSIVE_1;     // patrol 0
  a.Cell(LAYER_STARTS, 6, 14) = KIND_MONSTER_ACTIVE_1;      // inside a platform
  a.Cell(LAYER_ITEMS, 0, 5) = 6;                            // column 0, out of reach
  a.Cell(LAYER_BOMB_SPOTS, 3, 2) = 1;                       // out of reach
  a.Cell(LAYER_BONUS_SPOTS, 5, 13) = 1;                     // no bonus kind on
  a.Cell(LAYER_PATROL, 8, 13) = 3;                          // a patrol without a walker
  levels.push_back(a);
  SLevelFile boss = a;
  boss.levelType = 3;
  boss.bossNumber = 5;
  boss.Cell(LAYER_BOSS_PATH, 18, 12) = WaypointByte(0, 0, 1);  // off the screen, mode 0, variant 0
  levels.push_back(boss);
  SLevelFile odd = a;
  odd.theme = 9;
  odd.levelType = 7;
  odd.maxBombs = 0;
  levels.push_back(odd);
  int shown = 0;
  for (const SLevelFile& level : levels)
    for (const SLevelProblem& p : CheckLevel(level, options)) {
      const std::string ru = FormatProblemRu(p);
      EXPECT_FALSE(HasLowerLatin(ru)) << p.what << " -> " << ru;
      for (char c : p.what)
        if (std::isdigit(static_cast<unsigned char>(c))) {
          EXPECT_NE(ru.find(c), std::string::npos) << p.what;
          break;
        }
      ++shown;
    }
  EXPECT_GE(shown, 12);
  // A message of a form it does not know stays as the checker wrote it.
  EXPECT_EQ(ProblemTextRu({-1, -1, "something new"}), "something new");
}
