// The small records the touch system hands between its parts: region keys, hit regions and their
// pooled descriptors, contacts, per-frame region events, engine pointer samples and the input
// result of UI-node handlers.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/containers/growable_array.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class UiNode;
class TouchLayer;
class TouchRegionEvent;

// A region key: type in the high 32 bits, id (as unsigned) in the low 32 bits.
class TouchKey {
 public:
  static int64_t Make(int32_t type, int32_t id);
  static int32_t GetType(int64_t key) { return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32); }
  static int32_t GetId(int64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
};

using TouchCallback = std::function<void(const rt::Ref<TouchRegionEvent>&)>;

class TouchRegionSpec : public rt::Object {
  RT_CLASS("vmf.TouchRegionSpec")

 public:
  static constexpr int32_t kPassThrough = 1;
  static constexpr int32_t kPriorityLow = 2;
  static constexpr int32_t kPriorityHigh = 4;
  static constexpr int32_t kPriorityTop = 8;
  static constexpr int32_t kCaptureBound = 1024;

  TouchRegionSpec() = default;
  // A deep copy outside the pool.
  explicit TouchRegionSpec(const TouchRegionSpec& other);

  // The first free pooled region descriptor, reset and taken; a new one when all are taken.
  static rt::Ref<TouchRegionSpec> Acquire();
  // Frees every pooled region descriptor whose hold count is below 1.
  static void ReleaseUnheld();
  static const rt::Ref<GrowableArray<rt::Ref<TouchRegionSpec>>>& get_Pool();

  static rt::Ref<TouchRegionSpec> Create(int32_t flags);
  static rt::Ref<TouchRegionSpec> CreateFor(const rt::Array<int32_t>& data);
  static rt::Ref<TouchRegionSpec> CreateForFlags(const rt::Array<int32_t>& data, int32_t flags);
  static rt::Ref<TouchRegionSpec> Create2(int32_t stepX, int32_t stepY) { return CreateSteps(stepX, stepY, 0); }
  static rt::Ref<TouchRegionSpec> CreateSteps(int32_t stepX, int32_t stepY, int32_t flags);
  static rt::Ref<TouchRegionSpec> Create6(int32_t x, int32_t y, int32_t w, int32_t h, int32_t columns, int32_t rows) {
    return CreateGrid(x, y, w, h, columns, rows, 0);
  }
  static rt::Ref<TouchRegionSpec> CreateGrid(int32_t x, int32_t y, int32_t w, int32_t h, int32_t columns,
                                             int32_t rows, int32_t flags);

  rt::Ref<TouchRegionSpec> SetFlags(int32_t flags);
  rt::Ref<TouchRegionSpec> SetMask(int32_t mask);
  rt::Ref<TouchRegionSpec> SetData(const rt::Array<int32_t>& data);
  rt::Ref<TouchRegionSpec> SetRect(int32_t a, int32_t b, int32_t c, int32_t d);
  rt::Ref<TouchRegionSpec> AddBits(int32_t bits);
  rt::Ref<TouchRegionSpec> SetValues(const rt::Array<int32_t>& values);
  rt::Ref<TouchRegionSpec> SetValue(int32_t v);
  rt::Ref<TouchRegionSpec> SetAltValues(const rt::Array<int32_t>& values);
  rt::Ref<TouchRegionSpec> SetAltValue(int32_t v);
  rt::Ref<TouchRegionSpec> SetExtra(TouchCallback callback);
  rt::Ref<TouchRegionSpec> ClearLinks();

  bool HasFlag(int32_t bits) const { return (static_cast<uint32_t>(Flags) & bits & ~static_cast<uint32_t>(Mask)) != 0; }
  // Clears everything but the value cell.
  void Reset();

  int32_t Flags = 0;
  int32_t Mask = 0;
  float StepX = 0, StepY = 0;
  rt::Array<int32_t> Grid;
  rt::Array<int32_t> Data;
  rt::Array<int32_t> Rect;
  int32_t ExtraBits = 0;
  rt::Array<int32_t> Values;
  rt::Array<int32_t> AltValues;
  rt::Array<int32_t> ValueCell = rt::Array<int32_t>(1);
  uint8_t InUse = 0;
  int32_t HoldCount = 0;
  TouchCallback Callback;

 private:
  rt::Ref<TouchRegionSpec> Self() { return std::static_pointer_cast<TouchRegionSpec>(shared_from_this()); }
};

class TouchRegion : public rt::Object {
  RT_CLASS("vmf.TouchRegion")

 public:
  static constexpr int32_t kAnchorUnset = 2147483647;

  TouchRegion() = default;
  // Copies all but the region descriptor, which becomes a deep copy outside the pool; the copy is in use.
  explicit TouchRegion(const TouchRegion& other);

  void Reset();
  rt::Ref<TouchRegion> SetPair(int32_t x, int32_t y);
  rt::Ref<TouchRegion> SetTriple(int32_t x, int32_t y, int32_t extra);
  int64_t get_Key() const { return TouchKey::Make(Type, Id); }
  bool HasFlag(int32_t bits) const { return Spec && Spec->HasFlag(bits); }
  // Dispatch order, highest first: flag 8, flag 4, ordinary, flag 2, held.
  int32_t GetPriority() const;
  bool Contains(int32_t x, int32_t y) const {
    return X <= x && x - X < Width && Y <= y && y - Y < Height;
  }

  TouchLayer* Owner = nullptr;  // non-owning: the layer owns its regions
  int32_t Type = -1;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t Id = 0;
  rt::Ref<TouchRegionSpec> Spec;
  int32_t AnchorX = kAnchorUnset, AnchorY = kAnchorUnset, AnchorExtra = 0;
  uint8_t InUse = 0;
  int32_t HoldCount = 0;
  UiNode* Node = nullptr;  // the node being drawn when registered; non-owning
};

// A region under or pressed by the pointer.
class TouchContact : public rt::Object {
  RT_CLASS("vmf.TouchContact")

 public:
  void Set(int64_t key, const rt::Ref<TouchRegion>& region, float x, float y);

  int64_t Key = 0;
  int32_t Type = 0, Id = 0;
  float X = 0, Y = 0;
  float StepX = 0, StepY = 0;
  rt::Ref<TouchRegion> Region;
};

class TouchRegionEvent : public rt::Object {
  RT_CLASS("vmf.TouchRegionEvent")

 public:
  TouchRegionEvent() = default;
  TouchRegionEvent(int32_t type, const rt::Ref<TouchRegion>& region) : Type(type), Region(region) {}

  void Reset();
  // Types 0, 2, 4, 7, 8 and 9: the pointer is on the region in this frame.
  static bool IsPresenceType(int32_t type) { return type >= 0 && type <= 9 && ((917 >> type) & 1) != 0; }
  bool IsPresence() const { return IsPresenceType(Type); }
  rt::String ToString() const override;

  int32_t Type = 0;
  int32_t X = 0, Y = 0;
  int32_t DX = 0, DY = 0;
  float VX = 0, VY = 0;
  int32_t Value = 0;
  rt::Array<int32_t> StartPoints, CurrentPoints;
  rt::Ref<TouchRegion> Region;
};

// The record a region's callback receives.
using TouchPoint = TouchRegionEvent;

// One engine pointer sample.
class TouchEvent : public rt::Object {
  RT_CLASS("vmf.TouchEvent")

 public:
  TouchEvent(int32_t action, rt::Array<int32_t> ids, rt::Array<float> positions, rt::Array<float> extras,
             bool isMouse)
      : Action(action), Ids(std::move(ids)), Positions(std::move(positions)), Extras(std::move(extras)),
        IsMouse(isMouse ? 1 : 0) {}

  int32_t get_Action() const { return Action; }
  float get_X() const { return Positions[0]; }
  float get_Y() const { return Positions[1]; }
  float get_DeltaX() const { return GetDeltaX(0); }
  float get_DeltaY() const { return GetDeltaY(0); }
  float get_DeltaTime() const { return GetDeltaTime(0); }
  float GetX(int32_t i) const { return Positions[2 * i]; }
  float GetY(int32_t i) const { return Positions[2 * i + 1]; }
  float GetDeltaX(int32_t i) const { return Extras.IsNull() ? 0.0f : Extras[3 * i]; }
  float GetDeltaY(int32_t i) const { return Extras.IsNull() ? 0.0f : Extras[3 * i + 1]; }
  float GetDeltaTime(int32_t i) const { return Extras.IsNull() ? 0.0f : Extras[3 * i + 2]; }
  int32_t GetId(int32_t i) const { return Ids[i]; }
  bool get_IsMouse() const { return IsMouse != 0; }
  int32_t get_Count() const { return Ids.Length(); }

  const int32_t Action;
  const rt::Array<int32_t> Ids;
  const rt::Array<float> Positions;
  const rt::Array<float> Extras;
  const uint8_t IsMouse;
};

// What a UI-node input handler answers; {0, 0} is not handled.
struct InputResult {
  int32_t Value = 0;
  uint8_t Flag = 0;

  InputResult() = default;
  explicit InputResult(int32_t value) : Value(value), Flag(1) {}
  explicit InputResult(uint8_t flag) : Flag(flag) {}
  static InputResult FromValue(int32_t v) { return InputResult(v); }
  static InputResult FromFlag(uint8_t f) { return InputResult(f); }
  bool IsFlagSet() const { return Flag != 0; }
  bool IsFlagClear() const { return Flag == 0; }
  void Touch() const {}
  rt::String ToString() const;
};

}  // namespace vmf
