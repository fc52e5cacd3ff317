#include "nax/String.h"

#include <ostream>

namespace Nax {

std::ostream& operator<<(std::ostream& os, const StringN& s) { return os << s.view(); }

} // namespace Nax
