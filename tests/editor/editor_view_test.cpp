#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/editor_view.h"
#include "game/actors/personage.h"

namespace {

uint16_t PixelAt(const CImage& f, int x, int y) { return f.Row16(y)[x]; }
int Green(uint16_t p) { return (p >> 5) & 63; }

SEditorInput Press(uint32_t vk, int x = 300, int y = 200) {
  SEditorInput in;
  in.mouseX = x;
  in.mouseY = y;
  in.pressed.push_back(vk);
  return in;
}

}  // namespace

// The view without the game's pictures: the keys switch the reach tint and
// the panel, and the mouse paints and erases through the model.
TEST(EditorView, KeysAndMouseDriveTheModel) {
  CEditorModel model;
  for (int c = 0; c < LEVEL_COLS; ++c) model.PlacePlatform(c, 14);
  model.PlaceStart(5, 13, KIND_HERO);
  CEditorView view(model, nullptr);
  CImage frame;
  frame.Create(EDITOR_SCREEN_WIDTH, EDITOR_SCREEN_HEIGHT, IMG_FORMAT_RGB565);
  uint32_t now = 1000;
  view.Frame(SEditorInput(), now);
  view.Draw(frame, now);
  const uint16_t before = PixelAt(frame, 5 * 32 + 20, 13 * 32 + 4);  // off the grid lines
  view.Frame(Press('R'), now += 20);
  ASSERT_TRUE(view.reachTint);
  view.Draw(frame, now);
  EXPECT_GT(Green(PixelAt(frame, 5 * 32 + 20, 13 * 32 + 4)), Green(before)) << "the hero's cell is tinted";

  // Tab slides the panel out; a drag over the right side then paints there.
  view.Frame(Press(0x09), now += 20);
  now += EDITOR_PANEL_SLIDE_MS + 10;
  EXPECT_EQ(view.PanelX(now), EDITOR_SCREEN_WIDTH);
  SEditorInput in;
  in.mouseX = 15 * 32 + 5;
  in.mouseY = 8 * 32 + 5;
  in.left = true;
  view.Frame(in, now += 20);
  in.mouseX = 18 * 32 + 5;
  view.Frame(in, now += 20);
  in.left = false;
  view.Frame(in, now += 20);
  EXPECT_NE(model.Level().Cell(LAYER_PLATFORMS, 15, 8), 0);
  EXPECT_NE(model.Level().Cell(LAYER_PLATFORMS, 18, 8), 0);
  EXPECT_EQ(model.UndoDepth(), 22u) << "the drag is one step, after the floor cells and the hero";
}

// The properties page: a click turns a field on, a right click back; the
// world's change re-tiles the platforms; Escape closes the page first.
TEST(EditorView, PropertiesPage) {
  CEditorModel model;
  model.PlacePlatform(3, 5);
  CEditorView view(model, nullptr);
  uint32_t now = 1000;
  view.Frame(Press('P'), now += 20);
  ASSERT_TRUE(view.propertiesOpen);
  auto click = [&](int x, int y, bool left) {
    SEditorInput in;
    in.mouseX = x;
    in.mouseY = y;
    (left ? in.left : in.right) = true;
    view.Frame(in, now += 20);
    in.left = in.right = false;
    view.Frame(in, now += 20);
  };
  click(400, 110, true);  // the world
  EXPECT_EQ(model.Level().theme, 2);
  EXPECT_EQ(model.Level().Cell(LAYER_PLATFORMS, 3, 5), 12 + 6) << "the single block of the second world";
  click(400, 110, false);
  EXPECT_EQ(model.Level().theme, 1);
  click(400, 146, true);  // the type
  EXPECT_EQ(model.Level().levelType, 2);
  click(189, 288, true);  // the third bomb kind
  EXPECT_EQ(model.Level().bombKindOn[2], 1);
  view.Frame(Press(0x1B), now += 20);
  EXPECT_FALSE(view.propertiesOpen);
  EXPECT_EQ(model.UndoDepth(), 5u);
}

