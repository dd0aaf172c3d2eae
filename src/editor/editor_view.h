// The level editor's screen: the level on its own background as the canvas,
// the palette panel that slides in from the right, the status line, the
// properties page and the problem list, and what the mouse and the keys do
// to the model. Input comes in as a plain snapshot per frame, so sessions
// can be driven without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_art.h"
#include "editor/editor_model.h"
#include "graphics/image.h"

enum EEditorTool : int {
  ETOOL_PLATFORM,
  ETOOL_TILE,   // a tile picture forced by hand
  ETOOL_ERASE,
  ETOOL_START,  // value: the kind 1..8
  ETOOL_ITEM,   // value: the code 1..15
  ETOOL_BOMB_SPOT,
  ETOOL_BONUS_SPOT,
  ETOOL_WAYPOINT,
};

struct SEditorTool {
  EEditorTool kind = ETOOL_PLATFORM;
  int value = 0;
  bool operator==(const SEditorTool&) const = default;
};
// The palette, in its order on the panel.
const std::vector<SEditorTool>& EditorPalette();
// The centre of a palette button while the panel is open.
void EditorPaletteButtonCentre(int index, int& x, int& y);

// One frame of input: the cursor in 640x480 pixels, the buttons held, the
// virtual keys pressed since the last frame.
struct SEditorInput {
  int mouseX = 0, mouseY = 0;
  bool left = false, right = false;
  bool ctrl = false, shift = false;
  std::vector<uint32_t> pressed;
};

// What the session must do after a frame.
enum class EEditorRequest { None, Save, PlayTest, Quit };

constexpr int EDITOR_SCREEN_WIDTH = 640;
constexpr int EDITOR_SCREEN_HEIGHT = 480;
constexpr int EDITOR_PANEL_WIDTH = 168;
constexpr int EDITOR_STATUS_HEIGHT = 26;
constexpr uint32_t EDITOR_PANEL_SLIDE_MS = 160;
constexpr uint32_t EDITOR_MESSAGE_MS = 4000;

class CEditorView {
public:
  CEditorView(CEditorModel& model, const CEditorArt* art);

  EEditorRequest Frame(const SEditorInput& input, uint32_t now);
  // The whole screen as it stands.
  void Draw(CImage& frame, uint32_t now);
  // A line in the status bar for a while (Windows-1251).
  void SetMessage(const std::string& text, uint32_t now, bool warning = false);
  // The background and tiles are drawn again (after a play-test, which may
  // trade the world pictures).
  void Invalidate() { baseRevision_ = ~0u; }

  // State, public for the session and the tests.
  SEditorTool tool;
  int forcedTile = 1;   // the tile the tile tool forces
  int waypointMode = 1, waypointVariant = 1;
  bool panelOpen = true, grid = true, reachTint = false, propertiesOpen = false, listOpen = false;
  int hoverCol = -1, hoverRow = -1;
  // The level differs from the file (the session sets it): Escape then asks twice.
  bool unsaved = false;

  // The panel's left edge at a time (it slides).
  int PanelX(uint32_t now) const;
  // The palette entry under a point, -1 for none.
  int PaletteAt(int x, int y, uint32_t now) const;
  std::string ToolName(const SEditorTool& t) const;

private:
  struct SWidget {
    int x, y, w, h;
    int id;  // property widget ids
  };
  std::vector<SWidget> PropertyWidgets() const;
  void PropertyClick(int id, int step);
  void ApplyTool(int col, int row, bool first);
  void DrawBase();
  void DrawCanvas(CImage& frame);
  void DrawPalette(CImage& frame, uint32_t now);
  void DrawToolIcon(CImage& frame, const SEditorTool& t, int x, int y, int size);
  void DrawStatus(CImage& frame, uint32_t now);
  void DrawProperties(CImage& frame);
  void DrawList(CImage& frame);

  CEditorModel& model_;
  const CEditorArt* art_;
  CImage base_;
  uint32_t baseRevision_ = ~0u;
  SLevelFile baseLevel_;
  bool prevLeft_ = false, prevRight_ = false;
  int lastCol_ = -1, lastRow_ = -1;
  bool patrolDrag_ = false;
  int patrolCol_ = -1, patrolRow_ = -1;
  bool stroke_ = false;
  bool panelTarget_ = true;
  uint32_t panelChanged_ = 0;
  std::string message_;
  bool messageWarning_ = false;
  uint32_t messageUntil_ = 0;
  uint32_t quitArmedUntil_ = 0;
};
