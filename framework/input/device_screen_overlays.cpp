// The device screen's debug overlays, the pointer fields of the input modes and the start-up
// check of the render-target depth.
#include <string>

#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {
// Colours are packed into a signed 32-bit value with alpha in the top byte, so the literals need
// the cast from unsigned to keep their bits. kWhite is fully opaque, and kShade is black at alpha
// 0x80, about half transparent.
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kShade = static_cast<int32_t>(0x80000000u);
// Turns the wrapped ModeIndex (0 or 1) into an index for InputModeNames(): 0 gives "touch" and 1
// gives "pointer", so the overlay does not show "keys".
constexpr int32_t kModeTable[2] = {0, 2};

rt::String Number(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }
}  // namespace

const std::array<const char*, 3>& DeviceScreen::InputModeNames() {
  static const std::array<const char*, 3> names = {"touch", "keys", "pointer"};
  return names;
}

// x is the right edge of the label when anchor has bit 4 set, otherwise its left edge. The box is
// filled before the text because the text has to land on top of it, and the context is left with
// textArgb as its colour. For a text 100 wide at x = 1272 with anchor 4, the box runs from 1172 to
// 1272.
void DeviceScreen::DrawLabel(const rt::Ref<DrawContext>& g, const rt::String& text, float x, float y, float height,
                             int32_t textArgb, int32_t boxArgb, int32_t anchor) {
  const float w = static_cast<float>(g->GetStyle(nullptr)->StringWidth(text));
  g->SetColor(boxArgb);
  g->FillRect((anchor & 4) != 0 ? x - w : x, y + 1, w, height);
  g->SetColor(textArgb);
  g->DrawStringCore(nullptr, text, anchor, x, y);
}

void DeviceScreen::DrawDebugInfo(const rt::Ref<DrawContext>& g) {
  if (!Config::DebugMode) return;
  g->SetFontSize(36);
  // The guard pairs PopStyle with the SetFontSize above on each way out, an exception included.
  rt::OnExit pop([&g] { g->PopStyle(); });
  const int32_t w = engine::Screen::Width(), h = engine::Screen::Height();
  const float x = static_cast<float>(w - 8);
  DrawLabel(g, rt::String(kSizeLabelHead) + Number(w) + kSizeLabelBy + Number(h) + kSizeLabelTail, x, 112, 36,
            kWhite, kShade, 4);
  // The remainder keeps the sign of ModeIndex in C++, so it is shifted and reduced again to stay a
  // legal index: -1 % 2 is -1, plus 2 is 1, which selects kModeTable[1].
  const int32_t mode = kModeTable[((ModeIndex % 2) + 2) % 2];
  DrawLabel(g, rt::String::FromUtf8(InputModeNames()[static_cast<size_t>(mode)]), x, 150, 36, kWhite, kShade, 4);
}

void DeviceScreen::DrawSceneList(const rt::Ref<DrawContext>& g) {
  if (!Config::DebugMode) return;
  auto core = AppCore::get_Instance();
  // The percentage scales a base size of 12 and the result is truncated: 100 gives 12 and 150
  // gives 18. Without a core the size stays 12, although nothing is listed then.
  const float scale = core ? core->GetScalePercent(false) : 100.0f;
  const int32_t size = static_cast<int32_t>(scale * 12.0f / 100.0f);
  g->SetFontSize(size);
  rt::OnExit pop([&g] { g->PopStyle(); });
  SceneStack* stack = core ? core->GetSceneStack() : nullptr;
  if (!stack) return;
  float y = 112;
  // y advances in the loop header, so a null scene skipped by the continue still leaves its row
  // blank and the other rows keep the position of their stack index. At size 12 the rows start at
  // 112, 126 and 140.
  for (int32_t i = 0; i < stack->get_Count(); ++i, y += static_cast<float>(size + 2)) {
    const rt::Ref<Scene> scene = stack->GetScene(i);
    if (!scene) continue;
    const rt::String line = scene->ToString() + kSceneLabelLeft +
                            scene->get_LeftSoftKeyLabel() + kSceneLabelMiddle + scene->get_RightSoftKeyLabel() +
                            kSceneLabelRight;
    DrawLabel(g, line, 8, y, static_cast<float>(size), kWhite, kShade, 1);
  }
}

void DeviceScreen::ResetPointer() {
  pointerThreshold_ = 0.1f;
  pointerMotion_ = {0, 0, 0};
  keyIconStyle_ = 1;
}

void DeviceScreen::ResetPointerPoints() {
  pointerCentre_ = {0, 0};
  pointerPosition_ = {0, 0};
  pointerThird_ = {0, 0};
  pointerCountdown_ = 0;
  pointerCounter_ = 0;
}

// The centre is stored exactly as given, while the position derived from it goes through the
// clamping of MovePointer, so the two can differ near the edges.
void DeviceScreen::SetPointerCentre(float x, float y) {
  pointerCentre_ = {x, y};
  MovePointer(x, y);
}

// Keeps the pointer 8 units inside the screen width and the view height. At a width of 1280 the
// right limit is 1272, so x = 2000 becomes 1272 and x = 3 becomes 8. The upper limit is applied
// last and wins if the area is too small for both.
void DeviceScreen::MovePointer(float x, float y) {
  const float right = static_cast<float>(engine::Screen::Width() - 8);
  const float bottom = static_cast<float>(GetViewHeight() - 8);
  x = x < 8 ? 8 : x;
  y = y < 8 ? 8 : y;
  pointerPosition_ = {x >= right ? right : x, y >= bottom ? bottom : y};
}

void DeviceScreen::MovePointerShown(float x, float y) {
  MovePointer(x, y);
  // Each call restarts the countdown at 12 instead of adding to what is left.
  pointerCountdown_ = 12;
}

void DeviceScreen::RunDepthCheck() {
  // The three copies of the depth setting are changed only together here, so the layers, the draw
  // context and the recorded result agree.
  auto setDepth = [](int32_t bits) {
    OffscreenLayer::SetDepthBits(bits);
    DrawContext::OwnDepthBits = bits;
    DepthCheckResult = bits;
  };
  if (PlatformBridge::GetZeroB() == 0 || Config::SkipDepthCheck != 0) {
    setDepth(16);
    return;
  }
  // 24 bits must be set before the test image is rendered, since that is the depth being tried
  // out. It also stays in force when the comparison below finds no matching rows.
  setDepth(24);
  auto target = PixelImage::CreateEmpty(10, 10, 3, -1);
  auto red = PixelImage::CreateEmpty(target->GetWidth(), target->GetHeight(), 3, -1);
  auto green = PixelImage::CreateEmpty(target->GetWidth(), target->GetHeight(), 3, -1);
  // The images are captured by reference and released when the function ends, which also covers an
  // exception while rendering or reading pixels.
  rt::OnExit release([&] {
    green->Release();
    red->Release();
    target->Release();
  });
  red->FillApply(static_cast<int32_t>(0xFFFF0000u));
  green->FillApply(static_cast<int32_t>(0xFF00FF00u));
  // Rows drawn one below the other, each nearer than the last: with too few depth bits a later
  // row loses against an earlier one and two neighbouring rows come out alike.
  OffscreenLayer::RenderIntoImage(target, [&](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
    // Each image is as large as the target and is shifted down by y, so it covers row y and
    // everything below. Only if each later image wins does row y keep its own colour, red for even
    // rows and green for odd ones.
    for (int32_t y = 0; y < target->GetHeight(); ++y) g->DrawImage(y % 2 == 0 ? red : green, 0, static_cast<float>(y));
    return true;
  });
  const int32_t x = target->GetWidth() / 2;
  // Neighbouring rows are compared by colour without alpha, starting at 1 because row 0 has no row
  // above it. If the green image at 3 loses to the red one at 2, both rows read red, and that
  // single match is enough to fall back to 16 bits.
  for (int32_t y = 1; y < target->GetHeight(); ++y)
    if ((target->GetPixelRgb(x, y) & 0xFFFFFF) == (target->GetPixelRgb(x, y - 1) & 0xFFFFFF)) {
      setDepth(16);
      break;
    }
}

}  // namespace vmf
