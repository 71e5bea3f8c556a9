/*
 * Keeps the transfer's record and runs its on-screen side. The status drives the host scene's
 * hooks: while it is 0 or 1, Update and Draw do their work and return false, otherwise they return
 * true. Update opens the transfer scene for a check the player asks for or for a timed poll, and
 * Draw shows the status and code taken from the record. The record's values are read and written
 * under one lock; the window and poll fields have none and belong to the main thread.
 */
#include "game/online/online_module_d.h"

#include "framework/app/app_core.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/text/text_box.h"
#include "game/app/app_manager.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_hub.h"
#include "game/online/online_text.h"
#include "game/online_scenes/button_indicator.h"
#include "game/online_scenes/transfer_code_scene.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

TransferWatch::TransferWatch() : record_(NewRecord()) {}

// A fresh record holds version 100, status -1, direct check 0 and an empty code. Status -1 is
// outside the active pair 0 and 1, so nothing is shown or polled until a status is set or loaded.
rt::Ref<vmf::RecordTable> TransferWatch::NewRecord() {
  const auto r = rt::New<vmf::RecordTable>();
  r->Ints = rt::Array<int32_t>{kDefaultVersion, -1, 0};
  r->Strings = rt::Array<rt::String>{rt::String::Empty()};
  return r;
}

void TransferWatch::ResetForTests() {
  Slot = nullptr;
  Core = nullptr;
  Stack = nullptr;
  App = nullptr;
}

// Fills an empty slot with a plain watch, which OnlineModuleD::Instance() then refuses with the
// invalid-cast failure. OnlineModuleD::Instance() therefore has to run before IsActive() or
// anything else that comes through here.
rt::Ref<TransferWatch> TransferWatch::InstanceBase() {
  if (!Slot) Slot = rt::New<TransferWatch>();
  return Slot;
}

rt::Ref<OnlineModuleD> OnlineModuleD::Instance() {
  if (!Slot) Slot = rt::New<OnlineModuleD>();
  const rt::Ref<OnlineModuleD> d = Slot.As<OnlineModuleD>();
  if (!d) throw rt::InvalidCastException();
  return d;
}

bool TransferWatch::IsActive() {
  // Read once, so both comparisons see the same status even if it changes in between.
  const int32_t s = InstanceBase()->Status();
  return s == 0 || s == 1;
}

bool TransferWatch::IsDataReplaced() { return TransferCodeScene::WasDataReplaced(); }

void TransferWatch::Init() {
  Core = vmf::AppCore::get_Instance();
  Stack = ScreenManager::Instance();
  App = AppManager::Instance();
}

void OnlineModuleD::Init() {
  TransferWatch::Init();
  // Replaces the base's 3 with 12. Update uses this number both as the index of the key's text and
  // as the key it tests.
  SoftKeyLabel = kSoftKeyLabel;
}

// ---- the record

int32_t TransferWatch::Status() {
  std::lock_guard<std::mutex> hold(recordLock_);
  return record_->Ints[kStatusIndex];
}
void TransferWatch::SetStatus(int32_t status) {
  std::lock_guard<std::mutex> hold(recordLock_);
  record_->Ints[kStatusIndex] = status;
}
int32_t TransferWatch::DirectCheck() {
  std::lock_guard<std::mutex> hold(recordLock_);
  return record_->Ints[kDirectIndex];
}
void TransferWatch::SetDirectCheck(int32_t value) {
  std::lock_guard<std::mutex> hold(recordLock_);
  record_->Ints[kDirectIndex] = value;
}
rt::String TransferWatch::Code() {
  std::lock_guard<std::mutex> hold(recordLock_);
  return record_->Strings[kCodeIndex];
}
void TransferWatch::SetCode(const rt::String& code) {
  std::lock_guard<std::mutex> hold(recordLock_);
  // Null becomes the empty string, so readers of the record do not get a null code from here.
  record_->Strings[kCodeIndex] = code.IsNull() ? rt::String::Empty() : code;
}
rt::Ref<vmf::RecordTable> TransferWatch::RecordCopy() {
  std::lock_guard<std::mutex> hold(recordLock_);
  // Copied while the lock is held, so the caller can read the copy without locking.
  return vmf::RecordTable::Copy(record_);
}

rt::ByteArray TransferWatch::Save() {
  // The hub sets its flag bit 2 at set-up already, before the framework writes the flag word.
  const rt::Ref<OnlineHub> hub = OnlineHub::Peek();
  if (hub && !hub->HasFlag(OnlineHub::kModuleDFlag)) hub->SetFlag(OnlineHub::kModuleDFlag);
  std::lock_guard<std::mutex> hold(recordLock_);
  // Stamped at each save: a record made with version 100 carries 216 from its first save on.
  record_->Ints[kVersionIndex] = kSavedVersion;
  return record_->ToBytes();
}

void TransferWatch::Load(const rt::ByteArray& bytes) {
  // The bytes are read into a separate record without the lock, and only the swap is locked. If
  // reading raises, the current record stays as it was; null bytes put the defaults in place.
  const rt::Ref<vmf::RecordTable> r = NewRecord();
  if (!bytes.IsNull()) r->Load(bytes);
  std::lock_guard<std::mutex> hold(recordLock_);
  record_ = r;
}

// ---- host-scene hooks

void TransferWatch::OpenScene(int32_t mode) {
  ScreenManager* stack = Stack ? Stack : ScreenManager::Instance();
  stack->Push(TransferCodeScene::CreateWith(mode, Code()));
}

bool TransferWatch::Update(const rt::Ref<vmf::Scene>& scene) {
  // Handled ahead of the active check, so an answer still counts when the status has changed since
  // the question was put. The field is cleared first, so one answer is acted on once; a result
  // other than 0 just drops the question.
  if (OpenWindow) {
    const rt::Ref<PopupWindow> window = OpenWindow;
    OpenWindow = nullptr;
    if (window->Tag == kQuestionTag && window->Result == 0) OpenScene(TransferCodeScene::kJobCheck);
  }
  if (!IsActive()) return true;
  const rt::Ref<AppManager> app = App ? App : AppManager::Instance();
  // The length test guards the index: with label 12 the table needs at least 13 texts, otherwise
  // the soft keys are left as they are.
  if (scene && AppManager::Texts.Length() > SoftKeyLabel)
    scene->SetSoftKeys(AppManager::Texts[0], AppManager::Texts[SoftKeyLabel], nullptr, nullptr);
  if (app->IsSoftKeyPressed(SoftKeyLabel)) {
    // A direct check of 1 goes straight to the check scene; other values ask the player first, and
    // the answer is picked up by a later Update.
    if (DirectCheck() == 1) {
      OpenScene(TransferCodeScene::kJobCheck);
    } else {
      const rt::Ref<PopupWindow> window = PopupWindow::CreateWithSelection(
          OnlineText::Format(kQuestionKey, rt::String::Empty()),
          OnlineText::Format(kOptionsKey, rt::String::Empty()), 1);
      window->Tag = kQuestionTag;
      OpenWindow = window;
      (Stack ? Stack : ScreenManager::Instance())->Push(window);
    }
    return false;
  }
  const int64_t now = vmf::SystemCalls::NowMillis();
  // Zero means that no wait has begun. The first active Update only starts it, so the first poll
  // comes after the full interval: from stamp 5000, time 15000 does not poll yet and 15001 does.
  if (LastPollStamp == 0) LastPollStamp = now;
  ScreenManager* stack = Stack ? Stack : ScreenManager::Instance();
  // Polls only while the host scene is on top, so no second scene is pushed over an open question
  // or transfer scene. Time spent covered still counts towards the interval.
  if (scene && stack->GetTop() == scene && now - LastPollStamp > kPollMillis) {
    LastPollStamp = now;
    OpenScene(TransferCodeScene::kJobPoll);
  }
  return false;
}

bool TransferWatch::Draw(const rt::Ref<vmf::DrawContext>& g) {
  if (!IsActive()) return true;
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  // For a 480 by 320 layout, cx is 240 and top is 80. The outer box starts at 135, 200, and the
  // inner one at 137, 202, which leaves a border of 2 on each side.
  const int32_t cx = layer->GetLayoutWidth() / 2, top = (layer->GetLayoutHeight() - 160) / 2;
  g->SetColorRgb(255, 255, 255);
  TransferCodeScene::DrawRoundedBox(g, cx - 105, top + 120, 210, 80, 3);
  g->SetColorRgb(0, 60, 120);
  TransferCodeScene::DrawRoundedBox(g, cx - 103, top + 122, 206, 76, 2);
  const online_texts::Key key = Status() == 0 ? kStatusOpenKey : kStatusOtherKey;
  vmf::TextBox::DrawText(g, OnlineText::Format(key, Code()), vmf::DrawContext::PackRgb(255, 255, 255), 6, 0x22,
                         static_cast<float>(cx - 100), static_cast<float>(top + 125), 200.0f, 70.0f);
  return false;
}

void TransferWatch::DrawButton(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  ButtonIndicator::Draw(g, kButtonSet, x, y, kButtonType, kButtonId);
}

bool TransferWatch::OnTouch(const rt::Ref<rt::Object>& touchEvent) {
  const auto e = touchEvent.As<vmf::TouchRegionEvent>();
  if (!e || !e->Region || e->Region->Type != kButtonType || e->Region->Id != kButtonId) return true;
  // Only event type 1 opens the scene, but the button's other events are consumed as well, so they
  // do not reach whatever lies behind it.
  if (e->Type == 1) (Stack ? Stack : ScreenManager::Instance())->Push(TransferCodeScene::Create());
  return false;
}

}  // namespace game
