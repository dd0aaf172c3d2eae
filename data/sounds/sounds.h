// The game's sound samples: one recipe per file of FX/SOUNDS, grouped by
// family, and the building blocks the recipes share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

// A finished sample: 16-bit values, mono or interleaved stereo, 44100 Hz.
struct SSound {
  std::vector<int16_t> pcm;
  int channels = 1;
};

struct SRecipe {
  const char* file;  // name under FX/SOUNDS, as the game asks for it
  SSound (*make)();
};

// The families.
void AddUiSounds(std::vector<SRecipe>& out);
void AddHeroSounds(std::vector<SRecipe>& out);
void AddBonusSounds(std::vector<SRecipe>& out);
void AddItemSounds(std::vector<SRecipe>& out);  // bombs, coins, monsters
void AddBossSounds(std::vector<SRecipe>& out);
// Every recipe.
std::vector<SRecipe> AllRecipes();

// Peak levels, dBFS, over music that peaks at -6. The mixer's limiter holds
// the sum under full scale, and the levels keep it out of the limiter most
// of the time (measured in headless runs of the levels, boss fights
// included, see data/README.md): a one-shot sits at -3; what comes several
// at once lower.
inline constexpr double kPeak = -3;
// Blasts come two and three at a time: squeezed, so they keep their weight.
inline constexpr double kBigPeak = -4;
// What crowds a fight: throws (the flyers drop bombs with the same sound),
// a bomb appearing or bouncing, the bosses' moves, shots and spawns.
inline constexpr double kBusyPeak = -5;
// Monsters one blast kills start in the same frame: copies add up exactly.
inline constexpr double kStackPeak = -10;
// The jumps: square waves, dense, played all the time; below the blast's RMS.
inline constexpr double kJumpPeak = -8.5;
// Coins taken in a run, five or six overlapping.
inline constexpr double kRunPeak = -13;

SSound Mono(const synth::Wave& wave, double peakDb = kPeak);
SSound Stereo(const synth::SStereo& wave, double peakDb = kPeak);

// Building blocks.
namespace parts {

using synth::CCurve;
using synth::Wave;

// A note of an oscillator with a hit envelope: rises in attack, falls 60 dB
// over decay.
Wave Note(synth::EWave wave, double hz, double seconds, double attack, double decay);
// A struck bell: FM at hz with an inharmonic ratio and a falling index.
Wave Bell(double hz, double seconds, double ratio = 3.5, double index = 2.5);
// Metal or glass: inharmonic partials that ring for decay seconds.
Wave Chime(double hz, double seconds, double decay, uint32_t seed = 1);
// A falling sine: kicks, thumps, stomps.
Wave Thump(double fromHz, double toHz, double seconds, double sweep);
// Band-passed noise whose centre moves from one frequency to another, under
// a swell (attack, release as parts of the length).
Wave Whoosh(double seconds, double fromHz, double toHz, double q, uint32_t seed, double attack = 0.3);
// Noise, low-passed and decaying: hisses, bursts, rumbles.
Wave Burst(double seconds, double lowHz, double highHz, double decay, uint32_t seed);
// Sparse clicks (fire, ice, sparks): about rate per second, each band-passed
// around hz.
Wave Crackle(double seconds, double rate, double hz, uint32_t seed);
// Tiny sine pings near hz, about rate per second: sparkle, glitter, frost.
Wave Glitter(double seconds, double rate, double hz, uint32_t seed);
// Notes one after another every step seconds, each made by voice(midi).
Wave Arpeggio(const std::vector<double>& midis, double step, const std::function<Wave(double midi, int index)>& voice);
// A growl: a saw at hz through two vocal formants, saturated.
Wave Growl(double seconds, const CCurve& hz, double formant1, double formant2, double drive, uint32_t seed);

}  // namespace parts
