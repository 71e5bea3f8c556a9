// The banner strip below the game area: the platform's advertising banner when it runs, else one
// of the shipped banner pictures of the banner archive, changed every 20 seconds (never to the one
// on show). A tap on a shipped banner from entry 2 on opens the store page. The screen layout
// creates the one panel and gives it its rectangle; the panel hides while that lies at or below
// the screen's bottom.
#pragma once

#include <cstdint>

#include "framework/base/random_source.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "game/app/item_pool.h"

namespace vmf {
class AppCore;
}  // namespace vmf

namespace game {

class OnlineEntryPanel : public vmf::TouchLayer {
  RT_CLASS("game.OnlineEntryPanel")

 public:
  static constexpr const char* kArchive = "banners.vpk";  // storage kind 3
  static constexpr const char* kLinkEntry = "link.txt";
  static constexpr const char* kEntryNames[] = {"banner_0.png", "banner_1.png", "banner_2.png", "banner_3.png"};
  static constexpr int32_t kEntryCount = 4;
  // The link of banner 0: the link text, then these around the version code.
  static constexpr const char* kVersionHead = "?v=";
  static constexpr const char* kVersionTail = "&from=banner";
  static constexpr int64_t kNativeDelayMillis = 10000, kChangeMillis = 20000;
  static constexpr int32_t kBlendImage = 240, kBlendFill = 15;
  static constexpr int32_t kRegionType = 0, kClickEvent = 5, kFirstStoreTag = 2;

  OnlineEntryPanel();
  static rt::Ref<OnlineEntryPanel> Instance();

  void OnPaint(const rt::Ref<vmf::DrawContext>& g) override;
  void OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& e) override { OnButton(e); }
  void OnButton(const rt::Ref<vmf::TouchRegionEvent>& e);
  bool CanShow();
  // Loads the next banner: entry 0 while none is on show, else any other entry there is.
  void PickBanner();
  void ClearBanner();
  // The link of banner 0 (its use is open; it is logged).
  rt::String FirstBannerLink() const;

  bool ClearsOnSceneChange() override { return false; }
  // Its frame steps are the base ones.
  bool IsQuietFrame() const override { return QuietFrameState(); }
  void OnKeyPressed(int32_t /*keyValue*/) override {}

  // ---- fields, in order
  rt::Ref<vmf::AppCore> Core;
  rt::Ref<vmf::DeviceScreen> Screen;
  rt::Ref<ItemPool> Pool;
  int32_t BannerIndex = -1;
  int64_t LastPickTime = 0;
  int64_t CreatedTime = 0;
  rt::Ref<vmf::RandomSource> Random;
  bool NativeBannerWanted = true;
  rt::String LinkText;

  static inline rt::Ref<vmf::PixelImage> BannerImage;
};

}  // namespace game
