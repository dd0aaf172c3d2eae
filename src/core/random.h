// The game's own 15-bit generator with srand/rand semantics, so runs repeat on
// every platform (a replay needs the same draws for the same seed).
#pragma once

#include <cstdint>

constexpr int GAME_RAND_MAX = 0x7FFF;

void GameSrand(uint32_t seed);
// Fixes the seed of a whole run (--seed): every later GameSrand uses it
// instead of its own argument, so a run with the same seed repeats.
void GameFixSeed(uint32_t seed);
// 0..32767.
int GameRand();
