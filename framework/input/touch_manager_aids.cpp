// The touch manager's development aids: the safe-area strip, the off-device notch mock-up and its
// side switch, the guide-rectangle ruler and the fast-forward indicator.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/time_util.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_manager.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {
constexpr int32_t kShiftKeys[] = {304, 303};

bool ShiftHeld() { return engine::Input::GetKey(kShiftKeys[0]) || engine::Input::GetKey(kShiftKeys[1]); }

rt::String Num(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }

// Switches drawing to the layer's own offset and scale, so that callers can use layout units. Each
// caller pairs it with ResetView in an exit guard; without that, later drawing would stay in this
// layer's view.
void UseLayerView(const rt::Ref<DrawContext>& g, const TouchLayer& layer) {
  g->SetViewport(layer.get_OffsetX(), layer.get_OffsetY(), layer.get_Width(), layer.get_Height());
  g->SetScale(layer.get_Scale());
}

void ResetView(const rt::Ref<DrawContext>& g) {
  g->SetScale(100);
  g->ResetClipToSize();
}
}  // namespace

std::array<int32_t, 4> TouchManager::GetPointsBounds(const GuidePoints& p) {
  const int32_t x0 = static_cast<int32_t>(p[0] + 0.1f), y0 = static_cast<int32_t>(p[1] + 0.1f);
  const int32_t x1 = static_cast<int32_t>(p[2] + 0.1f), y1 = static_cast<int32_t>(p[3] + 0.1f);
  const int32_t minX = std::min(x0, x1), minY = std::min(y0, y1);
  return {minX, minY, std::max(x0, x1) - minX, std::max(y0, y1) - minY};
}

std::array<std::array<int32_t, 2>, 4> TouchManager::GetBoundsCorners(const GuidePoints& points) {
  const auto b = GetPointsBounds(points);
  // Left and top step back by one, while x + w and y + h already lie just past the box: (10, 5,
  // 20, 20) gives (9, 4), (30, 4), (30, 25), (9, 25).
  return {{{b[0] - 1, b[1] - 1}, {b[0] + b[2], b[1] - 1}, {b[0] + b[2], b[1] + b[3]}, {b[0] - 1, b[1] + b[3]}}};
}

std::array<int32_t, 2> TouchManager::FindGuidePoint(float x, float y) const {
  std::array<int32_t, 2> found{-1, -1};
  // Also the search limit: the comparison below accepts a distance of exactly 6, and each hit then
  // narrows the limit. Among equal distances in different rectangles the later rectangle wins.
  float best = 36;
  for (size_t i = 0; i < GuideRects.size(); ++i) {
    const auto corners = GetBoundsCorners(GuideRects[i]);
    for (int32_t k = 0; k < 4; ++k) {
      const float dx = static_cast<float>(corners[static_cast<size_t>(k)][0]) - x;
      const float dy = static_cast<float>(corners[static_cast<size_t>(k)][1]) - y;
      if (dx * dx + dy * dy <= best) {  // a later corner wins a tie
        best = dx * dx + dy * dy;
        found = {static_cast<int32_t>(i), k};
      }
    }
  }
  return found;
}

void TouchManager::EditGuides() {
  // Letting go of shift, or losing the layer, ends a drag in progress but leaves the rectangles as
  // they are.
  if (layers_.empty() || !AppCore::IsKeyLayoutA() || !ShiftHeld()) {
    SelectedGuide = -1;
    return;
  }
  const TouchLayer& first = *layers_.front();
  const float scale = first.get_Scale();
  const auto mouse = engine::Input::MousePosition();
  // Takes the layer's offset off and undoes its percentage scale: mouse x 110 with offset 10 and
  // scale 200 is 50 in layout units. The y below is also turned over, since the mouse counts from
  // the bottom and the layout from the top.
  const float lx = (mouse.x - static_cast<float>(first.get_OffsetX())) * 100 / scale;
  const float ly =
      (static_cast<float>(engine::Screen::Height()) - mouse.y - static_cast<float>(first.get_OffsetY())) * 100 / scale;
  // Stored points are held inside the layer, but the hit test uses the unclamped lx and ly,
  // because the corners of a rectangle at the edge lie one unit outside it.
  const float cx = std::clamp(lx, 0.0f, static_cast<float>(first.get_Width()) * 100 / scale);
  const float cy = std::clamp(ly, 0.0f, static_cast<float>(first.get_Height()) * 100 / scale);
  if (engine::Input::GetMouseButtonDown(0)) {
    const auto hit = FindGuidePoint(lx, ly);
    if (hit[0] >= 0) {
      SelectedGuide = hit[0];
      // The rectangle is rebuilt from its whole-number bounds, so its two points can be put on the
      // diagonal that contains the grabbed corner. The other point then stays fixed during the
      // drag.
      const auto b = GetPointsBounds(GuideRects[static_cast<size_t>(hit[0])]);
      const float x = static_cast<float>(b[0]), y = static_cast<float>(b[1]);
      const float r = static_cast<float>(b[0] + b[2]), d = static_cast<float>(b[1] + b[3]);
      // The grabbed corner's point is the dragged one.
      switch (hit[1]) {
        case 0: GuideRects[static_cast<size_t>(hit[0])] = {x, y, r, d}, DraggedPoint = 0; break;
        // For bounds (10, 5, 20, 20) the top-right corner gives {10, 25, 30, 5}: point 1 at (30,
        // 5) follows the mouse and (10, 25) stays.
        case 1: GuideRects[static_cast<size_t>(hit[0])] = {x, d, r, y}, DraggedPoint = 1; break;
        case 2: GuideRects[static_cast<size_t>(hit[0])] = {x, y, r, d}, DraggedPoint = 1; break;
        default: GuideRects[static_cast<size_t>(hit[0])] = {x, d, r, y}, DraggedPoint = 0; break;
      }
    } else {
      // Starts with both points on the same spot, so its size is zero until point 1 is dragged
      // away.
      GuideRects.push_back({cx, cy, cx, cy});
      SelectedGuide = static_cast<int32_t>(GuideRects.size()) - 1;
      DraggedPoint = 1;
    }
  } else if (engine::Input::GetMouseButtonDown(1)) {
    if (!GuideRects.empty()) {
      // Without a valid selection, the usual state when the left button is not held, the newest
      // rectangle goes.
      const size_t at = SelectedGuide >= 0 && static_cast<size_t>(SelectedGuide) < GuideRects.size()
                            ? static_cast<size_t>(SelectedGuide)
                            : GuideRects.size() - 1;
      GuideRects.erase(GuideRects.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Erasing moves later rectangles down by one, so a kept index could mean another rectangle.
    // The -1 also stops the drag branch until the next left press sets both values again.
    SelectedGuide = DraggedPoint = -1;
  } else if (engine::Input::GetMouseButton(0) && SelectedGuide >= 0 &&
             static_cast<size_t>(SelectedGuide) < GuideRects.size() && DraggedPoint >= 0) {
    auto& points = GuideRects[static_cast<size_t>(SelectedGuide)];
    // Point 0 fills elements 0 and 1, point 1 fills elements 2 and 3.
    points[static_cast<size_t>(DraggedPoint * 2)] = cx;
    points[static_cast<size_t>(DraggedPoint * 2 + 1)] = cy;
  } else {
    // Reached once the left button is up, which ends the drag and lets DrawGuides look for a
    // nearest corner again.
    SelectedGuide = -1;
  }
}

void TouchManager::SimulateNotch() {
  if (!Config::OffDevice || !PlatformBridge::HasNotch() || !engine::Input::GetMouseButtonDown(0)) return;
  const auto mouse = engine::Input::MousePosition();
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  // Only clicks within 310 pixels of the middle of the screen's height count.
  if (std::fabs(mouse.y - h / 2) > 310) return;
  const int32_t side = PlatformBridge::GetSafeAreaTop();
  // Side 3 is drawn at the right edge and other values at the left, so a click has to land at the
  // edge where the notch is, and sends it to the opposite one. On a screen 2000 wide the right
  // zone starts at 1930.
  if (mouse.x < 70 && side == 1)
    PlatformBridge::SetSimulatedNotchSide(3);
  else if (w - mouse.x <= 70 && side == 3)
    PlatformBridge::SetSimulatedNotchSide(1);
}

void TouchManager::DrawSafeAreaStrip(const rt::Ref<DrawContext>& g) {
  if (!IsSafeAreaOrientation()) return;
  const int32_t b = GetInset(3);
  if (b <= 0) return;
  const auto images = SystemImages::GetImages();
  // Element 8 is the one used, hence the demand for at least nine entries. Missing images simply
  // leave the strip out.
  if (images.IsNull() || images.Length() < 9 || !images[8]) return;
  const auto& strip = images[8];
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  // Stretches the whole image across the screen's width and fits it to the inset's height, with
  // its lower edge on the bottom of the screen.
  g->DrawRegionScaled(strip, 0, 0, strip->GetWidth(), strip->GetHeight(), 0, h - static_cast<float>(b), w,
                      static_cast<float>(b));
}

void TouchManager::DrawNotchMockup(const rt::Ref<DrawContext>& g) {
  if (!Config::OffDevice || !PlatformBridge::HasNotch()) return;
  const rt::Ref<SpriteSet> set = SystemImages::GetSprite21();
  if (!set) return;
  // Drawn at twice the size: positions are in halves of a pixel.
  const float w = static_cast<float>(engine::Screen::Width()) / 2, h = static_cast<float>(engine::Screen::Height()) / 2;
  const auto& pieces = w > h ? kNotchPiecesLandscape : kNotchPiecesUpright;
  const float notchX = PlatformBridge::GetSafeAreaTop() == 3 ? w : 0;
  g->PushMatrix(Matrix3::SharedScale(2, 2));
  rt::OnExit pop([&g] { g->PopMatrix(); });
  // Entry i is the place of pieces[i], so this table and both piece lists must keep the same
  // order: four corners clockwise from the top left, the notch at mid-height, the bar in the
  // middle. The bar's 41.0f / 2 becomes 41 pixels once doubled.
  const float at[6][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {notchX, h / 2}, {w / 2, h - 41.0f / 2}};
  for (size_t i = 0; i < pieces.size(); ++i) set->DrawFrame(g, pieces[i], 0, at[i][0], at[i][1]);
}

void TouchManager::DrawGuides(const rt::Ref<DrawContext>& g) {
  if (!Config::DebugMode || layers_.empty() || GuideRects.empty() || !AppCore::IsKeyLayoutA()) return;
  const TouchLayer& first = *layers_.front();
  UseLayerView(g, first);
  rt::OnExit reset([&g] { ResetView(g); });
  const auto mouse = engine::Input::MousePosition();
  const float mx = (mouse.x - static_cast<float>(first.get_OffsetX())) * 100 / first.get_Scale();
  const float my = (static_cast<float>(engine::Screen::Height()) - mouse.y - static_cast<float>(first.get_OffsetY())) *
                   100 / first.get_Scale();
  // Uses the same unclamped position as EditGuides, so the corner shown in white is the one a left
  // click there would grab. During a drag {-1, -1} matches no corner.
  const auto nearest = SelectedGuide == -1 ? FindGuidePoint(mx, my) : std::array<int32_t, 2>{-1, -1};
  const bool shift = ShiftHeld();
  const float layoutHeight = static_cast<float>(first.GetLayoutHeight());
  for (size_t i = 0; i < GuideRects.size(); ++i) {
    const auto b = GetPointsBounds(GuideRects[i]);
    const float x = static_cast<float>(b[0]), y = static_cast<float>(b[1]);
    const float w = static_cast<float>(b[2]), h = static_cast<float>(b[3]);
    g->SetColorRgb(255, 0, 0);
    // Runs through the same outer corners as GetBoundsCorners, leaving the measured area
    // uncovered: x 10 and width 20 give an outline from 9, 22 wide.
    g->DrawRectInclusive(x - 1, y - 1, w + 2, h + 2);
    // The rectangle being dragged shows no corner marks, so they do not cover the spot being
    // placed.
    if (static_cast<int32_t>(i) != SelectedGuide && shift) {
      const auto corners = GetBoundsCorners(GuideRects[i]);
      for (int32_t k = 0; k < 4; ++k) {
        const bool near = nearest[0] == static_cast<int32_t>(i) && nearest[1] == k;
        if (near)
          g->SetColorRgb(255, 255, 255);
        else
          g->SetColorRgb(255, 150, 255);
        const auto& c = corners[static_cast<size_t>(k)];
        g->FillRect(static_cast<float>(c[0]) - 0.5f, static_cast<float>(c[1]) - 0.5f, 2, 2);
      }
    }
    g->SetFontSize(6);
    // Runs at the end of each loop pass, so the style is popped before the next rectangle and does
    // not pile up.
    rt::OnExit pop([&g] { g->PopStyle(); });
    constexpr int32_t kBox = static_cast<int32_t>(0x96000000u), kText = static_cast<int32_t>(0xFFFFFFFFu);
    // The position label sits 8 units above the box, but not above the layout's top edge.
    DeviceScreen::DrawLabel(g, Num(b[0]) + kGuidePositionSeparator + Num(b[1]), x, std::max(0.0f, y - 8), 6, kText,
                            kBox, 17);
    float sizeY = y + h + 1;
    // Keeps the 7 units of the size label inside the layout: with a height of 100 and a label
    // start of 96, it moves up to 93.
    if (sizeY + 7 > layoutHeight) sizeY = layoutHeight - 7;
    DeviceScreen::DrawLabel(g, Num(b[2]) + kGuideSizeSeparator + Num(b[3]), x + w, sizeY, 6, kText, kBox, 20);
  }
}

void TouchManager::DrawFastForward(const rt::Ref<DrawContext>& g) {
  if (!Config::OffDevice || layers_.empty()) return;
  const rt::Ref<DeviceScreen> screen = DeviceScreen::GetInstance(false);
  // The screen may not exist yet; passing it by leaves the indicator out.
  if (!screen || !screen->IsFastForwarding()) return;
  const TouchLayer& first = *layers_.front();
  UseLayerView(g, first);
  rt::OnExit reset([&g] { ResetView(g); });
  // The halves are whole-number divisions, so an odd layout size puts the centre on the lower
  // unit.
  const float cx = static_cast<float>(first.GetLayoutWidth() / 2), cy = static_cast<float>(first.GetLayoutHeight() / 2);
  g->SetColorRgb(255, 0, 0);
  // One unit larger on each side than the 80 x 14 fill below, so the outline frames the dark box.
  g->DrawRectInclusive(cx - 41, cy - 8, 82, 16);
  g->SetColorArgb(0, 0, 0, 128);
  g->FillRect(cx - 40, cy - 7, 80, 14);
  g->SetColor(static_cast<int32_t>(0xFFFFFFFFu));
  // Shows the time since fast-forwarding began, anchored 5 units short of the box's right edge.
  g->DrawStringAnchored(TimeUtil::FormatDuration(TimeUtil::NowMillis() - screen->get_FastForwardStart(), true, true),
                        36, cx + 35, cy);
}

}  // namespace vmf
