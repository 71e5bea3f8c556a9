// The frame nobody sees (SceneStack::DrawUnseen): the scenes the paint would draw run their unseen
// draws instead, nothing is painted, and the frame's own steps happen as in a paint; a scene
// without an unseen form, a scene's UI nodes or an overlay scene have the frame painted.
#include "framework/app/ui_node.h"
#include "tests/framework/app/framework_scene_fixture.h"

namespace vmf {
namespace {

class PaintedScene : public Scene {
 public:
  PaintedScene(bool unseen, bool transparent) : Scene(1), unseen_(unseen), transparent_(transparent) {}
  void Draw(const rt::Ref<DrawContext>& g) override {
    ++draws;
    g->FillRect(0, 0, 10, 10);
  }
  bool HasUnseenDraw() const override { return unseen_; }
  void DrawUnseen() override { ++unseenDraws; }
  bool IsTransparent() override { return transparent_; }
  // Not drawn when covered (with the draw option off).
  bool IsUnwindStop() override { return false; }
  int draws = 0, unseenDraws = 0;

 private:
  const bool unseen_, transparent_;
};

class UnseenFrame : public FrameworkSceneTest {
 protected:
  rt::Ref<PaintedScene> Push(bool unseen, bool transparent) {
    auto s = rt::New<PaintedScene>(unseen, transparent);
    stack->Push(s);
    return s;
  }
};

TEST_F(UnseenFrame, ReachesTheScenesThePaintDraws) {
  const struct {
    const char* name;
    bool topTransparent, redraw;
    int bottomFrames;
  } cases[] = {
      {"covered", false, false, 0},
      {"under a transparent scene", true, false, 1},
      {"a redraw of all", false, true, 1},
  };
  for (const auto& c : cases) {
    for (bool unseen : {false, true}) {
      stack = std::make_unique<SceneStack>();
      auto bottom = Push(true, false);
      auto top = Push(true, c.topTransparent);
      stack->Tick();
      stack->Draw();  // the pushes' own redraw of all
      stack->Tick();
      if (c.redraw) stack->RequestRedraw();
      drawn.clear();
      const int32_t frame = SceneStack::get_DrawCount();
      if (unseen) {
        EXPECT_TRUE(stack->DrawUnseen()) << c.name;
        EXPECT_TRUE(drawn.empty()) << c.name;
        EXPECT_EQ(bottom->unseenDraws, c.bottomFrames) << c.name;
        EXPECT_EQ(top->unseenDraws, 1) << c.name;
        EXPECT_EQ(bottom->draws + top->draws, 2) << c.name;  // the first paint's
      } else {
        stack->Draw();
        EXPECT_FALSE(drawn.empty()) << c.name;
        EXPECT_EQ(bottom->draws, 1 + c.bottomFrames) << c.name;
        EXPECT_EQ(top->draws, 2) << c.name;
      }
      EXPECT_EQ(SceneStack::get_DrawCount(), frame + 1) << c.name;
      EXPECT_EQ(top->get_State(), Scene::kDrawn) << c.name;
      EXPECT_FALSE(stack->get_RedrawAll()) << c.name;
    }
  }
}

TEST_F(UnseenFrame, IsPaintedWhereAPaintedSceneHasNoUnseenForm) {
  const struct {
    const char* name;
    bool bottomUnseen, topUnseen, topTransparent, node, overlay;
    bool unseen;
  } cases[] = {
      {"every scene has one", true, true, true, false, false, true},
      {"the top has none", true, false, false, false, false, false},
      {"a scene drawn below has none", false, true, true, false, false, false},
      {"a covered scene without one is not drawn", false, true, false, false, false, true},
      {"a scene carries a UI node", true, true, false, true, false, false},
      {"an overlay scene", true, true, false, false, true, false},
  };
  for (const auto& c : cases) {
    stack = std::make_unique<SceneStack>();
    auto bottom = Push(c.bottomUnseen, false);
    auto top = Push(c.topUnseen, c.topTransparent);
    if (c.node) top->AddNode(rt::New<UiNode>(rt::String("node")), 0, 0);
    if (c.overlay) stack->SetOverlayScene(rt::New<Scene>(9));
    stack->Tick();
    stack->Draw();
    stack->Tick();
    bottom->draws = top->draws = 0;
    drawn.clear();
    EXPECT_EQ(stack->DrawUnseen(), c.unseen) << c.name;
    EXPECT_EQ(top->draws == 0 && top->unseenDraws == 1, c.unseen) << c.name;
    EXPECT_EQ(drawn.empty(), c.unseen) << c.name;
    EXPECT_EQ(top->get_State(), Scene::kDrawn) << c.name;
  }
}

TEST_F(UnseenFrame, ASkippedPaintSkipsTheUnseenDrawsToo) {
  auto s = Push(true, false);
  stack->Tick();
  stack->SkipNextDraw();
  EXPECT_TRUE(stack->DrawUnseen());
  EXPECT_EQ(s->unseenDraws, 0);
  EXPECT_FALSE(stack->get_SkipNextDraw());
  EXPECT_EQ(s->get_State(), Scene::kDrawn);
  stack->Tick();
  stack->DrawUnseen();
  EXPECT_EQ(s->unseenDraws, 1);
}

}  // namespace
}  // namespace vmf
