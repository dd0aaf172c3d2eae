#include "app/startup.h"

#include <atomic>
#include <memory>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/random.h"
#include "effects/effect.h"
#include "effects/effect_set.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "hints/game_events.h"
#include "menus/menu.h"
#include "platform/platform.h"
#include "resources/properties.h"
#include "save/game_property.h"
#include "save/stored_form.h"

namespace {

std::atomic<CMenu*> runningMenu{nullptr};

// The objects of the logo sequence: the logo under a white cover whose
// opacity mask says how much of the logo shows. The sprites are declared
// after the images they show, so they go first.
struct SLogoObjects {
  std::unique_ptr<CImage> logo = std::make_unique<CImage>();
  std::unique_ptr<CImage> white = std::make_unique<CImage>();
  std::unique_ptr<CImage> cover = std::make_unique<CImage>();
  std::unique_ptr<CSprite> logoSprite;
  std::unique_ptr<CSprite> coverSprite;

  SLogoObjects() {
    white->Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565);
    white->FillBytes(0xFF);
    cover->Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_ALPHA);
    cover->FillBytes(0xFF);
  }
  ~SLogoObjects() {
    if (logoSprite) logoSprite->SetVisible(false);
    if (coverSprite) coverSprite->SetVisible(false);
  }
};

// One fade frame: the cover at level L, presented after a short sleep.
// False when the window is closing.
bool FadeFrame(CImage& cover, int level) {
  PlatformSleep(LOGO_FRAME_SLEEP_MS);
  cover.FillBytes(static_cast<uint8_t>(level));
  pScreen->Present();
  return !bQuit.load();
}

// Fade in from level down past LOGO_FADE_IN_END, hold, fade out up to
// LOGO_FADE_OUT_END; level ends where the fade out stopped.
bool ShowLogo(CImage& cover, int& level, uint32_t holdMs) {
  do {
    if (!FadeFrame(cover, level)) return false;
    level -= LOGO_FADE_IN_STEP;
  } while (level > LOGO_FADE_IN_END);
  uint32_t t0 = pScreen->GetTime();
  while (pScreen->GetTime() < t0 + holdMs) {
    pScreen->Present();
    if (bQuit.load()) return false;
  }
  while (level < LOGO_FADE_OUT_END) {
    if (!FadeFrame(cover, level)) return false;
    level += LOGO_FADE_OUT_STEP;
  }
  return true;
}

}  // namespace

CMenu* RunningMenu() { return runningMenu.load(); }

void StartupObjects() {
  RemoveStalePlayerTempFiles();
  pGameProperty->Load();
  SoundInit();  // without sound the game runs silently
  GameSrand(PlatformClock());
  pResources = std::make_unique<CResources>();
  pprAll = std::make_unique<CProperties>();
  bool loaded = pprAll->LoadFromFile("FX\\PROPERTIES\\all.qxprps10", pszSCRPropsNames, SCR_PROPS_COUNT);
  LogExpr("pprAll->LoadFromFile(\"FX\\\\PROPERTIES\\\\all.qxprps10\", pszSCRPropsNames, SCR_PROPS_COUNT)", loaded);
  pScreen = std::make_unique<CScreen>();
  pScreen->GetBackBuffer().FillBytes(0xFF);
}

bool PlayLogos() {
  SLogoObjects o;
  CPack* lgr = pResources->GetLgrPack();
  o.logo->LoadFromPack(lgr, LOGO_FIRST);
  o.logoSprite = std::make_unique<CSprite>(pScreen.get(), 0, 0, 0, o.logo.get(), nullptr, true);
  o.coverSprite = std::make_unique<CSprite>(pScreen.get(), 0, 0, 1, o.white.get(), o.cover.get(), true);
  int level = LOGO_LEVEL_START;
  if (!ShowLogo(*o.cover, level, LOGO_FIRST_HOLD_MS)) return false;
  o.logo->LoadFromPack(lgr, LOGO_SECOND);
  o.cover->FillBytes(static_cast<uint8_t>(level));
  return ShowLogo(*o.cover, level, LOGO_SECOND_HOLD_MS);
}

void LoadingThreadProc(CEffectSet* logoEffects) {
  LogLine("loading started");
  // Declared in the order they are made, so they go in the reverse.
  auto panel = std::make_unique<CImage>();
  panel->Create(LOADING_PANEL_WIDTH, LOADING_PANEL_HEIGHT, IMG_FORMAT_RGB565);
  panel->FillBytes(0xFF);
  pScreen->GetBackBuffer().FillBytes(0xFF);
  // Plays once: a loading that outlasts it goes on in silence.
  uint32_t music = SoundStartLoadingMusic();
  auto panelSprite =
      std::make_unique<CSprite>(pScreen.get(), LOADING_PANEL_X, LOADING_PANEL_Y, -1, panel.get(), nullptr, true);
  auto animation = std::make_unique<CEffect>();
  animation->Init(pScreen.get(), logoEffects ? logoEffects->Find("EFFECTS_LOADING") : nullptr, LOADING_EFFECT_X,
                  LOADING_EFFECT_Y, true);
  while (bLoading.load() && !bQuit.load()) {
    pScreen->Present();
    PlatformSleep(LOADING_FRAME_SLEEP_MS);
  }
  SoundEndLoadingMusic(music);
}

void LoadEverything() {
  CEffectSet* logoEffects = pResources->GetLgrEffects();
  bLoading.store(true);
  CPlatform& platform = Platform();
  CGameThread loading = platform.StartHelperThread([logoEffects] { LoadingThreadProc(logoEffects); });
  CResources& r = *pResources;
  // Each load is followed by a pause so that the loading animation keeps moving.
  auto step = [&platform](auto&& load) {
    load();
    platform.Sleep(LOADING_STEP_SLEEP_MS);
  };
  step([&] { r.GetMenuPack(); });
  step([&] { r.GetGamePack(); });
  step([&] { r.GetOthersPack(); });
  step([&] { r.GetBackgroundPack(6); });
  step([&] { r.GetHeroEffects(); });
  step([&] { r.GetHeroTestEffects(); });
  step([&] { r.GetMonstersEffects(); });
  step([&] { r.GetBonusesEffects(); });
  step([&] { r.GetBombsEffects(); });
  step([&] { r.GetBossAllEffects(); });
  step([&] { r.GetScoresEffects(); });
  SoundLoadTables();
  bLoading.store(false);
  platform.JoinHelperThread(loading);
  pGameEvents->LoadGameEvents(pResources.get());
}

std::unique_ptr<CMenu> CreateMenu() {
  return std::make_unique<CMenu>(pScreen.get(), kMenuForms, MENU_FORM_COUNT);
}

void MainLoop(CMenu& menu) {
  struct SRunning {
    explicit SRunning(CMenu* m) { runningMenu.store(m); }
    ~SRunning() { runningMenu.store(nullptr); }
  } running(&menu);
  while (menu.IsRunning()) {
    if (bQuit.load()) break;
    while (!bDisplayReady.load() && !bQuit.load()) PlatformSleep(100);
    menu.Frame();
    pScreen->Present();
  }
}

void Shutdown(std::unique_ptr<CMenu> menu) {
  pGameEvents->WriteHints();
  pGameProperty->Save();
  LogHeapCounters();
  SoundFree();
  menu.reset();
}
