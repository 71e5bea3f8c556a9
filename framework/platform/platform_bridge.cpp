#include "framework/platform/platform_bridge.h"

#include "engine/gfx/text_image_renderer.h"

#include <fstream>
#include <mutex>

#include "framework/app/app_core.h"
#include "framework/app/log.h"
#include "framework/base/device_locale.h"
#include "framework/base/locale_id.h"
#include "framework/base/string_util.h"
#include "framework/platform/native_plugin.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_receiverMu;
std::vector<rt::Ref<NativeReceiver>> g_receivers;
}  // namespace

template <class T, class F>
T PlatformBridge::OnMain(F f) {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return f();
  return rt::Unbox<T>(core->InvokeOnMainThread([f] { return rt::BoxValue(f()); }, true));
}

void PlatformBridge::Initialize() { DeviceLocale::MarkReady(); }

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
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return rt::Clock::NowMillis();
  return rt::Unbox<int64_t>(core->InvokeOnMainThread([] { return rt::BoxValue(rt::Clock::NowMillis()); }, true));
}

void PlatformBridge::Log(const rt::String& text) {
  if (LogSink)
    LogSink(text);
  else
    NativePlugin::Current()->Log(text);
}

bool PlatformBridge::QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  answer = ImageHandler ? ImageHandler(0, name, bytes) : rt::String();
  return true;
}

bool PlatformBridge::QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  answer = ImageHandler ? ImageHandler(1, name, bytes) : rt::String();
  return true;
}

void PlatformBridge::ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode,
                                   const rt::String& first, const rt::String& second, int32_t maxLength) {
  OnMain<bool>([=] {
    NativePlugin::Current()->ShowTextPanel(title, text, mode, first, second, maxLength);
    return true;
  });
}

bool PlatformBridge::IsTextPanelDone() {
  return OnMain<bool>([] { return NativePlugin::Current()->IsTextPanelDone(); });
}

rt::Array<rt::String> PlatformBridge::GetTextPanelResult() {
  return OnMain<rt::Array<rt::String>>([] { return NativePlugin::Current()->GetTextPanelResult(); });
}

rt::Array<rt::String> PlatformBridge::QueryTextPanel(const rt::String& /*title*/, const rt::String& defaultText) {
  return OnMain<rt::Array<rt::String>>([defaultText] {
    auto plugin = NativePlugin::Current();
    plugin->ShowTextPanel(nullptr, defaultText, 2, nullptr, nullptr, 0);
    return plugin->GetTextPanelResult();
  });
}

bool PlatformBridge::IsSocialAuthenticated() { return NativePlugin::Current()->IsSocialAuthenticated(); }
bool PlatformBridge::IsSplashClosed() { return NativePlugin::Current()->IsSplashClosed(); }
void PlatformBridge::ShowSplash() { NativePlugin::Current()->ShowSplash(); }

bool PlatformBridge::QueryNativeFlag() {
  rt::String channel = rt::String(kChannelPrefix) + kBundleIdentifier;
  vmf::Log::Print("native flag: asking", nullptr);
  bool f = NativePlugin::Current()->QueryFlag(rt::String(kNativeFlagQuestion) + channel);
  vmf::Log::Print(rt::String("native flag: ") + (f ? "True" : "False"), nullptr);
  return f;
}

void PlatformBridge::RegisterReceiver(const rt::String& name) {
  rt::String channel = rt::String(kChannelPrefix) + kBundleIdentifier;
  rt::String full = rt::String(kReceiverPrefix) + name;
  vmf::Log::Print("receiver registered: " + full, nullptr);
  {
    std::lock_guard<std::mutex> lock(g_receiverMu);
    g_receivers.push_back(rt::New<NativeReceiver>(full));
  }
  NativePlugin::Current()->RequestReceiverData(channel, full);
}

void PlatformBridge::OnNativeData(const rt::String& name, const uint8_t* data, int32_t length) {
  std::lock_guard<std::mutex> lock(g_receiverMu);
  for (auto& r : g_receivers) {
    if (r->name != name) continue;
    r->done = true;
    if (length <= 0 || !data) {
      r->data = nullptr;
    } else {
      r->data = rt::ByteArray(length);
      std::copy(data, data + length, r->data.Data());
    }
    return;
  }
}

int32_t PlatformBridge::CountPendingReceivers() {
  std::lock_guard<std::mutex> lock(g_receiverMu);
  int32_t n = 0;
  for (auto& r : g_receivers)
    if (!r->done) ++n;
  return n;
}

void PlatformBridge::FlushReceivers() {
  std::vector<rt::Ref<NativeReceiver>> list;
  {
    std::lock_guard<std::mutex> lock(g_receiverMu);
    list.swap(g_receivers);
  }
  if (ReceiverFolder.IsNull()) return;
  for (auto& r : list) {
    if (r->data.IsNull()) continue;
    rt::String file = StringUtil::ReplaceAll(r->name, kReceiverPrefix, rt::String::Empty());
    std::ofstream out((ReceiverFolder + file).ToUtf8(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(r->data.Data()), r->data.Length());
    if (!out) {
      vmf::Log::Print("receiver file not written: " + file, nullptr);
      throw rt::IOException("cannot write " + file);
    }
  }
}

std::vector<rt::Ref<NativeReceiver>> PlatformBridge::ReceiversForTests() {
  std::lock_guard<std::mutex> lock(g_receiverMu);
  return g_receivers;
}

rt::Array<float> PlatformBridge::MeasureText(const rt::String& text, int32_t size) {
  rt::Array<float> r(2);
  if (text.IsNull()) return r;
  const auto m = engine::TextImageRenderer::Measure(text, size);
  r[0] = m.first;
  r[1] = m.second;
  return r;
}

}  // namespace vmf
