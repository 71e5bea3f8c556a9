#include "framework/app/event_id.h"
#include "framework/storage/serializer.h"

namespace vmf {

rt::Ref<rt::Object> Serializer::ResolveReference(int32_t id, const rt::String& typeName) {
  rt::Ref<EventSink> sink = EventSink::get_CoreSink();
  return sink ? sink->ResolveId(id, typeName) : rt::Ref<rt::Object>();
}

int32_t Serializer::ReferenceId(const rt::Ref<rt::Object>& value) {
  rt::Ref<EventSink> sink = EventSink::get_CoreSink();
  return sink ? sink->GetObjectId(value) : -1;
}

}  // namespace vmf
