#include "framework/app/web_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/frame_driver.h"
#include "engine/core/time.h"
#include "tests/support/loopback_http_server.h"

namespace vmf {
namespace {

// Waits for the event itself; the bound only keeps a lost event from hanging the suite.
template <class Pred>
void WaitUntil(Pred done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Runner : public engine::Behaviour {
  RT_CLASS("test.FetchRunner")
};

// Runs fetches as frame coroutines on a fake frame clock.
class WebFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::ResetForTests();
    engine::Debug::SetSink([this](const rt::String& s) { console.push_back(s.ToUtf8()); });
    NextFrame(0);
    runner = engine::GameObject::Create("Fetch")->AddComponent<Runner>();
    result->Text = "previous";
  }
  void TearDown() override {
    engine::FrameDriver::Shutdown();
    engine::Debug::SetSink(nullptr);
  }
  void NextFrame(int64_t stepMicros) {
    micros += stepMicros;
    engine::Time::BeginFrame(micros);
  }
  // Frames of 100 ms until the fetch ends; real time passes only while the reply is on its way.
  int Drive(const rt::Ref<engine::CoroutineHandle>& h, int maxFrames) {
    int frames = 0;
    while (h->Running() && frames < maxFrames) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      NextFrame(100000);
      runner->StepCoroutines(engine::Time::FrameCount());
      ++frames;
    }
    return frames;
  }
  // For a server that answers: the frame clock stands still until the reply is in, so a slow
  // machine cannot turn it into a timeout.
  int DriveAfterReply(const rt::Ref<engine::CoroutineHandle>& h, int maxFrames) {
    WaitUntil([&] { return !fetch->get_Request().IsNull() && fetch->get_Request()->isDone(); });
    return Drive(h, maxFrames);
  }
  rt::Ref<engine::CoroutineHandle> Start(const std::string& url, rt::Array<rt::String> values) {
    fetch = rt::New<WebFetch>(rt::String::FromUtf8(url), values, result);
    return runner->StartCoroutine(fetch);
  }

  testing::LoopbackHttpServer server;
  rt::Ref<Runner> runner;
  rt::Ref<WebFetch> fetch;
  rt::Ref<WebFetchResult> result = rt::New<WebFetchResult>();
  std::vector<std::string> console;
  int64_t micros = 1000000;
};

TEST_F(WebFetchTest, ReplyTextAndNumberedFormFields) {
  server.Answer(200, "welcome, ünïcode");
  auto h = Start(server.Url("/hello"), rt::Array<rt::String>{"a b", "c&d=é", ""});
  DriveAfterReply(h, 3000);
  EXPECT_FALSE(h->Running());
  EXPECT_EQ(result->Text.ToUtf8(), "welcome, ünïcode");
  EXPECT_EQ(server.Bodies(), (std::vector<std::string>{"arg1=a+b&arg2=c%26d%3D%C3%A9&arg3="}));
  EXPECT_TRUE(console.empty());
}

TEST_F(WebFetchTest, AnErrorReplyLeavesTheEmptyText) {
  server.Answer(500, "server trouble");
  auto h = Start(server.Url(), rt::Array<rt::String>(0));
  DriveAfterReply(h, 3000);
  EXPECT_FALSE(h->Running());
  EXPECT_EQ(result->Text.ToUtf8(), "");
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(WebFetchTest, AReplySlowerThanTheTimeoutLeavesTheEmptyText) {
  server.Hold();
  auto h = Start(server.Url(), rt::Array<rt::String>{"x"});
  // 10 s of frames pass while the server holds its answer.
  int frames = Drive(h, 200);
  EXPECT_FALSE(h->Running());
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 103);
  EXPECT_EQ(result->Text.ToUtf8(), "");  // not the previous reply
  EXPECT_EQ(console, (std::vector<std::string>{WebFetchWait::kTimeoutMessage}));
  server.Release();
}

TEST(WwwRequest, OnlyWebAddressesAreFetched) {
  auto req = rt::New<engine::Www>("file:///etc/hostname", nullptr);
  WaitUntil([&] { return req->isDone(); });
  ASSERT_TRUE(req->isDone());
  EXPECT_FALSE(req->error().IsEmpty());
  EXPECT_TRUE(req->text().IsEmpty());
}

TEST(WwwRequest, DestroyingARunningRequestEndsItPromptly) {
  testing::LoopbackHttpServer server;
  server.Hold();
  {
    auto req = rt::New<engine::Www>(rt::String::FromUtf8(server.Url()), rt::New<engine::WwwForm>());
    WaitUntil([&] { return server.Requests() != 0; });
    EXPECT_FALSE(req->isDone());
  }  // joins without waiting for the server
  server.Release();
}

}  // namespace
}  // namespace vmf
