// Speech-balloon labels: a text above an anchor point inside a nine-part frame with a tail below
// it, optional icons on both sides, a shadow under the text and callbacks that draw beside it.
// On the screen a balloon draws at once; a context drawing into an image queues a copy on the
// image instead (a BalloonRenderTask), which the image's drawer draws later on top of the
// image. Rectangles added to a queued copy afterwards (AddClip) are obstacles the final draw
// keeps clear of: the balloon is cut at their edges, or hidden when they cover it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/matrix4x4.h"
#include "framework/draw/edge_rect.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class SpriteSet;
class TextStyle;

using DrawCallback = std::function<void(const rt::Ref<DrawContext>& context, const rt::Ref<EdgeRectF>& left,
                                        const rt::Ref<EdgeRectF>& right, float textTop)>;
using CountedDrawCallback =
    std::function<void(const rt::Ref<DrawContext>& context, const rt::Ref<EdgeRectF>& left,
                       const rt::Ref<EdgeRectF>& right, int32_t drawCount, float textTop)>;

class DrawState : public rt::Object {
  RT_CLASS("vmf.DrawState")

 public:
  // The argument every translation of a balloon's text is formatted with.
  static constexpr const char* kTextArgument = "";
  static constexpr int32_t kDefaultShadowColor = static_cast<int32_t>(0xFFACACACu);
  static constexpr int32_t kDefaultFontSize = 9;
  static constexpr int32_t kSmallestFontSize = 5;
  static constexpr int32_t kFrameSetIndex = 3;

  static rt::Ref<DrawState> Create(const rt::String& text, int32_t color);
  DrawState();
  explicit DrawState(const rt::Ref<DrawState>& other);

  void CopyFrom(const rt::Ref<DrawState>& other);
  void Reset(const rt::String& text, int32_t color);
  void SetText(const rt::String& text);
  const rt::String& GetText() const { return Text; }
  void Init(int32_t leftWidth, int32_t rightWidth, int32_t topExtra, int32_t bottomExtra, DrawCallback callback);
  void InitCounted(int32_t leftWidth, int32_t rightWidth, int32_t topExtra, int32_t bottomExtra,
                   CountedDrawCallback callback);
  void SetIcons(const rt::Ref<SpriteSet>& leftSet, int32_t leftFrame, const rt::Ref<SpriteSet>& rightSet,
                int32_t rightFrame, int32_t topExtra, int32_t bottomExtra, DrawCallback callback);
  void SetIconsCounted(const rt::Ref<SpriteSet>& leftSet, int32_t leftFrame, const rt::Ref<SpriteSet>& rightSet,
                       int32_t rightFrame, int32_t topExtra, int32_t bottomExtra, CountedDrawCallback callback);
  void AddClip(int32_t x, int32_t y, int32_t w, int32_t h);
  void SetBounds(int32_t x, int32_t y, int32_t w, int32_t h);

  DrawState& SetColor(int32_t argb) { return TextColor = argb, *this; }
  DrawState& SetScale(float scale) { return Scale = scale, *this; }
  DrawState& SetTag(const rt::Ref<SpriteSet>& frameSet);
  DrawState& SetFontSize(int32_t size) { return FontSize = size, *this; }
  DrawState& SetMaxWidth(int32_t width) { return MaxWidth = width, *this; }
  DrawState& SetDrawCount(int32_t count) { return DrawCount = count, *this; }
  DrawState& SetTail(bool on) { return Tail = on, *this; }
  DrawState& SetShadow(bool on, int32_t argb) { return Shadow = on, ShadowColor = argb, *this; }
  int32_t GetColor() const { return TextColor; }
  float GetScale() const { return Scale; }
  const rt::Ref<SpriteSet>& GetFrameSet() const { return FrameSet; }
  int32_t GetFontSize() const { return FontSize; }
  int32_t GetMaxWidth() const { return MaxWidth; }
  int32_t GetDrawCount() const { return DrawCount; }

  // Draws with the anchor at (x, y): on the screen context at once, elsewhere queued on the
  // context's target image. The matrix maps obstacles and bounds into the anchor's space.
  void Apply(const rt::Ref<DrawContext>& context, float x, float y);
  void Draw(const rt::Ref<DrawContext>& context, const engine::Matrix4x4& matrix, float x, float y);
  // The frame's first part repeated over w x h (-1: the part's own size), the last row and
  // column cut, never scaled.
  static void DrawTiled(const rt::Ref<DrawContext>& context, int32_t w, int32_t h, const rt::Ref<SpriteSet>& set,
                        int32_t frame, float x, float y);

  static float Clamp(float value, float min, float max) { return std::max(std::min(value, max), min); }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Min(float a, float b) { return a < b ? a : b; }

  // ---- fields, in declared order
  int32_t TextColor = 0;
  float Scale = 1.0f;
  rt::Ref<SpriteSet> FrameSet;
  int32_t FontSize = kDefaultFontSize;
  int32_t MaxWidth = 0;
  int32_t DrawCount = 0;
  float ViewScale = 1.0f;
  rt::String Text;
  bool Tail = true;
  int32_t LeftIconWidth = 0;
  int32_t RightIconWidth = 0;
  int32_t TopExtra = 0;
  int32_t BottomExtra = 0;
  bool HasBounds = false;
  int32_t ShadowColor = kDefaultShadowColor;
  bool Shadow = true;
  rt::Ref<SpriteSet> LeftIconSet;
  int32_t LeftIconFrame = 0;
  rt::Ref<SpriteSet> RightIconSet;
  int32_t RightIconFrame = 0;
  DrawCallback Callback;
  CountedDrawCallback CountedCallback;
  std::vector<rt::Ref<EdgeRect>> Obstacles;
  rt::Ref<EdgeRectF> Bounds;
  rt::Ref<EdgeRectF> LeftIconRect;
  rt::Ref<EdgeRectF> RightIconRect;
  rt::Ref<TextStyle> Style;

  static rt::Ref<EdgeRectF> Scratch;

 private:
  void Queue(const rt::Ref<DrawContext>& context, float x, float y);
  void DrawDirect(const rt::Ref<DrawContext>& context, const engine::Matrix4x4& matrix, float x, float y);
  static int32_t IconWidth(const rt::Ref<SpriteSet>& set, int32_t frame);
};

}  // namespace vmf
