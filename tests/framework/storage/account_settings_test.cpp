#include "framework/storage/account_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/locale_id.h"
#include "framework/base/percent_encoding.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/account_record.h"
#include "framework/storage/device_value_registrar.h"
#include "runtime/clock.h"
#include "runtime/regex.h"
#include "tests/support/loopback_http_server.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

// Joins the three arguments with bars through Debug, which writes a null string as <null>, so a
// missing value can be told from an empty one.
struct RecordingService : OnlineServiceBase {
  bool ready = true;
  std::vector<std::string> posts;
  bool IsReady() override { return ready; }
  bool PostText(const rt::String& target, const rt::String& message, const rt::String& value) override {
    posts.push_back(target.Debug() + "|" + message.Debug() + "|" + value.Debug());
    return true;
  }
};

class AccountSettingsTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    service = rt::New<RecordingService>();
    OnlineServiceBase::Register(service);
  }
  void TearDown() override {
    // Unregistered before the storage fixture is taken down, so the next test does not inherit
    // this service.
    OnlineServiceBase::Register(nullptr);
    StorageFixture::TearDown();
  }
  rt::Ref<RecordingService> service;
};

std::vector<std::string> Items(const AccountSettings& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.Count(); ++i) out.push_back(s.GetItem(i).ToUtf8());
  return out;
}

TEST_F(AccountSettingsTest, ItemsLoadStoreAndRemove) {
  // The empty line between the two items is skipped on loading, so two items result and not three.
  engine::PlayerPrefs::SetString(AccountSettings::kItemsKey, "a\n\nb");
  PlatformBridge::Native().intSlot40 = 6;
  AccountSettings loaded;
  EXPECT_EQ(Items(loaded), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(loaded.GetState(), 6);

  engine::PlayerPrefs::SetString(AccountSettings::kItemsKey, "a\nb\nc\nd");
  AccountSettings s;
  // Both ends are tried on a list of four: -1 and 4 give a null string and do not raise.
  EXPECT_TRUE(s.GetItem(-1).IsNull());
  EXPECT_TRUE(s.GetItem(4).IsNull());
  // The indices refer to the list as it was before the call; the repeated 0 and the 7 beyond the
  // end have no effect. Removing one after the other would take "c", "a" and then "b", leaving
  // only "d".
  s.RemoveItems(rt::Array<int32_t>{2, 0, 0, 7});
  EXPECT_EQ(Items(s), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(engine::PlayerPrefs::GetString(AccountSettings::kItemsKey), "b\nd");
  s.Clear();
  EXPECT_EQ(engine::PlayerPrefs::GetString(AccountSettings::kItemsKey), "");
}

TEST_F(AccountSettingsTest, RefreshTakesThePendingTexts) {
  // Counts the hook's calls: none when nothing is pending, and one for a refresh that adds two
  // items.
  struct Counting : AccountSettings {
    int added = 0;
    void OnItemsAdded() override { ++added; }
  } s;
  s.Refresh();
  EXPECT_EQ(s.added, 0);
  PlatformBridge::Native().pendingText =
      rt::String("x") + rt::String::FromChar(PlatformBridge::kPendingTextSeparator) + "y";
  s.Refresh();
  EXPECT_EQ(Items(s), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(s.added, 1);
  // The pending text is consumed, so another refresh would not add the same items again.
  EXPECT_TRUE(PlatformBridge::Native().pendingText.IsNull());
  EXPECT_EQ(engine::PlayerPrefs::GetString(AccountSettings::kItemsKey), "x\ny");
}

TEST_F(AccountSettingsTest, PostedTexts) {
  AccountSettings s;
  // A text without a tag gets one, "p:" for the platform and "s:" for the service, while
  // "t:tagged" and "q:x" go through as they are. Without a number of its own the platform message
  // carries 0 and the service message 100.
  s.PostToPlatform(1, 2, "hello");
  s.PostToPlatform(5, 1, 2, "t:tagged");
  // Wrapping puts the 7 and the text into an inner message, and the outer one keeps the default
  // number.
  s.PostWrappedToPlatform(7, 1, 2, "w");
  EXPECT_EQ(PlatformBridge::Native().posts,
            (std::vector<rt::String>{"1,2,msg:0|p:hello", "1,2,msg:5|t:tagged", "1,2,msg:0|msg:7/wrap:w"}));
  EXPECT_TRUE(s.PostToService("tgt", "k", "hello"));
  // With -1 the number still appears in the message, but the separate value is null, where the
  // default sends 100.
  s.PostToService(-1, "tgt", "k", "q:x");
  s.PostWrappedToService(3, "tgt", "k", "w");
  EXPECT_EQ(service->posts, (std::vector<std::string>{"tgt|msg:100/kind:k|s:hello|100", "tgt|msg:-1/kind:k|q:x|<null>",
                                                      "tgt|msg:100/kind:k|msg:3/wrap:w|100"}));
}

TEST_F(AccountSettingsTest, SuspendAndResumePanels) {
  struct Leaving : AccountSettings {
    int left = 0;
    void OnLeave() override { ++left; }
  } s;
  s.Suspend();
  s.Resume();
  // When the service is not ready, Suspend sends no 0 but Resume still sends its 1. The two rounds
  // therefore leave 0, 1, 1, and OnLeave has run once.
  service->ready = false;
  s.Suspend();
  s.Resume();
  EXPECT_EQ(PlatformBridge::Native().panels, (std::vector<int32_t>{0, 1, 1}));  // odd kinds always go
  EXPECT_EQ(s.left, 1);
}

TEST(AccountRecordTest, RoundTripAndTimeText) {
  // A null data string and a negative number are included because a careless byte form would lose
  // the difference from empty or the sign.
  AccountRecord a(nullptr, "name", 3, -4);
  // This time needs more than 32 bits, so a shortened field would show after reading back.
  a.SetTime(1234567890123)->SetState(true)->SetText("text");
  auto out = rt::New<ByteArrayOutput>();
  a.WriteTo(out);
  AccountRecord b;
  b.ReadFrom(rt::New<ByteArrayInput>(out->ToArray()));
  EXPECT_TRUE(b.Data.IsNull());
  EXPECT_EQ(b.Name, "name");
  EXPECT_EQ(b.Text, "text");
  EXPECT_EQ(b.Time, 1234567890123);
  EXPECT_TRUE(b.State);
  EXPECT_EQ(b.ValueA, 3);
  EXPECT_EQ(b.ValueB, -4);
  EXPECT_EQ(AccountRecord("d", "n", 0, 0).ToText(), "d:-1:n");

  auto core = rt::New<AppCore>();  // the calendar asks the device for its zone through the core
  AppCore::SetInstance(core);
  core->Awake();
  // A time of 0 and a time that was not set both format as an empty text.
  EXPECT_EQ(AccountRecord().SetTime(0)->FormatTime(false), "");
  EXPECT_EQ(AccountRecord().FormatTime(true), "");
  const rt::String full = AccountRecord().SetTime(1234567890123)->FormatTime(false);
  const rt::String date = AccountRecord().SetTime(1234567890123)->FormatTime(true);
  // The moment is 23:31:30 on the 13th in UTC. Zones to the east already have the 14th, hence the
  // two allowed days.
  EXPECT_TRUE(rt::Regex::IsMatch(full, "^2009-02-1[34] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$")) << full;
  EXPECT_TRUE(full.StartsWith(date + " "));
  AppCore::SetInstance(nullptr);
}

TEST_F(AccountSettingsTest, DeviceValueRegistrarAgainstALoopbackServer) {
  const rt::String savedUrl = Config::ReportUrl;
  Config::SerialisedRequests = true;
  Config::NetworkEnabled = true;
  PlatformBridge::Native().deviceValue = "dev id/1&2";
  engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "fr");  // no country: the language code stands in
  // Drops the remembered default locale so that the stored "fr" is read.
  LocaleId::ForgetDefaultForTests();
  // The request pool's steps run on the main thread: this thread serves them while it waits.
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  {
    testing::LoopbackHttpServer server;
    server.Answer(200, "ok");
    // Holds the answer back so that the settings can be checked while the request is still under
    // way.
    server.Hold();
    Config::ReportUrl = rt::String::FromUtf8(server.Url());
    DeviceValueRegistrar::Get().Start();
    while (server.Requests() == 0) {
      // The worker's request depends on steps run by this thread. Sleeping without draining them
      // would leave both sides waiting.
      core->DrainTasks();
      rt::SleepMillis(1);
    }
    EXPECT_TRUE(Config::SerialisedRequests);  // other threads' requests keep their trailer meanwhile
    server.Release();
    while (!DeviceValueRegistrar::Get().Worker()->HasEnded()) {
      core->DrainTasks();
      rt::SleepMillis(1);
    }
    // Joined only after the worker has ended, because a blocking join earlier would stop the
    // draining it depends on.
    DeviceValueRegistrar::Get().Worker()->Join();
    EXPECT_TRUE(Config::SerialisedRequests);
    ASSERT_EQ(server.Bodies().size(), 1u);
    const std::string body = server.Bodies()[0];
    const auto enc = [](const std::string& t) { return PercentEncoding::Encode(rt::String::FromUtf8(t)).ToUtf8(); };
    // An rfind from position 0 that returns 0 is a prefix test. The "&" inside the device value
    // must be encoded, or it would split the field in two.
    EXPECT_EQ(body.rfind("device=" + enc("dev id/1&2") + "&native=&country=" + enc("en") + "&bundle=", 0), 0u) << body;
    // In order, and no trailer after the language.
    const std::string tail = "&version=" + enc(std::to_string(Config::VersionCode)) + "&lang=" + enc("fr");
    ASSERT_GE(body.size(), tail.size());
    // Comparing the very end of the body shows that nothing follows the language.
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail) << body;
  }
  Config::ReportUrl = savedUrl;
  Config::NetworkEnabled = false;
  AppCore::SetInstance(nullptr);
  // Forgotten again, so that later tests do not go on with "fr".
  LocaleId::ForgetDefaultForTests();
  EXPECT_EQ(engine::PlayerPrefs::GetString(DeviceValueRegistrar::kValueKey), "dev id/1&2");
  // An empty argument keeps its key, as "native=" shows. Letters and digits are escaped too and a
  // space becomes a plus, so "a b" turns into "%61+%62".
  EXPECT_EQ(DeviceValueRegistrar::BuildQuery({"a b", "", "c", "d", "1", "e"}),
            "device=%61+%62&native=&country=%63&bundle=%64&version=%31&lang=%65");
}

}  // namespace
}  // namespace vmf
