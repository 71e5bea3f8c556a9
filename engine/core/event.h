// The GUI event of the current pass. Each frame the driver runs one GUI pass per input event
// (pointer down, drag, up, key down, key up, wheel, in arrival order) and then one repaint pass; outside a
// pass there is no current event.
#pragma once

#include <cstdint>

#include "engine/gfx/vector.h"

namespace engine {

enum class EventType : int32_t {
  MouseDown = 0,
  MouseUp = 1,
  MouseDrag = 3,
  KeyDown = 4,
  KeyUp = 5,
  ScrollWheel = 6,  // delta.y: wheel steps, positive towards the end of the content
  Repaint = 7,
  Used = 12,  // an event a handler has consumed
};

struct Event {
  EventType type = EventType::Repaint;
  Vector2 mousePosition;   // pixels, origin at the top left
  Vector2 delta;           // pointer motion since the previous pointer event (drag), or wheel steps
  int32_t button = 0;      // pointer button; the first finger and the left button are 0
  int32_t keyCode = 0;     // engine key code (key events; 0 for a pure character)
  char16_t character = 0;  // typed character (key down), 0 when none
  bool shift = false;
  bool control = false;
  bool alt = false;

  int32_t TypeCode() const { return static_cast<int32_t>(type); }
  bool IsMouse() const {
    return type == EventType::MouseDown || type == EventType::MouseUp || type == EventType::MouseDrag;
  }
  bool IsKey() const { return type == EventType::KeyDown || type == EventType::KeyUp; }
  // Marks the event consumed: later handlers of the same pass see type Used.
  void Use() { type = EventType::Used; }

  // The event of the pass now running, or null outside a GUI pass (main thread only).
  static Event* Current();
  // The frame driver sets it around each pass; null ends the pass.
  static void SetCurrent(Event* e);
};

}  // namespace engine
