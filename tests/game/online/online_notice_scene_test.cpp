// The waiting notice painted inside a caller's paint: one shared instance, the dots, its origin on
// the host panel and one main-thread sleep per show.
#include "game/online_scenes/online_notice_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "runtime/clock.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

class Notice : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    OnlineNoticeScene::Instance = nullptr;
    OnlineNoticeScene::FrameCount = 0;
    rt::SetSleepHook([this](int32_t ms) { sleeps.push_back(ms); });
    g = rt::New<vmf::DrawContext>(320, 480);
    g->Recorder = [this](const std::string& line) { calls.push_back(line); };
    layer = rt::New<vmf::TouchLayer>();
    layer->SetSize(240, 240);
  }
  void TearDown() override {
    rt::SetSleepHook(nullptr);
    OnlineNoticeScene::Instance = nullptr;
    g->Recorder = nullptr;
    FreshRecord::TearDown();
  }
  // The instance, made and started the way the first show makes it, over the test's host panel.
  void Prepare() {
    OnlineNoticeScene::Show(g);
    ASSERT_TRUE(OnlineNoticeScene::Instance);
    OnlineNoticeScene::Instance->ButtonLayer = layer;
    calls.clear();
    sleeps.clear();
  }
  std::vector<std::string> Translations() const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
      if (line.rfind("Translate", 0) == 0) out.push_back(line);
    return out;
  }
  rt::Ref<vmf::DrawContext> g;
  rt::Ref<vmf::TouchLayer> layer;
  std::vector<std::string> calls;
  std::vector<int32_t> sleeps;
};

TEST_F(Notice, TheFirstShowCreatesAndStartsTheInstanceOnce) {
  OnlineNoticeScene::FrameCount = 7;
  OnlineNoticeScene::Show(g);
  const rt::Ref<OnlineNoticeScene> first = OnlineNoticeScene::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_Id(), 902);
  EXPECT_EQ(OnlineNoticeScene::FrameCount, 1);  // started, then one update
  OnlineNoticeScene::FrameCount = 5;
  OnlineNoticeScene::Show(g);
  EXPECT_TRUE(OnlineNoticeScene::Instance == first);
  EXPECT_EQ(OnlineNoticeScene::FrameCount, 6);  // not started again
  // A paint that fails (no context) ends the show quietly, before its update.
  sleeps.clear();
  OnlineNoticeScene::Show(nullptr);
  EXPECT_EQ(OnlineNoticeScene::FrameCount, 6);
  EXPECT_TRUE(sleeps.empty());
}

// FrameCount advances after the paint, so the first show paints with 0.
TEST_F(Notice, DotsFollowEveryFourthUpdate) {
  Prepare();
  OnlineNoticeScene::FrameCount = 0;
  const char* dots[] = {"", ".", "..", "..."};
  for (int32_t show = 0; show <= 16; ++show) {
    EXPECT_EQ(OnlineNoticeScene::Message(), rt::String("通信中") + dots[(show / 4) % 4]) << show;
    OnlineNoticeScene::Show(g);
  }
  EXPECT_EQ(OnlineNoticeScene::FrameCount, 17);
}

TEST_F(Notice, EachShowSleepsOnceOnTheCallingThread) {
  Prepare();
  OnlineNoticeScene::Show(g);
  OnlineNoticeScene::Show(g);
  // One 50 ms wait per show (the yield before it does not sleep).
  EXPECT_EQ(sleeps, (std::vector<int32_t>{50, 50}));
  rt::SetSleepHook([](int32_t) { throw std::runtime_error("interrupted"); });
  const int32_t before = OnlineNoticeScene::FrameCount;
  OnlineNoticeScene::Show(g);  // a failed wait is dropped
  EXPECT_EQ(OnlineNoticeScene::FrameCount, before + 1);
}

// The content square is centred in the host panel and moved down by 13; the text's origin in it is
// (101, 121), so on the panel (101, 134) and (141, 254).
TEST_F(Notice, TheOriginOnTwoPanelSizes) {
  Prepare();
  struct Case {
    int32_t w, h;
    const char* translate;
  } cases[] = {{240, 240, "Translate 0 13"}, {320, 480, "Translate 40 133"}};
  for (const Case& c : cases) {
    layer->SetSize(c.w, c.h);
    calls.clear();
    OnlineNoticeScene::Show(g);
    EXPECT_EQ(Translations(), (std::vector<std::string>{c.translate, "Translate 0 0"})) << c.w;
    const rt::Array<int32_t> l = OnlineNoticeScene::Instance->WindowLayout;
    EXPECT_EQ(l[GameScreenBase::LayoutInnerLeft], 19);
    EXPECT_EQ(l[GameScreenBase::LayoutInnerRight], 221);
    EXPECT_EQ(l[GameScreenBase::LayoutInnerTop], 91);
    EXPECT_EQ(l[GameScreenBase::LayoutInnerBottom], 164);
  }
}

}  // namespace
}  // namespace game
