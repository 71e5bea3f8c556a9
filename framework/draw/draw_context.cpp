// The drawing context's life: construction and the frame, render targets, the stencil clip and
// masks, clears, the batched flush and the render passes. The state stacks are in draw_state.cpp,
// shapes in draw_fills.cpp and draw_shapes.cpp, images in draw_context_images.cpp, text in
// draw_strings.cpp, the passes' own work in render_scope.cpp.
#include "framework/draw/draw_context.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/render_texture.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/screen_density.h"
#include "framework/containers/float_math.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/text/text_box.h"
#include "runtime/throw.h"

namespace vmf {

// Entries are read by position, as in Texts[5] for the deferred text trace, so their order is
// fixed.
const std::array<const char*, 10> DrawContext::Texts = {
    "...", " ", "\n", "<", ">", "Drawing", "Draw.Mesh", "Draw.Flush", "Draw.ClipFlush", "Draw.Shape"};

namespace {
constexpr const char* kFlushSection = "Draw.Flush";
constexpr const char* kClipFlushSection = "Draw.ClipFlush";
constexpr const char* kTraceClip = "clip";
constexpr const char* kTraceClear = "clear";

// Static scratch of the passes; grown on demand, never per primitive.
rt::Array<engine::Color>& ShapeColour() {
  static rt::Array<engine::Color> c(1);
  return c;
}
rt::Array<engine::Color>& ImageWhite() {
  static rt::Array<engine::Color> c = [] {
    rt::Array<engine::Color> a(1);
    a[0] = engine::Color::White();
    return a;
  }();
  return c;
}
// Row k holds k passes, for k from 0 to 4. Four is the largest need: two blend passes, each
// doubled for an image drawn in two parts.
std::vector<std::vector<rt::Ref<RenderScope>>>& PassPool() {
  static std::vector<std::vector<rt::Ref<RenderScope>>> pool;
  if (pool.empty())
    for (int k = 0; k < 5; ++k) {
      pool.emplace_back();
      for (int i = 0; i < k; ++i) pool.back().push_back(rt::New<RenderScope>());
    }
  return pool;
}
// The same array comes back for the same n, so a caller must finish with its passes before asking
// for that many again. n has to lie between 0 and 4.
rt::Array<rt::Ref<RenderScope>> Row(int n) {
  // Rows are handed out as arrays over the pooled passes; the arrays themselves are cached.
  static std::vector<rt::Array<rt::Ref<RenderScope>>> rows;
  if (rows.empty()) {
    auto& pool = PassPool();
    for (int k = 0; k < 5; ++k) {
      rt::Array<rt::Ref<RenderScope>> a(k);
      for (int i = 0; i < k; ++i) a[i] = pool[static_cast<size_t>(k)][static_cast<size_t>(i)];
      rows.push_back(a);
    }
  }
  return rows[static_cast<size_t>(n)];
}
// The stack belongs to the thread, not to one context. The depth is kept apart from the vector's
// size so that popped slots are reused.
thread_local std::vector<bool> tTextModes;
thread_local int32_t tTextModeDepth = 0;
}  // namespace

// ---- construction

void DrawContext::InitFields() {
  // Has to run before a constructor fills slot 0, because assigning BatchSets empties it.
  EngineStyle = rt::New<engine::GuiStyle>();
  BatchSets.assign(1, nullptr);
  CullEmpty = true;
  ScratchStyle = nullptr;
  HookFrameEvent();
}

DrawContext::DrawContext() {
  InitFields();
  BatchSets[0] = rt::New<SpriteBatchSet>(this, nullptr, true);
  IsScreen = true;
  Prepare(nullptr, nullptr);
}

// The fixed size is stored in the initialiser list because Prepare reads it when it chooses the
// target size.
DrawContext::DrawContext(int32_t width, int32_t height) : fixedWidth_(width), fixedHeight_(height) {
  InitFields();
  BatchSets[0] = rt::New<SpriteBatchSet>(this, nullptr, true);
  IsScreen = true;
  Prepare(nullptr, nullptr);
  ResetClip();
}

DrawContext::DrawContext(const rt::Ref<PixelImage>& image, const rt::Ref<engine::Camera>& camera) {
  InitFields();
  BatchSets[0] = rt::New<SpriteBatchSet>(this, nullptr, true);
  Prepare(image, camera);
}

// An unattached layer still supplies target and camera, but Layer is left unset, so the tests on
// Layer elsewhere do not take this context for a layer's own. A null layer is accepted.
DrawContext::DrawContext(const rt::Ref<OffscreenLayer>& layer, bool attach) {
  InitFields();
  if (attach) Layer = layer;
  BatchSets[0] = rt::New<SpriteBatchSet>(this, layer, attach);
  // The layer's target image, when it has one, sets the target size.
  Prepare(layer ? layer->GetTarget() : nullptr, layer ? layer->GetCamera() : nullptr);
}

DrawContext::~DrawContext() = default;

// Binds the context to its target and sets its size and starting state. The size comes from the
// first source available: image, fixed size, given camera, screen density, engine screen.
void DrawContext::Prepare(const rt::Ref<PixelImage>& image, const rt::Ref<engine::Camera>& camera, bool styled) {
  ++QuietDepth;
  // Lowers the depth on each way out, including an exception.
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{this};
  Screen = DeviceScreen::get_Instance();
  Materials = MaterialCache::Instance();
  SeamMargin = Config::OffDevice ? 0.2f : 0.24f;
  TargetImage = image;
  TargetCamera = camera;
  if (auto core = AppCore::get_Instance()) core->GetScalePercent(false);
  if (Scratch.IsNull()) Scratch = rt::Array<float>(1024);
  int32_t w, h;
  if (image) {
    w = image->GetWidth();
    h = image->GetHeight();
  } else if (fixedWidth_ >= 0) {
    w = fixedWidth_;
    h = fixedHeight_;
  } else if (camera) {
    w = rt::SatCast<int32_t>(static_cast<float>(camera->pixelWidth()) + 0.1f);
    h = rt::SatCast<int32_t>(static_cast<float>(camera->pixelHeight()) + 0.1f);
  } else {
    w = ScreenDensity::get_Width();
    h = ScreenDensity::get_Height();
    if (w <= 0 || h <= 0) {
      w = engine::Screen::Width();
      h = engine::Screen::Height();
    }
  }
  // The main camera is filled in after the size was chosen, so it does not affect the size.
  if (!camera) TargetCamera = engine::Camera::main();
  TargetWidth = w;
  TargetHeight = h;
  TargetRect = {0, 0, w, h};
  // A style made here is initialised in any case; an existing one keeps its settings unless the
  // caller asked for styled.
  if (!CurrentStyle) {
    CurrentStyle = rt::New<TextStyle>();
    styled = true;
  }
  if (!SpareStyle) SpareStyle = rt::New<TextStyle>();
  if (styled) {
    CurrentStyle->Init();
    SetStyle(CurrentStyle);
  }
  FlagByte = true;
  ScalePercent = 100;
  RebuildBaseTransform();
  SetBlend(0, 255, 0);
  if (MatrixDepth != -1) BaseBuilt = false;  // the transform was made at the old level
  MatrixDepth = -1;
  CurrentStyle->NativeMeasure = GetNativeTextMeasure();
  FlagDepth = OffsetLayerDepth = OffsetDepth = SavedBaseDepth = 0;
  StyleApplied = false;
}

// Puts the context back to its starting state on the same target. Setting the depths to 0 abandons
// pushes that were never popped, while the stack storage itself stays.
void DrawContext::Reset() {
  ++QuietDepth;
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{this};
  if (!DefaultEngineStyle) DefaultEngineStyle = rt::New<engine::GuiStyle>();
  // Only the valid flag: forgetting an open group would leave the engine's group unbalanced.
  GuiClipValid = false;
  if (!EngineStyle) EngineStyle = rt::New<engine::GuiStyle>();
  EngineStyle->font = DefaultEngineStyle->font;
  EngineStyle->fontSize = DefaultEngineStyle->fontSize;
  EngineStyle->fontStyle = DefaultEngineStyle->fontStyle;
  TextStyle::ResumeShrink();
  TextStyle::ResetShrinkStack();
  BlendDepth = ColorDepth = TranslateDepth = StyleDepth = ClipDepth = StencilDepth = QueueDepth = 0;
  CropDepth = CullDepth = StateMarkDepth = 0;
  // This stack is shared by the thread, so modes pushed through another context on it are dropped
  // as well.
  tTextModeDepth = 0;
  SeamMargin = Config::OffDevice ? 0.2f : 0.24f;
  MarginDepth = 0;
  TextFlag = true;
  CropRect.fill(std::nanf(""));
  CullEmpty = true;
  Scope->MarkDirty();
  const bool stencil = CanUseStencil();
  if (stencil) StencilOn = true;
  ClipApplied = false;
  // The whole target again; the transform is rebuilt once below, after the scale and matrices reset.
  TargetRect = {0, 0, TargetWidth, TargetHeight};
  SetBlend(0, 255, 0);
  Flags = 0;
  SetColor(static_cast<int32_t>(0xFF000000u));
  ResetClip();
  QueueOffset = 0;
  // Whatever was set above, a context that is not the screen leaves Reset with the stencil off.
  if (!IsScreen)
    StencilOn = false;
  else if (stencil)
    StencilOn = true;
  // Forgetting the applied clip makes the next ApplyClip write it even if the rectangle is the
  // same.
  ClipApplied = false;
  TextBox::SetImageParts(true);
  BatchSetIndex = 0;
  ColorDepth = 0;
  SetColorFilter(0, 0);
  TranslateX = TranslateY = 0;
  CurrentStyle->Init();
  DepthBase = 0;
  DepthCount = 0;
  DepthScale = 100;
  LastDepth = 0;
  ResetRegion();
  ScalePercent = 100;
  BatchDepth = 0;
  MaskWriting = MaskTesting = false;
  if (MatrixDepth != -1) BaseBuilt = false;  // the transform was made at the old level
  MatrixDepth = -1;
  // The base is built again below (from scratch unless it holds the build of the same values).
  OffsetLayerDepth = OffsetDepth = SavedBaseDepth = 0;
  Scope->MarkDirty();
  ScalePercent = 100;
  RebuildBaseTransform();
}

// Support is asked only of a render texture. The screen, an image without a texture and one with
// an ordinary texture all answer true.
bool DrawContext::CanUseStencil() const {
  if (!TargetImage) return true;
  auto tex = TargetImage->GetTexture();
  auto rtex = tex.As<engine::RenderTexture>();
  if (!tex || !rtex) return true;
  return engine::RenderTexture::SupportsStencil(rtex);
}

// Makes missing sets on demand. Binding 3 when only slot 0 exists grows the list to four and fills
// slot 3, leaving 1 and 2 null; this is why loops over BatchSets test each entry. Slot 0 must be
// filled, since new sets are copied from it.
void DrawContext::BindTarget(int32_t index) {
  if (index < 0) rt::ThrowIndexOutOfRange();
  BatchSetIndex = index;
  if (static_cast<size_t>(index) >= BatchSets.size()) BatchSets.resize(static_cast<size_t>(index) + 1);
  if (!BatchSets[static_cast<size_t>(index)]) {
    auto set = rt::New<SpriteBatchSet>(*BatchSets[0]);
    BatchSets[static_cast<size_t>(index)] = set;
    set->FlushAll();
  }
}

// Closes one level opened by Flush. After two Flush calls BatchedFrames is 2: the first EndFrame
// only lowers it, the second reaches 0 and draws. With force set the drawing happens at once,
// whatever the count.
void DrawContext::EndFrame(bool force) {
  if (Layer || !Batched || !IsScreen) return;
  // Pairs with the PushStencilClip at the end of Flush, so it has to run at each level, not just
  // at the last.
  PopStencilClip();
  --BatchedFrames;
  if (BatchedFrames <= 0 || force) {
    FlushBatched(false);
    BatchedFrames = 0;
    Batched = false;
  }
  Scope->MarkDirty();
  if (Logging()) Record("EndFrame");
}

void DrawContext::ReleaseBatchSets(bool keep) {
  if (keep) return;
  for (size_t i = BatchSets.size(); i-- > 0;)
    if (BatchSets[i]) {
      BatchSets[i]->Clear();
      BatchSets[i] = nullptr;
    }
  // Leaves a single empty slot, so GetRenderTarget throws until a set is put there again.
  BatchSets.assign(1, nullptr);
}

SpriteBatchSet& DrawContext::GetRenderTarget() {
  if (BatchSetIndex < 0 || static_cast<size_t>(BatchSetIndex) >= BatchSets.size()) rt::ThrowIndexOutOfRange();
  auto& s = BatchSets[static_cast<size_t>(BatchSetIndex)];
  if (!s) rt::ThrowNullReference();
  return *s;
}

int32_t DrawContext::GetDepthBits(const DrawContext& g) {
  if (g.TargetImage) return 24;
  return OwnDepthBits;
}

bool DrawContext::CheckStencil() {
  if (StencilOn) return true;
  // Prints for the first refusal only; the count then moves on, and wraps instead of overflowing.
  if (RefusedCount == 0 && Config::LogEnabled) Log::Print(kStencilWarning);
  RefusedCount = rt::AddWrap(RefusedCount, 1);
  return false;
}

bool DrawContext::GetTextMode() const {
  return tTextModeDepth > 0 ? static_cast<bool>(tTextModes[static_cast<size_t>(tTextModeDepth - 1)]) : DefaultTextMode;
}
void DrawContext::PushTextMode(bool mode) {
  if (static_cast<size_t>(tTextModeDepth) == tTextModes.size()) tTextModes.push_back(mode);
  // Needed after the push_back too: when the slot is left over from an earlier pop, nothing was
  // appended and the old mode has to be overwritten.
  tTextModes[static_cast<size_t>(tTextModeDepth++)] = mode;
}
// Returns the mode taken off, not the one in force afterwards. An empty stack gives the default
// and the depth never falls below 0.
bool DrawContext::PopTextMode() {
  if (tTextModeDepth > 0) return tTextModes[static_cast<size_t>(--tTextModeDepth)];
  return DefaultTextMode;
}

void DrawContext::BeginGuiFrame() {
  FrameCounter = 0;
  GuiClipValid = GuiClipOpen = false;
}

void DrawContext::EndGuiClip() {
  if (GuiClipOpen) {
    // Cleared before the call, so a throwing EndGroup is not tried again for the same group.
    GuiClipOpen = false;
    try {
      engine::Gui::EndGroup();
    } catch (const std::exception&) {
      // A broken GUI state must not stop the frame.
    }
  }
  GuiClipValid = false;
}

// ---- stencil and masks

void DrawContext::ScreenPixelSize(int32_t& w, int32_t& h) const {
  // Asked of the target itself on each call instead of using TargetWidth and TargetHeight. A
  // destroyed camera is passed over in favour of the screen.
  if (TargetImage) {
    w = TargetImage->GetWidth();
    h = TargetImage->GetHeight();
  } else if (engine::Object::Alive(TargetCamera)) {
    w = TargetCamera->pixelWidth();
    h = TargetCamera->pixelHeight();
  } else {
    w = engine::Screen::Width();
    h = engine::Screen::Height();
  }
}

void DrawContext::WriteClipImmediate() {
  Materials->GetPlainMaterial(*this, nullptr, true, -1, 0, 0, 0, 1.0f)->SetPass();
  const float sh = static_cast<float>(engine::Screen::Height());
  engine::GL::PushMatrix();
  engine::GL::LoadPixelMatrix();
  engine::GL::Viewport(engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()), sh));
  engine::GL::Begin(engine::GL::QUADS);
  const float l = static_cast<float>(ClipBounds->left), t = static_cast<float>(ClipBounds->top);
  const float w = static_cast<float>(ClipBounds->GetWidth()), h = static_cast<float>(ClipBounds->GetHeight());
  // The clip counts y from the top, the pixel matrix from the bottom. On a screen 600 high, a clip
  // with top 100 and height 50 gives y0 = 450 and covers 450 to 500.
  const float y0 = sh - t - h;
  engine::GL::Vertex3(l, y0, 0);
  engine::GL::Vertex3(l, y0 + h, 0);
  engine::GL::Vertex3(l + w, y0 + h, 0);
  engine::GL::Vertex3(l + w, y0, 0);
  engine::GL::End();
  engine::GL::PopMatrix();
  if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceClip, 1);
}

// Brings the stencil in line with ClipBounds, and does nothing if the same edges were already
// applied.
void DrawContext::ApplyClip() {
  // While a mask is being written or tested the stencil holds the mask, which a clip written now
  // would replace.
  if (MaskTesting || MaskWriting) return;
  if (ClipApplied && AppliedClip->SameEdges(*ClipBounds)) return;
  AppliedClip->CopyFrom(ClipBounds);
  ClipApplied = true;
  if (!StencilOn) return;
  ++StencilWrites;
  if (IsImmediate()) {
    ClearTarget(1, 0, 1, -1);
    WriteClipImmediate();
  } else if (Layer) {
    // The layer's pending drawing is replayed by the layer itself.
  } else if (!Batched) {
    // Image targets write no stencil here.
  } else {
    // Pending shapes were queued under the old clip and must be drawn before the stencil changes.
    // Deferred texts can wait, because each record carries its own clip.
    FlushBatched(true);
    ClearTarget(1, 0, 1, -1);
    // While this is set GetRenderPasses gives a single plain pass whatever the blend, and a nested
    // ApplyClip returns at once.
    MaskWriting = true;
    MaskFlag = false;
    FillRectInTarget(static_cast<float>(ClipBounds->left), static_cast<float>(ClipBounds->top),
                     static_cast<float>(ClipBounds->GetWidth()), static_cast<float>(ClipBounds->GetHeight()));
    MaskWriting = false;
    bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kClipFlushSection);
    // Drawn right away so that the rectangle is in the stencil before later shapes rely on it.
    DrawBatchSets();
    FrameProfiler::EndIfOpen(open);
  }
}

// First of three steps: draw the mask's shapes after this, call EndMask, draw the content to be
// masked, then call ClearMask. Each step does nothing but count a refusal when the stencil is off.
void DrawContext::BeginMask(bool keepContents) {
  if (!CheckStencil()) return;
  if (Batched) FlushBatched(true);
  MaskWriting = true;
  MaskFlag = false;
  ClearTarget(1, 0, 1, -1);
  if (!keepContents) WriteClipImmediate();
  Scope->MarkDirty();
}

void DrawContext::EndMask() {
  if (!CheckStencil()) return;
  // Must come before the flags change: the batched shapes are the mask itself and have to be drawn
  // while MaskWriting is still on.
  if (Batched) FlushBatched(true);
  MaskWriting = false;
  MaskTesting = true;
  MaskFlag = false;
  Scope->MarkDirty();
}

void DrawContext::ClearMask() {
  if (!CheckStencil()) return;
  MaskTesting = false;
  // The mask took the place of the clip in the stencil, so the clip has to be written again.
  ClipApplied = false;
  Scope->MarkDirty();
}

void DrawContext::ClearTarget(int32_t a, int32_t b, int32_t c, int32_t argb) {
  auto material = Materials->GetSpecialMaterial(*this, a, b, c);
  int32_t w, h;
  ScreenPixelSize(w, h);
  // An argb of -1 stands for opaque black.
  const engine::Color colour = ArgbToColor(argb == -1 ? static_cast<int32_t>(0xFF000000u) : argb);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (IsScreen) {
    engine::GL::PushMatrix();
    engine::GL::LoadPixelMatrix();
    engine::GL::Viewport(engine::Rect(0, 0, fw, fh));
    material->SetPass();
    engine::GL::Begin(engine::GL::QUADS);
    const float pts[4][2] = {{0, fh}, {fw, fh}, {fw, 0}, {0, 0}};
    for (const auto& p : pts) {
      engine::GL::Color(colour);
      engine::GL::Vertex3(p[0], p[1], -100);
    }
    engine::GL::End();
    engine::GL::PopMatrix();
    if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceClear, 1);
    return;
  }
  material->SetPass();
  if (!ClearMesh) {
    ClearMesh = rt::New<engine::Mesh>();
    ClearMesh->Clear();
    const float z = 1500000;
    rt::Array<engine::Vector3> v(4);
    v[0] = {0, 0, z}, v[1] = {fw, 0, z}, v[2] = {fw, fh, z}, v[3] = {0, fh, z};
    ClearMesh->set_vertices(v);
    ClearMesh->SetTriangles(std::vector<int32_t>(kQuadIndices.begin(), kQuadIndices.end()), 0);
  }
  // Colours are uploaded again only if b asks for them and the mesh does not already hold this
  // one.
  if (b != 0 && (ClearMesh->Colors().empty() || !(ClearMesh->Colors()[0] == colour))) {
    rt::Array<engine::Color> cs(4);
    for (int i = 0; i < 4; ++i) cs[i] = colour;
    ClearMesh->set_colors(cs);
  }
  engine::Graphics::DrawMeshNow(ClearMesh, engine::Matrix4x4::identity());
  if (Log::DrawTraceOn()) TraceEntry(material, 1);
}

void DrawContext::DrawBatchSets() {
  const float z = static_cast<float>(rt::MulWrap(BatchDepth, -100) / 1500000);
  const engine::Matrix4x4 m =
      LayerMatrix * engine::Matrix4x4::TRS(engine::Vector3(0, 0, z), engine::Quaternion::identity(),
                                           engine::Vector3(1, 1, 1));
  // Sets draw in index order, so a higher index lands on top; slots never bound are null and
  // skipped.
  for (auto& s : BatchSets)
    if (s) {
      s->Build();
      s->DrawWithMatrix(m);
    }
}

// Draws the batches first and the deferred texts over them, then empties the sets. With keepTexts
// the texts stay queued, so they end up above shapes drawn before the next full flush as well.
void DrawContext::FlushBatched(bool keepTexts) {
  if (!IsScreen || !Batched || Layer) return;
  bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kFlushSection);
  DrawBatchSets();
  FrameProfiler::EndIfOpen(open);
  if (!keepTexts && DeferredTextCount > 0) {
    // The texts below are drawn by changing this style in place, so its four values are saved here
    // and put back after the loop.
    const auto savedFont = EngineStyle->font;
    const auto savedSize = EngineStyle->fontSize;
    const auto savedStyle = EngineStyle->fontStyle;
    const auto savedColour = EngineStyle->normal.textColor;
    // Saved as four numbers because the loop overwrites the ClipBounds object itself.
    const int32_t cl = ClipBounds->left, ct = ClipBounds->top, cr = ClipBounds->right, cb = ClipBounds->bottom;
    for (int32_t i = 0; i < DeferredTextCount; ++i) {
      const StringDrawRecord& r = DeferredTexts[static_cast<size_t>(i)];
      // A text recorded without a clip gets the whole target, not the clip left by the text before
      // it.
      if (r.hasClip)
        ClipBounds->Set(r.clip.left, r.clip.top, r.clip.right, r.clip.bottom);
      else
        ClipBounds->Set(0, 0, TargetWidth, TargetHeight);
      // The GUI keeps its own clip, so it has to follow each change of ClipBounds before the label
      // is drawn.
      SyncGuiClip();
      EngineStyle->font = r.font;
      EngineStyle->fontSize = r.fontSize;
      EngineStyle->fontStyle = static_cast<engine::FontStyle>(r.fontStyle);
      EngineStyle->normal.textColor = r.colour;
      engine::Gui::Label(engine::Rect(r.x, r.y, r.w, r.h), r.text, *EngineStyle);
      if (r.trace) Log::TraceDrawItem(Texts[5], 1);
    }
    DeferredTextCount = 0;
    EngineStyle->font = savedFont;
    EngineStyle->fontSize = savedSize;
    EngineStyle->fontStyle = savedStyle;
    EngineStyle->normal.textColor = savedColour;
    ClipBounds->Set(cl, ct, cr, cb);
    SyncGuiClip();
  }
  ClearTarget(1, 0, 0, -1);
  for (auto& s : BatchSets)
    if (s) s->FlushAll();
}

// Opens a batching level, to be closed by EndFrame. If batching is already on, what is pending is
// drawn first; if not, leftovers in the sets and the deferred texts are dropped and batching
// starts clean.
void DrawContext::Flush(bool stencil) {
  if (Logging()) Record("Flush");
  if (!IsScreen || Layer) return;
  if (Batched) {
    FlushBatched(false);
  } else {
    for (auto& s : BatchSets)
      if (s) s->FlushAll();
    DeferredTextCount = 0;
    Batched = true;
  }
  ++BatchedFrames;
  LayerMatrix = engine::Matrix4x4::identity();
  Scope->MarkDirty();
  PushStencilClip(stencil);
}

// ---- passes

rt::Array<rt::Ref<RenderScope>> DrawContext::GetRenderPasses(const rt::Ref<PixelImage>& image,
                                                             const rt::Array<engine::Color>& colours) {
  // Opacity class 3 is drawn in two parts, which doubles the passes; immediate drawing takes it in
  // one. The row returned is pooled, so it must be used before the next request.
  int32_t kind = -1;
  if (image) {
    kind = image->GetOpacityClass();
    if (kind == 3 && IsImmediate()) kind = -1;
  }
  const bool doubling = kind == 3;
  // An effect replaces blending altogether and uses one pass, even for an image of class 3.
  if (Effect) {
    auto row = Row(1);
    row[0]->SetEffect(this, Effect, colours);
    return row;
  }
  const int32_t mode = BlendMode, a = BlendA, b = BlendB;
  rt::Array<rt::Ref<RenderScope>> row;
  int32_t c = 0;
  if (Opaque || MaskWriting || (mode != 1 && mode != 2)) {
    row = Row(doubling ? 2 : 1);
    row[0]->Set(this, -1, 255, 255, a, 255, colours);
    c = 1;
  } else if (a == 0 && b == 255) {
    return Row(0);  // adds nothing and keeps everything: nothing to draw
  } else if (a + b == 255) {
    // Here a is the weight of what is drawn and b the weight of what is already there. When they
    // add up to 255, as with 100 and 155, one pass does both.
    row = Row(doubling ? 2 : 1);
    row[0]->Set(this, mode, a, b, 255, a, colours);
    c = 1;
  } else {
    // Other weights are split: one pass dims the target by b, the next adds the drawing by a. For
    // a = 128 and b = 200 both are needed; for a = 255 and b = 255 only the adding one is. n is at
    // least 1, as 0 and 255 returned above.
    int32_t n = (a > 0 ? 1 : 0) + (b < 255 ? 1 : 0);
    row = Row(doubling ? 2 * n : n);
    // Dimming has to come first, or it would also dim what the second pass adds.
    if (b < 255) row[c++]->Set(this, mode, 0, b, 255, 255 - b, colours);
    if (a > 0) row[c++]->Set(this, mode, a, 255, 255, a, colours);
  }
  if (!doubling) return row;
  // The first half of the row draws part 1, the second half part 2. With two passes, 0 is copied
  // to 2 and 1 to 3, so all of part 1 is drawn before part 2. The index is set after the copy,
  // which would overwrite it.
  for (int32_t i = 0; i < c; ++i) {
    row[i]->partIndex = 1;
    row[c + i]->CopyFrom(*row[i]);
    row[c + i]->partIndex = 2;
  }
  return row;
}

rt::Array<rt::Ref<RenderScope>> DrawContext::GetPassesForImage(const rt::Ref<PixelImage>& image) {
  return GetRenderPasses(image, ImageWhite());
}

rt::Array<rt::Ref<RenderScope>> DrawContext::GetRenderPasses(float r, float g, float b, float a) {
  // One shared element holds the colour and the next shape overwrites it, so these passes are for
  // immediate use.
  ShapeColour()[0] = engine::Color(r, g, b, a);
  return GetRenderPasses(nullptr, ShapeColour());
}

void DrawContext::TraceEntry(const rt::Ref<MaterialEntry>& entry, int32_t n) {
  if (!entry) {
    Log::TraceImage(nullptr, n);
    return;
  }
  // The info lives on this stack frame and is valid only during the call. ImageTag keeps its
  // default when the entry has no image.
  MaterialTraceInfo info;
  info.Number = entry->GetRenderQueue();
  info.MaterialName = entry->key;
  info.HasImage = !entry->GetImage().IsNull();
  if (entry->GetImage()) info.ImageTag = rt::BoxValue(entry->GetImage()->GetTag());
  Log::TraceImage(&info, n);
}

}  // namespace vmf
