#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/audio_fixtures.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZANDREL_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANDREL_TEST_LSAN 1
#endif
#endif
#ifdef ZANDREL_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

uint32_t Load(CMixer& mixer, const std::string& wav, int max = 1, bool replace = false) {
  return mixer.LoadSample(wav.data(), wav.size(), max, replace);
}

uint32_t LoadXm(CMixer& mixer, const std::string& xm, bool loop) {
  return mixer.LoadModule(xm.data(), xm.size(), loop);
}

TEST(Mixer, DecodesWavFormatsToOutputRateStereo) {
  struct Case {
    const char* what;
    int rate, channels, bits;
    int16_t value;
    int expectLeft;
    int tolerance;  // SDL converts and resamples through floats
  };
  const Case cases[] = {
      {"16-bit mono 44100", 44100, 1, 16, 1000, 1000, 2},
      {"16-bit stereo 44100", 44100, 2, 16, -2000, -2000, 2},
      {"16-bit mono 22050", 22050, 1, 16, 1000, 1000, 16},
      {"8-bit mono 11025", 11025, 1, 8, 0x4000, 0x4000, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int frames = c.rate / 10;  // 100 ms
    std::string wav = WriteWav(std::vector<int16_t>(size_t(frames * c.channels), c.value),
                               c.channels, c.rate, c.bits);
    CMixer mixer;
    std::string error;
    uint32_t h = mixer.LoadSample(wav.data(), wav.size(), 1, false, &error);
    ASSERT_NE(h, 0u) << error;
    mixer.StartOutput();
    ASSERT_TRUE(mixer.PlaySample(h));
    std::vector<int16_t> out(Ms(200) * 2);
    mixer.Render(out.data(), Ms(200));
    // A constant converts to the same constant on both sides (the resampler
    // may ease in and out at the edges).
    EXPECT_NEAR(out[Ms(50) * 2], c.expectLeft, c.tolerance);
    EXPECT_NEAR(out[Ms(50) * 2 + 1], c.expectLeft, c.tolerance);
    // 100 ms of sound at any rate lasts 100 ms at the output rate.
    EXPECT_EQ(out[Ms(120) * 2], 0);
    EXPECT_FALSE(mixer.IsPlaying(h));
  }
}

// Mean of values [from, to) of one side of interleaved stereo frames.
double SideMean(const std::vector<int16_t>& frames, size_t from, size_t to, int side) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += frames[i * 2 + size_t(side)];
  return sum / double(to - from);
}

TEST(Mixer, ConversionKeepsEveryFrameAtEveryRate) {
  // Silence, then a last stretch of one value per side: the whole sound must
  // come out, as long at 44100 Hz as at its own rate, with its end audible.
  for (int rate : {8000, 11025, 22050, 44100, 48000}) {
    for (int bits : {8, 16}) {
      for (int channels : {1, 2}) {
        for (int ms : {40, 300, 1500}) {
          SCOPED_TRACE(testing::Message() << rate << " Hz " << bits << "-bit " << channels << " ch " << ms << " ms");
          const int frames = rate * ms / 1000;
          const int tail = rate / 100;  // the last 10 ms
          const int16_t left = 0x4000, right = channels == 2 ? -0x2000 : left;
          std::vector<int16_t> source(size_t(frames * channels), 0);
          for (int f = frames - tail; f < frames; ++f) {
            source[size_t(f * channels)] = left;
            if (channels == 2) source[size_t(f * channels + 1)] = right;
          }
          std::string wav = WriteWav(source, channels, rate, bits);
          CMixer mixer;
          std::string error;
          uint32_t h = mixer.LoadSample(wav.data(), wav.size(), 1, false, &error);
          ASSERT_NE(h, 0u) << error;
          mixer.StartOutput();
          ASSERT_TRUE(mixer.PlaySample(h));
          const size_t expected = (size_t(frames) * 44100 + size_t(rate) / 2) / size_t(rate);
          std::vector<int16_t> out((expected + 1) * 2);
          mixer.Render(out.data(), expected - 1);
          EXPECT_TRUE(mixer.IsPlaying(h));
          mixer.Render(out.data() + (expected - 1) * 2, 2);
          EXPECT_FALSE(mixer.IsPlaying(h));
          // The middle of the last 10 ms holds the source's values.
          const size_t from = expected - Ms(8), to = expected - Ms(2);
          EXPECT_NEAR(SideMean(out, from, to, 0), left, 0x4000 * 0.05);
          EXPECT_NEAR(SideMean(out, from, to, 1), right, 0x4000 * 0.05);
          EXPECT_NEAR(SideMean(out, 0, expected - Ms(20), 0), 0, 40);
        }
      }
    }
  }
}

TEST(Mixer, DamagedOrMissingDataLeavesHandleZero) {
  std::string good = ConstantWav(100, 441);
  std::string badMagic = good;
  badMagic[8] = 'X';
  std::string zeroChannels = good;
  zeroChannels[22] = 0;
  std::string zeroRate = good;
  zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
  std::string hugeData = good;  // declares 4 GB of samples it does not hold
  hugeData[40] = hugeData[41] = hugeData[42] = hugeData[43] = char(0xFF);
  std::string noData = good.substr(0, 36);
  // 200 s at 1000 Hz: longer than any sound the mixer keeps.
  std::string slow = WriteWav(std::vector<int16_t>(200000, 5), 1, 1000);
  std::string tenChannels = good;
  tenChannels[22] = 10;
  std::string rate500 = WriteWav(std::vector<int16_t>(100, 5), 1, 500);
  std::string oddBits = good;
  oddBits[34] = 12;

  const std::pair<const char*, std::string> cases[] = {
      {"empty", std::string()},
      {"magic only", "RIFF"},
      {"truncated header", good.substr(0, 20)},
      {"not WAVE", badMagic},
      {"zero channels", zeroChannels},
      {"zero rate", zeroRate},
      {"no data chunk", noData},
      {"too long once resampled", slow},
      {"ten channels", tenChannels},
      {"rate 500 Hz", rate500},
      {"12-bit PCM", oddBits},
      {"text", "this is not a sound at all, just words in a file"},
      {"module bytes", SquareXm(4)},
  };
  CMixer mixer;
  mixer.StartOutput();
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    std::string error;
    EXPECT_EQ(mixer.LoadSample(bytes.data(), bytes.size(), 1, false, &error), 0u);
    EXPECT_FALSE(error.empty());
  }
  // A data chunk that claims more than the file holds plays what is there.
  uint32_t h = Load(mixer, hugeData);
  if (h != 0) {
    EXPECT_TRUE(mixer.PlaySample(h));
    RenderPeak(mixer, 50);
  }
  EXPECT_EQ(mixer.LoadSample(nullptr, 10, 1, false), 0u);
  const std::string notModules[] = {std::string(), "Extended Module: broken", good,
                                    SquareXm(4).substr(0, 70)};
  for (const std::string& bytes : notModules)
    EXPECT_EQ(LoadXm(mixer, bytes, true), 0u) << bytes.size();
  // Calls on 0 and on names that were never handed out do nothing.
  for (uint32_t bogus : {0u, 1u, 0x80000001u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(mixer.PlaySample(bogus));
    EXPECT_FALSE(mixer.PlayModule(bogus));
    EXPECT_FALSE(mixer.IsPlaying(bogus));
    mixer.Stop(bogus);
    mixer.RewindModule(bogus);
    mixer.Free(bogus);
  }
}

void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// The largest single request SDL makes of its allocator while installed.
class CLargestSdlAllocation {
public:
  CLargestSdlAllocation() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    largest = 0;
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
  }
  ~CLargestSdlAllocation() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  static inline std::atomic<size_t> largest{0};

private:
  static void Note(size_t n) {
    size_t seen = largest.load();
    while (n > seen && !largest.compare_exchange_weak(seen, n)) {
    }
  }
  static void* SDLCALL Malloc(size_t n) {
    Note(n);
    return malloc_(n);
  }
  static void* SDLCALL Calloc(size_t count, size_t n) {
    Note(count * n);
    return calloc_(count, n);
  }
  static void* SDLCALL Realloc(void* p, size_t n) {
    Note(n);
    return realloc_(p, n);
  }
  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
};

TEST(Mixer, DeclaredChunkSizesCostNoMoreThanTheFileHolds) {
  // SDL reads both "RIFF" <size> "WAVE" <chunks> and a bare "WAVE" <chunks>.
  const std::string riff = ConstantWav(1000, 16);
  ASSERT_EQ(riff.compare(8, 4, "WAVE"), 0);
  ASSERT_EQ(riff.compare(36, 4, "data"), 0);
  const std::string bare = riff.substr(8);
  struct Case {
    const char* what;
    std::string bytes;
    size_t at;  // the chunk size to blow up
    uint32_t size;
  };
  const Case cases[] = {
      {"RIFF, data claims 4 GB", riff, 40, 0xFFFFFFFFu},
      {"RIFF, data claims 2.4 GB", riff, 40, 0x91F5FFFFu},
      {"RIFF, fmt claims 4 GB", riff, 16, 0xFFFFFFF0u},
      {"RIFF, RIFF claims 4 GB", riff, 4, 0xFFFFFFFFu},
      {"bare WAVE, data claims 4 GB", bare, 32, 0xFFFFFFFFu},
      {"bare WAVE, data claims 2.4 GB", bare, 32, 0x91F5FFFFu},
      {"bare WAVE, fmt claims 4 GB", bare, 8, 0xFFFFFFF0u},
  };
  CMixer mixer;
  mixer.StartOutput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    Put32(bytes, c.at, c.size);
    uint32_t h = 0;
    {
      CLargestSdlAllocation watch;
      h = Load(mixer, bytes);
      // A few kilobytes for SDL's converter and reader at most, never the
      // declared size.
      EXPECT_LT(CLargestSdlAllocation::largest.load(), size_t(1) << 20);
    }
    if (h != 0) {
      EXPECT_TRUE(mixer.PlaySample(h));
      RenderPeak(mixer, 10);
      mixer.Free(h);
    }
  }
}

// Damaged sounds of every kind that SDL turns away with an error text.
std::vector<std::string> WavsSdlRefuses() {
  std::string good = ConstantWav(100, 441);
  std::string zeroChannels = good;
  zeroChannels[22] = 0;
  std::string zeroRate = good;
  Put32(zeroRate, 24, 0);
  std::string sevenBits = good;
  sevenBits[34] = 7;
  std::string adpcm = good;  // MS ADPCM with a PCM file's block layout
  adpcm[20] = 2;
  std::string random(300, '\0');
  uint32_t x = 12345;
  for (char& ch : random) ch = char((x = x * 1103515245u + 12345u) >> 24);
  random.replace(0, 4, "RIFF");
  return {zeroChannels, zeroRate, sevenBits, adpcm, random, good.substr(0, 30)};
}

TEST(Mixer, DamagedSamplesDecodedOnAThreadLeaveNothingBehind) {
  CMixer mixer;
  std::atomic<int> refused{0};
  std::thread loader([&] {
    for (const std::string& bytes : WavsSdlRefuses()) {
      std::string error;
      if (mixer.LoadSample(bytes.data(), bytes.size(), 1, false, &error) == 0 && !error.empty()) ++refused;
    }
  });
  loader.join();
  EXPECT_EQ(refused.load(), int(WavsSdlRefuses().size()));
#ifdef ZANDREL_TEST_LSAN
  // SDL's error text on the finished thread is a leak unless the thread
  // ended SDL's state for itself.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(Mixer, LimitOfOneAddsNothingWhileItSounds) {
  CMixer mixer;
  mixer.StartOutput();
  uint32_t jump = Load(mixer, ConstantWav(1000, int(Ms(100))), 1);
  ASSERT_NE(jump, 0u);
  // A request every frame of 1/60 s for as long as it sounds.
  int heard = 0;
  for (int frame = 0; frame < 5; ++frame) {
    if (mixer.PlaySample(jump)) ++heard;
    EXPECT_EQ(mixer.Playbacks(jump), 1);
    EXPECT_EQ(RenderPeak(mixer, 16), 1000);
  }
  EXPECT_EQ(heard, 1);
  RenderPeak(mixer, 100);
  EXPECT_FALSE(mixer.IsPlaying(jump));
  EXPECT_TRUE(mixer.PlaySample(jump));  // once it has ended a new one starts
}

TEST(Mixer, LimitRefusesBeyondMaxWithoutOverride) {
  CMixer mixer;
  mixer.StartOutput();
  uint32_t blast = Load(mixer, ConstantWav(100, int(Ms(100))), 10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(mixer.PlaySample(blast)) << i;
  EXPECT_FALSE(mixer.PlaySample(blast));
  EXPECT_EQ(mixer.Playbacks(blast), 10);
  EXPECT_EQ(RenderFirst(mixer, 10), 1000);
}

TEST(Mixer, OverrideReplacesTheOldestPlayback) {
  CMixer mixer;
  mixer.StartOutput();
  const size_t length = Ms(500);
  uint32_t coin = Load(mixer, ConstantWav(100, int(length)), 32, true);
  ASSERT_NE(coin, 0u);
  const size_t gap = 100;
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(mixer.PlaySample(coin));
    RenderFirst(mixer, gap);
  }
  EXPECT_EQ(RenderFirst(mixer, 1), 3200);
  // The 33rd still sounds, and the limit still holds.
  EXPECT_TRUE(mixer.PlaySample(coin));
  EXPECT_EQ(mixer.Playbacks(coin), 32);
  EXPECT_EQ(RenderFirst(mixer, 1), 3200);
  // The first playback would end at `length`, the second `gap` later. Just
  // after the first's end all 32 still sound: it was the one restarted.
  size_t now = 32 * gap + 2;
  RenderFirst(mixer, length - now + gap / 2);
  EXPECT_EQ(RenderFirst(mixer, 1), 3200);
  // Past the second's end one has gone.
  RenderFirst(mixer, gap);
  EXPECT_EQ(RenderFirst(mixer, 1), 3100);
}

// Renders frames and returns them, interleaved.
std::vector<int16_t> RenderFrames(CMixer& mixer, size_t frames) {
  std::vector<int16_t> buffer(frames * 2);
  mixer.Render(buffer.data(), frames);
  return buffer;
}

TEST(Mixer, LoudSumsAreLimitedNotClipped) {
  // Two playbacks of (20000 left, 1000 right) sum to 40000 on the left.
  std::vector<int16_t> loudLeft;
  for (int i = 0; i < 4410; ++i) {
    loudLeft.push_back(20000);
    loudLeft.push_back(1000);
  }
  const std::string stereo = WriteWav(loudLeft, 2, CMixer::kRate);
  auto scene = [&](CMixer& mixer) {
    mixer.StartOutput();
    uint32_t loud = Load(mixer, stereo, 4);
    uint32_t low = Load(mixer, ConstantWav(-20000, 4410), 4);
    uint32_t quiet = Load(mixer, ConstantWav(1000, int(Ms(2000))), 1);
    mixer.PlaySample(loud);
    mixer.PlaySample(loud);
    std::vector<int16_t> out = RenderFrames(mixer, 4410);
    mixer.PlaySample(low);
    mixer.PlaySample(low);
    std::vector<int16_t> more = RenderFrames(mixer, 4410);
    out.insert(out.end(), more.begin(), more.end());
    mixer.PlaySample(quiet);
    more = RenderFrames(mixer, Ms(1500));
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  CMixer mixer;
  const std::vector<int16_t> out = scene(mixer);
  for (size_t f = 0; f < 4410; ++f) {
    // Held at the level, and both sides take the same gain.
    ASSERT_EQ(out[2 * f], CMixer::kLimitLevel) << f;
    ASSERT_NEAR(out[2 * f + 1], 2000.0 * CMixer::kLimitLevel / 40000, 1) << f;
  }
  for (size_t f = 4410; f < 8820; ++f) ASSERT_EQ(out[2 * f], -CMixer::kLimitLevel) << f;
  // The gain comes back, without a jump, until the quiet sound passes as it is.
  const size_t quietFrom = 8820;
  EXPECT_LT(out[2 * quietFrom], 1000);
  for (size_t f = quietFrom + 1; f < quietFrom + Ms(1500); ++f)
    ASSERT_LE(std::abs(out[2 * f] - out[2 * (f - 1)]), 1) << f;
  EXPECT_EQ(out[2 * (quietFrom + Ms(1000))], 1000);
  // The same scene renders the same values.
  CMixer again;
  EXPECT_EQ(scene(again), out);
}

TEST(Mixer, ModulesWaitAsFilesAndKeepTheirPlace) {
  CMixer mixer;
  mixer.StartOutput();
  // Played once, 8 rows of 50 ms, a note on each, and libopenmpt's 100 ms
  // tail. (A piece put away keeps its row, not the notes still sounding.)
  SXmModule notes = SquareModule(8);
  for (int row = 1; row < 8; ++row) notes.patterns[0].At(row, 0, 1) = notes.patterns[0].At(0, 0, 1);
  uint32_t first = LoadXm(mixer, WriteXm(notes), false);
  uint32_t others[3] = {LoadXm(mixer, SquareXm(16), true), LoadXm(mixer, SquareXm(16), true),
                        LoadXm(mixer, SquareXm(16), true)};
  EXPECT_EQ(mixer.DecodedModules(), 0);
  ASSERT_TRUE(mixer.PlayModule(first));
  RenderPeak(mixer, 300);
  mixer.Stop(first);
  // Three more pieces, one after the other: only the last ones stay decoded.
  for (uint32_t other : others) {
    ASSERT_TRUE(mixer.PlayModule(other));
    EXPECT_GT(RenderPeak(mixer, 100), 1000);
    mixer.Stop(other);
    EXPECT_LE(mixer.DecodedModules(), CMixer::kDecodedModules);
  }
  // Put away at 300 ms, it goes on from its row: it ends in its last 200 ms.
  ASSERT_TRUE(mixer.PlayModule(first));
  EXPECT_GT(RenderPeak(mixer, 60), 1000);
  EXPECT_TRUE(mixer.IsPlaying(first));
  RenderPeak(mixer, 200);
  EXPECT_FALSE(mixer.IsPlaying(first));
  // At its end, put away again, it stays at its end; rewound, it plays whole.
  for (uint32_t other : others) {
    ASSERT_TRUE(mixer.PlayModule(other));
    mixer.Stop(other);
  }
  ASSERT_TRUE(mixer.PlayModule(first));
  EXPECT_EQ(RenderPeak(mixer, 20), 0);
  EXPECT_FALSE(mixer.IsPlaying(first));
  mixer.RewindModule(first);
  ASSERT_TRUE(mixer.PlayModule(first));
  EXPECT_GT(RenderPeak(mixer, 400), 1000);
  EXPECT_TRUE(mixer.IsPlaying(first));
  // Modules that play together all stay decoded.
  for (uint32_t other : others) ASSERT_TRUE(mixer.PlayModule(other));
  EXPECT_EQ(mixer.DecodedModules(), 4);
}

TEST(Mixer, OutputStopPauseAndStart) {
  CMixer mixer;
  uint32_t s = Load(mixer, ConstantWav(500, int(Ms(100))), 2);
  uint32_t music = LoadXm(mixer, SquareXm(16), true);
  ASSERT_NE(music, 0u);

  // A stopped output refuses play requests and is silent.
  EXPECT_EQ(mixer.OutputState(), CMixer::EOutput::Stopped);
  EXPECT_FALSE(mixer.PlaySample(s));
  EXPECT_FALSE(mixer.PlayModule(music));
  EXPECT_EQ(RenderPeak(mixer, 20), 0);

  mixer.StartOutput();
  ASSERT_TRUE(mixer.PlaySample(s));
  ASSERT_TRUE(mixer.PlayModule(music));
  RenderPeak(mixer, 60);

  // Paused: silent, nothing advances, playbacks are kept, requests refused.
  mixer.PauseOutput();
  EXPECT_EQ(mixer.OutputState(), CMixer::EOutput::Paused);
  EXPECT_EQ(RenderPeak(mixer, 500), 0);
  EXPECT_TRUE(mixer.IsPlaying(s));
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_FALSE(mixer.PlaySample(s));
  EXPECT_EQ(mixer.Playbacks(s), 1);

  // Resumed where it stood: the 100 ms sample has about 40 ms left.
  mixer.StartOutput();
  EXPECT_TRUE(mixer.IsPlaying(s));
  RenderPeak(mixer, 30);
  EXPECT_TRUE(mixer.IsPlaying(s));
  RenderPeak(mixer, 20);
  EXPECT_FALSE(mixer.IsPlaying(s));

  // Stop ends every playback, modules included.
  mixer.PlaySample(s);
  mixer.StopOutput();
  EXPECT_FALSE(mixer.IsPlaying(s));
  EXPECT_FALSE(mixer.IsPlaying(music));
  mixer.StartOutput();
  EXPECT_EQ(RenderPeak(mixer, 20), 0);
}

TEST(Mixer, ModuleLoopsOrPlaysOnce) {
  CMixer mixer;
  mixer.StartOutput();
  // 8 rows x 3 ticks at 150 BPM: 400 ms, and libopenmpt's 100 ms tail.
  uint32_t once = LoadXm(mixer, SquareXm(8), false);
  uint32_t loop = LoadXm(mixer, SquareXm(8), true);
  ASSERT_NE(once, 0u);
  ASSERT_NE(loop, 0u);
  ASSERT_TRUE(mixer.PlayModule(once));
  ASSERT_TRUE(mixer.PlayModule(loop));
  EXPECT_GT(RenderPeak(mixer, 300), 1000);
  EXPECT_TRUE(mixer.IsPlaying(once));
  RenderPeak(mixer, 300);
  EXPECT_FALSE(mixer.IsPlaying(once));
  for (int second = 0; second < 3; ++second) {
    EXPECT_GT(RenderPeak(mixer, 1000), 1000);
    EXPECT_TRUE(mixer.IsPlaying(loop));
  }
  // An ended module played again stays at its end; rewound it plays again.
  EXPECT_TRUE(mixer.PlayModule(once));
  RenderPeak(mixer, 20);
  EXPECT_FALSE(mixer.IsPlaying(once));
  mixer.Stop(loop);
  mixer.RewindModule(once);
  ASSERT_TRUE(mixer.PlayModule(once));
  EXPECT_GT(RenderPeak(mixer, 300), 1000);
  EXPECT_TRUE(mixer.IsPlaying(once));
}

// Unheard, looping music is not rendered while samples and a module that
// plays once keep their exact timing: two mixers, one heard and one not,
// show the same playing states at every step.
TEST(Mixer, UnheardMusicIsLeftOutWithoutChangingWhatTheGameSees) {
  CMixer heard, unheard;
  unheard.SetMusicHeard(false);
  uint32_t once[2], loop[2], jump[2];
  CMixer* mixers[2] = {&heard, &unheard};
  for (int i = 0; i < 2; ++i) {
    CMixer& m = *mixers[i];
    m.StartOutput();
    once[i] = LoadXm(m, SquareXm(8), false);
    loop[i] = LoadXm(m, SquareXm(8), true);
    jump[i] = Load(m, ConstantWav(1000, int(Ms(130))), 1);
    ASSERT_TRUE(m.PlayModule(once[i]));
    ASSERT_TRUE(m.PlayModule(loop[i]));
  }
  bool onceEnded = false;
  for (int step = 0; step < 60; ++step) {
    for (int i = 0; i < 2; ++i) {
      if (step % 7 == 0) mixers[i]->PlaySample(jump[i]);
    }
    const bool sounding = heard.IsPlaying(once[0]) || heard.IsPlaying(jump[0]);
    RenderPeak(heard, 17);
    int peak = RenderPeak(unheard, 17);
    ASSERT_EQ(heard.IsPlaying(once[0]), unheard.IsPlaying(once[1])) << step;
    ASSERT_EQ(heard.IsPlaying(jump[0]), unheard.IsPlaying(jump[1])) << step;
    ASSERT_EQ(heard.Playbacks(jump[0]), unheard.Playbacks(jump[1])) << step;
    EXPECT_TRUE(unheard.IsPlaying(loop[1]));
    onceEnded |= !heard.IsPlaying(once[0]);
    // Only the sample and the module that plays once are in the mix.
    if (!sounding) {
      EXPECT_EQ(peak, 0) << step;
    }
  }
  EXPECT_TRUE(onceEnded);
}

TEST(Mixer, ModulePlaysItsFirstSongOnly) {
  // Order 0 loops on itself at half volume; order 1, which nothing reaches,
  // is a second song at full volume.
  SXmModule m = SquareModule(8);
  m.patterns[0].At(0, 0, 1).volume = 0x30;
  m.patterns[0].At(7, 0, 1) = SXmCell{0, 0, 0, 0xB, 0};
  SXmPattern second(8, 1);
  second.At(0, 0, 1) = SXmCell{XM_NOTE_C4, 1, 0x50, 0, 0};
  m.patterns.push_back(second);
  m.orders = {0, 1};
  std::string xm = WriteXm(m);
  CMixer mixer;
  mixer.StartOutput();
  uint32_t once = LoadXm(mixer, xm, false);
  ASSERT_TRUE(mixer.PlayModule(once));
  // The second song would come in at twice the level.
  int peak = RenderPeak(mixer, 300);
  EXPECT_GT(peak, 1000);
  EXPECT_LT(RenderPeak(mixer, 2000), peak * 3 / 2);
  EXPECT_FALSE(mixer.IsPlaying(once));
  uint32_t loop = LoadXm(mixer, xm, true);
  ASSERT_TRUE(mixer.PlayModule(loop));
  for (int second = 0; second < 3; ++second) {
    int p = RenderPeak(mixer, 1000);
    EXPECT_GT(p, peak / 2);
    EXPECT_LT(p, peak * 3 / 2);
  }
}

TEST(Mixer, StoppedModuleGoesOnFromWhereItStood) {
  CMixer mixer;
  mixer.StartOutput();
  uint32_t once = LoadXm(mixer, SquareXm(8), false);  // 500 ms with its tail
  ASSERT_TRUE(mixer.PlayModule(once));
  RenderPeak(mixer, 300);
  mixer.Stop(once);
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_EQ(RenderPeak(mixer, 400), 0);
  ASSERT_TRUE(mixer.PlayModule(once));
  RenderPeak(mixer, 150);
  EXPECT_TRUE(mixer.IsPlaying(once));
  RenderPeak(mixer, 100);  // past the last 200 ms: the end
  EXPECT_FALSE(mixer.IsPlaying(once));
}

TEST(Mixer, FreedHandlesAreDeadEvenWhenTheSlotIsReused) {
  CMixer mixer;
  mixer.StartOutput();
  uint32_t a = Load(mixer, ConstantWav(700, 44100), 1);
  ASSERT_TRUE(mixer.PlaySample(a));
  mixer.Free(a);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_EQ(RenderFirst(mixer, 4), 0);
  uint32_t b = Load(mixer, ConstantWav(300, 44100), 1);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_FALSE(mixer.PlaySample(a));
  EXPECT_TRUE(mixer.PlaySample(b));
  mixer.Free(a);  // must not touch b
  EXPECT_TRUE(mixer.IsPlaying(b));

  uint32_t m = LoadXm(mixer, SquareXm(8), true);
  ASSERT_TRUE(mixer.PlayModule(m));
  mixer.FreeAll();
  EXPECT_FALSE(mixer.IsPlaying(m));
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.OutputState(), CMixer::EOutput::Stopped);
}

// Game, loading and main threads all call in while a device thread pulls.
// Run under ThreadSanitizer in CI.
TEST(Mixer, CallsFromSeveralThreads) {
  CMixer mixer;
  mixer.StartOutput();
  const std::string wav = ConstantWav(50, 2000);
  const std::string xm = SquareXm(4);
  uint32_t shared = Load(mixer, wav, 8, true);
  uint32_t music = LoadXm(mixer, SquareXm(16), true);
  std::atomic<bool> done{false};

  std::thread device([&] {
    std::vector<int16_t> buffer(1024 * 2);
    while (!done.load()) mixer.Render(buffer.data(), 1024);
  });
  std::thread game([&] {
    for (int i = 0; i < 2000; ++i) {
      mixer.PlaySample(shared);
      if (i % 7 == 0) mixer.Stop(shared);
      mixer.IsPlaying(shared);
      if (i % 50 == 0) {
        mixer.RewindModule(music);
        mixer.PlayModule(music);
      }
    }
  });
  std::thread loading([&] {
    for (int i = 0; i < 20; ++i) {
      uint32_t s = Load(mixer, wav, 2);
      uint32_t m = LoadXm(mixer, xm, false);
      mixer.PlaySample(s);
      mixer.PlayModule(m);
      mixer.Free(s);
      mixer.Free(m);
    }
  });
  std::thread focus([&] {
    for (int i = 0; i < 200; ++i) {
      mixer.PauseOutput();
      mixer.StartOutput();
      if (i % 40 == 0) {
        mixer.StopOutput();
        mixer.StartOutput();
      }
    }
  });
  game.join();
  loading.join();
  focus.join();
  done.store(true);
  device.join();
  mixer.StartOutput();
  EXPECT_TRUE(mixer.PlayModule(music));
  EXPECT_LE(mixer.Playbacks(shared), 8);
}

}  // namespace
