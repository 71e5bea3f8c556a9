/*
 * Builds the descriptors that say how a touch region behaves, and handles the state of regions,
 * contacts and region events. The Create functions take a spec from one shared pool through
 * Acquire, and the setters return the same spec so that calls can be chained. ReleaseUnheld later
 * marks specs without a hold as free, so whoever keeps one beyond that call needs HoldCount at 1
 * or more. Copying a region gives the copy its own spec outside the pool, which reuse of the
 * original cannot change.
 */
#include "framework/input/touch_region.h"

#include <string>

#include "framework/app/packed_pair.h"

namespace vmf {

namespace {
// A null array stays null, so a copied spec still tells an unset field from an empty one.
rt::Array<int32_t> CopyOf(const rt::Array<int32_t>& a) { return a.IsNull() ? a : a.Clone(); }

// Indexed by the event's Type, so the order is fixed. The null entries hold places 11 and 12,
// which ToString prints as numbers, and keep "over" at 13.
const char* const kEventNames[] = {"press",   "release", "enter", "leave", "move",  "click", "press end",
                                   "drag",    "step",    "cell",  "cancel", nullptr, nullptr, "over"};
}  // namespace

// Joins both numbers into one 64-bit key; TouchContact::Set takes it apart again with GetType and
// GetId.
int64_t TouchKey::Make(int32_t type, int32_t id) { return PackedPair::Pack32(type, id); }

// ---- TouchRegionSpec

const rt::Ref<GrowableArray<rt::Ref<TouchRegionSpec>>>& TouchRegionSpec::get_Pool() {
  // Made on the first call and kept for the rest of the run; later calls return the same pool.
  static const rt::Ref<GrowableArray<rt::Ref<TouchRegionSpec>>> pool =
      rt::New<GrowableArray<rt::Ref<TouchRegionSpec>>>(0, 2);
  return pool;
}

// Arrays are cloned, so later writes to the source's arrays do not reach the copy. HoldCount is
// not carried over: holds belong to the original. The copy is marked in use although it is not in
// the pool, so neither Acquire nor ReleaseUnheld meets it.
TouchRegionSpec::TouchRegionSpec(const TouchRegionSpec& other)
    : rt::Object(),
      Flags(other.Flags),
      Mask(other.Mask),
      StepX(other.StepX),
      StepY(other.StepY),
      Grid(CopyOf(other.Grid)),
      Data(CopyOf(other.Data)),
      Rect(CopyOf(other.Rect)),
      ExtraBits(other.ExtraBits),
      Values(CopyOf(other.Values)),
      AltValues(CopyOf(other.AltValues)),
      InUse(1),
      Callback(other.Callback) {}

rt::Ref<TouchRegionSpec> TouchRegionSpec::Acquire() {
  const auto& pool = get_Pool();
  for (int32_t i = 0; i < pool->Count(); ++i) {
    const auto& s = pool->ElementAt(i);
    if (s->InUse == 0) {
      // Clears what the last user left behind. It has to come before InUse is set, because Reset
      // puts InUse back to 0.
      s->Reset();
      s->InUse = 1;
      return s;
    }
  }
  // Reached only when every pooled spec is in use; the pool then grows by one, and the new spec
  // stays in it for later reuse.
  auto s = rt::New<TouchRegionSpec>();
  pool->Add(s);
  s->InUse = 1;
  return s;
}

void TouchRegionSpec::ReleaseUnheld() {
  const auto& pool = get_Pool();
  for (int32_t i = 0; i < pool->Count(); ++i) {
    const auto& s = pool->ElementAt(i);
    // Only the mark changes. The old values and the callback stay in place until Acquire hands the
    // spec out again and resets it.
    if (s->HoldCount < 1) s->InUse = 0;
  }
}

void TouchRegionSpec::Reset() {
  Flags = Mask = 0;
  StepX = StepY = 0;
  Grid = Data = Rect = Values = AltValues = nullptr;
  ExtraBits = 0;
  InUse = 0;
  HoldCount = 0;
  Callback = nullptr;
}

rt::Ref<TouchRegionSpec> TouchRegionSpec::Create(int32_t flags) { return Acquire()->SetFlags(flags); }
rt::Ref<TouchRegionSpec> TouchRegionSpec::CreateFor(const rt::Array<int32_t>& data) { return Acquire()->SetData(data); }
rt::Ref<TouchRegionSpec> TouchRegionSpec::CreateForFlags(const rt::Array<int32_t>& data, int32_t flags) {
  return Acquire()->SetData(data)->SetFlags(flags);
}

rt::Ref<TouchRegionSpec> TouchRegionSpec::CreateSteps(int32_t stepX, int32_t stepY, int32_t flags) {
  auto s = Acquire();
  s->StepX = static_cast<float>(stepX);
  s->StepY = static_cast<float>(stepY);
  s->Flags = flags;
  return s;
}

rt::Ref<TouchRegionSpec> TouchRegionSpec::CreateGrid(int32_t x, int32_t y, int32_t w, int32_t h, int32_t columns,
                                                     int32_t rows, int32_t flags) {
  auto s = Acquire();
  // The order is fixed: position, size, then the column and row counts.
  s->Grid = rt::Array<int32_t>{x, y, w, h, columns, rows};
  s->Flags = flags;
  return s;
}

rt::Ref<TouchRegionSpec> TouchRegionSpec::SetFlags(int32_t flags) {
  Flags = flags;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetMask(int32_t mask) {
  Mask = mask;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetData(const rt::Array<int32_t>& data) {
  Data = data;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetRect(int32_t a, int32_t b, int32_t c, int32_t d) {
  Rect = rt::Array<int32_t>{a, b, c, d};
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::AddBits(int32_t bits) {
  // Adds to the bits already set, unlike SetFlags and SetMask, which replace the old value.
  ExtraBits |= bits;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetValues(const rt::Array<int32_t>& values) {
  Values = values;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetValue(int32_t v) {
  Values = rt::Array<int32_t>{v};
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetAltValues(const rt::Array<int32_t>& values) {
  AltValues = values;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetAltValue(int32_t v) {
  // Reuses the spec's own one-element array where SetValue makes a new one, so a second call
  // overwrites the first value in place. The copy constructor clones AltValues, which keeps copies
  // apart from this cell.
  ValueCell[0] = v;
  AltValues = ValueCell;
  return Self();
}
rt::Ref<TouchRegionSpec> TouchRegionSpec::SetExtra(TouchCallback callback) {
  Callback = std::move(callback);
  return Self();
}
// Drops the callback, data, rectangle and grid, but keeps flags, mask, steps and both value
// arrays.
rt::Ref<TouchRegionSpec> TouchRegionSpec::ClearLinks() {
  Callback = nullptr;
  Data = Rect = Grid = nullptr;
  return Self();
}

// ---- TouchRegion

TouchRegion::TouchRegion(const TouchRegion& other)
    : rt::Object(),
      Owner(other.Owner),
      Type(other.Type),
      X(other.X),
      Y(other.Y),
      Width(other.Width),
      Height(other.Height),
      Id(other.Id),
      Spec(other.Spec ? rt::New<TouchRegionSpec>(*other.Spec) : nullptr),
      AnchorX(other.AnchorX),
      AnchorY(other.AnchorY),
      AnchorExtra(other.AnchorExtra),
      InUse(1),
      HoldCount(0),
      Node(other.Node) {}

void TouchRegion::Reset() {
  Owner = nullptr;
  Type = -1;
  X = Y = Width = Height = Id = 0;
  Spec = nullptr;
  // A marker rather than 0, since 0 is a coordinate SetPair may be given.
  AnchorX = AnchorY = kAnchorUnset;
  AnchorExtra = 0;
  InUse = 0;
  HoldCount = 0;
  Node = nullptr;
}

rt::Ref<TouchRegion> TouchRegion::SetPair(int32_t x, int32_t y) {
  AnchorX = x;
  AnchorY = y;
  return std::static_pointer_cast<TouchRegion>(shared_from_this());
}

rt::Ref<TouchRegion> TouchRegion::SetTriple(int32_t x, int32_t y, int32_t extra) {
  AnchorExtra = extra;
  return SetPair(x, y);
}

int32_t TouchRegion::GetPriority() const {
  // Flags outrank a hold, and the highest flag wins: a held region with kPriorityHigh still gets
  // 2. Without a flag a held region gets -10 and is offered after all others, even those with
  // kPriorityLow at 0.
  const int32_t base = HoldCount >= 1 ? -10 : 1;
  if (!Spec) return base;
  if (Spec->Flags & TouchRegionSpec::kPriorityTop) return 3;
  if (Spec->Flags & TouchRegionSpec::kPriorityHigh) return 2;
  if (Spec->Flags & TouchRegionSpec::kPriorityLow) return 0;
  return base;
}

// ---- TouchContact, TouchRegionEvent, InputResult

void TouchContact::Set(int64_t key, const rt::Ref<TouchRegion>& region, float x, float y) {
  Key = key;
  Type = TouchKey::GetType(key);
  Id = TouchKey::GetId(key);
  // The step origin starts at the contact point, so no movement has built up yet.
  X = StepX = x;
  Y = StepY = y;
  Region = region;
}

void TouchRegionEvent::Reset() {
  Type = X = Y = DX = DY = Value = 0;
  VX = VY = 0;
  Region = nullptr;
  // The point arrays are zeroed in place, which keeps their storage for the next event; null ones
  // stay null.
  for (auto* a : {&StartPoints, &CurrentPoints})
    if (!a->IsNull())
      for (int32_t i = 0; i < a->Length(); ++i) (*a)[i] = 0;
}

rt::String TouchRegionEvent::ToString() const {
  if (!Region) return rt::Object::ToString() + rt::String::FromUtf8(" without a region");
  // The range is checked before the table is read. Type 5 on region type 4 with id 17 gives "touch
  // click on 4/17.", while type 11 prints as "type(11)".
  std::string name = Type >= 0 && Type <= 13 && kEventNames[Type] ? kEventNames[Type]
                                                                   : "type(" + std::to_string(Type) + ")";
  return rt::String::FromUtf8("touch " + name + " on " + std::to_string(Region->Type) + "/" +
                              std::to_string(Region->Id) + ".");
}

rt::String InputResult::ToString() const { return rt::String::FromUtf8(std::to_string(Value)); }

}  // namespace vmf
