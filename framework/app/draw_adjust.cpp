#include "framework/app/draw_adjust.h"

#include "framework/base/boxed_float.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "runtime/intmath.h"

namespace vmf {

void DrawAdjust::SetSpec(const rt::String& text) {
  Value = -1;
  OpX = nullptr;
  OpY = nullptr;
  Anchor = -1;
  if (text.IsNull()) return;
  auto tokens = StringUtil::Split(text, kSeparator);
  for (int32_t i = 0; i < tokens.Length() && i <= 3; ++i) {
    rt::String token = tokens[i].Trim();
    if (StringOps::Length(token) == 0) continue;
    if (i == 0) {
      Value = BoxedInt::Parse(token);
    } else if (i == 3) {
      Anchor = BoxedInt::Parse(token);
    } else {
      char16_t c = StringOps::CharAt(token, 0);
      int32_t code = c == u'+' ? kAdd : c == u'-' ? kSubtract : c == u'*' ? kMultiply : c == u'/' ? kDivide : kSet;
      rt::String rest = code == kSet ? token : token.Substring(1);
      float amount = BoxedFloat::Parse(rest);
      rt::Array<int32_t> op{code, rt::SatCast<int32_t>(amount * 10.0f)};
      (i == 1 ? OpX : OpY) = op;
    }
  }
}

rt::Ref<DrawAdjust> DrawAdjust::Parse(const rt::String& text) {
  static const rt::Ref<DrawAdjust> shared = rt::New<DrawAdjust>();
  shared->SetSpec(text);
  return shared;
}

float DrawAdjust::ApplyOperation(const rt::Array<int32_t>& op, float v) {
  if (op.IsNull()) return v;
  int32_t code = op[0];
  float a = static_cast<float>(op[1]) / 10.0f;
  switch (code) {
    case kSet:
      return a;
    case kAdd:
      return a + v;
    case kSubtract:
      return v - a;
    case kMultiply:
      return a * v;
    default:
      return v / a;
  }
}

int32_t DrawAdjust::ApplyAnchor(int32_t anchor) const {
  if (Anchor == -1) return anchor;
  int32_t r = anchor;
  if (Anchor & 0x07) r &= ~0x07;
  if (Anchor & 0x70) r &= ~0x70;
  return r | Anchor;
}

}  // namespace vmf
