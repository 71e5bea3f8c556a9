#include "framework/app/frame_profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/draw/draw_context.h"
#include "tests/support/fixed_font.h"

namespace vmf {
namespace {

// A stopwatch source of one tick per millisecond, advanced by hand.
class FrameProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Stopwatch::SetSource([this] { return now; }, 1000);
    FrameProfiler::set_Enabled(false);
    FrameProfiler::set_Mode(0);
    FrameProfiler::set_Active(true);
  }
  void TearDown() override {
    FrameProfiler::set_Active(false);
    FrameProfiler::set_Enabled(false);
    FrameProfiler::set_Mode(0);
    rt::Stopwatch::SetSource(nullptr);
  }
  static std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> out;
    auto rows = FrameProfiler::get_Rows();
    for (int32_t i = 0; i < rows.Length(); ++i) {
      std::vector<std::string> r;
      for (int32_t c = 0; c < rows[i].Length(); ++c) r.push_back(rows[i][c].ToUtf8());
      out.push_back(r);
    }
    return out;
  }
  int64_t now = 0;
};

TEST_F(FrameProfilerTest, NestingInTheThreeModes) {
  using R = std::vector<std::vector<std::string>>;
  const R want[3] = {
      // inclusive: the parent counts its child's time
      {{"", "outer (1)", " 18.00 ms", "outer", " 18.00"}, {"  ", "  inner (1)", "  5.00 ms", "inner", "  5.00"}},
      // exclusive: the parent pauses while the child runs
      {{"", "outer (1)", " 13.00 ms", "outer", " 13.00"}, {"  ", "  inner (1)", "  5.00 ms", "inner", "  5.00"}},
      // flat: the child is a top-level section but still pauses the parent
      {{"", "outer (1)", " 13.00 ms", "outer", " 13.00"}, {"", "inner (1)", "  5.00 ms", "inner", "  5.00"}},
  };
  for (int32_t mode = 0; mode < 3; ++mode) {
    FrameProfiler::set_Mode(mode);
    EXPECT_TRUE(FrameProfiler::Begin("outer"));
    now += 10;
    FrameProfiler::Begin("inner");
    now += 5;
    FrameProfiler::End();
    now += 3;
    FrameProfiler::End();
    FrameProfiler::End();  // nothing open: nothing happens
    FrameProfiler::Flush();
    FrameProfiler::Summarize();
    EXPECT_EQ(Rows(), want[mode]) << "mode " << mode;
    EXPECT_EQ(FrameProfiler::Sections().Items().size(), mode == 2 ? 2u : 1u);
  }
  EXPECT_DOUBLE_EQ(FrameProfiler::SumAverage("inner"), 5.0);
  EXPECT_DOUBLE_EQ(FrameProfiler::SumAverage("absent"), 0.0);
}

TEST_F(FrameProfilerTest, RowsOnlyForSectionsThatCountPerFrame) {
  // Frame 1: "rare" runs once for under a millisecond over two frames; "often" twice in a frame.
  FrameProfiler::Begin("rare");
  FrameProfiler::End();
  FrameProfiler::Begin("often");
  FrameProfiler::End();
  FrameProfiler::Begin("often");
  FrameProfiler::End();
  bool open = FrameProfiler::Begin("left open");
  now += 1;
  FrameProfiler::Flush();  // closes what was left open, without more accounting
  EXPECT_EQ(FrameProfiler::OpenCount(), 0);
  FrameProfiler::EndIfOpen(open);
  EXPECT_FALSE(open);
  FrameProfiler::Begin("often");
  FrameProfiler::End();
  FrameProfiler::Flush();
  FrameProfiler::Summarize();
  // "often": 3 calls over 2 frames = 1 per frame; "left open": 1 ms over 2 frames = 0 (ticks
  // divided as integers) and 0 calls per frame.
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"", "often (1)", "  0.00 ms", "often", "  0.00"}}));
  // The next second: nothing ran, every node stays and no row is made.
  FrameProfiler::Flush();
  FrameProfiler::Summarize();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(FrameProfiler::Sections().Items().size(), 3u);
}

TEST_F(FrameProfilerTest, CycleWalksTheStatesAndResets) {
  FrameProfiler::set_Active(false);
  EXPECT_FALSE(FrameProfiler::Begin("x"));
  struct Step {
    bool enabled, active;
    int32_t mode;
  };
  const Step want[] = {{true, true, 0}, {true, false, 0}, {true, true, 1},   {true, false, 1},
                       {true, true, 2}, {true, false, 2}, {false, false, 0}, {true, true, 0}};
  for (const Step& w : want) {
    FrameProfiler::Begin("x");
    FrameProfiler::End();
    FrameProfiler::Flush();
    FrameProfiler::Summarize();
    FrameProfiler::Cycle();
    EXPECT_EQ(FrameProfiler::get_Enabled(), w.enabled);
    EXPECT_EQ(FrameProfiler::get_Active(), w.active);
    EXPECT_EQ(FrameProfiler::get_Mode(), w.mode);
    if (w.active) {  // every step that switches measuring on starts from nothing
      EXPECT_EQ(FrameProfiler::get_Rows().Length(), 0);
      EXPECT_TRUE(FrameProfiler::Sections().Items().empty());
    }
  }
}

TEST_F(FrameProfilerTest, OtherThreadsAreNotMeasured) {
  auto saved = AppCore::get_Instance();
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  bool begun = true;
  std::thread([&] {
    begun = FrameProfiler::Begin("worker");
    FrameProfiler::End();
  }).join();
  EXPECT_FALSE(begun);
  EXPECT_TRUE(FrameProfiler::Sections().Items().empty());
  EXPECT_TRUE(FrameProfiler::Begin("main"));
  FrameProfiler::End();
  AppCore::SetInstance(saved);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST_F(FrameProfilerTest, DrawTableThroughTheContext) {
  vmf::testing::UseFixedAdvanceFont();
  FrameProfiler::set_Enabled(true);
  FrameProfiler::set_Mode(0);
  FrameProfiler::set_Active(true);
  auto row = [](const char* indent, const char* label, const char* value) {
    FrameProfiler::Row r(5);
    r[0] = indent, r[1] = label, r[2] = value, r[3] = label, r[4] = value;
    return r;
  };
  rt::Array<FrameProfiler::Row> rows(2);
  rows[0] = row("", "Top (1)", "  1.00 ms");
  rows[1] = row("  ", "  Inner (2)", "  0.50 ms");
  FrameProfiler::set_Rows(rows);
  EXPECT_TRUE(FrameProfiler::get_ShowTable());
  ASSERT_TRUE(FrameProfiler::Begin("Outer"));
  auto g = rt::New<DrawContext>(200, 100);
  g->Recording = true;
  FrameProfiler::DrawTable(g, 0, 0, 200, 100);
  FrameProfiler::End();
  // Scale 1 (no core): font size 9, gap 1; the label column is cut to 200 - 90 - 30; stripes on
  // even rows; top rows cyan in mode 0.
  EXPECT_EQ(g->Calls, (std::vector<std::string>{
                          "SetColor 80000000",
                          "FillRect 0 0 200 100 80000000",
                          "SetFontSize 9",
                          "SetColorRgb FFFF80FF",
                          "DrawString 0 measuring 10 1 FFFF80FF",
                          "SetColor 40000000",
                          "FillRect 0 11 200 9 40000000",
                          "SetColor FF00FFFF",
                          "DrawString Top (1) 10 11 FF00FFFF",
                          "DrawString   1.00 ms 110 11 FF00FFFF",
                          "SetColor FFFFFFFF",
                          "DrawString   Inner (2) 10 21 FFFFFFFF",
                          "DrawString   0.50 ms 110 21 FFFFFFFF",
                          "PopStyle",
                      }));
  EXPECT_TRUE(FrameProfiler::get_Active());
  EXPECT_EQ(g->get_StyleDepth(), 0);
}

}  // namespace
}  // namespace vmf
