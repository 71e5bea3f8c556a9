// Character classes of UTF-16 units as the managed runtime defines them.
#pragma once

#include <cstdint>

namespace rt {

bool IsWhiteSpace(char16_t c);
bool IsDigit(char16_t c);  // decimal digits of any script
bool IsLetter(char16_t c);
bool IsLetterOrDigit(char16_t c);
bool IsUpper(char16_t c);
bool IsLower(char16_t c);
bool IsHighSurrogate(char16_t c);
bool IsLowSurrogate(char16_t c);
char16_t ToUpperInvariant(char16_t c);
char16_t ToLowerInvariant(char16_t c);

}  // namespace rt
