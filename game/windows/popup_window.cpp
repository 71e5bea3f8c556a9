#include "game/windows/popup_window.h"

#include <algorithm>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// Lines no wider than w: broken after a space where there is one, else between characters.
rt::Array<rt::String> WrapText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t w) {
  std::vector<rt::String> lines;
  int32_t start = 0;
  const int32_t n = text.Length();
  while (start < n) {
    int32_t end = start + 1, lastSpace = -1;
    while (end <= n && g->StringWidth(text.Substring(start, end - start)) <= w) {
      if (text[end - 1] == u' ') lastSpace = end;
      if (text[end - 1] == u'\n') break;
      ++end;
    }
    int32_t cut = end > n ? n : end - 1;
    if (cut < n && lastSpace > start) cut = lastSpace;
    if (cut <= start) cut = start + 1;
    rt::String line = text.Substring(start, cut - start);
    if (line.EndsWith("\n") || line.EndsWith(" ")) line = line.Substring(0, line.Length() - 1);
    lines.push_back(line);
    start = cut;
  }
  return rt::Array<rt::String>::FromVector(lines);
}

// The follow-up of a closed notice: a text left for a box of its own.
void ShowFollowText() {
  if (G::UiTextField03.IsEmpty()) return;
  G::ShowNoticeBox(G::UiTextField03, 0, 0, 15, 3);
  if (G::EventsField07 == 0) G::PlaySound(1, 2);
  if (G::EventsField07 == 1) G::PlaySound(1, 5);
  G::MenuState = 29;
  G::UiTextField03 = rt::String::Empty();
}

void CloseNotice() {
  if (G::NoticeStyle >= 0) {
    const int32_t entry = G::NoticeStyle;
    G::NoticeStyle = -1;
    G::ShowNoticeBox(G::MessageLogTextB[entry], 0, 0, 13, 6);
    G::MenuState = 13;
  } else {
    G::MenuState = G::UiTextField11;
  }
  ShowFollowText();
}

void CloseLogEntryBox() {
  if (G::EventsField16.IsEmpty()) {
    G::MenuState = 0;
    return;
  }
  G::SwapImage(4, G::EventsField15);
  G::ShowNoticeBox(G::EventsField16, 0, 0, 15, 3);
  G::MenuState = 29;
  if (G::EventsField15 == 1) G::PlaySound(1, 5);
  if (G::EventsField15 == 0) G::PlaySound(1, 2);
  G::EventsField16 = rt::String::Empty();
}

}  // namespace

void PopupWindow::CloseCurrentWindow() {
  const int32_t state = G::MenuState;
  if (state == 0) return;
  if (OnClose) OnClose(state);
  if (state == 8) CloseNotice();
  else if (state == 13) CloseLogEntryBox();
  else G::MenuState = 0;  // the match of state 46 too: it is closed unplayed
  if (G::MenuState == 0 && G::EventsField02 > 0) {
    G::AddMoney(G::EventsField02, G::EventsField03);
    G::EventsField02 = 0;
    PrizesBooked = rt::AddWrap(PrizesBooked, 1);
  }
}

bool PopupWindow::IsMenuBlocking() const { return Kind == 9 && G::InputBlocked != 0; }

bool PopupWindow::Update() {
  UpdateTick();
  ++Updates;
  if (Kind == 1) {
    const bool tapped = tap_.Take();
    if (tapped || (Screen && Screen->IsKeyPressed(vmf::DeviceScreen::kKeySelect))) {
      Result = Selection;
      Finish();
    }
    return true;
  }
  if (Kind != 9) return true;
  if (ConfirmsWindows) CloseCurrentWindow();
  GameMain::UpdateSoftKeyLabels();
  GameMain::FrameCounter = rt::AddWrap(GameMain::FrameCounter, 1) % 100000;
  if (GameMain::MenuState == 0 && GameMain::InputBlocked == 0) {
    GameMain::SoftKeyLeftText = Text(texts::SeparatorText);
    GameMain::SoftKeyRightText = Text(texts::SeparatorText);
    Finish();
  }
  return true;
}

}  // namespace game

namespace game {

rt::Ref<PopupWindow> PopupWindow::Show(const rt::String& text) {
  const rt::String ok = AppManager::Texts.Length() > 1 ? AppManager::Texts[1] : rt::String::Empty();
  return Create(text, rt::Array<rt::String>({ok}));
}

void PopupWindow::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  if (Kind != 1) return;
  const int32_t lw = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
  const int32_t lh = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 280;
  tap_.Register(ButtonLayer);
  // A plain box until the window kinds are built: the text in lines, the option below.
  const int32_t w = std::min(lw - 16, 224), x = (lw - w) / 2;
  const rt::Array<rt::String> lines = Message.IsNull() ? rt::Array<rt::String>(0) : WrapText(g, Message, w - 12);
  const int32_t lineH = 14, h = lines.Length() * lineH + 34, y = (lh - h) / 2;
  g->SetColorRgb(24, 32, 64);
  g->FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  g->SetColorRgb(230, 230, 240);
  g->DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w - 1), static_cast<float>(h - 1));
  for (int32_t i = 0; i < lines.Length(); ++i)
    g->DrawStringAnchored(lines[i], 17, static_cast<float>(x + 6), static_cast<float>(y + 6 + i * lineH));
  if (!Options.IsNull() && Options.Length() > 0) {
    g->SetColorRgb(255, 230, 120);
    g->DrawStringAnchored(Options[Selection], 2, static_cast<float>(lw / 2), static_cast<float>(y + h - 20));
  }
}

rt::Ref<PopupWindow> PopupWindow::Create(const rt::String& text, const rt::Array<rt::String>& options) {
  return CreateWithSelection(text, options, 0);
}

rt::Ref<PopupWindow> PopupWindow::CreateWithSelection(const rt::String& text, const rt::Array<rt::String>& options,
                                                      int32_t selection) {
  auto window = rt::New<PopupWindow>(options.IsNull() ? 0 : 1);
  window->Message = text;
  window->Options = options;
  window->Selection = selection;
  return window;
}

}  // namespace game
