// Bombs, coins, bonuses appearing, monsters dying and the bonus word.
#include <cmath>

#include "sounds.h"

using namespace synth;
using namespace parts;

namespace {

// A bomb picked up: a wooden knock and the clink of its iron shell.
SSound HeroBomb() {
  Wave w;
  Mix(w, Thump(240, 140, 0.14, 0.06), 0, 1.0);
  Mix(w, Chime(1650, 0.22, 0.16, 201), 0.004, 0.45);
  Mix(w, Burst(0.03, 2000, 9000, 0.015, 202), 0, 0.35);
  return Mono(w, kPeak);
}

// A coin taken: two triangle notes, B5 then E6 (60 ms and 180 ms), with a
// thin octave for shine. The hero takes coins in runs, several overlapping.
SSound HeroCoin() {
  auto note = [](double m, double len) {
    Wave n = Osc(EWave::Triangle, len, NoteHz(m));
    Mix(n, Osc(EWave::Sine, len, NoteHz(m + 12)), 0, 0.18);
    Amp(n, CCurve({{0, 0}, {0.003, 1}, {len * 0.5, 0.8}, {len, 0}}));
    return n;
  };
  Wave w;
  Mix(w, note(83, 0.065), 0, 1.0);
  Mix(w, note(88, 0.18), 0.06, 1.0);
  return Mono(w, kRunPeak);
}

// The throws, one per bomb kind; the first is also a flyer dropping its bomb.
// Round bomb: an airy swish that rises and a fizzing fuse.
SSound BombFly1() {
  Wave w = Whoosh(0.28, 700, 2600, 2.5, 211, 0.35);
  Mix(w, Burst(0.28, 5000, 9000, 0.3, 212), 0, 0.06);
  LowPass(w, 7000);
  return Mono(w, kBusyPeak);
}

// Bouncing bomb: the swish with a rubbery upward twang.
SSound BombFly2() {
  Wave w = Whoosh(0.25, 800, 2200, 2.5, 221, 0.35);
  LowPass(w, 7000);
  Wave twang = Osc(EWave::Triangle, 0.22, Wobble(CCurve::Exp({{0, 200}, {0.22, 420}}), 22, 120));
  Amp(twang, Perc(0.003, 0.22));
  Mix(w, twang, 0, 0.6);
  return Mono(w, kBusyPeak);
}

// Floating bomb: a hollow, wavering whistle that hangs in the air.
SSound BombFly3() {
  const double len = 0.38;
  Wave w = Osc(EWave::Sine, len, Wobble(CCurve::Exp({{0, 520}, {len, 660}}), 9, 70));
  Mix(w, Osc(EWave::Triangle, len, Wobble(CCurve::Exp({{0, 260}, {len, 330}}), 9, 70)), 0, 0.4);
  Amp(w, CCurve({{0, 0}, {0.04, 1}, {0.25, 0.7}, {len, 0}}));
  Mix(w, Whoosh(len, 600, 1500, 1.5, 231, 0.3), 0, 0.4);
  return Mono(w, kBusyPeak);
}

// Homing bomb: a rocket, an ignition crack and a rising jet whistle.
SSound BombFly4() {
  const double len = 0.42;
  Wave w = Burst(0.08, 200, 5000, 0.06, 241);
  Wave jet = Noise(len, 242);
  BandPass(jet, CCurve::Exp({{0, 1200}, {len, 4500}}), 3);
  Amp(jet, CCurve({{0, 0}, {0.03, 1}, {len, 0}}));
  Mix(w, jet, 0.01, 0.8);
  Wave whistle = Osc(EWave::Sine, len, CCurve::Exp({{0, 900}, {len, 2400}}));
  Amp(whistle, CCurve({{0, 0}, {0.05, 1}, {len, 0}}));
  Mix(w, whistle, 0.02, 0.25);
  return Mono(w, kBusyPeak);
}

// Lobbed bomb: a hollow mortar pop and a slow falling whistle.
SSound BombFly5() {
  const double len = 0.45;
  Wave w = Thump(420, 110, 0.09, 0.04);
  Mix(w, Burst(0.04, 300, 3000, 0.03, 251), 0, 0.5);
  Wave whistle = Osc(EWave::Sine, len, CCurve::Exp({{0, 1900}, {len, 1100}}));
  Amp(whistle, CCurve({{0, 0}, {0.1, 0.7}, {len, 0}}));
  Mix(w, whistle, 0.06, 0.35);
  return Mono(w, kBusyPeak);
}

// A bonus appears in a cell: a quick glissando up to a small bell.
SSound BonusBorn() {
  Wave w = Osc(EWave::Sine, 0.19, CCurve::Exp({{0, 900}, {0.16, 2600}, {0.19, 2800}}));
  Amp(w, CCurve({{0, 0}, {0.02, 0.6}, {0.14, 0.35}, {0.19, 0}}));
  Mix(w, Bell(NoteHz(91), 0.4, 2.0, 1.5), 0.14, 0.8);
  Mix(w, Glitter(0.3, 40, 7000, 261), 0.14, 0.5);
  return Stereo(Reverb(w, 0.5, 0.3, 0.25, 0.3), kPeak - 3);
}

// A bomb appears: a soft pop and its fuse catching.
SSound BombBorn() {
  Wave w = Thump(380, 130, 0.07, 0.03);
  Wave fuse = Noise(0.3, 271);
  HighPass(fuse, 3000);
  LowPass(fuse, 8000);
  Amp(fuse, CCurve([](double t) {
    return std::min(1.0, t / 0.01) * (0.6 + 0.4 * std::sin(2 * kPi * 31 * t)) * std::exp(-8 * t);
  }));
  Mix(w, fuse, 0.03, 0.25);
  Mix(w, Crackle(0.3, 50, 3500, 272), 0.03, 0.5);
  return Mono(w, kBusyPeak);
}

// The blast: noise through a low-pass that sweeps from 4 kHz to 200 Hz over
// 600 ms, over a 50 Hz thump, then debris settling in a wide room.
SSound BombBlast() {
  const double len = 1.2;
  Wave body = Noise(len, 281);
  LowPass(body, CCurve::Exp({{0, 4000}, {0.6, 200}, {len, 120}}), 0.9);
  Amp(body, CCurve::Exp({{0, 0.05}, {0.004, 1}, {0.25, 0.5}, {len, 0.001}}));
  Wave thump = Thump(90, 45, 0.7, 0.15);
  Wave w;
  Mix(w, body, 0, 1.0);
  Mix(w, thump, 0, 0.8);
  Wave debris = Crackle(0.6, 45, 1800, 282);
  Amp(debris, CCurve({{0, 1}, {0.6, 0}}));
  Mix(w, debris, 0.15, 0.25);
  // Squeezed, so that it is loud for its peak: blasts come two and three at
  // a time, over the music.
  Drive(w, 5);
  return Stereo(Reverb(w, 0.55, 0.6, 0.12, 0.5), kBigPeak);
}

// A monster is done for: a comic squeak that drops away and a pop. One blast
// often takes two, right on top of the blast: it sits low.
SSound MonsterDie() {
  const double len = 0.38;
  Wave w = Osc(EWave::Pulse, len, Wobble(CCurve::Exp({{0, 1100}, {len, 180}}), 14, 90), 0.3);
  LowPass(w, 3500);
  Amp(w, CCurve({{0, 0}, {0.01, 1}, {0.25, 0.6}, {len, 0}}));
  Mix(w, Thump(600, 150, 0.06, 0.03), 0, 0.6);
  return Mono(w, kStackPeak);
}

// A coin landing or bouncing: a small, light tink of metal. The game plays
// up to 32 at once (a bonus level's rain lands a handful in one frame), so it
// sits 26 dB down: 32 at once would need the limiter.
SSound CoinFall() {
  Wave w = Partials(0.11, 3100, {{1.0, 1.0, 0.09}, {1.53, 0.6, 0.06}, {2.44, 0.45, 0.05}, {3.7, 0.25, 0.03}}, 291);
  Mix(w, Burst(0.01, 4000, 12000, 0.006, 292), 0, 0.3);
  return Mono(w, -26);
}

// The bouncing bomb hits a wall or the floor: a rubbery bonk.
SSound BombJump() {
  Wave w = Thump(200, 95, 0.12, 0.05);
  Wave twang = Osc(EWave::Triangle, 0.2, Wobble(CCurve::Exp({{0, 330}, {0.2, 480}}), 24, 80));
  Amp(twang, Perc(0.002, 0.18));
  Mix(w, twang, 0.005, 0.5);
  return Mono(w, kBusyPeak);
}

// The bonus word is complete: a sparkling chord rolling up. Each of the five
// letters plays it in the same frame, so one copy sits at -17 dBFS and the
// five together near -3.
SSound BonusLevel() {
  Wave w = Arpeggio({67, 71, 74, 79, 83, 86, 91}, 0.05, [](double m, int i) {
    return Bell(NoteHz(m), 1.0, 1.0 + 0.5 * (i % 2), 1.4);
  });
  for (double m : {79.0, 83.0, 86.0}) {
    Wave pad = Osc(EWave::Saw, 1.2, Wobble(CCurve(NoteHz(m)), 5, 8));
    LowPass(pad, 3000);
    Amp(pad, CCurve({{0, 0}, {0.35, 1}, {0.7, 0.7}, {1.2, 0}}));
    Mix(w, pad, 0.3, 0.15);
  }
  Mix(w, Glitter(1.2, 50, 6500, 301), 0.3, 0.5);
  return Stereo(Reverb(w, 0.7, 0.3, 0.3, 0.6), -17);
}

}  // namespace

void AddItemSounds(std::vector<SRecipe>& out) {
  out.push_back({"Hero_bomb.wav", HeroBomb});
  out.push_back({"Hero_coin.wav", HeroCoin});
  out.push_back({"Hero_bomb_fly_01.wav", BombFly1});
  out.push_back({"Hero_bomb_fly_02.wav", BombFly2});
  out.push_back({"Hero_bomb_fly_03.wav", BombFly3});
  out.push_back({"Hero_bomb_fly_04.wav", BombFly4});
  out.push_back({"Hero_bomb_fly_05.wav", BombFly5});
  out.push_back({"Bonus_born.wav", BonusBorn});
  out.push_back({"Bomb_born.wav", BombBorn});
  out.push_back({"Bomb_blast.wav", BombBlast});
  out.push_back({"Monster_die.wav", MonsterDie});
  out.push_back({"Coin_fall.wav", CoinFall});
  out.push_back({"Bomb_jump_02.wav", BombJump});
  out.push_back({"Bonus_level.wav", BonusLevel});
}
