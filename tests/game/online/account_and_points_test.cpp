// The online client's account settings list, its text-entry dialog and the point counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/app/log.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "game/online/account_settings_ex.h"
#include "game/online/online_text_input_dialog.h"
#include "game/online/point_counter.h"
#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"

namespace game {
namespace {

// Copies the list in index order into UTF-8 strings, so that one EXPECT_EQ checks length, content
// and order together.
std::vector<std::string> Items(const vmf::AccountSettings& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.Count(); ++i) out.push_back(s.GetItem(i).ToUtf8());
  return out;
}

// The settings instance and the registered service are process-wide, so both are reset around each
// test. Without that, Create in one test could return an object that an earlier test had left in
// the slot.
class OnlineAccount : public vmf::testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    vmf::AccountSettings::Instance = nullptr;
    vmf::OnlineServiceBase::Register(rt::New<vmf::OnlineServiceBase>());
  }
  void TearDown() override {
    vmf::AccountSettings::Instance = nullptr;
    vmf::OnlineServiceBase::Register(nullptr);
    StorageFixture::TearDown();
  }
};

// Create makes the object only while the framework slot is empty; after that it returns what the
// slot holds, cast to AccountSettingsEx.
TEST_F(OnlineAccount, CreateFillsTheFrameworkSlotOnce) {
  const rt::Ref<AccountSettingsEx> first = AccountSettingsEx::Create();
  EXPECT_TRUE(first == vmf::AccountSettings::Instance);
  EXPECT_TRUE(AccountSettingsEx::Create() == first);
  // A plain base object now sits in the slot. Create neither replaces it nor hands it out: the
  // cast fails and throws.
  vmf::AccountSettings::Instance = rt::New<vmf::AccountSettings>();
  EXPECT_THROW(AccountSettingsEx::Create(), rt::InvalidCastException);
}

TEST_F(OnlineAccount, ClearAllEmptiesTheStoredList) {
  engine::PlayerPrefs::SetString(vmf::AccountSettings::kItemsKey, "a\nb\nc");
  // The constructor itself reads the stored text, one item per line, so the key has to be set
  // before the object is made.
  AccountSettingsEx s;
  EXPECT_EQ(Items(s), (std::vector<std::string>{"a", "b", "c"}));
  s.ClearAll();
  EXPECT_EQ(s.Count(), 0);
  // The key stays present with an empty value. Had it been removed, the fallback "none" would come
  // back instead.
  EXPECT_EQ(engine::PlayerPrefs::GetString(vmf::AccountSettings::kItemsKey, "none"), rt::String::Empty());
}

// Clearing writes only when there was something to clear. HasKey is used because it tells a
// missing key from one that holds an empty string.
TEST_F(OnlineAccount, ClearAllOnAnEmptyListSavesNothing) {
  AccountSettingsEx s;
  s.ClearAll();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(vmf::AccountSettings::kItemsKey));
}

// The strings the platform reports are stored, acknowledged and then dropped again.
TEST_F(OnlineAccount, RefreshKeepsNoneOfTheReportedStrings) {
  AccountSettingsEx s;
  // Two strings, x and y, are joined by the bridge's separator to stand for what the platform
  // reports.
  vmf::PlatformBridge::Native().pendingText =
      rt::String("x") + rt::String::FromChar(vmf::PlatformBridge::kPendingTextSeparator) + "y";
  s.Refresh();
  EXPECT_EQ(s.Count(), 0);
  // Null, not merely empty, is the sign that the reported text was acknowledged.
  EXPECT_TRUE(vmf::PlatformBridge::Native().pendingText.IsNull());
  EXPECT_EQ(engine::PlayerPrefs::GetString(vmf::AccountSettings::kItemsKey, "none"), rt::String::Empty());
  s.Suspend();  // the leave hook does nothing
  EXPECT_EQ(s.Count(), 0);
}

TEST(OnlineTextInput, ForwardsToThePlatformDialog) {
  OnlineTextInputDialog dialog("名前", "タロウ", 12, 2, nullptr);
  EXPECT_EQ(dialog.get_Title(), rt::String("名前"));
  EXPECT_EQ(dialog.get_DefaultText(), rt::String("タロウ"));
  EXPECT_EQ(dialog.get_MaxLength(), 12);
  EXPECT_EQ(dialog.get_Mode(), 2);
  // SetText sets the subtitle; the default text given to the constructor is a separate value.
  dialog.SetText("12文字まで");
  EXPECT_EQ(dialog.get_Subtitle(), rt::String("12文字まで"));
  // The default-constructed dialog is read through a base reference, which shows that the
  // framework sees its mode too.
  const rt::Ref<vmf::TextInputDialog> base = rt::New<OnlineTextInputDialog>();
  EXPECT_EQ(base->get_Mode(), vmf::TextInputDialog::kDefaultMode);
}

struct TraceLines : vmf::LogListener {
  std::vector<std::string> lines;
  void OnLog(const rt::String& text) override { lines.push_back(text.ToUtf8()); }
};

// The log is given a bare pointer to the trace member, so TearDown must take the listener away
// before the fixture is destroyed.
class Points : public vmf::testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    vmf::Log::SetListener(&trace);
  }
  void TearDown() override {
    vmf::Log::SetListener(nullptr);
    StorageFixture::TearDown();
  }
  // The fallback -99 is a balance no test here expects, so a key that was never written cannot
  // pass for a stored result.
  static int32_t Stored() { return engine::PlayerPrefs::GetInt(PointCounter::kPointsKey, -99); }
  TraceLines trace;
};

// Instance makes a counter on first use and then repeats it, while Create makes a new one each
// time and puts it in the shared place.
TEST_F(Points, TheInstanceIsMadeOnceAndEachConstructionReplacesIt) {
  EXPECT_TRUE(PointCounter::Instance() == PointCounter::Instance());
  const rt::Ref<PointCounter> other = PointCounter::Create(nullptr, nullptr, "b", 5, false);
  EXPECT_TRUE(PointCounter::Current() == other);
  EXPECT_EQ(other->GetState(), 0);
  // The query returns 0 but also changes the object: the state goes from 0 to 2.
  EXPECT_EQ(other->QueryStatus(), 0);
  EXPECT_EQ(other->GetState(), 2);
}

TEST_F(Points, TheCreationTraceNamesTheLabels) {
  trace.lines.clear();
  PointCounter::Create(nullptr, nullptr, "b", 0, true);
  PointCounter::Create(nullptr, "a", false);  // logging off: no line
  PointCounter::Create(nullptr, "a", true);
  // A missing label is printed as (none). The last value is true only for the first call, which
  // has "b" but no first label; the third has "a", so it is false.
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"PointCounter: created (none) / b only second label: true",
                                                   "PointCounter: created a / (none) only second label: false"}));
}

TEST_F(Points, LoadReadsTheStoreOnce) {
  engine::PlayerPrefs::SetInt(PointCounter::kPointsKey, 30);
  const rt::Ref<PointCounter> c = PointCounter::Create();
  c->Load();
  EXPECT_EQ(c->GetPoints(), 30);
  engine::PlayerPrefs::SetInt(PointCounter::kPointsKey, 70);
  // Lines from the creation and the first load are dropped here, so an empty trace proves that the
  // second load logged nothing.
  trace.lines.clear();
  c->Load();
  EXPECT_EQ(c->GetPoints(), 30);
  EXPECT_TRUE(trace.lines.empty());
}

TEST_F(Points, ChangesAreStoredAtOnce) {
  struct Case {
    int32_t start;
    bool subtract;
    int32_t n;
    int32_t points;
  } cases[] = {
      {10, false, 5, 15},
      {10, true, 4, 6},
      {10, true, 11, 0},                  // the floor at 0
      {10, false, -15, -5},               // a negative add has no floor
      {0x7FFFFFFF, false, 1, INT32_MIN},  // 32-bit wrap
      {INT32_MIN, true, 1, 0x7FFFFFFF},   // wraps to the largest value, which is kept
  };
  // Each case needs a new counter because a counter reads the store only once, and the start value
  // must be stored before Load. For 10 minus 11 the result -1 is raised to 0; INT32_MIN minus 1
  // wraps to a positive number, so the floor does not touch it.
  for (const Case& c : cases) {
    engine::PlayerPrefs::SetInt(PointCounter::kPointsKey, c.start);
    const rt::Ref<PointCounter> counter = PointCounter::Create(nullptr, "t", false);
    counter->Load();
    if (c.subtract)
      counter->Subtract(c.n);
    else
      counter->Add(c.n);
    EXPECT_EQ(counter->GetPoints(), c.points) << c.start << " " << c.n;
    EXPECT_EQ(Stored(), c.points) << c.start << " " << c.n;
  }
}

TEST_F(Points, AddingBeforeLoadOverwritesTheStoredBalance) {
  engine::PlayerPrefs::SetInt(PointCounter::kPointsKey, 500);
  const rt::Ref<PointCounter> c = PointCounter::Create(nullptr, "t", false);
  // Without a load the counter starts from 0, so 0 + 3 is written over the stored 500.
  c->Add(3);
  EXPECT_EQ(Stored(), 3);
  c->Load();  // reads what the add stored
  EXPECT_EQ(c->GetPoints(), 3);
}

}  // namespace
}  // namespace game
