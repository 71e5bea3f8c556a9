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
  line(rt::String::FromUtf8("kind " + std::to_string(Kind) + "  menu " + std::to_string(GameMain::MenuState)), 0);
  line(Message, 1);
  if (!Options.IsNull())
    for (int32_t i = 0; i < Options.Length() && i < 4; ++i)
      line(rt::String::FromUtf8(i == Selection ? "> " : "  ") + Options[i], 2 + i);
}

}  // namespace game
