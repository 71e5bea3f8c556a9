/*
 * Snapshots the current core event into a plain View, and forwards consumption to the event
 * itself.
 */
#include "engine/gfx/gui_event.h"

#include "engine/core/event.h"

namespace engine::gui_event {

View Current() {
  View v;
  Event* e = Event::Current();
  if (!e) return v;
  v.type = e->TypeCode();
  v.mouseX = e->mousePosition.x;
  v.mouseY = e->mousePosition.y;
  v.deltaX = e->delta.x;
  v.deltaY = e->delta.y;
  v.button = e->button;
  v.keyCode = e->keyCode;
  v.character = e->character;
  return v;
}

// Views already taken are copies and stay unchanged; without a current event this does nothing.
void Use() {
  if (Event* e = Event::Current()) e->Use();
}

}  // namespace engine::gui_event
