// The share launcher over a recording platform share: a text share goes at once, a picture share
// waits frame by frame (no time-out) until the picture's file exists, then shares once and
// destroys its host; the capture's answer shares its first path, and an empty answer nothing.
#include "framework/net/share_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/frame_driver.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "framework/app/config.h"
#include "native/native_entries.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

struct Shared {
  std::string title, text, image;
};
std::vector<Shared> g_shares;

void RecordShare(const char* title, const char* body, const char* image) {
  g_shares.push_back({title ? title : "", body ? body : "", image ? image : ""});
}

class ShareLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shares.clear();
    table = native::DesktopEntries();
    table.ShareImageAndText = RecordShare;
    native::Install(&table);
    engine::Time::ResetForTests();
    engine::Time::BeginFrame(0);
  }
  void TearDown() override {
    native::Install(nullptr);
    engine::FrameDriver::Shutdown();
  }
  // One frame of every live share host's coroutines.
  void Frame() {
    micros += 50000;
    engine::Time::BeginFrame(micros);
    for (const auto& runner : engine::GameObject::FindObjectsOfType<ShareRunner>())
      runner->StepCoroutines(engine::Time::FrameCount());
    engine::Object::RunDueDestroys(static_cast<float>(micros) / 1e6f);
  }
  static size_t Hosts() { return engine::GameObject::FindObjectsOfType<ShareRunner>().size(); }

  NativeEntries table{};
  int64_t micros = 0;
  vmf_test::TempFolder folder{"vmf_share_launcher"};
};

TEST_F(ShareLauncherTest, ATextShareGoesAtOnceWithItsTitlePrepared) {
  const struct {
    rt::String title, text;
    std::string sharedTitle, sharedText;
  } cases[] = {{rt::String("Town\\tWeek"), rt::String("A fine day"), "Town\tWeek", "A fine day"},
               {rt::String(), rt::String(), "", ""},
               {rt::String::Empty(), rt::String("only text"), "", "only text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sharedTitle);
    g_shares.clear();
    ShareLauncher::ShareText(c.title, c.text);
    ASSERT_EQ(g_shares.size(), 1u);
    EXPECT_EQ(g_shares[0].title, c.sharedTitle);
    EXPECT_EQ(g_shares[0].text, c.sharedText);
    EXPECT_EQ(g_shares[0].image, "");
    Frame();
    EXPECT_EQ(Hosts(), 0u);
  }
}

TEST_F(ShareLauncherTest, APictureShareWaitsForItsFileThenSharesOnce) {
  const std::string picture = (folder.path() / "capture.png").string();
  const rt::Ref<ShareRoutine> routine =
      ShareLauncher::StartShare(rt::String("T"), rt::String("x"), rt::String::FromUtf8(picture));
  EXPECT_EQ(routine->state, ShareRoutine::kWaitingForPicture);
  for (int i = 0; i < 30; ++i) Frame();  // any number of frames: no time-out
  EXPECT_TRUE(g_shares.empty());
  EXPECT_EQ(routine->state, ShareRoutine::kWaitingForPicture);
  std::ofstream(picture) << "png";
  Frame();
  EXPECT_EQ(routine->state, ShareRoutine::kPicturePresent);
  EXPECT_TRUE(g_shares.empty());
  Frame();
  ASSERT_EQ(g_shares.size(), 1u);
  EXPECT_EQ(g_shares[0].image, picture);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(g_shares.size(), 1u);
  EXPECT_EQ(Hosts(), 0u);
}

TEST_F(ShareLauncherTest, TheCapturesAnswerSharesItsFirstPathOrNothing) {
  const std::string picture = (folder.path() / "shot.png").string();
  std::ofstream(picture) << "png";
  int captured = 0;
  const auto count = [&] { ++captured; };
  ShareLauncher::OnCaptured(rt::String("T"), rt::String("x"), count, rt::Array<rt::String>());
  ShareLauncher::OnCaptured(rt::String("T"), rt::String("x"), count, rt::Array<rt::String>(0));
  ShareLauncher::OnCaptured(rt::String("T"), rt::String("x"), nullptr,
                            rt::Array<rt::String>{rt::String::FromUtf8(picture), rt::String("second.png")});
  EXPECT_EQ(captured, 2);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(g_shares.size(), 1u);
  EXPECT_EQ(g_shares[0].image, picture);
}

TEST_F(ShareLauncherTest, TheCaptureLineIsTheViewSize) {
  const rt::Array<rt::String> lines = ShareLauncher::CaptureSizeText();
  ASSERT_EQ(lines.Length(), 1);
  const std::string line = lines[0].ToUtf8();
  const size_t colon = line.find(ShareLauncher::kSizeSeparator);
  ASSERT_NE(colon, std::string::npos) << line;
  EXPECT_GT(std::stoi(line.substr(0, colon)), 0) << line;
  EXPECT_EQ(line.substr(line.size() - std::string(ShareLauncher::kSizeTail).size()), ShareLauncher::kSizeTail);
}

}  // namespace
}  // namespace vmf
