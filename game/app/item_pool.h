// Short-lived touch feedback: pictures that swell and fade for 400 ms where the player touched (a
// button piece, a popup button flash, a map object, a placed building). Items are recycled: an
// expired item stays in the pool and the next spawn reuses the first inactive one in creation
// order. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/containers/growable_array.h"
#include "framework/input/touch_layer.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {
class DrawContext;
class PixelImage;
}  // namespace vmf

namespace game {

class PoolItem : public rt::Object {
  RT_CLASS("game.PoolItem")

 public:
  // Types of item.
  static constexpr int32_t kButtonPiece = 0, kPopupFlash = 1, kMapObject = 2, kBuilding = 3;
  // Life in milliseconds and the step length of the fade.
  static constexpr int32_t kLifeMillis = 400, kStepMillis = 50;

  void Init(const rt::Ref<vmf::TouchLayer>& owner, int32_t type, const rt::Ref<vmf::TouchRegion>& keySource,
            const rt::Ref<rt::Object>& data, float x, float y);
  void InitPlain(const rt::Ref<vmf::TouchLayer>& owner, int32_t type, const rt::Ref<vmf::TouchRegion>& keySource,
                 float x, float y) {
    Init(owner, type, keySource, nullptr, x, y);
  }
  // Ages the item by the time since its last update; true once it has expired.
  bool Update();
  void Paint(const rt::Ref<vmf::DrawContext>& g);
  // The fade step of now: 0 to 7 while the item lives, 8 or more on a late frame.
  int32_t GetStep() const;

  // Held weakly: a layer keeps its pool, and the pool must not keep the layer.
  rt::WeakRef<vmf::TouchLayer> Owner;
  rt::Ref<vmf::TouchLayer> GetOwner() const { return Owner.Lock(); }
  float X = 0, Y = 0;
  float VelocityX = 0, VelocityY = 0;
  float AccelerationX = 0, AccelerationY = 0;
  int64_t StartTime = 0;
  int64_t Key = 0;
  int32_t Type = 0;
  // Type 0: a PieceData; types 2 and 3: an IntData; none for type 1.
  rt::Ref<rt::Object> Data;
  int64_t LastUpdate = 0;
};

// Type 0's data: the image and {display width, display height, source x, y, width, height}.
class PieceData : public rt::Object {
  RT_CLASS("game.PieceData")

 public:
  rt::Ref<vmf::PixelImage> Image;
  float Rect[6] = {0, 0, 0, 0, 0, 0};
};

// Types 2 and 3's data: an int array (the third value a map sprite index or a building kind; a
// building's optional fourth value 1 draws it flipped).
class IntData : public rt::Object {
  RT_CLASS("game.IntData")

 public:
  explicit IntData(rt::Array<int32_t> values) : Values(std::move(values)) {}
  rt::Array<int32_t> Values;
};

class ItemPool : public rt::Object {
  RT_CLASS("game.ItemPool")

 public:
  static rt::Ref<ItemPool> Instance();
  // Drops the pool so the next Instance makes a new one (tests).
  static void ResetForTests();

  rt::Ref<PoolItem> Spawn(const rt::Ref<vmf::TouchLayer>& owner, int32_t type,
                          const rt::Ref<vmf::TouchRegion>& keySource, const rt::Ref<rt::Object>& data, float x,
                          float y);
  rt::Ref<PoolItem> SpawnPlain(const rt::Ref<vmf::TouchLayer>& owner, int32_t type,
                               const rt::Ref<vmf::TouchRegion>& keySource, float x, float y) {
    return Spawn(owner, type, keySource, nullptr, x, y);
  }
  // Paints every active item in list order; one item's failure is logged and the rest still paint.
  void PaintAll(const rt::Ref<vmf::DrawContext>& g);
  // Ages every active item, last to first, and removes the expired ones.
  void RemoveExpired();
  void Clear();
  void Activate(const rt::Ref<PoolItem>& item);
  void RemoveAt(int32_t index);
  void Remove(const rt::Ref<PoolItem>& item);
  void RemoveType(int32_t type);
  void RemoveOwnerKey(const rt::Ref<vmf::TouchLayer>& owner, int64_t key);
  // Compares the type half of each item's key.
  void RemoveOwnerKeyType(const rt::Ref<vmf::TouchLayer>& owner, int32_t keyType);
  // Removes the items the layer owns (a layer whose size changed, a game screen that starts).
  static void RemoveOwner(const rt::Ref<vmf::TouchLayer>& owner);
  void RemoveOwnerItems(const rt::Ref<vmf::TouchLayer>& owner);
  bool Contains(const rt::Ref<PoolItem>& item) const;

  rt::Ref<vmf::GrowableArray<rt::Ref<PoolItem>>> Active = rt::New<vmf::GrowableArray<rt::Ref<PoolItem>>>();
  rt::Ref<vmf::GrowableArray<rt::Ref<PoolItem>>> All = rt::New<vmf::GrowableArray<rt::Ref<PoolItem>>>();
};

}  // namespace game
