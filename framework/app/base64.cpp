#include "framework/app/base64.h"

#include <string_view>

#include "runtime/base64.h"
#include "runtime/throw.h"

namespace vmf {

rt::String Base64::Encode(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowArgumentNull("inArray");
  return rt::ToBase64(bytes);
}

rt::String Base64::EncodeText(const rt::String& text) {
  if (text.IsNull()) rt::ThrowArgumentNull("s");
  std::string utf8 = text.ToUtf8();
  return rt::ToBase64(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<int32_t>(utf8.size()));
}

rt::ByteArray Base64::TryDecode(const rt::String& text) {
  rt::ByteArray out;
  if (text.IsNull() || !rt::TryFromBase64(text, out)) return rt::ByteArray();
  return out;
}

rt::ByteArray Base64::DecodeText(const rt::ByteArray& utf8) {
  if (utf8.IsNull()) rt::ThrowArgumentNull("bytes");
  return TryDecode(rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.Data()), utf8.Length())));
}

}  // namespace vmf
