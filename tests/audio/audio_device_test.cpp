#include "platform/sdl/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_fixtures.h"
#include "audio/sound.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// SDL's dummy audio driver runs the device thread without hardware: the
// callback must pull the mixer, so a short sample comes to its end.
TEST(SdlAudioDevice, CallbackPullsFromTheMixer) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!InstallSdlAudioOutput()) GTEST_SKIP() << "no SDL dummy audio driver: " << SDL_GetError();
  CTempDir data("zandrel-device");
  std::filesystem::create_directories(data.Path() + "/FX/SOUNDS");
  std::string wav = ConstantWav(1000, int(Ms(50)));
  ASSERT_TRUE(WriteFileAtomic(data.Path() + "/FX/SOUNDS/Hero_jump.wav", wav.data(), wav.size()));
  SetDataRoot(data.Path());

  ASSERT_EQ(SoundInitWithVersion(true, MIXER_VERSION), 0);
  SoundLoadTables();
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  // 50 ms of sound; allow a loaded machine plenty of time.
  for (int i = 0; i < 6000 && SoundIsPlaying(SND_HERO_JUMP); ++i) SDL_Delay(5);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));

  // A paused output holds its playback: the device itself is paused, so SDL
  // calls nothing of ours and the sample stays where it was however long the
  // machine takes (no stretch of real time to wait out); started again, it
  // plays out.
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  SDL_AudioDeviceID device = 0;
  for (SDL_AudioDeviceID id = 1; id < 16 && !device; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
  ASSERT_NE(device, 0u);
  SoundPauseOutput();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
  EXPECT_TRUE(SoundIsPlaying(SND_HERO_JUMP));
  SoundStartOutput();
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
  for (int i = 0; i < 6000 && SoundIsPlaying(SND_HERO_JUMP); ++i) SDL_Delay(5);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));

  SoundFree();
  UninstallSdlAudioOutput();
  SetAudioOutput(nullptr);
  SetDataRoot("");
}

}  // namespace
