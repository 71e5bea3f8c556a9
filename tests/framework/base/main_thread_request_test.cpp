#include "framework/base/main_thread_request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "framework/app/config.h"
#include "runtime/registry.h"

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

// The tool lives beside the test program, as it does beside the game.
void WriteTool(const std::string& script) {
  std::string dir = rt::ChildProcess::ExecutableFolder() + "tools";
  mkdir(dir.c_str(), 0755);
  std::string path = rt::ChildProcess::ExecutableFolder() + MainThreadRequest::kToolPath;
  std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
  chmod(path.c_str(), 0755);
}

class MainThreadRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = Config::OffDevice; }
  void TearDown() override { Config::OffDevice = saved; }
  bool saved = false;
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
  auto result = MainThreadRequest::Run(ExitCallback([&](const rt::Ref<rt::Object>& arg) {
                                         EXPECT_EQ(arg, nullptr);
                                         ++exits;
                                       }),
                                       Args{rt::BoxValue(MainThreadRequest::kNoWaitCommand)});
  EXPECT_TRUE(result.IsNull());
  EXPECT_NE(MainThreadRequest::get_Current(), nullptr);  // a no-wait request leaves it set
  for (int i = 0; i < 5000 && exits == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
