// The power-ups the hero picks up: each a rising arpeggio in its own timbre,
// so that a player knows by ear what was taken. And the letters of the word.
#include <cmath>

#include "sounds.h"

using namespace synth;
using namespace parts;

namespace {

SStereo Room(const Wave& w, double size = 0.5, double wet = 0.22) { return Reverb(w, size, 0.4, wet, 0.35); }

// Jumper: springy triangle notes that each bend up into place, leaping by
// fifths and fourths, and a spring's boing at the top.
SSound BonusJump() {
  Wave w = Arpeggio({72, 79, 84, 91}, 0.075, [](double m, int) {
    Wave n = Osc(EWave::Triangle, 0.14, CCurve::Exp({{0, NoteHz(m - 4)}, {0.025, NoteHz(m)}}));
    Mix(n, Osc(EWave::Square, 0.14, CCurve::Exp({{0, NoteHz(m - 4)}, {0.025, NoteHz(m)}})), 0, 0.15);
    Amp(n, Perc(0.002, 0.14));
    return n;
  });
  Wave spring = Osc(EWave::Sine, 0.4, Wobble(CCurve::Exp({{0, 300}, {0.4, 520}}), 16, 250));
  Amp(spring, Perc(0.005, 0.4));
  Mix(w, spring, 0.3, 0.6);
  return Stereo(Room(w, 0.35, 0.15));
}

// Faster: a saw racing up two octaves in 16ths over a rising rush of air.
SSound BonusFaster() {
  Wave w = Arpeggio({67, 71, 74, 79, 83, 86, 91, 95}, 0.036, [](double m, int) {
    Wave n = Osc(EWave::Saw, 0.09, NoteHz(m));
    LowPass(n, CCurve::Exp({{0, 6000}, {0.09, 1500}}), 1.5);
    Amp(n, Perc(0.001, 0.09));
    return n;
  });
  Wave rush = Whoosh(0.45, 400, 9000, 1.2, 81, 0.75);
  Mix(w, rush, 0, 0.5);
  return Stereo(Room(w, 0.3, 0.12));
}

// Three bombs: three round, heavy notes climbing, each with a thud.
SSound BonusThreeBombs() {
  Wave w = Arpeggio({55, 60, 64}, 0.12, [](double m, int i) {
    Wave n = Osc(EWave::Square, 0.22, NoteHz(m));
    LowPass(n, CCurve::Exp({{0, 3000}, {0.22, 500}}), 1.2);
    Amp(n, Perc(0.002, 0.22));
    Mix(n, Thump(160, 60, 0.15, 0.08), 0, 0.8);
    Mix(n, Burst(0.03, 1500, 6000, 0.02, uint32_t(90 + i)), 0, 0.2);
    return n;
  });
  Mix(w, Chime(NoteHz(88), 0.4, 0.3, 93), 0.36, 0.3);
  return Stereo(Room(w, 0.35, 0.15));
}

// Shield: bells up a major ninth over a humming force field that swells and
// shimmers.
SSound BonusShield() {
  Wave w = Arpeggio({72, 76, 79, 83, 86}, 0.06, [](double m, int) { return Bell(NoteHz(m), 0.6, 1.0, 1.5); });
  const double len = 0.9;
  Wave field = Osc(EWave::Saw, len, Wobble(CCurve(NoteHz(60)), 5, 10));
  Mix(field, Osc(EWave::Saw, len, Wobble(CCurve(NoteHz(67)), 4.3, 12)), 0, 0.8);
  LowPass(field, Wobble(CCurve(1400), 3, 900), 3.0);
  Amp(field, CCurve({{0, 0}, {0.3, 1}, {0.6, 0.8}, {len, 0}}));
  Mix(w, field, 0, 0.35);
  return Stereo(Room(w, 0.6, 0.3));
}

// Magic: a glockenspiel climbing the whole-tone scale, and glittering grains.
SSound BonusMagic() {
  Wave w = Arpeggio({84, 86, 88, 90, 92, 94, 96}, 0.045, [](double m, int i) {
    return Chime(NoteHz(m), 0.5, 0.35, uint32_t(100 + i));
  });
  Wave glitter = Glitter(0.7, 60, 6000, 107);
  Amp(glitter, CCurve({{0, 0}, {0.2, 1}, {0.7, 0}}));
  Mix(w, glitter, 0.05, 0.8);
  return Stereo(Reverb(w, 0.75, 0.2, 0.35, 0.6));
}

// Freeze: glass notes up a minor chord, cold and inharmonic, with ice
// cracking in the highs.
SSound BonusFreeze() {
  Wave w = Arpeggio({81, 84, 88, 93, 96}, 0.06, [](double m, int) {
    Wave n = Fm(0.6, NoteHz(m), 7.1, CCurve::Exp({{0, 1.2}, {0.6, 0.1}}));
    Mix(n, Osc(EWave::Sine, 0.6, NoteHz(m) * 2.01), 0, 0.2);
    Amp(n, Perc(0.001, 0.55));
    return n;
  });
  Wave ice = Glitter(0.8, 90, 6500, 111);
  HighPass(ice, 3000);
  Amp(ice, CCurve({{0, 0.2}, {0.3, 1}, {0.8, 0}}));
  Mix(w, ice, 0.1, 0.6);
  Wave frost = Whoosh(0.8, 9000, 4000, 2, 112, 0.3);
  Mix(w, frost, 0, 0.2);
  return Stereo(Reverb(w, 0.8, 0.1, 0.3, 0.6));
}

// Fire: a fuzzed saw leaping up in power fifths through a roar and crackle.
SSound BonusFire() {
  Wave w = Arpeggio({52, 59, 64, 71, 76}, 0.06, [](double m, int) {
    Wave n = Osc(EWave::Saw, 0.18, NoteHz(m));
    Mix(n, Osc(EWave::Saw, 0.18, NoteHz(m) * 1.007), 0, 0.7);
    Drive(n, 4);
    LowPass(n, CCurve::Exp({{0, 5000}, {0.18, 1200}}));
    Amp(n, Perc(0.002, 0.2));
    return n;
  });
  Wave roar = Noise(0.7, 121);
  LowPass(roar, CCurve::Exp({{0, 300}, {0.3, 2500}, {0.7, 400}}), 1.2);
  Amp(roar, CCurve({{0, 0}, {0.15, 1}, {0.7, 0}}));
  Mix(w, roar, 0, 0.5);
  Mix(w, Crackle(0.7, 40, 2500, 122), 0.05, 0.5);
  return Stereo(Room(w, 0.4, 0.15));
}

// Magnet: a buzzing, ring-modulated pulse climbing a diminished chord, then
// the hum of the pull.
SSound BonusMagnet() {
  Wave w = Arpeggio({72, 75, 78, 81, 84}, 0.06, [](double m, int) {
    Wave n = Osc(EWave::Pulse, 0.14, NoteHz(m), 0.15);
    Ring(n, 37);
    Mix(n, Osc(EWave::Pulse, 0.14, NoteHz(m), 0.15), 0, 0.5);
    LowPass(n, CCurve::Exp({{0, 800}, {0.05, 4000}, {0.14, 1000}}), 3);
    Amp(n, Perc(0.002, 0.14));
    return n;
  });
  const double len = 0.6;
  Wave hum = Osc(EWave::Saw, len, Wobble(CCurve::Exp({{0, 70}, {len, 140}}), 8, 60));
  LowPass(hum, CCurve::Exp({{0, 300}, {len * 0.5, 1500}, {len, 400}}), 4);
  Amp(hum, CCurve({{0, 0}, {0.15, 1}, {len, 0}}));
  Mix(w, hum, 0.25, 0.6);
  return Stereo(Room(w, 0.35, 0.12));
}

// Level-up: a square fanfare with its third, up to a held chord.
SSound BonusLevelUp() {
  auto voice = [](double m, double len) {
    Wave n = Osc(EWave::Square, len, Wobble(NoteHz(m), 6, 10, 0.12));
    Mix(n, Osc(EWave::Square, len, NoteHz(m + 4)), 0, 0.45);
    LowPass(n, 4500);
    Amp(n, CCurve({{0, 0}, {0.006, 1}, {len * 0.7, 0.7}, {len, 0}}));
    return n;
  };
  Wave w;
  const double m[] = {60, 64, 67, 72, 67, 72};
  const double at[] = {0, 0.08, 0.16, 0.24, 0.36, 0.44};
  const double len[] = {0.08, 0.08, 0.08, 0.12, 0.08, 0.7};
  for (int i = 0; i < 6; ++i) Mix(w, voice(m[i], len[i]), at[i], 0.7);
  Mix(w, voice(79, 0.7), 0.44, 0.3);
  return Stereo(Room(w, 0.5, 0.2));
}

// Extra life: an electric piano running up two octaves to a shining chord.
SSound BonusExtraLife() {
  auto piano = [](double m, double len) {
    Wave n = Fm(len, NoteHz(m), 1.0, CCurve::Exp({{0, 3.0}, {len, 0.3}}));
    Mix(n, Fm(len, NoteHz(m) * 2, 1.0, CCurve::Exp({{0, 1.0}, {len, 0.1}})), 0, 0.3);
    Amp(n, Perc(0.002, len));
    return n;
  };
  Wave w = Arpeggio({76, 79, 84, 88, 91, 96}, 0.07, [&](double m, int) { return piano(m, 0.35); });
  for (double m : {84.0, 88.0, 91.0, 96.0}) Mix(w, piano(m, 0.8), 0.42, 0.35);
  Mix(w, Glitter(0.5, 30, 7000, 131), 0.42, 0.4);
  return Stereo(Room(w, 0.55, 0.25));
}

// A letter of the bonus word: a round organ calling up three notes, its
// chord held with a soft tremolo.
SSound BonusLetter() {
  auto organ = [](double m, double len) {
    const double f = NoteHz(m);
    Wave n = Osc(EWave::Sine, len, f);
    Mix(n, Osc(EWave::Sine, len, f * 2), 0, 0.5);
    Mix(n, Osc(EWave::Sine, len, f * 3), 0, 0.3);
    Mix(n, Osc(EWave::Sine, len, f * 4), 0, 0.2);
    Amp(n, CCurve({{0, 0}, {0.01, 1}, {len * 0.5, 0.8}, {len, 0}}));
    return n;
  };
  Wave w;
  Mix(w, organ(79, 0.12), 0, 0.7);
  Mix(w, organ(84, 0.12), 0.09, 0.7);
  Mix(w, organ(88, 0.5), 0.18, 0.7);
  Mix(w, organ(84, 0.5), 0.18, 0.35);
  Amp(w, CCurve([](double t) { return t < 0.2 ? 1.0 : 1.0 - 0.25 * (0.5 + 0.5 * std::sin(2 * kPi * 7 * (t - 0.2))); }));
  return Stereo(Room(w, 0.45, 0.2));
}

}  // namespace

void AddBonusSounds(std::vector<SRecipe>& out) {
  out.push_back({"Hero_bonus_jump.wav", BonusJump});
  out.push_back({"Hero_bonus_faster.wav", BonusFaster});
  out.push_back({"Hero_bonus_threebombs.wav", BonusThreeBombs});
  out.push_back({"Hero_bonus_shield.wav", BonusShield});
  out.push_back({"Hero_bonus_magic.wav", BonusMagic});
  out.push_back({"Hero_bonus_freeze.wav", BonusFreeze});
  out.push_back({"Hero_bonus_fire.wav", BonusFire});
  out.push_back({"Hero_bonus_magnet.wav", BonusMagnet});
  out.push_back({"Hero_bonus_levelup.wav", BonusLevelUp});
  out.push_back({"Hero_bonus_extralife.wav", BonusExtraLife});
  out.push_back({"Hero_bonus_letter.wav", BonusLetter});
}
