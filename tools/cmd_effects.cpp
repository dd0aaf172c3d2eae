// effects list | check | render
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "effect_refs.h"
#include "effects_common.h"
#include "graphics/image.h"

namespace {

// Three commands work on one entry of a text pack and the picture pack it draws from: print its
// effects as a table, test its picture and mask references, or draw one effect at a given time.
// Each checks its argument count first and then fills an SLoadedEffects, which the rest of the
// command reads. List and check print what they found before they report a malformed entry, so the
// readable part still reaches the user.
constexpr const char* kListUsage = "effects list PICTURE_PACK TEXT_PACK ENTRY";
constexpr const char* kCheckUsage = "effects check PICTURE_PACK TEXT_PACK ENTRY";

}  // namespace

void RunEffectsList(SArgs& args) {
  ExpectCount(args, 3, kListUsage);
  SLoadedEffects loaded;
  LoadEffects(args.positional[0], args.positional[1], args.positional[2], loaded);
  for (int i = 0; i < loaded.set.GetCount(); ++i) {
    const CEffectData* e = loaded.set.GetEffect(i);
    std::printf("%d\t%s\t%d\t%d\t%d\n", i, loaded.set.GetName(i), e->frameCount, e->duration, e->layerCount);
  }
  RequireWellFormed(loaded, args.positional[2]);
}

void RunEffectsCheck(SArgs& args) {
  ExpectCount(args, 3, kCheckUsage);
  SLoadedEffects loaded;
  LoadEffects(args.positional[0], args.positional[1], args.positional[2], loaded);
  CPack& pictures = *loaded.picturePack;
  std::vector<SEffectRef> refs;
  std::string why;
  // Reads the references from the entry's text, not from the loaded set. The result is kept until
  // the end, so that the references gathered are still checked when the text is malformed.
  bool complete = CollectEffectRefs(reinterpret_cast<const char*>(loaded.textPack->GetFileData(loaded.textIndex)),
                                    loaded.textPack->GetFileSize(loaded.textIndex), refs, why);
  int problems = 0;
  // One reference can count twice, for example when its picture is not found and its mask does not
  // load, so problems may exceed refs.size().
  auto report = [&](const SEffectRef& r, const std::string& what) {
    std::printf("%s\tlayer %d\tframe %d\t%s\n", r.effectName.c_str(), r.layer, r.frame, what.c_str());
    ++problems;
  };
  for (const SEffectRef& r : refs) {
    // A colour-fill frame draws only its mask; every other frame its picture,
    // through its mask when there is one.
    int picture = pictures.FindFile(r.pictureName.c_str());
    int mask = pictures.FindFile(r.maskName.c_str());
    CImage probe, probeMask;
    // Stays false for fill frames and failed pictures, whose probe has no size worth comparing
    // with the mask.
    bool pictureOk = false;
    if (r.kind != EFFECT_KIND_FILL) {
      if (picture < 0)
        report(r, "picture " + r.pictureName + " not found");
      else if (!probe.LoadFromPack(&pictures, picture) || probe.format != IMG_FORMAT_RGB565)
        report(r, "picture " + r.pictureName + " is not a loadable colour picture");
      else
        pictureOk = true;
    }
    // A missing mask matters only to a fill frame, which has nothing else to draw.
    if (mask < 0) {
      if (r.kind == EFFECT_KIND_FILL) report(r, "mask " + r.maskName + " not found");
    } else if (!probeMask.LoadFromPack(&pictures, mask) || probeMask.format != IMG_FORMAT_ALPHA) {
      report(r, "mask " + r.maskName + " is not a loadable mask");
    } else if (pictureOk && (probeMask.width != probe.width || probeMask.height != probe.height)) {
      // The game draws only the part both cover: the rest of the art is lost.
      report(r, "mask " + r.maskName + " is " + std::to_string(probeMask.width) + "x" +
                    std::to_string(probeMask.height) + ", its picture " + std::to_string(probe.width) + "x" +
                    std::to_string(probe.height));
    }
  }
  if (!complete) Fail(args.positional[2] + " is malformed: " + why);
  if (problems) Fail(std::to_string(problems) + " picture reference(s) do not resolve");
  std::printf("%zu picture references, all resolve\n", refs.size());
}

void RunEffectsRender(SArgs& args) {
  const char* usage = "effects render PICTURE_PACK TEXT_PACK ENTRY EFFECT TIME OUT [--at X,Y] [--fill RGB565HEX]";
  int x, y;
  uint16_t fill;
  // Must come before the count, so that --at and --fill are not taken for positional arguments.
  TakeStageOptions(args, x, y, fill);
  ExpectCount(args, 6, usage);
  int time = ParseInt(args.positional[4], "TIME");
  // The cast to uint32_t below would turn -1 into 4294967295.
  if (time < 0) Fail("TIME must not be negative");
  SLoadedEffects loaded;
  LoadEffects(args.positional[0], args.positional[1], args.positional[2], loaded);
  CEffectData* effect = FindLoadedEffect(loaded, args.positional[3], args.positional[2]);
  CEffectStage stage(effect, x, y, fill);
  WriteScreenOutput(args.positional[5], stage.Frame(static_cast<uint32_t>(time)));
}
