// The frame panel's data, images and painting; its buttons are in frame_buttons.cpp.
#include "game/app/frame_panel.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/system_info.h"
#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/string_ops.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/app/screen_layout.h"
#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/scope_exit.h"

namespace game {

// Image 0 (320 x 320 units): the full panel in its top 320 x 160, the plates, pad, clock and
// battery pieces below it. Image 1: the strip and the compact panel. Image 2: the side plates.
const rt::Array<FramePanel::Piece> FramePanel::Pieces{
    {0, 0, 0, 0, 0, 320, 160},      // 0 the full panel
    {0, 0, 0, 0, 160, 72, 34},      // 1 soft-key plate
    {1, 0, 0, 0, 0, 320, 12},       // 2 the strip above the game area
    {1, 0, 0, 0, 12, 320, 90},      // 3 the compact panel
    {0, 0, 0, 72, 160, 72, 34},     // 4 soft-key plate pressed
    {0, 0, 0, 0, 204, 96, 27},      // 5 pad up pressed
    {0, 0, 0, 0, 231, 92, 40},      // 6 pad down pressed
    {0, 0, 0, 216, 160, 40, 20},    // 7 small key
    {0, 0, 0, 256, 160, 40, 20},    // 8 small key pressed
    {0, 0, 0, 96, 204, 40, 80},     // 9 pad left pressed
    {0, 0, 0, 136, 204, 40, 84},    // 10 pad right pressed
    {0, 0, 0, 176, 204, 62, 52},    // 11 select pressed
    {0, 0, 0, 216, 180, 40, 24},    // 12 mode switch
    {0, 0, 0, 256, 180, 40, 24},    // 13 mode switch pressed
    {0, 0, 0, 144, 160, 72, 34},    // 14 soft-key plate idle
    {0, 0, 0, 282, 218, 10, 20},    // 15 button 5's mark, off
    {0, 0, 0, 292, 218, 10, 20},    // 16 button 5's mark, lit
    {0, 0, 0, 192, 288, 60, 12},    // 17 caption, primary language
    {0, 0, 0, 252, 288, 60, 12},    // 18 caption, other languages
    {0, 0, 0, 302, 218, 9, 16},     // 19 icon: to the full panel
    {0, 0, 0, 311, 218, 9, 16},     // 20 icon: to the compact panel
    {2, 0, 0, 0, 0, 82, 46},        // 21 left side plate
    {2, 0, 0, 82, 0, 85, 46},       // 22 right side plate
    {0, 0, 0, 246, 218, 10, 9},     // 23 AM
    {0, 0, 0, 256, 218, 10, 9},     // 24 PM
    {0, 0, 0, 240, 204, 8, 14},     // 25-34 digits 0 to 9
    {0, 0, 0, 248, 204, 8, 14},
    {0, 0, 0, 256, 204, 8, 14},
    {0, 0, 0, 264, 204, 8, 14},
    {0, 0, 0, 272, 204, 8, 14},
    {0, 0, 0, 280, 204, 8, 14},
    {0, 0, 0, 288, 204, 8, 14},
    {0, 0, 0, 296, 204, 8, 14},
    {0, 0, 0, 304, 204, 8, 14},
    {0, 0, 0, 312, 204, 8, 14},
    {0, 0, 0, 240, 218, 5, 14},     // 35 colon
    {0, 0, 0, 0, 288, 24, 14},      // 36-49 battery levels, empty to full
    {0, 0, 0, 24, 288, 24, 14},
    {0, 0, 0, 48, 288, 24, 14},
    {0, 0, 0, 72, 288, 24, 14},
    {0, 0, 0, 96, 288, 24, 14},
    {0, 0, 0, 120, 288, 24, 14},
    {0, 0, 0, 144, 288, 24, 14},
    {0, 0, 0, 0, 302, 24, 14},
    {0, 0, 0, 24, 302, 24, 14},
    {0, 0, 0, 48, 302, 24, 14},
    {0, 0, 0, 72, 302, 24, 14},
    {0, 0, 0, 96, 302, 24, 14},
    {0, 0, 0, 120, 302, 24, 14},
    {0, 0, 0, 144, 302, 24, 14},
    {0, 0, 0, 168, 288, 24, 14},    // 50 charging
};

// Each row holds the units added to the touch region on the left, right, top and bottom, then the
// resting, pressed and idle pieces, with -1 for no idle piece. A row's position is the button id
// that Paint and OnButton use. The table is not const because the constructor changes rows 8 and
// 9.
rt::Array<FramePanel::Button> FramePanel::Buttons{
    {4, 4, 4, 4, 1, 4, 14},    // 0 left soft key
    {4, 4, 4, 4, 1, 4, 14},    // 1 right soft key
    {4, 4, 4, 4, 1, 4, 14},    // 2 soft key 2
    {4, 4, 4, 4, 1, 4, 14},    // 3 soft key 3
    {4, 4, 4, 4, 1, 4, 14},    // 4 soft key 2 or 3
    {4, 4, 4, 4, 1, 4, 14},    // 5 left soft key with the mark
    {6, 6, 6, 0, 5, 5, -1},    // 6 up
    {6, 6, 0, 6, 6, 6, -1},    // 7 down
    {6, 0, 0, 0, 9, 9, -1},    // 8 left
    {0, 6, 0, 0, 10, 10, -1},  // 9 right
    {0, 0, 0, 0, 11, 11, -1},  // 10 select
    {2, 2, 2, 2, 7, 8, -1},    // 11-20 small keys
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {2, 2, 2, 2, 7, 8, -1},
    {4, 4, 4, 4, 12, 13, -1},  // 21 to the full panel
    {4, 4, 4, 4, 12, 13, -1},  // 22 to the compact panel
};

const std::array<const char*, 3> FramePanel::ImageNames{"frame_panel.png", "frame_strip.png", "frame_side.png"};
// Width of each image in piece units, in the order of ImageNames. The real width divided by this
// gives pixels per unit, so one piece table serves images of several resolutions: 512 over 320 is
// 1.6.
std::array<int32_t, 3> FramePanel::NominalWidths{320, 320, 170};
rt::Array<rt::Ref<vmf::PixelImage>> FramePanel::Images;

namespace {

rt::Ref<FramePanel> g_panel;

// The desktop's OS release, standing in for the phone's OS version text.
rt::String OsVersionText() {
  utsname u{};
  if (uname(&u) != 0) return rt::String::Empty();
  return rt::String::FromUtf8(u.release);
}

// Comes to three quarters of the app's scale, which makes 320 panel units as wide as 240 units of
// the app: at 100 percent, 320 * 0.75 = 240. Without an app core 100 is assumed.
float FrameScale() {
  rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  const float d = core ? core->GetScalePercent(true) : 100.0f;
  return d * 240.0f / 100.0f * 100.0f / 320.0f;
}

vmf::SceneStack* Stack() { return ScreenManager::Peek(); }
bool StackBusy() { return Stack() && Stack()->get_IsBusy(); }
int32_t TopSceneId() {
  vmf::SceneStack* s = Stack();
  if (!s) return -1;
  rt::Ref<vmf::Scene> top = s->GetTop();
  return top ? top->get_Id() : -1;
}

}  // namespace

// The panel is made on the first call and takes its scale from the app core at that moment; made
// before the core exists, it starts at 75.
rt::Ref<FramePanel> FramePanel::Instance() {
  if (!g_panel) g_panel = rt::New<FramePanel>();
  return g_panel;
}

// The static members outlive the panel, so dropping the instance does not reset them. With both
// clock bounds at 0 the next DrawClock sets the calendar again.
void FramePanel::ResetForTests() {
  g_panel = nullptr;
  Images = rt::Array<rt::Ref<vmf::PixelImage>>();
  NominalWidths = {320, 320, 170};
  ClockCalendar = nullptr;
  ClockMinuteStart = ClockMinuteEnd = 0;
  CompactHeightMax = 90;
  ShowVersion = true;
}

FramePanel::FramePanel() {
  set_Scale(FrameScale());
  Font = rt::New<vmf::TextStyle>();
  Font->Set(14, true);
  Font->SetStyleIndex(1);
  const rt::String os = OsVersionText();
  // With such a version text the left and right pad keys lose the 6 extra units on their outer
  // side, so their regions are 40 wide instead of 46. The change goes into the static table, not
  // into this panel.
  if (os.Length() > 0 && os[0] == u'3') {
    Buttons[8][0] = 0;
    Buttons[9][1] = 0;
  }
}

// Fills Images in the order of ImageNames. An image the archive lacks keeps the entry it had, and
// an exception ends the loading with what has been read so far.
void FramePanel::LoadImages(const rt::Ref<vmf::ResourceArchive>& archive) {
  try {
    if (Images.IsNull() || Images.Length() != static_cast<int32_t>(ImageNames.size()))
      Images = rt::Array<rt::Ref<vmf::PixelImage>>(static_cast<int32_t>(ImageNames.size()));
    for (size_t i = 0; i < ImageNames.size(); ++i) {
      const rt::String name(ImageNames[i]);
      if (archive->GetSize(name) == -1) continue;
      Images[static_cast<int32_t>(i)] = vmf::PixelImage::Load(archive->ReadAllBytes(name), -1, -1);
    }
    const int32_t w = Images[0]->get_Width();
    // Image 0 decides the unit widths of images 0 and 1. At the four listed widths the values stay
    // as they are; at any other, image 0 counts as 484 units and image 1 as 405, so a width of 968
    // gives 2 pixels per unit.
    if (w != 384 && w != 512 && w != 576 && w != 768) {
      NominalWidths[0] = 484;
      NominalWidths[1] = 405;
    }
  } catch (...) {
    // The frame paints without the images it lacks.
  }
}

// ---- pieces

void FramePanel::DrawPieceSized(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y, float w,
                                float h) {
  const Piece& r = Pieces[piece];
  const rt::Ref<vmf::PixelImage> image = Images.IsNull() ? nullptr : Images[r[0]];
  // The throw is how a missing image stops a paint: PaintFrame catches it and leaves the rest of
  // the frame undrawn. A caller outside PaintFrame has to expect it.
  if (!image) throw rt::NullReferenceException(rt::String::FromUtf8("frame image " + std::to_string(r[0]) + " is missing"));
  const float q = static_cast<float>(image->get_Width()) / static_cast<float>(NominalWidths[static_cast<size_t>(r[0])]);
  auto px = [q](int32_t v) { return rt::SatCast<int32_t>(q * static_cast<float>(v) + 0.5f); };
  g->DrawRegionScaled(image, px(r[3]), px(r[4]), px(r[5]), px(r[6]), static_cast<float>(r[1]) + x,
                      static_cast<float>(r[2]) + y, w, h);
}

void FramePanel::DrawPiece(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y) {
  const Piece& r = Pieces[piece];
  DrawPieceSized(g, piece, x, y, static_cast<float>(r[5]), static_cast<float>(r[6]));
}

// The scaled size is cut to whole units. PaintButtonScaled makes the same cast for its shifts, and
// the two must agree or the edges it holds in place would drift.
void FramePanel::DrawPieceScaled(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y) {
  const Piece& r = Pieces[piece];
  const float s = GetSideScale();
  DrawPieceSized(g, piece, x, y, static_cast<float>(rt::SatCast<int32_t>(s * static_cast<float>(r[5]))),
                 static_cast<float>(rt::SatCast<int32_t>(s * static_cast<float>(r[6]))));
}

// ---- mode 2 geometry

float FramePanel::GetSideScale() const {
  rt::Ref<vmf::TouchLayer> buttons = ScreenLayout::ButtonLayer();
  if (!buttons) return 0;
  // The scale is the layer's width less two sides of 82, over 240: a width of 344 gives 180 / 240
  // = 0.75. From about 380 it reaches 0.9 and 0 is returned, meaning full size. A width below 164
  // gives a negative value, so callers must test for s <= 0 and not just for 0.
  const float s = (static_cast<float>(buttons->GetLayoutWidth()) - 164.0f) / 240.0f;
  return s < 0.9f && Mode == 2 ? s : 0.0f;
}

int32_t FramePanel::GetSideWidth() const {
  const float s = GetSideScale();
  return s > 0 ? rt::SatCast<int32_t>(s * 82.0f) : 82;
}

// ---- texts

bool FramePanel::IsSpecialLabel(const rt::String& label) {
  if (label.IsNull()) return false;
  for (texts::Key k : {texts::FrameSpecialLabel1, texts::FrameSpecialLabel2, texts::FrameSpecialLabel3})
    if (vmf::StringOps::EqualsIgnoreCase(label, Text(k))) return true;
  return false;
}

rt::String FramePanel::VersionText() {
  std::string digits = std::to_string(kDataVersion);
  digits.insert(1, ".");
  rt::String text = Text(texts::FrameVersionPrefix) + rt::String::FromUtf8(digits);
  if (vmf::Config::PlatformCode != 3 && vmf::Config::PlatformVariant == 1) text = text + Text(texts::FrameVersionSuffix);
  return text;
}

// ---- painting

void FramePanel::PaintFrame(const rt::Ref<vmf::DrawContext>& g) {
  rt::Ref<vmf::TouchLayer> area = ScreenLayout::ButtonLayer();
  const int32_t areaY = area ? area->get_OffsetY() : 0, areaH = area ? area->get_Height() : 0;
  const int32_t w = get_Width(), h = get_Height();
  // gap is the space above the button layer, bottom the band below it. For a panel at 0 that is
  // 480 high, a layer at 20 with height 300 leaves 20 and 160. With no layer, bottom is the
  // panel's whole height.
  const int32_t gap = areaY - get_OffsetY();
  const int32_t bottom = get_OffsetY() + h - areaY - areaH;
  // The first piece's image missing ends the frame there, as its draw would by throwing; a run
  // without the frame's images (the simulation tool, every frame) skips the throw, and the frame's
  // font going in and out: the context ends as the full path leaves it.
  const int32_t first = gap >= 1 ? 2 : Mode == 0 ? 0 : Mode == 1 && bottom > 0 ? 3 : -1;
  if (first >= 0 && (Images.IsNull() || !Images[Pieces[first][0]])) {
    g->SetScale(100);
    g->SetViewport(get_OffsetX(), get_OffsetY(), w, h);
    g->ResetClipToSize();
    g->SetStyle(g->get_CurrentStyle());
    return;
  }
  const rt::Ref<vmf::TextStyle> saved = g->GetStyle(rt::New<vmf::TextStyle>());
  g->SetScale(100);
  g->SetViewport(get_OffsetX(), get_OffsetY(), get_Width(), get_Height());
  g->SetStyle(Font);
  // Set up outside the try block, so scale, clip and style come back even when a missing image
  // ends the painting halfway.
  rt::OnExit restore([&] {
    g->SetScale(100);
    g->ResetClipToSize();
    g->SetStyle(saved);
  });
  try {
    rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
    const bool special = IsSpecialLabel(screen->get_LeftSoftKey());
    if (gap >= 1) {
      const int32_t ht2 = Pieces[2][6];
      // A gap under 12 shows the lower part of the strip at its own height: for 8 it is drawn at y
      // = -4. A larger gap stretches the strip to fill it.
      if (gap < ht2)
        DrawPieceSized(g, 2, 0, static_cast<float>(gap - ht2), static_cast<float>(w), static_cast<float>(ht2));
      else
        DrawPieceSized(g, 2, 0, 0, static_cast<float>(w), static_cast<float>(gap));
      if (!StackBusy()) {
        g->SetColorRgb(0, 0, 0);
        g->FillRect(0, 0, static_cast<float>(w), static_cast<float>(screen->GetStatusBarHeight()));
      }
    }
    if (Mode == 0) {
      DrawPieceSized(g, 0, 0, static_cast<float>(h - bottom) - 0.5f, static_cast<float>(w), static_cast<float>(bottom));
    } else if (Mode == 1 && bottom > 0) {
      // A band lower than the piece does not squeeze it: with h = 480 and bottom = 60 it is drawn
      // from 419, 91 high, and runs past the panel's end. A band of 120 stretches it from 359 by
      // 121, ending at 480.
      const int32_t ht3 = Pieces[3][6];
      DrawPieceSized(g, 3, 0, static_cast<float>(h - bottom - 1), static_cast<float>(w),
                     static_cast<float>(bottom < ht3 ? ht3 + 1 : bottom + 1));
    }
    const float scale = get_Scale();
    g->SetScale(scale);
    // The backgrounds above are drawn at scale 100, the buttons at the panel's own scale, so the
    // sizes are converted. At 75, a height of 480 becomes 640, a width of 240 becomes 320 and a
    // band of 160 becomes 213.
    const int32_t hu = rt::SatCast<int32_t>(static_cast<float>(h) * 100.0f / scale);
    const int32_t bu = rt::SatCast<int32_t>(static_cast<float>(bottom) * 100.0f / scale);
    const int32_t wu = rt::SatCast<int32_t>(static_cast<float>(w) * 100.0f / scale);
    vmf::SceneStack* stack = Stack();
    const bool debug = vmf::Config::DebugMode && !(stack && stack->get_TaskState()) && !StackBusy();
    if (Mode == 0 || Mode == 1) {
      // Modes 0 and 1 place their buttons from the top of the band, so their y = 0 lies at hu -
      // bu, for example 640 - 213 = 427. Mode 2 works from hu and wu without a translation.
      g->PushTranslate(0, static_cast<float>(hu - bu));
      rt::OnExit pop([&] { g->PopTranslate(); });
      if (Mode == 0)
        PaintMode0(g, special, bu, debug && !HideDebugButtons);
      else
        PaintMode1(g, special, bu, debug && !HideDebugButtons);
    } else {
      PaintMode2(g, special, hu, wu, debug);
    }
  } catch (...) {
    // A frame that cannot paint (a missing image) ends quietly; the game area still draws.
  }
}

// Buttons 0 and 5 press the same key, and one of the two is painted. A null or empty label passes
// draw as false, which leaves an idle plate with no region, so a touch there presses nothing.
void FramePanel::PaintLeftSoft(const rt::Ref<vmf::DrawContext>& g, bool special, float x, float y) {
  if (special) {
    Paint(g, 5, kLeftSoftMask, true, x, y);
    return;
  }
  const rt::String& label = vmf::DeviceScreen::get_Instance()->get_LeftSoftKey();
  Paint(g, 0, kLeftSoftMask, !label.IsNull() && label.Length() > 0, x, y);
}

void FramePanel::PaintRightSoft(const rt::Ref<vmf::DrawContext>& g, float x, float y) {
  const rt::String& label = vmf::DeviceScreen::get_Instance()->get_RightSoftKey();
  Paint(g, 1, kRightSoftMask, !label.IsNull() && label.Length() > 0, x, y);
}

// Positions count from the band's top left corner. The pad keys use one mask bit each: 16 left, 17
// up, 18 right, 19 down, 20 select. Buttons painted with a mask of 0 are handled in OnButton
// without sending a key.
void FramePanel::PaintMode0(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t bu, bool debug) {
  Paint(g, 6, 1 << 17, true, 104, 0);
  Paint(g, 7, 1 << 19, true, 106, 107);
  Paint(g, 8, 1 << 16, true, 79, 27);
  Paint(g, 9, 1 << 18, true, 186, 25);
  Paint(g, 10, 1 << 20, true, 121, 41);
  if (debug) {
    Paint(g, 11, 1, true, 5, 64);
    Paint(g, 19, 0, true, 5, 90);
    Paint(g, 12, 0x10, true, 243, 110);
    if (!vmf::Config::TransferOption) {
      Paint(g, 13, 0x40, true, 243, 90);
      Paint(g, 14, 0, true, 243, 64);
    }
  }
  PaintLeftSoft(g, special, 5, 7);
  PaintRightSoft(g, 243, 7);
  if (special) DrawPiece(g, vmf::Language::IsPrimary() ? 17 : 18, 15, 48);
  DrawClock(g, 320, 143);
  DrawBattery(g, 292, 142);
  Paint(g, 22, 0, true, 5, static_cast<float>(bu - 28));
  DrawVersion(g, 277, 45, false);
}

void FramePanel::PaintMode1(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t bu, bool debug) {
  PaintLeftSoft(g, special, 5, 7);
  PaintRightSoft(g, 243, 7);
  if (special) DrawPiece(g, vmf::Language::IsPrimary() ? 17 : 18, 15, 48);
  if (debug) {
    Paint(g, 19, 0, true, 4, static_cast<float>(bu - 21));
    Paint(g, 12, 0x10, true, 242, static_cast<float>(bu - 21));
  }
  rt::Ref<vmf::TouchLayer> area = ScreenLayout::ButtonLayer();
  const float band = vmf::Config::BannerShown ? static_cast<float>(vmf::BannerAd::GetScaledSize()) : 0.0f;
  const float areaScale = area ? area->get_Scale() : 100.0f;
  // The switch to the full panel appears only if that panel fits. At a panel scale of 75 it needs
  // 160 * 0.75 = 120; a view of 480 less a game area of 240 and a banner of 50 leaves 190, so it
  // is offered.
  if (get_Scale() * 160.0f / 100.0f <=
      static_cast<float>(vmf::DeviceScreen::get_Instance()->GetViewHeight()) - areaScale * 240.0f / 100.0f - band)
    Paint(g, 21, 0, true, 122, static_cast<float>(bu - 28));
  DrawVersion(g, 277, 45, false);
}

void FramePanel::PaintMode2(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t hu, int32_t wu, bool debug) {
  rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
  const float s = GetSideScale();
  float rx;
  // At full size the side plates are drawn here, before the buttons that lie on them; otherwise
  // PaintButtonScaled draws each with its button. The right key, 72 wide, ends at wu - 4 in the
  // first case and at wu - 2 in the second.
  if (s <= 0) {
    if (!screen->get_LeftSoftKey().IsNull()) DrawPiece(g, 21, 0, static_cast<float>(hu - 46));
    if (!screen->get_RightSoftKey().IsNull()) DrawPiece(g, 22, static_cast<float>(wu - 85), static_cast<float>(hu - 46));
    rx = static_cast<float>(wu - 85 + 9);
  } else {
    rx = static_cast<float>(wu - 83 + 9);
  }
  const float sy = static_cast<float>(hu - 39);
  PaintLeftSoft(g, special, 3, sy);
  PaintRightSoft(g, rx, sy);
  if (special) {
    const int32_t caption = vmf::Language::IsPrimary() ? 17 : 18;
    if (s > 0)
      DrawPiece(g, caption, 1, sy - 6);
    else
      DrawPiece(g, caption, 13, sy - 20);
  }
  if (debug) {
    Paint(g, 12, 0x10, true, rx, static_cast<float>(hu - 85));
    Paint(g, 14, 0, true, rx, static_cast<float>(hu - 115));
  }
  if (TopSceneId() == 4) {
    rt::Ref<PopupWindow> popup = Stack()->GetTop().As<PopupWindow>();
    if (popup && popup->IsMenuBlocking()) {
      // DrawClock's last digit ends 30 units left of the x it is given. At full size that is wu -
      // 28, beside the battery at wu - 26. Scaled, it is wu - 6, and the clock starts at hu - 43,
      // below the battery, which ends at hu - 45.
      if (s > 0)
        DrawClock(g, wu + 24, rt::SatCast<int32_t>(sy) - 4);
      else
        DrawClock(g, wu + 2, rt::SatCast<int32_t>(sy) - 19);
      DrawBattery(g, wu - 26, hu - 59);
    }
  }
  DrawVersion(g, wu - 42, hu - 63, true);
}

void FramePanel::DrawClock(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  if (!ClockCalendar) ClockCalendar = vmf::CalendarFields::Now();
  const int64_t now = vmf::SystemCalls::NowMillis();
  // The cached calendar is set again only when the time leaves its minute, forwards or backwards.
  // At 56.789 seconds past, the minute starts at now - 56789; the end belongs to the next minute.
  if (now < ClockMinuteStart || now >= ClockMinuteEnd) {
    ClockCalendar->SetMillis(now);
    ClockMinuteStart = now - ClockCalendar->Get(vmf::CalendarFields::kSecond) * 1000 -
                       ClockCalendar->Get(vmf::CalendarFields::kMillisecond);
    ClockMinuteEnd = ClockMinuteStart + 60000;
  }
  int32_t hour = ClockCalendar->Get(vmf::CalendarFields::kHourOfDay);
  const int32_t minute = ClockCalendar->Get(vmf::CalendarFields::kMinute);
  const rt::Ref<vmf::CalendarFields> fresh = vmf::CalendarFields::Now();
  fresh->SetMillis(now);
  const rt::String hourText = rt::String::FromUtf8(std::to_string(fresh->Get(vmf::CalendarFields::kHourOfDay)));
  if (hourText == Text(texts::FrameTwelveHourTest)) {
    if (hour <= 11)
      DrawPiece(g, 23, static_cast<float>(x - 81), static_cast<float>(y));
    else
      DrawPiece(g, 24, static_cast<float>(x - 81), static_cast<float>(y + 5));
    hour %= 12;
  }
  // Digit pieces start at 25, so 9:05 draws 34 for the hour, then 25 and 30 for the minutes. The
  // hour has no leading zero, the minutes keep theirs.
  DrawPiece(g, 25 + hour % 10, static_cast<float>(x - 61), static_cast<float>(y));
  if (hour >= 10) DrawPiece(g, 25 + hour / 10 % 10, static_cast<float>(x - 70), static_cast<float>(y));
  DrawPiece(g, 35, static_cast<float>(x - 52), static_cast<float>(y));
  DrawPiece(g, 25 + minute % 10, static_cast<float>(x - 38), static_cast<float>(y));
  DrawPiece(g, 25 + minute / 10 % 10, static_cast<float>(x - 47), static_cast<float>(y));
}

void FramePanel::DrawBattery(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  const engine::SystemInfo::Battery b = engine::SystemInfo::battery();
  int32_t piece;
  if (core ? core->IsCharging() : b.status == 2) {
    piece = 50;
  } else {
    const int32_t level = std::clamp(core ? core->GetBatteryLevel() : b.level, 0, 100);
    // The clamp keeps the index within the level pieces 36 to 49. A level of 0 gives 36, 50 gives
    // 42 and 99 gives 48; the full piece 49 needs 100.
    piece = 36 + level * 13 / 100;
  }
  DrawPiece(g, piece, static_cast<float>(x), static_cast<float>(y));
}

void FramePanel::DrawVersion(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, bool dark) {
  if (!ShowVersion) return;
  if (vmf::Config::DebugMode && StackBusy()) return;
  const rt::String text = VersionText();
  g->SetColorRgb(255, 255, 255);
  if (!dark)
    g->DrawStringAnchored(text, 2, static_cast<float>(x), static_cast<float>(y));
  else
    g->DrawTextAnchored(text, vmf::DrawContext::PackRgb(30, 30, 30), 2, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace game
