/*
 * Draws the framework's own images, such as buttons, spinners, key icons and the touch ripple,
 * from one embedded pack that GetPack loads on first use. Drawing is not free of side effects: the
 * spinner and the loading indicator advance their animation in members, and the two buttons
 * register a touch region on the current layer at each draw. A press is looked up with the same
 * key and value that the region is registered under, so the two must stay in step.
 */
#include "framework/media/system_images.h"

#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/system_calls.h"
#include "framework/containers/easing.h"
#include "framework/containers/math_util.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/input/touch_region.h"
#include "framework/text/language.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

// Turns the percentage into a factor, 150 into 1.5, and falls back to 1 while there is no AppCore.
float ScaleFactor() {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  return core ? core->GetScalePercent(false) / 100.0f : 1.0f;
}

// The touch callbacks, made once and reused.
struct ButtonCallbacks {
  TouchCallback a, b;
};
ButtonCallbacks& Callbacks() {
  static ButtonCallbacks c{[](const rt::Ref<TouchRegionEvent>& e) {
                             // Events of other types, and null ones, are ignored. The version code
                             // is read when the event arrives, not when the callbacks are made.
                             if (e && e->Type == 1)
                               DeviceScreen::OpenUrl(rt::String(SystemImages::kButtonAUrl) +
                                                     rt::String::FromUtf8(std::to_string(Config::VersionCode)));
                           },
                           [](const rt::Ref<TouchRegionEvent>& e) {
                             if (e && e->Type == 1)
                               DeviceScreen::OpenUrl(rt::String(SystemImages::kButtonBUrlHead) +
                                                     rt::String::FromUtf8(std::to_string(Config::VersionCode)) +
                                                     rt::String(SystemImages::kButtonBUrlTail));
                           }};
  return c;
}

// Registers the button's touch region on the layer, widened by 10 on every side.
void AddButtonRegion(const rt::Ref<DrawContext>& g, const rt::Ref<TouchLayer>& layer, int32_t keyId, int32_t value,
                     int32_t left, int32_t top, int32_t w, int32_t h, const TouchCallback& callback) {
  if (!layer) return;
  // The context's translation is added because left and top are relative to it. A 40 by 20 button
  // at (100, 50) with no translation gets a region at (90, 40) of 60 by 40.
  layer->AddRegion(keyId, left + g->GetTranslateX() - 10, top + g->GetTranslateY() - 10, w + 20, h + 20, value,
                   TouchRegionSpec::Create(1024)->SetExtra(callback));
}

}  // namespace

rt::Ref<SpritePack> SystemImages::GetPack() {
  if (!pack_) {
    RegisterSystemPackResource();
    auto pack = rt::New<SpritePack>();
    pack->LoadEmbedded(AppCore::kFrameworkAssemblyPrefix, kEmbeddedName);
    // Stored only after loading has finished, so if LoadEmbedded throws, pack_ stays empty and the
    // next call tries again.
    pack_ = pack;
  }
  return pack_;
}

rt::Ref<SpriteSet> SystemImages::GetSprite(int32_t index) { return GetPack()->GetSet(index); }
rt::Array<rt::Ref<SpriteSet>> SystemImages::GetSprites() { return GetPack()->GetSprites(); }
rt::Array<rt::Ref<PixelImage>> SystemImages::GetImages() { return GetPack()->get_Images(); }
rt::Array<rt::Ref<SoundClip>> SystemImages::GetResources() { return GetPack()->GetResources(); }

// The speed follows the clock, not the number of calls: one step per 100 ms. The tick moves on by
// whole steps only, so the remainder is kept: 250 ms gives 2 steps and leaves 50 for the next
// call. After a gap of more than 10 seconds the spinner starts again from 0.
void SystemImages::DrawSpinner(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, bool withBase) {
  const int64_t now = SystemCalls::NowMillis();
  const int64_t elapsed = now - spinnerTick_;
  if (elapsed > 10000) {
    spinnerTick_ = now;
    spinnerCounter_ = 0;
  } else {
    const int64_t steps = elapsed / 100;
    spinnerCounter_ = rt::AddWrap(spinnerCounter_, static_cast<int32_t>(steps));
    spinnerTick_ += steps * 100;
  }
  if (withBase) GetSprite1()->DrawDefault(g, static_cast<float>(x), static_cast<float>(y));
  // Each step is 30 degrees, so 12 steps make a turn and counter 13 gives 390 % 360 = 30.
  const int32_t angle = rt::MulWrap(spinnerCounter_, 30) % 360;
  g->PushMatrix(Matrix3::SharedRotation(static_cast<float>(angle), 0, 0));
  try {
    GetSprite2()->DrawFrame(g, 0, -1, static_cast<float>(x), static_cast<float>(y));
  } catch (...) {
    g->PopMatrix();
    throw;
  }
  g->PopMatrix();
}

void SystemImages::DrawSpinnerCentred(const rt::Ref<DrawContext>& g, bool withBase) {
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  if (!layer) return;  // nowhere to centre on
  DrawSpinner(g, layer->GetLayoutWidth() / 2, layer->GetLayoutHeight() / 2, withBase);
}

void SystemImages::DrawButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t keyId, int32_t anchor) {
  rt::Ref<SpriteSet> set = GetSprite15();
  // The union box gives the normal and the pressed frame the same anchor position and touch area,
  // so the button does not shift under the finger.
  const IntRect box = set->GetUnionBox();
  const rt::Array<int32_t>& at = DrawContext::ApplyAnchor(x, y, box.Width, box.Height, anchor);
  const int32_t left = at[0], top = at[1];
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  const int32_t pressed = layer && layer->IsDown(keyId, kButtonAValue) ? 1 : 0;
  set->DrawFrame(g, pressed, -1, static_cast<float>(left), static_cast<float>(top));
  AddButtonRegion(g, layer, keyId, kButtonAValue, left, top, box.Width, box.Height, Callbacks().a);
}

void SystemImages::DrawLabelButton(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t variant, int32_t keyId,
                                   int32_t anchor) {
  // When none of these conditions holds, the button gets no touch region either.
  if (!(Config::OffDevice || Config::DebugMode || (Config::PlatformCode == 3 && Language::IsPrimary()))) return;
  rt::Ref<SpriteSet> set = GetSprite16();
  // Frames come in pairs, normal then pressed, so variant 1 uses 2 and 3. The size is taken from
  // the normal frame in both states.
  const IntRect box = set->GetFrameBox(2 * variant);
  const int32_t w = box.Width, h = box.Height;
  const rt::Array<int32_t>& at = DrawContext::ApplyAnchor(x, y, w, h, anchor);
  const int32_t left = at[0], top = at[1];
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  const int32_t pressed = layer && layer->IsDown(keyId, kButtonBValue) ? 1 : 0;
  set->DrawFrame(g, 2 * variant + pressed, -1, static_cast<float>(left), static_cast<float>(top));
  g->SetColorRgb(0, 0, 0);
  if (variant != 0) {
    g->SetFontSize(5);
    g->DrawStringAnchored(kLabelFirst, 0x20, static_cast<float>(left + 4), static_cast<float>(top + h / 2 - 3));
    g->DrawStringAnchored(kLabelSecond, 0x20, static_cast<float>(left + 4), static_cast<float>(top + h / 2 + 5));
  } else {
    g->SetFontSize(8);
    g->DrawStringAnchored(kLabel, 0x22, static_cast<float>(left + w / 2), static_cast<float>(top + h / 2 + 1));
  }
  g->PopStyle();
  AddButtonRegion(g, layer, keyId, kButtonBValue, left, top, w, h, Callbacks().b);
}

// Moves on one step per call, unlike DrawSpinner, so its speed depends on how often it is drawn;
// 12 steps of 30 degrees make a full turn.
void SystemImages::DrawLoadingIndicator(const rt::Ref<DrawContext>& g, bool dim, bool scaled) {
  const float s = scaled ? ScaleFactor() : 1.0f;
  const float x = static_cast<float>(indicatorX_), y = static_cast<float>(indicatorY_);
  g->PushMatrix(Matrix3::SharedScale(s, s, 0, 0));
  indicatorFrame_ = (indicatorFrame_ + 1) % 12;
  if (dim) {
    g->SetColorArgb(0, 0, 0, 128);
    g->FillRect(s * (x - 30), s * y, 61, 61);
  }
  // The half scale and the rotation apply to the first sprite only. Both are popped before
  // GetSprite17 is drawn, which keeps just the outer scale.
  g->PushMatrix(Matrix3::SharedScale(0.5f, 0.5f, 0, 0));
  g->PushMatrix(Matrix3::SharedRotation(static_cast<float>((indicatorFrame_ * 30) % 360), 0, 0));
  GetSprite2()->DrawFrame(g, 0, -1, s * x, s * (y + 37));
  g->PopMatrix();
  g->PopMatrix();
  GetSprite17()->DrawFrame(g, 0, -1, s * x, s * y);
  g->PopMatrix();
}

void SystemImages::DrawKeyIcon(const rt::Ref<DrawContext>& g, int32_t x, int32_t y, int32_t frame, int32_t layer,
                               bool swap) {
  if (swap) {
    // Only frames 0 and 1 are remapped. The else matters: a 1 that becomes 0 must not be looked up
    // a second time.
    if (frame == 1)
      frame = DeviceScreen::get_Instance()->GetKeySwapInverted();
    else if (frame == 0)
      frame = DeviceScreen::get_Instance()->GetKeySwap();
  }
  const int32_t mode = DeviceScreen::get_Instance()->GetKeyIconMode();
  // Any mode other than 1 or 2 leaves set null, and no icon is drawn.
  rt::Ref<SpriteSet> set = mode == 1 ? GetSprite13() : mode == 2 ? GetSprite19() : nullptr;
  if (set) set->DrawFrame(g, frame, layer, static_cast<float>(x), static_cast<float>(y));
}

void SystemImages::DrawPackProgress(const rt::Ref<DrawContext>& g, int32_t counter, float x, float y, float scale) {
  if (scale != 1) g->PushMatrix(Matrix3::SharedScale(scale, scale, 0, 0));
  // The counter may grow freely, since it wraps over 16 frames: 17 shows frame 1.
  GetSprite21()->DrawFrame(g, counter % 16, -1, x, y);
  if (scale != 1) g->PopMatrix();
}

void SystemImages::DrawTouchRipple(const rt::Ref<DrawContext>& g, int32_t step, int32_t total, float x, float y) {
  // Keeps the duration handed to both easing calls at 1 or more.
  const int32_t n = total > 1 ? total : 1;
  const int32_t alpha = MathUtil::EaseInt(255, 0, n, step, 0);
  // Leaving before SetBlend means a fully faded ripple does not touch the blend state.
  if (alpha < 1) return;
  const float growth = Easing::Overshoot(1.0f, 1.5f, static_cast<float>(n), static_cast<float>(step), 0.0f);
  g->SetBlend(1, alpha, 255 - alpha);
  const float size = ScaleFactor() * (growth * 80);
  // Half the size is taken off x and y to centre the image: growth 1 at scale factor 1.5 gives
  // 120, drawn from x - 60.
  g->DrawRegionScaled(GetPack()->GetImage(25), 0, 0, 80, 80, x - size * 0.5f, y - size * 0.5f, size, size);
  g->SetBlend(0, 255, 0);
}

}  // namespace vmf
