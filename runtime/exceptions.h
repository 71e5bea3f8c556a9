// The managed runtime's typed failures. Thrown by value, caught by reference; std::exception_ptr
// carries one failure object between threads unchanged.
#pragma once

#include <exception>
#include <string>

#include "runtime/string.h"

namespace rt {

// Root of the failure classes. The subclasses below override only the two virtual text functions;
// Message, ToString and what are written once here and reach the overrides through them. Catch by
// reference: a copy into an Exception would lose the subclass and with it the class name and
// default message.
class Exception : public std::exception {
 public:
  // Passes a null message, which is what makes Message use the default text; an empty, non-null
  // message would be shown as it is.
  Exception() : Exception(String()) {}
  explicit Exception(String message, std::exception_ptr inner = nullptr);
  // Managed full class name, e.g. "System.IndexOutOfRangeException".
  virtual String ClassName() const { return "System.Exception"; }
  // The message, or the class's default message when none was given.
  String Message() const;
  // Null when no cause was given; otherwise it refers to the original failure object, which can be
  // rethrown or passed to DescribeException.
  std::exception_ptr Inner() const { return inner_; }
  const char* what() const noexcept override;
  // "ClassName: Message"
  String ToString() const;

 protected:
  // Names the class through the virtual ClassName, so a subclass that overrides only that still
  // gets a fitting text.
  virtual String DefaultMessage() const { return "Exception of type '" + ClassName() + "' was thrown."; }

 private:
  String message_;
  std::exception_ptr inner_;
  // Holds the bytes that what returns, since a const char* needs storage that outlives the call;
  // mutable because what is const.
  mutable std::string what_;
};

// Defines one failure class from its name, base and two texts. The inherited constructors bring
// the form with message and inner failure; a default constructor is not inherited, so it is
// written out. String is named from the global namespace so that the macro also works outside rt.
// A use needs no semicolon, as the expansion ends with one.
#define RT_EXCEPTION(Name, Base, full, dflt)                                          \
  class Name : public Base {                                                          \
   public:                                                                            \
    using Base::Base;                                                                 \
    Name() : Base(::rt::String()) {}                                                  \
    ::rt::String ClassName() const override { return full; }                         \
                                                                                      \
   protected:                                                                         \
    ::rt::String DefaultMessage() const override { return dflt; }                    \
  };

// Bases must come before the classes derived from them. The base also decides what a handler
// takes: catching ArgumentException also catches ArgumentNullException and
// ArgumentOutOfRangeException, and catching IOException also catches EndOfStreamException, while
// TimeoutException is reached only by its own type, SystemException or a more general one.
RT_EXCEPTION(SystemException, Exception, "System.SystemException", "System error.")
RT_EXCEPTION(NullReferenceException, SystemException, "System.NullReferenceException",
             "Object reference not set to an instance of an object.")
RT_EXCEPTION(IndexOutOfRangeException, SystemException, "System.IndexOutOfRangeException",
             "Index was outside the bounds of the array.")
RT_EXCEPTION(ArgumentException, SystemException, "System.ArgumentException", "Value does not fall within the expected range.")
RT_EXCEPTION(ArgumentNullException, ArgumentException, "System.ArgumentNullException", "Value cannot be null.")
RT_EXCEPTION(ArgumentOutOfRangeException, ArgumentException, "System.ArgumentOutOfRangeException",
             "Specified argument was out of the range of valid values.")
RT_EXCEPTION(InvalidCastException, SystemException, "System.InvalidCastException", "Specified cast is not valid.")
RT_EXCEPTION(InvalidOperationException, SystemException, "System.InvalidOperationException",
             "Operation is not valid due to the current state of the object.")
RT_EXCEPTION(ObjectDisposedException, InvalidOperationException, "System.ObjectDisposedException",
             "Cannot access a disposed object.")
RT_EXCEPTION(FormatException, SystemException, "System.FormatException", "Input string was not in a correct format.")
RT_EXCEPTION(ArithmeticException, SystemException, "System.ArithmeticException", "Overflow or underflow in the arithmetic operation.")
RT_EXCEPTION(OverflowException, ArithmeticException, "System.OverflowException", "Arithmetic operation resulted in an overflow.")
RT_EXCEPTION(DivideByZeroException, ArithmeticException, "System.DivideByZeroException", "Attempted to divide by zero.")
RT_EXCEPTION(NotSupportedException, SystemException, "System.NotSupportedException", "Specified method is not supported.")
RT_EXCEPTION(NotImplementedException, SystemException, "System.NotImplementedException", "The method or operation is not implemented.")
RT_EXCEPTION(KeyNotFoundException, SystemException, "System.Collections.Generic.KeyNotFoundException",
             "The given key was not present in the dictionary.")
RT_EXCEPTION(TimeoutException, SystemException, "System.TimeoutException", "The operation has timed out.")
RT_EXCEPTION(IOException, SystemException, "System.IO.IOException", "I/O error occurred.")
RT_EXCEPTION(EndOfStreamException, IOException, "System.IO.EndOfStreamException", "Attempted to read past the end of the stream.")
RT_EXCEPTION(FileNotFoundException, IOException, "System.IO.FileNotFoundException", "Unable to find the specified file.")
RT_EXCEPTION(DirectoryNotFoundException, IOException, "System.IO.DirectoryNotFoundException",
             "Could not find a part of the path.")
RT_EXCEPTION(UnauthorizedAccessException, SystemException, "System.UnauthorizedAccessException", "Access to the path is denied.")
RT_EXCEPTION(ThreadStateException, SystemException, "System.Threading.ThreadStateException",
             "Thread was in an invalid state for the operation being executed.")
RT_EXCEPTION(ThreadInterruptedException, SystemException, "System.Threading.ThreadInterruptedException",
             "Thread was interrupted from a waiting state.")

// Text of a caught failure of any kind, for logs.
String DescribeException(std::exception_ptr e);

}  // namespace rt
