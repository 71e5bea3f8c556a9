#include "framework/base/main_thread_request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "framework/app/config.h"
#include "runtime/registry.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

using Args = rt::Array<rt::Ref<rt::Object>>;

float g_x = 12.7f, g_y = 20.2f;

void RegisterWindow() {
  auto& reg = rt::reflect::Registry::Instance();
  if (reg.FindType(MainThreadRequest::kWindowType)) return;
  reg.AddType({MainThreadRequest::kWindowType, nullptr, nullptr});
  auto field = [](const char* name, float* v) {
    rt::reflect::FieldInfo f;
    f.owner = MainThreadRequest::kWindowType;
    f.name = name;
    f.typeName = "Single";
    f.get = [v](const rt::Ref<rt::Object>&) { return rt::BoxValue(*v); };
    return f;
  };
  reg.AddField(field(MainThreadRequest::kPositionX, &g_x));
  reg.AddField(field(MainThreadRequest::kPositionY, &g_y));
}

// The tool lives beside the test program, as it does beside the game. Test processes run at once
// and share that path, so the tool there is the same for all of them: it runs the script named by
// an environment variable, and each test points that at a script in its own folder. The tool is put
// in place by a rename, so no process ever runs a half-written one.
void InstallTool() {
  const std::string exe = rt::ChildProcess::ExecutableFolder();
  std::filesystem::create_directories(exe + "tools");
  const std::string path = exe + MainThreadRequest::kToolPath;
  const std::string staged = path + "." + std::to_string(::getpid());
  std::ofstream(staged) << "#!/bin/sh\nexec /bin/sh \"$VMF_TEST_TOOL_SCRIPT\" \"$@\"\n";
  chmod(staged.c_str(), 0755);
  std::filesystem::rename(staged, path);
}

class MainThreadRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = Config::OffDevice; }
  void TearDown() override {
    Config::OffDevice = saved;
    unsetenv("VMF_TEST_TOOL_SCRIPT");
  }
  void WriteTool(const std::string& script) {
    InstallTool();
    const std::string path = (folder.path() / ("tool_" + std::to_string(scripts++) + ".sh")).string();
    std::ofstream(path) << script << "\n";
    setenv("VMF_TEST_TOOL_SCRIPT", path.c_str(), 1);
  }
  bool saved = false;
  vmf_test::TempFolder folder{"vmf_request"};
  int scripts = 0;
};

TEST_F(MainThreadRequestTest, OnTheDeviceNothingStarts) {
  Config::OffDevice = false;
  RegisterWindow();
  EXPECT_TRUE(MainThreadRequest::Run(Args{rt::BoxValue("x")}).IsNull());
  EXPECT_EQ(MainThreadRequest::get_Current(), nullptr);
}

TEST_F(MainThreadRequestTest, ArgumentsStayWholeAndTheAnswerIsDecoded) {
  Config::OffDevice = true;
  RegisterWindow();
  WriteTool(
      "third=no; [ \"$3\" = 'x\" \"y' ] && third=yes\n"
      "printf '\"%s\" \"%s\" %s [cancel] a+b%%21' \"$#\" \"$1\" \"$third\"");
  // A quote or a space inside an argument must not split it or join it with the next one.
  auto answer = MainThreadRequest::Run(Args{rt::BoxValue("two words"), nullptr, rt::BoxValue("x\" \"y")});
  ASSERT_EQ(answer.Length(), 5);
  EXPECT_EQ(answer[0].ToUtf8(), "3");
  EXPECT_EQ(answer[1].ToUtf8(), "12,100");
  EXPECT_EQ(answer[2].ToUtf8(), "yes");
  EXPECT_TRUE(answer[3].IsNull());
  EXPECT_EQ(answer[4].ToUtf8(), "a b!");
  EXPECT_EQ(MainThreadRequest::get_Current(), nullptr);
}

TEST_F(MainThreadRequestTest, CancelAndNoWait) {
  Config::OffDevice = true;
  RegisterWindow();
  WriteTool("printf '[cancel]'");
  EXPECT_TRUE(MainThreadRequest::Run(Args{rt::BoxValue("ask")}).IsNull());

  std::atomic<int> exits{0};
  std::promise<void> exited;
  auto result = MainThreadRequest::Run(ExitCallback([&](const rt::Ref<rt::Object>& arg) {
                                         EXPECT_EQ(arg, nullptr);
                                         if (++exits == 1) exited.set_value();
                                       }),
                                       Args{rt::BoxValue(MainThreadRequest::kNoWaitCommand)});
  EXPECT_TRUE(result.IsNull());
  EXPECT_NE(MainThreadRequest::get_Current(), nullptr);  // a no-wait request leaves it set
  // Waits for the exit notice itself; the bound only keeps a lost notice from hanging the suite.
  ASSERT_EQ(exited.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(exits, 1);
  MainThreadRequest::SetCurrent(nullptr);
}

TEST(MainThreadRequestAnswer, ParsesParts) {
  auto parts = MainThreadRequest::ParseAnswer("\"a%20b\" [cancel] \"\"c+d\"\"");
  ASSERT_EQ(parts.Length(), 3);
  EXPECT_EQ(parts[0].ToUtf8(), "a b");
  EXPECT_TRUE(parts[1].IsNull());
  EXPECT_EQ(parts[2].ToUtf8(), "c d");
}

}  // namespace
}  // namespace vmf
