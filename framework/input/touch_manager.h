// Stand-in of the input layer's touch manager: its layers in order, the per-frame dispatch and
// the paint hooks that run the layers around the overlay. Counters let tests see the calls.
#pragma once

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
  virtual void PaintLayers(const rt::Ref<DrawContext>& /*g*/) {}
  virtual void PaintLayersLate(const rt::Ref<DrawContext>& /*g*/) {}

  int32_t RefreshCount = 0;
  int32_t DispatchCount = 0;
  int32_t ClearAllCount = 0;

 private:
  std::vector<rt::Ref<TouchLayer>> layers_;
  std::vector<rt::Ref<TouchRegion>> gathered_;  // grows, never shrinks
  rt::Array<int32_t> layersBounds_ = rt::Array<int32_t>(4);
};

}  // namespace vmf
