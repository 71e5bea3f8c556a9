/*
 * Builds, copies, activates and tears down the tree of game objects. The world list and each
 * object's component list hold strong references, while owner, parent and child links are raw
 * pointers, so destructors and the DestroyNow methods must unlink both ends. Instantiate goes
 * through Copy and CopyInto, which build a whole inactive tree before SetActive lets its
 * components hear Activated.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "runtime/registry.h"
#include "runtime/throw.h"

namespace engine {

namespace {

// Holds listed objects in creation order and keeps them alive until DestroyNow or DestroyAll takes
// them out. Templates are not entered.
std::vector<rt::Ref<GameObject>>& World() {
  static std::vector<rt::Ref<GameObject>> w;
  return w;
}

// The method registered for `cls` or the nearest of its registered bases.
const rt::reflect::MethodInfo* FindMethodInChain(rt::String cls, const rt::String& method) {
  auto& reg = rt::reflect::Registry::Instance();
  // The limit of 64 ends the walk should the registered base names form a cycle.
  for (int depth = 0; !cls.IsNull() && depth < 64; ++depth) {
    if (const auto* m = reg.FindMethod(cls, method)) return m;
    const auto* t = reg.FindType(cls);
    if (!t) return nullptr;
    cls = t->baseName;
  }
  return nullptr;
}

}  // namespace

// ---- Component ----

rt::Ref<GameObject> Component::gameObject() const { return owner_ ? owner_->Self() : nullptr; }
rt::Ref<Transform> Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

// CopyInto calls this for every live component but the transform, so one kind that does not
// override it makes the whole Instantiate fail.
rt::Ref<Component> Component::Duplicate() const {
  rt::ThrowInvalidOperation(("a " + GetClassName().ToUtf8() + " cannot be copied").c_str());
}

// Leaving the owner's list may drop a reference, so the caller must hold one of its own until this
// returns.
void Component::DestroyNow() {
  if (owner_) owner_->RemoveComponent(this);
  owner_ = nullptr;
}

// ---- Transform ----

rt::Ref<Transform> Transform::Parent() const {
  if (!parent_) return nullptr;
  return rt::Ref<Transform>(std::static_pointer_cast<Transform>(parent_->shared_from_this()));
}

// With worldPositionStays the world position is read before relinking and the local offset
// recomputed: a root at x 5 put under a parent at x 3 gets local 2. Without it local stays 5 and
// the world x becomes 8. The ancestor walk comes first, so a refused parent changes nothing.
void Transform::SetParent(const rt::Ref<Transform>& parent, bool worldPositionStays) {
  Transform* p = parent.Get();
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) rt::ThrowArgument("a transform cannot become its own ancestor");
  Vector3 world = Position();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) SetPosition(world);
}

rt::Ref<Transform> Transform::GetChild(int32_t index) const {
  if (index < 0 || index >= ChildCount()) rt::ThrowArgumentOutOfRange("index");
  Transform* c = children_[static_cast<size_t>(index)];
  return rt::Ref<Transform>(std::static_pointer_cast<Transform>(c->shared_from_this()));
}

// Adds up the local offsets to the root; rotation and scale play no part.
Vector3 Transform::Position() const {
  Vector3 p = local_;
  for (Transform* a = parent_; a; a = a->parent_) {
    p.x += a->local_.x;
    p.y += a->local_.y;
    p.z += a->local_.z;
  }
  return p;
}

void Transform::SetPosition(const Vector3& p) {
  Vector3 base = parent_ ? parent_->Position() : Vector3{};
  local_ = {p.x - base.x, p.y - base.y, p.z - base.z};
}

Transform::~Transform() {
  for (Transform* child : children_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
}

void Transform::DestroyNow() { Component::DestroyNow(); }
bool Transform::RefusesDestroy() const { return owner_ && !owner_->IsDestroyed(); }

// ---- GameObject ----

GameObject::~GameObject() {
  // A component may outlive its object through a reference held elsewhere, so its raw owner
  // pointer is cleared.
  for (const auto& c : components_)
    if (c && c->owner_ == this) c->owner_ = nullptr;
}

rt::Ref<GameObject> GameObject::Create(const rt::String& name) { return Make(name, true); }

// The template flag keeps the object and everything parented below it inactive in the hierarchy,
// even after SetActive(true), so Find and All pass them over. Copies do not inherit the flag, but
// do take over the active value.
rt::Ref<GameObject> GameObject::CreateTemplate(const rt::String& name) {
  auto go = Make(name, false);
  go->active_ = false;
  go->template_ = true;
  return go;
}

rt::Ref<GameObject> GameObject::Make(const rt::String& name, bool listed) {
  auto go = rt::New<GameObject>();
  go->SetName(name.IsNull() ? rt::String::Empty() : name);
  go->transform_ = rt::New<Transform>();
  go->transform_->owner_ = go.Get();
  go->transform_->SetName(go->Name());
  // The transform is entered directly as the first component, so original and copy both start with
  // it, which the index count in Instantiate relies on.
  go->components_.push_back(rt::Ref<Component>(go->transform_));
  if (listed) World().push_back(go);
  return go;
}

bool GameObject::activeInHierarchy() const {
  if (IsDestroyed()) return false;
  for (const Transform* t = transform_.Get(); t; t = t->parent_) {
    const GameObject* o = t->owner_;
    if (!o || !o->active_ || o->template_) return false;
  }
  return true;
}

// Switching on under an inactive parent only sets the flag; the components hear of it when the
// parent is switched on. Switching off sends nothing.
void GameObject::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  if (on && activeInHierarchy()) SendActivated();
}

void GameObject::SendActivated() {
  // Walks a copy, since Activated may add or remove components; one that has left this object
  // meanwhile is skipped.
  for (const auto& c : std::vector<rt::Ref<Component>>(components_))
    if (Alive(c) && c->owner_ == this) c->Activated();
  for (Transform* child : std::vector<Transform*>(transform_->children_))
    if (child->owner_ && child->owner_->active_) child->owner_->SendActivated();
}

rt::Ref<Object> Object::Instantiate(const rt::Ref<Object>& original) {
  if (!original) rt::ThrowArgumentNull("original");
  if (auto go = original.As<GameObject>()) {
    if (go->IsDestroyed()) rt::ThrowArgument("the object to copy has been destroyed");
    return GameObject::Copy(*go, nullptr);
  }
  if (auto c = original.As<Component>()) {
    auto owner = c->gameObject();
    if (!owner || c->IsDestroyed()) rt::ThrowArgument("the component to copy belongs to no object");
    const auto& from = owner->Components();
    const auto at =
        std::find_if(from.begin(), from.end(), [&](const rt::Ref<Component>& x) { return x.Get() == c.Get(); });
    auto copy = GameObject::Copy(*owner, nullptr);
    // Copies keep the order of the original's live components.
    size_t index = 0;
    // Destroyed components are not copied, so they are not counted: for the third of transform,
    // destroyed, A the index is 1, where the copy holds its A.
    for (auto it = from.begin(); it != at; ++it)
      if (Alive(*it)) ++index;
    const auto& to = copy->Components();
    return index < to.size() ? rt::Ref<Object>(to[index]) : nullptr;
  }
  rt::ThrowArgument(("a " + original->GetClassName().ToUtf8() + " cannot be copied into the world").c_str());
}

rt::Ref<GameObject> GameObject::Copy(const GameObject& original, Transform* parent) {
  auto go = Make(original.Name(), true);
  if (parent) {
    // Linked below the inactive root before any component is added, so nothing in the branch
    // counts as active while the copy is being built.
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_.Get());
    go->active_ = original.active_;
    CopyInto(*go, original);
    return go;
  }
  // The whole copy is made before any of its behaviours awakes, and a copy that fails part way
  // leaves nothing behind in the world.
  go->active_ = false;
  try {
    CopyInto(*go, original);
  } catch (...) {
    DestroyImmediate(go);
    throw;
  }
  go->SetActive(original.active_);
  return go;
}

void GameObject::CopyInto(GameObject& go, const GameObject& original) {
  go.hideFlags = original.hideFlags;
  // Only the local offset is copied. A copy made without a parent therefore lands at that offset:
  // an original at local 2 under a parent at 3 stands at 5, its copy at 2.
  go.transform_->local_ = original.transform_->local_;
  for (const auto& c : std::vector<rt::Ref<Component>>(original.components_))
    if (Alive(c) && c.Get() != original.transform_.Get()) go.AddComponent(c->Duplicate());
  for (Transform* child : std::vector<Transform*>(original.transform_->children_))
    if (child->owner_ && !child->owner_->IsDestroyed()) Copy(*child->owner_, go.transform_.Get());
}

// Works only on an object already held by a shared pointer, so not from its constructor or
// destructor.
rt::Ref<GameObject> GameObject::Self() const {
  return rt::Ref<GameObject>(std::static_pointer_cast<GameObject>(const_cast<GameObject*>(this)->shared_from_this()));
}

rt::Ref<GameObject> GameObject::Find(const rt::String& name) {
  for (const auto& go : World())
    if (go->activeInHierarchy() && go->Name() == name) return go;
  return nullptr;
}

std::vector<rt::Ref<GameObject>> GameObject::All() {
  std::vector<rt::Ref<GameObject>> out;
  for (const auto& go : World())
    if (go->activeInHierarchy()) out.push_back(go);
  return out;
}

rt::Ref<Component> GameObject::AddComponent(const rt::Ref<Component>& c) {
  if (!c) rt::ThrowArgumentNull("component");
  if (c->owner_ || c->IsDestroyed()) rt::ThrowArgument("the component already belongs to an object");
  if (IsDestroyed()) rt::ThrowInvalidOperation("the object has been destroyed");
  // Owner and name are set before Attached, so the component can already reach its object there.
  c->owner_ = this;
  c->SetName(Name());
  components_.push_back(c);
  c->Attached();
  return c;
}

void GameObject::RemoveComponent(Component* c) {
  std::erase_if(components_, [c](const rt::Ref<Component>& x) { return x.Get() == c; });
}

// True means at least one component has the method, even if the call threw. A null argument calls
// it with an empty argument list.
bool GameObject::SendMessage(const rt::String& method, const rt::Ref<rt::Object>& arg) {
  bool delivered = false;
  auto components = components_;  // receivers may add or remove components
  for (const auto& c : components) {
    if (!Alive(c)) continue;
    const auto* m = FindMethodInChain(c->GetClassName(), method);
    if (!m || !m->invoke) continue;
    delivered = true;
    try {
      auto args = arg ? rt::Array<rt::Ref<rt::Object>>({arg}) : rt::Array<rt::Ref<rt::Object>>(0);
      m->invoke(rt::Ref<rt::Object>(c), args);
    } catch (const std::exception& e) {
      rt::ErrorLog(rt::String::FromUtf8(std::string("message ") + method.ToUtf8() + " to " + Name().ToUtf8() +
                                        " failed: " + e.what()));
    }
  }
  return delivered;
}

void GameObject::DestroyNow() {
  // Children first, then the components (behaviours hear OnDestroy), then the object leaves the world.
  while (!transform_->children_.empty()) {
    Transform* child = transform_->children_.back();
    // Detached before it is destroyed, so the child's own DestroyNow finds no parent and leaves
    // this list alone while the loop shrinks it.
    transform_->children_.pop_back();
    child->parent_ = nullptr;
    if (child->owner_) DestroyImmediate(rt::Ref<Object>(child->owner_->Self()));
  }
  if (transform_->parent_) std::erase(transform_->parent_->children_, transform_.Get());
  transform_->parent_ = nullptr;
  // Copied because each component takes itself out of components_ as it is destroyed. They go in
  // reverse order of adding, the transform last, so OnDestroy can still use it.
  auto components = components_;
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if ((*it).Get() != transform_.Get()) DestroyImmediate(rt::Ref<Object>(*it));
  DestroyImmediate(rt::Ref<Object>(transform_));
  components_.clear();
  auto& w = World();
  std::erase_if(w, [this](const rt::Ref<GameObject>& g) { return g.Get() == this; });
}

void GameObject::DestroyAll() {
  // Copied because each destroy edits the world list. Objects created during the teardown are not
  // in the copy; clear() drops them from the world.
  auto all = World();
  for (auto it = all.rbegin(); it != all.rend(); ++it) DestroyImmediate(rt::Ref<Object>(*it));
  World().clear();
  ClearPendingDestroys();
}

}  // namespace engine
