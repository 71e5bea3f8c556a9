/*
 * Builds the text of failures and gives the rest of the runtime plain functions to raise them, so
 * callers need only the throw declarations and not the exception classes. Message falls back to
 * the class default, ToString puts the class name in front, and what hands that text out as UTF-8.
 */
#include "runtime/exceptions.h"

#include <cxxabi.h>

#include "runtime/object.h"
#include "runtime/throw.h"

namespace rt {

Exception::Exception(String message, std::exception_ptr inner) : message_(std::move(message)), inner_(inner) {}

String Exception::Message() const { return message_.IsNull() ? DefaultMessage() : message_; }

// Stores the text in what_, so the pointer holds until the next call or the object's end. Building
// it may throw, which a noexcept function must not let out.
const char* Exception::what() const noexcept {
  try {
    what_ = ToString().ToUtf8();
  } catch (...) {
    what_ = "exception";
  }
  return what_.c_str();
}

String Exception::ToString() const { return ClassName() + ": " + Message(); }

String DescribeException(std::exception_ptr e) {
  if (!e) return "no exception";
  try {
    // Rethrowing is the way to look inside an exception_ptr; the handlers run from the derived
    // class to the base, else Exception would be caught as std::exception.
    std::rethrow_exception(e);
  } catch (const Exception& ex) {
    return ex.ToString();
  } catch (const std::exception& ex) {
    return String::FromUtf8(ex.what());
  } catch (...) {
    return "unknown exception";
  }
}

void ThrowNullReference() { throw NullReferenceException(); }
void ThrowIndexOutOfRange() { throw IndexOutOfRangeException(); }
void ThrowArgumentOutOfRange(const char* param) {
  throw ArgumentOutOfRangeException(String("Specified argument was out of the range of valid values.\nParameter name: ") +
                                    String(param));
}
void ThrowArgument(const char* message) { throw ArgumentException(String(message)); }
void ThrowArgumentNull(const char* param) {
  throw ArgumentNullException(String("Value cannot be null.\nParameter name: ") + String(param));
}
void ThrowInvalidCast(const char* from, const char* to) {
  throw InvalidCastException(String("Specified cast is not valid: ") + String(from) + " to " + String(to));
}
void ThrowInvalidOperation(const char* message) { throw InvalidOperationException(String(message)); }
void ThrowFormat(const char* message) { throw FormatException(String(message)); }
void ThrowOverflow(const char* message) { throw OverflowException(String(message)); }
void ThrowDivideByZero() { throw DivideByZeroException(); }

static std::string Demangle(const char* name) {
  int status = 0;
  // The demangled name is allocated with malloc, hence free; a failure falls back to the raw name.
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string r = (status == 0 && d) ? d : name;
  free(d);
  return r;
}

void ThrowInvalidCastTo(const Object* from, const std::type_info& to) {
  String fromName = from ? from->GetClassName() : String("null");
  throw InvalidCastException(String("Specified cast is not valid: ") + fromName + " to " +
                             String::FromUtf8(Demangle(to.name())));
}

}  // namespace rt
