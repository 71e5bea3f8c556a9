// The in-game menu: the kind-9 window's update (music, the arrow-pair reset, the three handlers in
// order, soft keys, the clock, the close), the three handlers and the text-entry callbacks the
// handlers give the name dialog. Each handler runs the input of the window whose row names it
// (menu_windows.h); A runs the common close first, C ends a frame without one with its last check.
// A handler that changes GameMain::MenuState lets the later ones see the new state in the same
// update.
#pragma once

#include <cstdint>
#include <functional>

#include "game/windows/popup_window.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class InGameMenu {
 public:
  static void HandleInputA(PopupWindow& window);
  static void HandleInputB(PopupWindow& window);
  static void HandleInputC(PopupWindow& window);
  // The kind-9 window's update after the common part.
  static void Update(PopupWindow& window);
  // Set, it runs in every kind-9 update before the handlers: a player that answers the menu's
  // windows without drawing them (the simulator, tests).
  static inline std::function<void(PopupWindow& window)> Player;
  // Whether the state closes on the right soft key through the common close: from 1 up, unless its
  // row takes the key itself.
  static bool ClosesOnRightSoftKey(int32_t state);
};

// What handler B gives the name dialog with one of its methods.
class PopupWindowClosure : public rt::Object {
  RT_CLASS("game.PopupWindowClosure")

 public:
  explicit PopupWindowClosure(PopupWindow* window) : Window(window) {}
  void OnNameEntered(const rt::String& text);
  void OnProgressTextEntered(const rt::String& text);
  void OnCharacterKeyEntered(const rt::String& text);
  void OnSelectionTextEntered(const rt::String& text);

  rt::String Text;
  int32_t Roll = 0;
  PopupWindow* Window;

 private:
  void Redraw();
};

}  // namespace game
