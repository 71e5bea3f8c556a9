#include "framework/input/touch_manager.h"

#include <algorithm>
#include <climits>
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
  TouchRegionSpec::ReleaseUnheld();
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->PreDraw(g);
}

void TouchManager::PostDraw(const rt::Ref<DrawContext>& g) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->PostDraw(g);
}

void TouchManager::OnKeyPressed(int32_t v) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyPressed(v);
}

void TouchManager::OnKeyReleased(int32_t v) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyReleased(v);
}

void TouchManager::OnRawKey(int32_t code, const KeyEventRecord& keyEvent) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnRawKey(code, keyEvent);
}

void TouchManager::OnKeyPair(int32_t a, int32_t b) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyPair(a, b);
}

void TouchManager::DispatchFrame() {
  ++DispatchCount;
  const auto layers = layers_;  // a handler may change the list
  for (const auto& l : layers) l->BeginFrame();
  size_t n = 0;
  for (const auto& l : layers) n += l->get_Regions().size();
  if (gathered_.size() < n) gathered_.resize(n);
  size_t at = 0;
  for (const auto& l : layers) {
    for (const auto& r : l->get_Regions()) gathered_[at++] = r;
    l->ApplyPendingPress();
  }
  n = at;
  // Stable exchange sort, ascending by priority.
  for (size_t m = 0; m + 1 < n; ++m)
    for (size_t k = n - 1; k > m; --k)
      if (gathered_[k]->GetPriority() < gathered_[k - 1]->GetPriority()) std::swap(gathered_[k - 1], gathered_[k]);
  for (size_t k = n; k-- > 0;) {
    TouchLayer* owner = gathered_[k]->Owner;
    if (owner && owner->OfferRegion(gathered_[k])) break;
  }
  for (size_t i = layers.size(); i-- > 0;) layers[i]->EndFrame();
}

const rt::Array<int32_t>& TouchManager::GetLayersBounds() {
  if (layers_.empty()) {
    for (int32_t i = 0; i < 4; ++i) layersBounds_[i] = 0;
    return layersBounds_;
  }
  int64_t x = INT32_MAX, y = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const auto& l : layers_) {
    x = std::min<int64_t>(x, l->get_OffsetX());
    y = std::min<int64_t>(y, l->get_OffsetY());
    right = std::max<int64_t>(right, int64_t{l->get_OffsetX()} + l->get_Width());
    bottom = std::max<int64_t>(bottom, int64_t{l->get_OffsetY()} + l->get_Height());
  }
  layersBounds_[0] = static_cast<int32_t>(x);
  layersBounds_[1] = static_cast<int32_t>(y);
  layersBounds_[2] = static_cast<int32_t>(right - x);
  layersBounds_[3] = static_cast<int32_t>(bottom - y);
  return layersBounds_;
}

}  // namespace vmf
