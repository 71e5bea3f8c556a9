/*
 * Exercises components that live once on a host object named after their class, read their private
 * fields from a settings file and later apply those fields. The sample component registers its
 * members in a shared field table, LoadSettings fills them from the fixtures folder, and ApplyOn
 * and ApplyOff pass them on to a property or to an entry's callback. The field table, the game
 * objects, the device flag and the log listener are global, so the fixture sets them up before
 * each test and puts them back afterwards.
 */
#include "framework/containers/singleton_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {

struct Opaque {
  int v = 0;
};

class SampleSettingsComponent : public SingletonComponent<SampleSettingsComponent> {
  RT_CLASS("game.SampleSettingsComponent")

 public:
  // The fourth argument marks a field as public. The fifth, where given, picks the phase that
  // applies the field: true for ApplyOn (count, fast, untouched), false for ApplyOff (ratio).
  static void Register() {
    const rt::String owner = StaticClassName();
    using S = SampleSettingsComponent;
    SettingsFields::Field(owner, "count", &S::count_, false, true);
    SettingsFields::Field(owner, "broken", &S::broken_, false);
    SettingsFields::Field(owner, "big", &S::big_, false);
    SettingsFields::Field(owner, "ratio", &S::ratio_, false, false);
    SettingsFields::Field(owner, "precise", &S::precise_, false);
    SettingsFields::Field(owner, "fast", &S::fast_, false, true);
    SettingsFields::Field(owner, "title", &S::title_, false);
    SettingsFields::Field(owner, "area", &S::area_, false);
    SettingsFields::Field(owner, "tint", &S::tint_, false);
    SettingsFields::Field(owner, "shade", &S::shade_, false);
    SettingsFields::Field(owner, "badTint", &S::badTint_, false);
    SettingsFields::Field(owner, "owner", &S::owner_, false);
    SettingsFields::Field(owner, "label", &S::label, true);
    SettingsFields::Field(owner, "opaque", &S::opaque_, false);
    SettingsFields::Field(owner, "untouched", &S::untouched_, false, true);
    // The one property of this component, so the other applied fields need an entry or end up in
    // the log.
    SettingsFields::Property(owner, "Count", &S::SetCount);
  }

  // Records the call and leaves count_ alone, so a test can tell an applied value from a loaded
  // one.
  void SetCount(int32_t v) { countSeen.push_back(v); }

  // broken_ and untouched_ start non-zero, so a kept value can be told from one reset to zero.
  int32_t count_ = 0, broken_ = 7, untouched_ = 5;
  int64_t big_ = 0;
  float ratio_ = 0;
  double precise_ = 0;
  bool fast_ = false;
  rt::String title_;
  engine::Rect area_;
  // shade_ starts at 0.5 so that the zero colour expected after loading proves a write; badTint_
  // has four different channels so that a partial write would show.
  engine::Color tint_, shade_{0.5f, 0.5f, 0.5f, 0.5f}, badTint_{0.1f, 0.2f, 0.3f, 0.4f};
  rt::Ref<engine::GameObject> owner_;
  rt::String label = "unchanged";
  Opaque opaque_;

  std::vector<int32_t> countSeen;
  int loadedCalls = 0;
  std::vector<std::string> entryValues;
  bool addDuplicate = false;

 protected:
  void OnSettingsLoaded() override { ++loadedCalls; }
  // The three kinds of entry: one whose callback notes the value as text, one without a callback,
  // and, on request, a second one under a name already taken.
  void RegisterEntries() override {
    AddEntry("fast", nullptr, [this](const rt::Ref<rt::Object>& v) { entryValues.push_back(v->ToString().ToUtf8()); });
    AddEntry("untouched", nullptr, nullptr);
    if (addDuplicate) AddEntry("fast", nullptr, nullptr);
  }
};

// The "services" part of the class name is what yields the parent object "Services" for the host.
class GroupedComponent : public SingletonComponent<GroupedComponent> {
  RT_CLASS("game.services.GroupedComponent")
};

// Has no "Component" ending to cut off, so its derived name equals the class name.
class Plain : public SingletonComponent<Plain> {
  RT_CLASS("game.Plain")
};

class Listener : public LogListener {
 public:
  // Keeps a UTF-8 copy of each line, so the lines can be searched after the call that logged them.
  void OnLog(const rt::String& text) override { lines.push_back(text.ToUtf8()); }
  std::vector<std::string> lines;
};

class SingletonComponentTest : public ::testing::Test {
 protected:
  // The field table is cleared before Register fills it again, since it outlives a test; leftover
  // objects go first so that no host from an earlier test is found by name.
  void SetUp() override {
    engine::GameObject::DestroyAll();
    SettingsFields::Instance().ClearForTests();
    SampleSettingsComponent::Register();
    engine::Resources::SetFolder(std::string(VMF_SOURCE_DIR) + "/tests/framework/containers/fixtures");
    wasOffDevice_ = Config::OffDevice;
  }
  // The listener is a local variable of a test body, so the log would keep a dangling pointer into
  // later tests if it were not reset here.
  void TearDown() override {
    Config::OffDevice = wasOffDevice_;
    Log::SetListener(nullptr);
    engine::GameObject::DestroyAll();
  }
  // The flag as it was before the test, written back in TearDown.
  bool wasOffDevice_ = true;
};

}  // namespace

TEST_F(SingletonComponentTest, FoundOrCreatedByItsDerivedName) {
  EXPECT_EQ(SampleSettingsComponent::GetName(), "SampleSettings");
  EXPECT_EQ(Plain::GetName(), "Plain");
  EXPECT_FALSE(SampleSettingsComponent::Exists());
  EXPECT_TRUE(SampleSettingsComponent::Find().IsNull());
  auto host = SampleSettingsComponent::GetOrCreateHost();
  // A second call returns the same host and does not attach a second component, which the count of
  // 1 confirms.
  EXPECT_EQ(SampleSettingsComponent::GetOrCreateHost().Get(), host.Get());
  EXPECT_EQ(host->GetComponents<SampleSettingsComponent>().size(), 1u);
  EXPECT_TRUE(SampleSettingsComponent::Exists());
  EXPECT_FALSE(SampleSettingsComponent::Find().IsNull());
  EXPECT_TRUE(host->transform()->Parent().IsNull());

  auto grouped = GroupedComponent::GetOrCreateHost();
  auto group = engine::GameObject::Find("Services");
  ASSERT_FALSE(group.IsNull());
  EXPECT_EQ(grouped->transform()->Parent().Get(), group->transform().Get());

  // A found object without a live behaviour gets the component.
  auto bare = engine::GameObject::Create("Plain");
  // The object already bears the right name, yet Find returns null because it looks for the
  // component; GetOrCreateHost then reuses this object instead of making another.
  EXPECT_TRUE(Plain::Find().IsNull());
  EXPECT_EQ(Plain::GetOrCreateHost().Get(), bare.Get());
  EXPECT_FALSE(Plain::Find().IsNull());
}

TEST_F(SingletonComponentTest, SettingsForEveryFieldType) {
  // Settings are read only with this flag off; NothingReadOffDevice covers the other case.
  Config::OffDevice = false;
  auto c = SampleSettingsComponent::GetOrCreateHost()->GetComponent<SampleSettingsComponent>();
  ::testing::internal::CaptureStderr();
  c->LoadSettings();
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c->count_, 1);
  EXPECT_EQ(c->broken_, 7);  // logged, kept
  // Larger than an int32 can hold, so this fails if the value passes through 32 bits on its way.
  EXPECT_EQ(c->big_, 9000000000);
  EXPECT_EQ(c->ratio_, 0.25f);
  EXPECT_EQ(c->precise_, 2.5e-3);
  EXPECT_TRUE(c->fast_);
  EXPECT_EQ(c->title_, "a = b");  // everything after the first '='
  EXPECT_TRUE(c->area_ == engine::Rect(1, 2, 30.5f, 40));
  EXPECT_TRUE(c->tint_ == engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(c->shade_ == engine::Color(0, 0, 0, 0));
  EXPECT_TRUE(c->badTint_ == engine::Color(0.1f, 0.2f, 0.3f, 0.4f));  // beyond int32: logged, kept
  EXPECT_TRUE(c->owner_.IsNull());
  EXPECT_EQ(c->label, "unchanged");  // public fields are not looked up
  EXPECT_EQ(c->untouched_, 5);
  EXPECT_EQ(c->loadedCalls, 1);
  // broken, badTint, owner, label, missing, the line without '=', the empty line and the final empty line
  size_t failures = 0;
  // Each failed line logs one "[console]" mark; searching on from p + 1 finds the next one.
  for (size_t p = log.find("[console]"); p != std::string::npos; p = log.find("[console]", p + 1)) ++failures;
  EXPECT_EQ(failures, 8u) << log;
  EXPECT_NE(log.find("engine object type"), std::string::npos);

  // A second read of the file would set this back to 1.
  c->count_ = 99;
  c->LoadSettings();  // once only, and the hook not again
  EXPECT_EQ(c->count_, 99);
  EXPECT_EQ(c->loadedCalls, 1);
}

TEST_F(SingletonComponentTest, NothingReadOffDevice) {
  Config::OffDevice = true;
  auto c = SampleSettingsComponent::GetOrCreateHost()->GetComponent<SampleSettingsComponent>();
  c->LoadSettings();
  EXPECT_EQ(c->count_, 0);
  // The loaded hook runs even though no file was read.
  EXPECT_EQ(c->loadedCalls, 1);
}

TEST_F(SingletonComponentTest, ApplyByPhase) {
  auto c = SampleSettingsComponent::GetOrCreateHost()->GetComponent<SampleSettingsComponent>();
  Listener listener;
  Log::SetListener(&listener);
  // The values are set directly, without LoadSettings: applying works on what the fields hold now.
  c->count_ = 4;
  c->fast_ = true;
  ::testing::internal::CaptureStderr();
  c->ApplyOn();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c->countSeen, std::vector<int32_t>{4});             // "count" goes to the property "Count"
  EXPECT_EQ(c->entryValues, std::vector<std::string>{"True"});  // no property: the entry's callback
  EXPECT_TRUE(listener.lines.empty());                          // "untouched" has an entry without callback

  ::testing::internal::CaptureStderr();
  // ratio has neither a property nor an entry, so one line is logged, naming it with a capital as
  // "Ratio". The count field belongs to the other phase and is not sent again.
  c->ApplyOff();  // ratio_ has no target
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c->countSeen.size(), 1u);
  ASSERT_EQ(listener.lines.size(), 1u);
  EXPECT_NE(listener.lines[0].find("Ratio"), std::string::npos);

  // The entries are collected again on this call, so the flag takes effect although the component
  // was applied before; the repeated name "fast" then throws.
  c->addDuplicate = true;
  EXPECT_THROW(c->ApplyOn(), rt::ArgumentException);
}
