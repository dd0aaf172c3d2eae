/*
 * Turns synthesized waves into finished sounds and gathers every recipe into one list. A recipe
 * builds a floating-point wave from the shared parts below, layers and shapes it, then hands it to
 * Mono or Stereo, which set the peak level and the channel count. The parts that use noise or
 * chance take a seed from the caller, so layers can be given different noise.
 */
#include <algorithm>
#include <cmath>

#include "sounds.h"

using namespace synth;

// Nothing is trimmed here: the hero's steps end in deliberate silence that paces the walk.
SSound Mono(const Wave& wave, double peakDb) { return SSound{ToPcm(wave, peakDb), 1}; }
SSound Stereo(const SStereo& wave, double peakDb) {
  // Reverb tails end where they fall below hearing next to the sound.
  SStereo w = wave;
  TrimTail(w, -54);
  return SSound{ToPcm(w, peakDb), 2};
}

std::vector<SRecipe> AllRecipes() {
  std::vector<SRecipe> all;
  AddUiSounds(all);
  AddHeroSounds(all);
  AddBonusSounds(all);
  AddItemSounds(all);
  AddBossSounds(all);
  return all;
}

namespace parts {

Wave Note(EWave wave, double hz, double seconds, double attack, double decay) {
  Wave w = Osc(wave, seconds, hz);
  Amp(w, Perc(attack, decay));
  return w;
}

Wave Bell(double hz, double seconds, double ratio, double index) {
  // The index falls to a twentieth, so the strike is bright and the ring mellow: 1.5 ends at
  // 0.075.
  Wave w = Fm(seconds, hz, ratio, CCurve::Exp({{0, index}, {seconds, index * 0.05}}));
  Amp(w, Perc(0.002, seconds));
  return w;
}

Wave Chime(double hz, double seconds, double decay, uint32_t seed) {
  // Uneven ratios sound metallic, and higher partials fade sooner: with decay 0.6 the second gets
  // 0.36 and the top one 0.09.
  return Partials(seconds, hz,
                  {{1.0, 1.0, decay},
                   {2.76, 0.55, decay * 0.6},
                   {5.40, 0.35, decay * 0.4},
                   {8.93, 0.2, decay * 0.25},
                   {13.34, 0.1, decay * 0.15}},
                  seed);
}

Wave Thump(double fromHz, double toHz, double seconds, double sweep) {
  Wave w = Osc(EWave::Sine, seconds, CCurve::Exp({{0, fromHz}, {sweep, toHz}}));
  Amp(w, Perc(0.002, seconds));
  return w;
}

Wave Whoosh(double seconds, double fromHz, double toHz, double q, uint32_t seed, double attack) {
  Wave w = Noise(seconds, seed);
  BandPass(w, CCurve::Exp({{0, fromHz}, {seconds, toHz}}), q);
  // The attack is a fraction of the length, 0.6 of 0.6 s peaking at 0.36 s; the clamp keeps the
  // peak off both ends.
  const double peakAt = seconds * std::clamp(attack, 0.01, 0.99);
  Amp(w, CCurve({{0, 0}, {peakAt, 1}, {seconds, 0}}));
  return w;
}

Wave Burst(double seconds, double lowHz, double highHz, double decay, uint32_t seed) {
  Wave w = Noise(seconds, seed);
  // A bound of zero or less leaves that side unfiltered.
  if (highHz > 0) LowPass(w, highHz);
  if (lowHz > 0) HighPass(w, lowHz);
  Amp(w, Perc(0.001, decay));
  return w;
}

Wave Crackle(double seconds, double rate, double hz, uint32_t seed) {
  CRandom random(seed);
  Wave w = Silence(seconds);
  const size_t n = w.size();
  // Chance per sample, so rate is the average number of clicks a second: 50 over 0.3 s gives about
  // 15.
  const double chance = rate / kRate;
  for (size_t i = 0; i < n; ++i) {
    if (random.Unit() >= chance) continue;
    // One click: a few values of decaying noise.
    const double level = 0.3 + 0.7 * random.Unit();
    // By the 60th sample the decay is under 1%, so the cut is inaudible; clicks that overlap add
    // up.
    for (size_t k = 0; k < 60 && i + k < n; ++k) w[i + k] += float(level * random.Signed() * std::exp(-double(k) / 12));
  }
  BandPass(w, hz, 0.9);
  return w;
}

Wave Glitter(double seconds, double rate, double hz, uint32_t seed) {
  CRandom random(seed);
  Wave w = Silence(seconds);
  const double chance = rate / kRate;
  for (size_t i = 0; i < w.size(); ++i) {
    if (random.Unit() >= chance) continue;
    // One grain: a tiny sine ping near hz.
    const double f = hz * (0.6 + 0.8 * random.Unit()), len = 0.012 + 0.02 * random.Unit();
    Wave grain = Osc(EWave::Sine, len, f);
    Amp(grain, Perc(0.0015, len));
    Mix(w, grain, double(i) / kRate, 0.3 + 0.7 * random.Unit());
  }
  // A grain lasts up to 32 ms, so a late one can run past the requested length.
  w.resize(Frames(seconds));
  return w;
}

Wave Arpeggio(const std::vector<double>& midis, double step, const std::function<Wave(double midi, int index)>& voice) {
  Wave w;
  // Only the starts are a step apart, so long voices ring over later ones.
  for (size_t i = 0; i < midis.size(); ++i) Mix(w, voice(midis[i], int(i)), step * double(i));
  return w;
}

Wave Growl(double seconds, const CCurve& hz, double formant1, double formant2, double drive, uint32_t seed) {
  Wave source = Osc(EWave::Saw, seconds, hz);
  // A little breath and roughness under the voice.
  Wave breath = Noise(seconds, seed);
  LowPass(breath, 1500);
  Mix(source, breath, 0, 0.25);
  // The filters change a wave in place, so each formant band needs its own copy of the raw source.
  Wave a = source, b = source;
  BandPass(a, formant1, 4);
  BandPass(b, formant2, 5);
  Wave w = source;
  LowPass(w, formant1 * 0.8);
  Mix(w, a, 0, 2.0);
  Mix(w, b, 0, 1.2);
  Drive(w, drive);
  // Saturation adds edges far up; a throat has none there.
  LowPass(w, 5000);
  return w;
}

}  // namespace parts
