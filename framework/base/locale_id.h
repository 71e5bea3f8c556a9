// A language and country pair, with the predefined locales and the default locale of the run.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class LocaleId : public rt::Object {
  RT_CLASS("vmf.LocaleId")

 public:
  // Indexes of the predefined locales.
  enum : int32_t {
    kCanada,
    kCanadaFrench,
    kChina,
    kChinese,
    kEnglish,
    kFrance,
    kFrench,
    kGerman,
    kGermany,
    kItalian,
    kItaly,
    kJapan,
    kJapanese,
    kKorea,
    kKorean,
    kPrc,
    kRoot,
    kSimplifiedChinese,
    kTaiwan,
    kTraditionalChinese,
    kUk,
    kUs,
    kPredefinedCount
  };
  // Preference key of a stored default locale ("language-country").
  static constexpr const char* kDefaultLocaleKey = "vmf.locale.default";

  explicit LocaleId(const rt::String& language);
  LocaleId(const rt::String& language, const rt::String& country);

  const rt::String& Language() const { return language_; }
  const rt::String& Country() const { return country_; }
  rt::String ToString() const override;
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  static bool OpEqual(const rt::Ref<LocaleId>& a, const rt::Ref<LocaleId>& b);
  static bool OpNotEqual(const rt::Ref<LocaleId>& a, const rt::Ref<LocaleId>& b) { return !OpEqual(a, b); }

  // Each predefined locale is its own object, also where the texts of two are equal.
  static const rt::Ref<LocaleId>& Predefined(int32_t index);
  // Fixed on first use: the stored text when there is one, else the device's locale.
  static rt::Ref<LocaleId> Default();
  static void ForgetDefaultForTests();

 private:
  rt::String language_ = rt::String::Empty();
  rt::String country_ = rt::String::Empty();
};

}  // namespace vmf
