#include "framework/input/device_screen.h"

#include <mutex>

#include "framework/app/app_core.h"
#include "framework/app/scene_stack.h"
#include "framework/app/ui_node.h"
#include "framework/draw/text_style.h"

namespace vmf {

namespace {
std::mutex g_screenMu;
rt::Ref<DeviceScreen> g_screen;

void OnMainThread(const std::function<void()>& f) {
  if (!f) return;
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(f, true);
  else
    f();
}
}  // namespace

rt::Ref<DeviceScreen> DeviceScreen::get_Instance() {
  std::lock_guard<std::mutex> l(g_screenMu);
  if (!g_screen) g_screen = rt::New<DeviceScreen>();
  return g_screen;
}

void DeviceScreen::ResetInstance() {
  std::lock_guard<std::mutex> l(g_screenMu);
  g_screen = nullptr;
}

void DeviceScreen::SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                               const rt::Ref<rt::Object>& rightObject) {
  requestedLeft_ = left;
  requestedRight_ = right;
  requestedLeftObject_ = leftObject;
  requestedRightObject_ = rightObject;
  ++softKeyRequests_;
}

void DeviceScreen::CommitSoftKeys() {
  if (shownLeft_ != requestedLeft_) shownLeft_ = requestedLeft_;
  if (shownRight_ != requestedRight_) shownRight_ = requestedRight_;
}

bool DeviceScreen::IsKeyPressed(int32_t mask) {
  const bool hit = (PressedKeys & mask) != 0;
  PressedKeys &= ~mask;
  return hit;
}

void DeviceScreen::TapKey(int32_t mask) {
  if (mask == -1) return;
  PressedKeys |= mask;
}

void DeviceScreen::PostFrameSync() {
  ++FrameSyncCount;
  OnMainThread(FrameSyncCallback);
}

void DeviceScreen::PostResetSync() {
  ++ResetCount;
  OnMainThread(ResetCallback);
}

rt::Ref<KeyState> DeviceScreen::GetKeyTarget(SceneStack* stack) {
  auto k = FindKeyTarget(stack);
  return k ? k : own_;
}

void DeviceScreen::SetFullScreen(bool on) {
  if (auto* stack = SceneStack::get_Current(); stack && stack->get_IsBusy()) return;
  fullScreen_ = on;
}

const rt::Ref<TextStyle>& DeviceScreen::get_TextStyle() {
  if (!style_) style_ = rt::New<TextStyle>();
  return style_;
}

const rt::Ref<DrawContext>& DeviceScreen::GetDrawContext() {
  if (!context_) context_ = rt::New<DrawContext>();
  get_TextStyle();
  context_->Prepare(nullptr, nullptr);
  context_->Reset();
  context_->SetStyle(style_);
  context_->BindTarget(0);
  DrawContext::SetDefault(context_);
  return context_;
}

}  // namespace vmf
