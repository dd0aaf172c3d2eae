/*
 * Runs the level editor's screen. Frame turns one frame of mouse and key input into edits on the
 * model, changes of view state, or a request that the caller has to carry out; Draw then paints
 * the model and that state. Both take the same clock, which drives the panel slide and the message
 * timeout, and Frame goes first because it sets the hovered cell. The level lives in the model,
 * while the view keeps the tool, its settings and the open stroke. PanelX and PropertyWidgets
 * serve both hit testing and drawing, so a layout change there moves both together.
 */
#include "editor/editor_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/cp1251.h"
#include "editor/autotile.h"
#include "editor/problem_text.h"
#include "game/actors/personage.h"
#include "graphics/font.h"

namespace {

// Windows virtual-key codes. Letters and digits need no constants, since their codes equal the
// uppercase ASCII characters that Frame passes to Pressed.
constexpr uint32_t VK_TAB = 0x09, VK_F5 = 0x74, VK_ESCAPE = 0x1B;
constexpr uint32_t VK_MINUS = 0xBD, VK_PLUS = 0xBB, VK_BRACKET_LEFT = 0xDB, VK_BRACKET_RIGHT = 0xDD;
constexpr int kCell = LEVEL_CELL_SIZE;
// The status line lies over row 0 (under the game's HUD in play), the panel below it.
constexpr int kButton = 38, kButtonsPerRow = 4, kPanelTop = EDITOR_STATUS_HEIGHT, kPaletteTop = kPanelTop + 36;

const uint16_t kInk = EditorRgb(20, 24, 40);
const uint16_t kWhite = EditorRgb(255, 255, 255);
const uint16_t kRed = EditorRgb(236, 64, 52);
const uint16_t kGold = EditorRgb(250, 204, 60);
const uint16_t kGreen = EditorRgb(80, 220, 110);
const uint16_t kSky = EditorRgb(90, 190, 255);
const uint16_t kViolet = EditorRgb(190, 110, 255);
const uint16_t kOrange = EditorRgb(255, 150, 40);

// The two start kinds that carry a patrol. Frame uses this to decide when a press drags a patrol
// end, and DrawCanvas to decide which starts get a patrol line.
bool IsWalker(int kind) { return kind == KIND_MONSTER_PASSIVE_1 || kind == KIND_MONSTER_PASSIVE_2; }

bool Pressed(const SEditorInput& in, uint32_t vk) {
  return std::find(in.pressed.begin(), in.pressed.end(), vk) != in.pressed.end();
}

std::string Number(int n) { return std::to_string(n); }

const char* StartName(int kind) {
  switch (kind) {
    case 1: return "ГЕРОЙ"_cp1251;
    case 2: return "ОХОТНИК 1"_cp1251;
    case 3: return "ОХОТНИК 2"_cp1251;
    case 4: return "ОХОТНИК 3"_cp1251;
    case 5: return "ЛЕТУН"_cp1251;
    case 6: return "БОМБАРДИР"_cp1251;
    case 7: return "ХОДОК 1 (ПАТРУЛЬ)"_cp1251;
    case 8: return "ХОДОК 2 (ПАТРУЛЬ)"_cp1251;
    default: return "";
  }
}

// Item codes 1 to 5 are bombs and 6 to 15 bonuses; DrawProperties relies on the same split. The
// mask keeps the index inside the 16 names, so code 16 reads the empty entry 0.
const char* ItemName(int code) {
  static const char* const names[16] = {
      "",
      "БОМБА: УДАРНАЯ"_cp1251,
      "БОМБА: ПРЫГАЮЩАЯ"_cp1251,
      "БОМБА: НИЗКАЯ"_cp1251,
      "БОМБА: РАКЕТА"_cp1251,
      "БОМБА: С ЧАСАМИ"_cp1251,
      "БОНУС: ПРЫЖОК"_cp1251,
      "БОНУС: СКОРОСТЬ"_cp1251,
      "БОНУС: ТРИ БОМБЫ"_cp1251,
      "БОНУС: ЩИТ"_cp1251,
      "БОНУС: МАГИЯ"_cp1251,
      "БОНУС: ЗАМОРОЗКА"_cp1251,
      "БОНУС: ОГОНЬ"_cp1251,
      "БОНУС: МАГНИТ"_cp1251,
      "БОНУС: УРОВЕНЬ ПРОЙДЕН"_cp1251,
      "БОНУС: ЖИЗНЬ"_cp1251,
  };
  return names[code & 15];
}

const char* TypeName(int type) {
  switch (type) {
    case 1: return "ОБЫЧНЫЙ"_cp1251;
    case 2: return "БОНУСНЫЙ"_cp1251;
    case 3: return "БОСС"_cp1251;
    default: return "?";
  }
}

const char* ModeName(int mode) {
  switch (mode) {
    case 1: return "ПОЛЕТ"_cp1251;
    case 2: return "ТЕЛЕПОРТ"_cp1251;
    default: return "СТОП"_cp1251;
  }
}

// Words laid into lines no wider than `width`.
std::vector<std::string> WrapText(CFont* font, const std::string& text, int width) {
  // Breaks at spaces, adding a word to the line while the joined text still fits. A single word
  // wider than `width` is not split and gets a line of its own. Going byte by byte works because
  // the text is CP1251, one byte to a character.
  std::vector<std::string> lines;
  std::string line, word;
  // Runs one step past the last character so that the final word, which has no space after it, is
  // laid out too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') {
      word += text[i];
      continue;
    }
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && TextWidth(font, joined.c_str()) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    word.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

uint16_t ModeColour(int mode) { return mode == 1 ? kSky : mode == 2 ? kViolet : EditorRgb(170, 170, 170); }

// Property widget ids.
enum : int {
  PROP_THEME = 1,
  PROP_TYPE,
  PROP_BOSS,
  PROP_MAX_BOMBS,
  // The kind ids start at round bases so that an id minus its base is the index into the level's
  // on/off array: 203 is bonus kind 3.
  PROP_BOMB_KIND = 100,   // + 0..4
  PROP_BONUS_KIND = 200,  // + 0..9
};
constexpr int kPropX = 70, kPropY = 44, kPropW = 500, kPropH = 420, kPropValueX = 300, kPropRow = 36;

}  // namespace

const std::vector<SEditorTool>& EditorPalette() {
  // Built once, on first use. The order matters: it sets the button positions, the steps of the
  // bracket keys and what the digit keys pick. The count is 3 + 8 + 15 + 3 = 29 tools, which fills
  // eight rows of four.
  static const std::vector<SEditorTool> palette = [] {
    std::vector<SEditorTool> p = {{ETOOL_PLATFORM, 0}, {ETOOL_TILE, 0}, {ETOOL_ERASE, 0}};
    for (int k = 1; k <= 8; ++k) p.push_back({ETOOL_START, k});
    for (int c = 1; c <= 15; ++c) p.push_back({ETOOL_ITEM, c});
    p.push_back({ETOOL_BOMB_SPOT, 0});
    p.push_back({ETOOL_BONUS_SPOT, 0});
    p.push_back({ETOOL_WAYPOINT, 0});
    return p;
  }();
  return palette;
}

void EditorPaletteButtonCentre(int index, int& x, int& y) {
  // Gives the centre for a fully open panel and takes no account of the slide. Index 5 is column
  // 1, row 1, so its centre lies 8 + 38 + 19 = 65 pixels right of the panel's edge and 57 below
  // kPaletteTop.
  x = EDITOR_SCREEN_WIDTH - EDITOR_PANEL_WIDTH + 8 + (index % kButtonsPerRow) * kButton + kButton / 2;
  y = kPaletteTop + (index / kButtonsPerRow) * kButton + kButton / 2;
}

CEditorView::CEditorView(CEditorModel& model, const CEditorArt* art) : model_(model), art_(art) {
  // The background is kept in an image of its own so that DrawCanvas can copy it each frame
  // instead of composing the tiles again.
  base_.Create(EDITOR_SCREEN_WIDTH, EDITOR_SCREEN_HEIGHT, IMG_FORMAT_RGB565);
}

void CEditorView::SetMessage(const std::string& text, uint32_t now, bool warning) {
  message_ = text;
  messageWarning_ = warning;
  messageUntil_ = now + EDITOR_MESSAGE_MS;
}

// Left edge of the sliding panel. The elapsed time is capped at the slide's length, so a finished
// slide stays put, and the unsigned subtraction survives a wrap of the clock. A quarter of the way
// into opening, a quarter of the width shows; a quarter into closing, three quarters still do.
int CEditorView::PanelX(uint32_t now) const {
  const uint32_t t = std::min(now - panelChanged_, EDITOR_PANEL_SLIDE_MS);
  const int shown = static_cast<int>(EDITOR_PANEL_WIDTH * t / EDITOR_PANEL_SLIDE_MS);
  const int open = panelTarget_ ? shown : EDITOR_PANEL_WIDTH - shown;
  return EDITOR_SCREEN_WIDTH - open;
}

int CEditorView::PaletteAt(int x, int y, uint32_t now) const {
  const int left = PanelX(now) + 8;
  // Rejecting x left of the buttons has to come before the division: a small negative difference
  // would round to 0 and count as the first column. The same goes for y and the first row.
  if (x < left || y < kPaletteTop) return -1;
  const int col = (x - left) / kButton, row = (y - kPaletteTop) / kButton;
  if (col >= kButtonsPerRow) return -1;
  const int i = row * kButtonsPerRow + col;
  // The last row is not full: 29 tools leave three empty places after index 28, and those give -1
  // as well.
  return i < static_cast<int>(EditorPalette().size()) ? i : -1;
}

std::string CEditorView::ToolName(const SEditorTool& t) const {
  // The tile number and the waypoint's mode and variant are view settings, not part of the tool's
  // value, so the names of those two tools are put together from the current settings.
  switch (t.kind) {
    case ETOOL_PLATFORM: return "ПЛАТФОРМА"_cp1251;
    case ETOOL_TILE: return std::string("ПЛИТКА ВРУЧНУЮ: "_cp1251) + Number(forcedTile);
    case ETOOL_ERASE: return "ЛАСТИК"_cp1251;
    case ETOOL_START: return StartName(t.value);
    case ETOOL_ITEM: return ItemName(t.value);
    case ETOOL_BOMB_SPOT: return "МЕСТО ДЛЯ БОМБ"_cp1251;
    case ETOOL_BONUS_SPOT: return "МЕСТО ДЛЯ БОНУСОВ"_cp1251;
    case ETOOL_WAYPOINT:
      return std::string("ТОЧКА БОССА: "_cp1251) + ModeName(waypointMode) + ", " + "ВАРИАНТ "_cp1251 +
             Number(waypointVariant);
  }
  return std::string();
}

// Applies the current tool to one cell. Frame calls it inside an open stroke, with `first` true
// for the press and false for each further cell of a drag.
void CEditorView::ApplyTool(int col, int row, bool first) {
  const SLevelFile& lv = model_.Level();
  switch (tool.kind) {
    case ETOOL_PLATFORM: model_.PlacePlatform(col, row); break;
    case ETOOL_TILE: model_.ForceTile(col, row, static_cast<uint8_t>(forcedTile)); break;
    case ETOOL_ERASE: model_.EraseTop(col, row); break;
    case ETOOL_START:
      // Where the same start already stands the model is not called, so dragging over it leaves
      // the cell as it is.
      if (lv.Cell(LAYER_STARTS, col, row) != tool.value) model_.PlaceStart(col, row, static_cast<uint8_t>(tool.value));
      break;
    case ETOOL_ITEM: model_.PlaceItem(col, row, static_cast<uint8_t>(tool.value)); break;
    case ETOOL_BOMB_SPOT: model_.PlaceBombSpot(col, row); break;
    case ETOOL_BONUS_SPOT: model_.PlaceBonusSpot(col, row); break;
    case ETOOL_WAYPOINT:
      // One waypoint per click: a drag would number a whole row of them.
      if (first) model_.PlaceWaypoint(col, row, waypointMode, waypointVariant);
      break;
  }
}

EEditorRequest CEditorView::Frame(const SEditorInput& in, uint32_t now) {
  EEditorRequest request = EEditorRequest::None;
  // Presses and releases are found by comparing with the previous frame. The previous state is
  // stored before any early return, so the click that closes the problem list is not seen as a new
  // press on the canvas one frame later.
  const bool leftPress = in.left && !prevLeft_, rightPress = in.right && !prevRight_;
  const bool leftUp = !in.left && prevLeft_, rightUp = !in.right && prevRight_;
  prevLeft_ = in.left;
  prevRight_ = in.right;

  // Keys.
  if (in.ctrl && Pressed(in, 'Z')) {
    // Shift turns undo into redo. The message appears only when the model reports that there was a
    // step to take.
    if (in.shift ? model_.Redo() : model_.Undo()) SetMessage(in.shift ? "ПОВТОРЕНО"_cp1251 : "ОТМЕНЕНО"_cp1251, now);
  }
  if (in.ctrl && Pressed(in, 'Y') && model_.Redo()) SetMessage("ПОВТОРЕНО"_cp1251, now);
  if (in.ctrl && Pressed(in, 'S')) request = EEditorRequest::Save;
  // One request is returned per frame and a later key overrides an earlier one: F5 wins over
  // Ctrl+S, and a granted Escape wins over both.
  if (Pressed(in, VK_F5)) request = EEditorRequest::PlayTest;
  // Escape first closes an open dialog. With unsaved changes it then warns and arms itself for
  // EDITOR_MESSAGE_MS; a second Escape inside that time quits, a later one warns again.
  if (Pressed(in, VK_ESCAPE)) {
    if (propertiesOpen || listOpen)
      propertiesOpen = listOpen = false;
    else if (unsaved && now >= quitArmedUntil_) {
      SetMessage("НЕ СОХРАНЕНО! ESC ЕЩЕ РАЗ - ВЫЙТИ"_cp1251, now, true);
      quitArmedUntil_ = now + EDITOR_MESSAGE_MS;
    } else {
      request = EEditorRequest::Quit;
    }
  }
  // Plain keys are skipped while Ctrl is held, so that a Ctrl shortcut does not also trigger a
  // letter's own action.
  if (!in.ctrl) {
    if (Pressed(in, VK_TAB)) {
      // A reversal mid-slide goes back from where the panel stands.
      const uint32_t t = std::min(now - panelChanged_, EDITOR_PANEL_SLIDE_MS);
      panelTarget_ = !panelTarget_;
      // Backdates the slide so that the remaining part counts as already done. Opened for a
      // quarter of the time, the panel is a quarter out; the closing slide then starts three
      // quarters through, which leaves the same quarter showing.
      panelChanged_ = now - (EDITOR_PANEL_SLIDE_MS - t);
      panelOpen = panelTarget_;
    }
    if (Pressed(in, 'G')) grid = !grid;
    if (Pressed(in, 'R')) reachTint = !reachTint;
    if (Pressed(in, 'L')) {
      listOpen = !listOpen;
      propertiesOpen = false;
    }
    if (Pressed(in, 'P')) {
      propertiesOpen = !propertiesOpen;
      listOpen = false;
    }
    // Switches between 1 and 2; the stop mode, 0, cannot be reached from here. The variant on the
    // next key runs 0 to 3, which is what its two bits in the waypoint byte can hold.
    if (Pressed(in, 'M')) waypointMode = waypointMode % 2 + 1;
    if (Pressed(in, 'V')) waypointVariant = (waypointVariant + 1) % 4;
    const std::vector<SEditorTool>& palette = EditorPalette();
    int index = static_cast<int>(std::find(palette.begin(), palette.end(), tool) - palette.begin());
    if (Pressed(in, VK_BRACKET_RIGHT)) tool = palette[(index + 1) % palette.size()];
    // The palette size is added before subtracting so that the unsigned sum does not fall below
    // zero: from index 0 it gives 0 + 29 - 1 = 28, the last tool.
    if (Pressed(in, VK_BRACKET_LEFT)) tool = palette[(index + palette.size() - 1) % palette.size()];
    // The digits pick the first nine palette entries: 1 to 3 are platform, tile and eraser, 4 to 9
    // are starts 1 to 6.
    for (uint32_t d = 1; d <= 9; ++d)
      if (Pressed(in, '0' + d)) tool = palette[d - 1];
    // The keys step through 1 to 255, past the tiles that have pictures, while clicks on the
    // palette button wrap at LEVEL_TILE_PICTURES. Both skip 0, which stands for an empty cell in
    // the platform layer.
    if (Pressed(in, VK_PLUS)) forcedTile = forcedTile % 255 + 1;
    if (Pressed(in, VK_MINUS)) forcedTile = forcedTile > 1 ? forcedTile - 1 : 255;
  }

  // The mouse.
  const int mx = in.mouseX, my = in.mouseY;
  // Cleared every frame, so no cell is marked while a dialog is open or the cursor is over the
  // panel.
  hoverCol = hoverRow = -1;
  // An open dialog takes the mouse for itself: the early returns keep clicks from reaching the
  // palette and the level beneath it.
  if (propertiesOpen) {
    if (leftPress || rightPress) {
      for (const SWidget& w : PropertyWidgets())
        if (mx >= w.x && mx < w.x + w.w && my >= w.y && my < w.y + w.h) PropertyClick(w.id, leftPress ? 1 : -1);
    }
    return request;
  }
  if (listOpen) {
    if (leftPress || rightPress) listOpen = false;
    return request;
  }
  // A stroke in progress switches the panel off for the mouse, so a drag begun on the canvas goes
  // on painting the cells under the panel instead of picking tools.
  const bool overPanel = mx >= PanelX(now) && my >= kPanelTop && !stroke_;
  if (overPanel && (leftPress || rightPress)) {
    const int i = PaletteAt(mx, my, now);
    if (i >= 0) {
      const SEditorTool& picked = EditorPalette()[i];
      // Clicking the button of the tool already in hand changes its setting. For the tile tool,
      // left goes to the next picture and right to the previous one; for the waypoint tool, left
      // changes the mode and right the variant. The first click on another tool just selects it.
      if (picked.kind == ETOOL_TILE && tool.kind == ETOOL_TILE)
        forcedTile = leftPress ? forcedTile % LEVEL_TILE_PICTURES + 1 : (forcedTile > 1 ? forcedTile - 1 : LEVEL_TILE_PICTURES);
      else if (picked.kind == ETOOL_WAYPOINT && tool.kind == ETOOL_WAYPOINT && leftPress)
        waypointMode = waypointMode % 2 + 1;
      else if (picked.kind == ETOOL_WAYPOINT && tool.kind == ETOOL_WAYPOINT)
        waypointVariant = (waypointVariant + 1) % 4;
      tool = picked;
    }
  }
  const bool overCanvas = !overPanel && mx >= 0 && my >= 0 && mx < EDITOR_SCREEN_WIDTH && my < EDITOR_SCREEN_HEIGHT;
  // Clamped because a stroke may leave the screen: its edits then land on the nearest edge cell
  // instead of outside the grid.
  const int col = std::clamp(mx / kCell, 0, LEVEL_COLS - 1), row = std::clamp(my / kCell, 0, LEVEL_ROWS - 1);
  if (overCanvas || stroke_) {
    hoverCol = col;
    hoverRow = row;
  }
  if (overCanvas && (leftPress || rightPress) && !stroke_) {
    // Every edit made with the mouse on the canvas falls between BeginStroke and the EndStroke
    // below. Keep the pair matched when adding a way out of this code.
    model_.BeginStroke();
    stroke_ = true;
    lastCol_ = col;
    lastRow_ = row;
    const uint8_t start = model_.Level().Cell(LAYER_STARTS, col, row);
    // A left press on a walker grabs its patrol whatever tool is in hand, and the tool is not
    // applied. The exceptions are the eraser, which removes the walker, and a start tool of
    // another kind, which replaces it.
    patrolDrag_ = leftPress && IsWalker(start) && tool.kind != ETOOL_ERASE &&
                  !(tool.kind == ETOOL_START && tool.value != start);
    patrolCol_ = col;
    patrolRow_ = row;
    if (patrolDrag_) {
      // A click on a walker without a drag keeps its patrol.
    } else if (leftPress) {
      ApplyTool(col, row, true);
    } else {
      model_.EraseTop(col, row);
    }
  } else if (stroke_ && (in.left || in.right) && (col != lastCol_ || row != lastRow_)) {
    // Reached only when the cursor has entered another cell, so holding the button still does not
    // repeat an edit.
    lastCol_ = col;
    lastRow_ = row;
    if (patrolDrag_)
      model_.SetPatrolEnd(patrolCol_, patrolRow_, col);
    else if (in.left)
      ApplyTool(col, row, false);
    else
      model_.EraseTop(col, row);
  }
  // Ends the stroke once neither button is down; letting go of one while the other is held carries
  // on. The last test needs no release edge, which matters when a dialog was opened in mid-stroke:
  // the release passes during the early returns above, and the stroke is closed in the first frame
  // after the dialog.
  if (stroke_ && ((leftUp && !in.right) || (rightUp && !in.left) || (!in.left && !in.right))) {
    model_.EndStroke();
    stroke_ = false;
    patrolDrag_ = false;
  }
  return request;
}

std::vector<CEditorView::SWidget> CEditorView::PropertyWidgets() const {
  // The order is fixed: four value rows, five bomb kinds, ten bonus kinds. DrawProperties finds
  // the groups by index 0, 4 and 9. From kPropY = 44 the rows stand at y = 92, 128, 164 and 200,
  // the bombs at 268 and the bonuses at 352.
  std::vector<SWidget> w;
  int y = kPropY + 48;
  w.push_back({kPropValueX, y, 200, kPropRow, PROP_THEME});
  y += kPropRow;
  w.push_back({kPropValueX, y, 200, kPropRow, PROP_TYPE});
  y += kPropRow;
  w.push_back({kPropValueX, y, 200, kPropRow, PROP_BOSS});
  y += kPropRow;
  w.push_back({kPropValueX, y, 200, kPropRow, PROP_MAX_BOMBS});
  y += kPropRow + 8;
  for (int k = 0; k < 5; ++k) w.push_back({kPropX + 20 + k * 40, y + 24, 38, 40, PROP_BOMB_KIND + k});
  y += 84;
  for (int k = 0; k < 10; ++k) w.push_back({kPropX + 20 + k * 40, y + 24, 38, 40, PROP_BONUS_KIND + k});
  return w;
}

void CEditorView::PropertyClick(int id, int step) {
  const SLevelFile& lv = model_.Level();
  // Steps by one and wraps at either end: with a range of 1 to 5, 5 goes up to 1 and 1 goes down
  // to 5.
  auto cycle = [&](int v, int lo, int hi) { return v + step > hi ? lo : v + step < lo ? hi : v + step; };
  if (id == PROP_THEME) {
    model_.SetTheme(static_cast<uint8_t>(cycle(lv.theme, 1, 5)));
    // The tile tool keeps its tile's role in the new world.
    int theme = 0, role = 0;
    // The level is read again here for its new theme. A tile that RoleOfTile does not recognise
    // keeps its number.
    if (RoleOfTile(forcedTile, theme, role)) forcedTile = TileOf(model_.Level().theme, role);
  }
  if (id == PROP_TYPE) model_.SetLevelType(static_cast<uint8_t>(cycle(lv.levelType, 1, 3)));
  if (id == PROP_BOSS) model_.SetBossNumber(static_cast<uint8_t>(cycle(lv.bossNumber, 0, 5)));
  if (id == PROP_MAX_BOMBS) model_.SetMaxBombs(static_cast<uint8_t>(cycle(lv.maxBombs, 0, 9)));
  // Kinds are switches, so a left and a right click both flip them and the step is ignored.
  if (id >= PROP_BOMB_KIND && id < PROP_BOMB_KIND + 5)
    model_.SetBombKind(id - PROP_BOMB_KIND, !lv.bombKindOn[id - PROP_BOMB_KIND]);
  if (id >= PROP_BONUS_KIND && id < PROP_BONUS_KIND + 10)
    model_.SetBonusKind(id - PROP_BONUS_KIND, !lv.bonusKindOn[id - PROP_BONUS_KIND]);
}

// ---- drawing -------------------------------------------------------------

void CEditorView::DrawBase() {
  const SLevelFile& lv = model_.Level();
  // Composes again only when something changed. The byte comparison catches a level that differs
  // under the same revision number; a mismatch in padding bytes would merely cost one extra
  // composition. It relies on the level holding its cells inside the struct, not behind pointers.
  if (baseRevision_ == model_.Revision() && std::memcmp(&baseLevel_, &lv, sizeof lv) == 0) return;
  baseRevision_ = model_.Revision();
  baseLevel_ = lv;
  const CImage* theme = art_ ? art_->Background(lv.theme) : nullptr;
  // Without a backdrop picture a plain colour is laid down first, so the old contents of the image
  // do not show through. Without any art this colour is all there is.
  if (!theme || !theme->pixels) FillRect(base_, 0, 0, base_.width, base_.height, EditorRgb(40, 44, 60));
  if (!art_) return;
  const CEditorArt* art = art_;
  ComposeLevelBackground(
      base_, theme, lv.layers[LAYER_PLATFORMS], [art](int t) { return art->Tile(t); },
      [art](int t) { return art->TileMask(t); });
}

// Draws a tool at any size, for the palette buttons and for the ghost under the cursor. Without
// art, tools that are just a picture leave nothing, while frames, discs and the eraser's cross
// still appear.
void CEditorView::DrawToolIcon(CImage& f, const SEditorTool& t, int x, int y, int size) {
  const int cx = x + size / 2, bottom = y + size;
  const int theme = std::clamp<int>(model_.Level().theme, 1, 5);
  switch (t.kind) {
    case ETOOL_PLATFORM:
      if (art_) DrawPicture(f, art_->Tile(TileOf(theme, TILE_SINGLE)), art_->TileMask(TileOf(theme, TILE_SINGLE)), x, y, size, size);
      break;
    case ETOOL_TILE:
      // A number beyond the available pictures has no image to show, so only the orange corner
      // marks the tool.
      if (art_ && forcedTile <= LEVEL_TILE_PICTURES) DrawPicture(f, art_->Tile(forcedTile), art_->TileMask(forcedTile), x, y, size, size);
      FillRect(f, x, y, 12, 12, kOrange, 230);
      break;
    case ETOOL_ERASE:
      DrawLine(f, x + 7, y + 7, x + size - 8, y + size - 8, kRed, 4);
      DrawLine(f, x + size - 8, y + 7, x + 7, y + size - 8, kRed, 4);
      break;
    case ETOOL_START:
      if (art_) DrawIcon(f, art_->Start(t.value), cx, bottom, size, size);
      break;
    case ETOOL_ITEM:
      if (art_) DrawIcon(f, art_->Item(t.value), cx, bottom, size, size);
      break;
    case ETOOL_BOMB_SPOT:
      FrameRect(f, x + 2, y + 2, size - 4, size - 4, kRed, 2, 220);
      if (art_) DrawIcon(f, art_->Item(1), cx, bottom - 5, size - 12, size - 12, 150);
      break;
    case ETOOL_BONUS_SPOT:
      FrameRect(f, x + 2, y + 2, size - 4, size - 4, kGold, 2, 220);
      if (art_) DrawIcon(f, art_->Item(15), cx, bottom - 5, size - 12, size - 12, 150);
      break;
    case ETOOL_WAYPOINT:
      FillDisc(f, cx, y + size / 2 - 2, size / 2 - 6, ModeColour(waypointMode), 230);
      // Centres the pips under the disc: variant 3 puts them at -6, 0 and +6 from the middle,
      // variant 1 at the middle itself.
      for (int v = 0; v < waypointVariant; ++v) FillDisc(f, cx - (waypointVariant - 1) * 3 + v * 6, y + size - 3, 2, kWhite, 255);
      break;
  }
}

void CEditorView::DrawCanvas(CImage& f) {
  const SLevelFile& lv = model_.Level();
  DrawBase();
  // Copies the whole image in one go, so the frame must have the same pixel format and pitch as
  // base_ and at least its height.
  std::memcpy(f.pixels, base_.pixels, static_cast<size_t>(base_.pitch) * base_.height);
  if (reachTint) {
    const auto& reach = model_.Reach();
    // Where the hero gets to shows green, the rest of the air dims.
    for (int i = 0; i < LEVEL_CELLS; ++i) {
      const int x = (i % LEVEL_COLS) * kCell, y = (i / LEVEL_COLS) * kCell;
      if (reach[i])
        FillRect(f, x, y, kCell, kCell, EditorRgb(40, 230, 90), 120);
      else if (!lv.layers[LAYER_PLATFORMS][i])
        FillRect(f, x, y, kCell, kCell, kInk, 110);
    }
  }
  if (grid) {
    for (int c = 1; c < LEVEL_COLS; ++c) FillRect(f, c * kCell, 0, 1, EDITOR_SCREEN_HEIGHT, kInk, 70);
    for (int r = 1; r < LEVEL_ROWS; ++r) FillRect(f, 0, r * kCell, EDITOR_SCREEN_WIDTH, 1, kInk, 70);
    // Tiles forced by hand carry a corner mark while the grid shows.
    for (int r = 0; r < LEVEL_ROWS; ++r)
      for (int c = 0; c < LEVEL_COLS; ++c)
        if (model_.IsForced(c, r))
          for (int k = 0; k < 7; ++k) FillRect(f, c * kCell + 1, r * kCell + 1 + k, 7 - k, 1, kOrange, 230);
  }
  // From here on, later passes cover earlier ones: spots, boss, path, items, patrols, starts, then
  // problem marks and the cursor.
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      const int x = c * kCell, y = r * kCell;
      if (lv.Cell(LAYER_BOMB_SPOTS, c, r)) {
        FrameRect(f, x + 3, y + 3, kCell - 6, kCell - 6, kRed, 2, 200);
        if (art_) DrawIcon(f, art_->Item(1), x + 16, y + 27, 20, 20, 110);
      }
      if (lv.Cell(LAYER_BONUS_SPOTS, c, r)) {
        FrameRect(f, x + 6, y + 6, kCell - 12, kCell - 12, kGold, 2, 200);
        // On a cell with both kinds of spot the frames nest, but only the bomb icon is drawn, as
        // the two would overlap.
        if (art_ && !lv.Cell(LAYER_BOMB_SPOTS, c, r)) DrawIcon(f, art_->Item(15), x + 16, y + 25, 16, 16, 110);
      }
    }
  // The boss where it starts: over its first waypoint (its box three cells
  // wide and high from there), or where a boss without a path stands.
  if (lv.levelType == 3 && art_ && !art_->Boss(lv.bossNumber).Empty()) {
    // 16 is above any order four bits can hold, so the first waypoint found replaces it. Among
    // equal orders the first cell in row order wins.
    int bx = 352, by = 224, lowest = 16;
    for (int i = 0; i < LEVEL_CELLS; ++i) {
      const int w = lv.layers[LAYER_BOSS_PATH][i];
      if (w && (w & 15) < lowest) {
        lowest = w & 15;
        bx = (i % LEVEL_COLS) * kCell;
        by = (i / LEVEL_COLS) * kCell;
      }
    }
    DrawIcon(f, art_->Boss(lv.bossNumber), bx + 48, by + 96, 96, 96, 200);
  }
  // The boss's path: each waypoint joined to those of the next order.
  for (int a = 0; a < LEVEL_CELLS; ++a) {
    const int oa = lv.layers[LAYER_BOSS_PATH][a] & 15;
    if (!lv.layers[LAYER_BOSS_PATH][a]) continue;
    // Several waypoints may share an order, and each is joined to all of the next: orders 1, 2, 2,
    // 3 give four lines. A gap in the numbering leaves the path broken there.
    for (int b = 0; b < LEVEL_CELLS; ++b)
      if (lv.layers[LAYER_BOSS_PATH][b] && (lv.layers[LAYER_BOSS_PATH][b] & 15) == oa + 1)
        DrawLine(f, (a % LEVEL_COLS) * kCell + 16, (a / LEVEL_COLS) * kCell + 16, (b % LEVEL_COLS) * kCell + 16,
                 (b / LEVEL_COLS) * kCell + 16, kWhite, 2);
  }
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      // A waypoint is packed into one byte: order in the low four bits, variant in the next two,
      // mode in the top two. 0x93 is mode 2, variant 1, order 3. A zero byte means no waypoint.
      const uint8_t w = lv.Cell(LAYER_BOSS_PATH, c, r);
      if (!w) continue;
      const int x = c * kCell, y = r * kCell;
      FillDisc(f, x + 16, y + 16, 12, kInk, 200);
      FillDisc(f, x + 16, y + 16, 10, ModeColour(w >> 6), 240);
      // The variant as pips under the disc.
      const int variant = (w >> 4) & 3;
      for (int v = 0; v < variant; ++v) {
        FillDisc(f, x + 16 - (variant - 1) * 4 + v * 8, y + 29, 3, kInk, 255);
        FillDisc(f, x + 16 - (variant - 1) * 4 + v * 8, y + 29, 2, kWhite, 255);
      }
      if (art_) {
        const std::string n = Number(w & 15);
        DrawText(f, art_->Font(), x + 16 - TextWidth(art_->Font(), n.c_str()) / 2, y + 6, n.c_str());
      }
    }
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      const uint8_t item = lv.Cell(LAYER_ITEMS, c, r);
      if (item && art_) DrawIcon(f, art_->Item(item), c * kCell + 16, r * kCell + 32, 40, 40);
    }
  // Patrols: a line at the walker's feet to the end of its walk.
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      if (!IsWalker(lv.Cell(LAYER_STARTS, c, r))) continue;
      // The patrol layer holds a length in cells, not a column: 4 on a walker in column 3 ends the
      // walk in column 7. A length of 0 leaves just the end mark at the walker itself.
      const int end = c + lv.Cell(LAYER_PATROL, c, r);
      const int y = r * kCell + 29;
      FillRect(f, c * kCell + 16, y, (end - c) * kCell + 1, 3, kGold, 230);
      FillRect(f, end * kCell + 14, y - 8, 5, 14, kGold, 230);
    }
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLS; ++c) {
      const uint8_t s = lv.Cell(LAYER_STARTS, c, r);
      if (s >= 1 && s <= 8 && art_) DrawIcon(f, art_->Start(s), c * kCell + 16, r * kCell + 32, 64, 64);
    }
  // Problems: a red frame and a corner flag on every cell that has one.
  for (const SLevelProblem& p : model_.Problems()) {
    // Problems that belong to no cell are passed over here; they still count in the status line
    // and appear in the list.
    if (!CEditorModel::InGrid(p.col, p.row)) continue;
    const int x = p.col * kCell, y = p.row * kCell;
    FrameRect(f, x, y, kCell, kCell, kRed, 2, 235);
    for (int k = 0; k < 11; ++k) FillRect(f, x + kCell - 11 + k, y + 2, 11 - k, 1, kRed, 255);
    FillRect(f, x + kCell - 5, y + 3, 2, 4, kWhite);
  }
  if (CEditorModel::InGrid(hoverCol, hoverRow)) {
    const int x = hoverCol * kCell, y = hoverRow * kCell;
    // No ghost over a cell whose problems are shown: it would hide them.
    if (!stroke_ && tool.kind != ETOOL_ERASE && model_.ProblemsAt(hoverCol, hoverRow).empty()) {
      // The icon is drawn onto a copy of the cell and the copy is blended back. Pixels the icon
      // leaves alone blend with themselves and stay unchanged, so no mask is needed.
      CImage ghost;
      ghost.Create(kCell, kCell, IMG_FORMAT_RGB565);
      // The tool's picture under the cursor, faint.
      for (int yy = 0; yy < kCell; ++yy) std::memcpy(ghost.Row16(yy), f.Row16(y + yy) + x, kCell * 2);
      DrawToolIcon(ghost, tool, 0, 0, kCell);
      for (int yy = 0; yy < kCell; ++yy)
        for (int xx = 0; xx < kCell; ++xx) f.Row16(y + yy)[x + xx] = BlendPixel(f.Row16(y + yy)[x + xx], ghost.Row16(yy)[xx], 150);
    }
    FrameRect(f, x, y, kCell, kCell, kWhite, 1, 230);
  }
}

void CEditorView::DrawPalette(CImage& f, uint32_t now) {
  const int px = PanelX(now);
  if (px >= EDITOR_SCREEN_WIDTH) return;
  FillRect(f, px, kPanelTop, EDITOR_PANEL_WIDTH, EDITOR_SCREEN_HEIGHT - kPanelTop, kInk, 215);
  FillRect(f, px, kPanelTop, 2, EDITOR_SCREEN_HEIGHT - kPanelTop, kGold, 200);
  if (art_) DrawText(f, art_->Highlight(), px + 14, kPanelTop + 8, "ПАЛИТРА"_cp1251);
  const std::vector<SEditorTool>& palette = EditorPalette();
  for (size_t i = 0; i < palette.size(); ++i) {
    const int x = px + 8 + static_cast<int>(i % kButtonsPerRow) * kButton;
    const int y = kPaletteTop + static_cast<int>(i / kButtonsPerRow) * kButton;
    const bool chosen = palette[i] == tool;
    FillRect(f, x, y, kButton - 2, kButton - 2, chosen ? EditorRgb(80, 90, 140) : EditorRgb(48, 54, 80), 230);
    DrawToolIcon(f, palette[i], x + 2, y + 2, kButton - 6);
    if (chosen) FrameRect(f, x, y, kButton - 2, kButton - 2, kGold, 2);
  }
  if (!art_) return;
  static const char* const keys[] = {"F5 ИГРАТЬ"_cp1251, "P СВОЙСТВА"_cp1251, "R ОХВАТ"_cp1251, "L ОШИБКИ"_cp1251,
                                     "G СЕТКА"_cp1251};
  // Starts below the eight rows that the 29 tools take up. A palette of more than 32 tools would
  // run into these hints.
  int y = kPaletteTop + 8 * kButton + 6;
  for (const char* k : keys) {
    DrawText(f, art_->Font(), px + 12, y, k, EDITOR_PANEL_WIDTH - 16);
    y += 20;
  }
}

void CEditorView::DrawStatus(CImage& f, uint32_t now) {
  const int y = 0;
  FillRect(f, 0, y, EDITOR_SCREEN_WIDTH, EDITOR_STATUS_HEIGHT, kInk, 215);
  FillRect(f, 0, y + EDITOR_STATUS_HEIGHT - 1, EDITOR_SCREEN_WIDTH, 1, kGold, 200);
  if (!art_) return;
  const std::vector<SLevelProblem>& problems = model_.Problems();
  std::string right = problems.empty() ? std::string("ИГРАБЕЛЕН"_cp1251)
                                       : std::string("ОШИБОК: "_cp1251) + Number(static_cast<int>(problems.size()));
  CFont* rightFont = problems.empty() ? art_->Font() : art_->Highlight();
  const int rw = TextWidth(rightFont, right.c_str());
  DrawText(f, rightFont, EDITOR_SCREEN_WIDTH - rw - 10, y + 3, right.c_str());
  // A message hides the tool's name until its time is up; the name then returns without further
  // action.
  const bool message = now < messageUntil_ && !message_.empty();
  const std::string left = message ? message_ : ToolName(tool);
  DrawText(f, message && messageWarning_ ? art_->Highlight() : art_->Font(), 10, y + 3, left.c_str(),
           EDITOR_SCREEN_WIDTH - rw - 30);
  // The problems of the cell under the cursor, above the status line.
  std::string here;
  if (CEditorModel::InGrid(hoverCol, hoverRow))
    for (const SLevelProblem& p : model_.Problems())
      if (p.col == hoverCol && p.row == hoverRow) here += (here.empty() ? "" : "; ") + ProblemTextRu(p);
  if (here.empty() || propertiesOpen || listOpen) return;
  // Ends short of the panel's current edge, so the box narrows and its text wraps again as the
  // panel slides in.
  const int width = PanelX(now) - 20;
  std::vector<std::string> lines = WrapText(art_->Highlight(), here, width - 16);
  // At most four lines are shown here; the full texts are in the problem list.
  if (lines.size() > 4) lines.resize(4);
  const int h = static_cast<int>(lines.size()) * 21 + 8;
  // The box goes to the half of the screen away from the cursor, so it does not cover the cell it
  // describes: under the status line for a cell in the lower half, at the bottom edge otherwise.
  const int top = hoverRow * kCell > EDITOR_SCREEN_HEIGHT / 2 ? EDITOR_STATUS_HEIGHT + 4 : EDITOR_SCREEN_HEIGHT - h - 4;
  FillRect(f, 8, top, width, h, kInk, 225);
  FrameRect(f, 8, top, width, h, kRed, 1);
  for (size_t i = 0; i < lines.size(); ++i) DrawText(f, art_->Highlight(), 16, top + 4 + static_cast<int>(i) * 21, lines[i].c_str());
}

void CEditorView::DrawProperties(CImage& f) {
  const SLevelFile& lv = model_.Level();
  FillRect(f, 0, 0, EDITOR_SCREEN_WIDTH, EDITOR_SCREEN_HEIGHT, kInk, 110);
  FillRect(f, kPropX, kPropY, kPropW, kPropH, kInk, 235);
  FrameRect(f, kPropX, kPropY, kPropW, kPropH, kGold, 2);
  if (!art_) return;
  DrawText(f, art_->Highlight(), kPropX + 20, kPropY + 12, "СВОЙСТВА УРОВНЯ"_cp1251);
  // The values and labels follow the order of the first four widgets, since the loop below pairs
  // them by index.
  const std::string values[4] = {Number(lv.theme), TypeName(lv.levelType), Number(lv.bossNumber), Number(lv.maxBombs)};
  const char* labels[4] = {"МИР"_cp1251, "ТИП"_cp1251, "БОСС"_cp1251, "БОМБ НА ПОЛЕ"_cp1251};
  std::vector<SWidget> widgets = PropertyWidgets();
  for (int i = 0; i < 4; ++i) {
    const SWidget& w = widgets[i];
    DrawText(f, art_->Font(), kPropX + 20, w.y + 8, labels[i]);
    FillRect(f, w.x, w.y + 3, w.w, w.h - 6, EditorRgb(60, 68, 100), 230);
    DrawText(f, art_->Font(), w.x + 10, w.y + 8, ("< "_cp1251 + values[i] + " >").c_str());
  }
  DrawText(f, art_->Font(), kPropX + 20, widgets[4].y - 22, "ВИДЫ БОМБ"_cp1251);
  DrawText(f, art_->Font(), kPropX + 20, widgets[9].y - 22, "ВИДЫ БОНУСОВ"_cp1251);
  for (size_t i = 4; i < widgets.size(); ++i) {
    const SWidget& w = widgets[i];
    const bool bomb = w.id < PROP_BONUS_KIND;
    const int k = w.id - (bomb ? PROP_BOMB_KIND : PROP_BONUS_KIND);
    const bool on = bomb ? lv.bombKindOn[k] : lv.bonusKindOn[k];
    FillRect(f, w.x, w.y, w.w, w.h, on ? EditorRgb(70, 90, 140) : EditorRgb(40, 44, 60), 230);
    if (on) FrameRect(f, w.x, w.y, w.w, w.h, kGold, 2);
    // Turns a kind index into an item code: bombs begin at 1 and bonuses at 6, so bonus kind 9
    // shows item 15. Kinds that are switched off are drawn faint.
    DrawIcon(f, art_->Item(bomb ? 1 + k : 6 + k), w.x + w.w / 2, w.y + w.h - 4, 32, 32, on ? 255 : 70);
  }
  DrawText(f, art_->Font(), kPropX + 20, kPropY + kPropH - 34, "ЩЕЛЧОК +1, ПРАВЫЙ -1, ESC ВЫХОД"_cp1251, kPropW - 40);
}

void CEditorView::DrawList(CImage& f) {
  FillRect(f, 0, 0, EDITOR_SCREEN_WIDTH, EDITOR_SCREEN_HEIGHT, kInk, 110);
  FillRect(f, 20, 40, EDITOR_SCREEN_WIDTH - 40, EDITOR_SCREEN_HEIGHT - 60, kInk, 235);
  FrameRect(f, 20, 40, EDITOR_SCREEN_WIDTH - 40, EDITOR_SCREEN_HEIGHT - 60, kRed, 2);
  if (!art_) return;
  const std::vector<SLevelProblem>& problems = model_.Problems();
  // The joined string is a temporary that lives until the end of this statement, long enough for
  // the call to read its characters.
  DrawText(f, art_->Highlight(), 36, 50,
           problems.empty() ? "ОШИБОК НЕТ: УРОВЕНЬ ИГРАБЕЛЕН"_cp1251
                            : (std::string("ОШИБКИ УРОВНЯ: "_cp1251) + Number(static_cast<int>(problems.size()))).c_str());
  int y = 82;
  for (const SLevelProblem& p : problems) {
    std::vector<std::string> lines = WrapText(art_->Font(), FormatProblemRu(p), EDITOR_SCREEN_WIDTH - 84);
    // The list does not scroll. A problem that would not fit whole is replaced by dots and ends
    // the list, while the heading still gives the full count.
    if (y + 21 * static_cast<int>(lines.size()) > EDITOR_SCREEN_HEIGHT - 30) {
      DrawText(f, art_->Font(), 36, y, "...");
      break;
    }
    // Continuation lines are indented, 60 against 36, so that each problem's beginning stands out.
    for (size_t i = 0; i < lines.size(); ++i, y += 21)
      DrawText(f, art_->Font(), i ? 60 : 36, y, lines[i].c_str(), EDITOR_SCREEN_WIDTH - 84);
    y += 6;
  }
}

void CEditorView::Draw(CImage& frame, uint32_t now) {
  // Painted from back to front: the canvas overwrites the whole frame, and the dialogs come last
  // because they darken everything drawn before them.
  DrawCanvas(frame);
  DrawPalette(frame, now);
  DrawStatus(frame, now);
  if (propertiesOpen) DrawProperties(frame);
  if (listOpen) DrawList(frame);
}
