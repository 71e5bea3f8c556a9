/*
 * Sends one numeric report, provided the user's country or a subclass's override allows it. Send
 * asks ShouldSend first, then has ToBytes serialise the report, packs the result and hands it to
 * the platform bridge.
 */
#include "framework/text/report_sender.h"

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/big_endian_writer.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/locale_id.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/packer.h"
#include "runtime/exceptions.h"

namespace vmf {

// The country is read once here, so a later locale change does not affect this sender.
ReportSender::ReportSender() : country_(LocaleId::Default()->Country()) {}

// Kind 0 gives 12 bytes; kind 1 with one array of two elements gives 12 + 4 + 4 + 16 = 36.
rt::ByteArray ReportSender::ToBytes(int32_t kind, int32_t value) {
  auto bytes = rt::New<ByteArrayOutput>();
  auto out = rt::New<BigEndianWriter>(bytes);
  out->WriteInt(Config::VersionCode);
  out->WriteLong(value);
  if (kind == 1) {
    const rt::Array<rt::Array<int64_t>> arrays = GetReportArrays();
    const int32_t count = arrays.IsNull() ? 0 : arrays.Length();
    out->WriteInt(count);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t n = arrays[i].IsNull() ? 0 : arrays[i].Length();
      out->WriteInt(n);
      for (int32_t k = 0; k < n; ++k) out->WriteLong(arrays[i][k]);
    }
  }
  out->Flush();
  return bytes->ToArray();
}

bool ReportSender::ShouldSend() { return IsForced() || country_ == kReportCountry; }

void ReportSender::Send(int32_t kind, int32_t value) {
  if (!ShouldSend()) return;
  // A runtime exception from here on is logged and not passed to the caller.
  try {
    if (auto service = OnlineServiceBase::Instance()) service->OnBackgroundBegin();
    PlatformBridge::PostSlot32(Packer::Pack(ToBytes(kind, value)), kind, value);
  } catch (const rt::Exception& e) {
    Log::Print(kSendFailed);
    if (Config::LogEnabled) Log::Print(rt::String(e.what()));
  }
}

}  // namespace vmf
