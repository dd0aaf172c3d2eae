// The level editor's model: the level being edited, which platform cells
// carry a tile forced by hand (every other solid cell is autotiled), an
// unlimited undo history of whole edits, and the checker's verdict on the
// level as it stands after every change. No drawing and no input here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "level_check/level_rules.h"

// Waypoint byte: mode in the top two bits, variant in the next two, order in
// the low four.
constexpr uint8_t WaypointByte(int mode, int variant, int order) {
  return static_cast<uint8_t>(((mode & 3) << 6) | ((variant & 3) << 4) | (order & 15));
}
constexpr int WAYPOINT_ORDERS = 15;

// The level a new file starts as: the first world, a normal level, two bombs
// of the first kind.
SLevelFile NewEditorLevel();

class CEditorModel {
public:
  explicit CEditorModel(SLevelCheckOptions options = SLevelCheckOptions());

  // Starts over on a level, with an empty history. A solid cell whose tile is
  // not the one the rule picks counts as forced, so loading and saving keeps
  // every byte.
  void Load(const SLevelFile& level);
  const SLevelFile& Level() const { return level_; }
  bool IsForced(int col, int row) const { return forced_[Index(col, row)] != 0; }

  // Edits. Outside a stroke each one that changes something is one undo step;
  // inside a stroke (a drag) everything until EndStroke is one.
  void BeginStroke();
  void EndStroke();
  bool InStroke() const { return strokeDepth_ > 0; }

  // A platform cell, its tile picked from its neighbours (they are picked
  // again too).
  bool PlacePlatform(int col, int row);
  // A tile picture 1 to 255 forced by hand (a value above 59 is a solid
  // drawn as nothing).
  bool ForceTile(int col, int row, uint8_t tile);
  bool ErasePlatform(int col, int row);
  // A start: the hero (one per level: it moves), a monster kind 2 to 8. A
  // passive walker gets the patrol to the end of its platform.
  bool PlaceStart(int col, int row, uint8_t kind);
  // The patrol of the walker in (col, row) to end in column endCol, kept on
  // the platform under it and in column 18 at the latest.
  bool SetPatrolEnd(int col, int row, int endCol);
  bool PlaceItem(int col, int row, uint8_t code);
  bool PlaceBombSpot(int col, int row);
  bool PlaceBonusSpot(int col, int row);
  // A boss waypoint; order 0 places it after the highest order so far.
  bool PlaceWaypoint(int col, int row, int mode, int variant, int order = 0);
  // Takes away what lies on top in the cell: a start (with its patrol), an
  // item, a waypoint, a bonus spot, a bomb spot, then the platform.
  bool EraseTop(int col, int row);
  // Everything in the cell, every layer.
  bool EraseCell(int col, int row);

  // The header. A theme change re-tiles the platforms in that world's family
  // (a forced tile keeps its role).
  bool SetTheme(uint8_t theme);
  bool SetLevelType(uint8_t type);
  bool SetBossNumber(uint8_t boss);
  bool SetMaxBombs(uint8_t count);
  bool SetBombKind(int index, bool on);   // 0..7
  bool SetBonusKind(int index, bool on);  // 0..11
  // Any whole level as one edit (a test, a pasted level); forced cells as Load.
  bool ReplaceLevel(const SLevelFile& level);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();
  size_t UndoDepth() const { return undo_.size(); }
  size_t RedoDepth() const { return redo_.size(); }
  // Counts every change of the level (edits, undo, redo, load), for views
  // that redraw on change.
  uint32_t Revision() const { return revision_; }

  // The checker's problems and the hero's reach, for the level as it stands.
  // Worked out on first demand after a change.
  const std::vector<SLevelProblem>& Problems() const;
  const std::array<uint8_t, LEVEL_CELLS>& Reach() const;
  // The problems of one cell ("" when none), joined by "; ".
  std::string ProblemsAt(int col, int row) const;
  size_t CellProblemCount() const;
  const SLevelCheckOptions& Options() const { return options_; }

  std::vector<uint8_t> FileBytes() const { return WriteLevelFile(level_); }

  static bool InGrid(int col, int row) { return col >= 0 && col < LEVEL_COLS && row >= 0 && row < LEVEL_ROWS; }

private:
  // The state an undo step restores: the file's fields and the forced cells.
  struct SState {
    SLevelFile level;
    std::array<uint8_t, LEVEL_CELLS> forced{};
  };
  // The bytes that differ between two states.
  struct SChange {
    uint16_t offset;
    uint8_t before, after;
  };
  using Step = std::vector<SChange>;

  static int Index(int col, int row) { return row * LEVEL_COLS + col; }
  uint8_t& At(int layer, int col, int row) { return level_.Cell(layer, col, row); }
  // Re-picks every unforced solid cell.
  void Retile();
  void MarkForcedFromTiles();
  int PlatformEnd(int col, int row) const;
  // Ends an edit: records it unless a stroke is open, checks the level again.
  bool Finish();
  void Record();
  void Apply(const Step& step, bool forward);
  void Recheck() { checked_ = false; }
  void Check() const;
  SState Snapshot() const;

  SLevelCheckOptions options_;
  SLevelFile level_;
  std::array<uint8_t, LEVEL_CELLS> forced_{};
  SState committed_;  // the state after the last recorded step
  SState seen_;       // the state after the last change
  std::vector<Step> undo_, redo_;
  int strokeDepth_ = 0;
  uint32_t revision_ = 0;
  mutable bool checked_ = false;
  mutable std::vector<SLevelProblem> problems_;
  mutable std::array<uint8_t, LEVEL_CELLS> reach_{};
};
