/*
 * Synthesises the samples of a score's instruments and packs them as XM instruments with tuning,
 * loops, key zones and envelopes. BuildInstrument is the way in: it checks the kind, has Record
 * pick the maker for it, and hands each recording to Store, which scales and tunes it. Held kinds
 * are summed from harmonics by Periodic and carry a loop, while struck, plucked and drum kinds are
 * one-shots. The parameter reader notes each name asked for, so the final check for unknown names
 * must follow all the reads. Notes far apart get recordings of their own, an octave from each
 * other.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "sounds/synth.h"

using namespace synth;

namespace {

// Parameters with their defaults; a name the kind does not read is an error,
// so that a typo in a score is reported instead of ignored.
class CParams {
public:
  // Keeps a reference, so the spec must outlive the reader; the zone loop in BuildInstrument
  // declares its copy ahead of the reader for this reason.
  explicit CParams(const SInstrumentSpec& spec) : spec_(spec) {}
  double Get(const std::string& key, double fallback) {
    // Noted even when the score leaves the name out: what counts is that the kind can read it, not
    // that a value was given.
    used_.insert(key);
    auto it = spec_.params.find(key);
    return it == spec_.params.end() ? fallback : it->second;
  }
  // The names another reading used count as used here too.
  void Adopt(const CParams& other) { used_.insert(other.used_.begin(), other.used_.end()); }
  // Throws for the first name given but never read. It must run after the last Get, or a valid
  // name would be reported as unknown.
  void CheckAllUsed() const {
    for (const auto& [key, value] : spec_.params)
      if (!used_.count(key))
        throw InstrumentError("instrument " + spec_.name + ": " + spec_.kind + " has no parameter " + key);
  }

private:
  const SInstrumentSpec& spec_;
  std::set<std::string> used_;
};

// A recording: the values, the loop (length 0 for a one-shot) and the pitch
// it sounds at when played at 44100 Hz (0 for unpitched sounds).
struct SRecording {
  Wave pcm;
  // Values before this index are heard once, as the attack; the loop then repeats from here to the
  // end of the recording.
  size_t loopStart = 0;
  size_t loopLength = 0;
  double hz = 0;
};

// A two-pole low-pass response at f (magnitude), for shaping harmonics.
double LowPassGain(double f, double cutoff) {
  if (cutoff <= 0) return 1;
  // At the cutoff itself the gain is 1/sqrt(2), about 0.71; an octave above it is 1/sqrt(17),
  // about 0.24. A cutoff of zero or less switches the filter off.
  const double r = f / cutoff;
  return 1.0 / std::sqrt(1.0 + r * r * r * r);
}

// Players tune a sample in sixteenths of a semitone (an XM finetune counts
// 1/128 but only every eighth step is heard). The recording is made at the
// pitch next to the note's where C-4 falls on that grid, so notes play in
// tune to a fraction of a cent.
double GridHz(double midi) {
  // How many semitones the recording must be shifted from 8363 Hz playback for its note to sound
  // right. For note 60 at 44100 Hz this is 28.784, which rounds to 28.8125 on the grid, so the
  // tone is made about 2.8 cents flat. Store later finds the same 28.8125 and can write it without
  // a remainder.
  const double semitones = 12 * std::log2(kRate * NoteHz(60) / NoteHz(midi) / 8363.0);
  const double onGrid = std::round(semitones * 16) / 16;
  return kRate * NoteHz(60) / 8363.0 / std::pow(2.0, onGrid / 12);
}

// A periodic tone made of harmonics: voices detuned by whole cycles per loop
// so that the loop closes exactly, each harmonic h at amp(h) times shape(f).
// During the attack (before the loop) shape may also depend on time.
struct SPeriodicSpec {
  double hz = 440;
  // Periodic raises anything shorter to 0.1 s. A longer loop allows finer detuning, since voices
  // can differ only by whole cycles per loop.
  double loopSeconds = 0.5;
  // One voice for each entry; Periodic divides the level by their number.
  std::vector<double> detuneCents = {0};
  // Has no default and must be set, because Periodic calls it for each harmonic it considers.
  std::function<double(int h)> amp;
  std::function<double(double f)> shape = [](double) { return 1.0; };
  double attackSeconds = 0;
  // May stay empty: an attack with a length but no shape plays at full level.
  std::function<double(double f, double t)> attackShape;
  double maxHz = 11000;
  // Seeds the starting phases of the harmonics.
  uint32_t seed = 1;
};

SRecording Periodic(const SPeriodicSpec& s) {
  // Whole cycles in a loop of whole values: the loop closes exactly, at a
  // pitch within a hundredth of a cent or so of the one asked for.
  const int cycles = std::max(1, int(std::lround(std::max(s.loopSeconds, 0.1) * s.hz)));
  // At 440 Hz and 0.5 s this gives 220 cycles in 22050 values. At other pitches the length is
  // rounded, and f0 below is the pitch that really results.
  const size_t loop = size_t(std::max<long>(2, std::lround(cycles * kRate / s.hz)));
  const double f0 = double(cycles) * kRate / double(loop);
  // Without an attack of its own a tone still starts from silence, over 3 ms.
  const bool ramp = s.attackSeconds <= 0;
  const size_t attack = Frames(ramp ? 0.003 : s.attackSeconds);
  const size_t n = attack + loop;
  std::vector<double> acc(n, 0.0);
  CRandom random(s.seed);
  std::set<int> taken;
  for (size_t v = 0; v < s.detuneCents.size(); ++v) {
    // Two voices with the same cycle count would merge into one louder voice, so a taken count
    // moves on, down for negative cents and up otherwise. With 110 cycles and cents of -14, -7, 0,
    // 7 and 14 the voices get 109, 110, 111, 112 and 113.
    int c = int(std::lround(cycles * std::pow(2.0, s.detuneCents[v] / 1200.0)));
    while (taken.count(c)) c += s.detuneCents[v] < 0 ? -1 : 1;
    taken.insert(c);
    const double fv = double(c) * kRate / double(loop);
    // Stops well below half the sample rate, above which a harmonic would fold back as a false
    // lower tone.
    for (int h = 1; h * fv < s.maxHz && h * fv < kRate * 0.45; ++h) {
      const double f = h * fv;
      const double a = s.amp(h) * s.shape(f) / double(s.detuneCents.size());
      // Drawn before the test for silent harmonics, so that muting one harmonic does not shift the
      // random phases of those after it. Scattered phases also keep the harmonics from piling up
      // into one sharp peak.
      const double phase = random.Unit() * 2 * kPi;
      if (std::fabs(a) < 1e-6) continue;
      // The product h * c is whole, so each harmonic ends the loop at the phase it began with;
      // this is what makes the seam inaudible.
      const double w = 2 * kPi * double(h) * double(c) / double(loop);
      const double cr = std::cos(w), sr = std::sin(w);
      // A unit vector turned by w at each value replaces a sine call per value. Rounding slowly
      // changes its length, so it is brought back to 1 after each 1024 values.
      double re = std::cos(phase), im = std::sin(phase);
      for (size_t i = 0; i < n; ++i) {
        double g = a;
        // The gain applies before the loop and not inside it. An attackShape should therefore
        // reach 1 at the end of the attack, or the level jumps where the loop starts.
        if (i < attack) g *= ramp ? double(i) / double(attack) : s.attackShape ? s.attackShape(f, double(i) / kRate) : 1.0;
        acc[i] += im * g;
        const double r = re * cr - im * sr;
        im = re * sr + im * cr;
        re = r;
        if ((i & 1023) == 1023) {
          const double k = 1.0 / std::sqrt(re * re + im * im);
          re *= k;
          im *= k;
        }
      }
    }
  }
  SRecording out;
  out.pcm.resize(n);
  for (size_t i = 0; i < n; ++i) out.pcm[i] = float(acc[i]);
  out.loopStart = attack;
  out.loopLength = loop;
  // The pitch really made, not the one asked for, so that Store tunes by what is in the values.
  out.hz = f0;
  return out;
}

// Noise that repeats every `loop` values: filtered twice round, the second
// pass kept, so the filter has settled and the seam does not show.
Wave LoopedNoise(size_t loop, uint32_t seed, double lowHz, double highHz) {
  // Made a millisecond too long and then cut, so that rounding cannot leave a gap of zeros at the
  // end of the loop.
  Wave once = Noise(double(loop) / kRate + 0.001, seed);
  once.resize(loop);
  Wave twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  // A limit of 0 skips that filter. Both filters must run over the doubled noise, because the
  // second round then starts from the state the first one left.
  if (highHz > 0) LowPass(twice, highHz, 0.8);
  if (lowHz > 0) HighPass(twice, lowHz, 0.8);
  return Wave(twice.begin() + std::ptrdiff_t(loop), twice.end());
}

std::vector<double> Spread(int voices, double cents) {
  std::vector<double> out;
  if (voices <= 1) return {0};
  // Spaces the voices evenly from -cents to +cents: 5 voices at 14 give -14, -7, 0, 7 and 14. A
  // single voice stays at 0 whatever the detune.
  for (int v = 0; v < voices; ++v) out.push_back(cents * (2.0 * v / (voices - 1) - 1.0));
  return out;
}

double SawAmp(int h) { return 1.0 / h; }
double SquareAmp(int h) { return h % 2 ? 1.0 / h : 0.0; }
// The alternating signs of a true triangle are left out, since Periodic gives the harmonics random
// phases anyway.
double TriangleAmp(int h) { return h % 2 ? 1.0 / (double(h) * h) : 0.0; }

// Vocal formants of "ah", "oh", "oo" (vowel 0, 1, 2; fractions blend).
double FormantGain(double f, double vowel) {
  static const double kFormants[3][3] = {{800, 1150, 2900}, {450, 800, 2830}, {325, 700, 2530}};
  // A vowel of 1.5 gives a = 1, b = 2 and k = 0.5, so the first formant lies at 387.5 Hz, halfway
  // between 450 and 325. Values outside 0 to 2 act as the nearest end.
  const int a = std::clamp(int(vowel), 0, 2), b = std::min(a + 1, 2);
  const double k = std::clamp(vowel - a, 0.0, 1.0);
  // A floor under the peaks, so harmonics between the formants stay faintly present instead of
  // vanishing.
  double g = 0.08;
  const double widths[3] = {90, 110, 170}, levels[3] = {1.0, 0.6, 0.25};
  for (int i = 0; i < 3; ++i) {
    const double fc = kFormants[a][i] * (1 - k) + kFormants[b][i] * k;
    const double d = (f - fc) / widths[i];
    g += levels[i] / (1 + d * d);
  }
  return g;
}

// ---- Pitched kinds that hold their note: loops. ----

// Saturation keeps a loop a loop: it shapes each value, not time.
void Saturate(SRecording& r, double drive) {
  if (drive > 0) synth::Drive(r.pcm, drive);
}

SRecording Waveform(CParams& p, const std::string& kind) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 69));
  // Read for all the kinds made here, so a saw may be given a duty without an error, though it has
  // no effect there. The h2 and h3 levels are read for the sine alone and are reported on the
  // others.
  const double duty = p.Get("duty", 0.5);
  const double bright = p.Get("bright", kind == "saw" ? 6000 : 9000);
  s.detuneCents = Spread(int(p.Get("voices", 1)), p.Get("detune", 0));
  if (kind == "saw") s.amp = SawAmp;
  else if (kind == "square") s.amp = SquareAmp;
  else if (kind == "triangle") s.amp = TriangleAmp;
  else if (kind == "sine") {
    const double h2 = p.Get("h2", 0), h3 = p.Get("h3", 0);
    s.amp = [h2, h3](int h) { return h == 1 ? 1.0 : h == 2 ? h2 : h == 3 ? h3 : 0.0; };
  } else {  // pulse
    // The harmonic levels of a pulse of this width: 0.5 drops the even harmonics and equals the
    // square, 0.25 drops each fourth one.
    s.amp = [duty](int h) { return std::fabs(std::sin(kPi * h * duty)) / h; };
  }
  s.shape = [bright](double f) { return LowPassGain(f, bright); };
  // One voice repeats exactly in a short loop, which Periodic lengthens to 0.1 s. Detuned voices
  // need the longer one: at 0.6 s a step of one cycle is about 1.7 Hz, while at 0.1 s it would be
  // 10 Hz.
  s.loopSeconds = s.detuneCents.size() > 1 ? 0.6 : 0.05;
  SRecording r = Periodic(s);
  Saturate(r, p.Get("drive", 0));
  return r;
}

SRecording Strings(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 57));
  s.detuneCents = Spread(int(p.Get("voices", 5)), p.Get("detune", 14));
  const double bright = p.Get("bright", 3200);
  s.amp = SawAmp;
  // On top of the low-pass, a broad bump lifts harmonics around 2400 Hz by up to 1.6 times.
  s.shape = [bright](double f) { return LowPassGain(f, bright) * (1 + 0.6 * std::exp(-std::pow((f - 2400) / 900, 2))); };
  s.loopSeconds = 0.5;
  s.seed = 7;
  return Periodic(s);
}

SRecording Choir(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 57));
  s.detuneCents = Spread(int(p.Get("voices", 3)), p.Get("detune", 10));
  const double vowel = p.Get("vowel", 0);
  s.amp = SawAmp;
  s.shape = [vowel](double f) { return FormantGain(f, vowel); };
  s.loopSeconds = 0.5;
  s.seed = 11;
  SRecording r = Periodic(s);
  // A breath in the voices, repeating with the loop.
  const double breath = p.Get("breath", 0.04);
  Wave air = LoopedNoise(r.loopLength, 12, 500, 3500);
  // Measured before the breath is mixed in, so breath is a share of the voices' own level.
  const float peak = Peak(r.pcm);
  for (size_t i = 0; i < r.loopLength; ++i) r.pcm[r.loopStart + i] += float(air[i] * breath * peak);
  return r;
}

SRecording Brass(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 62));
  s.detuneCents = Spread(int(p.Get("voices", 2)), p.Get("detune", 6));
  const double bright = p.Get("bright", 2600);
  const double swell = p.Get("swell", 0.07);
  s.amp = SawAmp;
  s.shape = [bright](double f) { return LowPassGain(f, bright); };
  // The lip opening: high harmonics come in over the first tens of ms.
  s.attackSeconds = swell;
  s.attackShape = [bright, swell](double f, double t) {
    // The cutoff opens from a quarter of bright, 650 Hz for 2600, to all of it. Dividing by the
    // final gain cancels the shape that Periodic has already applied, so the ratio reaches 1 where
    // the loop begins. With a swell of 0 Periodic uses its own short ramp and never calls this, so
    // nothing is divided by zero.
    const double open = 0.25 + 0.75 * (t / swell);
    return LowPassGain(f, bright * open) / LowPassGain(f, bright);
  };
  s.loopSeconds = 0.5;
  s.seed = 13;
  SRecording r = Periodic(s);
  Saturate(r, p.Get("drive", 0));
  return r;
}

SRecording Organ(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 60));
  const double bars[9] = {p.Get("h1", 1.0), p.Get("h2", 0.7), p.Get("h3", 0.45), p.Get("h4", 0.35), 0,
                          p.Get("h6", 0.2), 0, p.Get("h8", 0.15), 0};
  // Periodic asks for harmonics far above the ninth, so the bound protects the array. The fifth,
  // seventh and ninth are fixed at 0.
  s.amp = [bars](int h) { return h <= 9 ? bars[h - 1] : 0.0; };
  s.loopSeconds = 0.05;
  // Leaves as much tone before the loop as the key click lasts, so the click is heard once and not
  // on each round.
  s.attackSeconds = 0.01;
  SRecording r = Periodic(s);
  // The key click.
  const double click = p.Get("click", 0.15);
  Wave k = Noise(0.01, 17);
  HighPass(k, 2000);
  Amp(k, Perc(0.0005, 0.008));
  const float peak = Peak(r.pcm);
  for (size_t i = 0; i < k.size() && i < r.pcm.size(); ++i) r.pcm[i] += float(k[i] * click * peak);
  return r;
}

SRecording Flute(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 74));
  const double h2 = p.Get("h2", 0.2), h3 = p.Get("h3", 0.08);
  s.amp = [h2, h3](int h) { return h == 1 ? 1.0 : h == 2 ? h2 : h == 3 ? h3 : h == 4 ? h3 * 0.3 : 0.0; };
  s.loopSeconds = 0.5;
  // As long as the chiff below, which keeps the chiff out of the loop.
  s.attackSeconds = 0.06;
  s.attackShape = [](double, double t) { return std::min(1.0, t / 0.06); };
  SRecording r = Periodic(s);
  const float peak = Peak(r.pcm);
  const double breath = p.Get("breath", 0.12);
  Wave air = LoopedNoise(r.loopLength, 19, r.hz * 0.8, r.hz * 4);
  for (size_t i = 0; i < r.loopLength; ++i) r.pcm[r.loopStart + i] += float(air[i] * breath * peak * 2.5);
  // A chiff of breath as the note speaks.
  Wave chiff = Noise(0.06, 20);
  BandPass(chiff, r.hz * 2, 1.5);
  Amp(chiff, Perc(0.004, 0.05));
  for (size_t i = 0; i < chiff.size() && i < r.pcm.size(); ++i) r.pcm[i] += float(chiff[i] * breath * peak * 4);
  return r;
}

SRecording Bass(CParams& p) {
  SPeriodicSpec s;
  s.hz = GridHz(p.Get("base", 33));
  const double saw = p.Get("saw", 0.4), bright = p.Get("bright", 1400);
  // A sine with a share of saw: at 0.4 the first harmonic has 1.4, the second 0.2 and the third
  // 0.13.
  s.amp = [saw](int h) { return (h == 1 ? 1.0 : 0.0) + saw / h; };
  s.shape = [bright](double f) { return LowPassGain(f, bright); };
  s.loopSeconds = 0.1;
  SRecording r = Periodic(s);
  Saturate(r, p.Get("drive", 0));
  return r;
}

// ---- Pitched one-shots. ----

SRecording OneShot(Wave pcm, double hz) {
  SRecording r;
  r.pcm = std::move(pcm);
  r.hz = hz;
  return r;
}

SRecording Fm(CParams& p, const std::string& kind) {
  const bool bell = kind == "bell", epiano = kind == "epiano";
  const double hz = GridHz(p.Get("base", epiano ? 64 : 76));
  const double ratio = p.Get("ratio", bell ? 3.5 : epiano ? 1.0 : 2.0);
  const double index = p.Get("index", bell ? 3.0 : epiano ? 2.2 : 1.5);
  const double decay = p.Get("decay", bell ? 3.0 : 2.2);
  const double attack = 0.002;
  // The modulation index falls faster than the level, so the tone grows purer as it fades. A bell
  // goes from 3.0 to 0.45 in the first 1.8 s of its 3 s. Its ratio of 3.5 puts the partials off
  // the harmonic series, which makes it sound like metal.
  Wave w = synth::Fm(decay, hz, ratio, CCurve::Exp({{0, index}, {decay * 0.6, index * p.Get("index_end", 0.15)}}));
  if (epiano) {
    // The tine: a quiet, quickly fading high partial.
    Wave tine = Osc(EWave::Sine, 0.3, hz * 14);
    Amp(tine, Perc(0.001, 0.25));
    Mix(w, tine, 0, p.Get("tine", 0.12));
  }
  Amp(w, Perc(attack, decay));
  return OneShot(std::move(w), hz);
}

SRecording Pluck(CParams& p, const std::string& kind) {
  const bool sitar = kind == "sitar", pizz = kind == "pizz", harp = kind == "harp";
  const double hz = GridHz(p.Get("base", sitar ? 62 : pizz ? 55 : 60));
  const double decay = p.Get("decay", pizz ? 0.45 : harp ? 2.2 : sitar ? 1.8 : 1.2);
  const double bright = p.Get("bright", sitar ? 0.85 : pizz ? 0.35 : 0.6);  // 0 dull .. 1 bright
  const double stiff = p.Get("stiff", 0.0004);
  std::vector<SPartial> partials;
  for (int h = 1; h <= 40; ++h) {
    // Stiffness stretches the upper partials as in a real string: at 0.0004 the tenth lies at 10.2
    // times the pitch and the fortieth at 51.2.
    const double ratio = h * std::sqrt(1 + stiff * h * h);
    const double gain = std::pow(double(h), -(2.2 - 1.4 * bright)) * (h % 2 == 0 && sitar ? 1.3 : 1.0);
    // Higher partials die sooner, and more so on a dull string. At bright 0.6 and a decay of 1.2 s
    // the eleventh lasts 1.2 / 3.1, about 0.39 s. This holds for bright below 1.2.
    partials.push_back({ratio, gain, decay / (1 + 0.35 * (h - 1) * (1.2 - bright))});
  }
  Wave w = Partials(decay, hz, partials, 23);
  // The pick.
  Wave pick = Noise(0.01, 24);
  BandPass(pick, std::min(hz * 8, 8000.0), 1.0);
  Amp(pick, Perc(0.0005, 0.008));
  Mix(w, pick, 0, 0.15 * Peak(w));
  if (sitar) {
    // The buzzing bridge: a nasal peak and a touch of grit.
    PeakEq(w, 2600, 1.2, 9);
    Drive(w, 1.8);
  } else if (kind == "oud") {
    PeakEq(w, 900, 1.0, 5);
  }
  const double room = p.Get("room", 0);
  if (room > 0) {
    SStereo wet = Reverb(w, 0.5, 0.5, room, 0.4);
    // A recording has one channel, so the two sides are averaged into the left one; the loop
    // relies on both having the same length.
    for (size_t i = 0; i < wet.left.size(); ++i) wet.left[i] = 0.5f * (wet.left[i] + wet.right[i]);
    w = wet.left;
  }
  return OneShot(std::move(w), hz);
}

SRecording Mallet(CParams& p, const std::string& kind) {
  const double hz = GridHz(p.Get("base", kind == "marimba" ? 60 : 79));
  const double decay = p.Get("decay", kind == "marimba" ? 0.9 : kind == "vibes" ? 2.5 : 1.6);
  std::vector<SPartial> partials;
  if (kind == "marimba")
    partials = {{1, 1, decay}, {3.93, 0.25, decay * 0.25}, {9.2, 0.08, decay * 0.1}};
  else if (kind == "vibes")
    partials = {{1, 1, decay}, {3.98, 0.3, decay * 0.4}, {10.1, 0.1, decay * 0.15}};
  else if (kind == "celesta")
    partials = {{1, 1, decay}, {2.0, 0.3, decay * 0.5}, {3.0, 0.12, decay * 0.3}, {4.1, 0.05, decay * 0.2}};
  else  // glock
    partials = {{1, 1, decay}, {2.76, 0.4, decay * 0.5}, {5.4, 0.25, decay * 0.3}, {8.93, 0.12, decay * 0.2}};
  Wave w = Partials(decay, hz, partials, 29);
  if (kind == "vibes") {
    const double rate = p.Get("tremolo", 5.5);
    // Swings the gain between 0.6 and 1.0. It is part of the recording, so it speeds up with the
    // played pitch: three semitones above the recorded note, 5.5 Hz becomes about 6.5 Hz.
    Amp(w, CCurve([rate](double t) { return 0.8 + 0.2 * std::sin(2 * kPi * rate * t); }));
  }
  return OneShot(std::move(w), hz);
}

SRecording Timpani(CParams& p) {
  const double hz = GridHz(p.Get("base", 41));
  const double decay = p.Get("decay", 1.8);
  Wave w = Partials(decay, hz, {{1, 1, decay}, {1.5, 0.55, decay * 0.7}, {1.99, 0.35, decay * 0.5}, {2.44, 0.2, decay * 0.35}, {2.98, 0.12, decay * 0.25}}, 31);
  Wave hit = Noise(0.05, 32);
  LowPass(hit, 1200);
  Amp(hit, Perc(0.001, 0.04));
  Mix(w, hit, 0, 0.4 * Peak(w));
  return OneShot(std::move(w), hz);
}

SRecording Tom(CParams& p) {
  const double hz = GridHz(p.Get("base", 45));
  const double decay = p.Get("decay", 0.45);
  // Starts 1.6 times too high and drops to the note within 60 ms, like a skin struck hard, then
  // sags a little. The points are in time order while decay is longer than 0.06 s.
  Wave w = Osc(EWave::Sine, decay, CCurve::Exp({{0, hz * 1.6}, {0.06, hz}, {decay, hz * 0.92}}));
  Amp(w, Perc(0.001, decay));
  Wave skin = Noise(0.04, 33);
  LowPass(skin, 3000);
  Amp(skin, Perc(0.0005, 0.03));
  Mix(w, skin, 0, 0.25);
  return OneShot(std::move(w), hz);
}

// ---- Drums and other unpitched sounds, recorded as they sound. ----

Wave Metal(double seconds, double tune, uint32_t seed) {
  // Six detuned squares, the classic drum machine cymbal.
  static const double kRatios[6] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
  Wave w;
  // Each square gets a sixth of the level, so the six together stay within full scale before the
  // noise is added.
  for (int i = 0; i < 6; ++i) Mix(w, Osc(EWave::Square, seconds, 330 * tune * kRatios[i], 0.5, 0.13 * i), 0, 1.0 / 6);
  Mix(w, Noise(seconds, seed), 0, 0.35);
  return w;
}

SRecording Drum(CParams& p, const std::string& kind) {
  // Tune and decay are read here for all drums, so each kind accepts them even where its branch
  // makes no use of one; the woodblock, for instance, has a fixed length.
  const double tune = p.Get("tune", 1.0);
  const double decayScale = p.Get("decay", 1.0);
  Wave w;
  if (kind == "kick") {
    const double d = 0.4 * decayScale;
    // The fast fall from 160 to 52 Hz in 50 ms is heard as the thump, the slow sag after it as the
    // body.
    w = Osc(EWave::Sine, d, CCurve::Exp({{0, 160 * tune}, {0.05, 52 * tune}, {d, 42 * tune}}));
    Amp(w, CCurve::Exp({{0, 1}, {0.05, 0.85}, {d, 0.001}}));
    Wave click = Noise(0.006, 41);
    LowPass(click, 5000);
    Amp(click, Perc(0.0003, 0.005));
    Mix(w, click, 0, p.Get("click", 0.3));
    Drive(w, p.Get("drive", 1.2));
  } else if (kind == "snare") {
    const double d = 0.22 * decayScale;
    // The tone keeps its length of 0.12 s; decay stretches just the noise of the snare.
    Wave tone = Osc(EWave::Sine, 0.12, CCurve::Exp({{0, 240 * tune}, {0.03, 185 * tune}}));
    Mix(tone, Osc(EWave::Sine, 0.12, 330 * tune), 0, 0.5);
    Amp(tone, Perc(0.001, 0.1));
    Wave noise = Noise(d, 42);
    BandPass(noise, 3500, 0.6);
    Amp(noise, Perc(0.001, d));
    w = tone;
    Mix(w, noise, 0, p.Get("snappy", 0.9));
  } else if (kind == "clap") {
    Wave noise = Noise(0.3 * decayScale, 43);
    BandPass(noise, 1300 * tune, 1.2);
    w = noise;
    Amp(w, CCurve([](double t) {
      // Three bursts of 4 ms, starting at 0, 11 and 22 ms, stand for hands that do not quite meet
      // together. The tail takes over at 33 ms and is down to about 0.17 a tenth of a second
      // later.
      const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
      return std::max(burst, t >= 0.033 ? std::exp(-(t - 0.033) * 18) : 0.0);
    }));
  } else if (kind == "hat" || kind == "openhat") {
    const double d = (kind == "hat" ? 0.06 : 0.45) * decayScale;
    w = Metal(d, tune, 44);
    HighPass(w, 7000, 0.9);
    Amp(w, Perc(0.0005, d));
  } else if (kind == "crash" || kind == "ride") {
    const bool ride = kind == "ride";
    const double d = (ride ? 1.4 : 2.0) * decayScale;
    w = Metal(d, tune * (ride ? 1.3 : 1.0), 45);
    Mix(w, Noise(d, 46), 0, ride ? 0.2 : 0.6);
    HighPass(w, ride ? 5000 : 3500, 0.8);
    if (ride) Mix(w, Partials(d, 620 * tune, {{1, 0.3, d}, {2.3, 0.2, d * 0.6}, {3.9, 0.1, d * 0.4}}, 47), 0, 1.0);
    Amp(w, Perc(0.001, d));
  } else if (kind == "shaker") {
    const double d = 0.09 * decayScale;
    w = Noise(d, 48);
    HighPass(w, 5000);
    Amp(w, CCurve({{0, 0}, {0.02, 1}, {d, 0}}));
  } else if (kind == "tambourine") {
    const double d = 0.25 * decayScale;
    w = Partials(d, 4200 * tune, {{1, 1, d}, {1.32, 0.8, d}, {1.77, 0.6, d * 0.8}, {2.21, 0.4, d * 0.6}}, 49);
    Wave noise = Noise(d, 50);
    HighPass(noise, 6000);
    Amp(noise, Perc(0.001, d * 0.6));
    Mix(w, noise, 0, 0.6);
    Amp(w, Perc(0.001, d));
  } else if (kind == "doum" || kind == "tek") {
    const bool doum = kind == "doum";
    const double d = (doum ? 0.5 : 0.12) * decayScale;
    w = Osc(EWave::Sine, d, CCurve::Exp({{0, (doum ? 120 : 520) * tune}, {0.04, (doum ? 82 : 440) * tune}}));
    Amp(w, Perc(0.001, d));
    Wave slap = Noise(0.03, doum ? 51 : 52);
    BandPass(slap, doum ? 900 : 3200, 1.2);
    Amp(slap, Perc(0.0005, doum ? 0.02 : 0.025));
    Mix(w, slap, 0, doum ? 0.3 : 1.2);
  } else if (kind == "rim") {
    w = Partials(0.05, 1700 * tune, {{1, 1, 0.04}, {2.3, 0.5, 0.02}}, 53);
    Mix(w, Noise(0.01, 54), 0, 0.3);
    Amp(w, Perc(0.0005, 0.04 * decayScale));
  } else if (kind == "woodblock") {
    w = Partials(0.12, 900 * tune, {{1, 1, 0.1}, {2.7, 0.4, 0.05}}, 55);
  } else if (kind == "cymbal") {  // finger cymbals
    const double d = 1.6 * decayScale;
    w = Partials(d, 3400 * tune, {{1, 1, d}, {1.5, 0.5, d * 0.8}, {2.77, 0.3, d * 0.6}, {3.1, 0.2, d * 0.5}}, 56);
  } else if (kind == "chipnoise") {
    const double d = 0.12 * decayScale;
    w = Noise(d, 57);
    Crush(w, 4, std::max(1, int(p.Get("hold", 3))));
    Amp(w, Perc(0.0005, d));
  } else if (kind == "brush") {
    const double d = 0.18 * decayScale;
    w = Noise(d, 58);
    BandPass(w, 4000 * tune, 0.7);
    Amp(w, CCurve({{0, 0}, {0.015, 1}, {d, 0}}));
  }
  // The pitch stays 0, which makes Store tune the sample to its recording rate. A kind without a
  // branch above would arrive here empty.
  SRecording r;
  r.pcm = std::move(w);
  return r;
}

bool IsDrum(const std::string& kind) {
  // Must name the same kinds as the branches of Drum: a kind missing here is unknown to
  // BuildInstrument, and one missing there would be silent.
  static const std::set<std::string> kDrums = {"kick",   "snare",     "clap",     "hat",  "openhat", "crash",
                                               "ride",   "shaker",    "tambourine", "doum", "tek",     "rim",
                                               "woodblock", "cymbal", "chipnoise", "brush"};
  return kDrums.count(kind) > 0;
}

bool IsLooped(const std::string& kind) {
  // Must name the kinds built on Periodic. If one were left out, Store would fade the end of its
  // loop and the note would dip on each round.
  static const std::set<std::string> kLoops = {"pulse", "square", "saw", "triangle", "sine", "strings",
                                               "choir", "brass", "organ", "flute", "bass"};
  return kLoops.count(kind) > 0;
}

SRecording Record(CParams& p, const std::string& kind) {
  if (kind == "pulse" || kind == "square" || kind == "saw" || kind == "triangle" || kind == "sine")
    return Waveform(p, kind);
  if (kind == "strings") return Strings(p);
  if (kind == "choir") return Choir(p);
  if (kind == "brass") return Brass(p);
  if (kind == "organ") return Organ(p);
  if (kind == "flute") return Flute(p);
  if (kind == "bass") return Bass(p);
  if (kind == "fm" || kind == "bell" || kind == "epiano") return Fm(p, kind);
  if (kind == "pluck" || kind == "sitar" || kind == "oud" || kind == "pizz" || kind == "harp") return Pluck(p, kind);
  if (kind == "glock" || kind == "marimba" || kind == "vibes" || kind == "celesta") return Mallet(p, kind);
  if (kind == "timpani") return Timpani(p);
  if (kind == "tom") return Tom(p);
  // Whatever is left is taken for a drum; BuildInstrument has already turned unknown kinds away.
  return Drum(p, kind);
}

uint16_t Ticks(double seconds, double tickSeconds) {
  // Rounds to the nearest tick, so a time under half a tick becomes 0. The upper limit keeps the
  // result within 16 bits.
  return uint16_t(std::clamp<long>(std::lround(seconds / tickSeconds), 0, 60000));
}

// Attack, decay to sustain (held), release, as XM envelope points.
SXmEnvelope VolumeEnvelope(double attack, double decay, double sustain, double release, double tick) {
  // With ticks of 0.02 s, an attack of 0.1 s, a decay of 0.4 s, a sustain of 0.5 and a release of
  // 0.12 s give the points (0, 0), (5, 64), (25, 32) and (31, 0), held at the third.
  SXmEnvelope e;
  const uint8_t s = uint8_t(std::clamp<long>(std::lround(sustain * 64), 0, 64));
  uint16_t t = 0;
  auto add = [&](uint16_t at, uint8_t value) {
    // Envelope ticks must rise from point to point, so a point that would share or precede the
    // last tick moves one tick past it.
    if (!e.points.empty() && at <= e.points.back().tick) at = uint16_t(e.points.back().tick + 1);
    e.points.push_back({at, value});
  };
  if (Ticks(attack, tick) > 0) {
    add(0, 0);
    t = Ticks(attack, tick);
    add(t, 64);
  } else {
    add(0, 64);
  }
  if (decay > 0 && s < 64) {
    t = uint16_t(e.points.back().tick + std::max<uint16_t>(1, Ticks(decay, tick)));
    add(t, s);
  } else if (s < 64) {
    // Without a decay the peak itself takes the sustain level, so the note rises straight to it.
    e.points.back().value = s;
  }
  // The last point so far is the one held; it must be taken before the release point is added.
  e.sustain = int(e.points.size()) - 1;
  add(uint16_t(e.points.back().tick + std::max<uint16_t>(1, Ticks(release, tick))), 0);
  return e;
}


// The note a kind is recorded at unless its "base" says otherwise.
double DefaultBase(const std::string& kind) {
  // A pitched kind needs a base above 0 here, because IsKnownKind recognises it by that.
  // BuildInstrument writes a base into each zone's copy of the spec, so this table, not the
  // fallbacks in the makers, decides the default note.
  static const std::map<std::string, double> kBases = {
      {"pulse", 69},  {"square", 69},  {"saw", 69},    {"triangle", 69}, {"sine", 69},   {"strings", 57},
      {"choir", 57},  {"brass", 62},   {"organ", 60},  {"flute", 74},    {"bass", 33},   {"fm", 76},
      {"bell", 76},   {"epiano", 64},  {"pluck", 60},  {"sitar", 62},    {"oud", 60},    {"pizz", 55},
      {"harp", 60},   {"glock", 79},   {"marimba", 60}, {"vibes", 79},   {"celesta", 79}, {"timpani", 41},
      {"tom", 45}};
  auto it = kBases.find(kind);
  return it == kBases.end() ? 0 : it->second;
}

// A recording as 16-bit values at 90% of full scale, in tune and looped.
template <typename TSample>
void Store(const SRecording& r, bool looped, TSample& out) {
  const float peak = Peak(r.pcm);
  // A silent recording gets a scale of 0 instead of a division by zero. The 0.9 belongs with the
  // gain limit of 1.1 in gen_music, since 0.9 * 1.1 is 0.99; raising one means lowering the other.
  const double scale = peak > 0 ? 0.9 * 32767.0 / peak : 0;
  out.pcm.resize(r.pcm.size());
  for (size_t i = 0; i < r.pcm.size(); ++i) out.pcm[i] = int16_t(std::lround(r.pcm[i] * scale));
  if (!looped && out.pcm.size() > 64) {
    // One-shots end in silence.
    const size_t fade = std::min<size_t>(out.pcm.size() / 4, 441);
    // Counts backwards from the end, so the last value becomes 0. The fade covers 441 values, 10
    // ms, or a quarter of a shorter sample, and avoids a click where the sound stops.
    for (size_t i = 0; i < fade; ++i)
      out.pcm[out.pcm.size() - 1 - i] = int16_t(out.pcm[out.pcm.size() - 1 - i] * double(i) / double(fade));
  }
  if (r.loopLength > 0) {
    out.loop = EXmLoop::Forward;
    out.loopStart = uint32_t(r.loopStart);
    out.loopLength = uint32_t(r.loopLength);
  }
  if (r.hz > 0) {
    // C-4 sounds middle C (MIDI 60): the rate C-4 plays the recording at, in
    // semitones from 8363 Hz, split into whole notes and 1/128ths.
    const double semitones = 12.0 * std::log2(kRate * NoteHz(60) / r.hz / 8363.0);
    // A tone made by GridHz for note 60 gives 28.8125, stored as 29 whole notes and a finetune of
    // -24, that is -3 steps of 8. Rounding to the nearest note keeps the finetune within -64 to
    // 64.
    const int whole = int(std::lround(semitones));
    out.relativeNote = int8_t(std::clamp(whole, -96, 95));
    out.finetune = int8_t(std::clamp<long>(std::lround((semitones - whole) * 16) * 8, -128, 120));
  } else {
    XmTuneForRate(out, kRate);
  }
}

}  // namespace

bool IsKnownKind(const std::string& kind) { return IsDrum(kind) || DefaultBase(kind) > 0; }

SXmInstrument BuildInstrument(const SInstrumentSpec& spec, double tickSeconds, int lowMidi, int highMidi) {
  if (!IsKnownKind(spec.kind)) throw InstrumentError("instrument " + spec.name + ": unknown kind " + spec.kind);
  const bool drum = IsDrum(spec.kind), looped = IsLooped(spec.kind);
  CParams p(spec);
  SXmInstrument in;
  in.name = spec.name;
  if (drum) {
    Store(Record(p, spec.kind), false, in);
  } else {
    // One recording an octave apart for each zone of notes: zone k, recorded
    // at base + 12k, plays the notes from 8 below to 3 above its recording.
    const double base = p.Get("base", DefaultBase(spec.kind));
    // With a base of 60, notes 52 to 63 fall in zone 0, while 64 falls in zone 1, recorded at 72.
    // A score playing 48 to 70 therefore gets zones -1 to 1, recorded at 48, 60 and 72.
    auto zoneOf = [base](int midi) { return int(std::ceil((midi - 3 - base) / 12.0)); };
    // Without a usable note range a single recording at the base serves all notes.
    int first = 0, last = 0;
    if (lowMidi > 0 && highMidi >= lowMidi) {
      first = zoneOf(lowMidi);
      // An XM instrument holds at most 16 samples; notes above the last zone use its recording,
      // shifted further up.
      last = std::min(zoneOf(highMidi), first + 15);
    }
    for (int k = first; k <= last; ++k) {
      // A copy, so that the changed base does not reach the caller's spec or the next zone.
      SInstrumentSpec zone = spec;
      zone.params["base"] = base + 12 * k;
      CParams zp(zone);
      SRecording r = Record(zp, spec.kind);
      // The maker's reads were noted in the zone's reader; without this the final check would
      // reject names such as bright or voices.
      p.Adopt(zp);
      if (k == first) {
        Store(r, looped, in);
      } else {
        // Zone first lives in the instrument itself and the later ones follow in order, which is
        // the numbering the key map counts by.
        in.moreSamples.emplace_back();
        in.moreSamples.back().name = spec.name;
        Store(r, looped, in.moreSamples.back());
      }
    }
    // XM note 49 is C-4, MIDI note 60, hence the 11. Keys outside the recorded zones use the
    // nearest one.
    for (int note = 1; note <= 96; ++note)
      in.keyMap[size_t(note - 1)] = uint8_t(std::clamp(zoneOf(note + 11), first, last) - first);
  }
  const uint8_t volume = uint8_t(std::clamp<long>(std::lround(p.Get("volume", 64)), 0, 64));
  // Maps -1, 0 and 1 to 1, 128 and 255.
  const uint8_t panning = uint8_t(std::clamp<long>(std::lround(128 + 127 * p.Get("pan", 0)), 0, 255));
  in.volume = volume;
  in.panning = panning;
  // Volume and panning belong to each sample, so the extra zones need them too, or the sound would
  // change from one zone to the next.
  for (SXmSample& more : in.moreSamples) {
    more.volume = volume;
    more.panning = panning;
  }
  if (!drum) {
    const double attack = p.Get("attack", looped ? 0.005 : 0);
    // The envelope's decay is called fall in a score, because decay already sets how long a struck
    // or plucked recording rings.
    const double decay = p.Get("fall", 0);
    const double sustain = p.Get("sustain", 1);
    const double release = p.Get("release", looped ? 0.15 : 0.12);
    in.volumeEnvelope = VolumeEnvelope(attack, decay, sustain, release, tickSeconds);
  }
  in.vibratoDepth = uint8_t(std::clamp<long>(std::lround(p.Get("vibdepth", 0)), 0, 15));
  in.vibratoRate = uint8_t(std::clamp<long>(std::lround(p.Get("vibrate", 0)), 0, 63));
  in.vibratoSweep = uint8_t(std::clamp<long>(std::lround(p.Get("vibsweep", 0)), 0, 255));
  p.Get("note", 60);  // read by the score for drum grids
  // Drums never read base or the envelope names, so giving them to a drum ends here as an error.
  p.CheckAllUsed();
  return in;
}
