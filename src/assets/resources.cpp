/*
 * Loads the game's packs from the FX folder when a getter first needs them and builds images,
 * effect sets and fonts out of their memory. Pack getters go through LoadPack, which fills a slot
 * on success; the other getters make sure their pack is there and then read or fill their own
 * slot. Callers get raw pointers to objects the registry owns. Since built objects point into pack
 * memory, a pack is released only after what was built from it, and that order matters in the
 * destructor and in both Free methods.
 */
#include "assets/resources.h"

#include <cstdio>

#include "core/log.h"
#include "effects/effect_set.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "resources/pack.h"
#include "resources/properties.h"

namespace {

// Effect set slots.
enum {
  kSetHero,
  kSetHeroTest,
  kSetMonsters,
  kSetBoss1,  // .. boss 5
  kSetBonuses = kSetBoss1 + RES_BOSSES,
  kSetBombs,
  kSetLgr,
  kSetBossAll,
  kSetScores,
};
// The slots run 0 to 2, bosses 3 to 7, then bonuses at 8 up to scores at 12, so 12 + 1 must equal
// the array size of 13. A slot added here without raising RES_EFFECT_SETS stops the build.
static_assert(kSetScores + 1 == RES_EFFECT_SETS);

// Views entry name of pack as a new image; null when it is missing or no picture.
std::unique_ptr<CImage> ImageFromPack(CPack* pack, const char* name) {
  std::unique_ptr<CImage> image(new CImage);
  if (!image->LoadFromPack(pack, name)) return nullptr;
  return image;
}

}  // namespace

// The result is ignored: after a failure the slot stays empty and the next GetMenuPack tries
// again.
CResources::CResources() { GetMenuPack(); }

CResources::~CResources() {
  // The order is written out so that it does not depend on how the members are declared.
  for (auto& font : fonts) font.reset();
  for (auto& set : effectSets) set.reset();
  for (auto& image : platformImages) image.reset();
  for (auto& mask : platformMasks) mask.reset();
  for (auto& background : backgrounds) background.reset();
  gamePack.reset();
  menuPack.reset();
  othersPack.reset();
  lgrPack.reset();
  for (auto& pack : backgroundPacks) pack.reset();
  for (auto& pack : bossPacks) pack.reset();
}

CPack* CResources::LoadPack(std::unique_ptr<CPack>& slot, const char* fileName) {
  if (slot) return slot.get();
  char path[64];
  std::snprintf(path, sizeof path, "FX\\%s", fileName);
  std::unique_ptr<CPack> pack(new CPack);
  // The second argument tells Load whether this file has failed before, which keeps the log to one
  // report.
  if (!pack->Load(path, failedPacks.count(fileName) != 0)) {
    failedPacks.insert(fileName);
    return nullptr;
  }
  // Forgetting the failure lets a later one, after the pack was freed, be reported again.
  failedPacks.erase(fileName);
  slot = std::move(pack);
  return slot.get();
}

CPack* CResources::GetMenuPack() { return LoadPack(menuPack, "menu.pack"); }
CPack* CResources::GetOthersPack() { return LoadPack(othersPack, "others.pack"); }
CPack* CResources::GetLgrPack() { return LoadPack(lgrPack, "lgr.pack"); }

CPack* CResources::GetGamePack() {
  if (gamePack) return gamePack.get();
  // LoadPack returns the same pointer for a cached and a new pack, so the slot is tested first;
  // otherwise the platform images would be rebuilt on each call.
  if (!LoadPack(gamePack, "game.pack")) return nullptr;
  BuildPlatformImages();
  return gamePack.get();
}

void CResources::BuildPlatformImages() {
  char name[64];
  for (int n = 1; n <= RES_PLATFORMS; ++n) {
    std::snprintf(name, sizeof name, "GFX\\OBJECTS\\PLATFORMS\\Pl_%02d.img", n);
    platformImages[n - 1] = ImageFromPack(gamePack.get(), name);
    std::snprintf(name, sizeof name, "GFX\\OBJECTS\\PLATFORMS\\m_Pl_%02d.img", n);
    platformMasks[n - 1] = ImageFromPack(gamePack.get(), name);
    // The blit draws only what both cover: a replaced tile should say so.
    const CImage* picture = platformImages[n - 1].get();
    // By now name holds the mask's entry name, which is the one the warning prints.
    const CImage* mask = platformMasks[n - 1].get();
    if (picture && mask && (picture->width != mask->width || picture->height != mask->height))
      LogMessageFormat("WARNING: mask %s is %dx%d, its picture %dx%d", name, mask->width, mask->height,
                       picture->width, picture->height);
  }
}

CImage* CResources::GetPlatformImage(int n) {
  if (n < 1 || n > RES_PLATFORMS) return nullptr;
  if (platformImages[n - 1] && gamePack) return platformImages[n - 1].get();
  // Only an empty pack slot makes this build anything: a picture missing from a loaded game pack
  // stays null.
  GetGamePack();
  return platformImages[n - 1].get();
}

CImage* CResources::GetPlatformMask(int n) {
  if (n < 1 || n > RES_PLATFORMS) return nullptr;
  if (platformMasks[n - 1] && gamePack) return platformMasks[n - 1].get();
  GetGamePack();
  return platformMasks[n - 1].get();
}

CPack* CResources::GetBackgroundPack(int n) {
  if (n < 1 || n > RES_BACKGROUNDS) return nullptr;
  char fileName[32];
  std::snprintf(fileName, sizeof fileName, "bg%d.pack", n);
  CPack* pack = LoadPack(backgroundPacks[n - 1], fileName);
  // Tested apart from the pack, so an image that failed to build is tried again while its pack
  // stays loaded.
  if (pack && !backgrounds[n - 1]) {
    char name[64];
    std::snprintf(name, sizeof name, "GFX\\BACKGROUNDS\\Background_%02d.img", n);
    backgrounds[n - 1] = ImageFromPack(pack, name);
  }
  return pack;
}

CImage* CResources::GetBackground(int n) {
  if (n < 1 || n > RES_BACKGROUNDS) return nullptr;
  if (!backgrounds[n - 1] || !backgroundPacks[n - 1]) GetBackgroundPack(n);
  return backgrounds[n - 1].get();
}

void CResources::FreeBackground(int n) {
  if (n < 1 || n > RES_BACKGROUNDS - 1) return;
  // Images are built only from a loaded pack, so an empty pack slot means there is no image to
  // release either.
  if (!backgroundPacks[n - 1]) return;
  // The image points into the pack: it goes first.
  backgrounds[n - 1].reset();
  backgroundPacks[n - 1].reset();
}

CPack* CResources::GetBossPack(int n) {
  if (n < 1 || n > RES_BOSSES) return nullptr;
  char fileName[32];
  std::snprintf(fileName, sizeof fileName, "boss%d.pack", n);
  return LoadPack(bossPacks[n - 1], fileName);
}

void CResources::FreeBossPack(int n) {
  if (n < 1 || n > RES_BOSSES) return;
  // Pointers from GetBossEffects(n) end here too; the next call loads the pack and builds the set
  // anew.
  ReleaseBossPackUsers(n);
  bossPacks[n - 1].reset();
}

// Boss effect set n is all that points into boss pack n.
void CResources::ReleaseBossPackUsers(int n) { effectSets[kSetBoss1 + n - 1].reset(); }

CEffectSet* CResources::GetEffectSet(int i, const char* entry, std::unique_ptr<CPack>& textSlot,
                                     std::unique_ptr<CPack>& pictureSlot) {
  if (effectSets[i] && textSlot && pictureSlot) return effectSets[i].get();
  // A set left over from a pack that has gone must not be handed out, even if nothing can replace
  // it now.
  effectSets[i].reset();
  if (!textSlot || !pictureSlot) return nullptr;
  std::unique_ptr<CEffectSet> set(new CEffectSet);
  // Load takes the picture pack first and the text pack second, the reverse of this method's
  // parameters.
  set->Load(pictureSlot.get(), textSlot.get(), textSlot->FindFile(entry));
  effectSets[i] = std::move(set);
  return effectSets[i].get();
}

CEffectSet* CResources::GetGameEffectSet(int i, const char* entry) {
  // Both results are ignored because GetEffectSet checks the slots itself. GetGamePack, unlike a
  // bare LoadPack, also builds the platform images, so the first effect set asked for may bring
  // them in.
  GetOthersPack();
  GetGamePack();
  return GetEffectSet(i, entry, othersPack, gamePack);
}

CEffectSet* CResources::GetHeroEffects() { return GetGameEffectSet(kSetHero, "EFFECTS\\hero.effects"); }

CEffectSet* CResources::GetHeroTestEffects() { return GetGameEffectSet(kSetHeroTest, "EFFECTS\\hero_test.effects"); }

CEffectSet* CResources::GetMonstersEffects() { return GetGameEffectSet(kSetMonsters, "EFFECTS\\monsters.effects"); }

CEffectSet* CResources::GetBossEffects(int n) {
  if (n < 1 || n > RES_BOSSES) return nullptr;
  GetOthersPack();
  GetBossPack(n);
  char entry[64];
  std::snprintf(entry, sizeof entry, "EFFECTS\\boss_%02d.effects", n);
  // For n = 2 this is slot 3 + 2 - 1 = 4, with text from boss_02.effects and pictures from
  // boss2.pack.
  return GetEffectSet(kSetBoss1 + n - 1, entry, othersPack, bossPacks[n - 1]);
}

CEffectSet* CResources::GetBonusesEffects() { return GetGameEffectSet(kSetBonuses, "EFFECTS\\bonuses.effects"); }

CEffectSet* CResources::GetBombsEffects() { return GetGameEffectSet(kSetBombs, "EFFECTS\\bombs.effects"); }

CEffectSet* CResources::GetLgrEffects() {
  GetLgrPack();
  // Text and pictures share one pack here, so this set needs neither the others pack nor the game
  // pack.
  return GetEffectSet(kSetLgr, "GFX\\LGR\\lgr.effects", lgrPack, lgrPack);
}

CEffectSet* CResources::GetBossAllEffects() { return GetGameEffectSet(kSetBossAll, "EFFECTS\\bossAll.effects"); }

CEffectSet* CResources::GetScoresEffects() { return GetGameEffectSet(kSetScores, "EFFECTS\\scores.effects"); }

CFont* CResources::GetFont(int i, const char* folder, int cellSize) {
  // No pack check is needed as for effect sets: the menu pack is released only in the destructor,
  // after the fonts.
  if (fonts[i]) return fonts[i].get();
  CPack* menu = GetMenuPack();
  if (!menu) return nullptr;
  std::unique_ptr<CFont> font(new CFont);
  font->Load(folder, menu, cellSize);
  fonts[i] = std::move(font);
  return fonts[i].get();
}

CFont* CResources::GetFontBlue20() { return GetFont(0, "GFX\\INTERFACE\\FONTS\\FONT_BLUE_20X20\\", 20); }
CFont* CResources::GetFontBlue28() { return GetFont(1, "GFX\\INTERFACE\\FONTS\\FONT_BLUE_28X28\\", 28); }
CFont* CResources::GetFontRose20() { return GetFont(2, "GFX\\INTERFACE\\FONTS\\FONT_ROSE_20X20\\", 20); }
CFont* CResources::GetFontRose28() { return GetFont(3, "GFX\\INTERFACE\\FONTS\\FONT_ROSE_28X28\\", 28); }
