// Start-up and shutdown of the game thread: options, sound, the process-wide
// objects, the two studio logos, the loading screen while everything loads,
// the menu; and at the end the player files, the heap lines and the sound.
#pragma once

#include <cstdint>
#include <memory>

class CEffectSet;
class CMenu;

// Logo fades: one level step per frame, each frame after a 10 ms sleep.
constexpr int LOGO_LEVEL_START = 255;
constexpr int LOGO_FADE_IN_STEP = 4;
constexpr int LOGO_FADE_OUT_STEP = 6;
constexpr int LOGO_FADE_IN_END = 4;    // fading in runs while the level is above this
constexpr int LOGO_FADE_OUT_END = 249;  // fading out runs while the level is below this
constexpr uint32_t LOGO_FRAME_SLEEP_MS = 10;
constexpr uint32_t LOGO_FIRST_HOLD_MS = 2200;
constexpr uint32_t LOGO_SECOND_HOLD_MS = 2000;
constexpr const char* LOGO_FIRST = "GFX\\LGR\\EFFECTS_LGR\\VRM.img";
constexpr const char* LOGO_SECOND = "GFX\\LGR\\EFFECTS_LGR\\QX.img";

// The loading screen: a white panel with the loading animation over it.
constexpr int LOADING_PANEL_WIDTH = 280;
constexpr int LOADING_PANEL_HEIGHT = 69;
constexpr int LOADING_PANEL_X = 200;
constexpr int LOADING_PANEL_Y = 213;
constexpr int LOADING_EFFECT_X = 320;
constexpr int LOADING_EFFECT_Y = 240;
constexpr uint32_t LOADING_FRAME_SLEEP_MS = 50;
constexpr uint32_t LOADING_STEP_SLEEP_MS = 100;

// Steps 1 to 6: options, sound, the random seed, the registry, the tuning
// values and the screen (its back buffer white).
void StartupObjects();
// Step 7. False when the window closed during the logos (the logo objects
// are released; nothing else may run).
bool PlayLogos();
// Steps 8 to 13: the packs, effect sets, music and samples under the loading
// screen, then the game-events table.
void LoadEverything();
// Step 14.
std::unique_ptr<CMenu> CreateMenu();
// The loading thread's body; the animation comes from the logo effect set.
void LoadingThreadProc(CEffectSet* logoEffects);

// The main loop: menu frames and presents while the menu runs and the
// window stays.
void MainLoop(CMenu& menu);
// Shutdown: hints file, options file, the heap lines, the sound, the menu.
void Shutdown(std::unique_ptr<CMenu> menu);

// The menu of the running game, null outside the main loop (tools and the
// soak read it on the game thread).
CMenu* RunningMenu();
