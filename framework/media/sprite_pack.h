// Stand-in of the image layer's sprite pack: indexed sprite sets and images.
#pragma once

#include <cstdint>
#include <map>

#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;

class SpritePack : public rt::Object {
  RT_CLASS("vmf.SpritePack")

 public:
  // Advances the set and draws its current frame.
  void DrawSprite(const rt::Ref<DrawContext>& g, int32_t set, int32_t x, int32_t y);
  rt::Ref<SpriteSet> GetSet(int32_t index);
  rt::Array<rt::Ref<PixelImage>> get_Images() const { return images_; }
  void set_Images(const rt::Array<rt::Ref<PixelImage>>& images) { images_ = images; }
  static void CloseSlotArchives() {}

 private:
  std::map<int32_t, rt::Ref<SpriteSet>> sets_;
  rt::Array<rt::Ref<PixelImage>> images_ = rt::Array<rt::Ref<PixelImage>>(32);
};

}  // namespace vmf
