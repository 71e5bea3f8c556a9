#include "game/windows/popup_window.h"

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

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

bool PopupWindow::Update() {
  UpdateTick();
  ++Updates;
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

rt::Ref<PopupWindow> PopupWindow::Show(const rt::String& text) { return Create(text, rt::Array<rt::String>()); }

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
