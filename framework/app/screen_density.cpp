#include "framework/app/screen_density.h"

#include "engine/core/application.h"
#include "engine/core/screen.h"

namespace vmf {

void ScreenDensity::Init() {
  if (engine::Application::Platform() == engine::RuntimePlatform::Android) return;
  density_ = kDensity;
  dpi_ = kDpi;
  height_ = engine::Screen::Height();
  width_ = engine::Screen::Width();
  auxA_ = kDensity;
  auxB_ = kDensity;
  auxC_ = kDensity;
}

}  // namespace vmf
