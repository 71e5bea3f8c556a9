/*
 * Turns the rectangles that scenes paint into touch regions, and touch events on those regions
 * into key presses and scene settings. PreDraw clears the regions and paints the scenes, whose
 * code calls the Add functions; these end in AddButton, which draws, filters, widens, clamps and
 * registers. PostDraw then adjusts the complete region list, draws the markers collected while
 * painting and steps the frame counter. Events come in through OnRegionEvent and OnEvent picks the
 * action by region type. One shared layer holds the mark, the markers and the last drawn thumb and
 * knob, so a button's drawing must come before its registration.
 */
#include "game/app/touch_button_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/base/runtime_info.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "framework/media/sprite_set.h"
#include "game/app/game_screen_base.h"
#include "game/app/item_pool.h"
#include "game/app/screen_manager.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

// Created by the first Instance() call. IsMarkedKey and ResetMark only look at it, so asking about
// the mark does not build a layer.
rt::Ref<TouchButtonLayer> g_layer;

constexpr int32_t kOrangeR = 239, kOrangeG = 154, kOrangeB = 22;

// Adds in 64 bits, so the largest int32_t cannot overflow. The counter runs from 0 to 0x7FFFFFFE
// and then returns to 0; it must stay non-negative because DrawMarkers uses it to index its alpha
// table.
int32_t StepWrapped(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 1) % 0x7FFFFFFF); }

bool IsScrollType(int32_t t) { return t == 12 || t == 14 || t == 15; }
// OnEvent reads id 0 on these types as key 20. Types 22 and 25 are left out because they only send
// values to the scene.
bool IsKeyType(int32_t t) { return t == 4 || t == 5 || t == 6 || t == 7 || t == 20 || t == 21 || t == 23 || t == 24; }

// The comparison is closed, so regions that merely touch count as overlapping. SplitOverlaps then
// finds an overlap of 0 and moves nothing.
bool Overlap(const vmf::TouchRegion& a, const vmf::TouchRegion& b) {
  return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

// Bit mask of the region types this one must not overlap. An exclusive type excludes its own kind,
// so type 9 gives 1 << 9, and the descriptor's ExtraBits can name further types. The range check
// comes first because the type indexes the table and sets the shift.
int32_t ExclusionOf(const vmf::TouchRegion& r) {
  const int32_t t = r.Type;
  int32_t m = (t >= 0 && t < TouchButtonLayer::kTypeCount && TouchButtonLayer::TypeTable[t][4] == 1) ? (1 << t) : 0;
  if (r.Spec) m |= r.Spec->ExtraBits;
  return m;
}

// A type outside 0 to 31 has no bit, and shifting by it would be undefined.
bool HasBit(int32_t mask, int32_t type) { return type >= 0 && type < 32 && ((mask >> type) & 1) != 0; }

float Trunc(float v) { return static_cast<float>(static_cast<int32_t>(v)); }

}  // namespace

// Margins left, right, top, bottom, exclusive, clamp. Value and list buttons reach a few units past
// what they draw and split that reach with their neighbours; scroll bars are easier to grab sideways.
const std::array<TouchButtonLayer::TypeRow, TouchButtonLayer::kTypeCount> TouchButtonLayer::TypeTable = {{
    {0, 0, 0, 0, 0, 1},  // 0 cursor button
    {0, 0, 0, 0, 0, 1},  // 1 sprite key button
    {4, 4, 4, 4, 1, 1},  // 2 value button
    {4, 4, 4, 4, 1, 1},  // 3 markable value button
    {0, 0, 0, 0, 0, 1},  // 4 tap key
    {0, 0, 0, 0, 1, 1},  // 5 held key
    {0, 0, 0, 0, 1, 1},  // 6 key on touch
    {0, 0, 0, 0, 1, 1},  // 7 key on release
    {4, 4, 2, 2, 1, 1},  // 8 value button beside type 9
    {4, 4, 2, 2, 1, 1},  // 9
    {4, 4, 4, 4, 1, 1},  // 10 markable value button
    {0, 0, 0, 0, 1, 1},  // 11 list row
    {10, 10, 0, 0, 0, 1},  // 12 scroll bar, dark
    {0, 0, 0, 0, 0, 0},    // 13 over-scroll zone
    {10, 10, 0, 0, 0, 1},  // 14 scroll bar, light
    {10, 10, 0, 0, 0, 1},  // 15 invisible scroll area
    {0, 0, 0, 0, 0, 1},    // 16 mark catcher
    {0, 0, 0, 0, 0, 1},    // 17 scene's own area
    {0, 0, 0, 0, 1, 1},    // 18
    {0, 0, 0, 0, 0, 0},    // 19 slider
    {0, 0, 0, 0, 1, 1},    // 20
    {0, 0, 0, 0, 1, 1},    // 21
    {0, 0, 0, 0, 1, 1},    // 22
    {0, 0, 0, 0, 1, 1},    // 23
    {0, 0, 0, 0, 1, 1},    // 24
    {0, 0, 0, 0, 1, 1},    // 25
}};

// Image 0 (128 px nominal): sprite-button backgrounds, arrow keys, end pieces, marker frame.
// Image 1 (63 px nominal): the slider knob and a spare round plate.
const rt::Array<TouchButtonLayer::Piece> TouchButtonLayer::Pieces = {
    {0, -20, -20, 0, 0, 40, 40},    // 0 round background, normal
    {0, -20, -16, 40, 0, 40, 32},   // 1 wide background, normal
    {0, -20, -20, 80, 0, 40, 40},   // 2 round background, pressed
    {0, -20, -16, 40, 32, 40, 32},  // 3 wide background, pressed
    {0, 0, -14, 0, 48, 20, 28},     // 4 right end, normal (anchored 15 units inside the right edge)
    {0, -20, -14, 20, 48, 20, 28},  // 5 left end, normal (anchored 15 units inside the left edge)
    {0, 0, -14, 40, 64, 20, 28},    // 6 right end, pressed
    {0, -20, -14, 60, 64, 20, 28},  // 7 left end, pressed
    {0, 0, 0, 80, 48, 8, 32},       // 8 marker frame, left
    {0, 0, 0, 90, 48, 8, 32},       // 9 marker frame, middle
    {0, 0, 0, 100, 48, 8, 32},      // 10 marker frame, right
    {1, -12, -14, 0, 0, 27, 27},    // 11 slider knob, centred one unit right of its anchor
    {1, 0, 0, 30, 0, 33, 33},       // 12 spare plate
};

const std::array<const char*, 2> TouchButtonLayer::ImageNames = {"buttons.png", "buttons_small.png"};
// The image widths that the source coordinates in Pieces are written for, in the same order as
// ImageNames. An image of another width scales them: 256 px against 128 doubles each coordinate.
const std::array<int32_t, 2> TouchButtonLayer::NominalWidths = {128, 63};

TouchButtonLayer::TouchButtonLayer() {
  Stack = ScreenManager::Instance();
  Device = vmf::DeviceScreen::get_Instance();
  Pool = ItemPool::Instance();
  Font = rt::New<vmf::TextStyle>();
  if (auto core = vmf::AppCore::get_Instance()) set_Scale(core->GetScalePercent(false));
  // -1 stands for no mark; OnCatcherEvent tests for it.
  MarkedKey = -1;
  PulseCounter = 0;
}

rt::Ref<TouchButtonLayer> TouchButtonLayer::Instance() {
  if (!g_layer) g_layer = rt::New<TouchButtonLayer>();
  return g_layer;
}

// May be null, unlike Instance(), which creates the layer when there is none.
rt::Ref<TouchButtonLayer> TouchButtonLayer::Peek() { return g_layer; }

void TouchButtonLayer::ResetForTests() { g_layer = nullptr; }

// ---------------------------------------------------------------- ids and the mark

int32_t TouchButtonLayer::MakeId(int32_t group, int32_t value) {
  // The group may come as a small number or already shifted into the high word. Both 3 and 0x30000
  // give group 3, because 0x30000 is outside the 16-bit range and is shifted down first.
  const int32_t g = (group >= -32768 && group <= 32767) ? group : (group >> 16);
  // The value is cut to 16 bits, so a negative one cannot spill into the group: -1 becomes 0xFFFF.
  // The shift is done unsigned so that a negative group is well defined.
  return static_cast<int32_t>((static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(value) & 0xFFFFu));
}

bool TouchButtonLayer::IsMarked(int32_t type, int32_t id) { return IsMarkedKey(vmf::TouchKey::Make(type, id)); }

bool TouchButtonLayer::IsMarkedKey(int64_t key) { return g_layer && g_layer->MarkedKey == key; }

void TouchButtonLayer::ResetMark() {
  if (!g_layer) return;
  g_layer->MarkedKey = -1;
  g_layer->PulseCounter = 0;
}

// Queues a marker for DrawMarkers, which reads the rectangle from entries 1 to 4 and the scale
// from entry 5. The rect passed in must therefore hold five entries, the first of them unused
// there. The scale is kept times 100, so two decimals survive in an integer.
void TouchButtonLayer::AddMarker(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& rect) {
  auto layer = Instance();
  rt::Array<int32_t> m(rect.Length() + 1);
  for (int32_t i = 0; i < rect.Length(); ++i) m[i] = rect[i];
  m[rect.Length()] = static_cast<int32_t>(g->GetScale() * 100.0f);
  layer->Markers.push_back(m);
}

// ---------------------------------------------------------------- registration

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddButton(const rt::Ref<TouchButtonLayer>& layer,
                                                      const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                      int32_t y, int32_t w, int32_t h, int32_t id,
                                                      const rt::Ref<vmf::TouchRegionSpec>& descIn) {
  // The type indexes TypeTable further down, so a bad one is refused before anything is drawn.
  if (type < 0 || type >= kTypeCount) throw rt::IndexOutOfRangeException();
  rt::Ref<vmf::TouchRegionSpec> desc = descIn;
  if (OnAdd) OnAdd(type, x, y, w, h, id, descIn);
  if (type == 2) {
    if (!desc) desc = vmf::TouchRegionSpec::Acquire();
    // Flags are set on the caller's own descriptor when there is one, so they stay on it after
    // this call if the caller keeps it for later frames.
    desc->Flags |= kFlagOwnTouchOnly;
  }
  // Drawing comes before the filters, so a covered or disabled button still appears although it
  // gets no region. It also leaves the thumb and knob positions that the next steps use.
  if (g) layer->DrawTypes(g, type, x, y, w, h, id, desc);
  if (g && IsScrollType(type) && desc) {
    const int32_t total = desc->Data[0], visible = desc->Data[1];
    const bool dragged = layer->IsPressed(type, id) && total > visible;
    if (type != 15 && layer->drawnThumb_) {
      // At rest only the thumb can be grabbed. It is taken as 5 units wide, and the table's
      // margins of 10 on each side make that 25.
      if (!dragged) {
        y = layer->drawnThumbTop_;
        w = 5;
        h = layer->drawnThumbHeight_;
      } else {
        // During a drag the region grows far past the bar, so the finger may wander off it; the
        // no-clamp flag keeps that size from being cut to the layer. Grid and StepY must be worked
        // out first, while x, y, w and h still describe the track.
        desc->Flags |= kFlagPriority2 | kFlagNoClamp;
        if (visible == 1) {
          desc->Grid = rt::Array<int32_t>{x + g->GetTranslateX(), y + g->GetTranslateY(), w, h, 0, total};
        } else {
          // Units of finger travel for one list step. With a track of 100, 50 entries and 10
          // visible, the thumb is 20 high, so the step is (100 - 20) / (50 - 10) = 2. The fallback
          // of 1 keeps the step positive.
          const float step = static_cast<float>(h - layer->drawnThumbHeight_) / static_cast<float>(total - visible);
          desc->StepY = step > 0 ? step : 1.0f;
        }
        x -= 30;
        y = -1000;
        w = 125;
        h = 2000;
      }
    }
  }
  // A slider is grabbed by its knob, not along its track. DrawTypes has just set knobX_ for this
  // button; without a context the full rectangle stays.
  if (g && type == 19) {
    x = layer->knobX_ - 15;
    w = 32;
  }

  // Top-scene filter: only the top scene's painter registers, or a modal window painting under
  // another modal window.
  vmf::SceneStack* stack = layer->Stack;
  const bool covered = stack && !stack->ActiveIsTop();
  if (covered) {
    auto a = stack->GetActiveScene().As<PopupWindow>();
    auto t = stack->GetTop().As<PopupWindow>();
    const bool bothModal = a && t && a->get_Id() == 4 && t->get_Id() == 4 && a->IsModal() && t->IsModal();
    if (!bothModal) return nullptr;
  }
  // Highlights and the mark are skipped too, since both come after this return.
  if (desc && desc->HasFlag(kFlagDisabled)) return nullptr;
  if (id < 0 && vmf::Config::LogEnabled) {
    auto dialog = rt::New<vmf::MessageDialog>(1, rt::String());
    dialog->SetPlainText(rt::String::FromUtf8("A button was registered with the negative id " + std::to_string(id) + "."));
    dialog->Show();
    if (auto core = vmf::AppCore::get_Instance()) core->ShutdownOnce();
    return nullptr;
  }

  int32_t tx = 0, ty = 0;
  if (g) {
    tx = g->GetTranslateX();
    ty = g->GetTranslateY();
  }
  const float txf = g ? g->GetTranslateXF() : 0.0f, tyf = g ? g->GetTranslateYF() : 0.0f;
  // The origin is moved to (0, 0) below, and this puts it back on every way out, exceptions
  // included. The float values are used because the integer ones may lose a fraction.
  rt::OnExit restore([&] {
    if (g) g->Translate(txf, tyf);
  });
  if (g) {
    x += tx;
    y += ty;
    // From here x and y are absolute. The origin must be zero while the highlights are drawn, or
    // the translation would be added twice; tx and ty are passed along for the descriptor's
    // rectangle, which is still relative.
    g->Translate(0, 0);
    if (desc) {
      layer->DrawHighlights(g, x, y, w, h, type, id, desc, tx, ty);
      // No marker is queued in frames where the set of touches has just changed; EndFrame sets
      // TouchesDirty.
      if (desc->HasFlag(kFlagMarkable) && IsMarked(type, id) && !layer->TouchesDirty)
        AddMarker(g, rt::Array<int32_t>{0, x, y, w, h});
    }
  }
  // Tested only after the drawing, so an inactive layer still shows its highlights and markers.
  if (!layer->IsActive()) return nullptr;

  // Four values in the descriptor's Rect replace the table's margins, in the order left, right,
  // top, bottom. With the table, a type 2 button at x 100 and width 50 reaches from 96 to 154.
  const bool ownMargins = desc && !desc->Rect.IsNull() && desc->Rect.Length() >= 4;
  const int32_t m0 = ownMargins ? desc->Rect[0] : TypeTable[type][0];
  const int32_t m1 = ownMargins ? desc->Rect[1] : TypeTable[type][1];
  const int32_t m2 = ownMargins ? desc->Rect[2] : TypeTable[type][2];
  const int32_t m3 = ownMargins ? desc->Rect[3] : TypeTable[type][3];
  int32_t left = x - m0, right = x + w + m1, top_ = y - m2, bottom = y + h + m3;

  switch (type) {
    case 8:
      if (covered) right = x + w;
      break;
    case 9:
      // Beside a type 8 button already registered this frame, this one gives up its left margin.
      // The pair therefore has to be added with type 8 first for this to apply.
      if (layer->FindRegion(8)) left = x;
      break;
    case 11:
      // WideRows holds what the last drawn scroll area asked for, so the scroll area must be drawn
      // before its rows to affect them in the same frame.
      if (layer->WideRows) right += 120;
      break;
    case 12:
    case 14:
    case 15:
      if (!layer->IsPressed(type, id)) {
        top_ -= 20;
        bottom += 20;
      } else {
        if (!desc) desc = vmf::TouchRegionSpec::Acquire();
        desc->Flags |= kFlagPriority3;
      }
      break;
    case 13:
      // A zone gives way to value buttons it would cover. With low word 1 it ends at the button's
      // top edge; with low word 0 it begins below the button's bottom edge.
      for (const auto& r : layer->get_Regions()) {
        if (r->Type != 2 && r->Type != 3) continue;
        if (r->X <= right && left <= r->X + r->Width && r->Y <= bottom && top_ <= r->Y + r->Height) {
          if ((id & 0xFFFF) == 1) bottom = r->Y;
          else if ((id & 0xFFFF) == 0) top_ = r->Y + r->Height;
        }
      }
      break;
    case 19:
      // A held slider takes the whole layer, so the drag goes on when the finger leaves the knob.
      if (layer->IsPressed(type, id)) {
        if (!desc) desc = vmf::TouchRegionSpec::Acquire();
        desc->Flags |= kFlagPriority3;
        left = top_ = 0;
        right = layer->GetLayoutWidth();
        bottom = layer->GetLayoutHeight();
      }
      break;
    default:
      break;
  }

  // The limits are the layer's pixels converted to drawing units: 480 px at scale 200 is 240
  // units. The added 0.01 stops a result such as 239.999 from being truncated to 239.
  if (TypeTable[type][5] == 1 && !(desc && desc->HasFlag(kFlagNoClamp))) {
    const float s = g ? g->GetScale() : layer->get_Scale();
    const int32_t W = static_cast<int32_t>(static_cast<float>(layer->get_Width()) * 100.0f / s + 0.01f);
    const int32_t H = static_cast<int32_t>(static_cast<float>(layer->get_Height()) * 100.0f / s + 0.01f);
    left = std::max(left, 0);
    top_ = std::max(top_, 0);
    right = std::min(right, W);
    bottom = std::min(bottom, H);
  }
  int32_t rw = right - left, rh = bottom - top_;
  // A context drawn at another scale needs its region converted to the layer's units, measured
  // from the drawing origin. At scale 50 on a layer of 100 with tx 100, a left edge of 140 becomes
  // 100 + 0.5 * 40 = 120, and the width is halved.
  if (g && g->GetScale() != layer->get_Scale()) {
    const float f = g->GetScale() / layer->get_Scale();
    left = tx + static_cast<int32_t>(f * static_cast<float>(left - tx));
    top_ = ty + static_cast<int32_t>(f * static_cast<float>(top_ - ty));
    rw = static_cast<int32_t>(f * static_cast<float>(rw));
    rh = static_cast<int32_t>(f * static_cast<float>(rh));
  }
  rt::Ref<vmf::TouchRegion> region = layer->AddRegion(type, left, top_, rw, rh, id, desc);
  if (!region) return nullptr;
  // The pair keeps the button's own corner, without the margins that went into the region.
  region->SetPair(x, y);
  layer->SplitOverlaps(region);
  return region;
}

// Shares out the overlap between the new region and those already present, changing both in place.
// Two type 2 buttons of equal height at x 0 and 54, each 50 wide, become regions 0 to 54 and 50 to
// 108; the overlap of 4 is halved and they meet at 52, the middle of the gap.
void TouchButtonLayer::SplitOverlaps(const rt::Ref<vmf::TouchRegion>& added) {
  vmf::TouchRegion& n = *added;
  const int32_t nMask = ExclusionOf(n);
  for (const auto& other : get_Regions()) {
    if (other.Get() == added.Get()) continue;
    vmf::TouchRegion& r = *other;
    const int32_t rMask = ExclusionOf(r);
    // It is enough that one side excludes the other's type. Types 2 and 3 each exclude only their
    // own kind, so a mixed pair is left overlapping unless ExtraBits says otherwise.
    if (!HasBit(rMask, n.Type) && !HasBit(nMask, r.Type)) continue;
    if (r.GetPriority() != n.GetPriority() || !Overlap(n, r)) continue;
    // The new region counts as the left (upper) one on a tie.
    vmf::TouchRegion& l = r.X < n.X ? r : n;
    vmf::TouchRegion& lr = &l == &n ? r : n;
    vmf::TouchRegion& u = r.Y < n.Y ? r : n;
    vmf::TouchRegion& ur = &u == &n ? r : n;
    const int32_t ox = l.X + l.Width - lr.X;
    const int32_t oy = u.Y + u.Height - ur.Y;
    // The cut goes along the axis with the smaller overlap. Two exceptions follow: regions with
    // the same left edge and width are cut one above the other, and regions with the same top edge
    // and height are cut side by side even when the sideways overlap is larger.
    bool horizontal = ox < oy;
    if (n.X == r.X) horizontal = ox < oy && n.Width != r.Width;
    if (n.Y == r.Y) horizontal = horizontal || n.Height == r.Height;
    if (horizontal) {
      // The two shares add up to the whole overlap, so an odd one leaves no gap: 5 takes 2 from
      // the left region and 3 from the right.
      const int32_t half = ox / 2;
      l.Width -= half;
      lr.X += ox - half;
      lr.Width -= ox - half;
    } else {
      const int32_t half = oy / 2;
      u.Height -= half;
      ur.Y += oy - half;
      ur.Height -= oy - half;
    }
  }
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::Add(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                int32_t y, int32_t w, int32_t h, int32_t id) {
  return AddButton(Instance(), g, type, x, y, w, h, id, nullptr);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddPlain(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                     int32_t y, int32_t w, int32_t h) {
  return AddButton(Instance(), g, type, x, y, w, h, 0, nullptr);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddLabeled(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                       int32_t y, int32_t w, int32_t h, int32_t id,
                                                       const rt::Ref<vmf::TouchRegionSpec>& desc) {
  return AddButton(Instance(), g, type, x, y, w, h, id, desc);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddFullScreen(int32_t type) { return AddFullScreenIdLabeled(type, 0, nullptr); }

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddFullScreenId(int32_t type, int32_t id) {
  return AddFullScreenIdLabeled(type, id, nullptr);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddFullScreenLabeled(int32_t type,
                                                                 const rt::Ref<vmf::TouchRegionSpec>& desc) {
  return AddFullScreenIdLabeled(type, 0, desc);
}

// Without a drawing context nothing is painted, and the rectangle is already in the layer's own
// units. The covered-scene and disabled filters in AddButton still apply.
rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddFullScreenIdLabeled(int32_t type, int32_t id,
                                                                   const rt::Ref<vmf::TouchRegionSpec>& desc) {
  auto layer = Instance();
  return AddButton(layer, nullptr, type, 0, 0, layer->GetLayoutWidth(), layer->GetLayoutHeight(), id, desc);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddImage(const rt::Ref<vmf::DrawContext>& g, int32_t type,
                                                     const rt::Ref<vmf::PixelImage>& image, int32_t x, int32_t y,
                                                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t id,
                                                     const rt::Ref<vmf::TouchRegionSpec>& desc) {
  if (!g) throw rt::ArgumentNullException("An image button needs a drawing context.");
  g->DrawRegion(image, sx, sy, sw, sh, static_cast<float>(x), static_cast<float>(y));
  const int32_t tx = g->GetTranslateX(), ty = g->GetTranslateY();
  auto region = AddButton(Instance(), g, type, x, y, sw, sh, id, desc);
  // For scroll bars and sliders AddButton has moved x or y to the thumb or knob, so the pair is
  // set again to the image's corner.
  if (region) region->SetPair(x + tx, y + ty);
  return region;
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddSprite(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                      int32_t y, const rt::Ref<vmf::SpriteSet>& spriteSet,
                                                      int32_t frame, int32_t id) {
  return AddSpriteLabeled(g, type, x, y, spriteSet, frame, id, nullptr);
}

rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddSpriteTyped(const rt::Ref<vmf::DrawContext>& g, int32_t type,
                                                           int32_t x, int32_t y,
                                                           const rt::Ref<vmf::SpriteSet>& spriteSet, int32_t frame) {
  return AddSpriteLabeled(g, type, x, y, spriteSet, frame, 0, nullptr);
}

// The sprite set only supplies the frame's rectangle; the sprite itself is not drawn here. Types 1
// and 18 get a background piece centred on that rectangle, and the button then takes the size of
// the background instead of the frame.
rt::Ref<vmf::TouchRegion> TouchButtonLayer::AddSpriteLabeled(const rt::Ref<vmf::DrawContext>& g, int32_t type,
                                                             int32_t x, int32_t y,
                                                             const rt::Ref<vmf::SpriteSet>& spriteSet, int32_t frame,
                                                             int32_t id, const rt::Ref<vmf::TouchRegionSpec>& desc) {
  auto layer = Instance();
  const auto& r = spriteSet->GetFrameRect(frame);
  int32_t hx = x + r[0], hy = y + r[1], hw = r[2], hh = r[3];
  int32_t px = x, py = y;
  if (g && (type == 1 || type == 18)) {
    // Frames 0 and 3 sit on the round background, the others on the wide one. The pressed pieces
    // are 2 and 3, two above their normal forms.
    const bool styleA = frame == 0 || frame == 3;
    const bool pressed = layer->IsDown(type, id);
    const int32_t piece = pressed ? (styleA ? 2 : 3) : (styleA ? 0 : 1);
    const auto m = GetPieceMetrics(piece);
    // Places the piece so that its centre falls on the frame's centre. A frame of 20 by 20 at (0,
    // 0) puts the round piece's anchor at 10; its metrics start at -15 and are 30 wide, so the
    // button covers -5 to 25.
    px = static_cast<int32_t>(static_cast<float>(r[0] + r[2] / 2) - (m[0] + m[2] * 0.5f)) + x;
    py = static_cast<int32_t>(static_cast<float>(r[1] + r[3] / 2) - (m[1] + m[3] * 0.5f)) + y;
    hx = static_cast<int32_t>(m[0] + static_cast<float>(px));
    hy = static_cast<int32_t>(m[1] + static_cast<float>(py));
    hw = static_cast<int32_t>(m[2]);
    hh = static_cast<int32_t>(m[3]);
    g->LogBounds("mark", static_cast<float>(hx), static_cast<float>(hy), static_cast<float>(hw),
                 static_cast<float>(hh), rt::String("button"));
    // Type 18 reaches 40 units wider and 20 taller than its picture, mostly to one side: 30 to the
    // left for the round style and 30 to the right for the wide one.
    if (type == 18) {
      hx -= styleA ? 30 : 10;
      hy -= 10;
      hw += 40;
      hh += 20;
    }
    DrawButtonImage(g, piece, static_cast<float>(px), static_cast<float>(py));
  }
  auto region = AddButton(layer, g, type, hx, hy, hw, hh, id, desc);
  if (region) {
    const int32_t tx = g ? g->GetTranslateX() : 0, ty = g ? g->GetTranslateY() : 0;
    region->SetTriple(px + tx, py + ty, frame);
  }
  return region;
}

// ---------------------------------------------------------------- frame hooks

void TouchButtonLayer::PreDraw(const rt::Ref<vmf::DrawContext>& g) {
  // The old regions go first, because the scenes register theirs again while they paint.
  ResetRegions(g);
  PaintScenes(g);
}

void TouchButtonLayer::PostDraw(const rt::Ref<vmf::DrawContext>& g) { PostPaint(g); }

bool TouchButtonLayer::WantsRegion(const rt::Ref<vmf::TouchRegion>& /*region*/) { return true; }

bool TouchButtonLayer::AcceptsScene(const rt::Ref<vmf::Scene>& /*scene*/) { return true; }

// Compares the touched keys before and after the base class closes the frame. AddButton reads the
// result during the next paint and leaves out the marker when something changed.
void TouchButtonLayer::EndFrame() {
  auto keys = [this](std::vector<int64_t>& k) {
    k.clear();
    for (const auto& c : OverContacts) k.push_back(c->Key);
    // A divider between the two lists. Without it, a key that moves from the end of the first list
    // to the start of the second would leave the sequence unchanged.
    k.push_back(-2);
    for (const auto& c : PressedContacts) k.push_back(c->Key);
  };
  keys(keysBefore_);
  TouchLayer::EndFrame();
  keys(keysAfter_);
  TouchesDirty = keysAfter_ != keysBefore_;
}

void TouchButtonLayer::PaintScenes(const rt::Ref<vmf::DrawContext>& g) {
  g->SetViewport(get_OffsetX(), get_OffsetY(), get_Width(), get_Height());
  g->SetScale(get_Scale());
  // The style object is kept between frames to avoid allocating one each time. A paint that starts
  // inside another one finds it in use and takes a new object, so the outer saved style is not
  // overwritten.
  const bool reuse = !paintSavedInUse_;
  if (reuse && !paintSaved_) paintSaved_ = rt::New<vmf::TextStyle>();
  rt::Ref<vmf::TextStyle> saved = g->GetStyle(reuse ? paintSaved_ : rt::New<vmf::TextStyle>());
  paintSavedInUse_ = true;
  g->SetStyle(Font);
  {
    // Runs at the end of this block, before the overlays below, and also when a scene throws. The
    // overlays therefore draw at scale 100 with the caller's style.
    rt::OnExit back([&] {
      g->SetStyle(saved);
      g->SetScale(100.0f);
      g->ResetClipToSize();
      if (reuse) paintSavedInUse_ = false;
    });
    if (Stack) Stack->DrawScenes(g);
  }
  if (!Stack || Stack->get_TaskState() || (HideOverlays && HideOverlays())) return;
  const float s = get_Scale();
  if (ShowTouches && ShowTouches()) {
    g->SetColorRgb(255, 0, 0);
    // The pointer is in layer units and the overlay in pixels: offset 20, scale 200 and pointer 50
    // give 20 + 100 = 120.
    const float py = static_cast<float>(get_OffsetY()) + s * static_cast<float>(PointerY) / 100.0f;
    const float px = static_cast<float>(get_OffsetX()) + s * static_cast<float>(PointerX) / 100.0f;
    g->DrawLine(static_cast<float>(get_OffsetX()), py, static_cast<float>(get_OffsetX() + get_Width()), py, 1);
    g->DrawLine(px, static_cast<float>(get_OffsetY()), px, static_cast<float>(get_OffsetY() + get_Height()), 1);
  }
  if (vmf::Config::DebugOverlay) {
    const float ox = static_cast<float>(get_OffsetX()), oy = static_cast<float>(get_OffsetY());
    auto box = [&](const rt::String& text, float x, float w) {
      g->SetColorRgb(0, 0, 0);
      g->SetBlend(1, 128, 128);
      g->FillRect(x, oy, w, 14);
      g->ResetBlend();
      g->SetColorRgb(255, 255, 255);
      g->DrawString(text, x + 1, oy + 1);
    };
    box(rt::String::FromUtf8(std::to_string(vmf::SceneStack::get_DrawCount())), ox, 14);
    const rt::String used = rt::String::FromUtf8(std::to_string(vmf::RuntimeInfo::UsedMemory()));
    box(used, ox + 15, static_cast<float>(g->StringWidth(used) + 2));
  }
}

int32_t TouchButtonLayer::GetFrameOffset() const { return FrameOffset ? FrameOffset(*this) : 0; }

// The region pass needs every scene's regions, so it runs after painting. Markers are thrown away
// even without a context, or they would pile up into the next frame.
void TouchButtonLayer::PostPaint(const rt::Ref<vmf::DrawContext>& g) {
  RegionPass();
  if (g) DrawMarkers(g);
  Markers.clear();
  FrameCounter = StepWrapped(FrameCounter);
  ClearForceActive();
}

void TouchButtonLayer::RegionPass() {
  // The pass adds regions (appended, so the first n stay in place; the list may move).
  const size_t n = get_Regions().size();
  auto region = [this](size_t i) -> const rt::Ref<vmf::TouchRegion>& { return get_Regions()[i]; };
  rt::Ref<vmf::TouchRegion> scroll, topRow, bottomRow, markable;
  for (size_t i = 0; i < n; ++i) {
    const auto& r = region(i);
    // A scroll area without its parameters (registered without drawing) counts as no list.
    if ((r->Type == 15 || r->Type == 12) && r->Spec && !r->Spec->Data.IsNull() && r->Spec->Data.Length() >= 2)
      scroll = r;
    // The lowest row value is the top row and the highest the bottom one, whatever order they were
    // registered in.
    if (r->Type == 11) {
      const int32_t row = ValueOf(r->Id);
      if (!topRow || row < ValueOf(topRow->Id)) topRow = r;
      if (!bottomRow || row > ValueOf(bottomRow->Id)) bottomRow = r;
    }
    if (r->HasFlag(kFlagMarkable)) markable = r;
  }
  std::vector<rt::Ref<vmf::TouchRegion>> topRows, bottomRows;
  if (topRow) {
    // A row can consist of several regions side by side, so all those sharing the top or bottom
    // edge are gathered. Both edges are read before any region is enlarged.
    const int32_t topY = topRow->Y, bottomEdge = bottomRow->Y + bottomRow->Height;
    for (size_t i = 0; i < n; ++i) {
      const auto& r = region(i);
      if (r->Type != 11) continue;
      if (r->Y == topY) topRows.push_back(r);
      if (r->Y + r->Height == bottomEdge) bottomRows.push_back(r);
    }
    // The list reaches 10 units past its first and last rows. A single row is in both groups and
    // grows both ways: from 100 to 120 it becomes 90 to 130.
    for (const auto& r : topRows) {
      r->Y -= 10;
      r->Height += 10;
    }
    for (const auto& r : bottomRows) r->Height += 10;
  }
  int32_t left = 0, right = 0;
  bool any = false;
  for (const auto* list : {&topRows, &bottomRows})
    for (const auto& r : *list) {
      left = any ? std::min(left, r->X) : r->X;
      right = any ? std::max(right, r->X + r->Width) : r->X + r->Width;
      any = true;
    }
  if (scroll && topRow) {
    rt::Array<int32_t> p(scroll->Spec->Data.Length());
    for (int32_t i = 0; i < p.Length(); ++i) p[i] = scroll->Spec->Data[i];
    auto d = vmf::TouchRegionSpec::CreateFor(p);
    auto pressedIn = [this](const std::vector<rt::Ref<vmf::TouchRegion>>& rows) {
      for (const auto& r : rows)
        if (IsDown(11, r->Id)) return true;
      return false;
    };
    // The zones above and below the list exist only while an edge row or the zone itself is down,
    // so that holding a finger there can keep moving the cursor. They start where the enlarged
    // rows end, and the low bit of the id tells OnZoneEvent which one is meant.
    if (pressedIn(topRows) || IsDown(13, scroll->Id))
      AddRegion(13, left, 0, right - left, topRow->Y, scroll->Id, d);
    if (pressedIn(bottomRows) || IsDown(13, scroll->Id | 1))
      AddRegion(13, left, bottomRow->Y + bottomRow->Height, right - left, 240, scroll->Id | 1, d);
  }
  // The whole list is visible, for example 5 entries with room for 8. The scroll area then moves
  // 20 units aside at low priority, and the rows take over that width.
  if (scroll && scroll->Spec->Data[0] <= scroll->Spec->Data[1]) {
    scroll->Spec->Flags |= kFlagPriorityLow;
    scroll->X += 20;
    for (size_t i = 0; i < n; ++i)
      if (region(i)->Type == 11) region(i)->Width += 20;
  }
  // Covers the whole layer so that touches outside the marked button can clear the mark.
  // Pass-through is set because it lies over all the other buttons.
  if (markable) AddRegion(16, 0, 0, GetLayoutWidth(), GetLayoutHeight(), 0, vmf::TouchRegionSpec::Create(kFlagPassThrough));
}

// ---------------------------------------------------------------- dispatch

rt::Ref<vmf::Scene> TouchButtonLayer::GetTopScene() const { return Stack ? Stack->GetTop() : nullptr; }

void TouchButtonLayer::OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& e) { OnEvent(e); }

// The first entry of AltValues, if present, replaces the key the button would otherwise send.
int32_t TouchButtonLayer::GetKeyMask(const rt::Ref<vmf::TouchRegion>& region, int32_t defaultMask) {
  if (region && region->Spec && !region->Spec->AltValues.IsNull() && region->Spec->AltValues.Length() > 0)
    return region->Spec->AltValues[0];
  return defaultMask;
}

// Writes the value to the setting named by the group's high word; a group with nothing there
// writes none. Each extra entry in the descriptor's Values is a packed id of its own: 0x30007 sets
// 0x30000 to 7. Throws when there is no scene.
void TouchButtonLayer::SendKey(const rt::Ref<vmf::Scene>& scene, int32_t group, int32_t value,
                               const rt::Ref<vmf::TouchRegion>& region) {
  if (!scene) throw rt::NullReferenceException("No scene takes the button's value.");
  if (static_cast<uint32_t>(group) > 0xFFFFu)
    scene->SetSetting(static_cast<int32_t>(static_cast<uint32_t>(group) & 0xFFFF0000u), value);
  if (region && region->Spec && !region->Spec->Values.IsNull()) {
    const rt::Array<int32_t> extra = region->Spec->Values;
    for (int32_t i = 0; i < extra.Length(); ++i)
      scene->SetSetting(static_cast<int32_t>(static_cast<uint32_t>(extra[i]) & 0xFFFF0000u), ValueOf(extra[i]));
  }
}

void TouchButtonLayer::SendKeyToTop(int32_t id, const rt::Ref<vmf::TouchRegion>& region) {
  SendKeyTo(GetTopScene(), id, region);
}

void TouchButtonLayer::SendKeyTo(const rt::Ref<vmf::Scene>& scene, int32_t id, const rt::Ref<vmf::TouchRegion>& region) {
  SendKey(scene, static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u), ValueOf(id), region);
}

void TouchButtonLayer::SendGroupToTop(int32_t group, int32_t value, const rt::Ref<vmf::TouchRegion>& region) {
  SendKey(GetTopScene(), group, value, region);
}

// Reads the setting that the id would write, so only the high word counts: 0x30007 asks for
// 0x30000.
int32_t TouchButtonLayer::GetSceneValue(const rt::Ref<vmf::Scene>& scene, int32_t id) {
  if (!scene) throw rt::NullReferenceException("No scene answers the button's value.");
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u);
  if (auto base = scene.As<GameScreenBase>()) return base->GetSetting(group, 0);
  return scene->GetSetting(group);
}

int32_t TouchButtonLayer::GetTopValue(int32_t id) const { return GetSceneValue(GetTopScene(), id); }

void TouchButtonLayer::OnEvent(const rt::Ref<vmf::TouchRegionEvent>& e) {
  if (!e || !e->Region) return;
  rt::Ref<vmf::Scene> top = GetTopScene();
  // A game screen sees the event first and can stop it by returning false.
  if (auto base = top.As<GameScreenBase>())
    if (!base->OnTouchEvent(e)) return;
  const rt::Ref<vmf::TouchRegion>& r = e->Region;
  const int32_t kind = e->Type;
  int32_t id = r->Id;
  // The layer does not keep the device alive; if it is gone, the current instance takes its place.
  rt::Ref<vmf::DeviceScreen> device = Device.Lock();
  if (!device) device = vmf::DeviceScreen::get_Instance();
  vmf::DeviceScreen* dev = device.Get();
  auto tap = [&](int32_t mask) { dev->TapKey(mask); };
  auto value = [&] { SendKeyToTop(id, r); };
  // A key button registered without an id therefore acts as key 20, with mask 1 << 20.
  if (IsKeyType(r->Type) && id == 0) id = 20;
  // An id without a group is a key number, otherwise it is a value for the scene. Ids outside 0 to
  // 31 give an empty mask, since such a shift would be undefined.
  const bool keyGroup = GroupOf(id) == 0;
  const int32_t keyBit = (id >= 0 && id < 32) ? (1 << id) : 0;
  switch (r->Type) {
    case 0:
      if (kind == 2) SendKey(top, 0x30000, r->Id, r);
      if (kind == 1) tap(GetKeyMask(r, kKeySelect));
      break;
    case 1:
    case 18:
      if (kind == 0) {
        // The mask pressed here has to match the one released on kinds 6 and 10, so both are
        // worked out in the same way.
        dev->PressKey(GetKeyMask(r, 1 << (id & 31)), true);
        const int32_t piece = r->AnchorExtra == 3 ? 2 : 3;
        auto item = SpawnEffect(std::static_pointer_cast<TouchButtonLayer>(shared_from_this()), 0,
                                static_cast<float>(r->AnchorX), static_cast<float>(r->AnchorY), piece, r);
        if (item) item->VelocityX = id == 16 ? -10.0f : 10.0f;
      } else if (kind == 6 || kind == 10) {
        dev->ReleaseKey(GetKeyMask(r, 1 << (id & 31)));
      }
      break;
    case 2:
    case 9:
      // The value goes out before the select key, so the scene already has the new choice when the
      // key arrives. Kind 2 sends the value alone.
      if (kind == 1 || kind == 2) value();
      if (kind == 1) tap(GetKeyMask(r, kKeySelect));
      break;
    case 3:
    case 10:
    case 11:
      if (kind == 1 || kind == 2) value();
      if (kind == 1) {
        // A markable button needs two goes: the first only marks it, and the next one on the same
        // button taps select. The value is sent both times.
        if (r->HasFlag(kFlagMarkable) && MarkedKey != r->get_Key()) {
          MarkedKey = r->get_Key();
        } else {
          tap(GetKeyMask(r, kKeySelect));
        }
      }
      break;
    case 4:
    case 20:
    case 21:
      if (kind == 5) {
        if (keyGroup) tap(GetKeyMask(r, keyBit));
        else value();
      }
      break;
    case 5:
      if (kind == 0) {
        if (keyGroup) dev->PressKey(GetKeyMask(r, keyBit), false);
        else value();
      } else if ((kind == 6 || kind == 10) && keyGroup) {
        dev->ReleaseKey(GetKeyMask(r, keyBit));
      }
      break;
    case 6:
    case 7:
      if ((r->Type == 6 && kind == 0) || (r->Type == 7 && kind == 1)) {
        if (keyGroup) dev->PressKey(GetKeyMask(r, keyBit), true);
        else value();
      }
      break;
    case 8:
      if (kind == 1 || kind == 2) {
        // Alone, this works like an ordinary value button. Beside a type 9 button it acts only
        // when the scene holds another value, and then taps the left key before sending its own.
        if (!FindRegion(9)) {
          value();
          if (kind == 1) tap(kKeySelect);
        } else if (GetTopValue(id) != ValueOf(id)) {
          tap(kKeyLeft);
          value();
        }
      }
      break;
    case 12:
    case 14:
    case 15:
      OnScrollEvent(e);
      break;
    case 13:
      OnZoneEvent(e);
      break;
    case 16:
      OnCatcherEvent(e);
      break;
    case 19:
      // The event's DX is the new value itself; SendKey drops the low word of the slider's id.
      if (kind == 9) SendKey(top, r->Id, e->DX, r);
      break;
    case 22:
      if (kind == 13) value();
      break;
    case 23:
    case 24:
      if (keyGroup) {
        if (kind == 13) dev->PressKey(keyBit, true);
        else if (kind == 6 || kind == 10) dev->ReleaseKey(keyBit);
      } else if (kind == 13) {
        value();
      }
      break;
    case 25:
      if (kind == 2) value();
      break;
    default:
      break;
  }
}

// Kind 9 carries the new position and kind 8 a distance from the old one. With 50 entries, 10
// visible and the list at 38, a distance of 5 gives 43, which is held at 40, the last full page.
// An unchanged position writes nothing.
void TouchButtonLayer::OnScrollEvent(const rt::Ref<vmf::TouchRegionEvent>& e) {
  const auto& r = e->Region;
  if (e->Type != 8 && e->Type != 9) return;
  if (!r->Spec || r->Spec->Data.IsNull()) throw rt::NullReferenceException("A scroll area has no parameters.");
  const rt::Array<int32_t> p = r->Spec->Data;
  const int32_t total = p[0], visible = p[1];
  const int32_t old = GetTopValue(r->Id);
  int64_t target = e->Type == 9 ? e->DY : static_cast<int64_t>(e->DY) + old;
  // This value is dropped instead of being held at the end of the list.
  if (target == 0x7FFFFFFF) return;
  const int64_t hi = std::max<int64_t>(0, static_cast<int64_t>(total) - visible);
  const int32_t now = static_cast<int32_t>(std::clamp<int64_t>(target, 0, hi));
  if (now == old) return;
  rt::Ref<vmf::Scene> top = GetTopScene();
  SendKey(top, r->Id, now, r);
  // The third parameter names a setting that moves along with the list, such as the cursor. It
  // shifts by the same distance and stays within the entries; for type 14 it shifts twice as far
  // and is only kept from going below 0.
  if (p.Length() > 2) {
    const int32_t linked = p[2];
    const int32_t delta = now - old;
    const int32_t c = GetTopValue(linked);
    int32_t v;
    if (r->Type == 14) v = std::max(0, c + 2 * delta);
    else v = std::clamp(c + delta, 0, std::max(0, total - 1));
    SendKey(top, linked, v, r);
  }
}

// Each kind 13 event moves the linked cursor one entry up or down, then scrolls just far enough to
// show it. With 20 entries, 5 visible, position 3 and cursor 7, the lower zone moves the cursor to
// 8 and the position to 8 - 5 + 1 = 4.
void TouchButtonLayer::OnZoneEvent(const rt::Ref<vmf::TouchRegionEvent>& e) {
  const auto& r = e->Region;
  if (!r->Spec || r->Spec->Data.IsNull() || r->Spec->Data.Length() < 3) return;
  const rt::Array<int32_t> p = r->Spec->Data;
  const int32_t total = p[0], visible = p[1], linked = p[2];
  // A linked setting of -1 means the list has no cursor to move.
  if (linked == -1 || e->Type != 13) return;
  rt::Ref<vmf::Scene> top = GetTopScene();
  int32_t c = GetTopValue(linked);
  const bool bottom = (r->Id & 0xFFFF) == 1;
  if (bottom && c < total - 1) ++c;
  else if (!bottom && (r->Id & 0xFFFF) == 0 && c > 0) --c;
  SendKey(top, linked, c, r);
  // The scroll position follows the cursor; each change is written.
  int32_t pos = GetTopValue(r->Id);
  // Keeps the local position equal to what the scene was last sent, because the checks below
  // depend on it.
  auto move = [&](int32_t to) {
    pos = to;
    SendKey(top, r->Id, pos, r);
  };
  if (c >= pos + visible) move(c - visible + 1);
  if (c < pos) move(c);
  while (pos >= 1 && pos + visible > total) move(pos - 1);
}

// Clears the mark when a touch goes anywhere but the marked button. For kinds 0 and 1 a touch on a
// scroll area also keeps it; for kind 7 only the marked button does. Kind 0 also restarts the
// marker's pulse.
void TouchButtonLayer::OnCatcherEvent(const rt::Ref<vmf::TouchRegionEvent>& e) {
  auto onScroll = [this](int32_t kind) {
    return FindEvent(12, kind) || FindEvent(14, kind) || FindEvent(15, kind);
  };
  switch (e->Type) {
    case 0:
      PulseCounter = 0;
      if (!onScroll(0) && !FindEventOfType(MarkedKey, 0)) ResetMark();
      break;
    case 1:
      if (MarkedKey != -1 && !onScroll(1) && !FindEventOfType(MarkedKey, 1)) ResetMark();
      break;
    case 7:
      if (MarkedKey != -1 && !FindEventOfType(MarkedKey, 7)) ResetMark();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- drawing

void TouchButtonLayer::LoadImages(const rt::Ref<vmf::ResourceArchive>& archive) {
  // The slots start out empty, and one try covers the whole loop, so an image that fails to load
  // also leaves the later ones empty. DrawImageIndexed and SpawnEffect both check for an empty
  // slot.
  Images = rt::Array<rt::Ref<vmf::PixelImage>>(static_cast<int32_t>(ImageNames.size()));
  try {
    for (size_t i = 0; i < ImageNames.size(); ++i) {
      const rt::String name = rt::String::FromUtf8(ImageNames[i]);
      if (archive->GetSize(name) != -1)
        Images[static_cast<int32_t>(i)] = vmf::PixelImage::Load(archive->ReadAllBytes(name), -1, -1);
    }
  } catch (const std::exception&) {
    // The layer draws without the images it could not read.
  }
}

// Draws nothing when the piece's image is missing. Source coordinates follow the real image width
// and are rounded, so at twice the nominal width piece 4 is read from (0, 96) at 40 by 56. The
// anchor offset is 0.75 unit per nominal pixel at any image width.
void TouchButtonLayer::DrawImageIndexed(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y, float w,
                                        float h) {
  const Piece& p = Pieces[piece];
  if (Images.IsNull() || p[0] >= Images.Length() || !Images[p[0]]) return;
  const rt::Ref<vmf::PixelImage>& image = Images[p[0]];
  const float t = static_cast<float>(image->GetWidth()) / static_cast<float>(NominalWidths[static_cast<size_t>(p[0])]);
  g->DrawRegionScaled(image, static_cast<int32_t>(t * static_cast<float>(p[3]) + 0.5f),
                      static_cast<int32_t>(t * static_cast<float>(p[4]) + 0.5f),
                      static_cast<int32_t>(t * static_cast<float>(p[5]) + 0.5f),
                      static_cast<int32_t>(t * static_cast<float>(p[6]) + 0.5f),
                      x + static_cast<float>(p[1]) * 0.75f, y + static_cast<float>(p[2]) * 0.75f, w, h);
}

void TouchButtonLayer::DrawButtonImage(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y) {
  const Piece& p = Pieces[piece];
  DrawImageIndexed(g, piece, x, y, static_cast<float>(p[5]) * 0.75f, static_cast<float>(p[6]) * 0.75f);
}

// The result lives in one shared array that the next call overwrites, so a caller who needs it
// longer must copy it.
const std::array<float, 4>& TouchButtonLayer::GetPieceMetrics(int32_t piece) {
  const Piece& p = Pieces[piece];
  PieceMetricsArray = {static_cast<float>(p[1]) * 0.75f, static_cast<float>(p[2]) * 0.75f,
                       static_cast<float>(p[5]) * 0.75f, static_cast<float>(p[6]) * 0.75f};
  return PieceMetricsArray;
}

void TouchButtonLayer::DrawTypes(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y, int32_t w,
                                 int32_t h, int32_t id, const rt::Ref<vmf::TouchRegionSpec>& desc) {
  // Cleared first, or AddButton could take the thumb of a scroll bar drawn earlier for this one's.
  drawnThumb_ = false;
  const bool pressed = IsDown(type, id);
  const float fx = static_cast<float>(x);
  switch (type) {
    case 19: {
      const int32_t v = GetTopValue(id);
      const int32_t cy = y + (h - 4) / 2;
      g->SetColorRgb(30, 30, 30);
      g->FillRect(fx + 1, static_cast<float>(cy), static_cast<float>(w - 2), 4);
      g->FillRect(fx, static_cast<float>(cy + 1), static_cast<float>(w), 2);
      if (!desc) throw rt::NullReferenceException("A slider has no descriptor.");
      const int32_t n = desc->Grid[4] - 1;
      // Grid entry 4 counts the slider's positions, so there is one interval fewer. With 11
      // positions and width 102, a step is 100 / 10 = 10 and value 3 puts the knob at x + 30. A
      // single position gives step 0 instead of a division by zero.
      const int32_t step = n == 0 ? 0 : (w - 2) / n;
      knobX_ = x + v * step;
      DrawButtonImage(g, 11, static_cast<float>(knobX_), static_cast<float>(cy + 2));
      break;
    }
    case 20:
      // The left end piece starts 20 nominal pixels before its anchor, which is 15 units, so its
      // edge falls exactly on x.
      DrawButtonImage(g, pressed ? 7 : 5, fx + 15, static_cast<float>(y + h / 2));
      break;
    case 21:
      DrawButtonImage(g, pressed ? 6 : 4, static_cast<float>(x + w - 15), static_cast<float>(y + h / 2));
      break;
    case 23:
      DrawButtonImage(g, pressed ? 3 : 1, static_cast<float>(x + w / 2 + 1), static_cast<float>(y + h / 2));
      break;
    case 24:
      DrawButtonImage(g, pressed ? 2 : 0, static_cast<float>(x + w / 2), static_cast<float>(y + h / 2));
      break;
    case 12:
    case 14:
    case 15: {
      if (!desc || desc->Data.IsNull()) throw rt::NullReferenceException("A scroll area has no parameters.");
      const int32_t total = desc->Data[0], visible = desc->Data[1];
      WideRows = desc->HasFlag(kFlagWideRows) ? 1 : 0;
      const bool dragged = IsPressed(type, id) && total > visible;
      // Dragging moves the rows under the mark, so the mark is dropped. This and WideRows also
      // apply to type 15, which draws no bar.
      if (dragged) ResetMark();
      if (type == 15) break;
      const int32_t v = GetTopValue(id);
      auto self = std::static_pointer_cast<TouchButtonLayer>(shared_from_this());
      if (const int32_t* thumb = DrawScrollBar(self, g, x, y, w, h, v, total - 1, visible, dragged, type == 14)) {
        drawnThumb_ = true;
        drawnThumbTop_ = thumb[0];
        drawnThumbHeight_ = thumb[1];
      }
      break;
    }
    default:
      break;
  }
}

// Draws the track and thumb and returns the thumb's top and height, or null when less than one
// unit of it would show. The pointer leads into the layer's ThumbRect, which the next bar
// overwrites.
const int32_t* TouchButtonLayer::DrawScrollBar(const rt::Ref<TouchButtonLayer>& layer,
                                               const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w,
                                               int32_t h, int32_t value, int32_t max, int32_t visible, bool dragged,
                                               bool light) {
  auto line = [&](int32_t lx, int32_t ly, int32_t lw, int32_t lh) {
    g->FillRect(static_cast<float>(lx), static_cast<float>(ly), static_cast<float>(lw), static_cast<float>(lh));
  };
  if (light) {
    g->SetColorRgb(168, 95, 80);
    line(x, y - 1, w + 2, h + 2);
    g->SetColorRgb(202, 150, 66);
  } else {
    x -= 1;
    w += 2;
    g->SetColorRgb(72, 33, 35);
  }
  line(x + w / 2, y, 1, h - 2);
  line(x, y, w, 1);
  line(x, y + h - 3, w, 1);
  // At least the visible count and at least 1, so the division is defined and a short list gets a
  // thumb that fills the track: 3 entries with 5 visible give n = 5 and the full height.
  const int32_t n = std::max({max, visible - 1, 0}) + 1;
  const int32_t thumbTop = y + static_cast<int32_t>(static_cast<int64_t>(value) * h / n);
  int32_t thumbHeight = static_cast<int32_t>(static_cast<int64_t>(visible) * h / n);
  // Near the end the thumb is cut at the track's bottom. With height 100, 50 entries, 10 visible
  // and value 45, it starts at 90 and keeps 10 of its 20 units.
  if (thumbTop + thumbHeight > y + h) thumbHeight = y + h - thumbTop;
  if (thumbHeight < 1) return nullptr;
  int32_t fill, corner;
  if (dragged) {
    fill = corner = vmf::DrawContext::PackRgb(240, 130, 0);
  } else if (light) {
    fill = vmf::DrawContext::PackRgb(243, 210, 114);
    corner = vmf::DrawContext::PackRgb(202, 150, 66);
  } else {
    fill = corner = vmf::DrawContext::PackRgb(72, 33, 35);
  }
  g->SetColor(fill);
  line(x, thumbTop, w, thumbHeight);
  // The corner colour differs from the fill only on a light bar at rest, where it makes the thumb
  // look rounded.
  g->SetColor(corner);
  line(x, thumbTop, 1, 1);
  line(x + w - 1, thumbTop, 1, 1);
  line(x, thumbTop + thumbHeight - 1, 1, 1);
  line(x + w - 1, thumbTop + thumbHeight - 1, 1, 1);
  layer->ThumbRect[0] = thumbTop;
  layer->ThumbRect[1] = thumbHeight;
  return layer->ThumbRect;
}

void TouchButtonLayer::DrawHighlights(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                                      int32_t type, int32_t id, const rt::Ref<vmf::TouchRegionSpec>& desc, int32_t tx,
                                      int32_t ty) {
  const int32_t color = g->GetColor();
  rt::OnExit back([&] { g->SetColor(color); });
  float rx = static_cast<float>(x), ry = static_cast<float>(y), rw = static_cast<float>(w), rh = static_cast<float>(h);
  // The target is relative to the drawing origin, read before AddButton moved it to (0, 0).
  if (!desc->Data.IsNull() && desc->Data.Length() >= 4 && !IsScrollType(type) && type != 13) {
    // Scroll types and type 13 are left out because their Data holds list parameters, not a
    // rectangle.
    rx = static_cast<float>(desc->Data[0] + tx);
    ry = static_cast<float>(desc->Data[1] + ty);
    rw = static_cast<float>(desc->Data[2]);
    rh = static_cast<float>(desc->Data[3]);
  }
  if (desc->HasFlag(kFlagPulse)) {
    // The choice the scene already holds does not pulse. Id 0 counts as no choice, so it pulses
    // whatever the scene holds.
    const bool current = id != 0 && GetTopValue(id) == (id & 0xFFFF);
    if (!current) {
      g->SetColorRgb(kOrangeR, kOrangeG, kOrangeB);
      // Half a sine wave over 45 frames, from 0 to 176 degrees, so the glow swells and fades
      // without a jump. Frame 15 is 60 degrees and gives an alpha of 83; the peak is just under
      // 96.
      const double deg = static_cast<double>((FrameCounter % 45) * 4);
      const int32_t a = static_cast<int32_t>(std::sin(deg * 3.14159265358979323846 / 180.0) * 96.0);
      g->SetBlend(1, a, 255 - a);
      g->FillRect(rx, ry, rw, rh);
      g->ResetBlend();
    }
  }
  if (desc->HasFlag(kFlagBlink)) {
    g->SetColorRgb(kOrangeR, kOrangeG, kOrangeB);
    // The outline switches every 12 frames between the button's edge and one unit inside it.
    const int32_t o = (FrameCounter / 12) % 2;
    g->DrawRect(static_cast<float>(x + o), static_cast<float>(y + o), static_cast<float>(w - 2 * o),
                static_cast<float>(h - 2 * o));
  }
  if (desc->HasFlag(kFlagPressOverlay) && IsDown(type, id)) {
    g->SetColorRgb(255, 255, 255);
    g->PushBlend(1, 64, 255);
    g->FillRect(rx, ry, rw, rh);
    g->PopBlend();
  }
}

void TouchButtonLayer::DrawMarkers(const rt::Ref<vmf::DrawContext>& g) {
  if (Markers.empty() && g->Unobserved()) {
    // Nothing to show and no call log: only what the closing restore leaves, the transform
    // rebuilt from the unchanged scale and translation.
    g->SetScale(g->GetScale());
    return;
  }
  const float savedScale = g->GetScale();
  const float savedX = g->GetTranslateXF(), savedY = g->GetTranslateYF();
  rt::OnExit back([&] {
    g->SetScale(savedScale);
    g->Translate(savedX, savedY);
  });
  auto core = vmf::AppCore::get_Instance();
  const float s = core ? core->GetScalePercent(false) : get_Scale();
  // Turns the layer's pixel offset into whole units at the current scale: 30 px at 200 is 15
  // units.
  g->Translate(Trunc(static_cast<float>(get_OffsetX()) * 100.0f / s + 0.01f),
               Trunc(static_cast<float>(get_OffsetY()) * 100.0f / s + 0.01f));
  static constexpr int32_t kAlpha[6] = {255, 224, 192, 160, 128, 96};
  for (const auto& m : Markers) {
    g->SetScale(static_cast<float>(m[5]) / 100.0f);
    int32_t x = m[1], y = m[2], w = m[3], h = m[4];
    int32_t divisor = 2;
    // Large buttons get the frame drawn slightly inside their edges and a slower pulse, three
    // counts per phase instead of two.
    if (w >= 31 && h >= 31) {
      x += 4;
      y += 3;
      w -= 8;
      h -= 6;
      divisor = 3;
    }
    // Six phases: the alpha falls from 255 to 96 and then starts again. The counter steps once for
    // each marker drawn, not once per frame.
    const int32_t phase = (PulseCounter / divisor) % 6;
    const int32_t alpha = kAlpha[phase];
    g->SetBlend(1, alpha, 255 - alpha);
    // Three pieces in a row: two ends 5 units wide and a stretched middle. Each grow unit moves
    // the ends one unit outward and widens the middle by two, so the pieces still meet.
    auto frame = [&](int32_t grow) {
      const float fy = static_cast<float>(y - 3 - grow), fh = static_cast<float>(h + 6 + 2 * grow);
      DrawImageIndexed(g, 8, static_cast<float>(x - 3 - grow), fy, 5, fh);
      DrawImageIndexed(g, 9, static_cast<float>(x + 2 - grow), fy, static_cast<float>(w - 4 + 2 * grow), fh);
      DrawImageIndexed(g, 10, static_cast<float>(x + w - 2 + grow), fy, 5, fh);
    };
    frame(0);
    // After phase 0 a second frame is drawn, spreading outward by the phase number while both
    // fade.
    if (phase > 0) frame(phase);
    g->SetBlend(0, 255, 0);
    PulseCounter = StepWrapped(PulseCounter);
  }
}

// Piece -1 spawns an effect without picture data. Otherwise Rect holds the drawn size in entries 0
// and 1 and the source area in 2 to 5, scaled to the real image width. With the image missing the
// item still spawns, but its data has no image set.
rt::Ref<PoolItem> TouchButtonLayer::SpawnEffect(const rt::Ref<TouchButtonLayer>& layer, int32_t type, float x, float y,
                                                int32_t piece, const rt::Ref<vmf::TouchRegion>& keySource) {
  rt::Ref<ItemPool> pool = layer && layer->Pool ? layer->Pool : ItemPool::Instance();
  if (piece == -1) return pool->Spawn(layer, type, keySource, nullptr, x, y);
  const Piece& p = Pieces[piece];
  auto data = rt::New<PieceData>();
  float t = 1.0f;
  if (!Images.IsNull() && p[0] < Images.Length() && Images[p[0]]) {
    data->Image = Images[p[0]];
    t = static_cast<float>(data->Image->GetWidth()) / static_cast<float>(NominalWidths[static_cast<size_t>(p[0])]);
  }
  data->Rect[0] = static_cast<float>(p[5]) * 0.75f;
  data->Rect[1] = static_cast<float>(p[6]) * 0.75f;
  data->Rect[2] = t * static_cast<float>(p[3]);
  data->Rect[3] = t * static_cast<float>(p[4]);
  data->Rect[4] = t * static_cast<float>(p[5]);
  data->Rect[5] = t * static_cast<float>(p[6]);
  return pool->Spawn(layer, type, keySource, data, x + static_cast<float>(p[1]) * 0.75f,
                     y + static_cast<float>(p[2]) * 0.75f);
}

}  // namespace game
