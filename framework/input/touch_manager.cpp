#include "framework/input/touch_manager.h"

#include <mutex>

namespace vmf {

namespace {
std::mutex g_layerMu;
rt::Ref<TouchLayer> g_currentLayer;
}  // namespace

rt::Ref<TouchLayer> TouchManager::get_CurrentLayer() {
  std::lock_guard<std::mutex> l(g_layerMu);
  return g_currentLayer;
}

void TouchManager::set_CurrentLayer(const rt::Ref<TouchLayer>& layer) {
  std::lock_guard<std::mutex> l(g_layerMu);
  g_currentLayer = layer;
}

void TouchManager::ClearAll() {
  ++ClearAllCount;
  for (size_t i = layers_.size(); i-- > 0;) {
    layers_[i]->ClearTouches();
    layers_[i]->ClearRegions();
  }
}

void TouchManager::PreDraw(const rt::Ref<DrawContext>& g) {
  for (auto& l : layers_) l->PreDraw(g);
}

void TouchManager::PostDraw(const rt::Ref<DrawContext>& g) {
  for (auto& l : layers_) l->PostDraw(g);
}

}  // namespace vmf
