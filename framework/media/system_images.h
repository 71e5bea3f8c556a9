// Stand-in of the framework's system image pack: the spinner, key icons and shared sprite sets.
#pragma once

#include <cstdint>

#include "framework/media/sprite_pack.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;

class SystemImages {
 public:
  static rt::Ref<SpritePack> get_Pack();
  static void DrawKeyIcon(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t frame, int32_t colour,
                          bool flag);
  static void DrawSpinner(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, bool withBase);
  static rt::Array<rt::Ref<PixelImage>> GetImages() { return get_Pack()->get_Images(); }
  static rt::Ref<SpriteSet> GetSprite10() { return get_Pack()->GetSet(10); }
  static rt::Ref<SpriteSet> GetSprite14() { return get_Pack()->GetSet(14); }
  static rt::Ref<SpriteSet> GetSprite18() { return get_Pack()->GetSet(18); }
};

}  // namespace vmf
