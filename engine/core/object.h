// The root of the engine's objects (game objects, components, assets, textures, materials,
// meshes, cameras): a name, an instance id and the destroyed state that the "alive" test reads.
// Destroy takes effect later (or after a delay in frame time): game objects and components at the
// end of the current frame phase, everything else (textures, materials, meshes, cameras, assets)
// at the end of the frame, so what the frame still draws stays whole until then. DestroyImmediate
// takes effect at once (editors, tests).
//
// Instantiate copies a game object (a template loaded by resource name, or a live one) with its
// components and children into the world; given a component, it copies that component's object
// and answers the copy's matching component.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

// Bits of Object::hideFlags: how an object is kept out of the scene's listings and saves.
struct HideFlags {
  static constexpr int32_t None = 0;
  static constexpr int32_t HideInHierarchy = 1;
  static constexpr int32_t HideInInspector = 2;
  static constexpr int32_t DontSaveInEditor = 4;
  static constexpr int32_t NotEditable = 8;
  static constexpr int32_t DontSaveInBuild = 16;
  static constexpr int32_t DontUnloadUnusedAsset = 32;
  static constexpr int32_t DontSave = 52;  // the three don't-save bits: an object the program makes for itself
  static constexpr int32_t HideAndDontSave = 61;
};

class Object : public rt::Object {
  RT_CLASS("engine.Object")

 public:
  Object();
  Object(const Object& other);  // a copy is a new object with an id of its own
  Object& operator=(const Object&) = delete;
  ~Object() override;
  rt::String Name() const { return name_; }
  void SetName(const rt::String& name) { name_ = name; }
  int32_t InstanceId() const { return id_; }
  bool IsDestroyed() const { return destroyed_; }

  // Null or destroyed objects are not alive.
  static bool Alive(const Object* o) { return o != nullptr && !o->destroyed_; }
  template <class T>
  static bool Alive(const rt::Ref<T>& o) {
    return Alive(static_cast<const Object*>(o.Get()));
  }

  int32_t hideFlags = HideFlags::None;

  // A copy of a game object or of a component's object (see above); null gives an argument-null
  // failure, any other kind of object an argument failure.
  static rt::Ref<Object> Instantiate(const rt::Ref<Object>& original);
  template <class T>
  static rt::Ref<T> Instantiate(const rt::Ref<T>& original) {
    return Instantiate(rt::Ref<Object>(original)).template As<T>();
  }

  static void Destroy(const rt::Ref<Object>& o, float delaySeconds = 0.0f);
  static void DestroyImmediate(const rt::Ref<Object>& o);
  // Runs the destroys that are due (the frame driver calls this between phases); those kept for
  // the frame's end only when `frameEnd`.
  static void RunDueDestroys(float nowSeconds, bool frameEnd = true);
  static void ClearPendingDestroys();
  // Objects not yet destroyed, by class name: a debug count in which leaks show as growing kinds.
  static std::map<std::string, int32_t> LiveCounts();

 protected:
  // Called once by DestroyImmediate before the object is marked destroyed.
  virtual void DestroyNow() {}
  // True for an object that may not be destroyed on its own (a live object's transform).
  virtual bool RefusesDestroy() const { return false; }
  // False for the scene's objects, whose deferred destroy runs at the end of the frame phase.
  virtual bool DestroysAtFrameEnd() const { return true; }
  void MarkDestroyed() { destroyed_ = true; }

 private:
  rt::String name_ = rt::String::Empty();
  int32_t id_;
  bool destroyed_ = false;
};

}  // namespace engine
