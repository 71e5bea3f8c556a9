// The web page flows of the device's web identity: coroutines on the main behaviour that post
// small forms to the game's web server and open a page whose address carries the answers, in the
// browser or the in-app web view. The scene is never pushed; a flow makes one only to hold its
// references. The stored web value and the device token live in WebIdentity.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/core/coroutine.h"
#include "game/app/game_screen_base.h"
#include "game/online/web_identity.h"
#include "runtime/string.h"

namespace vmf {
class TouchRegionEvent;
}

namespace game {

namespace web_texts {
inline constexpr const char* kRegisterPath = "/web/register";
inline constexpr const char* kFormPath = "/web/form";
inline constexpr const char* kSendPath = "/web/send";
inline constexpr const char* kPageA = "/web/page/entry?g=";
inline constexpr const char* kPageB = "/web/page/linked?s=";
inline constexpr const char* kPageC = "/web/page/code?s=";
inline constexpr const char* kPageD = "/web/page/menu?n=";
inline constexpr const char* kPageE = "/web/page/reply?r=";
inline constexpr const char* kPageF = "/web/page/stored?s=";
inline constexpr const char* kSeparator1 = "&g=";
inline constexpr const char* kSeparator2 = "&t=";
inline constexpr const char* kSeparator3 = "&u=";
inline constexpr const char* kJoiner = ":";
inline constexpr const char* kCodeG = "K_G";
inline constexpr const char* kCodeS = "K_S";
inline constexpr const char* kCodeU = "K_U";
inline constexpr const char* kCodeN = "K_N";
inline constexpr const char* kCodeN2 = "K_N2";
inline constexpr const char* kStoredLog = "Web: a stored web value was issued for this device";
inline constexpr const char* kLongPressLog = "Web: the web button was held; registering anew";
inline constexpr const char* kNoValueLog = "Web: the menu post needs a stored web value";
inline constexpr const char* kBadTextLog = "Web: the menu post has no usable text";
inline constexpr const char* kReplyLog = "Web: the menu post was answered";
inline constexpr const char* kSceneName = "WebRequestScene";
inline constexpr const char* kMenuSceneName = "WebRequestMenuScene";
}  // namespace web_texts

class WebRequestScene : public GameScreenBase {
  RT_CLASS("game.WebRequestScene")

 public:
  static constexpr int32_t SceneId = 911;
  static constexpr int32_t kButtonType = 3, kButtonId = 1;
  static constexpr int32_t kSetStored = 6, kSetNoValue = 7;
  static constexpr int64_t kLongPressMillis = 5000;
  static constexpr int32_t kActionPress = 0, kActionRelease = 1, kActionHold = 13;

  explicit WebRequestScene(int32_t param = 0);

  static rt::String GetStoredValue() { return WebIdentity::GetStoredValue(); }
  static bool HasStoredValue() { return WebIdentity::HasStoredValue(); }
  static void ClearStored() { WebIdentity::ClearStored(); }
  static rt::String GetDeviceToken() { return WebIdentity::GetDeviceToken(); }
  static rt::String CreateDeviceToken() { return WebIdentity::CreateDeviceToken(); }
  static bool IsRegistered() { return Registered.load(); }
  static void ClearLastError() { LastError = rt::String::Empty(); }

  // The flows (the caller starts the coroutine on the main behaviour).
  static rt::Ref<engine::Coroutine> RegisterToken(const rt::String& token);
  static rt::Ref<engine::Coroutine> OpenServicePage();
  static rt::Ref<engine::Coroutine> RegisterAndOpen();
  // The online request scene's registration: the device token is registered (so the server
  // issues the stored value the grant needs), then RegisterAndOpen opens the registration page.
  static rt::Ref<engine::Coroutine> RegisterThenOpen();
  static rt::Ref<engine::Coroutine> OpenLinkedPage();
  static rt::Ref<engine::Coroutine> OpenCodePage();
  // Starts a flow on the main behaviour.
  static void Run(const rt::Ref<engine::Coroutine>& flow);

  // The web button: system set 7 without a stored value, 6 with one; region from set 6's frame 0.
  static void DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y);
  // False when it took the event (press, release, a hold that started the new registration).
  static bool OnButtonEvent(int32_t type, int32_t id, int32_t action);
  static bool OnButtonEvent(const rt::Ref<vmf::TouchRegionEvent>& e);

  bool Start() override;
  bool IsUnwindStop() override;
  bool IsTransparent() override { return true; }
  rt::String ToString() const { return web_texts::kSceneName; }
  int32_t GetSetting(int32_t id, int32_t extra) override;
  using GameScreenBase::GetSetting;
  void SetSetting(int32_t id, int32_t value) override;

  int32_t SettingValue = 0;
  // The long press's clock (tests set their own).
  static inline std::function<int64_t()> Clock;
  static inline std::atomic<int64_t> LongPressStart{0};
  static inline std::atomic<bool> Registered{false};
  // The flows run on the main thread only.
  static inline rt::String LastError = rt::String::Empty();

 private:
  static int64_t Now();
};

class WebRequestMenuScene : public GameScreenBase {
  RT_CLASS("game.WebRequestMenuScene")

 public:
  static constexpr int32_t SceneId = 912;
  static constexpr int32_t kButtonType = 3, kButtonId = 20180209;
  static constexpr int32_t kSet = 5;

  WebRequestMenuScene();

  // Kinds 10, 20, 21 and 22; any other does nothing. a and b are texts.
  static void Launch(int32_t kind, const rt::String& a, const rt::String& b);
  static rt::Ref<engine::Coroutine> Flow(int32_t kind, const rt::String& a, const rt::String& b);
  static rt::Ref<engine::Coroutine> OpenStoredPage();
  static rt::Ref<engine::Coroutine> Nothing();

  static void DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t number,
                         const rt::String& text, int32_t kind);
  static bool OnButtonEvent(int32_t type, int32_t id, int32_t action);

  bool Start() override;
  bool IsUnwindStop() override;
  bool IsTransparent() override { return true; }
  rt::String ToString() const { return web_texts::kMenuSceneName; }

  static inline rt::String ArgText = rt::String::Empty();
  static inline rt::String ArgNumber = rt::String::Empty();
  static inline int32_t ArgKind = 0;
  static inline rt::String LastError = rt::String::Empty();
  static inline rt::String LastReply = rt::String::Empty();
};

}  // namespace game
