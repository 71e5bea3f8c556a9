#include "framework/draw/offscreen_layer.h"

#include "framework/app/app_core.h"

namespace vmf {

rt::Ref<OffscreenLayer> OffscreenLayer::Create(SizeQuery size, SetupHook setup, RenderHook render, int32_t paramA,
                                               int32_t paramB) {
  auto layer = rt::New<OffscreenLayer>();
  layer->size_ = std::move(size);
  layer->setup_ = std::move(setup);
  layer->render_ = std::move(render);
  layer->ParamA = paramA;
  layer->ParamB = paramB;
  layer->target_ = rt::New<rt::Object>();
  return layer;
}

rt::Ref<rt::Object> OffscreenLayer::GetTarget(const rt::Ref<OffscreenLayer>& layer) {
  return layer->alive_ ? layer->target_ : nullptr;
}

void OffscreenLayer::ReleaseOnMainThread(const rt::Ref<OffscreenLayer>& layer) {
  auto release = [layer] {
    layer->alive_ = false;
    layer->target_ = nullptr;
    layer->needsRedraw = true;
  };
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(release, true);
  else
    release();
}

}  // namespace vmf
