/*
 * Checks the rules behind the desktop web view and the record it keeps when there is no window.
 * The first three tests call plain functions for placement, navigation and mapping to the window.
 * The fixture tests use the Native entry points and read the state back through CurrentWebView and
 * WebViewCloseMessages. A handler on UrlOpener collects addresses instead of starting a browser.
 * View, message queue and opener are shared between tests, so the fixture clears them on both
 * sides.
 */
#include "native/desktop/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_queue.h"
#include "engine/core/url_opener.h"
#include "native/desktop/desktop_plugin.h"
#include "tests/game/online/log_capture.h"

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
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    engine::UrlOpener::SetHandler(nullptr);
    engine::MessageQueue::Clear();
    ResetWebViewForTests();
  }
  std::vector<std::string> opened;
};

// Pixels are divided by the scale: 2000 / 3 is 666.67 and becomes 666. The close button is placed
// relative to the frame, 44 wide at its right edge, so x is 375 - 44 = 331 and y is 0 although the
// frame starts at 50.
TEST(WebViewRules, PlacementInPoints) {
  WebViewRect frame, close;
  PlaceWebView({0, 150, 1125, 2000}, 3.0f, frame, close);
  EXPECT_EQ(frame, (WebViewRect{0, 50, 375, 666}));
  EXPECT_EQ(close, (WebViewRect{331, 0, 44, 44}));
  PlaceWebView({-5, 7, 99, 1}, 2.0f, frame, close);
  EXPECT_EQ(frame, (WebViewRect{-2, 3, 49, 0}));  // truncated toward zero
}

// An https address goes outside whatever the other flags say, and so does the store address even
// over http. Other addresses load in the view when a link does not aim at the main frame; without
// a link they are allowed as they are.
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

// Each edge is scaled by picture over screen and the size is taken from the edges. At half size, x
// 1 with width 3 has edges 0.5 and 2, rounded down to 0 and 2, so the width is 2; halving the
// width by itself would give 1. A screen of zero size yields an empty rectangle instead of a
// division by zero.
TEST(WebViewRules, PointsToTheWindowWhereThePictureIsShown) {
  struct Case {
    WebViewRect points;
    int32_t screenW, screenH;
    engine::WindowPlace picture;
    WebViewRect expected;
  } cases[] = {
      {{0, 0, 480, 560}, 480, 800, {0, 0, 480, 800}, {0, 0, 480, 560}},        // the picture as it is
      {{10, 20, 100, 50}, 480, 800, {200, 30, 480, 800}, {210, 50, 100, 50}},  // centred in a wider window
      {{10, 20, 100, 50}, 480, 800, {0, 0, 240, 400}, {5, 10, 50, 25}},        // shrunk to half
      {{1, 1, 3, 3}, 480, 800, {0, 0, 240, 400}, {0, 0, 2, 2}},                // each edge rounded down
      {{0, 0, 10, 10}, 0, 0, {0, 0, 240, 400}, {0, 0, 0, 0}},                  // no screen yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToWindow(c.points, c.screenW, c.screenH, c.picture), c.expected)
        << c.points.x << "," << c.points.y << " " << c.points.width << "x" << c.points.height;
}

// A headless run has no window: the view is a record, loads nothing and says so once.
TEST_F(DesktopWebView, WithoutAWindowTheViewKeepsItsStateAndLoadsNothing) {
  game_test::LogCapture log;
  EXPECT_FALSE(NativeWebViewIsVisible());
  NativeWebViewSetRect(0, 0, 10, 10);  // no view: nothing
  NativeWebViewLoadUrl("http://example.invalid/");
  EXPECT_TRUE(CurrentWebView().url.empty());
  const uint8_t image[3] = {1, 2, 3};
  NativeWebViewCreate(image, 3);
  EXPECT_TRUE(NativeWebViewIsVisible());
  EXPECT_FALSE(CurrentWebView().page);
  EXPECT_EQ(log.Count("web view: no page is shown (no window to show pages in)"), 1u);
  // The count carries on from whatever came before, so tests compare against this starting value.
  const int32_t sent = WebViewCloseMessages();
  EXPECT_EQ(CurrentWebView().closeImage.size(), 3u);
  SetWebViewScale(2.0f);
  NativeWebViewSetRect(10, 20, 300, 400);
  EXPECT_EQ(CurrentWebView().frame, (WebViewRect{5, 10, 150, 200}));
  // At scale 2 the frame is 150 wide, which puts the button at 150 - 44 = 106.
  EXPECT_EQ(CurrentWebView().closeButton, (WebViewRect{106, 0, 44, 44}));
  NativeWebViewSetVisible(false);
  EXPECT_FALSE(NativeWebViewIsVisible());
  NativeWebViewSetVisible(true);
  NativeWebViewLoadUrl("http://help.example.invalid/faq");
  // An https address loaded by the program itself is recorded in the view; it is not sent outside
  // as the navigation rule would do for a page's own https address.
  NativeWebViewLoadUrl("https://help.example.invalid/more");
  EXPECT_EQ(CurrentWebView().url, "https://help.example.invalid/more");
  EXPECT_TRUE(opened.empty());  // nothing goes to the browser either
  EXPECT_TRUE(CurrentWebView().onScreen);
  EXPECT_EQ(WebViewCloseMessages(), sent);
  EXPECT_EQ(log.Count("web view: no page is shown"), 1u);
  NativeOpenUrlInBrowserSession("https://example.invalid/login");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/login"});
}

// The close button removes the view with one message; the entry points still see it until it is
// disposed, which sends none; a view disposed while on screen sends its one.
TEST_F(DesktopWebView, TheCloseButtonAndDisposalSendOneMessageEach) {
  NativeWebViewCreate(nullptr, 0);
  const int32_t sent = WebViewCloseMessages();
  WebViewCloseTapped();
  EXPECT_FALSE(CurrentWebView().onScreen);
  EXPECT_TRUE(NativeWebViewIsVisible());
  EXPECT_EQ(WebViewCloseMessages(), sent + 1);
  // The view has already left the screen, so neither this tap nor the disposal after it adds a
  // message.
  WebViewCloseTapped();  // gone already
  NativeWebViewDispose();
  EXPECT_FALSE(NativeWebViewIsVisible());
  EXPECT_TRUE(CurrentWebView().closeImage.empty());
  EXPECT_EQ(WebViewCloseMessages(), sent + 1);

  // A fresh view that was not closed by its button: disposal sends the message in that case,
  // making two in all.
  NativeWebViewCreate(nullptr, 0);
  NativeWebViewDispose();
  EXPECT_EQ(WebViewCloseMessages(), sent + 2);
}

}  // namespace
