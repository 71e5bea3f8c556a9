// A scripted device for the screen layout: the values it reads are fields, what it asks is recorded.
#pragma once

#include <map>
#include <vector>

#include "game/app/screen_layout.h"

namespace game_test {

// Getters read the fields at call time, so a test can change the device between two layout passes.
// Assigning fullScreen directly sets the mode without adding to requests.
class FakeDevice : public game::LayoutDevice {
 public:
  bool HasScenes() override { return scenes; }
  int32_t CoreWidth() override { return coreW; }
  int32_t CoreHeight() override { return coreH; }
  bool IsLandscape() override { return landscape; }
  // Full screen switches the size to fullW and fullH, which start at 0, so a test that lets the
  // layout go full screen sets them first.
  int32_t PixelWidth() override { return fullScreen ? fullW : pixelW; }
  int32_t PixelHeight() override { return fullScreen ? fullH : pixelH; }
  float ScalePercent(bool useDefault) override { return useDefault ? defaultScale : currentScale; }
  int32_t BannerBand() override { return band; }
  int32_t StatusBarHeight() override { return fullScreen ? 0 : statusBar; }
  bool IsBusy() override { return busy; }
  int32_t LogicalHeight() override { return 280; }
  int32_t ChosenMode() override { return chosen; }
  bool IsFullScreen() override { return fullScreen; }
  void SetFullScreen(bool on) override {
    fullScreen = on;
    // Kept even when the mode stays the same, so repeated requests show.
    requests.push_back(on);
  }
  // Returns at once, without waiting.
  void Sleep(int32_t ms) override { sleeps.push_back(ms); }
  void RemovePooledItems(const rt::Ref<vmf::TouchLayer>& owner) override { ++drops[owner.Get()]; }
  void RefreshBanner() override { ++bannerRefreshes; }

  bool scenes = true;
  int32_t coreW = 0, coreH = 0, pixelW = 0, pixelH = 0;
  // The pixel size once full screen (the status bar hidden).
  int32_t fullW = 0, fullH = 0;
  bool landscape = false;
  float currentScale = 100, defaultScale = 100;
  int32_t band = 0, statusBar = 0, chosen = 1;
  bool busy = false, fullScreen = false;
  std::vector<bool> requests;
  std::vector<int32_t> sleeps;
  // Calls counted by owner address; the map keeps no owner alive.
  std::map<void*, int32_t> drops;
  int32_t bannerRefreshes = 0;
};

}  // namespace game_test
