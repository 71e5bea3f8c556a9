// The frame's buttons: drawing one and registering its hit region, and what a touch on it does.
// Most buttons are keys of the device screen, so the top scene sees ordinary key presses.
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/frame_panel.h"
#include "game/app/item_pool.h"
#include "game/app/screen_layout.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/save/data_transfer_screen.h"
#include "runtime/intmath.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

// Labels of the debug keys (never translated).
constexpr const char* kDebugLabels[] = {"0", "4", "6", "Touch", "Rep", nullptr, "Fix", nullptr, "Req", "Ovl"};
constexpr const char* kCycleSeparator = "/";
constexpr const char* kTaskOn = "Task";
constexpr const char* kTaskOff = "Idle";

vmf::SceneStack* Stack() { return ScreenManager::Peek(); }
int32_t TopSceneId() {
  vmf::SceneStack* s = Stack();
  if (!s) return -1;
  rt::Ref<vmf::Scene> top = s->GetTop();
  return top ? top->get_Id() : -1;
}
bool HasLabel(const rt::String& s) { return !s.IsNull() && s.Length() > 0; }

}  // namespace

// Soft-key text is read from the device screen at each call, so a changed label shows on the next
// paint. A null string means no label: Paint then skips DrawLabel, and PaintButtonScaled declines
// the button.
rt::String FramePanel::ButtonLabel(int32_t id) const {
  rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  switch (id) {
    case 0:
    case 5:
      return screen->get_LeftSoftKey();
    case 1:
      return screen->get_RightSoftKey();
    case 2:
    case 3:
      return screen->GetSoftKey(id);
    case 4:
      return HasLabel(screen->GetSoftKey(2)) ? screen->GetSoftKey(2) : screen->GetSoftKey(3);
    case 16:
      return rt::String::FromUtf8(std::to_string(CycleIndex + 1) + kCycleSeparator + std::to_string(CycleLength));
    case 18:
      return (Stack() && Stack()->get_TaskState()) ? kTaskOn : kTaskOff;
    default:
      if (id >= 11 && id <= 20 && kDebugLabels[id - 11]) return kDebugLabels[id - 11];
      return rt::String();
  }
}

// The label is centred on the button's resting piece, entry 4 of its row, less one unit each way.
// A 72 by 34 soft-key plate gives x + 35 and y + 16, a 40 by 20 small key x + 19 and y + 9.
void FramePanel::DrawLabel(const rt::Ref<vmf::DrawContext>& g, int32_t id, const rt::String& label, float x,
                           float y) {
  const Piece& p = Pieces[Buttons[id][4]];
  float cx = x + static_cast<float>(p[1] + p[5]) * 0.5f - 1.0f;
  const float cy = y + static_cast<float>(p[2] + p[6]) * 0.5f - 1.0f;
  if (id == 5) {
    DrawPiece(g, vmf::SystemCalls::NowMillis() % 800 > 399 ? 16 : 15, cx - 27, cy - 10);
    cx += 12;
  }
  const bool small = Buttons[id][4] == 7;
  if (small) {
    g->PushStyle();
    g->SetFontSize(8);
    g->get_CurrentStyle()->SetStyleIndex(1);
  }
  rt::OnExit pop([&] {
    if (small) g->PopStyle();
  });
  g->SetColorRgb(0, 0, 0);
  const rt::String text = vmf::Language::ApplyPackText(label);
  // The box is 60 units wide: a longer label is drawn smaller. Beside the blink mark the label is
  // centred 12 units right, so it keeps to the key's right edge only within 36.
  const int32_t room = id == 5 ? 36 : 60;
  const int32_t width = g->StringWidth(text);
  if (width > room) {
    g->PushStyle();
    // The width is measured at the current size, which then shrinks in proportion: size 14 with a
    // label 84 wide in a room of 60 gives 14 * 60 / 84 = 10.
    g->SetFontSize(g->get_CurrentStyle()->Size * room / width);
  }
  g->DrawStringAnchored(text, 0x22, cx, cy);
  if (width > room) g->PopStyle();
}

// Draws the button, then registers its touch region at the same position. With draw false the
// button can show an idle plate at most and gets no region. g may be null: nothing is drawn, and a
// live button's region is registered at x and y as given.
void FramePanel::Paint(const rt::Ref<vmf::DrawContext>& g, int32_t id, int32_t keyMask, bool draw, float x, float y) {
  const Button& b = Buttons[id];
  if (g) {
    // The translation is folded into x and y because the region code below runs after the pop and
    // still needs the full position.
    x += static_cast<float>(g->GetTranslateX());
    y += static_cast<float>(g->GetTranslateY());
    g->PushTranslate(false, 0, 0);
    rt::OnExit restore([&] { g->PopTranslate(); });
    if (PaintButtonScaled(g, id, keyMask, draw, x, y)) return;
    if (id >= 6 && id <= 10) {
      if (!draw) return;
      // The resting pad is part of the full panel picture, and entry 4 of these rows is the
      // pressed piece too. Drawing it as for the other buttons would show the pad as pressed all
      // the time.
      if (IsTouched(id) && b[5] >= 0) DrawPiece(g, b[5], x, y);
    } else if (!draw) {
      rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
      const bool s2 = HasLabel(screen->GetSoftKey(2)), s3 = HasLabel(screen->GetSoftKey(3));
      bool shown = b[6] >= 0 && !(id == 4 && Mode == 0);
      if (id == 2) shown = shown && s2;
      if (id == 3) shown = shown && s3;
      if (id == 4) shown = shown && (s2 || s3);
      if (shown) DrawPiece(g, b[6], x, y);
      return;
    } else {
      DrawPiece(g, b[4], x, y);
      if (IsTouched(id) && b[5] >= 0) DrawPiece(g, b[5], x, y);
      if (id == 21 || id == 22) {
        DrawPiece(g, id == 21 ? 19 : 20, x + 26, y + 4);
      } else {
        const rt::String label = ButtonLabel(id);
        if (!label.IsNull()) DrawLabel(g, id, label, x, y);
      }
    }
  } else if (!draw) {
    return;
  }
  if (b[5] < 0) return;
  const Piece& q = Pieces[b[5]];
  // Entries 0 to 3 of the row widen the pressed piece's box on the left, right, top and bottom. A
  // soft key grows from 72 by 34 to 80 by 42; button 7 grows from 92 by 40 to 104 by 46 and keeps
  // its top edge.
  float left = x + static_cast<float>(q[1] - b[0]);
  float top = y + static_cast<float>(q[2] - b[2]);
  float width = static_cast<float>(b[0] + q[5] + b[1] - q[1]);
  float height = static_cast<float>(b[2] + q[6] + b[3] - q[2]);
  if (id == 1) {
    const rt::String& label = vmf::DeviceScreen::get_Instance()->get_RightSoftKey();
    if (AppManager::Texts.Length() > 3 && label == AppManager::Texts[3]) {
      const int32_t top_id = TopSceneId();
      // Position and size change by the same amount, so the right and bottom edges stay put: an 80
      // by 42 region becomes 90 by 72 here, and 50 wide for scene 5 below.
      if (Mode == 2 && (top_id == 4 || top_id == 3)) {
        left -= 10;
        width += 10;
        top -= 30;
        height += 30;
      }
      if (top_id == 5) {
        left += 30;
        width -= 30;
      }
    }
  }
  rt::Ref<vmf::TouchRegionSpec> desc;
  if (id == 6 || id == 7 || id == 8 || id == 9 || id == 13 || (id == 12 && Mode == 0))
    desc = vmf::TouchRegionSpec::Create(1);
  else
    desc = vmf::TouchRegionSpec::Acquire();
  if (Mode != 2) desc->SetFlags(desc->Flags | vmf::TouchRegionSpec::kPriorityLow);
  rt::Ref<vmf::TouchRegion> region = AddRegion(id, rt::SatCast<int32_t>(left), rt::SatCast<int32_t>(top),
                                               rt::SatCast<int32_t>(width), rt::SatCast<int32_t>(height), keyMask, desc);
  if (region) region->SetPair(rt::SatCast<int32_t>(x), rt::SatCast<int32_t>(y));
}

// Handles buttons 0, 1, 2, 3 and 5 while the side scale is above 0. False means nothing was drawn
// or registered, so Paint carries on at full size; true means the button is finished, with its
// region if draw is set.
bool FramePanel::PaintButtonScaled(const rt::Ref<vmf::DrawContext>& g, int32_t id, int32_t keyMask, bool draw,
                                   float x, float y) {
  if (id != 0 && id != 1 && id != 2 && id != 3 && id != 5) return false;
  const float s = GetSideScale();
  if (s <= 0) return false;
  const rt::String label = ButtonLabel(id);
  if (label.IsNull()) return false;
  const Button& b = Buttons[id];
  const Piece& p = Pieces[b[4]];
  float bx = x;
  rt::Ref<vmf::TouchLayer> area = ScreenLayout::ButtonLayer();
  // A button right of the layer moves right by the width it loses, so its right edge stays: at s =
  // 0.5 a plate of 72 becomes 36 and starts 36 later. The height works the same way for each
  // button, keeping the bottom edge.
  if (area && x >= static_cast<float>(area->GetLayoutWidth()))
    bx = x + static_cast<float>(p[5] - rt::SatCast<int32_t>(s * static_cast<float>(p[5])));
  const float by = y + static_cast<float>(p[6] - rt::SatCast<int32_t>(s * static_cast<float>(p[6])));
  // The side plate goes first because the button is drawn over it. PaintMode2 leaves the plates
  // out when the scale is above 0 and relies on this.
  if (id == 0 || id == 5) DrawPieceScaled(g, 21, bx - 2, by - 3);
  if (id == 1) DrawPieceScaled(g, 22, bx - 6, by - 3);
  if (!draw && b[6] >= 0) {
    DrawPieceScaled(g, b[6], bx, by);
    return true;
  }
  DrawPieceScaled(g, b[4], bx, by);
  if (IsTouched(id) && b[5] >= 0) DrawPieceScaled(g, b[5], bx, by);
  float cx = bx + s * static_cast<float>(p[1] + p[5]) * 0.5f - 1.0f;
  const float cy = by + s * static_cast<float>(p[2] + p[6]) * 0.5f - 1.0f;
  if (id == 5) {
    DrawPieceScaled(g, vmf::SystemCalls::NowMillis() % 800 > 399 ? 16 : 15, cx - 27 * s, cy - 10 * s);
    cx += 12 * s;
  }
  g->PushStyle();
  rt::OnExit pop([&] { g->PopStyle(); });
  g->SetFontSize(rt::SatCast<int32_t>(s * static_cast<float>(g->get_CurrentStyle()->Size)));
  g->SetColorRgb(0, 0, 0);
  g->DrawStringAnchored(vmf::Language::ApplyPackText(label), 0x22, cx, cy);
  if (draw && b[5] >= 0) {
    const Piece& q = Pieces[b[5]];
    // The region's width scales, but its height stays whole and gains e, half the height lost, at
    // the top. At s = 0.5 a soft key has e = 8.5 and a region 40 wide and 50.5 high before the
    // casts.
    const float e = (1 - s) * static_cast<float>(q[6]) * 0.5f;
    rt::Ref<vmf::TouchRegion> region =
        AddRegion(id, rt::SatCast<int32_t>(bx - static_cast<float>(b[0]) + static_cast<float>(q[1])),
                  rt::SatCast<int32_t>(by - static_cast<float>(b[2]) + static_cast<float>(q[2]) - e),
                  rt::SatCast<int32_t>(s * static_cast<float>(b[0] + q[5] + b[1] - q[1])),
                  rt::SatCast<int32_t>(e + static_cast<float>(b[2] + q[6] + b[3] - q[2])), keyMask, nullptr);
    if (region) region->SetPair(rt::SatCast<int32_t>(bx), rt::SatCast<int32_t>(by));
  }
  return true;
}

// The effect repeats the touched button's pressed piece. The mode switches give none, nor does a
// region whose anchor is unset or a piece whose image is missing.
void FramePanel::SpawnPressEffect(const rt::Ref<vmf::TouchRegion>& region) {
  if (!region || region->AnchorX == vmf::TouchRegion::kAnchorUnset) return;
  const int32_t id = region->Type;
  if (id < 0 || id >= kButtonCount || id == 21 || id == 22) return;
  const Button& b = Buttons[id];
  if (b[5] < 0) return;
  const Piece& q = Pieces[b[5]];
  const rt::Ref<vmf::PixelImage> image = Images.IsNull() ? nullptr : Images[q[0]];
  if (!image) return;
  const float ratio = static_cast<float>(image->get_Width()) / static_cast<float>(NominalWidths[static_cast<size_t>(q[0])]);
  // The first two values are the size in panel units, the other four the source box in image
  // pixels. For button 0 and an image 512 wide the ratio is 512 / 320 = 1.6, giving 72, 34, 115.2,
  // 256, 115.2 and 54.4.
  const std::array<float, 6> rect{static_cast<float>(q[5]),         static_cast<float>(q[6]),
                                  ratio * static_cast<float>(q[3]), ratio * static_cast<float>(q[4]),
                                  ratio * static_cast<float>(q[5]), ratio * static_cast<float>(q[6])};
  const float x = static_cast<float>(region->AnchorX + q[1]), y = static_cast<float>(region->AnchorY + q[2]);
  if (SpawnEffectHook) SpawnEffectHook(region, image, rect, x, y);
}

void FramePanel::OnButton(const rt::Ref<vmf::TouchRegionEvent>& e) {
  if (!e || !e->Region) return;
  const rt::Ref<vmf::TouchRegion>& region = e->Region;
  const int32_t id = region->Type, mask = region->Id, kind = e->Type;
  constexpr int32_t kPress = 0, kTap = 5, kEnded = 6, kCancelled = 10, kHeld = 13;
  rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  const int64_t now = vmf::SystemCalls::NowMillis();
  switch (id) {
    // TransferHoldStart is 0 while no hold is timed. The hold counts only with scene 1 on top and
    // the finger still on the button, and the start is cleared before the push so that one press
    // opens the screen once.
    case 5:
      if (kind == kTap) {
        screen->TapKey(mask);
        SpawnPressEffect(region);
      } else if (kind == kPress) {
        TransferHoldStart = now;
      } else if (kind == kEnded || kind == kCancelled) {
        TransferHoldStart = 0;
      } else if (kind == kHeld && TransferHoldStart > 0 && IsTouched(5) && TopSceneId() == 1 &&
                 now - TransferHoldStart >= kTransferHoldMillis) {
        TransferHoldStart = 0;
        if (vmf::SceneStack* s = Stack()) s->Push(rt::New<DataTransferScreen>());
      }
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      // The key stays down from touch to release. A cancelled touch has to release it too, or the
      // key would stay held. The tap adds just the effect, as the key has already gone down.
      if (kind == kPress) screen->PressKey(mask, true);
      else if (kind == kEnded || kind == kCancelled) screen->ReleaseKey(mask);
      else if (kind == kTap) SpawnPressEffect(region);
      break;
    case 12:
    case 13:
    case 15:
      if (kind == kPress) screen->PressKey(mask, true);
      else if (kind == kEnded || kind == kCancelled) screen->ReleaseKey(mask);
      else if (kind == kHeld && !screen->IsKeyHeld(mask) && IsTouched(id)) screen->PressKey(mask, true);
      else if (kind == kTap) SpawnPressEffect(region);
      break;
    case 14:
      if (kind == kTap) {
        ShowTouches = !ShowTouches;
        SpawnPressEffect(region);
      }
      break;
    case 16:
      if (kind == kTap) {
        CycleIndex = (CycleIndex + 1) % CycleLength;
        SpawnPressEffect(region);
      }
      break;
    case 17:
      if (kind == kTap) {
        FixedHeightToggle = (FixedHeightToggle + 1) % 2;
        SetFixedHeightMode(FixedHeightToggle);
        SpawnPressEffect(region);
      }
      break;
    case 18:
      if (kind == kPress) {
        if (vmf::SceneStack* s = Stack()) s->SetTaskState(!s->get_TaskState());
        ItemPool::Instance()->Clear();
      } else if (kind == kTap) {
        SpawnPressEffect(region);
      }
      break;
    case 19:
      if (kind == kTap) {
        vmf::SceneStack::PostNamedRequest(Stack(), ScreenLayout::ButtonLayer(), rt::Array<rt::String>(), {}, 0, 1);
        SpawnPressEffect(region);
      }
      break;
    case 20:
      if (kind == kTap) {
        HideOverlays = !HideOverlays;
        SpawnPressEffect(region);
      }
      break;
    case 21:
    case 22:
      if (vmf::Config::DebugMode && !vmf::Config::TransferOption) {
        if (kind == kPress) {
          ModeHoldStart = now;
        } else if (kind == kEnded) {
          ModeHoldStart = 0;
        } else if (kind == kHeld && ModeHoldStart > 0 && IsTouched(id) && now - ModeHoldStart >= kModeHoldMillis) {
          // Clearing the start makes one hold toggle once; otherwise each later held event would
          // toggle again.
          ModeHoldStart = 0;
          HideDebugButtons = !HideDebugButtons;
          ClearTouches();
        }
      }
      if (kind == kTap) {
        // Mode is set before the save, so the switch works even with no app or settings.
        // PaintMode0 offers button 22 and PaintMode1 button 21, so each of these modes leads to
        // the other.
        Mode = id == 21 ? 0 : 1;
        if (rt::Ref<AppManager> app = AppManager::Peek(); app && app->Settings) {
          app->Settings->Ints[settings_slot::kFrameMode] = Mode;
          try {
            app->SaveSettings();
          } catch (...) {
            // The new mode holds in memory; the next save writes it.
          }
        }
      }
      break;
    default:
      if (kind == kTap) {
        screen->TapKey(mask);
        SpawnPressEffect(region);
      }
      break;
  }
}

// Values other than 0 and 1 change nothing, and neither does a touch manager that is not a
// ScreenLayout. Turning the mode off sets the base scale to NaN, which equals no number, itself
// included, so a test for it needs isnan.
void FramePanel::SetFixedHeightMode(int32_t v) {
  rt::Ref<ScreenLayout> layout = vmf::DeviceScreen::get_Instance()->get_TouchManager().As<ScreenLayout>();
  if (!layout) return;
  if (v == 1) {
    layout->SetFixedHeight(true);
  } else if (v == 0) {
    layout->SetFixedHeight(false);
    if (rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance()) core->set_BaseScale(std::nanf(""));
  }
}

}  // namespace game
