// Binding request-queue entries to a field named by a descriptor (declaring type, name, static
// flag and the text the caller wrote), looked up again in the type registry. The same field always
// gives the same key object, so a second entry for it replaces the first.
#pragma once

#include <cstdint>

#include "framework/net/request_queue.h"
#include "runtime/object.h"
#include "runtime/registry.h"
#include "runtime/string.h"

namespace vmf {

struct FieldDescriptor {
  rt::String declaringType;  // full name
  rt::String name;           // null when the expression named no field
  bool isStatic = false;
  rt::String text;  // the expression as written, for messages
};

// The key object of a registered field.
class FieldHandle : public rt::Object {
  RT_CLASS("vmf.FieldHandle")

 public:
  explicit FieldHandle(const rt::reflect::FieldInfo* info) : Info(info) {}
  const rt::reflect::FieldInfo* Info;
  static rt::Ref<FieldHandle> For(const rt::reflect::FieldInfo* info);
};

class RequestQueueFields {
 public:
  // Invalid cast when the descriptor names no field; a failure when the registry has no such field,
  // or when an instance field comes without a target.
  template <class T>
  static rt::Ref<FieldHandle> FieldOf(const rt::Ref<rt::Object>& target, const FieldDescriptor& field) {
    return Lookup(target, field);
  }
  template <class T>
  static void AddForField(const rt::Ref<RequestQueue>& queue, const FieldDescriptor& field, int32_t index,
                          const rt::Ref<rt::Object>& target) {
    auto key = FieldOf<T>(target, field);
    RequestQueue::AddOrReplace(queue, rt::New<PackEntry>(rt::Ref<rt::Object>(key), index, target, nullptr));
  }
  template <class T>
  static void AddForFieldWith(const rt::Ref<RequestQueue>& queue, const FieldDescriptor& field,
                              const rt::Ref<rt::Object>& extra, const rt::Ref<rt::Object>& target) {
    auto key = FieldOf<T>(target, field);
    RequestQueue::AddOrReplace(queue, rt::New<PackEntry>(rt::Ref<rt::Object>(key), extra, target, nullptr));
  }

 private:
  static rt::Ref<FieldHandle> Lookup(const rt::Ref<rt::Object>& target, const FieldDescriptor& field);
};

}  // namespace vmf
