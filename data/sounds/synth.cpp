/*
 * Builds sounds as vectors of floats. Generators such as Osc and Partials return a new wave,
 * shapers such as Amp and LowPass change one in place, Mix layers waves, and ToPcm ends the chain
 * by scaling to 16-bit values. Curves are read at i / kRate from the start of the wave they are
 * applied to, so an envelope put on before Mix moves with its sound. Filters and Reverb start each
 * call from silence, so a wave treated in two pieces differs from one treated whole. Levels may
 * pass 1.0 on the way, as ToPcm rescales them.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace synth {

namespace {

// A gain of exp(-kMinusSixtyDb * t / decay) is 1/1000, or -60 dB, at t = decay.
constexpr double kMinusSixtyDb = 6.907755278982137;  // ln(1000)

// Rounds off a step from -1 to 1 at the wrap of phase t, which must be in [0, 1); dt is the phase
// step per value. The result runs from 0 to 1 just before the edge and from -1 to 0 just after it,
// so both sides meet at 0 when it is added. A falling edge subtracts it. With dt 0 neither branch
// is taken, so nothing is divided by zero.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

enum class EFilter { Low, High, Band };

// Second-order filter whose default coefficients pass the input through unchanged. x1, x2, y1 and
// y2 are the last two inputs and outputs.
struct SBiquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // Computes coefficients and divides them all by a0, so that Run needs no division. The clamps
  // keep the cutoff between 10 and 19845 Hz, below half the rate, and q off zero, which would
  // divide by zero in alpha. The history is left alone, so the cutoff can change in mid-wave
  // without restarting the filter.
  void Set(EFilter kind, double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    q = std::max(q, 0.05);
    const double w = 2 * kPi * hz / kRate;
    const double c = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    switch (kind) {
      case EFilter::Low:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case EFilter::High:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case EFilter::Band:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    a1 = -2 * c;
    a2 = 1 - alpha;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 /= a0;
    a2 /= a0;
  }

  double Run(double x) {
    // The older history slots must be filled before the newer ones are overwritten.
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

void Filter(Wave& wave, EFilter kind, const CCurve& hz, double q) {
  // One filter for the whole wave: its history has to run on from value to value, and i = 0 sets
  // the coefficients before the first Run.
  SBiquad f;
  for (size_t i = 0; i < wave.size(); ++i) {
    // The cutoff moves slowly next to the signal: new coefficients every 8 values.
    if (i % 8 == 0) f.Set(kind, hz(double(i) / kRate), q);
    wave[i] = float(f.Run(wave[i]));
  }
}

// Freeverb's comb and all-pass stages.
class CComb {
public:
  explicit CComb(size_t length) : buffer_(length, 0.0f) {}
  // Returns what was stored one buffer length ago and puts back the input plus a share of that
  // output. store_ is a running average of the output, so high frequencies lose more on each trip
  // round the loop; damp 0 turns the averaging off. The buffer length must not be zero, because
  // at_ wraps by it.
  float Run(float in, float feedback, float damp) {
    float out = buffer_[at_];
    store_ = out * (1 - damp) + store_ * damp;
    buffer_[at_] = in + store_ * feedback;
    at_ = (at_ + 1) % buffer_.size();
    return out;
  }

private:
  std::vector<float> buffer_;
  size_t at_ = 0;
  float store_ = 0;
};

class CAllPass {
public:
  explicit CAllPass(size_t length) : buffer_(length, 0.0f) {}
  // Smears its input over time by mixing it with a delayed copy; the 0.5 feedback makes each echo
  // half the one before.
  float Run(float in) {
    float stored = buffer_[at_];
    float out = stored - in;
    buffer_[at_] = in + stored * 0.5f;
    at_ = (at_ + 1) % buffer_.size();
    return out;
  }

private:
  std::vector<float> buffer_;
  size_t at_ = 0;
};

}  // namespace

// Rounds to the nearest value, and anything at or below zero seconds gives 0, so a negative start
// in Mix lands at the beginning.
size_t Frames(double seconds) { return seconds <= 0 ? 0 : size_t(std::llround(seconds * kRate)); }
double Seconds(const Wave& wave) { return double(wave.size()) / kRate; }
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A zero state would stay zero under the shifts and exclusive-ors of Next, so seed 0 is replaced.
CRandom::CRandom(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

uint32_t CRandom::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// The upper 24 bits over 2^24 stay below 1, and Signed still fits a float exactly, so Noise cannot
// round up to 1.
double CRandom::Unit() { return double(Next() >> 8) / double(1u << 24); }
double CRandom::Signed() { return Unit() * 2.0 - 1.0; }

CCurve::CCurve(double value) : f_([value](double) { return value; }) {}

CCurve::CCurve(std::initializer_list<std::pair<double, double>> points, bool exponential) {
  // Copies of the curve share this one list of points, which the function keeps alive.
  auto p = std::make_shared<std::vector<std::pair<double, double>>>(points);
  f_ = [p, exponential](double t) {
    const auto& v = *p;
    if (v.empty()) return 0.0;
    if (t <= v.front().first) return v.front().second;
    if (t >= v.back().first) return v.back().second;
    // Points must be in rising time order. The two returns above leave t strictly between the
    // first and last times, so the scan stops inside the list. Two points at the same time make a
    // step.
    size_t i = 1;
    while (v[i].first < t) ++i;
    const auto& [t0, y0] = v[i - 1];
    const auto& [t1, y1] = v[i];
    double k = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
    // Equal ratios in equal times: halfway from 400 to 100 gives 200, where a straight line gives
    // 250. A segment with an end at or below zero has no such ratio and is joined by a line.
    if (exponential && y0 > 0 && y1 > 0) return y0 * std::pow(y1 / y0, k);
    return y0 + (y1 - y0) * k;
  };
}

CCurve::CCurve(std::function<double(double)> f) : f_(std::move(f)) {}

CCurve Wobble(CCurve base, double rateHz, double cents, double startSeconds) {
  return CCurve([base, rateHz, cents, startSeconds](double t) {
    if (t < startSeconds) return base(t);
    // 1200 cents are an octave, so that depth swings between half and double the base. The sine is
    // measured from startSeconds and begins at 0, so the wobble sets in without a jump.
    return base(t) * std::pow(2.0, cents / 1200.0 * std::sin(2 * kPi * rateHz * (t - startSeconds)));
  });
}

CCurve Adsr(double attack, double decay, double sustain, double hold, double release) {
  // The times are lengths of stages, summed here into points. With attack 0 the value at time 0 is
  // still 0, since the curve returns its first point there.
  return CCurve({{0, 0},
                 {attack, 1},
                 {attack + decay, sustain},
                 {attack + decay + hold, sustain},
                 {attack + decay + hold + release, 0}});
}

CCurve Perc(double attack, double decay) {
  return CCurve([attack, decay](double t) {
    if (t < 0) return 0.0;
    // With attack 0 this line is passed over, so there is no division by zero and the gain starts
    // at 1.
    if (t < attack) return t / attack;
    return std::exp(-kMinusSixtyDb * (t - attack) / decay);
  });
}

Wave Osc(EWave wave, double seconds, const CCurve& hz, const CCurve& duty, double phase) {
  Wave out(Frames(seconds));
  // Wraps any starting phase into [0, 1), as PolyBlep needs: -0.25 becomes 0.75.
  double p = phase - std::floor(phase);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The phase advances by this step instead of being worked out as hz * t, so a moving pitch
    // bends the wave without jumps. The limit of 0.49 keeps the pitch below half the rate.
    const double dt = std::clamp(hz(t) / kRate, 0.0, 0.49);
    double v = 0;
    switch (wave) {
      case EWave::Sine:
        v = std::sin(2 * kPi * p);
        break;
      case EWave::Triangle:
        // Starts at 0 and rises like the sine: 1 at p = 0.25, -1 at p = 0.75.
        v = p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
        break;
      case EWave::Saw:
        // The saw drops from 1 to -1 at the wrap, a falling edge, so the correction is subtracted.
        v = 2 * p - 1 - PolyBlep(p, dt);
        break;
      case EWave::Square:
      case EWave::Pulse: {
        const double d = wave == EWave::Square ? 0.5 : std::clamp(duty(t), 0.02, 0.98);
        // q is the phase counted from the falling edge: it is 0 when p = d, which lets PolyBlep
        // treat that edge like the wrap.
        double q = p + 1 - d;
        q -= std::floor(q);
        // The last term removes the constant offset of an uneven pulse. With d = 0.25 the levels
        // are 1.5 and -0.5, which average 0 over a cycle.
        v = (p < d ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt) - (2 * d - 1);
        break;
      }
    }
    out[i] = float(v);
    p += dt;
    p -= std::floor(p);
  }
  return out;
}

Wave Fm(double seconds, const CCurve& hz, double ratio, const CCurve& index) {
  Wave out(Frames(seconds));
  double carrier = 0, modulator = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = hz(t);
    out[i] = float(std::sin(2 * kPi * carrier + index(t) * std::sin(2 * kPi * modulator)));
    // Both phases are summed step by step and wrapped, so a changing hz stays smooth and the sine
    // arguments stay small in long waves. The modulator follows the same curve, which holds the
    // ratio through a glide.
    carrier += f / kRate;
    modulator += f * ratio / kRate;
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
  }
  return out;
}

Wave Noise(double seconds, uint32_t seed) {
  CRandom random(seed);
  Wave out(Frames(seconds));
  for (float& v : out) v = float(random.Signed());
  return out;
}

Wave Partials(double seconds, double hz, const std::vector<SPartial>& partials, uint32_t phaseSeed) {
  Wave out(Frames(seconds));
  CRandom random(phaseSeed);
  std::vector<double> acc(out.size(), 0.0);
  for (const SPartial& p : partials) {
    const double f = hz * p.ratio;
    // The phase is drawn before the test below, so a partial that is left out does not shift the
    // phases of those after it.
    const double phase = random.Unit() * 2 * kPi;
    // The limit is 21168 Hz, slightly under half the rate.
    if (f <= 0 || f >= kRate * 0.48) continue;
    // A rotating phasor and a falling gain, one multiplication each per value.
    const double w = 2 * kPi * f / kRate;
    const double cr = std::cos(w), sr = std::sin(w);
    // Multiplied in once per value, this brings the gain to 1/1000 after decay * kRate values.
    const double fall = std::exp(-kMinusSixtyDb / (p.decay * kRate));
    double re = std::cos(phase), im = std::sin(phase), g = p.gain;
    // A 1.5 ms onset, so that a partial starting at any phase does not click.
    const size_t onset = Frames(0.0015);
    for (size_t i = 0; i < acc.size(); ++i) {
      acc[i] += im * g * (i < onset ? double(i) / double(onset) : 1.0);
      // r holds the new real part because the next line still needs the old one.
      const double r = re * cr - im * sr;
      im = re * sr + im * cr;
      re = r;
      g *= fall;
      // Rounding errors build up in the repeated rotation, so every 1024 values the length is set
      // back to 1.
      if ((i & 1023) == 1023) {
        // Keep the phasor on the unit circle.
        const double n = 1.0 / std::sqrt(re * re + im * im);
        re *= n;
        im *= n;
      }
    }
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = float(acc[i]);
  return out;
}

void LowPass(Wave& wave, const CCurve& hz, double q) { Filter(wave, EFilter::Low, hz, q); }
void HighPass(Wave& wave, const CCurve& hz, double q) { Filter(wave, EFilter::High, hz, q); }
void BandPass(Wave& wave, const CCurve& hz, double q) { Filter(wave, EFilter::Band, hz, q); }

void PeakEq(Wave& wave, double hz, double q, double gainDb) {
  // This is the square root of the wanted gain, because a enters both the b and the a coefficients
  // and the gain at hz is a * a: for 6 dB, 1.413 squared is about 2. At 0 dB the two sets match
  // and the wave passes unchanged. q must be above 0.
  const double a = std::pow(10.0, gainDb / 40);
  const double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
  const double c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha / a;
  SBiquad f;
  f.b0 = (1 + alpha * a) / a0;
  f.b1 = -2 * c / a0;
  f.b2 = (1 - alpha * a) / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha / a) / a0;
  for (float& v : wave) v = float(f.Run(v));
}

void Amp(Wave& wave, const CCurve& gain) {
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = float(wave[i] * gain(double(i) / kRate));
}

void Gain(Wave& wave, double gain) {
  for (float& v : wave) v = float(v * gain);
}

void Drive(Wave& wave, double drive) {
  const double peak = Peak(wave);
  // Silence or a drive of 0 would give 0 / 0 below, so the wave is left as it is.
  if (peak <= 0 || drive <= 0) return;
  const double norm = std::tanh(drive);
  // The wave is scaled to a peak of 1 first, so drive acts alike on quiet and loud input. At drive
  // 1 a value at half the peak comes out at about 0.61 of it.
  for (float& v : wave) v = float(std::tanh(drive * v / peak) / norm * peak);
}

void Crush(Wave& wave, int bits, int hold) {
  // One bit goes to the sign: 8 bits give 128 steps on each side of zero.
  const double steps = std::pow(2.0, std::max(bits, 1) - 1);
  float held = 0;
  for (size_t i = 0; i < wave.size(); ++i) {
    // Testing hold <= 1 first also keeps a hold of 0 out of the remainder. A hold of 4 leaves
    // 11025 new values per second.
    if (hold <= 1 || i % size_t(hold) == 0) held = float(std::round(wave[i] * steps) / steps);
    wave[i] = held;
  }
}

void Ring(Wave& wave, double hz) {
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = float(wave[i] * std::sin(2 * kPi * hz * double(i) / kRate));
}

void Echo(Wave& wave, double delay, double feedback, int repeats) {
  // The taps are taken from a copy, since wave already contains earlier taps and grows in Mix.
  // With feedback 0.5 they have gains 0.5, 0.25, 0.125.
  const Wave dry = wave;
  double g = 1;
  for (int r = 1; r <= repeats; ++r) {
    g *= feedback;
    Mix(wave, dry, delay * r, g);
  }
}

// src must not be dst, because the loop runs to src.size(), which the resize would change.
void Mix(Wave& dst, const Wave& src, double at, double gain) {
  const size_t from = Frames(at);
  if (dst.size() < from + src.size()) dst.resize(from + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[from + i] += float(src[i] * gain);
}

Wave Silence(double seconds) { return Wave(Frames(seconds), 0.0f); }

float Peak(const Wave& wave) {
  float peak = 0;
  for (float v : wave) peak = std::max(peak, std::fabs(v));
  return peak;
}

double Rms(const Wave& wave) {
  if (wave.empty()) return 0;
  double sum = 0;
  for (float v : wave) sum += double(v) * v;
  return std::sqrt(sum / double(wave.size()));
}

void Fade(Wave& wave, double in, double out) {
  const size_t n = wave.size();
  // Fades longer than the wave are cut to its length; if the two overlap, both gains apply. A
  // length of 0 skips its loop and the division in it.
  const size_t a = std::min(n, Frames(in)), b = std::min(n, Frames(out));
  for (size_t i = 0; i < a; ++i) wave[i] = float(wave[i] * double(i) / double(a));
  for (size_t i = 0; i < b; ++i) wave[n - 1 - i] = float(wave[n - 1 - i] * double(i) / double(b));
}

void TrimTail(Wave& wave, double db) {
  // -60 dB gives a limit of 1/1000 of the peak. In a silent wave the limit is 0, no value is below
  // it, and nothing is cut.
  const double limit = Peak(wave) * std::pow(10.0, db / 20);
  size_t last = wave.size();
  while (last > 0 && std::fabs(wave[last - 1]) < limit) --last;
  // Leaves 441 values after the last loud one, but does not lengthen the wave.
  wave.resize(std::min(wave.size(), last + Frames(0.01)));
}

void TrimTail(SStereo& wave, double db) {
  // One limit from the louder side and one cut for both keep the sides in step; a side already
  // shorter keeps its length.
  const double limit = std::max(Peak(wave.left), Peak(wave.right)) * std::pow(10.0, db / 20);
  size_t last = std::max(wave.left.size(), wave.right.size());
  auto loud = [&](size_t i) {
    return (i < wave.left.size() && std::fabs(wave.left[i]) >= limit) ||
           (i < wave.right.size() && std::fabs(wave.right[i]) >= limit);
  };
  while (last > 0 && !loud(last - 1)) --last;
  last += Frames(0.01);
  if (wave.left.size() > last) wave.left.resize(last);
  if (wave.right.size() > last) wave.right.resize(last);
}

SStereo Pan(const Wave& wave, double pan) {
  // Maps -1..1 to a quarter turn. The squares of cosine and sine add up to 1, which holds the
  // power constant; the factor sqrt(2) gives both sides gain 1 at the centre and about 1.41 at a
  // hard pan.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * kPi / 4;
  SStereo out{wave, wave};
  Gain(out.left, std::cos(angle) * std::sqrt(2.0));
  Gain(out.right, std::sin(angle) * std::sqrt(2.0));
  return out;
}

void Mix(SStereo& dst, const SStereo& src, double at, double gain) {
  Mix(dst.left, src.left, at, gain);
  Mix(dst.right, src.right, at, gain);
}

// Feeds the sum of both sides to eight parallel combs per side, then through four all-passes in
// series. The right side's delays are 23 values longer, so even a mono input comes out with two
// different tails. Past the end of the dry sound the input is 0 and the stored echoes ring on.
SStereo Reverb(const SStereo& dry, double size, double damp, double wet, double tail) {
  static constexpr std::array<size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<size_t, 4> kAllPasses = {556, 441, 341, 225};
  constexpr size_t kSpread = 23;
  const size_t n = std::max(dry.left.size(), dry.right.size()) + Frames(tail);
  std::vector<CComb> combsL, combsR;
  std::vector<CAllPass> passesL, passesR;
  for (size_t c : kCombs) {
    combsL.emplace_back(c);
    combsR.emplace_back(c + kSpread);
  }
  for (size_t a : kAllPasses) {
    passesL.emplace_back(a);
    passesR.emplace_back(a + kSpread);
  }
  // Stays between 0.7 and 0.98: below 1, so the echoes die away at any size.
  const float feedback = float(0.7 + 0.28 * std::clamp(size, 0.0, 1.0));
  const float damping = float(0.4 * std::clamp(damp, 0.0, 1.0));
  SStereo out{Wave(n, 0.0f), Wave(n, 0.0f)};
  for (size_t i = 0; i < n; ++i) {
    const float l = i < dry.left.size() ? dry.left[i] : 0.0f;
    const float r = i < dry.right.size() ? dry.right[i] : 0.0f;
    // Turned well down because eight combs, each building up its own echoes, are added together.
    const float in = (l + r) * 0.015f;
    float accL = 0, accR = 0;
    for (size_t c = 0; c < kCombs.size(); ++c) {
      accL += combsL[c].Run(in, feedback, damping);
      accR += combsR[c].Run(in, feedback, damping);
    }
    for (size_t a = 0; a < kAllPasses.size(); ++a) {
      accL = passesL[a].Run(accL);
      accR = passesR[a].Run(accR);
    }
    out.left[i] = l + float(wet) * accL;
    out.right[i] = r + float(wet) * accR;
  }
  return out;
}

SStereo Reverb(const Wave& dry, double size, double damp, double wet, double tail) {
  return Reverb(SStereo{dry, dry}, size, damp, wet, tail);
}

namespace {

// Clamps to a symmetric range, so -32768 does not occur and a peakDb above 0 clips instead of
// wrapping round.
int16_t ToValue(double v) { return int16_t(std::clamp<long>(std::lround(v * 32767.0), -32767, 32767)); }

// The 5 ms ramps: half a raised cosine.
double Ramp(size_t i, size_t n) { return n == 0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * double(i) / double(n)); }

}  // namespace

// The ramps go on first, so that the peak is measured on what is written.
void Ramps(Wave& wave, size_t fade) {
  const size_t n = wave.size();
  for (size_t i = 0; i < fade && i < n; ++i) {
    // The gain is 0 at i = 0, so the first and last values are silent. Callers limit fade to half
    // the length, which keeps the two ramps apart.
    const float g = float(Ramp(i, fade));
    wave[i] *= g;
    wave[n - 1 - i] *= g;
  }
}

std::vector<int16_t> ToPcm(const Wave& wave, double peakDb, double fadeMs) {
  Wave w = wave;
  Ramps(w, std::min(w.size() / 2, Frames(fadeMs / 1000)));
  const double peak = Peak(w);
  // Silence gets scale 0 rather than a division by zero. At -6 dB the peak lands at 16422.
  const double scale = peak > 0 ? std::pow(10.0, peakDb / 20) / peak : 0;
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i) out[i] = ToValue(w[i] * scale);
  return out;
}

std::vector<int16_t> ToPcm(const SStereo& wave, double peakDb, double fadeMs) {
  const size_t n = std::max(wave.left.size(), wave.right.size());
  Wave l = wave.left, r = wave.right;
  // Both sides need the same length to be interleaved, so the shorter one is filled with silence.
  l.resize(n, 0.0f);
  r.resize(n, 0.0f);
  const size_t fade = std::min(n / 2, Frames(fadeMs / 1000));
  Ramps(l, fade);
  Ramps(r, fade);
  // A shared peak keeps the balance between left and right.
  const double peak = std::max(Peak(l), Peak(r));
  const double scale = peak > 0 ? std::pow(10.0, peakDb / 20) / peak : 0;
  std::vector<int16_t> out(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out[i * 2] = ToValue(l[i] * scale);
    out[i * 2 + 1] = ToValue(r[i] * scale);
  }
  return out;
}

}  // namespace synth
