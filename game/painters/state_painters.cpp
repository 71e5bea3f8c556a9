// The menu window's painter: the painter its window's row names (game/windows/menu_windows.h),
// with what the windows share read once per paint, and the sprite-grid viewer.
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"
#include "game/windows/menu_windows.h"

namespace game {

using namespace painters;

namespace {

InGameMenuPainter::PaintArgs ReadArgs(const InGameMenuPainter::Ctx& g) {
  InGameMenuPainter::PaintArgs a;
  auto app = AppManager::Instance();
  a.moneyMode = app ? app->MoneyDisplayMode() : 0;
  a.style = g->GetStyle(nullptr);
  return a;
}

}  // namespace

// No window changes the menu state while it draws, so one row draws a paint's window.
void InGameMenuPainter::DrawWindow(PopupWindow& w, const Ctx& g) {
  const MenuWindowRow* row = FindMenuWindow(G::Menu());
  const MenuWindowRow* over = row && row->overViewer ? row : nullptr;
  if (row && !over) {
    if (OnPainter) OnPainter(row->name);
    row->paint(w, g, ReadArgs(g));
  }
  // The viewer is a mode of the running game, not a menu state: it lies over the menu's windows
  // and under the developer's.
  if (G::GameRunning != 99 && !over) return;
  const PaintArgs a = ReadArgs(g);
  if (G::GameRunning == 99) DrawSpriteGridViewer(w, g, a);
  if (!over) return;
  if (OnPainter) OnPainter(over->name);
  over->paint(w, g, a);
}

}  // namespace game
