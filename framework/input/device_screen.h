// Stand-in of the input layer's device screen: the soft keys (requested and displayed), held and
// pressed key bits, the frame-sync and reset callbacks, the drawing context and touch manager,
// the key-target choice, and the screen-mode calls of the screenshot task.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/app/key_state.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_manager.h"
#include "framework/media/key_event_record.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SceneStack;

class DeviceScreen : public rt::Object {
  RT_CLASS("vmf.DeviceScreen")

 public:
  DeviceScreen();

  static constexpr int32_t kKeyLeft = 0x10000;
  static constexpr int32_t kKeyUp = 0x20000;
  static constexpr int32_t kKeyRight = 0x40000;
  static constexpr int32_t kKeyDown = 0x80000;
  static constexpr int32_t kKeySelect = 0x100000;
  static constexpr int32_t kKeyLeftSoft = 0x200000;
  static constexpr int32_t kKeyRightSoft = 0x400000;
  static constexpr int32_t kKeyStar = 0x400;

  // Created on first use.
  static rt::Ref<DeviceScreen> get_Instance();
  static void ResetInstance();

  void SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                   const rt::Ref<rt::Object>& rightObject);
  void CommitSoftKeys();
  const rt::String& get_LeftSoftKey() const { return shownLeft_; }
  const rt::String& get_RightSoftKey() const { return shownRight_; }
  const rt::String& get_RequestedLeft() const { return requestedLeft_; }
  const rt::String& get_RequestedRight() const { return requestedRight_; }
  int32_t get_SoftKeyRequests() const { return softKeyRequests_; }

  // Key queries over the active key state. A query inside the block window answers false;
  // key-code style masks (with 0x1000 or 0x2000) answer false as well.
  bool IsKeyHeld(int32_t mask);
  bool IsKeyPressed(int32_t mask);
  bool PeekKeyPressed(int32_t mask);
  bool IsKeyRepeat(int32_t mask) { return IsKeyRepeat(mask, repeatFrames_); }
  bool IsKeyRepeat(int32_t mask, int32_t frames);
  bool IsKeyDoublePressed(int32_t mask) { return IsKeyDoublePressed(mask, doublePressFrames_); }
  bool IsKeyDoublePressed(int32_t mask, int32_t frames);
  int32_t GetRawKeys() const { return get_ActiveKeyState()->Raw; }
  int32_t GetHeldKeys() const { return get_ActiveKeyState()->Held; }
  bool IsKeyboardSource() const { return get_ActiveKeyState()->Source != 0; }
  bool HasKeyboardBeenUsed() const { return KeyboardKeysSeen > 0; }

  // Block window: queries answer false until now + ms; a block over 10 s is cancelled by the
  // first query.
  bool IsInputBlocked();
  void BlockInput(int64_t ms);

  // Key events on the key target; a mask of -1 is ignored.
  void PressKey(int32_t mask, bool newEdge);
  void ReleaseKey(int32_t mask);
  void TapKey(int32_t mask);
  void TapKeyNow(int32_t mask);
  // Keyboard key events by engine key code; null targets mean the own key state. Both answer true.
  bool OnKeyboardKeyDown(int32_t code, const KeyEventRecord& keyEvent, const std::vector<rt::Ref<KeyState>>* targets);
  bool OnKeyboardKeyUp(int32_t code, const KeyEventRecord& keyEvent, const std::vector<rt::Ref<KeyState>>* targets);
  void BeginKeyboardEvent() { keyboardEvent_ = 1; }
  void EndKeyboardEvent() { keyboardEvent_ = 0; }

  // Key index of an engine key code under the current layouts, -1 when unmapped.
  static int32_t KeyCodeToIndex(int32_t code);
  // Index of the first key-code pair contained in the mask; -1 for masks without 0x1000 or 0x2000.
  static int32_t MaskToKeyIndex(int32_t mask);

  void set_RepeatFrames(int32_t n) { repeatFrames_ = n; }
  int32_t get_RepeatFrames() const { return repeatFrames_; }
  void set_DoublePressFrames(int32_t n) { doublePressFrames_ = n; }
  int32_t get_DoublePressFrames() const { return doublePressFrames_; }
  void set_IgnoredKeyBits(int32_t mask) { ignoredKeyBits_ = mask; }

  bool IsBackWord(const rt::String& text) const;
  bool IsMenuWord(const rt::String& text) const;
  // 0x200000 or 0x400000 for the soft key whose label is a back word; -1 when neither is.
  int32_t GetBackSoftKey() const;
  // The third and fourth soft-key labels, as shown.
  rt::String ThirdSoftKey, FourthSoftKey;

  // Incremented for every poll-table entry found held during a keyboard poll.
  int32_t KeyboardKeysSeen = 0;

  // The second entry of the screen's two-entry mode table.
  bool IsAltMode() const { return ModeIndex == 1; }
  int32_t ModeIndex = 0;

  // The per-frame input poll: the frame update of the active key state.
  void PollInput();
  // Reports poll-table entries that went down or up to the keyboard key events, targeting the key target.
  void PollKeyboard();
  // Entries of engine key codes walked by the keyboard poll.
  static const std::vector<std::vector<int32_t>>& get_KeyboardPollTable();

  // Run the poll or reset, then the callback, on the main thread and wait.
  void PostFrameSync();
  void PostResetSync();
  std::function<void()> FrameSyncCallback;
  std::function<void()> ResetCallback;
  int32_t FrameSyncCount = 0;
  int32_t ResetCount = 0;

  const rt::Ref<TouchManager>& get_TouchManager() const { return touch_; }
  void set_TouchManager(const rt::Ref<TouchManager>& t) { touch_ = t; }
  // The screen's drawing context, created on first use, prepared, reset, given the default style
  // and bound to render target 0 at every call; also the drawing context's default.
  const rt::Ref<DrawContext>& GetDrawContext();
  // The text style the screen's context takes at every GetDrawContext.
  const rt::Ref<TextStyle>& get_TextStyle();
  // ARGB colour that ClearRect paints.
  int32_t BackgroundColor = static_cast<int32_t>(0xFF000000u);
  void SetDrawContext(const rt::Ref<DrawContext>& g) { context_ = g; }
  void FlushAllRenderTargets() {}
  // Contexts of other targets (off-screen layers): the context made ready for a new drawing pass
  // over render target `index` (-1: all), its batch sets flushed; null when it cannot draw.
  rt::Ref<DrawContext> GetDrawContextFor(const rt::Ref<DrawContext>& g, int32_t index);
  // As GetDrawContextFor, keeping what the batch sets hold (for an incremental rebuild).
  rt::Ref<DrawContext> GetDrawContextKeeping(const rt::Ref<DrawContext>& g, int32_t index);
  // Builds the drawn batch sets into their meshes and draw entries.
  void FlushRenderTargets(const rt::Ref<DrawContext>& g, int32_t index);
  // Rebuilds only the changed pages of the batch sets.
  void RebuildRenderTargets(const rt::Ref<DrawContext>& g, int32_t index);
  void DrawTouchTrails(const rt::Ref<DrawContext>& /*g*/) {}
  // The application core's frame count when the screen last posted its system event 2 (-1: never).
  static inline std::atomic<int32_t> EventFrame{-1};
  static void RequestPulse(int32_t ms) { LastPulseMs = ms; }
  static inline int32_t LastPulseMs = 0;

  // Key state that receives key events first; the screen's own when none is focused.
  rt::Ref<KeyState> get_ActiveKeyState() const { return focused_ ? focused_ : own_; }
  void set_FocusedKeyState(const rt::Ref<KeyState>& k) { focused_ = k; }
  const rt::Ref<KeyState>& get_OwnKeyState() const { return own_; }
  // The key state of the highest-priority key node over the application core's scenes, else the own one.
  rt::Ref<KeyState> GetKeyTarget();
  rt::Ref<KeyState> GetKeyTarget(SceneStack* stack);

  void SetAspect(int32_t w, int32_t h) {
    AspectW = w;
    AspectH = h;
  }
  void ClearAspect() { AspectW = AspectH = 0; }
  // Refused while the scene stack is busy.
  bool IsFullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);

  int32_t AspectW = 0, AspectH = 0;

 private:
  rt::String requestedLeft_ = rt::String::Empty(), requestedRight_ = rt::String::Empty();
  rt::Ref<rt::Object> requestedLeftObject_, requestedRightObject_;
  rt::String shownLeft_, shownRight_;
  int32_t softKeyRequests_ = 0;
  rt::Ref<TouchManager> touch_;
  rt::Ref<DrawContext> context_;
  rt::Ref<TextStyle> style_;
  rt::Ref<KeyState> own_ = rt::New<KeyState>();
  rt::Ref<KeyState> focused_;
  bool fullScreen_ = false;
  int32_t ignoredKeyBits_ = 0;
  std::vector<bool> pollHeld_;
  uint8_t keyboardEvent_ = 0;
  int64_t blockStamp_ = 0;
  int32_t repeatFrames_ = 10;
  int32_t doublePressFrames_ = 4;
  std::vector<rt::String> backWords_, menuWords_;

  // False inside the block window; clears a stamp found outside it.
  bool PassesBlock();
  // Off-device remap and the key-code style test of the held, pressed and repeat queries.
  bool PassesMask(int32_t& mask);
};

}  // namespace vmf
