/*
 * Keeps the game's packs and the images built from them, loading each pack when it is first asked
 * for and handing out raw pointers it still owns. The getters go through LoadPack, which fills an
 * empty slot or returns what is there. Loading the game pack also builds the platform pictures and
 * masks, and a background pack brings its picture. Images point into pack memory, so they are
 * released before their packs.
 */
#include "resources/resources.h"

#include <cstdio>

#include "graphics/image.h"
#include "resources/pack.h"
#include "resources/properties.h"

// Defined together so that process exit destroys pprAll before pResources
// (destruction runs in the reverse order of definition within one file).
std::unique_ptr<CResources> pResources;
std::unique_ptr<CProperties> pprAll;

namespace {

// Views entry name of pack as a new image; null when it is missing or no picture.
std::unique_ptr<CImage> ImageFromPack(CPack* pack, const char* name) {
  std::unique_ptr<CImage> image(new CImage);
  if (!image->LoadFromPack(pack, name)) return nullptr;
  return image;
}

}  // namespace

// A failure here is not reported to the caller: the slot stays empty and the next GetMenuPack
// tries again.
CResources::CResources() { GetMenuPack(); }

// The explicit resets put images before packs whatever the order of the members.
CResources::~CResources() {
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

// The pack is loaded into a local and moved into the slot only on success, so a slot holds a
// loaded pack or null.
CPack* CResources::LoadPack(std::unique_ptr<CPack>& slot, const char* fileName) {
  if (slot) return slot.get();
  char path[64];
  std::snprintf(path, sizeof path, "FX\\%s", fileName);
  std::unique_ptr<CPack> pack(new CPack);
  if (!pack->Load(path)) return nullptr;
  slot = std::move(pack);
  return slot.get();
}

CPack* CResources::GetMenuPack() { return LoadPack(menuPack, "menu.pack"); }
CPack* CResources::GetOthersPack() { return LoadPack(othersPack, "others.pack"); }
CPack* CResources::GetLgrPack() { return LoadPack(lgrPack, "lgr.pack"); }

CPack* CResources::GetGamePack() {
  // Returning early keeps the platform images from being rebuilt, which would destroy those
  // already handed out.
  if (gamePack) return gamePack.get();
  if (!LoadPack(gamePack, "game.pack")) return nullptr;
  BuildPlatformImages();
  return gamePack.get();
}

// Number 1 fills element 0 from Pl_01.img and m_Pl_01.img; a missing picture leaves null there.
void CResources::BuildPlatformImages() {
  char name[64];
  for (int n = 1; n <= RES_PLATFORMS; ++n) {
    std::snprintf(name, sizeof name, "GFX\\OBJECTS\\PLATFORMS\\Pl_%02d.img", n);
    platformImages[n - 1] = ImageFromPack(gamePack.get(), name);
    std::snprintf(name, sizeof name, "GFX\\OBJECTS\\PLATFORMS\\m_Pl_%02d.img", n);
    platformMasks[n - 1] = ImageFromPack(gamePack.get(), name);
  }
}

CImage* CResources::GetPlatformImage(int n) {
  if (n < 1 || n > RES_PLATFORMS) return nullptr;
  if (platformImages[n - 1] && gamePack) return platformImages[n - 1].get();
  // With the pack already loaded this builds nothing, so a picture missing from it stays null.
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
  // A picture that failed is tried again on each call, and its absence does not fail the pack.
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
  // The last background is refused, so this call leaves it loaded.
  if (n < 1 || n > RES_BACKGROUNDS - 1) return;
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
  ReleaseBossPackUsers(n);
  // Pointers to this pack end here; the next GetBossPack for n reads the file again.
  bossPacks[n - 1].reset();
}

// The registry builds nothing else from a boss pack than boss effect set n,
// which belongs to the effect-set getters; they release it here.
void CResources::ReleaseBossPackUsers(int n) {}
