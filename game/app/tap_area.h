// A button over the whole button layer that remembers its clicks (a press and release inside it)
// until they are taken: the seam the title stand-in and the message window use until the touch
// button layer's buttons take over.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/input/touch_layer.h"
#include "framework/input/touch_region.h"

namespace game {

class TapArea {
 public:
  static constexpr int32_t kClick = 5;

  TapArea(int32_t type, int32_t id) : type_(type), id_(id), clicked_(std::make_shared<std::atomic<bool>>(false)) {}
  // While painting: the region for this frame.
  void Register(const rt::Ref<vmf::TouchLayer>& layer) {
    if (!layer) return;
    if (!desc_) {
      desc_ = rt::New<vmf::TouchRegionSpec>();
      desc_->Callback = [clicked = clicked_](const rt::Ref<vmf::TouchRegionEvent>& e) {
        if (e && e->Type == kClick) clicked->store(true);
      };
    }
    layer->AddRegion(type_, 0, 0, layer->GetLayoutWidth(), layer->GetLayoutHeight(), id_, desc_);
  }
  // Whether a click came since the last call.
  bool Take() { return clicked_->exchange(false); }

 private:
  int32_t type_, id_;
  std::shared_ptr<std::atomic<bool>> clicked_;
  rt::Ref<vmf::TouchRegionSpec> desc_;
};

}  // namespace game
