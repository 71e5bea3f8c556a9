// The game's touch manager: it owns the three layers (the game area's touch button layer, the frame
// panel around it, the online entry panel in the banner band) and places them on the device screen
// before every draw. The game area is a 240-unit square scaled to the screen's width; the frame
// takes the room below it (full or compact panel) or, on a screen too short for a panel, moves its
// buttons to the sides over a full-screen game area (frame mode 2).
#pragma once

#include <cstdint>

#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"

namespace game {

class FramePanel;

// What the layout reads from the platform and asks of it, one call per value; tests give their own.
class LayoutDevice {
 public:
  virtual ~LayoutDevice() = default;
  virtual bool HasScenes();
  // The app core's screen size and orientation, and the device screen's pixel size.
  virtual int32_t CoreWidth();
  virtual int32_t CoreHeight();
  virtual bool IsLandscape();
  virtual int32_t PixelWidth();
  virtual int32_t PixelHeight();
  // The current (false) or default (true) drawing scale in percent.
  virtual float ScalePercent(bool useDefault);
  virtual int32_t BannerBand();
  virtual int32_t StatusBarHeight();
  virtual bool IsBusy();
  virtual int32_t LogicalHeight();
  // Settings int 14, the player's frame mode; 1 without settings.
  virtual int32_t ChosenMode();
  virtual bool IsFullScreen();
  virtual void SetFullScreen(bool on);
  virtual void Sleep(int32_t ms);
  virtual void RemovePooledItems(const rt::Ref<vmf::TouchLayer>& owner);
  virtual void RefreshBanner();
};

class ScreenLayout : public vmf::TouchManager {
  RT_CLASS("game.ScreenLayout")

 public:
  // The frame-and-button image archive below the resource folder.
  static constexpr const char* kImageArchive = "frame.vpk";
  // The logical height the fixed-height cap uses when the core has none.
  static constexpr int32_t kLogicalHeight = 280;

  // Makes the layout with its layers once and hands it to the device screen.
  static void Setup();
  static rt::Ref<ScreenLayout> Instance();
  static rt::Ref<vmf::TouchLayer> ButtonLayer();
  static rt::Ref<vmf::TouchLayer> FramePanel();
  static rt::Ref<game::FramePanel> Frame();
  static rt::Ref<vmf::TouchLayer> EntryPanel();
  static void ResetForTests();
  // Makes a layout the instance the frame and the scenes reach (tests).
  static void SetInstanceForTests(const rt::Ref<ScreenLayout>& layout);

  ScreenLayout();
  // A layout over the given layers (tests); Setup uses the singletons.
  ScreenLayout(const rt::Ref<vmf::TouchLayer>& buttons, const rt::Ref<game::FramePanel>& frame,
               const rt::Ref<vmf::TouchLayer>& entry);

  static void RefreshBanner();
  // Hands the frame's switches and side room to the touch button layer, and its press effects to
  // the item pool.
  static void ConnectFrame();
  // Places the layers from the current platform values; nothing while no scene is on the stack.
  void Relayout() { Relayout(*device_); }
  void Relayout(LayoutDevice& device);
  void set_Device(LayoutDevice* device);

  bool GetFixedHeight() const { return FixedHeight; }
  void SetFixedHeight(bool on) { FixedHeight = on; }

  // The draw pass: layout first, pooled items between the layers' two paint hooks, the touch
  // overlay only while the frame shows touches.
  void Refresh() override;
  void PaintLayers(const rt::Ref<vmf::DrawContext>& g) override;
  void PaintLayersLate(const rt::Ref<vmf::DrawContext>& g) override;

  bool RotatedAtSetup = false;
  bool FixedHeight = false;
  int32_t LayoutCount = 0;

 private:
  void Attach(const rt::Ref<vmf::TouchLayer>& buttons, const rt::Ref<game::FramePanel>& frame,
              const rt::Ref<vmf::TouchLayer>& entry);

  rt::Ref<vmf::TouchLayer> buttons_;
  rt::Ref<game::FramePanel> frame_;
  rt::Ref<vmf::TouchLayer> entry_;
  LayoutDevice* device_ = nullptr;
};

}  // namespace game
