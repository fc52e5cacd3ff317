// Text forms of framework values, as they appear in messages and in the generic interface.
#pragma once

#include "nax/String.h"

#include <iosfwd>
#include <typeinfo>

namespace Nax {

class Entity;

// A string in single quotes; a quote, a backslash or a control character is escaped.
String8 valueToStrep(const Name& name);
String8 valueToStrep(const String8& text);
String8 valueToStrep(unsigned long long value);
// An entity reference: "None" for null, else the type's name and the entity's full name.
String8 valueToStrepOfRawPtr(const Entity* entity, const std::type_info& type);

// An entity prints as its full name.
std::ostream& operator<<(std::ostream& os, const Entity& entity);

} // namespace Nax
