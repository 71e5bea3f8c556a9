// Stand-in for the drawing layer's text style until that layer lands: the size value and a fixed
// measure (units x size), enough for layout code and recorded drawing.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class TextStyle : public rt::Object {
  RT_CLASS("vmf.TextStyle")

 public:
  int32_t Size = 0;
  bool SizeIsClass = true;

  TextStyle() = default;
  explicit TextStyle(const rt::Ref<TextStyle>& other) : Size(other->Size), SizeIsClass(other->SizeIsClass) {}

  void Set(int32_t size, bool isClass) {
    Size = size;
    SizeIsClass = isClass;
  }
  int32_t GetRequestedSize() const { return Size; }
  // The size value last stored by Set.
  int32_t GetStyle() const { return Size; }
  void CopyFrom(const rt::Ref<TextStyle>& other) {
    Size = other->Size;
    SizeIsClass = other->SizeIsClass;
  }
  int32_t StringWidth(const rt::String& text) const { return text.IsNull() ? 0 : text.Length() * Size; }
};

}  // namespace vmf
