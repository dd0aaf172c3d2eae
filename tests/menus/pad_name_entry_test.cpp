#include "menus/pad_name_entry.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"

namespace {

TEST(PadNameEntry, UpAndDownGoRoundTheNameCharacters) {
  struct Case {
    char from;
    int step;
    char to;
  };
  const Case cases[] = {
      {'A', 1, 'B'},  {'B', -1, 'A'}, {'Z', 1, '0'}, {'9', 1, '.'}, {'.', 1, ' '}, {' ', 1, 'A'},
      {'A', -1, ' '}, {'0', -1, 'Z'}, {'A', 38, 'A'}, {'A', -38, 'A'}, {'C', 40, 'E'},
      // Anything else a name could hold starts the round.
      {'a', 1, 'A'},  {'_', -1, 'A'}, {'\0', 1, 'A'},
  };
  for (const Case& c : cases) EXPECT_EQ(NextNameChar(c.from, c.step), c.to) << c.from << " " << c.step;
}

class PadNames : public MenuTest {
protected:
  // A pad button held for one frame and let go for the next.
  void PadTap(uint32_t bit) {
    OnPadKey(bit, true);
    Frame();
    OnPadKey(bit, false);
    Frame();
  }
};

TEST_F(PadNames, ThePadNamesANewHighScore) {
  StartMenu();
  menu->level->score = 700;
  menu->ChangeForm("HIGH_SCORES");
  ASSERT_EQ(menu->highlightedRow, 0);
  Frame();
  PadTap(KEY_UP);
  PadTap(KEY_UP);  // A, B, C
  EXPECT_STREQ(menu->typedName, "CAAAA");
  EXPECT_EQ(menu->nameCursor, 0);  // the pad turns the letter, it does not move on
  EXPECT_STREQ(menu->scoreRows[0][1]->GetText(), "CAAAA");
  PadTap(KEY_RIGHT);
  PadTap(KEY_DOWN);  // A back to the space, then the point
  PadTap(KEY_DOWN);
  EXPECT_STREQ(menu->typedName, "C.AAA");
  EXPECT_EQ(menu->nameCursor, 1);
  PadTap(KEY_LEFT);
  PadTap(KEY_LEFT);  // not below 0
  EXPECT_EQ(menu->nameCursor, 0);

  // Held, Up repeats as a held key does in the menus: at once, then each
  // time more than 300 ms have passed.
  PadTap(KEY_RIGHT);
  PadTap(KEY_RIGHT);
  OnPadKey(KEY_UP, true);
  Frame();  // A to B at once
  for (int i = 0; i < 5; ++i) {
    platform.Advance(100);
    Frame();
  }
  EXPECT_EQ(menu->typedName[2], 'C');  // one repeat after 301 ms of the screen's clock
  OnPadKey(KEY_UP, false);
  Frame();
  // The keyboard's Up and Down do not turn letters: they are not the pad's.
  Tap(VK_CODE_UP);
  Tap(VK_CODE_DOWN);
  EXPECT_STREQ(menu->typedName, "C.CAA");

  // The pad's fire presses ПРОДОЛЖИТЬ, which stores the name.
  PadTap(KEY_FIRE);
  EXPECT_EQ(Form(), "MAIN_MENU");
  CHighScores stored;
  stored.Reset();
  EXPECT_EQ(stored.NameText(0), "C.CAA");
  EXPECT_EQ(stored.GetEntry(0).score, 700);
}

}  // namespace
