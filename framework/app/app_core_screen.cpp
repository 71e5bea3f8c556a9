// Screen metrics, orientation codes, the drawing scale and the rendering-resolution change.
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/app_core_links.h"
#include "framework/app/config.h"

namespace vmf {

void AppCore::SetLogicalSize(int32_t width, int32_t height) {
  logicalWidth_ = width;
  logicalHeight_ = height;
}

rt::Array<int32_t> AppCore::GetLogicalSize() {
  // One array for every caller: a caller that keeps it sees later sizes.
  if (logicalSize_.IsNull()) logicalSize_ = rt::Array<int32_t>(2);
  logicalSize_[0] = logicalWidth_;
  logicalSize_[1] = logicalHeight_;
  return logicalSize_;
}

float AppCore::GetScalePercent(bool useDefault) {
  if (!useDefault && !std::isnan(baseScale_)) return baseScale_ * userScale_ / 100.0f;
  return core_links::BridgeScalePercent(240, 240);
}

int32_t AppCore::GetScreenWidth() { return core_links::BridgeDisplayWidth(); }
int32_t AppCore::GetScreenHeight() { return core_links::BridgeDisplayHeight(); }

int32_t AppCore::GetNativeWidth() {
  return static_cast<int32_t>(static_cast<double>(GetScreenWidth()) * 100.0 / userScale_ + 0.01);
}

int32_t AppCore::GetNativeHeight() {
  return static_cast<int32_t>(static_cast<double>(GetScreenHeight()) * 100.0 / userScale_ + 0.01);
}

float AppCore::GetFitScale() {
  const int32_t w = GetNativeWidth();
  const int32_t h = GetNativeHeight();
  const int32_t a = w < h ? w : h;
  int32_t c = a * 100 / 480;
  if (c % 100 >= 1) c += 100;  // a / 480 rounded up
  const int32_t k = c / 100;
  const float fit = static_cast<float>(k * 240 * 100) / static_cast<float>(a);
  return fit < 100.0f ? fit : 100.0f;
}

bool AppCore::IsLandscape() {
  if (Config::OffDevice) return engine::Screen::Width() > engine::Screen::Height();
  const auto o = engine::Screen::Orientation();
  return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

int32_t AppCore::GetOrientation() {
  switch (engine::Screen::Orientation()) {
    case engine::ScreenOrientation::PortraitUpsideDown:
      return 2;
    case engine::ScreenOrientation::LandscapeLeft:
      return 3;
    case engine::ScreenOrientation::LandscapeRight:
      return 1;
    default:
      return 0;
  }
}

void AppCore::SetOrientation(int32_t code) {
  engine::ScreenOrientation o = engine::ScreenOrientation::AutoRotation;
  if (code == 0)
    o = engine::ScreenOrientation::Portrait;
  else if (code == 1 || code == 90)
    o = engine::ScreenOrientation::LandscapeRight;
  else if (code == 2 || code == 180)
    o = engine::ScreenOrientation::PortraitUpsideDown;
  else if (code == 3 || code == 270)
    o = engine::ScreenOrientation::LandscapeLeft;
  engine::Screen::SetOrientation(o);
}

void AppCore::RestoreOrientation() {
  engine::Screen::SetOrientation(static_cast<engine::ScreenOrientation>(startOrientation_));
}

bool AppCore::IsAutoRotatePortrait() { return engine::Screen::AutorotateToPortrait(); }

void AppCore::ApplyScaleCap(float percent) {
  float a = percent;
  if (!std::isnan(scaleCap_) && scaleCap_ < percent) a = scaleCap_;
  const float current = resizePending_ ? pendingScale_ : userScale_;
  if (a == current) return;
  resizePending_ = true;
  // Integer products first, then float arithmetic, truncated toward zero.
  targetWidth_ =
      static_cast<int32_t>(static_cast<float>(engine::Screen::Width() * 100) / userScale_ * a / 100.0f + 0.01f);
  targetHeight_ =
      static_cast<int32_t>(static_cast<float>(engine::Screen::Height() * 100) / userScale_ * a / 100.0f + 0.01f);
  pendingScale_ = a;
  auto self = Self().As<AppCore>();
  RunOnMainThread([self] { self->ApplyResolution(); }, true);
}

void AppCore::ApplyResolution() {
  engine::Screen::SetResolution(targetWidth_, targetHeight_, engine::Screen::FullScreen());
  CheckResize();
}

void AppCore::CheckResize() {
  core_links::BridgeGetScreenSize();
  if (!resizePending_ || engine::Screen::Width() != targetWidth_ || engine::Screen::Height() != targetHeight_) return;
  userScale_ = pendingScale_;
  ScreenDensity::Refresh();
  core_links::BridgeBeforeCameraSetup();
  core_links::PlaceCamera(engine::Screen::Width(), engine::Screen::Height());
  guiSkipFrames_ = kGuiSkipAfterResize;
  resizePending_ = false;
}

}  // namespace vmf
