// The touch manager: its layers in painting order, the per-frame dispatch over all of them, the
// painting of the layers with the current layer published to widgets, the pre- and post-draw hooks,
// key forwarding and the region descriptor pool's per-frame release. Counters let tests see the calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/input/touch_layer.h"
#include "framework/media/key_event_record.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;

class TouchManager : public rt::Object {
  RT_CLASS("vmf.TouchManager")

 public:
  // Flush drawing around each scene.
  static inline bool SeparateSceneBatches = false;
  static bool get_SeparateSceneBatches() { return SeparateSceneBatches; }
  // The layer framework widgets register their regions with.
  static rt::Ref<TouchLayer> get_CurrentLayer();
  static void set_CurrentLayer(const rt::Ref<TouchLayer>& layer);

  std::vector<rt::Ref<TouchLayer>>& get_Layers() { return layers_; }
  void AddLayer(const rt::Ref<TouchLayer>& layer) { layers_.push_back(layer); }

  // Key hooks of the device screen (a mask from the key events, a key index from the keyboard),
  // forwarded to every layer, last to first.
  virtual void OnKeyPressed(int32_t maskOrIndex);
  virtual void OnKeyReleased(int32_t maskOrIndex);
  virtual void OnRawKey(int32_t code, const KeyEventRecord& keyEvent);
  void OnKeyPair(int32_t a, int32_t b);

  virtual void Refresh() { ++RefreshCount; }
  void ClearAll();
  // The per-frame pass: every layer begins its frame, the registered regions of all layers are
  // offered the pointer from the highest priority down until one takes it, every layer ends its frame.
  void DispatchFrame();
  // (x, y, width, height) around all layers; one shared array.
  const rt::Array<int32_t>& GetLayersBounds();
  void Idle() {}
  void PreDraw(const rt::Ref<DrawContext>& g);
  void PostDraw(const rt::Ref<DrawContext>& g);
  // The scene stack's paint calls: the layers, then (in debug mode) the region overlay.
  virtual void PaintLayers(const rt::Ref<DrawContext>& g) { Draw(g); }
  virtual void PaintLayersLate(const rt::Ref<DrawContext>& g);
  // Paints every layer in order with the layer published as the current one.
  void Draw(const rt::Ref<DrawContext>& g);
  // Every registered region as a translucent cyan box with a red outline.
  void DrawRegions(const rt::Ref<DrawContext>& g);
  void NotifySetting(int32_t /*value*/) {}

  static bool get_LayerFlush() { return LayerFlush != 0; }
  static void SetLayerFlush(bool flush, bool arg) {
    LayerFlush = flush ? 1 : 0;
    LayerFlushArg = arg ? 1 : 0;
  }
  static inline uint8_t LayerFlush = 0, LayerFlushArg = 0;
  static bool IsSafeAreaOrientation();
  static void RefreshInsets();
  static int32_t GetInset(int32_t index);
  static bool QueryFlag() { return false; }
  static inline rt::Array<int32_t> Insets;

  // ---- development aids ----
  // Guide rectangles in the first layer's layout units, each two opposite corners (x0, y0, x1,
  // y1); edited off device with a shift key held: the left button grabs the nearest corner within
  // 6 units or starts a new rectangle, the right button removes one.
  using GuidePoints = std::array<float, 4>;
  std::vector<GuidePoints> GuideRects;
  int32_t SelectedGuide = -1;
  int32_t DraggedPoint = 0;
  // (x, y, w, h) of the points, each truncated after adding 0.1.
  static std::array<int32_t, 4> GetPointsBounds(const GuidePoints& points);
  // The four corners (top-left, top-right, bottom-right, bottom-left) just outside the bounds.
  static std::array<std::array<int32_t, 2>, 4> GetBoundsCorners(const GuidePoints& points);
  // {rectangle, corner} of the corner nearest to (x, y) within a squared distance of 36; {-1, -1}.
  std::array<int32_t, 2> FindGuidePoint(float x, float y) const;
  // Frames of the system sprite set the notch mock-up draws: four corners, the notch and the bar,
  // upright and then for a landscape screen.
  static constexpr std::array<int32_t, 6> kNotchPiecesUpright{0, 1, 2, 3, 4, 5};
  static constexpr std::array<int32_t, 6> kNotchPiecesLandscape{8, 9, 10, 11, 12, 13};
  static constexpr const char* kGuidePositionSeparator = ",";
  static constexpr const char* kGuideSizeSeparator = "x";

  int32_t RefreshCount = 0;
  int32_t DispatchCount = 0;
  int32_t ClearAllCount = 0;

 private:
  std::vector<rt::Ref<TouchLayer>> layers_;
  std::vector<rt::Ref<TouchRegion>> gathered_;  // grows, never shrinks
  // Kept buffers for the per-pass copies of the layer list (emptied after each walk).
  std::vector<rt::Ref<TouchLayer>> walkBuffer_[2];
  bool walkBusy_[2] = {false, false};
  rt::Array<int32_t> layersBounds_ = rt::Array<int32_t>(4);

  void EditGuides();
  void SimulateNotch();
  void DrawSafeAreaStrip(const rt::Ref<DrawContext>& g);
  void DrawNotchMockup(const rt::Ref<DrawContext>& g);
  void DrawGuides(const rt::Ref<DrawContext>& g);
  void DrawFastForward(const rt::Ref<DrawContext>& g);
};

}  // namespace vmf
