#include "framework/app/config.h"
#include "framework/base/string_util.h"
#include "framework/storage/serializer.h"

namespace vmf {

rt::String Serializer::ReadString(const In& in) {
  rt::ByteArray bytes = ReadBytes(in, true);
  if (bytes.IsNull()) return rt::String();
  rt::String text = StringUtil::DecodeAuto(bytes);
  return Config::CheckStreamTexts ? SubstituteText(text) : text;
}

}  // namespace vmf
