// The web-view layer: the close image reaches the plugin as PNG, off the device nothing reaches
// it, and the stub answers false.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/url_opener.h"
#include "engine/gfx/image_codec.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/web_view_bridge.h"
#include "native/desktop/web_view.h"

namespace vmf {
namespace {

// The bridge, the desktop web view and the URL handler are static state, so they are reset before
// and after each test.
class WebViewBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    offDevice_ = Config::OffDevice;
    Config::OffDevice = false;
    WebViewBridge::ResetForTests();
    native::desktop::ResetWebViewForTests();
    // Stands in for the system browser: it notes the address and reports it as handled, so a test
    // can show that nothing was opened.
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    engine::UrlOpener::SetHandler(nullptr);
    WebViewBridge::ResetForTests();
    native::desktop::ResetWebViewForTests();
    Config::OffDevice = offDevice_;
  }
  // Sixteen pixels of one colour. The cast keeps the bit pattern, since an opaque colour such as
  // 0xFF20A040 is above the largest int32_t.
  static rt::Ref<PixelImage> Square(uint32_t argb) {
    auto image = PixelImage::CreateEmpty(4, 4, 5, -1);
    auto pixels = rt::Array<int32_t>::New(16);
    for (int32_t i = 0; i < 16; ++i) pixels[i] = static_cast<int32_t>(argb);
    image->SetPixelsArgb(0, 0, 4, 4, pixels, 0);
    return image;
  }
  std::vector<std::string> opened;
  bool offDevice_ = true;
};

TEST_F(WebViewBridgeTest, CreateHandsThePluginTheCloseImageAsPng) {
  // No system pack and no override: nothing is made.
  EXPECT_FALSE(WebViewBridge::Create());
  EXPECT_FALSE(native::desktop::CurrentWebView().exists);
  // The image is looked up when Create runs, so supplying it now is enough for the second attempt
  // to succeed.
  WebViewBridge::CloseImageOverride = Square(0xFF20A040u);
  ASSERT_TRUE(WebViewBridge::Create());
  const auto& png = native::desktop::CurrentWebView().closeImage;
  ASSERT_FALSE(png.empty());
  // Decoding the bytes again shows that they are a real image file and that size, colour and alpha
  // survived the encoding.
  const engine::RgbaImage decoded = engine::DecodeImage(png);
  EXPECT_EQ(decoded.width, 4);
  EXPECT_EQ(decoded.Argb(1, 2), 0xFF20A040u);
  EXPECT_TRUE(WebViewBridge::IsVisible());
  WebViewBridge::SetVisible(false);
  EXPECT_FALSE(WebViewBridge::IsVisible());
  WebViewBridge::LoadUrl("http://help.example.invalid/");
  EXPECT_EQ(native::desktop::CurrentWebView().url, "http://help.example.invalid/");
  EXPECT_TRUE(opened.empty());  // no window here: nothing is loaded, nor sent to the browser
  WebViewBridge::Dispose();
  EXPECT_FALSE(native::desktop::CurrentWebView().exists);
}

TEST_F(WebViewBridgeTest, OffTheDeviceAndTheStubReachNothing) {
  // With an image supplied, the failure of Create below can only come from being off the device.
  WebViewBridge::CloseImageOverride = Square(0xFFFFFFFFu);
  Config::OffDevice = true;
  EXPECT_FALSE(WebViewBridge::Create());
  WebViewBridge::SetRect(1, 2, 3, 4);
  WebViewBridge::LoadUrl("http://x.invalid/");
  EXPECT_FALSE(WebViewBridge::IsVisible());
  EXPECT_FALSE(native::desktop::CurrentWebView().exists);
  EXPECT_TRUE(opened.empty());
  // Back on the device, so the false answers that follow are the stub's own.
  Config::OffDevice = false;
  EXPECT_FALSE(WebViewStub::Create());
  WebViewStub::SetOption(7);
  WebViewStub::LoadUrl("http://x.invalid/");
  EXPECT_FALSE(WebViewStub::IsVisible());
  // Neither the calls made off the device nor those to the stub left an entry in the bridge's
  // record.
  EXPECT_TRUE(WebViewBridge::Calls().empty());
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST(WebViewCloseImage, TheSystemPacksCloseCrossIsSentWhole) {
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  // The image comes from the system pack this time, so a core has to be installed and awake while
  // CloseImagePng runs.
  core->Awake();
  const std::vector<uint8_t> png = WebViewBridge::CloseImagePng();
  // The bytes are already held locally, and removing the core before the first assertion means a
  // failing check cannot leave it installed.
  AppCore::SetInstance(nullptr);
  ASSERT_FALSE(png.empty());
  const engine::RgbaImage image = engine::DecodeImage(png);
  ASSERT_EQ(image.width, 44);
  ASSERT_EQ(image.height, 44);
  // The top byte is alpha, so the corner is fully transparent.
  EXPECT_EQ(image.Argb(0, 0) >> 24, 0u);               // outside the disc
  EXPECT_EQ(image.Argb(21, 21) & 0xFFFFFFu, 0xFFFFFFu);  // the cross's centre
  // The low byte is blue, used here as a measure of darkness; the next check wants alpha above
  // 0xC0, so the disc is nearly opaque.
  EXPECT_LT(image.Argb(21, 6) & 0xFFu, 0x60u);            // the dark disc above it
  EXPECT_GT(image.Argb(21, 6) >> 24, 0xC0u);
  if (const char* dump = std::getenv("VMF_DUMP_CLOSE_IMAGE")) engine::WritePngFile(dump, image);
}

}  // namespace
}  // namespace vmf
