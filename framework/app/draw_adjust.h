// A text-drawing adjustment parsed from a short text "size,opX,opY,anchor": an optional
// font size, one operation for x, one for y ('+', '-', '*', '/' or a plain number to set) and an
// anchor override. Empty tokens keep their place.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawAdjust : public rt::Object {
  RT_CLASS("vmf.DrawAdjust")

 public:
  static constexpr const char* kSeparator = ",";
  // Operation codes: [0] code, [1] operand x 10.
  static constexpr int32_t kSet = 0, kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4;

  int32_t Value = -1;
  rt::Array<int32_t> OpX;
  rt::Array<int32_t> OpY;
  int32_t Anchor = -1;

  DrawAdjust() = default;
  explicit DrawAdjust(const rt::String& text) { SetSpec(text); }

  // Parse failures of a malformed number pass on; fields parsed before it keep their values.
  void SetSpec(const rt::String& text);
  // One shared instance, overwritten by every call.
  static rt::Ref<DrawAdjust> Parse(const rt::String& text);

  int32_t GetValue() const { return Value; }
  float AdjustX(float x) const { return ApplyOperation(OpX, x); }
  float AdjustY(float y) const { return ApplyOperation(OpY, y); }
  static float ApplyOperation(const rt::Array<int32_t>& op, float v);
  // Replaces the anchor's horizontal and vertical groups that Anchor sets.
  int32_t ApplyAnchor(int32_t anchor) const;
};

}  // namespace vmf
