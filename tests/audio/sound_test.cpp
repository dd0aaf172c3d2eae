#include "audio/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/audio_fixtures.h"
#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "platform/files.h"
#include "save/game_property.h"
#include "support/temp_dir.h"

namespace {

// A device that opens (or not) and remembers whether it may pull; the tests
// pull from the mixer themselves.
class CFakeOutput : public CAudioOutput {
public:
  bool canOpen = true;
  bool open = false;
  bool running = false;
  int opens = 0;

  bool Open(CMixer&) override {
    ++opens;
    open = canOpen;
    return canOpen;
  }
  void Close() override {
    open = false;
    running = false;
  }
  void SetRunning(bool on) override { running = on; }
};

const char* const kNoDevice = "Could not initialize sound system (BASS.dll)";
const char* const kWrongVersion = "BASS version 1.7 was not loaded - Incorrect BASS.DLL";

class Sound : public ::testing::Test {
protected:
  void SetUp() override {
    SoundFree();
    SetDataRoot(data.Path());
    std::filesystem::create_directories(data.Path() + "/FX/MUSIC");
    std::filesystem::create_directories(data.Path() + "/FX/SOUNDS");
    SetAudioOutput(&output);
    appActive = bAppActive.load();
  }
  void TearDown() override {
    SoundFree();
    pGameProperty->SetSoundEnabled(true);
    bAppActive.store(appActive);
    SetAudioOutput(nullptr);
    SetDataRoot("");
  }

  void PutFile(const std::string& gameName, const std::string& bytes) {
    std::string path = ResolveGamePath(gameName);
    ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size())) << path;
  }
  // Two modules that end 500 ms after they start (with libopenmpt's tail).
  void PutModules() {
    PutFile("FX\\MUSIC\\a.xm", SquareXm(8));
    PutFile("FX\\MUSIC\\b.xm", SquareXm(8));
  }
  static int Peak(int ms) { return RenderPeak(SoundMixer(), ms); }
  // Start-up as the game does it: the stored option, then SoundInit.
  static int Init(bool soundOn) {
    pGameProperty->SetSoundEnabled(soundOn);
    return SoundInit();
  }

  CTempDir data{"zandrel-sound"};
  CFakeOutput output;
  int32_t appActive = 0;
};

TEST_F(Sound, NoDeviceLogsTheLineAndTheGameRunsSilent) {
  SetAudioOutput(nullptr);
  PutFile("FX\\SOUNDS\\Hero_jump.wav", ConstantWav(1000, 441));
  PutModules();
  CLogCapture log;
  EXPECT_EQ(Init(true), 1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kNoDevice});
  SoundLoadTables();
  EXPECT_EQ(hSound[SND_HERO_JUMP], 0u);
  uint32_t music = SoundLoadMusic("FX\\MUSIC\\a.xm", true);
  EXPECT_EQ(music, 0u);
  PlayMusic(music);
  EXPECT_FALSE(SoundPlay(SND_HERO_JUMP));
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));
  OnActivateApp(false);
  OnActivateApp(true);
  SoundSetOutputEnabled(false);
  SoundSetOutputEnabled(true);
  EXPECT_EQ(Peak(50), 0);
  EXPECT_EQ(log.Lines().size(), 1u);

  // A device that will not open is the same failure.
  SetAudioOutput(&output);
  output.canOpen = false;
  log.Clear();
  EXPECT_EQ(Init(true), 1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kNoDevice});
}

TEST_F(Sound, WrongMixerVersionLogsOneLineAndOpensNothing) {
  CLogCapture log;
  EXPECT_EQ(SoundInitWithVersion(true, MIXER_VERSION + 0x00010000), 1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kWrongVersion});
  EXPECT_EQ(output.opens, 0);
  EXPECT_EQ(SoundLoadMusic("FX\\MUSIC\\a.xm", true), 0u);
}

TEST_F(Sound, InitStartsTheOutputOnlyWhenTheOptionIsOn) {
  CLogCapture log;
  ASSERT_EQ(Init(false), 0);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(output.open);
  EXPECT_FALSE(output.running);
  EXPECT_EQ(SoundMixer().OutputState(), CMixer::EOutput::Stopped);
  SoundFree();
  EXPECT_FALSE(output.open);
  ASSERT_EQ(Init(true), 0);
  EXPECT_TRUE(output.running);
  EXPECT_EQ(SoundMixer().OutputState(), CMixer::EOutput::Running);
}

TEST_F(Sound, PlayMusicKeepsTheSameModuleAndRestartsAnother) {
  PutModules();
  ASSERT_EQ(Init(true), 0);
  uint32_t a = SoundLoadMusic("FX\\MUSIC\\a.xm", false);
  uint32_t b = SoundLoadMusic("FX\\MUSIC\\b.xm", false);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);

  PlayMusic(a);
  EXPECT_EQ(SoundCurrentMusic(), a);
  EXPECT_EQ(hCurrentMusic.load(), a);
  Peak(300);
  // The same module again goes on: 300 ms more reach its end.
  PlayMusic(a);
  Peak(300);
  EXPECT_FALSE(SoundIsPlaying(a));
  EXPECT_EQ(hCurrentMusic.load(), a);

  // Another module stops the current one and starts from its beginning;
  // switching back starts the first from its beginning too.
  PlayMusic(b);
  EXPECT_TRUE(SoundIsPlaying(b));
  Peak(300);
  PlayMusic(a);
  EXPECT_FALSE(SoundIsPlaying(b));
  EXPECT_EQ(hCurrentMusic.load(), a);
  EXPECT_GT(Peak(400), 1000);
  EXPECT_TRUE(SoundIsPlaying(a));
  PlayMusic(b);
  PlayMusic(0);
  EXPECT_FALSE(SoundIsPlaying(b));
  EXPECT_EQ(hCurrentMusic.load(), 0u);
}

TEST_F(Sound, SwitchingTheOptionOffAndOn) {
  PutModules();
  PutFile("FX\\SOUNDS\\Hero_jump.wav", ConstantWav(1000, 44100));
  ASSERT_EQ(Init(true), 0);
  SoundLoadTables();
  uint32_t menu = SoundLoadMusic("FX\\MUSIC\\a.xm", true);
  PlayMusic(menu);
  ASSERT_TRUE(SoundPlay(SND_HERO_JUMP));
  Peak(300);

  // Off from the options: the output stops with everything on it; the
  // options form's PlayMusic then forgets the music.
  pGameProperty->SetSoundEnabled(false);
  EXPECT_FALSE(SoundOutputEnabled());
  EXPECT_FALSE(output.running);
  EXPECT_FALSE(SoundIsPlaying(SND_HERO_JUMP));
  EXPECT_FALSE(SoundIsPlaying(menu));
  PlayMusic(menu);
  EXPECT_EQ(SoundCurrentMusic(), 0u);
  EXPECT_EQ(hCurrentMusic.load(), 0u);
  EXPECT_FALSE(SoundPlay(SND_HERO_JUMP));  // nobody is stopped from asking
  EXPECT_EQ(Peak(50), 0);

  // On: the output starts and the menu music starts again from its start.
  pGameProperty->SetSoundEnabled(true);
  EXPECT_TRUE(output.running);
  PlayMusic(menu);
  EXPECT_EQ(hCurrentMusic.load(), menu);
  EXPECT_TRUE(SoundIsPlaying(menu));
  EXPECT_TRUE(SoundPlay(SND_HERO_JUMP));
  EXPECT_GT(Peak(50), 1000);

  // Off at start-up: nothing sounds until the option is turned on.
  SoundFree();
  ASSERT_EQ(Init(false), 0);
  SoundLoadTables();
  menu = SoundLoadMusic("FX\\MUSIC\\a.xm", true);
  PlayMusic(menu);
  EXPECT_FALSE(SoundPlay(SND_HERO_JUMP));
  EXPECT_EQ(Peak(50), 0);
  pGameProperty->SetSoundEnabled(true);
  PlayMusic(menu);
  EXPECT_TRUE(SoundIsPlaying(menu));
}

// Through the platform's focus handler, as the main thread calls it.
TEST_F(Sound, FocusPausesAndResumesWithTheCurrentMusic) {
  PutModules();
  ASSERT_EQ(Init(true), 0);
  uint32_t menu = SoundLoadMusic("FX\\MUSIC\\a.xm", true);
  uint32_t other = SoundLoadMusic("FX\\MUSIC\\b.xm", true);
  PlayMusic(menu);

  OnActivateApp(false);
  EXPECT_EQ(bAppActive.load(), 0);
  EXPECT_FALSE(output.running);
  EXPECT_EQ(SoundMixer().OutputState(), CMixer::EOutput::Paused);
  EXPECT_EQ(Peak(50), 0);
  // Music chosen while inactive is refused now and played on return.
  PlayMusic(other);
  EXPECT_FALSE(SoundIsPlaying(other));
  EXPECT_EQ(hCurrentMusic.load(), other);
  OnActivateApp(true);
  EXPECT_EQ(bAppActive.load(), 1);
  EXPECT_TRUE(output.running);
  EXPECT_TRUE(SoundIsPlaying(other));
  EXPECT_GT(Peak(100), 1000);

  // With the option off focus changes touch nothing.
  pGameProperty->SetSoundEnabled(false);
  OnActivateApp(false);
  OnActivateApp(true);
  EXPECT_EQ(SoundMixer().OutputState(), CMixer::EOutput::Stopped);
  EXPECT_FALSE(output.running);
}

TEST_F(Sound, TablesLoadInOrderWithTheirLimits) {
  const std::string wav = ConstantWav(100, 44100);
  for (int i = 0; i < SND_COUNT; ++i)
    if (i != SND_HERO_FALL) PutFile(SOUND_SAMPLE_TABLE[i].file, wav);
  for (int i = 0; i < MUSIC_COUNT; ++i) PutFile(SOUND_MUSIC_TABLE[i].file, SquareXm(4));
  PutFile("FX\\SOUNDS\\Bomb_blast.wav", "RIFF....WAVEjunk");  // damaged
  ASSERT_EQ(Init(true), 0);
  CLogCapture log;
  SoundLoadTables();
  // The damaged file is reported, the missing one is not.
  EXPECT_EQ(log.Count("Bomb_blast.wav"), 1);
  EXPECT_EQ(log.Count("Hero_fall.wav"), 0);
  EXPECT_EQ(log.Lines().size(), 1u);

  for (int i = 0; i < SND_COUNT; ++i) {
    bool expectLoaded = i != SND_HERO_FALL && i != SND_BOMB_BLAST;
    EXPECT_EQ(hSound[i] != 0, expectLoaded) << SOUND_SAMPLE_TABLE[i].file;
  }
  for (uint32_t h : hMusic) EXPECT_NE(h, 0u);

  struct Limit {
    ESoundSample sample;
    int requests, expectPlaying;
  };
  const Limit limits[] = {
      {SND_BUTTON_CHANGE, 3, 2}, {SND_HERO_JUMP, 5, 1}, {SND_HERO_BOMB, 12, 10},
      {SND_COIN_FALL, 40, 32},   {SND_HERO_FALL, 1, 0},
  };
  for (const Limit& l : limits) {
    int accepted = 0;
    for (int i = 0; i < l.requests; ++i) accepted += SoundPlay(l.sample) ? 1 : 0;
    EXPECT_EQ(SoundMixer().Playbacks(hSound[l.sample]), l.expectPlaying)
        << SOUND_SAMPLE_TABLE[l.sample].file;
    // Only the coin fall goes on accepting at its limit.
    EXPECT_EQ(accepted, l.sample == SND_COIN_FALL ? l.requests : l.expectPlaying);
  }

  // Game Over plays once, the others loop.
  PlayMusic(MUSIC_GAME_OVER);
  Peak(400);
  EXPECT_FALSE(SoundIsPlaying(hMusic[MUSIC_GAME_OVER]));
  PlayMusic(MUSIC_TITLE);
  Peak(400);
  EXPECT_TRUE(SoundIsPlaying(hMusic[MUSIC_TITLE]));

  EXPECT_EQ(SoundSampleByName("FX\\SOUNDS\\Hero_jump.wav"), hSound[SND_HERO_JUMP]);
  EXPECT_EQ(SoundSampleByName("FX\\SOUNDS\\hero_jump.wav"), 0u);
  EXPECT_EQ(SoundMusicByName("FX\\MUSIC\\Boss.xm"), hMusic[MUSIC_BOSS]);
  const ESoundSample damage[] = {SND_BOSS_DAMAGE_01, SND_BOSS_DAMAGE_02, SND_BOSS_DAMAGE_03,
                                 SND_BOSS_DAMAGE_04, SND_BOSS_DAMAGE_05};
  for (int boss = 1; boss <= 5; ++boss) EXPECT_EQ(BossDamageSound(boss), hSound[damage[boss - 1]]);
  EXPECT_EQ(BossDamageSound(0), 0u);
  EXPECT_EQ(BossDamageSound(6), 0u);

  SoundFree();
  for (uint32_t h : hSound) EXPECT_EQ(h, 0u);
  EXPECT_EQ(hCurrentMusic.load(), 0u);
}

TEST_F(Sound, LoadingMusicPlaysOnceAndIsFreed) {
  PutFile(LOADING_MUSIC_FILE, SquareXm(8));
  ASSERT_EQ(Init(true), 0);
  uint32_t loading = SoundStartLoadingMusic();
  ASSERT_NE(loading, 0u);
  EXPECT_EQ(hCurrentMusic.load(), loading);
  EXPECT_TRUE(SoundIsPlaying(loading));
  Peak(700);  // a loading that outlasts it goes on in silence
  EXPECT_FALSE(SoundIsPlaying(loading));
  EXPECT_EQ(Peak(100), 0);
  // A focus change while loading replays it from where it stands (its end).
  OnActivateApp(false);
  OnActivateApp(true);
  EXPECT_EQ(Peak(100), 0);
  SoundEndLoadingMusic(loading);
  EXPECT_EQ(hCurrentMusic.load(), 0u);
  EXPECT_FALSE(SoundPlayModule(loading));
}

}  // namespace
