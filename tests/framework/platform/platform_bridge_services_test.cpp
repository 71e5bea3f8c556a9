/*
 * Exercises the platform facade and the ad, achievement and leaderboard services against a
 * counting native plugin and a recording social platform, so that a test can check both what a
 * call answers and what it passed on. One fixture puts the shared static state into device mode on
 * platform code 3, and its tear-down empties the service tables again. Since the facade,
 * configuration, logs and tables are all static, the statements within a test build on one another
 * and cannot be reordered freely. The language panel is covered twice, first as a plain mapping
 * from native codes to answers and then through its three routes.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/core/social_platform.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/ad_bridge.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "framework/platform/social_services.h"
#include "framework/storage/file_storage.h"
#include "native/desktop/language_panel.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/framework/platform/counting_native.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

using testing::CountingNative;

// Takes ints so that a test can write 255 or 0x7f in a braced list without a cast; each value is
// cut down to its low eight bits.
rt::ByteArray Bytes(std::initializer_list<int> v) {
  rt::ByteArray b(static_cast<int32_t>(v.size()));
  int32_t i = 0;
  for (int x : v) b[i++] = static_cast<uint8_t>(x);
  return b;
}

// Copies the bytes into a standard vector, which the test library can compare by content and print
// element by element on a mismatch.
std::vector<uint8_t> Vec(const rt::ByteArray& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Length()); }

class PlatformServicesTest : public testing::AppCoreTest {
 protected:
  // The static state is cleared and the data path pointed at the temporary folder before the core
  // is made and storage initialised, so that files land in that folder. The counters are reset
  // after Initialize, so calls made while starting up do not enter the counts that tests compare
  // with exact numbers.
  void SetUp() override {
    AppCoreTest::SetUp();
    PlatformBridge::ResetForTests();
    engine::SocialPlatform::ResetForTests();
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(folder.path().string());
    core = MakeCore();
    Config::OffDevice = false;
    Config::PlatformCode = 3;
    Config::LogEnabled = true;
    PlatformBridge::Initialize(0, true, "");
    CountingNative::Reset();
    FileStorage::InitStatics();
  }
  // Undoes what a test may leave in static state, even one that stopped early at an ASSERT. The
  // arrays handed to Init have length zero but are not null: a null array would leave the old
  // table standing. Receivers are flushed before the facade is reset, and the core is let go
  // before the base fixture tears down.
  void TearDown() override {
    AdBridge::SetDisabled(false);
    AchievementService::Init(rt::Array<rt::String>(0));
    LeaderboardService::Init(rt::Array<rt::String>(0));
    PlatformBridge::FlushReceivers();
    PlatformBridge::ResetForTests();
    core = nullptr;
    AppCoreTest::TearDown();
  }
  // Counts the log lines that contain the text, not its occurrences: each comparison adds 0 or 1,
  // so a line holding the text twice still counts once.
  size_t LinesWith(const std::string& part) {
    size_t n = 0;
    for (const auto& l : CountingNative::Lines()) n += l.find(part) != std::string::npos;
    return n;
  }

  vmf_test::TempFolder folder;
  CountingNative native;
  rt::Ref<AppCore> core;
};

TEST_F(PlatformServicesTest, ReceiversTakeTheFirstMatchAndFlushToStorageKindFour) {
  // The same name is registered twice on purpose. Duplicates are not merged: each registration
  // asks the plugin once and waits as an entry of its own, which gives 3 requests and 3 pending
  // receivers.
  PlatformBridge::RegisterReceiver("save");
  PlatformBridge::RegisterReceiver("save");
  PlatformBridge::RegisterReceiver("opt");
  EXPECT_EQ(CountingNative::C().requestReceiver, 3);
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 3);
  uint8_t saveBytes[] = {1, 2, 3};
  // The callback takes the address of a pointer to the data, so the array needs a pointer variable
  // of its own to pass on.
  uint8_t* address = saveBytes;
  const std::string save = std::string(PlatformBridge::kReceiverPrefix) + "save";
  PlatformBridge::OnNativeDataCallback(save.c_str(), &address, 3);
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 2);  // only the first "save"
  PlatformBridge::OnNativeDataCallback("unknown", &address, 3);
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 2);
  const std::string opt = std::string(PlatformBridge::kReceiverPrefix) + "opt";
  // A length of zero ends the wait although the pointer is valid. The receiver counts as answered,
  // taking the pending count from 2 to 1, but the flush later writes no file for it.
  PlatformBridge::OnNativeDataCallback(opt.c_str(), &address, 0);  // done, no data
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 1);

  // File notices are switched on before the flush; otherwise the zero expected after it would
  // prove nothing. The direct NotifyFileWritten call at the end shows that notices do go out with
  // the same setting.
  Config::NotifyFileWrites = true;
  // One receiver, the second "save", is still waiting here. The flush drops it, so the count falls
  // from 1 to 0, and stores the three bytes that the first one received.
  PlatformBridge::FlushReceivers();
  EXPECT_EQ(CountingNative::C().fileNote, 0);  // files of the flush are not noted back
  EXPECT_EQ(PlatformBridge::CountPendingReceivers(), 0);
  const rt::ByteArray written = FileStorage::ReadFile(4, true, "save");
  ASSERT_FALSE(written.IsNull());
  EXPECT_EQ(written.Length(), 3);
  EXPECT_FALSE(FileStorage::FileExists(4, "opt"));
  PlatformBridge::NotifyFileWritten("other", Bytes({9}));
  EXPECT_EQ(CountingNative::C().fileNote, 1);
}

TEST_F(PlatformServicesTest, TheNativeFlagAnswersFalseWithTwoLogLines) {
  EXPECT_FALSE(PlatformBridge::QueryNativeFlag());
  EXPECT_EQ(CountingNative::C().stubFlag, 1);
  EXPECT_EQ(LinesWith(platform_texts::kNativeFlagAsking), 1u);
  // The answer is logged with a capital letter, "False", so a change to the C++ spelling of a bool
  // would break this match.
  EXPECT_EQ(LinesWith(std::string(platform_texts::kNativeFlagAnswer) + "False"), 1u);
}

TEST_F(PlatformServicesTest, KeyedRecordsEncodeAndDecode) {
  // An entry is a four-byte big-endian key length, the key, a tag byte and the value. Here that is
  // 0,0,0,1 for the length, 0x61 for "a", tag 0 for an int and 0,0,0,5 for the value, ten bytes in
  // all.
  const rt::ByteArray a5 = PlatformBridge::EncodeKeyedRecord({{"a", KeyedValue::Int(5)}});
  EXPECT_EQ(Vec(a5), (std::vector<uint8_t>{0, 0, 0, 1, 0x61, 0, 0, 0, 0, 5}));
  // A default-made value is written as tag 3 with no bytes after it, so the entry ends at its tag.
  EXPECT_EQ(Vec(PlatformBridge::EncodeKeyedRecord({{"b", KeyedValue{}}})), (std::vector<uint8_t>{0, 0, 0, 1, 0x62, 3}));
  EXPECT_THROW(PlatformBridge::EncodeKeyedRecord({{"c", KeyedValue{KeyedValue::Kind::Other}}}),
               rt::InvalidCastException);

  // A list puts a four-byte size in front of each record. The size counts the record alone and not
  // itself, hence 10 for the ten bytes that encode "a" = 5.
  auto list = PlatformBridge::DecodeRecordList(Bytes({0, 0, 0, 10, 0, 0, 0, 1, 0x61, 0, 0, 0, 0, 5}));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (KeyedRecord{{"a", KeyedValue::Int(5)}}));

  // Two records; a later key wins; text and bytes; an unknown tag is skipped after its tag byte.
  const KeyedRecord second{{"t", KeyedValue::Text("hi")}, {"d", KeyedValue::Bytes(Bytes({7, 8}))}};
  rt::ByteArray body = PlatformBridge::EncodeKeyedRecord(second);
  // The first record is 20 bytes long and holds two ten-byte entries for the same key, "a" = 5 and
  // then "a" = 6. Decoding must leave a single "a" with the value 6.
  std::vector<uint8_t> all{0, 0, 0, 20, 0, 0, 0, 1, 0x61, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0x61, 0, 0, 0, 0, 6};
  // The 6 added to the size covers the entry appended below: four bytes of key length, one of key
  // and one of tag. The size is written into the lowest byte only, so body plus 6 has to stay
  // under 256.
  all.insert(all.end(), {0, 0, 0, static_cast<uint8_t>(body.Length() + 6)});
  all.insert(all.end(), body.Data(), body.Data() + body.Length());
  all.insert(all.end(), {0, 0, 0, 1, 0x78, 9});  // key "x", tag 9, nothing more
  list = PlatformBridge::DecodeRecordList(rt::ByteArray::FromRange(all.data(), all.data() + all.size()));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (KeyedRecord{{"a", KeyedValue::Int(6)}}));
  EXPECT_EQ(list[1], second);

  // The size promises ten bytes, but six follow it.
  EXPECT_THROW(PlatformBridge::DecodeRecordList(Bytes({0, 0, 0, 10, 0, 0, 0, 1, 0x61, 0})), rt::Exception);
  // Here the size of 6 is true, but the record ends right after the int tag, so the four bytes of
  // the value cannot be read. Both kinds of cut-off data throw instead of giving a partial list.
  EXPECT_THROW(PlatformBridge::DecodeRecordList(Bytes({0, 0, 0, 6, 0, 0, 0, 1, 0x61, 0})), rt::Exception);

  // The platform keeps no records here, and no account value.
  bool none = false;
  // The flag is an out parameter. It starts as false, so the true checked next can only come from
  // the call.
  EXPECT_TRUE(PlatformBridge::DecodeKeyedRecords(none).empty());
  EXPECT_TRUE(none);
  EXPECT_FALSE(PlatformBridge::IsAccountAvailable());
  EXPECT_FALSE(PlatformBridge::QueryBytesSlot68("a=b"));
  EXPECT_TRUE(PlatformBridge::GetAccountValue().IsNull());
  EXPECT_FALSE(PlatformBridge::FetchAccountEntry());
}

TEST_F(PlatformServicesTest, PendingTextsAndPanels) {
  EXPECT_EQ(PlatformBridge::TakePendingTextB().Length(), 0);
  EXPECT_EQ(CountingNative::C().clearPending, 0);  // nothing pending: left in place
  // The space after the escape matters: in "\x1eb" the letter b would be read as a further hex
  // digit. The text is split at the 0x1e character, and the second part comes back as "b" without
  // the space before it.
  CountingNative::A().pendingText = std::string("a \x1e b");
  CountingNative::A().hasPending = true;
  auto parts = PlatformBridge::TakePendingTextB();
  ASSERT_EQ(parts.Length(), 2);
  EXPECT_EQ(parts[1], rt::String("b"));
  // Taking a text clears it on the native side exactly once, while the earlier call that found
  // nothing made no clearing call.
  EXPECT_EQ(CountingNative::C().clearPending, 1);
  // With both flags false the call stops in the facade and the native counter stays at 0; one true
  // flag is enough to reach the plugin.
  PlatformBridge::ShowPanelPair(false, false);
  EXPECT_EQ(CountingNative::C().identityPair, 0);
  PlatformBridge::ShowPanelPair(false, true);
  EXPECT_EQ(CountingNative::C().identityPair, 1);
}

TEST_F(PlatformServicesTest, PixelBlobsStoreTheirFirstRowAtTheBottom) {
  // The blob starts with width 2 and height 1 as big-endian ints, followed by four bytes per pixel
  // in the order alpha, red, green, blue. So 255,255,0,0 reads as 0xFFFF0000 and 128,0,255,0 as
  // 0x8000FF00.
  auto wide = PlatformBridge::DecodePixelBlob(
      Bytes({0, 0, 0, 2, 0, 0, 0, 1, 255, 255, 0, 0, 128, 0, 255, 0}));
  ASSERT_TRUE(wide);
  EXPECT_EQ(static_cast<uint32_t>(wide->GetPixelArgb(0, 0)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(wide->GetPixelArgb(1, 0)), 0x8000FF00u);
  // One pixel wide and two high, to tell the two row orders apart. GetPixelArgb counts rows from
  // the top, so (0, 0) is the first pixel of the blob, while the raw pixels start at the bottom,
  // so the same pixel is raw[1] with red 1/255.
  auto tall = PlatformBridge::DecodePixelBlob(Bytes({0, 0, 0, 1, 0, 0, 0, 2, 255, 1, 2, 3, 255, 4, 5, 6}));
  ASSERT_TRUE(tall);
  EXPECT_EQ(static_cast<uint32_t>(tall->GetPixelArgb(0, 0)), 0xFF010203u);  // the top row as read
  auto raw = tall->GetPixelsRaw(0, 0, 1, 2);
  EXPECT_NEAR(raw[1].r, 1 / 255.0f, 1e-6);  // kept as the last row
  // A null blob and an empty one both give no image, whereas a blob that has begun but is too
  // short throws.
  EXPECT_FALSE(PlatformBridge::DecodePixelBlob(rt::ByteArray()));
  EXPECT_FALSE(PlatformBridge::DecodePixelBlob(rt::ByteArray(0)));
  // A header announcing far more than the blob holds fails before allocating.
  EXPECT_THROW(PlatformBridge::DecodePixelBlob(Bytes({0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 1, 2, 3, 4})),
               rt::EndOfStreamException);
  // The header announces 1 by 2 pixels, which need eight bytes, and four are there. The three-byte
  // blob after it ends before even the width can be read.
  EXPECT_THROW(PlatformBridge::DecodePixelBlob(Bytes({0, 0, 0, 1, 0, 0, 0, 2, 255, 1, 2, 3})),
               rt::EndOfStreamException);
  EXPECT_THROW(PlatformBridge::DecodePixelBlob(Bytes({0, 0, 0})), rt::EndOfStreamException);
}

TEST_F(PlatformServicesTest, GatesSplashAndFixedAnswers) {
  for (const char* name : {"", "a", "a.b.c"}) {
    EXPECT_TRUE(PlatformBridge::IsGateOpen(name));
    EXPECT_FALSE(PlatformBridge::ShouldExplainGate(name));
    PlatformBridge::RequestGate(name);
  }
  EXPECT_TRUE(PlatformBridge::IsGateOpen(rt::String()));

  // Value 0 leaves the choice to the screen's shape. The comparison is strict, so a square screen
  // counts as portrait.
  CountingNative::A().splash = 0;
  PlatformBridge::ShowSplash();
  EXPECT_EQ(engine::Screen::Orientation(), engine::Screen::Width() > engine::Screen::Height()
                                               ? engine::ScreenOrientation::LandscapeLeft
                                               : engine::ScreenOrientation::Portrait);  // automatic
  // Value 4 forces LandscapeRight, an orientation that the automatic choice above does not yield,
  // so the result cannot be left over from the call before.
  CountingNative::A().splash = 4;
  PlatformBridge::ShowSplash();
  EXPECT_EQ(engine::Screen::Orientation(), engine::ScreenOrientation::LandscapeRight);
  EXPECT_TRUE(PlatformBridge::IsSplashClosed());

  // From here on the fixed answers are pinned down. Null and empty texts are told apart on
  // purpose, since a caller that tests with IsNull would behave differently if one became the
  // other.
  EXPECT_EQ(PlatformBridge::GetZero(), 0);
  EXPECT_EQ(PlatformBridge::GetZeroB(), 0);
  EXPECT_EQ(PlatformBridge::GetOne(), 1);
  EXPECT_EQ(PlatformBridge::QueryLongSlot51(), 0);
  EXPECT_EQ(PlatformBridge::GetRequestText(), rt::String::Empty());
  EXPECT_EQ(PlatformBridge::QueryIntSlot2(), 0);
  EXPECT_EQ(PlatformBridge::QueryIntSlot3(), 0);
  EXPECT_FALSE(PlatformBridge::QueryFlagSlot17());
  EXPECT_FALSE(PlatformBridge::IsModeOne());
  EXPECT_TRUE(PlatformBridge::QueryStringsSlot31().IsNull());
  EXPECT_TRUE(PlatformBridge::QueryStringsSlot31("x", 5000).IsNull());
  EXPECT_TRUE(PlatformBridge::QueryTextA("x").IsNull());
  EXPECT_EQ(PlatformBridge::QueryIntSlot53(), 0);
  EXPECT_EQ(PlatformBridge::QueryTextSlot54(), rt::String::Empty());
  EXPECT_EQ(PlatformBridge::QueryTextSlot56(), rt::String::Empty());
  EXPECT_FALSE(PlatformBridge::QueryFlagSlot35() || PlatformBridge::QueryFlagSlot49() ||
               PlatformBridge::QueryFlagSlot55() || PlatformBridge::QueryFlagSlot58());
  EXPECT_TRUE(PlatformBridge::QueryTextSlot59().IsNull());
  EXPECT_FALSE(PlatformBridge::IsStubIntB());
  EXPECT_FALSE(PlatformBridge::IsStubIntC());
  EXPECT_EQ(PlatformBridge::StubIdentityE(-7), -7);
  EXPECT_EQ(PlatformBridge::GetEditorText(), rt::String(platform_texts::kDeviceText));
  EXPECT_EQ(PlatformBridge::GetTextPairFixed().Length(), 2);
  EXPECT_EQ(PlatformBridge::GetFirstFixedText(), rt::String(platform_texts::kFixedTexts[0]));
  PlatformBridge::PostSlot1();
  PlatformBridge::PostSlot41(0, 0);
  PlatformBridge::PostSlot70("label", "text");
  // Switched last, because the checks above hold for device mode. Two of the answers seen there
  // change: IsStubIntB turns true and the editor text is a different one.
  Config::OffDevice = true;
  EXPECT_TRUE(PlatformBridge::IsStubIntB());
  EXPECT_EQ(PlatformBridge::GetEditorText(), rt::String(platform_texts::kEditorText));
}

TEST_F(PlatformServicesTest, AdsLogOneLinePerCallAndNoneWhileDisabled) {
  // While disabled, both create calls answer false and the log stays completely empty, so the call
  // is stopped before any native entry writes its line.
  AdBridge::SetDisabled(true);
  EXPECT_FALSE(AdBridge::CreateBanner(1, "unit"));
  EXPECT_FALSE(AdBridge::CreateInterstitial("unit"));
  EXPECT_TRUE(CountingNative::Lines().empty());
  AdBridge::SetDisabled(false);
  EXPECT_TRUE(AdBridge::CreateBanner(1, "unit"));
  AdBridge::StartBanner();
  AdBridge::RemoveBanner();
  EXPECT_TRUE(AdBridge::CreateInterstitial("unit"));
  EXPECT_EQ(AdBridge::GetInterstitialState(), -1);
  AdBridge::StartInterstitial();
  // Each operation was called once since ads were enabled, so each must have left exactly one
  // line. The operation's name is part of the searched text, which keeps the six counts apart.
  for (const char* op : {"create_AdView", "start_AdView", "remove_AdView", "create_InterstitialAd",
                         "getState_InterstitialAd", "start_InterstitialAd"})
    EXPECT_EQ(LinesWith(std::string(op) + "<ERROR>\tnot define["), 1u) << op;
  EXPECT_TRUE(AdBridge::QueryFlagA());
  EXPECT_TRUE(AdBridge::QueryFlagB());
  EXPECT_EQ(AdBridge::GetBannerSize(), 0);
  // Off the device no native entry is reached.
  Config::OffDevice = true;
  // The earlier calls have already left error lines in the log, so the position is remembered and
  // only lines added after it are searched.
  const size_t before = CountingNative::Lines().size();
  EXPECT_FALSE(AdBridge::CreateBanner(1, "unit"));
  EXPECT_FALSE(AdBridge::CreateInterstitial("unit"));
  EXPECT_EQ(AdBridge::GetInterstitialState(), -1);
  EXPECT_FALSE(AdBridge::QueryFlagA());
  EXPECT_EQ(AdBridge::GetBannerSize(), 0);
  AdBridge::StartInterstitial();
  size_t adLines = 0;
  const auto lines = CountingNative::Lines();
  for (size_t i = before; i < lines.size(); ++i) adLines += lines[i].find("<ERROR>") != std::string::npos;
  EXPECT_EQ(adLines, 0u);
}

TEST_F(PlatformServicesTest, SocialOperationsClampLogAndAnswerTheInertValues) {
  // Progress is limited to the range 0 to 100 before it is passed on: 150 arrives as 100 and -5 as
  // 0.
  PlatformBridge::ReportProgress("ach", 150);
  PlatformBridge::ReportProgress("ach", -5);
  auto calls = engine::SocialPlatform::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "report-progress ach 100");
  EXPECT_EQ(calls[1], "report-progress ach 0");
  engine::SocialPlatform::SetAnswers(true, {});
  PlatformBridge::ReportProgress("ach", 150);
  // 150 was reported twice with this id, first before the platform was told to answer with
  // success. A count of 1 shows that the line is written for the successful report only.
  EXPECT_EQ(LinesWith(std::string(platform_texts::kProgressReported) + "100"), 1u);
  const size_t before = CountingNative::Lines().size();
  PlatformBridge::LoadAchievements();
  EXPECT_EQ(CountingNative::Lines().size(), before + 1);  // one line for no achievements
  engine::SocialPlatform::SetAnswers(true, {{"a1", 50, false, "today"}, {"a2", 100, true, "today"}});
  PlatformBridge::LoadAchievements();
  // Each loaded achievement gets a line with id, percentage, completion and date text, joined by a
  // comma and a space, with the bool written as "True".
  EXPECT_EQ(LinesWith("a2, 100, True, today"), 1u);
  EXPECT_FALSE(PlatformBridge::IsSocialAuthenticated());
  EXPECT_EQ(PlatformBridge::GetSocialStateStub(), -2);
  EXPECT_EQ(PlatformBridge::GetSocialTextStub(), rt::String::Empty());
  EXPECT_TRUE(PlatformBridge::GetSocialText().IsNull());
  EXPECT_EQ(PlatformBridge::GetSocialValue(), 0);
  PlatformBridge::ShowLeaderboards();
  PlatformBridge::ShowAchievementsUI();
  PlatformBridge::ResetAllAchievements();
  PlatformBridge::ReportScore("board", 12);
  calls = engine::SocialPlatform::Calls();
  // The recorded calls pile up over the whole test, so only the last four are compared.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"show-leaderboards", "show-achievements", "reset-achievements",
                                      "report-score board 12"}));
}

TEST_F(PlatformServicesTest, AchievementTableClampsStampsOnceAndHonoursOnlyOnce) {
  int64_t now = 5000;
  rt::Clock::SetSource([&now] { return now; });
  // A table line is the entry's index, a tab and the platform's id. Callers use the index, and the
  // id is what reaches the platform.
  AchievementService::Init(rt::Array<rt::String>({"0\tfirst", "1\tsecond"}));
  AchievementService::ReportProgress(0, 150, false);
  // The entries are shared with the service, not copied: the later changes to completionTime are
  // read through this same array.
  auto entries = AchievementService::GetEntries();
  EXPECT_EQ(entries[0]->completionTime, 5000);
  // Moving the clock on makes a second stamp visible, as it would read 9000 instead of 5000. The
  // report itself is still sent again, since the last argument is false.
  now = 9000;
  AchievementService::ReportProgress(0, 100, false);
  EXPECT_EQ(entries[0]->completionTime, 5000);  // stamped once
  AchievementService::ReportProgress(0, 100, true);  // only once, done already: nothing
  // The only-once argument does not hold this report back, because entry 1 is not complete yet; -3
  // is sent as 0. Together with the two reports for entry 0 that makes three calls.
  AchievementService::ReportProgress(1, -3, true);
  auto calls = engine::SocialPlatform::Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"report-progress first 100", "report-progress first 100",
                                             "report-progress second 0"}));
  // Unusable indexes give the empty id with a log line and no report.
  for (int32_t index : {-1, 2}) EXPECT_EQ(AchievementService::GetId(index), rt::String::Empty());
  // Resetting puts the completion time back to -1, the mark of an entry without a stamp.
  AchievementService::ResetAll();
  EXPECT_EQ(entries[0]->completionTime, -1);
  AchievementService::Init(rt::Array<rt::String>());  // none: the table stays
  EXPECT_EQ(AchievementService::GetEntries().Length(), 2);
}

TEST_F(PlatformServicesTest, LeaderboardTableChecksJoinsAndRequests) {
  EXPECT_FALSE(LeaderboardService::RequestScores());  // no table
  // A line holds number, id, switch and label, parted by tabs, and the last two may be left out.
  // Board 0 has the switch at 0 and is off; board 2 has no switch field and counts as on.
  LeaderboardService::Init(rt::Array<rt::String>({"0\toff\t0\tOff", "1\tone\t1", "2\ttwo"}));
  EXPECT_EQ(LeaderboardService::GetBoardId(0), rt::String::Empty());
  EXPECT_EQ(LeaderboardService::GetEntries()[0]->label, rt::String("Off"));
  // Board 0 is off, so its score is dropped without a call, and only the one for board 2 is
  // recorded. JoinIds passes over it in the same way and gives "one,two".
  LeaderboardService::ReportScore(0, 10);
  LeaderboardService::ReportScore(2, 30);
  EXPECT_EQ(engine::SocialPlatform::Calls(), (std::vector<std::string>{"report-score two 30"}));
  EXPECT_EQ(LeaderboardService::JoinIds(), rt::String("one,two"));
  EXPECT_TRUE(LeaderboardService::RequestScores());
  EXPECT_EQ(LeaderboardService::GetRequestState(), -2);
  EXPECT_EQ(LeaderboardService::GetRequestText(), rt::String::Empty());
  // A bad line: the entries before it stay, the bad one keeps its number, none after it.
  EXPECT_THROW(LeaderboardService::Init(rt::Array<rt::String>({"0\ta", "7", "2\tc"})), rt::IndexOutOfRangeException);
  // The table was made with all three places before the lines were parsed. "7" has a number but no
  // id field, so parsing stopped with entry 1 half filled and entry 2 still null. GetBoardId and
  // JoinIds have to cope with both.
  auto partly = LeaderboardService::GetEntries();
  ASSERT_EQ(partly.Length(), 3);
  EXPECT_EQ(partly[1]->number, 7);
  EXPECT_FALSE(partly[2]);
  EXPECT_EQ(LeaderboardService::GetBoardId(2), rt::String::Empty());
  EXPECT_EQ(LeaderboardService::JoinIds(), rt::String("a"));
  // An index that is not a number is a different failure from a field that is not there, and
  // throws a different exception.
  EXPECT_THROW(AchievementService::Init(rt::Array<rt::String>({"x\ty"})), rt::FormatException);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

// Codes from 0 up are passed on unchanged as text. The codes -2 to -4 move up by one, so -2
// becomes "-1" and brings the address, -3 becomes "-2" and brings the work name, and -4 becomes
// "-3" alone. For -1 and -5 both places are null.
TEST(LanguagePanelAnswer, CodesAndValues) {
  const rt::String url = rt::String::FromUtf8("http://a.invalid/p.csv"), work = rt::String::FromUtf8("ja");
  // A nullptr in first or second stands for an expected null text, which the loop checks before it
  // compares contents.
  struct Case {
    int32_t code;
    const char* first;
    const char* second;
  } cases[] = {{0, "0", nullptr},   {3, "3", nullptr},   {-2, "-1", "http://a.invalid/p.csv"},
               {-3, "-2", "ja"},    {-4, "-3", nullptr}, {-1, nullptr, nullptr},
               {-5, nullptr, nullptr}, {202, "202", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const rt::Array<rt::String> a = NativePlugin::LanguagePanelAnswer(c.code, url, work);
    ASSERT_EQ(a.Length(), 2);
    EXPECT_EQ(a[0].IsNull(), c.first == nullptr);
    if (c.first) {
      EXPECT_EQ(a[0].ToUtf8(), c.first);
    }
    EXPECT_EQ(a[1].IsNull(), c.second == nullptr);
    if (c.second) {
      EXPECT_EQ(a[1].ToUtf8(), c.second);
    }
  }
}

TEST_F(PlatformServicesTest, LanguagePanelRoutes) {
  // The fixture does not set this option, so the test keeps the value it found and puts it back at
  // the end.
  const bool inGame = Config::InGameChoices;
  auto& panel = native::desktop::LanguagePanel::Instance();
  panel.ResetForTests();
  const rt::Array<rt::String> names{rt::String::FromUtf8("ja"), rt::String::FromUtf8("en")};
  // The plugin's panel: the names joined by commas, the answer read after the chain finished.
  Config::InGameChoices = false;
  PlatformBridge::ShowLanguagePanel(names, 1, rt::String::FromUtf8("here"), 0);
  ASSERT_NE(panel.Open(), nullptr);
  EXPECT_EQ(panel.Open()->names, (std::vector<std::string>{"ja", "en"}));
  EXPECT_FALSE(PlatformBridge::IsLanguagePanelDone());
  // This button answers "-3" with no second text, the result that the mapping gives for native
  // code -4.
  panel.Press(native::desktop::kLanguageReadFirstTag);
  EXPECT_TRUE(PlatformBridge::IsLanguagePanelDone());
  rt::Array<rt::String> a = PlatformBridge::GetLanguagePanelResult();
  EXPECT_EQ(a[0].ToUtf8(), "-3");
  EXPECT_TRUE(a[1].IsNull());
  PlatformBridge::ShowLanguagePanel(names, 0, nullptr, 1);
  // The address is put into the open panel before the button is pressed, because the answer
  // carries the address that the panel holds at that moment: "-1" and then this text.
  panel.Open()->address = "http://b.invalid/q.csv";
  panel.Press(native::desktop::kLanguageDownloadTag);
  EXPECT_TRUE(PlatformBridge::IsLanguagePanelDone());
  a = PlatformBridge::GetLanguagePanelResult();
  EXPECT_EQ(a[0].ToUtf8(), "-1");
  EXPECT_EQ(a[1].ToUtf8(), "http://b.invalid/q.csv");
  // Off the device and on other platforms nothing is shown and the panel is done at once.
  panel.ResetForTests();
  // Each pair changes one condition: off the device with code 3, then on the device with code 1.
  // Either is enough to keep the plugin's panel closed.
  for (auto route : {std::pair{true, 3}, std::pair{false, 1}}) {
    Config::OffDevice = route.first;
    Config::PlatformCode = route.second;
    PlatformBridge::ShowLanguagePanel(names, 0, nullptr, 0);
    EXPECT_EQ(panel.Open(), nullptr);
    EXPECT_TRUE(PlatformBridge::IsLanguagePanelDone());
  }
  // Back to the device on code 3, so that the in-game option is the only thing that keeps the
  // plugin's panel closed in the next part.
  Config::OffDevice = false;
  Config::PlatformCode = 3;
  // The in-game choice: done at once (its scene covers the caller); its answer is taken once.
  Config::InGameChoices = true;
  PlatformBridge::ShowLanguagePanel(names, 0, nullptr, 0);
  EXPECT_EQ(panel.Open(), nullptr);
  EXPECT_NE(PlatformBridge::languageChoiceScene, nullptr);
  EXPECT_TRUE(PlatformBridge::IsLanguagePanelDone());
  // The first call takes the answer and releases the scene. The second finds no scene and gives
  // two null texts, though still an array of two.
  PlatformBridge::GetLanguagePanelResult();
  EXPECT_EQ(PlatformBridge::languageChoiceScene, nullptr);
  a = PlatformBridge::GetLanguagePanelResult();
  EXPECT_TRUE(a[0].IsNull() && a[1].IsNull());
  Config::InGameChoices = inGame;
  panel.ResetForTests();
}

}  // namespace
}  // namespace vmf
