/*
 * Carries calls to the application's main thread and on to the native entries or the platform
 * plugin. There are two routes. Run and Invoke use the core found by MainExecutor and raise a null
 * reference without one, while OnMain asks for the current core instance and, when there is none,
 * runs the work on the calling thread. The panels need an order of calls: the show call returns
 * once the panel is requested, the caller polls the matching done query, then reads the result.
 * The kept core and its flag are shared between threads under one lock.
 */
#include "framework/platform/platform_bridge.h"

#include "engine/gfx/text_image_renderer.h"

#include <fstream>
#include <mutex>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/device_locale.h"
#include "framework/base/locale_id.h"
#include "framework/base/quick_mutex.h"
#include "framework/base/string_util.h"
#include "framework/platform/ad_bridge.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_texts.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "native/native_entries.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
QuickMutex g_coreMu;  // asked every pass
// Weak, so the facade does not keep a core alive; once it is gone, MainExecutor falls back to the
// registered instance.
rt::WeakRef<AppCore> g_core;
// Set by Initialize. A core started before it was registered as the instance leaves g_core
// empty; posted calls then go through the instance registered since.
bool g_initialized = false;
}  // namespace

rt::Ref<AppCore> PlatformBridge::MainExecutor() {
  std::lock_guard<QuickMutex> lock(g_coreMu);
  if (auto core = g_core.Lock()) return core;
  return g_initialized ? AppCore::get_Instance() : nullptr;
}

void PlatformBridge::Run(const std::function<void()>& work) {
  auto core = MainExecutor();
  if (!core) rt::ThrowNullReference();
  core->RunOnMainThread(work, true);
}

rt::Ref<rt::Object> PlatformBridge::InvokeBoxed(const MainThreadFunc& work) {
  auto core = MainExecutor();
  if (!core) rt::ThrowNullReference();
  return core->InvokeOnMainThread(work, true);
}

void PlatformBridge::Initialize(int32_t languageIndex, bool logEnabled, const rt::String& configText) {
  auto core = AppCore::get_Instance();
  {
    // Both values must be stored before Run below, which raises when MainExecutor finds no core.
    // The scope ends before the work starts, because the work calls MainExecutor, which takes the
    // same lock.
    std::lock_guard<QuickMutex> lock(g_coreMu);
    g_core = core;
    g_initialized = true;
  }
  DeviceLocale::MarkReady();
  AdBridge::Initialize();
  auto work = [languageIndex, logEnabled, configText] {
    if (!Config::OffDevice) {
      if (Config::PlatformCode != 3) {
        auto dialog = rt::New<MessageDialog>(0, platform_texts::kStartTitle);
        dialog->SetText(platform_texts::kStartMessage);
        dialog->Show();
      }
      // A null text is passed as an empty one. The UTF-8 buffer is a temporary that lives only
      // until this call returns.
      native::Entries().EnableBatteryMonitoring(languageIndex, logEnabled,
                                                configText.IsNull() ? "" : configText.ToUtf8().c_str());
    }
    if (MainExecutor()) PostSlot70(platform_texts::kEngineVersionLabel, engine::Application::Facts().engineVersion);
  };
  // A core that is not the registered instance starts the facade from its own (main) thread.
  if (core)
    Run(work);
  else
    work();
}

void PlatformBridge::ResetForTests() {
  {
    std::lock_guard<QuickMutex> lock(g_coreMu);
    g_core = rt::WeakRef<AppCore>();
    g_initialized = false;
  }
  ResetCachesForTests();
}

bool PlatformBridge::IsEditorMode() {
  // The work object is built once, but its body reads Config::OffDevice on each call, so a changed
  // setting is seen.
  static const MainThreadFunc work([] { return rt::BoxValue(static_cast<bool>(Config::OffDevice)); });
  return Invoke<bool>(work);
}

// The posted work holds its own copy of f and its result travels boxed, so f must return a value;
// work with nothing to report returns a dummy true.
template <class T, class F>
T PlatformBridge::OnMain(F f) {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return f();
  return rt::Unbox<T>(core->InvokeOnMainThread([f] { return rt::BoxValue(f()); }, true));
}

void PlatformBridge::Initialize() { Initialize(Language::GetIndex(), Config::LogEnabled, Config::PlatformInitText); }

bool PlatformBridge::IsLocaleInList() {
  // The device locale is asked through the application core; before it runs none is known.
  if (!AppCore::get_Instance()) return false;
  const rt::String locale = LocaleId::Default()->ToString();
  for (const char* l : kSingleShadowLocales)
    if (locale == rt::String(l)) return true;
  return false;
}

void PlatformBridge::OpenStorePage(const rt::String& appId) { NativePlugin::Current()->OpenStorePage(appId); }

void PlatformBridge::OpenDeveloperPage() { NativePlugin::Current()->OpenDeveloperPage(); }

bool PlatformBridge::QueryFlagSlot17() {
  auto answer = AppCore::get_Instance()->InvokeOnMainThread([] { return rt::BoxValue(false); }, true);
  return rt::Unbox<bool>(answer);
}

int64_t PlatformBridge::GetTimeMillis() {
  auto core = MainExecutor();
  // With no core the clock is read on the calling thread, so this works before Initialize, where
  // Run would raise.
  if (!core || core->IsMainThread()) return rt::Clock::NowMillis();
  return rt::Unbox<int64_t>(core->InvokeOnMainThread([] { return rt::BoxValue(rt::Clock::NowMillis()); }, true));
}

void PlatformBridge::Log(const rt::String& text) {
  // The sink takes precedence and also receives null texts; the native log is handed only non-null
  // ones.
  if (LogSink)
    LogSink(text);
  else if (!text.IsNull())
    native::Entries().Log(text.ToUtf8().c_str());
}

bool PlatformBridge::QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  // The first argument tells the handler which query is asking, 0 here and 1 in QueryRectB. The
  // return is true even without a handler, which shows only as a null answer.
  answer = ImageHandler ? ImageHandler(0, name, bytes) : rt::String();
  return true;
}

bool PlatformBridge::QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  answer = ImageHandler ? ImageHandler(1, name, bytes) : rt::String();
  return true;
}

void PlatformBridge::ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode,
                                   const rt::String& first, const rt::String& second, int32_t maxLength) {
  textPanelTitle = title;
  textPanelText = text;
  textPanelMode = mode;
  textPanelOkLabel = first;
  textPanelCancelLabel = second;
  textPanelMaxLength = maxLength;
  // The work uses its own copies of the arguments, not the fields above, so a later call that
  // overwrites the fields cannot change this one.
  OnMain<bool>([=] {
    NativePlugin::Current()->ShowTextPanel(title, text, mode, first, second, maxLength);
    return true;
  });
}

void PlatformBridge::ShowLanguagePanel(const rt::Array<rt::String>& names, int32_t index, const rt::String& location,
                                       int32_t mode) {
  OnMain<bool>([=] {
    if (auto core = AppCore::get_Instance()) core->TakeSceneStack();
    NativePlugin::Current()->ShowLanguagePanel(names, index, location, mode);
    return true;
  });
  // Runs on the caller's thread once the panel has been requested, not once the player has chosen;
  // it is skipped if the request raises.
  Language::StorePackCount();
}

bool PlatformBridge::IsLanguagePanelDone() {
  return OnMain<bool>([] { return NativePlugin::Current()->IsLanguagePanelDone(); });
}

rt::Array<rt::String> PlatformBridge::GetLanguagePanelResult() {
  return OnMain<rt::Array<rt::String>>([] { return NativePlugin::Current()->GetLanguagePanelResult(); });
}

bool PlatformBridge::IsTextPanelDone() {
  return OnMain<bool>([] { return NativePlugin::Current()->IsTextPanelDone(); });
}

rt::Array<rt::String> PlatformBridge::GetTextPanelResult() {
  return OnMain<rt::Array<rt::String>>([] { return NativePlugin::Current()->GetTextPanelResult(); });
}

rt::Array<rt::String> PlatformBridge::QueryTextPanel(const rt::String& /*title*/, const rt::String& defaultText) {
  return OnMain<rt::Array<rt::String>>([defaultText] {
    if (auto core = AppCore::get_Instance()) core->TakeSceneStack();
    // A scripted native side may answer at once; the plugin's panel answers only in later frames.
    if (NativePlugin::IsScripted()) {
      auto plugin = NativePlugin::Current();
      // Goes straight to the plugin, so the textPanel fields keep the values of the last
      // ShowTextPanel. The answer is read without polling IsTextPanelDone.
      plugin->ShowTextPanel(nullptr, defaultText, 2, nullptr, nullptr, 0);
      return plugin->GetTextPanelResult();
    }
    throw rt::InvalidOperationException(Config::InAppTextEntry ? kNoBlockingInGameEntry : kNoBlockingPanel);
  });
}

rt::Array<float> PlatformBridge::MeasureText(const rt::String& text, int32_t size) {
  rt::Array<float> r(2);
  // A null text never reaches the renderer, yet the caller still gets an array of two elements.
  if (text.IsNull()) return r;
  const auto m = engine::TextImageRenderer::Measure(text, size);
  r[0] = m.first;
  r[1] = m.second;
  return r;
}

}  // namespace vmf
