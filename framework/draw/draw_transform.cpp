// Transform queries, the x-only and int flush forms of the offset fold, and the centred viewport.
#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"

namespace vmf {

rt::Ref<Matrix3> DrawContext::GetStackTransform(const rt::Ref<Matrix3>& into) const {
  rt::Ref<Matrix3> r = into ? into : rt::New<Matrix3>();
  if (MatrixDepth < 0) {
    r->SetIdentity();
  } else {
    const auto& e = MatrixStack[static_cast<size_t>(MatrixDepth)];
    r->Multiply(e[0], e[1]);
  }
  return r;
}

void DrawContext::FlushOffsetX(float& x) {
  if (!HasTransform()) return;
  PushOffsetLayer(x, 0);
  x = 0;
}

void DrawContext::FlushOffsetXInt(int32_t& x) {
  if (!HasTransform()) return;
  ApplyClip();
  PushOffsetLayer(static_cast<float>(x), 0);
  x = 0;
}

void DrawContext::SetCenteredViewport(int32_t w, int32_t h) {
  const int32_t tw = TargetImage ? TargetImage->GetWidth() : 1024;
  const int32_t th = TargetImage ? TargetImage->GetHeight() : 1024;
  WorkMatrixA.CopyFrom(BaseMatrix);
  BaseBuilt = false;
  BaseMatrix.SetIdentity();
  RecomputeTransform();
  SetBlend(1, 128, 127);
  SetColorRgb(0, 0, 0);
  FillRect(0, 0, static_cast<float>(tw), static_cast<float>(th));
  // The blend ends at the default, not at the caller's.
  SetBlend(0, 255, 0);
  BaseMatrix.CopyFrom(WorkMatrixA);
  SetMatrix(&WorkMatrixA);
  SetViewport((tw - w) / 2, (th - h) / 2, w, h);
}

}  // namespace vmf
