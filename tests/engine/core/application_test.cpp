#include "engine/core/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/player_prefs.h"

using engine::Application;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ApplicationPaths, DefaultFoldersFollowTheXdgVariablesOrTheHomeFolder) {
  struct Case {
    const char* data;
    const char* cache;
    const char* home;
    const char* wantData;
    const char* wantCache;
  } cases[] = {
      {"/x/data", "/x/cache", "/h", "/x/data/Game", "/x/cache/Game"},
      {nullptr, nullptr, "/h", "/h/.local/share/Game", "/h/.cache/Game"},
      {"", "", "/h", "/h/.local/share/Game", "/h/.cache/Game"},
      // Relative values are not valid XDG folders and fall back as if unset.
      {"rel/data", "rel/cache", "/h", "/h/.local/share/Game", "/h/.cache/Game"},
  };
  for (const Case& c : cases) {
    EnvScope d("XDG_DATA_HOME", c.data), k("XDG_CACHE_HOME", c.cache), h("HOME", c.home);
    EXPECT_EQ(Application::DefaultPersistentPath("Game"), c.wantData) << (c.data ? c.data : "(unset)");
    EXPECT_EQ(Application::DefaultCachePath("Game"), c.wantCache) << (c.cache ? c.cache : "(unset)");
  }
}

TEST(ApplicationPaths, PreferencesAndLogsHaveTheirOwnXdgFolders) {
  EnvScope c("XDG_CONFIG_HOME", "/x/config"), s("XDG_STATE_HOME", nullptr), h("HOME", "/h");
  EXPECT_EQ(Application::DefaultConfigPath("Game"), "/x/config/Game");
  EXPECT_EQ(Application::DefaultStatePath("Game"), "/h/.local/state/Game");
  // Given folders: the preferences in the configuration folder, saves in the durable data folder.
  Application::PreparePaths("", "/d/data", "/d/cache", "/d/config");
  EXPECT_EQ(engine::PlayerPrefs::FilePath(), "/d/config/prefs.json");
  EXPECT_EQ(Application::Facts().durableDataPath, rt::String("/d/data"));
  engine::PlayerPrefs::SetFilePath("");
}

}  // namespace
