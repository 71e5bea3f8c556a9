/*
 * Holds a scene's soft keys, frame rates and node list, and passes what concerns the flow to its
 * stack. StartScene and Finish only forward to the stack and do nothing without one. The node
 * searches run through the FindFirst and FindAll templates, which look at this scene's list and
 * then at the scenes OtherScenes returns.
 */
#include "framework/app/scene.h"

#include "framework/app/config.h"
#include "framework/app/scene_stack.h"
#include "framework/app/ui_node.h"
#include "framework/input/device_screen.h"

namespace vmf {

Scene::Scene(int32_t sceneId)
    : id(sceneId),
      leftSoftKeyLabel(rt::String::Empty()),
      rightSoftKeyLabel(rt::String::Empty()),
      components(rt::New<NodeList>()) {}

Scene::~Scene() {
  // Nodes may outlive the scene through other references; they must not point back at it.
  if (components) {
    for (int32_t i = 0; i < components->Count(); ++i)
      if (auto n = components->ElementAt(i); n && n->SceneOwner == this) n->SceneOwner = nullptr;
  }
}

// The default HandleBack and DrawWhenCovered are built on this answer, so an override changes all
// three.
bool Scene::IsUnwindStop() { return !Config::SceneDrawOption; }

void Scene::SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                        const rt::Ref<rt::Object>& rightObject) {
  // A scene that is in no stack or is finishing must not replace the keys on screen; the call then
  // leaves its stored labels unchanged too.
  if (get_Stack() == nullptr || get_State() == kFinishing) return;
  leftSoftKeyLabel = left;
  rightSoftKeyLabel = right;
  leftSoftKeyObject = leftObject;
  rightSoftKeyObject = rightObject;
  DeviceScreen::get_Instance()->SetSoftKeys(left, right, leftObject, rightObject);
}

bool Scene::StartScene(const rt::Ref<Scene>& next) {
  if (SceneStack* s = get_Stack()) s->PushOnMainThread(std::static_pointer_cast<Scene>(shared_from_this()), next);
  return true;
}

bool Scene::Finish() {
  if (SceneStack* s = get_Stack()) s->FinishOnMainThread(std::static_pointer_cast<Scene>(shared_from_this()));
  return true;
}

void Scene::SetFrameRates(int32_t frame, int32_t update, bool catchUpOn) {
  frameRate = frame;
  // SetFrameRates(30, -1, false) stores 30 for both rates.
  updateRate = update == -1 ? frame : update;
  catchUp = catchUpOn;
}

void Scene::AddNodeUntyped(const rt::Ref<UiNode>& node, int32_t group, int32_t order) {
  node->Group = group;
  node->Order = order;
  components->Add(node);
  node->SceneOwner = this;
  node->CreateEditorObject();
  // Attach comes last, when the node already has its group, order, place in the list and scene.
  node->Attach();
}

void Scene::RemoveNode(const rt::Ref<UiNode>& node) { node->Release(); }

bool Scene::NameIs(UiNode* n, const rt::String& name) { return rt::String::CompareOrdinal(n->Name, name) == 0; }

std::vector<rt::Ref<Scene>> Scene::OtherScenes() const {
  std::vector<rt::Ref<Scene>> out;
  SceneStack* current = SceneStack::get_Current();
  if (!current) return out;
  // Snapshot returns a copy, so the list lock is not held while the predicates run over these
  // scenes.
  for (auto& s : current->Snapshot())
    if (s.Get() != this) out.push_back(s);
  return out;
}

rt::Ref<UiNode> Scene::FindNode(const std::type_info& type) const {
  return FindFirst([&](UiNode* n) { return typeid(*n) == type; });
}

rt::Ref<UiNode> Scene::FindNode(const std::type_info& type, const rt::String& name) const {
  return FindFirst([&](UiNode* n) { return typeid(*n) == type && NameIs(n, name); });
}

rt::Ref<UiNode> Scene::FindNodeByName(const rt::String& name) const {
  return FindFirst([&](UiNode* n) { return NameIs(n, name); });
}

rt::Array<rt::Ref<UiNode>> Scene::FindNodes(const std::type_info& type) const {
  return FindAll([&](UiNode* n) { return typeid(*n) == type; });
}

void Scene::UpdateNodes() {
  // Going backwards, a node that removes itself does not shift those still to come. If the update
  // at index 4 cuts the list to two nodes, indices 3 and 2 are passed over and 1 is next.
  for (int32_t i = components->Count(); i-- > 0;) {
    if (i >= components->Count()) continue;  // an update removed later nodes
    auto n = components->ElementAt(i);
    if (n && n->Group != 1) n->Update(false);
  }
}

void Scene::DrawNodes(const rt::Ref<DrawContext>& g) {
  for (int32_t i = 0; i < components->Count(); ++i) {
    auto n = components->ElementAt(i);
    if (n && n->Group == 0) n->Draw(g);
  }
}

void Scene::DrawNodes(const rt::Ref<DrawContext>& g, int32_t order) {
  for (int32_t i = 0; i < components->Count(); ++i) {
    auto n = components->ElementAt(i);
    if (n && n->Group == 0 && n->Order == order) n->Draw(g);
  }
}

void Scene::DrawNodes(const rt::Ref<DrawContext>& g, int32_t lowest, int32_t highest) {
  for (int32_t i = 0; i < components->Count(); ++i) {
    auto n = components->ElementAt(i);
    // Both bounds are included. Order only filters here; the nodes are drawn in list order.
    if (n && n->Group == 0 && n->Order >= lowest && n->Order <= highest) n->Draw(g);
  }
}

}  // namespace vmf
