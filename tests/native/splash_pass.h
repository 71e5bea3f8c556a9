// One pass of the start-up sequence's overlay for the splash tests: an event of `type` at the
// engine frame time `now`; answers the event's type afterwards (Used when the overlay took it).
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/time.h"
#include "engine/gfx/gui.h"
#include "native/desktop/splash.h"

namespace native_test {

inline engine::EventType SplashPass(engine::EventType type, int64_t now) {
  engine::Event e;
  e.type = type;
  engine::Time::BeginFrame(now);
  engine::Event::SetCurrent(&e);
  engine::Gui::BeginPass();
  native::desktop::DrawSplashOverlay();
  engine::Gui::EndPass();
  engine::Event::SetCurrent(nullptr);
  return e.type;
}

}  // namespace native_test
