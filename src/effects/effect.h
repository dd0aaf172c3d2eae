// Playing effects: one sprite per layer, re-dressed every frame from the key
// frames by the screen's game clock, looping until stopped.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/effect_set.h"
#include "graphics/screen.h"

// Base of layer instances: stepped by the screen while registered.
class CEffectItem : public CAbstractUpdateObject {
public:
  explicit CEffectItem(CScreen* screen) : CAbstractUpdateObject(screen, false) {}
  ~CEffectItem() override = default;
  void Update() override = 0;
  virtual void SetVisible(bool visible) = 0;

  int32_t x = 0, y = 0;
  uint32_t startTime = 0;
};

// Plays one object layer through its own sprite.
class CEIObject : public CEffectItem {
public:
  CEIObject(CScreen* screen, const CEIObjectData* data);
  ~CEIObject() override = default;

  void Update() override;
  // Shows the sprite and steps it exactly while visible.
  void SetVisible(bool visible) override;

  const CEIObjectData* data;
  CSprite sprite;
};

// One playing effect at a position.
class CEffect : public CMemMain {
public:
  CEffect() = default;
  ~CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  // A null effect gives an empty instance that accepts every call. A new
  // instance starts its cycle at the screen's current time.
  void Init(CScreen* screen, CEffectData* effect, int x, int y, bool visible);
  void SetPosition(int x, int y);
  void SetStartTime(uint32_t t);
  void SetVisible(bool visible);
  // Destroys the layer objects; the instance is empty afterwards.
  void Release();

  CEffectData* GetEffect() const { return effect; }
  bool IsVisible() const { return visible; }
  int GetX() const { return x; }
  int GetY() const { return y; }
  uint32_t GetStartTime() const { return startTime; }
  int GetObjectCount() const { return objectCount; }
  CEffectItem* GetObject(int i) const { return objects[i]; }

private:
  CScreen* screen = nullptr;
  CEffectData* effect = nullptr;
  CEffectItem** objects = nullptr;
  int32_t objectCount = 0;
  int32_t x = 0, y = 0;
  uint32_t startTime = 0;
  bool visible = false;
};

// A place that shows at most one effect and switches between effect ids;
// the same id leaves the running animation alone, another restarts now.
class CEffectSlot : public CMemMain {
public:
  CEffectSlot() = default;
  ~CEffectSlot() { Release(); }
  CEffectSlot(const CEffectSlot&) = delete;
  CEffectSlot& operator=(const CEffectSlot&) = delete;

  void Init(CScreen* screen, int x, int y, bool visible);
  void SetEffect(CEffectData* effect);
  void SetPosition(int x, int y);
  void SetStartTime(uint32_t t);
  void SetVisible(bool visible);
  void Release();

  CEffectData* GetEffect() const { return effect; }
  CEffect* GetInstance() const { return instance.get(); }

private:
  CScreen* screen = nullptr;
  int32_t x = 0, y = 0;
  uint32_t startTime = 0;
  bool visible = false;
  std::unique_ptr<CEffect> instance;
  CEffectData* effect = nullptr;
};
