/*
 * Checks a static registry of slots, from creating the entries through starting them to adding up
 * their values, and the parser that reads one entry from comma-separated text. The registry
 * outlives a test, so the fixture resets it before and after each one. Time comes from a field
 * that the test sets, and log lines are captured and compared word for word.
 */
#include "framework/app/slot_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/native_log_capture.h"

namespace vmf {
namespace {

class SlotRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SlotRegistry::ResetForTests();
    saved_ = Config::LogEnabled;
    Config::LogEnabled = true;
    // The source reads the field on each call, so assigning now moves the time. It captures the
    // fixture and is therefore removed in TearDown.
    rt::Clock::SetSource([this] { return now; });
  }
  void TearDown() override {
    Config::LogEnabled = saved_;
    rt::Clock::SetSource(nullptr);
    SlotRegistry::ResetForTests();
  }
  testing::NativeLogCapture capture;
  // Refers to the capture's own list, so it has to be declared after capture, and clearing it
  // clears what was captured.
  std::vector<std::string>& lines = capture.Lines();
  int64_t now = 5000;
  bool saved_ = false;
};

TEST_F(SlotRegistryTest, InitBuildsFreshEntriesAndIgnoresNonPositiveCounts) {
  SlotRegistry::Init(0);
  SlotRegistry::Init(-1);
  EXPECT_TRUE(SlotRegistry::get_Entries().IsNull());
  SlotRegistry::Init(3);
  auto first = SlotRegistry::get_Entries();
  ASSERT_EQ(first.Length(), 3);
  EXPECT_EQ(first[2]->Id, 2);
  EXPECT_EQ(first[2]->StartTime, -1);
  EXPECT_EQ(first[2]->TextB.ToUtf8(), "");
  // A count of zero neither creates entries nor drops the existing ones. A start time of -1 marks
  // an entry that has not been started.
  SlotRegistry::Init(0);
  EXPECT_EQ(SlotRegistry::get_Entries().Length(), 3);
}

TEST_F(SlotRegistryTest, StartKeepsTheFirstTimeAndOnceRefusesARepeat) {
  SlotRegistry::Start(0, false);  // before Init: logged, nothing else
  EXPECT_FALSE(SlotRegistry::IsKnown(0));
  EXPECT_EQ(SlotRegistry::GetValue(0), 0);
  // Three calls came before Init, and each of them logged this line: Start, IsKnown and GetValue.
  EXPECT_EQ(lines, (std::vector<std::string>(3, "slot 0: registry not initialised")));
  lines.clear();

  SlotRegistry::Init(3);
  SlotRegistry::Start(1, true);
  now = 9000;
  // With true, a repeat is refused and logged. The entry keeps 5000 although the clock now says
  // 9000.
  SlotRegistry::Start(1, true);
  EXPECT_EQ(SlotRegistry::get_Entries()[1]->StartTime, 5000);
  SlotRegistry::Start(2, false);
  SlotRegistry::Start(2, false);  // the bridge is told again, the time stays
  EXPECT_EQ(SlotRegistry::get_Entries()[2]->StartTime, 9000);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"slot 1 started", "slot 1 already started", "slot 2 started", "slot 2 started"}));
  EXPECT_TRUE(SlotRegistry::IsKnown(2));
  EXPECT_THROW(SlotRegistry::IsKnown(3), rt::IndexOutOfRangeException);
  EXPECT_THROW(SlotRegistry::Start(-2, false), rt::IndexOutOfRangeException);
}

TEST_F(SlotRegistryTest, ValuesComeFromTheTableForStartedEntries) {
  SlotRegistry::SetValueTable(rt::Array<int32_t>{7, 11, 13, 17});
  SlotRegistry::SetValueTable(rt::Array<int32_t>{1, 2, 3});
  EXPECT_EQ(lines, (std::vector<std::string>{"slot value table of 3 values ignored"}));
  EXPECT_THROW(SlotRegistry::SetValueTable(rt::Array<int32_t>()), rt::NullReferenceException);
  // The index wraps at the table's length: 5 in a table of four gives index 1, which is 11. It
  // also shows that the refused table replaced nothing. A negative index stays negative and
  // throws.
  EXPECT_EQ(SlotRegistry::TableValue(5), 11);
  EXPECT_THROW(SlotRegistry::TableValue(-1), rt::IndexOutOfRangeException);

  SlotRegistry::Init(4);
  EXPECT_EQ(SlotRegistry::GetTotal(), 0);
  SlotRegistry::Start(0, true);
  SlotRegistry::Start(3, true);
  EXPECT_EQ(SlotRegistry::GetValue(0), 7);
  EXPECT_EQ(SlotRegistry::GetValue(1), 0);
  // Both started entries have value 0, so each adds the table's first number: 7 + 7. The two that
  // were not started add nothing.
  EXPECT_EQ(SlotRegistry::GetTotal(), 14);
  // 6 wraps to index 2, so this entry now adds 13.
  SlotRegistry::get_Entries()[3]->Value = 6;
  EXPECT_EQ(SlotRegistry::GetTotal(), 7 + 13);
  SlotRegistry::get_Entries()[3]->Value = -3;
  EXPECT_THROW(SlotRegistry::GetTotal(), rt::IndexOutOfRangeException);
  EXPECT_THROW(SlotRegistry::GetValue(4), rt::IndexOutOfRangeException);
}

TEST(SlotEntryParse, FieldsInOrderAndShortTextsFailAfterTheirFields) {
  auto e = SlotEntry::Parse(" 4 , 2 , 1 , a , b ,extra");
  EXPECT_EQ(e->Id, 4);
  EXPECT_EQ(e->Value, 2);
  EXPECT_TRUE(e->Flag);
  EXPECT_EQ(e->TextA.ToUtf8(), "a");
  EXPECT_EQ(e->TextB.ToUtf8(), "b");
  // Only 1 sets the flag, so 2 reads as false. The two texts may be empty, but an empty number is
  // a format error.
  EXPECT_FALSE(SlotEntry::Parse("1,0,2,,")->Flag);
  for (const char* shortText : {"1,2", "1,2,1", "1,2,1,a"}) {
    EXPECT_THROW(SlotEntry::Parse(shortText), rt::IndexOutOfRangeException) << shortText;
  }
  // The first field is converted before the second is looked up, so this fails as a bad number and
  // not as a short text.
  EXPECT_THROW(SlotEntry::Parse("x"), rt::FormatException);
  EXPECT_THROW(SlotEntry::Parse("1,,0,a,b"), rt::FormatException);
}

}  // namespace
}  // namespace vmf
