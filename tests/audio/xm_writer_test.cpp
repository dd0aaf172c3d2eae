/*
 * Builds small modules in memory, turns them into XM bytes with WriteXm and gives those to
 * libopenmpt, so that an independent reader judges the writer. Structure is checked through
 * metadata and pattern cells, sound through rendered samples. TwoPatternModule serves the
 * read-back test and is the valid start that each refusal case spoils, while the sound tests adapt
 * a SquareModule. RenderOnce does the write, load and render, after which loudness comes from
 * WindowRms and pitch from rising zero crossings. The last test covers the bad arguments and
 * padding of WriteWav.
 */
#include "audio/xm_writer.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>

#include "audio/audio_fixtures.h"
#include "audio/wav_writer.h"

namespace {

// This module must stay acceptable to WriteXm as it stands. The refusal cases change one aspect of
// it, so a fault here would make them all pass for the wrong reason.
SXmModule TwoPatternModule() {
  SXmModule m;
  m.name = "round trip";
  m.channels = 4;
  m.tempo = 4;
  m.bpm = 120;
  m.orders = {0, 1, 0};
  // With three orders the last valid restart is 2, which is why the refusal case uses 3.
  m.restart = 1;
  SXmPattern a(16, 4), b(32, 4);
  // At takes the row, the channel and then the channel count of the pattern, so single-channel
  // modules pass 1 as the last argument.
  a.At(0, 0, 4) = SXmCell{XM_NOTE_C4, 1, 0x40, 0, 0};
  a.At(4, 3, 4) = SXmCell{XM_NOTE_C4 + 7, 2, 0, 0xC, 0x20};  // every field set
  b.At(0, 1, 4) = SXmCell{XM_NOTE_C4 + 12, 2, 0, 0, 0};
  b.At(8, 1, 4) = SXmCell{XM_NOTE_OFF, 0, 0, 0, 0};
  m.patterns = {a, b};
  SXmInstrument sixteen;
  sixteen.name = "sine16";
  // 200 steps of 0.0314 come to 6.28, one full turn of the sine, so the forward loop joins without
  // a jump.
  for (int i = 0; i < 200; ++i) sixteen.pcm.push_back(int16_t(20000 * std::sin(i * 0.0314)));
  sixteen.loop = EXmLoop::Forward;
  sixteen.loopLength = 200;
  SXmInstrument eight;
  eight.name = "saw8";
  eight.sixteenBit = false;
  // Values are held as int16_t even for an 8-bit instrument. These run from -100 to 98 and so fit
  // in a signed byte.
  for (int i = 0; i < 100; ++i) eight.pcm.push_back(int16_t(i * 2 - 100));
  eight.loop = EXmLoop::PingPong;
  eight.loopStart = 10;
  // The loop ends at 10 + 80 = 90 of 100 values. The refusal case with length 91 ends at 101, one
  // too far.
  eight.loopLength = 80;
  m.instruments = {sixteen, eight};
  return m;
}

TEST(XmWriter, LibopenmptReadsBackWhatWasWritten) {
  SXmModule m = TwoPatternModule();
  std::string bytes = WriteXm(m);
  // Stops the test on a refusal, because libopenmpt throws when it is given data it can't load.
  ASSERT_FALSE(bytes.empty());
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  EXPECT_EQ(module.get_metadata("type"), "xm");
  EXPECT_EQ(module.get_metadata("title"), "round trip");
  EXPECT_EQ(module.get_num_channels(), 4);
  EXPECT_EQ(module.get_num_orders(), 3);
  EXPECT_EQ(module.get_num_patterns(), 2);
  EXPECT_EQ(module.get_num_instruments(), 2);
  EXPECT_EQ(module.get_pattern_num_rows(1), 32);
  EXPECT_EQ(module.get_order_pattern(1), 1);
  EXPECT_EQ(module.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_note),
            XM_NOTE_C4 + 12);  // libopenmpt's notes start an octave lower
  EXPECT_EQ(module.get_pattern_row_channel_command(1, 8, 1, openmpt::module::command_note),
            255);  // its key-off
  EXPECT_EQ(module.get_pattern_row_channel_command(0, 4, 3, openmpt::module::command_instrument),
            2);
  EXPECT_EQ(module.get_pattern_row_channel_command(0, 4, 3, openmpt::module::command_parameter),
            0x20);
  // 16 + 32 + 16 rows at 4 ticks of 2.5/120 s: 64 * 4 * 20.833 ms.
  EXPECT_NEAR(module.get_duration_seconds(), 64 * 4 * 2.5 / 120, 0.01);
  module.set_repeat_count(0);
  // 4410 frames are 100 ms at 44100 Hz. The read call counts frames, while the vector needs two
  // values for each.
  std::vector<int16_t> out(4410 * 2);
  module.read_interleaved_stereo(44100, 4410, out.data());
  int peak = 0;
  for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 1000);
}

TEST(XmWriter, RefusesModulesOutOfRange) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(SXmModule&);
  };
  const Case cases[] = {
      {"no channels", [](SXmModule& m) { m.channels = 0; }},
      {"33 channels", [](SXmModule& m) { m.channels = 33; }},
      {"tempo 0", [](SXmModule& m) { m.tempo = 0; }},
      {"BPM 20", [](SXmModule& m) { m.bpm = 20; }},
      {"no orders", [](SXmModule& m) { m.orders.clear(); }},
      {"order past the patterns", [](SXmModule& m) { m.orders.push_back(2); }},
      {"restart past the orders", [](SXmModule& m) { m.restart = 3; }},
      {"cells not rows x channels", [](SXmModule& m) { m.patterns[0].cells.pop_back(); }},
      {"note 98", [](SXmModule& m) { m.patterns[0].cells[0].note = 98; }},
      {"missing instrument", [](SXmModule& m) { m.patterns[0].cells[0].instrument = 3; }},
      {"loop past the end", [](SXmModule& m) { m.instruments[1].loopLength = 91; }},
      {"volume 65", [](SXmModule& m) { m.instruments[0].volume = 65; }},
      {"envelope not from tick 0", [](SXmModule& m) { m.instruments[0].volumeEnvelope.points = {{2, 64}}; }},
      {"envelope ticks not rising",
       [](SXmModule& m) { m.instruments[0].volumeEnvelope.points = {{0, 64}, {5, 30}, {5, 0}}; }},
      {"envelope value 65", [](SXmModule& m) { m.instruments[0].panningEnvelope.points = {{0, 65}}; }},
      {"13 envelope points",
       [](SXmModule& m) {
         // Ticks 0 to 12 rise and the value 32 is in range, so only the number of points can be
         // the cause of refusal.
         for (uint16_t t = 0; t < 13; ++t) m.instruments[0].volumeEnvelope.points.push_back({t, 32});
       }},
      {"sustain past the points",
       [](SXmModule& m) {
         m.instruments[0].volumeEnvelope.points = {{0, 64}, {4, 0}};
         // Two points have the indices 0 and 1, so 2 is the first index past them.
         m.instruments[0].volumeEnvelope.sustain = 2;
       }},
      {"loop end before its start",
       [](SXmModule& m) {
         m.instruments[0].volumeEnvelope.points = {{0, 64}, {4, 0}};
         // Both indices name existing points. Only their order is wrong.
         m.instruments[0].volumeEnvelope.loopStart = 1;
         m.instruments[0].volumeEnvelope.loopEnd = 0;
       }},
      {"fadeout 0x1000", [](SXmModule& m) { m.instruments[0].fadeout = 0x1000; }},
      {"vibrato type 4", [](SXmModule& m) { m.instruments[0].vibratoType = 4; }},
      {"key map past the samples", [](SXmModule& m) { m.instruments[0].keyMap[40] = 1; }},
      {"17 samples",
       [](SXmModule& m) {
         // The instrument's own pcm counts as the first sample, so 16 further ones make 17.
         m.instruments[0].moreSamples.resize(16);
         // Each further sample gets data, so that the refusal doesn't hinge on empty samples.
         for (SXmSample& s : m.instruments[0].moreSamples) s.pcm = {0, 1};
       }},
      {"loop past the end of a further sample",
       [](SXmModule& m) {
         SXmSample more;
         more.pcm = {1, 2, 3};
         more.loop = EXmLoop::Forward;
         more.loopLength = 4;
         m.instruments[0].moreSamples.push_back(more);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh module for each case keeps one spoiled field from reaching the next.
    SXmModule m = TwoPatternModule();
    c.spoil(m);
    std::string error;
    // A refusal shows in two ways: the returned string is empty and the error text is filled in.
    EXPECT_TRUE(WriteXm(m, &error).empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(XmWriter, TuneForRatePlaysC4AtTheRecordedRate) {
  // A 441 Hz square recorded at 44100 Hz: 100 values a period.
  SXmModule m = SquareModule(16);
  m.instruments[0].pcm.clear();
  for (int i = 0; i < 100; ++i) m.instruments[0].pcm.push_back(i < 50 ? 10000 : -10000);
  // The loop length has to follow the replaced data. It spans exactly one period, so the square
  // repeats evenly.
  m.instruments[0].loopLength = 100;
  XmTuneForRate(m.instruments[0], 44100);
  // 12 * log2(44100 / 8363) is about 28.78 semitones. That rounds to 29, leaving about -0.22 to
  // the finetune.
  EXPECT_EQ(m.instruments[0].relativeNote, 29);
  std::string bytes = WriteXm(m);
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  std::vector<int16_t> out(44100 * 2);
  module.read_interleaved_stereo(44100, 22050, out.data());
  // Count rising zero crossings over the middle 400 ms: about 176 at 441 Hz.
  int crossings = 0;
  // Skips the first 50 ms and ends at frame 19845, inside the 22050 that were read. Index i * 2 is
  // the left side.
  for (size_t i = 2205; i < 2205 + 17640; ++i)
    if (out[(i - 1) * 2] < 0 && out[i * 2] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 176, 3);
}

// RMS of one side over [fromMs, toMs) of an interleaved stereo render.
double WindowRms(const std::vector<int16_t>& out, int fromMs, int toMs, int side = 0) {
  double sum = 0;
  size_t n = 0;
  // Side 0 is left and 1 is right. The window must lie within the render and hold at least one
  // frame, since an n of 0 would make the result NaN. Squaring as double keeps loud samples from
  // overflowing.
  for (size_t i = Ms(fromMs); i < Ms(toMs); ++i, ++n) sum += double(out[i * 2 + size_t(side)]) * out[i * 2 + size_t(side)];
  return std::sqrt(sum / double(n));
}

// Plays the module from its start at 44100 Hz. The buffer starts at zero, so whatever lies past
// the end of the song reads as silence.
std::vector<int16_t> RenderOnce(const SXmModule& m, int ms) {
  std::string bytes = WriteXm(m);
  // An ASSERT can't be used in a function that returns a value, so a refusal is only noted here.
  EXPECT_FALSE(bytes.empty());
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  std::vector<int16_t> out(Ms(ms) * 2);
  module.read_interleaved_stereo(44100, Ms(ms), out.data());
  return out;
}

TEST(XmWriter, EnvelopesShapeAndReleaseTheNote) {
  // 3 ticks a row at 150 BPM: a tick is 16.7 ms, a row 50 ms.
  {
    SCOPED_TRACE("decay to silence while the note is held");
    SXmModule m = SquareModule(16);
    // The level holds until tick 6 (100 ms) and reaches zero at tick 12 (200 ms). The two windows
    // lie within the flat part and after the end.
    m.instruments[0].volumeEnvelope.points = {{0, 64}, {6, 64}, {12, 0}};
    std::vector<int16_t> out = RenderOnce(m, 500);
    EXPECT_GT(WindowRms(out, 10, 90), 1000);
    EXPECT_LT(WindowRms(out, 260, 480), 20);
  }
  {
    SCOPED_TRACE("sustain until the release, then the rest of the envelope");
    SXmModule m = SquareModule(32);
    // Row 8 starts at 400 ms, just after the first window closes.
    m.patterns[0].At(8, 0, 1) = SXmCell{XM_NOTE_OFF, 0, 0, 0, 0};
    // Sustain holds the first point at 64 until the key-off. The fall then takes 10 ticks, about
    // 167 ms, so silence is due near 567 ms, before the second window opens at 650.
    m.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 0}};
    m.instruments[0].volumeEnvelope.sustain = 0;
    std::vector<int16_t> out = RenderOnce(m, 900);
    EXPECT_GT(WindowRms(out, 300, 390), 1000);
    EXPECT_LT(WindowRms(out, 650, 880), 20);
  }
  {
    SCOPED_TRACE("fadeout after the release");
    SXmModule m = SquareModule(32);
    m.patterns[0].At(8, 0, 1) = SXmCell{XM_NOTE_OFF, 0, 0, 0, 0};
    // A single point never falls, so only the fadeout can silence the note.
    m.instruments[0].volumeEnvelope.points = {{0, 64}};
    m.instruments[0].volumeEnvelope.sustain = 0;
    // One below the 0x1000 that WriteXm refuses.
    m.instruments[0].fadeout = 0xFFF;
    std::vector<int16_t> out = RenderOnce(m, 900);
    EXPECT_GT(WindowRms(out, 300, 390), 1000);
    EXPECT_LT(WindowRms(out, 600, 880), 20);
  }
  {
    SCOPED_TRACE("panning envelope hard left");
    SXmModule m = SquareModule(16);
    m.instruments[0].panningEnvelope.points = {{0, 0}};
    std::vector<int16_t> out = RenderOnce(m, 300);
    EXPECT_GT(WindowRms(out, 50, 250, 0), 1000);
    EXPECT_LT(WindowRms(out, 50, 250, 1), 50);
  }
}

TEST(XmWriter, KeyMapPlaysEachNoteFromItsSample) {
  // Below C-5 the loud square, from C-5 up a second sample at a quarter of it.
  SXmModule m = SquareModule(16);
  // The second note starts at 400 ms, between the two windows measured below.
  m.patterns[0].At(8, 0, 1) = SXmCell{XM_NOTE_C4 + 12, 1, 0x50, 0, 0};
  SXmInstrument& in = m.instruments[0];
  SXmSample quiet;
  quiet.name = "quiet";
  for (int16_t v : in.pcm) quiet.pcm.push_back(int16_t(v / 4));
  quiet.loop = EXmLoop::Forward;
  quiet.loopLength = uint32_t(quiet.pcm.size());
  in.moreSamples.push_back(quiet);
  // Notes count from 1 and keyMap from 0, hence note - 1. An entry of 1 picks the first of
  // moreSamples, and 0 the instrument's own pcm.
  for (int note = XM_NOTE_C4 + 12; note <= 96; ++note) in.keyMap[size_t(note - 1)] = 1;
  std::vector<int16_t> out = RenderOnce(m, 800);
  const double low = WindowRms(out, 100, 350), high = WindowRms(out, 500, 750);
  EXPECT_GT(low, 1000);
  EXPECT_NEAR(high / low, 0.25, 0.05);
}

TEST(XmWriter, AutoVibratoBendsThePitch) {
  // The pitch of a 441 Hz square over 40 ms windows, from the times of its
  // rising zero crossings: steady without vibrato, moving with one.
  auto swing = [](const SXmModule& m) {
    std::vector<int16_t> out = RenderOnce(m, 1000);
    double lo = 1e9, hi = 0;
    for (int w = 100; w < 960; w += 40) {
      double first = -1, last = -1;
      // Starts at -1 because n crossings enclose n - 1 periods.
      int periods = -1;
      for (size_t i = Ms(w); i < Ms(w + 40); ++i) {
        double a = out[(i - 1) * 2], b = out[i * 2];
        if (a < 0 && b >= 0) {
          // Places the crossing between two frames by a straight line: a = -300 and b = 100 give
          // 300 / 400, so 0.75 of a frame after i - 1.
          last = double(i - 1) + a / (a - b);
          if (first < 0) first = last;
          ++periods;
        }
      }
      // Needs two crossings or more, as last - first would otherwise be 0. A 40 ms window at 441
      // Hz holds about 17.
      double hz = periods * 44100.0 / (last - first);
      lo = std::min(lo, hz);
      hi = std::max(hi, hz);
    }
    return hi / lo;
  };
  SXmModule m = SquareModule(32);
  m.instruments[0].pcm.clear();
  for (int i = 0; i < 100; ++i) m.instruments[0].pcm.push_back(i < 50 ? 10000 : -10000);
  m.instruments[0].loopLength = 100;
  XmTuneForRate(m.instruments[0], 44100);
  // A ratio of 1.002 is about 3.5 cents and 1.01 about 17, so the two limits stay well apart.
  EXPECT_LT(swing(m), 1.002);
  m.instruments[0].vibratoDepth = 15;
  m.instruments[0].vibratoRate = 8;
  EXPECT_GT(swing(m), 1.01);
}

TEST(XmWriter, TuneForRateIsTrueToTheSixteenthOfASemitone) {
  // Rates whose finetune falls just under a sixteenth of a semitone: rounded
  // down as players read it, they would sound up to 6 cents flat.
  for (double sixteenths : {0.1, 0.5, 0.9}) {
    // For 0.5 this is 28 + 12.5 / 16 = 28.78 semitones, which lies halfway between two finetune
    // steps.
    const double semitones = 28 + (12 + sixteenths) / 16;
    const int rate = int(std::lround(8363 * std::pow(2.0, semitones / 12)));
    SCOPED_TRACE(rate);
    SXmModule m = SquareModule(64);
    m.instruments[0].pcm.clear();
    for (int i = 0; i < 100; ++i) m.instruments[0].pcm.push_back(int16_t(12000 * std::sin(2 * 3.14159265358979 * i / 100)));
    m.instruments[0].loopLength = 100;
    XmTuneForRate(m.instruments[0], rate);
    std::vector<int16_t> out = RenderOnce(m, 1200);
    double first = -1, last = -1;
    int periods = -1;
    // 900 ms hold roughly 400 periods, so an error in the first or last crossing hardly moves the
    // average.
    for (size_t i = Ms(200); i < Ms(1100); ++i) {
      const double a = out[(i - 1) * 2], b = out[i * 2];
      if (a < 0 && b >= 0) {
        last = double(i - 1) + a / (a - b);
        if (first < 0) first = last;
        ++periods;
      }
    }
    // One period is 100 values, so the true pitch is rate / 100 Hz. The result is the distance
    // from it in cents.
    const double cents = 1200 * std::log2(periods * 44100.0 / (last - first) / (rate / 100.0));
    // A sixteenth of a semitone is 6.25 cents. Rounding to the nearest step is off by 3.125 at
    // most, while rounding down could exceed this limit.
    EXPECT_NEAR(cents, 0, 3.2);
  }
}

TEST(WavWriter, RefusesBadParameters) {
  const std::vector<int16_t> three(3, 0);
  EXPECT_TRUE(WriteWav(three, 2, 44100).empty());  // not whole frames
  EXPECT_TRUE(WriteWav(three, 0, 44100).empty());
  EXPECT_TRUE(WriteWav(three, 9, 44100).empty());
  EXPECT_TRUE(WriteWav(three, 1, 0).empty());
  EXPECT_TRUE(WriteWav(three, 1, 44100, 12).empty());
  // An odd data size is padded to keep the RIFF chunk aligned.
  std::string odd = WriteWav(three, 1, 8000, 8);
  // A 44-byte header, three 8-bit values and one byte of padding.
  EXPECT_EQ(odd.size(), 44u + 4u);
}

}  // namespace
