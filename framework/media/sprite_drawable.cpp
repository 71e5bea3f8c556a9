/*
 * Draws a sprite frame, a callback or both at a point, inside an optional colour filter. The
 * constructors fix the covered rectangle, from the set's frame or from the caller, and Draw moves
 * it to the draw point. Scope guards remove the layer first and then the filter, in the reverse of
 * the order they were applied.
 */
#include "framework/media/sprite_drawable.h"

#include "framework/draw/draw_context.h"
#include "framework/media/sprite_set.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {
IntRect FrameBox(const rt::Ref<SpriteSet>& set, int32_t frameId) {
  const auto& r = set->GetFrameRect(frameId);
  return IntRect(r[0], r[1], r[2], r[3]);
}
}  // namespace

rt::Ref<SpriteDrawable> SpriteDrawable::Create(const rt::Ref<SpriteSet>& set) {
  return rt::New<SpriteDrawable>(set, 0, 0, 0);
}

// Rectangle is computed once here, so assigning Set or FrameId later does not update it.
SpriteDrawable::SpriteDrawable(const rt::Ref<SpriteSet>& set, int32_t frameId, int32_t filterMode,
                               int32_t filterColour)
    : Set(set), FrameId(frameId), FilterMode(filterMode), FilterColour(filterColour), Rectangle(FrameBox(set, frameId)) {}

SpriteDrawable::SpriteDrawable(DrawCallback callback, const IntRect& rectangle, int32_t filterMode,
                               int32_t filterColour)
    : FilterMode(filterMode), FilterColour(filterColour), Rectangle(rectangle), Callback(std::move(callback)) {}

SpriteDrawable::SpriteDrawable(const rt::Ref<SpriteSet>& set, int32_t frameId, DrawCallback callback,
                               int32_t filterMode, int32_t filterColour)
    : Set(set),
      FrameId(frameId),
      FilterMode(filterMode),
      FilterColour(filterColour),
      Rectangle(FrameBox(set, frameId)),
      Callback(std::move(callback)) {}

void SpriteDrawable::Draw(const rt::Ref<DrawContext>& g, float x, float y) {
  if (FilterMode != 0) g->PushColorFilter(FilterMode, FilterColour);
  // The filter comes off also when a draw below fails, so the context's stack stays paired.
  rt::OnExit popFilter([&] {
    // The mode is read again here, so it must not change during the draw, or push and pop no
    // longer match.
    if (FilterMode != 0) g->PopColorFilter();
  });
  if (Set) Set->DrawFrame(g, FrameId, -1, x, y);
  if (Callback) {
    // Read before the flush, because the pop must depend on the state the context had then.
    const bool folded = g->HasTransform();
    g->FlushOffset(x, y);
    rt::OnExit popLayer([&] {
      if (folded) g->PopLayer();
    });
    // A rectangle of (2, 3, 10, 8) drawn at (100, 50) reaches the callback as (102, 53, 10, 8).
    Callback(g, FloatRect(x + static_cast<float>(Rectangle.X), y + static_cast<float>(Rectangle.Y),
                          static_cast<float>(Rectangle.Width), static_cast<float>(Rectangle.Height)));
  }
}

rt::String SpriteDrawable::ToString() const {
  if (!Set) return GetClassName();
  const rt::String name = Set->get_Name();
  return name.IsNull() ? rt::String(SpriteSet::kDefaultName) : name;
}

}  // namespace vmf
