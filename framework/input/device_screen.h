// The process-wide device screen: key input and the key target, soft keys, screen metrics and the
// full-screen switch, finger tracking and the per-frame input poll, the touch manager and the
// screen drawing context.
#pragma once

#include <array>
#include <atomic>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/screen.h"
#include "framework/app/key_state.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_manager.h"
#include "framework/media/key_event_record.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class BannerAd;
class Scene;
class SceneStack;

class DeviceScreen : public rt::Object {
  RT_CLASS("vmf.DeviceScreen")

 public:
  DeviceScreen();

 private:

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
  static rt::Ref<DeviceScreen> get_Instance() { return GetInstance(true); }
  // Null when none exists and create is false.
  static rt::Ref<DeviceScreen> GetInstance(bool create);
  static void ResetInstance();

  // Four soft-key entries (left, right, third, fourth) are requested here and shown from the next
  // commit. A scene's two objects are its third and fourth entries, as text (null stays null).
  void SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                   const rt::Ref<rt::Object>& rightObject);
  void SetSoftKeyTexts(const rt::String& left, const rt::String& right, const rt::String& third,
                       const rt::String& fourth);
  // Requests entry index (0 to 3) and commits at once.
  void SetSoftKey(int32_t index, const rt::String& entry);
  void CommitSoftKeys();
  // The shown entry index (0 to 3).
  const rt::String& GetSoftKey(int32_t index) const;
  const rt::String& get_LeftSoftKey() const { return shownKeys_[0]; }
  const rt::String& get_RightSoftKey() const { return shownKeys_[1]; }
  const rt::String& get_RequestedLeft() const { return requestedKeys_[0]; }
  const rt::String& get_RequestedRight() const { return requestedKeys_[1]; }
  const rt::String& GetRequestedSoftKey(int32_t index) const;
  int32_t get_SoftKeyRequests() const { return softKeyRequests_; }
  // Whether the engine draws with anti-aliasing.
  static bool IsAntiAliased();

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
  // A further soft-key label that counts as a back word (the game's own, in its language).
  void AddBackWord(const rt::String& word);
  bool IsMenuWord(const rt::String& text) const;
  // 0x200000 or 0x400000 for the soft key whose label is a back word; -1 when neither is.
  int32_t GetBackSoftKey() const;

  // Incremented for every poll-table entry found held during a keyboard poll.
  int32_t KeyboardKeysSeen = 0;

  // Input mode: an index into the two-entry table {0, 2}; nothing in the framework cycles it.
  void CycleInputMode() {
    ModeIndex = (ModeIndex + 1) % 2;
    pointerMotion_ = {0, 0, 0};
  }
  int32_t GetInputMode() const { return ModeIndex == 0 ? 0 : 2; }
  bool IsInputModeTouch() const { return GetInputMode() == 0; }
  bool IsInputModeOne() const { return GetInputMode() == 1; }
  bool IsInputModeTwo() const { return GetInputMode() == 2; }
  bool IsInputModeNotTouch() const { return !IsInputModeTouch(); }
  bool IsAltMode() const { return IsInputModeTwo(); }
  int32_t ModeIndex = 0;

  // Key icons: style 0 none, 1 or 2 one of two sprite sets; the frame flag picks frame 1 or 0.
  int32_t get_KeyIconStyle() const { return keyIconStyle_; }
  void CycleKeyIconStyle() { keyIconStyle_ = (keyIconStyle_ + 1) % 3; }
  void set_KeyIconFrame(bool on) { keyIconFrame_ = on ? 1 : 0; }
  bool get_KeyIconFrame() const { return keyIconFrame_ != 0; }
  bool GetKeyIconFrameInverted() const { return keyIconFrame_ == 0; }
  int32_t GetKeyIconMode() const { return get_KeyIconStyle(); }
  void SetKeyIconMode(int32_t mode) { keyIconStyle_ = mode; }
  void CycleKeyIconMode() { CycleKeyIconStyle(); }
  void SetKeySwap(bool on) { set_KeyIconFrame(on); }
  bool GetKeySwap() const { return get_KeyIconFrame(); }
  bool GetKeySwapInverted() const { return GetKeyIconFrameInverted(); }

  // The per-frame input poll: the keyboard through the poll table, off device the recorder, the
  // mouse as one finger, the wheel as a pinch and the right button as digit 4; then the frame
  // update of the active key state.
  void PollInput();
  // Reports poll-table entries that went down or up to the keyboard key events, targeting the key target.
  void PollKeyboard();
  // Clears the key state and arms every layer's pointer reset; touch tracking stays off until a
  // poll finds no touch down. Cancelled touches go out as one cancel record.
  void ResetInput();
  // Turns the engine's touches into pointer records for every layer (GUI events 0, 1 and 3).
  void TrackTouches();
  // Offers the record to every layer, last to first; true also without a touch manager.
  bool DispatchTouchEvent(const rt::Ref<TouchEvent>& e);
  void AddTouchMarker(float x, float y);
  void DrawTouchMarkers(const rt::Ref<DrawContext>& g);
  bool SyncTouchLayers();
  void RequestAction() { requestPending_ = 1; }
  bool IsFastForwarding() const;
  bool IsAltPointerHeld() const;
  int64_t get_FastForwardStart() const { return fastForwardClock_; }
  // The event pump's clear of the debug-gesture suppression once no touch is down.
  void ClearTouchHeldWhenNoTouch();
  bool get_TouchSuppressed() const { return resetSuppressed_ != 0; }
  bool get_GestureSuppressed() const { return gestureSuppressed_ != 0; }
  const std::vector<std::array<int32_t, 3>>* get_TouchMarkers() const {
    return touchMarkers_ ? &*touchMarkers_ : nullptr;
  }

  // Gamepad buttons by name: the engine's named buttons under a fixed prefix.
  struct NamedButtons {
    static constexpr const char* kPrefix = "pad.";
    static bool IsHeld(const rt::String& name);
    static bool IsDown(const rt::String& name);
    static bool IsUp(const rt::String& name);
  };
  // The argument of the request made on a 1280 x 720 screen.
  static constexpr const char* kWideRequestArgument = "hd";
  // Button-name settings 2 to 20, read off device from the settings file in the user's
  // application-data folder; a value that parses as n is kept as n - 1.
  static constexpr const char* kButtonSettingsFile = "vmf_buttons.txt";
  static const std::array<const char*, 19>& ButtonSettingNames();
  void LoadButtonSettings(const rt::String& path);
  // Setting n (2 to 20); null when unset.
  rt::String GetButtonSetting(int32_t n) const;
  // Entries of engine key codes walked by the keyboard poll.
  static const std::vector<std::vector<int32_t>>& get_KeyboardPollTable();
  // Made again by every screen set-up, for the layouts then in force.
  static void BuildKeyboardPollTable();

  // Run the poll or reset, then the callback, on the main thread and wait.
  void PostFrameSync();
  void PostResetSync();
  std::function<void()> FrameSyncCallback;
  std::function<void()> ResetCallback;
  int32_t FrameSyncCount = 0;
  int32_t ResetCount = 0;

  const rt::Ref<TouchManager>& get_TouchManager() const { return touch_; }
  void set_TouchManager(const rt::Ref<TouchManager>& t) { touch_ = t; }

  // ---- the screen drawing context ----
  // The screen context in use this frame, without making one.
  const rt::Ref<DrawContext>& get_DrawContext() const { return context_; }
  // The screen context for all targets: the shared one is prepared when no frame holds it.
  rt::Ref<DrawContext> GetDrawContext() { return GetDrawContextFor(context_, -1); }
  // Readies `g` (null: the shared screen context) for drawing into render target `target` (-1:
  // all), the target's batch sets flushed first; null when asked for the shared context while a
  // frame already holds it.
  rt::Ref<DrawContext> GetDrawContextFor(const rt::Ref<DrawContext>& g, int32_t target);
  // As GetDrawContextFor, keeping what the batch sets hold (for an incremental rebuild).
  rt::Ref<DrawContext> BeginTargetDraw(const rt::Ref<DrawContext>& g, int32_t target);
  rt::Ref<DrawContext> GetDrawContextKeeping(const rt::Ref<DrawContext>& g, int32_t target) {
    return BeginTargetDraw(g, target);
  }
  // The end of a frame: the screen context's targets built and its frame ended.
  void FlushAllRenderTargets() { FlushRenderTargets(context_, -1); }
  // Builds the drawn batch sets, ends the context's frame and lets go of it when it is the
  // screen's, so the next request prepares the shared context again.
  void FlushRenderTargets(const rt::Ref<DrawContext>& g, int32_t target);
  // As FlushRenderTargets, rebuilding only the changed pages.
  void FlushRenderTargetsFor(const rt::Ref<DrawContext>& g, int32_t target);
  void RebuildRenderTargets(const rt::Ref<DrawContext>& g, int32_t target) { FlushRenderTargetsFor(g, target); }
  // The one screen context every frame is drawn with; made on first use. Hosts and tests may
  // give their own (a sized screen context, a recording one) before the first frame.
  static rt::Ref<DrawContext> get_SharedContext();
  static void set_SharedContext(const rt::Ref<DrawContext>& g);
  // The text style the screen's context takes at every hand-out.
  const rt::Ref<TextStyle>& get_TextStyle();
  // ARGB colour that ClearRect paints.
  int32_t BackgroundColor = static_cast<int32_t>(0xFF000000u);
  void DrawTouchTrails(const rt::Ref<DrawContext>& g) { DrawTouchMarkers(g); }

  // ---- debug overlays (drawn only in debug mode) ----
  // Screen size and input mode at the top right.
  void DrawDebugInfo(const rt::Ref<DrawContext>& g);
  // The scenes of the application's stack, bottom first, with their soft-key labels.
  void DrawSceneList(const rt::Ref<DrawContext>& g);
  // Text on a box as wide as the text; anchor bit 4 puts the box left of x.
  static void DrawLabel(const rt::Ref<DrawContext>& g, const rt::String& text, float x, float y, float height,
                        int32_t textArgb, int32_t boxArgb, int32_t anchor);
  static const std::array<const char*, 3>& InputModeNames();
  static constexpr const char* kSizeLabelHead = "screen ";
  static constexpr const char* kSizeLabelBy = " x ";
  static constexpr const char* kSizeLabelTail = " px";
  static constexpr const char* kSceneLabelLeft = "  [";
  static constexpr const char* kSceneLabelMiddle = " | ";
  static constexpr const char* kSceneLabelRight = "]";

  // ---- start-up depth check ----
  // The render-target depth for the off-screen layers and the drawing context: 16 where the
  // platform's capability answer is 0 or the check is skipped, else 24 unless a test draw of
  // alternating rows shows two equal rows.
  static void RunDepthCheck();
  static inline int32_t DepthCheckResult = 0;

  // ---- pointer fields of the input modes ----
  void ResetPointer();
  void ResetPointerPoints();
  void SetPointerCentre(float x, float y);
  // Holds the position at least 8 pixels inside the view.
  void MovePointer(float x, float y);
  void MovePointerShown(float x, float y);
  // Null in the touch input mode.
  const float* GetPointerPosition() const { return GetInputMode() == 0 ? nullptr : pointerPosition_.data(); }
  // Null when asked to check and the motion's third value is below the threshold.
  const float* GetPointerMotion(bool checkThreshold) const {
    return checkThreshold && pointerMotion_[2] < pointerThreshold_ ? nullptr : pointerMotion_.data();
  }
  void set_PointerThreshold(float value) { pointerThreshold_ = value; }
  const float* get_PointerCentre() const { return pointerCentre_.data(); }
  int32_t get_PointerCountdown() const { return pointerCountdown_; }
  int32_t get_PointerCounter() const { return pointerCounter_; }
  void StepPointerCounter() { pointerCounter_ = pointerCounter_ + 1 == 192 ? 0 : pointerCounter_ + 1; }
  static int32_t ButtonToKeyCode(int32_t button) { return button == 8 ? 256 : button == 9 ? 260 : 0; }

  // ---- web pages, store pages and the ad banner ----
  // Opens a page on the main thread, the configured store URL turned into this application's
  // store link and page-table links into the player's language, with the language parameter
  // added. False when it could not be handed over (logged).
  static bool OpenUrl(const rt::String& url);
  bool OpenStorePage(int32_t appId) { return OpenStorePage(rt::String::FromUtf8(std::to_string(appId))); }
  bool OpenStorePage(const rt::String& appId);
  bool OpenDeveloperPage();
  // Posts a banner change when one is due; true when it posted the show or hide change.
  bool UpdateBanner();
  bool SyncBanner() { return UpdateBanner(); }
  void ShowBanner();
  void HideBanner();
  void RemoveBanner();
  const rt::Ref<BannerAd>& get_Banner() const { return banner_; }
  bool get_BannerPending() const { return bannerPending_ != 0; }
  // The application core's frame count at the last opening (-1: never); no quit in that frame.
  static inline std::atomic<int32_t> LastUrlFrame{-1};
  static inline std::atomic<int32_t>& EventFrame = LastUrlFrame;
  // A link to a page of the online table: its key is the first group.
  static constexpr const char* kPageLinkPattern = "^vmf-page:([A-Za-z0-9_.-]+)$";
  // A store link by application id, opened with the version after it.
  static constexpr const char* kStoreIdPattern = "^vmf-store:([A-Za-z0-9_.]+)";
  static constexpr const char* kStoreIdTail = "?version=";
  static constexpr const char* kPrimaryMark = "ja";  // the data table's mark of the primary language
  static constexpr const char* kPagePrefixA = "https://www.vemra.invalid/";
  static constexpr const char* kPagePrefixB = "https://www.vemra.invalid/intl/";
  static constexpr const char* kPageSuffix = ".html";
  static constexpr const char* kLanguageParameter = "lang=";
  static constexpr const char* kQueryStart = "?";
  static constexpr const char* kQueryJoiner = "&";
  static constexpr const char* kMissingPageTitle = "Missing page";
  static constexpr const char* kMissingPageHead = "The online table has no page for ";
  static constexpr const char* kMissingPageTail = ".";
  static constexpr const char* kUrlFailedLog = "Could not open the page ";
  static constexpr const char* kStoreFailedHead = "Could not open the store page of ";
  static constexpr const char* kStoreFailedTail = ".";
  static constexpr const char* kDeveloperFailedLog = "Could not open the developer page.";
  // Banner unit ids "primary@secondary": the part for the player's language.
  static constexpr const char* kBannerUnitPrimary = "^([^@]*)@";
  static constexpr const char* kBannerUnitSecondary = "@([^@]*)$";
  // Engines from this version re-lay the banner when the platform reports another height.
  static constexpr const char* kBannerRelayoutVersion = "2019.1";

  static void RequestPulse(int32_t ms) {
    LastPulseMs = ms;
    get_Instance()->Vibrate(ms);
  }
  static inline int32_t LastPulseMs = 0;

  // Key state that receives key events first; the screen's own when none is focused.
  rt::Ref<KeyState> get_ActiveKeyState() const { return focused_ ? focused_ : own_; }
  void set_FocusedKeyState(const rt::Ref<KeyState>& k) { focused_ = k; }
  const rt::Ref<KeyState>& get_OwnKeyState() const { return own_; }
  // The key state of the highest-priority key node over the application core's scenes, else the own one.
  rt::Ref<KeyState> GetKeyTarget();
  rt::Ref<KeyState> GetKeyTarget(SceneStack* stack);

  // Aspect percent h x 100 / w; NaN (none) until the scene stack sets one.
  void SetAspect(int32_t w, int32_t h);
  void ClearAspect();
  float get_AspectPercent() const { return aspectPercent_; }
  int32_t GetWidth() const { return engine::Screen::Width(); }
  int32_t GetScreenWidth() const { return GetWidth(); }
  int32_t GetViewWidth() const { return GetWidth(); }
  // The screen height, or the width scaled by the aspect percent.
  int32_t GetViewHeight() const;
  int32_t GetScreenHeight() const { return GetViewHeight(); }
  int32_t GetStatusBarHeight() const { return PlatformBridge::GetStatusBarHeightPx(); }
  bool SkipsStatusBarQuery() const { return true; }
  bool HasPresetSize() const { return presetPair_[1] != -1; }
  int32_t QueryScreenFlag() const { return PlatformBridge::QueryIntAfterLevelCheck(); }
  bool IsFullScreen() const;
  // Ignored, not deferred, while the scene stack runs a background task.
  void SetFullScreen(bool on);
  void Vibrate(bool on) {
    if (on) Vibrate(100);
  }
  void Vibrate(int32_t ms);
  void ShowAlert(const rt::String& a, const rt::String& b, const rt::String& c);
  void PostText(const rt::String& a, const rt::String& b, const rt::String& c) { ShowAlert(a, b, c); }
  void Attach(const rt::Ref<rt::Object>& /*component*/) {}
  void SetBackgroundColour(int32_t argb) { BackgroundColor = argb; }
  void set_BackgroundColour(int32_t argb) { BackgroundColor = argb; }
  int32_t get_BackgroundColour() const { return BackgroundColor; }
  // Members the game calls that have nothing to do on this platform.
  void SetOption(bool /*on*/) {}
  void FrameHook(int32_t /*value*/) {}

  int32_t AspectW = 0, AspectH = 0;

 private:
  // Left and right start as the empty label, the third and fourth as null.
  std::array<rt::String, 4> requestedKeys_{rt::String::Empty(), rt::String::Empty(), rt::String(), rt::String()};
  std::array<rt::String, 4> shownKeys_ = requestedKeys_;
  int32_t softKeyRequests_ = 0;
  rt::Ref<TouchManager> touch_;
  rt::Ref<DrawContext> context_;
  rt::Ref<TextStyle> style_;
  rt::Ref<BannerAd> banner_;
  std::atomic<uint8_t> bannerPending_{0};
  float pointerThreshold_ = 0.1f;
  std::array<float, 3> pointerMotion_{};
  std::array<float, 2> pointerCentre_{}, pointerPosition_{}, pointerThird_{};
  int32_t pointerCountdown_ = 0;
  int32_t pointerCounter_ = 0;
  rt::Ref<KeyState> own_ = rt::New<KeyState>();
  rt::Ref<KeyState> focused_;
  int32_t keyIconStyle_ = 1;
  uint8_t requestPending_ = 0;
  std::map<int32_t, std::array<float, 4>> fingers_;
  uint8_t resetSuppressed_ = 0;
  uint8_t gestureSuppressed_ = 0;
  int32_t mouseState_ = -1;
  float lastMouse_[3] = {0, 0, 0};
  float pressMouse_[3] = {0, 0, 0};
  uint8_t rightWasDown_ = 0;
  int64_t firstClickTime_ = 0, releaseTime_ = 0;
  uint8_t fastForward_ = 0;
  int32_t fastForwardSteps_ = 0;
  rt::Ref<Scene> fastForwardScene_;
  int64_t fastForwardClock_ = 0;
  uint8_t wheelPinch_ = 0;
  float pinchPoints_[4] = {0, 0, 0, 0};
  int64_t lastWheelTime_ = 0;
  std::array<rt::String, 19> buttonSettings_;
  std::optional<std::vector<std::array<int32_t, 3>>> touchMarkers_;

  void SendMouse(int32_t action, std::initializer_list<int32_t> ids, std::initializer_list<float> positions);
  void MouseAndWheel(bool left, bool right, float wheel, float x, float y, float z);
  uint8_t keyIconFrame_ = 0;
  int32_t presetPair_[2] = {-1, -1};
  float aspectPercent_ = std::numeric_limits<float>::quiet_NaN();
  void SetUpScreen();
  rt::Ref<DrawContext> HandOut(const rt::Ref<DrawContext>& context, int32_t target, bool flush);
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
