/*
 * Routes native calls to a replaceable plugin object and gives that object its desktop behaviour.
 * Install puts a forwarding table in place whose entries look up the current plugin on every call,
 * while the base methods answer from the desktop table. The text and language panels follow a
 * show, poll, fetch order: the caller shows the panel, asks whether it is done, then reads a
 * two-element answer. Config flags choose between an in-game scene, a desktop request and the
 * native panel, and must stay the same through one such round. Store and developer pages go
 * straight to the URL opener.
 */
#include "framework/platform/native_plugin.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/choice_scene.h"
#include "framework/app/scene_stack.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/base/main_thread_request.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
// Guards g_scripted and the pointer in Slot(); code that calls Slot() must hold it.
std::mutex g_mu;
bool g_scripted = false;
std::shared_ptr<NativePlugin>& Slot() {
  static std::shared_ptr<NativePlugin> plugin = std::make_shared<NativePlugin>();
  return plugin;
}
// The base methods use this table and not native::Entries(): with a script installed, Entries()
// would lead back through the forwarding table to the same method and recurse without end.
const NativeEntries& Desktop() { return native::DesktopEntries(); }
rt::String Text(const char* s) { return s ? rt::String::FromUtf8(s) : rt::String(); }
// The copy comes from malloc, so whoever receives it must release it with free. Null text, or a
// failed allocation, gives a null pointer; the extra byte carries the terminating zero.
char* HeapCopy(const rt::String& s) {
  if (s.IsNull()) return nullptr;
  const std::string u = s.ToUtf8();
  char* p = static_cast<char*>(std::malloc(u.size() + 1));
  if (p) std::memcpy(p, u.c_str(), u.size() + 1);
  return p;
}

// The desktop's table with the scripted entries forwarding to the installed plugin.
const NativeEntries& ForwardingTable() {
  // Built once and kept for the life of the process, so the address given to native::Install stays
  // valid. The lambdas capture nothing, as plain function pointers require, and so fetch Current()
  // each time; replacing one script by another needs no new table.
  static const NativeEntries table = [] {
    NativeEntries t = native::DesktopEntries();
    t.Log = [](const char* text) { NativePlugin::Current()->Log(Text(text)); };
    t.IsSocialAuthenticated = [] { return NativePlugin::Current()->IsSocialAuthenticated(); };
    t.SplashIsClosed = [] { return NativePlugin::Current()->IsSplashClosed(); };
    t.SplashShow = [] {
      NativePlugin::Current()->ShowSplash();
      return int32_t{0};
    };
    t.StubFlag = [](const char* text) { return NativePlugin::Current()->QueryFlag(Text(text)); };
    // The callback is not passed on; a script sees only the channel and the name.
    t.RequestReceiverData = [](const char* channel, const char* name, NativeReceiverCallback) {
      NativePlugin::Current()->RequestReceiverData(Text(channel), Text(name));
    };
    t.SocialCallStub = [](const char* text) { NativePlugin::Current()->SocialCallStub(Text(text)); };
    t.GetSocialStateStub = [] { return NativePlugin::Current()->GetSocialStateStub(); };
    t.GetSocialTextStub = [] { return HeapCopy(NativePlugin::Current()->GetSocialTextStub()); };
    t.AdBannerCreate = [](int32_t position, const char* unit) {
      NativePlugin::Current()->AdBannerCreate(position, Text(unit));
    };
    t.AdBannerStart = [] { NativePlugin::Current()->AdBannerStart(); };
    t.AdBannerRemove = [] { NativePlugin::Current()->AdBannerRemove(); };
    t.AdQueryFlagA = [] { return NativePlugin::Current()->AdQueryFlagA(); };
    t.AdQueryFlagB = [] { return NativePlugin::Current()->AdQueryFlagB(); };
    t.AdQueryInt = [] { return NativePlugin::Current()->AdQueryInt(); };
    t.AdInterstitialCreate = [](const char* unit) { NativePlugin::Current()->AdInterstitialCreate(Text(unit)); };
    t.AdInterstitialGetState = [] { return NativePlugin::Current()->AdInterstitialGetState(); };
    t.AdInterstitialStart = [] { NativePlugin::Current()->AdInterstitialStart(); };
    return t;
  }();
  return table;
}
}  // namespace

// The temporary string from ToUtf8 lives until the full call ends, so its c_str() is valid inside
// the entry but must not be kept by it. Null is sent as empty text.
void NativePlugin::Log(const rt::String& text) { Desktop().Log(text.IsNull() ? "" : text.ToUtf8().c_str()); }
bool NativePlugin::IsSocialAuthenticated() { return Desktop().IsSocialAuthenticated(); }
bool NativePlugin::IsSplashClosed() { return Desktop().SplashIsClosed(); }
void NativePlugin::ShowSplash() { Desktop().SplashShow(); }
bool NativePlugin::QueryFlag(const rt::String& question) {
  return Desktop().StubFlag(question.IsNull() ? "" : question.ToUtf8().c_str());
}
int32_t NativePlugin::GetSocialStateStub() { return Desktop().GetSocialStateStub(); }
rt::String NativePlugin::GetSocialTextStub() { return native::TakeText(Desktop().GetSocialTextStub()); }
void NativePlugin::AdBannerCreate(int32_t position, const rt::String& unitId) {
  Desktop().AdBannerCreate(position, unitId.IsNull() ? "" : unitId.ToUtf8().c_str());
}
void NativePlugin::AdBannerStart() { Desktop().AdBannerStart(); }
void NativePlugin::AdBannerRemove() { Desktop().AdBannerRemove(); }
bool NativePlugin::AdQueryFlagA() { return Desktop().AdQueryFlagA(); }
bool NativePlugin::AdQueryFlagB() { return Desktop().AdQueryFlagB(); }
int32_t NativePlugin::AdQueryInt() { return Desktop().AdQueryInt(); }
void NativePlugin::AdInterstitialCreate(const rt::String& unitId) {
  Desktop().AdInterstitialCreate(unitId.IsNull() ? "" : unitId.ToUtf8().c_str());
}
int32_t NativePlugin::AdInterstitialGetState() { return Desktop().AdInterstitialGetState(); }
void NativePlugin::AdInterstitialStart() { Desktop().AdInterstitialStart(); }

// The in-game entry ignores mode and maxLength, and the native panel does not receive the two
// button labels. Off the device nothing opens here: IsTextPanelDone then reports true at once and
// GetTextPanelResult makes the desktop request.
void NativePlugin::ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode,
                                 const rt::String& first, const rt::String& second, int32_t maxLength) {
  if (Config::InAppTextEntry) {
    if (auto core = AppCore::get_Instance()) core->OpenTextEntry(title, text, nullptr, first, second);
    return;
  }
  if (Config::PlatformCode != 3 || Config::OffDevice) return;
  const std::string t = title.IsNull() ? std::string() : title.ToUtf8();
  const std::string d = text.IsNull() ? std::string() : text.ToUtf8();
  native::Entries().TextPanelShow(t.c_str(), d.c_str(), mode, maxLength, Language::IsPrimary());
}

bool NativePlugin::IsTextPanelDone() {
  if (Config::InAppTextEntry) {
    auto core = AppCore::get_Instance();
    // Without a core the panel counts as done, so a polling caller does not wait forever.
    return !core || core->CloseTextEntryIfOpen();
  }
  if (Config::PlatformCode != 3) return true;
  return Config::OffDevice || native::Entries().TextPanelButtonPressed();
}

rt::Array<rt::String> NativePlugin::GetTextPanelResult() {
  if (Config::InAppTextEntry) {
    auto core = AppCore::get_Instance();
    // Any state but 1 is answered as a cancel, with two nulls.
    if (!core || core->get_TextEntryState() != 1) return {rt::String(), rt::String()};
    const rt::String t = core->get_TextEntryTarget();
    // The text doubles as the marker for the first button, since callers need only a non-null
    // first element. An empty text therefore still counts as confirmed.
    return {t, t};
  }
  if (Config::OffDevice) {
    auto box = [](const rt::String& s) { return s.IsNull() ? nullptr : rt::Ref<rt::Object>(rt::BoxValue(s)); };
    // Title, text and labels come from PlatformBridge's fields, not from the arguments of
    // ShowTextPanel, so they must be set before the result is fetched.
    const rt::Array<rt::Ref<rt::Object>> values{box(PlatformBridge::kTextPanelRequest), box(PlatformBridge::textPanelTitle),
                                                box(PlatformBridge::textPanelText), box(PlatformBridge::textPanelOkLabel),
                                                box(PlatformBridge::textPanelCancelLabel)};
    // A hooked request's answer is returned unchanged, even when it is null; only the tool's
    // missing answer below becomes a cancel.
    if (PlatformBridge::DesktopRequest) return PlatformBridge::DesktopRequest(values);
    const rt::Array<rt::String> answer = MainThreadRequest::Run(values);
    // No desktop tool: as if the entry were cancelled.
    return answer.IsNull() ? rt::Array<rt::String>{rt::String(), rt::String()} : answer;
  }
  if (Config::PlatformCode != 3) {
    auto dialog = rt::New<MessageDialog>(0, kOtherPlatformTitle);
    dialog->SetText(kOtherPlatformMessage);
    dialog->Show();
  }
  const rt::String t = native::TakeText(native::Entries().TextPanelGetResult());
  return {t, t};
}

void NativePlugin::ShowLanguagePanel(const rt::Array<rt::String>& names, int32_t index, const rt::String& location,
                                     int32_t mode) {
  if (Config::InGameChoices) {
    auto scene = rt::New<ChoiceScene>(names, index, location.IsNull() ? nullptr : rt::Ref<rt::Object>(rt::BoxValue(location)));
    // Kept so that GetLanguagePanelResult can find the scene after it has finished.
    PlatformBridge::languageChoiceScene = scene;
    if (SceneStack* stack = SceneStack::get_Current()) stack->PushOnMainThread(nullptr, scene);
    return;
  }
  if (Config::PlatformCode != 3 || Config::OffDevice) return;
  // The plugin splits the names at commas.
  std::string joined;
  // A null name still gets its comma, so later names keep their row: "a", null, "b" becomes
  // "a,,b".
  for (int32_t i = 0; i < names.Length(); ++i) {
    if (i > 0) joined += ',';
    if (!names[i].IsNull()) joined += names[i].ToUtf8();
  }
  const std::string where = location.IsNull() ? std::string() : location.ToUtf8();
  native::Entries().LanguagePanelShow(joined.c_str(), index, where.c_str(), mode, Config::DebugMode);
}

bool NativePlugin::IsLanguagePanelDone() {
  // The choice scene covers its caller, whose update runs again only once the scene has finished.
  if (Config::InGameChoices) return true;
  if (Config::PlatformCode != 3) return true;
  return Config::OffDevice || native::Entries().LanguagePanelButtonPressed();
}

rt::Array<rt::String> NativePlugin::GetLanguagePanelResult() {
  if (Config::InGameChoices) {
    rt::Ref<ChoiceScene> scene = PlatformBridge::languageChoiceScene;
    if (!scene) return {rt::String(), rt::String()};
    // Cleared so the finished scene is released and a second fetch gives two nulls; the local
    // reference keeps it alive for get_Result.
    PlatformBridge::languageChoiceScene = nullptr;
    return scene->get_Result();
  }
  const int32_t code = native::Entries().LanguagePanelGetResult();
  rt::String url, work;
  // Each value is fetched only for the code it belongs to; otherwise it stays null.
  if (code == -2) url = native::TakeText(native::Entries().LanguagePanelGetUrl());
  if (code == -3) work = native::TakeText(native::Entries().LanguagePanelGetWork());
  return LanguagePanelAnswer(code, url, work);
}

// Negative panel codes move up by one in the answer. Code 3 gives "3" and code -3 with "fr" gives
// "-2" and "fr", while code -1 reaches the default and gives two nulls, so it is not mistaken for
// the answer "-1".
rt::Array<rt::String> NativePlugin::LanguagePanelAnswer(int32_t code, const rt::String& url, const rt::String& work) {
  if (code >= 0) return {rt::String::FromUtf8(std::to_string(code)), rt::String()};
  switch (code) {
    case -2: return {rt::String::FromUtf8(kLanguageAddressCode), url};
    case -3: return {rt::String::FromUtf8(kLanguageCreateCode), work};
    case -4: return {rt::String::FromUtf8(kLanguageReadFirstCode), rt::String()};
    default: return {rt::String(), rt::String()};
  }
}

void NativePlugin::OpenStorePage(const rt::String& appId) {
  const std::string id = appId.IsNull() ? std::string() : appId.ToUtf8();
  bool plain = !id.empty();
  // The id is appended to the address without escaping, so characters such as '/' or '?' would
  // change which page opens: "com.example.app" passes, "a/b" raises. A null or empty id is refused
  // too. The unsigned type matters because isalnum is undefined for negative values.
  for (unsigned char c : id) plain = plain && (std::isalnum(c) || c == '.' || c == '_' || c == '-');
  if (!plain) throw rt::ArgumentException(rt::String::FromUtf8("not an application id: " + id));
  if (!engine::UrlOpener::Open(rt::String::FromUtf8(kStorePagePrefix + id)))
    throw rt::IOException(rt::String::FromUtf8("the store page of " + id + " could not be opened"));
}

void NativePlugin::OpenDeveloperPage() {
  if (!engine::UrlOpener::Open(rt::String::FromUtf8(kDeveloperPage)))
    throw rt::IOException(rt::String::FromUtf8("the developer page could not be opened"));
}

// Returns a shared pointer by value, so a plugin replaced during a call lives until that call
// ends. The lock is released before the caller uses it, which lets a plugin method call Current()
// itself.
std::shared_ptr<NativePlugin> NativePlugin::Current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return Slot();
}

bool NativePlugin::IsScripted() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_scripted;
}

// The table changes before the slot, but both under the lock, so a forwarded call arriving in
// between waits in Current() and gets the new plugin. g_scripted must be set before the pointer is
// moved from. The old plugin may be destroyed while the lock is held, so its destructor must not
// call Current, IsScripted or Install.
void NativePlugin::Install(std::shared_ptr<NativePlugin> plugin) {
  std::lock_guard<std::mutex> lock(g_mu);
  native::Install(plugin ? &ForwardingTable() : nullptr);
  g_scripted = plugin != nullptr;
  Slot() = plugin ? std::move(plugin) : std::make_shared<NativePlugin>();
}

}  // namespace vmf
