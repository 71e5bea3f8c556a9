/*
 * Carries the core's requests to the scene stack, platform bridge, input, drawing, language, sound
 * and online layers, mostly as one forwarding call each. Functions that take a stack work on the
 * pointer the caller passes, while the others look up their singleton or static at each call, so
 * nothing is cached here. Three functions leave callbacks behind that run later:
 * InstallCloseQuestion gives the engine a close handler, and LoadSpritePackHolders fills two class
 * registry hooks. Both dialog functions build a dialog and end in ShowPrepared, which picks the
 * in-game or the blocking way of showing it.
 */
#include "framework/app/app_core_links.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"

#include <vector>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/core/system_info.h"
#include "engine/gfx/camera.h"
#include "framework/app/app_core.h"
#include "framework/app/class_registry.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/message_dialog.h"
#include "framework/app/scene_stack.h"
#include "framework/app/sequence_scene.h"
#include "framework/base/entry_form.h"
#include "framework/input/device_screen.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "framework/input/input_recorder.h"
#include "framework/media/pixel_image.h"
#include "framework/net/install_identity.h"
#include "framework/net/online_service_base.h"
#include "framework/net/usage_log.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/sound_manager.h"
#include "framework/storage/account_settings.h"
#include "framework/text/language.h"
#include "runtime/scope_exit.h"

// The facade's calls that this platform has no native side for give 0 or the empty text; missing
// stacks and services count as absent.

namespace vmf::core_links {

SceneStack* CurrentStack() { return SceneStack::get_Current(); }
int32_t StackCount(SceneStack* stack) { return stack ? stack->get_Count() : 0; }
void StackFinishAll(SceneStack* stack) {
  if (stack) stack->FinishAll();
}
void StackForgetTop(SceneStack* stack) {
  if (stack) stack->ForgetTop();
}
// The index goes to GetScene as given, so callers keep it within 0 to StackCount - 1.
void StackLifecycle(SceneStack* stack, int32_t index, int32_t phase) {
  if (stack) stack->InvokeLifecycle(stack->GetScene(index), phase);
}
void PostAppEvent(int32_t code) { SceneStack::PostAppEvent(code, rt::Array<rt::Ref<rt::Object>>(0)); }
int32_t StackFrameRate(SceneStack* stack) { return stack ? stack->GetFrameRate() : 0; }
bool StackTaskState(SceneStack* stack) { return stack && stack->get_TaskState(); }
void StackCancelTaskWait(SceneStack* stack) {
  if (stack) stack->CancelTaskWait();
}
void PushResumeSequence(SceneStack* stack) {
  if (!stack) return;
  auto sequence = rt::New<SequenceScene>();
  sequence->SetStep(14);
  // The literal is above the int32_t maximum, hence the explicit cast. It keeps the bits, giving
  // -2147483648, and the top byte 0x80 is an alpha of 128 out of 255.
  sequence->SetBackground(static_cast<int32_t>(0x80000000u));  // black at half alpha
  stack->Push(sequence);
}

// The result is read only while an alert is open; -1 stands for no answer yet.
bool NativeAlertWaiting() { return PlatformBridge::IsNativeAlertOpen() && PlatformBridge::NativeAlertResult() == -1; }

void InstallCloseQuestion() {
  // The handler captures nothing and looks the core up at each close, so it still works after the
  // instance was replaced or has gone. Returning true lets the window close.
  engine::Application::SetCloseHandler([] {
    auto core = AppCore::get_Instance();
    SceneStack* stack = core ? core->GetSceneStack() : nullptr;
    // The null test on the stack must come first. A stack that is not null also implies a core,
    // which the later tests dereference.
    if (!stack || core->get_IsShutDown() || stack->get_Count() == 0 || PlatformBridge::IsNativeAlertOpen() ||
        MessageDialog::get_Current())
      return true;
    // This starts the exit question; the false below keeps the window open until it is answered.
    stack->RequestExit();
    return false;
  });
}

void BridgeInitialize(int32_t languageIndex, bool logging, const rt::String& text) {
  PlatformBridge::Initialize(languageIndex, logging, text);
}
void BridgeShowPanel(int32_t kind, bool flag) { PlatformBridge::ShowPanel(kind, flag); }
// The calls below wait for the platform bridge to offer them; these are its desktop answers.
void BridgePostSlot41(int32_t /*a*/, int32_t /*b*/) {}
void BridgePostSlot1() {}
void BridgePostSlot52() {}
void BridgePostSlot57() {}
int32_t BridgeQueryIntSlot53() { return 0; }
rt::String BridgeQueryTextSlot54() { return rt::String::Empty(); }
rt::String BridgeQueryTextSlot56() { return rt::String::Empty(); }
void BridgeSetBatteryMonitoring(bool /*on*/) {}
rt::Array<int32_t> BridgeGetBatteryInfo() {
  const engine::SystemInfo::Battery b = engine::SystemInfo::battery();
  // The values are told apart by position alone: status at 0, level at 1.
  return rt::Array<int32_t>({b.status, b.level});
}
int32_t BridgeQueryFlagSlot7() { return 0; }
int32_t BridgeQueryNativeIntA() { return 0; }
rt::String BridgeGetBundleIdentifier() { return PlatformBridge::kBundleIdentifier; }
int32_t BridgeGetZero() { return 0; }
int32_t BridgePendingNoticeCount() { return 0; }
int32_t BridgeDisplayWidth() { return engine::Screen::Width(); }
int32_t BridgeDisplayHeight() { return engine::Screen::Height(); }
// Takes the smaller of the two ratios so that the whole base area fits on the screen. A base of
// 240 x 240 on a 480 x 720 screen gives 200 and 300, and the answer is 200.
float BridgeScalePercent(int32_t baseWidth, int32_t baseHeight) {
  const int32_t w = engine::Screen::Width();
  const int32_t h = engine::Screen::Height();
  // Keeps a zero or negative base out of the divisions below; 100 means unscaled.
  if (baseWidth <= 0 || baseHeight <= 0) return 100.0f;
  const float sx = static_cast<float>(w) * 100.0f / static_cast<float>(baseWidth);
  const float sy = static_cast<float>(h) * 100.0f / static_cast<float>(baseHeight);
  return sx < sy ? sx : sy;
}
void BridgeGetScreenSize() {}
void BridgeBeforeCameraSetup() {}
bool BridgeIsTextEmpty(const rt::String& name) { return name.IsNull() || name.Length() == 0; }
int32_t BridgeGetTextLength(const rt::String& /*name*/) { return 0; }
void BridgeAskNamedRequest(const rt::String& /*name*/) {}

int32_t LanguageIndex() { return Language::GetIndex(); }
// The pack choice asks the device locale through the core, so a core not yet made the instance
// loads no packs.
void LanguageLoadPacks() {
  if (AppCore::get_Instance()) Language::LoadPacks();
}
bool LanguageGetTextMode() { return Language::GetTextMode(); }
void LanguageSetTextMode(bool on) { Language::SetTextMode(on); }
rt::String Translate(const rt::String& key) { return Language::Translate(key, 1); }

void DeviceScreenAttach(AppCore* /*core*/) { DeviceScreen::get_Instance()->Attach(nullptr); }
int32_t DeviceScreenEventFrame() { return DeviceScreen::EventFrame.load(); }
void DeviceScreenClearTouchHeldWhenNoTouch() { DeviceScreen::get_Instance()->ClearTouchHeldWhenNoTouch(); }
void DeviceScreenTrackTouches() { DeviceScreen::get_Instance()->TrackTouches(); }
void TouchManagerPoll() {
  if (auto touch = DeviceScreen::get_Instance()->get_TouchManager()) touch->Refresh();
}
bool DeviceScreenKeyPressed(int32_t mask) { return DeviceScreen::get_Instance()->IsKeyPressed(mask); }
bool RecorderHasPlaybackPackage() { return InputRecorder::HasPlaybackPackage(); }
void RecorderInit() { InputRecorder::Init(); }
// Tests the mode now in force, while RecorderSwitchOn asks for the stored setting, so the two can
// differ.
bool RecorderIsRecording() { return InputRecorder::ActiveMode == 1; }
bool RecorderSwitchOn() { return InputRecorder::GetMode() == 1; }
rt::Array<uint8_t> RecorderSavePackage() {
  DeviceScreen::get_Instance();
  return InputRecorder::SavePackage();
}
void RecorderFinish() { InputRecorder::RestoreFiles(); }

// Wait for the image, sprite and drawing layers.
void ClearImageFrameStatic() { PixelImage::ClearFrameWorkTime(); }
// Advances the sets drawn in the last frame while animation is on; their registrations end on
// every repaint, so a paused animation does not keep stale ones.
void SpriteFrameSteps() {
  if (AppCore::AnimateSprites.load()) SpriteSet::AdvanceAll();
  // Must follow the advance, which works on the registrations dropped here.
  SpriteSet::ClearRegistrations();
}
void DrawFrameBegin() { DrawContext::BeginGuiFrame(); }
bool OffscreenRendering() { return OffscreenLayer::IsRendering(); }
void DrawFrameEnd() { DrawContext::EndGuiClip(); }
void LoadSpritePackHolders(const rt::String& /*assembly*/) {
  // A host's own hooks stay.
  if (!ClassRegistry::Hooks().releaseSounds)
    ClassRegistry::Hooks().releaseSounds = [] {
      // Asking Exists first makes the hook do nothing when there is no sound manager.
      if (SoundManager::Exists()) SoundManager::Instance()->StopAll();
    };
  // Each hook is tested separately, so a host may supply one and get the default for the other.
  // Calling this function again leaves both as they are.
  if (ClassRegistry::Hooks().unloadSpritePacks) return;
  ClassRegistry::Hooks().unloadSpritePacks = [] {
    // The local vector holds a reference to each pack, so none is destroyed during the loop even
    // if unloading drops it elsewhere.
    std::vector<rt::Ref<SpritePack>> packs = SpritePack::GetLivePacks();
    // Runs from the back of the list: packs listed as A, B, C are unloaded C, B, A.
    for (auto it = packs.rbegin(); it != packs.rend(); ++it) (*it)->Unload(false);
  };
}
void LoadSystemImages() {
  // A core started again keeps the system pack it has; one unloaded meanwhile is made anew.
  if (rt::Ref<SpritePack> current = SystemImages::PeekPack(); current && current->IsLoaded()) return;
  RegisterSystemPackResource();
  auto pack = rt::New<SpritePack>();
  pack->LoadEmbedded(AppCore::kFrameworkAssemblyPrefix, SystemImages::kEmbeddedName);
  // Set only once the load has returned; if loading throws, the previous pack reference stays in
  // place.
  SystemImages::SetPack(pack);
}

void ProfilerFrameStart() { FrameProfiler::Flush(); }
bool ProfilerBegin(const rt::String& section) { return FrameProfiler::Begin(section); }
void ProfilerEnd(bool& open) { FrameProfiler::EndIfOpen(open); }

namespace {

// With in-game dialogs this returns at once and the callback gets the answer later. Otherwise Show
// blocks, and the callback has already run by the time the result is returned, so callers must not
// handle the answer in both places.
int32_t ShowPrepared(const rt::Ref<MessageDialog>& dialog, std::function<void(int32_t)> done) {
  if (Config::InGameDialogs) return dialog->ShowAsync(std::move(done));
  const int32_t result = dialog->Show();
  // Calling an empty std::function would throw, so the callback may be left out.
  if (done) done(result);
  return result;
}

}  // namespace

int32_t ShowDialog(int32_t type, const rt::String& titleKey, const rt::String& text,
                   std::function<void(int32_t)> done) {
  auto dialog = rt::New<MessageDialog>(type, titleKey);
  dialog->SetText(text);
  return ShowPrepared(dialog, std::move(done));
}

int32_t ShowTextDialog(int32_t type, const rt::String& titleKey, const rt::String& text,
                       std::function<void(int32_t)> done) {
  auto dialog = rt::New<MessageDialog>(type, titleKey);
  dialog->SetPlainText(text);
  return ShowPrepared(dialog, std::move(done));
}

void SoundUpdateInterlude() { SoundManager::Instance()->UpdateInterlude(); }
void SoundRequestReinit() { SoundManager::Instance()->RequestReinit(); }
bool EntryFormShowing() { return !EntryForm::get_Current().IsNull(); }
// Suspends the account settings; AccountPanelCall is the counterpart that resumes them. Both do
// nothing without an instance.
void AccountReadyCheck() {
  if (auto settings = AccountSettings::Instance) settings->Suspend();
}
void AccountPanelCall() {
  if (auto settings = AccountSettings::Instance) settings->Resume();
}

bool OnlineServiceExists() { return OnlineServiceBase::Exists(); }
void OnlineStop() { OnlineServiceBase::Instance()->ResetSteps(); }
// A resumed service that is signed in and has run set-up steps sends what waits.
bool OnlineNeedsInit() {
  const rt::Ref<OnlineServiceBase> service = OnlineServiceBase::Instance();
  return service->IsBusy() && service->LockedStep() > 0;
}
void OnlineInitBody() {
  const rt::Ref<ServiceSession> session = OnlineServiceBase::Instance()->NewSession();
  // Registered before StartInit so that the session is disposed on every way out, an exception
  // included. It captures the session by reference, which holds because locals are destroyed in
  // reverse order.
  rt::OnExit dispose([&] { session->Dispose(); });
  OnlineServiceBase::StartInit();
}
void OnlineInitComplete() { OnlineServiceBase::Instance()->OnInitComplete(); }
void OnlineResumeIfWanted() {
  // Any stored value other than 0 counts as wanted; at 0 the service is not asked for at all.
  if (OnlinePrefs::GetValue() != 0) OnlineServiceBase::Instance()->ResumeSteps();
}
void UsageLogEnsureInit() { UsageLog::Init(); }
void UsageLogFlush() { UsageLog::Flush(); }

void SnapshotOrRestoreStatics() { ClassRegistry::SnapshotOrRestore(); }

// The main camera looks at the middle of the screen and sees its height.
void PlaceCamera(int32_t screenWidth, int32_t screenHeight) {
  const rt::Ref<engine::Camera> camera = engine::Camera::main();
  if (!camera) return;
  // This is half the visible height, so one world unit covers one pixel: a height of 1080 gives
  // 540. The integer division drops an odd pixel, so 721 gives 360.
  camera->orthographicSize = static_cast<float>(screenHeight / 2);
  const engine::Vector3 at = camera->position();
  // Only x and y move; z is kept so the camera's depth stays as the scene set it. A 1920 x 1080
  // screen puts the camera at (960, 540), which places the world origin in a corner of the view.
  camera->set_position(engine::Vector3(static_cast<float>(screenWidth / 2), static_cast<float>(screenHeight / 2), at.z));
}

}  // namespace vmf::core_links
