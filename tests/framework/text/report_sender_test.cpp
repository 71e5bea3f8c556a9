/*
 * Checks the bytes of a usage report and the rule for when one is sent. The records are compared
 * as hexadecimal text, and sent reports are read back from the native side of the platform bridge.
 * The locale preference decides the country, and the test sender can force a report regardless of
 * it, so the cases vary these two inputs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/player_prefs.h"
#include "framework/base/locale_id.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/packer.h"
#include "framework/text/report_sender.h"

namespace vmf {
namespace {

class TwoArrays : public ReportSender {
 public:
  rt::Array<rt::Array<int64_t>> GetReportArrays() override {
    // The second array is empty, so the record also has to show a length of zero with no elements
    // after it.
    return rt::Array<rt::Array<int64_t>>({rt::Array<int64_t>({1, -2}), rt::Array<int64_t>(0)});
  }
  bool IsForced() override { return forced; }
  bool forced = true;
};

std::string Hex(const rt::ByteArray& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < b.Length(); ++i) {
    // The unsigned value keeps both digit indexes within 0 to 15, also for a byte such as -1,
    // which becomes "ff".
    const auto v = static_cast<uint8_t>(b[i]);
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

class ReportSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::Facts().dataPath;
    engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR) + "/data";  // the packer's key table
    // de-DE lies outside the report country, so by default a report goes out only if it is forced.
    engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "de-DE");
    LocaleId::ForgetDefaultForTests();
    PlatformBridge::ResetNativeForTests();
  }
  void TearDown() override {
    engine::Application::Facts().dataPath = savedPath_;
    engine::PlayerPrefs::DeleteKey(LocaleId::kDefaultLocaleKey);
    LocaleId::ForgetDefaultForTests();
    PlatformBridge::ResetNativeForTests();
  }
  rt::String savedPath_;
};

// Numbers are written high byte first: four bytes of version, then eight bytes of value, so 258
// ends in 0102. Kind 1 adds the number of arrays and, for each, its length and its eight-byte
// elements.
TEST_F(ReportSenderTest, RecordBytesOfBothKinds) {
  ReportSender plain;
  TwoArrays arrays;
  const std::string version = "00000019";  // the version code, 25
  EXPECT_EQ(Hex(plain.ToBytes(0, -1)), version + "ffffffffffffffff");
  EXPECT_EQ(Hex(plain.ToBytes(1, 7)), version + "0000000000000007" + "00000000");
  EXPECT_EQ(Hex(arrays.ToBytes(1, 258)), version + "0000000000000102" + "00000002" + "00000002" +
                                             "0000000000000001" + "fffffffffffffffe" + "00000000");
  // Kind 0 leaves the arrays out even if the sender has some: 4 + 8 = 12 bytes.
  EXPECT_EQ(arrays.ToBytes(0, 0).Length(), 12);
}

// Three sends must leave two reports: the first is neither forced nor in the country, the second
// is forced, and the third is sent under ja-JP.
TEST_F(ReportSenderTest, SendsOnlyWhenForcedOrInTheCountry) {
  TwoArrays sender;
  sender.forced = false;
  sender.Send(0, 5);  // not the report country
  sender.forced = true;
  sender.Send(1, 5);
  engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "ja-JP");
  LocaleId::ForgetDefaultForTests();
  ReportSender local;
  local.Send(0, 6);
  const auto reports = PlatformBridge::Native().reports;
  ASSERT_EQ(reports.size(), 2u);
  // The payload is the packed form of the record, followed by the kind and the value. The
  // comparison relies on Pack giving equal bytes for equal input.
  EXPECT_EQ(std::get<0>(reports[0]), Packer::Pack(sender.ToBytes(1, 5)));
  EXPECT_EQ(std::get<1>(reports[0]), 1);
  EXPECT_EQ(std::get<2>(reports[1]), 6);
}

}  // namespace
}  // namespace vmf
