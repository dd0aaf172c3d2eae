#include "audio/clocked_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_fixtures.h"
#include "audio/sound.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_dir.h"

namespace {

// Headless runs: sounds play out in virtual time, frame for frame.
TEST(ClockedAudioOutput, SoundsPlayOutInPlatformTime) {
  CHeadlessPlatform platform;
  platform.SetClock(1000);
  SetPlatform(&platform);
  CTempDir data("zandrel-clocked");
  std::filesystem::create_directories(data.Path() + "/FX/SOUNDS");
  std::filesystem::create_directories(data.Path() + "/FX/MUSIC");
  std::string wav = ConstantWav(1000, int(Ms(100)));
  std::string xm = SquareXm(8);  // 500 ms with libopenmpt's tail
  ASSERT_TRUE(WriteFileAtomic(data.Path() + "/FX/SOUNDS/Hero_jump.wav", wav.data(), wav.size()));
  ASSERT_TRUE(WriteFileAtomic(data.Path() + "/FX/MUSIC/Game_Over.xm", xm.data(), xm.size()));
  SetDataRoot(data.Path());
  CClockedAudioOutput output;
  SetAudioOutput(&output);

  ASSERT_EQ(SoundInitWithVersion(true, MIXER_VERSION), 0);
  SoundLoadTables();
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  PlayMusic(MUSIC_GAME_OVER);
  platform.Advance(90);
  EXPECT_TRUE(SoundIsPlaying(SND_HERO_JUMP));
  platform.Advance(20);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));
  EXPECT_EQ(output.FramesPulled(), Ms(110));

  // Paused time pulls nothing: the music goes on where it stood.
  SoundPauseOutput();
  platform.Advance(5000);
  SoundStartOutput();
  EXPECT_TRUE(SoundIsPlaying(hMusic[MUSIC_GAME_OVER]));
  platform.Advance(350);
  EXPECT_TRUE(SoundIsPlaying(hMusic[MUSIC_GAME_OVER]));
  platform.Advance(60);
  EXPECT_FALSE(SoundIsPlaying(hMusic[MUSIC_GAME_OVER]));
  // Odd milliseconds add up to whole frames without drift.
  uint64_t before = output.FramesPulled();
  for (int i = 0; i < 1000; ++i) {
    platform.Advance(7);
    SoundIsPlaying(SND_HERO_JUMP);
  }
  EXPECT_EQ(output.FramesPulled() - before, Ms(7000));
  // The clock wraps forward across 2^32 ms as time passing; a clock that goes
  // back pulls nothing.
  platform.SetClock(0xFFFFFFF0u);
  SoundIsPlaying(SND_HERO_JUMP);
  before = output.FramesPulled();
  platform.Advance(0x20);
  SoundIsPlaying(SND_HERO_JUMP);
  EXPECT_EQ(output.FramesPulled() - before, Ms(0x20));
  platform.SetClock(5);
  SoundIsPlaying(SND_HERO_JUMP);
  EXPECT_EQ(output.FramesPulled() - before, Ms(0x20));

  SoundFree();
  SetAudioOutput(nullptr);
  SetDataRoot("");
  SetPlatform(nullptr);
}

}  // namespace
