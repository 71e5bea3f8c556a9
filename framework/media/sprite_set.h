// Stand-in of the image layer's sprite set: records what is drawn, with its frame and part.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/object.h"

namespace vmf {

class DrawContext;

class SpriteSet : public rt::Object {
  RT_CLASS("vmf.SpriteSet")

 public:
  explicit SpriteSet(int32_t index) : Index(index) {}

  void DrawDefault(const rt::Ref<DrawContext>& g, int32_t x, int32_t y);
  void DrawFrame(const rt::Ref<DrawContext>& g, int32_t frame, int32_t part, int32_t x, int32_t y);
  // Three-part horizontal bar of the given width.
  void DrawHSliceLayers(const rt::Ref<DrawContext>& g, int32_t width, int32_t frame, int32_t firstPart, int32_t x,
                        int32_t y);
  // Nine-part box of the given size.
  void DrawNineSliceLayers(const rt::Ref<DrawContext>& g, int32_t width, int32_t height, int32_t frame,
                           int32_t firstPart, int32_t x, int32_t y);

  int32_t Index;
  int32_t CurrentFrame = 0;
};

}  // namespace vmf
