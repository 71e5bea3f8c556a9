#include "framework/base/engine_compat.h"

#include "engine/core/application.h"
#include "runtime/number.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

rt::Array<rt::String> VersionParts(const rt::String& text) {
  static const rt::Regex pattern("[0-9]+(?:\\.[0-9]+)*");
  const rt::RegexMatch m = pattern.Match(text.Trim());
  return (m.success ? m.value : rt::String::Empty()).Split(u'.');
}

}  // namespace

bool EngineCompat::VersionAtLeast(const rt::String& version) {
  const rt::Array<rt::String> have = VersionParts(engine::Application::Facts().engineVersion);
  const rt::Array<rt::String> want = VersionParts(version);
  for (int32_t i = 0; i < have.Length() && i < want.Length(); ++i) {
    const int32_t a = rt::ParseInt32(have[i]);
    const int32_t b = rt::ParseInt32(want[i]);
    if (a > b) return true;
    if (a < b) return false;
  }
  return true;
}

}  // namespace vmf
