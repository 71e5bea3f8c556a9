// The callback items of the text kit: each holds the arguments of one text draw and draws it when
// the shared text object calls back with its edge rectangles and baseline. A queued copy of the
// text object (on an image target) calls back later, so the callback owns its item.
#pragma once

#include <cstdint>

#include "framework/draw/edge_rect.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class DrawContext;
}

namespace game {

class TextItem : public rt::Object {
  RT_CLASS("game.TextItem")

 public:
  // TextBox::DrawText at the middle of the edges, 2 above the baseline, in line spacing 0.
  void Draw(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::EdgeRectF>& leftRect,
            const rt::Ref<vmf::EdgeRectF>& rightRect, float baseline) const;

  rt::String text;
  float boxWidth = 0;
  float boxHeight = 0;
  int32_t colour = 0;
  int32_t anchor = 0;
};

class StyledTextItem : public rt::Object {
  RT_CLASS("game.StyledTextItem")

 public:
  // GameMain::DrawStyledText at the middle of the edges, the positions truncated toward zero.
  void Draw(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::EdgeRectF>& leftRect,
            const rt::Ref<vmf::EdgeRectF>& rightRect, float baseline) const;

  rt::String text;
  int32_t width = 0;
  int32_t colour = 0;
  int32_t outlineColour = 0;
  int32_t fontSize = 0;
  int32_t anchor = 0;
  int32_t outlineRings = 0;
  float outlineSpread = 0;
};

}  // namespace game
