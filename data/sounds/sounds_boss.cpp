// The five bosses. Each keeps its "damage" sound going the whole fight (the
// game plays it again whenever it ends), so those are rhythmic cycles that
// start and end quiet, low and rough, and sit under the music; each boss has
// its own and its own death (a little under the other one-shots: the blast
// that kills comes with it).
#include <cmath>

#include "sounds.h"

using namespace synth;
using namespace parts;

namespace {

// The fight loops sit well under the one-shots: they never stop. Each peaks
// where its loudness comes near -21 dBFS RMS (the wing beats of boss 2 are
// all peaks, the engine of boss 4 is dense).
constexpr double kLoopPeak = -11;

// A swell that is silent at both ends of a cycle.
CCurve Swell(double len, double attack, double release) {
  return CCurve({{0, 0}, {attack, 1}, {len - release, 1}, {len, 0}});
}

// Boss 1, the meadow brute, walks and leaps. Its stomp: a deep thud and a
// rumble. The game asks for it every frame of the pause, up to ten copies at
// once; at a high frame rate all ten start in one device pull, so one copy
// sits 22 dB down and ten together near -2.
SSound BossMove1() {
  Wave w = Thump(75, 34, 0.55, 0.12);
  Wave rumble = Burst(0.5, 30, 220, 0.4, 401);
  Mix(w, rumble, 0, 0.6);
  Mix(w, Crackle(0.3, 40, 900, 402), 0.01, 0.2);
  return Mono(w, -22);
}

// Its leap: a grunt and the rush of a heavy body going up.
SSound BossJump1() {
  Wave w = Growl(0.28, CCurve::Exp({{0, 95}, {0.28, 130}}), 550, 950, 3, 411);
  Amp(w, CCurve({{0, 0}, {0.03, 1}, {0.2, 0.8}, {0.28, 0}}));
  Mix(w, Whoosh(0.6, 250, 1400, 1.2, 412, 0.6), 0.05, 0.7);
  return Mono(w, kBusyPeak);
}

// Its fight: heavy breathing, a rasping in-breath and a growled out-breath.
SSound BossDamage1() {
  Wave inhale = Whoosh(0.8, 500, 1200, 2.5, 421, 0.8);
  Mix(inhale, Growl(0.8, 62, 400, 800, 2, 422), 0, 0.25);
  Amp(inhale, Swell(0.8, 0.5, 0.15));
  Wave exhale = Growl(1.1, CCurve::Exp({{0, 72}, {1.1, 58}}), 480, 850, 3, 423);
  Amp(exhale, Swell(1.1, 0.12, 0.5));
  Wave w = Silence(2.4);
  Mix(w, inhale, 0.05, 0.6);
  Mix(w, exhale, 0.95, 1.0);
  return Mono(w, kLoopPeak - 1);
}

// Its end: a roar that sinks and breaks, and the body hitting the ground.
SSound BossDie1() {
  const double len = 2.2;
  Wave w = Growl(len, CCurve::Exp({{0, 130}, {0.4, 150}, {len, 38}}), 700, 1100, 6, 431);
  LowPass(w, CCurve::Exp({{0, 4000}, {len, 500}}));
  Amp(w, CCurve({{0, 0}, {0.05, 1}, {1.4, 0.8}, {len, 0}}));
  Mix(w, Thump(80, 30, 1.0, 0.3), 1.7, 1.0);
  Mix(w, Burst(0.8, 20, 400, 0.7, 432), 1.7, 0.6);
  return Stereo(Reverb(w, 0.6, 0.6, 0.18, 0.5), kPeak - 1);
}

// Boss 2, the flyer, shoots rings of fireballs (boss 5 uses the same shot):
// a burst of flame and six sizzling shots spreading out.
SSound BossShoot2() {
  Wave w = Noise(0.6, 441);
  LowPass(w, CCurve::Exp({{0, 400}, {0.08, 3500}, {0.6, 500}}), 1.0);
  Amp(w, CCurve::Exp({{0, 0.05}, {0.02, 1}, {0.6, 0.002}}));
  for (int i = 0; i < 6; ++i) {
    Wave shot = Osc(EWave::Sine, 0.16, CCurve::Exp({{0, 1900 - 90.0 * i}, {0.16, 500}}));
    Amp(shot, Perc(0.002, 0.16));
    Mix(w, shot, 0.02 + 0.022 * i, 0.3);
    Mix(w, Burst(0.06, 3000, 10000, 0.05, uint32_t(442 + i)), 0.02 + 0.022 * i, 0.15);
  }
  Drive(w, 2);
  return Stereo(Reverb(w, 0.4, 0.4, 0.15, 0.3), kBusyPeak);
}

// Its fight: great wings beating, with a rasp in the throat between beats.
SSound BossDamage2() {
  const double len = 1.95;
  Wave w = Silence(len);
  for (int i = 0; i < 3; ++i) {
    Wave flap = Noise(0.42, uint32_t(451 + i));
    LowPass(flap, CCurve::Exp({{0, 250}, {0.12, 900}, {0.42, 200}}), 1.5);
    Amp(flap, CCurve({{0, 0}, {0.1, 1}, {0.42, 0}}));
    Mix(flap, Thump(95, 55, 0.25, 0.1), 0.08, 0.8);
    Mix(w, flap, 0.05 + 0.62 * i, 1.0);
  }
  Wave rasp = Growl(1.6, Wobble(CCurve(170), 3, 60), 1300, 2300, 4, 455);
  Amp(rasp, Swell(1.6, 0.5, 0.6));
  Mix(w, rasp, 0.15, 0.18);
  return Mono(w, kLoopPeak + 4);
}

// Its end: a screech that tears down, a falling whistle and a crash.
SSound BossDie2() {
  const double len = 1.6;
  Wave w = Growl(len, Wobble(CCurve::Exp({{0, 420}, {len, 140}}), 7, 80), 1600, 2700, 7, 461);
  Amp(w, CCurve({{0, 0}, {0.03, 1}, {1.0, 0.7}, {len, 0}}));
  Wave fall = Osc(EWave::Sine, 0.9, CCurve::Exp({{0, 1400}, {0.9, 250}}));
  Amp(fall, CCurve({{0, 0}, {0.1, 0.6}, {0.9, 0}}));
  Mix(w, fall, 1.1, 0.5);
  Mix(w, Thump(90, 35, 0.8, 0.25), 2.0, 1.0);
  Mix(w, Burst(0.7, 60, 2500, 0.6, 462), 2.0, 0.7);
  return Stereo(Reverb(w, 0.6, 0.5, 0.18, 0.5), kPeak - 1);
}

// Boss 3 stays put and throws monsters out (boss 5 too): a wet blorp and the
// newborn's squeak flying off.
SSound BossMonstersBorn3() {
  Wave w = Osc(EWave::Sine, 0.2, CCurve::Exp({{0, 110}, {0.2, 420}}));
  Mix(w, Osc(EWave::Triangle, 0.2, CCurve::Exp({{0, 220}, {0.2, 840}})), 0, 0.3);
  Amp(w, CCurve({{0, 0}, {0.01, 1}, {0.15, 0.8}, {0.2, 0}}));
  Mix(w, Burst(0.05, 200, 2500, 0.04, 471), 0.15, 0.6);
  Wave squeak = Osc(EWave::Pulse, 0.22, Wobble(CCurve::Exp({{0, 700}, {0.22, 1500}}), 18, 60), 0.3);
  LowPass(squeak, 4000);
  Amp(squeak, CCurve({{0, 0}, {0.02, 1}, {0.22, 0}}));
  Mix(w, squeak, 0.2, 0.4);
  return Mono(w, kBusyPeak);
}

// Its fight: a swamp that churns as the boss swings, bubbling up.
SSound BossDamage3() {
  const double len = 2.5;
  Wave drone = Osc(EWave::Saw, len, Wobble(CCurve(55), 0.8, 30));
  Mix(drone, Osc(EWave::Saw, len, Wobble(CCurve(82.5), 0.6, 25)), 0, 0.5);
  LowPass(drone, CCurve([](double t) { return 180 + 220 * (0.5 - 0.5 * std::cos(2 * kPi * t / 2.5)); }), 3);
  Drive(drone, 2.5);
  // Swinging in and out, silent at both ends.
  Amp(drone, CCurve([](double t) { return 0.5 - 0.5 * std::cos(2 * kPi * t / 2.5); }));
  Wave w = drone;
  CRandom random(481);
  for (int i = 0; i < 18; ++i) {
    const double at = 0.25 + random.Unit() * 1.9, blen = 0.04 + random.Unit() * 0.06;
    const double f = 260 + random.Unit() * 420;
    Wave bubble = Osc(EWave::Sine, blen, CCurve::Exp({{0, f}, {blen, f * 2.6}}));
    Amp(bubble, CCurve({{0, 0}, {blen * 0.3, 1}, {blen, 0}}));
    Mix(w, bubble, at, 0.8 + 0.6 * random.Unit());
  }
  return Mono(w, kLoopPeak + 2);
}

// Its end: the swamp boils over and collapses with a splat.
SSound BossDie3() {
  const double len = 2.3;
  Wave w = Growl(len, CCurve::Exp({{0, 95}, {len, 34}}), 320, 640, 5, 491);
  Amp(w, CCurve({{0, 0}, {0.05, 1}, {1.6, 0.7}, {len, 0}}));
  CRandom random(492);
  for (int i = 0; i < 40; ++i) {
    const double at = random.Unit() * 2.0, blen = 0.03 + random.Unit() * 0.07;
    const double f = 120 + random.Unit() * 380;
    Wave bubble = Osc(EWave::Sine, blen, CCurve::Exp({{0, f}, {blen, f * 2.2}}));
    Amp(bubble, CCurve({{0, 0}, {blen * 0.3, 1}, {blen, 0}}));
    Mix(w, bubble, at, 0.3 + 0.3 * random.Unit());
  }
  Wave splat = Burst(0.4, 80, 1800, 0.35, 493);
  Mix(splat, Thump(110, 40, 0.5, 0.15), 0, 1.0);
  Mix(w, splat, 1.9, 1.0);
  return Stereo(Reverb(w, 0.5, 0.6, 0.15, 0.5), kPeak - 1);
}

// Boss 4, the machine, fires homing rockets (boss 5 too): an ignition, a jet
// that opens up and a whistle climbing away.
SSound BossRocketShoot4() {
  const double len = 0.8;
  Wave w = Thump(140, 50, 0.3, 0.1);
  Mix(w, Burst(0.1, 200, 6000, 0.08, 501), 0, 0.8);
  Wave jet = Noise(len, 502);
  BandPass(jet, CCurve::Exp({{0, 500}, {len, 3200}}), 1.8);
  Amp(jet, CCurve({{0, 0}, {0.05, 1}, {0.5, 0.7}, {len, 0}}));
  Mix(w, jet, 0.02, 0.9);
  Wave whistle = Osc(EWave::Saw, len, CCurve::Exp({{0, 500}, {len, 1800}}));
  LowPass(whistle, 3000);
  Amp(whistle, CCurve({{0, 0}, {0.1, 0.5}, {len, 0}}));
  Mix(w, whistle, 0.05, 0.25);
  Drive(w, 2);
  return Stereo(Reverb(w, 0.45, 0.5, 0.15, 0.35), kBusyPeak);
}

// Teleport (bosses 4 and 5): a warp that swirls up, folds and falls back.
SSound BossTeleporting4() {
  const double len = 1.25;
  CCurve hz = CCurve::Exp({{0, 220}, {0.55, 1500}, {len, 180}});
  Wave w = Fm(len, hz, 1.5, Wobble(CCurve(2.5), 9, 1200));
  Wave second = Fm(len, CCurve([hz](double t) { return hz(t) * 1.012; }), 2.01, CCurve(1.5));
  Mix(w, second, 0, 0.6);
  Amp(w, CCurve({{0, 0}, {0.1, 1}, {0.9, 0.8}, {len, 0}}));
  Mix(w, Glitter(len, 50, 5000, 511), 0, 0.4);
  return Stereo(Reverb(w, 0.7, 0.3, 0.3, 0.5), kBusyPeak);
}

// Its fight: an engine's pulsing hum, a servo whining up and down and the
// tick of its works; eight pulses a cycle, each silent at its edges.
SSound BossDamage4() {
  const double len = 2.0;
  Wave hum = Osc(EWave::Square, len, 55);
  Mix(hum, Osc(EWave::Saw, len, 110.5), 0, 0.5);
  LowPass(hum, 600, 2);
  Drive(hum, 3);
  Amp(hum, CCurve([](double t) { return std::pow(0.5 - 0.5 * std::cos(2 * kPi * 4 * t), 1.5); }));
  Wave w = hum;
  Wave servo = Osc(EWave::Saw, 0.9, CCurve({{0, 700}, {0.45, 1250}, {0.9, 700}}));
  LowPass(servo, 2500);
  Amp(servo, Swell(0.9, 0.2, 0.2));
  Mix(w, servo, 0.55, 0.12);
  for (int i = 0; i < 8; ++i) Mix(w, Burst(0.02, 2500, 8000, 0.012, uint32_t(521 + i)), 0.125 + 0.25 * i, 0.3);
  return Mono(w, kLoopPeak - 2);
}

// Its end: the power dies away under sparks, then it blows apart.
SSound BossDie4() {
  const double len = 1.9;
  Wave w = Osc(EWave::Square, len, CCurve::Exp({{0, 110}, {len, 14}}));
  Mix(w, Osc(EWave::Saw, len, CCurve::Exp({{0, 880}, {len, 60}})), 0, 0.3);
  LowPass(w, CCurve::Exp({{0, 3000}, {len, 200}}), 2);
  Amp(w, CCurve({{0, 0}, {0.03, 1}, {len, 0.2}}));
  Mix(w, Crackle(len, 70, 4000, 531), 0, 0.6);
  Wave blast = Noise(1.0, 532);
  LowPass(blast, CCurve::Exp({{0, 5000}, {0.6, 200}}));
  Amp(blast, Perc(0.003, 0.9));
  Mix(blast, Thump(85, 38, 0.8, 0.2), 0, 1.0);
  Mix(w, blast, 1.75, 1.1);
  Drive(w, 1.5);
  return Stereo(Reverb(w, 0.6, 0.5, 0.18, 0.5), kPeak - 1);
}

// Boss 5, the night lord: a dark choir of clashing voices breathing in and
// out, and a heartbeat.
SSound BossDamage5() {
  const double len = 3.0;
  Wave choir = Silence(len);
  const double voices[] = {42, 43, 49};  // F#2, G2, C#3
  for (int i = 0; i < 3; ++i) {
    Wave v = Growl(len, Wobble(CCurve(NoteHz(voices[i])), 4.5 + 0.4 * i, 14), 500 + 120 * i, 1100, 1.5, uint32_t(541 + i));
    Mix(choir, v, 0, 0.6);
  }
  Amp(choir, Swell(len, 1.2, 1.2));
  Wave w = choir;
  for (double at : {0.08, 0.36}) Mix(w, Thump(70, 40, 0.3, 0.1), at, 1.1);
  return Mono(w, kLoopPeak + 1);
}

// Its end: the choir howls down an octave, a great boom, and the darkness
// dissolving into glitter.
SSound BossDie5() {
  const double len = 2.0;
  Wave w = Silence(len);
  const double voices[] = {54, 55, 61};
  for (int i = 0; i < 3; ++i) {
    const double f = NoteHz(voices[i]);
    Wave v = Growl(len, Wobble(CCurve::Exp({{0, f}, {len, f / 2}}), 6, 40), 700 + 150 * i, 1400, 3, uint32_t(551 + i));
    Mix(w, v, 0, 0.5);
  }
  Amp(w, CCurve({{0, 0}, {0.1, 1}, {1.5, 0.7}, {len, 0}}));
  Wave boom = Noise(1.2, 554);
  LowPass(boom, CCurve::Exp({{0, 3000}, {0.8, 150}}));
  Amp(boom, Perc(0.003, 1.1));
  Mix(boom, Thump(70, 30, 1.1, 0.3), 0, 1.2);
  Mix(w, boom, 1.6, 1.0);
  Wave glitter = Glitter(1.0, 80, 6500, 555);
  Amp(glitter, CCurve({{0, 0}, {0.3, 1}, {1.0, 0}}));
  Mix(w, glitter, 1.8, 0.6);
  return Stereo(Reverb(w, 0.8, 0.3, 0.25, 0.7), kPeak - 1);
}

}  // namespace

void AddBossSounds(std::vector<SRecipe>& out) {
  out.push_back({"Boss_move_01.wav", BossMove1});
  out.push_back({"Boss_jump_01.wav", BossJump1});
  out.push_back({"Boss_damage_01.wav", BossDamage1});
  out.push_back({"Boss_die_01.wav", BossDie1});
  out.push_back({"Boss_shoot_02.wav", BossShoot2});
  out.push_back({"Boss_damage_02.wav", BossDamage2});
  out.push_back({"Boss_die_02.wav", BossDie2});
  out.push_back({"Boss_monsters_born_03.wav", BossMonstersBorn3});
  out.push_back({"Boss_damage_03.wav", BossDamage3});
  out.push_back({"Boss_die_03.wav", BossDie3});
  out.push_back({"Boss_rocket_shoot_04.wav", BossRocketShoot4});
  out.push_back({"Boss_teleporting_04.wav", BossTeleporting4});
  out.push_back({"Boss_damage_04.wav", BossDamage4});
  out.push_back({"Boss_die_04.wav", BossDie4});
  out.push_back({"Boss_damage_05.wav", BossDamage5});
  out.push_back({"Boss_die_05.wav", BossDie5});
}
