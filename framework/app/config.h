// The framework's process-wide switches, numbers and texts. Every subsystem reads them directly.
// Defaults are the development values; at start-up ApplySettings copies the shipped values of the
// application's own settings class over them, and SetupServerUrls derives the server URLs once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/app/server_url_texts.h"
#include "framework/base/system_calls.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/registry.h"
#include "runtime/relaxed.h"
#include "runtime/string.h"

namespace vmf {

class Config : public rt::Object {
  RT_CLASS("vmf.Config")

 public:
  Config() = default;  // settings classes of applications derive from Config

  static rt::Array<rt::String> DefaultKeepOnHostedStart();

#define VMF_CONFIG_FIELD(type, name, value) static inline type name = value;
#include "framework/app/config_fields.h"
#undef VMF_CONFIG_FIELD
  // The banner switch under the device screen's name: one field, so that the banner refresh and
  // the screenshot task reach the device screen.
  static inline rt::Relaxed<bool>& BannerShown = HostFlagB;

  // The settings class's own field that is never copied.
  static constexpr const char* kSkippedField = "SettingsName";
  // Preference key read off the device by ApplySettings, and the texts that set DefaultLanguage
  // to -1, 0 and 1.
  static constexpr const char* kLanguagePrefKey = "vmf.config.language";
  static constexpr const char* kLanguagePrefDevice = "device";
  static constexpr const char* kLanguagePrefPrimary = "primary";
  static constexpr const char* kLanguagePrefSecondary = "secondary";
  // System-property key cached by GetDeviceProperty.
  static constexpr const char* kDevicePropertyKey = SystemCalls::kDeviceProfileKey;
  // Local settings file under the user's application-data folder, and the pattern around a name:
  // a line "name = value" gives value.
  static constexpr const char* kLocalSettingsFile = "vmf_local_settings.txt";
  static constexpr const char* kLocalSettingBefore = "^[ \\t]*";
  static constexpr const char* kLocalSettingAfter = "[ \\t]*=[ \\t]*(.*?)[ \\t]*\\r?$";
  // Marker appended to every request body while SerialisedRequests is set; the server checks it.
  static constexpr int32_t kRequestBodyMarker = 0x564D4652;
  // Language texts matched by LanguageOn1 .. LanguageOn13, in that order.
  static const std::vector<rt::String>& LanguageSwitchTexts();

  // Copies the static fields of a registered settings class over the defaults (null: nothing).
  // A field of another type than the Config field of its name raises the argument failure.
  static void ApplySettings(const rt::reflect::TypeInfo* source);
  // Derives every server URL from the base URL. A base URL without a host end raises the
  // argument-out-of-range failure and changes nothing.
  static void SetupServerUrls(const rt::String& baseUrl, const ServerUrlTexts& texts = ServerUrlTexts::Development());
  static bool IsFeatureOn() { return true; }
  static rt::String LocalizePlatformText(const rt::String& text);
  // The device property, cached in DevicePropertyCache once known.
  static rt::String GetDeviceProperty();
  // The value of `name` in the local settings file, or null.
  static rt::String ReadLocalSetting(const rt::String& name);

  // The field table: name, managed type name, and boxed get/set of the static storage.
  struct Field {
    rt::String name;
    rt::String typeName;
    std::function<rt::Ref<rt::Object>()> get;
    std::function<void(const rt::Ref<rt::Object>&)> set;  // the value must have the field's exact type
  };
  static const std::vector<Field>& Fields();
  static const Field* FindField(const rt::String& name);
  // Registers Config and its fields with the reflection registry (called at start-up).
  static void Register();
};

}  // namespace vmf
