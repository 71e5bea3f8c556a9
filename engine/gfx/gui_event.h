// The GUI's view of the pass's event (engine/core/event.h), kept in a file of its own because the
// core and graphics layers each declare a Vector2 and a Rect of their own.
#pragma once

#include <cstdint>

namespace engine::gui_event {

enum Type : int32_t {
  kNone = -1,
  kMouseDown = 0,
  kMouseUp = 1,
  kMouseDrag = 3,
  kKeyDown = 4,
  kScrollWheel = 6,
  kRepaint = 7
};

struct View {
  int32_t type = kNone;  // kNone outside a pass
  float mouseX = 0, mouseY = 0;
  float deltaX = 0, deltaY = 0;  // drag motion, or wheel steps
  int32_t button = 0;
  int32_t keyCode = 0;
  char16_t character = 0;
};

View Current();
// Marks the pass's event consumed.
void Use();

}  // namespace engine::gui_event
