// What a popup window draws: the message box, the numbered list window, the choice box over the
// whole screen and the in-game menu, after the gate that keeps covered windows from drawing.
#include <algorithm>

#include "framework/text/text_box.h"
#include "game/app/screen_manager.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// A window not modal draws only as the top scene, under a modal popup or under a popup of its
// own kind that is not modal.
bool MayDraw(PopupWindow& w) {
  // These two tests come before the modal one, so a modal window is held back by them as well.
  if (w.SuppressDraw) return false;
  if (w.Delay >= 1) return false;
  if (w.IsModal()) return true;
  rt::Ref<vmf::Scene> self = w.Self().As<vmf::Scene>();
  if (AppManager::IsTopScene(self)) return true;
  ScreenManager* stack = ScreenManager::Instance();
  rt::Ref<vmf::Scene> top = stack ? stack->GetTop() : nullptr;
  // Only a top scene with id 4 is taken for a popup, and the cast is still checked before its
  // fields are read.
  if (!top || top->get_Id() != 4) return false;
  auto popup = top.As<PopupWindow>();
  if (!popup) return false;
  // A window of kind 9 that is not modal thus stays visible under another of kind 9, but not under
  // a kind 10 that is not modal.
  return popup->IsModal() || popup->Kind == w.Kind;
}

void DrawMessageBox(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::TextStyle>& style) {
  G::DrawWindowFrame(g, 200, 110, 0, T(texts::PaintBoxTitle));
  G::DrawPanel(g, 26, 90, 213, 148);
  vmf::TextBox::DrawText(g, w.Message, vmf::DrawContext::PackRgb(6, 6, 6), 6, 0x22, 26.0f, 105.0f, 187.0f, 32.0f);
  // Kind 7 shows its message alone until SaveState is 2; leaving here also keeps its option
  // buttons from being registered.
  if (w.Kind == 7 && w.SaveState != 2) return;
  const int32_t n = w.Options.IsNull() ? 0 : w.Options.Length();
  float widest = 0;
  // All options share the widest one's width, so the bar and the touch areas keep their size as
  // the selection moves.
  for (int32_t j = 0; j < n; ++j) widest = std::max(widest, style->MeasureText(w.Options[j]));
  const float half = (widest + 2) / 2;
  for (int32_t j = 0; j < n; ++j) {
    // Centres lie 65 apart around x 120: two options give 88 and 153, three give 55, 120 and 185.
    const int32_t xc = 120 + 65 * j - (65 * n - 65) / 2;
    if (j == w.Selection) {
      g->SetColorRgb(254, 255, 71);
      g->FillRect(F(xc) - half - 9, 153, widest + 20, 16);
    }
    g->SetColorRgb(7, 7, 7);
    g->DrawStringAnchored(w.Options[j], 2, F(xc), 155);
    // With a single option there is nothing to choose, so the whole screen acts as its button.
    if (n == 1) {
      Layer::AddFullScreen(2);
    } else {
      Layer::Add(g, 2, static_cast<int32_t>(F(xc) - half - 5), 154, static_cast<int32_t>(widest + 12), 14,
                 0x20000 | j);
    }
  }
}

void DrawNumberedList(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  G::FrameCounter = rt::AddWrap(G::FrameCounter, 1);
  // The entries are rebuilt as 0 to 7 on each draw, so the rows and the scroll control below work
  // with a count of 8.
  G::MenuEntryCount = 0;
  for (int32_t v = 0; v < 8; ++v) G::MenuEntries[G::MenuEntryCount++] = v;
  G::DrawWindowFrame(g, 220, 170, 11, T(texts::PaintListTitle) + Number(G::MenuField13 + 1));
  if (w.IsCurrent()) {
    const int32_t a = Mod(w.AnimPhase, 20) / 5;
    auto app = AppManager::Instance();
    rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
    if (arrows) {
      Layer::AddSprite(g, 1, 34 - a, 54, arrows, 3, 16);
      Layer::AddSprite(g, 1, 203 + a, 54, arrows, 1, 18);
    }
  }
  G::DrawPanel(g, 17, 85, 219, 195);
  g->SetColorRgb(159, 189, 255);
  g->FillRect(24, F(16 * G::ListCursor + 93), 189, 14);
  // Must run before the rows are registered, since their touch values are built from PageTop.
  if (G::ListCursor != w.Selection - w.PageTop || G::MenuField14 != w.PageTop) {
    w.PageTop = G::MenuField14;
    w.Selection = G::MenuField14 + G::ListCursor;
  }
  g->SetColorRgb(30, 30, 30);
  for (int32_t c = 0; c < 6; ++c) {
    const int32_t y = 94 + 16 * c;
    // Rows past the last entry get neither text nor touch area.
    if (G::MenuField14 + c >= G::MenuEntryCount) continue;
    g->DrawString(T(texts::PaintListRow) + Number(G::MenuEntries[G::MenuField14 + c]), 28, F(y));
    Layer::AddLabeled(g, 11, 24, y - 3, 189, 16, (w.PageTop + c) | 0x20000, Region::Create(16)->SetRect(20, 20, 0, 0));
  }
  Layer::AddLabeled(g, 12, 219, 86, 3, 107, 0x40000,
                    Region::CreateFor(rt::Array<int32_t>({G::MenuEntryCount, 6, 0x20000})));
}

void DrawChoiceScreen(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  Layer::Add(g, 4, -1000, -1000, 2000, 2000, 22);
  const rt::Array<rt::String> labels({T(texts::PaintChoice0), T(texts::PaintChoice1), T(texts::PaintChoice2)});
  InGameMenuPainter::DrawChoiceBox(w, g, labels, 150, 160, G::ListCursor, 0);
}

void DrawInGameMenu(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  const int32_t ox = g->GetTranslateX(), oy = g->GetTranslateY();
  // The side bar is drawn without the window's translation and with its anchor at zero; the
  // translation is restored before DrawWindow, which depends on it.
  g->Translate(0, 0);
  w.AnchorX = 0;
  w.AnchorY = 0;
  if (G::InputBlocked != 0) InGameMenuPainter::DrawSideBar(w, g);
  g->Translate(F(ox), F(oy));
  InGameMenuPainter::DrawWindow(w, g);
}

}  // namespace

void PopupWindow::DrawContent(const rt::Ref<vmf::DrawContext>& g) {
  // A window that may not draw registers no touch areas in this call either, and a numbered list
  // does not advance FrameCounter.
  if (!MayDraw(*this)) return;
  const rt::Ref<vmf::TextStyle> style = g->GetStyle(nullptr);
  switch (Kind) {
    case 1:
    case 2:
    case 7: DrawMessageBox(*this, g, style); break;
    case 9: DrawInGameMenu(*this, g); break;
    case 10: DrawNumberedList(*this, g); break;
    case 12: DrawChoiceScreen(*this, g); break;
    default: break;
  }
}

}  // namespace game
