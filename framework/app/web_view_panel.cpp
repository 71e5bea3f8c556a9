/*
 * Shows a web page through one of three routes chosen by the flags: a component called by method
 * name through the registry, the native bridge, or the bridge's stub calls. Off the device the
 * panel just records its state. Make and Create build the panel and, on the bridge routes, a
 * receiver object whose close message leads back into Close. LoadUrl starts the page; on the
 * component route the answers then move state_ from 1 to 2 or 3, and the panel sits in the shared
 * Panels list, which OfferBackKey searches, until Close removes it.
 */
#include "framework/app/web_view_panel.h"

#include <cmath>

#include "engine/core/screen.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/platform/web_view_bridge.h"
#include "runtime/registry.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// A reference can be non-null after its engine object was destroyed, so both conditions are
// tested.
bool Alive(const rt::Ref<engine::Object>& o) { return o && !o->IsDestroyed(); }

// layout coordinate * scale percent, in 32-bit float, truncated toward zero
int32_t Scaled(float scale, int32_t v) {
  // The added 0.01 keeps a product that rounding left just under a whole number from losing a
  // unit. At scale 150, 7 gives 10.51 and so 10.
  return static_cast<int32_t>(std::trunc(scale * static_cast<float>(v) / 100.0f + 0.01f));
}

// Throws if there is no touch manager or layer, so a panel cannot be constructed before the input
// layers exist.
rt::Ref<TouchLayer> FirstLayer() {
  auto screen = DeviceScreen::get_Instance();
  auto touch = screen ? screen->get_TouchManager() : nullptr;
  if (!touch || touch->get_Layers().empty())
    rt::ThrowInvalidOperation("web view panel: the touch manager has no layer");
  return touch->get_Layers()[0];
}

rt::String ComponentTypeName() {
  return rt::String(WebViewPanel::kComponentAssembly) + "." + WebViewPanel::kComponentType;
}

}  // namespace

// ---- the close receiver

void WebViewCloseReceiver::Register() {
  auto& reg = rt::reflect::Registry::Instance();
  // Every panel on a bridge route calls Register, so a second call must leave the existing entry
  // alone.
  if (reg.FindMethod(StaticClassName(), kCloseMessage)) return;
  reg.AddType({StaticClassName(), "engine.Behaviour", nullptr});
  reg.AddMethod({StaticClassName(), kCloseMessage, false,
                 [](const rt::Ref<rt::Object>& self, const rt::Array<rt::Ref<rt::Object>>&) {
                   if (auto r = self.As<WebViewCloseReceiver>()) r->OnWebViewClose();
                   return rt::Ref<rt::Object>();
                 }});
}

// Handles a close that comes from the view: the callback runs first, then the receiver's object is
// destroyed, then the panel closes. Close itself does not run the callback, so a panel closed by
// code does not report it.
void WebViewCloseReceiver::OnWebViewClose() {
  if (onClosed) onClosed();
  if (auto go = gameObject()) engine::Object::Destroy(go);
  if (auto panel = owner) {
    owner = nullptr;  // the panel and its receiver no longer hold each other
    panel->Close();
  }
}

// ---- construction

WebViewPanel::WebViewPanel(WebViewClosedCallback onClosed, WebViewFlags flags) : onClosed_(std::move(onClosed)) {
  backKeyCloses_ = true;
  const auto l0 = FirstLayer();
  // Until SetRect is called, the panel covers the whole first layer.
  rect_.Set(l0->get_OffsetX(), l0->get_OffsetY(), l0->get_Width(), l0->get_Height());
  if (HasFlag(flags, WebViewFlags::Disabled) || HasFlag(flags, WebViewFlags::Component)) backKeyCloses_ = false;
  flags_ = flags;
}

// Returns a panel in every case and ignores the bridge's answer; Create is the variant that
// reports a refusal.
rt::Ref<WebViewPanel> WebViewPanel::Make(WebViewClosedCallback onClosed, WebViewFlags flags) {
  auto panel = rt::New<WebViewPanel>(std::move(onClosed), flags);
  if (Config::OffDevice) return panel;
  if (HasFlag(flags, WebViewFlags::Component)) {
    panel->MakeComponent();
    return panel;
  }
  // The receiver is in place before the bridge is asked for the view.
  panel->MakeCloseReceiver();
  if (HasFlag(flags, WebViewFlags::Disabled))
    WebViewBridge::QueryAStub();
  else
    WebViewBridge::QueryA();
  return panel;
}

void WebViewPanel::MakeCloseReceiver() {
  WebViewCloseReceiver::Register();
  auto go = engine::GameObject::Create(WebViewCloseReceiver::kObjectName);
  closeReceiver_ = go->AddComponent<WebViewCloseReceiver>();
  closeReceiver_->onClosed = onClosed_;
  // Panel and receiver now refer to each other; either the close message or Close has to break the
  // link.
  closeReceiver_->owner = Self().As<WebViewPanel>();
}

bool WebViewPanel::AskForView(WebViewFlags flags) {
  return HasFlag(flags, WebViewFlags::Disabled) ? WebViewBridge::QueryAStub() : WebViewBridge::QueryA();
}

rt::Ref<WebViewPanel> WebViewPanel::Create(WebViewClosedCallback onClosed, WebViewFlags flags) {
  const bool native = !Config::OffDevice && !HasFlag(flags, WebViewFlags::Component);
  // The view is requested before anything is built, so a refusal returns null and leaves no panel
  // or receiver behind.
  if (native && !AskForView(flags)) return nullptr;
  auto panel = rt::New<WebViewPanel>(std::move(onClosed), flags);
  if (Config::OffDevice) return panel;
  if (!native) {
    panel->MakeComponent();
    return panel;
  }
  panel->MakeCloseReceiver();  // the view is made already
  return panel;
}

void WebViewPanel::MakeComponent() {
  // The host object is made even if no component can be created, and Close therefore tests the
  // host, not the component.
  host_ = engine::GameObject::Create(kComponentType);
  // No registered component (the product registers none): the panel acts as with a destroyed one.
  if (const auto* type = rt::reflect::Registry::Instance().FindType(ComponentTypeName()); type && type->factory)
    if (auto c = type->factory().As<engine::Component>()) component_ = host_->AddComponent(c);
  const auto l0 = FirstLayer();
  SetRect(l0, 0, 0, l0->GetLayoutWidth(), l0->GetLayoutHeight());
}

bool WebViewPanel::HasComponent() const { return Alive(component_); }

rt::Ref<rt::Object> WebViewPanel::Invoke(const char* method, const rt::Array<rt::Ref<rt::Object>>& args) {
  const auto* m = rt::reflect::Registry::Instance().FindMethod(ComponentTypeName(), method);
  // Throws if the method is not registered. The component is not checked here, so callers test
  // HasComponent first.
  if (!m || !m->invoke) rt::ThrowNullReference();
  return m->invoke(rt::Ref<rt::Object>(component_), args);
}

// ---- rectangle, page, visibility

void WebViewPanel::SetRect(const rt::Ref<DrawContext>& dc, const rt::Ref<TouchLayer>& layer, int32_t x, int32_t y,
                           int32_t width, int32_t height) {
  if (dc) {
    // The translation is in layout units, so it is added before scaling, and the layer offset
    // after it. With x 10, translation 5, scale 200 and offset 20, the result is 15, then 30, then
    // 50. Width and height are only scaled.
    x = rt::AddWrap(x, dc->GetTranslateX());
    y = rt::AddWrap(y, dc->GetTranslateY());
  }
  if (layer) {
    const float s = layer->get_Scale();
    x = rt::AddWrap(layer->get_OffsetX(), Scaled(s, x));
    y = rt::AddWrap(layer->get_OffsetY(), Scaled(s, y));
    width = Scaled(s, width);
    height = Scaled(s, height);
  }
  layer_ = layer;
  rect_.Set(x, y, width, height);
  // The rectangle is stored even off the device, where nothing is there to move.
  if (Config::OffDevice) return;
  if (HasFlag(flags_, WebViewFlags::Component))
    ApplyMargins();
  else if (HasFlag(flags_, WebViewFlags::Disabled))
    WebViewBridge::SetRectStub(x, y, width, height);
  else
    WebViewBridge::SetRect(x, y, width, height);
}

void WebViewPanel::ApplyMargins() {
  if (!HasComponent()) return;
  // The component takes distances from the screen edges, not a size: on a screen 1000 wide, a
  // right edge at 800 is passed as 200.
  Invoke(kMarginsMethod,
         rt::Array<rt::Ref<rt::Object>>({rt::BoxValue(rect_.X), rt::BoxValue(rect_.Y),
                                         rt::BoxValue(rt::SubWrap(engine::Screen::Width(), rect_.Right())),
                                         rt::BoxValue(rt::SubWrap(engine::Screen::Height(), rect_.Bottom())),
                                         rt::BoxValue(false)}));
}

void WebViewPanel::LoadUrl(const rt::String& url) {
  if (url.IsNull()) rt::ThrowNullReference();
  url_ = url.Contains(kUrlSubstring) ? url.Replace(kUrlSubstring, kUrlReplacement) : url;
  // Off the device the page would go to an external viewer, which this system does not drive.
  if (Config::OffDevice) return;
  if (HasFlag(flags_, WebViewFlags::Component)) {
    if (!HasComponent()) rt::ThrowNullReference();
    // Set before the component is called, because OnLoaded and OnError ignore answers in any other
    // state, including one that arrives during the calls below.
    state_ = 1;
    // The component's callbacks hold the panel weakly, so they do not keep it alive, and an answer
    // that comes after it is gone does nothing.
    rt::WeakRef<WebViewPanel> weak(Self().As<WebViewPanel>());
    auto bind = [weak](void (WebViewPanel::*handler)(const rt::String&)) {
      return rt::Ref<rt::Object>(rt::New<WebViewTextCallback>([weak, handler](const rt::String& text) {
        if (auto p = weak.Lock()) ((*p).*handler)(text);
      }));
    };
    Invoke(kInitMethod, rt::Array<rt::Ref<rt::Object>>(
                            {bind(&WebViewPanel::OnMessage), rt::BoxValue(false), rt::BoxValue(rt::String::Empty()),
                             bind(&WebViewPanel::OnError), nullptr, bind(&WebViewPanel::OnLoaded), rt::BoxValue(true),
                             rt::BoxValue(int32_t{0}), nullptr, nullptr}));
    Invoke(kLoadMethod, rt::Array<rt::Ref<rt::Object>>({rt::BoxValue(url_)}));
    ApplyMargins();
    // Either of the two hide flags is enough to start the page hidden.
    SetVisible(!hiddenA_ && !hiddenB_);
    Panels.emplace_back(0, Self().As<WebViewPanel>());
    return;
  }
  if (HasFlag(flags_, WebViewFlags::Disabled))
    WebViewBridge::CallWithTextStub(url_);
  else
    WebViewBridge::CallWithText(url_);
  // The bridge routes report no loading result here, so the state goes straight to 2.
  state_ = 2;
}

void WebViewPanel::SetVisible(bool visible) {
  if (!Config::OffDevice) {
    if (HasFlag(flags_, WebViewFlags::Component)) {
      if (HasComponent()) Invoke(kSetVisibleMethod, rt::Array<rt::Ref<rt::Object>>({rt::BoxValue(visible)}));
    } else if (HasFlag(flags_, WebViewFlags::Disabled)) {
      WebViewBridge::CallWithIntStub(visible);
    } else {
      WebViewBridge::CallWithInt(visible);
    }
  }
  // Recorded on every route, even if there was no live component to tell.
  visible_ = visible;
}

// On the device this asks the component or the bridge and not visible_, so the answer may differ
// from the last SetVisible. A missing component counts as hidden.
bool WebViewPanel::IsVisible() {
  if (Config::OffDevice) return visible_;
  if (HasFlag(flags_, WebViewFlags::Component))
    return HasComponent() && rt::Unbox<bool>(Invoke(kGetVisibleMethod, rt::Array<rt::Ref<rt::Object>>(0)));
  if (HasFlag(flags_, WebViewFlags::Disabled)) return WebViewBridge::QueryBStub();
  return WebViewBridge::QueryB();
}

// ---- the component's answers

void WebViewPanel::OnLoaded(const rt::String& text) {
  // Just the first answer to a load counts: once an error has set state 3, a late load report is
  // ignored.
  if (state_ != 1) return;
  state_ = 2;
  if (onLoaded_) onLoaded_(text);
  SetVisible(true);
}

void WebViewPanel::OnError(const rt::String& text) {
  if (state_ != 1) return;
  state_ = 3;
  if (onError_) onError_(text);
}

void WebViewPanel::OnMessage(const rt::String& text) {
  // Splits at the first @, so the link may contain more of them. A null text, one without @ or one
  // with another keyword goes to onMessage_.
  const int32_t at = text.IsNull() ? -1 : text.IndexOf(u'@');
  if (at != -1 && text.Substring(0, at).ToLowerInvariant() == rt::String(kOpenKeyword)) {
    const rt::String link = text.Substring(at + 1);
    // The lower-case copy serves the scheme test alone; the link is opened with its own case,
    // since paths can depend on it.
    const rt::String lower = link.ToLowerInvariant();
    // A page may not start other programs through schemes of its choosing.
    if (lower.StartsWith("http://") || lower.StartsWith("https://"))
      DeviceScreen::OpenUrl(link);
    else
      Log::Print(rt::String(kRefusedLinkLog) + link);
    // An open request ends here whether it was followed or refused, so onMessage_ does not see it.
    return;
  }
  if (onMessage_) onMessage_(text);
}

// ---- closing and the back key

void WebViewPanel::Close() {
  if (closed_) return;
  // Set before the teardown, so a call that comes back in meanwhile returns at once.
  closed_ = true;
  if (!Config::OffDevice) {
    if (HasFlag(flags_, WebViewFlags::Component)) {
      if (Alive(host_)) {
        // Hidden first, while the component can still be called.
        SetVisible(false);
        if (component_) engine::Object::Destroy(component_);
        engine::Object::Destroy(host_);
        component_ = nullptr;
        host_ = nullptr;
      }
      // Each component load adds an entry, so the whole list is searched. Going backwards keeps
      // the remaining indexes valid after an erase.
      for (size_t i = Panels.size(); i-- > 0;)
        if (Panels[i].second.Get() == this) Panels.erase(Panels.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (HasFlag(flags_, WebViewFlags::Disabled)) {
      WebViewBridge::CallAStub();
    } else {
      WebViewBridge::CallA();
    }
  }
  if (closeReceiver_) {
    if (Alive(closeReceiver_)) {
      // Cleared first, so a close message that still reaches the receiver does not lead back to
      // this panel.
      closeReceiver_->owner = nullptr;
      if (auto go = closeReceiver_->gameObject()) engine::Object::Destroy(go);
    }
    closeReceiver_ = nullptr;
  }
}

// A component with page history goes back one page; with none, or on a bridge route, the panel
// closes.
void WebViewPanel::BackOrClose() {
  if (closed_) return;
  if (HasFlag(flags_, WebViewFlags::Component) && HasComponent()) {
    if (!rt::Unbox<bool>(Invoke(kCanGoBackMethod, rt::Array<rt::Ref<rt::Object>>(0))))
      Close();
    else
      Invoke(kGoBackMethod, rt::Array<rt::Ref<rt::Object>>(0));
    return;
  }
  Close();
}

bool WebViewPanel::OfferBackKey() {
  // Holds its own reference, because BackOrClose may erase the panel's entry from the list. Later
  // matches overwrite earlier ones, so the most recently loaded panel gets the key.
  rt::Ref<WebViewPanel> chosen;
  for (const auto& [key, panel] : Panels)
    if (panel && panel->backKeyCloses_ && HasFlag(panel->flags_, WebViewFlags::Component) && !panel->closed_)
      chosen = panel;
  if (!chosen) return false;
  chosen->BackOrClose();
  return true;
}

void WebViewPanel::OpenInAppBrowser(const rt::String& url, WebViewFlags flags) {
  // Needs no panel, and does nothing off the device or with the component flag.
  if (Config::OffDevice || HasFlag(flags, WebViewFlags::Component)) return;
  if (HasFlag(flags, WebViewFlags::Disabled))
    WebViewBridge::CallWithObjectStub(url);
  else
    WebViewBridge::CallWithObject(url);
}

}  // namespace vmf
