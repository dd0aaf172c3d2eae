/*
 * A linear congruential generator in one atomic word, with an optional fixed seed that overrides
 * later seeding.
 */
#include "core/random.h"

#include <atomic>

namespace {
// Game and loading threads may both draw; the state is one word.
std::atomic<uint32_t> state{1};
std::atomic<bool> seedFixed{false};
std::atomic<uint32_t> fixedSeed{0};
}  // namespace

void GameSrand(uint32_t seed) {
  state.store(seedFixed.load() ? fixedSeed.load() : seed, std::memory_order_relaxed);
}

void GameFixSeed(uint32_t seed) {
  // Stored before the flag, so a GameSrand that sees the flag also sees this seed.
  fixedSeed.store(seed);
  seedFixed.store(true);
  state.store(seed, std::memory_order_relaxed);
}

int GameRand() {
  uint32_t x = state.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = x * 214013u + 2531011u;
  } while (!state.compare_exchange_weak(x, next, std::memory_order_relaxed));
  // From state 1, next is 2745024, and its bits 16 to 30 give 41.
  return static_cast<int>((next >> 16) & 0x7FFF);
}
