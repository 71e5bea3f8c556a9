// The framework's immediate-mode 2D drawing context. Every primitive folds its offset into the
// transform, writes a changed clip lazily into the target's stencil, finds its material by render
// state and becomes one or more render passes, drawn at once in engine immediate mode (the screen
// context) or recorded into the current target's batch set (images, layers, the batched screen).
//
// Test seam: with Recording set (or a Recorder given) the calls callers make are also written to
// Calls, one line per call, so tests can read what a caller drew without reading pixels. Each
// hand-off to the text layer writes a line too ("text ..." for a rich text, "textbox ..." for a
// box), with the arguments the text layer gets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/frame_output.h"
#include "engine/gfx/color.h"
#include "engine/gfx/gui_style.h"
#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/vector.h"
#include "framework/containers/rect_records.h"
#include "framework/draw/edge_rect.h"
#include "framework/draw/matrix3.h"
#include "framework/draw/render_scope.h"
#include "framework/draw/sprite_batch.h"
#include "framework/draw/text_style.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/intmath.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {
class Camera;
}

namespace vmf {

class DeviceScreen;
class DrawAdjust;
class MaterialCache;
class MaterialEntry;
class OffscreenLayer;
class PixelImage;

// A colour split into its channels.
struct ArgbChannels {
  int32_t a = 0, r = 0, g = 0, b = 0;
  int32_t get_A() const { return a; }
  int32_t get_R() const { return r; }
  int32_t get_G() const { return g; }
  int32_t get_B() const { return b; }
  void set_A(int32_t v) { a = v; }
  void set_R(int32_t v) { r = v; }
  void set_G(int32_t v) { g = v; }
  void set_B(int32_t v) { b = v; }
};

class DrawContext : public rt::Object {
  RT_CLASS("vmf.DrawContext")

 public:
  // ---- construction and frames
  DrawContext();  // the screen context
  // A screen context whose target keeps the given size (tests and harnesses without a screen).
  DrawContext(int32_t width, int32_t height);
  DrawContext(const rt::Ref<PixelImage>& image, const rt::Ref<engine::Camera>& camera);
  DrawContext(const rt::Ref<OffscreenLayer>& layer, bool attach);
  ~DrawContext() override;

  // styled = false leaves the text style as it is, for a caller that resets and sets one next.
  void Prepare(const rt::Ref<PixelImage>& image, const rt::Ref<engine::Camera>& camera, bool styled = true);
  void Reset();
  void ApplyStyle() { Reset(); }
  void BindTarget(int32_t index);
  void EndFrame(bool force);
  void ReleaseBatchSets(bool keep);
  // The per-repaint brackets of the application core.
  static void BeginGuiFrame();
  static void EndGuiClip();
  static rt::Ref<DrawContext> GetDefault() { return Default; }
  // Set while the default context's screen takes no touches: touch layers then accept no regions
  // unless forced.
  uint8_t InputBlock = 0;
  static void SetDefault(const rt::Ref<DrawContext>& g) { Default = g; }

  bool IsScreenContext() const { return IsScreen; }
  bool IsStencilOn() const { return StencilOn; }
  bool IsImmediate() const { return IsScreen && !Batched; }
  // Whether a text or picture drawn now leaves nothing behind: this is the screen's context, the
  // frame's pixels are thrown away and no log, recorder or trace sees the draw. Draws that only
  // make pixels may then be skipped.
  bool Unobserved() const;
  bool CheckStencil();
  bool CanUseStencil() const;
  bool GetTextMode() const;
  static void PushTextMode(bool mode);
  static bool PopTextMode();
  static bool GetNativeTextMeasure() { return NativeTextMeasure; }
  static void SetNativeTextMeasure(bool on) { NativeTextMeasure = on; }
  static int32_t GetDepthBits(const DrawContext& g);
  SpriteBatchSet& GetRenderTarget();

  int32_t get_Width() const { return TargetWidth; }
  int32_t get_Height() const { return TargetHeight; }

  // ---- colours
  void SetColor(int32_t argb);
  int32_t GetColor() const { return Color; }
  void SetColorRgb(int32_t r, int32_t g, int32_t b);
  void SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a);
  static int32_t PackRgb(int32_t r, int32_t g, int32_t b) { return static_cast<int32_t>(0xFF000000u) | Rgb(r, g, b); }
  static int32_t PackArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(Clamp255(a)) << 24) | Rgb(r, g, b);
  }
  static engine::Color ArgbToColor(int32_t argb);
  static int32_t ColorToArgb(const engine::Color& c);
  static int32_t ColorToRgb(const engine::Color& c);
  static engine::Color RgbToColor(int32_t rgb);
  static ArgbChannels SplitArgb(int32_t argb);
  static const rt::Array<int32_t>& ApplyAnchor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t anchor);
  static const rt::Array<float>& ApplyAnchorF(int32_t anchor, float x, float y, float w, float h);

  // Colour filter: mode 0 none, 1 overlay, 2 multiply, 3 grey images.
  void SetColorFilter(int32_t mode, int32_t argb);
  void SaveColorFilter();
  void PushColorFilter(int32_t mode, int32_t argb);
  void PushColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
  void PopColorFilter();
  void PushColor(int32_t argb) { PushColorFilter(1, argb); }
  void PushColor(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) { PushColorFilterRgba(mode, r, g, b, a); }
  void PopColor() { PopColorFilter(); }

  // ---- blend and scale
  void SetBlend(int32_t mode, int32_t a, int32_t b);
  void PushBlend(int32_t mode, int32_t a, int32_t b);
  void PopBlend();
  int32_t get_BlendDepth() const { return BlendDepth; }
  void ResetBlend() { SetBlend(0, 255, 0); }
  void SetBlendAlpha(int32_t mode, int32_t a) { SetBlend(mode, a, mode == 1 ? 255 - a : 255); }
  void SetScale(float percent);
  float GetScale() const { return ScalePercent; }

  // ---- clip
  void SetClip(float x, float y, float w, float h);
  void ResetClip();
  void ResetClipToSize();
  void ClipRect(float x, float y, float w, float h);
  void IntersectClip(bool push, float x, float y, float w, float h);
  std::array<float, 4>& PushClip();
  void PushClipRect(float x, float y, float w, float h);
  void PopClip();
  const rt::Array<int32_t>& GetClip();
  const std::array<float, 4>* GetCropRect() const;
  rt::Ref<EdgeRectF> TransformRect(const rt::Ref<EdgeRectF>& into, float x, float y, float w, float h);
  rt::Ref<EdgeRectF> RectRelativeToClip(const rt::Ref<EdgeRectF>& into, float x, float y, float w, float h);
  rt::Ref<EdgeRectF> MapRect(const rt::Ref<EdgeRectF>& rect, const rt::Ref<EdgeRectF>& into);
  rt::Ref<EdgeRectF> MapRectToGuiClip(const rt::Ref<EdgeRectF>& into, float x, float y, float w, float h) {
    return RectRelativeToClip(into, x, y, w, h);
  }
  const rt::Array<float>& CopyClip();
  const rt::Array<float>& CopyClipRect() { return CopyClip(); }

  // ---- transform
  void Translate(float x, float y);
  int32_t GetTranslateX() const { return rt::SatCast<int32_t>(TranslateX); }
  int32_t GetTranslateY() const { return rt::SatCast<int32_t>(TranslateY); }
  float GetTranslateXF() const { return TranslateX; }
  float GetTranslateYF() const { return TranslateY; }
  void SaveTranslate();
  void PushTranslate(bool add, float dx, float dy);
  void PushTranslate(float dx, float dy) { PushTranslate(true, dx, dy); }
  void PopTranslate();
  int32_t get_TranslateDepth() const { return TranslateDepth; }
  void RebuildBaseTransform();
  void RecomputeTransform();
  void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
  void PushMatrix(const Matrix3* m);
  void PushMatrix(const Matrix3& m) { PushMatrix(&m); }
  void PushMatrix(const rt::Ref<Matrix3>& m) { PushMatrix(m.Get()); }
  void PopMatrix();
  // Matrices pushed and not yet popped (offset layers not counted).
  int32_t get_MatrixDepth() const { return MatrixDepth + 1 - OffsetLayerDepth; }
  void SetMatrix(const Matrix3* m);
  rt::Ref<Matrix3> GetMatrix(const rt::Ref<Matrix3>& into) const;
  rt::Ref<Matrix3> GetTransform(const rt::Ref<Matrix3>& into) const;
  void ClearMatrixStack();
  void InsertMatrix(int32_t level, const Matrix3& m);
  void RemoveMatrix(int32_t level);
  void PushOffsetLayer(float x, float y);
  void PopLayer();
  bool HasTransform() const { return MatrixDepth >= 0 || OffsetLayerDepth > 0; }
  bool BeginOffset(float& x, float& y);
  void EndOffset();
  void FlushOffset(float& x, float& y);
  void FlushOffset(int32_t& x, int32_t& y);
  // Maps through the transform and flips y to the batch set's axis.
  rt::Array<float> TransformPoint(const rt::Array<float>& into, float x, float y);
  void TransformPoint(float& x, float& y) const;
  // Maps through the transform only.
  rt::Array<float> MapPoint(const rt::Array<float>& into, float x, float y) const;
  void BuildRectVertices(bool mapped, float x, float y, float w, float h);
  void BuildRectVertices(rt::Array<engine::Vector3>& work, bool mapped, float x, float y, float w, float h) const;
  void BuildRectVertices(engine::Vector3* work, bool mapped, float x, float y, float w, float h) const;

  // ---- style, queue, effect
  rt::Ref<TextStyle> GetStyle(const rt::Ref<TextStyle>& into);
  void SetStyle(const rt::Ref<TextStyle>& style);
  void PushStyle();
  void PopStyle();
  void PushAndSetStyle(const rt::Ref<TextStyle>& style);
  void SetFontSize(int32_t size);
  const rt::Ref<TextStyle>& get_CurrentStyle() const { return CurrentStyle; }
  int32_t get_StyleDepth() const { return StyleDepth; }
  int32_t StringWidth(const rt::String& text) const { return CurrentStyle->StringWidth(text); }
  void SetRenderQueueOffset(int32_t value);
  void PushRenderQueueOffset();
  void PopRenderQueueOffset();
  void SetEffect(const rt::Ref<MaterialEntry>& effect);
  void SetDepth(float depth);
  void SetFlags(int32_t flags) { Flags = flags; }
  void SetFlagByte(bool v) { FlagByte = v; }
  bool GetFlagByte() const { return FlagByte; }

  // ---- stencil, masks, clearing and the batched flush
  bool PushStencilClip(bool value);
  bool PopStencilClip();
  void ApplyClip();
  void BeginMask(bool keepContents);
  void EndMask();
  void ClearMask();
  void SetMaskOption(bool value) { MaskFlag = !value; }
  void ClearTarget(int32_t a, int32_t b, int32_t c, int32_t argb);
  void FillTarget(bool a, bool b, bool c, int32_t argb) {
    Record("FillTarget " + Hex(argb));
    ClearTarget(a ? 1 : 0, b ? 1 : 0, c ? 1 : 0, argb);
  }
  void FlushBatched(bool keepTexts);
  void Flush(bool stencil);

  // ---- render passes and shapes
  rt::Array<rt::Ref<RenderScope>> GetRenderPasses(const rt::Ref<PixelImage>& image,
                                                  const rt::Array<engine::Color>& colours);
  rt::Array<rt::Ref<RenderScope>> GetRenderPasses(float r, float g, float b, float a);
  // Images are drawn in white: the current colour does not tint them.
  rt::Array<rt::Ref<RenderScope>> GetPassesForImage(const rt::Ref<PixelImage>& image);
  void FillRect(float x, float y, float w, float h);
  void FillRectInTarget(float x, float y, float w, float h);
  void ClearRect(float x, float y, float w, float h);
  void DrawRect(float x, float y, float w, float h);
  void DrawArc(float x, float y, float w, float h, float startAngle, float sweepAngle, float lineWidth);
  void DrawArcInclusive(float x, float y, float w, float h, float startAngle, float sweepAngle) {
    DrawArc(x, y, w - 1, h - 1, startAngle, sweepAngle, 1);
  }
  // ---- lines, outlines, arcs and triangles (draw_shapes.cpp); the argb forms draw in that colour
  // and set the previous colour again.
  void DrawLine(float x1, float y1, float x2, float y2, float width);
  void DrawLine(float x1, float y1, float x2, float y2, float width, int32_t argb);
  void DrawRect(float x, float y, float w, float h, int32_t argb);
  void DrawRectInclusive(float x, float y, float w, float h) { DrawRect(x, y, w - 1, h - 1); }
  void DrawRectInclusive(float x, float y, float w, float h, int32_t argb) { DrawRect(x, y, w - 1, h - 1, argb); }
  void DrawRectCorners(float x1, float y1, float x2, float y2) { DrawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1); }
  void DrawRectCorners(float x1, float y1, float x2, float y2, int32_t argb) {
    DrawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1, argb);
  }
  void FillRect(float x, float y, float w, float h, int32_t argb);
  void FillRectCorners(float x1, float y1, float x2, float y2) { FillRect(x1, y1, x2 - x1, y2 - y1); }
  void FillRectCorners(float x1, float y1, float x2, float y2, int32_t argb) {
    FillRect(x1, y1, x2 - x1, y2 - y1, argb);
  }
  void MapVertices(rt::Array<engine::Vector3>& vertices) const;
  void FillArc(float x, float y, float w, float h, float startAngle, float arcAngle);
  void FillArc(float x, float y, float w, float h, float startAngle, float arcAngle, int32_t argb);
  void FillRoundRect(float x, float y, float w, float h, float radius);
  void FillRoundRect(float x, float y, float w, float h, float radius, int32_t argb);
  void FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
  void FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, int32_t argb);
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t argb);
  // y of a mapped point on the current target's axis (the flip every primitive applies).
  float FlipY(float y) const { return FlipOrigin() - y; }
  // What FlipY subtracts from: the target's height when the set runs bottom-up, else 0. Taken once
  // for the corners of one primitive.
  float FlipOrigin() const;

  void DrawMesh(const rt::Ref<PixelImage>& image, const rt::Array<float>& positions, const rt::Array<float>& uvs,
                const rt::Array<int32_t>& colours, const rt::Array<int32_t>& indices, const rt::Array<float>& origin);
  void DrawChars(const rt::Array<char16_t>& chars, int32_t start, int32_t length, float x, float y);

  // ---- text and images (recorded; drawn by the text and image layers as they land)
  void DrawString(const rt::String& text, float x, float y);
  void DrawStringAnchored(const rt::String& text, int32_t anchor, float x, float y);
  void DrawTextAnchored(const rt::String& text, int32_t outlineColor, int32_t anchor, float x, float y);
  // ---- single-line text (draw_strings.cpp); the argb forms draw in that colour and set the
  // previous colour again.
  void DrawStringCore(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, float x, float y);
  void DrawStringStyled(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, float x, float y) {
    DrawStringCore(adjust, text, 17, x, y);
  }
  void DrawStringStyled(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, int32_t argb,
                        float x, float y);
  void DrawStringAnchored(const rt::String& text, int32_t anchor, int32_t argb, float x, float y);
  void DrawNumber(int64_t value, float x, float y) { DrawNumber(nullptr, value, 17, x, y); }
  void DrawNumber(const rt::Ref<DrawAdjust>& adjust, int64_t value, float x, float y) {
    DrawNumber(adjust, value, 17, x, y);
  }
  void DrawNumber(int64_t value, int32_t anchor, float x, float y) { DrawNumber(nullptr, value, anchor, x, y); }
  void DrawNumber(const rt::Ref<DrawAdjust>& adjust, int64_t value, int32_t anchor, float x, float y);
  // ---- images and image regions (draw_context_images.cpp). Source rectangles are in the
  // image's logical units from its top; a null image logs and draws nothing.
  static constexpr const char* kNullImageLog = "Drawing context: no image to draw";
  static constexpr const char* kTiledCropWarning = "Drawing context: crops are ignored for tiled images";
  void DrawImage(const rt::Ref<rt::Object>& image, float x, float y);
  void DrawRegion(const rt::Ref<rt::Object>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x, float y);
  void DrawImage(const rt::Ref<PixelImage>& image, float x, float y);
  void DrawRegion(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x, float y);
  void DrawRegionScaled(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                        float y, float dw, float dh);
  // The destination size comes before the source size.
  // `ready`: the caller made the image ready just before (no second check per draw).
  void DrawRegionCore(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, float x, float y, float dw, float dh,
                      float sw, float sh, bool ready = false);
  void DrawImageRepeat(const rt::Ref<PixelImage>& image, int32_t u, int32_t v, int32_t w, int32_t h);
  void PrepareImage(const rt::Ref<PixelImage>& image);
  void DrawRegionQuad(float x, float y, float dw, float dh, float sx, float sy, float sw, float sh,
                      const rt::Ref<PixelImage>& image, bool ready = false);
  // ---- state stacks, depth and snapshots (draw_state.cpp)
  void SaveBlend();
  int32_t GetBlendMode() const { return BlendMode; }
  int32_t GetBlendA() const { return BlendA; }
  int32_t GetBlendB() const { return BlendB; }
  void SetColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
  int32_t GetColorFilterMode() const { return TintMode; }
  int32_t GetColorFilterColor() const { return TintColor; }
  void PushImageFont(bool on);
  void PopImageFont();
  bool SetStencilClip(bool on);
  void SaveStencilClip();
  void SetCropRect(float x, float y, float w, float h);
  void ClearCropRect();
  void SaveCropRect();
  void PushCropRect(float x, float y, float w, float h);
  void PopCropRect();
  void SetRegion(float x, float y, float w, float h);
  FloatRect GetRegion() const;
  void ResetRegion();
  void SaveRegion();
  void PushRegion(float x, float y, float w, float h);
  void PopRegion();
  // The material key is the render-queue offset the material cache keys by.
  void SetMaterialKey(int32_t key) { QueueOffset = key; }
  int32_t GetMaterialKey() const { return QueueOffset; }
  void SaveMaterialKey() { PushRenderQueueOffset(); }
  void PushMaterialKey(int32_t key) { SetRenderQueueOffset(key); }
  void PopMaterialKey() { PopRenderQueueOffset(); }
  static void SetSeamOverlap(float v);
  static float GetSeamOverlap() { return SeamMargin; }
  void SaveSeamOverlap();
  void PushSeamOverlap(float v);
  void PopSeamOverlap();
  float GetDepth() const { return LastDepth; }
  void SetDepthBase(float base);
  float GetDepthBase() const { return DepthBase; }
  void SaveDepthBase();
  void PushDepth(float dz);
  void PopDepth();
  void SetDepthScale(float scale) { DepthScale = scale; }
  static void SetDefaultTextMode(uint8_t mode) { DefaultTextMode = mode != 0; }
  static uint8_t GetDefaultTextMode() { return DefaultTextMode ? 1 : 0; }
  // The outline width of outlined and shadowed text (the landed callers' global alpha).
  static void SetOutlineWidth(float width) { GlobalAlpha = width; }
  static float GetOutlineWidth() { return GlobalAlpha; }
  static void SetGlobalAlpha(float a) { SetOutlineWidth(a); }
  static float GetGlobalAlpha() { return GetOutlineWidth(); }
  static void SetStaticMode(int32_t rings) { StaticMode = rings; }
  static int32_t GetStaticMode() { return StaticMode; }
  static void SetStaticInt(int32_t spacing) { StaticInt = spacing; }
  static int32_t GetStaticInt() { return StaticInt; }
  void SaveState();
  void RestoreState();

  // ---- transform queries and viewports (draw_transform.cpp)
  rt::Ref<Matrix3> GetStackTransform(const rt::Ref<Matrix3>& into) const;
  rt::Ref<EdgeRectF> TransformRect(const rt::Ref<EdgeRectF>& source, const rt::Ref<EdgeRectF>& into) {
    return MapRect(source, into);
  }
  void PushEmptyOffsetLayer() { PushOffsetLayer(0, 0); }
  bool HasOffsetLayers() const { return OffsetLayerDepth > 0; }
  void FlushOffsetX(float& x);
  void FlushOffsetInts(int32_t& x, int32_t& y) { FlushOffset(x, y); }
  void FlushOffsetXInt(int32_t& x);
  void SetCenteredViewport(int32_t w, int32_t h);

  // ---- buffered sections, render targets and text images (draw_buffers.cpp)
  bool IsBuffered() const { return Batched; }
  void SetProjection(const engine::Matrix4x4& m) { LayerMatrix = m; }
  SpriteBatchSet& GetRenderTargetAt(int32_t index);
  void BeginTargetGroup();
  rt::Ref<PrimitiveRecorder> EndTargetGroup();
  void BeginRecording() { BeginTargetGroup(); }
  rt::Ref<PixelImage> GetTextImage(const rt::String& text);
  rt::Ref<PixelImage> GetOutlinedTextImage(const rt::String& text);
  static void PurgeTextImages(const rt::Ref<rt::Object>& sender, const rt::Ref<rt::Object>& args);
  static void ClearTextImages();
  int32_t StringWidthAdjusted(const rt::Ref<DrawAdjust>& adjust, const rt::String& text) const {
    return CurrentStyle->MeasureString(adjust, text);
  }
  float StringWidthF(const rt::String& text) const { return CurrentStyle->MeasureText(text); }
  float StringWidthFAdjusted(const rt::Ref<DrawAdjust>& adjust, const rt::String& text) const {
    return CurrentStyle->MeasureTextAdjusted(adjust, text);
  }
  void SetFlushDepth(int32_t depth) { BatchDepth = depth; }
  // Subscribes the per-frame purge to the application core once per core.
  static void HookFrameEvent();
  struct TextImageCacheEntry {
    rt::String text;
    rt::Ref<PixelImage> image;
    float r = 0, g = 0, b = 0, a = 0;
    int32_t size = 0;
    int32_t lastUse = 0;
    bool outlined = false;
    void Release();
  };
  static inline std::vector<TextImageCacheEntry> TextImages;
  static constexpr const char* kNullText = "";
  static constexpr int32_t kTextImageLimit = 100;
  static constexpr int32_t kTextImageFullAge = 5;
  static constexpr int32_t kTextImageAge = 40;

  // ---- GUI clip group and pass support (draw_gui_clip.cpp)
  void SyncGuiClip();
  void ApplyTextClip() { SyncGuiClip(); }
  rt::Ref<EdgeRectF> MapRectToGuiClip(const rt::Ref<EdgeRectF>& source, const rt::Ref<EdgeRectF>& into);
  void BuildRectVertices(const rt::Ref<EdgeRectF>& r, rt::Array<engine::Vector3>& work) const;
  rt::Array<rt::Ref<RenderScope>> GetRenderPasses(const rt::Ref<PixelImage>& image);
  rt::Array<float> MapPointToGuiClip(const rt::Array<float>& into, float x, float y);

  // ---- rich text, text boxes, outlined and shadowed text (draw_text_effects.cpp)
  void DrawValue(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, float x, float y);
  void DrawValue(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, float x, float y) {
    DrawValue(adjust, text, 17, x, y);
  }
  void DrawValue(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, int32_t argb, float x,
                 float y);
  void DrawValue(const rt::String& text, float x, float y) { DrawValue(nullptr, text, 17, x, y); }
  void DrawValueAnchored(const rt::String& text, int32_t anchor, float x, float y) {
    DrawValue(nullptr, text, anchor, x, y);
  }
  void DrawValueAnchored(const rt::String& text, int32_t anchor, int32_t argb, float x, float y) {
    DrawValue(nullptr, text, anchor, argb, x, y);
  }
  void DrawStringInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor, float x, float y,
                       float width);
  void DrawStringInBox(const rt::String& text, int32_t anchor, float x, float y, float width) {
    DrawStringInBox(nullptr, text, anchor, x, y, width);
  }
  void DrawText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor, float x,
                float y);
  void DrawText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, float x, float y) {
    DrawText(adjust, text, argb, 17, x, y);
  }
  void DrawTextAnchored(const rt::String& text, int32_t argb, float x, float y) {
    DrawText(nullptr, text, argb, 17, x, y);
  }
  void DrawOutlinedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor,
                            float x, float y);
  void DrawOutlinedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, float x, float y) {
    DrawOutlinedRichText(adjust, text, argb, 17, x, y);
  }
  void DrawOutlinedRichText(const rt::String& text, int32_t argb, float x, float y) {
    DrawOutlinedRichText(nullptr, text, argb, 17, x, y);
  }
  void DrawOutlinedRichText(const rt::String& text, int32_t argb, int32_t anchor, float x, float y) {
    DrawOutlinedRichText(nullptr, text, argb, anchor, x, y);
  }
  void DrawShadowedText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor,
                        float x, float y);
  void DrawShadowedText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, float x, float y) {
    DrawShadowedText(adjust, text, argb, 17, x, y);
  }
  void DrawShadowedText(const rt::String& text, int32_t argb, float x, float y) {
    DrawShadowedText(nullptr, text, argb, 17, x, y);
  }
  void DrawShadowedText(const rt::String& text, int32_t argb, int32_t anchor, float x, float y) {
    DrawShadowedText(nullptr, text, argb, anchor, x, y);
  }
  void DrawShadowedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor,
                            float x, float y);
  void DrawShadowedRichText(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, float x, float y) {
    DrawShadowedRichText(adjust, text, argb, 17, x, y);
  }
  void DrawShadowedRichText(const rt::String& text, int32_t argb, float x, float y) {
    DrawShadowedRichText(nullptr, text, argb, 17, x, y);
  }
  void DrawShadowedRichText(const rt::String& text, int32_t argb, int32_t anchor, float x, float y) {
    DrawShadowedRichText(nullptr, text, argb, anchor, x, y);
  }
  void DrawOutlinedTextInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor,
                             float x, float y, float width);
  void DrawOutlinedTextInBox(const rt::String& text, int32_t argb, int32_t anchor, float x, float y, float width) {
    DrawOutlinedTextInBox(nullptr, text, argb, anchor, x, y, width);
  }
  void DrawShadowedTextInBox(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t argb, int32_t anchor,
                             float x, float y, float width);
  void DrawShadowedTextInBox(const rt::String& text, int32_t argb, int32_t anchor, float x, float y, float width) {
    DrawShadowedTextInBox(nullptr, text, argb, anchor, x, y, width);
  }
  // Set only while outlined text draws its image-font outline.
  bool OutlinePass = false;
  rt::Ref<DrawContext> SelfRef() { return rt::Ref<DrawContext>(std::static_pointer_cast<DrawContext>(shared_from_this())); }
  // Text that goes to the rich-text draw instead of one label.
  bool RoutesToRichText(const rt::String& text) const;

 private:
  void GlyphScale(float p, float& k, float& sy, float& cellH) const;
  void DrawStringOnScreen(const rt::String& text, int32_t anchor, float x, float y);
  void QueueStringTask(const rt::String& text, int32_t anchor, float x, float y);
  // One box to the text layer, in the text-box line spacing.
  void DrawTextBox(const rt::String& text, int32_t argb, int32_t anchor, float x, float y, float width, float height);

 public:

  // The part of the whole image or region inside a circular sector (degrees, counter-clockwise
  // from the right); a sweep below 0.1 draws nothing, 360 or more the whole region.
  void DrawImagePie(const rt::Ref<PixelImage>& image, float x, float y, float startAngle, float sweepAngle);
  void DrawRegionPie(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                     float y, float startAngle, float sweepAngle);
  // Orders two points (float arrays, element 2 the angle) by ascending angle, NaN angles last:
  // -1, 0 or 1.
  static int32_t AngleComparer(const rt::Array<float>& p, const rt::Array<float>& q);
  // The same comparison as a sort callback, made once.
  static const rt::Delegate<int64_t(rt::Array<float>, rt::Array<float>)>& GetAngleComparer();
  // The pie's fan order: the first count points sorted by AngleComparer, equal angles kept in
  // their order.
  static void SortFanPoints(const rt::Array<rt::Array<float>>& points, int32_t count);
  // Tag of a grey copy: the source's tag and this suffix.
  static constexpr const char* kGreyTagSuffix = " (grey)";
  // Grey copies made so far by all contexts (tests, profiler).
  static inline int32_t GreyCopies = 0;
  // The layers of the cell or keyed row that holds the region (a region no row matches draws
  // nothing); the cached grey copy of a region of texImage.
  void DrawParts(const rt::Ref<PixelImage>& image, float x, float y, float dw, float dh, float sx, float sy, float sw,
                 float sh);
  // The textured quad of DrawRegionQuad inside its fold: answers whether it drew (the clamped
  // source in the render scope then counts).
  bool EmitImageQuad(const rt::Ref<PixelImage>& texImage, const rt::Ref<engine::Texture>& texture, float x, float y,
                     float dw, float dh, float sx, float sy, float sw, float sh);
  rt::Ref<PixelImage> GreyCopy(const rt::Ref<PixelImage>& image, const rt::Ref<PixelImage>& texImage, float sx,
                               float sy, float sw, float sh);
  // ---- queued balloons and texts of a target image (balloon_label.cpp)
  // Adds the rectangle as an obstacle to every balloon queued on the target image.
  void AddClipToTargetStates(int32_t x, int32_t y, int32_t w, int32_t h);
  void AddObstacle(int32_t x, int32_t y, int32_t w, int32_t h) { AddClipToTargetStates(x, y, w, h); }
  // The image's queued texts and balloons over its quad at (x, y, dw, dh), whose source is
  // (sx, sy, sw, sh) in the image's pixels; on the screen context only.
  void DrawImageTasks(const rt::Ref<PixelImage>& image, float x, float y, float dw, float dh, float sx, float sy,
                      float sw, float sh);
  // A free-form line of the call log (drawing that test doubles of images and sprites do).
  void Note(const std::string& line) { Record(line); }

  static void TraceEntry(const rt::Ref<MaterialEntry>& entry, int32_t n);
  // Items counted by the stencil writes since the last reset of the counter (tests, profiler).
  static inline int32_t StencilWrites = 0;

  // ---- instance fields, in declared order
  rt::Ref<DeviceScreen> Screen;
  rt::Ref<PixelImage> TargetImage;
  rt::Ref<engine::Camera> TargetCamera;
  std::array<int32_t, 4> TargetRect{};
  std::array<int32_t, 4> Viewport{};
  int32_t TargetWidth = 0;
  int32_t TargetHeight = 0;
  int32_t Flags = 0;
  bool FlagByte = false;
  rt::Array<float> Scratch;
  rt::Ref<engine::GuiStyle> EngineStyle;
  int32_t Color = 0;
  float ScalePercent = 100;
  int32_t SettingA = 1;
  int32_t SettingB = 1;
  Matrix3 WorkMatrixA;
  Matrix3 WorkMatrixB;
  bool IsScreen = false;
  int32_t BatchSetIndex = 0;
  std::vector<rt::Ref<SpriteBatchSet>> BatchSets;
  rt::Ref<OffscreenLayer> Layer;
  bool Batched = false;
  int32_t BatchedFrames = 0;
  engine::Matrix4x4 LayerMatrix = engine::Matrix4x4::identity();
  rt::Ref<engine::Mesh> ClearMesh;
  int32_t BatchDepth = 0;
  std::array<float, 4> CropRect{};
  int32_t CropDepth = 0;
  std::vector<std::array<float, 4>> CropStack;
  bool CullEmpty = true;
  std::array<float, 4> CullRect{};
  int32_t CullDepth = 0;
  std::vector<FloatRect> CullStack;
  int32_t DeferredTextCount = 0;
  std::vector<StringDrawRecord> DeferredTexts;
  int32_t BlendDepth = 0;
  std::vector<std::array<int32_t, 3>> BlendStack;
  int32_t BlendMode = 0;
  int32_t BlendA = 255;
  int32_t BlendB = 0;
  bool Opaque = true;
  int32_t ColorDepth = 0;
  std::vector<std::array<int32_t, 2>> ColorStack;  // saved colour filters (mode, colour)
  int32_t TintMode = 0;
  int32_t TintColor = 0;
  std::array<float, 4> TintRgba{};
  int32_t ClipDepth = 0;
  std::array<float, 4> Clip{};
  std::vector<std::array<float, 4>> ClipStack;
  rt::Ref<EdgeRect> ClipBounds = rt::New<EdgeRect>();
  rt::Ref<EdgeRect> AppliedClip = rt::New<EdgeRect>();
  bool ClipApplied = false;
  int32_t StencilDepth = 0;
  std::vector<bool> StencilStack;
  bool StencilOn = false;
  bool MaskWriting = false;
  bool MaskTesting = false;
  bool MaskFlag = false;
  rt::Ref<TextStyle> CurrentStyle;
  rt::Ref<TextStyle> SpareStyle;
  int32_t StyleDepth = 0;
  std::vector<rt::Ref<TextStyle>> StyleStack;
  bool StyleApplied = false;
  Matrix3 BaseMatrix;
  // The inputs the base was last built from (offset x, y, scale, translate x, y): while BaseBuilt,
  // the base and the transform are what a build from them makes. Cleared by every other write of
  // the base and by a change of the matrix level not followed by a remake of the transform.
  std::array<float, 5> BaseInputs{};
  bool BaseBuilt = false;
  std::vector<std::array<Matrix3, 2>> MatrixStack;
  int32_t MatrixDepth = -1;
  Matrix3 Transform;
  // The top level's product (its matrix times the levels below) and the values it was made from:
  // a folded offset moves only the base, so the product is made again only when they change.
  std::array<float, 18> StackOperands{};
  std::array<float, 9> StackProduct{};
  bool StackProductMade = false;
  int32_t SavedBaseDepth = 0;
  std::vector<Matrix3> SavedBases;
  int32_t OffsetDepth = 0;
  std::vector<bool> OffsetFlags;
  std::vector<OffsetLayerRecord> OffsetLayers;
  int32_t OffsetLayerDepth = 0;
  rt::Ref<MaterialEntry> Effect;
  float TranslateX = 0;
  float TranslateY = 0;
  int32_t TranslateDepth = 0;
  std::vector<std::array<float, 2>> TranslateStack;
  float DepthBase = 0;
  int32_t DepthCount = 0;
  std::vector<float> DepthStack;
  float DepthScale = 100;
  int32_t QueueOffset = 0;
  int32_t QueueDepth = 0;
  std::vector<int32_t> QueueStack;
  int32_t MarginDepth = 0;
  std::vector<float> MarginStack;
  bool TextFlag = true;
  int32_t FlagDepth = 0;
  std::vector<bool> FlagStack;
  std::vector<DrawStateSnapshot> StateMarks;
  int32_t StateMarkDepth = 0;
  rt::Ref<BatchState> Scope = rt::New<BatchState>();
  std::vector<rt::Ref<rt::Object>> GreyCache;
  rt::Array<int32_t> ClipInts = rt::Array<int32_t>(4);
  bool TextTags = false;
  rt::Ref<TextStyle> ScratchStyle;
  rt::Array<float> ClipWork = rt::Array<float>(4);
  float LastDepth = 0;

  // ---- statics with a role
  static inline rt::Ref<engine::GuiStyle> DefaultEngineStyle;
  static inline bool WarnedTiledCrop = false;
  static inline int32_t RefusedCount = 0;
  static inline rt::Ref<EdgeRect> GuiClip;
  static inline bool GuiClipValid = false;
  static inline bool GuiClipOpen = false;
  static inline rt::Ref<MaterialCache> Materials;
  static inline bool DefaultTextMode = false;
  static inline rt::Ref<DrawContext> Default;
  static const std::array<const char*, 10> Texts;
  static inline float GlobalAlpha = 1.0f;
  static inline int32_t StaticMode = 0;
  static inline int32_t StaticInt = 0;
  static inline float SeamMargin = 0.24f;
  static inline bool NativeTextMeasure = false;
  static inline bool StaticFlag = true;
  static inline int32_t OwnDepthBits = 24;
  // Pending drawing was marked in this repaint (completed by EndGuiClip).
  static inline int32_t FrameCounter = 0;

  static constexpr const char* kStencilWarning = "Drawing context: the target has no stencil; mask ignored";
  static constexpr const char* kMatrixUnderflow = "Drawing context: PopMatrix without PushMatrix";
  static constexpr std::array<int32_t, 6> kQuadIndices{0, 1, 2, 0, 2, 3};

  // ---- the call log
  // While a run captures a frame's draw log, a screen context adds "Bounds KIND LEFT TOP RIGHT BOTTOM
  // [TEXT]": the rectangle in screen points, cut by the clip. Texts report theirs; a caller names a container
  // (a window) so a check can tell which texts belong to it.
  void LogBounds(const char* kind, float x, float y, float w, float h, const rt::String& text = rt::String());
  std::vector<std::string> Calls;
  std::function<void(const std::string&)> Recorder;
  bool Recording = false;
  // Set, region draws of an image name it by its tag in the log in place of "image" (tests that
  // tell sheets apart).
  static inline bool LogImageTags = false;
  static std::string LoggedImageName(const rt::Ref<PixelImage>& image);
  int32_t QuietDepth = 0;  // above 0 while the context makes calls of its own

 private:
  static int32_t Clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
  static int32_t Rgb(int32_t r, int32_t g, int32_t b) { return Clamp255(r) << 16 | Clamp255(g) << 8 | Clamp255(b); }
  static std::string Hex(int32_t v);
  static std::string Num(float v);
  // Callers test this first, so no log line is formatted while nobody reads the log.
  bool Logging() const { return (Recording || Recorder || engine::FrameOutput::CaptureDrawLog) && QuietDepth <= 0; }
  void Record(std::string call) {
    if (!Logging()) return;
    if (engine::FrameOutput::CaptureDrawLog) engine::FrameOutput::DrawLog.push_back(call);
    if (Recorder) Recorder(call);
    if (Recording) Calls.push_back(std::move(call));
  }
  // For calls made thousands of times a frame: the line is made out of line, so the call itself
  // keeps no room for the strings. Callers test Logging() first.
  template <class MakeLine>
  __attribute__((noinline, cold)) void RecordMade(const MakeLine& make) {
    Record(make());
  }
  bool Batches() const { return !IsScreen || Batched; }
  float FlipHeight() const;
  void InitFields();
  void ScreenPixelSize(int32_t& w, int32_t& h) const;
  void WriteClipImmediate();
  void DrawBatchSets();
  void EmitRect(float x, float y, float w, float h, bool fold);
  // DrawLine's log line, and its lines that are not one-unit axis lines (the quad across them).
  void RecordLine(float x1, float y1, float x2, float y2, float width);
  void DrawLineQuad(float x1, float y1, float dx, float dy, float width);
  // The state a batched flat shape's passes read, and the last such shape's batches reused.
  BatchState::ShapeKey ShapeStateKey(const engine::Color& colour);
  bool ShapeKeyMatches(const BatchState::ShapeKey& key, const engine::Color& colour, const SpriteBatchSet& set) const;
  bool CachedShapeQuad(const engine::Vector3* corners, const engine::Color& colour);
  void ApplyStyleToEngine();

  int32_t fixedWidth_ = -1, fixedHeight_ = -1;
};

}  // namespace vmf
