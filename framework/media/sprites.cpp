/*
 * Turns sprite drawing calls into lines of text handed to the context's Note, each giving the
 * item, its frame or size and its position. A pack makes a set when it is first asked for and
 * keeps it, and SystemImages draws its spinner as set 2 of one shared pack.
 */
#include <mutex>
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"

namespace vmf {

namespace {
std::string At(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

// The note carries the frame as it was before the step: a set at frame 4 notes 4 and is left at 5,
// so drawing changes state.
void SpriteSet::DrawDefault(const rt::Ref<DrawContext>& g, int32_t x, int32_t y) {
  g->Note("sprite " + std::to_string(Index) + " frame " + std::to_string(CurrentFrame) + " at " + At(x, y));
  ++CurrentFrame;
}

void SpriteSet::DrawFrame(const rt::Ref<DrawContext>& g, int32_t frame, int32_t part, int32_t x, int32_t y) {
  g->Note("sprite " + std::to_string(Index) + " frame " + std::to_string(frame) + " part " + std::to_string(part) +
          " at " + At(x, y));
}

void SpriteSet::DrawHSliceLayers(const rt::Ref<DrawContext>& g, int32_t width, int32_t frame, int32_t firstPart,
                                 int32_t x, int32_t y) {
  g->Note("sprite " + std::to_string(Index) + " bar " + std::to_string(width) + " frame " + std::to_string(frame) +
          " part " + std::to_string(firstPart) + " at " + At(x, y));
}

void SpriteSet::DrawNineSliceLayers(const rt::Ref<DrawContext>& g, int32_t width, int32_t height, int32_t frame,
                                    int32_t firstPart, int32_t x, int32_t y) {
  g->Note("sprite " + std::to_string(Index) + " box " + std::to_string(width) + "x" + std::to_string(height) +
          " frame " + std::to_string(frame) + " part " + std::to_string(firstPart) + " at " + At(x, y));
}

void SpritePack::DrawSprite(const rt::Ref<DrawContext>& g, int32_t set, int32_t x, int32_t y) {
  GetSet(set)->DrawDefault(g, x, y);
}

// s refers to the slot itself, so a new set is stored there and later calls return the same object
// with its CurrentFrame.
rt::Ref<SpriteSet> SpritePack::GetSet(int32_t index) {
  auto& s = sets_[index];
  if (!s) s = rt::New<SpriteSet>(index);
  return s;
}

// call_once makes sure that simultaneous first calls still create just one pack.
rt::Ref<SpritePack> SystemImages::get_Pack() {
  static std::once_flag once;
  static rt::Ref<SpritePack> pack;
  std::call_once(once, [] { pack = rt::New<SpritePack>(); });
  return pack;
}

void SystemImages::DrawKeyIcon(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t frame, int32_t, bool) {
  g->Note("key-icon " + std::to_string(frame) + " at " + At(x, y));
}

void SystemImages::DrawSpinner(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, bool) {
  get_Pack()->DrawSprite(g, 2, x, y);
}

}  // namespace vmf
