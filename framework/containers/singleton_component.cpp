#include "framework/containers/singleton_component.h"

#include <map>

#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/boxed_float.h"
#include "framework/base/boxed_int.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf::singleton {

namespace {

// The engine object of a class "XyzComponent" is named "Xyz".
const char* const kNamePattern = "^(.+)Component$";
// Classes whose full name holds this text are grouped under one object.
const char* const kGroupMarker = ".services.";
const char* const kGroupObjectName = "Services";
const char* const kSettingsPrefix = "settings/";
// x, y, width, height, optionally in parentheses.
const char* const kRectPattern =
    "^\\(?\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*,\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*,\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*,\\s*([-+]?["
    "0-9]*\\.?[0-9]+)\\s*\\)?$";
const char* const kSuffix = "_";
const char* const kRefusedTypeText = "Settings cannot assign a field of an engine object type: ";
const char* const kNoTargetLead = "No property or setting entry for ";
const char* const kNoTargetTail = "; its value was not applied.";

rt::String ShortName(const rt::String& full) {
  int32_t cut = full.LastIndexOf(u'.');
  int32_t plus = full.LastIndexOf(u'+');
  if (plus > cut) cut = plus;
  return cut >= 0 ? full.Substring(cut + 1) : full;
}

bool ParseBool(const rt::String& v) {
  if (rt::String::EqualsIgnoreCase(v, "true")) return true;
  if (rt::String::EqualsIgnoreCase(v, "false")) return false;
  throw rt::FormatException("String was not recognized as a valid Boolean.");
}

rt::Ref<rt::Object> ParseValue(const SettingField& f, const rt::String& value) {
  switch (f.type) {
    case SettingType::Int32:
      return rt::BoxValue(BoxedInt::Parse(value));
    case SettingType::Int64:
      return rt::BoxValue(BoxedLong::Parse(value));
    case SettingType::Float:
      return rt::BoxValue(BoxedFloat::Parse(value));
    case SettingType::Double:
      return rt::BoxValue(BoxedDouble::Parse(value));
    case SettingType::Bool:
      return rt::BoxValue(ParseBool(value));
    case SettingType::Text:
      return rt::BoxValue(value);
    case SettingType::Rect: {
      static const rt::Regex pattern(kRectPattern);
      rt::RegexMatch m = pattern.Match(value);
      if (!m.success) throw rt::FormatException("Not a rectangle: " + value);
      return rt::New<ValueBox<engine::Rect>>(engine::Rect(BoxedFloat::Parse(m.Group(1)), BoxedFloat::Parse(m.Group(2)),
                                                          BoxedFloat::Parse(m.Group(3)),
                                                          BoxedFloat::Parse(m.Group(4))));
    }
    case SettingType::Color: {
      uint32_t argb = static_cast<uint32_t>(BoxedInt::Parse(value));
      return rt::New<ValueBox<engine::Color>>(
          engine::Color(static_cast<float>((argb >> 16) & 255) / 255.0f, static_cast<float>((argb >> 8) & 255) / 255.0f,
                        static_cast<float>(argb & 255) / 255.0f, static_cast<float>(argb >> 24) / 255.0f));
    }
    case SettingType::Refused:
      throw rt::ArgumentException(kRefusedTypeText + f.name);
    case SettingType::Other:
      break;
  }
  return nullptr;
}

void LogFailure(std::exception_ptr e) { Log::PrintObject(rt::BoxValue(rt::DescribeException(e))); }

}  // namespace

rt::String ObjectName(const rt::String& fullClassName) {
  static const rt::Regex pattern(kNamePattern);
  rt::String shortName = ShortName(fullClassName);
  rt::RegexMatch m = pattern.Match(shortName);
  return m.success ? m.Group(1) : shortName;
}

bool NeedsGroup(const rt::String& fullClassName) { return fullClassName.Contains(kGroupMarker); }

rt::Ref<engine::GameObject> FindOrCreateGroup() {
  auto group = engine::GameObject::Find(kGroupObjectName);
  return group ? group : engine::GameObject::Create(kGroupObjectName);
}

bool HasLiveBehaviour(const rt::Ref<engine::GameObject>& host) {
  for (const auto& c : host->Components())
    if (c.Is<engine::Behaviour>() && engine::Object::Alive(c)) return true;
  return false;
}

void LoadSettingsInto(rt::Object& self, const rt::String& runtimeClassName) {
  if (Config::OffDevice) return;
  rt::String text;
  try {
    auto asset = engine::Resources::Load(kSettingsPrefix + ShortName(runtimeClassName));
    if (!asset) return;
    text = asset->Text();
  } catch (...) {
    LogFailure(std::current_exception());
    return;
  }
  const SettingsFields& table = SettingsFields::Instance();
  for (const rt::String& line : text.Split(u'\n')) {
    try {
      int32_t eq = line.IndexOf(u'=');
      if (eq < 0) throw rt::FormatException("A settings line needs key=value: " + line);
      rt::String key = line.Substring(0, eq).Trim();
      rt::String value = line.Substring(eq + 1).Trim();
      const SettingField* f = table.FindPrivateField(runtimeClassName, key);
      if (!f) throw rt::ArgumentException("No settings field named " + key);
      rt::Ref<rt::Object> parsed = ParseValue(*f, value);
      if (parsed) f->set(self, parsed);
    } catch (...) {
      LogFailure(std::current_exception());
    }
  }
}

void ApplyFields(rt::Object& self, const rt::String& runtimeClassName, bool phase,
                 const rt::Array<SettingEntry>& entries) {
  std::map<rt::String, const SettingEntry*> byName;
  for (const SettingEntry& e : entries)
    if (!byName.emplace(e.name, &e).second)
      throw rt::ArgumentException("An item with the same key has already been added. Key: " + e.name);
  const SettingsFields& table = SettingsFields::Instance();
  for (const SettingField& f : table.Of(runtimeClassName)) {
    if (f.isProperty) continue;
    rt::String propertyName = f.name.Substring(0, 1).ToUpperInvariant() + f.name.Substring(1);
    if (propertyName.EndsWith(kSuffix)) propertyName = propertyName.Substring(0, propertyName.Length() - 1);
    if (!f.applyPhase || *f.applyPhase != phase) continue;
    if (const SettingField* p = table.FindPublicProperty(runtimeClassName, propertyName)) {
      p->set(self, f.get(self));
    } else if (auto it = byName.find(f.name); it != byName.end()) {
      if (it->second->callback) it->second->callback(f.get(self));
    } else {
      Log::PrintAndNotify(kNoTargetLead + propertyName + kNoTargetTail);
    }
  }
}

}  // namespace vmf::singleton
