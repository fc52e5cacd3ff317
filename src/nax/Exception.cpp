/*
 * Throws the framework's exceptions out of line, one function per type, and turns a captured
 * exception back into text.
 */
#include "nax/Exception.h"

namespace Nax {

void throwRangeException(const std::string& message) { throw RangeException(message); }
void throwNameInUseException(const std::string& message) { throw NameInUseException(message); }
void throwInternalException(const std::string& message) { throw InternalException(message); }
void throwAttrLogEntityException(const std::string& message) {
  throw AttrLogEntityException(message);
}
void throwAttrLogRecordException(const std::string& message) {
  throw AttrLogRecordException(message);
}
void throwEntityIdUnavailableException(const std::string& message) {
  throw EntityIdUnavailableException(message);
}

std::string exceptionMessage(const std::exception_ptr& e) {
  // Rethrowing a null pointer is undefined, so null is answered first.
  if (!e) {
    return "no exception";
  }
  // An exception_ptr cannot be inspected directly, only rethrown and caught; the returned string
  // copies what() while the exception is still alive.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "an exception of no standard type";
  }
}

} // namespace Nax
