#include "framework/app/config.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "engine/core/player_prefs.h"
#include "framework/app/class_registry.h"
#include "framework/base/string_util.h"
#include "framework/input/input_recorder.h"
#include "framework/text/language.h"
#include "runtime/environment.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

template <class T>
struct ValueOf {
  using type = T;
};
template <class T>
struct ValueOf<rt::Relaxed<T>> {
  using type = T;
};

template <class V>
rt::String TypeNameOf() {
  return rt::TypeName<V>::Get();
}
template <>
rt::String TypeNameOf<rt::Array<rt::String>>() {
  return "String[]";
}

template <class T>
Config::Field MakeField(const char* name, T* storage) {
  using V = typename ValueOf<T>::type;
  Config::Field f;
  f.name = name;
  f.typeName = TypeNameOf<V>();
  f.get = [storage] { return rt::BoxValue(static_cast<V>(*storage)); };
  f.set = [storage, name](const rt::Ref<rt::Object>& value) {
    // Settings copy without conversion: a bool switch takes only a bool.
    if (!rt::IsBoxed<V>(value))
      throw rt::ArgumentException("Config field '" + rt::String(name) + "' of type " + TypeNameOf<V>() +
                                  " cannot be set from a value of type " +
                                  (value ? value->GetClassName() : rt::String("null")) + ".");
    *storage = rt::Unbox<V>(value);
  };
  return f;
}

bool IsKeptOnHostedStart(const rt::String& name) {
  const rt::Array<rt::String> keep = Config::KeepOnHostedStart;
  if (keep.IsNull()) return false;
  for (const rt::String& k : keep)
    if (k == name) return true;
  return false;
}

}  // namespace

rt::Array<rt::String> Config::DefaultKeepOnHostedStart() {
  // Set by the start-up component or the host for a hosted start, or meaningful only there.
  return {"DataFolderName",  "NetworkEnabled", "HostFlagA",        "HostFlagB",        "OffDevice",
          "DebugMode",       "DebugKeys",      "DebugOverlay",     "LogEnabled",       "LogTransfers",
          "LogCodecTimes",   "ImageReuseLog",  "CountDraws",       "PlatformCode",     "PlatformVariant",
          "SharedPrefs",     "AltDataFolder",  "AltStorageFolder", "NoBatteryMonitor", "NotifyFileWrites",
          "DefaultLanguage", "PostStartNotice"};
}

const std::vector<rt::String>& Config::LanguageSwitchTexts() {
  static const std::vector<rt::String> texts = {"english", "french",     "german",  "italian", "spanish",
                                                "dutch",   "portuguese", "russian", "korean",  "chinese",
                                                "thai",    "indonesian", "turkish"};
  return texts;
}

const std::vector<Config::Field>& Config::Fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> v;
#define VMF_CONFIG_FIELD(type, name, value) v.push_back(MakeField(#name, &Config::name));
#include "framework/app/config_fields.h"
#undef VMF_CONFIG_FIELD
    return v;
  }();
  return fields;
}

const Config::Field* Config::FindField(const rt::String& name) {
  for (const Field& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}

void Config::Register() {
  rt::reflect::RegisterType<Config>(StaticClassName());
  for (const Field& f : Fields()) {
    rt::reflect::FieldInfo info;
    info.owner = StaticClassName();
    info.name = f.name;
    info.typeName = f.typeName;
    info.get = [get = f.get](const rt::Ref<rt::Object>&) { return get(); };
    info.set = [set = f.set](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& v) { set(v); };
    rt::reflect::Registry::Instance().AddField(std::move(info));
  }
}

void Config::ApplySettings(const rt::reflect::TypeInfo* source) {
  if (!source) return;
  const bool hosted = !ClassRegistry::IsHomeApplication();
  for (const rt::reflect::FieldInfo* f : rt::reflect::Registry::Instance().FieldsOf(source->fullName)) {
    if (!f->isStatic || f->isProperty) continue;
    if (f->name == kSkippedField) continue;
    if (hosted && IsKeptOnHostedStart(f->name)) continue;
    const Field* target = FindField(f->name);
    if (!target) continue;
    target->set(f->get(nullptr));
  }
  if (OffDevice) {
    const rt::String choice = engine::PlayerPrefs::GetString(kLanguagePrefKey, rt::String::Empty());
    if (choice == kLanguagePrefDevice) DefaultLanguage = -1;
    if (choice == kLanguagePrefPrimary) DefaultLanguage = 0;
    if (choice == kLanguagePrefSecondary) DefaultLanguage = 1;
  }
  if (DebugMode) {
    MultiLanguage = true;
    LanguageOn1 = LanguageOn2 = LanguageOn3 = LanguageOn4 = LanguageOn5 = LanguageOn6 = LanguageOn7 = true;
    LanguageOn8 = LanguageOn9 = LanguageOn10 = LanguageOn11 = LanguageOn12 = LanguageOn13 = true;
  }
}

void Config::SetupServerUrls(const rt::String& baseUrl, const ServerUrlTexts& t) {
  const rt::String sep = "/";
  const bool rebuilt = PlatformCode == 2 || PlatformCode == 3;
  const rt::String version = rt::ToText(VersionCode);
  rt::String u = baseUrl.IsNull() ? rt::String::Empty() : baseUrl;
  if (rebuilt) u = t.rebuiltBase + version + sep + ServerName + t.rebuiltTail;

  const int32_t lastSlash = u.LastIndexOf(u'/');
  const rt::String dir = lastSlash < 0 ? rt::String::Empty() : u.Substring(0, lastSlash + 1);
  // The host ends at the first separator behind the scheme, so https hosts work too.
  const int32_t scheme = dir.IndexOf("://");
  const int32_t hostSearch = scheme >= 0 ? scheme + 3 : 7;
  const int32_t hostEnd = hostSearch <= dir.Length() ? dir.IndexOf(sep, hostSearch) : -1;
  if (hostEnd < 0) throw rt::ArgumentOutOfRangeException("The base URL '" + u + "' has no host followed by '/'.");
  const rt::String hostRoot = dir.Substring(0, hostEnd) + sep;

  const rt::String prefix = dir + (rebuilt ? rt::String::Empty() : t.endpointDir);
  const rt::String endpointTail = ServerPath + t.endpointVersion + version;
  rt::String store = hostRoot + t.storePath + ServerPath + t.storeVersion + version;
  if (PlatformCode == 2) {
    store = t.store2;
    if (PlatformVariant == 1) store += t.store2Variant1;
    if (PlatformVariant == 2) store += t.store2Variant2;
    if (!Language::IsPrimaryBuild()) store += t.store2SecondaryBuild;
    store += t.store2Version + version + t.storeTail;
    if (PlatformVariant == 3)
      store = t.variant3Head + (DebugMode ? t.variant3Debug : t.variant3Release) + t.variant3Middle +
              (DebugMode ? t.variant3DebugTail : t.variant3ReleaseTail);
  } else if (PlatformCode == 3) {
    store = (Language::IsPrimaryBuild() ? t.store3Primary : t.store3Secondary) + version + t.storeTail;
  }
  const bool testServers = DebugMode || InputRecorder::ActiveMode != 0;

  EndpointUrlA = prefix + t.endpointA + endpointTail;
  EndpointUrlB = prefix + t.endpointB + endpointTail;
  EndpointUrlC = prefix + t.endpointC + endpointTail;
  EndpointUrlD = prefix + t.endpointD + endpointTail;
  InfoUrl = dir + t.info;
  StoreUrl = store;
  BaseUrl = u;
  OnlineBaseUrl = testServers ? t.onlineTestBase : t.onlineReleaseBase;
  WebBaseUrl = testServers ? t.webTestBase : t.webReleaseBase;
  ReportUrl = (DebugMode ? t.reportTestBase : t.reportReleaseBase) + t.reportPath;
  if (PlatformVariant == 4) {
    InAppTextEntry = true;
    InGameDialogs = true;
    InGameChoices = true;
  }
}

rt::String Config::LocalizePlatformText(const rt::String& text) {
  if (PlatformCode != 2 && PlatformCode != 3) return text;
  return StringUtil::ReplaceAll(StringUtil::ReplaceAll(text, "/p0/", "/p2/"), "_low.", "_high.");
}

rt::String Config::GetDeviceProperty() {
  // A null answer is not cached, so the next call asks again.
  if (DevicePropertyCache.IsNull()) DevicePropertyCache = SystemCalls::GetProperty(kDevicePropertyKey);
  return DevicePropertyCache;
}

rt::String Config::ReadLocalSetting(const rt::String& name) {
  const rt::String folder = rt::Environment::ApplicationDataFolder();
  if (folder.IsEmpty()) return nullptr;
  const std::filesystem::path path = std::filesystem::path(folder.ToUtf8()) / kLocalSettingsFile;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rt::IOException("Cannot read the local settings file '" + rt::String(path.string().c_str()) + "'.");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad())
    throw rt::IOException("Cannot read the local settings file '" + rt::String(path.string().c_str()) + "'.");
  rt::String text = rt::String::FromUtf8(bytes.str());
  if (text.Length() > 0 && text[0] == u'\uFEFF') text = text.Substring(1);
  // The name is matched as written, never as a pattern of its own.
  const rt::Regex pattern(rt::String(kLocalSettingBefore) + rt::Regex::Escape(name) + kLocalSettingAfter,
                          rt::Regex::Multiline);
  const rt::RegexMatch m = pattern.Match(text);
  return m.success ? m.Group(1) : rt::String();
}

}  // namespace vmf
