// Every name the program asks the data set for: the effects of each effect
// set and the fixed pictures of the HUD, the hint window and the menus. The
// code looks them up from here, and the data tests check the built set
// against the same tables.
#pragma once

#include <cstddef>

struct SNameList {
  const char* const* names;
  size_t count;
};

// Effect sets by their text entry in others.pack (the boss sets are
// "EFFECTS\boss_01.effects" to "EFFECTS\boss_05.effects").
extern const SNameList kHeroEffectNames;
extern const SNameList kMonstersEffectNames;
extern const SNameList kBonusesEffectNames;
extern const SNameList kBombsEffectNames;
extern const SNameList kBossAllEffectNames;
extern const SNameList kScoresEffectNames;
// boss 1 to 5.
SNameList BossEffectNames(int boss);

// The HUD panels (game.pack): picture, mask for level, score, lives.
extern const char* const kHudImageNames[6];
// The hint window pieces (menu.pack): bottom, bottom mask, middle, middle
// mask, top, top mask.
extern const char* const kHintImageNames[6];
// The digit places of the intro caption (game.pack): z1..z3, then m_z1..m_z3.
extern const char* const kCaptionImageNames[6];
// The digits 0..9 of the blue 28 font (menu.pack), then their masks.
extern const char* const kCaptionDigitNames[20];

// The menu's pictures (menu.pack unless the name starts "GFX\LGR\": lgr.pack).
struct SMenuPicture {
  const char* picture;
  const char* mask;  // null: drawn without a mask
};
enum EMenuPicture : int {
  MENU_PIC_HERO,
  MENU_PIC_BOTTOM_BAR,
  MENU_PIC_RIGHT_TOP,
  MENU_PIC_RIGHT_BOTTOM,
  MENU_PIC_CAPTION_BAR,
  MENU_PIC_BUTTON_1,
  MENU_PIC_BUTTON_2,
  MENU_PIC_BUTTON_3,
  MENU_PIC_LOGO_VRM,
  MENU_PIC_LOGO_QX,
  MENU_PIC_THUMBNAIL_FRAME,
  MENU_PIC_ARROW_LEFT,
  MENU_PIC_ARROW_LEFT_PRESSED,
  MENU_PIC_ARROW_RIGHT,
  MENU_PIC_ARROW_RIGHT_PRESSED,
  MENU_PIC_FLAG_ON,
  MENU_PIC_FLAG_OFF,
  // Panels of the level-complete and high-score forms, the exit question's picture.
  MENU_PIC_TALLY_PANEL,
  MENU_PIC_SCORES_PANEL,
  MENU_PIC_EXIT_PICTURE,
  MENU_PIC_COUNT
};
extern const SMenuPicture kMenuPictures[MENU_PIC_COUNT];
// "GFX\INTERFACE\LEVEL_IMAGES\level%03d.img", 1 to 100.
constexpr const char* kThumbnailFormat = "GFX\\INTERFACE\\LEVEL_IMAGES\\level%03d.img";
// Platform tiles and backgrounds (the registry's formats).
constexpr const char* kPlatformFormat = "GFX\\OBJECTS\\PLATFORMS\\Pl_%02d.img";
constexpr const char* kBackgroundFormat = "GFX\\BACKGROUNDS\\Background_%02d.img";
// "LEVELS\level%03d.qxlscr10" in others.pack.
constexpr const char* kLevelFileFormat = "LEVELS\\level%03d.qxlscr10";

// The effect whose first key frame pictures a level cell's content, by the
// cell's value: the items layer (1 to 5 bombs in bombs.effects, 6 to 15
// bonuses in bonuses.effects) and the starts layer (1 the hero in
// hero.effects, 2 to 8 the monsters in monsters.effects). Entry 0 is null.
// The level editor and the Tiled export draw their icons from them.
extern const char* const kItemIconEffects[16];
extern const char* const kStartIconEffects[9];
