/*
 * Holds the members of the text buffer that need number formatting or index checks; a failed check
 * throws before the buffer changes, so it stays as it was.
 */
#include "runtime/string_builder.h"

#include "runtime/number.h"
#include "runtime/throw.h"

namespace rt {

StringBuilder& StringBuilder::Append(int32_t v) { return Append(ToText(v)); }
StringBuilder& StringBuilder::Append(int64_t v) { return Append(ToText(v)); }

StringBuilder& StringBuilder::Insert(int32_t index, const String& s) {
  // index == Length() is valid and appends; a null s inserts nothing.
  if (index < 0 || index > Length()) ThrowArgumentOutOfRange("index");
  u_.insert(static_cast<size_t>(index), s.View());
  return *this;
}

StringBuilder& StringBuilder::Remove(int32_t start, int32_t count) {
  // Subtracting count avoids the overflow that start + count could bring.
  if (start < 0 || count < 0 || start > Length() - count) ThrowArgumentOutOfRange("length");
  u_.erase(static_cast<size_t>(start), static_cast<size_t>(count));
  return *this;
}

char16_t StringBuilder::operator[](int32_t i) const {
  if (i < 0 || i >= Length()) ThrowIndexOutOfRange();
  return u_[static_cast<size_t>(i)];
}

void StringBuilder::Set(int32_t i, char16_t c) {
  if (i < 0 || i >= Length()) ThrowIndexOutOfRange();
  u_[static_cast<size_t>(i)] = c;
}

}  // namespace rt
