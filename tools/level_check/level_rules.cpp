/*
 * Judges one level file by reading its layers and by playing parts of it out in simulation, and
 * returns the problems found as text tied to a cell or to the level as a whole. CheckLevel builds
 * a checker for a single run: the plain data checks come first, and the start scan among them
 * leaves the hero cell that the reach check needs. Walkers and coins are stepped with MoveBody,
 * the hero's moves are searched by SearchHeroReach, and all of these are repeated at the frame
 * times of the options. Frame times that fail are gathered per monster, spot or cell, so that one
 * problem can name several of them. HeroReachableCells runs the same hero search on its own, for
 * callers that want the cells instead of the problems.
 */
#include "level_check/level_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/movement.h"

#include "resources/properties.h"

namespace {

// The highest valid item code; 0 is an empty cell.
constexpr int kItemCodes = 15;
constexpr int kMaxWaypoints = 64;
constexpr uint8_t kStartHero = 1;
constexpr uint8_t kStartLastKind = 8;

// The monsters that must not start inside a platform. Kinds 5 and 6, the flying ones, are left out
// of that test.
bool IsActiveKind(uint8_t start) { return start >= 2 && start <= 4; }
bool IsPassiveKind(uint8_t start) { return start == 7 || start == 8; }

const char* StartName(uint8_t start) {
  switch (start) {
    case 2: return "active monster 1";
    case 3: return "active monster 2";
    case 4: return "active monster 3";
    case 5: return "flying monster 1";
    case 6: return "flying monster 2";
    case 7: return "passive monster 1";
    case 8: return "passive monster 2";
    default: return "monster";
  }
}

// {60, 50, 40} gives "60, 50 and 40 ms frames", {50} gives "50 ms frames". Callers pass a list
// with at least one entry, since an empty one would leave only the unit.
std::string FrameList(const std::vector<int>& frames) {
  std::string out;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i) out += i + 1 == frames.size() ? " and " : ", ";
    out += std::to_string(frames[i]);
  }
  return out + " ms frames";
}

// Good for one Run: problems and the hero cell pile up in members and are not reset.
class CChecker {
public:
  CChecker(const SLevelFile& l, const SLevelCheckOptions& o) : level(l), options(o) {}

  // The order here is the order of the report. CheckStarts has to come before CheckReach, because
  // it sets heroCol; without a hero there is no cell to search from and the reach check is left
  // out.
  std::vector<SLevelProblem> Run() {
    CheckHeader();
    CheckStarts();
    CheckItemCodes();
    CheckSupplies();
    if (level.levelType == 3) CheckBossPath();
    if (heroCol >= 0) CheckReach();
    return problems;
  }

private:
  void Add(int col, int row, std::string what) { problems.push_back({col, row, std::move(what)}); }
  void Add(std::string what) { Add(-1, -1, std::move(what)); }
  uint8_t At(int layer, int col, int row) const { return level.Cell(layer, col, row); }
  bool Solid(int col, int row) const { return At(LAYER_PLATFORMS, col, row) != 0; }
  // Goes row by row from the top, left to right in a row, which fixes the order of problems within
  // a check. A return inside fn skips only the current cell.
  template <class Fn>
  void ForEachCell(Fn fn) const {
    for (int row = 0; row < LEVEL_ROWS; ++row)
      for (int col = 0; col < LEVEL_COLS; ++col) fn(col, row);
  }

  void CheckHeader() {
    if (level.theme < 1 || level.theme > 5)
      Add("theme " + std::to_string(level.theme) + " has no background (themes are 1 to 5)");
    if (level.levelType < 1 || level.levelType > 3)
      Add("levelType " + std::to_string(level.levelType) + " is none of 1 (normal), 2 (bonus), 3 (boss)");
    if (level.levelType == 3 && (level.bossNumber < 1 || level.bossNumber > 5))
      Add("bossNumber " + std::to_string(level.bossNumber) + " names no boss (1 to 5): the level has none to beat");
  }

  void CheckStarts() {
    int heroes = 0;
    int monsters = 0;
    ForEachCell([&](int col, int row) {
      uint8_t s = At(LAYER_STARTS, col, row);
      uint8_t patrol = At(LAYER_PATROL, col, row);
      // Comes before the return for empty cells, so a patrol value in a cell with no start at all
      // is reported too.
      if (patrol && !IsPassiveKind(s))
        Add(col, row, "patrol " + std::to_string(patrol) + " without a passive monster (start 7 or 8) in its cell");
      if (!s) return;
      if (s > kStartLastKind) {
        Add(col, row, "start " + std::to_string(s) + " is no actor (1 hero, 2 to 8 monsters)");
        return;
      }
      if (s == kStartHero) {
        ++heroes;
        if (Solid(col, row)) Add(col, row, "the hero starts inside a platform");
        return;
      }
      ++monsters;
      if (IsActiveKind(s) && Solid(col, row))
        Add(col, row, std::string(StartName(s)) + " starts inside a platform and falls through it");
      if (IsPassiveKind(s)) CheckPatrol(col, row, s, patrol);
    });
    if (heroes == 0) Add("no hero cell (start 1)");
    // The game takes the first hero cell column by column; the others are ignored.
    for (int col = 0; col < LEVEL_COLS; ++col)
      for (int row = 0; row < LEVEL_ROWS; ++row) {
        // Column order matters when there are several heroes: with cells (5, 0) and (2, 9) the
        // hero starts at (2, 9), though a row by row scan would meet (5, 0) first.
        if (At(LAYER_STARTS, col, row) != kStartHero) continue;
        if (heroCol < 0) {
          heroCol = col;
          heroRow = row;
        } else {
          Add(col, row, "a second hero cell, which the game ignores (the hero starts at (" + std::to_string(heroCol) +
                            ", " + std::to_string(heroRow) + "))");
        }
      }
    if (level.levelType == 1 && monsters == 0) Add("no monsters: the level is won the moment it starts");
  }

  // A passive monster walks without gravity along the top of the platform
  // under its cell, from its cell to `patrol` cells to the right and back.
  void CheckPatrol(int col, int row, uint8_t kind, uint8_t patrol) {
    std::string who = StartName(kind);
    if (patrol == 0) {
      Add(col, row, who + " has a patrol of 0 cells and turns on the spot");
      return;
    }
    // With 20 columns, a start in column 15 may patrol 4 cells (to column 19) but not 5. This test
    // and the bottom row test below also keep the cell reads of the loop inside the grid.
    if (col + patrol > LEVEL_COLS - 1) {
      Add(col, row, who + "'s patrol of " + std::to_string(patrol) + " cells runs off the screen");
      return;
    }
    if (row + 1 >= LEVEL_ROWS) {
      Add(col, row, who + " has no platform under it (bottom row)");
      return;
    }
    // Both ends count: a patrol of 2 from column 3 needs floor under columns 3, 4 and 5, and those
    // three cells themselves free.
    for (int c = col; c <= col + patrol; ++c) {
      if (!Solid(c, row + 1)) {
        Add(col, row, who + "'s patrol leaves its platform: no platform under cell (" + std::to_string(c) + ", " +
                          std::to_string(row) + ")");
        return;
      }
      if (Solid(c, row)) {
        Add(col, row, who + "'s patrol runs through the platform in cell (" + std::to_string(c) + ", " +
                          std::to_string(row) + ")");
        return;
      }
    }
    CheckWalk(col, row, kind, patrol);
  }

  // The walker as the game moves it: it turns once x is past its patrol end,
  // and again once back before its start. The movement pass keeps a body
  // inside a platform (a walker's feet line is the top of its floor) off the
  // outer 32 px, so an end in column 19, or a start in column 0, is never
  // passed and the walker walks in place there.
  void CheckWalk(int col, int row, uint8_t kind, uint8_t patrol) {
    const int32_t vx = kind == 7 ? options.walker1Vx : options.walker2Vx;
    // A speed of 0 leaves the check out, and the time limit below divides by the speed.
    if (vx <= 0) return;
    const float speed = static_cast<float>(vx) / 1000.0f;
    // Cell centres: a patrol of 2 from column 3 runs from x 112 to x 176.
    const float start = static_cast<float>(LEVEL_CELL_SIZE * col + 16);
    const float end = static_cast<float>(LEVEL_CELL_SIZE * (col + patrol) + 16);
    std::vector<int> noEnd, noStart;
    float stuckEnd = 0, stuckStart = 0;
    for (int frame : options.frameTimes) {
      const float dt = static_cast<float>(frame);
      SMoveBody body;
      body.x = start;
      body.y = static_cast<float>(LEVEL_CELL_SIZE * (row + 1));
      float walk = speed;
      bool pastEnd = false, backPastStart = false;
      float furthest = body.x, nearest = body.x;
      // Twice the time the walk there and back takes.
      const float limit = 4.0f * (end - start + 64.0f) / speed;
      // For a 64 px patrol at 50 px/s the limit is 4 * (64 + 64) / 0.05 = 10240 ms. A walker that
      // has not made the round trip by then counts as stuck.
      for (float t = 0; t < limit && !backPastStart; t += dt) {
        // Tested before the step, on the position the last step left, so the walker overshoots the
        // end by part of a step before it turns. Standing exactly on the end is not past it.
        if (body.x > end) {
          walk = -speed;
          pastEnd = true;
        }
        if (body.x < start) {
          walk = speed;
          // Being left of the start completes the trip only if the end was passed earlier.
          backPastStart = pastEnd;
        }
        // Set again for each step, so a change MoveBody makes to vx does not carry over into the
        // next one.
        body.vx = walk;
        MoveBody(body, dt, level.layers[LAYER_PLATFORMS]);
        if (!pastEnd) furthest = std::max(furthest, body.x);
        else nearest = std::min(nearest, body.x);
      }
      // A walker that never passes its end is reported for that alone at this frame time; the way
      // back is judged only once the end was passed.
      if (!pastEnd) {
        noEnd.push_back(frame);
        // Later frame times overwrite this, so the x in the message belongs to the last one that
        // failed, while the list names all that did.
        stuckEnd = furthest;
      } else if (!backPastStart) {
        noStart.push_back(frame);
        stuckStart = nearest;
      }
    }
    std::string who = StartName(kind);
    auto px = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    if (!noEnd.empty())
      Add(col, row, who + " never reaches its patrol end x " + px(end) + " (it stops near x " + px(stuckEnd) +
                        " and walks in place) at " + FrameList(noEnd));
    if (!noStart.empty())
      Add(col, row, who + " never gets back to its patrol start x " + px(start) + " (it stops near x " +
                        px(stuckStart) + " and walks in place) at " + FrameList(noStart));
  }

  void CheckItemCodes() {
    ForEachCell([&](int col, int row) {
      uint8_t item = At(LAYER_ITEMS, col, row);
      if (item > kItemCodes) Add(col, row, "item " + std::to_string(item) + " is no item code (1 to 15)");
      // Items are held to this in every level type, bomb and bonus spots only outside bonus
      // levels.
      auto edge = [&](const char* what) {
        if (col == 0 || row == 0)
          Add(col, row, std::string(what) + " in column 0 or row 0, where the hero never picks anything up");
      };
      if (item) edge("item");
      if (At(LAYER_BOMB_SPOTS, col, row) && level.levelType != 2) edge("bomb spot");
      if (At(LAYER_BONUS_SPOTS, col, row) && level.levelType != 2) edge("bonus spot");
    });
  }

  bool AnyOn(const uint8_t* flags, int n) const {
    for (int i = 0; i < n; ++i)
      if (flags[i]) return true;
    return false;
  }
  int Count(int layer) const {
    int n = 0;
    ForEachCell([&](int col, int row) { n += At(layer, col, row) != 0; });
    return n;
  }

  // Spots, kinds and maxBombs work only together, so this looks for combinations in which one part
  // is set and another it depends on is missing.
  void CheckSupplies() {
    const bool bombKinds = AnyOn(level.bombKindOn, 5);
    const bool bonusKinds = AnyOn(level.bonusKindOn, 10);
    const int bombSpots = Count(LAYER_BOMB_SPOTS);
    const int bonusSpots = Count(LAYER_BONUS_SPOTS);
    if (level.levelType == 2) {
      if (bonusSpots == 0) Add("a bonus level without bonus spots: no coin falls");
      else if (!bonusKinds) Add("a bonus level with no bonus kind on: the coin drops find no spot, no coin falls");
      // Bonus levels are done here: the bomb and monster rules below do not apply to them.
      return;
    }
    if (bombSpots) {
      if (level.maxBombs == 0) Add("bomb spots but maxBombs 0: no bomb ever appears");
      if (!bombKinds) Add("bomb spots but no bomb kind on: no bomb ever appears");
    } else if (level.maxBombs && bombKinds) {
      // With no spots, this is a problem only if bombs are otherwise switched on; a level with
      // maxBombs 0 or no kind on passes here.
      Add("bomb kinds on but no bomb spot: no bomb ever appears");
    }
    if (level.levelType == 1) {
      if (bonusSpots && !bonusKinds) Add("bonus spots but no bonus kind on: no bonus ever appears");
      if (!bonusSpots && bonusKinds) Add("bonus kinds on but no bonus spot: no bonus ever appears");
    }
    bool lyingBombs = false;
    ForEachCell([&](int col, int row) {
      uint8_t item = At(LAYER_ITEMS, col, row);
      // Item codes 1 to 5 count as bombs lying in the level from the start.
      lyingBombs = lyingBombs || (item >= 1 && item <= 5);
    });
    // All three are needed: 3 spots and maxBombs 2 with no kind on still give no bomb.
    bool spawned = bombSpots && level.maxBombs && bombKinds;
    // Lying bombs are enough for a normal level, but the boss level test below accepts only bombs
    // that keep appearing from spots.
    if (level.levelType == 1 && !spawned && !lyingBombs) Add("the level offers the hero no bombs: its monsters cannot be killed");
    if (level.levelType == 3 && !spawned) Add("the boss level offers the hero no bombs: the boss cannot be hurt");
  }

  // Waypoint (col, row) centres the boss's 128 x 128 box on (32 col + 64, 32 row + 64).
  void CheckBossPath() {
    int n = Count(LAYER_BOSS_PATH);
    if (n == 0) Add("a boss level without waypoints: the boss only stands at (352, 224)");
    if (n > kMaxWaypoints) Add(std::to_string(n) + " waypoints: a boss follows at most 64");
    ForEachCell([&](int col, int row) {
      uint8_t b = At(LAYER_BOSS_PATH, col, row);
      if (!b) return;
      // The box is 4 cells wide and high with the waypoint at its top left: column 16 reaches
      // column 19 and still fits, column 17 does not.
      if (col > LEVEL_COLS - 4 || row > LEVEL_ROWS - 4)
        Add(col, row, "waypoint puts the boss partly off the screen (its box reaches cell (" + std::to_string(col + 3) +
                          ", " + std::to_string(row + 3) + "))");
      // The value of a waypoint is looked into for boss 5 only; for the others any non-zero value
      // passes.
      if (level.bossNumber != 5) return;
      // The top two bits are the mode, the next two the variant: 96 gives mode 96 >> 6 = 1 and
      // variant (96 >> 4) & 3 = 2. The low four bits are not looked at.
      int mode = b >> 6, variant = (b >> 4) & 3;
      if (mode != 1 && mode != 2)
        Add(col, row, "waypoint mode " + std::to_string(mode) +
                          ": the fifth boss only leaves a waypoint in mode 1 (fly) or 2 (teleport), so it repeats "
                          "its attack there forever");
      if (variant == 0) Add(col, row, "waypoint variant 0: the fifth boss does not attack there");
    });
  }

  void CheckReach() {
    std::vector<int> noLanding;
    // For each cell, the frame times at which something wanted there was out of reach.
    std::vector<std::vector<int>> unreachable(LEVEL_CELLS);
    for (int frame : options.frameTimes) {
      SHeroReach reach = SearchHeroReach(level.layers[LAYER_PLATFORMS], heroCol, heroRow, options.hero, frame);
      // A search cut short has marked only the cells it got to, so the out of reach problems for
      // this frame time may then include cells a longer search would reach.
      if (!reach.complete) Add("the hero's moves at " + std::to_string(frame) + " ms frames are too many to search");
      if (!reach.lands) noLanding.push_back(frame);
      ForEachCell([&](int col, int row) {
        int cell = row * LEVEL_COLS + col;
        // In a bonus level coins pop out of the bonus spots and fall: what
        // counts there is where they land (below).
        bool wanted = At(LAYER_ITEMS, col, row) || At(LAYER_BOMB_SPOTS, col, row) ||
                      (At(LAYER_BONUS_SPOTS, col, row) && level.levelType != 2);
        if (wanted && !reach.anchor[cell]) unreachable[cell].push_back(frame);
      });
      // Called inside the loop because coins are stepped at this frame time and compared with the
      // reach found for the same one.
      if (level.levelType == 2) CheckCoinLandings(reach, frame);
    }
    // Reported only after the last frame time, when the frame lists are whole.
    for (const SCoinTrouble& t : coinTrouble) {
      if (t.landCell < 0)
        Add(t.col, t.row, "coins from this bonus spot do not come to rest within their " +
                              std::to_string(options.coinLiveMs) + " ms at " + FrameList(t.frames));
      else
        Add(t.col, t.row, "coins from this bonus spot land out of the hero's reach, in cell (" +
                              std::to_string(t.landCell % LEVEL_COLS) + ", " + std::to_string(t.landCell / LEVEL_COLS) +
                              "), at " + FrameList(t.frames));
    }
    if (!noLanding.empty())
      Add(heroCol, heroRow, "the hero does not land on a platform after its birth (it falls off the screen) at " +
                                FrameList(noLanding));
    ForEachCell([&](int col, int row) {
      const std::vector<int>& frames = unreachable[row * LEVEL_COLS + col];
      if (frames.empty()) return;
      std::string what;
      // Several things in one cell share a problem, as in "item, bomb spot out of the hero's reach
      // at 60 and 50 ms frames".
      auto add = [&](const char* name) {
        if (!what.empty()) what += ", ";
        what += name;
      };
      if (At(LAYER_ITEMS, col, row)) add("item");
      if (At(LAYER_BOMB_SPOTS, col, row)) add("bomb spot");
      if (At(LAYER_BONUS_SPOTS, col, row)) add("bonus spot");
      Add(col, row, what + " out of the hero's reach at " + FrameList(frames));
    });
  }

  // A bonus level's coin drops: a coin appears at the bottom centre of a
  // bonus spot's cell with vx (rand() % 100 - 50) / 700 and vy -0.32, falls
  // and bounces at half speed (the coin's own body), turns back at the outer
  // columns (the coin's own rule), and lies COIN_LIVE_TIME ms. Each of the
  // hundred throws must come to rest in a cell the hero's anchor reaches.
  struct SCoinTrouble {
    int col, row;
    int landCell;  // -1: no rest within the coin's life
    std::vector<int> frames;
  };
  void CheckCoinLandings(const SHeroReach& reach, int frame) {
    if (options.coinLiveMs <= 0) return;
    const float dt = static_cast<float>(frame);
    ForEachCell([&](int col, int row) {
      if (!At(LAYER_BONUS_SPOTS, col, row)) return;
      // -2 means no bad throw yet, -1 a coin that did not come to rest, 0 or more the cell it
      // rests in out of reach. The first bad throw ends the loop, so a spot gives one result per
      // frame time.
      int bad = -2;
      for (int k = 0; k < 100 && bad == -2; ++k) {
        SMoveBody coin;
        coin.x = static_cast<float>(LEVEL_CELL_SIZE * col + 16);
        coin.y = static_cast<float>(LEVEL_CELL_SIZE * (row + 1));
        // From -50 / 700, about -0.071 px/ms, through 0 at k = 50 to 49 / 700 = 0.07.
        coin.vx = static_cast<float>(k - 50) / 700.0f;
        coin.vy = -0.32f;
        coin.ay = 0.001f;
        coin.bounce = 0.5f;
        int rest = -1;
        for (int t = 0; t < options.coinLiveMs && rest < 0; t += frame) {
          // Turns only a coin that is moving outward. Without the test on vx, one already heading
          // back would be flipped again while still in the outer column.
          if ((coin.vx < 0 && coin.x < 32) || (coin.vx > 0 && coin.x > 608)) coin.vx = -coin.vx;
          MoveBody(coin, dt, level.layers[LAYER_PLATFORMS]);
          // The screen bounds keep the cell index within reach.anchor: a coin resting at (200,
          // 191) is in column 6, row 5, so cell 5 * 20 + 6 = 106.
          if (coin.vy == 0.0f && std::fabs(coin.vx) < 0.001f && IsStandingOn(level.layers[LAYER_PLATFORMS], coin.x, coin.y) &&
              coin.x >= 0 && coin.x < 640 && coin.y >= 0 && coin.y < 480)
            rest = (static_cast<int>(coin.y) / LEVEL_CELL_SIZE) * LEVEL_COLS + static_cast<int>(coin.x) / LEVEL_CELL_SIZE;
        }
        // rest serves for both failures, being -1 for a coin that never settled and the landing
        // cell otherwise.
        if (rest < 0 || !reach.anchor[rest]) bad = rest;
      }
      if (bad == -2) return;
      // One entry per spot: a further frame time only joins its list, and the landing cell stays
      // that of the first frame time that failed.
      for (SCoinTrouble& t : coinTrouble)
        if (t.col == col && t.row == row) {
          t.frames.push_back(frame);
          return;
        }
      coinTrouble.push_back({col, row, bad, {frame}});
    });
  }

  // References, so the level and the options must outlive the checker; CheckLevel uses it up
  // within one expression.
  const SLevelFile& level;
  const SLevelCheckOptions& options;
  std::vector<SCoinTrouble> coinTrouble;
  std::vector<SLevelProblem> problems;
  // Stays -1 until CheckStarts finds a hero, which is what Run tests.
  int heroCol = -1;
  int heroRow = -1;
};

}  // namespace

// The frame times are not among the properties and keep their defaults.
SLevelCheckOptions LevelCheckOptionsFrom(const CProperties& props) {
  SLevelCheckOptions o;
  o.hero = HeroTuningFrom(props);
  o.walker1Vx = props.GetInt(MP1_RUN_VX);
  o.walker2Vx = props.GetInt(MP2_RUN_VX);
  o.coinLiveMs = props.GetInt(COIN_LIVE_TIME);
  return o;
}

std::array<uint8_t, LEVEL_CELLS> HeroReachableCells(const SLevelFile& level, const SLevelCheckOptions& options) {
  std::array<uint8_t, LEVEL_CELLS> cells{};
  int heroCol = -1, heroRow = -1;
  // Column by column like CheckStarts, so both search from the same hero cell. The break leaves
  // only the row loop; the test on heroCol ends the outer one.
  for (int col = 0; col < LEVEL_COLS && heroCol < 0; ++col)
    for (int row = 0; row < LEVEL_ROWS; ++row)
      if (level.Cell(LAYER_STARTS, col, row) == kStartHero) {
        heroCol = col;
        heroRow = row;
        break;
      }
  // Without frame times the fill below would stand unchanged and call every cell reachable.
  if (heroCol < 0 || options.frameTimes.empty()) return cells;
  cells.fill(1);
  for (int frame : options.frameTimes) {
    SHeroReach reach = SearchHeroReach(level.layers[LAYER_PLATFORMS], heroCol, heroRow, options.hero, frame);
    // An and over the frame times: a cell reached at 60 and 50 ms but not at 40 goes 1, 1, 0 and
    // stays 0.
    for (int i = 0; i < LEVEL_CELLS; ++i) cells[i] = cells[i] && reach.anchor[i];
  }
  return cells;
}

std::vector<SLevelProblem> CheckLevel(const SLevelFile& level, const SLevelCheckOptions& options) {
  return CChecker(level, options).Run();
}

std::string FormatProblem(const SLevelProblem& p) {
  // A negative column marks a problem of the whole level, which gets no cell prefix.
  if (p.col < 0) return p.what;
  return "cell (" + std::to_string(p.col) + ", " + std::to_string(p.row) + "): " + p.what;
}
