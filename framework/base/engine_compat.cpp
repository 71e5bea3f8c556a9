#include "framework/base/engine_compat.h"

#include "engine/core/application.h"
#include "engine/gfx/image_codec_texture.h"
#include "engine/gfx/screenshot.h"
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

void EngineCompat::InvokeVersioned(const rt::Ref<rt::Object>& fileName) {
  engine::Screenshot::SaveScreen(rt::Unbox<rt::String>(fileName).ToUtf8());
}

rt::Ref<rt::Object> EngineCompat::GetVersioned(const rt::Ref<rt::Object>& texture) {
  const std::vector<uint8_t> png = engine::EncodeToPng(*texture.Cast<engine::Texture2D>());
  return rt::BoxValue(rt::ByteArray::FromVector(png));
}

bool EngineCompat::TestVersioned(const rt::Ref<rt::Object>& texture, const rt::Ref<rt::Object>& bytes) {
  const rt::ByteArray data = rt::Unbox<rt::ByteArray>(bytes);
  return engine::LoadImage(*texture.Cast<engine::Texture2D>(),
                           std::span<const uint8_t>(data.Data(), static_cast<size_t>(data.Length())));
}

}  // namespace vmf
