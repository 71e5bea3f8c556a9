// One region of a sheet drawn at whole map-screen coordinates: the kit's pieces all sit on pixels.
#pragma once

#include <cstdint>

#include "framework/draw/draw_context.h"

namespace game {

inline void DrawSheetCell(vmf::DrawContext& g, const rt::Ref<vmf::PixelImage>& image, int32_t sx, int32_t sy, int32_t w,
                     int32_t h, int32_t x, int32_t y) {
  g.DrawRegion(image, sx, sy, w, h, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace game
