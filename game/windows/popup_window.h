// Stand-in of the popup windows until they land. Kind 9, the in-game menu window, refreshes the
// soft-key labels and the frame counter on each update and finishes itself, both soft keys
// blank, once no menu is open and the input is not blocked; it never runs the simulation step.
#pragma once

#include <cstdint>

#include "game/app/game_screen_base.h"

namespace game {

class PopupWindow : public GameScreenBase {
  RT_CLASS("game.PopupWindow")

 public:
  explicit PopupWindow(int32_t kind) : GameScreenBase(4), Kind(kind) {}
  bool Update() override;

  int32_t Kind;
  int32_t Updates = 0;
};

}  // namespace game
