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

const std::array<const char*, 10> DrawContext::Texts = {
    "...", " ", "\n", "<", ">", "Drawing", "Draw.Mesh", "Draw.Flush", "Draw.ClipFlush", "Draw.Shape"};

namespace {
constexpr const char* kMeshSection = "Draw.Mesh";
constexpr const char* kFlushSection = "Draw.Flush";
constexpr const char* kClipFlushSection = "Draw.ClipFlush";
constexpr const char* kTraceShape = "shape";
constexpr const char* kTraceClip = "clip";
constexpr const char* kTraceClear = "clear";

// Static scratch of the primitives; grown on demand, never per primitive.
rt::Array<engine::Vector3>& Corners() {
  static rt::Array<engine::Vector3> c(4);
  return c;
}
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
rt::Array<int32_t>& ArcIndexBuffer() {
  static rt::Array<int32_t> c(24);
  return c;
}
struct MeshScratch {
  std::vector<engine::Vector3> v;
  std::vector<engine::Vector2> uv;
  rt::Array<engine::Color> colours = rt::Array<engine::Color>(0);
};
MeshScratch& Mesh() {
  static MeshScratch m;
  return m;
}
std::vector<std::vector<rt::Ref<RenderScope>>>& PassPool() {
  static std::vector<std::vector<rt::Ref<RenderScope>>> pool;
  if (pool.empty())
    for (int k = 0; k < 5; ++k) {
      pool.emplace_back();
      for (int i = 0; i < k; ++i) pool.back().push_back(rt::New<RenderScope>());
    }
  return pool;
}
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
thread_local std::vector<bool> tTextModes;
thread_local int32_t tTextModeDepth = 0;

void CountDraw() {
  if (Config::CountDraws) ++Config::StatShapeDraws;
}

engine::Color PassColour(const rt::Array<engine::Color>& c) { return c.Length() > 0 ? c[0] : engine::Color::White(); }
}  // namespace

// ---- construction

void DrawContext::InitFields() {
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

DrawContext::DrawContext(const rt::Ref<OffscreenLayer>& layer, bool attach) {
  InitFields();
  if (attach) Layer = layer;
  BatchSets[0] = rt::New<SpriteBatchSet>(this, layer, attach);
  // The layer's target image, when it has one, sets the target size.
  Prepare(layer ? layer->GetTarget() : nullptr, layer ? layer->GetCamera() : nullptr);
}

DrawContext::~DrawContext() = default;

void DrawContext::Prepare(const rt::Ref<PixelImage>& image, const rt::Ref<engine::Camera>& camera) {
  ++QuietDepth;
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
  if (!camera) TargetCamera = engine::Camera::main();
  TargetWidth = w;
  TargetHeight = h;
  TargetRect = {0, 0, w, h};
  if (!CurrentStyle) CurrentStyle = rt::New<TextStyle>();
  if (!SpareStyle) SpareStyle = rt::New<TextStyle>();
  CurrentStyle->Init();
  SetStyle(CurrentStyle);
  FlagByte = true;
  ScalePercent = 100;
  RebuildBaseTransform();
  SetBlend(0, 255, 0);
  MatrixDepth = -1;
  CurrentStyle->NativeMeasure = GetNativeTextMeasure();
  FlagDepth = OffsetLayerDepth = OffsetDepth = SavedBaseDepth = 0;
  StyleApplied = false;
}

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
  tTextModeDepth = 0;
  SeamMargin = Config::OffDevice ? 0.2f : 0.24f;
  MarginDepth = 0;
  TextFlag = true;
  CropRect.fill(std::nanf(""));
  CullEmpty = true;
  Scope->MarkDirty();
  if (CanUseStencil()) {
    StencilOn = true;
    ClipApplied = false;
  }
  ClipApplied = false;
  ResetClipToSize();
  SetBlend(0, 255, 0);
  Flags = 0;
  SetColor(static_cast<int32_t>(0xFF000000u));
  ResetClip();
  QueueOffset = 0;
  if (!IsScreen)
    StencilOn = false;
  else if (CanUseStencil())
    StencilOn = true;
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
  MatrixDepth = -1;
  BaseMatrix.SetIdentity();
  OffsetLayerDepth = OffsetDepth = SavedBaseDepth = 0;
  Scope->MarkDirty();
  ScalePercent = 100;
  RebuildBaseTransform();
}

bool DrawContext::CanUseStencil() const {
  if (!TargetImage) return true;
  auto tex = TargetImage->GetTexture();
  auto rtex = tex.As<engine::RenderTexture>();
  if (!tex || !rtex) return true;
  return engine::RenderTexture::SupportsStencil(rtex);
}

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

void DrawContext::EndFrame(bool force) {
  if (Layer || !Batched || !IsScreen) return;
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
  if (RefusedCount == 0 && Config::LogEnabled) Log::Print(kStencilWarning);
  RefusedCount = rt::AddWrap(RefusedCount, 1);
  return false;
}

bool DrawContext::GetTextMode() const {
  return tTextModeDepth > 0 ? static_cast<bool>(tTextModes[static_cast<size_t>(tTextModeDepth - 1)]) : DefaultTextMode;
}
void DrawContext::PushTextMode(bool mode) {
  if (static_cast<size_t>(tTextModeDepth) == tTextModes.size()) tTextModes.push_back(mode);
  tTextModes[static_cast<size_t>(tTextModeDepth++)] = mode;
}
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
    GuiClipOpen = false;
    try {
      engine::Gui::EndGroup();
    } catch (const std::exception&) {
      // A broken GUI state must not stop the frame.
    }
  }
  GuiClipValid = false;
}

// ---- colours

std::string DrawContext::Hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(v));
  return buf;
}

std::string DrawContext::Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void DrawContext::SetColor(int32_t argb) {
  Color = argb;
  EngineStyle->normal.textColor = ArgbToColor(argb);
  if (Logging()) Record("SetColor " + Hex(argb));
}

void DrawContext::SetColorRgb(int32_t r, int32_t g, int32_t b) {
  ++QuietDepth;
  SetColor(PackRgb(r, g, b));
  --QuietDepth;
  if (Logging()) Record("SetColorRgb " + Hex(Color));
}

void DrawContext::SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
  ++QuietDepth;
  SetColor(PackArgb(r, g, b, a));
  --QuietDepth;
  if (Logging()) Record("SetColorArgb " + Hex(Color));
}

engine::Color DrawContext::ArgbToColor(int32_t argb) {
  const uint32_t v = static_cast<uint32_t>(argb);
  return engine::Color(static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
                       static_cast<float>(v & 255) / 255.0f, static_cast<float>(v >> 24) / 255.0f);
}

int32_t DrawContext::ColorToArgb(const engine::Color& c) {
  auto ch = [](float v) { return static_cast<uint32_t>(Clamp255(rt::SatCast<int32_t>(v * 255.0f + 0.001f))); };
  return static_cast<int32_t>(ch(c.a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b));
}

int32_t DrawContext::ColorToRgb(const engine::Color& c) {
  // Not clamped: callers pass components in 0..1; packing is unsigned so nothing is undefined.
  auto ch = [](float v) { return static_cast<uint32_t>(rt::SatCast<int32_t>(v * 255.0f + 0.001f)); };
  return static_cast<int32_t>(0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b));
}

engine::Color DrawContext::RgbToColor(int32_t rgb) {
  engine::Color c = ArgbToColor(rgb);
  c.a = 1;
  return c;
}

ArgbChannels DrawContext::SplitArgb(int32_t argb) {
  const uint32_t v = static_cast<uint32_t>(argb);
  return ArgbChannels{static_cast<int32_t>(v >> 24), static_cast<int32_t>((v >> 16) & 255),
                      static_cast<int32_t>((v >> 8) & 255), static_cast<int32_t>(v & 255)};
}

const rt::Array<int32_t>& DrawContext::ApplyAnchor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t anchor) {
  static rt::Array<int32_t> result(2);
  result[0] = (anchor & 2) ? x - w / 2 : (anchor & 4) ? x - w : x;
  result[1] = (anchor & 0x20) ? y - h / 2 : (anchor & 0x40) ? y - h : y;
  return result;
}

const rt::Array<float>& DrawContext::ApplyAnchorF(int32_t anchor, float x, float y, float w, float h) {
  static rt::Array<float> result(2);
  result[0] = (anchor & 2) ? x - static_cast<float>(rt::SatCast<int32_t>(w * 0.5f)) : (anchor & 4) ? x - w : x;
  result[1] = (anchor & 0x20) ? y - static_cast<float>(rt::SatCast<int32_t>(h * 0.5f)) : (anchor & 0x40) ? y - h : y;
  return result;
}

void DrawContext::SetColorFilter(int32_t mode, int32_t argb) {
  if (static_cast<uint32_t>(mode) > 3) rt::ThrowArgumentOutOfRange("mode");
  TintMode = mode;
  TintColor = argb;
  const engine::Color c = ArgbToColor(argb);
  TintRgba = {c.r, c.g, c.b, c.a};
  Scope->MarkDirty();
}

void DrawContext::SaveColorFilter() {
  if (static_cast<size_t>(ColorDepth) == ColorStack.size()) ColorStack.emplace_back();
  ColorStack[static_cast<size_t>(ColorDepth++)] = {TintMode, TintColor};
}

void DrawContext::PushColorFilter(int32_t mode, int32_t argb) {
  SaveColorFilter();
  SetColorFilter(mode, argb);
}

void DrawContext::PushColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
  SaveColorFilter();
  SetColorFilterRgba(mode, r, g, b, a);
}

void DrawContext::PopColorFilter() {
  if (ColorDepth < 1) return;
  const auto& e = ColorStack[static_cast<size_t>(--ColorDepth)];
  SetColorFilter(e[0], e[1]);
}

// ---- blend

void DrawContext::SetBlend(int32_t mode, int32_t a, int32_t b) {
  BlendMode = mode;
  BlendA = a;
  BlendB = (mode == 1 && a + b == 256) ? b - 1 : b;
  Opaque = (mode == 0 && a > 254) || (mode == 1 && a > 254 && BlendB == 0);
  Scope->MarkDirty();
}

void DrawContext::PushBlend(int32_t mode, int32_t a, int32_t b) {
  SaveBlend();
  SetBlend(mode, a, b);
  if (Logging()) Record("PushBlend " + std::to_string(mode) + " " + std::to_string(a) + " " + std::to_string(b));
}

void DrawContext::PopBlend() {
  if (BlendDepth >= 1) {
    const auto& e = BlendStack[static_cast<size_t>(--BlendDepth)];
    SetBlend(e[0], e[1], e[2]);
  }
  if (Logging()) Record("PopBlend");
}

void DrawContext::SetScale(float percent) {
  ScalePercent = percent;
  RebuildBaseTransform();
}

// ---- clip

void DrawContext::SetClip(float x, float y, float w, float h) {
  CheckStencil();
  Clip = {x, y, w, h};
  ClipBounds->Set(rt::SatCast<int32_t>(x + 0.01f), rt::SatCast<int32_t>(y + 0.01f), rt::SatCast<int32_t>(x + w + 0.01f),
                  rt::SatCast<int32_t>(y + h + 0.01f));
  Scope->MarkDirty();
}

void DrawContext::ResetClip() {
  SetClip(static_cast<float>(TargetRect[0]), static_cast<float>(TargetRect[1]), static_cast<float>(TargetRect[2]),
          static_cast<float>(TargetRect[3]));
}

void DrawContext::ResetClipToSize() {
  TargetRect = {0, 0, TargetWidth, TargetHeight};
  TranslateX = TranslateY = 0;
  RebuildBaseTransform();
  ResetClip();
}

void DrawContext::ClipRect(float x, float y, float w, float h) {
  static rt::Ref<EdgeRectF> scratch = rt::New<EdgeRectF>();
  BeginOffset(x, y);
  auto r = TransformRect(scratch, x, y, w, h);
  SetClip(r->left, r->top, r->right - r->left, r->bottom - r->top);
  EndOffset();
}

void DrawContext::IntersectClip(bool push, float x, float y, float w, float h) {
  static rt::Ref<EdgeRectF> scratch = rt::New<EdgeRectF>();
  if (push) PushClip();
  BeginOffset(x, y);
  try {
    auto r = TransformRect(scratch, x, y, w, h);
    const float cx = Clip[0], cy = Clip[1], cw = Clip[2], ch = Clip[3];
    const float right = std::min(r->left + r->GetWidth(), cx + cw);
    const float bottom = std::min(r->top + r->GetHeight(), cy + ch);
    const float left = std::max(r->left, cx), top = std::max(r->top, cy);
    SetClip(left, top, right - left > 0 ? right - left : 0, bottom - top > 0 ? bottom - top : 0);
  } catch (...) {
    EndOffset();
    throw;
  }
  EndOffset();
}

std::array<float, 4>& DrawContext::PushClip() {
  while (ClipStack.size() <= static_cast<size_t>(ClipDepth)) ClipStack.emplace_back();
  auto& e = ClipStack[static_cast<size_t>(ClipDepth++)];
  e = Clip;
  return e;
}

void DrawContext::PushClipRect(float x, float y, float w, float h) {
  PushClip();
  ClipRect(x, y, w, h);
}

void DrawContext::PopClip() {
  if (ClipDepth < 1) return;
  const auto e = ClipStack[static_cast<size_t>(--ClipDepth)];
  SetClip(e[0], e[1], e[2], e[3]);
}

const rt::Array<int32_t>& DrawContext::GetClip() {
  for (int i = 0; i < 4; ++i) ClipInts[i] = rt::SatCast<int32_t>(Clip[static_cast<size_t>(i)]);
  return ClipInts;
}

const std::array<float, 4>* DrawContext::GetCropRect() const { return std::isnan(CropRect[0]) ? nullptr : &CropRect; }

rt::Ref<EdgeRectF> DrawContext::MapRect(const rt::Ref<EdgeRectF>& rect, const rt::Ref<EdgeRectF>& into) {
  rt::Ref<EdgeRectF> r = into ? into : rt::New<EdgeRectF>();
  float l = rect->left, t = rect->top, rr = rect->right, b = rect->bottom;
  Transform.MapPoint(l, t);
  Transform.MapPoint(rr, b);
  r->Set(l, t, rr, b);
  return r;
}

rt::Ref<EdgeRectF> DrawContext::TransformRect(const rt::Ref<EdgeRectF>& into, float x, float y, float w, float h) {
  rt::Ref<EdgeRectF> r = into ? into : rt::New<EdgeRectF>();
  r->Set(x, y, x + w, y + h);
  return MapRect(r, r);
}

rt::Ref<EdgeRectF> DrawContext::RectRelativeToClip(const rt::Ref<EdgeRectF>& into, float x, float y, float w,
                                                   float h) {
  auto r = TransformRect(into, x, y, w, h);
  const float l = static_cast<float>(ClipBounds->left), t = static_cast<float>(ClipBounds->top);
  r->Set(r->left - l, r->top - t, r->right - l, r->bottom - t);
  return r;
}

const rt::Array<float>& DrawContext::CopyClip() {
  for (int i = 0; i < 4; ++i) ClipWork[i] = Clip[static_cast<size_t>(i)];
  return ClipWork;
}

// ---- transform

void DrawContext::Translate(float x, float y) {
  TranslateX = x;
  TranslateY = y;
  RebuildBaseTransform();
  if (Logging()) Record("Translate " + Num(x) + " " + Num(y));
}

void DrawContext::SaveTranslate() {
  if (static_cast<size_t>(TranslateDepth) == TranslateStack.size()) TranslateStack.emplace_back();
  TranslateStack[static_cast<size_t>(TranslateDepth++)] = {TranslateX, TranslateY};
}

void DrawContext::PushTranslate(bool add, float dx, float dy) {
  SaveTranslate();
  TranslateX = add ? TranslateX + dx : dx;
  TranslateY = add ? TranslateY + dy : dy;
  RebuildBaseTransform();
  if (Logging()) Record("PushTranslate " + Num(dx) + " " + Num(dy));
}

void DrawContext::PopTranslate() {
  if (TranslateDepth >= 1) {
    const auto& e = TranslateStack[static_cast<size_t>(--TranslateDepth)];
    TranslateX = e[0];
    TranslateY = e[1];
    RebuildBaseTransform();
  }
  if (Logging()) Record("PopTranslate");
}

void DrawContext::RebuildBaseTransform() {
  const float s = ScalePercent / 100.0f;
  BaseMatrix.SetIdentity();
  BaseMatrix.PreTranslate(static_cast<float>(TargetRect[0]), static_cast<float>(TargetRect[1]));
  BaseMatrix.PreScale(s, s, 0, 0);
  BaseMatrix.PreTranslate(TranslateX, TranslateY);
  RecomputeTransform();
}

void DrawContext::RecomputeTransform() {
  if (MatrixDepth < 0) {
    Transform.CopyFrom(BaseMatrix);
    return;
  }
  auto& e = MatrixStack[static_cast<size_t>(MatrixDepth)];
  // Compared bit for bit, so the kept product is exactly the one Multiply would make.
  constexpr size_t kBytes = sizeof(float) * 9;
  if (StackProductMade && std::memcmp(StackOperands.data(), e[0].values.data(), kBytes) == 0 &&
      std::memcmp(StackOperands.data() + 9, e[1].values.data(), kBytes) == 0) {
    Transform.values = StackProduct;
  } else {
    std::memcpy(StackOperands.data(), e[0].values.data(), kBytes);
    std::memcpy(StackOperands.data() + 9, e[1].values.data(), kBytes);
    Transform.Multiply(e[0], e[1]);
    StackProduct = Transform.values;
    StackProductMade = true;
  }
  Transform.PostConcat(BaseMatrix);
}

void DrawContext::SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  Viewport = {x, y, w, h};
  ResetClipToSize();
  const float s = ScalePercent;
  auto px = [s](int32_t v) { return rt::SatCast<int32_t>(s * static_cast<float>(v) / 100.0f + 0.01f); };
  TargetRect = {px(x), px(y), px(w), px(h)};
  TranslateX = TranslateY = 0;
  RebuildBaseTransform();
  ResetClip();
}

void DrawContext::PushMatrix(const Matrix3* m) {
  ++MatrixDepth;
  if (static_cast<size_t>(MatrixDepth) >= MatrixStack.size()) MatrixStack.resize(static_cast<size_t>(MatrixDepth) + 1);
  auto& e = MatrixStack[static_cast<size_t>(MatrixDepth)];
  if (MatrixDepth == 0)
    e[1].SetIdentity();
  else {
    auto& below = MatrixStack[static_cast<size_t>(MatrixDepth - 1)];
    e[1].Multiply(below[0], below[1]);
  }
  SetMatrix(m);
  if (Logging()) Record("PushMatrix " + (m ? m->Describe() : std::string("identity")));
}

void DrawContext::PopMatrix() {
  --MatrixDepth;
  if (MatrixDepth < -1) {
    MatrixDepth = -1;
    if (Config::LogEnabled) Log::Print(kMatrixUnderflow);
  }
  RecomputeTransform();
  if (Logging()) Record("PopMatrix");
}

void DrawContext::SetMatrix(const Matrix3* m) {
  Matrix3& target = MatrixDepth < 0 ? BaseMatrix : MatrixStack[static_cast<size_t>(MatrixDepth)][0];
  if (m)
    target.CopyFrom(*m);
  else
    target.SetIdentity();
  RecomputeTransform();
}

rt::Ref<Matrix3> DrawContext::GetMatrix(const rt::Ref<Matrix3>& into) const {
  rt::Ref<Matrix3> r = into ? into : rt::New<Matrix3>();
  r->CopyFrom(MatrixDepth < 0 ? BaseMatrix : MatrixStack[static_cast<size_t>(MatrixDepth)][0]);
  return r;
}

rt::Ref<Matrix3> DrawContext::GetTransform(const rt::Ref<Matrix3>& into) const {
  rt::Ref<Matrix3> r = into ? into : rt::New<Matrix3>();
  r->CopyFrom(Transform);
  return r;
}

void DrawContext::ClearMatrixStack() {
  MatrixDepth = -1;
  RecomputeTransform();
}

void DrawContext::InsertMatrix(int32_t level, const Matrix3& m) {
  const Matrix3 copy(m);  // m may be an entry that the shift overwrites
  ++QuietDepth;
  PushMatrix(nullptr);
  --QuietDepth;
  const int32_t d = MatrixDepth;
  for (int32_t i = d; i > level; --i)
    MatrixStack[static_cast<size_t>(i)][0].CopyFrom(MatrixStack[static_cast<size_t>(i - 1)][0]);
  MatrixStack[static_cast<size_t>(level)][0].CopyFrom(copy);
  for (int32_t j = level; j <= d; ++j) {
    auto& e = MatrixStack[static_cast<size_t>(j)];
    if (j == 0)
      e[1].SetIdentity();
    else
      e[1].Multiply(MatrixStack[static_cast<size_t>(j - 1)][0], MatrixStack[static_cast<size_t>(j - 1)][1]);
  }
  RecomputeTransform();
}

void DrawContext::RemoveMatrix(int32_t level) {
  for (int32_t i = level; i < MatrixDepth; ++i)
    MatrixStack[static_cast<size_t>(i)][0].CopyFrom(MatrixStack[static_cast<size_t>(i + 1)][0]);
  --MatrixDepth;
  for (int32_t j = level; j <= MatrixDepth; ++j) {
    auto& e = MatrixStack[static_cast<size_t>(j)];
    if (j == 0)
      e[1].SetIdentity();
    else
      e[1].Multiply(MatrixStack[static_cast<size_t>(j - 1)][0], MatrixStack[static_cast<size_t>(j - 1)][1]);
  }
  RecomputeTransform();
}

void DrawContext::PushOffsetLayer(float x, float y) {
  if (static_cast<size_t>(OffsetLayerDepth) == OffsetLayers.size()) OffsetLayers.emplace_back();
  const int32_t level = OffsetLayerDepth == 0 ? 0 : OffsetLayers[static_cast<size_t>(OffsetLayerDepth - 1)].levelAbove;
  InsertMatrix(level, Matrix3::SharedTranslation(x, y));
  auto& rec = OffsetLayers[static_cast<size_t>(OffsetLayerDepth++)];
  rec.levelAbove = MatrixDepth + 1;
  rec.level = level;
}

void DrawContext::PopLayer() {
  if (OffsetLayerDepth < 1) return;
  RemoveMatrix(OffsetLayers[static_cast<size_t>(OffsetLayerDepth - 1)].level);
  --OffsetLayerDepth;
}

bool DrawContext::BeginOffset(float& x, float& y) {
  if (MatrixDepth < 0 && OffsetLayerDepth <= 0) return false;
  // A NaN offset fails before anything is pushed, so the offset stacks stay paired.
  if (std::isnan(x) || std::isnan(y)) rt::ThrowArgument("Value does not fall within the expected range.");
  if (static_cast<size_t>(OffsetDepth) == OffsetFlags.size()) OffsetFlags.push_back(false);
  const size_t at = static_cast<size_t>(OffsetDepth++);
  if (x == 0 && y == 0) {
    OffsetFlags[at] = false;
    return true;
  }
  OffsetFlags[at] = true;
  if (static_cast<size_t>(SavedBaseDepth) == SavedBases.size()) SavedBases.emplace_back();
  SavedBases[static_cast<size_t>(SavedBaseDepth++)].CopyFrom(BaseMatrix);
  if (OffsetLayerDepth > 0) {
    PushOffsetLayer(x, y);
  } else {
    BaseMatrix.Translate(x, y);
    RecomputeTransform();
  }
  x = y = 0;
  return true;
}

void DrawContext::EndOffset() {
  // Every fold is undone, a zero one too: its flag would otherwise stay on the list.
  if (OffsetDepth < 1) return;
  if (!OffsetFlags[static_cast<size_t>(--OffsetDepth)]) return;
  if (SavedBaseDepth < 1) return;
  BaseMatrix.CopyFrom(SavedBases[static_cast<size_t>(--SavedBaseDepth)]);
  if (OffsetLayerDepth > 0)
    PopLayer();
  else
    RecomputeTransform();
}

void DrawContext::FlushOffset(float& x, float& y) {
  if (!HasTransform()) return;
  PushOffsetLayer(x, y);
  x = y = 0;
}

void DrawContext::FlushOffset(int32_t& x, int32_t& y) {
  if (!HasTransform()) return;
  ApplyClip();
  PushOffsetLayer(static_cast<float>(x), static_cast<float>(y));
  x = y = 0;
}

float DrawContext::FlipHeight() const {
  if (TargetImage) return static_cast<float>(TargetImage->GetHeight());
  if (fixedHeight_ >= 0) return static_cast<float>(fixedHeight_);
  if (engine::Object::Alive(TargetCamera)) return static_cast<float>(TargetCamera->pixelHeight());
  return static_cast<float>(engine::Screen::Height());
}

void DrawContext::TransformPoint(float& x, float& y) const {
  Transform.MapPoint(x, y);
  y = FlipOrigin() - y;
}

rt::Array<float> DrawContext::TransformPoint(const rt::Array<float>& into, float x, float y) {
  rt::Array<float> r = into.IsNull() ? rt::Array<float>(2) : into;
  TransformPoint(x, y);
  r[0] = x;
  r[1] = y;
  return r;
}

rt::Array<float> DrawContext::MapPoint(const rt::Array<float>& into, float x, float y) const {
  rt::Array<float> r = into.IsNull() ? rt::Array<float>(2) : into;
  Transform.MapPoint(x, y);
  r[0] = x;
  r[1] = y;
  return r;
}

void DrawContext::BuildRectVertices(bool mapped, float x, float y, float w, float h) {
  BuildRectVertices(Corners(), mapped, x, y, w, h);
}

void DrawContext::BuildRectVertices(rt::Array<engine::Vector3>& work, bool mapped, float x, float y, float w,
                                    float h) const {
  // The flip applies to unmapped corners too: target units still run along the set's axis.
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float origin = FlipOrigin();
  for (int i = 0; i < 4; ++i) {
    float px = xs[i], py = ys[i];
    if (mapped) Transform.MapPoint(px, py);
    work[i] = engine::Vector3(px, origin - py, 0);
  }
}

// ---- style, queue, effect

rt::Ref<TextStyle> DrawContext::GetStyle(const rt::Ref<TextStyle>& into) {
  if (into) {
    into->CopyFrom(CurrentStyle);
    return into;
  }
  return rt::New<TextStyle>(CurrentStyle);
}

void DrawContext::SetStyle(const rt::Ref<TextStyle>& style) {
  if (!style) return;
  StyleApplied = false;
  if (style.Get() != CurrentStyle.Get()) {
    // The current style keeps its own measuring and image-font settings.
    const bool native = CurrentStyle->NativeMeasure, imageFont = CurrentStyle->ImageFont;
    CurrentStyle->CopyFrom(style);
    CurrentStyle->NativeMeasure = native;
    CurrentStyle->ImageFont = imageFont;
  }
  CurrentStyle->SetScale(ScalePercent);
}

void DrawContext::PushStyle() {
  if (static_cast<size_t>(StyleDepth) == StyleStack.size()) StyleStack.push_back(rt::New<TextStyle>());
  StyleStack[static_cast<size_t>(StyleDepth++)]->Assign(CurrentStyle);
}

void DrawContext::PopStyle() {
  if (StyleDepth >= 1) {
    SetStyle(StyleStack[static_cast<size_t>(StyleDepth - 1)]);
    --StyleDepth;
  }
  if (Logging()) Record("PopStyle");
}

void DrawContext::PushAndSetStyle(const rt::Ref<TextStyle>& style) {
  PushStyle();
  SetStyle(style);
}

void DrawContext::SetFontSize(int32_t size) {
  ScratchStyle = GetStyle(ScratchStyle);
  ScratchStyle->Set(size, true);
  PushStyle();
  SetStyle(ScratchStyle);
  if (Logging()) Record("SetFontSize " + std::to_string(size));
}

void DrawContext::PushRenderQueueOffset() {
  if (static_cast<size_t>(QueueDepth) == QueueStack.size()) QueueStack.push_back(0);
  QueueStack[static_cast<size_t>(QueueDepth++)] = QueueOffset;
}

void DrawContext::SetRenderQueueOffset(int32_t value) {
  PushRenderQueueOffset();
  QueueOffset = value;
}

void DrawContext::PopRenderQueueOffset() {
  if (QueueDepth < 1) return;
  QueueOffset = QueueStack[static_cast<size_t>(--QueueDepth)];
}

void DrawContext::SetEffect(const rt::Ref<MaterialEntry>& effect) {
  Effect = effect;
  Scope->MarkDirty();
}


// ---- stencil and masks


void DrawContext::ScreenPixelSize(int32_t& w, int32_t& h) const {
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
  const float y0 = sh - t - h;
  engine::GL::Vertex3(l, y0, 0);
  engine::GL::Vertex3(l, y0 + h, 0);
  engine::GL::Vertex3(l + w, y0 + h, 0);
  engine::GL::Vertex3(l + w, y0, 0);
  engine::GL::End();
  engine::GL::PopMatrix();
  if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceClip, 1);
}

void DrawContext::ApplyClip() {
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
    FlushBatched(true);
    ClearTarget(1, 0, 1, -1);
    MaskWriting = true;
    MaskFlag = false;
    FillRectInTarget(static_cast<float>(ClipBounds->left), static_cast<float>(ClipBounds->top),
                     static_cast<float>(ClipBounds->GetWidth()), static_cast<float>(ClipBounds->GetHeight()));
    MaskWriting = false;
    bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kClipFlushSection);
    DrawBatchSets();
    FrameProfiler::EndIfOpen(open);
  }
}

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
  if (Batched) FlushBatched(true);
  MaskWriting = false;
  MaskTesting = true;
  MaskFlag = false;
  Scope->MarkDirty();
}

void DrawContext::ClearMask() {
  if (!CheckStencil()) return;
  MaskTesting = false;
  ClipApplied = false;
  Scope->MarkDirty();
}

void DrawContext::ClearTarget(int32_t a, int32_t b, int32_t c, int32_t argb) {
  auto material = Materials->GetSpecialMaterial(*this, a, b, c);
  int32_t w, h;
  ScreenPixelSize(w, h);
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
  for (auto& s : BatchSets)
    if (s) {
      s->Build();
      s->DrawWithMatrix(m);
    }
}

void DrawContext::FlushBatched(bool keepTexts) {
  if (!IsScreen || !Batched || Layer) return;
  bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kFlushSection);
  DrawBatchSets();
  FrameProfiler::EndIfOpen(open);
  if (!keepTexts && DeferredTextCount > 0) {
    const auto savedFont = EngineStyle->font;
    const auto savedSize = EngineStyle->fontSize;
    const auto savedStyle = EngineStyle->fontStyle;
    const auto savedColour = EngineStyle->normal.textColor;
    const int32_t cl = ClipBounds->left, ct = ClipBounds->top, cr = ClipBounds->right, cb = ClipBounds->bottom;
    for (int32_t i = 0; i < DeferredTextCount; ++i) {
      const StringDrawRecord& r = DeferredTexts[static_cast<size_t>(i)];
      if (r.hasClip)
        ClipBounds->Set(r.clip.left, r.clip.top, r.clip.right, r.clip.bottom);
      else
        ClipBounds->Set(0, 0, TargetWidth, TargetHeight);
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
  int32_t kind = -1;
  if (image) {
    kind = image->GetOpacityClass();
    if (kind == 3 && IsImmediate()) kind = -1;
  }
  const bool doubling = kind == 3;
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
    row = Row(doubling ? 2 : 1);
    row[0]->Set(this, mode, a, b, 255, a, colours);
    c = 1;
  } else {
    int32_t n = (a > 0 ? 1 : 0) + (b < 255 ? 1 : 0);
    row = Row(doubling ? 2 * n : n);
    if (b < 255) row[c++]->Set(this, mode, 0, b, 255, 255 - b, colours);
    if (a > 0) row[c++]->Set(this, mode, a, 255, 255, a, colours);
  }
  if (!doubling) return row;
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
  ShapeColour()[0] = engine::Color(r, g, b, a);
  return GetRenderPasses(nullptr, ShapeColour());
}

// ---- shapes

BatchState::ShapeKey DrawContext::ShapeStateKey(const engine::Color& colour) {
  BatchState::ShapeKey k;
  k.alpha = std::bit_cast<uint32_t>(colour.a);
  for (size_t i = 0; i < 4; ++i) k.tint[i] = std::bit_cast<uint32_t>(TintRgba[i]);
  k.tintMode = TintMode;
  k.blendMode = BlendMode;
  k.blendA = BlendA;
  k.blendB = BlendB;
  k.queueOffset = QueueOffset;
  k.opaque = Opaque;
  k.maskWriting = MaskWriting;
  k.maskFlag = MaskFlag;
  k.stencilOn = StencilOn;
  k.immediate = IsImmediate();
  k.effect = Effect.Get();
  k.set = &GetRenderTarget();
  k.setStamp = k.set->stamp;
  k.materials = Materials.Get();
  k.materialStamp = Materials ? Materials->Stamp() : 0;
  return k;
}

// Inlined into EmitRect, as are the cached quads.
inline __attribute__((always_inline)) bool DrawContext::ShapeKeyMatches(const BatchState::ShapeKey& k, const engine::Color& colour,
                                  const SpriteBatchSet& set) const {
  // ShapeStateKey(colour) == k, compared in place: the set and the alpha first, as they change most.
  if (k.set != &set || k.setStamp != set.stamp || k.alpha != std::bit_cast<uint32_t>(colour.a)) return false;
  if (k.blendMode != BlendMode || k.blendA != BlendA || k.blendB != BlendB || k.tintMode != TintMode ||
      k.queueOffset != QueueOffset)
    return false;
  if (k.opaque != Opaque || k.maskWriting != MaskWriting || k.maskFlag != MaskFlag || k.stencilOn != StencilOn ||
      k.immediate != IsImmediate() || k.effect != Effect.Get())
    return false;
  uint32_t tint = 0;
  for (size_t i = 0; i < 4; ++i) tint |= k.tint[i] ^ std::bit_cast<uint32_t>(TintRgba[i]);
  if (tint != 0) return false;
  const MaterialCache* m = Materials.Get();
  return k.materials == m && k.materialStamp == (m ? m->Stamp() : 0);
}

inline __attribute__((always_inline)) bool DrawContext::CachedShapeQuad(const engine::Vector3* corners, const engine::Color& colour) {
  BatchState& sc = *Scope;
  const int32_t n = sc.shapePassCount;
  for (int32_t i = 0; i < n; ++i)
    if (sc.shapeBatches[static_cast<size_t>(i)]->material->IsReleased()) return false;
  // The same state gives the same passes, materials and batches: only the quad and its colour,
  // made as its pass made it, are new. A run in one colour mixes it once.
  const std::array<uint32_t, 4> bits = {std::bit_cast<uint32_t>(colour.r), std::bit_cast<uint32_t>(colour.g),
                                        std::bit_cast<uint32_t>(colour.b), std::bit_cast<uint32_t>(colour.a)};
  const auto& from = sc.shapeMixedFrom;
  if (!sc.shapeMixedValid ||
      ((from[0] ^ bits[0]) | (from[1] ^ bits[1]) | (from[2] ^ bits[2]) | (from[3] ^ bits[3])) != 0) {
    for (int32_t i = 0; i < n; ++i) {
      const BatchState::ShapePass& p = sc.shapePasses[static_cast<size_t>(i)];
      sc.shapeMixed[static_cast<size_t>(i)] = RenderScope::MixColour(colour, p.mode, p.filter, p.rgbFactor, p.alphaFactor);
    }
    sc.shapeMixedFrom = bits;
    sc.shapeMixedValid = true;
  }
  for (int32_t i = 0; i < n; ++i) {
    SpriteMeshBatch& batch = *sc.shapeBatches[static_cast<size_t>(i)];
    batch.material->idle = 0;  // in use, as the look-up would have marked it
    batch.AddColourQuad(corners, sc.shapeMixed[static_cast<size_t>(i)]);
  }
  return true;
}

void DrawContext::EmitRect(float x, float y, float w, float h, bool fold) {
  // A fold without transform levels moves nothing (BeginOffset answers at once).
  if (fold && (MatrixDepth >= 0 || OffsetLayerDepth > 0)) BeginOffset(x, y);
  try {
    // ApplyClip's own first tests, which pass for nearly every shape.
    if (!MaskTesting && !MaskWriting && !(ClipApplied && AppliedClip->SameEdges(*ClipBounds))) ApplyClip();
    // The corners as BuildRectVertices makes them, kept here rather than in the shared scratch.
    engine::Vector3 corners[4];
    {
      const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
      const auto& flipSet = BatchSets[static_cast<size_t>(BatchSetIndex)];
      const float origin = flipSet && flipSet->flipY ? FlipHeight() : 0.0f;  // FlipOrigin()
      for (int i = 0; i < 4; ++i) {
        float px = xs[i], py = ys[i];
        Transform.MapPoint(px, py);
        corners[i] = engine::Vector3(px, origin - py, 0);
      }
    }
    const engine::Color tc = EngineStyle->normal.textColor;
    const bool batched = Batches();
    BatchState& sc = *Scope;
    if (batched) {
      SpriteBatchSet& set = GetRenderTarget();
      if (!sc.shapeDirty && sc.shapePassCount >= 0 && ShapeKeyMatches(sc.shapeKey, tc, set) &&
          CachedShapeQuad(corners, tc)) {
        if (fold) EndOffset();
        CountDraw();
        return;
      }
      sc.shapePassCount = -1;
      sc.shapeMixedValid = false;
    }
    // The key from before the passes: a look-up that renewed a stamp is made again next time.
    BatchState::ShapeKey key;
    if (batched) key = ShapeStateKey(tc);
    auto passes = GetRenderPasses(tc.r, tc.g, tc.b, tc.a);
    for (int32_t i = 0; i < passes.Length(); ++i) {
      RenderScope& pass = *passes[i];
      const auto& colours = pass.BeginShape();
      try {
        const engine::Color colour = PassColour(colours);
        auto material = pass.material ? Materials->Rebind(pass.material, nullptr)
                                      : Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, colour.a);
        if (batched) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          if (i < BatchState::kMaxPasses) {
            sc.shapeBatches[static_cast<size_t>(i)] = &batch;
            sc.shapePasses[static_cast<size_t>(i)] = {pass.colourMode, pass.rgbFactor, pass.alphaFactor,
                                                      pass.colourFilter};
          }
          batch.AddColourQuad(corners, colour);
        } else {
          material->SetPass();
          engine::GL::Begin(engine::GL::QUADS);
          engine::GL::Color(colour);
          for (int k = 0; k < 4; ++k) engine::GL::Vertex3(corners[k].x, corners[k].y, corners[k].z);
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceShape, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
    if (batched && passes.Length() <= BatchState::kMaxPasses) {
      sc.shapeKey = key;
      sc.shapePassCount = passes.Length();
      sc.shapeDirty = false;
    }
  } catch (...) {
    if (fold) EndOffset();
    throw;
  }
  if (fold) EndOffset();
  CountDraw();
}

void DrawContext::FillRect(float x, float y, float w, float h) {
  if (Logging()) Record("FillRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(Color));
  EmitRect(x, y, w, h, true);
}

void DrawContext::FillRectInTarget(float x, float y, float w, float h) {
  // Target units: no transform, no folded offset, no clip write.
  BuildRectVertices(false, x, y, w, h);
  const engine::Color tc = EngineStyle->normal.textColor;
  auto material = Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, tc.a);
  SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
  auto& corners = Corners();
  batch.BeginPrimitive();
  for (int k = 0; k < 4; ++k) batch.AddVertex(corners[k].x, corners[k].y, corners[k].z, tc);
  batch.AddQuadIndices();
}

void DrawContext::ClearRect(float x, float y, float w, float h) {
  const int32_t saved = Color;
  ++QuietDepth;
  SetColor(Screen ? Screen->BackgroundColor : static_cast<int32_t>(0xFF000000u));
  EmitRect(x, y, w, h, true);
  SetColor(saved);
  --QuietDepth;
  if (Logging()) Record("ClearRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
}

void DrawContext::DrawArc(float x, float y, float w, float h, float start, float sweep, float lineWidth) {
  if (Logging()) Record("DrawArc " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(start) + " " + Num(sweep));
  BeginOffset(x, y);
  try {
    sweep = std::clamp(sweep, -360.0f, 360.0f);
    start = std::fmod(start, 360.0f);
    if (start < 0) start += 360.0f;
    float a0 = start, span = sweep;
    if (sweep < 0) {
      a0 = start + sweep;
      span = -sweep;
    }
    const float end = a0 + span;
    ApplyClip();
    const float rx = w * 0.5f, ry = h * 0.5f, cx = x + rx, cy = y + ry;
    const float irx = rx - lineWidth, iry = ry - lineWidth;
    const int32_t n = rt::SatCast<int32_t>(((2 * w + 2 * h) / 50 + 1) * 8 + 8);
    const float step = 360.0f / static_cast<float>(n > 0 ? n : 1);
    // The angle sequence: a0, then multiples of the step, clamped to end.
    std::vector<float>& angles = *[] {
      static std::vector<float> v;
      return &v;
    }();
    angles.clear();
    angles.push_back(a0);
    if (span > 0) {
      float t = step * static_cast<float>(rt::SatCast<int32_t>((a0 + step) / step)) + step;
      if (t < a0) t += step;
      for (;;) {
        const float c = std::min(t, end);
        angles.push_back(c);
        if (c >= end) break;
        t += step;
      }
    }
    auto point = [&](float theta, float qx, float qy, float& px, float& py) {
      px = cx + qx * FloatMath::CosDeg(theta);
      py = cy - qy * FloatMath::SinDeg(theta);
      TransformPoint(px, py);
    };
    const engine::Color tc = EngineStyle->normal.textColor;
    auto passes = GetRenderPasses(tc.r, tc.g, tc.b, tc.a);
    auto& idx = ArcIndexBuffer();
    for (int32_t i = 0; i < passes.Length(); ++i) {
      RenderScope& pass = *passes[i];
      const auto& colours = pass.BeginShape();
      try {
        const engine::Color colour = PassColour(colours);
        auto material = pass.material ? Materials->Rebind(pass.material, nullptr)
                                      : Materials->GetPlainMaterial(*this, nullptr, false, -1, 0, 0, 0, colour.a);
        float ix, iy, ox, oy;
        if (Batches()) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          batch.BeginPrimitive();
          point(angles[0], irx, iry, ix, iy);
          point(angles[0], rx, ry, ox, oy);
          batch.AddVertex(ix, iy, 0, colour);
          batch.AddVertex(ox, oy, 0, colour);
          int32_t k = 0;
          for (size_t s = 1; s < angles.size(); ++s, k += 2) {
            point(angles[s], irx, iry, ix, iy);
            point(angles[s], rx, ry, ox, oy);
            batch.AddVertex(ix, iy, 0, colour);
            batch.AddVertex(ox, oy, 0, colour);
            const int32_t rel[6] = {k, k + 1, k + 3, k, k + 3, k + 2};
            for (int r = 0; r < 6; ++r) idx[r] = rel[r];
            batch.AddIndices(idx, 6);
          }
        } else {
          material->SetPass();
          engine::GL::Begin(lineWidth == 0 ? engine::GL::LINES : engine::GL::QUADS);
          engine::GL::Color(colour);
          for (size_t s = 1; s < angles.size(); ++s) {
            float ix2, iy2, ox2, oy2;
            point(angles[s - 1], irx, iry, ix, iy);
            point(angles[s], irx, iry, ix2, iy2);
            point(angles[s], rx, ry, ox2, oy2);
            point(angles[s - 1], rx, ry, ox, oy);
            engine::GL::Vertex3(ix, iy, 0);
            engine::GL::Vertex3(ix2, iy2, 0);
            engine::GL::Vertex3(ox2, oy2, 0);
            engine::GL::Vertex3(ox, oy, 0);
          }
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceShape, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
  } catch (...) {
    EndOffset();
    throw;
  }
  EndOffset();
  CountDraw();
}

void DrawContext::DrawMesh(const rt::Ref<PixelImage>& image, const rt::Array<float>& positions,
                           const rt::Array<float>& uvs, const rt::Array<int32_t>& colours,
                           const rt::Array<int32_t>& indices, const rt::Array<float>& origin) {
  if (positions.IsNull() || indices.IsNull()) rt::ThrowArgumentNull(positions.IsNull() ? "positions" : "indices");
  if (positions.Length() < 3 || indices.Length() == 0) return;
  bool section = FrameProfiler::get_Active() && FrameProfiler::Begin(kMeshSection);
  const int32_t count = positions.Length() / 3;
  float ox, oy;
  if (!origin.IsNull()) {
    ox = origin[0];
    oy = origin[1];
  } else {
    ox = positions[0];
    oy = positions[1];
    for (int32_t i = 1; i < count; ++i) {
      ox = std::min(ox, positions[3 * i]);
      oy = std::min(oy, positions[3 * i + 1]);
    }
    ox += SeamMargin * 0.5f;
    oy += SeamMargin * 0.5f;
  }
  const float bx = ox, by = oy;
  BeginOffset(ox, oy);
  const float dx = ox - bx, dy = oy - by;
  if (dx != 0 || dy != 0)
    for (int32_t i = 0; i < count; ++i) {
      positions[3 * i] += dx;
      positions[3 * i + 1] += dy;
    }
  bool queuePushed = false;
  try {
    rt::Ref<PixelImage> texImage = image;
    auto tex = texImage ? texImage->GetTexture() : nullptr;
    const bool textured = texImage && tex;
    auto& m = Mesh();
    m.v.resize(static_cast<size_t>(count));
    m.uv.assign(static_cast<size_t>(count), engine::Vector2(0, 0));
    if (m.colours.Length() != count) m.colours = rt::Array<engine::Color>(count);
    const float tw = textured ? static_cast<float>(tex->width()) : 1, th = textured ? static_cast<float>(tex->height()) : 1;
    for (int32_t i = 0; i < count; ++i) {
      if (textured && !uvs.IsNull()) {
        const float ux = uvs[2 * i], uy = uvs[2 * i + 1];
        m.uv[static_cast<size_t>(i)] = engine::Vector2(ux / tw, (th - uy) / th);
      }
      float px = positions[3 * i], py = positions[3 * i + 1];
      TransformPoint(px, py);
      m.v[static_cast<size_t>(i)] = engine::Vector3(px, py, positions[3 * i + 2]);
      const int32_t argb = !colours.IsNull() ? colours[i] : textured ? static_cast<int32_t>(0xFFFFFFFFu) : Color;
      m.colours[i] = ArgbToColor(argb);
    }
    if (texImage && texImage->RenderQueueOffset != 0) {
      SetRenderQueueOffset(QueueOffset + texImage->RenderQueueOffset);
      queuePushed = true;
    }
    ApplyClip();
    auto passes = GetRenderPasses(textured ? texImage : nullptr, m.colours);
    for (int32_t p = 0; p < passes.Length(); ++p) {
      RenderScope& pass = *passes[p];
      const auto& pc = textured ? pass.BeginImage() : pass.BeginShape();
      try {
        float opacity = 1.0f;
        if (pc.Length() > 0) {
          float sum = 0;
          for (int32_t i = 0; i < pc.Length(); ++i) sum += pc[i].a;
          opacity = sum / static_cast<float>(pc.Length());
          if (opacity >= 0.999f) opacity = 1.0f;
        }
        auto material = pass.material ? Materials->Rebind(pass.material, textured ? texImage : nullptr)
                                      : Materials->GetMaterial(*this, textured ? texImage : nullptr, pc, false, -1, 0,
                                                               0, opacity, pass.partIndex > 0 ? 0 : 0);
        auto colourAt = [&](int32_t k) { return pc.Length() == count ? pc[k] : PassColour(pc); };
        if (Batches()) {
          SpriteMeshBatch& batch = GetRenderTarget().GetBatch(material);
          batch.BeginPrimitive();
          for (int32_t i = 0; i < count; ++i) {
            const auto& v = m.v[static_cast<size_t>(i)];
            if (textured)
              batch.AddVertex(v.x, v.y, v.z, m.uv[static_cast<size_t>(i)].x, m.uv[static_cast<size_t>(i)].y,
                              colourAt(i));
            else
              batch.AddVertex(v.x, v.y, v.z, colourAt(i));
          }
          batch.AddIndices(indices);
        } else {
          material->SetPass();
          engine::GL::Begin(engine::GL::TRIANGLES);
          for (int32_t i = 0; i < indices.Length(); ++i) {
            const int32_t k = indices[i];
            if (k < 0 || k >= count) rt::ThrowIndexOutOfRange();
            engine::GL::Color(colourAt(k));
            if (textured) engine::GL::TexCoord2(m.uv[static_cast<size_t>(k)].x, m.uv[static_cast<size_t>(k)].y);
            const auto& v = m.v[static_cast<size_t>(k)];
            engine::GL::Vertex3(v.x, v.y, v.z);
          }
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceImageName(texImage, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
  } catch (...) {
    if (queuePushed) PopRenderQueueOffset();
    EndOffset();
    FrameProfiler::EndIfOpen(section);
    throw;
  }
  if (queuePushed) PopRenderQueueOffset();
  EndOffset();
  FrameProfiler::EndIfOpen(section);
  CountDraw();
}

void DrawContext::DrawChars(const rt::Array<char16_t>& chars, int32_t start, int32_t length, float x, float y) {
  if (start < 0 || length < 0 || start > chars.Length() - length) rt::ThrowArgumentOutOfRange("length");
  std::u16string s;
  for (int32_t i = 0; i < length; ++i) s.push_back(chars[start + i]);
  DrawStringCore(nullptr, rt::String(s), 17, x, y);
}

// ---- text and images

void DrawContext::DrawString(const rt::String& text, float x, float y) {
  if (Logging()) Record("DrawString " + text.ToUtf8() + " " + Num(x) + " " + Num(y) + " " + Hex(Color));
  DrawStringCore(nullptr, text, 17, x, y);
}

void DrawContext::DrawStringAnchored(const rt::String& text, int32_t anchor, float x, float y) {
  if (Logging()) Record("DrawStringAnchored " + text.ToUtf8() + " " + std::to_string(anchor) + " " + Num(x) + " " + Num(y) + " " +
         Hex(Color));
  DrawStringCore(nullptr, text, anchor, x, y);
}

void DrawContext::DrawTextAnchored(const rt::String& text, int32_t outlineColor, int32_t anchor, float x, float y) {
  if (Logging()) Record("DrawTextAnchored " + text.ToUtf8() + " " + Hex(outlineColor) + " " + std::to_string(anchor) + " " + Num(x) +
         " " + Num(y) + " " + Hex(Color));
  ++QuietDepth;
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{this};
  DrawText(nullptr, text, outlineColor, anchor, x, y);
}

void DrawContext::TraceEntry(const rt::Ref<MaterialEntry>& entry, int32_t n) {
  if (!entry) {
    Log::TraceImage(nullptr, n);
    return;
  }
  MaterialTraceInfo info;
  info.Number = entry->GetRenderQueue();
  info.MaterialName = entry->key;
  info.HasImage = !entry->GetImage().IsNull();
  if (entry->GetImage()) info.ImageTag = rt::BoxValue(entry->GetImage()->GetTag());
  Log::TraceImage(&info, n);
}

// ---- render passes

void RenderScope::Init(DrawContext* c, const rt::Ref<MaterialEntry>& m, const rt::Array<engine::Color>& colours) {
  if (colours.IsNull()) rt::ThrowNullReference();
  context = c;
  blendMode = 0;
  blendA = 255;
  blendB = 0;
  filterSuspended = false;
  rgbFactor = alphaFactor = 255;
  material = m;
  partIndex = -1;
  if (colours.Length() == 0) {
    sourceColours = WhiteList();
  } else if (colours.Length() == 1) {
    oneColour[0] = colours[0];
    sourceColours = oneColour;
  } else {
    sourceColours = colours;
  }
  // A result array of the right length is already the pool's array of that length.
  if (resultColours.IsNull() || resultColours.Length() != sourceColours.Length())
    resultColours = PoolArray(sourceColours.Length());
}

void RenderScope::InitColor(DrawContext* c, const rt::Ref<MaterialEntry>& m, float r, float g, float b, float a) {
  oneColour[0] = engine::Color(r, g, b, a);
  Init(c, m, oneColour);
}

void RenderScope::InitBlend(DrawContext* c, int32_t mode, int32_t a, int32_t b, int32_t rgb, int32_t alpha,
                            const rt::Array<engine::Color>& colours) {
  Init(c, nullptr, colours);
  blendMode = mode;
  blendA = a;
  blendB = b;
  rgbFactor = rgb;
  alphaFactor = alpha;
}

void RenderScope::InitBlendColor(DrawContext* c, int32_t mode, int32_t a, int32_t b, int32_t rgb, int32_t alpha, float r,
                                 float g, float bl, float al) {
  oneColour[0] = engine::Color(r, g, bl, al);
  InitBlend(c, mode, a, b, rgb, alpha, oneColour);
}

void RenderScope::CopyFrom(const RenderScope& o) {
  context = o.context;
  oneColour = o.oneColour;
  blendMode = o.blendMode;
  blendA = o.blendA;
  blendB = o.blendB;
  sourceColours = o.sourceColours;
  material = o.material;
  partIndex = o.partIndex;
  filterSuspended = o.filterSuspended;
  rgbFactor = o.rgbFactor;
  alphaFactor = o.alphaFactor;
  resultColours = o.resultColours;
}

rt::Array<engine::Color> RenderScope::PoolArray(int32_t length) {
  static std::unordered_map<int32_t, rt::Array<engine::Color>> pool;
  auto it = pool.find(length);
  if (it != pool.end()) return it->second;
  rt::Array<engine::Color> a(length);
  pool.emplace(length, a);
  return a;
}

const rt::Array<engine::Color>& RenderScope::WhiteList() {
  static rt::Array<engine::Color> white = [] {
    rt::Array<engine::Color> a(1);
    a[0] = engine::Color::White();
    return a;
  }();
  return white;
}

void RenderScope::Begin() {
  ++context->QuietDepth;  // a pass's own pushes are not calls of the caller
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{context};
  if (context->IsImmediate()) {
    engine::GL::PushMatrix();
    engine::GL::LoadPixelMatrix();
    engine::GL::Viewport(engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()),
                                      static_cast<float>(engine::Screen::Height())));
  }
  filterSuspended = false;
  if (material) return;
  if (blendMode != -1) context->PushBlend(blendMode, blendA, blendB);
  if (blendA == 0 && blendB <= 254) {
    filterSuspended = context->TintMode == 1;
    if (filterSuspended) context->PushColorFilter(0, 0);
  }
}

// Shapes take the colour filter's mode-1 mix; images do not (their texels carry the colour).
const rt::Array<engine::Color>& RenderScope::BeginColours(bool mixFilter) {
  Begin();
  // The filter as the pass sees it: Begin may have suspended it.
  colourMode = mixFilter ? context->TintMode : (context->TintMode == 1 ? 0 : context->TintMode);
  colourFilter = context->TintRgba;
  for (int32_t i = 0; i < sourceColours.Length(); ++i) resultColours[i] = PassColour(sourceColours[i]);
  return resultColours;
}

engine::Color RenderScope::MixColour(engine::Color c, int32_t mode, const std::array<float, 4>& f, int32_t rgbFactor,
                                     int32_t alphaFactor) {
  if (mode == 1) {
    c.r = f[0] * f[3] + c.r * (1 - f[3]);
    c.g = f[1] * f[3] + c.g * (1 - f[3]);
    c.b = f[2] * f[3] + c.b * (1 - f[3]);
  }
  c.a = c.a * static_cast<float>(alphaFactor) / 255.0f;
  c.r = c.r * static_cast<float>(rgbFactor) / 255.0f;
  c.g = c.g * static_cast<float>(rgbFactor) / 255.0f;
  c.b = c.b * static_cast<float>(rgbFactor) / 255.0f;
  if (mode == 2) {
    c.r = f[0] * f[3] * c.r;
    c.g = f[1] * f[3] * c.g;
    c.b = f[2] * f[3] * c.b;
  }
  return c;
}

const rt::Array<engine::Color>& RenderScope::BeginShape() { return BeginColours(true); }

const rt::Array<engine::Color>& RenderScope::BeginImage() { return BeginColours(false); }

void RenderScope::End() {
  ++context->QuietDepth;
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{context};
  if (context->IsImmediate()) engine::GL::PopMatrix();
  if (material) return;
  if (blendMode != -1) context->PopBlend();
  if (filterSuspended) context->PopColorFilter();
}

}  // namespace vmf
