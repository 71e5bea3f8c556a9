// Raising the runtime's typed failures without pulling in their definitions.
#pragma once

namespace rt {

[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowIndexOutOfRange();
[[noreturn]] void ThrowArgumentOutOfRange(const char* param);
[[noreturn]] void ThrowArgument(const char* message);
[[noreturn]] void ThrowArgumentNull(const char* param);
[[noreturn]] void ThrowInvalidCast(const char* from, const char* to);
[[noreturn]] void ThrowInvalidOperation(const char* message);
[[noreturn]] void ThrowFormat(const char* message);
[[noreturn]] void ThrowOverflow(const char* message);
[[noreturn]] void ThrowDivideByZero();

}  // namespace rt
