// The paint: touch layers' hooks, the visible scenes, global nodes, the overlay and the busy display.
#include "framework/app/app_core.h"

#include "runtime/scope_exit.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/interstitial_ad.h"
#include "framework/app/log.h"
#include "framework/app/scene_stack.h"
#include "framework/app/ui_node.h"
#include "framework/base/list_walk.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/media/system_images.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

int64_t Now() { return SystemCalls::NowMillis(); }

using rt::OnExit;

rt::Ref<SpritePack> SystemPack() { return SystemImages::get_Pack(); }

// The built-in busy display; the inline form of DrawScenes keeps the caller's translation.
void BusyDisplay(const rt::Ref<DrawContext>& g, int32_t alpha, int32_t colour, const rt::String& text,
                 int64_t busyStart, bool ownTranslation) {
  // Sizes come from the current touch layer's layout when there is one, else from the drawing
  // context, so the fill and the corner text follow the layer being painted.
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  auto width = [&] { return layer ? layer->GetLayoutWidth() : g->get_Width(); };
  auto height = [&] { return layer ? layer->GetLayoutHeight() : g->get_Height(); };
  if (ownTranslation) g->PushTranslate(0, 0);
  g->SetColor(colour);
  // An alpha of 255 or more fills opaquely and lower positive ones blend with weights that sum to
  // 255, such as 100 and 155. At zero or below there is no fill, but the sprite and text are still
  // drawn.
  if (alpha >= 255) {
    g->FillRect(0, 0, width(), height());
  } else if (alpha > 0) {
    g->PushBlend(1, alpha, 255 - alpha);
    g->FillRect(0, 0, width(), height());
    g->PopBlend();
  }
  g->SetFontSize(8);
  const int32_t tw = g->StringWidth(text);
  // The angle moves by 30 for each full 100 ms, so 250 ms gives 2 steps and an angle of 60. Both
  // times are cut to 32 bits and subtracted with wrap, which keeps the difference right when the
  // low half of the clock rolls over between them.
  const int32_t steps =
      rt::DivOrZero(rt::SubWrap(static_cast<int32_t>(Now()), static_cast<int32_t>(busyStart)), int32_t{100});
  const float angle = static_cast<float>(rt::MulWrap(steps, 30));
  g->PushMatrix(Matrix3::SharedScale(0.13f, 0.13f));
  g->PushMatrix(Matrix3::SharedRotation(angle));
  SystemPack()->DrawSprite(g, 2, width() - tw / 2 - 4, height() - 20);
  g->PopMatrix();
  g->PopMatrix();
  g->SetColorRgb(255, 255, 255);
  g->DrawStringAnchored(text, 0x40, width() - tw - 4, height() - 4);
  g->PopStyle();
  if (ownTranslation) g->PopTranslate();
}

}  // namespace

void SceneStack::Draw() { DrawFrame(true); }

bool SceneStack::DrawUnseen() {
  // Asked before anything changes, because Draw and DrawFrame(false) each advance the frame number
  // and run the begin and end hooks; one call must take exactly one of them.
  if (!UnseenStandsForPaint()) {
    Draw();
    return false;
  }
  DrawFrame(false);
  return true;
}

void SceneStack::DrawFrame(bool paint) {
  rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  rt::Ref<TouchManager> touch = screen->get_TouchManager();
  // An empty list leaves before BeginDraw, so the frame number stands still and a pending
  // skipNextDraw or fullRedrawRequest waits for a frame that has a scene.
  if (get_Count() == 0) return;
  if (WorkerRunning()) screen->SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
  BeginDraw();
  if (Config::CountDraws) {
    Config::StatImageDraws = 0;
    Config::StatTextDraws = 0;
    Config::StatShapeDraws = 0;
    Config::StatDrawnPixels = 0;
    Config::StatUsedTexturePixels = 0;
  }
  // The sum is made in 64 bits so it cannot overflow; 2147483646 is followed by 0 and the number
  // never turns negative.
  Config::DrawFrame = static_cast<int32_t>((static_cast<int64_t>(Config::DrawFrame) + 1) % 2147483647);
  if (touch) {
    touch->ClearAll();
    if (!skipNextDraw) touch->Refresh();
  }
  if (!skipNextDraw && !paint) {
    // The request becomes redrawAll only on a frame that goes on to draw. A skipped frame, or a
    // paint without a context, leaves it standing for a later one.
    if (fullRedrawRequest) {
      redrawAll = true;
      fullRedrawRequest = false;
    }
    DrawScenesUnseen();
  } else if (!skipNextDraw) {
    if (rt::Ref<DrawContext> g = screen->GetDrawContext()) {
      if (fullRedrawRequest) {
        redrawAll = true;
        fullRedrawRequest = false;
      }
      if (touch) {
        touch->PreDraw(g);
        touch->PaintLayers(g);
      }
      // The overlay comes after the layers' main paint and before their late paint, so late
      // layers, the ad overlay, touch trails and the profiler table are all drawn after it.
      if (overlayScene) DrawOverlay(g);
      if (touch) {
        touch->PostDraw(g);
        touch->PaintLayersLate(g);
      }
      InterstitialAd::DrawOverlay(g);
      screen->DrawTouchTrails(g);
      if (touch && FrameProfiler::get_ShowTable() && !touch->get_Layers().empty()) {
        const rt::Ref<TouchLayer>& first = touch->get_Layers().front();
        FrameProfiler::DrawTable(g, first->get_OffsetX(), first->get_OffsetY(), first->get_Width(),
                                 first->get_Height());
      }
      screen->FlushAllRenderTargets();
      SpritePack::CloseSlotArchives();
      PixelImage::ReleaseStale();
    }
  }
  // Runs for skipped and unseen frames too. New and finishing scenes keep their state:
  // IsNotFinishing reads it, and overwriting kFinishing would make a scene on its way out look
  // live again.
  if (rt::Ref<Scene> top = GetTop()) {
    const int32_t s = top->get_State();
    if (s != Scene::kNew && s != Scene::kFinishing) top->set_State(Scene::kDrawn);
  }
  skipNextDraw = false;
  EndDraw();
  if (rt::Ref<AppCore> app = AppCore::get_Instance(); app && app->get_IsShutDown()) {
    // The worker is joined before the list is emptied, since its lifecycle pass works on these
    // scenes.
    JoinWorker();
    ClearList();
  }
}

// An empty list gives the range 0 to -1, over which the callers' loops do not run.
SceneStack::PaintRange SceneStack::RangeOfPaint(const std::vector<rt::Ref<Scene>>& list, bool option) const {
  const int32_t count = static_cast<int32_t>(list.size());
  PaintRange range{0, count - 1};
  if (option) {
    // Searches from the top for the highest running opaque scene that draws when covered and
    // starts there. With A, B, C and only B matching, start is 1 and A is left out.
    for (int32_t i = count - 1; i >= 0; --i) {
      const auto& s = list[static_cast<size_t>(i)];
      if (s->DrawWhenCovered() && s->IsRunning() && !s->IsTransparent()) {
        range.start = i;
        break;
      }
    }
  }
  // While a hold is on, painting ends at the held scene and those above it stay out. The search
  // stops at start, so a held scene below start is not found and the end remains the top.
  if (holdCount > 0) {
    for (int32_t i = count - 1; i >= range.start; --i)
      if (list[static_cast<size_t>(i)].Get() == heldScene.Get()) {
        range.end = i;
        break;
      }
  }
  return range;
}

// Takes scenes from the end downwards until an opaque one hides the rest. With A, opaque B and
// transparent C as the end, C and B are painted; A is covered and depends on the option, the
// redraw flag and its own answer. Scenes above range.end do not count as cover, so a hold reveals
// what lies under them.
bool SceneStack::PaintsScene(const std::vector<rt::Ref<Scene>>& list, int32_t i, const PaintRange& range,
                             bool option, bool redraw) const {
  bool seeThrough = true;
  for (int32_t j = i + 1; j <= range.end && seeThrough; ++j) seeThrough = list[static_cast<size_t>(j)]->IsTransparent();
  const auto& scene = list[static_cast<size_t>(i)];
  if (i == range.end || seeThrough || (!option && redraw)) return true;
  return option ? scene->DrawWhenCovered() : scene->IsUnwindStop();
}

void SceneStack::DrawScenes(const rt::Ref<DrawContext>& g) {
  // The flag is static, so the warm-up runs once for all stacks together.
  if (!fontWarmed) {
    g->SetFontSize(128);
    g->SetColorRgb(0, 0, 0);
    g->DrawString(kFontWarmupText, 0, 0);
    g->PopStyle();
    fontWarmed = true;
  }
  try {
    if (WorkerRunning()) {
      int64_t elapsed = 0;
      const int64_t now = Now();
      // Zero means the clock has not started. A first busy frame at 5000 stores that time and
      // reports 0 elapsed; one at 5120 reports 120.
      if (busyStart.load() == 0)
        busyStart.store(now);
      else
        elapsed = now - busyStart.load();
      if (busyDrawer)
        busyDrawer(g, elapsed);
      else
        BusyDisplay(g, 255, static_cast<int32_t>(0xFF000000u), Language::Translate(kBusyText, true),
                    busyStart.load(), false);
      redrawAll = false;
      return;
    }
    const bool option = Config::SceneDrawOption;
    // With the option on, scenes see get_RedrawAll as false while they draw. Without it the flag
    // must stay up through the loop, because PaintsScene takes it for each scene.
    if (option) redrawAll = false;
    // The lock covers only the setup of the walk. It must be free before the loop, which sets
    // activeScene under the same lock and runs scene code.
    std::unique_lock<QuickMutex> listed(listLock_);
    const ListWalk<rt::Ref<Scene>> walk(scenes, drawList_, drawListBusy_);
    listed.unlock();
    const auto& list = walk.get();
    const PaintRange range = RangeOfPaint(list, option);
    rt::Ref<TextStyle> saved = g->GetStyle(textStyle);
    // Until the first scene draws (or a flush runs) the current style is the one just saved:
    // setting it again is its scale alone, without the copy back.
    bool styleAsSaved = true;
    rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
    for (int32_t i = range.start; i <= range.end; ++i) {
      if (!PaintsScene(list, i, range, option, redrawAll)) continue;
      const rt::Ref<Scene>& scene = list[static_cast<size_t>(i)];
      // The layer is switched off around a scene it does not accept, except the one at the end of
      // the range, and around every scene during a hold.
      const bool isolate = layer && (holdCount > 0 || (i != range.end && !layer->AcceptsScene(scene)));
      const bool wasActive = layer && layer->IsActive();
      if (isolate) layer->SetActive(false);
      SetActiveScene(scene);
      // Runs at the end of each turn and also when a scene throws, so neither the active scene nor
      // a switched-off layer outlasts the draw.
      OnExit restore([&] {
        SetActiveScene(nullptr);
        if (isolate) layer->SetActive(wasActive);
      });
      if (scene->IsRunning()) {
        const bool separate = TouchManager::get_SeparateSceneBatches();
        if (separate) g->Flush(true);
        g->SetStyle(styleAsSaved && !separate ? g->get_CurrentStyle() : saved);
        styleAsSaved = false;
        InvokeLifecycle(scene, kPhaseDraw, g);
        if (separate) g->EndFrame(false);
      }
    }
    const bool wasActive = layer && layer->IsActive();
    if (layer && holdCount > 0) layer->SetActive(false);
    OnExit restoreLayer([&] {
      if (layer && holdCount > 0) layer->SetActive(wasActive);
    });
    // Goes through the whole list, not just the painted range, so Group 1 nodes of covered scenes
    // are drawn as well, after all scenes.
    for (const auto& scene : list) {
      if (scene->components->IsEmpty()) continue;  // no copy made for a scene without nodes
      auto nodes = scene->components->ToArray();
      for (int32_t k = 0; k < nodes.Length(); ++k)
        if (nodes[k] && nodes[k]->Group == 1) nodes[k]->Draw(g);
    }
  } catch (...) {
    // A throwing scene ends the walk, so later scenes and nodes miss this frame, but DrawFrame
    // still reaches its closing steps.
    if (Config::LogEnabled) Log::Print("scene drawing failed: " + rt::DescribeException(std::current_exception()));
  }
  redrawAll = false;
}

// A dry run of the choice DrawScenes makes. It must keep using the same range and the same
// PaintsScene test, or a frame could pass as unseen while a scene's draw is left out.
bool SceneStack::UnseenStandsForPaint() {
  if (overlayScene) return false;
  if (skipNextDraw) return true;  // no scene is drawn either way
  // During a worker pass the paint shows only the busy display; a custom drawer is outside code
  // that the unseen form would not call, so it forces a real draw.
  if (WorkerRunning()) return !busyDrawer;
  std::unique_lock<QuickMutex> listed(listLock_);
  const ListWalk<rt::Ref<Scene>> walk(scenes, drawList_, drawListBusy_);
  listed.unlock();
  const auto& list = walk.get();
  const bool option = Config::SceneDrawOption;
  // The redraw flag as the paint sees it: a full-redraw request has become it by then.
  const bool redraw = !option && (redrawAll || fullRedrawRequest);
  const PaintRange range = RangeOfPaint(list, option);
  for (int32_t i = range.start; i <= range.end; ++i) {
    const rt::Ref<Scene>& scene = list[static_cast<size_t>(i)];
    if (PaintsScene(list, i, range, option, redraw) && scene->IsRunning() && !scene->HasUnseenDraw()) return false;
  }
  for (const auto& scene : list)
    if (!scene->components->IsEmpty()) return false;
  return true;
}

void SceneStack::DrawScenesUnseen() {
  // The warm-up readies glyphs for pictures; a frame without them only notes it done.
  fontWarmed = true;
  try {
    if (WorkerRunning()) {
      // Starts the same clock as the painted form, so a custom drawer called later counts from the
      // first busy frame, seen or not.
      if (busyStart.load() == 0) busyStart.store(Now());
      redrawAll = false;
      return;
    }
    const bool option = Config::SceneDrawOption;
    if (option) redrawAll = false;
    std::unique_lock<QuickMutex> listed(listLock_);
    const ListWalk<rt::Ref<Scene>> walk(scenes, drawList_, drawListBusy_);
    listed.unlock();
    const auto& list = walk.get();
    const PaintRange range = RangeOfPaint(list, option);
    for (int32_t i = range.start; i <= range.end; ++i) {
      if (!PaintsScene(list, i, range, option, redrawAll)) continue;
      const rt::Ref<Scene>& scene = list[static_cast<size_t>(i)];
      SetActiveScene(scene);
      OnExit restore([&] { SetActiveScene(nullptr); });
      if (scene->IsRunning()) InvokeLifecycle(scene, kPhaseDrawUnseen);
    }
  } catch (...) {
    if (Config::LogEnabled) Log::Print("scene drawing failed: " + rt::DescribeException(std::current_exception()));
  }
  redrawAll = false;
}

void SceneStack::DrawOverlay(const rt::Ref<DrawContext>& g) {
  g->Translate(0, 0);
  g->ResetClip();
  try {
    // An exception ends only the overlay's own drawing; the late layers and the flush in DrawFrame
    // still follow.
    InvokeLifecycle(overlayScene, kPhaseDraw, g);
  } catch (...) {
  }
}

void SceneStack::SetOverlayScene(const rt::Ref<Scene>& scene) {
  // The old overlay is finished while still in the field, and the new one is in place before its
  // start runs. Passing null just removes the overlay; passing the current one finishes and starts
  // it again.
  if (overlayScene) InvokeLifecycle(overlayScene, kPhaseFinish);
  overlayScene = scene;
  if (overlayScene) InvokeLifecycle(overlayScene, kPhaseStart);
}

void SceneStack::DrawBusyIndicator(const rt::Ref<DrawContext>& g, int32_t alpha, int32_t colour,
                                   const rt::String& text) {
  // A custom drawer receives only the context and the elapsed time; alpha, colour and text serve
  // the built-in display alone.
  if (busyDrawer) {
    busyDrawer(g, Now() - busyStart.load());
    return;
  }
  BusyDisplay(g, alpha, colour, text, busyStart.load(), true);
}

}  // namespace vmf
