// Stand-in of the input layer's touch layer: accepts hit regions while active, keeps the current
// touches and listeners, and has the paint hooks the touch manager calls around the overlay.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/input/touch_region.h"
#include "framework/media/key_event_record.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;
class Scene;

// A listener answers false when it consumed the touch record.
using TouchListenerCallback = std::function<bool(const rt::Ref<rt::Object>&)>;

class TouchLayer : public rt::Object {
  RT_CLASS("vmf.TouchLayer")

 public:
  TouchLayer(int32_t width, int32_t height) : width_(width), height_(height) {}

  virtual bool AcceptsScene(const rt::Ref<Scene>& /*scene*/) { return false; }
  virtual bool ClearsOnSceneChange() { return true; }
  virtual bool IsActive() const { return forceActive_ || active_; }
  virtual void SetActive(bool on) { active_ = on; }
  void set_ForceActive(bool on) { forceActive_ = on; }
  bool get_ForceActive() const { return forceActive_; }
  static int64_t PackFlag(bool flag, int32_t value) {
    return (flag ? (int64_t{1} << 32) : 0) | static_cast<uint32_t>(value);
  }

  // Null while the layer is not active; otherwise a region tagged with UiNode::get_Current.
  rt::Ref<TouchRegion> AddRegion(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value,
                                 const rt::Ref<TouchRegionSpec>& regionSpec);
  const std::vector<rt::Ref<TouchRegion>>& get_Regions() const { return regions_; }
  // Whether the region of this kind and value is held down; layers that track presses answer.
  virtual bool IsDown(int32_t /*kind*/, int32_t /*value*/) const { return false; }
  void ClearRegions() { regions_.clear(); }

  void AddListener(const rt::Ref<rt::Object>& owner, TouchListenerCallback callback);
  void RemoveListener(const rt::Ref<rt::Object>& owner);
  int32_t get_ListenerCount() const { return static_cast<int32_t>(listeners_.size()); }
  // Offers one touch record to the listeners; false when one consumed it.
  bool OfferTouch(const rt::Ref<rt::Object>& touch);

  void AddTouch(const rt::Ref<rt::Object>& touch) { touches_.push_back(touch); }
  void ClearTouches() { touches_.clear(); }
  int32_t get_TouchCount() const { return static_cast<int32_t>(touches_.size()); }

  virtual int32_t get_Width() const { return width_; }
  virtual int32_t get_Height() const { return height_; }
  virtual int32_t GetLayoutWidth() const { return width_; }
  virtual int32_t GetLayoutHeight() const { return height_; }
  int32_t get_OffsetX() const { return offsetX_; }
  int32_t get_OffsetY() const { return offsetY_; }
  void SetArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    offsetX_ = x;
    offsetY_ = y;
    width_ = w;
    height_ = h;
  }

  // Steps of the touch manager's per-frame pass; OfferRegion answers true when the region took the pointer.
  virtual void BeginFrame() {}
  virtual void ApplyPendingPress() {}
  virtual bool OfferRegion(const rt::Ref<TouchRegion>& /*region*/) { return false; }
  virtual void EndFrame() {}
  // Key hooks forwarded by the touch manager.
  virtual void OnKeyPressed(int32_t /*maskOrIndex*/) {}
  virtual void OnKeyReleased(int32_t /*maskOrIndex*/) {}
  virtual void OnRawKey(int32_t /*code*/, const KeyEventRecord& /*keyEvent*/) {}
  virtual void OnKeyPair(int32_t /*a*/, int32_t /*b*/) {}

  // Paint hooks, before and after the overlay.
  virtual void PreDraw(const rt::Ref<DrawContext>& /*g*/) {}
  virtual void PostDraw(const rt::Ref<DrawContext>& /*g*/) {}

 private:
  struct Listener {
    rt::Ref<rt::Object> owner;
    TouchListenerCallback callback;
  };
  int32_t width_, height_;
  int32_t offsetX_ = 0, offsetY_ = 0;
  bool active_ = true;
  bool forceActive_ = false;
  std::vector<rt::Ref<TouchRegion>> regions_;
  std::vector<Listener> listeners_;
  std::vector<rt::Ref<rt::Object>> touches_;
};

}  // namespace vmf
