/*
 * Passes input and drawing over an ordered list of layers. Each dispatch opens a frame on the
 * layers, gathers their regions into one list sorted by priority, and offers these from the top
 * until an owner takes one. Draw paints the layers in list order and, while each one paints,
 * publishes it through a mutex-guarded static that other code reads with get_CurrentLayer.
 * Dispatch and drawing walk separate kept copies of the layer list, so one pass does not occupy
 * the buffer of the other. The static safe-area functions share Insets, which RefreshInsets must
 * fill before GetInset gives anything but 0.
 */
#include "framework/input/touch_manager.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "engine/core/screen.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/base/list_walk.h"
#include "framework/base/quick_mutex.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {
QuickMutex g_layerMu;  // taken around each layer's paint
rt::Ref<TouchLayer> g_currentLayer;
}  // namespace

rt::Ref<TouchLayer> TouchManager::get_CurrentLayer() {
  // The Ref is copied while the lock is held, so a reader cannot catch the pointer half replaced
  // by set_CurrentLayer. The copy keeps the layer alive after the lock is gone.
  std::lock_guard<QuickMutex> l(g_layerMu);
  return g_currentLayer;
}

void TouchManager::set_CurrentLayer(const rt::Ref<TouchLayer>& layer) {
  std::lock_guard<QuickMutex> l(g_layerMu);
  g_currentLayer = layer;
}

void TouchManager::ClearAll() {
  ++ClearAllCount;
  // The test runs before the decrement, so an empty list never enters the body and the unsigned
  // index is never used after wrapping. Three layers are visited as 2, 1, 0.
  for (size_t i = layers_.size(); i-- > 0;) {
    layers_[i]->ClearRegions();
  }
}

void TouchManager::PreDraw(const rt::Ref<DrawContext>& g) {
  // Must come before the layers' own PreDraw: a spec acquired during that pass has no hold yet and
  // would be marked free again if this ran after the loop.
  TouchRegionSpec::ReleaseUnheld();
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->PreDraw(g);
}

void TouchManager::PostDraw(const rt::Ref<DrawContext>& g) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->PostDraw(g);
}

void TouchManager::OnKeyPressed(int32_t v) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyPressed(v);
}

void TouchManager::OnKeyReleased(int32_t v) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyReleased(v);
}

void TouchManager::OnRawKey(int32_t code, const KeyEventRecord& keyEvent) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnRawKey(code, keyEvent);
}

void TouchManager::OnKeyPair(int32_t a, int32_t b) {
  for (size_t i = layers_.size(); i-- > 0;) layers_[i]->OnKeyPair(a, b);
}

void TouchManager::DispatchFrame() {
  ++DispatchCount;
  // Declared before the walk and so destroyed after it: the aids run once the layer copy is
  // released, on the quiet early return as well as at the normal end.
  rt::OnExit aids([this] {
    EditGuides();
    SimulateNotch();
  });
  const ListWalk<rt::Ref<TouchLayer>> walk(layers_, walkBuffer_[0], walkBusy_[0]);
  const auto& layers = walk.get();
  // Most frames have no touch at all: no layer's steps would then do anything.
  if (std::all_of(layers.begin(), layers.end(), [](const rt::Ref<TouchLayer>& l) { return l->IsQuietFrame(); })) {
    for (size_t i = layers.size(); i-- > 0;) layers[i]->PassQuietFrame();
    return;
  }
  for (const auto& l : layers) l->BeginFrame();
  size_t n = 0;
  for (const auto& l : layers) n += l->get_Regions().size();
  // Slots past n can still hold regions of an earlier, fuller frame, so the steps below work with
  // n and not with gathered_.size().
  if (gathered_.size() < n) gathered_.resize(n);
  size_t at = 0;
  for (const auto& l : layers) {
    for (const auto& r : l->get_Regions()) gathered_[at++] = r;
    // Runs after this layer's regions are copied, so a change it makes to its own list cannot
    // upset the inner loop.
    l->ApplyPendingPress();
  }
  n = at;
  // Ascending by priority, stably: the order the exchange sort gives, without its square cost.
  // Mostly in order already, and then the sort (and its buffer) would change nothing.
  const auto byPriority = [](const rt::Ref<TouchRegion>& a, const rt::Ref<TouchRegion>& b) {
    return a->GetPriority() < b->GetPriority();
  };
  const auto end = gathered_.begin() + static_cast<long>(n);
  // Priorities 1, 3, 1, 0 become 0, 1, 1, 3 with the two 1s in their old order. Since offering
  // starts at the back, the later registered of two equal regions is asked first.
  if (!std::is_sorted(gathered_.begin(), end, byPriority)) std::stable_sort(gathered_.begin(), end, byPriority);
  for (size_t k = n; k-- > 0;) {
    TouchLayer* owner = gathered_[k]->Owner;
    // A region without an owner is passed over. The first OfferRegion that returns true ends the
    // search, so regions of lower priority are not asked in this frame.
    if (owner && owner->OfferRegion(gathered_[k])) break;
  }
  for (size_t i = layers.size(); i-- > 0;) layers[i]->EndFrame();
}

void TouchManager::Draw(const rt::Ref<DrawContext>& g) {
  const ListWalk<rt::Ref<TouchLayer>> walk(layers_, walkBuffer_[1], walkBusy_[1]);
  // The layer published before painting comes back after the layers (null outside painting);
  // between two layers painting without flushes nothing asks for it.
  const rt::Ref<TouchLayer> outer = get_CurrentLayer();
  bool published = false;  // a layer is published: outer is to come back
  // Covers leaving by an exception while a layer is published. On the normal path published is
  // already false here and nothing happens.
  rt::OnExit back([&] {
    if (published) set_CurrentLayer(outer);
  });
  // The context as the last reset left it: a reset again would give each field the value it
  // holds (with the stencil on, not even the refusal count moves), so it is not made.
  bool asReset = false;
  for (const auto& layer : walk.get()) {
    // The layer's name is made only while the profiler measures.
    const bool open = FrameProfiler::get_Active() && FrameProfiler::Begin(layer->GetClassName());
    // Tests the stored result of Begin rather than the profiler's present state, so Begin and End
    // stay paired even if measuring is switched during Paint.
    rt::OnExit close([&] {
      if (open) FrameProfiler::End();
    });
    if (!asReset) g->ApplyStyle();
    if (LayerFlush != 0) g->Flush(LayerFlushArg != 0);
    set_CurrentLayer(layer);
    published = true;
    layer->Paint(g);
    if (LayerFlush != 0) {
      set_CurrentLayer(outer);
      published = false;
      g->EndFrame(false);
    }
    // True only for a layer that painted nothing, without flushing and with the stencil on. The
    // next layer then skips ApplyStyle; any other outcome makes it reset the context again.
    asReset = layer->PaintedNothing() && LayerFlush == 0 && g->IsStencilOn();
  }
  if (published) {
    set_CurrentLayer(outer);
    published = false;
  }
  // The aids come after the outer layer is back, so they lie on top of all layers and are not
  // drawn under the name of the last one.
  DrawSafeAreaStrip(g);
  DrawNotchMockup(g);
  DrawGuides(g);
  DrawFastForward(g);
}

void TouchManager::PaintLayersLate(const rt::Ref<DrawContext>& g) {
  if (!Config::DebugMode || !Config::DebugOverlay) return;
  for (const auto& layer : layers_)
    if (layer->get_IsTouching()) {
      // One touched layer is enough, because DrawRegions covers the regions of all layers.
      // Returning at once keeps the translucent boxes from being blended twice.
      DrawRegions(g);
      return;
    }
}

void TouchManager::DrawRegions(const rt::Ref<DrawContext>& g) {
  for (const auto& layer : layers_) {
    const float s = layer->get_Scale() / 100.0f;
    const auto& regions = layer->get_Regions();
    for (size_t i = regions.size(); i-- > 0;) {
      const auto& r = regions[i];
      // The scale is a percentage and the scaled value is cut to a whole pixel before the offset
      // is added: X 5 at scale 150 gives 7.5, then 7, then 7 plus the offset.
      const float x = static_cast<float>(layer->get_OffsetX() + static_cast<int32_t>(s * static_cast<float>(r->X)));
      const float y = static_cast<float>(layer->get_OffsetY() + static_cast<int32_t>(s * static_cast<float>(r->Y)));
      const float w = static_cast<float>(static_cast<int32_t>(s * static_cast<float>(r->Width)));
      const float h = static_cast<float>(static_cast<int32_t>(s * static_cast<float>(r->Height)));
      g->SetColorRgb(0, 255, 255);
      g->SetBlend(1, 32, 223);
      g->FillRect(x, y, w, h);
      g->ResetBlend();
      g->SetColorRgb(255, 0, 0);
      g->DrawRect(x, y, w - 1, h - 1);
    }
  }
}

bool TouchManager::IsSafeAreaOrientation() {
  const int32_t w = engine::Screen::Width(), h = engine::Screen::Height();
  // Mode 1 accepts upright and square screens, mode 2 only wider ones; values other than 0, 1 and
  // 2 accept both orientations.
  switch (Config::SafeAreaMode) {
    case 0:
      return false;
    case 1:
      return h >= w;
    case 2:
      return h < w;
    default:
      return true;
  }
}

void TouchManager::RefreshInsets() {
  Insets = IsSafeAreaOrientation() ? PlatformBridge::GetSafeAreaInsets(0) : rt::Array<int32_t>();
}

int32_t TouchManager::GetInset(int32_t index) {
  if (Insets.IsNull() || Insets.Length() < 4) return 0;
  // The double remainder brings negative indexes into range: -1 gives 3, and 5 gives 1. The stored
  // value is tripled on the way out.
  return Insets[((index % 4) + 4) % 4] * 3;
}

const rt::Array<int32_t>& TouchManager::GetLayersBounds() {
  if (layers_.empty()) {
    for (int32_t i = 0; i < 4; ++i) layersBounds_[i] = 0;
    return layersBounds_;
  }
  // The sums are made in 64 bits so that offset plus size cannot overflow. Layers at (10, 20)
  // sized 100 x 50 and at (-5, 0) sized 50 x 200 give (-5, 0, 115, 200).
  int64_t x = INT32_MAX, y = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const auto& l : layers_) {
    x = std::min<int64_t>(x, l->get_OffsetX());
    y = std::min<int64_t>(y, l->get_OffsetY());
    right = std::max<int64_t>(right, int64_t{l->get_OffsetX()} + l->get_Width());
    bottom = std::max<int64_t>(bottom, int64_t{l->get_OffsetY()} + l->get_Height());
  }
  layersBounds_[0] = static_cast<int32_t>(x);
  layersBounds_[1] = static_cast<int32_t>(y);
  layersBounds_[2] = static_cast<int32_t>(right - x);
  layersBounds_[3] = static_cast<int32_t>(bottom - y);
  return layersBounds_;
}

}  // namespace vmf
