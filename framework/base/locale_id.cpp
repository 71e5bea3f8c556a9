#include "framework/base/locale_id.h"

#include <mutex>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/base/device_locale.h"

namespace vmf {

namespace {

std::mutex g_defaultMu;
rt::Ref<LocaleId> g_default;

}  // namespace

LocaleId::LocaleId(const rt::String& language) : language_(language) {}

LocaleId::LocaleId(const rt::String& language, const rt::String& country) : language_(language), country_(country) {}

rt::String LocaleId::ToString() const {
  if (rt::String::IsNullOrEmpty(country_)) return language_;
  return language_ + "-" + country_;
}

bool LocaleId::Equals(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const LocaleId*>(other.Get());
  return o && o->language_ == language_ && o->country_ == country_;
}

bool LocaleId::OpEqual(const rt::Ref<LocaleId>& a, const rt::Ref<LocaleId>& b) {
  if (!a || !b) return !a && !b;
  return a->Equals(b);
}

const rt::Ref<LocaleId>& LocaleId::Predefined(int32_t index) {
  static const std::vector<rt::Ref<LocaleId>> all = [] {
    const char* const texts[kPredefinedCount][2] = {
        {"en", "CA"}, {"fr", "CA"}, {"zh", "CN"}, {"zh", ""},   {"en", ""},   {"fr", "FR"}, {"fr", ""}, {"de", ""},
        {"de", "DE"}, {"it", ""},   {"it", "IT"}, {"ja", "JP"}, {"ja", ""},   {"ko", "KR"}, {"ko", ""}, {"zh", "CN"},
        {"", ""},     {"zh", "CN"}, {"zh", "TW"}, {"zh", "TW"}, {"en", "GB"}, {"en", "US"}};
    std::vector<rt::Ref<LocaleId>> v;
    for (auto& t : texts) v.push_back(rt::New<LocaleId>(t[0], t[1]));
    return v;
  }();
  if (index < 0 || index >= kPredefinedCount) rt::ThrowIndexOutOfRange();
  return all[static_cast<size_t>(index)];
}

rt::Ref<LocaleId> LocaleId::Default() {
  {
    std::lock_guard<std::mutex> lock(g_defaultMu);
    if (g_default) return g_default;
  }
  rt::String language;
  rt::String country = rt::String::Empty();
  const rt::String stored = engine::PlayerPrefs::GetString(kDefaultLocaleKey, rt::String::Empty());
  if (!rt::String::IsNullOrEmpty(stored)) {
    // A text without "-" is a language alone.
    auto parts = stored.Split(u'-');
    language = parts[0];
    if (parts.Length() > 1) country = parts[1];
  } else {
    auto pair = DeviceLocale::LanguageAndCountry();
    language = pair[0];
    country = pair[1];
  }
  auto made = rt::New<LocaleId>(language, country);
  std::lock_guard<std::mutex> lock(g_defaultMu);
  if (!g_default) g_default = made;  // a racing first call keeps the one stored first
  return g_default;
}

void LocaleId::ForgetDefaultForTests() {
  std::lock_guard<std::mutex> lock(g_defaultMu);
  g_default = nullptr;
}

}  // namespace vmf
