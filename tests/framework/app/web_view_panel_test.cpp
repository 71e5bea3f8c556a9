// The web view panel: rectangles from layout coordinates, the native back end's bridge calls and
// its close message, the component back end over a registered fake (page loads, handlers, the
// panel list, the back key), links opened from pages, and the in-app browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_queue.h"
#include "engine/core/object.h"
#include "engine/core/url_opener.h"
#include "framework/app/config.h"
#include "framework/app/scene_stack.h"
#include "framework/app/web_view_panel.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/web_view_bridge.h"
#include "native/desktop/web_view.h"
#include "runtime/registry.h"

namespace vmf::testing {
namespace {

// The registered web-view component: it logs every method it is asked for.
class FakeWebView : public engine::Component {
  // Register takes its registry type from this name through StaticClassName, so the fake is found
  // only by code that asks for exactly this text.
  RT_CLASS("WebViewKit.WebViewObject")

 public:
  // Static, so all the fakes in a test share one log and one set of flags; SetUp must reset them
  // or one test's calls would show up in the next.
  static inline std::vector<std::string> log;
  static inline bool canGoBack = false;
  static inline bool visible = false;
  static inline bool available = true;  // false: the factory makes none, as without the component
  // Held per instance, unlike the flags: each panel has its own callbacks, and Answer needs the
  // ones given to this very component.
  rt::Array<rt::Ref<rt::Object>> initArgs;

  static void Register() {
    auto& reg = rt::reflect::Registry::Instance();
    const rt::String type = StaticClassName();
    // The registry is a singleton that outlives a test while SetUp calls this before each one, so
    // the early return keeps the type and its methods from being added again.
    if (reg.FindType(type)) return;
    // The factory reads the flag each time it is asked for an object, not at registration, so a
    // test can turn the component off after SetUp has registered it.
    reg.AddType({type, "engine.Component",
                 [] { return available ? rt::Ref<rt::Object>(rt::New<FakeWebView>()) : rt::Ref<rt::Object>(); }});
    // Wraps a handler so that the call is logged first: the method name, then each argument after
    // a space, with "null" for an empty reference. A visibility call with false thus becomes
    // "SetVisibility False".
    auto add = [&](const char* name, std::function<rt::Ref<rt::Object>(FakeWebView&, const rt::Array<rt::Ref<rt::Object>>&)> f) {
      reg.AddMethod({type, name, false,
                     [name = std::string(name), f](const rt::Ref<rt::Object>& self, const rt::Array<rt::Ref<rt::Object>>& a) {
                       std::string line = name;
                       for (const auto& v : a)
                         line += " " + (v ? rt::ToStringOf(v).ToUtf8() : std::string("null"));
                       log.push_back(line);
                       return f(*self.As<FakeWebView>(), a);
                     }});
    };
    auto none = [](FakeWebView&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::Ref<rt::Object>(); };
    // Keeps the whole argument array, since the callbacks a test fires later through Answer sit in
    // it at fixed positions.
    add(WebViewPanel::kInitMethod, [](FakeWebView& w, const rt::Array<rt::Ref<rt::Object>>& a) {
      w.initArgs = a;
      return rt::Ref<rt::Object>();
    });
    add(WebViewPanel::kLoadMethod, none);
    add(WebViewPanel::kMarginsMethod, none);
    // Stores the flag that the getter below hands back, so the panel's IsVisible can be checked
    // against what it last asked of the component.
    add(WebViewPanel::kSetVisibleMethod, [](FakeWebView&, const rt::Array<rt::Ref<rt::Object>>& a) {
      visible = rt::Unbox<bool>(a[0]);
      return rt::Ref<rt::Object>();
    });
    add(WebViewPanel::kGetVisibleMethod,
        [](FakeWebView&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::BoxValue(visible); });
    // The answer comes from the test alone; going back is only logged and does not change it, so a
    // test must clear the flag itself to act out a page with no history.
    add(WebViewPanel::kCanGoBackMethod,
        [](FakeWebView&, const rt::Array<rt::Ref<rt::Object>>&) { return rt::BoxValue(canGoBack); });
    add(WebViewPanel::kGoBackMethod, none);
  }
  // Calls the text callback at the position of the initialisation call.
  void Answer(int32_t position, const char* text) {
    // Needs the panel's initialisation call to have filled initArgs. The tests use position 0 for
    // a page message, 3 for an error and 5 for a finished load.
    initArgs[position].As<WebViewTextCallback>()->invoke(rt::String(text));
  }
};

// Each test starts as if on the device, with an emptied bridge log and panel list, one touch
// layer, and a handler that records opened addresses instead of opening them.
class WebView : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOffDevice_ = Config::OffDevice;
    Config::OffDevice = false;
    WebViewBridge::ResetForTests();
    native::desktop::ResetWebViewForTests();
    // The system pack is not loaded here: a small cross stands for its close image.
    auto cross = PixelImage::CreateEmpty(8, 8, 5, -1);
    auto pixels = rt::Array<int32_t>::New(64);
    // Row i sets both diagonals of the 8 by 8 image in opaque white; for i = 2 these are the
    // indexes 18 and 21.
    for (int32_t i = 0; i < 8; ++i) pixels[i * 8 + i] = pixels[i * 8 + 7 - i] = static_cast<int32_t>(0xFFFFFFFFu);
    cross->SetPixelsArgb(0, 0, 8, 8, pixels, 0);
    WebViewBridge::CloseImageOverride = cross;
    WebViewPanel::Panels.clear();
    FakeWebView::log.clear();
    FakeWebView::canGoBack = FakeWebView::visible = false;
    FakeWebView::available = true;
    FakeWebView::Register();
    layer_ = rt::New<TouchLayer>(200, 100);
    // A panel with no rectangle of its own reports this layer's area as 10, 20, 200, 100: the
    // offset moves it, but the scale of 150 does not enlarge the 200 by 100 given above.
    layer_->set_Scale(150)->SetOffset(10, 20);
    auto touch = rt::New<TouchManager>();
    touch->AddLayer(layer_);
    // Panels look up the first layer through the device screen, so the manager must be in place
    // before a test makes one.
    DeviceScreen::get_Instance()->set_TouchManager(touch);
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    engine::UrlOpener::SetHandler(nullptr);
    WebViewPanel::Panels.clear();
    // A close message still waiting here would otherwise be delivered to a receiver in a later
    // test.
    engine::MessageQueue::Clear();
    // Receivers and hosts of panels a test left open go with it.
    for (const char* name : {WebViewCloseReceiver::kObjectName, WebViewPanel::kComponentType})
      while (auto go = engine::GameObject::Find(name)) engine::Object::DestroyImmediate(go);
    // The very late time makes delayed destroys due at once, so no object is left to vanish in the
    // middle of another test.
    engine::Object::RunDueDestroys(1e9f);
    DeviceScreen::get_Instance()->set_TouchManager(nullptr);
    Config::OffDevice = savedOffDevice_;
  }
  static rt::Ref<FakeWebView> Component(const rt::Ref<WebViewPanel>& p) { return p->GetComponent().As<FakeWebView>(); }

  rt::Ref<TouchLayer> layer_;
  std::vector<std::string> opened_;
  bool savedOffDevice_ = true;
};

// The default rectangle is only reported: the bridge log at the end holds a "rect" call for each
// SetRect and none for the first layer's area.
TEST_F(WebView, SetRectConvertsLayoutCoordinates) {
  auto panel = WebViewPanel::Make(nullptr, WebViewFlags::None);
  EXPECT_EQ(panel->GetRect(), IntRect(10, 20, 200, 100));  // the first layer until set
  struct Case {
    float scale;
    int32_t ox, oy, x, y, w, h;
    IntRect expected;
  };
  // Scale is a percentage, and position and size are scaled separately before the offset is added.
  // In the first row x is 2 * 1.5 + 10 = 13, y is 4.5 cut to 4 plus 20 = 24, and the height 7.5
  // becomes 7. The second row records that an x of -2 gives -1 at scale 100.
  for (const Case& c : {Case{150, 10, 20, 2, 3, 4, 5, IntRect(13, 24, 6, 7)},
                        Case{100, 0, 0, -2, 0, 1, 1, IntRect(-1, 0, 1, 1)}}) {
    auto layer = rt::New<TouchLayer>(50, 50);
    layer->set_Scale(c.scale)->SetOffset(c.ox, c.oy);
    panel->SetRect(layer, c.x, c.y, c.w, c.h);
    EXPECT_EQ(panel->GetRect(), c.expected) << c.scale;
    EXPECT_EQ(panel->GetLayer().Get(), layer.Get());
  }
  auto dc = rt::New<DrawContext>(40, 40);
  // With a draw context, its translation takes the place of the layer's offset: 1 + 4 = 5 and 2 +
  // 6 = 8, while the size stays 3 by 4. The panel then has no layer.
  dc->Translate(4, 6);
  panel->SetRect(dc, nullptr, 1, 2, 3, 4);
  EXPECT_EQ(panel->GetRect(), IntRect(5, 8, 3, 4));
  EXPECT_FALSE(panel->GetLayer());
  EXPECT_EQ(WebViewBridge::Calls(),
            (std::vector<std::string>{"create", "rect 13 24 6 7", "rect -1 0 1 1", "rect 5 8 3 4"}));
}

// Follows one native panel from creation to disposal. The close button only queues a message, so
// the panel is still open until the queue is delivered.
TEST_F(WebView, NativeViewClosesOnItsCloseMessageAndOnlyOnce) {
  int32_t closed = 0;
  auto panel = WebViewPanel::Create([&] { ++closed; }, WebViewFlags::None);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->GetBackKeyCloses());
  // The http address is turned into https before it is stored and sent on; the panel, the desktop
  // view and the bridge log must all show the changed form.
  panel->LoadUrl("http://help.example.invalid/faq");
  EXPECT_EQ(panel->GetUrl(), rt::String("https://help.example.invalid/faq"));
  // The native back end reaches state 2 straight from LoadUrl, whereas a component panel waits in
  // state 1 for the loaded callback.
  EXPECT_EQ(panel->GetState(), 2);
  panel->SetVisible(true);
  EXPECT_TRUE(panel->IsVisible());
  auto receiver = panel->GetCloseReceiver();
  ASSERT_TRUE(receiver);
  EXPECT_EQ(receiver->gameObject()->Name(), rt::String("WebBox"));
  // No window here: the desktop's view keeps the address and loads nothing; its close button
  // sends the one message.
  EXPECT_EQ(native::desktop::CurrentWebView().url, "https://help.example.invalid/faq");
  EXPECT_TRUE(opened_.empty());
  // Zero shows that loading and showing queue nothing, so the single message delivered below must
  // come from the close button.
  EXPECT_EQ(engine::MessageQueue::DeliverPending(), 0);
  native::desktop::WebViewCloseTapped();
  EXPECT_EQ(engine::MessageQueue::DeliverPending(), 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(panel->get_IsClosed());
  EXPECT_FALSE(panel->GetCloseReceiver());
  // Both calls come before the log is read, so a repeated "dispose" would be caught there; the
  // callback count was already checked.
  panel->Close();  // a second close does nothing
  panel->BackOrClose();
  const auto calls = WebViewBridge::Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "load https://help.example.invalid/faq", "visible 1",
                                             "dispose"}));  // the view made once, disposed once
}

// With this flag Create returns null while Make still returns a panel, one whose calls reach
// neither the bridge nor the address opener.
TEST_F(WebView, DisabledBackEndMakesNoViewAndDoesNothing) {
  EXPECT_FALSE(WebViewPanel::Create(nullptr, WebViewFlags::Disabled));
  auto panel = WebViewPanel::Make(nullptr, WebViewFlags::Disabled);
  EXPECT_FALSE(panel->GetBackKeyCloses());
  panel->LoadUrl("https://example.invalid/");
  panel->SetVisible(true);
  EXPECT_FALSE(panel->IsVisible());
  panel->Close();
  WebViewPanel::OpenInAppBrowser("https://example.invalid/", WebViewFlags::Disabled);
  EXPECT_TRUE(WebViewBridge::Calls().empty());
  EXPECT_TRUE(opened_.empty());
  // A null address is refused even here, where a valid one is quietly ignored.
  EXPECT_THROW(panel->LoadUrl(nullptr), std::exception);
}

// Plays the component's side by hand: the panel loads, the test fires the callbacks through
// Answer, and the panel's state, visibility and list entries are checked after each step.
TEST_F(WebView, ComponentPanelsLoadAnswerAndLeaveTheListOnClose) {
  std::vector<std::string> seen;
  auto panel = WebViewPanel::Make(nullptr, WebViewFlags::Component);
  auto fake = Component(panel);
  ASSERT_TRUE(fake);
  EXPECT_EQ(panel->GetHost()->Name(), rt::String("WebViewObject"));
  EXPECT_FALSE(panel->GetBackKeyCloses());
  panel->SetOnLoaded([&](const rt::String& t) { seen.push_back("loaded " + t.ToUtf8()); });
  panel->SetOnError([&](const rt::String& t) { seen.push_back("error " + t.ToUtf8()); });
  panel->SetOnMessage([&](const rt::String& t) { seen.push_back("message " + t.ToUtf8()); });
  panel->SetHiddenA(true);
  panel->LoadUrl("https://example.invalid/a");
  // State 1 means the page was asked for but has not answered; the loaded callback below moves it
  // to 2.
  EXPECT_EQ(panel->GetState(), 1);
  EXPECT_FALSE(FakeWebView::visible);  // hidden until loaded
  // Guards the fixed positions used by Answer: a changed argument list should fail here rather
  // than call the wrong callback.
  ASSERT_EQ(fake->initArgs.Length(), 10);
  fake->Answer(5, "page");  // loaded
  fake->Answer(3, "late");  // an error after the load is ignored
  fake->Answer(0, "hello");
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded page", "message hello"}));
  EXPECT_EQ(panel->GetState(), 2);
  // The test never calls SetVisible, so it is the loaded callback that made the panel show itself.
  EXPECT_TRUE(panel->IsVisible());
  // The margins of the first layer's whole layout area, in screen pixels.
  const IntRect r = panel->GetRect();
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  // The component takes distances from the screen edges, not a size: left, top, right, bottom. On
  // a screen 400 wide, a rectangle at 10 with width 200 leaves a right margin of 190. Being first
  // in the log, the margins are set before any other call.
  EXPECT_EQ(FakeWebView::log.front(), "SetMargins 10 20 " + std::to_string(engine::Screen::Width() - r.Right()) + " " +
                                          std::to_string(engine::Screen::Height() - r.Bottom()) + " False");
  panel->LoadUrl("https://example.invalid/b");
  EXPECT_EQ(WebViewPanel::Panels.size(), 2u);  // every load lists the panel again
  // The panel is listed twice by now, so closing has to remove every entry for it and not just the
  // first.
  panel->Close();
  EXPECT_TRUE(WebViewPanel::Panels.empty());
  EXPECT_FALSE(panel->GetComponent());
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_EQ(FakeWebView::log.back(), "SetVisibility False");
}

// With no component made, showing the panel does nothing and loading throws, yet the panel can
// still be closed.
TEST_F(WebView, WithoutARegisteredComponentThePanelActsAsWithADestroyedOne) {
  FakeWebView::available = false;
  auto panel = WebViewPanel::Make(nullptr, WebViewFlags::Component);
  EXPECT_FALSE(panel->GetComponent());
  EXPECT_FALSE(panel->IsVisible());
  panel->SetVisible(true);
  EXPECT_THROW(panel->LoadUrl("https://example.invalid/"), std::exception);
  // Nothing can go back without a component, so this takes the closing path.
  panel->BackOrClose();
  EXPECT_TRUE(panel->get_IsClosed());
}

TEST_F(WebView, BackKeyGoesToTheNewestOpenComponentPanel) {
  auto a = WebViewPanel::Make(nullptr, WebViewFlags::Component);
  auto b = WebViewPanel::Make(nullptr, WebViewFlags::Component);
  auto c = WebViewPanel::Make(nullptr, WebViewFlags::Component);
  a->SetBackKeyCloses(true);
  b->SetBackKeyCloses(true);
  // Loading puts the panels on the list in the order a, b, c, which makes c the newest. It never
  // had its back-key switch turned on, so the search must pass over it.
  for (auto& p : {a, b, c}) p->LoadUrl("https://example.invalid/");
  // All three fakes share this flag and the log does not name a panel, so the checks on closed
  // panels tell which one took the key.
  FakeWebView::canGoBack = true;
  SceneStack stack;
  EXPECT_TRUE(stack.OfferBackKey(false));  // b: newest with the switch on; it goes back
  EXPECT_EQ(FakeWebView::log.back(), "GoBack");
  EXPECT_FALSE(b->get_IsClosed());
  FakeWebView::canGoBack = false;
  EXPECT_TRUE(WebViewPanel::OfferBackKey());  // b cannot go back: it closes
  EXPECT_TRUE(b->get_IsClosed());
  EXPECT_TRUE(WebViewPanel::OfferBackKey());  // then a
  EXPECT_TRUE(a->get_IsClosed());
  EXPECT_FALSE(WebViewPanel::OfferBackKey());  // c never takes the key
  EXPECT_FALSE(c->get_IsClosed());
}

// The messages are handed to the panel directly, so the disabled back end is enough and no view is
// needed.
TEST_F(WebView, PagesOpenOnlyWebLinks) {
  auto panel = WebViewPanel::Make(nullptr, WebViewFlags::Disabled);
  std::vector<std::string> messages;
  panel->SetOnMessage([&](const rt::String& t) { messages.push_back(t.ToUtf8()); });
  struct Case {
    const char* text;
    const char* opened;  // null: none
    bool toCallback;
  };
  // The keyword matches in either case. An "open" with a scheme other than the web's is swallowed:
  // it neither opens nor reaches the callback. Text with another keyword, or with none, goes to
  // the callback unchanged in number, one for one.
  for (const Case& c : {Case{"OPEN@https://example.invalid/x", "https://example.invalid/x", false},
                        Case{"open@file:///etc/passwd", nullptr, false},
                        Case{"open@javascript:alert(1)", nullptr, false},
                        Case{"share@https://example.invalid/", nullptr, true},
                        Case{"no keyword", nullptr, true}}) {
    opened_.clear();
    messages.clear();
    panel->OnMessage(c.text);
    // The device screen may add its own query (the language) to a page it opens.
    ASSERT_EQ(opened_.size(), c.opened ? 1u : 0u) << c.text;
    if (c.opened) {
      // Searching backwards from position 0 finds the text only at the very start, so this accepts
      // a longer address that begins with the expected one.
      EXPECT_EQ(opened_[0].rfind(c.opened, 0), 0u) << opened_[0];
    }
    EXPECT_EQ(messages.size(), c.toCallback ? 1u : 0u) << c.text;
  }
}

// Just the first of the three calls may get through: the second names the component back end, and
// the third runs with OffDevice on, which TearDown puts back.
TEST_F(WebView, InAppBrowserOpensThroughTheBridgeOnTheDeviceOnly) {
  WebViewPanel::OpenInAppBrowser("https://example.invalid/news", WebViewFlags::None);
  WebViewPanel::OpenInAppBrowser("https://example.invalid/c", WebViewFlags::Component);
  Config::OffDevice = true;
  WebViewPanel::OpenInAppBrowser("https://example.invalid/off", WebViewFlags::None);
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.invalid/news"}));
  EXPECT_EQ(WebViewBridge::Calls(), (std::vector<std::string>{"browser https://example.invalid/news"}));
}

}  // namespace
}  // namespace vmf::testing
