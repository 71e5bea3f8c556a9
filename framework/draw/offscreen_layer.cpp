/*
 * Renders callback-drawn content into a texture through a camera of its own. Creation, resizing
 * and disposal are sent to the main thread; after that the camera's render hook enters Render,
 * which runs RenderPass. The pass lets the draw callback fill the main context, joins its batch
 * set with those of the secondary context, and draws all entries merged by sort key. A callback
 * that answers false keeps the old picture, so the pass saves the image's queued tasks beforehand
 * and puts them back. Pass arrays are kept between passes, and Probe and RenderIntoImage run the
 * same path on temporary layers.
 */
#include "framework/draw/offscreen_layer.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/system_info.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/blur_effect.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/sprite_batch.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Holds strong references to the layers made by CreateOnMain; temporary layers are not listed.
// Dispose leaves the entry in place and DestroyAll removes it, so a reader may meet a layer whose
// image and camera are already gone.
std::vector<rt::Ref<OffscreenLayer>>& LayerRegistry() {
  static std::vector<rt::Ref<OffscreenLayer>> layers;
  return layers;
}

// Runs the body on the main thread and waits; without an application core the caller's thread is
// the main thread.
void OnMain(const std::function<void()>& body) {
  // The wait matters: the bodies passed in capture the caller's locals by reference and often
  // write a result into them.
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(body, true);
  else
    body();
}

bool OnMainThread() {
  auto core = AppCore::get_Instance();
  return !core || core->IsMainThread();
}

// Rounds a side up to a power of two, at least 32 and at most 2^30: 100 gives 128, 128 stays, 20
// and 0 give 32.
int32_t NextSide(int32_t n) {
  if (n > 1) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    n = p;
  }
  return std::max(n, 32);
}

rt::String IntText(int32_t v) { return rt::String(std::to_string(v).c_str()); }

engine::Matrix4x4 Trs(float x, float y, float z, float sx, float sy) {
  return engine::Matrix4x4::TRS(engine::Vector3(x, y, z), engine::Quaternion::identity(), engine::Vector3(sx, sy, 1));
}

}  // namespace

OffscreenLayer::OffscreenLayer()
    : targetMatrices_(1, engine::Matrix4x4::identity()),
      transform_(engine::Matrix4x4::identity()),
      drawMatrix_(engine::Matrix4x4::identity()),
      passMatrices_(2, engine::Matrix4x4::identity()) {}

OffscreenLayer::~OffscreenLayer() = default;

const std::vector<rt::Ref<OffscreenLayer>>& OffscreenLayer::Registry() { return LayerRegistry(); }

// The factor is a static of SpriteBatchSet, so setting it through the layer changes it for all
// layers.
float OffscreenLayer::GetDepthFactor() { return SpriteBatchSet::DepthFactor; }
void OffscreenLayer::SetDepthFactor(float f) { SpriteBatchSet::DepthFactor = f; }

int32_t OffscreenLayer::get_Width() const { return image_ ? image_->GetWidth() : 0; }
int32_t OffscreenLayer::get_Height() const { return image_ ? image_->GetHeight() : 0; }

bool OffscreenLayer::IsShown(const rt::Ref<OffscreenLayer>& layer) {
  return layer && layer->camera_ && layer->camera_->enabled;
}

void OffscreenLayer::SetShown(const rt::Ref<OffscreenLayer>& layer, bool on) {
  if (layer && layer->camera_) layer->camera_->enabled = on;
}

// ---- creation and destruction

namespace {

// The framework's layer template: a camera that draws only what the layer's pass draws.
void ListLayerTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::Resources::AddTemplate(OffscreenLayer::kTemplateName, [] {
      auto go = engine::GameObject::CreateTemplate(OffscreenLayer::kObjectName);
      go->hideFlags = engine::HideFlags::DontSave;
      auto camera = go->AddComponent<engine::Camera>();
      // With no clearing by the camera, the texture still shows the last picture when the draw
      // callback reports no change.
      camera->clearFlags = engine::CameraClearFlags::Nothing;
      camera->backgroundColor = engine::Color(0, 0, 0, 0);
      // Batched vertices carry depths up to the batch sets' flushed depth.
      camera->farClipPlane = OffscreenLayer::kFarPlane;
      return go;
    });
  });
}

}  // namespace

rt::Ref<engine::GameObject> OffscreenLayer::LoadTemplate() {
  ListLayerTemplate();
  // The loaded template is shared by all layers and kept under its name, so a changed TemplateName
  // takes effect at the next layer made. A failed load throws before the kept one is replaced.
  if (!prefab_ || prefabName_ != TemplateName) {
    auto loaded = engine::Resources::LoadObject(TemplateName);
    if (!loaded) rt::ThrowInvalidOperation((std::string(kMissingTemplate) + TemplateName).c_str());
    prefab_ = loaded;
    prefabName_ = TemplateName;
  }
  auto go = prefab_.As<engine::GameObject>();
  if (!go) rt::ThrowInvalidCast(prefab_->GetClassName().ToUtf8().c_str(), "GameObject");
  return go;
}

// A copy of the template with a layer on it, not yet active, over a 1 x 1 texture.
rt::Ref<OffscreenLayer> OffscreenLayer::MakeLayer(Callback drawCallback) {
  auto go = engine::Object::Instantiate(LoadTemplate());
  auto camera = go->GetComponent<engine::Camera>();
  if (!camera) {
    // The copy already exists at this point and would stay behind if the throw came first.
    engine::Object::DestroyImmediate(go);
    rt::ThrowInvalidOperation((std::string(kTemplateWithoutCamera) + TemplateName).c_str());
  }
  auto layer = go->AddComponent<OffscreenLayer>();
  layer->camera_ = camera;
  // The layer holds the camera and the camera holds the hook, so a strong capture would close a
  // cycle and keep the layer alive.
  rt::WeakRef<OffscreenLayer> weak(layer);
  camera->AddRenderHook([weak](engine::Camera&) {
    if (auto l = weak.Lock()) l->Render();
  });
  layer->drawCallback_ = std::move(drawCallback);
  // The small texture gives the layer an image from the start, which Resize requires: it returns
  // without doing anything when image_ is null.
  auto texture = rt::New<engine::RenderTexture>(1, 1, 24, engine::RenderTextureFormat::ARGB32);
  texture->enableRandomWrite = false;
  layer->image_ = rt::New<PixelImage>(rt::Ref<engine::Texture>(texture));
  layer->image_->SetTag(kImageTag);
  camera->targetTexture = texture;
  return layer;
}

// Probe and read-back layers stay inactive, so only an explicit render draws them, and start each
// render from transparent black.
rt::Ref<OffscreenLayer> OffscreenLayer::MakeTemporary(Callback drawCallback) {
  auto layer = MakeLayer(std::move(drawCallback));
  layer->camera_->clearFlags = engine::CameraClearFlags::SolidColor;
  layer->camera_->backgroundColor = engine::Color(0, 0, 0, 0);
  return layer;
}

rt::Ref<OffscreenLayer> OffscreenLayer::Create(Callback drawCallback, Callback secondCallback, Callback2 sizeCallback,
                                               int32_t depthOrder, int32_t scale) {
  rt::Ref<OffscreenLayer> made;
  OnMain([&] { made = CreateOnMain(drawCallback, secondCallback, sizeCallback, depthOrder, scale); });
  return made;
}

rt::Ref<OffscreenLayer> OffscreenLayer::CreateOnMain(Callback drawCallback, Callback secondCallback,
                                                     Callback2 sizeCallback, int32_t depthOrder, int32_t scale) {
  auto layer = MakeLayer(std::move(drawCallback));
  layer->gameObject()->SetActive(true);
  // Layers sit 100 below their order, so order 5 renders at depth -95. The subtraction wraps
  // instead of overflowing.
  layer->camera_->depth = static_cast<float>(rt::SubWrap(depthOrder, 100));
  if (scale <= 0) scale = 1;
  layer->secondCallback_ = std::move(secondCallback);
  layer->sizeCallback_ = std::move(sizeCallback);
  // scaleRequest_ keeps the factor asked for, while ResolutionFactor may be lowered to fit.
  // RefreshSize fits again from the request, so a smaller size later can win back the full factor.
  layer->scaleRequest_ = layer->ResolutionFactor = scale;
  LayerRegistry().push_back(layer);
  if (layer->sizeCallback_) {
    // The callback may leave type and filter at -1, which Resize turns into its defaults 5 and 0.
    int32_t w = 0, h = 0, type = -1, filter = -1;
    layer->sizeCallback_(w, h, type, filter);
    layer->ResolutionFactor = FitScale(w, h, layer->scaleRequest_);
    // Forced, so the starting texture is replaced whatever its size. Resizing also creates
    // context_, which is why only the other branch makes one here.
    layer->Resize(rt::MulWrap(layer->ResolutionFactor, w), rt::MulWrap(layer->ResolutionFactor, h), type, filter, true);
    if (layer->ResolutionFactor > 1)
      layer->image_->SetLogicalSize(layer->image_->GetWidth() / layer->ResolutionFactor,
                                    layer->image_->GetHeight() / layer->ResolutionFactor);
  } else {
    // Without a size callback the layer stays at 1 x 1 until someone calls Resize.
    layer->context_ = rt::New<DrawContext>(layer, true);
  }
  layer->secondaryContext_ = rt::New<DrawContext>(layer, false);
  return layer;
}

void OffscreenLayer::DestroyOnMainThread(const rt::Ref<OffscreenLayer>& layer) {
  if (layer) OnMain([&] { layer->Dispose(); });
}

void OffscreenLayer::Dispose() {
  // The object may outlive this call, so destroyed_ is set before anything else: a second call
  // returns here, and the drawing and sizing methods test it.
  if (destroyed_) return;
  destroyed_ = true;
  if (camera_) {
    camera_->targetTexture = nullptr;
    // Without its texture the camera would render onto the screen while a delayed disposal waits.
    camera_->enabled = false;
  }
  // One device model gets its object destroyed after a delay; all others at once. With no game
  // object left to destroy, the clean-up runs directly.
  const bool slow = engine::Application::Facts().deviceModel == rt::String(kDelayedDisposalModel);
  auto go = gameObject();
  if (go)
    engine::Object::Destroy(go, slow ? kDelayedDisposalSeconds : 0.0f);
  else
    OnDestroy();
}

// Each resource is tested and then set to null, so a second run finds nothing to release. Dropping
// the callbacks also lets go of whatever they captured.
void OffscreenLayer::OnDestroy() {
  if (image_) image_->Release();
  image_ = nullptr;
  if (context_) context_->ReleaseBatchSets(false);
  if (secondaryContext_) secondaryContext_->ReleaseBatchSets(false);
  context_ = nullptr;
  secondaryContext_ = nullptr;
  drawCallback_ = nullptr;
  secondCallback_ = nullptr;
  dirty_ = true;
  if (camera_) {
    camera_->targetTexture = nullptr;
    engine::Object::DestroyImmediate(camera_);
    camera_ = nullptr;
  }
}

void OffscreenLayer::DestroyAll() {
  auto& reg = LayerRegistry();
  while (!reg.empty()) {
    // The local reference keeps the layer alive while it is disposed of and taken off the list.
    auto layer = reg.back();
    DestroyOnMainThread(layer);
    reg.pop_back();
  }
}

void OffscreenLayer::RenderCameraOnMainThread(const rt::Ref<OffscreenLayer>& layer) {
  if (layer) OnMain([&] { layer->RenderCamera(); });
}

void OffscreenLayer::RenderCamera() {
  if (camera_) camera_->Render();
}

// ---- drawing

void OffscreenLayer::ClearColor(int32_t argb) {
  if (!image_ || destroyed_) return;
  engine::Color c = DrawContext::ArgbToColor(argb);
  if (auto t = image_->GetTexture().As<engine::RenderTexture>()) {
    // Formats with these two codes are cleared opaque, whatever alpha the caller passed.
    const int32_t code = static_cast<int32_t>(t->PixelFormat());
    if (code == 3 || code == 7) c.a = 1.0f;
  }
  dirty_ = true;
  auto texture = image_->GetTexture().As<engine::RenderTexture>();
  OnMain([&] {
    // The clear goes to the layer's texture also when called outside its camera's render; inside
    // the pass to the camera's picture (which an image effect may hold apart from the texture).
    const auto previous = engine::RenderTexture::active();
    if (texture && !inPass_) engine::RenderTexture::set_active(texture);
    // Clears colour alone and leaves depth as it is; RenderPass clears depth itself before drawing
    // entries.
    engine::GL::Clear(false, true, c);
    engine::RenderTexture::set_active(previous);
  });
}

void OffscreenLayer::Clear(int32_t r, int32_t g, int32_t b, int32_t a) {
  ClearColor(DrawContext::PackArgb(r, g, b, a));
}

// Fills the secondary context's batch sets through the second callback. RenderPass calls it while
// secondaryPrepared_ is false, so the sets are reused from pass to pass until one goes stale.
void OffscreenLayer::DrawSecondary() {
  if (!secondaryContext_ || destroyed_) return;
  if (secondCallback_) {
    auto screen = DeviceScreen::get_Instance();
    auto g = screen->GetDrawContextFor(secondaryContext_, -1);
    if (!g) return;
    // The context's scale is in percent: a factor of 2 sets 200.
    if (ResolutionFactor > 1) g->SetScale(static_cast<float>(ResolutionFactor * 100));
    std::exception_ptr error;
    try {
      secondCallback_(g, Self().As<OffscreenLayer>());
    } catch (...) {
      // The error is held until the targets have been flushed, so the context is not left open.
      // The rethrow skips secondaryPrepared_, and the next pass tries again.
      error = std::current_exception();
    }
    screen->FlushRenderTargets(g, -1);
    dirty_ = false;
    if (error) std::rethrow_exception(error);
  }
  secondaryPrepared_ = true;
  dirty_ = true;
}

// Goes through the screen's keeping and rebuilding calls instead of starting the sets anew, and
// leaves secondaryPrepared_ as it was. The callback may be empty: RenderPass passes none when it
// just wants pending removals worked in.
void OffscreenLayer::RebuildSecondary(const Callback& callback) {
  if (!secondaryContext_ || destroyed_) return;
  auto screen = DeviceScreen::get_Instance();
  auto g = screen->GetDrawContextKeeping(secondaryContext_, -1);
  if (!g) return;
  if (ResolutionFactor > 1) g->SetScale(static_cast<float>(ResolutionFactor * 100));
  std::exception_ptr error;
  try {
    if (callback) callback(g, Self().As<OffscreenLayer>());
  } catch (...) {
    error = std::current_exception();
  }
  screen->RebuildRenderTargets(g, -1);
  dirty_ = false;
  if (error) std::rethrow_exception(error);
}

// Fills one numbered target of the secondary context. The same number picks its matrix in
// targetMatrices_, as set by SetTargetMatrix.
void OffscreenLayer::DrawTarget(int32_t index, const TargetCallback& callback) {
  if (!secondaryContext_ || destroyed_ || !callback) return;
  auto screen = DeviceScreen::get_Instance();
  auto g = screen->GetDrawContextFor(secondaryContext_, index);
  if (!g) return;
  if (ResolutionFactor > 1) g->SetScale(static_cast<float>(ResolutionFactor * 100));
  std::exception_ptr error;
  try {
    callback(g, Self().As<OffscreenLayer>(), index);
  } catch (...) {
    error = std::current_exception();
  }
  screen->FlushRenderTargets(g, index);
  if (error) std::rethrow_exception(error);
  dirty_ = true;
}

// Draws the main context's current set at once, under drawMatrix_ alone and outside the sort-key
// merge of RenderPass.
void OffscreenLayer::DrawPending() {
  if (!image_ || destroyed_ || !context_) return;
  bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kPendingSection);
  auto& set = context_->GetRenderTarget();
  set.Build();
  set.DrawWithMatrix(drawMatrix_);
  set.FlushAll();
  FrameProfiler::EndIfOpen(open);
}

bool OffscreenLayer::SecondaryStale() const {
  if (!secondaryContext_) return false;
  for (auto& s : secondaryContext_->BatchSets)
    if (s && s->HasStaleBatches()) return true;
  return false;
}

// Entered from the camera's render hook. While the scene stack's worker is active the render is
// skipped before any state changes, so a pending clear or a stale batch is still there for the
// next one.
void OffscreenLayer::Render() {
  if (!image_ || destroyed_) return;
  if (auto core = AppCore::get_Instance())
    if (SceneStack* stack = core->GetSceneStack(); stack && stack->IsWorkerActive()) return;
  bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kPassSection);
  rendering_ = true;
  // ClearColor reads this flag to decide between the layer's texture and the target the camera has
  // active.
  inPass_ = true;
  try {
    RenderPass();
  } catch (...) {
    // Errors from the callbacks are logged and stop here, so they do not reach the camera, and the
    // two flags below are reset either way.
    Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
  }
  inPass_ = false;
  rendering_ = false;
  FrameProfiler::EndIfOpen(open);
}

void OffscreenLayer::RenderPass() {
  if (!context_) context_ = rt::New<DrawContext>(Self().As<OffscreenLayer>(), true);
  // ResizeOnMain asks for this clear, since a new texture has no defined content and the camera
  // itself clears nothing.
  if (clearPending_) {
    Clear(0, 0, 0, 0);
    clearPending_ = false;
  }
  if (context_->BatchSets[0] && context_->BatchSets[0]->HasStaleBatches()) dirty_ = true;
  // One stale batch in any secondary set causes the whole secondary content to be drawn again,
  // before the main callback runs.
  if (SecondaryStale()) {
    secondaryPrepared_ = false;
    dirty_ = true;
  }
  if (!secondaryPrepared_) DrawSecondary();
  bool removals = false;
  // These are still the sets of the last pass that drew; on a first pass the list is empty.
  for (auto& s : passSets_)
    if (s && s->removalsPending) removals = true;
  if (removals) RebuildSecondary(nullptr);

  auto screen = DeviceScreen::get_Instance();
  auto g = screen->GetDrawContextFor(context_, -1);
  if (!g) return;
  const int32_t savedText = image_->GetTextTaskCount();
  const int32_t savedBalloon = image_->GetBalloonTaskCount();
  // The task count is capped by the array's length, so the copy below stays in range.
  const int32_t savedObjects = std::min(image_->GetObjectTaskCount(), image_->GetObjectTasks().Length());
  if (savedTaskObjects_.size() < static_cast<size_t>(savedObjects))
    savedTaskObjects_.resize(static_cast<size_t>(savedObjects));
  for (int32_t i = 0; i < savedObjects; ++i) savedTaskObjects_[static_cast<size_t>(i)] = image_->GetObjectTasks()[i];
  // The callback queues its tasks from slot 0, as if the image had none. The objects were copied
  // aside because it may write over their slots while they still hold a use.
  image_->RestoreTaskCounts(0, 0, 0);
  if (ResolutionFactor > 1) g->SetScale(static_cast<float>(ResolutionFactor * 100));
  // A layer without a draw callback counts as changed and is drawn in each pass.
  bool changed = true;
  try {
    if (drawCallback_) changed = drawCallback_(g, Self().As<OffscreenLayer>());
  } catch (...) {
    // The texture keeps what it showed, so its tasks stay too (and the objects keep their uses).
    PutBackTaskObjects(savedObjects);
    image_->RestoreTaskCounts(savedText, savedBalloon, savedObjects);
    throw;
  }
  screen->FlushRenderTargets(g, -1);
  dirty_ = false;
  if (!changed) {
    // The third unchanged pass since the blur was last switched on turns it off: counts 1 and 2
    // pass, 3 does not. A changed pass switches it on again below and restarts the count.
    if (blurOn_ && blur_ && blur_->Enabled() && ++blurIdle_ > 2) blur_->SetEnabled(false);
    // The content stays, and with it the objects it holds: whatever the callback queued anyway is
    // dropped, and the saved entries go back into their slots.
    PutBackTaskObjects(savedObjects);
    image_->RestoreTaskCounts(savedText, savedBalloon, savedObjects);
    // The kept picture still depends on the materials and images drawn last time, so they are
    // marked as used in this frame although nothing is drawn.
    for (int32_t i = 0; i < drawnEntryCount_; ++i) {
      auto& e = drawnEntries_[static_cast<size_t>(i)];
      if (!e) continue;
      e->idle = 0;
      if (e->GetImage()) e->GetImage()->TextureStamp = Config::DrawFrame;
    }
    return;
  }

  if (blurOn_ && blur_ && !blur_->Enabled()) {
    blur_->SetEnabled(true);
    blurIdle_ = 0;
  }
  // SetBlur suspends the mapping of tasks; it resumes with the first changed pass after the blur
  // is off, not at the moment of switching.
  if (!blurOn_) taskMappingSuspended_ = false;
  // The old picture is being replaced, so its objects give up their uses. This waits until the
  // callback is done, so an object it queued again already has a new use.
  for (int32_t i = 0; i < savedObjects; ++i) {
    auto& o = savedTaskObjects_[static_cast<size_t>(i)];
    if (o) --o->UseCount;
    o = nullptr;
  }
  float z = static_cast<float>(g->BatchDepth);
  // A shallow depth buffer gets the layer's depth scaled and cut to a whole number: with a factor
  // of 0.5, depth 7 becomes 3.
  if (depthBits_ < 17 && depthScaling) z = std::trunc(z * SpriteBatchSet::DepthFactor);
  const engine::Matrix4x4 base = Trs(0, 0, z, 1, 1);
  // Slot 0 is the main context's current set and slot i is secondary set i - 1. The arrays grow
  // but never shrink here, so slots from n on get a null set and a count of 0 below.
  const size_t n = 1 + secondaryContext_->BatchSets.size();
  if (passSets_.size() < n) {
    passSets_.resize(n);
    passMatrices_.resize(n, engine::Matrix4x4::identity());
    passCursor_.resize(n);
    passCount_.resize(n);
    passEntries_.resize(n);
  }
  // Gives slots without a set a valid list to point at.
  static const std::vector<SpriteDrawEntry> none;
  // Lifts secondary content by the image height, as the camera set up in ResizeOnMain sees y from
  // 0 to that height. Targets without a matrix of their own use transform_.
  const engine::Matrix4x4 up = Trs(0, static_cast<float>(image_->GetHeight()), 0, 1, 1);
  for (size_t i = 0; i < passSets_.size(); ++i) {
    rt::Ref<SpriteBatchSet> s;
    if (i == 0)
      s = g->BatchSets[static_cast<size_t>(std::max(g->BatchSetIndex, 0))];
    else if (i < n)
      s = secondaryContext_->BatchSets[i - 1];
    passSets_[i] = s;
    if (i == 0)
      passMatrices_[i] = drawMatrix_ * base;
    else if (i < n)
      passMatrices_[i] = (i - 1 < targetMatrices_.size() ? targetMatrices_[i - 1] : transform_) * up * base;
    passCursor_[i] = 0;
    passCount_[i] = s && i < n ? s->entryCount : 0;
    passEntries_[i] = s ? &s->entries : &none;
  }
  drawnEntryCount_ = 0;
  // Keeps DrawEntry from clearing depth a second time at the first entry.
  hasLastKey_ = false;
  // The picture is drawn anew: the first entry starts from a cleared depth too, not from the
  // depths the last pass left (which every one of its texels would otherwise be tested against).
  engine::GL::Clear(true, false, engine::Color(1, 1, 1, 1));
  // Merges the slots by sort key, with one cursor each. Keys 1, 1, 5 in slot 0 and 1, 3 in slot 1
  // are drawn as both 1s of slot 0, then 1 and 3 of slot 1, then 5. This gives a global order only
  // if each list is already ascending.
  for (;;) {
    int32_t best = -1, bestKey = INT32_MAX;
    for (size_t i = 0; i < passSets_.size(); ++i) {
      if (passCursor_[i] >= passCount_[i]) continue;
      const int32_t key = (*passEntries_[i])[static_cast<size_t>(passCursor_[i])].sortKey;
      // The strict comparison lets the lower slot win a tie. Testing best as well means an entry
      // whose key is INT32_MAX is still found.
      if (best < 0 || key < bestKey) {
        best = static_cast<int32_t>(i);
        bestKey = key;
      }
    }
    if (best < 0) break;
    const size_t b = static_cast<size_t>(best);
    bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(kMergeSection);
    {
      // The entries of one order interleave in depth, sheet by sheet.
      const engine::Graphics::DepthSortedRun sorted;
      while (passCursor_[b] < passCount_[b]) {
        const SpriteDrawEntry& d = (*passEntries_[b])[static_cast<size_t>(passCursor_[b])];
        if (d.sortKey != bestKey) break;
        DrawEntry(d, passMatrices_[b]);
        ++passCursor_[b];
      }
    }
    FrameProfiler::EndIfOpen(open);
  }
  if (!taskMappingSuspended_) MapTasks();
}

void OffscreenLayer::PutBackTaskObjects(int32_t saved) {
  auto& list = image_->ObjectTasks();
  // Must run before the counts are restored, because the current count says how many objects the
  // callback queued and so how many uses to take back. The saved objects kept their uses and
  // simply return to their slots.
  for (int32_t i = 0; i < image_->GetObjectTaskCount() && i < list.Length(); ++i)
    if (list[i]) --list[i]->UseCount;
  for (int32_t i = 0; i < saved && i < list.Length(); ++i) {
    list[i] = savedTaskObjects_[static_cast<size_t>(i)];
    savedTaskObjects_[static_cast<size_t>(i)] = nullptr;
  }
}

// The queued texts and balloons follow the layer's own drawing transform.
void OffscreenLayer::MapTasks() {
  // Tasks measure y downwards and the matrix upwards, hence the sign changes. After
  // SetDrawTransform(10, 5) at factor 1, a text at (2, 3) goes through (2, -3) and (12, -8) to
  // (12, 8).
  auto move = [&](float& x, float& y) {
    const engine::Vector3 p = drawMatrix_.MultiplyPoint(engine::Vector3(x, -y, 0));
    x = p.x;
    y = -p.y;
  };
  auto& texts = image_->TextTasks();
  for (int32_t i = 0; i < image_->GetTextTaskCount() && i < texts.Length(); ++i) move(texts[i].X, texts[i].Y);
  auto& balloons = image_->BalloonTasks();
  for (int32_t i = 0; i < image_->GetBalloonTaskCount() && i < balloons.Length(); ++i)
    move(balloons[i].X, balloons[i].Y);
}

void OffscreenLayer::SetBlur(bool on) {
  if (on == blurOn_) return;
  if (on && !blur_) {
    // The shader is looked up before anything is created, so a missing one leaves the layer as it
    // was and a later call can try again.
    auto shader = engine::Shader::Find(BlurShaderName);
    if (!shader) rt::ThrowInvalidOperation(kMissingBlurShader);
    auto go = gameObject();
    blur_ = go ? go->AddComponent<BlurEffect>() : rt::New<BlurEffect>();
    blur_->blurShader = shader;
    rt::WeakRef<BlurEffect> weak(blur_);
    camera_->AddImageEffect(
        [weak](const rt::Ref<engine::RenderTexture>& source, const rt::Ref<engine::RenderTexture>& destination) {
          // If the effect is gone the source is still copied across, otherwise the camera's
          // picture would not reach its destination.
          if (auto b = weak.Lock())
            b->OnRenderImage(source, destination);
          else
            engine::Graphics::Blit(source, destination);
        },
        [weak] {
          auto b = weak.Lock();
          return b && !b->IsDestroyed() && b->Enabled();
        });
  }
  blurOn_ = on;
  blur_->blurSpread = 1.0f;
  blur_->iterations = 1;
  blur_->SetEnabled(on);
  blurIdle_ = 0;
  if (on) {
    taskMappingSuspended_ = true;
    if (image_) image_->ClearTasks();
  }
}

void OffscreenLayer::DrawEntry(const SpriteDrawEntry& d, const engine::Matrix4x4& matrix) {
  if (!d.pageList || d.pageList->GetIndexCount() <= 0 || !d.entry) return;
  // Depth is compared within a run of entries sharing one page-list key. For keys A, A, B it is
  // cleared once, before B, so B draws over A whatever their depths.
  if (hasLastKey_ && lastKey_ != d.pageList->key) engine::GL::Clear(true, false, engine::Color(1, 1, 1, 1));
  hasLastKey_ = true;
  lastKey_ = d.pageList->key;
  d.entry->idle = 0;
  // The material's pass has to be active first, as DrawMeshNow draws with the pass set last.
  d.entry->SetPass();
  for (auto& p : d.pageList->pages)
    if (p->indexCount > 0 && p->mesh) {
      engine::Graphics::DrawMeshNow(p->mesh, matrix);
      if (Log::DrawTraceOn()) DrawContext::TraceEntry(d.entry, 1);
    }
  if (d.entry->GetImage()) d.entry->GetImage()->TextureStamp = Config::DrawFrame;
  // The list is reused from pass to pass and grows when needed; drawnEntryCount_, not its size,
  // says how many entries belong to the current picture.
  if (static_cast<size_t>(drawnEntryCount_) == drawnEntries_.size()) drawnEntries_.emplace_back();
  drawnEntries_[static_cast<size_t>(drawnEntryCount_++)] = d.entry;
}

// ---- transforms

OffscreenLayer& OffscreenLayer::SetTransform(float x, float y, float z, float scaleX, float scaleY) {
  // Positions are in logical units with y downwards: at factor 2, (10, 5) becomes (20, -10). The
  // scales are passed on unchanged, since the draw methods give the factor to the context through
  // SetScale.
  const float s = static_cast<float>(ResolutionFactor);
  return SetTransformMatrix(Trs(s * x, -y * s, -z, scaleX, scaleY));
}

OffscreenLayer& OffscreenLayer::SetTransformMatrix(const engine::Matrix4x4& matrix) {
  transform_ = matrix;
  // Replaces matrices set for single targets too, so SetTargetMatrix has to be called after this.
  std::fill(targetMatrices_.begin(), targetMatrices_.end(), matrix);
  return *this;
}

OffscreenLayer& OffscreenLayer::SetTargetTransform(int32_t index, int32_t x, int32_t y, int32_t z, float scaleX,
                                                   float scaleY) {
  return SetTargetMatrix(index, Trs(static_cast<float>(rt::MulWrap(x, ResolutionFactor)),
                                    static_cast<float>(-rt::MulWrap(y, ResolutionFactor)), static_cast<float>(-z), scaleX,
                                    scaleY));
}

OffscreenLayer& OffscreenLayer::SetTargetMatrix(int32_t index, const engine::Matrix4x4& matrix) {
  if (index < 0) rt::ThrowIndexOutOfRange();
  // Targets skipped over get the general transform: index 3 on a list of one fills 1 and 2 with
  // transform_.
  if (static_cast<size_t>(index) >= targetMatrices_.size()) targetMatrices_.resize(static_cast<size_t>(index) + 1, transform_);
  targetMatrices_[static_cast<size_t>(index)] = matrix;
  return *this;
}

OffscreenLayer& OffscreenLayer::SetDrawTransform(float x, float y, float z, float scaleX, float scaleY) {
  const float s = static_cast<float>(ResolutionFactor);
  return SetDrawMatrix(Trs(s * x, -y * s, -z, scaleX, scaleY));
}

OffscreenLayer& OffscreenLayer::SetDrawMatrix(const engine::Matrix4x4& matrix) {
  // Used for the main set, for DrawPending and for moving the queued texts and balloons; secondary
  // targets have their own matrices.
  drawMatrix_ = matrix;
  return *this;
}

// ---- sizing, probe and read-back

void OffscreenLayer::Probe() {
  auto layer = MakeTemporary([](const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>& l) {
    l->Clear(255, 0, 255, 255);
    return true;
  });
  layer->context_ = rt::New<DrawContext>(layer, true);
  layer->secondaryContext_ = rt::New<DrawContext>(layer, false);
  // Tries 8192, 4096 and 2048 by rendering a magenta layer and reading a pixel back. If all three
  // fail the limit ends at 1024, which is not itself tried.
  maxTextureSize_ = 8192;
  for (int32_t attempt = 0; attempt < 3; ++attempt) {
    layer->Resize(maxTextureSize_, maxTextureSize_, 5, 0, true);
    layer->camera_->Render();
    auto texture = layer->image_->GetTexture().As<engine::RenderTexture>();
    auto block = rt::New<engine::Texture2D>(10, 10, engine::TextureFormat(5), false);
    engine::RenderTexture::set_active(texture);
    block->ReadPixels(engine::Rect(0, static_cast<float>(layer->get_Height() - 10), 10, 10), 0, 0);
    block->Apply();
    engine::RenderTexture::set_active(nullptr);
    const int32_t pixel = DrawContext::ColorToArgb(block->GetPixel(5, block->height() - 6));
    engine::Object::DestroyImmediate(block);
    // Both tests count: the texture may come out smaller than asked, or have the full size and
    // still not hold the colour.
    if (texture->width() >= maxTextureSize_ && pixel == DrawContext::PackRgb(255, 0, 255)) break;
    maxTextureSize_ /= 2;
  }
  layer->Dispose();
}

int32_t OffscreenLayer::FitScale(int32_t width, int32_t height, int32_t scale) {
  // A limit of -1 means not measured yet. The costly probe is put off until a requested side
  // passes the threshold.
  if (maxTextureSize_ == -1 &&
      (rt::MulWrap(width, scale) > kProbeThreshold || rt::MulWrap(height, scale) > kProbeThreshold)) {
    // The probe makes engine objects and renders, so it runs on the main thread.
    if (OnMainThread())
      Probe();
    else
      OnMain([] {
        // Checked again because another thread may have finished a probe while this one waited for
        // the main thread.
        if (maxTextureSize_ == -1) Probe();
      });
  }
  if (maxTextureSize_ == -1) return scale;
  // Lowers the factor until both sides fit: width 3000 at factor 4 with a limit of 8192 goes
  // 12000, 9000, 6000 and ends at 2. The products are 64-bit so they cannot wrap. The result is at
  // least 1, even when the plain size is over the limit.
  int32_t s = scale;
  while (s >= 2 && (int64_t{s} * width > maxTextureSize_ || int64_t{s} * height > maxTextureSize_)) --s;
  if (s < 1) s = 1;
  if (s != scale && Config::DebugMode && !sizeWarned_) {
    Log::Print(rt::String(kFitWarning) + IntText(scale) + kFitWarningMiddle + IntText(s) +
               kFitWarningEnd);
    sizeWarned_ = true;
  }
  return s;
}

bool OffscreenLayer::Resize(int32_t width, int32_t height, int32_t type, int32_t filter, bool force) {
  if (!image_ || destroyed_) return false;
  if (type == -1) type = 5;
  if (filter == -1) filter = 0;
  bool made = false;
  OnMain([&] { made = ResizeOnMain(width, height, type, filter, force); });
  return made;
}

bool OffscreenLayer::ResizeOnMain(int32_t width, int32_t height, int32_t type, int32_t filter, bool force) {
  // Tested again, as the layer may have been disposed of while the call waited for the main
  // thread.
  if (!image_ || destroyed_) return false;
  const int32_t w = NextSide(width), h = NextSide(height);
  const auto format = static_cast<engine::RenderTextureFormat>(PixelImage::ToRenderFormat(type));
  auto current = image_->GetTexture().As<engine::RenderTexture>();
  if (image_->GetTexture() && !current) rt::ThrowInvalidCast("Texture", "RenderTexture");
  // With size and format unchanged the texture and its picture are kept, and at most the filter is
  // updated. The sizes compared are the rounded ones, so going from 100 to 120 still counts as
  // 128.
  if (!force && current && w == image_->GetWidth() && h == image_->GetHeight() && current->format() == format) {
    const auto mode = static_cast<engine::FilterMode>(filter);
    if (current->filterMode() != mode) current->set_filterMode(mode);
    return false;
  }
  // The camera lets go of the old texture before it is released.
  camera_->targetTexture = nullptr;
  image_->Release();
  auto texture = rt::New<engine::RenderTexture>(w, h, 24, format);
  texture->enableRandomWrite = false;
  texture->set_filterMode(static_cast<engine::FilterMode>(filter));
  image_ = rt::New<PixelImage>(rt::Ref<engine::Texture>(texture));
  image_->SetTag(kImageTag);
  if (Config::LogEnabled && texture->format() != format)
    Log::Print(rt::String(kFormatLog) + IntText(type));
  // Centres the view on the texture at one unit per pixel: 256 x 128 gives a half height of 64 and
  // a position of (128, 64). The camera's z is kept.
  camera_->orthographicSize = static_cast<float>(image_->GetHeight() / 2);
  camera_->set_position(engine::Vector3(static_cast<float>(image_->GetWidth() / 2),
                                       static_cast<float>(image_->GetHeight() / 2), camera_->position().z));
  camera_->targetTexture = texture;
  // The old context's batches were built for the previous image, so they are released and a fresh
  // context takes over.
  if (context_) context_->ReleaseBatchSets(false);
  context_ = rt::New<DrawContext>(Self().As<OffscreenLayer>(), true);
  dirty_ = true;
  clearPending_ = true;
  return true;
}

void OffscreenLayer::RefreshSize() {
  if (!image_ || destroyed_ || !sizeCallback_) return;
  int32_t w = 0, h = 0, type = -1, filter = -1;
  sizeCallback_(w, h, type, filter);
  ResolutionFactor = FitScale(w, h, scaleRequest_);
  // Not forced, so a callback that reports the same size leaves the texture and its picture alone.
  Resize(rt::MulWrap(ResolutionFactor, w), rt::MulWrap(ResolutionFactor, h), type, filter, false);
  if (ResolutionFactor >= 2) image_->SetLogicalSize(image_->GetWidth() / ResolutionFactor, image_->GetHeight() / ResolutionFactor);
}

void OffscreenLayer::RenderIntoImage(const rt::Ref<PixelImage>& image, const Callback& callback) {
  if (!image) rt::ThrowArgumentNull("image");
  OnMain([&] {
    if (rendering_) Log::Print(kBusyReadBackWarning);
    // A wrong image type fails before the temporary layer is made, which leaves nothing to dispose
    // of.
    auto target = image->GetTexture2D();
    if (!target) rt::ThrowInvalidCast("Texture", "Texture2D");
    auto layer = MakeTemporary(callback);
    layer->context_ = rt::New<DrawContext>(layer, true);
    layer->secondaryContext_ = rt::New<DrawContext>(layer, false);
    layer->Resize(image->GetWidth(), image->GetHeight(), static_cast<int32_t>(target->format()),
                  static_cast<int32_t>(target->filterMode()), true);
    layer->camera_->Render();
    auto texture = layer->image_->GetTexture().As<engine::RenderTexture>();
    engine::RenderTexture::set_active(texture);
    // The layer's sides are rounded up and the content sits at its top, while pixels are read from
    // the bottom: a 100 x 50 image uses a 128 x 64 layer and is read from y = 14.
    const int32_t y = layer->get_Height() - image->GetHeight();
    if (Config::PlatformCode == 3) {
      // On this platform the whole layer is read first and the wanted part copied out of it,
      // instead of reading a part of the render texture directly.
      auto whole = rt::New<engine::Texture2D>(layer->get_Width(), layer->get_Height(), target->format(), false);
      whole->ReadPixels(engine::Rect(0, 0, static_cast<float>(layer->get_Width()),
                                     static_cast<float>(layer->get_Height())),
                        0, 0);
      whole->Apply();
      target->SetPixels(0, 0, image->GetWidth(), image->GetHeight(),
                        whole->GetPixels(0, y, image->GetWidth(), image->GetHeight()));
      engine::Object::DestroyImmediate(whole);
      target->Apply();
    } else {
      target->ReadPixels(engine::Rect(0, static_cast<float>(y), static_cast<float>(image->GetWidth()),
                                      static_cast<float>(image->GetHeight())),
                         0, 0);
      target->Apply();
    }
    engine::RenderTexture::set_active(nullptr);
    layer->Dispose();
  });
}

}  // namespace vmf
