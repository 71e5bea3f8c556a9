// The input of the current frame, as the engine's scripts see it: touches with their phases, the
// mouse (the first finger also drives mouse button 0 and the mouse position), keys by engine key
// code, named buttons and the scroll axis. The hosts fill it once per frame through InputFeed; the
// queries are for the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/vector.h"
#include "runtime/string.h"

namespace engine {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int32_t fingerId = 0;
  Vector2 position;        // pixels, origin at the bottom left
  Vector2 deltaPosition;   // motion since the previous frame (zero when the touch began)
  float deltaTime = 0.0f;  // seconds since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool mouse = false;  // the desktop's mouse button standing in for the finger
  int32_t PhaseCode() const { return static_cast<int32_t>(phase); }
};

class Input {
 public:
  static int32_t TouchCount();
  // The touch at `index` in finger order of arrival; an index out of range is an argument failure.
  static Touch GetTouch(int32_t index);
  static std::vector<Touch> Touches();
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // Mouse buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  static Vector3 MousePosition();     // pixels, origin at the bottom left
  static Vector2 MouseScrollDelta();  // wheel steps this frame (y positive away from the user)

  static bool GetKey(int32_t keyCode);
  static bool GetKeyDown(int32_t keyCode);
  static bool GetKeyUp(int32_t keyCode);
  static bool AnyKey();

  // Named buttons are bound to key codes with BindButton; an unknown name is never held.
  static bool GetButton(const rt::String& name);
  static bool GetButtonDown(const rt::String& name);
  static bool GetButtonUp(const rt::String& name);
  static void BindButton(const rt::String& name, int32_t keyCode);
  static void ClearButtons();
  // The one named axis: kScrollAxis gives the wheel steps of this frame; any other name 0.
  static float GetAxis(const rt::String& name);
  static constexpr const char* kScrollAxis = "scroll";
};

}  // namespace engine
