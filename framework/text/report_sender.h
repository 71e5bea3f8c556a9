// Packs a numeric report and posts it through the platform bridge. Nothing in this program
// creates one; a subclass supplies the arrays and may force sending.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ReportSender : public rt::Object {
  RT_CLASS("vmf.ReportSender")

 public:
  static constexpr const char* kReportCountry = "JP";
  static constexpr const char* kSendFailed = "Report not sent";

  ReportSender();
  // Big-endian: version code, the value as int64, and for kind 1 the arrays (count, then each
  // array's count and its elements as int64).
  rt::ByteArray ToBytes(int32_t kind, int32_t value);
  bool ShouldSend();
  void Send(int32_t kind, int32_t value);
  virtual rt::Array<rt::Array<int64_t>> GetReportArrays() { return rt::Array<rt::Array<int64_t>>(0); }
  virtual bool IsForced() { return false; }

  static rt::Ref<ReportSender> get_Instance() { return Instance; }
  static inline rt::Ref<ReportSender> Instance;

 protected:
  rt::String country_;
};

}  // namespace vmf
