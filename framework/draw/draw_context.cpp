#include "framework/draw/draw_context.h"

namespace vmf {

void DrawContext::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t x0 = std::max(clip_[0], x + GetTranslateX()), y0 = std::max(clip_[1], y + GetTranslateY());
  const int32_t x1 = std::min(clip_[0] + clip_[2], x + GetTranslateX() + w);
  const int32_t y1 = std::min(clip_[1] + clip_[3], y + GetTranslateY() + h);
  clip_[0] = x0;
  clip_[1] = y0;
  clip_[2] = std::max(0, x1 - x0);
  clip_[3] = std::max(0, y1 - y0);
}

}  // namespace vmf
