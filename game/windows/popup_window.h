// Stand-in of the popup windows until they land. Kind 9, the in-game menu window, acts as a
// player who confirms each window at once: every update closes the window of the current menu
// state the way the menu will (a notice goes to its next state or opens its log entry's box, the
// box shows its follow-up text or returns to the map, a pending prize is booked once the windows
// are closed, the match of state 46 is closed unplayed, any other window returns to the map).
// It refreshes the soft-key labels and the frame counter on each update and finishes itself, both
// soft keys blank, once no menu is open and the input is not blocked; it never runs the
// simulation step. Kind 1, the message window of Show, draws its text with one option and closes
// on SELECT or a tap, its Result the option's index.
#pragma once

#include <cstdint>
#include <functional>

#include "game/app/game_screen_base.h"
#include "game/app/tap_area.h"

namespace game {

class PopupWindow : public GameScreenBase {
  RT_CLASS("game.PopupWindow")

 public:
  explicit PopupWindow(int32_t kind) : GameScreenBase(4), Kind(kind) {}
  bool Start() override {
    GameScreenBase::Start();
    return true;
  }
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }

  // The message and choice windows the screen base opens: the text and options are kept until
  // the window kinds are built. Show makes the kind-1 window of the text with one option (the
  // confirm label).
  static rt::Ref<PopupWindow> Show(const rt::String& text);
  static rt::Ref<PopupWindow> Create(const rt::String& text, const rt::Array<rt::String>& options);
  static rt::Ref<PopupWindow> CreateWithSelection(const rt::String& text, const rt::Array<rt::String>& options,
                                                  int32_t selection);
  rt::String Message;
  rt::Array<rt::String> Options;
  int32_t Selection = 0;

  // Closes the window of the current menu state, as the player's confirmation does.
  static void CloseCurrentWindow();
  // Cleared, the window stays open as a player who keeps the menu open would (tests).
  static inline bool ConfirmsWindows = true;
  // Sees every menu state a window was closed in (run program, tests).
  static inline std::function<void(int32_t state)> OnClose;
  // Prizes booked on closing, counted over the run.
  static inline int32_t PrizesBooked = 0;

  // Whether the window blocks the scenes under it; the window kinds will decide it.
  bool IsModal() const { return Modal; }
  bool Modal = true;

  // The menu window while the game's input is blocked.
  bool IsMenuBlocking() const;

  // The touch region the message window registers over the screen (the touch button layer's
  // buttons take this over once it is built).
  static constexpr int32_t kTapRegionType = 4, kTapRegionId = 0x7A01;

  int32_t Kind;
  // Until the window kinds land: the fields the content painters read and write.
  void DrawContent(const rt::Ref<vmf::DrawContext>& g);
  uint8_t SuppressDraw = 0;
  int32_t Delay = 0;
  int32_t PageTop = 0;
  int32_t SaveState = 0;
  int32_t AnimPhase = 0;
  int32_t AnchorX = 0, AnchorY = 0;
  uint8_t MiniMapHit = 0;
  rt::Ref<vmf::TouchLayer>& HostPanel = ButtonLayer;
  static inline rt::Array<rt::String> EntryLabels = rt::Array<rt::String>(6);
  static inline rt::Array<rt::Array<rt::String>> EntrySubLabels = rt::Array<rt::Array<rt::String>>(6);
  static inline rt::Array<int32_t> EntryValuesA = rt::Array<int32_t>(6);
  static inline rt::Array<uint8_t> EntryFlags = rt::Array<uint8_t>({1, 1, 0, 0, 0, 0});
  static inline rt::Array<int32_t> EntryValuesB = rt::Array<int32_t>(6);
  using GameScreenBase::GetSetting;
  int32_t GetSetting(int32_t id, int32_t extra) override {
    switch (id >> 16) {
      case 2: return Selection;
      case 4: return PageTop;
      default: return GameScreenBase::GetSetting(id, extra);
    }
  }
  int32_t Updates = 0;
  // What the opener keeps with the window to tell its windows apart.
  int32_t Tag = 0;

 private:
  TapArea tap_{kTapRegionType, kTapRegionId};
};

}  // namespace game
