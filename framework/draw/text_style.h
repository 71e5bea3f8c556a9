// Stand-in of the drawing layer's text style: a size with a scale and a fixed-pitch width rule,
// enough for layout code and recorded drawing until the text renderer lands.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class TextStyle : public rt::Object {
  RT_CLASS("vmf.TextStyle")

 public:
  static constexpr int32_t kDefaultSize = 16;

  TextStyle() = default;

  void Set(int32_t size, int32_t /*flag*/) { size_ = size; }
  int32_t GetStyle() const { return size_; }
  float get_Scale() const { return scale_; }
  void set_Scale(float s) { scale_ = s; }
  // Half the size per text unit, scaled and truncated.
  int32_t StringWidth(const rt::String& text) const {
    if (text.IsNull()) return 0;
    return static_cast<int32_t>(static_cast<float>(text.Length() * size_ / 2) * scale_);
  }
  void CopyFrom(const TextStyle& o) {
    size_ = o.size_;
    scale_ = o.scale_;
  }

 private:
  int32_t size_ = kDefaultSize;
  float scale_ = 1.0f;
};

}  // namespace vmf
