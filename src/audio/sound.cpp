/*
 * Puts one process-wide mixer and one output device behind plain functions that take handles.
 * SoundInit opens the device and must succeed before SoundLoadTables can fill hMusic and hSound,
 * because loading returns 0 until then. Init, shutdown, option and focus changes take the state's
 * lock, while loading and play calls reach the mixer without it. PlayMusic tracks its choice in
 * currentMusic, and hCurrentMusic holds what the focus handler plays again; the loading music sets
 * only the second.
 */
#include "audio/sound.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "platform/files.h"
#include "save/game_property.h"

// Rows are indexed by ESoundMusic, so their order must match the enum. Game_Over is the one entry
// that plays once.
const SSoundMusicEntry SOUND_MUSIC_TABLE[MUSIC_COUNT] = {
    {"FX\\MUSIC\\Main_menu.xm", true},      {"FX\\MUSIC\\Theme_1.xm", true},
    {"FX\\MUSIC\\Theme_2.xm", true},        {"FX\\MUSIC\\Theme_3.xm", true},
    {"FX\\MUSIC\\Theme_4.xm", true},        {"FX\\MUSIC\\Theme_5.xm", true},
    {"FX\\MUSIC\\Bonus.xm", true},          {"FX\\MUSIC\\Boss.xm", true},
    {"FX\\MUSIC\\Level_complete.xm", true}, {"FX\\MUSIC\\Game_Over.xm", false},
    {"FX\\MUSIC\\Title.xm", true},
};

// Rows are indexed by ESoundSample: a row added or moved here without the enum makes later names
// play the wrong file. Coin_fall.wav, row 35 like SND_COIN_FALL, is the only one that replaces:
// with 32 playing, the next request restarts the oldest, where other samples refuse at their
// limit.
const SSoundSampleEntry SOUND_SAMPLE_TABLE[SND_COUNT] = {
    {"FX\\SOUNDS\\Button_change.wav", 2, false},
    {"FX\\SOUNDS\\Button_select.wav", 1, false},
    {"FX\\SOUNDS\\Letter.wav", 1, false},
    {"FX\\SOUNDS\\Hero_born.wav", 1, false},
    {"FX\\SOUNDS\\Hero_step_01.wav", 1, false},
    {"FX\\SOUNDS\\Hero_step_02.wav", 1, false},
    {"FX\\SOUNDS\\Hero_step_03.wav", 1, false},
    {"FX\\SOUNDS\\Hero_step_04.wav", 1, false},
    {"FX\\SOUNDS\\Hero_jump.wav", 1, false},
    {"FX\\SOUNDS\\Hero_super_jump.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bomb.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bonus_jump.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_faster.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_threebombs.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_shield.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_magic.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_freeze.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_fire.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_magnet.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_levelup.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_extralife.wav", 1, false},
    {"FX\\SOUNDS\\Hero_bonus_letter.wav", 1, false},
    {"FX\\SOUNDS\\Hero_coin.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bomb_fly_01.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bomb_fly_02.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bomb_fly_03.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bomb_fly_04.wav", 10, false},
    {"FX\\SOUNDS\\Hero_bomb_fly_05.wav", 10, false},
    {"FX\\SOUNDS\\Hero_fall.wav", 1, false},
    {"FX\\SOUNDS\\Hero_die.wav", 1, false},
    {"FX\\SOUNDS\\Hero_win.wav", 1, false},
    {"FX\\SOUNDS\\Bonus_born.wav", 10, false},
    {"FX\\SOUNDS\\Bomb_born.wav", 10, false},
    {"FX\\SOUNDS\\Bomb_blast.wav", 10, false},
    {"FX\\SOUNDS\\Monster_die.wav", 10, false},
    {"FX\\SOUNDS\\Coin_fall.wav", 32, true},
    {"FX\\SOUNDS\\Bomb_jump_02.wav", 10, false},
    {"FX\\SOUNDS\\Bonus_level.wav", 10, false},
    {"FX\\SOUNDS\\Boss_move_01.wav", 10, false},
    {"FX\\SOUNDS\\Boss_jump_01.wav", 10, false},
    {"FX\\SOUNDS\\Boss_damage_01.wav", 1, false},
    {"FX\\SOUNDS\\Boss_die_01.wav", 10, false},
    {"FX\\SOUNDS\\Boss_shoot_02.wav", 10, false},
    {"FX\\SOUNDS\\Boss_damage_02.wav", 1, false},
    {"FX\\SOUNDS\\Boss_die_02.wav", 10, false},
    {"FX\\SOUNDS\\Boss_monsters_born_03.wav", 10, false},
    {"FX\\SOUNDS\\Boss_damage_03.wav", 1, false},
    {"FX\\SOUNDS\\Boss_die_03.wav", 10, false},
    {"FX\\SOUNDS\\Boss_rocket_shoot_04.wav", 10, false},
    {"FX\\SOUNDS\\Boss_teleporting_04.wav", 10, false},
    {"FX\\SOUNDS\\Boss_damage_04.wav", 1, false},
    {"FX\\SOUNDS\\Boss_die_04.wav", 10, false},
    {"FX\\SOUNDS\\Boss_damage_05.wav", 1, false},
    {"FX\\SOUNDS\\Boss_die_05.wav", 10, false},
};

const char* const LOADING_MUSIC_FILE = "FX\\MUSIC\\Loading.xm";

uint32_t hMusic[MUSIC_COUNT] = {};
uint32_t hSound[SND_COUNT] = {};

namespace {

// The damage samples are not consecutive in ESoundSample, so a boss number needs this lookup
// rather than an offset.
constexpr ESoundSample BOSS_DAMAGE_SOUNDS[5] = {SND_BOSS_DAMAGE_01, SND_BOSS_DAMAGE_02,
                                                SND_BOSS_DAMAGE_03, SND_BOSS_DAMAGE_04,
                                                SND_BOSS_DAMAGE_05};

struct SSoundState {
  // Orders initialisation, shutdown and output changes (game thread) against
  // focus changes (main thread). Play calls go straight to the mixer.
  std::mutex lock;
  CMixer mixer;
  // Null before a successful init and after SoundFree. It is atomic because Mixer() reads it
  // without the lock.
  std::atomic<CAudioOutput*> output{nullptr};  // the opened device
  std::atomic<bool> initialised{false};
  std::atomic<bool> soundOn{true};
  // Kept apart from hCurrentMusic so that the loading music does not affect PlayMusic's
  // comparison.
  std::atomic<uint32_t> currentMusic{0};
};

// Never destroyed: a device thread may still pull during static destruction.
SSoundState& State() {
  // The language makes this first-call construction happen once, even when two threads arrive
  // together.
  static SSoundState* state = new SSoundState;
  return *state;
}

// The three Locked helpers use the output pointer unchecked, so the caller holds the lock and has
// seen initialised true. The mixer runs before the device does, so the first frames pulled are not
// the silence of a stopped mixer.
void StartOutputLocked(SSoundState& s) {
  s.mixer.StartOutput();
  s.output.load()->SetRunning(true);
}

// Reverses the starting order: the device is told to stop before the mixer drops what plays.
void StopOutputLocked(SSoundState& s) {
  s.output.load()->SetRunning(false);
  s.mixer.StopOutput();
}

void PauseOutputLocked(SSoundState& s) {
  s.output.load()->SetRunning(false);
  s.mixer.PauseOutput();
}

// The mixer, brought up to now first by an output without a thread of its own.
CMixer& Mixer() {
  SSoundState& s = State();
  if (CAudioOutput* output = s.output.load()) output->Service();
  return s.mixer;
}

// A missing file is silent; one that is there but will not load is worth a line.
template <typename Load>
uint32_t LoadGameFile(const char* file, Load load) {
  // A null name or a call before init gives 0 without a log line.
  if (!file || !State().initialised.load()) return 0;
  // The bytes live only until this function returns, so load has to finish with them or copy them.
  std::string bytes;
  if (!ReadGameFile(file, bytes)) return 0;
  std::string error;
  uint32_t handle = load(bytes, error);
  if (handle == 0) LogMessageFormat("WARNING: Sound file not loaded %s (%s)", file, error.c_str());
  return handle;
}

}  // namespace

int SoundInit() { return SoundInitWithVersion(pGameProperty->IsSoundEnabled(), CMixer::Version()); }

int SoundInitWithVersion(bool soundOn, uint32_t mixerVersion) {
  // The option switch and the focus hooks are installed even when this init
  // fails: the sound system keeps the option either way.
  SetSoundOutputSwitch(&SoundSetOutputEnabled);
  SSoundFocusHooks hooks;
  hooks.enabled = &SoundOutputEnabled;
  hooks.startOutput = &SoundStartOutput;
  hooks.pauseOutput = &SoundPauseOutput;
  // Uses SoundPlayModule instead of PlayMusic, so the music goes on from its position and
  // currentMusic stays as it is.
  hooks.playMusic = [](uint32_t module) { SoundPlayModule(module); };
  SetSoundFocusHooks(hooks);
  SSoundState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.soundOn.store(soundOn);
  // A repeated init keeps the device already open and does not check the version again.
  if (s.initialised.load()) {
    if (soundOn) StartOutputLocked(s);
    return 0;
  }
  if (mixerVersion != MIXER_VERSION) {
    LogLine("BASS version 1.7 was not loaded - Incorrect BASS.DLL");
    return 1;
  }
  CAudioOutput* output = AudioOutput();
  if (!output || !output->Open(s.mixer)) {
    LogLine("Could not initialize sound system (BASS.dll)");
    return 1;
  }
  // The pointer is set before the flag, so initialised being true means there is an output to use.
  s.output.store(output);
  s.initialised.store(true);
  if (soundOn) StartOutputLocked(s);
  return 0;
}

void SoundFree() {
  SSoundState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.initialised.load()) {
      // Stopping needs the pointer, so it comes before Close and before the pointer is cleared.
      StopOutputLocked(s);
      s.output.load()->Close();
      s.output.store(nullptr);
      s.initialised.store(false);
    }
    // Runs even when init never succeeded, leaving the mixer empty either way.
    s.mixer.FreeAll();
  }
  for (uint32_t& h : hMusic) h = 0;
  for (uint32_t& h : hSound) h = 0;
  s.currentMusic.store(0);
  hCurrentMusic.store(0);
}

uint32_t SoundLoadMusic(const char* file, bool loop) {
  return LoadGameFile(file, [loop](const std::string& bytes, std::string& error) {
    return State().mixer.LoadModule(bytes.data(), bytes.size(), loop, &error);
  });
}

uint32_t SoundLoadSample(const char* file, int maxPlaybacks, bool replaceOldest) {
  return LoadGameFile(file, [=](const std::string& bytes, std::string& error) {
    return State().mixer.LoadSample(bytes.data(), bytes.size(), maxPlaybacks, replaceOldest,
                                    &error);
  });
}

void SoundFreeHandle(uint32_t handle) { State().mixer.Free(handle); }

void SoundLoadTables() {
  for (int i = 0; i < MUSIC_COUNT; ++i)
    hMusic[i] = SoundLoadMusic(SOUND_MUSIC_TABLE[i].file, SOUND_MUSIC_TABLE[i].loop);
  for (int i = 0; i < SND_COUNT; ++i) {
    const SSoundSampleEntry& e = SOUND_SAMPLE_TABLE[i];
    hSound[i] = SoundLoadSample(e.file, e.maxPlaybacks, e.replaceOldest);
  }
}

void PlayMusic(uint32_t module) {
  SSoundState& s = State();
  // Forgetting the current module means that, once sound is on again, asking for the same music
  // starts it from the beginning.
  if (!s.soundOn.load()) {
    s.currentMusic.store(0);
    hCurrentMusic.store(0);
    return;
  }
  uint32_t current = s.currentMusic.load();
  // With 5 current, a request for 5 changes nothing in the mixer, even if 5 has played to its end;
  // a request for 7 stops 5, rewinds 7 and plays it.
  if (module != current) {
    CMixer& mixer = Mixer();
    mixer.Stop(current);
    mixer.RewindModule(module);
    // Stored whether or not the play is accepted, so music refused during a pause is still
    // current.
    s.currentMusic.store(module);
    mixer.PlayModule(module);
  }
  // Also set when the module is unchanged, since SoundEndLoadingMusic may have cleared it.
  hCurrentMusic.store(module);
}

uint32_t SoundCurrentMusic() { return State().currentMusic.load(); }

bool SoundPlayModule(uint32_t module) { return Mixer().PlayModule(module); }
void SoundRewindModule(uint32_t module) { Mixer().RewindModule(module); }

bool SoundPlay(uint32_t sample) { return Mixer().PlaySample(sample); }
void SoundStop(uint32_t handle) { Mixer().Stop(handle); }
// Mixer() first lets the output catch up, so a playback that has just run out is not reported as
// playing.
bool SoundIsPlaying(uint32_t handle) { return Mixer().IsPlaying(handle); }

uint32_t SoundSampleByName(const char* file) {
  if (!file) return 0;
  // The comparison is case-sensitive, and a known name whose file did not load gives 0 too.
  for (int i = 0; i < SND_COUNT; ++i)
    if (std::strcmp(SOUND_SAMPLE_TABLE[i].file, file) == 0) return hSound[i];
  return 0;
}

uint32_t SoundMusicByName(const char* file) {
  if (!file) return 0;
  for (int i = 0; i < MUSIC_COUNT; ++i)
    if (std::strcmp(SOUND_MUSIC_TABLE[i].file, file) == 0) return hMusic[i];
  return 0;
}

uint32_t BossDamageSound(int boss) {
  if (boss < 1 || boss > 5) return 0;
  // Boss 3 reads index 2, SND_BOSS_DAMAGE_03.
  return hSound[BOSS_DAMAGE_SOUNDS[boss - 1]];
}

void SoundSetOutputEnabled(bool on) {
  SSoundState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // The option is remembered even before init, when there is no output to switch.
  s.soundOn.store(on);
  if (!s.initialised.load()) return;
  if (on)
    StartOutputLocked(s);
  else
    StopOutputLocked(s);
}

bool SoundOutputEnabled() { return State().soundOn.load(); }

void SoundStartOutput() {
  SSoundState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.initialised.load()) StartOutputLocked(s);
}

// Leaves soundOn alone: a pause is not a change of the player's option.
void SoundPauseOutput() {
  SSoundState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.initialised.load()) PauseOutputLocked(s);
}

uint32_t SoundStartLoadingMusic() {
  uint32_t module = SoundLoadMusic(LOADING_MUSIC_FILE, false);
  // If loading failed, the module is 0 and this play does nothing.
  Mixer().PlayModule(module);
  hCurrentMusic.store(module);
  return module;
}

void SoundEndLoadingMusic(uint32_t module) {
  // Cleared before the module is freed, so the focus handler does not pick up a handle about to
  // go.
  hCurrentMusic.store(0);
  CMixer& mixer = Mixer();
  mixer.Stop(module);
  mixer.Free(module);
}

// Hands out the mixer without the catch-up step that Mixer() does.
CMixer& SoundMixer() { return State().mixer; }
