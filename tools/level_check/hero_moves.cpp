#include "level_check/hero_moves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/actors/personage.h"
#include "resources/properties.h"

SHeroTuning HeroTuningFrom(const CProperties& props) {
  SHeroTuning t;
  t.runVx = props.GetInt(HERO_RUN_VX);
  t.flyVx = props.GetInt(HERO_FLY_VX);
  t.jumpVy = props.GetInt(HERO_JUMP_VY);
  t.jumpTime = props.GetInt(HERO_JUMP_TIME);
  return t;
}

bool IsSolidAt(const uint8_t* platforms, int32_t x, int32_t y) {
  int32_t col = std::clamp(x / LEVEL_CELL_SIZE, 0, LEVEL_COLS - 1);
  int32_t row = std::clamp(y / LEVEL_CELL_SIZE, 0, LEVEL_ROWS - 1);
  uint8_t tile = platforms[row * LEVEL_COLS + col];
  return tile >= 1 && tile <= LEVEL_TILE_COUNT;
}

bool IsStandingAt(const uint8_t* platforms, float x, float y) {
  return IsSolidAt(platforms, TruncPos(x), TruncPos(y + 1.0f)) && !IsSolidAt(platforms, TruncPos(x), TruncPos(y));
}

void MoveHero(SHeroBody& b, float dt, const uint8_t* platforms) {
  float x = b.x, y = b.y;
  float nvx = b.vx;  // ax is 0
  float nvy = b.vy + HERO_GRAVITY * dt;
  float nx = x + nvx * dt;
  float ny = y + nvy * dt;
  if (ny - y > HERO_FALL_LIMIT) ny = y + HERO_FALL_LIMIT;
  auto wrapX = [](float& v) {
    if (v < 0)
      v += 640;
    else if (v > 639)
      v -= 640;
  };
  wrapX(x);
  wrapX(nx);
  if (y > 580) y = -100;
  if (ny > 580) ny = -100;
  // Positions convert as the play loop converts them: a hero the tuning file
  // flings billions of pixels away saturates instead of overflowing.
  auto cellLine = [](float v) { return (TruncPos(v) / LEVEL_CELL_SIZE) * LEVEL_CELL_SIZE; };
  float snapX = nx - x < 0 ? static_cast<float>(cellLine(x) + 1) : static_cast<float>(cellLine(nx) - 1);
  float snapY = ny - y < 0 ? static_cast<float>(cellLine(y) + 1) : static_cast<float>(cellLine(ny) - 1);
  auto solid = [&](float px, float py) {
    return IsSolidAt(platforms, TruncPos(px), TruncPos(py));
  };
  bool a = solid(x, y), bSide = solid(nx, y), c = solid(x, ny), d = solid(nx, ny);
  auto freeMove = [&] {
    b.x = nx;
    b.y = ny;
    b.vx = nvx;
    b.vy = nvy;
  };
  if (a) {
    b.y = ny;
    b.vx = nvx;
    b.vy = nvy;
    b.x = (nx < 32 || nx + 32 > 640) ? snapX : nx;
    return;
  }
  if (!d) {
    freeMove();
    return;
  }
  // Bounce 0: every rebound speed is 0.
  if (!bSide && !c) {
    b.x = x;
    b.y = ny;
    b.vx = nvx;
    b.vy = 0;
  } else if (!bSide && c && nvy < 0) {
    freeMove();
  } else if (!bSide && c) {
    b.x = nx;
    b.y = snapY;
    b.vx = 0;
    b.vy = 0;
  } else if (bSide && !c) {
    b.x = x;
    b.y = ny;
    b.vx = 0;
    b.vy = nvy;
  } else {
    b.x = x;
    b.y = snapY;
    b.vx = 0;
    b.vy = 0;
  }
}

namespace {

struct SNode {
  SHeroBody body;
  int32_t age = 0;  // ms since take-off while the rise may go on
  bool rising = false;
};

// Open addressing over 64-bit keys; 0 is the empty slot, so keys are stored + 1.
class CKeySet {
public:
  CKeySet() : slots(1u << 16, 0) {}
  bool Insert(uint64_t key) {
    if ((count + 1) * 2 > slots.size()) Grow();
    return Place(slots, key + 1);
  }

private:
  bool Place(std::vector<uint64_t>& table, uint64_t stored) {
    size_t mask = table.size() - 1;
    size_t i = Hash(stored) & mask;
    while (table[i]) {
      if (table[i] == stored) return false;
      i = (i + 1) & mask;
    }
    table[i] = stored;
    ++count;
    return true;
  }
  void Grow() {
    std::vector<uint64_t> bigger(slots.size() * 2, 0);
    count = 0;
    for (uint64_t s : slots)
      if (s) Place(bigger, s);
    slots.swap(bigger);
  }
  static size_t Hash(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }
  std::vector<uint64_t> slots;
  size_t count = 0;
};

uint64_t Quantize(float v, float offset, float scale, uint64_t limit) {
  float q = std::floor((v + offset) * scale);
  if (!(q > 0)) return 0;  // also NaN
  if (q >= static_cast<float>(limit)) return limit;
  return static_cast<uint64_t>(q);
}

// How finely states are told apart: sideways and in speed by three quarters
// of what one frame changes in the air (so a frame's step always leads to a
// new state, and the search goes on), upright by the pixel; above fallCap
// every downward step is cut to the 32 px fall limit, so faster falls move
// alike until they land (which stops them).
struct SMerge {
  float xStep, vyStep, fallCap;
};

uint64_t KeyOf(const SNode& n, const SMerge& m) {
  uint64_t x = Quantize(n.body.x, 4.0f, 1.0f / m.xStep, 4095);                        // 12 bits
  uint64_t y = Quantize(n.body.y, 1024.0f, 1.0f, 4095);                               // 12 bits
  uint64_t vy = Quantize(std::min(n.body.vy, m.fallCap), 2.0f, 1.0f / m.vyStep, 2047);  // 11 bits
  uint64_t age = n.rising ? static_cast<uint64_t>(std::clamp(n.age, 0, 65534)) : 65535;  // 16 bits
  return x | (y << 12) | (vy << 24) | (age << 35);
}

int CellOf(float x, float y) {
  if (!(x >= 0 && x < 640 && y >= 0 && y < 480)) return -1;
  int col = static_cast<int>(x) / LEVEL_CELL_SIZE;
  int row = static_cast<int>(y) / LEVEL_CELL_SIZE;
  return row * LEVEL_COLS + col;
}

}  // namespace

SHeroReach SearchHeroReach(const uint8_t* platforms, int startCol, int startRow, const SHeroTuning& tuning,
                           int frameMs, size_t stateLimit) {
  SHeroReach reach;
  const float dt = static_cast<float>(frameMs);
  const float run = static_cast<float>(tuning.runVx) / 1000.0f;
  const float fly = static_cast<float>(tuning.flyVx) / 1000.0f;
  const float rise = static_cast<float>(tuning.jumpVy) / 1000.0f;

  SNode start;
  start.body.x = static_cast<float>(startCol * LEVEL_CELL_SIZE + 16);
  start.body.y = static_cast<float>(startRow * LEVEL_CELL_SIZE + 31);

  // The fall after the birth, with no key held.
  {
    SHeroBody b = start.body;
    for (int t = 0; t < 10000; t += frameMs) {
      float before = b.y;
      MoveHero(b, dt, platforms);
      if (b.y < before - 1.0f) break;  // went out at the bottom and came back at the top
      if (IsStandingAt(platforms, b.x, b.y)) {
        int cell = CellOf(b.x, b.y);
        if (cell >= 0) {
          reach.lands = true;
          reach.landCol = cell % LEVEL_COLS;
          reach.landRow = cell / LEVEL_COLS;
        }
        break;
      }
    }
  }

  SMerge merge;
  merge.xStep = std::clamp(0.75f * fly * dt, 0.25f, HERO_MERGE_X);
  merge.vyStep = 0.75f * HERO_GRAVITY * dt;
  merge.fallCap = HERO_FALL_LIMIT / dt - HERO_GRAVITY * dt;
  CKeySet seen;
  std::vector<SNode> queue;
  queue.push_back(start);
  seen.Insert(KeyOf(start, merge));
  if (int cell = CellOf(start.body.x, start.body.y); cell >= 0) reach.anchor[cell] = 1;

  for (size_t head = 0; head < queue.size(); ++head) {
    if (queue.size() >= stateLimit) {
      reach.complete = false;
      break;
    }
    const SNode node = queue[head];
    const bool standing = IsStandingAt(platforms, node.body.x, node.body.y);
    // No take-off on the way up: a hero rising through a platform passes the
    // standing test for a frame when its feet happen to clear the top, which
    // no player can time.
    const bool resting = standing && node.body.vy >= 0.0f;
    const bool rising = node.rising && node.age < tuning.jumpTime;
    // 0: nothing, 1: take off (resting) or hold the rise (rising).
    const int upChoices = (resting || rising) ? 2 : 1;
    for (int h = -1; h <= 1; ++h) {
      for (int up = 0; up < upChoices; ++up) {
        SNode next = node;
        next.body.vx = h == 0 ? 0.0f : static_cast<float>(h) * (standing ? run : fly);
        if (rising) {
          if (up) {
            next.body.vy = -rise;
          } else {
            next.rising = false;  // let go: gravity takes over
          }
        } else {
          next.rising = false;
          if (resting && up) {
            next.rising = true;
            next.age = 0;
          }
        }
        MoveHero(next.body, dt, platforms);
        if (next.rising) {
          next.age += frameMs;
          if (next.age >= tuning.jumpTime) next.rising = false;
        }
        int cell = CellOf(next.body.x, next.body.y);
        if (cell >= 0) {
          reach.anchor[cell] = 1;
          if (IsStandingAt(platforms, next.body.x, next.body.y)) reach.stands[cell] = 1;
        }
        if (seen.Insert(KeyOf(next, merge))) queue.push_back(next);
      }
    }
  }
  reach.states = queue.size();
  return reach;
}
