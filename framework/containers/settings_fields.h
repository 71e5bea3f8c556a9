// The per-class table of fields and properties that singleton components fill from settings texts
// and push to properties. It stands in for reflection: each class registers its fields (private
// or public, with their exact type and an optional apply marker) and its public property setters
// at start-up, in declared order.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/resources.h"
#include "engine/gfx/color.h"
#include "engine/gfx/rect.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// The exact field types a settings text can assign, the engine types it refuses, and the rest.
enum class SettingType { Int32, Int64, Float, Double, Bool, Text, Rect, Color, Refused, Other };

// A value of a type the runtime does not box, carried as an object.
template <class V>
class ValueBox final : public rt::Object {
  RT_CLASS("vmf.ValueBox")

 public:
  explicit ValueBox(V v) : value(std::move(v)) {}
  V value;
};

template <class V>
constexpr SettingType SettingTypeOf() {
  if constexpr (std::is_same_v<V, int32_t>)
    return SettingType::Int32;
  else if constexpr (std::is_same_v<V, int64_t>)
    return SettingType::Int64;
  else if constexpr (std::is_same_v<V, float>)
    return SettingType::Float;
  else if constexpr (std::is_same_v<V, double>)
    return SettingType::Double;
  else if constexpr (std::is_same_v<V, bool>)
    return SettingType::Bool;
  else if constexpr (std::is_same_v<V, rt::String>)
    return SettingType::Text;
  else if constexpr (std::is_same_v<V, engine::Rect>)
    return SettingType::Rect;
  else if constexpr (std::is_same_v<V, engine::Color>)
    return SettingType::Color;
  else if constexpr (std::is_same_v<V, rt::Ref<engine::Object>> || std::is_same_v<V, rt::Ref<engine::GameObject>> ||
                     std::is_same_v<V, rt::Ref<engine::Component>> || std::is_same_v<V, rt::Ref<engine::Transform>> ||
                     std::is_same_v<V, rt::Ref<engine::Behaviour>> || std::is_same_v<V, rt::Ref<engine::TextAsset>>)
    return SettingType::Refused;
  else
    return SettingType::Other;
}

template <class V>
rt::Ref<rt::Object> BoxSetting(const V& v) {
  if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, rt::String>)
    return rt::BoxValue(v);
  else if constexpr (requires { v.Shared(); })
    return rt::Ref<rt::Object>(v);
  else
    return rt::New<ValueBox<V>>(v);
}

template <class V>
V UnboxSetting(const rt::Ref<rt::Object>& o) {
  if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, rt::String>)
    return rt::Unbox<V>(o);
  else if constexpr (requires(V r) { r.Shared(); })
    return o.template Cast<typename V::element_type>();
  else {
    if (!o) rt::ThrowNullReference();
    auto* b = dynamic_cast<const ValueBox<V>*>(o.Get());
    if (!b) rt::ThrowInvalidCast(o->GetClassName().ToUtf8().c_str(), "setting value");
    return b->value;
  }
}

struct SettingField {
  rt::String name;
  SettingType type = SettingType::Other;
  bool isPublic = false;
  bool isProperty = false;
  std::optional<bool> applyPhase;                            // fields marked for Apply, with their phase
  std::function<rt::Ref<rt::Object>(rt::Object& self)> get;  // fields
  std::function<void(rt::Object& self, const rt::Ref<rt::Object>&)> set;
};

class SettingsFields {
 public:
  static SettingsFields& Instance();

  void Add(const rt::String& owner, SettingField f);
  // A class whose public properties its derived classes inherit.
  void SetBase(const rt::String& owner, const rt::String& base);
  // In declared order; fields and properties together.
  const std::vector<SettingField>& Of(const rt::String& owner) const;
  const SettingField* FindPrivateField(const rt::String& owner, const rt::String& name) const;
  // Along the base classes too.
  const SettingField* FindPublicProperty(const rt::String& owner, const rt::String& name) const;
  void ClearForTests();

  // One line per entry.
  template <class C, class V>
  static void Field(const rt::String& owner, const rt::String& name, V C::*member, bool isPublic,
                    std::optional<bool> applyPhase = std::nullopt) {
    SettingField f;
    f.name = name;
    f.type = SettingTypeOf<V>();
    f.isPublic = isPublic;
    f.applyPhase = applyPhase;
    f.get = [member](rt::Object& self) { return BoxSetting(static_cast<C&>(self).*member); };
    f.set = [member](rt::Object& self, const rt::Ref<rt::Object>& v) {
      static_cast<C&>(self).*member = UnboxSetting<V>(v);
    };
    Instance().Add(owner, std::move(f));
  }
  template <class C, class V>
  static void Property(const rt::String& owner, const rt::String& name, void (C::*setter)(V)) {
    using Plain = std::remove_cvref_t<V>;
    SettingField f;
    f.name = name;
    f.type = SettingTypeOf<Plain>();
    f.isPublic = true;
    f.isProperty = true;
    f.set = [setter](rt::Object& self, const rt::Ref<rt::Object>& v) {
      (static_cast<C&>(self).*setter)(UnboxSetting<Plain>(v));
    };
    Instance().Add(owner, std::move(f));
  }

 private:
  struct Entry {
    rt::String owner, base;
    std::vector<SettingField> fields;
  };
  Entry* Find(const rt::String& owner);
  const Entry* Find(const rt::String& owner) const;
  std::vector<Entry> classes_;
};

}  // namespace vmf
