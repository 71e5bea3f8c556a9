#include "framework/app/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/app/scene_stack.h"
#include "framework/app/ui_node.h"
#include "framework/input/device_screen.h"

namespace vmf {
namespace {

TEST(Scene, NewSceneDefaults) {
  Scene s(7);
  EXPECT_EQ(7, s.get_Id());
  EXPECT_FALSE(s.get_LeftSoftKeyLabel().IsNull());
  EXPECT_TRUE(s.get_LeftSoftKeyLabel().IsEmpty());
  EXPECT_TRUE(s.get_RightSoftKeyLabel().IsEmpty());
  EXPECT_EQ(-1, s.frameRate);
  EXPECT_EQ(-1, s.updateRate);
  EXPECT_FALSE(s.catchUp);
  EXPECT_EQ(Scene::kNew, s.get_State());
  EXPECT_EQ(nullptr, s.get_Stack());
  EXPECT_EQ(0, s.get_Components()->Count());
  EXPECT_FALSE(s.IsLive());
  EXPECT_FALSE(s.IsRunning());
}

TEST(Scene, DefaultsFollowTheDrawOption) {
  struct Case {
    bool option, unwindStop, back, covered;
  };
  for (const Case& c : {Case{false, true, false, true}, Case{true, false, true, false}}) {
    Config::SceneDrawOption = c.option;
    Scene s(1);
    EXPECT_EQ(c.unwindStop, s.IsUnwindStop()) << c.option;
    EXPECT_EQ(c.back, s.HandleBack()) << c.option;
    EXPECT_EQ(c.covered, s.DrawWhenCovered()) << c.option;
  }
  Config::SceneDrawOption = false;
}

TEST(Scene, SoftKeysOnlyWhileListedAndNotFinishing) {
  DeviceScreen::ResetInstance();
  auto screen = DeviceScreen::get_Instance();
  auto s = rt::New<Scene>(1);
  s->SetSoftKeys("L", "R", nullptr, nullptr);
  EXPECT_TRUE(s->get_LeftSoftKeyLabel().IsEmpty());
  EXPECT_EQ(0, screen->get_SoftKeyRequests());
  EXPECT_TRUE(s->StartScene(rt::New<Scene>(2)));  // no stack: nothing happens
  EXPECT_TRUE(s->Finish());
  SceneStack stack;
  stack.Push(s);
  s->SetSoftKeys("L", "R", nullptr, nullptr);
  EXPECT_EQ(rt::String("L"), screen->get_RequestedLeft());
  s->set_State(Scene::kFinishing);
  EXPECT_FALSE(s->IsLive());
  s->SetSoftKeys("X", "Y", nullptr, nullptr);
  EXPECT_EQ(rt::String("L"), s->get_LeftSoftKeyLabel());
  EXPECT_EQ(rt::String("L"), screen->get_RequestedLeft());
  DeviceScreen::ResetInstance();
}

TEST(Scene, FrameRateRequests) {
  Scene s(1);
  s.SetFrameRates(30, -1, false);
  EXPECT_EQ(30, s.frameRate);
  EXPECT_EQ(30, s.updateRate);
  EXPECT_FALSE(s.catchUp);
  s.SetFrameRates(20, 60, true);
  EXPECT_EQ(20, s.frameRate);
  EXPECT_EQ(60, s.updateRate);
  EXPECT_TRUE(s.catchUp);
}

std::vector<std::string> g_visits;

class VisitNode : public UiNode {
 public:
  using UiNode::UiNode;

 protected:
  void PreUpdate() override { g_visits.push_back("u " + Name.ToUtf8()); }
  void OnDraw(const rt::Ref<DrawContext>&, TouchLayer*) override { g_visits.push_back("d " + Name.ToUtf8()); }
};

TEST(Scene, NodeWalksByGroupAndOrder) {
  Scene s(1);
  s.AddNode(rt::New<VisitNode>("a"), 0, 1);
  s.AddNode(rt::New<VisitNode>("b"), 1, 1);
  s.AddNode(rt::New<VisitNode>("c"), 2, 2);
  s.AddNode(rt::New<VisitNode>("d"), 0, 3);
  auto g = rt::New<DrawContext>(10, 10);
  s.DrawNodes(g);  // first layouts
  g_visits.clear();
  s.UpdateNodes();
  EXPECT_EQ((std::vector<std::string>{"u d", "u c", "u a"}), g_visits);
  g_visits.clear();
  s.DrawNodes(g);
  EXPECT_EQ((std::vector<std::string>{"d a", "d d"}), g_visits);
  g_visits.clear();
  s.DrawNodes(g, 3);
  s.DrawNodes(g, 0, 2);
  EXPECT_EQ((std::vector<std::string>{"d d", "d a"}), g_visits);
}

}  // namespace
}  // namespace vmf
