// The framework's exception family and the functions that raise it.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include <exception>
#include <string>

namespace Nax {

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

private:
  std::string message_;
};

// A bad value or text.
class RangeException : public Exception {
public:
  using Exception::Exception;
};

// A named element created again with another constructor argument.
class NameInUseException : public Exception {
public:
  using Exception::Exception;
};

// A record names an entity of the wrong type.
class AttrLogEntityException : public Exception {
public:
  using Exception::Exception;
};

// A record could not be written or read as it stands; rewriting may clear the condition.
class AttrLogRecordException : public Exception {
public:
  using Exception::Exception;
};

// An entity has no identifier on an output yet.
class EntityIdUnavailableException : public Exception {
public:
  using Exception::Exception;
};

// A broken internal rule, such as a reader entered while it is busy.
class InternalException : public Exception {
public:
  using Exception::Exception;
};

[[noreturn]] void throwRangeException(const std::string& message);
[[noreturn]] void throwNameInUseException(const std::string& message);
[[noreturn]] void throwInternalException(const std::string& message);
[[noreturn]] void throwAttrLogEntityException(const std::string& message);
[[noreturn]] void throwAttrLogRecordException(const std::string& message);
[[noreturn]] void throwEntityIdUnavailableException(const std::string& message);

// What `e` says: a standard exception's what(), a fixed text for any other exception or none.
std::string exceptionMessage(const std::exception_ptr& e);

} // namespace Nax

#include "Phy88E1680/detail/MacroScopeEnd.h"
