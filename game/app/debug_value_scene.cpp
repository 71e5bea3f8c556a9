/*
 * Shows an amount and edits it directly in the current game's record. Start must run first: it
 * fetches the singletons that Update and BuildRows use and clears Busy, which until then holds
 * back both input and text. Update changes the record, and Draw builds its rows from it again, so
 * a change appears at the next draw.
 */
#include "game/app/debug_value_scene.h"

#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/storage/record_table.h"
#include "game/app/app_manager.h"
#include "game/app/screen_manager.h"

namespace game {

bool DebugValueScene::Start() {
  App = AppManager::Instance();
  device_ = vmf::DeviceScreen::get_Instance();
  Stack = ScreenManager::Instance();
  device_->PostFrameSync();
  SetSoftKeys(AppManager::Texts[0], AppManager::Texts[3], nullptr, nullptr);
  Busy = 0;
  return true;
}

rt::Array<rt::Array<rt::String>> DebugValueScene::BuildRows() const {
  rt::Array<rt::Array<rt::String>> rows(1);
  // Without a game the row still appears, with 0.
  const int64_t money = App && App->Game ? App->Game->Longs[0] : 0;
  rows[0] = rt::Array<rt::String>({rt::String(kLabel), AppManager::FormatGrouped(money) + kValueSuffix});
  return rows;
}

bool DebugValueScene::Update() {
  if (Busy != 0) return true;
  BuildRows();
  // Before a game is loaded or started there is no record to edit: the keys change nothing.
  if (Row == 0 && App->Game) {
    if (device_->IsKeyRepeat(vmf::DeviceScreen::kKeyLeft)) App->Game->Longs[0] = App->Game->Longs[0] - 10000;
    if (device_->IsKeyRepeat(vmf::DeviceScreen::kKeyRight)) App->Game->Longs[0] = App->Game->Longs[0] + 10000;
  }
  // With a single row, both keys leave the cursor at 0.
  if (device_->IsKeyRepeat(vmf::DeviceScreen::kKeyUp) || device_->IsKeyRepeat(vmf::DeviceScreen::kKeyDown)) Row = 0;
  if (App->IsSoftKeyPressed(3)) return Stack->FinishTop();
  return true;
}

void DebugValueScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  // Painted before the Busy test, so a busy screen is plain black.
  g->FillRect(0, 0, 240, 240, vmf::DrawContext::PackRgb(0, 0, 0));
  if (Busy != 0) return;
  g->SetColor(vmf::DrawContext::PackRgb(255, 255, 255));
  const rt::Array<rt::Array<rt::String>> rows = BuildRows();
  for (int32_t i = 0; i < rows.Length(); ++i) {
    const float y = static_cast<float>(10 + 14 * i);
    g->DrawStringAnchored(rows[i][0], 17, 20, y);
    g->DrawStringAnchored(rows[i][1], 17, 120, y);
    if (i == Row) g->DrawStringAnchored(rt::String(kCursorMark), 17, 5, y);
  }
  // Counted down before the test: 20 becomes 19 at the first draw and 0 at the twentieth, the last
  // that shows the message.
  MessageFrames = MessageFrames - 1;
  if (MessageFrames >= 0) {
    g->SetColor(vmf::DrawContext::PackRgb(0, 255, 255));
    g->DrawStringAnchored(Message, 17, 2, 226);
  }
}

void DebugValueScene::ShowMessage(const rt::String& text) {
  Message = text;
  MessageFrames = 20;
}

}  // namespace game
