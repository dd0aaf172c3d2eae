// The synthesiser behind the open data set's sounds and the instruments of its
// music: oscillators, noise, curves and envelopes, filters, distortion, echo
// and a small reverb, working on mono float waves at 44100 Hz (full scale 1.0).
// Everything is deterministic: noise comes from seeded generators, nothing
// reads a clock.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<float>;

size_t Frames(double seconds);
double Seconds(const Wave& wave);
// Frequency of a MIDI note (69 is A4, 440 Hz).
double NoteHz(double midi);

// Random numbers from a seed (xorshift32).
class CRandom {
public:
  explicit CRandom(uint32_t seed);
  uint32_t Next();
  double Unit();    // [0, 1)
  double Signed();  // [-1, 1)

private:
  uint32_t state_;
};

// A value over time in seconds: a constant, points joined by straight lines
// or by constant ratios (exponential: pitch, cutoff, decays), or any function.
// Before the first point and after the last the end values hold.
class CCurve {
public:
  CCurve(double value = 0);
  CCurve(std::initializer_list<std::pair<double, double>> points, bool exponential = false);
  explicit CCurve(std::function<double(double)> f);
  static CCurve Exp(std::initializer_list<std::pair<double, double>> points) { return CCurve(points, true); }
  double operator()(double t) const { return f_(t); }

private:
  std::function<double(double)> f_;
};

// base times a sine wobble of depth cents at rate Hz (vibrato, sirens).
CCurve Wobble(CCurve base, double rateHz, double cents, double startSeconds = 0);
// Attack, decay to sustain, hold, release: a gain curve.
CCurve Adsr(double attack, double decay, double sustain, double hold, double release);
// A hit: rises in attack seconds, then falls by 60 dB over decay seconds.
CCurve Perc(double attack, double decay);

enum class EWave { Sine, Triangle, Saw, Square, Pulse };

// Band-limited oscillators (polyBLEP edges) following a frequency curve; duty
// is the pulse width of Pulse (Square is 0.5).
Wave Osc(EWave wave, double seconds, const CCurve& hz, const CCurve& duty = CCurve(0.5), double phase = 0);
// Two-operator FM: a sine carrier at hz modulated by a sine at hz * ratio with
// the index curve (peak phase deviation in radians).
Wave Fm(double seconds, const CCurve& hz, double ratio, const CCurve& index);
// White noise in [-1, 1).
Wave Noise(double seconds, uint32_t seed);
// A partial of a struck or plucked body: frequency ratio, gain, seconds to
// fall by 60 dB.
struct SPartial {
  double ratio;
  double gain;
  double decay;
};
// Sum of decaying sines at hz times each ratio (bells, plucks, membranes);
// partials at or above the Nyquist frequency are left out.
Wave Partials(double seconds, double hz, const std::vector<SPartial>& partials, uint32_t phaseSeed = 1);

// Filters in place; cutoffs follow curves (resonant biquads).
void LowPass(Wave& wave, const CCurve& hz, double q = 0.707);
void HighPass(Wave& wave, const CCurve& hz, double q = 0.707);
void BandPass(Wave& wave, const CCurve& hz, double q = 1.0);
// A bell-shaped boost or cut at hz.
void PeakEq(Wave& wave, double hz, double q, double gainDb);

// Multiplies by a gain curve.
void Amp(Wave& wave, const CCurve& gain);
void Gain(Wave& wave, double gain);
// Soft saturation (tanh), drive 1 is gentle, 10 is a fuzz; output at the
// input's peak level.
void Drive(Wave& wave, double drive);
// Fewer bits and a held rate: the sound of old consoles.
void Crush(Wave& wave, int bits, int hold);
// Ring modulation by a sine at hz.
void Ring(Wave& wave, double hz);
// Echo taps: each repeat delay seconds later, feedback times as loud.
void Echo(Wave& wave, double delay, double feedback, int repeats);
// Adds src into dst from at seconds on, growing dst as needed.
void Mix(Wave& dst, const Wave& src, double at = 0, double gain = 1);
Wave Silence(double seconds);
float Peak(const Wave& wave);
double Rms(const Wave& wave);
// Linear fades in and out over the given seconds.
void Fade(Wave& wave, double in, double out);
// Drops the tail once it stays below db relative to the peak.
void TrimTail(Wave& wave, double db);

struct SStereo {
  Wave left;
  Wave right;
};
// pan -1 is left, 0 centre, +1 right (constant power).
SStereo Pan(const Wave& wave, double pan);
void Mix(SStereo& dst, const SStereo& src, double at = 0, double gain = 1);
// A room after the dry sound: size 0..1 (decay), damp 0..1 (dull tail), wet
// level; tail seconds are added after the dry sound ends.
SStereo Reverb(const SStereo& dry, double size, double damp, double wet, double tail);
SStereo Reverb(const Wave& dry, double size, double damp, double wet, double tail);
// Drops the tail of both sides once both stay below db relative to the peak.
void TrimTail(SStereo& wave, double db);

// 16-bit values scaled so that the peak sits at peakDb dBFS, with fadeMs
// fades at both ends (no click).
std::vector<int16_t> ToPcm(const Wave& wave, double peakDb, double fadeMs = 5);
// Interleaved stereo, both sides scaled together.
std::vector<int16_t> ToPcm(const SStereo& wave, double peakDb, double fadeMs = 5);

}  // namespace synth
