// Stand-in of the input layer's touch regions: a hit area registered anew by every draw, tagged
// with the UI node that was being drawn, and its pooled descriptor.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class UiNode;

class TouchRegionSpec : public rt::Object {
  RT_CLASS("vmf.TouchRegionSpec")

 public:
  static rt::Ref<TouchRegionSpec> Acquire() { return rt::New<TouchRegionSpec>(); }
  // Sets the settings array to {value}.
  rt::Ref<TouchRegionSpec> SetValue(int32_t value) {
    Settings = rt::Array<int32_t>{value};
    return std::static_pointer_cast<TouchRegionSpec>(shared_from_this());
  }

  rt::Array<int32_t> Settings = rt::Array<int32_t>(0);
  rt::Array<int32_t> Keys = rt::Array<int32_t>(0);
};

class TouchRegion : public rt::Object {
  RT_CLASS("vmf.TouchRegion")

 public:
  int32_t Kind = 0, X = 0, Y = 0, Width = 0, Height = 0, Value = 0;
  rt::Ref<TouchRegionSpec> Spec;
  UiNode* Node = nullptr;  // the node being drawn when registered; non-owning
};

}  // namespace vmf
