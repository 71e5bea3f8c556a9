// The unit of the screen flow. A scene lives in a SceneStack, which drives its lifecycle through
// the virtual operations below and reads its soft keys, frame-rate wishes and UI nodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "framework/app/app_event.h"
#include "framework/containers/cast_list.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class SceneStack;
class UiNode;

using NodeList = CastList<UiNode>;

// Settings reachable on the top scene without knowing its class. An id packs a group in its
// upper 16 bits and an index or value in its lower 16 bits.
class SettingAccess {
 public:
  virtual ~SettingAccess() = default;
  virtual int32_t GetSetting(int32_t id) = 0;
  virtual void SetSetting(int32_t id, int32_t value) = 0;
};

class Scene : public rt::Object, public SettingAccess {
  RT_CLASS("vmf.Scene")

 public:
  // Lifecycle states.
  static constexpr int32_t kNew = 0;
  static constexpr int32_t kDrawn = 1;
  static constexpr int32_t kUpdating = 2;
  static constexpr int32_t kUpdated = 3;
  static constexpr int32_t kFinishing = 4;

  explicit Scene(int32_t id);
  ~Scene() override;

  // Lifecycle and queries, overridden by derived scenes.
  virtual bool Start() { return true; }
  virtual void Draw(const rt::Ref<DrawContext>& /*g*/) {}
  // A frame whose pictures nobody sees (SceneStack::DrawUnseen): DrawUnseen does what Draw does
  // besides its pixel work, in Draw's order. A scene answering false (the default) has such a
  // frame drawn as usual.
  virtual bool HasUnseenDraw() const { return false; }
  virtual void DrawUnseen() {}
  virtual bool Update() { return true; }
  virtual bool OnResume() { return true; }
  int32_t GetSetting(int32_t /*id*/) override { return 0; }
  void SetSetting(int32_t /*id*/, int32_t /*value*/) override {}
  virtual void OnPause() {}
  virtual bool OnFinish() { return true; }
  virtual bool IsUnwindStop();
  virtual bool HandleAppEvent(const rt::Ref<AppEvent>& /*e*/) { return false; }
  virtual bool HandleBack() { return !IsUnwindStop(); }
  virtual bool DrawWhenCovered() { return IsUnwindStop(); }
  virtual bool IsTransparent() { return false; }

  int32_t get_Id() const { return id; }
  int32_t get_State() const { return state.load(std::memory_order_acquire); }
  void set_State(int32_t s) { state.store(s, std::memory_order_release); }
  const rt::String& get_LeftSoftKeyLabel() const { return leftSoftKeyLabel; }
  const rt::String& get_RightSoftKeyLabel() const { return rightSoftKeyLabel; }
  const rt::Ref<rt::Object>& get_LeftSoftKeyObject() const { return leftSoftKeyObject; }
  const rt::Ref<rt::Object>& get_RightSoftKeyObject() const { return rightSoftKeyObject; }
  const rt::Ref<NodeList>& get_Components() const { return components; }
  void set_Components(const rt::Ref<NodeList>& list) { components = list; }
  void set_CatchUp(bool on) { catchUp = on; }
  SceneStack* get_Stack() const { return stack.load(std::memory_order_acquire); }

  bool IsLive() const { return get_Stack() != nullptr && get_State() != kFinishing; }
  bool IsRunning() const {
    const int32_t s = get_State();
    return s >= kDrawn && s <= kUpdated;
  }

  void SetSoftKeys(const rt::String& left, const rt::String& right, const rt::Ref<rt::Object>& leftObject,
                   const rt::Ref<rt::Object>& rightObject);
  // Pushes the next scene directly above this one; from any thread, waiting. Always true.
  bool StartScene(const rt::Ref<Scene>& next);
  // Marks this scene finishing; from any thread, waiting. Always true.
  bool Finish();
  // An update rate of -1 takes the frame rate.
  void SetFrameRates(int32_t frameRate, int32_t updateRate, bool catchUpOn);

  // UI nodes. AddNode makes the scene the node's scene and attaches it.
  template <class T>
  rt::Ref<T> AddNode(const rt::Ref<T>& node, int32_t group, int32_t order) {
    AddNodeUntyped(node, group, order);
    return node;
  }
  void RemoveNode(const rt::Ref<UiNode>& node);

  // Search: the scene's own nodes (any group), then group-1 nodes of the other scenes of
  // SceneStack::get_Current. The type forms match the exact class, the generic forms derived ones.
  rt::Ref<UiNode> FindNode(const std::type_info& type) const;
  rt::Ref<UiNode> FindNode(const std::type_info& type, const rt::String& name) const;
  rt::Ref<UiNode> FindNodeByName(const rt::String& name) const;
  template <class T>
  rt::Ref<T> FindNode() const {
    return FindFirst([](UiNode* n) { return dynamic_cast<T*>(n) != nullptr; }).template As<T>();
  }
  template <class T>
  rt::Ref<T> FindNode(const rt::String& name) const {
    return FindFirst([&](UiNode* n) { return dynamic_cast<T*>(n) != nullptr && NameIs(n, name); }).template As<T>();
  }
  rt::Array<rt::Ref<UiNode>> FindNodes(const std::type_info& type) const;
  template <class T>
  rt::Array<rt::Ref<T>> FindNodes() const {
    auto all = FindAll([](UiNode* n) { return dynamic_cast<T*>(n) != nullptr; });
    rt::Array<rt::Ref<T>> out(all.Length());
    for (int32_t i = 0; i < all.Length(); ++i) out[i] = all[i].template As<T>();
    return out;
  }

  // Group-0 nodes, last to first for updates and first to last for drawing; group 1 is the
  // stack's (drawn for every scene) and group 2 is updated only.
  void UpdateNodes();
  void DrawNodes(const rt::Ref<DrawContext>& g);
  void DrawNodes(const rt::Ref<DrawContext>& g, int32_t order);
  void DrawNodes(const rt::Ref<DrawContext>& g, int32_t lowestOrder, int32_t highestOrder);

  // Fields, in declared order.
  int32_t id;
  rt::String leftSoftKeyLabel;
  rt::String rightSoftKeyLabel;
  rt::Ref<rt::Object> leftSoftKeyObject;
  rt::Ref<rt::Object> rightSoftKeyObject;
  std::atomic<int32_t> state{kNew};         // written by the main thread and the transition worker
  std::atomic<SceneStack*> stack{nullptr};  // non-owning back-link to the owning stack
  int32_t topTicks = 0;
  int32_t frameRate = -1;
  int32_t updateRate = -1;
  bool catchUp = false;
  rt::Ref<NodeList> components;
  bool updated = false;

 private:
  template <class Pred>
  rt::Ref<UiNode> FindFirst(Pred pred) const;
  template <class Pred>
  rt::Array<rt::Ref<UiNode>> FindAll(Pred pred) const;
  static bool NameIs(UiNode* n, const rt::String& name);
  void AddNodeUntyped(const rt::Ref<UiNode>& node, int32_t group, int32_t order);
  // The scenes searched after this one's own list, bottom first.
  std::vector<rt::Ref<Scene>> OtherScenes() const;
};

}  // namespace vmf

#include "framework/app/ui_node.h"

namespace vmf {

template <class Pred>
rt::Ref<UiNode> Scene::FindFirst(Pred pred) const {
  for (int32_t i = 0; i < components->Count(); ++i) {
    auto n = components->ElementAt(i);
    if (n && pred(n.Get())) return n;
  }
  for (const auto& other : OtherScenes()) {
    const auto& list = other->components;
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto n = list->ElementAt(i);
      if (n && n->Group == 1 && pred(n.Get())) return n;
    }
  }
  return nullptr;
}

template <class Pred>
rt::Array<rt::Ref<UiNode>> Scene::FindAll(Pred pred) const {
  std::vector<rt::Ref<UiNode>> found;
  for (int32_t i = 0; i < components->Count(); ++i) {
    auto n = components->ElementAt(i);
    if (n && pred(n.Get())) found.push_back(n);
  }
  for (const auto& other : OtherScenes()) {
    const auto& list = other->components;
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto n = list->ElementAt(i);
      if (n && n->Group == 1 && pred(n.Get())) found.push_back(n);
    }
  }
  return rt::Array<rt::Ref<UiNode>>::FromVector(found);
}

}  // namespace vmf
