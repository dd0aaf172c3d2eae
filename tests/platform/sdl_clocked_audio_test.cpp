// The sound of a recorded or replayed game in a window: it follows the
// game's clock as a headless run's does, and what the mixer makes is queued
// to the device.
#include "platform/sdl/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_fixtures.h"
#include "audio/audio_output.h"
#include "audio/sound.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_dir.h"

namespace {

TEST(SdlClockedAudio, SoundsFollowTheGameClockAndReachTheDeviceQueue) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!InstallSdlClockedAudioOutput()) GTEST_SKIP() << "no SDL dummy audio driver: " << SDL_GetError();
  CHeadlessPlatform clock;
  SetPlatform(&clock);
  CTempDir data("zandrel-clocked-device");
  std::filesystem::create_directories(data.Path() + "/FX/SOUNDS");
  std::string wav = ConstantWav(1000, int(Ms(50)));
  ASSERT_TRUE(WriteFileAtomic(data.Path() + "/FX/SOUNDS/Hero_jump.wav", wav.data(), wav.size()));
  SetDataRoot(data.Path());

  ASSERT_EQ(SoundInitWithVersion(true, MIXER_VERSION), 0);
  SoundLoadTables();
  // The clock makes 300 ms of silence: the cushion fills and the device plays.
  clock.Advance(300);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));
  if (CAudioOutput* output = AudioOutput()) output->Service();
  uint32_t device = 0;
  for (uint32_t id = 1; id < 16 && !device; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
  ASSERT_NE(device, 0u);

  // However long the machine takes, the sample plays by the game's clock: the
  // device plays 100 ms of what waited for it (twice the sample) and the
  // sample has not moved on.
  constexpr uint32_t frameBytes = 4;
  const uint32_t queued = SDL_GetQueuedAudioSize(device);
  ASSERT_GE(queued, Ms(150) * frameBytes);
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  for (int i = 0; i < 6000 && SDL_GetQueuedAudioSize(device) + Ms(100) * frameBytes > queued; ++i) SDL_Delay(5);
  ASSERT_LE(SDL_GetQueuedAudioSize(device) + Ms(100) * frameBytes, queued) << "the device never played";
  EXPECT_TRUE(SoundIsPlaying(SND_HERO_JUMP));
  clock.Advance(49);
  EXPECT_TRUE(SoundIsPlaying(SND_HERO_JUMP));
  clock.Advance(2);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));

  // A paused output holds its playback whatever the clock does, and drops
  // what waited for the device.
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  SoundPauseOutput();
  clock.Advance(500);
  EXPECT_TRUE(SoundIsPlaying(SND_HERO_JUMP));
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
  EXPECT_EQ(SDL_GetQueuedAudioSize(device), 0u);

  SoundFree();
  UninstallSdlAudioOutput();
  SetAudioOutput(nullptr);
  SetPlatform(nullptr);
  SetDataRoot("");
}

}  // namespace
