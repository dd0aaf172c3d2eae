/*
 * Edits run as one pipeline: a public method changes level_ and forced_ directly, calls Retile
 * when platforms are touched, and ends in Finish. Finish compares the result with seen_, bumps the
 * revision and marks the check results stale. Outside a stroke it also calls Record, which stores
 * the byte differences from committed_ as one undo step; inside a stroke that waits for the
 * outermost EndStroke. Undo and Redo patch those bytes back into committed_ and copy it over the
 * live level. An edit method that skips Finish would leave history, revision and problems out of
 * step with the level.
 */
#include "editor/editor_model.h"

#include <algorithm>
#include <cstring>

#include "editor/autotile.h"
#include "game/actors/personage.h"

namespace {

constexpr int kLastPatrolColumn = LEVEL_COLS - 2;  // a walker never passes the middle of column 19

bool IsWalker(uint8_t kind) { return kind == KIND_MONSTER_PASSIVE_1 || kind == KIND_MONSTER_PASSIVE_2; }

}  // namespace

SLevelFile NewEditorLevel() {
  SLevelFile level;
  level.theme = 1;
  level.levelType = 1;
  level.maxBombs = 2;
  level.bombKindOn[0] = 1;
  return level;
}

CEditorModel::CEditorModel(SLevelCheckOptions options) : options_(std::move(options)) { Load(NewEditorLevel()); }

// An open stroke is dropped too. The forced marks are worked out before the snapshot, so
// committed_ and seen_ both start equal to the live state and the first edit is compared against
// the level as loaded.
void CEditorModel::Load(const SLevelFile& level) {
  level_ = level;
  MarkForcedFromTiles();
  undo_.clear();
  redo_.clear();
  strokeDepth_ = 0;
  committed_ = Snapshot();
  seen_ = committed_;
  ++revision_;
  Recheck();
}

// Needs the final tiles and theme in level_, since each solid cell is compared with what
// AutotileCell picks for it there. Empty cells are never forced.
void CEditorModel::MarkForcedFromTiles() {
  const uint8_t* p = level_.layers[LAYER_PLATFORMS];
  for (int row = 0; row < LEVEL_ROWS; ++row)
    for (int col = 0; col < LEVEL_COLS; ++col)
      forced_[Index(col, row)] = p[Index(col, row)] && p[Index(col, row)] != AutotileCell(p, level_.theme, col, row);
}

void CEditorModel::Retile() {
  uint8_t* p = level_.layers[LAYER_PLATFORMS];
  // Picked from a copy: every cell sees the same neighbours.
  uint8_t solid[LEVEL_CELLS];
  std::memcpy(solid, p, sizeof solid);
  for (int row = 0; row < LEVEL_ROWS; ++row)
    for (int col = 0; col < LEVEL_COLS; ++col)
      if (solid[Index(col, row)] && !forced_[Index(col, row)])
        p[Index(col, row)] = AutotileCell(solid, level_.theme, col, row);
}

CEditorModel::SState CEditorModel::Snapshot() const {
  SState s;
  s.level = level_;
  s.forced = forced_;
  return s;
}

void CEditorModel::BeginStroke() { ++strokeDepth_; }

// An EndStroke without an open stroke does nothing, so one that arrives after Load has reset the
// depth is harmless. Strokes nest: only the outermost end records.
void CEditorModel::EndStroke() {
  if (strokeDepth_ == 0) return;
  if (--strokeDepth_ == 0) Record();
}

// Treats SState as raw bytes, so its members must stay plain data without pointers, and its size
// must fit the 16-bit offsets. A new bomb spot, for example, gives its byte before 0 and after 1.
void CEditorModel::Record() {
  SState now = Snapshot();
  const uint8_t* a = reinterpret_cast<const uint8_t*>(&committed_);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&now);
  Step step;
  for (size_t i = 0; i < sizeof(SState); ++i)
    if (a[i] != b[i]) step.push_back({static_cast<uint16_t>(i), a[i], b[i]});
  // A stroke that ends where it began adds no step and leaves the redo list alone.
  if (step.empty()) return;
  undo_.push_back(std::move(step));
  redo_.clear();
  committed_ = now;
}

// Returns whether the edit changed anything. seen_ follows every change while committed_ stays at
// the last recorded step, so during a drag the views and the checker keep up although no step
// exists yet.
bool CEditorModel::Finish() {
  SState now = Snapshot();
  if (std::memcmp(&now, &seen_, sizeof(SState)) == 0) return false;
  seen_ = now;
  ++revision_;
  if (strokeDepth_ == 0) Record();
  Recheck();
  return true;
}

// Only right when committed_ is the state at this end of the step: after it for undo, before it
// for redo. Only the listed bytes are written, so from any other state the result would be a
// mixture.
void CEditorModel::Apply(const Step& step, bool forward) {
  uint8_t* s = reinterpret_cast<uint8_t*>(&committed_);
  for (const SChange& c : step) s[c.offset] = forward ? c.after : c.before;
  level_ = committed_.level;
  forced_ = committed_.forced;
  seen_ = committed_;
  ++revision_;
  Recheck();
}

bool CEditorModel::Undo() {
  // Refused during a stroke: its changes are not in committed_ yet, and Apply would overwrite them
  // without a step to bring them back.
  if (strokeDepth_ > 0 || undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  Apply(step, false);
  redo_.push_back(std::move(step));
  return true;
}

bool CEditorModel::Redo() {
  if (strokeDepth_ > 0 || redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  Apply(step, true);
  undo_.push_back(std::move(step));
  return true;
}

// Fills both caches together, at most once per change, so asking for the problems and the reach
// every frame costs nothing while the level stands still.
void CEditorModel::Check() const {
  if (checked_) return;
  problems_ = CheckLevel(level_, options_);
  reach_ = HeroReachableCells(level_, options_);
  checked_ = true;
}

const std::vector<SLevelProblem>& CEditorModel::Problems() const {
  Check();
  return problems_;
}

const std::array<uint8_t, LEVEL_CELLS>& CEditorModel::Reach() const {
  Check();
  return reach_;
}

std::string CEditorModel::ProblemsAt(int col, int row) const {
  std::string out;
  for (const SLevelProblem& p : Problems()) {
    if (p.col != col || p.row != row) continue;
    if (!out.empty()) out += "; ";
    out += p.what;
  }
  return out;
}

// Problems with a negative column or row belong to no cell and are left out, so this can be less
// than Problems().size().
size_t CEditorModel::CellProblemCount() const {
  return static_cast<size_t>(std::count_if(Problems().begin(), Problems().end(),
                                           [](const SLevelProblem& p) { return p.col >= 0 && p.row >= 0; }));
}

bool CEditorModel::PlacePlatform(int col, int row) {
  if (!InGrid(col, row)) return false;
  uint8_t& cell = At(LAYER_PLATFORMS, col, row);
  // An autotiled cell is left alone, but a forced one goes on: placing a platform over it hands
  // its picture back to the rule.
  if (cell && !forced_[Index(col, row)]) return false;
  cell = 1;  // any solid value: Retile picks the picture
  forced_[Index(col, row)] = 0;
  Retile();
  return Finish();
}

bool CEditorModel::ForceTile(int col, int row, uint8_t tile) {
  if (!InGrid(col, row) || tile == 0) return false;
  At(LAYER_PLATFORMS, col, row) = tile;
  forced_[Index(col, row)] = 1;
  // The forced cell itself is skipped here; its unforced neighbours are picked again.
  Retile();
  // A forced tile that is what the rule picks anyway stays picked.
  if (AutotileCell(level_.layers[LAYER_PLATFORMS], level_.theme, col, row) == tile) forced_[Index(col, row)] = 0;
  return Finish();
}

bool CEditorModel::ErasePlatform(int col, int row) {
  if (!InGrid(col, row)) return false;
  At(LAYER_PLATFORMS, col, row) = 0;
  forced_[Index(col, row)] = 0;
  Retile();
  return Finish();
}

// Walks right from col while the next cell has floor below it and is not itself solid. With floor
// in columns 3 to 7 of the row below and free cells above, a start in column 3 gives 7. On the
// bottom row there is no row below, so the result is col itself.
int CEditorModel::PlatformEnd(int col, int row) const {
  const uint8_t* p = level_.layers[LAYER_PLATFORMS];
  auto solid = [&](int c, int r) { return r >= 0 && r < LEVEL_ROWS && p[Index(c, r)] != 0; };
  int end = col;
  while (end + 1 <= kLastPatrolColumn && solid(end + 1, row + 1) && !solid(end + 1, row)) ++end;
  return end;
}

bool CEditorModel::PlaceStart(int col, int row, uint8_t kind) {
  if (!InGrid(col, row) || kind < KIND_HERO || kind > KIND_MONSTER_PASSIVE_2) return false;
  if (kind == KIND_HERO) {
    // Earlier heroes go first, so the level keeps one. Placing the hero where it already stands
    // ends in an unchanged level and returns false.
    for (int i = 0; i < LEVEL_CELLS; ++i)
      if (level_.layers[LAYER_STARTS][i] == KIND_HERO) level_.layers[LAYER_STARTS][i] = 0;
  }
  At(LAYER_STARTS, col, row) = kind;
  // The patrol is stored as a distance, not a column: a walker in column 3 whose platform ends at
  // 7 gets 4. Other kinds get 0, which also clears the patrol of a walker that stood here.
  At(LAYER_PATROL, col, row) = IsWalker(kind) ? static_cast<uint8_t>(std::max(0, PlatformEnd(col, row) - col)) : 0;
  return Finish();
}

bool CEditorModel::SetPatrolEnd(int col, int row, int endCol) {
  if (!InGrid(col, row) || !IsWalker(At(LAYER_STARTS, col, row))) return false;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. An end to the left of the walker becomes a patrol of 0.
  endCol = std::clamp(endCol, col, std::max(col, PlatformEnd(col, row)));
  At(LAYER_PATROL, col, row) = static_cast<uint8_t>(endCol - col);
  return Finish();
}

bool CEditorModel::PlaceItem(int col, int row, uint8_t code) {
  if (!InGrid(col, row) || code < 1 || code > 15) return false;
  At(LAYER_ITEMS, col, row) = code;
  return Finish();
}

bool CEditorModel::PlaceBombSpot(int col, int row) {
  if (!InGrid(col, row)) return false;
  At(LAYER_BOMB_SPOTS, col, row) = 1;
  return Finish();
}

bool CEditorModel::PlaceBonusSpot(int col, int row) {
  if (!InGrid(col, row)) return false;
  At(LAYER_BONUS_SPOTS, col, row) = 1;
  return Finish();
}

bool CEditorModel::PlaceWaypoint(int col, int row, int mode, int variant, int order) {
  if (!InGrid(col, row)) return false;
  if (order <= 0) {
    int highest = 0;
    // The low four bits of each byte are its order; empty cells count as 0, so the first waypoint
    // gets 1.
    for (int i = 0; i < LEVEL_CELLS; ++i) highest = std::max(highest, level_.layers[LAYER_BOSS_PATH][i] & 15);
    order = std::min(highest + 1, WAYPOINT_ORDERS);
  }
  // Without the cap an order of 16 would be masked to 0. Mode 2, variant 1, order 3 packs to 128 +
  // 16 + 3 = 147.
  At(LAYER_BOSS_PATH, col, row) = WaypointByte(mode, variant, std::min(order, WAYPOINT_ORDERS));
  return Finish();
}

bool CEditorModel::EraseTop(int col, int row) {
  if (!InGrid(col, row)) return false;
  static constexpr int kOrder[] = {LAYER_STARTS, LAYER_ITEMS, LAYER_BOSS_PATH, LAYER_BONUS_SPOTS, LAYER_BOMB_SPOTS};
  for (int layer : kOrder) {
    if (!At(layer, col, row)) continue;
    At(layer, col, row) = 0;
    if (layer == LAYER_STARTS) At(LAYER_PATROL, col, row) = 0;
    return Finish();
  }
  // A patrol value with no start above it takes a call of its own, before the platform is touched.
  if (At(LAYER_PATROL, col, row)) {
    At(LAYER_PATROL, col, row) = 0;
    return Finish();
  }
  return ErasePlatform(col, row);
}

bool CEditorModel::EraseCell(int col, int row) {
  if (!InGrid(col, row)) return false;
  for (int layer = 0; layer < LEVEL_LAYER_COUNT; ++layer) At(layer, col, row) = 0;
  forced_[Index(col, row)] = 0;
  Retile();
  return Finish();
}

bool CEditorModel::SetTheme(uint8_t theme) {
  const uint8_t old = level_.theme;
  level_.theme = theme;
  // Forced tiles keep their role in the new world's family.
  for (int i = 0; i < LEVEL_CELLS; ++i) {
    int t = 0, role = 0;
    uint8_t& cell = level_.layers[LAYER_PLATFORMS][i];
    // Must run before Retile, which leaves forced cells as they are. A tile with no known role
    // keeps its number.
    if (forced_[i] && old != theme && RoleOfTile(cell, t, role)) cell = TileOf(theme, role);
  }
  Retile();
  for (int i = 0; i < LEVEL_CELLS; ++i)
    if (forced_[i] && level_.layers[LAYER_PLATFORMS][i] ==
                          AutotileCell(level_.layers[LAYER_PLATFORMS], theme, i % LEVEL_COLS, i / LEVEL_COLS))
      forced_[i] = 0;
  return Finish();
}

bool CEditorModel::SetLevelType(uint8_t type) {
  level_.levelType = type;
  return Finish();
}

bool CEditorModel::SetBossNumber(uint8_t boss) {
  level_.bossNumber = boss;
  return Finish();
}

bool CEditorModel::SetMaxBombs(uint8_t count) {
  level_.maxBombs = count;
  return Finish();
}

bool CEditorModel::SetBombKind(int index, bool on) {
  if (index < 0 || index >= 8) return false;
  level_.bombKindOn[index] = on ? 1 : 0;
  return Finish();
}

bool CEditorModel::SetBonusKind(int index, bool on) {
  if (index < 0 || index >= 12) return false;
  level_.bonusKindOn[index] = on ? 1 : 0;
  return Finish();
}

bool CEditorModel::ReplaceLevel(const SLevelFile& level) {
  level_ = level;
  MarkForcedFromTiles();
  return Finish();
}
