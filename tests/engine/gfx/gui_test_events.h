// Setting the GUI pass's event from tests that cannot include engine/core/event.h beside the
// graphics headers.
#pragma once

#include <cstdint>

namespace engine::testing {

// `wheel`: the wheel steps of a scroll event.
void BeginEvent(int32_t type, float x, float y, int32_t keyCode = 0, char16_t character = 0, float wheel = 0);
void EndEvent();
int32_t CurrentEventType();  // -1 outside a pass

}  // namespace engine::testing
