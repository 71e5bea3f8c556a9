/*
 * Sizes and places the button layer, the frame panel and the entry panel from values read through
 * a LayoutDevice, and keeps the one shared layout in file-level references. Setup makes that
 * layout, loads the images, attaches the layers and connects the frame's hooks. From then on
 * Refresh runs Relayout, which picks the frame mode from the room left beside the game square,
 * sets the sizes and drops pooled items of resized layers. PaintLayers then draws the pooled items
 * over the layers. The static accessors and hooks look up the shared layout at each call, so they
 * follow a replaced one and cope with none.
 */
#include "game/app/screen_layout.h"

#include <algorithm>
#include <memory>

#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/containers/math_util.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/file_storage.h"
#include "game/app/app_manager.h"
#include "game/app/frame_panel.h"
#include "game/app/item_pool.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_entry_panel.h"
#include "game/online/online_hub.h"
#include "runtime/intmath.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

rt::Ref<ScreenLayout> g_layout;
rt::Ref<vmf::TouchLayer> g_buttons;
rt::Ref<vmf::TouchLayer> g_entry;
LayoutDevice g_platform;

// Turns units into pixels by a percent scale: 240 units at 150 give 360. The added 0.01 keeps a
// product that float rounding left just under a whole number from losing a pixel in the cast.
int32_t PixelSize(float scale, int32_t units) {
  return rt::SatCast<int32_t>(scale * static_cast<float>(units) / 100.0f + 0.01f);
}

// OnlineHub::Peek once a frame without its failing cast each time: a service object found not to
// be the hub stays not the hub while it lives (its type is fixed). The remembered object is held
// weakly and compared by ownership, so a service replaced or ended is cast again.
rt::Ref<OnlineHub> PeekHub() {
  if (!vmf::OnlineServiceBase::Exists()) return nullptr;
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  thread_local std::weak_ptr<vmf::OnlineServiceBase> notHub;
  const std::shared_ptr<vmf::OnlineServiceBase>& p = service.Shared();
  // Neither owner ordering before the other means both share one control block. A notHub never set
  // counts as expired, so the first call goes on to the cast.
  if (p && !notHub.expired() && !notHub.owner_before(p) && !p.owner_before(notHub)) return nullptr;
  rt::Ref<OnlineHub> hub = service.As<OnlineHub>();
  if (!hub) notHub = p;
  return hub;
}

}  // namespace

// ---- the platform's values

bool LayoutDevice::HasScenes() {
  // Peek, unlike Instance, doesn't create the stack just because the layout asked about it.
  ScreenManager* s = ScreenManager::Peek();
  return s && s->get_Count() > 0;
}
int32_t LayoutDevice::CoreWidth() { return vmf::AppCore::GetScreenWidth(); }
int32_t LayoutDevice::CoreHeight() { return vmf::AppCore::GetScreenHeight(); }
bool LayoutDevice::IsLandscape() { return vmf::AppCore::IsLandscape(); }
int32_t LayoutDevice::PixelWidth() { return vmf::DeviceScreen::get_Instance()->GetScreenWidth(); }
int32_t LayoutDevice::PixelHeight() { return vmf::DeviceScreen::get_Instance()->GetScreenHeight(); }
float LayoutDevice::ScalePercent(bool useDefault) {
  rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  return core ? core->GetScalePercent(useDefault) : 100.0f;
}
int32_t LayoutDevice::BannerBand() { return vmf::BannerAd::GetScaledSize(); }
int32_t LayoutDevice::StatusBarHeight() { return vmf::DeviceScreen::get_Instance()->GetStatusBarHeight(); }
bool LayoutDevice::IsBusy() {
  ScreenManager* s = ScreenManager::Peek();
  return s && s->get_IsBusy();
}
int32_t LayoutDevice::LogicalHeight() {
  rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  return core ? core->GetLogicalSize()[1] : ScreenLayout::kLogicalHeight;
}
int32_t LayoutDevice::ChosenMode() {
  rt::Ref<AppManager> app = AppManager::Peek();
  // Slot 14 is kFrameMode, so the array needs at least 15 entries before it may be read. The
  // stored value is returned as it is.
  if (!app || !app->Settings || app->Settings->Ints.IsNull() || app->Settings->Ints.Length() <= 14) return 1;
  return app->Settings->Ints[settings_slot::kFrameMode];
}
bool LayoutDevice::IsFullScreen() { return vmf::DeviceScreen::get_Instance()->IsFullScreen(); }
void LayoutDevice::SetFullScreen(bool on) { vmf::DeviceScreen::get_Instance()->SetFullScreen(on); }
// The desktop records the full-screen request at once (PlatformBridge::SetFullScreen), so there
// is no switch to wait for and the first frame keeps its time.
void LayoutDevice::Sleep(int32_t /*ms*/) {}
void LayoutDevice::RemovePooledItems(const rt::Ref<vmf::TouchLayer>& owner) { ItemPool::RemoveOwner(owner); }
void LayoutDevice::RefreshBanner() { ScreenLayout::RefreshBanner(); }

// ---- set-up

ScreenLayout::ScreenLayout() : device_(&g_platform) {}

ScreenLayout::ScreenLayout(const rt::Ref<vmf::TouchLayer>& buttons, const rt::Ref<game::FramePanel>& frame,
                           const rt::Ref<vmf::TouchLayer>& entry)
    : device_(&g_platform) {
  Attach(buttons, frame, entry);
}

void ScreenLayout::Attach(const rt::Ref<vmf::TouchLayer>& buttons, const rt::Ref<game::FramePanel>& frame,
                          const rt::Ref<vmf::TouchLayer>& entry) {
  buttons_ = buttons;
  frame_ = frame;
  entry_ = entry;
  AddLayer(buttons);
  AddLayer(frame);
  AddLayer(entry);
}

// Null goes back to the platform's own device. The pointer is not owned, so a device given here
// must outlive its use by the layout.
void ScreenLayout::set_Device(LayoutDevice* device) { device_ = device ? device : &g_platform; }

void ScreenLayout::Setup() {
  if (g_layout) return;
  g_layout = rt::New<ScreenLayout>();
  const int32_t w = vmf::AppCore::GetScreenWidth(), h = vmf::AppCore::GetScreenHeight();
  // True when the orientation flag and the core size disagree, as with a portrait flag and 800 by
  // 480. Relayout compares later readings with this one to decide whether width and height have to
  // be swapped.
  g_layout->RotatedAtSetup = vmf::AppCore::IsLandscape() ? w < h : w > h;
  // The layout has no layers yet at this point; Relayout returns early until Attach has set them.
  vmf::DeviceScreen::get_Instance()->set_TouchManager(g_layout);
  try {
    auto archive = rt::New<vmf::ResourceArchive>(vmf::FileStorage::ReadFile(3, false, kImageArchive));
    // Closes the archive on leaving the block, also when one of the loaders throws.
    rt::OnExit close([&] { archive->Close(); });
    TouchButtonLayer::LoadImages(archive);
    game::FramePanel::LoadImages(archive);
  } catch (...) {
    // The layers cope with missing images when they paint.
  }
  g_buttons = TouchButtonLayer::Instance();
  g_entry = OnlineEntryPanel::Instance();
  g_layout->Attach(g_buttons, game::FramePanel::Instance(), g_entry);
  ConnectFrame();
}

void ScreenLayout::ConnectFrame() {
  TouchButtonLayer::HideOverlays = [] {
    rt::Ref<game::FramePanel> f = Frame();
    return f && f->HideOverlays;
  };
  TouchButtonLayer::ShowTouches = [] {
    rt::Ref<game::FramePanel> f = Frame();
    return f && f->ShowTouches;
  };
  // Gives the side panel's width in the button layer's own units, and 0 outside mode 2. Both
  // scales are percentages, so they cancel: 40 units at frame scale 150 become 30 at button scale
  // 200.
  TouchButtonLayer::FrameOffset = [](const TouchButtonLayer& layer) {
    rt::Ref<game::FramePanel> f = Frame();
    if (!f || f->GetMode() != 2) return 0;
    return rt::SatCast<int32_t>(f->get_Scale() * static_cast<float>(f->GetSideWidth()) / layer.get_Scale() + 0.01f);
  };
  game::FramePanel::SpawnEffectHook = [](const rt::Ref<vmf::TouchRegion>& region,
                                         const rt::Ref<vmf::PixelImage>& image, const std::array<float, 6>& rect,
                                         float x, float y) {
    rt::Ref<game::FramePanel> f = Frame();
    if (!f) return;
    // The six rectangle values are copied into the piece, so it doesn't depend on the caller's
    // array after the hook returns.
    auto data = rt::New<PieceData>();
    data->Image = image;
    for (size_t i = 0; i < rect.size(); ++i) data->Rect[i] = rect[i];
    ItemPool::Instance()->Spawn(f, PoolItem::kButtonPiece, region, data, x, y);
  };
}

rt::Ref<ScreenLayout> ScreenLayout::Instance() { return g_layout; }
rt::Ref<vmf::TouchLayer> ScreenLayout::ButtonLayer() { return g_layout ? g_layout->buttons_ : g_buttons; }
rt::Ref<vmf::TouchLayer> ScreenLayout::FramePanel() { return Frame(); }
rt::Ref<game::FramePanel> ScreenLayout::Frame() { return g_layout ? g_layout->frame_ : nullptr; }
rt::Ref<vmf::TouchLayer> ScreenLayout::EntryPanel() { return g_layout ? g_layout->entry_ : nullptr; }

void ScreenLayout::SetInstanceForTests(const rt::Ref<ScreenLayout>& layout) { g_layout = layout; }

// Clears the hooks along with the layers, since they are static and would otherwise carry over.
// With g_layout null, Setup does its work again.
void ScreenLayout::ResetForTests() {
  TouchButtonLayer::HideOverlays = nullptr;
  TouchButtonLayer::ShowTouches = nullptr;
  TouchButtonLayer::FrameOffset = nullptr;
  game::FramePanel::SpawnEffectHook = nullptr;
  g_layout = nullptr;
  g_buttons = nullptr;
  g_entry = nullptr;
  game::FramePanel::ResetForTests();
}

// ---- per frame

void ScreenLayout::RefreshBanner() {
  // Runs without the game's main behaviour (the simulation, tests) have no hub: never ready.
  const rt::Ref<OnlineHub> hub = PeekHub();
  // BannerShown changes only while the hub has something pending; otherwise the last value stands.
  // A missing record counts as not enabled, so the banner shows unless OffDevice is set.
  if (hub && hub->GetPending()) {
    rt::Ref<OnlineRecord> record = OnlineModuleA::Instance()->GetRecord(0);
    vmf::Config::BannerShown = vmf::Config::OffDevice ? false : !(record && record->IsEnabled(0));
  }
  vmf::DeviceScreen::get_Instance()->SyncBanner();
  game::FramePanel::CompactHeightMax = 90;
}

void ScreenLayout::Relayout(LayoutDevice& d) {
  if (!d.HasScenes() || !buttons_ || !frame_) return;
  ++LayoutCount;
  // Read before anything is resized: a height of 0 means the frame had no size yet, which further
  // down decides whether to wait after a full-screen switch.
  const int32_t oldFrameHeight = frame_->get_Height();
  // Comes first because the steps below read BannerShown and CompactHeightMax, which the refresh
  // may set.
  d.RefreshBanner();
  const int32_t w = d.CoreWidth(), h = d.CoreHeight();
  const int32_t pwd = d.PixelWidth(), phd = d.PixelHeight();
  const bool landscape = d.IsLandscape();
  const bool m = landscape ? w < h : w > h;
  int32_t a, b, c, dw;
  // From here a and b are the core's height and width, c and dw the pixel height and width,
  // swapped when the orientation no longer relates to the size as it did at set-up. With
  // RotatedAtSetup false, a portrait flag and 800 by 480, a becomes 800 and b 480. A square screen
  // is never swapped.
  if (w != h && m != RotatedAtSetup) {
    a = w;
    b = h;
    c = pwd;
    dw = phd;
  } else {
    a = h;
    b = w;
    c = phd;
    dw = pwd;
  }
  const bool bannerBand = (a > b || vmf::Config::BannerMode == 4) && vmf::Config::BannerShown;
  const int32_t band = d.BannerBand();
  if (bannerBand) {
    a -= band;
    c -= band;
  }
  buttons_->set_Scale(d.ScalePercent(false));
  // The factors come to three quarters of the default scale: 200 percent gives the frame 150.
  frame_->set_Scale(d.ScalePercent(true) * 240.0f / 100.0f * 100.0f / 320.0f);
  // The sizes from before this pass's SetSize calls, kept for the comparison at the end that
  // decides which pooled items go.
  const int32_t buttonsW = buttons_->get_Width(), buttonsH = buttons_->get_Height();
  const int32_t frameW = frame_->get_Width(), frameH = frame_->get_Height();
  const float s = buttons_->get_Scale(), f = frame_->get_Scale();
  const int32_t k = PixelSize(s, 240);
  buttons_->SetSize(k, k);
  const int32_t tFull = PixelSize(f, game::FramePanel::FullHeight);
  const int32_t tMin = PixelSize(f, game::FramePanel::MinHeight);
  const int32_t compactMax = PixelSize(f, game::FramePanel::CompactHeightMax);
  const int32_t compactMin = PixelSize(f, 65);
  // The pixel height is a divisor from the screen: zero raises, and the draw pass logs it.
  if (c == 0) throw rt::DivideByZeroException();
  // The step is the width as a percentage of the height, less 55. A 480 by 800 screen gives 60, so
  // step 5 of 10 between the tallest and the lowest compact panel.
  const int32_t e = vmf::MathUtil::EaseInt(compactMax, compactMin, 10, dw * 100 / c - 55, 0);
  const int32_t spare = a - k;
  int32_t mode;
  // The room left beside the square overrules the player: below the minimum height the buttons go
  // to the sides, below the full height the panel is compact. Only with room for the full panel
  // does the chosen mode count. A negative spare also ends in mode 2.
  if (spare < tMin)
    mode = 2;
  else if (spare < tFull)
    mode = 1;
  else
    mode = d.ChosenMode();
  if (mode != frame_->GetMode()) frame_->SetMode(mode);
  const int32_t statusBar = d.StatusBarHeight();
  int32_t panel = 0;
  if (mode == 0)
    panel = tFull;
  else if (mode == 1)
    panel = std::min(spare - statusBar, e);
  const bool full = mode == 2;
  // The switch is requested only when the state differs, so an unchanged mode doesn't ask again
  // every frame.
  if (d.IsFullScreen() != full) {
    d.SetFullScreen(full);
    if (oldFrameHeight == 0) {
      try {
        d.Sleep(100);
      } catch (...) {
        // A cut-short wait only means the next frame reads the switched size.
      }
    }
  }
  // Read again because the full-screen switch above may have changed the pixel size; the band has
  // to come off this fresh height too.
  const int32_t pw = d.PixelWidth();
  int32_t ph = d.PixelHeight();
  if (bannerBand) ph -= band;
  if (mode == 2) {
    buttons_->SetArea(0, 0, pw, ph);
  } else {
    // The game area stands on the panel and grows upward. With ph 800, panel 200 and a status bar
    // of 20, bottom is 600, the height 580 and the top offset 20. While the stack is busy the
    // status bar is not subtracted, so the area reaches the top.
    const int32_t bottom = ph - panel;
    const int32_t sb = d.IsBusy() ? 0 : statusBar;
    int32_t height = bottom - sb;
    // A fixed height caps the area at the logical height: 280 units at scale 200 are 560 pixels,
    // which moves the top in that example from 20 to 40. A cap below 1 is ignored.
    if (FixedHeight) {
      const int32_t cap = PixelSize(s, d.LogicalHeight());
      if (cap >= 1 && height > cap) height = cap;
    }
    buttons_->SetSize(k, height);
    buttons_->SetOffset((pw - k) / 2, bottom - height);
  }
  frame_->SetSize(pw, ph);
  frame_->SetOffset((pw - frame_->get_Width()) / 2, 0);
  if (buttons_->get_OffsetY() < 0) buttons_->set_OffsetY(0);
  // Pooled items belong to an owner layer, so a resize of one layer drops only that layer's items.
  if (frame_->get_Width() != frameW || frame_->get_Height() != frameH) d.RemovePooledItems(frame_);
  if (buttons_->get_Width() != buttonsW || buttons_->get_Height() != buttonsH) d.RemovePooledItems(buttons_);
  // The entry panel starts where the frame's area ends. Without a banner band ph is the whole
  // pixel height, so the panel lies just past the bottom edge.
  if (entry_) entry_->SetArea(0, ph, b, band);
}

void ScreenLayout::Refresh() {
  vmf::TouchManager::Refresh();
  Relayout();
}

void ScreenLayout::PaintLayers(const rt::Ref<vmf::DrawContext>& g) {
  // The pooled items are painted and expired once a frame, over the frame panel, which paints in
  // the layers' second hook (its press effects would be hidden under it otherwise).
  vmf::TouchManager::PaintLayers(g);
  rt::Ref<ItemPool> pool = ItemPool::Instance();
  pool->PaintAll(g);
  // Expiry follows painting, so an item that runs out this frame is still drawn once more.
  pool->RemoveExpired();
}

void ScreenLayout::PaintLayersLate(const rt::Ref<vmf::DrawContext>& g) {
  if (!frame_ || !frame_->ShowTouches) return;
  // A touch on either layer is enough to draw the regions; a layout without a button layer relies
  // on the frame alone.
  if (frame_->get_IsTouching() || (buttons_ && buttons_->get_IsTouching())) DrawRegions(g);
}

}  // namespace game
