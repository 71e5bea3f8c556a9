// The in-game menu's windows, one row a window: its input and the handler that runs it, its
// painter, its soft-key labels, whether it takes the right soft key itself and how the picture
// under it is redrawn. Handlers A, B and C (in_game_menu.h), the menu painter
// (InGameMenuPainter::DrawWindow), GameMain::UpdateSoftKeyLabels and the map screen read their
// window's row; a number without a row is a window with none of these (Back on the right soft
// key, which closes it).
#pragma once

#include <cstdint>
#include <span>

#include "framework/input/device_screen.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/state/menu_window.h"
#include "game/windows/menu_handler_c.h"
#include "runtime/string.h"

namespace game {

class PopupWindow;

// A soft key's label; kKept leaves both labels as they are.
enum class SoftKey : uint8_t {
  kBlank,
  kMenu,
  kBack,
  kGiveAll,
  kSave,
  kBuild,
  kTurn,
  kDone,
  kDetails,
  kSelect,
  kMove,
  kKept
};
struct SoftKeyPair {
  SoftKey left, right;
};
// The text a label shows (empty for a blank key).
rt::String SoftKeyText(SoftKey key);

// How the picture under a window is redrawn.
enum class MenuRedraw : uint8_t {
  kOnChange,    // the world when the window opens; the grabbed cursor's arrows then too
  kMap,         // no window: the map draws its cursor's arrows on every frame
  kLiveMap,     // the map stays live beside the window: a repaint every update, the arrows every frame
  kMapView,     // the free map view: a repaint every update and never the arrows
  kEveryFrame,  // the world on every frame: the frame forgets the state it drew
};

struct MenuWindowRow {
  MenuWindow window;
  const char* name;  // a short name, for tests
  // Its input, in the one handler that runs it (A and B with the window, C with the keys).
  void (*inputA)(PopupWindow& window, vmf::DeviceScreen& d);
  void (*inputB)(PopupWindow& window, vmf::DeviceScreen& d);
  void (*inputC)(handler_c::Keys& keys);
  // Every row names its painter and labels; DrawNothing for a window drawn by none.
  void (*paint)(PopupWindow& w, const InGameMenuPainter::Ctx& g, const InGameMenuPainter::PaintArgs& a);
  SoftKeyPair (*softKeys)();
  // Set, its input takes the right soft key (or ignores it); else the common close does.
  bool ownsRightSoftKey;
  MenuRedraw redraw;
  // A developer's window: drawn over the sprite-grid viewer, the others under it.
  bool overViewer;
};

// The rows in number order, and a window's row (null for a number without one).
std::span<const MenuWindowRow> MenuWindowRows();
const MenuWindowRow* FindMenuWindow(MenuWindow w);
// Whether the window asks for a repaint on every update of the menu.
inline bool RepaintsEveryUpdate(const MenuWindowRow& row) {
  return row.redraw == MenuRedraw::kLiveMap || row.redraw == MenuRedraw::kMapView;
}

}  // namespace game
