// A player who confirms each window of the in-game menu at once, for runs that draw nothing (the
// simulator, the soak, the event-rule tests): installed as the menu's player, every kind-9 update
// closes the window of the current menu state the way the menu does (a notice goes to its next
// state or opens its log entry's box, the box shows its follow-up text or returns to the map, a
// pending prize is booked once the windows are closed, the match of state 46 is closed unplayed,
// any other window returns to the map).
#pragma once

#include <cstdint>
#include <functional>

#include "game/state/game_main.h"
#include "game/windows/in_game_menu.h"
#include "runtime/intmath.h"

namespace game {

class ConfirmingPlayer {
 public:
  // Cleared, the windows stay open as a player who keeps the menu open would.
  static inline bool ConfirmsWindows = true;
  // Sees every menu state a window was closed in.
  static inline std::function<void(int32_t state)> OnClose;
  // Prizes booked on closing, counted over the run.
  static inline int32_t PrizesBooked = 0;

  static void Install() {
    InGameMenu::Player = [](PopupWindow&) {
      if (ConfirmsWindows) CloseCurrentWindow();
    };
  }

  // Closes the window of the current menu state, as the player's confirmation does.
  static void CloseCurrentWindow() {
    using G = GameMain;
    const MenuWindow state = G::Menu();
    if (state == MenuWindow::kNone) return;
    if (OnClose) OnClose(StateNumber(state));
    if (state == MenuWindow::kNotice) CloseNotice();
    else if (state == MenuWindow::kMessage) CloseLogEntryBox();
    else G::SetMenu(MenuWindow::kNone);  // the match of state 46 too: it is closed unplayed
    if (G::Menu() == MenuWindow::kNone && G::EventsField02 > 0) {
      G::AddMoney(G::EventsField02, G::EventsField03);
      G::EventsField02 = 0;
      PrizesBooked = rt::AddWrap(PrizesBooked, 1);
    }
  }

 private:
  // The follow-up of a closed notice: a text left for a box of its own.
  static void ShowFollowText() {
    using G = GameMain;
    if (G::UiTextField03.IsEmpty()) return;
    G::ShowNoticeBox(G::UiTextField03, MenuWindow::kNone, 0, 15, 3);
    if (G::EventsField07 == 0) G::PlaySound(1, 2);
    if (G::EventsField07 == 1) G::PlaySound(1, 5);
    G::SetMenu(MenuWindow::kEventNotice);
    G::UiTextField03 = rt::String::Empty();
  }

  static void CloseNotice() {
    using G = GameMain;
    if (G::NoticeStyle >= 0) {
      const int32_t entry = G::NoticeStyle;
      G::NoticeStyle = -1;
      G::ShowNoticeBox(G::MessageLogTextB[entry], MenuWindow::kNone, 0, 13, 6);
      G::SetMenu(MenuWindow::kMessage);
    } else {
      G::SetMenu(WindowOf(G::UiTextField11));  // the notice's return state
    }
    ShowFollowText();
  }

  static void CloseLogEntryBox() {
    using G = GameMain;
    if (G::EventsField16.IsEmpty()) {
      G::SetMenu(MenuWindow::kNone);
      return;
    }
    G::SwapImage(4, G::EventsField15);
    G::ShowNoticeBox(G::EventsField16, MenuWindow::kNone, 0, 15, 3);
    G::SetMenu(MenuWindow::kEventNotice);
    if (G::EventsField15 == 1) G::PlaySound(1, 5);
    if (G::EventsField15 == 0) G::PlaySound(1, 2);
    G::EventsField16 = rt::String::Empty();
  }
};

}  // namespace game
