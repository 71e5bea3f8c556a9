/*
 * Keeps one event in static storage and publishes its address as the current event, so the pointer
 * stays valid until EndEvent clears it; a second BeginEvent overwrites the same object.
 */
#include "tests/engine/gfx/gui_test_events.h"

#include "engine/core/event.h"

namespace engine::testing {

namespace {
Event g_event;
}

void BeginEvent(int32_t type, float x, float y, int32_t keyCode, char16_t character, float wheel) {
  g_event = Event();
  g_event.type = static_cast<EventType>(type);
  g_event.mousePosition = {x, y};
  g_event.keyCode = keyCode;
  g_event.character = character;
  g_event.delta = {0, wheel};
  Event::SetCurrent(&g_event);
}

void EndEvent() { Event::SetCurrent(nullptr); }

int32_t CurrentEventType() { return Event::Current() ? Event::Current()->TypeCode() : -1; }

}  // namespace engine::testing
