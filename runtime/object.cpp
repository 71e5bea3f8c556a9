/*
 * Gives boxed primitive values their text: truth values and characters directly, numbers through
 * the invariant formatting of runtime/number.h.
 */
#include "runtime/object.h"

#include "runtime/number.h"

namespace rt {

String BoxText(bool v) { return v ? "True" : "False"; }
String BoxText(char16_t v) { return String::FromChar(v); }
String BoxText(int64_t v) { return ToText(v); }
String BoxText(uint64_t v) { return ToText(v); }
String BoxText(float v) { return ToText(v); }
String BoxText(double v) { return ToText(v); }

}  // namespace rt
