#include "framework/app/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/player_prefs.h"
#include "framework/app/class_registry.h"
#include "framework/input/input_recorder.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

using rt::reflect::Registry;

// Restores every switch and the stand-in states after each test.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Config::Field& f : Config::Fields()) saved_.emplace_back(&f, f.get());
    prefsPath_ = std::filesystem::temp_directory_path() / ("vmf_config_prefs_" + std::to_string(getpid()));
    engine::PlayerPrefs::SetFilePath(prefsPath_.string());
  }
  void TearDown() override {
    for (auto& [field, value] : saved_) field->set(value);
    ClassRegistry::SetLoadedAssemblyForTests(nullptr);
    Language::ForcedIndex = -1;
    InputRecorder::ActiveMode = 0;
    engine::PlayerPrefs::ResetForTests();
    std::filesystem::remove(prefsPath_);
  }

  // Registers a settings class deriving from Config whose static fields hold the given values.
  const rt::reflect::TypeInfo* SettingsClass(std::vector<std::pair<const char*, rt::Ref<rt::Object>>> fields) {
    const rt::String name = "test.Settings" + rt::String(std::to_string(++counter_).c_str());
    Registry::Instance().AddType({name, Config::StaticClassName(), nullptr});
    for (auto& [fieldName, value] : fields) {
      rt::reflect::FieldInfo f;
      f.owner = name;
      f.name = fieldName;
      f.typeName = value->GetClassName();
      f.isPublic = false;  // non-public statics are copied too
      f.get = [value](const rt::Ref<rt::Object>&) { return value; };
      Registry::Instance().AddField(std::move(f));
    }
    return Registry::Instance().FindType(name);
  }

  static inline int counter_ = 0;
  std::vector<std::pair<const Config::Field*, rt::Ref<rt::Object>>> saved_;
  std::filesystem::path prefsPath_;
};

TEST_F(ConfigTest, ApplySettingsCopiesFieldsOfTheSameNameAndIgnoresOthers) {
  Config::DebugMode = true;
  Config::ApplySettings(SettingsClass({
      {"AppId", rt::BoxValue(int32_t{777})},
      {"LogEnabled", rt::BoxValue(false)},
      {"HostFlagB", rt::BoxValue(true)},
      {"ServerName", rt::BoxValue(rt::String("shipgame"))},
      {"ServerPath", rt::BoxValue(rt::String())},
      {"NotAConfigField", rt::BoxValue(int32_t{5})},
      {"DebugMode", rt::BoxValue(false)},
      {"LanguageOn3", rt::BoxValue(false)},
  }));
  EXPECT_EQ(Config::AppId, 777);
  EXPECT_FALSE(Config::LogEnabled);
  EXPECT_TRUE(Config::HostFlagB);
  EXPECT_EQ(Config::ServerName, rt::String("shipgame"));
  EXPECT_TRUE(Config::ServerPath.IsNull());
  EXPECT_FALSE(Config::DebugMode);
  EXPECT_FALSE(Config::LanguageOn3);  // not forced on outside debug mode
}

TEST_F(ConfigTest, DebugModeForcesEveryLanguageOn) {
  Config::ApplySettings(SettingsClass({
      {"DebugMode", rt::BoxValue(true)},
      {"MultiLanguage", rt::BoxValue(false)},
      {"LanguageOn1", rt::BoxValue(false)},
      {"LanguageOn13", rt::BoxValue(false)},
  }));
  EXPECT_TRUE(Config::MultiLanguage);
  EXPECT_TRUE(Config::LanguageOn1);
  EXPECT_TRUE(Config::LanguageOn13);
}

TEST_F(ConfigTest, ApplySettingsFailsOnAFieldOfAnotherType) {
  const struct {
    const char* field;
    rt::Ref<rt::Object> value;
  } cases[] = {
      {"AppId", rt::BoxValue(int64_t{1})},
      {"LogEnabled", rt::BoxValue(int32_t{0})},
      {"ServerName", rt::BoxValue(int32_t{3})},
      {"KeepOnHostedStart", rt::BoxValue(rt::Array<int32_t>(2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_THROW(Config::ApplySettings(SettingsClass({{c.field, c.value}})), rt::ArgumentException);
  }
  EXPECT_EQ(Config::AppId, 100);
  EXPECT_TRUE(Config::LogEnabled);
}

TEST_F(ConfigTest, HostedStartKeepsTheListedFields) {
  const auto* settings = SettingsClass({
      {"DataFolderName", rt::BoxValue(rt::String("shipped/"))},
      {"AppId", rt::BoxValue(int32_t{5})},
  });
  ClassRegistry::SetLoadedAssemblyForTests(rt::New<ApplicationInfo>("GameCode"));
  Config::DataFolderName = "GameCode/";
  Config::ApplySettings(settings);
  EXPECT_EQ(Config::DataFolderName, rt::String("GameCode/"));
  EXPECT_EQ(Config::AppId, 5);

  ClassRegistry::SetLoadedAssemblyForTests(nullptr);  // a standalone start copies it
  Config::ApplySettings(settings);
  EXPECT_EQ(Config::DataFolderName, rt::String("shipped/"));
}

TEST_F(ConfigTest, OffDevicePreferenceOverridesTheLanguage) {
  const struct {
    bool offDevice;
    const char* pref;
    int32_t language;
  } cases[] = {
      {true, Config::kLanguagePrefDevice, -1},
      {true, Config::kLanguagePrefPrimary, 0},
      {true, Config::kLanguagePrefSecondary, 1},
      {true, "something else", 7},
      {true, "", 7},  // no preference
      {false, Config::kLanguagePrefPrimary, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pref);
    engine::PlayerPrefs::SetString(Config::kLanguagePrefKey, c.pref);
    Config::ApplySettings(
        SettingsClass({{"DefaultLanguage", rt::BoxValue(int32_t{7})}, {"OffDevice", rt::BoxValue(c.offDevice)}}));
    EXPECT_EQ(Config::DefaultLanguage, c.language);
  }
}

TEST_F(ConfigTest, NullSourceChangesNothing) {
  Config::OffDevice = true;
  engine::PlayerPrefs::SetString(Config::kLanguagePrefKey, Config::kLanguagePrefPrimary);
  Config::ApplySettings(nullptr);
  EXPECT_EQ(Config::DefaultLanguage, -1);
}

TEST_F(ConfigTest, RegisteredFieldsAreReachableByName) {
  Config::Register();
  const rt::reflect::FieldInfo* f = Registry::Instance().FindField(Config::StaticClassName(), "VersionCode");
  ASSERT_NE(f, nullptr);
  f->set(nullptr, rt::BoxValue(int32_t{31}));
  EXPECT_EQ(Config::VersionCode, 31);
  EXPECT_EQ(rt::Unbox<int32_t>(f->get(nullptr)), 31);
  EXPECT_TRUE(Registry::Instance().IsSubclassOf(SettingsClass({})->fullName, Config::StaticClassName()));
}

struct UrlCase {
  const char* name;
  int32_t platform, variant;
  bool debug, primaryBuild;
  int32_t recorder;
  const char* base;
  const char* endpointA;
  const char* info;
  const char* store;
  const char* baseUrl;
  const char* online;
  const char* report;
};

TEST_F(ConfigTest, SetupServerUrlsForEachPlatform) {
  const char* kBase = "http://127.0.0.1:8080/vmf/boot.txt";
  const char* kRebuilt = "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/boot.txt";
  const char* kDevOnline = "http://127.0.0.1:8080/dev/online/";
  const char* kDevReport = "http://127.0.0.1:8080/dev/report/post";
  const UrlCase cases[] = {
      {"code 0", 0, 0, true, true, 0, kBase, "http://127.0.0.1:8080/vmf/api/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/info.txt", "http://127.0.0.1:8080/store/main?v=25", kBase, kDevOnline, kDevReport},
      {"https", 1, 0, true, true, 0, "https://localhost:8443/a/b/x.txt",
       "https://localhost:8443/a/b/api/load?p=main&v=25", "https://localhost:8443/a/b/info.txt",
       "https://localhost:8443/store/main?v=25", "https://localhost:8443/a/b/x.txt", kDevOnline, kDevReport},
      {"release", 0, 0, false, true, 0, kBase, "http://127.0.0.1:8080/vmf/api/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/info.txt", "http://127.0.0.1:8080/store/main?v=25", kBase,
       "http://127.0.0.1:8080/online/", "http://127.0.0.1:8080/report/post"},
      {"recording", 0, 0, false, true, 1, kBase, "http://127.0.0.1:8080/vmf/api/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/info.txt", "http://127.0.0.1:8080/store/main?v=25", kBase, kDevOnline,
       "http://127.0.0.1:8080/report/post"},
      {"code 2", 2, 0, true, true, 0, kBase, "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p2/app?v=25&from=app",
       kRebuilt, kDevOnline, kDevReport},
      {"code 2 variant 1 secondary", 2, 1, true, false, 0, nullptr,
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p2/app-a-intl?v=25&from=app",
       kRebuilt, kDevOnline, kDevReport},
      {"code 2 variant 2", 2, 2, true, true, 0, kBase, "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p2/app-b?v=25&from=app",
       kRebuilt, kDevOnline, kDevReport},
      {"code 2 variant 3 debug", 2, 3, true, true, 0, kBase,
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p2v3/debug/app?debug=1",
       kRebuilt, kDevOnline, kDevReport},
      {"code 2 variant 3 release", 2, 3, false, true, 0, kBase,
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p2v3/release/app", kRebuilt,
       "http://127.0.0.1:8080/online/", "http://127.0.0.1:8080/report/post"},
      {"code 3 primary", 3, 0, true, true, 0, kBase, "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p3/main?v=25&from=app",
       kRebuilt, kDevOnline, kDevReport},
      {"code 3 secondary", 3, 0, true, false, 0, kBase, "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/load?p=main&v=25",
       "http://127.0.0.1:8080/vmf/v25/vmfgame_dev/info.txt", "http://127.0.0.1:8080/store/p3/intl?v=25&from=app",
       kRebuilt, kDevOnline, kDevReport},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    Config::PlatformCode = c.platform;
    Config::PlatformVariant = c.variant;
    Config::DebugMode = c.debug;
    Config::ServerPath = "main";
    Language::ForcedIndex = c.primaryBuild ? 0 : 1;
    InputRecorder::ActiveMode = c.recorder;
    Config::SetupServerUrls(c.base);
    EXPECT_EQ(Config::EndpointUrlA, rt::String(c.endpointA));
    EXPECT_EQ(Config::EndpointUrlD, Config::EndpointUrlA.Replace("load?", "rank?"));
    EXPECT_EQ(Config::InfoUrl, rt::String(c.info));
    EXPECT_EQ(Config::StoreUrl, rt::String(c.store));
    EXPECT_EQ(Config::BaseUrl, rt::String(c.baseUrl));
    EXPECT_EQ(Config::OnlineBaseUrl, rt::String(c.online));
    EXPECT_EQ(Config::WebBaseUrl, Config::OnlineBaseUrl.Replace("online", "web"));
    EXPECT_EQ(Config::ReportUrl, rt::String(c.report));
    EXPECT_FALSE(Config::InAppTextEntry);
  }
}

TEST_F(ConfigTest, VariantFourSwitchesToInAppPanels) {
  Config::PlatformCode = 0;
  Config::PlatformVariant = 4;
  Config::InGameChoices = false;
  Config::SetupServerUrls("http://127.0.0.1:8080/vmf/boot.txt");
  EXPECT_TRUE(Config::InAppTextEntry);
  EXPECT_TRUE(Config::InGameDialogs);
  EXPECT_TRUE(Config::InGameChoices);
}

TEST_F(ConfigTest, SetupServerUrlsWithoutAHostChangesNothing) {
  Config::PlatformCode = 0;
  Config::PlatformVariant = 4;
  for (const char* base :
       {static_cast<const char*>(nullptr), "", "boot.txt", "http://127.0.0.1", "https://127.0.0.1"}) {
    SCOPED_TRACE(base ? base : "null");
    EXPECT_THROW(Config::SetupServerUrls(base), rt::ArgumentOutOfRangeException);
    EXPECT_TRUE(Config::BaseUrl.IsNull());
    EXPECT_TRUE(Config::EndpointUrlA.IsNull());
    EXPECT_FALSE(Config::InAppTextEntry);
  }
}

TEST_F(ConfigTest, LocalizePlatformTextOnlyForCodesTwoAndThree) {
  const rt::String name = "img/p0/title_low.png";
  for (int32_t code : {0, 1}) {
    Config::PlatformCode = code;
    EXPECT_TRUE(Config::LocalizePlatformText(name).SameUnits(name));
  }
  for (int32_t code : {2, 3}) {
    Config::PlatformCode = code;
    EXPECT_EQ(Config::LocalizePlatformText(name), rt::String("img/p2/title_high.png"));
  }
  EXPECT_TRUE(Config::LocalizePlatformText(nullptr).IsNull());
}

TEST_F(ConfigTest, ReadLocalSettingMatchesTheNameLiterally) {
  const auto dir = std::filesystem::temp_directory_path() / ("vmf_config_home_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string oldValue = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

  EXPECT_TRUE(Config::ReadLocalSetting("server").IsNull());  // no file
  {
    std::ofstream out(dir / Config::kLocalSettingsFile, std::ios::binary);
    out << "\xEF\xBB\xBFserver = 127.0.0.1:8080\r\n"
           "namexwithxdots = wrong\n"
           "  name.with.dots=right  \n"
           "empty =\n";
  }
  const struct {
    const char* name;
    const char* value;  // null: no match
  } cases[] = {
      {"server", "127.0.0.1:8080"}, {"name.with.dots", "right"}, {"empty", ""},
      {"missing", nullptr},         {"serv", nullptr},           {".*", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Config::ReadLocalSetting(c.name), rt::String(c.value));
  }

  if (old)
    setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}

TEST_F(ConfigTest, DevicePropertyIsCachedOnceKnown) {
  engine::ApplicationFacts saved = engine::Application::Facts();
  engine::Application::Facts().platform = engine::RuntimePlatform::Android;
  engine::Application::Facts().deviceModel = nullptr;
  EXPECT_TRUE(Config::GetDeviceProperty().IsNull());
  engine::Application::Facts().deviceModel = "Model-7";
  EXPECT_EQ(Config::GetDeviceProperty(), rt::String("Model-7"));
  engine::Application::Facts().deviceModel = "Model-8";
  EXPECT_EQ(Config::GetDeviceProperty(), rt::String("Model-7"));
  EXPECT_EQ(Config::DevicePropertyCache, rt::String("Model-7"));
  engine::Application::Facts() = saved;
}

TEST_F(ConfigTest, DefaultsOfTheTable) {
  EXPECT_EQ(Config::PlatformCode, 3);
  EXPECT_EQ(Config::DefaultLanguage, -1);
  EXPECT_TRUE(Config::OffDevice);
  EXPECT_EQ(Config::VersionCode, 25);
  EXPECT_EQ(Config::KeepOnHostedStart.Length(), 22);
  for (const rt::String& name : Config::KeepOnHostedStart) EXPECT_NE(Config::FindField(name), nullptr) << name;
  EXPECT_EQ(Config::LanguageSwitchTexts().size(), 13u);
  EXPECT_EQ(Config::OnlineBaseUrl, ServerUrlTexts::Development().onlineTestBase);
  EXPECT_EQ(Config::WebBaseUrl, ServerUrlTexts::Development().webTestBase);
}

}  // namespace
}  // namespace vmf
