/*
 * Turns a field descriptor into the one shared key object of that field. Lookup checks the name,
 * then asks the registry, and throws if either step fails or an instance field has no target. For
 * makes the key on first request and keeps it until the process ends.
 */
#include "framework/containers/request_queue_fields.h"

#include <map>
#include <mutex>

#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace {
// The last member name of an expression such as "() => player.score".
const char* const kMemberPattern = "([A-Za-z_][A-Za-z0-9_]*)\\s*$";
const char* const kDefaultMember = "The field";
const char* const kNeedsTarget = " is an instance field and needs a target object.";
const char* const kNoSuchField = "No registered field matches the expression: ";
}  // namespace

rt::Ref<FieldHandle> FieldHandle::For(const rt::reflect::FieldInfo* info) {
  static std::mutex mu;
  static std::map<const rt::reflect::FieldInfo*, rt::Ref<FieldHandle>> handles;
  std::lock_guard<std::mutex> lock(mu);
  // Adds a null entry for a new field, filled under the same lock so that two threads can't make
  // two keys.
  auto& h = handles[info];
  if (!h) h = rt::New<FieldHandle>(info);
  return h;
}

rt::Ref<FieldHandle> RequestQueueFields::Lookup(const rt::Ref<rt::Object>& target, const FieldDescriptor& field) {
  if (rt::String::IsNullOrEmpty(field.name)) throw rt::InvalidCastException("The expression does not name a field.");
  const auto& registry = rt::reflect::Registry::Instance();
  const rt::reflect::FieldInfo* info = nullptr;
  if (registry.FindType(field.declaringType)) info = registry.FindField(field.declaringType, field.name);
  if (!info || info->isProperty) throw rt::InvalidOperationException(kNoSuchField + field.text);
  // The registry's static flag decides, not the descriptor's.
  if (target || info->isStatic) return FieldHandle::For(info);
  static const rt::Regex pattern(kMemberPattern);
  // "() => player.score" yields "score"; a null text yields the default wording.
  rt::RegexMatch m = field.text.IsNull() ? rt::RegexMatch{} : pattern.Match(field.text);
  throw rt::InvalidOperationException((m.success ? m.Group(1) : rt::String(kDefaultMember)) + kNeedsTarget);
}

}  // namespace vmf
