// The one scene class behind every window the game opens over another scene (scene id 4). A kind
// number 0-12 chooses the behaviour: 0 toast, 1 message with options, 2 message whose first option
// opens the store page, 3 and 4 the button windows of the system menu, 5 sound settings, 6 text
// reader, 7 save window, 8 countdown, 9 the in-game menu (in_game_menu.h), 10 painted only, 11
// nothing, 12 the title's three-entry choice box. The opener makes the window (the factories
// never push), pushes it and reads Result from the finished object; -1 means no choice.
// The update of the kinds is popup_window_kinds.cpp, kind 9 in_game_menu.cpp, the content
// painter DrawContent lives with the painters (game/painters/).
#pragma once

#include <array>
#include <cstdint>

#include "framework/containers/float3.h"
#include "framework/containers/growable_array.h"
#include "framework/text/text_box.h"
#include "game/app/game_screen_base.h"
#include "game/windows/menu_helpers.h"

namespace vmf {
class TouchRegionEvent;
}  // namespace vmf

namespace game {

class PopupWindow : public GameScreenBase {
  RT_CLASS("game.PopupWindow")

 public:
  // ---- kinds
  static constexpr int32_t KindToast = 0, KindMessage = 1, KindStoreMessage = 2, KindButtonsTwo = 3,
                           KindButtonsFive = 4, KindSound = 5, KindReader = 6, KindSave = 7, KindCountdown = 8,
                           KindMenu = 9, KindPainted = 10, KindPlain = 11, KindChoice = 12, KindCount = 13;
  // Tags an opener sets: the store-link question of kind 4, a message that closes on a tap.
  static constexpr int32_t TagStoreQuestion = 99, TagCloseOnTap = 999;
  // The key bits a tap raises.
  static constexpr int32_t TapMask = menu::kTapMask;
  // KindTable columns.
  static constexpr int32_t LeftSoftKeyLabel = 0, RightSoftKeyLabel = 1, MapOffsetY = 2, Modal = 3;
  // Setting groups (upper half of a setting id).
  static constexpr int32_t GroupTapKey = 0x10000, GroupSelection = 0x20000, GroupPageTop = 0x40000,
                           GroupTab = 0x50000, GroupMenuField16 = 0xC0000, GroupMenuField21 = 0xD0000,
                           GroupEventsField06 = 0xE0000, GroupListTop = 0xF0000;
  // Touch item types the pre-filter handles: the mini-map area and the catalogue's tab arrows
  // (id 16 the previous tab); the tabs are type 3 with GroupTab in the id.
  static constexpr int32_t ItemMiniMap = 17, ItemTabArrow = 18, ItemTab = 3, TabArrowPrevious = 16;
  // Content layout size; larger hosts centre it.
  static constexpr int32_t ContentWidth = 240, ContentHeight = 252;

  // ---- construction: touch points, LastMenuState, Tag and Result -1, Selection 0, drawing
  // suppressed until the first update.
  PopupWindow();
  explicit PopupWindow(int32_t kind);
  PopupWindow(int32_t kind, int32_t x, int32_t y);

  // ---- factories (none pushes the window)
  // Kind 1 of the text and the options text split at the option separator (an empty options
  // text gives the one default label).
  static rt::Ref<PopupWindow> Create(const rt::String& text, const rt::String& options);
  // Kind 1 of ready option labels (the screen base's choices).
  static rt::Ref<PopupWindow> Create(const rt::String& text, const rt::Array<rt::String>& options);
  static rt::Ref<PopupWindow> Show(const rt::String& text);
  static rt::Ref<PopupWindow> CreateWithSelection(const rt::String& text, const rt::String& options,
                                                  int32_t selection);
  static rt::Ref<PopupWindow> CreateWithSelection(const rt::String& text, const rt::Array<rt::String>& options,
                                                  int32_t selection);
  static rt::Ref<PopupWindow> CreateKind2(const rt::String& text);
  static rt::Ref<PopupWindow> CreateCountdown(int32_t frames);
  static rt::Ref<PopupWindow> CreateToast(const rt::String& text);

  // ---- members
  void Init(const rt::String& text, const rt::String& options);
  void AddButton(int32_t id, bool enabled);
  bool Start() override;
  // Places the content (map offset, centring, landscape step) and calls DrawContent; the
  // translation is back at (0, 0) whatever the painter does.
  void Paint(const rt::Ref<vmf::DrawContext>& g);
  void Draw(const rt::Ref<vmf::DrawContext>& g) override { Paint(g); }
  // The window's content in its 240 x 252 area, already translated (game/painters/).
  void DrawContent(const rt::Ref<vmf::DrawContext>& g);
  bool Update() override;
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
  bool IsModal() const;
  bool IsMenuBlocking() const;
  using GameScreenBase::GetSetting;
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  bool OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) override;
  // The list input of the button windows (kinds 3 and 4): the chosen (id, enabled) pair or null.
  rt::Array<int32_t> GetSelectedEntry();
  rt::String ToString() const override;
  static void Log(const rt::String& text);
  static rt::Ref<vmf::TextStyle> CopyTextStyle(const rt::Ref<vmf::DrawContext>& g);
  static rt::Ref<vmf::TextStyle> CopyTextStyleB(const rt::Ref<vmf::DrawContext>& g);
  // The rename callback handler A hands to the name dialog: the new name of building slot `slot`.
  void OnRenameEntered(int32_t slot, const rt::String& text);

  // The window's cached device screen, stack and application, or the current ones for a window
  // updated before its start: the device may be null, the other two are made on first use.
  rt::Ref<vmf::DeviceScreen> CurrentDevice() const;
  ScreenManager& CurrentStack() const;
  rt::Ref<AppManager> CurrentApp() const;
  // The device screen the update reads its keys from; none at all is a failure.
  vmf::DeviceScreen& Keys() const;

  // The host size the placement and the mini-map read: the button layer's layout size.
  int32_t HostWidth() const;
  int32_t HostHeight() const;
  // The mini-map's touch handling by event kind (0 press, 1 release, 5 tap, 8 drag step).
  void HandleMiniMap(int32_t kind, int32_t x, int32_t y, int32_t dx, int32_t dy);
  // Camera centre on the mini-map point.
  void MoveCameraTo(int32_t px, int32_t py);

  // ---- fields, in order (App, Stack, UpdateCount and Result are the screen base's)
  rt::Ref<vmf::DeviceScreen> Device;
  int32_t LastMenuState = -1;
  int32_t Kind = 0;
  int32_t PageTop = 0;
  bool SuppressDraw = true;
  int32_t Selection = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t AnimPhase = 0;
  int32_t FrameCount = 0;
  rt::Ref<vmf::TextBox> Text;
  rt::Array<rt::Array<int32_t>> Buttons;
  rt::Array<rt::String> Options;
  int32_t Value = 0;
  rt::String Message;
  rt::Array<rt::String> ToastLines;
  int32_t ToastLine = 0;
  int32_t ListIndex = 0;
  rt::Ref<PopupWindow> Child;
  int32_t SaveState = 0;
  int32_t Tag = -1;
  int32_t Delay = 0;
  rt::Ref<vmf::Float3> TouchPoint, TouchPointB;
  rt::Ref<vmf::ObjectBuffer<rt::Object>> TouchTrail;
  bool MiniMapTouch = false;
  bool MiniMapHit = false;
  int32_t MiniMapDragging = 0;
  // Written by the map drawing kit where it anchors a window's parts.
  int32_t AnchorX = 0, AnchorY = 0;

  // ---- statics
  // The step Paint reached (diagnostic only).
  static inline int32_t PaintStep = 0;
  // The game's tables are the runtime's checked arrays: a kind outside them raises its index failure.
  static const rt::Array<rt::Array<int32_t>> KindTable;
  // Painter tables: fixed labels, the six settings rows (their labels, option labels, ids, value
  // counts, inverted flags).
  static rt::Array<rt::String> LabelTexts();
  static constexpr std::array<int32_t, 6> EntryIds = {0, 1, 2, 3, 4, 5};
  static rt::Array<rt::String> EntryLabels();
  static rt::Array<rt::Array<rt::String>> EntrySubLabels();
  static const rt::Array<int32_t> EntryValuesA;
  static const rt::Array<int32_t> EntryValuesB;
  static const rt::Array<bool> EntryFlags;
  // Kind 5's level counts by row.
  static const rt::Array<int32_t> SoundLevelCounts;
  // Fixed texts the property test of Paint's landscape step uses.
  static constexpr const char* kLandscapePropertyKey = "vmf.core.model";
  static constexpr const char* kLandscapeExempt = "tablet";
  static constexpr const char* kToStringHead = "PopupWindow kind=";

 private:
  void Construct();
  void ListUpdate();
  void UpdateKind1();
  void UpdateKind3();
  void UpdateKind4();
  void UpdateKind5();
  void UpdateKind6();
  void UpdateKind7();
  void UpdateKind8();
  void UpdateKind12();
  void UpdateMenu();
  bool TouchCatalogue(const rt::Ref<vmf::TouchRegionEvent>& e);
};

}  // namespace game
