// Every name the program asks the open data set for, read from the program's
// own tables (asset_names.h and the registry's name formats), is in the set
// the fx target built: packs, effect sets with each of their effect names,
// the pictures their effects reference, and the fixed pictures of the HUD,
// the captions, the hint window and the menus. Every missing name is
// reported, family by family.
#include <gtest/gtest.h>

#ifdef ZANDREL_GEN_FONTS_PATH

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "effects/effect_set.h"
#include "game/asset_names.h"
#include "graphics/image.h"
#include "graphics/image_writer.h"
#include "resources/pack.h"
#include "tools/tool_runner.h"

namespace {

const std::string kFx = std::string(ZANDREL_BUILD_DATA_DIR) + "/FX/";

std::string Format(const char* format, int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

class CBuiltSet {
public:
  CPack* Pack(const std::string& file) {
    auto it = packs_.find(file);
    if (it != packs_.end()) return it->second.get();
    auto pack = std::make_unique<CPack>();
    CLogCapture quiet;
    if (!pack->Load((kFx + file).c_str())) pack.reset();
    return (packs_[file] = std::move(pack)).get();
  }

private:
  std::map<std::string, std::unique_ptr<CPack>> packs_;
};

// What is missing, by family.
class CMissing {
public:
  void Add(const std::string& family, const std::string& what) { missing_[family].push_back(what); }
  void Picture(CBuiltSet& set, const std::string& family, const std::string& pack, const std::string& name,
               uint32_t format) {
    CPack* p = set.Pack(pack);
    if (!p) return Add(family, pack + " (the pack itself)");
    CImage image;
    CLogCapture quiet;
    if (!image.LoadFromPack(p, name.c_str()) || image.format != format) Add(family, pack + ": " + name);
  }
  void Entry(CBuiltSet& set, const std::string& family, const std::string& pack, const std::string& name) {
    CPack* p = set.Pack(pack);
    if (!p) return Add(family, pack + " (the pack itself)");
    if (p->FindFile(name.c_str()) < 0) Add(family, pack + ": " + name);
  }
  // The set's text in others.pack, each name of the program's list in it,
  // and every picture reference resolving in its picture pack.
  void EffectSet(CBuiltSet& set, const std::string& family, const std::string& entry, const std::string& picturePack,
                 const SNameList& names) {
    CPack* others = set.Pack("others.pack");
    CPack* pictures = set.Pack(picturePack);
    if (!others) return Add(family, "others.pack (the pack itself)");
    if (!pictures) return Add(family, picturePack + " (the pack itself)");
    int index = others->FindFile(entry.c_str());
    if (index < 0) {
      Add(family, "others.pack: " + entry);
      for (size_t i = 0; i < names.count; ++i) Add(family, entry + ": effect " + names.names[i]);
      return;
    }
    CEffectSet effects;
    CLogCapture quiet;
    effects.Load(pictures, others, index);
    std::set<std::string> present;
    for (int i = 0; i < effects.GetCount(); ++i) present.insert(effects.GetName(i));
    for (size_t i = 0; i < names.count; ++i)
      if (!present.count(names.names[i])) Add(family, entry + ": effect " + names.names[i]);
    SRunResult check = RunTool({"effects", "check", kFx + picturePack, kFx + "others.pack", entry});
    if (check.code != 0) Add(family, entry + ": unresolved pictures:\n" + check.out + check.err);
  }

  // Fails once per family that misses a name, listing every one it misses.
  void Report(const std::vector<std::string>& families) const {
    for (const std::string& family : families) {
      auto it = missing_.find(family);
      if (it == missing_.end()) continue;
      std::string list;
      for (const std::string& name : it->second) list += "\n  " + name;
      ADD_FAILURE() << "the family \"" << family << "\" misses " << it->second.size() << " names:" << list;
    }
  }

private:
  std::map<std::string, std::vector<std::string>> missing_;
};

TEST(DataNames, EveryNameTheProgramAsksForIsInTheBuiltSet) {
  CBuiltSet set;
  CMissing missing;
  std::vector<std::string> families;
  auto family = [&](const std::string& name) {
    families.push_back(name);
    return name;
  };

  // The packs the registry loads.
  std::string f = family("packs");
  for (const char* pack : {"game.pack", "menu.pack", "others.pack", "lgr.pack"})
    if (!set.Pack(pack)) missing.Add(f, pack);
  for (int n = 1; n <= 6; ++n)
    if (!set.Pack(Format("bg%d.pack", n))) missing.Add(f, Format("bg%d.pack", n));
  f = family("boss packs");
  for (int n = 1; n <= 5; ++n)
    if (!set.Pack(Format("boss%d.pack", n))) missing.Add(f, Format("boss%d.pack", n));

  // The effect sets and their names.
  missing.EffectSet(set, family("hero"), "EFFECTS\\hero.effects", "game.pack", kHeroEffectNames);
  // The hero test set is loaded but not asked for by name.
  missing.EffectSet(set, family("hero test"), "EFFECTS\\hero_test.effects", "game.pack", {nullptr, 0});
  missing.EffectSet(set, family("monsters"), "EFFECTS\\monsters.effects", "game.pack", kMonstersEffectNames);
  missing.EffectSet(set, family("bonuses"), "EFFECTS\\bonuses.effects", "game.pack", kBonusesEffectNames);
  missing.EffectSet(set, family("bombs"), "EFFECTS\\bombs.effects", "game.pack", kBombsEffectNames);
  missing.EffectSet(set, family("bossAll"), "EFFECTS\\bossAll.effects", "game.pack", kBossAllEffectNames);
  missing.EffectSet(set, family("scores"), "EFFECTS\\scores.effects", "game.pack", kScoresEffectNames);
  for (int boss = 1; boss <= 5; ++boss)
    missing.EffectSet(set, family(Format("boss %d", boss)), Format("EFFECTS\\boss_%02d.effects", boss),
                      Format("boss%d.pack", boss), BossEffectNames(boss));

  // Platform tiles and backgrounds, by the registry's formats.
  f = family("tiles");
  for (int t = 1; t <= 59; ++t) {
    std::string name = Format(kPlatformFormat, t);
    missing.Picture(set, f, "game.pack", name, IMG_FORMAT_RGB565);
    missing.Picture(set, f, "game.pack", MaskNameFor(name), IMG_FORMAT_ALPHA);
  }
  f = family("backgrounds");
  for (int n = 1; n <= 6; ++n) missing.Picture(set, f, Format("bg%d.pack", n), Format(kBackgroundFormat, n), IMG_FORMAT_RGB565);

  // The HUD, the caption's digit places and digits, the hint window.
  f = family("interface");
  for (int i = 0; i < 6; ++i) {
    uint32_t format = i % 2 ? IMG_FORMAT_ALPHA : IMG_FORMAT_RGB565;
    missing.Picture(set, f, "game.pack", kHudImageNames[i], format);
    missing.Picture(set, f, "menu.pack", kHintImageNames[i], format);
    missing.Picture(set, f, "game.pack", kCaptionImageNames[i], i < 3 ? IMG_FORMAT_RGB565 : IMG_FORMAT_ALPHA);
  }
  for (int i = 0; i < 20; ++i)
    missing.Picture(set, f, "menu.pack", kCaptionDigitNames[i], i < 10 ? IMG_FORMAT_RGB565 : IMG_FORMAT_ALPHA);
  for (const SMenuPicture& pic : kMenuPictures) {
    std::string pack = std::string(pic.picture).rfind("GFX\\LGR\\", 0) == 0 ? "lgr.pack" : "menu.pack";
    missing.Picture(set, f, pack, pic.picture, IMG_FORMAT_RGB565);
    if (pic.mask) missing.Picture(set, f, pack, pic.mask, IMG_FORMAT_ALPHA);
  }

  // The campaign's level files (ordinary 1-100, bonus 101-120, boss 121-125)
  // and a thumbnail for every ordinary level that exists.
  f = family("levels");
  for (int n = 1; n <= 125; ++n) missing.Entry(set, f, "others.pack", Format(kLevelFileFormat, n));
  f = family("thumbnails");
  CPack* others = set.Pack("others.pack");
  for (int n = 1; n <= 100 && others; ++n)
    if (others->FindFile(Format(kLevelFileFormat, n).c_str()) >= 0)
      missing.Picture(set, f, "menu.pack", Format(kThumbnailFormat, n), IMG_FORMAT_RGB565);

  missing.Report(families);
}

// A thumbnail never outlives its level: the generator draws one for each
// level file and for nothing else.
TEST(DataNames, ThumbnailsAreExactlyTheLevelsThatExist) {
  CPack menu, others;
  ASSERT_TRUE(menu.Load((kFx + "menu.pack").c_str()));
  ASSERT_TRUE(others.Load((kFx + "others.pack").c_str()));
  for (int n = 1; n <= 100; ++n)
    EXPECT_EQ(menu.FindFile(Format(kThumbnailFormat, n).c_str()) >= 0,
              others.FindFile(Format(kLevelFileFormat, n).c_str()) >= 0)
        << n;
}

}  // namespace

#endif  // ZANDREL_GEN_FONTS_PATH
