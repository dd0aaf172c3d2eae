#include "effects/effect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// ---------------------------------------------------------------- key frames

namespace {
// Offsets from a damaged effect file may sit near the ends of the 32-bit
// range; the sum with the instance position saturates instead of wrapping.
int32_t Place(int64_t offset, int32_t position) {
  // The sum is made in 64 bits and then clamped: offset 2147483640 at position 100 gives
  // 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(offset + position, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
}  // namespace

void CEIObjectData::ApplyFrame(CSprite& sprite, int32_t t, int32_t px, int32_t py) const {
  const int32_t tc = (t < 0 ? 0 : t) % duration;
  const SEffectKeyFrame* f0 = &frames[0];
  if (frameCount > 1) {
    const int32_t k = static_cast<int32_t>(int64_t{frameCount} * tc / duration);
    f0 = &frames[k % frameCount];
    const SEffectKeyFrame& f1 = frames[(k + 1) % frameCount];
    if (f0->length > 0) {
      const int64_t len = f0->length;
      // Frame starts are rounded down and the lengths too, so where the frame
      // count does not divide the duration the last millisecond of a frame can
      // lie one step past its length: hold it at the next key frame instead of
      // gliding beyond it (an opacity would wrap and flash).
      const int64_t dt = std::min<int64_t>(tc - f0->start, len);
      // Integer division truncates toward zero, as the artwork was timed with.
      auto mix = [&](int64_t a, int64_t b) { return a + (b - a) * dt / len; };
      sprite.SetAll(Place(mix(f0->x, f1.x), px), Place(mix(f0->y, f1.y), py),
                    f0->layer, static_cast<uint8_t>(mix(f0->opacity, f1.opacity)),
                    static_cast<uint8_t>(mix(f0->red, f1.red)), static_cast<uint8_t>(mix(f0->green, f1.green)),
                    static_cast<uint8_t>(mix(f0->blue, f1.blue)), f0->mirrored, f0->picture, f0->mask);
      return;
    }
  }
  sprite.SetAll(Place(f0->x, px), Place(f0->y, py), f0->layer, f0->opacity, f0->red, f0->green, f0->blue, f0->mirrored,
                f0->picture, f0->mask);
}

// ---------------------------------------------------------------- layer objects

CEIObject::CEIObject(CScreen* screen, const CEIObjectData* d)
    : CEffectItem(screen), data(d), sprite(screen, 0, 0, 0, nullptr, nullptr, false) {}

void CEIObject::Update() {
  // Unsigned subtraction stays correct when the 32-bit clock wraps. A start time slightly in the
  // future comes out negative, which ApplyFrame treats as 0.
  const int32_t t = static_cast<int32_t>(screen_->GetTime() - startTime);
  data->ApplyFrame(sprite, t, x, y);
}

void CEIObject::SetVisible(bool v) {
  sprite.SetVisible(v);
  SetRegistered(v);
}

// ---------------------------------------------------------------- effect

CEffect::~CEffect() { Release(); }

void CEffect::Release() {
  // Entries are null for layers that are not object layers; deleting null does nothing.
  for (int32_t i = 0; i < objectCount; ++i) delete objects[i];
  delete[] objects;
  objects = nullptr;
  objectCount = 0;
}

void CEffect::Init(CScreen* s, CEffectData* e, int px, int py, bool v) {
  Release();
  screen = s;
  effect = e;
  // These resets match the state of freshly built layers. The setters return early on an unchanged
  // value, so the two must agree, or a layer could miss its first position, time or visibility.
  x = y = 0;
  startTime = 0;
  visible = false;
  if (!effect) return;
  objectCount = effect->layerCount;
  objects = objectCount > 0 ? new CEffectItem*[objectCount]() : nullptr;
  for (int32_t i = 0; i < objectCount; ++i) {
    CEffectItemData* layer = effect->layers[i];
    if (layer && layer->type == EFFECT_LAYER_OBJECT)
      objects[i] = new CEIObject(screen, static_cast<CEIObjectData*>(layer));
  }
  SetVisible(v);
  SetPosition(px, py);
  SetStartTime(screen ? screen->GetTime() : 0);
}

void CEffect::SetPosition(int px, int py) {
  if (px == x && py == y) return;
  x = px;
  y = py;
  for (int32_t i = 0; i < objectCount; ++i) {
    if (!objects[i]) continue;
    objects[i]->x = px;
    objects[i]->y = py;
  }
}

void CEffect::SetStartTime(uint32_t t) {
  if (t == startTime) return;
  startTime = t;
  for (int32_t i = 0; i < objectCount; ++i)
    if (objects[i]) objects[i]->startTime = t;
}

void CEffect::SetVisible(bool v) {
  if (v == visible) return;
  visible = v;
  for (int32_t i = 0; i < objectCount; ++i)
    if (objects[i]) objects[i]->SetVisible(v);
}

// ---------------------------------------------------------------- slot

void CEffectSlot::Init(CScreen* s, int px, int py, bool v) {
  Release();
  screen = s;
  x = px;
  y = py;
  visible = v;
  startTime = screen ? screen->GetTime() : 0;
}

void CEffectSlot::SetEffect(CEffectData* e) {
  if (e == effect) return;
  effect = e;
  instance.reset();
  if (!effect) return;
  instance = std::make_unique<CEffect>();
  instance->Init(screen, effect, x, y, visible);
}

void CEffectSlot::SetPosition(int px, int py) {
  // Stored even while the slot is empty, so the next SetEffect starts in the right place.
  x = px;
  y = py;
  if (instance) instance->SetPosition(px, py);
}

void CEffectSlot::SetStartTime(uint32_t t) {
  startTime = t;
  if (instance) instance->SetStartTime(t);
}

void CEffectSlot::SetVisible(bool v) {
  visible = v;
  if (instance) instance->SetVisible(v);
}

void CEffectSlot::Release() {
  instance.reset();
  // A later SetEffect of the same id must show it again.
  effect = nullptr;
}
