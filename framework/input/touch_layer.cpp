#include "framework/input/touch_layer.h"

#include "framework/app/ui_node.h"

namespace vmf {

rt::Ref<TouchRegion> TouchLayer::AddRegion(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value,
                                           const rt::Ref<TouchRegionSpec>& regionSpec) {
  if (!IsActive()) return nullptr;
  auto r = rt::New<TouchRegion>();
  r->Type = kind;
  r->X = x;
  r->Y = y;
  r->Width = w;
  r->Height = h;
  r->Id = value;
  r->Spec = regionSpec;
  r->Owner = this;
  r->Node = UiNode::get_Current();
  regions_.push_back(r);
  return r;
}

void TouchLayer::AddListener(const rt::Ref<rt::Object>& owner, TouchListenerCallback callback) {
  listeners_.push_back({owner, std::move(callback)});
}

void TouchLayer::RemoveListener(const rt::Ref<rt::Object>& owner) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.owner.Get() == owner.Get(); });
}

bool TouchLayer::OfferTouch(const rt::Ref<rt::Object>& touch) {
  auto copy = listeners_;
  for (auto& l : copy)
    if (!l.callback(touch)) return false;
  return true;
}

}  // namespace vmf
