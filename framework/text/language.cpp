#include "framework/text/language.h"

#include "framework/base/string_util.h"
#include "runtime/number.h"

namespace vmf {

rt::String Language::TranslateFormat(const rt::String& templateText, const rt::String& argument) {
  return StringUtil::Format(Translate(templateText, 1), argument);
}

rt::String Language::TranslateFormatInt(const rt::String& templateText, int32_t number) {
  return TranslateFormat(templateText, rt::ToText(number));
}

}  // namespace vmf
