/*
 * Builds small trees of nodes, runs layout, drawing, update and disposal on them, and compares the
 * order of the hooks as recorded in one global trace. The nodes can be told to throw, which shows
 * that the current node, key focus, drawing style and scopes are put back on failure. Other tests
 * cover how scenes hold, find and release nodes and which node receives the keys. The screen is a
 * singleton, so the fixture replaces it around each test.
 */
#include "framework/app/ui_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Shared by all trace nodes so that the order between different nodes can be seen. NodeTest
// empties it before each test.
std::vector<std::string> g_trace;

class TraceNode : public UiNode {
 public:
  using UiNode::UiNode;
  bool failPaint = false;
  bool failUpdate = false;
  // Both fields are filled inside the hooks, because the state they record has been put back by
  // the time the test can look.
  UiNode* seenCurrent = nullptr;
  rt::Ref<KeyState> focusedDuringUpdate;

 protected:
  void Paint(const rt::Ref<DrawContext>& g, float, float, float, float) override {
    seenCurrent = UiNode::get_Current();
    // Recorded before the possible throw, so a failing paint still leaves its entry.
    g_trace.push_back("paint " + Name.ToUtf8());
    if (g) g->SetFontSize(40);  // a style change that the node's exit must undo
    if (failPaint) throw rt::InvalidOperationException("paint failed");
  }
  void OnUpdate() override {
    focusedDuringUpdate = DeviceScreen::get_Instance()->get_ActiveKeyState();
    g_trace.push_back("update " + Name.ToUtf8());
    if (failUpdate) throw rt::InvalidOperationException("update failed");
  }
  void OnDispose() override { g_trace.push_back("dispose " + Name.ToUtf8()); }
};

// Adds nothing of its own; it exists to tell a search by exact class from one that accepts derived
// classes.
class DerivedNode : public TraceNode {
 public:
  using TraceNode::TraceNode;
};

rt::Ref<TraceNode> Node(const char* name, bool enabled = true) {
  auto n = rt::New<TraceNode>(name);
  n->Enabled = enabled;
  return n;
}

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    DeviceScreen::ResetInstance();
    g = rt::New<DrawContext>(100, 100);
  }
  void TearDown() override { DeviceScreen::ResetInstance(); }
  rt::Ref<DrawContext> g;
};

TEST_F(NodeTest, AlphaZeroIsLaidOutAndUpdatedButNotPainted) {
  auto parent = Node("p");
  auto child = Node("c");
  parent->AddChild(child, 0, 0);
  parent->Alpha = 0;
  parent->Draw(g);
  EXPECT_EQ(1, parent->get_LayoutCount());
  // Only Draw was called, so this update came from the node's first draw. The walk ends at the
  // transparent parent, which is why the child is never laid out.
  EXPECT_EQ((std::vector<std::string>{"update p"}), g_trace);
  EXPECT_EQ(0, child->get_LayoutCount());
}

TEST_F(NodeTest, InvisibleNodeKeepsItsBounds) {
  auto n = Node("n");
  n->Layout(1, 2, 3, 4);
  n->Visible = false;
  n->Layout(9, 9, 9, 9);
  // The second layout is ignored as a whole: the values of the first remain and the count stays at
  // 1.
  EXPECT_EQ(1, n->get_Position().X());
  EXPECT_EQ(4, n->get_Size().Y);
  EXPECT_EQ(1, n->get_LayoutCount());
}

TEST_F(NodeTest, ChildGroupsDecideDrawAndUpdate) {
  auto parent = Node("p");
  parent->AddChild(Node("g0"), 0, 0);
  parent->AddChild(Node("g1"), 1, 0);  // no ancestor scene: an ordinary child of group 1
  auto g2 = parent->AddChild(Node("g2"), 2, 0);
  EXPECT_EQ(3, parent->Children->Count());
  g2->Layout(0, 0, 1, 1);  // never drawn by the parent, so laid out here
  parent->Draw(g);
  // Drops what the first draw recorded, which includes first-time updates, so that the next trace
  // shows an ordinary draw.
  g_trace.clear();
  parent->Draw(g);
  EXPECT_EQ((std::vector<std::string>{"paint p", "paint g0"}), g_trace);
  g_trace.clear();
  parent->Update();
  // The parent draws group 0 only but updates groups 0 and 2. Group 1 gets neither from it.
  EXPECT_EQ((std::vector<std::string>{"update p", "update g0", "update g2"}), g_trace);
}

TEST_F(NodeTest, GroupOneChildGoesToTheAncestorScene) {
  auto scene = rt::New<Scene>(1);
  auto parent = scene->AddNode(Node("p"), 0, 0);
  auto child = parent->AddChild(Node("c"), 1, 7);
  // The child is listed by the scene instead of the parent, so the scene counts two nodes. The
  // last argument of AddChild becomes its order there.
  EXPECT_EQ(0, parent->Children->Count());
  EXPECT_EQ(2, scene->components->Count());
  EXPECT_EQ(scene.Get(), child->get_Scene());
  EXPECT_EQ(7, child->Order);
}

TEST_F(NodeTest, TwoHoldersKeepTheNodeAliveUntilTheSecondRelease) {
  auto scene = rt::New<Scene>(1);
  auto n = scene->AddNode(Node("n"), 0, 0);
  // AddNode was the first hold and this is the second. Each removal gives up one, and the node
  // stays listed and alive until none is left.
  n->Attach();
  scene->RemoveNode(n);
  EXPECT_FALSE(n->Disposed);
  EXPECT_EQ(1, scene->components->Count());
  scene->RemoveNode(n);
  EXPECT_TRUE(n->Disposed);
  EXPECT_EQ(0, scene->components->Count());
  EXPECT_EQ(nullptr, n->get_Scene());
}

TEST_F(NodeTest, DisposeWalksTheChildrenLastToFirst) {
  auto root = Node("root");
  auto a = root->AddChild(Node("a"), 0, 0);
  root->AddChild(Node("b"), 0, 0);
  a->AddChild(Node("a1"), 0, 0);
  root->Dispose();
  // Siblings go from last to first, and a node's children go before the node itself, so a1 comes
  // between b and a.
  EXPECT_EQ((std::vector<std::string>{"dispose b", "dispose a1", "dispose a", "dispose root"}), g_trace);
  EXPECT_EQ(0, root->Children->Count());
  EXPECT_EQ(nullptr, a->get_Parent());
}

TEST_F(NodeTest, FailureRestoresCurrentEnabledStyleAndScopes) {
  auto parent = Node("p");
  auto child = parent->AddChild(Node("c"), 0, 0);
  parent->Draw(g);  // first layout
  child->failPaint = true;
  // A transform of its own and a partial alpha make the draw open scopes, which gives the depth
  // checks below something to unwind.
  child->SharedTransform = false;
  child->Alpha = 128;
  parent->Enabled = false;
  child->Enabled = true;
  const int32_t styleSize = g->get_CurrentStyle()->GetStyle();
  EXPECT_THROW(parent->Draw(g), rt::InvalidOperationException);
  EXPECT_EQ(nullptr, UiNode::get_Current());
  EXPECT_TRUE(child->Enabled);  // copied from the parent while drawing, restored after
  EXPECT_EQ(child.Get(), child->seenCurrent);
  // Paint set the font size to 40 before it threw, so an unchanged style proves that the exit
  // undid it.
  EXPECT_EQ(styleSize, g->get_CurrentStyle()->GetStyle());
  EXPECT_EQ(0, g->get_BlendDepth());
  EXPECT_EQ(0, g->get_TranslateDepth());
}

TEST_F(NodeTest, KeyTargetFocusedDuringUpdateAndRestoredOnFailure) {
  auto n = Node("k");
  // Kind 2 gives the node a key state of its own, which makes it a candidate for key focus.
  n->Kind = 2;
  n->Layout(0, 0, 1, 1);
  auto screen = DeviceScreen::get_Instance();
  EXPECT_EQ(n->KeyStateOwned, n->get_KeyState());
  n->failUpdate = true;
  EXPECT_THROW(n->Update(), rt::InvalidOperationException);
  // The node had the focus while it updated; afterwards the screen's own state is active again,
  // despite the exception.
  EXPECT_EQ(n->KeyStateOwned, n->focusedDuringUpdate);
  EXPECT_EQ(screen->get_OwnKeyState(), screen->get_ActiveKeyState());
  EXPECT_EQ(nullptr, UiNode::get_Current());
}

TEST_F(NodeTest, KeyTargetRule) {
  SceneStack stack;
  auto bottom = rt::New<Scene>(1);
  auto top = rt::New<Scene>(2);
  stack.Push(bottom);
  stack.Push(top);
  auto make = [](const char* name, int32_t kind) {
    auto n = Node(name);
    n->Kind = kind;
    return n;
  };
  // Priority 5 would beat the two nodes with 3 if the lower scene counted, so it would show up as
  // a wrong winner.
  auto belowPlain = bottom->AddNode(make("below", 2), 0, 5);  // not in the top scene: no candidate
  auto first = top->AddNode(make("first", 2), 0, 3);
  auto tie = top->AddNode(make("tie", 2), 0, 3);
  // Has the highest number in the top scene but is passed over because its kind is not 2.
  top->AddNode(make("plain", 0), 0, 9);
  EXPECT_EQ(tie->KeyStateOwned, FindKeyTarget(&stack));  // the later of equal priorities wins
  // Group 1 competes from any scene: -500 + 1000 = 500 beats the 3 of the top scene's nodes.
  auto global = bottom->AddNode(make("global", 2), 1, -500);
  EXPECT_EQ(global->KeyStateOwned, FindKeyTarget(&stack));  // 1000 more for group 1
  global->Visible = false;
  tie->Enabled = false;
  EXPECT_EQ(first->KeyStateOwned, FindKeyTarget(&stack));
  first->Enabled = false;
  // A hidden or disabled node is no candidate. With none left, the keys go to the screen's own
  // state.
  EXPECT_EQ(DeviceScreen::get_Instance()->get_OwnKeyState(), DeviceScreen::get_Instance()->GetKeyTarget(&stack));
  (void)belowPlain;
}

TEST_F(NodeTest, LayerSizeTruncates) {
  auto n = Node("n");
  n->set_Size(FloatPair(10.9f, 3.2f));
  int32_t w, h, t, f;
  n->GetLayerSize(w, h, t, f);
  // Cut, not rounded: rounding 10.9 would give 11.
  EXPECT_EQ(10, w);
  EXPECT_EQ(3, h);
  EXPECT_EQ(5, t);
  EXPECT_EQ(0, f);
}

TEST_F(NodeTest, LayerExistsWhileEnabledAndHeld) {
  auto scene = rt::New<Scene>(1);
  auto n = Node("n");
  n->Layer.set_Enabled(true);
  EXPECT_EQ(nullptr, n->Layer.get_Layer());  // no holder yet
  scene->AddNode(n, 0, 0);
  ASSERT_NE(nullptr, n->Layer.get_Layer());
  auto first = n->Layer.get_Layer();
  // Changing a parameter replaces the layer and ends the old one. The reference in first is kept
  // so that the old layer can still be asked.
  n->Layer.set_ParamA(3);
  EXPECT_NE(first.Get(), n->Layer.get_Layer().Get());
  EXPECT_FALSE(first->IsAlive());
  scene->RemoveNode(n);
  EXPECT_EQ(nullptr, n->Layer.get_Layer());
}

TEST(SceneNodes, FindSearchesOwnListThenGroupOneOfOtherScenes) {
  SceneStack stack;
  auto a = rt::New<Scene>(1);
  auto b = rt::New<Scene>(2);
  stack.Push(a);
  stack.Push(b);
  auto derived = a->AddNode(rt::New<DerivedNode>("d"), 1, 0);
  a->AddNode(rt::New<TraceNode>("hidden"), 2, 0);
  // The derived node does not count as an exact TraceNode, and the hidden one does not turn up
  // because it is in group 2 of another scene.
  EXPECT_EQ(nullptr, b->FindNode(typeid(TraceNode)));  // exact class only
  EXPECT_EQ(derived, b->FindNode<TraceNode>());        // generic: derived ones too
  EXPECT_EQ(nullptr, b->FindNodeByName("hidden"));     // group 2 of another scene
  EXPECT_EQ(derived, b->FindNode(typeid(DerivedNode), "d"));
  auto own = b->AddNode(rt::New<DerivedNode>("d"), 0, 0);
  EXPECT_EQ(own, b->FindNodeByName("d"));  // own list first
  // One from the scene's own list and one from group 1 of the other scene.
  EXPECT_EQ(2, b->FindNodes(typeid(DerivedNode)).Length());
  auto none = b->FindNodes(typeid(UiNode));
  // A search without a match gives an empty array, not null, so a caller can loop over it
  // directly.
  EXPECT_FALSE(none.IsNull());
  EXPECT_EQ(0, none.Length());
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST(UiNodeInspection, OffDeviceObjectFollowsTheNodeAndGoesWithIt) {
  ASSERT_TRUE(Config::OffDevice);
  auto scene = rt::New<Scene>(1);
  auto n = scene->AddNode(rt::New<UiNode>("box"), 0, 0);
  auto go = n->EditorObject.As<engine::GameObject>();
  ASSERT_TRUE(engine::Object::Alive(go));
  EXPECT_EQ(rt::String("ui UiNode : box"), go->Name());
  EXPECT_EQ(rt::String(UiNode::kInspectionRoot), go->transform()->Parent()->gameObject()->Name());
  n->Position = FloatQuad(3, 4, 0, 0);
  // Drawing is what carries the node's position over to the inspection object.
  n->Draw(rt::New<DrawContext>(10, 10));
  EXPECT_EQ(3.0f, go->transform()->Position().x);
  scene->RemoveNode(n);
  EXPECT_FALSE(engine::Object::Alive(go));
  // With the flag off, a newly added node gets no inspection object. The flag is static and is set
  // back below, as this test itself requires it to be on at the start.
  Config::OffDevice = false;
  auto onDevice = scene->AddNode(rt::New<UiNode>("plain"), 0, 0);
  EXPECT_EQ(nullptr, onDevice->EditorObject);
  Config::OffDevice = true;
}

}  // namespace
}  // namespace vmf
