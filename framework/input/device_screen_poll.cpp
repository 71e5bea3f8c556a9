// The device screen's finger tracking, per-frame input poll and input reset.
#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/app/screen_density.h"
#include "framework/base/system_calls.h"
#include "framework/base/time_util.h"
#include "framework/input/device_screen.h"
#include "framework/input/input_recorder.h"
#include "framework/draw/draw_context.h"
#include "framework/platform/platform_bridge.h"

namespace vmf {

namespace {

// The touches of one frame that share a phase. The three vectors run in parallel, with index i
// describing the same finger in each, so they must be filled and emptied only together through Add
// and clear.
struct TouchBatch {
  std::vector<std::array<int32_t, 3>> records;  // id, x, top-down y
  std::vector<std::array<float, 3>> extras;
  std::vector<bool> mouse;  // the host's mouse stood in for the finger
  void Add(const std::array<int32_t, 3>& r, const std::array<float, 3>& e, bool byMouse = false) {
    records.push_back(r);
    extras.push_back(e);
    mouse.push_back(byMouse);
  }
  bool empty() const { return records.empty(); }
  void clear() {
    records.clear();
    extras.clear();
    mouse.clear();
  }
};

// A record of the mouse alone is a mouse sample, which the layers read without the finger offset:
// the desktop's pointer lands where it points. Any real finger in it makes it a touch record.
rt::Ref<TouchEvent> MakeRecord(int32_t action, const TouchBatch& b, size_t from, size_t to) {
  // Covers the half-open range from..to. Each finger takes one id, two position values and three
  // extras, so finger 1 has its position at 2 and 3 and its extras at 3 to 5.
  const int32_t n = static_cast<int32_t>(to - from);
  rt::Array<int32_t> ids(n);
  rt::Array<float> pos(2 * n), ex(3 * n);
  // Starting from n > 0 keeps an empty range from counting as a mouse record.
  bool byMouse = n > 0;
  for (size_t i = from; i < to; ++i) byMouse = byMouse && b.mouse[i];
  for (int32_t i = 0; i < n; ++i) {
    const auto& r = b.records[from + static_cast<size_t>(i)];
    const auto& e = b.extras[from + static_cast<size_t>(i)];
    ids[i] = r[0];
    pos[2 * i] = static_cast<float>(r[1]);
    pos[2 * i + 1] = static_cast<float>(r[2]);
    for (int32_t k = 0; k < 3; ++k) ex[3 * i + k] = e[static_cast<size_t>(k)];
  }
  return rt::New<TouchEvent>(action, ids, pos, ex, byMouse);
}

// Adds one bit per finger above the action code, 256 shifted left by the finger id. Base 5 with
// ids 0 and 1 gives 5 + 256 + 512 = 773. The id is masked to 0..31 because a shift by 32 or more
// is undefined for a 32-bit value.
int32_t WithIds(int32_t base, const TouchBatch& b, size_t from, size_t to) {
  uint32_t a = static_cast<uint32_t>(base);
  for (size_t i = from; i < to; ++i) a |= 256u << (static_cast<uint32_t>(b.records[i][0]) & 31u);
  return static_cast<int32_t>(a);
}

// Converting a float that does not fit into an int is undefined, so NaN becomes 0 and values
// beyond the range stop at its ends. Other values lose their fraction towards zero: -2.7 gives -2.
int32_t TruncInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return static_cast<int32_t>(-2147483647 - 1);
  return static_cast<int32_t>(v);
}

// Time added per fast-forward step, by the step count.
int64_t FastForwardStepMs(int32_t count) {
  // The count is raised before the call, so it starts at 1: steps 1 to 19 add one minute each, 20
  // to 39 five minutes, and from 160 on each step adds three hours.
  if (count <= 19) return 60000;
  if (count <= 39) return 300000;
  if (count <= 59) return 600000;
  if (count <= 79) return 1800000;
  if (count <= 159) return 3600000;
  return 10800000;
}

// The gamepad setting named for a poll-table entry by its first code; 0 for none.
int32_t ButtonSettingFor(int32_t code) {
  switch (code) {
    case 273: return 2;
    case 275: return 3;
    case 274: return 4;
    case 276: return 5;
    case 271: return 6;
    case 8: return 7;
    case 306: case 304: case 122: return 8;
    case 305: case 303: case 120: return 9;
    // Ten consecutive codes map to ten consecutive settings: 256 gives 10, 258 gives 12 and 265
    // gives 19.
    default: return code >= 256 && code <= 265 ? 10 + (code - 256) : 0;
  }
}

rt::String ButtonName(const rt::String& name) {
  return rt::String::FromUtf8(DeviceScreen::NamedButtons::kPrefix) + name;
}

}  // namespace

// A null or empty name counts as not held and never reaches the engine, where it would be looked
// up as the bare prefix. IsDown and IsUp keep the same rule.
bool DeviceScreen::NamedButtons::IsHeld(const rt::String& name) {
  return !rt::String::IsNullOrEmpty(name) && engine::Input::GetButton(ButtonName(name));
}
bool DeviceScreen::NamedButtons::IsDown(const rt::String& name) {
  return !rt::String::IsNullOrEmpty(name) && engine::Input::GetButtonDown(ButtonName(name));
}
bool DeviceScreen::NamedButtons::IsUp(const rt::String& name) {
  return !rt::String::IsNullOrEmpty(name) && engine::Input::GetButtonUp(ButtonName(name));
}

bool DeviceScreen::DispatchTouchEvent(const rt::Ref<TouchEvent>& e) {
  if (!touch_) return true;
  const auto layers = touch_->get_Layers();
  // Visits the layers from last to first. The test runs before the decrement, so index 0 is still
  // visited and an empty list ends at once without the unsigned index wrapping.
  for (size_t i = layers.size(); i-- > 0;) layers[i]->OnTouchEvent(e);
  return true;
}

void DeviceScreen::AddTouchMarker(float x, float y) {
  // The third value is the marker's age, which DrawTouchMarkers counts up.
  if (Config::TouchMarkers >= 1 && touchMarkers_) touchMarkers_->push_back({TruncInt(x), TruncInt(y), 0});
}

// Ages are counted in draws, not in time. A setting of 20 gives a life of 10: the marker is drawn
// at ages 1 to 9 and erased at 10.
void DeviceScreen::DrawTouchMarkers(const rt::Ref<DrawContext>& g) {
  const int32_t n = Config::TouchMarkers;
  if (n < 1 || !touchMarkers_ || touchMarkers_->empty()) return;
  auto& list = *touchMarkers_;
  // Going backwards lets an entry be erased without shifting those still to be visited.
  for (size_t i = list.size(); i-- > 0;) {
    auto& m = list[i];
    m[2] += 1;
    // This check also protects the divisions below: with a setting of 1, n / 2 is 0 and the marker
    // is erased before life could be used as a divisor.
    if (m[2] >= n / 2) {
      list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    // A ring that grows and fades over the marker's life.
    const int32_t life = n / 2;
    // Halfway through a life of 10, at age 5, alpha is 255 - 127 = 128 and the radius is 8 + 8 =
    // 16.
    const int32_t alpha = 255 - 255 * m[2] / life;
    const float r = 8.0f + 16.0f * static_cast<float>(m[2]) / static_cast<float>(life);
    g->SetColorRgb(255, 255, 255);
    g->SetBlendAlpha(1, alpha);
    g->DrawArc(static_cast<float>(m[0]) - r, static_cast<float>(m[1]) - r, 2 * r, 2 * r, 0, 360, 2);
    g->ResetBlend();
  }
}

bool DeviceScreen::SyncTouchLayers() {
  if (!touch_) return true;
  const auto layers = touch_->get_Layers();
  for (size_t i = layers.size(); i-- > 0;) layers[i]->Sync();
  return true;
}

// Lifts the block that TrackTouches sets for a gesture of more than two fingers, but only once the
// last finger is gone; otherwise the remaining fingers would come through as ordinary touches.
void DeviceScreen::ClearTouchHeldWhenNoTouch() {
  if (engine::Input::TouchCount() == 0) gestureSuppressed_ = 0;
}

// The right mouse button has two meanings, separated by fastForward_: it fast-forwards while the
// flag is set, and counts for IsAltPointerHeld while it is 0.
bool DeviceScreen::IsFastForwarding() const {
  return Config::OffDevice && engine::Input::GetMouseButton(1) && fastForward_ != 0;
}

bool DeviceScreen::IsAltPointerHeld() const {
  if (!Config::OffDevice) return false;
  if (engine::Input::GetMouseButton(1) && fastForward_ == 0) return true;
  return AppCore::IsKeyLayoutB() && (engine::Input::GetKey(306) || engine::Input::GetKey(305));
}

// Sorts the frame's touches into one batch per phase and then sends them in a fixed order: began,
// moved, cancelled, ended. Nothing is sent while a reset or a cancelled gesture is waiting for all
// fingers to lift.
void DeviceScreen::TrackTouches() {
  if (resetSuppressed_ != 0 || engine::Input::TouchCount() == 0 || gestureSuppressed_ != 0) return;
  auto core = AppCore::get_Instance();
  // Touches are ignored until the frame count has reached 11.
  if (!core || core->get_FrameCount() < 11) return;
  const int32_t height = engine::Screen::Height();
  TouchBatch began, moved, ended, cancelled;
  const auto touches = engine::Input::Touches();
  const bool correct = Config::PlatformCode == 2 && PlatformBridge::GetEngineVersionNumber() > 539 &&
                       PlatformBridge::GetOsApiLevel() <= 25 && !IsFullScreen() && QueryScreenFlag() == 0;
  for (const auto& t : touches) {
    const float x = t.position.x;
    float y = t.position.y;
    if (correct) y -= 25.0f * ScreenDensity::get_Density();
    // Flips y from bottom-up to top-down: at a height of 720, y = 100 becomes 620. The subtraction
    // is unsigned because TruncInt can return the extremes of the range, and signed overflow would
    // be undefined.
    const std::array<int32_t, 3> record{t.fingerId, TruncInt(x), static_cast<int32_t>(static_cast<uint32_t>(height) -
                                                                                       static_cast<uint32_t>(TruncInt(y)))};
    std::array<float, 3> extras{t.deltaPosition.x, t.deltaPosition.y, t.deltaTime};
    const int32_t phase = t.PhaseCode();
    // Only a starting touch creates an entry. A finger first seen in a later phase has none, so
    // its extras keep the engine's own deltas.
    if (phase == 0) fingers_[t.fingerId] = {0, 0, 0, 0};
    if (auto it = fingers_.find(t.fingerId); it != fingers_.end()) {
      const float dx = t.deltaPosition.x, dy = t.deltaPosition.y, dt = t.deltaTime;
      float mx, my;
      // A squared length of at least 1 means the finger moved a full pixel or more, and the
      // engine's delta is taken as it is.
      if (dx * dx + dy * dy >= 1.0f) {
        mx = dx;
        my = dy;
      } else {
        // Sub-pixel motion: the difference to the stored position times the frame time.
        mx = (x - it->second[0]) * dt;
        my = (y - it->second[1]) * dt;
      }
      it->second = {x, y, mx, my};
      extras[0] = mx;
      extras[1] = my;
    }
    switch (phase) {
      case 0: began.Add(record, extras, t.mouse); break;
      case 1: moved.Add(record, extras, t.mouse); break;
      case 3: ended.Add(record, extras, t.mouse); break;
      case 4: cancelled.Add(record, extras, t.mouse); break;
      // Other phases are not reported to the layers, but the stored position above has been
      // updated for them.
      default: break;
    }
    // The entry goes when the finger does, after its last motion has been worked out, so a later
    // touch with the same id does not continue from the old position.
    if (phase == 3 || phase == 4) fingers_.erase(t.fingerId);
  }
  // In debug mode a third finger turns the whole frame into a cancel. The batches built so far are
  // thrown away, and gestureSuppressed_ keeps the following frames quiet until
  // ClearTouchHeldWhenNoTouch sees no fingers.
  if (Config::DebugMode && touches.size() > 2) {
    gestureSuppressed_ = 1;
    began.clear();
    moved.clear();
    ended.clear();
    cancelled.clear();
    for (const auto& t : touches) {
      // A touch that began in this frame was never announced to the layers, since the began batch
      // has just been cleared, so there is nothing to cancel for it.
      if (t.PhaseCode() == 0) continue;
      cancelled.Add({t.fingerId, TruncInt(t.position.x),
                     static_cast<int32_t>(static_cast<uint32_t>(height) - static_cast<uint32_t>(TruncInt(t.position.y)))},
                    {t.deltaPosition.x, t.deltaPosition.y, t.deltaTime});
      fingers_.erase(t.fingerId);
    }
  }
  if (!began.empty()) {
    size_t from = 0;
    // With no moving finger in the frame, the first new touch goes out alone as action 0 and the
    // others follow as action 5 with their id bits. Ids 0 and 1 starting together give action 0
    // for id 0, then 5 + 512 = 517 for id 1. If another finger moved, all new touches go out as
    // action 5.
    if (moved.empty()) {
      AddTouchMarker(static_cast<float>(began.records[0][1]), static_cast<float>(began.records[0][2]));
      DispatchTouchEvent(MakeRecord(0, began, 0, 1));
      from = 1;
    }
    if (from < began.records.size())
      DispatchTouchEvent(MakeRecord(WithIds(5, began, from, began.records.size()), began, from, began.records.size()));
  }
  if (!moved.empty()) DispatchTouchEvent(MakeRecord(2, moved, 0, moved.records.size()));
  if (!cancelled.empty()) DispatchTouchEvent(MakeRecord(3, cancelled, 0, cancelled.records.size()));
  if (!ended.empty()) {
    // Mirrors the start: with no moving finger the first ended touch is held back and sent last,
    // as action 1, after the others have gone out as action 6. Ids 0 and 1 lifting together give 6
    // + 512 = 518 for id 1, then action 1 for id 0.
    const bool holdBack = moved.empty();
    const size_t from = holdBack ? 1 : 0;
    if (from < ended.records.size())
      DispatchTouchEvent(MakeRecord(WithIds(6, ended, from, ended.records.size()), ended, from, ended.records.size()));
    if (holdBack) DispatchTouchEvent(MakeRecord(1, ended, 0, 1));
  }
}

void DeviceScreen::ResetInput() {
  get_ActiveKeyState()->Reset();
  if (touch_)
    for (const auto& layer : touch_->get_Layers()) layer->ArmPointerReset();
  // Keeps TrackTouches silent from here on, until PollInput finds no finger on the screen and
  // clears the flag. Fingers that were down at the reset therefore cannot act on what comes after
  // it.
  resetSuppressed_ = 1;
  if (engine::Input::TouchCount() == 0) return;
  const int32_t height = engine::Screen::Height();
  TouchBatch cancelled;
  for (const auto& t : engine::Input::Touches()) {
    // Only touches the engine itself reports as cancelled are passed on. This has to happen here,
    // because TrackTouches will not look at them while the reset is in force.
    if (t.PhaseCode() != 4) continue;
    cancelled.Add({t.fingerId, TruncInt(t.position.x),
                   static_cast<int32_t>(static_cast<uint32_t>(height) - static_cast<uint32_t>(TruncInt(t.position.y)))},
                  {0, 0, 0});
    fingers_.erase(t.fingerId);
  }
  if (!cancelled.empty()) DispatchTouchEvent(MakeRecord(3, cancelled, 0, cancelled.records.size()));
}

// Compares each table entry with its state from the previous pass and reports only changes, so a
// key that stays down sends one press and, later, one release.
void DeviceScreen::PollKeyboard() {
  const auto& table = get_KeyboardPollTable();
  // pollHeld_ runs parallel to the table. A change in the table's size discards the old states,
  // because their indices would no longer be valid.
  if (pollHeld_.size() != table.size()) pollHeld_.assign(table.size(), false);
  // No key held and none still counted as held: no entry can change, so the pass has nothing to
  // report (named buttons are bound to keys, so they are up too).
  if (!engine::Input::AnyKey() && std::find(pollHeld_.begin(), pollHeld_.end(), true) == pollHeld_.end()) {
    EndKeyboardEvent();
    return;
  }
  const std::vector<rt::Ref<KeyState>> targets{GetKeyTarget()};
  for (size_t i = 0; i < table.size(); ++i) {
    rt::String name;
    // Named buttons are looked up only off the device; elsewhere name stays null and the key codes
    // alone decide.
    if (Config::OffDevice) {
      const int32_t setting = ButtonSettingFor(table[i][0]);
      if (setting != 0) name = GetButtonSetting(setting);
    }
    bool down = false;
    // An entry can list several codes. Any one of them holds it down, but press and release are
    // always reported with the first code, so moving from one to another without a gap sends
    // nothing.
    for (int32_t code : table[i])
      if (engine::Input::GetKey(code)) down = true;
    if (down) ++KeyboardKeysSeen;
    if (!rt::String::IsNullOrEmpty(name) && NamedButtons::IsHeld(name)) {
      down = true;
      ++KeyboardKeysSeen;
    }
    // The begin and end calls enclose each entry, whether or not its state changed.
    BeginKeyboardEvent();
    if (down && !pollHeld_[i]) {
      pollHeld_[i] = true;
      OnKeyboardKeyDown(table[i][0], KeyEventRecord(KeyEventRecord::kPress, table[i][0]), &targets);
    } else if (!down && pollHeld_[i]) {
      pollHeld_[i] = false;
      OnKeyboardKeyUp(table[i][0], KeyEventRecord(KeyEventRecord::kRelease, table[i][0]), &targets);
    }
    EndKeyboardEvent();
  }
}

// positions holds an x and y pair for each id, in the same order. The event carries no extras and
// is marked as coming from the mouse.
void DeviceScreen::SendMouse(int32_t action, std::initializer_list<int32_t> ids, std::initializer_list<float> positions) {
  rt::Array<int32_t> a(static_cast<int32_t>(ids.size()));
  int32_t i = 0;
  for (int32_t id : ids) a[i++] = id;
  rt::Array<float> p(static_cast<int32_t>(positions.size()));
  i = 0;
  for (float v : positions) p[i++] = v;
  DispatchTouchEvent(rt::New<TouchEvent>(action, a, p, rt::Array<float>(), true));
}

// Turns the mouse into touch events: the left button acts as finger 0, the right button sends key
// 260 or fast-forwards, and the wheel plays a two-finger pinch. y arrives bottom-up, so events use
// h - y.
void DeviceScreen::MouseAndWheel(bool left, bool right, float wheel, float x, float y, float z) {
  const float h = static_cast<float>(engine::Screen::Height());
  if (left) {
    wheelPinch_ = 0;
    // mouseState_ is -1 while no press is active and 0 during one, so this branch runs once per
    // press.
    if (mouseState_ == -1) {
      mouseState_ = 0;
      pressMouse_[0] = lastMouse_[0] = x;
      pressMouse_[1] = lastMouse_[1] = y;
      pressMouse_[2] = lastMouse_[2] = z;
      AddTouchMarker(x, h - y);
      SendMouse(0, {0}, {x, h - y});
    } else {
      // The distance is measured from the last point sent and truncated, so less than a pixel on
      // both axes sends nothing. The reference point stays put in that case, which lets slow
      // motion add up: 0.6 is held back, 1.2 is sent.
      const int64_t dx = TruncInt(x - lastMouse_[0]), dy = TruncInt(y - lastMouse_[1]);
      if (dx * dx + dy * dy >= 1) {
        lastMouse_[0] = x;
        lastMouse_[1] = y;
        lastMouse_[2] = z;
        SendMouse(2, {0}, {x, h - y});
      }
    }
  } else if (mouseState_ == 0) {
    mouseState_ = -1;
    lastMouse_[0] = x;
    lastMouse_[1] = y;
    lastMouse_[2] = z;
    SendMouse(1, {0}, {x, h - y});
  }

  const int64_t now = SystemCalls::NowMillis();
  // Without this key layout the right button has no action of its own; holding it only keeps the
  // wheel part below from running.
  if (!AppCore::IsKeyLayoutC()) {
    rightWasDown_ = right ? 1 : 0;
    if (right) return;
  } else {
    if (fastForward_ != 0) {
      SceneStack* stack = SceneStack::get_Current();
      rt::Ref<Scene> top = stack ? stack->GetTop() : nullptr;
      // Fast-forwarding lasts only while the scene it started on is still on top. Each pass adds a
      // step to the time offset, and a different top scene ends it and forgets the clicks.
      if (top.Get() == fastForwardScene_.Get()) {
        ++fastForwardSteps_;
        TimeUtil::SetOffset(TimeUtil::Offset() + FastForwardStepMs(fastForwardSteps_));
      } else {
        firstClickTime_ = releaseTime_ = 0;
        fastForward_ = 0;
      }
    }
    // Detects a double click at the press and release edges, with at most 150 ms for the first
    // click and 150 ms for the gap after it. Press at 1000, release at 1100 and press at 1200
    // starts fast-forwarding. A second press at 1400 comes too late: it clears both times and does
    // not count as a new first click.
    if (right && rightWasDown_ == 0) {
      if (firstClickTime_ == 0) {
        firstClickTime_ = now;
      } else if (releaseTime_ != 0 && now - releaseTime_ < 151) {
        fastForward_ = 1;
        fastForwardSteps_ = 0;
        SceneStack* stack = SceneStack::get_Current();
        fastForwardScene_ = stack ? stack->GetTop() : nullptr;
        fastForwardClock_ = TimeUtil::NowMillis();
      } else {
        firstClickTime_ = releaseTime_ = 0;
      }
      // The press that starts fast-forwarding is not reported as key 260. The first click has
      // already been sent as a normal press and release by then.
      if (fastForward_ == 0) OnKeyboardKeyDown(260, KeyEventRecord(KeyEventRecord::kPress, 260), nullptr);
    } else if (!right && rightWasDown_ != 0) {
      // Must be tested before fastForward_ is cleared below, or the release would be sent for a
      // press that was never reported.
      if (fastForward_ == 0) OnKeyboardKeyUp(260, KeyEventRecord(KeyEventRecord::kRelease, 260), nullptr);
      if (releaseTime_ != 0) {
        firstClickTime_ = releaseTime_ = 0;
        fastForward_ = 0;
      } else if (firstClickTime_ != 0) {
        if (now - firstClickTime_ < 151)
          releaseTime_ = now;
        else
          firstClickTime_ = 0;
      }
    }
    // Stored before the return, since the next call needs it to tell a new press from a button
    // still held.
    rightWasDown_ = right ? 1 : 0;
    if (right) return;
  }

  // The wheel counts only while the left button is up, because finger 0 is otherwise taken by the
  // drag.
  if (mouseState_ != -1) return;
  if (wheel != 0.0f) {
    // The first wheel step puts down two fingers, one at the pointer and one 500 to its right.
    // Action 261 is 5 plus the bit 256, the same form WithIds builds for id 0.
    if (wheelPinch_ == 0) {
      wheelPinch_ = 1;
      pinchPoints_[0] = x;
      pinchPoints_[1] = h - y;
      pinchPoints_[2] = x + 500.0f;
      pinchPoints_[3] = h - y;
      SendMouse(0, {0}, {pinchPoints_[0], pinchPoints_[1]});
      SendMouse(261, {0, 1}, {pinchPoints_[0], pinchPoints_[1], pinchPoints_[2], pinchPoints_[3]});
    }
    // Only the second finger moves, 200 units per unit of wheel, and it stops at the first finger
    // instead of crossing it. With the pointer at 300 it starts at 800, and a wheel value of 0.5
    // moves it to 900.
    pinchPoints_[2] = std::max(pinchPoints_[2] + wheel * 200.0f, pinchPoints_[0]);
    SendMouse(2, {0, 1}, {pinchPoints_[0], pinchPoints_[1], pinchPoints_[2], pinchPoints_[3]});
    lastWheelTime_ = now;
  } else if (wheelPinch_ != 0 && now - lastWheelTime_ > 499) {
    SendMouse(262, {0, 1}, {pinchPoints_[0], pinchPoints_[1], pinchPoints_[2], pinchPoints_[3]});
    wheelPinch_ = 0;
  }
}

// Runs the frame's input in order: keyboard, pending request, recorder, mouse, and last the key
// state's own frame update. On platform codes 8 and 11 only the keyboard part and the final update
// take place.
void DeviceScreen::PollInput() {
  if (engine::Input::TouchCount() == 0) resetSuppressed_ = 0;
  PollKeyboard();
  if (Config::OffDevice && engine::Input::GetKeyUp(287)) CycleKeyIconStyle();
  const int32_t platform = engine::Application::PlatformCode();
  if (platform != 8 && platform != 11) {
    // Off the device, with this key layout, holding either key switches the mouse part off for the
    // frame.
    const bool mouseEnabled =
        !(Config::OffDevice && AppCore::IsKeyLayoutA() && (engine::Input::GetKey(304) || engine::Input::GetKey(303)));
    SceneStack* stack = SceneStack::get_Current();
    const bool busy = stack && stack->get_IsBusy();
    bool requestFlag = false;
    if (requestPending_ != 0) {
      // The request is used up in this frame in either case: a busy stack turns it into false and
      // it is not kept for later.
      requestFlag = !busy;
      requestPending_ = 0;
      if (stack) stack->SetTaskState(false);
    }
    bool decision = requestFlag;
    rt::Ref<InputFrame> frame;
    if (Config::OffDevice) {
      // Capturing comes before TakeFrame below. It is skipped while the stack is busy or its task
      // state is set.
      if (InputRecorder::ActiveMode == 1 && !(stack && stack->get_TaskState()) && !busy)
        InputRecorder::CaptureFrame(requestFlag);
      if (InputRecorder::ActiveMode != 0 && !busy) {
        frame = InputRecorder::TakeFrame();
        if (frame) {
          // A replayed frame can bring its own request flag, which then replaces the live one.
          decision = InputRecorder::ReplayRequestFlags ? frame->RequestFlag : requestFlag;
        } else {
          // Getting no frame ends the application only if the replay is over: for a legacy package
          // when no held frames are left, otherwise whenever the recorder is in mode 2.
          const bool ended = InputRecorder::LegacyPackage ? !InputRecorder::HeldFrames.has_value()
                                                          : InputRecorder::ActiveMode == 2;
          if (ended)
            if (auto core = AppCore::get_Instance()) core->ShutdownOnce();
        }
      }
    }
    if (decision && stack) {
      rt::Array<rt::String> args;
      // The extra argument is passed only at exactly 1280 by 720; at other sizes args stays as
      // default-constructed.
      if (engine::Screen::Width() == 1280 && engine::Screen::Height() == 720) {
        args = rt::Array<rt::String>(1);
        args[0] = rt::String::FromUtf8(kWideRequestArgument);
      }
      rt::Ref<TouchLayer> first = touch_ && !touch_->get_Layers().empty() ? touch_->get_Layers().front() : nullptr;
      SceneStack::PostNamedRequest(stack, first, args, nullptr, 0, 1);
    }
    if (mouseEnabled) {
      bool left, right;
      float wheel, x, y, z;
      // A recorded frame replaces all the live mouse values at once, so replayed and live input
      // take the same path through MouseAndWheel.
      if (frame) {
        left = frame->Held[0];
        right = frame->Held[1];
        wheel = frame->Axis;
        x = frame->PointerX;
        y = frame->PointerY;
        z = frame->PointerZ;
      } else {
        left = engine::Input::GetMouseButton(0);
        right = engine::Input::GetMouseButton(1);
        wheel = engine::Input::GetAxis(rt::String::FromUtf8(engine::Input::kScrollAxis));
        const auto m = engine::Input::MousePosition();
        x = m.x;
        y = m.y;
        z = m.z;
      }
      MouseAndWheel(left, right, wheel, x, y, z);
    }
  }
  // Comes last, after the key events of this frame have been delivered, and runs on each platform.
  get_ActiveKeyState()->FrameUpdate();
}

}  // namespace vmf
