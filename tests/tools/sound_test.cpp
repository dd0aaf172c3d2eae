// The open data set's sounds and music as the build made them: every file of
// the game's tables is there under its exact name, renders through the game's
// mixer (zandrel-tool sound render) clear of silence and of clipping, the
// looping pieces keep playing past their end and the others end, and the
// game's loudest moments mixed together stay under full scale.
#include <gtest/gtest.h>

#ifdef ZANDREL_GEN_SOUNDS_PATH

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "support/temp_dir.h"
#include "tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = ZANDREL_BUILD_DATA_DIR;

// "FX\SOUNDS\Hero_jump.wav" -> <build>/FX/SOUNDS/Hero_jump.wav, case kept.
std::string BuiltPath(const char* gameName) {
  std::string path = gameName;
  std::replace(path.begin(), path.end(), '\\', '/');
  return kBuild + "/" + path;
}

std::string BaseName(const char* gameName) {
  std::string s = gameName;
  return s.substr(s.find_last_of('\\') + 1);
}

// 16-bit PCM WAV as written by the project's writer: its format and values.
struct SWav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> values;
  size_t Frames() const { return channels ? values.size() / size_t(channels) : 0; }
};

SWav ReadWav(const std::string& path) {
  SWav w;
  const std::string b = ReadWholeFile(path);
  auto u16 = [&](size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t size = u32(at + 4);
    if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
      w.channels = int(u16(at + 10));
      w.rate = int(u32(at + 12));
      w.bits = int(u16(at + 22));
    } else if (b.compare(at, 4, "data") == 0) {
      const size_t n = std::min<size_t>(size, b.size() - at - 8) / 2;
      w.values.resize(n);
      for (size_t i = 0; i < n; ++i) w.values[i] = int16_t(u16(at + 8 + 2 * i));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return w;
}

// RMS in dBFS of frames [from, to) seconds, both sides.
double RmsDb(const SWav& w, double from, double to) {
  const size_t a = size_t(from * w.rate) * size_t(w.channels);
  const size_t b = std::min(w.values.size(), size_t(to * w.rate) * size_t(w.channels));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(w.values[i]) * w.values[i];
  const double rms = b > a ? std::sqrt(sum / double(b - a)) : 0;
  return rms > 0 ? 20 * std::log10(rms / 32768) : -200;
}

// RMS in dBFS of left minus right over the whole of a stereo render.
double SideDb(const SWav& w) {
  double sum = 0;
  const size_t frames = w.channels == 2 ? w.Frames() : 0;
  for (size_t i = 0; i < frames; ++i) {
    const double d = double(w.values[2 * i]) - w.values[2 * i + 1];
    sum += d * d;
  }
  const double rms = frames ? std::sqrt(sum / double(frames)) : 0;
  return rms > 0 ? 20 * std::log10(rms / 32768) : -200;
}

struct SRender {
  double seconds = -1;
  double peakDb = 0;
  double rmsDb = 0;
  long clipped = -1;
  SWav wav;
};

SRender Render(const std::string& file, const CTempDir& dir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"sound", "render", file, dir.File("out.wav")};
  args.insert(args.end(), extra.begin(), extra.end());
  SRunResult r = RunTool(args);
  SRender out;
  EXPECT_EQ(r.code, 0) << file << ": " << r.err;
  if (std::sscanf(r.out.c_str(), "seconds=%lf peak_dbfs=%lf rms_dbfs=%lf clipped=%ld", &out.seconds, &out.peakDb,
                  &out.rmsDb, &out.clipped) != 4)
    ADD_FAILURE() << file << ": " << r.out;
  out.wav = ReadWav(dir.File("out.wav"));
  return out;
}

TEST(BuiltSoundFiles, EveryFileOfTheGameTablesIsBuiltUnderItsExactName) {
  std::set<std::string> expected;
  for (const SSoundSampleEntry& e : SOUND_SAMPLE_TABLE) {
    expected.insert(BaseName(e.file));
    const SWav w = ReadWav(BuiltPath(e.file));
    EXPECT_EQ(w.rate, 44100) << e.file;
    EXPECT_EQ(w.bits, 16) << e.file;
    EXPECT_TRUE(w.channels == 1 || w.channels == 2) << e.file;
    EXPECT_GT(w.Frames(), 400u) << e.file;
  }
  std::set<std::string> built;
  for (const auto& entry : fs::directory_iterator(kBuild + "/FX/SOUNDS")) built.insert(entry.path().filename().string());
  EXPECT_EQ(built, expected);
  EXPECT_EQ(built.size(), size_t(SND_COUNT));

  std::set<std::string> music = {BaseName(LOADING_MUSIC_FILE)};
  for (const SSoundMusicEntry& e : SOUND_MUSIC_TABLE) music.insert(BaseName(e.file));
  std::set<std::string> modules;
  for (const auto& entry : fs::directory_iterator(kBuild + "/FX/MUSIC")) modules.insert(entry.path().filename().string());
  EXPECT_EQ(modules, music);
  EXPECT_EQ(modules.size(), 12u);
}

TEST(BuiltSoundFiles, EverySampleRendersWholeClearAndWithoutClicks) {
  CTempDir dir("zandrel-sounds");
  for (const SSoundSampleEntry& e : SOUND_SAMPLE_TABLE) {
    SCOPED_TRACE(e.file);
    const SWav source = ReadWav(BuiltPath(e.file));
    const SRender r = Render(BuiltPath(e.file), dir);
    // Whole: the render lasts the sample.
    EXPECT_EQ(r.wav.Frames(), source.Frames());
    EXPECT_EQ(r.clipped, 0);
    EXPECT_LE(r.peakDb, -2.5);
    // Even the lightest (a coin landing, which plays 32 at once) is heard.
    EXPECT_GT(r.peakDb, -32.0);
    // No click: both ends are at rest and the first and last 1 ms stay soft.
    const int edge = 44 * source.channels;
    int start = 0, end = 0, peak = 0;
    for (size_t i = 0; i < source.values.size(); ++i) {
      const int v = std::abs(int(source.values[i]));
      peak = std::max(peak, v);
      if (i < size_t(edge)) start = std::max(start, v);
      if (i + size_t(edge) >= source.values.size()) end = std::max(end, v);
    }
    EXPECT_LE(std::abs(int(source.values.front())), 16);
    EXPECT_LE(std::abs(int(source.values.back())), 16);
    EXPECT_LT(start, peak / 2);
    EXPECT_LT(end, peak / 2);
  }
}

TEST(BuiltSoundFiles, LengthsFitWhatTheGameDoesWithThem) {
  auto seconds = [](const char* name) {
    const SWav w = ReadWav(kBuild + "/FX/SOUNDS/" + name);
    return double(w.Frames()) / 44100;
  };
  // The hero asks for the jump every frame while the key is held (up to
  // 200 ms): longer than that it plays once, and both jumps stay short.
  EXPECT_GT(seconds("Hero_jump.wav"), 0.21);
  EXPECT_LT(seconds("Hero_jump.wav"), 0.4);
  EXPECT_GT(seconds("Hero_super_jump.wav"), seconds("Hero_jump.wav"));
  EXPECT_LT(seconds("Hero_super_jump.wav"), 0.4);
  // Dying asks for its sound every frame for a second.
  EXPECT_GT(seconds("Hero_die.wav"), 1.05);
  // A step starts when the last one ends: each lasts a step of the walk.
  for (const char* step : {"Hero_step_01.wav", "Hero_step_02.wav", "Hero_step_03.wav", "Hero_step_04.wav"}) {
    EXPECT_GT(seconds(step), 0.28) << step;
    EXPECT_LT(seconds(step), 0.36) << step;
  }
  EXPECT_GT(seconds("Bomb_blast.wav"), 0.8);
}

// The game's table in a mixer, as SoundLoadTables loads it.
class CGameMixer {
public:
  CGameMixer() {
    mixer_.StartOutput();
    for (int i = 0; i < SND_COUNT; ++i) {
      const SSoundSampleEntry& e = SOUND_SAMPLE_TABLE[i];
      const std::string bytes = ReadWholeFile(BuiltPath(e.file));
      samples_[i] = mixer_.LoadSample(bytes.data(), bytes.size(), e.maxPlaybacks, e.replaceOldest);
      EXPECT_NE(samples_[i], 0u) << e.file;
    }
  }
  void Music(ESoundMusic m) {
    const std::string bytes = ReadWholeFile(BuiltPath(SOUND_MUSIC_TABLE[m].file));
    uint32_t h = mixer_.LoadModule(bytes.data(), bytes.size(), true);
    ASSERT_NE(h, 0u);
    mixer_.PlayModule(h);
  }
  void Play(ESoundSample s, int times = 1) {
    for (int i = 0; i < times; ++i) mixer_.PlaySample(samples_[s]);
  }
  // One device pull of 1024 frames (23 ms); returns its peak.
  int Pull() {
    std::vector<int16_t> frames(1024 * 2);
    mixer_.Render(frames.data(), 1024);
    int peak = 0;
    for (int16_t v : frames) peak = std::max(peak, std::abs(int(v)));
    return peak;
  }
  float LimiterGain() const { return mixer_.LimiterGain(); }

private:
  CMixer mixer_;
  uint32_t samples_[SND_COUNT] = {};
};

// The loudest moments of play, through the mixer the way the device pulls it:
// sounds asked for between two pulls start together at the next one. The
// limiter keeps them under full scale; the levels keep it from squeezing the
// mix by more than a few dB.
// The jump plays at every hop: it stays below the bomb blast in loudness,
// whatever their peaks say.
TEST(BuiltSoundFiles, TheJumpsSitBelowTheBlast) {
  CTempDir dir("zandrel-jumps");
  const double blast = Render(BuiltPath("FX\\SOUNDS\\Bomb_blast.wav"), dir).rmsDb;
  EXPECT_LT(Render(BuiltPath("FX\\SOUNDS\\Hero_jump.wav"), dir).rmsDb, blast - 1);
  EXPECT_LT(Render(BuiltPath("FX\\SOUNDS\\Hero_super_jump.wav"), dir).rmsDb, blast - 1);
}

TEST(GameMix, TheLoudestMomentsNeedTheLimiterOnlyALittle) {
  struct Scene {
    const char* what;
    ESoundMusic music;
    void (*events)(CGameMixer& mixer, int pull);
  };
  const Scene scenes[] = {
      {"a bonus level: 32 coins landing, six a frame, and two taken at once", MUSIC_BONUS,
       [](CGameMixer& m, int pull) {
         if (pull >= 20 && pull < 26) m.Play(SND_COIN_FALL, 6);  // 36 asked, 32 kept
         if (pull == 24) m.Play(SND_HERO_COIN, 2);
         if (pull == 26) m.Play(SND_HERO_COIN);
       }},
      {"a blast that takes two monsters, the coins they drop taken in turn", MUSIC_THEME_4,
       [](CGameMixer& m, int pull) {
         if (pull == 30) m.Play(SND_BOMB_BLAST);
         if (pull == 31) m.Play(SND_MONSTER_DIE, 2);
         if (pull == 40 || pull == 44 || pull == 48) m.Play(SND_HERO_COIN);
         if (pull == 60) m.Play(SND_BOMB_BORN);
       }},
      {"three bombs thrown as fast as the key goes", MUSIC_THEME_2,
       [](CGameMixer& m, int pull) {
         if (pull == 30 || pull == 38 || pull == 46) m.Play(SND_BOMB_BLAST);
       }},
      {"a boss fight: its loop, ten stomps, a blast and a shot", MUSIC_BOSS,
       [](CGameMixer& m, int pull) {
         if (pull % 100 == 0) m.Play(SND_BOSS_DAMAGE_01);
         if (pull >= 30 && pull < 35) m.Play(SND_BOSS_MOVE_01, 2);
         if (pull == 33) m.Play(SND_BOMB_BLAST);
         if (pull == 36) m.Play(SND_BOSS_SHOOT_02);
       }},
      {"boss 2: its wing beats, a ring of shots and two blasts", MUSIC_BOSS,
       [](CGameMixer& m, int pull) {
         if (pull % 85 == 0) m.Play(SND_BOSS_DAMAGE_02);
         if (pull == 40) m.Play(SND_BOSS_SHOOT_02);
         if (pull == 41 || pull == 50) m.Play(SND_BOMB_BLAST);
       }},
      {"the bonus word complete: five letters play it in one frame", MUSIC_THEME_1,
       [](CGameMixer& m, int pull) {
         if (pull == 30) m.Play(SND_BONUS_LEVEL, 5);
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    CGameMixer mixer;
    mixer.Music(scene.music);
    int peak = 0;
    float deepest = 1;
    for (int pull = 0; pull < 200; ++pull) {
      scene.events(mixer, pull);
      peak = std::max(peak, mixer.Pull());
      deepest = std::min(deepest, mixer.LimiterGain());
    }
    EXPECT_LE(peak, CMixer::kLimitLevel);
    EXPECT_GT(peak, 16000);
    EXPECT_GT(20 * std::log10(deepest), -4.0);
  }
}

TEST(SoundRender, MistakesAreOneLineAndExitOne) {
  CTempDir dir("zandrel-render");
  const std::string jump = kBuild + "/FX/SOUNDS/Hero_jump.wav";
  const std::string out = dir.File("out.wav");
  WriteWholeFile(dir.File("noise.bin"), std::string(4000, '\x5a'));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", dir.File("missing.wav"), out}), "cannot open"));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", dir.File("noise.bin"), out}), "not a module the game can play"));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", jump, out, "--loop"}), "give --seconds"));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", jump, out, "--seconds", "0"}), "--seconds must be"));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", jump, out, "--seconds", "601"}), "--seconds must be"));
  EXPECT_TRUE(FailsWith(RunTool({"sound", "render", jump}), "usage"));
  // A looping sample plays again at the first pull after it ends.
  const SRender looped = Render(jump, dir, {"--loop", "--seconds", "1"});
  const SWav once = ReadWav(jump);
  EXPECT_EQ(looped.wav.Frames(), 44100u);
  const size_t again = (once.Frames() + 1023) / 1024 * 1024;
  EXPECT_GT(RmsDb(looped.wav, double(again) / 44100, double(again) / 44100 + 0.05), -40);
  EXPECT_LT(RmsDb(looped.wav, double(once.Frames() + 10) / 44100, double(again - 10) / 44100), -100);
}

// Scores arranged by the music generator into a temporary folder.
struct SArranged {
  SRunResult run;
  std::string xm;
};

SArranged Arrange(const CTempDir& dir, const std::string& name, const std::string& score) {
  WriteWholeFile(dir.File(name + ".score"), score);
  SArranged a;
  a.run = RunProgram(ZANDREL_GEN_MUSIC_PATH, {dir.File(name + ".score"), dir.File(name + ".xm")});
  a.xm = ReadWholeFile(dir.File(name + ".xm"));
  return a;
}

const char* const kSmallScore = R"(# a small piece
title Small
tempo 120
bar 4
loop B
instrument lead sine  base=69
instrument kick kick
channel lead lead volume=50
channel c1   lead volume=20
channel c2   lead volume=20
channel c3   lead volume=20
channel kick kick
drum k kick
groove beat
  kick k.k.
section A 2
  chords: | C | G |
  lead:   c5:2 e5 | g5:4
  c1,c2,c3: chords 4
  drums:  beat
section B 2 like A tempo=100
  lead:   [ a4:1 ]x4 | r:4
order A B A
)";

TEST(MusicScore, ArrangesAScoreIntoTheModuleItDescribes) {
  CTempDir dir("zandrel-score");
  SArranged a = Arrange(dir, "small", kSmallScore);
  ASSERT_EQ(a.run.code, 0) << a.run.err;
  std::ostringstream quiet;
  openmpt::module m(a.xm.data(), a.xm.size(), quiet);
  EXPECT_EQ(m.get_metadata("title"), "Small");
  EXPECT_EQ(m.get_num_orders(), 3);
  EXPECT_EQ(m.get_num_patterns(), 2);
  EXPECT_EQ(m.get_num_channels(), 5);
  EXPECT_EQ(int(uint8_t(a.xm[66])), 1);  // it loops back to B
  // A is 8 rows at 120 BPM (1 s); B sets 100 BPM (1.2 s), which the last A keeps.
  EXPECT_NEAR(m.get_duration_seconds(), 3.4, 0.01);
  // libopenmpt counts notes from C-0 = 1, an octave under MIDI: c5 (MIDI 72) is 73.
  auto note = [&](int pattern, int row, int channel) {
    return m.get_pattern_row_channel_command(pattern, row, channel, openmpt::module::command_note) - 1;
  };
  EXPECT_EQ(note(0, 0, 0), 72);
  EXPECT_EQ(note(0, 2, 0), 76);
  EXPECT_EQ(note(0, 4, 0), 79);
  EXPECT_EQ(note(1, 3, 0), 69);
  EXPECT_EQ(note(1, 4, 0), 255 - 1);  // the rest releases the note
  // The chord channels voice C, then G, near the fourth octave.
  for (const auto& [row, classes] : std::vector<std::pair<int, std::set<int>>>{{0, {0, 4, 7}}, {4, {7, 11, 2}}}) {
    std::set<int> got;
    for (int c = 1; c <= 3; ++c) {
      const int n = note(0, row, c);
      EXPECT_GE(n, 52) << row;
      EXPECT_LE(n, 79) << row;
      got.insert(n % 12);
    }
    EXPECT_EQ(got, classes) << row;
  }
  // The groove plays on rows 0 and 2 of each bar.
  EXPECT_GT(note(0, 0, 4), 0);
  EXPECT_LE(note(0, 1, 4), 0);
  EXPECT_GT(note(0, 6, 4), 0);
}

TEST(MusicScore, InstrumentsPlayInTuneOverTheirRange) {
  // A sine plays A4, A5 and A6, two octaves above its recording: each in tune.
  const char* score = R"(tempo 60
bar 16
once
instrument tone sine base=69 attack=0.02 release=0.05
channel lead tone volume=64
section A 3
  lead: a4:16 | a5:16 | a6:15 r:1
order A
)";
  CTempDir dir("zandrel-tune");
  SArranged a = Arrange(dir, "tune", score);
  ASSERT_EQ(a.run.code, 0) << a.run.err;
  std::ostringstream quiet;
  openmpt::module m(a.xm.data(), a.xm.size(), quiet);
  std::vector<int16_t> out(44100 * 2 * 12);
  const size_t n = m.read_interleaved_stereo(44100, 44100 * 12, out.data());
  ASSERT_GT(n, size_t(44100 * 11));
  for (int bar = 0; bar < 3; ++bar) {
    // A bar is 16 rows of 6 ticks at 60 BPM: 4 s. Count over its middle 2 s.
    const size_t from = size_t(44100 * (4 * bar + 1)), to = from + 2 * 44100;
    double first = -1, last = -1;
    int periods = -1;
    for (size_t i = from; i < to; ++i) {
      const double x = out[(i - 1) * 2], y = out[i * 2];
      if (x < 0 && y >= 0) {
        last = double(i - 1) + x / (x - y);
        if (first < 0) first = last;
        ++periods;
      }
    }
    EXPECT_NEAR(periods * 44100.0 / (last - first), 440.0 * (1 << bar), 0.5 * (1 << bar)) << "bar " << bar;
  }
}

TEST(MusicScore, MistakesStopTheBuildWithTheirLine) {
  struct Case {
    const char* what;
    std::string from, to;  // a change to the small score
    const char* message;
  };
  const Case cases[] = {
      {"a bar that does not add up", "c5:2 e5 | g5:4", "c5:2 e5 | g5:3", "small.score:18: channel lead fills 7 of"},
      {"an unknown chord", "| C | G |", "| C | Gx |", "small.score:17: unknown chord Gx"},
      {"an unknown kind", "sine  base=69", "sinus base=69", "small.score:6: unknown instrument kind sinus"},
      {"a parameter the kind does not read", "sine  base=69", "sine  base=69 vowel=1", "sine has no parameter vowel"},
      {"a groove that is no whole bar", "kick k.k.", "kick k.k", "small.score:15: a groove line is whole bars"},
      {"a loop section not in the order", "loop B", "loop C", "the loop section C is not in the order"},
      {"a channel with two parts", "  drums:  beat\nsection B", "  drums:  beat\n  kick: c4:8\nsection B",
       "channel kick has two parts in section A"},
  };
  CTempDir dir("zandrel-score-errors");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string score = kSmallScore;
    const size_t at = score.find(c.from);
    ASSERT_NE(at, std::string::npos);
    score.replace(at, c.from.size(), c.to);
    SArranged a = Arrange(dir, "small", score);
    EXPECT_EQ(a.run.code, 1);
    EXPECT_NE(a.run.err.find(c.message), std::string::npos) << a.run.err;
  }
}

// Each module of the game's tables, by name.
class BuiltMusic : public testing::TestWithParam<std::string> {};

TEST_P(BuiltMusic, RendersClearAndLoopsOrEnds) {
  const std::string file = kBuild + "/FX/MUSIC/" + GetParam();
  const std::string bytes = ReadWholeFile(file);
  ASSERT_GT(bytes.size(), 336u);
  bool loops = false;
  for (const SSoundMusicEntry& e : SOUND_MUSIC_TABLE)
    if (BaseName(e.file) == GetParam()) loops = e.loop;
  CTempDir dir("zandrel-music");
  if (!loops) {
    // It ends: a short piece, then silence.
    const SRender once = Render(file, dir);
    EXPECT_GE(once.seconds, 3.0);
    EXPECT_LE(once.seconds, GetParam() == "Game_Over.xm" ? 5.0 : 6.0);
    EXPECT_EQ(once.clipped, 0);
    EXPECT_LE(once.peakDb, -5.5);
    EXPECT_GT(once.rmsDb, -30.0);
    const SRender padded = Render(file, dir, {"--seconds", "9"});
    EXPECT_LT(RmsDb(padded.wav, 6.5, 9.0), -150);
    return;
  }
  // The round: from the order the song returns to, to its end.
  std::ostringstream quiet;
  openmpt::module module(bytes.data(), bytes.size(), quiet);
  const double length = module.get_duration_seconds();
  const int restart = int(uint8_t(bytes[66])) | int(uint8_t(bytes[67])) << 8;
  const double loopStart = module.set_position_order_row(restart, 0);
  EXPECT_GE(length - loopStart, 45.0) << "a round of the loop";
  // Past its end it goes on from the loop point, the same music again.
  const SRender r = Render(file, dir, {"--loop", "--seconds", std::to_string(int(length) + 7)});
  EXPECT_EQ(r.clipped, 0);
  EXPECT_LE(r.peakDb, -5.5);
  EXPECT_GT(r.rmsDb, -30.0);
  const double after = RmsDb(r.wav, length + 0.5, length + 6.5);
  const double again = RmsDb(r.wav, loopStart + 0.5, loopStart + 6.5);
  EXPECT_GT(after, -30.0);
  EXPECT_NEAR(after, again, 1.0);
  // A stereo image: bass and kick in the middle, the other parts placed to
  // either side, never so far that one side carries a part alone.
  ASSERT_EQ(r.wav.channels, 2);
  const double below = RmsDb(r.wav, 0, 1e9) - SideDb(r.wav);
  EXPECT_GE(below, 12.0) << "left minus right against the mix";
  EXPECT_LE(below, 30.0) << "left minus right against the mix";
}

// Going from one world to another, to a boss, a bonus level or the menus
// (from the loading tune, too) brings no step in loudness, and no piece
// passes the music's peak.
TEST(BuiltMusicLevels, EveryModuleSitsAtOneLoudness) {
  CTempDir dir("zandrel-music-levels");
  double quietest = 0, loudest = -200;
  int loops = 0;
  std::vector<SSoundMusicEntry> modules(std::begin(SOUND_MUSIC_TABLE), std::end(SOUND_MUSIC_TABLE));
  modules.push_back({"FX\\MUSIC\\Loading.xm", false});
  for (const SSoundMusicEntry& e : modules) {
    loops += e.loop;
    const std::string file = BuiltPath(e.file);
    const std::string bytes = ReadWholeFile(file);
    ASSERT_GT(bytes.size(), 336u) << file;
    std::ostringstream quiet;
    openmpt::module module(bytes.data(), bytes.size(), quiet);
    const SRender r = e.loop ? Render(file, dir, {"--loop", "--seconds", std::to_string(int(module.get_duration_seconds()))})
                             : Render(file, dir);
    EXPECT_LE(r.peakDb, -5.95) << file;
    quietest = std::min(quietest, r.rmsDb);
    loudest = std::max(loudest, r.rmsDb);
    RecordProperty(BaseName(e.file), std::to_string(r.rmsDb));
  }
  EXPECT_GE(loops, 10);
  EXPECT_LE(loudest - quietest, 1.5) << "from " << quietest << " to " << loudest << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(Modules, BuiltMusic,
                         testing::Values("Main_menu.xm", "Theme_1.xm", "Theme_2.xm", "Theme_3.xm", "Theme_4.xm",
                                         "Theme_5.xm", "Bonus.xm", "Boss.xm", "Level_complete.xm", "Game_Over.xm",
                                         "Title.xm", "Loading.xm"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 3);
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace

#endif  // ZANDREL_GEN_SOUNDS_PATH
