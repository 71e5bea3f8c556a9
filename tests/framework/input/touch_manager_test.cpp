#include "framework/input/touch_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vmf {
namespace {

std::vector<std::string> g_log;

// Logs the manager's calls; takes the pointer at the region whose id it is told.
class LoggingLayer : public TouchLayer {
 public:
  LoggingLayer(std::string name, int32_t takes) : TouchLayer(100, 100), name_(std::move(name)), takes_(takes) {}
  void BeginFrame() override { g_log.push_back(name_ + " begin"); }
  void ApplyPendingPress() override { g_log.push_back(name_ + " pending"); }
  bool OfferRegion(const rt::Ref<TouchRegion>& r) override {
    g_log.push_back(name_ + " offer " + std::to_string(r->Id));
    return r->Id == takes_;
  }
  void EndFrame() override { g_log.push_back(name_ + " end"); }
  void PreDraw(const rt::Ref<DrawContext>&) override { g_log.push_back(name_ + " pre"); }
  void PostDraw(const rt::Ref<DrawContext>&) override { g_log.push_back(name_ + " post"); }
  void OnKeyPressed(int32_t v) override { g_log.push_back(name_ + " key " + std::to_string(v)); }

 private:
  std::string name_;
  int32_t takes_;
};

TEST(TouchManagerTest, DispatchSortsStablyAndOffersFromTheTop) {
  g_log.clear();
  auto m = rt::New<TouchManager>();
  auto a = rt::New<LoggingLayer>("a", -1);
  auto b = rt::New<LoggingLayer>("b", 4);
  m->AddLayer(a);
  m->AddLayer(b);
  // id: flags -> priority
  a->AddRegion(0, 0, 0, 1, 1, 1, nullptr);                             // 1
  a->AddRegion(0, 0, 0, 1, 1, 2, TouchRegionSpec::Create(8));          // 3
  a->AddRegion(0, 0, 0, 1, 1, 3, TouchRegionSpec::Create(2));          // 0
  b->AddRegion(0, 0, 0, 1, 1, 4, nullptr);                             // 1, after 1 in order
  b->AddRegion(0, 0, 0, 1, 1, 5, TouchRegionSpec::Create(4));          // 2
  b->AddRegion(0, 0, 0, 1, 1, 6, nullptr)->HoldCount = 1;              // -10
  m->DispatchFrame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a begin", "b begin", "a pending", "b pending", "a offer 2", "b offer 5",
                                             "b offer 4"  /* taken: 1, 3 and 6 are not offered */, "b end",
                                             "a end"}));
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchManagerTest, HooksRunLastToFirstAndPreDrawFreesUnheldSpecs) {
  g_log.clear();
  auto m = rt::New<TouchManager>();
  m->AddLayer(rt::New<LoggingLayer>("a", 0));
  m->AddLayer(rt::New<LoggingLayer>("b", 0));
  auto held = TouchRegionSpec::Acquire();
  held->HoldCount = 1;
  auto free = TouchRegionSpec::Acquire();
  m->PreDraw(nullptr);
  m->PostDraw(nullptr);
  m->OnKeyPressed(16);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b pre", "a pre", "b post", "a post", "b key 16", "a key 16"}));
  EXPECT_EQ(held->InUse, 1);
  EXPECT_EQ(free->InUse, 0);
  held->HoldCount = 0;
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchManagerTest, LayersBounds) {
  auto m = rt::New<TouchManager>();
  EXPECT_EQ(m->GetLayersBounds()[2], 0);
  auto a = rt::New<TouchLayer>(10, 10);
  a->SetArea(5, 20, 100, 50);
  auto b = rt::New<TouchLayer>(10, 10);
  b->SetArea(-5, 30, 40, 60);
  m->AddLayer(a);
  m->AddLayer(b);
  const auto& r = m->GetLayersBounds();
  EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{-5, 20, 110, 70}));
}

}  // namespace
}  // namespace vmf
