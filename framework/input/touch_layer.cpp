/*
 * Turns raw pointer states into typed events on registered rectangular regions and delivers them.
 * OnTouchEvent feeds TrackPointer, which keeps the first and the latest state since the last
 * frame. A frame runs from BeginFrame through ApplyPendingPress and OfferRegion, which collect
 * NewEvents, to EndFrame, which merges them into Events and calls the handlers. Pointer states
 * that arrive in between are queued and replayed at the end. PressedContacts and OverContacts
 * carry over from frame to frame and are matched to regions by key, since region objects are
 * pooled and reused.
 */
#include "framework/input/touch_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/packed_pair.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/app/ui_node.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {

// Truncation toward zero that saturates instead of overflowing.
int32_t TruncSat(double v) {
  // NaN is tested first because it fails both comparisons below and the cast would then be
  // undefined. Examples: -3.9 gives -3, and 3e9 gives 2147483647.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A null or short array reads as zero; the index itself must not be negative.
float ArrayAt(const rt::Array<float>& a, int32_t i) { return !a.IsNull() && i < a.Length() ? a[i] : 0.0f; }
int32_t ArrayAt(const rt::Array<int32_t>& a, int32_t i) { return !a.IsNull() && i < a.Length() ? a[i] : 0; }

template <class T>
void CopyArray(rt::Array<T>& to, const rt::Array<T>& from) {
  // Copies the elements, so the target does not follow later writes to the source. The target
  // array is reused while the lengths match, which spares an allocation per pointer event.
  if (from.IsNull()) {
    to = nullptr;
    return;
  }
  if (to.IsNull() || to.Length() != from.Length()) to = rt::Array<T>(from.Length());
  for (int32_t i = 0; i < from.Length(); ++i) to[i] = from[i];
}

// These two types carry point arrays and come from a pool of their own, see AcquireEvent.
bool IsPinchType(int32_t type) { return type == 11 || type == 12; }

}  // namespace

// ---- TouchPointerState

void TouchPointerState::FromEvent(const TouchLayer& layer, const TouchEvent& e) {
  Action = e.Action;
  X = ArrayAt(e.Positions, 0);
  Y = ArrayAt(e.Positions, 1);
  // The finger offset goes into Y alone. Positions keeps the raw values, so code that reads it has
  // to add the offset itself, as TrackPointer does.
  if (!e.get_IsMouse()) Y += static_cast<float>(layer.GetFingerOffset());
  DX = ArrayAt(e.Extras, 0);
  DY = ArrayAt(e.Extras, 1);
  DT = ArrayAt(e.Extras, 2);
  Count = e.get_Count();
  // The three arrays are replaced together, so the length of Ids stands for the other two as well.
  if (Ids.IsNull() || Ids.Length() != Count) {
    Ids = rt::Array<int32_t>(Count);
    Positions = rt::Array<float>(2 * Count);
    Extras = rt::Array<float>(3 * Count);
  }
  for (int32_t i = 0; i < Count; ++i) {
    Ids[i] = e.Ids[i];
    // Pointer i owns two entries of Positions and three of Extras: pointer 1 has 2 and 3 in the
    // first, and 3, 4 and 5 in the second.
    Positions[2 * i] = ArrayAt(e.Positions, 2 * i);
    Positions[2 * i + 1] = ArrayAt(e.Positions, 2 * i + 1);
    for (int32_t k = 0; k < 3; ++k) Extras[3 * i + k] = ArrayAt(e.Extras, 3 * i + k);
  }
  IsMouse = e.IsMouse;
}

void TouchPointerState::CopyFrom(const TouchPointerState& o) {
  Action = o.Action;
  X = o.X;
  Y = o.Y;
  DX = o.DX;
  DY = o.DY;
  DT = o.DT;
  Count = o.Count;
  IsMouse = o.IsMouse;
  CopyArray(Ids, o.Ids);
  CopyArray(Positions, o.Positions);
  CopyArray(Extras, o.Extras);
}

// ---- construction and geometry

TouchLayer::TouchLayer(int32_t width, int32_t height)
    : MultiTouch(engine::Input::MultiTouchEnabled() ? 1 : 0), Width(width), Height(height) {}

// The offset in screen pixels, shrinking as the density or the user's scale grows. A base of 16
// gives 16 at 320 dpi and 100 percent, and 8 at 640 dpi. Without an application core 100 percent
// is used.
int32_t TouchLayer::GetFingerOffset() const {
  const float dpi = engine::Screen::Dpi();
  auto core = AppCore::get_Instance();
  const float u = core ? core->get_UserScalePercent() : 100.0f;
  const float v = static_cast<float>(FingerOffsetBase) * 320.0f / dpi * 100.0f / u;
  return TruncSat(v);
}

void TouchLayer::LayoutPoint(const TouchPointerState& st, int32_t& x, int32_t& y) const {
  // Takes the layer's offset off first and divides by the scale afterwards. With Scale 200 and
  // OffsetX 100, a pointer at X 300 lands on layout x 100.
  const double s = static_cast<double>(Scale / 100.0f);
  x = TruncSat(static_cast<double>(st.X - static_cast<float>(OffsetX)) / s);
  y = TruncSat(static_cast<double>(st.Y - static_cast<float>(OffsetY)) / s);
}

int32_t TouchLayer::LayoutSize(int32_t pixels) const {
  // The added 0.01 keeps a whole result from dropping by one when float rounding leaves it just
  // below: 150 pixels at Scale 300 give 50.01, cut to 50.
  const float w = static_cast<float>(pixels) * 100.0f / Scale + 0.01f;
  // While painting under a changed context scale, the size is converted for that scale instead.
  // With Scale 200 and a context at 100, 50 pixels give 25.01 and then 50.
  if (PaintingContext && PaintingContext->GetScale() != Scale)
    return TruncSat(w * 100.0f / (PaintingContext->GetScale() * 100.0f / Scale));
  return TruncSat(w);
}

const rt::Array<int32_t>& TouchLayer::ScreenToLayout(int32_t x, int32_t y) {
  // The result is the shared coords_ array, which the next call of this method or of
  // LayoutToScreen overwrites; copy the values to keep them. The finger offset is added here and
  // subtracted there, so the two undo each other up to truncation.
  const double s = static_cast<double>(Scale / 100.0f);
  const int32_t finger = GetFingerOffset();
  coords_[0] = TruncSat(static_cast<double>(static_cast<float>(x) - static_cast<float>(OffsetX)) / s);
  coords_[1] = TruncSat(
      static_cast<double>(static_cast<float>(y) + static_cast<float>(finger) - static_cast<float>(OffsetY)) / s);
  return coords_;
}

const rt::Array<int32_t>& TouchLayer::LayoutToScreen(int32_t x, int32_t y) {
  const float s = Scale / 100.0f;
  const int32_t finger = GetFingerOffset();
  coords_[0] = TruncSat(static_cast<float>(x) * s + static_cast<float>(OffsetX));
  coords_[1] = TruncSat(static_cast<float>(y) * s + static_cast<float>(OffsetY) - static_cast<float>(finger));
  return coords_;
}

int64_t TouchLayer::PackFlag(bool flag, int32_t value) { return PackedPair::Pack32(flag ? 1 : 0, value); }

// ---- regions

rt::Ref<TouchRegion> TouchLayer::AddRegion(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                           const rt::Ref<TouchRegionSpec>& regionSpec) {
  // Takes a free region from the pool or makes a new one, fills it and offers it for registration.
  // An inactive layer returns null, so callers must check the result.
  if (!IsActive()) return nullptr;
  rt::Ref<TouchRegion> r;
  for (const auto& candidate : Regions) {
    if (candidate->InUse == 0) {
      r = candidate;
      // A pooled region still holds its former user's values, so it is reset before being filled.
      r->Reset();
      break;
    }
  }
  if (!r) {
    r = rt::New<TouchRegion>();
    Regions.push_back(r);
  }
  r->Owner = this;
  r->Type = type;
  r->X = x;
  r->Y = y;
  r->Width = w;
  r->Height = h;
  r->Id = id;
  r->Spec = regionSpec;
  r->Node = UiNode::get_Current();
  r->InUse = 1;
  // The region is returned even when WantsRegion declines it; it is then in use but gets no
  // pointer.
  AcceptRegion(r);
  return r;
}

bool TouchLayer::IsActive() const {
  if (!active_) return false;
  // ForceActive skips the draw context test but not active_.
  if (ForceActive) return true;
  const rt::Ref<DrawContext> g = DrawContext::GetDefault();
  return g && g->InputBlock == 0;
}

// Null means the layer is inactive. A region that WantsRegion declines is still returned, just not
// registered.
rt::Ref<TouchRegion> TouchLayer::AcceptRegion(const rt::Ref<TouchRegion>& region) {
  if (!IsActive()) return nullptr;
  if (WantsRegion(region)) Registered.push_back(region);
  return region;
}

void TouchLayer::ResetRegions(const rt::Ref<DrawContext>& /*dc*/) {
  // Works like mark and sweep: regions without a hold are freed first, then those still registered
  // or referenced by a contact are marked again. Without the second pass AddRegion could hand out
  // a region that a pressed contact still points to.
  for (const auto& r : Regions)
    if (r->HoldCount <= 0) r->InUse = 0;
  auto keep = [](const rt::Ref<TouchRegion>& r) {
    if (!r) return;
    r->InUse = 1;
    if (r->Spec) r->Spec->InUse = 1;
  };
  for (const auto& r : Registered) keep(r);
  for (const auto& c : PressedContacts) keep(c->Region);
  for (const auto& c : OverContacts) keep(c->Region);
  ForceActive = 1;
}

rt::Ref<TouchRegion> TouchLayer::GetRegion(int32_t index) const {
  // The cast turns a negative index into a huge one, so one comparison covers both ends.
  if (static_cast<uint32_t>(index) >= Registered.size()) rt::ThrowArgumentOutOfRange("index");
  return Registered[static_cast<size_t>(index)];
}

// Returns the first match in Registered order, which after the sort in BeginFrame is the one with
// the lowest priority value.
rt::Ref<TouchRegion> TouchLayer::FindRegion(int32_t type) const {
  for (const auto& r : Registered)
    if (r->Type == type) return r;
  return nullptr;
}

rt::Ref<TouchRegion> TouchLayer::FindByKey(int32_t type, int32_t id) const {
  for (const auto& r : Registered)
    if (r->Type == type && r->Id == id) return r;
  return nullptr;
}

bool TouchLayer::HasRegisteredKey(int64_t key) const {
  for (const auto& r : Registered)
    if (r->get_Key() == key) return true;
  return false;
}

bool TouchLayer::HasRegionKey(const rt::Ref<TouchRegion>& region) const {
  return region && HasRegisteredKey(region->get_Key());
}

void TouchLayer::PressRegion(int32_t type) {
  // Only remembers the region; ApplyPendingPress makes the events later. If no region has the
  // type, an earlier pending press stays.
  if (auto r = FindRegion(type)) PendingPress = r;
}

// Matches on the current UI node as well as the type, so equal types under different nodes are
// kept apart. Returns -1 when there is none.
int32_t TouchLayer::IndexOfRegionOfNode(const std::vector<rt::Ref<TouchContact>>& list, int32_t type) {
  UiNode* node = UiNode::get_Current();
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& r = list[i]->Region;
    if (r && r->Type == type && r->Node == node) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TouchLayer::IndexOfKey(const std::vector<rt::Ref<TouchContact>>& list, int64_t key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->Key == key) return static_cast<int32_t>(i);
  return -1;
}

// ---- events of the frame

namespace {
// Type -1 accepts any event type. Events without a region are skipped, so the predicate can take a
// reference.
template <class Pred>
rt::Ref<TouchRegionEvent> FirstOf(const std::vector<rt::Ref<TouchRegionEvent>>& events, int32_t type, Pred pred) {
  for (const auto& e : events)
    if (e->Region && (type == -1 || e->Type == type) && pred(*e->Region)) return e;
  return nullptr;
}
template <class Pred>
std::vector<rt::Ref<TouchRegionEvent>> AllOf(const std::vector<rt::Ref<TouchRegionEvent>>& events, int32_t type,
                                             Pred pred) {
  std::vector<rt::Ref<TouchRegionEvent>> out;
  for (const auto& e : events)
    if (e->Region && (type == -1 || e->Type == type) && pred(*e->Region)) out.push_back(e);
  return out;
}
}  // namespace

// Searches Events, which EndFrame empties from the front while delivering. A handler calling this
// sees only the events that come after its own.
rt::Ref<TouchRegionEvent> TouchLayer::FindEvent(int32_t regionType, int32_t type) const {
  return FirstOf(Events, type, [&](const TouchRegion& r) { return r.Type == regionType; });
}
std::vector<rt::Ref<TouchRegionEvent>> TouchLayer::FindEvents(int32_t regionType, int32_t type) const {
  return AllOf(Events, type, [&](const TouchRegion& r) { return r.Type == regionType; });
}
rt::Ref<TouchRegionEvent> TouchLayer::FindEventOfType(int64_t key, int32_t type) const {
  return FirstOf(Events, type, [&](const TouchRegion& r) { return r.get_Key() == key; });
}
std::vector<rt::Ref<TouchRegionEvent>> TouchLayer::FindEventsByKey(int64_t key, int32_t type) const {
  return AllOf(Events, type, [&](const TouchRegion& r) { return r.get_Key() == key; });
}
rt::Ref<TouchRegionEvent> TouchLayer::FindEventByFlag(int32_t bits, int32_t type) const {
  return FirstOf(Events, type, [&](const TouchRegion& r) { return r.HasFlag(bits); });
}
std::vector<rt::Ref<TouchRegionEvent>> TouchLayer::FindEventsByFlag(int32_t bits, int32_t type) const {
  return AllOf(Events, type, [&](const TouchRegion& r) { return r.HasFlag(bits); });
}

// ---- pointer intake

void TouchLayer::OnTouchEvent(const rt::Ref<TouchEvent>& e) {
  if (!e) return;
  // InputLock guards the shared scratch_ until TrackPointer has copied it. TrackPointer takes
  // StateLock inside, so the lock order is InputLock, then StateLock.
  std::lock_guard<std::mutex> l(InputLock);
  scratch_.FromEvent(*this, *e);
  TrackPointer(scratch_);
}

int32_t TouchLayer::PointerPair(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  // The differences are taken in 64 bits because two int32 coordinates can lie further apart than
  // an int32 holds. The points (0,0) and (3,4) give 5.
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  return TruncSat(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Stores the state for the next frame and follows the distance between two fingers. FingerSlots
// holds x, y and id per finger, with id -1 for an empty slot.
void TouchLayer::TrackPointer(const TouchPointerState& state) {
  std::lock_guard<QuickMutex> l(StateLock);
  // A frame is running, so the state waits until EndFrame replays it. Entries are reused:
  // PendingCount, not the size of the vector, says how many are live.
  if (QueueStates != 0) {
    if (static_cast<size_t>(PendingCount) >= PendingStates.size()) PendingStates.emplace_back();
    PendingStates[static_cast<size_t>(PendingCount)].CopyFrom(state);
    ++PendingCount;
    return;
  }
  // FirstState keeps the earliest state since the last frame while CurrentState is overwritten.
  // OfferRegion compares the two to notice a press that moved or ended within one frame.
  if (FirstState.IsNone()) FirstState.CopyFrom(state);
  CurrentState.CopyFrom(state);
  if (MultiTouch == 0) return;
  const int32_t a = state.Action;
  // These actions empty both slots and drop any pinch distance not yet handed out.
  if (a == 3 || a == 4) {
    FingerSlots[0][2] = FingerSlots[1][2] = -1;
    PinchChange = 0;
    return;
  }
  // The old distance must be measured before the slots are cleared and refilled below.
  const bool had = FingerSlots[0][2] != -1 && FingerSlots[1][2] != -1;
  const int32_t previous =
      had ? PointerPair(FingerSlots[0][0], FingerSlots[0][1], FingerSlots[1][0], FingerSlots[1][1]) : -1;
  FingerSlots[0][2] = FingerSlots[1][2] = -1;
  const int32_t finger = state.IsMouse != 0 ? 0 : GetFingerOffset();
  for (int32_t i = 0; i < state.Count && i < 2; ++i) {
    const int32_t id = ArrayAt(state.Ids, i);
    if (id >= 2) continue;
    // A pointer skipped by either action test leaves its slot at -1, so the check after the loop
    // ends the pinch.
    if ((a & 6) == 6 && id == 0) continue;
    if ((a & 0x106) == 0x106 && id == 1) continue;
    FingerSlots[i][0] = TruncSat(ArrayAt(state.Positions, 2 * i));
    // Added as unsigned because TruncSat may return the largest int32, and a signed overflow would
    // be undefined.
    FingerSlots[i][1] = static_cast<int32_t>(static_cast<uint32_t>(TruncSat(ArrayAt(state.Positions, 2 * i + 1))) +
                                             static_cast<uint32_t>(finger));
    FingerSlots[i][2] = id;
  }
  if (FingerSlots[0][2] == -1 || FingerSlots[1][2] == -1) {
    PinchChange = 0;
    return;
  }
  const int32_t current = PointerPair(FingerSlots[0][0], FingerSlots[0][1], FingerSlots[1][0], FingerSlots[1][1]);
  // The first state with both fingers down fixes the start points and counts as no change.
  if (previous == -1) {
    for (int32_t k = 0; k < 2; ++k) {
      PinchStartPoints[k][0] = FingerSlots[k][0];
      PinchStartPoints[k][1] = FingerSlots[k][1];
    }
    PinchStarted = 1;
    PinchChange = 0;
  } else {
    // Adds up over several states until a region takes it: distances of 100, 110 and 125 make 10
    // and then 25.
    PinchChange += current - previous;
  }
}

// ---- listeners

void TouchLayer::AddListener(const rt::Ref<rt::Object>& listener, TouchListenerCallback callback) {
  // The listener is held weakly, so registering does not keep it alive; ActiveListener drops
  // entries whose owner is gone.
  Listeners.push_back(ListenerEntry{rt::WeakRef<rt::Object>(listener), std::move(callback)});
}

void TouchLayer::RemoveListener(const rt::Ref<rt::Object>& listener) {
  // Walks backwards so an erase does not shift entries still to be visited.
  for (size_t i = Listeners.size(); i-- > 0;)
    if (Listeners[i].listener.Lock().Get() == listener.Get()) Listeners.erase(Listeners.begin() + static_cast<long>(i));
}

// Returns the callback of the most recently added entry whose owner is the top scene, or an empty
// one. The loop goes on after a match because it also removes entries whose owner is gone or is a
// finishing scene.
TouchListenerCallback TouchLayer::ActiveListener() {
  if (Listeners.empty()) return {};
  rt::Ref<Scene> top;
  if (SceneStack* stack = SceneStack::get_Current()) top = stack->GetTop();
  TouchListenerCallback active;
  bool found = false;
  for (size_t i = Listeners.size(); i-- > 0;) {
    auto owner = Listeners[i].listener.Lock();
    auto scene = owner.As<Scene>();
    if (!owner || (scene && scene->get_State() == Scene::kFinishing)) {
      Listeners.erase(Listeners.begin() + static_cast<long>(i));
      continue;
    }
    if (!found && top && owner.Get() == top.Get()) {
      active = Listeners[i].callback;
      found = true;
    }
  }
  return active;
}

bool TouchLayer::OfferTouch(const rt::Ref<TouchRegionEvent>& e) {
  auto cb = ActiveListener();
  // Without a listener the answer is true, the same as a listener that lets the event through.
  return cb ? cb(e) : true;
}

bool TouchLayer::AcceptsActiveScene() {
  SceneStack* stack = SceneStack::get_Current();
  return stack ? AcceptsScene(stack->GetActiveScene()) : AcceptsScene(nullptr);
}

// ---- painting

void TouchLayer::Paint(const rt::Ref<DrawContext>& dc) {
  // Set only for the duration of OnPaint; LayoutSize uses it to follow a changed context scale.
  PaintingContext = dc;
  paintedNothing_ = false;
  ScaleStack.clear();
  ContextStack.clear();
  // Runs when OnPaint throws as well, so no context stays referenced. It only clears the stacks: a
  // context gets its former scale back through PopFitScale alone.
  rt::OnExit done([this] {
    PaintingContext = nullptr;
    ScaleStack.clear();
    ContextStack.clear();
  });
  OnPaint(dc);
}

void TouchLayer::PushFitScale(const rt::Ref<DrawContext>& dc) {
  PushFitScaleTo(dc, engine::Screen::Width(), engine::Screen::Height());
}

void TouchLayer::PushFitScaleTo(const rt::Ref<DrawContext>& dc, int32_t w, int32_t h) {
  if (!dc || w <= 0 || h <= 0) return;
  // Works in whole percent, takes the tighter side and never exceeds 100. A layout of 800 by 600
  // and a target of 1000 by 600 give 80 and 100, so the context is set to 80 percent of Scale.
  const int32_t cw = GetLayoutWidth() * 100, ch = GetLayoutHeight() * 100;
  int32_t a = std::min(cw / w, 100);
  a = std::min(a, ch / h);
  // At 100 percent nothing is pushed and the context keeps its scale.
  if (a == 100) return;
  ContextStack.push_back(dc);
  ScaleStack.push_back(dc->GetScale());
  dc->SetScale(Scale * static_cast<float>(a) / 100.0f);
}

void TouchLayer::PopFitScale(const rt::Ref<DrawContext>& /*dc*/) {
  if (!HasFitScale()) return;
  // Uses the context remembered by the push, not the argument. Both stacks are popped together so
  // their tops keep belonging to each other.
  ContextStack.back()->SetScale(ScaleStack.back());
  ContextStack.pop_back();
  ScaleStack.pop_back();
}

bool TouchLayer::HasNotchOverlap() const {
  // True only when the layer reaches down to the bottom of the screen. The sum is taken in 64 bits
  // so it cannot overflow.
  return PlatformBridge::HasNotch() && int64_t{OffsetY} + Height >= engine::Screen::Height();
}

int32_t TouchLayer::GetNotchSide() const { return HasNotchOverlap() ? PlatformBridge::GetSafeAreaTop() : 0; }

std::array<int32_t, 5> TouchLayer::GetSafeRect() const {
  // Only entries 0, 2 and 3 are ever filled; 1 and 4 stay zero, and without an overlap all of them
  // do.
  std::array<int32_t, 5> out{};
  if (!HasNotchOverlap()) return out;
  auto in = PlatformBridge::GetSafeAreaInsets(0);
  // An inset counts in full at Scale 300 and doubles at 150. On side 1, an inset of 44 loses 14
  // and gives 30 at Scale 300; one below 14 gives 0.
  auto scaled = [&](int32_t v) { return TruncSat(static_cast<float>(v * 300) / Scale); };
  const int32_t side = GetNotchSide();
  if (side == 1) out[0] = scaled(std::max(in[0] - 14, 0));
  if (side == 3) out[2] = scaled(std::max(in[2] - 14, 0));
  if (engine::Screen::Width() > engine::Screen::Height()) out[3] = scaled(in[3]);
  return out;
}

// ---- per-frame steps

rt::Ref<TouchRegionEvent> TouchLayer::AcquireEvent(int32_t type, const rt::Ref<TouchRegion>& region) {
  // Hands out pooled event objects, counted by PoolNext, which BeginFrame sets back to zero. An
  // event is thus overwritten in a later frame, and a handler that wants its values longer must
  // copy them. The caller also has to put the event into a list itself.
  const int32_t p = IsPinchType(type) ? 1 : 0;
  auto& pool = EventPools[p];
  if (static_cast<size_t>(PoolNext[p]) == pool.size()) pool.push_back(rt::New<TouchRegionEvent>());
  rt::Ref<TouchRegionEvent> e = pool[static_cast<size_t>(PoolNext[p]++)];
  // Point arrays are allocated once per pooled pinch event; other events never need them.
  if (p == 1 && e->StartPoints.IsNull()) {
    e->StartPoints = rt::Array<int32_t>(4);
    e->CurrentPoints = rt::Array<int32_t>(4);
  }
  e->Reset();
  e->Type = type;
  e->Region = region;
  return e;
}

rt::Ref<TouchRegionEvent> TouchLayer::AddEvent(int32_t type, const rt::Ref<TouchRegion>& r) {
  auto e = AcquireEvent(type, r);
  NewEvents.push_back(e);
  return e;
}

void TouchLayer::InsertEvent(size_t at, const rt::Ref<TouchRegionEvent>& e) {
  // A position past the end is cut to the end, so callers may pass one computed before other
  // inserts.
  NewEvents.insert(NewEvents.begin() + static_cast<long>(std::min(at, NewEvents.size())), e);
}

rt::Ref<TouchContact> TouchLayer::AddContact(int64_t key, const rt::Ref<TouchRegion>& region, float x, float y) {
  rt::Ref<TouchContact> c;
  // A pooled contact is free when neither contact list holds it. The new contact is not put into a
  // list here, so the caller must store it before asking for another, or the same object may come
  // back.
  for (const auto& candidate : ContactPool) {
    bool used = false;
    for (const auto& p : PressedContacts) used = used || p.Get() == candidate.Get();
    for (const auto& o : OverContacts) used = used || o.Get() == candidate.Get();
    if (!used) {
      c = candidate;
      break;
    }
  }
  if (!c) {
    c = rt::New<TouchContact>();
    ContactPool.push_back(c);
  }
  c->Set(key, region, x, y);
  return c;
}

void TouchLayer::BeginFrame() {
  {
    std::lock_guard<QuickMutex> l(StateLock);
    // From here until EndFrame new states are queued, so CurrentState stays the same through all
    // steps. A BeginFrame therefore needs its EndFrame, or the pointer stops moving.
    QueueStates = 1;
  }
  Events.clear();
  PoolNext[0] = PoolNext[1] = 0;
  for (auto* list : {&PressedContacts, &OverContacts}) {
    for (size_t i = list->size(); i-- > 0;) {
      const auto& c = (*list)[i];
      // The region was not registered again, so its contact ends with a type 10 event. That goes
      // straight into Events, ahead of what the steps collect in NewEvents.
      if (!HasRegisteredKey(c->Key)) {
        Events.push_back(AcquireEvent(10, c->Region));
        list->erase(list->begin() + static_cast<long>(i));
      }
    }
  }
  // Lower values come first, and regions of equal priority keep the order in which they were
  // registered.
  const auto byPriority = [](const rt::Ref<TouchRegion>& a, const rt::Ref<TouchRegion>& b) {
    return a->GetPriority() < b->GetPriority();
  };
  // Mostly in order already: a stable sort would then change nothing.
  if (!std::is_sorted(Registered.begin(), Registered.end(), byPriority))
    std::stable_sort(Registered.begin(), Registered.end(), byPriority);
  if (!CurrentState.IsNone()) LayoutPoint(CurrentState, PointerX, PointerY);
  NewEvents.clear();
}

// True only when no event, contact, pending press, capture or pointer state is waiting and the
// regions are already in order, so the frame steps would have nothing to do.
bool TouchLayer::QuietFrameState() const {
  const auto byPriority = [](const rt::Ref<TouchRegion>& a, const rt::Ref<TouchRegion>& b) {
    return a->GetPriority() < b->GetPriority();
  };
  if (!Events.empty() || !NewEvents.empty() || !PressedContacts.empty() || !OverContacts.empty() || PendingPress ||
      PointerResetFrames > 0 || PoolNext[0] != 0 || PoolNext[1] != 0 || CapturedType != -1 ||
      CaptureReleasePending != 0 || !std::is_sorted(Registered.begin(), Registered.end(), byPriority))
    return false;
  // A pointer that comes after this look is the next frame's, as one that came after the steps.
  std::lock_guard<QuickMutex> l(StateLock);
  return CurrentState.IsNone() && FirstState.IsNone() && PendingCount == 0;
}

void TouchLayer::ApplyPendingPress() {
  if (!PendingPress) return;
  // Without a current pointer the contact is placed at layout point 0, 0.
  int32_t px = 0, py = 0;
  if (!CurrentState.IsNone()) LayoutPoint(CurrentState, px, py);
  auto r = PendingPress;
  // Same order as a real press in OfferRegion: type 2, then type 0, then the capture and the
  // contact.
  AddEvent(2, r);
  AddEvent(0, r);
  CapturedType = r->Type;
  PressedContacts.push_back(AddContact(r->get_Key(), r, static_cast<float>(px), static_cast<float>(py)));
  PendingPress = nullptr;
}

// Reports movement on a pressed region in one of three forms: whole steps (type 8), a grid cell
// (type 9) or a free distance (type 7). A region that is not pressed gets nothing.
void TouchLayer::DragStep(const rt::Ref<TouchRegion>& r, int32_t cx, int32_t cy) {
  const int32_t ih = IndexOfKey(PressedContacts, r->get_Key());
  if (ih < 0) return;
  const auto& h = PressedContacts[static_cast<size_t>(ih)];
  const auto& regionSpec = r->Spec;
  const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
  int32_t kx = 0, ky = 0;
  if (regionSpec) {
    // Counts the whole steps since the contact's anchor, and the anchor then moves by just those.
    // With a step of 10 and a move of 25 the event says 2, the anchor moves 20 and the other 5
    // count towards the next step.
    if (regionSpec->StepX > 0) kx = TruncSat((fx - h->StepX) / regionSpec->StepX);
    if (regionSpec->StepY > 0) ky = TruncSat((fy - h->StepY) / regionSpec->StepY);
  }
  // A non-zero count implies a spec, which is why it is used here without a test. When no whole
  // step is complete, the code goes on to the other two forms.
  if (kx != 0 || ky != 0) {
    auto e = AddEvent(8, r);
    e->DX = kx;
    e->DY = ky;
    h->StepX += regionSpec->StepX * static_cast<float>(kx);
    h->StepY += regionSpec->StepY * static_cast<float>(ky);
    return;
  }
  if (regionSpec && !regionSpec->Grid.IsNull() && regionSpec->Grid.Length() >= 6) {
    const auto& g = regionSpec->Grid;
    // Grid holds x, y, width, height, columns and rows. With x 100, width 300 and 3 columns, a
    // pointer at 250 is in column 1.
    int32_t column = g[4] > 1 ? TruncSat((fx - static_cast<float>(g[0])) /
                                         (static_cast<float>(g[2]) / static_cast<float>(g[4])))
                              : 0;
    int32_t row = g[5] > 1 ? TruncSat((fy - static_cast<float>(g[1])) /
                                      (static_cast<float>(g[3]) / static_cast<float>(g[5])))
                           : 0;
    if (g.Length() >= 8) {
      const int64_t R = g[6], U = g[7];
      // Treats U cells starting at R as one and moves later cells up. With R 2 and U 3, cells 2 to
      // 4 give 2, cell 5 gives 3 and cell 6 gives 4. Columns and rows use the same pair.
      auto merge = [&](int32_t v) {
        if (v > R && v < R + U) return static_cast<int32_t>(R);
        if (v >= R + U) return static_cast<int32_t>(v - U + 1);
        return v;
      };
      column = merge(column);
      row = merge(row);
    }
    // The pointer may lie outside the grid, so the cell is clamped after the merge; the lower
    // bound is applied last and wins for a count of zero.
    column = std::max(std::min(column, g[4] - 1), 0);
    row = std::max(std::min(row, g[5] - 1), 0);
    auto e = AddEvent(9, r);
    e->DX = column;
    e->DY = row;
    return;
  }
  auto e = AddEvent(7, r);
  // Measured from the contact's stored point, not from the last frame.
  e->DX = TruncSat(fx - h->X);
  e->DY = TruncSat(fy - h->Y);
}

// Adds this frame's events for one region and tells whether the region keeps the pointer. False
// means no pointer, a pointer outside, a capture held by another type, or a pass-through region;
// the last still gets its events.
bool TouchLayer::OfferRegion(const rt::Ref<TouchRegion>& region) {
  const rt::Ref<TouchRegion>& r = region;
  const TouchPointerState& cur = CurrentState;
  const TouchPointerState& first = FirstState;
  if (!r || cur.IsNone()) return false;
  int32_t cx, cy, fx, fy;
  LayoutPoint(cur, cx, cy);
  LayoutPoint(first, fx, fy);
  const int32_t a = cur.Action;
  if (!r->Contains(cx, cy)) return false;
  const bool firstInside = r->Contains(fx, fy);
  // The first state since the last frame was a press, so the press itself has not been reported
  // yet.
  const bool fresh = first.Action == 0;
  const int64_t key = r->get_Key();
  const int32_t iOver = IndexOfKey(OverContacts, key);
  const int32_t iPressed = IndexOfKey(PressedContacts, key);
  // Marks where this region's events begin, so a pinch can be placed among them further down.
  const size_t firstNew = NewEvents.size();
  // A capture-bound region ignores a pointer captured by another type. Action 0 is exempt because
  // it starts a new capture.
  if (a != 0 && r->HasFlag(TouchRegionSpec::kCaptureBound) && CapturedType != -1 && CapturedType != r->Type)
    return false;
  const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
  switch (a) {
    case 0:
      if (iOver == -1) {
        AddEvent(2, r);
        if (iPressed == -1) {
          CapturedType = r->Type;
          AddEvent(0, r);
          PressedContacts.push_back(AddContact(key, r, fcx, fcy));
        }
      }
      break;
    case 1:
      if (iOver == -1) {
        // Press and release both arrived within this frame, so the whole sequence is reported at
        // once and no contact is created.
        if (firstInside && fresh) {
          CapturedType = r->Type;
          for (int32_t t : {0, 5, 1, 3, 6}) AddEvent(t, r);
        } else {
          // The pointer arrived from elsewhere and was released here: no type 0 or 5 is sent, as
          // the press did not begin on this region in this frame.
          for (int32_t t : {2, 1, 3}) AddEvent(t, r);
        }
      } else if (iPressed == -1) {
        AddEvent(1, r);
      } else {
        const auto& h = PressedContacts[static_cast<size_t>(iPressed)];
        const float dx = h->X - fcx, dy = h->Y - fcy;
        // Compares squares, so the limit is 15 layout units. A move of 9 by 12 is exactly 225 and
        // already counts as a drag.
        if (dx * dx + dy * dy < 225.0f) {
          AddEvent(5, r);
          AddEvent(1, r);
        } else {
          // DragStep appends its own event first, so handlers get the last movement before the
          // release.
          auto release = AcquireEvent(1, r);
          DragStep(r, cx, cy);
          NewEvents.push_back(release);
        }
      }
      break;
    case 2:
      if (iOver == -1) {
        AddEvent(2, r);
        // The pointer was pressed and moved within one frame, so the press is made up for,
        // followed by a drag from the first to the current position.
        if (firstInside && fresh) {
          CapturedType = r->Type;
          AddEvent(0, r);
          auto drag = AddEvent(7, r);
          drag->DX = cx - fx;
          drag->DY = cy - fy;
          // An old contact with the same key goes first, so a key occurs only once among the
          // pressed contacts.
          if (iPressed >= 0) PressedContacts.erase(PressedContacts.begin() + iPressed);
          PressedContacts.push_back(AddContact(key, r, fcx, fcy));
        }
      } else if (iPressed == -1) {
        AddEvent(4, r);
      } else {
        DragStep(r, cx, cy);
      }
      break;
    default:
      break;
  }
  const float s = Scale / 100.0f;
  if (MultiTouch != 0 && static_cast<float>(PinchChange) / s != 0.0f) {
    // Both fingers must have started inside this region; where they are now does not matter.
    bool inside = true;
    for (const auto& p : PinchStartPoints) {
      const int32_t lx = TruncSat(static_cast<double>(static_cast<float>(p[0]) - static_cast<float>(OffsetX)) / s);
      const int32_t ly = TruncSat(static_cast<double>(static_cast<float>(p[1]) - static_cast<float>(OffsetY)) / s);
      inside = inside && r->Contains(lx, ly);
    }
    if (inside) {
      // Pinch events go behind the presence events that open this region's part of the list.
      size_t i = firstNew;
      while (i < NewEvents.size() && NewEvents[i]->IsPresence()) ++i;
      auto fill = [&](const rt::Ref<TouchRegionEvent>& e) {
        for (int32_t k = 0; k < 2; ++k) {
          e->StartPoints[2 * k] = PinchStartPoints[k][0];
          e->StartPoints[2 * k + 1] = PinchStartPoints[k][1];
          e->CurrentPoints[2 * k] = FingerSlots[k][0];
          e->CurrentPoints[2 * k + 1] = FingerSlots[k][1];
        }
      };
      if (PinchStarted != 0) {
        auto e = AcquireEvent(11, r);
        fill(e);
        InsertEvent(i, e);
        ++i;
      }
      auto e = AcquireEvent(12, r);
      // Converted to layout units: a change of 30 pixels at Scale 150 gives 20. The points filled
      // in stay in screen pixels.
      e->Value = TruncSat(static_cast<float>(PinchChange) / s);
      fill(e);
      InsertEvent(i, e);
      // Used up here, so regions offered later in the frame see no change and the pinch goes to
      // one region.
      PinchChange = 0;
    }
  }
  return !r->HasFlag(TouchRegionSpec::kPassThrough);
}

void TouchLayer::EndFrame() {
  if (PointerResetFrames > 0) {
    // Drops the pointer for this frame, so NewEvents is not delivered either.
    CurrentState.Reset();
    --PointerResetFrames;
  }
  // Events before this index are the type 10 ones from BeginFrame; the search for presence events
  // below starts after them.
  const size_t e0 = Events.size();
  if (!CurrentState.IsNone()) {
    int32_t px, py;
    LayoutPoint(CurrentState, px, py);
    for (size_t j = OverContacts.size(); j-- > 0;) {
      const auto h = OverContacts[j];
      // Finds out whether a region that was under the pointer last frame still is. The last event
      // of its key decides: presence means it stays (-1), otherwise the leave events go right
      // behind that event. With no event at all they go to the end.
      int64_t t = static_cast<int64_t>(NewEvents.size());
      for (size_t i = 0; i < NewEvents.size(); ++i) {
        const auto& e = NewEvents[i];
        if (e->Region && e->Region->get_Key() == h->Key) t = e->IsPresence() ? -1 : static_cast<int64_t>(i) + 1;
      }
      if (t == -1) continue;
      if (auto r = FindByKey(h->Type, h->Id)) {
        InsertEvent(static_cast<size_t>(t), AcquireEvent(3, r));
        // A contact that was pressed as well gets a type 6 after the type 3.
        if (IndexOfKey(PressedContacts, h->Key) >= 0) InsertEvent(static_cast<size_t>(t) + 1, AcquireEvent(6, r));
      }
    }
    // Rebuilt from the regions whose presence was reported this frame, so a region that
    // OfferRegion did not reach drops out.
    OverContacts.clear();
    for (const auto& r : Registered) {
      bool present = false;
      for (const auto& e : NewEvents) present = present || (e->Region.Get() == r.Get() && e->IsPresence());
      if (present) OverContacts.push_back(AddContact(r->get_Key(), r, static_cast<float>(px), static_cast<float>(py)));
    }
    // Pressed contacts must also be over contacts, so leaving a region ends its press. The loop
    // above needs the old list, which is why this comes after it.
    for (size_t i = PressedContacts.size(); i-- > 0;)
      if (IndexOfKey(OverContacts, PressedContacts[i]->Key) < 0) PressedContacts.erase(PressedContacts.begin() + i);
    PinchStarted = 0;
    Events.insert(Events.end(), NewEvents.begin(), NewEvents.end());
    const int32_t a = CurrentState.Action;
    if (a == 0) {
      IsTouching = 1;
    } else {
      IsTouching = a == 2 ? 1 : 0;
      // Only actions 0 and 2 keep the pointer down; after others no contact survives into the next
      // frame.
      if (a != 2) {
        OverContacts.clear();
        PressedContacts.clear();
      }
    }
  }
  // Sends a type 13 event for each region under the pointer. Without new pointer input the
  // contacts are kept, so these events repeat every frame while the pointer rests.
  for (const auto& h : OverContacts) {
    rt::Ref<TouchRegion> r = FindByKey(h->Type, h->Id);
    if (!r) r = h->Region;
    auto over = AcquireEvent(13, r);
    size_t at = Events.size();
    for (size_t i = e0; i < Events.size(); ++i)
      if (Events[i]->IsPresence()) {
        at = i + 1;
        break;
      }
    Events.insert(Events.begin() + static_cast<long>(at), over);
  }
  // In a frame without input, events carry the last known position.
  const TouchPointerState& sp = CurrentState.IsNone() ? LastState : CurrentState;
  if (!sp.IsNone()) {
    int32_t px, py;
    LayoutPoint(sp, px, py);
    // Distance over time for the last state; a DT of zero gives zero speed instead of a division
    // by zero.
    const float vx = sp.DT > 0 ? sp.DX / sp.DT : 0.0f, vy = sp.DT > 0 ? sp.DY / sp.DT : 0.0f;
    for (const auto& e : Events) {
      if (e->Type == 10) continue;
      e->X = px;
      e->Y = py;
      e->VX = vx;
      e->VY = vy;
    }
  }
  // Looked up once, so a handler that changes the scene stack does not change who gets the rest of
  // this frame's events.
  TouchListenerCallback listener = ActiveListener();
  while (!Events.empty()) {
    // Taken off the list before the call, so a handler may search or change Events. The local
    // reference keeps the event alive meanwhile.
    rt::Ref<TouchRegionEvent> e = Events.front();
    Events.erase(Events.begin());
    // A callback on the region's spec gets the event alone. Otherwise the listener is asked first,
    // and OnRegionEvent follows only if it returns true.
    if (e->Region && e->Region->Spec && e->Region->Spec->Callback) {
      e->Region->Spec->Callback(e);
      continue;
    }
    if (listener && !listener(e)) continue;
    OnRegionEvent(e);
  }
  {
    std::unique_lock<QuickMutex> l(StateLock);
    if (!CurrentState.IsNone()) LastState.CopyFrom(CurrentState);
    FirstState.Reset();
    CurrentState.Reset();
    QueueStates = 0;
    // Copied under the lock and replayed after it is released, because TrackPointer takes
    // StateLock itself. With QueueStates back at 0 the states become the next frame's input.
    std::vector<TouchPointerState> queued(PendingStates.begin(), PendingStates.begin() + PendingCount);
    PendingCount = 0;
    l.unlock();
    for (const auto& q : queued) TrackPointer(q);
  }
  // Releasing the capture takes two frames: the first that sees no touch and no mouse button only
  // notes it, the next one clears CapturedType. Regions offered in between still see the capture.
  if (CaptureReleasePending == 0) {
    if (CapturedType != -1 && engine::Input::TouchCount() == 0 && !engine::Input::GetMouseButton(0))
      CaptureReleasePending = 1;
  } else {
    CapturedType = -1;
    CaptureReleasePending = 0;
  }
}

}  // namespace vmf
