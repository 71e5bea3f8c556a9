// Named game objects with a transform hierarchy and components. Every live game object is listed
// by the world in creation order; lookups by name and by type search it afresh each time and see
// only active objects (an object is active when it and all its parents are switched on).
// Behaviours on an inactive object get no frame messages, and their awake message waits until the
// object first becomes active. A template (CreateTemplate, loaded with Resources::LoadObject) is an
// inactive object outside the world: Object::Instantiate copies it into the world, still inactive
// until switched on with SetActive.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/vector.h"
#include "runtime/array.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  RT_CLASS("engine.Component")

 public:
  // The owning object; null once the component is destroyed or before it is added.
  rt::Ref<GameObject> gameObject() const;
  rt::Ref<Transform> transform() const;
  template <class T>
  rt::Ref<T> GetComponent() const;

 protected:
  void DestroyNow() override;
  bool DestroysAtFrameEnd() const override { return false; }
  // Called when the component joins an object (Behaviour sends its awake message here).
  virtual void Attached() {}
  // Called when the owning object becomes active (Behaviour sends a held-back awake here).
  virtual void Activated() {}
  // A new component with this one's settings, for Object::Instantiate; kinds that cannot be
  // copied leave the default, which fails with an invalid-operation error naming the kind.
  virtual rt::Ref<Component> Duplicate() const;
  GameObject* owner_ = nullptr;

 private:
  friend class GameObject;
};

// Translation-only hierarchy: a child's position is its parent's position plus its local position.
class Transform : public Component {
  RT_CLASS("engine.Transform")

 public:
  // A transform freed without a destroy (a template's, once no one holds it) lets go of its
  // parent and children, which keep only plain pointers to it.
  ~Transform() override;
  rt::Ref<Transform> Parent() const;
  // Re-parents; null makes it a root. Making an object its own ancestor is an argument failure.
  void SetParent(const rt::Ref<Transform>& parent, bool worldPositionStays = true);
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  rt::Ref<Transform> GetChild(int32_t index) const;
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Vector3 LocalPosition() const { return local_; }
  void SetLocalPosition(const Vector3& p) { local_ = p; }

 protected:
  void DestroyNow() override;
  bool RefusesDestroy() const override;

 private:
  friend class GameObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 local_;
};

class GameObject : public Object {
  RT_CLASS("engine.GameObject")

 public:
  // Components still held elsewhere when an unlisted object is freed belong to no object then.
  ~GameObject() override;
  // Makes a new object with a transform and lists it in the world.
  static rt::Ref<GameObject> Create(const rt::String& name);
  // Makes an inactive object that the world does not list: a template to copy with Instantiate.
  static rt::Ref<GameObject> CreateTemplate(const rt::String& name);
  // The first live object with this name, or null.
  static rt::Ref<GameObject> Find(const rt::String& name);
  static std::vector<rt::Ref<GameObject>> All();
  // Every live component of type T on every object, in creation order.
  template <class T>
  static std::vector<rt::Ref<T>> FindObjectsOfType();

  rt::Ref<Transform> transform() const { return transform_; }
  rt::Ref<GameObject> Self() const;

  bool activeSelf() const { return active_; }
  // Switched on and listed in the world (a template never is).
  bool activeInHierarchy() const;
  bool IsTemplate() const { return template_; }
  // Switching on sends the held-back awake messages of this object's and its children's behaviours.
  void SetActive(bool on);

  // Adds the component and, for a behaviour, sends its awake message. A component that already
  // belongs to an object is an argument failure.
  rt::Ref<Component> AddComponent(const rt::Ref<Component>& c);
  template <class T, class... A>
  rt::Ref<T> AddComponent(A&&... args) {
    auto c = rt::New<T>(std::forward<A>(args)...);
    AddComponent(rt::Ref<Component>(c));
    return c;
  }
  template <class T>
  rt::Ref<T> GetComponent() const {
    for (const auto& c : components_)
      if (Alive(c) && c.template Is<T>()) return c.template As<T>();
    return nullptr;
  }
  template <class T>
  std::vector<rt::Ref<T>> GetComponents() const {
    std::vector<rt::Ref<T>> out;
    for (const auto& c : components_)
      if (Alive(c) && c.template Is<T>()) out.push_back(c.template As<T>());
    return out;
  }
  // Every component, destroyed ones included until the end of the frame (the alive test tells).
  const std::vector<rt::Ref<Component>>& Components() const { return components_; }

  // Calls the method registered under `method` (rt::reflect, looked up along the class's base
  // names) on every component that has one; the argument is passed when not null. True when at
  // least one component received it. A receiver's exception is logged, not raised.
  bool SendMessage(const rt::String& method, const rt::Ref<rt::Object>& arg = nullptr);

  // Destroys every object (end of a run, tests).
  static void DestroyAll();

 protected:
  void DestroyNow() override;
  bool DestroysAtFrameEnd() const override { return false; }

 private:
  friend class Component;
  friend class Object;
  static rt::Ref<GameObject> Make(const rt::String& name, bool listed);
  static rt::Ref<GameObject> Copy(const GameObject& original, Transform* parent);
  static void CopyInto(GameObject& go, const GameObject& original);
  void SendActivated();
  void RemoveComponent(Component* c);
  bool active_ = true;
  bool template_ = false;
  rt::Ref<Transform> transform_;
  std::vector<rt::Ref<Component>> components_;
};

template <class T>
rt::Ref<T> Component::GetComponent() const {
  auto go = gameObject();
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<rt::Ref<T>> GameObject::FindObjectsOfType() {
  std::vector<rt::Ref<T>> out;
  for (const auto& go : All())
    for (auto& c : go->GetComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine
