// The touch layer over the scaled game area. Every scene is drawn through it, and every painter
// registers its buttons here while it paints (a button is registered anew on every paint). A
// touch on a registered button becomes, by the button's item type, a key event on the device
// screen, a value written into the top scene through its setting interface, or a change of the
// layer's mark (the two-step buttons). The layer draws a few button kinds itself: pieces of the
// two button images, the slider, scroll bars, image buttons, highlights and the marker frame.
//
// Button ids are group << 16 | value: the group is id >> 16 (arithmetic), the value the low 16
// bits as a signed number. Group 0 ids of key-type buttons are key indexes (id 0 stands for 20,
// select); other groups address a value of the top scene.
//
// Descriptor fields the layer reads (vmf::TouchRegionSpec): Flags/Mask, StepX/StepY, Grid,
// Data (scroll areas and zones: {total, visible, linked id}; highlights: {x, y, w, h}),
// Rect (margins left, right, top, bottom), ExtraBits (exclusion mask by item type),
// Values (further ids delivered with the region's own), AltValues (one key mask).
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/input/touch_layer.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {
class DrawContext;
class PixelImage;
class ResourceArchive;
class Scene;
class SceneStack;
class SpriteSet;
class TextStyle;
class DeviceScreen;
}  // namespace vmf

namespace game {

class ItemPool;
class PoolItem;

class TouchButtonLayer : public vmf::TouchLayer {
  RT_CLASS("game.TouchButtonLayer")

 public:
  // ---- descriptor flags
  static constexpr int32_t kFlagPassThrough = 0x1;
  static constexpr int32_t kFlagPriorityLow = 0x2;
  static constexpr int32_t kFlagPriority2 = 0x4;
  static constexpr int32_t kFlagPriority3 = 0x8;
  static constexpr int32_t kFlagMarkable = 0x10;
  static constexpr int32_t kFlagNoClamp = 0x20;
  static constexpr int32_t kFlagDisabled = 0x40;
  static constexpr int32_t kFlagBlink = 0x80;
  static constexpr int32_t kFlagPulse = 0x100;
  static constexpr int32_t kFlagWideRows = 0x200;
  static constexpr int32_t kFlagOwnTouchOnly = 0x400;
  static constexpr int32_t kFlagPressOverlay = 0x800;

  // ---- key masks
  static constexpr int32_t kKeyLeft = 0x10000;
  static constexpr int32_t kKeySelect = 0x100000;

  static constexpr int32_t kTypeCount = 26;
  // Margin left, right, top, bottom, exclusive, clamp.
  using TypeRow = std::array<int32_t, 6>;
  static const std::array<TypeRow, kTypeCount> TypeTable;

  // Image index, offset x, offset y, source x, source y, source width, source height, in nominal
  // pixels of the image.
  using Piece = std::array<int32_t, 7>;
  static constexpr int32_t kPieceCount = 13;
  static const rt::Array<Piece> Pieces;  // kPieceCount rows
  // Entry names of the two button images in the frame-and-button archive.
  static const std::array<const char*, 2> ImageNames;
  static const std::array<int32_t, 2> NominalWidths;
  static inline rt::Array<rt::Ref<vmf::PixelImage>> Images;
  static inline std::array<float, 4> PieceMetricsArray{};

  TouchButtonLayer();

  // The process-wide layer, made on first use.
  static rt::Ref<TouchButtonLayer> Instance();
  // Null until Instance has made the layer.
  static rt::Ref<TouchButtonLayer> Peek();
  static void ResetForTests();

  // ---- registration (during a scene's paint). Results are null when nothing was registered.
  static rt::Ref<vmf::TouchRegion> AddButton(const rt::Ref<TouchButtonLayer>& layer,
                                             const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                             int32_t y, int32_t w, int32_t h, int32_t id,
                                             const rt::Ref<vmf::TouchRegionSpec>& desc);
  static rt::Ref<vmf::TouchRegion> Add(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y,
                                       int32_t w, int32_t h, int32_t id);
  static rt::Ref<vmf::TouchRegion> AddPlain(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y,
                                            int32_t w, int32_t h);
  static rt::Ref<vmf::TouchRegion> AddLabeled(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                              int32_t y, int32_t w, int32_t h, int32_t id,
                                              const rt::Ref<vmf::TouchRegionSpec>& desc);
  static rt::Ref<vmf::TouchRegion> AddFullScreen(int32_t type);
  static rt::Ref<vmf::TouchRegion> AddFullScreenId(int32_t type, int32_t id);
  static rt::Ref<vmf::TouchRegion> AddFullScreenLabeled(int32_t type, const rt::Ref<vmf::TouchRegionSpec>& desc);
  static rt::Ref<vmf::TouchRegion> AddFullScreenIdLabeled(int32_t type, int32_t id,
                                                          const rt::Ref<vmf::TouchRegionSpec>& desc);
  static rt::Ref<vmf::TouchRegion> AddImage(const rt::Ref<vmf::DrawContext>& g, int32_t type,
                                            const rt::Ref<vmf::PixelImage>& image, int32_t x, int32_t y, int32_t sx,
                                            int32_t sy, int32_t sw, int32_t sh, int32_t id,
                                            const rt::Ref<vmf::TouchRegionSpec>& desc);
  static rt::Ref<vmf::TouchRegion> AddSprite(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y,
                                             const rt::Ref<vmf::SpriteSet>& spriteSet, int32_t frame, int32_t id);
  static rt::Ref<vmf::TouchRegion> AddSpriteTyped(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                  int32_t y, const rt::Ref<vmf::SpriteSet>& spriteSet,
                                                  int32_t frame);
  static rt::Ref<vmf::TouchRegion> AddSpriteLabeled(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x,
                                                    int32_t y, const rt::Ref<vmf::SpriteSet>& spriteSet,
                                                    int32_t frame, int32_t id,
                                                    const rt::Ref<vmf::TouchRegionSpec>& desc);

  // Test seam: sees every registration as its painter asked for it (rectangle relative to the
  // drawing origin, before the top-scene filter).
  static inline std::function<void(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                   const rt::Ref<vmf::TouchRegionSpec>& desc)>
      OnAdd;

  // ---- ids
  static int32_t MakeId(int32_t group, int32_t value);
  static int32_t GroupOf(int32_t id) { return id >> 16; }
  static int32_t ValueOf(int32_t id) { return static_cast<int16_t>(id & 0xFFFF); }

  // ---- the mark
  static bool IsMarked(int32_t type, int32_t id);
  static bool IsMarkedKey(int64_t key);
  static void ResetMark();
  static void AddMarker(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& rect);

  // ---- paint hooks: the scenes (first), then the frame's region pass and the markers (second)
  void PaintScenes(const rt::Ref<vmf::DrawContext>& g);
  void PostPaint(const rt::Ref<vmf::DrawContext>& g);
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override;
  void PostDraw(const rt::Ref<vmf::DrawContext>& g) override;
  // Every region this layer registers joins the frame's list, in registration order.
  bool WantsRegion(const rt::Ref<vmf::TouchRegion>& region) override;
  bool AcceptsScene(const rt::Ref<vmf::Scene>& scene) override;
  // Notes whether the touch lists changed this frame.
  void EndFrame() override;
  // Its steps add only that note, and a quiet frame changes no list.
  bool IsQuietFrame() const override { return QuietFrameState(); }
  void PassQuietFrame() override {
    vmf::TouchLayer::PassQuietFrame();
    TouchesDirty = false;
  }

  // What the frame panel answers (set by the frame panel; unset: overlays shown, no side room).
  static inline std::function<bool()> HideOverlays;
  static inline std::function<bool()> ShowTouches;
  static inline std::function<int32_t(const TouchButtonLayer&)> FrameOffset;

  // ---- dispatch
  void OnEvent(const rt::Ref<vmf::TouchRegionEvent>& e);
  void OnRegionEvent(const rt::Ref<vmf::TouchRegionEvent>& e) override;
  rt::Ref<vmf::Scene> GetTopScene() const;
  static void SendKey(const rt::Ref<vmf::Scene>& scene, int32_t group, int32_t value,
                      const rt::Ref<vmf::TouchRegion>& region);
  void SendKeyToTop(int32_t id, const rt::Ref<vmf::TouchRegion>& region);
  static void SendKeyTo(const rt::Ref<vmf::Scene>& scene, int32_t id, const rt::Ref<vmf::TouchRegion>& region);
  void SendGroupToTop(int32_t group, int32_t value, const rt::Ref<vmf::TouchRegion>& region);
  static int32_t GetSceneValue(const rt::Ref<vmf::Scene>& scene, int32_t id);
  int32_t GetTopValue(int32_t id) const;
  // The key mask of a key-type button: the descriptor's one when it has one, else the default.
  static int32_t GetKeyMask(const rt::Ref<vmf::TouchRegion>& region, int32_t defaultMask);
  // The room the frame's side panel takes, in this layer's units (0 outside mode 2).
  int32_t GetFrameOffset() const;

  // ---- drawing
  static void LoadImages(const rt::Ref<vmf::ResourceArchive>& archive);
  static void DrawImageIndexed(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y, float w,
                               float h);
  static void DrawButtonImage(const rt::Ref<vmf::DrawContext>& g, int32_t piece, float x, float y);
  static const std::array<float, 4>& GetPieceMetrics(int32_t piece);
  // {thumb top, thumb height}, or null when the thumb would be under one unit high.
  static const int32_t* DrawScrollBar(const rt::Ref<TouchButtonLayer>& layer, const rt::Ref<vmf::DrawContext>& g,
                                      int32_t x, int32_t y, int32_t w, int32_t h, int32_t value, int32_t max,
                                      int32_t visible, bool dragged, bool light);
  // The press effect: piece -1 spawns without data.
  static rt::Ref<PoolItem> SpawnEffect(const rt::Ref<TouchButtonLayer>& layer, int32_t type, float x, float y,
                                       int32_t piece, const rt::Ref<vmf::TouchRegion>& keySource);

  // ---- state
  vmf::SceneStack* Stack = nullptr;
  // Weak: the device screen holds the touch manager that holds this layer.
  rt::WeakRef<vmf::DeviceScreen> Device;
  rt::Ref<ItemPool> Pool;
  rt::Ref<vmf::TextStyle> Font;
  // The context's style kept across the scenes' paint, made once: only its copied fields are read
  // back, and a paint inside that paint (none yet) makes its own.
  rt::Ref<vmf::TextStyle> paintSaved_;
  bool paintSavedInUse_ = false;
  int64_t MarkedKey = -1;
  int32_t PulseCounter = 0;
  uint8_t WideRows = 0;
  std::vector<rt::Array<int32_t>> Markers;
  int32_t FrameCounter = 0;
  int32_t ThumbRect[2] = {0, 0};
  // Whether the layer's touch lists changed this frame (a marker is drawn only while they did not).
  bool TouchesDirty = false;
  // The touch lists' keys around a frame's end, kept so the comparison allocates nothing.
  std::vector<int64_t> keysBefore_, keysAfter_;

 private:
  void DrawTypes(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t id, const rt::Ref<vmf::TouchRegionSpec>& desc);
  void DrawHighlights(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t type,
                      int32_t id, const rt::Ref<vmf::TouchRegionSpec>& desc, int32_t tx, int32_t ty);
  void RegionPass();
  void DrawMarkers(const rt::Ref<vmf::DrawContext>& g);
  void SplitOverlaps(const rt::Ref<vmf::TouchRegion>& added);
  void OnScrollEvent(const rt::Ref<vmf::TouchRegionEvent>& e);
  void OnZoneEvent(const rt::Ref<vmf::TouchRegionEvent>& e);
  void OnCatcherEvent(const rt::Ref<vmf::TouchRegionEvent>& e);
  void OnMarkableEvent(const rt::Ref<vmf::TouchRegionEvent>& e);

  // Per-call scratch of AddButton's type drawing: the settled rectangle.
  int32_t drawnThumbTop_ = 0, drawnThumbHeight_ = 0;
  bool drawnThumb_ = false;
  int32_t knobX_ = 0;
};

}  // namespace game
