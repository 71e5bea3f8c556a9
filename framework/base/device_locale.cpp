/*
 * Each question to the device is wrapped in a function object, run on the main thread through
 * app_link, and answered with a boxed value that the public method unboxes. The type unboxed must
 * match the type boxed in the query body. Every query first sets a shared ready flag, which Ready
 * reports.
 */
#include "framework/base/device_locale.h"

#include <atomic>
#include <mutex>

#include "framework/base/app_link.h"
#include "framework/base/locale_id.h"
#include "native/native_entries.h"

namespace vmf {

namespace {

// Atomic, so Ready and MarkReady can be called from threads other than the one running the
// queries.
std::atomic<bool> g_ready{false};

void MarkReadyIfNeeded() {
  if (!g_ready.load()) DeviceLocale::MarkReady();
}

rt::Ref<rt::Object> AskOnMainThread(const app_link::MainThreadBody& body) {
  return app_link::InvokeOnMainThread(body);
}

// The two fixed queries keep one function object each; the offset query carries its id.
const app_link::MainThreadBody& LanguageQuery() {
  static const app_link::MainThreadBody query([]() -> rt::Ref<rt::Object> {
    MarkReadyIfNeeded();
    // Japan's pair is the starting value and stays the answer when off the device.
    auto japan = LocaleId::Predefined(LocaleId::kJapan);
    rt::String language = japan->Language();
    rt::String country = japan->Country();
    if (!app_link::OffDevice()) {
      language = native::TakeText(native::Entries().GetPreferredLanguage());
      country = native::TakeText(native::Entries().GetCountryCode());
    }
    if (language.IsNull()) rt::ThrowNullReference();
    // The marker is searched for inside the identifier, since it can stand between other parts:
    // "zh-Hant-TW" contains "Hant" and takes Taiwan's pair. The country the device reported is
    // then replaced too.
    if (language.Contains(DeviceLocale::kSimplifiedMarker)) {
      auto china = LocaleId::Predefined(LocaleId::kChina);
      language = china->Language();
      country = china->Country();
    } else if (language.Contains(DeviceLocale::kTraditionalMarker)) {
      auto taiwan = LocaleId::Predefined(LocaleId::kTaiwan);
      language = taiwan->Language();
      country = taiwan->Country();
    }
    auto pair = rt::Array<rt::String>::New(2);
    pair[0] = language;
    pair[1] = country;
    return rt::BoxValue(pair);
  });
  return query;
}

const app_link::MainThreadBody& ZoneIdQuery() {
  static const app_link::MainThreadBody query([]() -> rt::Ref<rt::Object> {
    MarkReadyIfNeeded();
    if (app_link::OffDevice()) return rt::BoxValue(rt::String(DeviceLocale::kOffDeviceZoneId));
    return rt::BoxValue(native::TakeText(native::Entries().GetTimeZoneName()));
  });
  return query;
}

}  // namespace

rt::Array<rt::String> DeviceLocale::LanguageAndCountry() {
  return rt::Unbox<rt::Array<rt::String>>(AskOnMainThread(LanguageQuery()));
}

rt::String DeviceLocale::ZoneId() { return rt::Unbox<rt::String>(AskOnMainThread(ZoneIdQuery())); }

int32_t DeviceLocale::ZoneOffsetMs(const rt::String& id) {
  // The id is captured by value, so the query holds its own string handle.
  app_link::MainThreadBody query([id]() -> rt::Ref<rt::Object> {
    MarkReadyIfNeeded();
    if (app_link::OffDevice()) return rt::BoxValue(id == kOffDeviceZoneId ? kOffDeviceZoneOffsetMs : int32_t{0});
    // The temporary UTF-8 text lives until the end of this full expression, so the pointer is
    // valid only during the native call. A null id is passed on as a null pointer.
    return rt::BoxValue(native::Entries().GetTimeZoneOffsetMs(id.IsNull() ? nullptr : id.ToUtf8().c_str()));
  });
  return rt::Unbox<int32_t>(AskOnMainThread(query));
}

void DeviceLocale::MarkReady() { g_ready.store(true); }

bool DeviceLocale::Ready() { return g_ready.load(); }

}  // namespace vmf
