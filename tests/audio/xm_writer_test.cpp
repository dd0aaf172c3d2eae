#include "audio/xm_writer.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>

#include "audio/audio_fixtures.h"
#include "audio/wav_writer.h"

namespace {

SXmModule TwoPatternModule() {
  SXmModule m;
  m.name = "round trip";
  m.channels = 4;
  m.tempo = 4;
  m.bpm = 120;
  m.orders = {0, 1, 0};
  m.restart = 1;
  SXmPattern a(16, 4), b(32, 4);
  a.At(0, 0, 4) = SXmCell{XM_NOTE_C4, 1, 0x40, 0, 0};
  a.At(4, 3, 4) = SXmCell{XM_NOTE_C4 + 7, 2, 0, 0xC, 0x20};  // every field set
  b.At(0, 1, 4) = SXmCell{XM_NOTE_C4 + 12, 2, 0, 0, 0};
  b.At(8, 1, 4) = SXmCell{XM_NOTE_OFF, 0, 0, 0, 0};
  m.patterns = {a, b};
  SXmInstrument sixteen;
  sixteen.name = "sine16";
  for (int i = 0; i < 200; ++i) sixteen.pcm.push_back(int16_t(20000 * std::sin(i * 0.0314)));
  sixteen.loop = EXmLoop::Forward;
  sixteen.loopLength = 200;
  SXmInstrument eight;
  eight.name = "saw8";
  eight.sixteenBit = false;
  for (int i = 0; i < 100; ++i) eight.pcm.push_back(int16_t(i * 2 - 100));
  eight.loop = EXmLoop::PingPong;
  eight.loopStart = 10;
  eight.loopLength = 80;
  m.instruments = {sixteen, eight};
  return m;
}

TEST(XmWriter, LibopenmptReadsBackWhatWasWritten) {
  SXmModule m = TwoPatternModule();
  std::string bytes = WriteXm(m);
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
  std::vector<int16_t> out(4410 * 2);
  module.read_interleaved_stereo(44100, 4410, out.data());
  int peak = 0;
  for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 1000);
}

TEST(XmWriter, RefusesModulesOutOfRange) {
  struct Case {
    const char* what;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SXmModule m = TwoPatternModule();
    c.spoil(m);
    std::string error;
    EXPECT_TRUE(WriteXm(m, &error).empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(XmWriter, TuneForRatePlaysC4AtTheRecordedRate) {
  // A 441 Hz square recorded at 44100 Hz: 100 values a period.
  SXmModule m = SquareModule(16);
  m.instruments[0].pcm.clear();
  for (int i = 0; i < 100; ++i) m.instruments[0].pcm.push_back(i < 50 ? 10000 : -10000);
  m.instruments[0].loopLength = 100;
  XmTuneForRate(m.instruments[0], 44100);
  EXPECT_EQ(m.instruments[0].relativeNote, 29);
  std::string bytes = WriteXm(m);
  std::ostringstream log;
  openmpt::module module(bytes.data(), bytes.size(), log);
  std::vector<int16_t> out(44100 * 2);
  module.read_interleaved_stereo(44100, 22050, out.data());
  // Count rising zero crossings over the middle 400 ms: about 176 at 441 Hz.
  int crossings = 0;
  for (size_t i = 2205; i < 2205 + 17640; ++i)
    if (out[(i - 1) * 2] < 0 && out[i * 2] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 176, 3);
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
  EXPECT_EQ(odd.size(), 44u + 4u);
}

}  // namespace
