// Effect definitions: the key-frame animations of one ".effects" text,
// their layers and the pictures each key frame names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memmain.h"

class CImage;
class CPack;
class CSprite;

constexpr int EFFECT_NAME_SIZE = 64;  // 63 characters and the NUL
constexpr int EFFECT_WORD_SIZE = 128;  // folder or file word: 127 characters and the NUL

enum : int32_t {
  EFFECT_LAYER_OBJECT = 1,
};

// Key frame kind whose mask is drawn as a colour fill, without a picture.
constexpr uint8_t EFFECT_KIND_FILL = 4;

struct SEffectKeyFrame {
  int32_t start = 0;   // ms from the start of the cycle
  int32_t length = 0;  // duration / frame count
  int32_t x = 0, y = 0;
  int32_t layer = 0;
  uint8_t kind = 0;
  uint8_t opacity = 0;
  uint8_t red = 0, green = 0, blue = 0;
  bool mirrored = false;
  bool flag = false;  // kept, never used by playback
  CImage* picture = nullptr;  // owned; pixels stay in the picture pack
  CImage* mask = nullptr;     // owned
};

// Base of layer data.
class CEffectItemData : public CMemMain {
public:
  explicit CEffectItemData(int32_t t) : type(t) {}
  virtual ~CEffectItemData() = default;
  CEffectItemData(const CEffectItemData&) = delete;
  CEffectItemData& operator=(const CEffectItemData&) = delete;

  int32_t type;
};

// An object layer: one sprite dressed from key frames spread over the cycle.
class CEIObjectData : public CEffectItemData {
public:
  // Both counts at least 1; frame starts and lengths are set here.
  CEIObjectData(int32_t frameCount, int32_t duration);
  ~CEIObjectData() override;

  // Positions and dresses the sprite for time t (ms since the cycle's start)
  // at the instance position (px, py). Constant time, no allocation.
  void ApplyFrame(CSprite& sprite, int32_t t, int32_t px, int32_t py) const;

  std::unique_ptr<SEffectKeyFrame[]> frames;  // frameCount entries
  int32_t frameCount;
  int32_t duration;
};

// One effect: what actors keep as an effect id.
class CEffectData : public CMemMain {
public:
  CEffectData() = default;
  ~CEffectData();
  CEffectData(const CEffectData&) = delete;
  CEffectData& operator=(const CEffectData&) = delete;

  // Sets the layer count; every layer starts absent.
  void SetLayerCount(int32_t count);

  CEffectItemData** layers = nullptr;  // layerCount entries, owned; null = absent layer
  int32_t layerCount = 0;
  int32_t frameCount = 1;
  int32_t duration = 1;
};

// All effects of one ".effects" text.
class CEffectSet : public CMemMain {
public:
  CEffectSet() = default;
  ~CEffectSet();
  CEffectSet(const CEffectSet&) = delete;
  CEffectSet& operator=(const CEffectSet&) = delete;

  // Builds the set from entry textIndex of textPack; pictures come from
  // picturePack. A missing entry leaves the set empty; malformed text keeps
  // the effects completed before the fault and logs one line naming the entry.
  void Load(CPack* picturePack, CPack* textPack, int textIndex);
  // The same over text already in memory; name is what error lines call it.
  void LoadText(CPack* picturePack, const char* text, size_t size, const char* name);
  void Clear();

  // Index of the first effect named exactly so, or -1 (logged).
  int FindIndex(const char* name) const;
  // The effect id, or null (logged).
  CEffectData* Find(const char* name) const;

  int GetCount() const { return count; }
  const char* GetName(int i) const { return names[i].chars; }
  CEffectData* GetEffect(int i) const { return effects[i].get(); }

private:
  struct SName {
    char chars[EFFECT_NAME_SIZE];
  };
  std::vector<std::unique_ptr<CEffectData>> effects;
  std::vector<SName> names;
  int32_t count = 0;
};

// The picture-name rule of effect files: the first "bmp", or failing that the
// first "BMP", is replaced together with everything after it by "img".
// out has EFFECT_WORD_SIZE bytes.
void EffectPictureFile(const char* file, char* out);
