// Stand-in of the input layer's device screen: the soft keys (requested and displayed), held and
// pressed key bits, the frame-sync and reset callbacks, the drawing context and touch manager,
// the key-target choice, and the screen-mode calls of the screenshot task.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/app/key_state.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_manager.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SceneStack;

class DeviceScreen : public rt::Object {
  RT_CLASS("vmf.DeviceScreen")

 public:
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

  bool IsKeyHeld(int32_t mask) const { return (HeldKeys & mask) != 0; }
  bool IsKeyPressed(int32_t mask);
  // On the press frame and, once held for the repeat delay, every frame; consumes nothing.
  bool IsKeyRepeat(int32_t mask) const { return ((PressedKeys | RepeatKeys) & mask) != 0; }
  // The second entry of the screen's two-entry mode table.
  bool IsAltMode() const { return ModeIndex == 1; }
  int32_t RepeatKeys = 0;
  int32_t ModeIndex = 0;
  void TapKey(int32_t mask);

  // Run the callbacks on the main thread and wait.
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
  void DrawTouchTrails(const rt::Ref<DrawContext>& /*g*/) {}
  // The application core's frame count when the screen last posted its system event 2 (-1: never).
  static inline std::atomic<int32_t> EventFrame{-1};
  static void RequestPulse(int32_t ms) { LastPulseMs = ms; }
  static inline int32_t LastPulseMs = 0;

  // Key state that receives key events first; the screen's own when none is focused.
  rt::Ref<KeyState> get_ActiveKeyState() const { return focused_ ? focused_ : own_; }
  void set_FocusedKeyState(const rt::Ref<KeyState>& k) { focused_ = k; }
  const rt::Ref<KeyState>& get_OwnKeyState() const { return own_; }
  rt::Ref<KeyState> GetKeyTarget(SceneStack* stack);

  void SetAspect(int32_t w, int32_t h) {
    AspectW = w;
    AspectH = h;
  }
  void ClearAspect() { AspectW = AspectH = 0; }
  // Refused while the scene stack is busy.
  bool IsFullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);

  std::atomic<int32_t> HeldKeys{0};
  int32_t PressedKeys = 0;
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
};

}  // namespace vmf
