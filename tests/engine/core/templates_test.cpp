// Game-object templates: listed by resource name, kept out of the world, copied into it with
// Instantiate and switched on with SetActive (which sends the awake messages held back until then).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/input_feed.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "runtime/exceptions.h"

// Fills the embedded resources again after a clear; the load test takes its text asset from them.
void RegisterTestEmbeddedResources();

using namespace engine;

namespace {

// Shared by every Marked object and in order of call, so comparing the whole vector checks order
// as well as content. It outlives each test, hence the clear in SetUp.
std::vector<std::string> g_log;

// A copyable behaviour with one setting; its awake notes how many children its object has then.
class Marked : public Behaviour {
  RT_CLASS("test.Marked")

 public:
  explicit Marked(std::string tag = "") : tag(std::move(tag)) {}
  // The child count shows when awake ran: a root woken before its copied child was attached would
  // log awake0 instead of awake1.
  void Awake() override { g_log.push_back(tag + ":awake" + std::to_string(transform()->ChildCount())); }
  void Update() override { g_log.push_back(tag + ":update"); }
  std::string tag;

 protected:
  // Each copy adds one quote mark, so a tag tells its generation: "root" is the original, "root'"
  // its copy and "root''" the copy of that copy.
  rt::Ref<Component> Duplicate() const override { return rt::New<Marked>(tag + "'"); }
};

// A kind with no copy of its own.
class Plain : public Component {
  // Overrides no Duplicate, so instantiating an object that holds one throws
  // InvalidOperationException.
  RT_CLASS("test.Plain")
};

class Templates : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // Objects left in the world would be found by name or type in a later test.
  void TearDown() override { GameObject::DestroyAll(); }
};

TEST_F(Templates, ACopyJoinsTheWorldInactiveAndAwakesOnceWhenSwitchedOn) {
  auto tpl = GameObject::CreateTemplate("Holder");
  tpl->AddComponent<Marked>("root");
  tpl->transform()->SetLocalPosition(Vector3(1, 2, 3));
  // Created as an ordinary world object; it is the parenting below that takes it out of the world.
  auto child = GameObject::Create("Part");
  child->transform()->SetParent(tpl->transform(), false);
  child->transform()->SetLocalPosition(Vector3(4, 0, 0));
  // Added only after the parenting, when the child is already inactive in the hierarchy, so its
  // awake is held back too.
  child->AddComponent<Marked>("part");
  // Nothing of a template is awake or found.
  EXPECT_TRUE(tpl->IsTemplate());
  EXPECT_FALSE(tpl->activeInHierarchy());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("Holder"), nullptr);
  EXPECT_EQ(GameObject::Find("Part"), nullptr);
  EXPECT_TRUE(GameObject::FindObjectsOfType<Marked>().empty());
  EXPECT_TRUE(g_log.empty());

  auto copy = Object::Instantiate(tpl);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), tpl.Get());
  EXPECT_FALSE(copy->IsTemplate());
  EXPECT_FALSE(copy->activeSelf());  // as the template: off until switched on
  EXPECT_EQ(GameObject::Find("Holder"), nullptr);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(copy->GetComponent<Marked>()->tag, "root'");
  EXPECT_EQ(copy->transform()->LocalPosition().z, 3.0f);
  ASSERT_EQ(copy->transform()->ChildCount(), 1);
  auto part = copy->transform()->GetChild(0);
  // The root's x of 1 plus the child's local 4, so both positions were copied and the part hangs
  // under the new root.
  EXPECT_EQ(part->Position().x, 5.0f);
  EXPECT_EQ(part->GetComponent<Marked>()->tag, "part'");

  copy->SetActive(true);
  EXPECT_EQ(GameObject::Find("Holder"), copy);
  EXPECT_TRUE(part->gameObject()->activeInHierarchy());
  // Parent before child, and the root already counts its child.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root':awake1", "part':awake0"}));
  // The copy's root and part; the template's own two are not counted.
  EXPECT_EQ(GameObject::FindObjectsOfType<Marked>().size(), 2u);
  copy->SetActive(false);
  EXPECT_EQ(GameObject::Find("Part"), nullptr);  // a child goes with its parent
  copy->SetActive(true);
  EXPECT_EQ(g_log.size(), 2u);  // awake once

  // The template is untouched, and a copy of an active object is active and awake at once, once
  // it is whole.
  EXPECT_EQ(tpl->GetComponent<Marked>()->tag, "root");
  EXPECT_EQ(tpl->transform()->ChildCount(), 1);
  g_log.clear();
  auto second = Object::Instantiate(copy);
  EXPECT_TRUE(second->activeInHierarchy());
  // The source was active, so no SetActive is needed. awake1 shows that the child was in place
  // before the root's awake.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root'':awake1", "part'':awake0"}));
}

TEST_F(Templates, AnInactiveObjectsBehavioursGetNoFrameMessages) {
  Time::ResetForTests();
  Screen::ResetForTests();
  InputFeed feed;
  auto go = GameObject::Create("Switched");
  go->AddComponent<Marked>("m");
  g_log.clear();
  int64_t now = 0;
  struct Step {
    bool active;
    size_t updates;
  };
  // The third step shows that switching off is not final: updates resume with the same object.
  for (const Step& s : {Step{true, 1}, Step{false, 0}, Step{true, 1}}) {
    go->SetActive(s.active);
    // Cleared after SetActive, so that only what the frame itself sends is counted.
    g_log.clear();
    FrameDriver::RunFrame(now += 50000, feed);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "m:update"), static_cast<std::ptrdiff_t>(s.updates)) << s.active;
  }
  FrameDriver::Shutdown();
}

TEST_F(Templates, AFreedTemplateLetsGoOfWhatOutlivesIt) {
  // Declared outside the block so that the component outlives its template.
  rt::Ref<Marked> held;
  auto child = GameObject::Create("Orphan");
  {
    // The world does not keep a template alive, so the end of the block, which drops this
    // reference, frees it.
    auto tpl = GameObject::CreateTemplate("Dropped");
    held = tpl->AddComponent<Marked>("h");
    child->transform()->SetParent(tpl->transform());
    EXPECT_FALSE(child->activeInHierarchy());
  }
  // The survivors' links back are cleared, so neither the component nor the child points at the
  // freed object.
  EXPECT_EQ(held->gameObject(), nullptr);
  EXPECT_EQ(child->transform()->Parent(), nullptr);
  // Without the inactive parent the child counts as active in the world again.
  EXPECT_TRUE(child->activeInHierarchy());
  Object::DestroyImmediate(child);
  EXPECT_FALSE(Object::Alive(child));
}

TEST_F(Templates, AComponentCopiesItsObjectAndAnswersTheCopysMatch) {
  auto go = GameObject::Create("Pair");
  go->AddComponent<Marked>("a");
  auto b = go->AddComponent<Marked>("b");
  // Copying a component copies its whole object and answers the counterpart of the one passed:
  // "b'", although "a" comes first on the object.
  auto copy = Object::Instantiate(b);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->tag, "b'");
  EXPECT_NE(copy->gameObject(), go);
  EXPECT_EQ(copy->gameObject()->GetComponents<Marked>().size(), 2u);
}

TEST_F(Templates, WhatCannotBeCopiedFailsClearly) {
  auto withPlain = GameObject::Create("WithPlain");
  withPlain->AddComponent<Plain>();
  auto gone = GameObject::Create("Gone");
  // The captured reference stays non-null after this, which makes it a different case from null,
  // with a different exception.
  Object::DestroyImmediate(gone);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"null", [] { Object::Instantiate(rt::Ref<Object>()); }, "System.ArgumentNullException"},
      {"an asset", [] { Object::Instantiate(rt::Ref<Object>(rt::New<TextAsset>(rt::Array<uint8_t>(1)))); },
       "System.ArgumentException"},
      {"a destroyed object", [gone] { Object::Instantiate(gone); }, "System.ArgumentException"},
      {"a kind with no copy", [withPlain] { Object::Instantiate(withPlain); }, "System.InvalidOperationException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected class differs by row, so its name is compared at run time. The match is exact:
    // a base class's name would not pass for a derived one.
    try {
      c.call();
      ADD_FAILURE() << "no failure";
    } catch (const rt::Exception& e) {
      EXPECT_EQ(e.ClassName(), rt::String(c.failure)) << e.what();
    }
  }
}

class TemplateResources : public Templates {
 protected:
  void SetUp() override {
    Templates::SetUp();
    Resources::ClearEmbeddedForTests();
    RegisterTestEmbeddedResources();
  }
  // The reverse of SetUp: the registered resources go first, then the world's objects.
  void TearDown() override {
    Resources::ClearEmbeddedForTests();
    Templates::TearDown();
  }
};

TEST_F(TemplateResources, LoadObjectAnswersTheTemplateBuiltOnceOrTheAssetOfAnotherKind) {
  int32_t builds = 0;
  // The builder captures the local counter by reference, so it may run only while this test's body
  // does.
  Resources::AddTemplate("templates/holder", [&] {
    ++builds;
    auto go = GameObject::CreateTemplate("Holder");
    go->AddComponent<Marked>("t");
    return go;
  });
  auto first = Resources::LoadObject("templates/holder");
  auto again = Resources::LoadObject("templates/holder");
  ASSERT_TRUE(first.Is<GameObject>());
  // Both loads answer the same object, not copies of it; a caller who wants one in the world
  // instantiates it.
  EXPECT_EQ(first, again);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(g_log.empty());  // a template's behaviours stay asleep

  // Another kind of resource answers as what it is; the caller's cast tells.
  auto text = Resources::LoadObject("texts/greeting");
  EXPECT_TRUE(text.Is<TextAsset>());
  EXPECT_FALSE(text.Is<GameObject>());
  // An unknown name answers null, while a malformed path throws.
  EXPECT_TRUE(Resources::LoadObject("templates/none").IsNull());
  EXPECT_THROW(Resources::LoadObject("../templates/holder"), rt::ArgumentException);
  EXPECT_THROW(Resources::AddTemplate("/abs", [] { return GameObject::CreateTemplate("x"); }), rt::ArgumentException);

  // A builder that answers a world object is a fault of the builder, not a template.
  Resources::AddTemplate("templates/listed", [] { return GameObject::Create("Listed"); });
  // Adding the builder succeeds; the fault shows at the load, when its result turns out not to be
  // a template.
  EXPECT_THROW(Resources::LoadObject("templates/listed"), rt::InvalidOperationException);
}

}  // namespace
