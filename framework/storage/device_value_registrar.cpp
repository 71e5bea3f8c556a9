#include "framework/storage/device_value_registrar.h"

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/locale_id.h"
#include "framework/base/percent_encoding.h"
#include "framework/net/http_request_pool.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

rt::String NativeText() {
  auto core = AppCore::get_Instance();
  return core ? core->get_NativeText() : rt::String::Empty();
}
rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String::Empty();
}

}  // namespace

DeviceValueRegistrar& DeviceValueRegistrar::Get() {
  static DeviceValueRegistrar instance;
  return instance;
}

void DeviceValueRegistrar::Start() {
  worker_ = rt::New<WorkerThread>([this] { Run(); });
  worker_->Start();
}

rt::String DeviceValueRegistrar::BuildQuery(const rt::String (&values)[6]) {
  rt::String query = rt::String::Empty();
  for (int i = 0; i < 6; ++i) query += rt::String(kParameters[i]) + PercentEncoding::Encode(values[i]);
  return query;
}

void DeviceValueRegistrar::Run() {
  const rt::String value = PlatformBridge::QueryTextSlot33();
  if (rt::String::IsNullOrEmpty(value)) return;
  try {
    auto locale = LocaleId::Default();
    rt::String country = locale->Country();
    rt::String language = locale->Language();
    if (rt::String::IsNullOrEmpty(country)) country = Language::GetCode();
    if (rt::String::IsNullOrEmpty(language)) language = Language::GetCode();
    const rt::String values[6] = {
        value, NativeText(), country, BundleId(), rt::String::FromUtf8(std::to_string(Config::VersionCode)), language};
    const std::string query = BuildQuery(values).ToUtf8();
    const rt::ByteArray body = rt::ByteArray::FromVector(std::vector<uint8_t>(query.begin(), query.end()));
    HttpRequestPool::Options options;
    options.noTrailer = true;
    HttpRequestPool::RequestFirst(Config::ReportUrl + kPath, body, false, options);
    engine::PlayerPrefs::SetString(kValueKey, value);
    engine::PlayerPrefs::Save();
  } catch (...) {
    Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
  }
}

}  // namespace vmf
