// Any caught C++ exception as a failure of the runtime's hierarchy, so guards that report or log
// failures see one kind.
#pragma once

#include <exception>

#include "runtime/exceptions.h"

namespace rt {

RT_EXCEPTION(OutOfMemoryException, SystemException, "System.OutOfMemoryException",
             "Insufficient memory to continue the execution of the program.")

// Failures of the hierarchy as they are; any other C++ exception as the system failure with its
// message (an allocation failure as the out-of-memory one); anything else as a failure saying so.
std::exception_ptr ToRuntimeFailure(std::exception_ptr e);

}  // namespace rt
