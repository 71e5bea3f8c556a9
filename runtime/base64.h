// Base64 with the standard alphabet and '=' padding.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace rt {

String ToBase64(const Array<uint8_t>& bytes);
String ToBase64(const uint8_t* data, int32_t count);
// Raises the format failure on characters outside the alphabet or a bad length; white space is skipped.
Array<uint8_t> FromBase64(const String& text);
bool TryFromBase64(const String& text, Array<uint8_t>& out);

}  // namespace rt
