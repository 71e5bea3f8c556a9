#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_queue.h"
#include "engine/core/url_opener.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/web_view.h"

namespace {

using namespace native::desktop;

class DesktopWebView : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWebViewForTests();
    engine::MessageQueue::Clear();
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    engine::UrlOpener::SetHandler(nullptr);
    engine::MessageQueue::Clear();
    ResetWebViewForTests();
  }
  std::vector<std::string> opened;
};

TEST(WebViewRules, PlacementInPoints) {
  WebViewRect frame, close;
  PlaceWebView({0, 150, 1125, 2000}, 3.0f, frame, close);
  EXPECT_EQ(frame, (WebViewRect{0, 50, 375, 666}));
  EXPECT_EQ(close, (WebViewRect{331, 0, 44, 44}));
  PlaceWebView({-5, 7, 99, 1}, 2.0f, frame, close);
  EXPECT_EQ(frame, (WebViewRect{-2, 3, 49, 0}));  // truncated toward zero
}

TEST(WebViewRules, NavigationPolicy) {
  struct Case {
    const char* url;
    bool link, hasTarget, mainTarget;
    Navigation expected;
  } cases[] = {
      {"https://example.invalid/a", false, true, true, Navigation::kOpenOutside},
      {"https://example.invalid/a", true, true, true, Navigation::kOpenOutside},
      {"http://example.invalid/a", true, true, true, Navigation::kAllow},
      {"http://example.invalid/a", false, false, false, Navigation::kAllow},
      {"http://example.invalid/a", true, false, false, Navigation::kLoadInView},  // a new window
      {"http://example.invalid/a", true, true, false, Navigation::kLoadInView},
      {"http://store.vemra.invalid/app/1", false, true, true, Navigation::kOpenOutside},
      {"about:blank", false, true, true, Navigation::kAllow},
      {"about:blank", true, false, false, Navigation::kLoadInView},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NavigationPolicy(c.url, c.link, c.hasTarget, c.mainTarget), c.expected) << c.url;
}

TEST_F(DesktopWebView, LoadingOpensTheBrowserAndClosesTheViewOnce) {
  EXPECT_FALSE(NativeWebViewIsVisible());
  NativeWebViewSetRect(0, 0, 10, 10);  // no view: nothing
  NativeWebViewLoadUrl("https://example.invalid/");
  EXPECT_TRUE(opened.empty());
  const uint8_t image[3] = {1, 2, 3};
  NativeWebViewCreate(image, 3);
  EXPECT_TRUE(NativeWebViewIsVisible());
  const int32_t sent = WebViewCloseMessages();
  EXPECT_EQ(CurrentWebView().closeImage.size(), 3u);
  SetWebViewScale(2.0f);
  NativeWebViewSetRect(10, 20, 300, 400);
  EXPECT_EQ(CurrentWebView().frame, (WebViewRect{5, 10, 150, 200}));
  NativeWebViewSetVisible(false);
  EXPECT_FALSE(NativeWebViewIsVisible());
  NativeWebViewSetVisible(true);
  NativeWebViewLoadUrl("http://help.example.invalid/faq");
  EXPECT_EQ(opened, std::vector<std::string>{"http://help.example.invalid/faq"});
  EXPECT_FALSE(CurrentWebView().onScreen);
  EXPECT_TRUE(NativeWebViewIsVisible());  // still seen until disposed
  NativeWebViewLoadUrl("http://help.example.invalid/more");
  NativeWebViewDispose();  // already closed: no second message
  EXPECT_FALSE(NativeWebViewIsVisible());
  EXPECT_TRUE(CurrentWebView().closeImage.empty());
  EXPECT_EQ(WebViewCloseMessages(), sent + 1);

  NativeWebViewCreate(nullptr, 0);
  NativeWebViewDispose();  // still on screen: the message goes out
  EXPECT_EQ(WebViewCloseMessages(), sent + 2);
  NativeOpenUrlInBrowserSession("https://example.invalid/login");
  EXPECT_EQ(opened.back(), "https://example.invalid/login");
}

}  // namespace
