// Stand-in of the drawing layer's offscreen render layer: the flags and calls UI nodes use.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/object.h"

namespace vmf {

class DrawContext;

class OffscreenLayer : public rt::Object {
  RT_CLASS("vmf.OffscreenLayer")

 public:
  using SizeQuery = std::function<void(int32_t&, int32_t&, int32_t&, int32_t&)>;
  using SetupHook = std::function<void()>;
  using RenderHook = std::function<bool(const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>&)>;

  static rt::Ref<OffscreenLayer> Create(SizeQuery size, SetupHook setup, RenderHook render, int32_t paramA,
                                        int32_t paramB);
  static void Begin(const rt::Ref<OffscreenLayer>& layer) { ++layer->BeginCount; }
  static rt::Ref<rt::Object> GetTarget(const rt::Ref<OffscreenLayer>& layer);
  static bool IsShown(const rt::Ref<OffscreenLayer>& layer) { return layer->shown_; }
  static bool NeedsRedraw(const rt::Ref<OffscreenLayer>& layer) { return layer->needsRedraw; }
  static void SetShown(const rt::Ref<OffscreenLayer>& layer, bool on) { layer->shown_ = on; }
  // Frees the layer's target; the layer is then not alive.
  static void ReleaseOnMainThread(const rt::Ref<OffscreenLayer>& layer);

  bool IsAlive() const { return alive_; }
  void RunSetup() {
    if (setup_) setup_();
  }

  int32_t ParamA = 0, ParamB = 1;
  int32_t BeginCount = 0;
  // How many target pixels one logical unit covers; scales queued text positions.
  int32_t ResolutionFactor = 1;
  bool needsRedraw = true;  // set on creation and by a release or reset
  bool createdFlag = true;  // set on creation; the owner clears it

 private:
  SizeQuery size_;
  SetupHook setup_;
  RenderHook render_;
  rt::Ref<rt::Object> target_;
  bool shown_ = false;
  bool alive_ = true;
};

}  // namespace vmf
