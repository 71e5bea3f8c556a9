// One input plane of the screen: a panel with its own layout coordinates (offset, size, scale
// percent). Widgets register hit regions while it paints; between frames it takes the engine's
// pointer samples; once per frame the touch manager runs its begin of frame, region offers and end
// of frame, which turn the pointer into region events and deliver them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/base/quick_mutex.h"
#include "framework/input/touch_region.h"
#include "framework/media/key_event_record.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;
class Scene;
class TouchLayer;

// A listener answers false when it consumed the event.
using TouchListenerCallback = std::function<bool(const rt::Ref<TouchRegionEvent>&)>;

// A pointer sample taken from a TouchEvent.
class TouchPointerState {
 public:
  bool IsNone() const { return Action == -1; }
  void Reset() { Action = -1; }
  void FromEvent(const TouchLayer& layer, const TouchEvent& e);
  void CopyFrom(const TouchPointerState& o);
  int32_t GetId(int32_t i) const { return Ids[i]; }
  float GetX(int32_t i) const { return Positions[2 * i]; }
  float GetY(int32_t i) const { return Positions[2 * i + 1]; }
  float GetDeltaX(int32_t i) const { return Extras[3 * i]; }
  float GetDeltaY(int32_t i) const { return Extras[3 * i + 1]; }
  float GetDeltaTime(int32_t i) const { return Extras[3 * i + 2]; }

  int32_t Action = -1;
  float X = 0, Y = 0;
  float DX = 0, DY = 0, DT = 0;
  int32_t Count = 0;
  rt::Array<int32_t> Ids;
  rt::Array<float> Positions;
  rt::Array<float> Extras;
  uint8_t IsMouse = 0;
};

class TouchLayer : public rt::Object {
  RT_CLASS("vmf.TouchLayer")

 public:
  TouchLayer() : TouchLayer(0, 0) {}
  TouchLayer(int32_t width, int32_t height);

  // ---- geometry (setters return the layer)
  TouchLayer* set_Scale(float s) { Scale = s; return this; }
  float get_Scale() const { return Scale; }
  int32_t get_OffsetX() const { return OffsetX; }
  int32_t get_OffsetY() const { return OffsetY; }
  TouchLayer* set_OffsetX(int32_t x) { OffsetX = x; return this; }
  TouchLayer* set_OffsetY(int32_t y) { OffsetY = y; return this; }
  TouchLayer* SetOffset(int32_t x, int32_t y) { OffsetX = x; OffsetY = y; return this; }
  virtual int32_t get_Width() const { return Width; }
  virtual int32_t get_Height() const { return Height; }
  TouchLayer* set_Width(int32_t w) { Width = w; return this; }
  TouchLayer* SetHeight(int32_t h) { Height = h; return this; }
  TouchLayer* SetSize(int32_t w, int32_t h) { Width = w; Height = h; return this; }
  void SetArea(int32_t x, int32_t y, int32_t w, int32_t h) { SetOffset(x, y); SetSize(w, h); }
  bool get_MultiTouch() const { return MultiTouch != 0; }
  bool get_IsTouching() const { return IsTouching != 0; }

  // ---- regions
  // Null while the layer is not active; otherwise a pooled region tagged with UiNode::get_Current.
  rt::Ref<TouchRegion> AddRegion(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                 const rt::Ref<TouchRegionSpec>& descriptor);
  rt::Ref<TouchRegion> AcceptRegion(const rt::Ref<TouchRegion>& region);
  // The switch (on by default; the scene stack turns it off around covered scenes) ANDed with the
  // forced flag or a default drawing context that does not block input: without a screen
  // context handed out, only a forced layer takes regions.
  virtual bool IsActive() const;
  virtual void SetActive(bool on) { active_ = on; }
  void set_ForceActive(bool on) { ForceActive = on ? 1 : 0; }
  void SetForceActive(uint8_t on) { ForceActive = on; }
  void ClearForceActive() { ForceActive = 0; }
  bool get_ForceActive() const { return ForceActive != 0; }
  void ClearRegions() { Registered.clear(); }
  void ClearTouches() { ClearRegions(); }
  void ResetRegions(const rt::Ref<DrawContext>& dc);
  int32_t get_RegionCount() const { return static_cast<int32_t>(Registered.size()); }
  rt::Ref<TouchRegion> GetRegion(int32_t index) const;
  const std::vector<rt::Ref<TouchRegion>>& get_Regions() const { return Registered; }
  rt::Ref<TouchRegion> FindRegion(int32_t type) const;
  rt::Ref<TouchRegion> FindByKey(int32_t type, int32_t id) const;
  bool HasRegionKey(const rt::Ref<TouchRegion>& region) const;
  void PressRegion(int32_t type);

  // ---- contacts
  bool IsDown(int32_t type, int32_t id) const { return IndexOfKey(OverContacts, TouchKey::Make(type, id)) >= 0; }
  bool IsPressed(int32_t type, int32_t id) const {
    return IndexOfKey(PressedContacts, TouchKey::Make(type, id)) >= 0;
  }
  bool IsRegionHit(int32_t type) const { return ContainsRegionOfNode(PressedContacts, type); }
  bool IsOverRegionOfNode(int32_t type) const { return ContainsRegionOfNode(OverContacts, type); }
  static int32_t IndexOfRegionOfNode(const std::vector<rt::Ref<TouchContact>>& list, int32_t type);
  static bool ContainsRegionOfNode(const std::vector<rt::Ref<TouchContact>>& list, int32_t type) {
    return IndexOfRegionOfNode(list, type) >= 0;
  }
  static int32_t IndexOfKey(const std::vector<rt::Ref<TouchContact>>& list, int64_t key);
  static bool ContainsKey(const std::vector<rt::Ref<TouchContact>>& list, int64_t key) {
    return IndexOfKey(list, key) >= 0;
  }
  static bool PointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return rx <= x && x - rx < rw && ry <= y && y - ry < rh;
  }
  static int64_t PackFlag(bool flag, int32_t value);

  // ---- events of the frame (type -1: any)
  rt::Ref<TouchRegionEvent> FindEvent(int32_t regionType, int32_t type = -1) const;
  std::vector<rt::Ref<TouchRegionEvent>> FindEvents(int32_t regionType, int32_t type = -1) const;
  rt::Ref<TouchRegionEvent> FindEventOfType(int64_t key, int32_t type = -1) const;
  std::vector<rt::Ref<TouchRegionEvent>> FindEventsByKey(int64_t key, int32_t type = -1) const;
  rt::Ref<TouchRegionEvent> FindEventByFlag(int32_t bits, int32_t type = -1) const;
  std::vector<rt::Ref<TouchRegionEvent>> FindEventsByFlag(int32_t bits, int32_t type = -1) const;
  rt::Ref<TouchRegionEvent> NewEvent(int32_t type) { return AcquireEvent(type, nullptr); }
  const std::vector<rt::Ref<TouchRegionEvent>>& get_Events() const { return Events; }

  // ---- pointer intake
  virtual void OnTouchEvent(const rt::Ref<TouchEvent>& e);
  void TrackPointer(const TouchPointerState& state);
  void ArmPointerReset() {
    if (ClearsOnSceneChange()) PointerResetFrames = 2;
  }
  void Sync() { std::lock_guard<std::mutex> l(SyncLock); }
  int32_t GetFingerOffset() const;

  // ---- coordinates: one shared two-entry array per layer, overwritten by the next call
  const rt::Array<int32_t>& ScreenToLayout(int32_t x, int32_t y);
  const rt::Array<int32_t>& LayoutToScreen(int32_t x, int32_t y);
  virtual int32_t GetLayoutWidth() const { return LayoutSize(Width); }
  virtual int32_t GetLayoutHeight() const { return LayoutSize(Height); }

  // ---- per-frame steps
  virtual void BeginFrame();
  virtual bool OfferRegion(const rt::Ref<TouchRegion>& region);
  virtual void EndFrame();
  virtual void ApplyPendingPress();
  // A quiet frame: no pointer, contact, event, press, reset or capture release pending, so the
  // steps above would change nothing and deliver nothing. Only layers whose steps are the base
  // ones (or that pass the frame as their steps would) answer; the others are always stepped.
  virtual bool IsQuietFrame() const { return false; }
  // In place of the steps of a quiet frame: what they still do (the listener list's pruning).
  virtual void PassQuietFrame() { ActiveListener(); }
  rt::Ref<TouchRegionEvent> AcquireEvent(int32_t type, const rt::Ref<TouchRegion>& region);
  rt::Ref<TouchContact> AddContact(int64_t key, const rt::Ref<TouchRegion>& region, float x, float y);

  // ---- hooks
  // Receives every delivered event that no region callback or listener took.
  virtual void OnRegionEvent(const rt::Ref<TouchRegionEvent>& /*e*/) {}
  virtual void PreDraw(const rt::Ref<DrawContext>& dc) { ResetRegions(dc); }
  virtual void PostDraw(const rt::Ref<DrawContext>& /*dc*/) {}
  // The base paints nothing and says so (PaintedNothing); an override that draws does not end in it.
  virtual void OnPaint(const rt::Ref<DrawContext>& /*dc*/) { paintedNothing_ = true; }
  // After Paint: the hook was the base one, so the context is as Paint found it.
  bool PaintedNothing() const { return paintedNothing_; }
  virtual void OnKeyPressed(int32_t /*keyValue*/) {}
  void OnKeyReleased(int32_t /*keyValue*/) {}
  virtual void OnRawKey(int32_t /*code*/, const KeyEventRecord& /*keyEvent*/) {}
  virtual void OnKeyPair(int32_t /*a*/, int32_t /*b*/) {}
  virtual bool WantsRegion(const rt::Ref<TouchRegion>& /*region*/) { return true; }
  bool AcceptsActiveScene();
  // Whether covered scenes register regions on this layer; all do in the base.
  virtual bool AcceptsScene(const rt::Ref<Scene>& /*scene*/) { return true; }
  // Layers that keep their pointer over a scene change answer false (no pointer reset either).
  virtual bool ClearsOnSceneChange() { return true; }

  // ---- listeners: entries hold the listener weakly, so a scene is not kept alive by its layer
  void AddListener(const rt::Ref<rt::Object>& listener, TouchListenerCallback callback);
  void RemoveListener(const rt::Ref<rt::Object>& listener);
  int32_t get_ListenerCount() const { return static_cast<int32_t>(Listeners.size()); }
  // The top scene's listener answers for the event (true when there is none); entries of finishing
  // or gone listeners are dropped on the way.
  bool OfferTouch(const rt::Ref<TouchRegionEvent>& e);

  // ---- painting
  void Paint(const rt::Ref<DrawContext>& dc);
  void PushFitScale(const rt::Ref<DrawContext>& dc);
  void PushFitScaleTo(const rt::Ref<DrawContext>& dc, int32_t w, int32_t h);
  void PopFitScale(const rt::Ref<DrawContext>& dc);
  bool HasFitScale() const { return !ScaleStack.empty() && !ContextStack.empty(); }
  bool HasNotchOverlap() const;
  int32_t GetNotchSide() const;
  // left, top, right, bottom, fifth; top and fifth are always 0.
  std::array<int32_t, 5> GetSafeRect() const;

  // ---- state (read by subclasses and tests)
  std::vector<rt::Ref<TouchRegion>> Regions;
  std::vector<rt::Ref<TouchRegion>> Registered;
  std::vector<rt::Ref<TouchContact>> PressedContacts;
  std::vector<rt::Ref<TouchContact>> OverContacts;
  std::vector<rt::Ref<TouchContact>> ContactPool;
  int32_t CapturedType = -1;
  uint8_t CaptureReleasePending = 0;
  rt::Ref<TouchRegion> PendingPress;
  uint8_t IsTouching = 0;
  std::vector<rt::Ref<TouchRegionEvent>> Events;
  std::vector<rt::Ref<TouchRegionEvent>> NewEvents;
  std::vector<rt::Ref<TouchRegionEvent>> EventPools[2];
  int32_t PoolNext[2] = {0, 0};
  TouchPointerState FirstState, CurrentState, LastState;
  std::vector<TouchPointerState> PendingStates;
  int32_t PendingCount = 0;
  uint8_t QueueStates = 0;
  uint8_t MultiTouch = 0;
  int32_t FingerSlots[2][3] = {{0, 0, -1}, {0, 0, -1}};
  int32_t PinchChange = 0;
  int32_t PinchStartPoints[2][2] = {{0, 0}, {0, 0}};
  uint8_t PinchStarted = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t Width = 0, Height = 0;
  float Scale = 100.0f;
  std::vector<float> ScaleStack;
  std::vector<rt::Ref<DrawContext>> ContextStack;
  rt::Ref<DrawContext> PaintingContext;
  int32_t FingerOffsetBase = -18;
  int32_t PointerX = 0, PointerY = 0;
  uint8_t ForceActive = 0;
  int32_t PointerResetFrames = 0;

 protected:
  // The base steps' answer to IsQuietFrame, for layers that keep those steps.
  bool QuietFrameState() const;
  // A screen point in layout units: each difference in float, divided in double, truncated.
  void LayoutPoint(const TouchPointerState& s, int32_t& x, int32_t& y) const;
  int32_t LayoutSize(int32_t pixels) const;

 private:
  bool paintedNothing_ = false;  // see PaintedNothing
  struct ListenerEntry {
    rt::WeakRef<rt::Object> listener;
    TouchListenerCallback callback;
  };
  // The callback of the top scene's entry (null when none), dropping finishing or gone entries.
  TouchListenerCallback ActiveListener();
  void DragStep(const rt::Ref<TouchRegion>& r, int32_t cx, int32_t cy);
  rt::Ref<TouchRegionEvent> AddEvent(int32_t type, const rt::Ref<TouchRegion>& r);
  void InsertEvent(size_t at, const rt::Ref<TouchRegionEvent>& e);
  bool HasRegisteredKey(int64_t key) const;
  int32_t PointerPair(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

  bool active_ = true;
  std::vector<ListenerEntry> Listeners;
  TouchPointerState scratch_;
  rt::Array<int32_t> coords_ = rt::Array<int32_t>(2);
  mutable std::mutex InputLock, SyncLock;
  // Taken twice a frame by every layer, and by pointer intake.
  mutable QuickMutex StateLock;
};

}  // namespace vmf
