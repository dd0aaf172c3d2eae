// The resource registry: owns every pack and what points into pack memory,
// loading each on first demand. A getter that fails returns null and leaves
// its slot empty, so a later call tries again.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "core/memmain.h"

class CEffectSet;
class CFont;
class CImage;
class CPack;

constexpr int RES_BACKGROUNDS = 6;  // bg1..bg6; 6 is the menus' one
constexpr int RES_BOSSES = 5;
constexpr int RES_PLATFORMS = 59;
constexpr int RES_EFFECT_SETS = 13;
constexpr int RES_FONTS = 4;

class CResources : public CMemMain {
public:
  // Loads the menu pack.
  CResources();
  // Releases everything that points into a pack before the packs.
  ~CResources();
  CResources(const CResources&) = delete;
  CResources& operator=(const CResources&) = delete;

  CPack* GetMenuPack();
  CPack* GetOthersPack();
  CPack* GetLgrPack();
  // Builds the platform images and masks when it has just loaded the pack.
  CPack* GetGamePack();

  // n in 1..6. Builds background image n when the pack is there and it is missing.
  CPack* GetBackgroundPack(int n);
  CImage* GetBackground(int n);
  // n in 1..5: destroys background pack n and its image; 6 stays until shutdown.
  void FreeBackground(int n);

  // n in 1..5.
  CPack* GetBossPack(int n);
  void FreeBossPack(int n);

  // n in 1..59, from the game pack.
  CImage* GetPlatformImage(int n);
  CImage* GetPlatformMask(int n);

  // Effect sets, built on first demand from their text entry; a set is
  // returned only while the packs it was built from are loaded. A missing
  // text entry gives an empty set; a pack that cannot be loaded gives null.
  CEffectSet* GetHeroEffects();
  CEffectSet* GetHeroTestEffects();
  CEffectSet* GetMonstersEffects();
  CEffectSet* GetBossEffects(int n);  // n in 1..5, pictures from boss pack n
  CEffectSet* GetBonusesEffects();
  CEffectSet* GetBombsEffects();
  CEffectSet* GetLgrEffects();
  CEffectSet* GetBossAllEffects();
  CEffectSet* GetScoresEffects();

  // The bitmap fonts, from their glyph folders of the menu pack.
  CFont* GetFontBlue20();
  CFont* GetFontBlue28();
  CFont* GetFontRose20();
  CFont* GetFontRose28();

private:
  // Returns the slot's pack, loading "FX\" + fileName into it if empty. A
  // pack that fails is tried again on every call but reported only once,
  // until it has loaded again.
  CPack* LoadPack(std::unique_ptr<CPack>& slot, const char* fileName);
  void BuildPlatformImages();
  // Releases what the registry built from boss pack n, before the pack goes.
  void ReleaseBossPackUsers(int n);
  // Effect set slot i from entry of textPack with pictures from picturePack,
  // where the two pack slots say whether the cached set is still valid.
  CEffectSet* GetEffectSet(int i, const char* entry, std::unique_ptr<CPack>& textSlot,
                           std::unique_ptr<CPack>& pictureSlot);
  // A set whose text is in the others pack and whose pictures are in the game pack.
  CEffectSet* GetGameEffectSet(int i, const char* entry);
  CFont* GetFont(int i, const char* folder, int cellSize);

  std::set<std::string> failedPacks;  // file names whose failure the log has told
  std::unique_ptr<CPack> gamePack;
  std::unique_ptr<CPack> menuPack;
  std::unique_ptr<CPack> othersPack;
  std::unique_ptr<CPack> lgrPack;
  std::unique_ptr<CPack> backgroundPacks[RES_BACKGROUNDS];
  std::unique_ptr<CPack> bossPacks[RES_BOSSES];

  // Point into the packs above.
  std::unique_ptr<CImage> backgrounds[RES_BACKGROUNDS];
  std::unique_ptr<CImage> platformImages[RES_PLATFORMS];
  std::unique_ptr<CImage> platformMasks[RES_PLATFORMS];

  // Point into the packs too: released first.
  std::unique_ptr<CEffectSet> effectSets[RES_EFFECT_SETS];
  std::unique_ptr<CFont> fonts[RES_FONTS];
};

// The registry of the run, created by start-up before anything is loaded.
extern std::unique_ptr<CResources> pResources;
