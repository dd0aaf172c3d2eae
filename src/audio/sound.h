// The game's sound: the music modules and samples it loads at start-up, the
// background music, the player's sound option and the focus pause, over the
// mixer of mixer.h and the output device of audio_output.h.
//
// Handles are the mixer's: 32-bit, 0 for none; a file that is missing or
// damaged leaves its handle 0 and playing 0 does nothing. The sound option
// does not stop anyone from playing: it starts or stops the whole output, and
// a stopped or paused output refuses play requests (the sound is not heard).
#pragma once

#include <cstdint>

class CMixer;

// The music modules, in load order.
enum ESoundMusic : int {
  MUSIC_MAIN_MENU,
  MUSIC_THEME_1,
  MUSIC_THEME_2,
  MUSIC_THEME_3,
  MUSIC_THEME_4,
  MUSIC_THEME_5,
  MUSIC_BONUS,
  MUSIC_BOSS,
  MUSIC_LEVEL_COMPLETE,
  MUSIC_GAME_OVER,
  MUSIC_TITLE,
  MUSIC_COUNT
};

// The samples, in load order.
enum ESoundSample : int {
  SND_BUTTON_CHANGE,
  SND_BUTTON_SELECT,
  SND_LETTER,
  SND_HERO_BORN,
  SND_HERO_STEP_01,
  SND_HERO_STEP_02,
  SND_HERO_STEP_03,
  SND_HERO_STEP_04,
  SND_HERO_JUMP,
  SND_HERO_SUPER_JUMP,
  SND_HERO_BOMB,
  SND_HERO_BONUS_JUMP,
  SND_HERO_BONUS_FASTER,
  SND_HERO_BONUS_THREEBOMBS,
  SND_HERO_BONUS_SHIELD,
  SND_HERO_BONUS_MAGIC,
  SND_HERO_BONUS_FREEZE,
  SND_HERO_BONUS_FIRE,
  SND_HERO_BONUS_MAGNET,
  SND_HERO_BONUS_LEVELUP,
  SND_HERO_BONUS_EXTRALIFE,
  SND_HERO_BONUS_LETTER,
  SND_HERO_COIN,
  SND_HERO_BOMB_FLY_01,
  SND_HERO_BOMB_FLY_02,
  SND_HERO_BOMB_FLY_03,
  SND_HERO_BOMB_FLY_04,
  SND_HERO_BOMB_FLY_05,
  SND_HERO_FALL,
  SND_HERO_DIE,
  SND_HERO_WIN,
  SND_BONUS_BORN,
  SND_BOMB_BORN,
  SND_BOMB_BLAST,
  SND_MONSTER_DIE,
  SND_COIN_FALL,
  SND_BOMB_JUMP_02,
  SND_BONUS_LEVEL,
  SND_BOSS_MOVE_01,
  SND_BOSS_JUMP_01,
  SND_BOSS_DAMAGE_01,
  SND_BOSS_DIE_01,
  SND_BOSS_SHOOT_02,
  SND_BOSS_DAMAGE_02,
  SND_BOSS_DIE_02,
  SND_BOSS_MONSTERS_BORN_03,
  SND_BOSS_DAMAGE_03,
  SND_BOSS_DIE_03,
  SND_BOSS_ROCKET_SHOOT_04,
  SND_BOSS_TELEPORTING_04,
  SND_BOSS_DAMAGE_04,
  SND_BOSS_DIE_04,
  SND_BOSS_DAMAGE_05,
  SND_BOSS_DIE_05,
  SND_COUNT
};

struct SSoundMusicEntry {
  const char* file;
  bool loop;  // false: plays once and stops at its end
};

struct SSoundSampleEntry {
  const char* file;
  int maxPlaybacks;    // simultaneous playbacks allowed
  bool replaceOldest;  // at the limit a new playback restarts the oldest one
};

extern const SSoundMusicEntry SOUND_MUSIC_TABLE[MUSIC_COUNT];
extern const SSoundSampleEntry SOUND_SAMPLE_TABLE[SND_COUNT];
// The loading screen's music: loaded, played and freed by the loading thread.
extern const char* const LOADING_MUSIC_FILE;

// The loaded handles, by table index (0 until SoundLoadTables, and for a file
// that did not load).
extern uint32_t hMusic[MUSIC_COUNT];
extern uint32_t hSound[SND_COUNT];

// Start-up, after the options are read. Checks the mixer's version, opens the
// installed output and starts it when the player's sound option is on
// (pGameProperty); from then on CGameProperty::SetSoundEnabled switches the
// output and the focus handler pauses and restarts it. 0 on success, 1 when the game has to run silent (the reason is
// logged).
int SoundInit();
// SoundInit with the option and the version the mixer reports given
// explicitly.
int SoundInitWithVersion(bool soundOn, uint32_t mixerVersion);
// Shutdown: closes the output and frees every module and sample.
void SoundFree();
// Loads the music and sample tables, in order, into hMusic and hSound.
void SoundLoadTables();

// Loading a single file by its game name ("FX\MUSIC\..."); 0 when it is
// missing, damaged or the sound system is not initialised.
uint32_t SoundLoadMusic(const char* file, bool loop);
uint32_t SoundLoadSample(const char* file, int maxPlaybacks, bool replaceOldest);
// Frees a module or sample loaded by the calls above.
void SoundFreeHandle(uint32_t handle);

// Makes a module the background music: the same module keeps playing, another
// one stops the current music and starts from its beginning. With the sound
// option off the current music is forgotten. Keeps hCurrentMusic in step.
void PlayMusic(uint32_t module);
inline void PlayMusic(ESoundMusic music) { PlayMusic(hMusic[music]); }
// The module PlayMusic last made current (0 for none or with sound off).
uint32_t SoundCurrentMusic();
// Plays a module from where it stands / puts it back to its beginning.
bool SoundPlayModule(uint32_t module);
void SoundRewindModule(uint32_t module);

// Samples (and, for stop, modules). A refused play (limit, output stopped or
// paused) returns false and is not heard.
bool SoundPlay(uint32_t sample);
void SoundStop(uint32_t handle);
bool SoundIsPlaying(uint32_t handle);
inline bool SoundPlay(ESoundSample sample) { return SoundPlay(hSound[sample]); }
inline void SoundStop(ESoundSample sample) { SoundStop(hSound[sample]); }
inline bool SoundIsPlaying(ESoundSample sample) { return SoundIsPlaying(hSound[sample]); }

// Sample and module handles by their game file name, for example
// "FX\SOUNDS\Hero_jump.wav" (exact names of the tables); 0 when unknown.
uint32_t SoundSampleByName(const char* file);
uint32_t SoundMusicByName(const char* file);
// The damage sample of boss 1 to 5; 0 for any other number.
uint32_t BossDamageSound(int boss);

// The player's sound option as the sound system holds it. CGameProperty's
// SetSoundEnabled calls this (installed by SoundInit) when the option changes:
// on starts the output, off stops it and everything playing.
void SoundSetOutputEnabled(bool on);
bool SoundOutputEnabled();

// The focus handler's calls (OnActivateApp on the main thread, through the
// hooks SoundInit installs; it calls them only with the sound option on):
// gaining focus restarts the output, then plays hCurrentMusic again from where
// it stands; losing focus pauses the output.
void SoundStartOutput();
void SoundPauseOutput();

// The loading thread's music: loads LOADING_MUSIC_FILE to play once, plays it
// and makes it hCurrentMusic; the end call forgets, stops and frees it.
uint32_t SoundStartLoadingMusic();
void SoundEndLoadingMusic(uint32_t module);

// The process-wide mixer (tests and benchmarks drive it directly).
CMixer& SoundMixer();
