// The web view panel: a web page shown in a rectangle over the game screen, over one of three back
// ends chosen by flags: the native web view of the platform bridge (flags 0), none (Disabled:
// every call does nothing, creation fails) or a web-view component found by name in the type
// registry and driven through its registered methods (Component). The rectangle is kept in screen
// pixels, converted from a touch layer's layout coordinates. Component panels that load a page
// join Panels, through which the back key lets the newest open one go back or close. The game
// only opens pages in the in-app browser (OpenInAppBrowser) and makes no panel; the program's
// developer scene for the native view does (`vmf_game --open web-view`).
//
// Pages may ask the panel to open a link (OnMessage with the keyword before an '@'): only http and
// https links are opened, others are logged and dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "framework/containers/rect_records.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class TouchLayer;
class WebViewPanel;

enum class WebViewFlags : int32_t { None = 0, Disabled = 1, Component = 2 };

// Four distinct callback types; the text ones take the text the view reports.
struct WebViewClosedCallback : std::function<void()> {
  using std::function<void()>::function;
};
struct WebViewLoadedCallback : std::function<void(const rt::String&)> {
  using std::function<void(const rt::String&)>::function;
};
struct WebViewErrorCallback : std::function<void(const rt::String&)> {
  using std::function<void(const rt::String&)>::function;
};
struct WebViewMessageCallback : std::function<void(const rt::String&)> {
  using std::function<void(const rt::String&)>::function;
};

// Answers the native view's close message (sent to the object "WebBox" when the view is disposed).
class WebViewCloseReceiver : public engine::Behaviour {
  RT_CLASS("vmf.WebViewCloseReceiver")

 public:
  static constexpr const char* kObjectName = "WebBox";
  static constexpr const char* kCloseMessage = "OnWebViewClose";
  // Registers the close message's receiver method by name (once, at start-up and in tests).
  static void Register();

  void OnWebViewClose();

  WebViewClosedCallback onClosed;
  rt::Ref<WebViewPanel> owner;
};

// A text callback handed to the web-view component, boxed for its registered methods.
class WebViewTextCallback : public rt::Object {
  RT_CLASS("vmf.WebViewTextCallback")

 public:
  explicit WebViewTextCallback(std::function<void(const rt::String&)> f) : invoke(std::move(f)) {}
  std::function<void(const rt::String&)> invoke;
};

class WebViewPanel : public rt::Object {
  RT_CLASS("vmf.WebViewPanel")

 public:
  // The component back end: the registered type "<assembly>.<type>", the host object's name and
  // the component's methods.
  static constexpr const char* kComponentType = "WebViewObject";
  static constexpr const char* kComponentAssembly = "WebViewKit";
  static constexpr const char* kInitMethod = "Init";
  static constexpr const char* kLoadMethod = "LoadURL";
  static constexpr const char* kMarginsMethod = "SetMargins";
  static constexpr const char* kSetVisibleMethod = "SetVisibility";
  static constexpr const char* kGetVisibleMethod = "GetVisibility";
  static constexpr const char* kCanGoBackMethod = "CanGoBack";
  static constexpr const char* kGoBackMethod = "GoBack";
  // Pages of the older address are loaded from the current one.
  static constexpr const char* kUrlSubstring = "http://help.example.invalid/";
  static constexpr const char* kUrlReplacement = "https://help.example.invalid/";
  // A page's message "open@URL" opens URL outside the panel.
  static constexpr const char* kOpenKeyword = "open";
  static constexpr const char* kRefusedLinkLog = "web view: link not opened (only http and https): ";

  static bool HasFlag(WebViewFlags flags, WebViewFlags mask) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(mask)) == static_cast<int32_t>(mask);
  }

  // Steps that need no engine object; Make adds the host object and, for the native and disabled
  // back ends, the close receiver, and asks for the view.
  WebViewPanel(WebViewClosedCallback onClosed, WebViewFlags flags);
  static rt::Ref<WebViewPanel> Make(WebViewClosedCallback onClosed, WebViewFlags flags);
  // The factory: none when the native or disabled back end cannot make the view (asked once).
  static rt::Ref<WebViewPanel> Create(WebViewClosedCallback onClosed, WebViewFlags flags);

  void SetRect(const rt::Ref<TouchLayer>& layer, int32_t x, int32_t y, int32_t width, int32_t height) {
    SetRect(nullptr, layer, x, y, width, height);
  }
  void SetRect(const rt::Ref<DrawContext>& dc, const rt::Ref<TouchLayer>& layer, int32_t x, int32_t y,
               int32_t width, int32_t height);
  void LoadUrl(const rt::String& url);
  void SetVisible(bool visible);
  bool IsVisible();
  void Close();
  void BackOrClose();
  static void OpenInAppBrowser(const rt::String& url, WebViewFlags flags);

  void OnLoaded(const rt::String& text);
  void OnError(const rt::String& text);
  void OnMessage(const rt::String& text);

  // The back key: the newest listed panel of the component back end that has its back-key switch
  // on and is not closed goes back or closes; true when one took the key.
  static bool OfferBackKey();

  // ---- accessors
  const IntRect& GetRect() const { return rect_; }
  const rt::Ref<TouchLayer>& GetLayer() const { return layer_; }
  const rt::String& GetUrl() const { return url_; }
  bool GetVisible() const { return visible_; }
  bool GetBackKeyCloses() const { return backKeyCloses_; }
  void SetBackKeyCloses(bool on) { backKeyCloses_ = on; }
  bool GetHiddenA() const { return hiddenA_; }
  void SetHiddenA(bool on) { hiddenA_ = on; }
  bool GetHiddenB() const { return hiddenB_; }
  void SetHiddenB(bool on) { hiddenB_ = on; }
  int32_t GetState() const { return state_; }
  void SetState(int32_t state) { state_ = state; }
  void SetOnLoaded(WebViewLoadedCallback f) { onLoaded_ = std::move(f); }
  void SetOnError(WebViewErrorCallback f) { onError_ = std::move(f); }
  void SetOnMessage(WebViewMessageCallback f) { onMessage_ = std::move(f); }
  bool get_IsClosed() const { return closed_; }
  WebViewFlags GetFlags() const { return flags_; }
  const rt::Ref<engine::Component>& GetComponent() const { return component_; }
  const rt::Ref<engine::GameObject>& GetHost() const { return host_; }
  const rt::Ref<WebViewCloseReceiver>& GetCloseReceiver() const { return closeReceiver_; }

  // Listed component panels as (key, panel), in the order they loaded.
  static inline std::vector<std::pair<int32_t, rt::Ref<WebViewPanel>>> Panels;

 private:
  void MakeComponent();
  void MakeCloseReceiver();
  void ApplyMargins();
  bool HasComponent() const;
  rt::Ref<rt::Object> Invoke(const char* method, const rt::Array<rt::Ref<rt::Object>>& args);
  static bool AskForView(WebViewFlags flags);

  rt::Ref<WebViewCloseReceiver> closeReceiver_;
  WebViewFlags flags_ = WebViewFlags::None;
  IntRect rect_;
  rt::Ref<TouchLayer> layer_;
  rt::String url_;
  bool visible_ = false;
  bool backKeyCloses_ = true;
  rt::Ref<engine::GameObject> host_;
  rt::Ref<engine::Component> component_;
  bool hiddenA_ = false;
  bool hiddenB_ = false;
  int32_t state_ = 0;
  WebViewLoadedCallback onLoaded_;
  WebViewErrorCallback onError_;
  WebViewMessageCallback onMessage_;
  bool closed_ = false;
  WebViewClosedCallback onClosed_;
};

}  // namespace vmf
