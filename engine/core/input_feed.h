// The host side of input. A host queues what its devices report, then calls BeginFrame once per
// frame, which turns the queue into the frame's Input state and returns the frame's GUI events.
//
// One change per frame: a finger, key or mouse button changes state at most once in a frame, so a
// press and release that arrive within one frame are seen as a press in this frame and a release in
// the next (scripts always see the down frame). A key's GUI events do not wait for that: every key
// down and up is a GUI event of the frame it arrives in, in arrival order, so a text field gets
// every key however fast they come. Moves of a finger coalesce.
//
// Finger 0 also drives mouse button 0, the mouse position and the pointer GUI events. A host's
// mouse is finger 0 marked as the mouse (the framework then reads its point as it is, where a
// finger is read a little above where it touches).
//
// The wheel becomes a two-finger pinch while no finger is down: fingers 0 and 1 go down 500 pixels
// apart and stand still together for a frame; each wheel step then moves finger 1 by 200 pixels
// (never left of finger 0; a host may set a smaller spread) while finger 0 moves in place, and both
// lift half a second after the last step. Each step is also a GUI scroll event at the pointer. Both
// fingers are marked as the mouse, which they are.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/key_code.h"
#include "engine/gfx/vector.h"

namespace engine {

class InputFeed {
 public:
  // Positions are pixels with the origin at the top left, as window systems report them.
  void PointerDown(int32_t finger, float x, float y, bool mouse = false);
  void PointerMove(int32_t finger, float x, float y);
  void PointerUp(int32_t finger, float x, float y);
  void PointerCancel(int32_t finger);
  void MouseMove(float x, float y);
  void MouseButton(int32_t button, bool down);  // buttons 1 and 2; the left button is finger 0
  void Wheel(float steps, float x, float y, int64_t nowMillis);
  // The pinch's start distance and step (500 and 200 as a desktop window has them). A host whose
  // screen is narrower than the pinch sets them smaller in the same ratio so finger 1 lands on it.
  void SetPinchSpread(float start, float step) { pinchStart_ = start, pinchStep_ = step; }
  // The hosts' spread for a screen of the width: a quarter of it (at most 500 pixels), each step
  // two thirds of that, so a step is a sixth of a phone-shaped screen's width.
  void SetPinchSpreadForWidth(int32_t width) {
    const float start = std::min(500.0f, static_cast<float>(width) / 4.0f);
    SetPinchSpread(start, start * 2.0f / 3.0f);
  }
  void Key(int32_t keyCode, bool down, bool repeat = false);
  void Character(char16_t c);

  // Builds this frame's input and returns its GUI events in arrival order. Also clears what was
  // only true for the previous frame (key downs, ended touches, the scroll delta).
  std::vector<Event> BeginFrame(int64_t nowMillis, int32_t screenHeight, float deltaTime);
  // Forgets queued events, held fingers, keys and buttons (tests, host restarts).
  void Reset();

 private:
  enum class Kind { Down, Move, Up, Cancel, MouseMove, Button, Key, Char, Wheel };
  struct Pending {
    Kind kind;
    int32_t id = 0;  // finger, button or key code
    float x = 0.0f;
    float y = 0.0f;
    bool down = false;
    bool repeat = false;
    bool announced = false;  // key: its GUI event has gone out, the state change waits
    bool mouse = false;      // finger down: the mouse's
    char16_t ch = 0;
    float steps = 0.0f;  // wheel
  };
  void EndPinch();
  void PinchStep(float steps);

  std::deque<Pending> queue_;
  std::vector<int32_t> fingersQueuedDown_;  // fingers down once the queue is applied
  std::bitset<KeyCode::Count> keysAnnounced_;  // keys down as the GUI events have told them
  bool pinch_ = false;
  Vector2 pinch0_, pinch1_;
  int64_t lastWheel_ = 0;
  float pinchStart_ = 500.0f;
  float pinchStep_ = 200.0f;
  int32_t pinchSettle_ = 0;     // frames until the steps of a new pinch move finger 1
  float pinchPending_ = 0.0f;  // steps taken while it settles
};

}  // namespace engine
