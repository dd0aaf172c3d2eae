#include "level_check/hero_moves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/movement.h"
#include "resources/properties.h"

SHeroTuning HeroTuningFrom(const CProperties& props) {
  SHeroTuning t;
  t.runVx = props.GetInt(HERO_RUN_VX);
  t.flyVx = props.GetInt(HERO_FLY_VX);
  t.jumpVy = props.GetInt(HERO_JUMP_VY);
  t.jumpTime = props.GetInt(HERO_JUMP_TIME);
  return t;
}

bool IsSolidAt(const uint8_t* platforms, int32_t x, int32_t y) { return IsPlatformCell(platforms, x, y); }

bool IsStandingAt(const uint8_t* platforms, float x, float y) { return IsStandingOn(platforms, x, y); }

void MoveHero(SHeroBody& b, float dt, const uint8_t* platforms) {
  SMoveBody body;
  body.x = b.x;
  body.y = b.y;
  body.vx = b.vx;
  body.vy = b.vy;
  body.ay = HERO_GRAVITY;
  MoveBody(body, dt, platforms);
  b.x = body.x;
  b.y = body.y;
  b.vx = body.vx;
  b.vy = body.vy;
}

void StepHero(SHeroState& s, SHeroKeys keys, float frameMs, const SHeroTuning& tuning, const uint8_t* platforms) {
  const float run = static_cast<float>(tuning.runVx) / 1000.0f;
  const float fly = static_cast<float>(tuning.flyVx) / 1000.0f;
  const float rise = static_cast<float>(tuning.jumpVy) / 1000.0f;
  const bool standing = IsStandingAt(platforms, s.body.x, s.body.y);
  // No take-off on the way up: a hero rising through a platform passes the
  // standing test for a frame when its feet happen to clear the top, which
  // no player can time.
  const bool resting = standing && s.body.vy >= 0.0f;
  const bool rising = s.rising && s.age < tuning.jumpTime;
  s.body.vx = keys.h == 0 ? 0.0f : static_cast<float>(keys.h) * (standing ? run : fly);
  if (rising) {
    if (keys.up)
      s.body.vy = -rise;
    else
      s.rising = false;  // let go: gravity takes over
  } else {
    s.rising = false;
    if (resting && keys.up) {
      s.rising = true;
      s.age = 0;
    }
  }
  MoveHero(s.body, frameMs, platforms);
  if (s.rising) {
    s.age += static_cast<int32_t>(frameMs);
    if (s.age >= tuning.jumpTime) s.rising = false;
  }
}

std::vector<SHeroBody> PredictHeroRun(const uint8_t* platforms, SHeroBody start, const SHeroTuning& tuning,
                                      const std::vector<std::pair<SHeroKeys, float>>& frames) {
  std::vector<SHeroBody> out;
  out.reserve(frames.size());
  SHeroState s;
  s.body = start;
  for (const auto& [keys, ms] : frames) {
    StepHero(s, keys, ms, tuning, platforms);
    out.push_back(s.body);
  }
  return out;
}

namespace {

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

uint64_t KeyOf(const SHeroState& n, const SMerge& m) {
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
  const float fly = static_cast<float>(tuning.flyVx) / 1000.0f;

  SHeroState start;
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
  std::vector<SHeroState> queue;
  queue.push_back(start);
  seen.Insert(KeyOf(start, merge));
  if (int cell = CellOf(start.body.x, start.body.y); cell >= 0) reach.anchor[cell] = 1;

  for (size_t head = 0; head < queue.size(); ++head) {
    if (queue.size() >= stateLimit) {
      reach.complete = false;
      break;
    }
    const SHeroState node = queue[head];
    const bool resting = IsStandingAt(platforms, node.body.x, node.body.y) && node.body.vy >= 0.0f;
    const bool rising = node.rising && node.age < tuning.jumpTime;
    // Up: take off (resting) or hold the rise (rising); otherwise it does nothing.
    const int upChoices = (resting || rising) ? 2 : 1;
    for (int h = -1; h <= 1; ++h) {
      for (int up = 0; up < upChoices; ++up) {
        SHeroState next = node;
        StepHero(next, SHeroKeys{h, up != 0}, dt, tuning, platforms);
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
