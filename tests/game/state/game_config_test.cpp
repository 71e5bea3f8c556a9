// The game's settings reach Config by name; the log text joins parts for the usage log.
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/net/usage_log.h"
#include "game/state/game_config.h"
#include "game/state/log_text.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/registry.h"

namespace {

using game::GameConfig;
using vmf::Config;

class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Config::Field& f : Config::Fields()) saved_.emplace_back(&f, f.get());
    // The usage log stamps a record with the device's time, which it asks the core for.
    core_ = rt::New<vmf::AppCore>();
    core_->Awake();
    vmf::AppCore::SetInstance(core_.Get());
    vmf::UsageLog::ResetForTests();
  }
  void TearDown() override {
    vmf::UsageLog::DisableForTests();
    vmf::AppCore::SetInstance(nullptr);
    for (auto& [field, value] : saved_) field->set(value);
  }
  std::vector<std::pair<const Config::Field*, rt::Ref<rt::Object>>> saved_;
  rt::Ref<vmf::AppCore> core_;
};

TEST_F(GameConfigTest, ValuesReachConfigByNameThroughTheRegistry) {
  GameConfig::Register();
  GameConfig::Register();  // once
  const rt::reflect::TypeInfo* type = rt::reflect::Registry::Instance().FindType(GameConfig::StaticClassName());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->baseName, Config::StaticClassName());
  // A field without a Config namesake is skipped.
  rt::reflect::FieldInfo extra;
  extra.owner = GameConfig::StaticClassName();
  extra.name = "NotASwitchOfConfig";
  extra.typeName = "System.Int32";
  extra.get = [](const rt::Ref<rt::Object>&) { return rt::BoxValue(int32_t{5}); };
  rt::reflect::Registry::Instance().AddField(std::move(extra));
  const auto fields = rt::reflect::Registry::Instance().FieldsOf(type->fullName);
  EXPECT_EQ(fields.size(), 32u);
  Config::DebugMode = true;
  Config::LogEnabled = true;
  Config::OffDevice = true;
  Config::VersionCode = 1;
  Config::AppId = 1;
  Config::ServerName = "x";
  EXPECT_NO_THROW(Config::ApplySettings(type));
  EXPECT_FALSE(Config::DebugMode);
  EXPECT_TRUE(Config::LogEnabled);  // not overridden: the desktop log file needs it
  EXPECT_FALSE(Config::LogTransfers);
  EXPECT_FALSE(Config::OffDevice);
  EXPECT_FALSE(Config::CountDraws);
  EXPECT_EQ(Config::VersionCode, 216);
  EXPECT_EQ(Config::AppId, 61);
  EXPECT_EQ(Config::StatImageDraws, 20);
  EXPECT_FALSE(Config::InGameChoices);  // the native language panels, not the framework's choice scene
  EXPECT_EQ(Config::ServerName, GameConfig::ServerName);
  EXPECT_EQ(Config::FolderSuffix, rt::String::Empty());
  // Text values come from the data texts.
  EXPECT_EQ(Config::DataFolderName, rt::String(game::texts::Lookup(game::texts::ConfigDataFolderName, 1)));
  EXPECT_EQ(GameConfig::ServerName, rt::String("vmfgame"));
  // Every registered game field now equals its Config namesake.
  for (const rt::reflect::FieldInfo* f : fields) {
    const Config::Field* target = Config::FindField(f->name);
    if (!target) continue;
    EXPECT_EQ(target->typeName, f->typeName) << f->name.ToUtf8();
    EXPECT_TRUE(target->get()->Equals(f->get(nullptr))) << f->name.ToUtf8();
  }
}

TEST_F(GameConfigTest, DerivedSwitchesAreFalse) {
  EXPECT_FALSE(GameConfig::DebugKeys);
  EXPECT_FALSE(GameConfig::DebugOverlay);
  EXPECT_FALSE(GameConfig::FastForwardKey);
}

TEST_F(GameConfigTest, LogTextJoinsPartsWithPageBreaks) {
  rt::Array<rt::String> parts(3);
  parts[0] = "a";
  parts[1] = "b";
  parts[2] = "";
  game::LogText::Send(7, "name", parts);
  // The framework's usage log queues the record.
  auto entries = vmf::UsageLog::Queued();
  ASSERT_EQ(entries.size(), 1u);
  const rt::String br = game::Text(game::texts::PageBreakText);
  EXPECT_EQ(entries[0].Kind, 7);
  EXPECT_EQ(entries[0].Event, rt::String("name"));
  ASSERT_EQ(entries[0].Values.Length(), 1);
  EXPECT_EQ(entries[0].Values[0], rt::String("a") + br + "b" + br);
  EXPECT_EQ(vmf::UsageLog::QueueForTests().size(), 1u);
  game::LogText::SendDefault(8, rt::Array<rt::String>(0));
  entries = vmf::UsageLog::Queued();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Event, game::Text(game::texts::LogTextDefaultName));
  EXPECT_EQ(entries[1].Values[0], rt::String::Empty());
  EXPECT_THROW(game::LogText::Send(1, "n", rt::Array<rt::String>()), rt::NullReferenceException);
  EXPECT_EQ(vmf::UsageLog::Queued().size(), 2u);
  game::LogText::EmptyHook();
}

}  // namespace
