// The menu painters from a fresh record: the drawing context's call log (images named by tags)
// and the buttons each paint registers, one line per button:
// "Add type x y w h id [flags f] [rect a b c d] [data ...] [value v]" (id in hex, rectangle as the
// painter gave it, relative to the drawing origin).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "framework/input/touch_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {

inline std::string HexId(int32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << static_cast<uint32_t>(v);
  return s.str();
}

class PainterRecord : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    game::TouchButtonLayer::OnAdd = [this](int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                           const rt::Ref<vmf::TouchRegionSpec>& desc) {
      std::string line = "Add " + std::to_string(type) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(w) + " " + std::to_string(h) + " " + HexId(id);
      if (desc) {
        if (desc->Flags != 0) line += " flags " + std::to_string(desc->Flags);
        if (!desc->Rect.IsNull()) line += " rect" + Ints(desc->Rect);
        if (!desc->Data.IsNull()) line += " data" + Ints(desc->Data);
        if (!desc->Grid.IsNull()) line += " grid" + Ints(desc->Grid);
        if (!desc->Values.IsNull()) line += " value" + Ints(desc->Values);
      }
      buttons.push_back(line);
    };
    host = game::TouchButtonLayer::Instance();
    host->SetSize(240, 320);
    window = rt::New<game::PopupWindow>(9);
    window->ButtonLayer = host;
    window->SuppressDraw = false;
  }
  void TearDown() override {
    game::TouchButtonLayer::OnAdd = nullptr;
    game::InGameMenuPainter::OnPainter = nullptr;
    window = nullptr;
    host = nullptr;
    DrawKitRecord::TearDown();
  }
  static std::string Ints(const rt::Array<int32_t>& a) {
    std::string s;
    for (int32_t i = 0; i < a.Length(); ++i) s += " " + std::to_string(a[i]);
    return s;
  }
  // A host panel of w x h content units.
  void Host(int32_t w, int32_t h) { host->SetSize(w, h); }

  // The window as the top scene of the stack (the painters' gate lets it draw), and the stack
  // emptied again.
  void OpenOnStack() {
    game::ScreenManager::Instance()->Push(window);
    game::ScreenManager::Instance()->ProcessLifecycle();
    window->ButtonLayer = host;
    window->SuppressDraw = false;
  }
  static void CloseStack() {
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
  }

  // One repaint of the window, as the scene stack makes it.
  void Paint() { window->Paint(g); }

  std::vector<std::string> TakeButtons() {
    std::vector<std::string> out;
    out.swap(buttons);
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  rt::Ref<game::TouchButtonLayer> host;
  rt::Ref<game::PopupWindow> window;
  std::vector<std::string> buttons;
};

}  // namespace game_test
