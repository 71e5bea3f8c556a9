// Stand-in of the window painters: a plain box with the kind, the menu state, the message and
// the options, so a window is seen until its own painter draws it.
#include <string>

#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"

namespace game {

void PopupWindow::DrawContent(const rt::Ref<vmf::DrawContext>& g) {
  if (SuppressDraw) return;
  const float x = 8, y = 60, w = ContentWidth - 16, h = 120;
  g->SetColorRgb(24, 32, 64);
  g->FillRect(x, y, w, h);
  g->SetColorRgb(230, 230, 240);
  g->DrawRect(x, y, w - 1, h - 1);
  auto line = [&](const rt::String& text, int32_t row) {
    if (!text.IsNull()) g->DrawStringAnchored(text, 17, x + 6, y + 6 + static_cast<float>(row) * 16);
  };
  using G = GameMain;
  line(rt::String::FromUtf8("kind " + std::to_string(Kind) + "  menu " + std::to_string(G::MenuState) + "  page " +
                            std::to_string(G::MenuField13)),
       0);
  line(rt::String::FromUtf8("row " + std::to_string(G::ListCursor) + "  top " + std::to_string(G::ListTop) +
                            "  message " + std::to_string(G::MenuField20)),
       1);
  line(Message, 2);
  if (Kind == KindMenu) line(G::ProgressField30, 3);
  if (!Options.IsNull())
    for (int32_t i = 0; i < Options.Length() && i < 3; ++i)
      line(rt::String::FromUtf8(i == Selection ? "> " : "  ") + Options[i], 3 + i);
}

}  // namespace game
