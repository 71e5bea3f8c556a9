/*
 * Turns the pointer, key and wheel reports that hosts queue into one frame's input state, and
 * answers queries about it. The feed calls append to a queue; BeginFrame clears the previous
 * frame's one-frame flags, replays the queue in order into the shared State, collects GUI events
 * and holds back changes that must wait a frame. The Input queries read that same State, so
 * between frames they show what the latest BeginFrame left. Wheel steps also drive an invented
 * two-finger pinch whose downs, moves and lifts pass through the same queue. Nothing here locks.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <set>

#include "engine/core/input_feed.h"
#include "engine/core/key_code.h"
#include "runtime/throw.h"

namespace engine {

namespace {

struct TouchEntry {
  Touch touch;
  // Deltas are measured from here, not from the last move: a finger at x 10 that moves to 14 and
  // then 20 in one frame reports a motion of 10.
  Vector2 frameStart;  // position at the start of this frame
};

struct State {
  std::vector<TouchEntry> touches;  // in order of arrival; ended ones stay for their last frame
  bool multiTouch = true;
  bool mouseHeld[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  bool mouseUp[3] = {false, false, false};
  Vector3 mouse;
  Vector2 scroll;
  Vector2 lastPointer;  // top-left form, for drag deltas
  std::bitset<KeyCode::Count> held, down, up;
  std::map<rt::String, std::vector<int32_t>> buttons;
};

// One state for the process: Input and every InputFeed instance share it, so resetting one feed
// clears the touches and keys of all.
State& S() {
  static State s;
  return s;
}

// Indexing a bitset or array does no range check, so codes from scripts and hosts must pass these
// tests first.
bool ValidKey(int32_t code) { return code >= 0 && code < KeyCode::Count; }
bool ValidButton(int32_t b) { return b >= 0 && b < 3; }

// Skips touches that have ended but are still listed for their last frame, so a finger that has
// lifted counts as not down.
TouchEntry* FindTouch(State& s, int32_t finger) {
  for (auto& t : s.touches)
    if (t.touch.fingerId == finger && t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled)
      return &t;
  return nullptr;
}

// The pointers go stale as soon as the touch list changes, so callers copy what they need at once.
// With multi-touch off only the oldest entry shows; a second finger appears once the first has
// been erased.
std::vector<const TouchEntry*> Visible() {
  State& s = S();
  std::vector<const TouchEntry*> out;
  for (const auto& t : s.touches) {
    out.push_back(&t);
    if (!s.multiTouch) break;
  }
  return out;
}

// True when at least one code bound to the name passes the test. Codes out of range are skipped
// here, since BindButton stores them unchecked.
template <class F>
bool AnyBound(const rt::String& name, F test) {
  auto it = S().buttons.find(name);
  if (it == S().buttons.end()) return false;
  for (int32_t code : it->second)
    if (ValidKey(code) && test(code)) return true;
  return false;
}

}  // namespace

int32_t Input::TouchCount() { return static_cast<int32_t>(Visible().size()); }

Touch Input::GetTouch(int32_t index) {
  auto v = Visible();
  if (index < 0 || index >= static_cast<int32_t>(v.size())) rt::ThrowArgumentOutOfRange("index");
  return v[static_cast<size_t>(index)]->touch;
}

std::vector<Touch> Input::Touches() {
  std::vector<Touch> out;
  for (const auto* t : Visible()) out.push_back(t->touch);
  return out;
}

bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }

bool Input::GetMouseButton(int32_t b) { return ValidButton(b) && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int32_t b) { return ValidButton(b) && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int32_t b) { return ValidButton(b) && S().mouseUp[b]; }
Vector3 Input::MousePosition() { return S().mouse; }
Vector2 Input::MouseScrollDelta() { return S().scroll; }

bool Input::GetKey(int32_t c) { return ValidKey(c) && S().held[static_cast<size_t>(c)]; }
bool Input::GetKeyDown(int32_t c) { return ValidKey(c) && S().down[static_cast<size_t>(c)]; }
bool Input::GetKeyUp(int32_t c) { return ValidKey(c) && S().up[static_cast<size_t>(c)]; }
// Mouse buttons count as keys here, and so does finger 0, which holds button 0.
bool Input::AnyKey() {
  State& s = S();
  return s.held.any() || s.mouseHeld[0] || s.mouseHeld[1] || s.mouseHeld[2];
}

bool Input::GetButton(const rt::String& name) {
  return AnyBound(name, [](int32_t c) { return GetKey(c); });
}
bool Input::GetButtonDown(const rt::String& name) {
  return AnyBound(name, [](int32_t c) { return GetKeyDown(c); });
}
bool Input::GetButtonUp(const rt::String& name) {
  return AnyBound(name, [](int32_t c) { return GetKeyUp(c); });
}
void Input::BindButton(const rt::String& name, int32_t keyCode) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  // Bindings add up: a second call with the same name gives the button another key rather than
  // replacing the first.
  S().buttons[name].push_back(keyCode);
}
void Input::ClearButtons() { S().buttons.clear(); }

float Input::GetAxis(const rt::String& name) { return name == rt::String(kScrollAxis) ? S().scroll.y : 0.0f; }

// ---- feed ----

void InputFeed::PointerDown(int32_t finger, float x, float y, bool mouse) {
  // The pinch's lifts must be queued before the real press. If that press is finger 0, its down
  // then waits until the frame after the lift, so readers see two separate touches.
  if (pinch_) EndPinch();
  Pending p{Kind::Down, finger, x, y};
  p.mouse = mouse;
  queue_.push_back(p);
  // Each finger is listed once even if its down is reported twice; Wheel reads this list to decide
  // whether a pinch may start.
  if (std::find(fingersQueuedDown_.begin(), fingersQueuedDown_.end(), finger) == fingersQueuedDown_.end())
    fingersQueuedDown_.push_back(finger);
}
void InputFeed::PointerMove(int32_t finger, float x, float y) { queue_.push_back({Kind::Move, finger, x, y}); }
void InputFeed::PointerUp(int32_t finger, float x, float y) {
  queue_.push_back({Kind::Up, finger, x, y});
  std::erase(fingersQueuedDown_, finger);
}
void InputFeed::PointerCancel(int32_t finger) {
  queue_.push_back({Kind::Cancel, finger});
  std::erase(fingersQueuedDown_, finger);
}
void InputFeed::MouseMove(float x, float y) { queue_.push_back({Kind::MouseMove, 0, x, y}); }
void InputFeed::MouseButton(int32_t button, bool down) {
  if (button == 0 || !ValidButton(button)) return;  // the left button arrives as finger 0
  queue_.push_back({Kind::Button, button, 0, 0, down});
}
void InputFeed::Key(int32_t keyCode, bool down, bool repeat) {
  Pending p{Kind::Key, keyCode};
  p.down = down;
  p.repeat = repeat;
  queue_.push_back(p);
}
void InputFeed::Character(char16_t c) {
  Pending p{Kind::Char};
  p.ch = c;
  queue_.push_back(p);
}

void InputFeed::Wheel(float steps, float x, float y, int64_t nowMillis) {
  Pending w{Kind::Wheel, 0, x, y};
  w.steps = steps;
  queue_.push_back(w);
  // A zero step has been queued already but neither starts a pinch nor keeps one alive.
  if (steps == 0.0f) return;
  if (!pinch_) {
    if (!fingersQueuedDown_.empty()) return;  // a finger is down: the wheel only scrolls
    pinch_ = true;
    pinch0_ = {x, y};
    pinch1_ = {x + pinchStart_, y};
    // The pinch is the mouse's: its fingers are read where they are, without a finger's offset.
    Pending down0{Kind::Down, 0, pinch0_.x, pinch0_.y}, down1{Kind::Down, 1, pinch1_.x, pinch1_.y};
    down0.mouse = down1.mouse = true;
    queue_.push_back(down0);
    queue_.push_back(down1);
    // BeginFrame counts this down once per frame; until it reaches zero, new steps only add to the
    // pending sum.
    pinchSettle_ = 3;
    pinchPending_ = 0.0f;
  }
  if (pinchSettle_ > 0)
    pinchPending_ += steps;
  else
    PinchStep(steps);
  lastWheel_ = nowMillis;
}

// Both fingers move in every step (finger 0 in place): a touch reader sees the pair only in a
// frame in which finger 0 moves too.
void InputFeed::PinchStep(float steps) {
  // With the default spread and finger 0 at x 100, finger 1 starts at 600; three steps back would
  // put it at 0, so it stops at 100 and the fingers never cross.
  pinch1_.x = std::max(pinch1_.x + steps * pinchStep_, pinch0_.x);
  queue_.push_back({Kind::Move, 0, pinch0_.x, pinch0_.y});
  queue_.push_back({Kind::Move, 1, pinch1_.x, pinch1_.y});
}

// Steps still pending are not played out; the next pinch starts its sum from zero. The pinch's
// fingers were never put in fingersQueuedDown_, so there is nothing to erase there.
void InputFeed::EndPinch() {
  pinch_ = false;
  pinchSettle_ = 0;
  queue_.push_back({Kind::Up, 0, pinch0_.x, pinch0_.y});
  queue_.push_back({Kind::Up, 1, pinch1_.x, pinch1_.y});
}

// Button bindings, the multi-touch switch and the pinch spread are settings and survive this.
void InputFeed::Reset() {
  queue_.clear();
  fingersQueuedDown_.clear();
  keysAnnounced_.reset();
  pinch_ = false;
  pinchSettle_ = 0;
  pinchPending_ = 0.0f;
  State& s = S();
  s.touches.clear();
  for (int i = 0; i < 3; ++i) s.mouseHeld[i] = s.mouseDown[i] = s.mouseUp[i] = false;
  s.held.reset();
  s.down.reset();
  s.up.reset();
  s.scroll = {};
  s.mouse = {};
}

std::vector<Event> InputFeed::BeginFrame(int64_t nowMillis, int32_t screenHeight, float deltaTime) {
  State& s = S();
  const float h = static_cast<float>(screenHeight);
  // What was only true for the previous frame.
  std::erase_if(s.touches, [](const TouchEntry& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  // Touches still down start the frame as stationary; a move in the queue changes that below.
  for (auto& t : s.touches) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = {};
    t.touch.deltaTime = deltaTime;
    t.frameStart = t.touch.position;
  }
  s.down.reset();
  s.up.reset();
  for (int i = 0; i < 3; ++i) s.mouseDown[i] = s.mouseUp[i] = false;
  s.scroll = {};
  // Done before the queue is read, so the lifts take effect in this frame. After a last step at
  // 1000 ms, a frame at 1499 keeps the pinch and one at 1500 ends it.
  if (pinch_ && nowMillis - lastWheel_ > 499) EndPinch();
  // A new pinch: the fingers go down in one frame, stand still together in the next (where a
  // reader takes the pinch's start) and take the steps so far in the third.
  if (pinch_ && pinchSettle_ > 0) {
    --pinchSettle_;
    // The count goes from 3 to 2 in the frame of the downs. Those downs use up the fingers' one
    // change, so these moves are held back and arrive in the next frame with zero motion; the
    // frame after that brings the count to 0 and plays the pending steps.
    if (pinchSettle_ == 2) {
      queue_.push_back({Kind::Move, 0, pinch0_.x, pinch0_.y});
      queue_.push_back({Kind::Move, 1, pinch1_.x, pinch1_.y});
    } else if (pinchSettle_ == 0 && pinchPending_ != 0.0f) {
      PinchStep(pinchPending_);
      pinchPending_ = 0.0f;
    }
  }

  // Reads the key state as replayed so far. A key's event is built before its state changes, so
  // Shift's own key down has shift false and its key up has it true.
  auto modifiers = [&s](Event& e) {
    e.shift = s.held[KeyCode::LeftShift] || s.held[KeyCode::RightShift];
    e.control = s.held[KeyCode::LeftControl] || s.held[KeyCode::RightControl];
    e.alt = s.held[KeyCode::LeftAlt] || s.held[KeyCode::RightAlt];
  };
  auto pointerEvent = [&](EventType type, int32_t button, float x, float y) {
    Event e;
    e.type = type;
    e.button = button;
    e.mousePosition = {x, y};
    // The delta must be taken before lastPointer moves on. Drag deltas run from event to event: a
    // press at x 10 dragged to 14 and then 20 gives 4 and 6.
    if (type == EventType::MouseDrag) e.delta = {x - s.lastPointer.x, y - s.lastPointer.y};
    if (button == 0) s.lastPointer = {x, y};
    modifiers(e);
    return e;
  };
  // Keys and typed characters carry the pointer's place at the time.
  auto keyEvent = [&](EventType type, int32_t keyCode, char16_t character) {
    Event e;
    e.type = type;
    e.keyCode = keyCode;
    e.character = character;
    // The stored mouse has its origin at the bottom and events have theirs at the top: with a
    // height of 600, a stored y of 200 becomes 400.
    e.mousePosition = {s.mouse.x, h - s.mouse.y};
    modifiers(e);
    return e;
  };

  std::vector<Event> events;
  // Ids that have had their one state change this frame; further changes for them go to the later
  // queue.
  std::set<int32_t> fingersDone, keysDone, buttonsDone;
  std::deque<Pending> later;
  for (const Pending& p : queue_) {
    switch (p.kind) {
      case Kind::Down:
      case Kind::Move:
      case Kind::Up:
      case Kind::Cancel: {
        // Everything that follows for the finger waits, moves included, which keeps its order.
        // Down, move and up queued together give Began now, then Ended at the moved position in
        // the next frame.
        if (fingersDone.count(p.id)) {
          later.push_back(p);
          break;
        }
        TouchEntry* t = FindTouch(s, p.id);
        Vector2 pos{p.x, h - p.y};
        if (p.kind == Kind::Down) {
          if (t) {  // already down: a move
            t->touch.position = pos;
            t->touch.phase = TouchPhase::Moved;
            t->touch.deltaPosition = {pos.x - t->frameStart.x, pos.y - t->frameStart.y};
            break;
          }
          TouchEntry e;
          e.touch.fingerId = p.id;
          e.touch.position = pos;
          e.touch.deltaTime = deltaTime;
          e.touch.phase = TouchPhase::Began;
          e.touch.mouse = p.mouse;
          e.frameStart = pos;
          s.touches.push_back(e);
          fingersDone.insert(p.id);
          if (p.id == 0) {
            s.mouseHeld[0] = s.mouseDown[0] = true;
            events.push_back(pointerEvent(EventType::MouseDown, 0, p.x, p.y));
          }
          break;
        }
        if (!t) break;  // a finger that is not down
        // A cancel carries no position, so the touch keeps its last one.
        if (p.kind != Kind::Cancel) {
          t->touch.position = pos;
          t->touch.deltaPosition = {pos.x - t->frameStart.x, pos.y - t->frameStart.y};
        }
        if (p.kind == Kind::Move) {
          t->touch.phase = TouchPhase::Moved;
          // The touch merges the frame's moves into one, but each move of finger 0 still sends its
          // own drag event.
          if (p.id == 0) events.push_back(pointerEvent(EventType::MouseDrag, 0, p.x, p.y));
          break;
        }
        t->touch.phase = p.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        fingersDone.insert(p.id);
        if (p.id == 0) {
          s.mouseHeld[0] = false;
          s.mouseUp[0] = true;
          // Taken from the touch rather than the report, because a cancel also comes through here
          // and has no coordinates.
          Vector2 top{t->touch.position.x, h - t->touch.position.y};
          events.push_back(pointerEvent(EventType::MouseUp, 0, top.x, top.y));
        }
        break;
      }
      case Kind::MouseMove:
        // While finger 0 is down it owns the mouse position, so hover moves are ignored.
        if (!FindTouch(s, 0)) s.mouse = {p.x, h - p.y, 0.0f};
        break;
      case Kind::Button:
        if (buttonsDone.count(p.id)) {
          later.push_back(p);
          break;
        }
        // A report that changes nothing is dropped without using up the button's change for this
        // frame.
        if (s.mouseHeld[p.id] == p.down) break;
        buttonsDone.insert(p.id);
        s.mouseHeld[p.id] = p.down;
        (p.down ? s.mouseDown : s.mouseUp)[p.id] = true;
        events.push_back(
            pointerEvent(p.down ? EventType::MouseDown : EventType::MouseUp, p.id, s.mouse.x, h - s.mouse.y));
        break;
      case Kind::Key: {
        if (!ValidKey(p.id)) break;
        auto k = static_cast<size_t>(p.id);
        // A repeat only sends another GUI event; the held and down states stay as they are.
        if (p.repeat) {
          events.push_back(keyEvent(EventType::KeyDown, p.id, 0));
          break;
        }
        // The copy carries the announced mark into the later queue, so the event is not sent again
        // when the state change is finally applied.
        Pending q = p;
        if (!q.announced) {
          // Compared with what was announced, not with held, which may lag behind. Down, up, down
          // in one frame sends three events at once, while the held state changes over three
          // frames.
          if (keysAnnounced_[k] == q.down) break;  // no change: a down while down, an up while up
          keysAnnounced_[k] = q.down;
          events.push_back(keyEvent(q.down ? EventType::KeyDown : EventType::KeyUp, q.id, 0));
          q.announced = true;
        }
        if (keysDone.count(q.id)) {
          later.push_back(q);
          break;
        }
        if (s.held[k] == q.down) break;
        keysDone.insert(q.id);
        s.held[k] = q.down;
        (q.down ? s.down : s.up)[k] = true;
        break;
      }
      case Kind::Char:
        // Typed text travels as a key down with key code 0, apart from the event of the key that
        // produced it.
        events.push_back(keyEvent(EventType::KeyDown, 0, p.ch));
        break;
      case Kind::Wheel: {
        // Steps of 1 and 2 in one frame give a scroll of 3, but two events with deltas of -1 and
        // -2.
        s.scroll.y += p.steps;
        if (p.steps == 0.0f) break;
        Event e;
        e.type = EventType::ScrollWheel;
        e.mousePosition = {p.x, p.y};
        e.delta = {0.0f, -p.steps};  // a step away from the user scrolls back towards the start
        modifiers(e);
        events.push_back(e);
        break;
      }
    }
  }
  // Held-back entries become the front of the queue, ahead of whatever the host reports next, so
  // order is kept across frames.
  queue_ = std::move(later);
  if (TouchEntry* f0 = FindTouch(s, 0)) s.mouse = {f0->touch.position.x, f0->touch.position.y, 0.0f};
  // FindTouch passes over an ended touch, so the lift position is picked up here. A canceled touch
  // leaves the mouse where it was.
  for (auto& t : s.touches)
    if (t.touch.fingerId == 0 && t.touch.phase == TouchPhase::Ended)
      s.mouse = {t.touch.position.x, t.touch.position.y, 0.0f};
  return events;
}

}  // namespace engine
