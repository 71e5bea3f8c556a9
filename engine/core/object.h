// The root of the engine's objects: a name, an instance id and the destroyed state that the
// "alive" test reads. Destroy takes effect at the end of the current frame phase (or after a
// delay in frame time); DestroyImmediate at once.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

class Object : public rt::Object {
  RT_CLASS("engine.Object")

 public:
  Object();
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

  static void Destroy(const rt::Ref<Object>& o, float delaySeconds = 0.0f);
  static void DestroyImmediate(const rt::Ref<Object>& o);
  // Runs the destroys that are due (the frame driver calls this between phases).
  static void RunDueDestroys(float nowSeconds);
  static void ClearPendingDestroys();

 protected:
  // Called once by DestroyImmediate before the object is marked destroyed.
  virtual void DestroyNow() {}
  // True for an object that may not be destroyed on its own (a live object's transform).
  virtual bool RefusesDestroy() const { return false; }
  void MarkDestroyed() { destroyed_ = true; }

 private:
  rt::String name_ = rt::String::Empty();
  int32_t id_;
  bool destroyed_ = false;
};

}  // namespace engine
