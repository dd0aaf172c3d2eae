// Loading an effect set from packs on disk and playing one effect on a
// headless screen, shared by effects render and effects play.
#pragma once

#include <memory>
#include <string>

#include "effects/effect.h"
#include "effects/effect_set.h"
#include "graphics/screen.h"
#include "platform/headless/headless_platform.h"
#include "resources/pack.h"
#include "tool_common.h"

// PICTURE_PACK TEXT_PACK ENTRY: the same path loads one pack for both.
struct SLoadedEffects {
  std::unique_ptr<CPack> picturePack;
  std::unique_ptr<CPack> textPackStorage;
  CPack* textPack = nullptr;
  int textIndex = -1;
  CEffectSet set;
};
void LoadEffects(const std::string& picturePath, const std::string& textPath, const std::string& entry,
                 SLoadedEffects& out);
// Fails ("ENTRY is malformed: why") when the text does not read whole, as
// effects check reports it; list and sheet show what was read first.
void RequireWellFormed(const SLoadedEffects& loaded, const std::string& entry);
// The first effect of that name (byte for byte), or a ToolError naming the entry.
CEffectData* FindLoadedEffect(const SLoadedEffects& loaded, const std::string& name, const std::string& entry);

// A screen on a headless platform whose clock the caller sets; the effect
// starts at time 0 at (x, y). Installs the platform while it lives.
class CEffectStage {
public:
  CEffectStage(CEffectData* effect, int x, int y, uint16_t fill);
  ~CEffectStage();
  CEffectStage(const CEffectStage&) = delete;
  CEffectStage& operator=(const CEffectStage&) = delete;

  // The frame at `ms` on the effect's clock, over a freshly filled back buffer.
  const CImage& Frame(uint32_t ms);

private:
  CHeadlessPlatform platform_;
  std::unique_ptr<CScreen> screen_;
  CEffect effect_;
  uint16_t fill_;
};

// "--at X,Y" (default 320,240) and "--fill RGB565HEX" (default FFFF).
void TakeStageOptions(SArgs& args, int& x, int& y, uint16_t& fill);
