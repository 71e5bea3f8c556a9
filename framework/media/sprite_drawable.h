// A sprite-set frame as one object that draws itself at a point: the set and frame, an optional
// colour filter, the rectangle it covers relative to that point, and an optional callback that
// draws inside the rectangle.
#pragma once

#include <cstdint>

#include "framework/containers/rect_records.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class SpriteSet;

class SpriteDrawable : public rt::Object {
  RT_CLASS("vmf.SpriteDrawable")

 public:
  // (context, the rectangle moved to the draw point)
  using DrawCallback = rt::Delegate<void(const rt::Ref<DrawContext>&, const FloatRect&)>;

  // Frame 0 of the set, no filter.
  static rt::Ref<SpriteDrawable> Create(const rt::Ref<SpriteSet>& set);
  // The rectangle is the set's box of that frame; a null set fails as null access.
  SpriteDrawable(const rt::Ref<SpriteSet>& set, int32_t frameId, int32_t filterMode, int32_t filterColour);
  SpriteDrawable(DrawCallback callback, const IntRect& rectangle, int32_t filterMode, int32_t filterColour);
  SpriteDrawable(const rt::Ref<SpriteSet>& set, int32_t frameId, DrawCallback callback, int32_t filterMode,
                 int32_t filterColour);

  // Filter (when its mode is not 0), every layer of the frame, then the callback with the
  // rectangle at (x, y) (folded into the context's transform when it has one).
  void Draw(const rt::Ref<DrawContext>& g, float x, float y);
  // The set's name (the set's fixed name when it has none); without a set, the type's name.
  rt::String ToString() const override;

  rt::Ref<SpriteSet> Set;
  int32_t FrameId = 0;
  int32_t FilterMode = 0;
  int32_t FilterColour = 0;
  IntRect Rectangle;
  DrawCallback Callback;
};

}  // namespace vmf
