// Base of the framework's own scenes: cached core and screen, the registration with the framework
// touch layer, the soft-key test, text helpers, and the touch-button convention: a region carries
// a packed setting id, and touching it sets that setting on the top scene and taps a key.
#pragma once

#include <cstdint>

#include "framework/app/scene.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class DeviceScreen;
class DrawContext;
class TouchLayer;
class TouchRegion;
class TouchRegionSpec;
class TouchRegionEvent;

class FrameworkScene : public Scene {
  RT_CLASS("vmf.FrameworkScene")

 public:
  // Part of the class name of the framework's touch layer.
  static constexpr const char* kTouchLayerClassText = "TouchLayer";
  static constexpr const char* kCloseLabel = "Close";
  static constexpr int32_t kGroupKey = 1;
  static constexpr int32_t kGroupValue = 2;
  static constexpr int32_t kSelectKey = 0x100000;

  explicit FrameworkScene(int32_t id);

  // Derived scenes call it first in Start. Always true.
  bool Init();

  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnResume() override { return true; }
  bool OnFinish() override;
  // Group 1 taps key 1 << index; group 2 is value; other groups read 0 and ignore writes.
  int32_t GetSetting(int32_t id) override;
  void SetSetting(int32_t id, int32_t v) override;

  // The touch handler; false means the record was consumed.
  virtual bool OnTouch(const rt::Ref<TouchRegionEvent>& touch);

  // The displayed left soft key with that label, the mask, or the right soft key, newly pressed.
  bool IsSoftKeyOrKey(const rt::String& label, int32_t mask);

  static rt::String Translate(const rt::String& key);
  static rt::String Format(const rt::String& templ, const rt::String& arguments);
  static rt::String TranslateFormat(const rt::String& key, const rt::String& arguments);
  static rt::String TranslateNumber(const rt::String& key, int64_t number);
  static rt::String ReplaceAll(const rt::String& text, const rt::String& from, const rt::String& to);

  // The group is given already shifted.
  static int32_t MakeSettingId(int32_t group, int32_t index) { return group | (index & 0xFFFF); }
  static int32_t PackSettingId(int32_t groupOrId, int32_t index);
  rt::Ref<Scene> GetTopScene() const;
  int32_t GetTopSetting(int32_t id) const;
  static int32_t GetSettingOf(const rt::Ref<Scene>& scene, int32_t id);
  void ApplyRegionValue(int32_t valueId, const rt::Ref<TouchRegion>& region);
  static void ApplySettingTo(const rt::Ref<Scene>& scene, int32_t valueId, const rt::Ref<TouchRegion>& region);
  void ApplyToTop(int32_t groupId, int32_t v, const rt::Ref<TouchRegion>& region);
  static int32_t GetRegionKey(const rt::Ref<TouchRegion>& region, int32_t defaultKey);

  // Registered only while the scene being processed is the top scene.
  static rt::Ref<TouchRegion> AddRegion(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t v,
                                        const rt::Ref<TouchRegionSpec>& regionSpec);
  static rt::Ref<TouchRegion> AddRegion(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                                        const rt::Ref<TouchRegionSpec>& regionSpec) {
    return AddRegion(kind, x, y, width, height, 0, regionSpec);
  }
  static rt::Ref<TouchRegion> AddRegionAt(const rt::Ref<DrawContext>& g, int32_t kind, int32_t x, int32_t y,
                                          int32_t width, int32_t height, int32_t v,
                                          const rt::Ref<TouchRegionSpec>& regionSpec);
  static rt::Ref<TouchRegion> AddRegionAt(const rt::Ref<DrawContext>& g, int32_t kind, int32_t x, int32_t y,
                                          int32_t width, int32_t height, const rt::Ref<TouchRegionSpec>& regionSpec) {
    return AddRegionAt(g, kind, x, y, width, height, 0, regionSpec);
  }
  static rt::Ref<TouchRegion> AddScreenRegion(int32_t kind, const rt::Ref<TouchRegionSpec>& regionSpec);

  // The layout size: screen size x 100 / scale percent, in floating point.
  static float LayoutWidth();
  static float LayoutHeight();
  static float ScalePercent();

  rt::Ref<AppCore> appCore;
  rt::Ref<DeviceScreen> deviceScreen;
  rt::Ref<TouchLayer> touchLayer;
  int32_t updateCount = 0;
  int32_t drawCount = 0;
  int32_t value = 0;
  int32_t frameCounter = 0;

 protected:
  static int32_t Next(int32_t x) { return x == 0x7FFFFFFE ? 0 : x + 1; }
  void FinishSelf();
  rt::Ref<DeviceScreen> Screen();
  void RemoveTouchRegistration();

 private:
  void RegisterWith(const rt::Ref<TouchLayer>& layer);
};

}  // namespace vmf
