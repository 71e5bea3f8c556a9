// The frame around the game area: one touch layer over the whole usable screen that draws the strip
// above the game area, the full (mode 0) or compact (mode 1) control panel below it, or the side
// buttons over a full-screen game area (mode 2), with the soft keys, the direction pad, the debug
// buttons, the clock, the battery and the version text. Its buttons act as keys of the device
// screen (frame_buttons.cpp). Positions are frame units: 320 of them span what 240 game units span
// at the default scale. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "runtime/array.h"

namespace vmf {
class CalendarFields;
class DrawContext;
class TextStyle;
}  // namespace vmf

namespace game {

class FramePanel : public vmf::TouchLayer {
  RT_CLASS("game.FramePanel")

 public:
  // {image, offset x, offset y, source x, source y, width, height}
  using Piece = std::array<int32_t, 7>;
  // {margin left, right, top, bottom, normal piece, pressed piece, idle piece}
  using Button = std::array<int32_t, 7>;
  static constexpr int32_t kPieceCount = 51;
  static constexpr int32_t kButtonCount = 23;
  static const rt::Array<Piece> Pieces;  // kPieceCount rows
  // Margins can change at construction (a platform whose pad sits at the screen edge).
  static rt::Array<Button> Buttons;  // kButtonCount rows
  static const std::array<const char*, 3> ImageNames;
  static std::array<int32_t, 3> NominalWidths;
  static rt::Array<rt::Ref<vmf::PixelImage>> Images;

  static constexpr int32_t FullHeight = 160;
  static constexpr int32_t MinHeight = 40;
  static inline int32_t CompactHeightMax = 90;
  static inline bool ShowVersion = true;
  // Data version 216, shown as 2.16.
  static constexpr int32_t kDataVersion = 216;
  // Key masks of the soft keys.
  static constexpr int32_t kLeftSoftMask = 1 << 21;
  static constexpr int32_t kRightSoftMask = 1 << 22;
  // How long button 5 is held on the main scene before the data transfer opens, and the mode
  // switches before the debug buttons hide.
  static constexpr int64_t kTransferHoldMillis = 5001;
  static constexpr int64_t kModeHoldMillis = 1001;

  static rt::Ref<FramePanel> Instance();
  static void ResetForTests();
  // Takes the frame's images from the opened archive; silent on any failure.
  static void LoadImages(const rt::Ref<vmf::ResourceArchive>& archive);

  FramePanel();

  int32_t GetMode() const { return Mode; }
  void SetMode(int32_t mode) { Mode = mode; }

  // ---- painting (frame_panel.cpp)
  void OnPaint(const rt::Ref<vmf::DrawContext>& g) override { PaintFrame(g); }
  void PaintFrame(const rt::Ref<vmf::DrawContext>& g);
  void DrawPieceSized(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y, float w, float h);
  void DrawPiece(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y);
  void DrawPieceScaled(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y);
  float GetSideScale() const;
  int32_t GetSideWidth() const;
  bool HasSideScale() const { return GetSideScale() > 0; }
  void DrawClock(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y);
  void DrawBattery(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y);
  void DrawVersion(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, bool dark);
  // The version text as drawn: prefix, 2.16 and, on one variant, the suffix.
  static rt::String VersionText();
  // The left soft key's label is one of the special labels: button 5 stands for button 0.
  static bool IsSpecialLabel(const rt::String& label);

  // ---- buttons (frame_buttons.cpp)
  void Paint(const rt::Ref<vmf::DrawContext>& g, int32_t id, int32_t keyMask, bool draw, float x, float y);
  void DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t id, float x, float y) { Paint(g, id, 0, true, x, y); }
  void DrawButtonWithKey(const rt::Ref<vmf::DrawContext>& g, int32_t id, int32_t keyMask, float x, float y) {
    Paint(g, id, keyMask, true, x, y);
  }
  bool PaintButtonScaled(const rt::Ref<vmf::DrawContext>& g, int32_t id, int32_t keyMask, bool draw, float x,
                         float y);
  void OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& e) override { OnButton(e); }
  void OnButton(const rt::Ref<vmf::TouchRegionEvent>& e);
  void SetFixedHeightMode(int32_t v);
  int32_t GetFixedHeightToggle() const { return FixedHeightToggle; }
  int32_t GetCycleIndex() const { return CycleIndex; }
  void SetCycleIndex(int32_t i) { CycleIndex = i; }
  // The label drawn on a button (null: none).
  rt::String ButtonLabel(int32_t id) const;

  // ---- the touch layer's small queries
  bool ClearsOnSceneChange() override { return false; }
  // Its frame steps are the base ones.
  bool IsQuietFrame() const override { return QuietFrameState(); }

  // The press effect's hand-over to the item pool (tests replace it).
  using EffectSink = std::function<void(const rt::Ref<vmf::TouchRegion>& region, const rt::Ref<vmf::PixelImage>& image,
                                        const std::array<float, 6>& rect, float x, float y)>;
  static inline EffectSink SpawnEffectHook;
  void SpawnPressEffect(const rt::Ref<vmf::TouchRegion>& region);

  rt::Ref<vmf::TextStyle> Font;
  int32_t Mode = 1;
  bool ShowTouches = false;
  bool HideOverlays = false;
  bool HideDebugButtons = false;
  int64_t TransferHoldStart = 0;
  int64_t ModeHoldStart = 0;
  int32_t CycleIndex = 0;
  int32_t CycleLength = 2;
  int32_t FixedHeightToggle = 0;

  // The clock's calendar, refreshed once a minute.
  static inline rt::Ref<vmf::CalendarFields> ClockCalendar;
  static inline int64_t ClockMinuteStart = 0;
  static inline int64_t ClockMinuteEnd = 0;

 private:
  void PaintMode0(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t bu, bool debug);
  void PaintMode1(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t bu, bool debug);
  void PaintMode2(const rt::Ref<vmf::DrawContext>& g, bool special, int32_t hu, int32_t wu, bool debug);
  void PaintLeftSoft(const rt::Ref<vmf::DrawContext>& g, bool special, float x, float y);
  void PaintRightSoft(const rt::Ref<vmf::DrawContext>& g, float x, float y);
  void DrawLabel(const rt::Ref<vmf::DrawContext>& g, int32_t id, const rt::String& label, float x, float y);
  bool IsTouched(int32_t id) const { return IsRegionHit(id); }
};

}  // namespace game
