/*
 * Rethrows a captured exception so that the order of the catch clauses picks the failure handed
 * back.
 */
#include "runtime/runtime_failure.h"

#include <new>

namespace rt {

std::exception_ptr ToRuntimeFailure(std::exception_ptr e) {
  // Rethrowing a null pointer is undefined.
  if (!e) return e;
  try {
    std::rethrow_exception(e);
  } catch (const Exception&) {
    return e;
  } catch (const std::bad_alloc& ex) {
    // std::exception comes later because it would catch bad_alloc too.
    return std::make_exception_ptr(
        OutOfMemoryException(String("Insufficient memory to continue the execution of the program (") +
                             String(ex.what()) + ")."));
  } catch (const std::exception& ex) {
    return std::make_exception_ptr(SystemException(String::FromUtf8(ex.what())));
  } catch (...) {
    return std::make_exception_ptr(Exception(String("A failure of an unknown kind.")));
  }
}

}  // namespace rt
