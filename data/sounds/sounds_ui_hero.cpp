// The menus' sounds and the hero's own: birth, steps, jumps, fall, death, win.
#include <cmath>

#include "sounds.h"

using namespace synth;
using namespace parts;

namespace {

// The cursor moved: a dry 2 kHz tick, 20 ms.
SSound ButtonChange() {
  Wave w = Note(EWave::Sine, 2000, 0.022, 0.0008, 0.02);
  Wave edge = Burst(0.01, 3000, 9000, 0.004, 11);
  Mix(w, edge, 0, 0.25);
  return Mono(w);
}

// The choice is taken: a two-note chime, a fourth up, with a little room.
SSound ButtonSelect() {
  Wave w;
  Mix(w, Bell(NoteHz(84), 0.35, 2.0, 1.8), 0, 0.7);
  Mix(w, Note(EWave::Sine, NoteHz(96), 0.2, 0.001, 0.15), 0, 0.15);
  Mix(w, Bell(NoteHz(89), 0.6, 2.0, 1.8), 0.075, 1.0);
  Mix(w, Note(EWave::Sine, NoteHz(101), 0.3, 0.001, 0.25), 0.075, 0.15);
  return Stereo(Reverb(w, 0.45, 0.5, 0.22, 0.25));
}

// A letter of the name typed: a soft key clack, wooden, lower than the tick.
SSound Letter() {
  Wave key = Burst(0.05, 900, 5000, 0.025, 21);
  BandPass(key, 2200, 1.2);
  Wave body = Thump(520, 260, 0.06, 0.03);
  Wave w;
  Mix(w, key, 0, 1.0);
  Mix(w, body, 0.002, 0.7);
  Mix(w, Burst(0.02, 600, 3000, 0.01, 22), 0.03, 0.25);  // the key coming back up
  return Mono(w);
}

// The hero appears out of a sparkle: bells climbing a major chord over a
// rising breath of air.
SSound HeroBorn() {
  Wave w = Arpeggio({72, 76, 79, 84, 88, 91, 96}, 0.07, [](double m, int i) {
    return Bell(NoteHz(m), 0.45, 2.0, 1.2 + 0.1 * i);
  });
  Wave air = Whoosh(0.75, 700, 7000, 1.5, 31, 0.7);
  Mix(w, air, 0, 0.35);
  Mix(w, Chime(NoteHz(96), 0.8, 0.6, 32), 0.5, 0.35);
  return Stereo(Reverb(w, 0.6, 0.35, 0.3, 0.4));
}

// One step on the ground: a short filtered tick and a soft heel. The sample
// lasts a step of the walk (the hero plays the next one when this ends), so
// each is about 320 ms with silence after the tick.
Wave Step(uint32_t seed, double centre, double heelHz, double length) {
  Wave tick = Burst(0.05, 250, 6000, 0.04, seed);
  BandPass(tick, centre, 1.1);
  Wave heel = Thump(heelHz * 1.6, heelHz, 0.06, 0.03);
  Wave w;
  Mix(w, tick, 0, 1.0);
  Mix(w, heel, 0, 0.5);
  w.resize(Frames(length), 0.0f);
  return w;
}

SSound HeroStep1() { return Mono(Step(41, 1100, 140, 0.315), -9); }
SSound HeroStep2() { return Mono(Step(42, 1350, 125, 0.330), -10); }
SSound HeroStep3() { return Mono(Step(43, 950, 150, 0.320), -9); }
SSound HeroStep4() { return Mono(Step(44, 1250, 135, 0.325), -10); }

// Jump: a square sweeping 300 to 700 Hz over 150 ms that dies away fast,
// 260 ms in all so that a held jump key (200 ms) plays it once.
SSound HeroJump() {
  Wave w = Osc(EWave::Square, 0.26, CCurve::Exp({{0, 300}, {0.15, 700}, {0.26, 780}}));
  LowPass(w, 6000);
  Amp(w, CCurve::Exp({{0, 0.01}, {0.004, 1}, {0.06, 0.6}, {0.26, 0.002}}));
  // A square wave is dense: it plays at every jump, so it sits below the
  // bomb blast in loudness, not only in peak.
  return Mono(w, kJumpPeak);
}

// Super jump: an octave up and longer, with a second voice a fifth above and
// a shimmer at the top.
SSound HeroSuperJump() {
  const double len = 0.37;
  Wave w = Osc(EWave::Square, len, CCurve::Exp({{0, 600}, {0.24, 1400}, {len, 1500}}));
  Wave fifth = Osc(EWave::Pulse, len, CCurve::Exp({{0, 900}, {0.24, 2100}, {len, 2250}}), 0.25);
  Mix(w, fifth, 0, 0.35);
  LowPass(w, 7000);
  Amp(w, CCurve::Exp({{0, 0.01}, {0.005, 1}, {0.12, 0.7}, {len, 0.002}}));
  Mix(w, Chime(2800, 0.2, 0.15, 51), 0.16, 0.25);
  return Mono(w, kJumpPeak + 1);
}

// Not played by the game, kept for the set: a slide whistle falling away.
SSound HeroFall() {
  const double len = 0.75;
  Wave w = Osc(EWave::Sine, len, Wobble(CCurve::Exp({{0, 1500}, {len, 280}}), 6, 30));
  Wave breath = Whoosh(len, 1500, 300, 3, 61, 0.1);
  Mix(w, breath, 0, 0.15);
  Amp(w, CCurve({{0, 0}, {0.02, 1}, {0.5, 0.8}, {len, 0}}));
  return Mono(w);
}

// The hero is hit: four sagging notes, the last one wobbling out, over a
// knock. 1.4 s, longer than the second the game keeps asking for it. What
// kills the hero is often a blast, so it sits 2 dB under the others.
SSound HeroDie() {
  Wave w;
  Mix(w, Thump(300, 90, 0.15, 0.08), 0, 0.8);
  const double notes[] = {71, 70, 69, 68};
  const double lengths[] = {0.2, 0.2, 0.2, 0.7};
  double at = 0.06;
  for (int i = 0; i < 4; ++i) {
    const double len = lengths[i];
    CCurve hz = i == 3 ? Wobble(CCurve::Exp({{0, NoteHz(notes[i])}, {len, NoteHz(notes[i] - 1.5)}}), 5.5, 40, 0.1)
                       : CCurve::Exp({{0, NoteHz(notes[i] + 0.4)}, {len, NoteHz(notes[i] - 0.3)}});
    Wave n = Osc(EWave::Pulse, len, hz, 0.3);
    // A mute opening and closing on each note ("wah").
    LowPass(n, CCurve::Exp({{0, 500}, {len * 0.35, 2400}, {len, 600}}), 2.0);
    Amp(n, CCurve({{0, 0}, {0.01, 1}, {len * 0.8, 0.8}, {len, 0}}));
    Mix(w, n, at, 0.9);
    at += len + 0.02;
  }
  return Stereo(Reverb(w, 0.4, 0.5, 0.15, 0.25), kPeak - 2);
}

// The level is won: a rising fanfare to a bright held chord.
SSound HeroWin() {
  auto voice = [](double m, double len) {
    Wave n = Osc(EWave::Pulse, len, Wobble(NoteHz(m), 5.5, 12, 0.15), 0.3);
    Mix(n, Osc(EWave::Triangle, len, NoteHz(m - 12)), 0, 0.4);
    LowPass(n, 5000);
    Amp(n, CCurve({{0, 0}, {0.008, 1}, {len * 0.6, 0.75}, {len, 0}}));
    return n;
  };
  Wave w;
  const double melody[] = {67, 72, 76, 79, 76, 79};
  const double at[] = {0, 0.11, 0.22, 0.33, 0.5, 0.61};
  const double len[] = {0.11, 0.11, 0.11, 0.17, 0.11, 0.9};
  for (int i = 0; i < 6; ++i) Mix(w, voice(melody[i], len[i]), at[i], 0.8);
  // The last note carries a chord under it.
  Mix(w, voice(72, 0.9), 0.61, 0.35);
  Mix(w, voice(76, 0.9), 0.61, 0.3);
  Mix(w, Chime(NoteHz(91), 0.8, 0.6, 71), 0.61, 0.2);
  return Stereo(Reverb(w, 0.55, 0.4, 0.25, 0.45));
}

}  // namespace

void AddUiSounds(std::vector<SRecipe>& out) {
  out.push_back({"Button_change.wav", ButtonChange});
  out.push_back({"Button_select.wav", ButtonSelect});
  out.push_back({"Letter.wav", Letter});
}

void AddHeroSounds(std::vector<SRecipe>& out) {
  out.push_back({"Hero_born.wav", HeroBorn});
  out.push_back({"Hero_step_01.wav", HeroStep1});
  out.push_back({"Hero_step_02.wav", HeroStep2});
  out.push_back({"Hero_step_03.wav", HeroStep3});
  out.push_back({"Hero_step_04.wav", HeroStep4});
  out.push_back({"Hero_jump.wav", HeroJump});
  out.push_back({"Hero_super_jump.wav", HeroSuperJump});
  out.push_back({"Hero_fall.wav", HeroFall});
  out.push_back({"Hero_die.wav", HeroDie});
  out.push_back({"Hero_win.wav", HeroWin});
}
