// The library's own sprite pack (the system pack) and its pictures: the busy spinner, key icons,
// the dialog frame, two touch buttons, the loading indicator, the language-pack transfer
// animation and the ring drawn where the screen is touched. The pack is embedded in the program
// and set at start-up; until then the getters answer null.
#pragma once

#include <cstdint>

#include "framework/media/sprite_pack.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class DrawContext;

// Adds the compiled-in system pack to the engine's embedded resources (once).
void RegisterSystemPackResource();

class SystemImages {
 public:
  static constexpr const char* kEmbeddedName = "system_pack.vpk";
  static constexpr const char* kButtonAUrl = "https://example.invalid/support?version=";
  static constexpr const char* kButtonBUrlHead = "https://example.invalid/catalogue?version=";
  static constexpr const char* kButtonBUrlTail = "&from=app";
  static constexpr const char* kLabel = "More";
  static constexpr const char* kLabelFirst = "More";
  static constexpr const char* kLabelSecond = "apps";
  static constexpr int32_t kButtonAValue = 310;
  static constexpr int32_t kButtonBValue = 561;

  // Before a pack is set, the first use loads the built-in system pack.
  static rt::Ref<SpritePack> GetPack();
  static rt::Ref<SpritePack> get_Pack() { return GetPack(); }
  static void SetPack(const rt::Ref<SpritePack>& pack) { pack_ = pack; }
  // The pack set so far, without loading one.
  static rt::Ref<SpritePack> PeekPack() { return pack_; }

  static rt::Ref<SpriteSet> GetSprite(int32_t index);
  static rt::Ref<SpriteSet> GetSprite0() { return GetSprite(0); }
  static rt::Ref<SpriteSet> GetSprite1() { return GetSprite(1); }
  static rt::Ref<SpriteSet> GetSprite2() { return GetSprite(2); }
  static rt::Ref<SpriteSet> GetSprite3() { return GetSprite(3); }
  static rt::Ref<SpriteSet> GetSprite4() { return GetSprite(4); }
  static rt::Ref<SpriteSet> GetSprite5() { return GetSprite(5); }
  static rt::Ref<SpriteSet> GetSprite6() { return GetSprite(6); }
  static rt::Ref<SpriteSet> GetSprite7() { return GetSprite(7); }
  static rt::Ref<SpriteSet> GetSprite8() { return GetSprite(8); }
  static rt::Ref<SpriteSet> GetSprite9() { return GetSprite(9); }
  static rt::Ref<SpriteSet> GetSprite10() { return GetSprite(10); }
  static rt::Ref<SpriteSet> GetSprite11() { return GetSprite(11); }
  static rt::Ref<SpriteSet> GetSprite12() { return GetSprite(12); }
  static rt::Ref<SpriteSet> GetSprite13() { return GetSprite(13); }
  static rt::Ref<SpriteSet> GetSprite19() { return GetSprite(19); }
  static rt::Ref<SpriteSet> GetSprite14() { return GetSprite(14); }
  static rt::Ref<SpriteSet> GetSprite15() { return GetSprite(15); }
  static rt::Ref<SpriteSet> GetSprite16() { return GetSprite(16); }
  static rt::Ref<SpriteSet> GetSprite17() { return GetSprite(17); }
  static rt::Ref<SpriteSet> GetSprite18() { return GetSprite(18); }
  static rt::Ref<SpriteSet> GetSprite20() { return GetSprite(20); }
  static rt::Ref<SpriteSet> GetSprite21() { return GetSprite(21); }
  static rt::Array<rt::Ref<SpriteSet>> GetSprites();
  static rt::Array<rt::Ref<PixelImage>> GetImages();
  static rt::Array<rt::Ref<SoundClip>> GetResources();

  static void DrawSpinner(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, bool withBase);
  static void DrawSpinnerCentred(const rt::Ref<DrawContext>& g, bool withBase);
  static void DrawButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t anchor) {
    DrawButton(g, x, y, 3, anchor);
  }
  static void DrawButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t keyId, int32_t anchor);
  static void DrawLabelButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t variant, int32_t anchor) {
    DrawLabelButton(g, x, y, variant, 3, anchor);
  }
  static void DrawLabelButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t variant, int32_t keyId,
                              int32_t anchor);
  static void SetIndicatorPosition(int32_t x, int32_t y) { indicatorX_ = x, indicatorY_ = y; }
  static void DrawLoadingIndicator(const rt::Ref<DrawContext>& g, bool dim, bool scaled);
  static void DrawKeyIcon(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t frame, int32_t layer, bool swap);
  static void DrawPackProgress(const rt::Ref<DrawContext>& g, int32_t counter, float x, float y, float scale);
  static void DrawTouchRipple(const rt::Ref<DrawContext>& g, int32_t step, int32_t total, float x, float y);

  // Timing state, for tests.
  static int32_t GetSpinnerCounter() { return spinnerCounter_; }
  static int64_t GetSpinnerTick() { return spinnerTick_; }
  static int32_t GetIndicatorFrame() { return indicatorFrame_; }
  static void ResetTiming() { spinnerTick_ = 0, spinnerCounter_ = 0, indicatorFrame_ = 0; }

 private:
  static inline rt::Ref<SpritePack> pack_;
  static inline int64_t spinnerTick_ = 0;
  static inline int32_t spinnerCounter_ = 0;
  static inline int32_t indicatorFrame_ = 0;
  static inline int32_t indicatorX_ = 0, indicatorY_ = 0;
};

}  // namespace vmf
