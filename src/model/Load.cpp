// What the library does while it is loaded: name every type in the framework's registry, keep
// the attribute descriptors its stream adapters report, and give the registration its last
// chance. Also the `.nax.type` section that lists the type names in the library file.
#include "model/ModelTypeList.h"

#include <cstring>
#include <ios>
#include <string>

namespace Hardware::Alaska {

namespace {

// The stream library's initialisation object comes first: it must exist before anything of the
// library runs, and its destruction is registered for when the library is unloaded.
std::ios_base::Init iosInit;

constexpr std::size_t typeCount = modelTypeCount;

// Plain pointers: the types' attribute tables keep the descriptors alive. Written only here.
const Nax::NaxAttr* kept[keptStart(typeCount) + 1] = {};

// A registration that fails part way has made the descriptors already, so a second call finds
// this one; no exception may leave the load.
Nax::NaxType* fetch(const ModelTypeEntry& e) noexcept {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return e.fwkType();
    } catch (...) {
    }
  }
  return nullptr;
}

void nameType(std::size_t index) noexcept {
  const ModelTypeEntry& e = modelTypes[index];
  try {
    const Nax::Name fullName(std::string("Hardware::Alaska::") + e.row->shortName);
    Nax::NaxType* type = fetch(e);
    if (!type) {
      return;
    }
    Nax::NaxType::typeNodeIs(type, fullName);
    std::size_t slot = keptStart(index);
    for (const Schema::AttrRow& a : e.row->attrs) {
      if (Schema::isKept(a.kind)) {
        kept[slot++] = type->typeAttr()->attr(a.name).get();
      }
    }
  } catch (...) {
    // The type stays unnamed or its descriptors unkept; the load goes on with the next.
  }
}

bool load() noexcept {
  for (std::size_t i = 0; i < typeCount; ++i) {
    nameType(i);
  }
  try {
    naxInitQuandrel();
  } catch (...) {
  }
  return true;
}

[[maybe_unused]] const bool loaded = load();

// The type-name section: the ten full names in reverse declaration order, each NUL-terminated;
// a name of 32 bytes or more (with its terminator) starts on a 32-byte boundary, a shorter one on
// an 8-byte boundary, and the gaps are zero.
constexpr const char* sectionNames[] = {
    "Hardware::Alaska::Phy88E1680ChipConfigDir",
    "Hardware::Alaska::Phy88E1680ChipConfig",
    "Hardware::Alaska::Phy88E1680CoreConfig",
    "Hardware::Alaska::Phy88E1680PortStatusDir",
    "Hardware::Alaska::Phy88E1680PortConfigDir",
    "Hardware::Alaska::Phy88E1680PortStatus",
    "Hardware::Alaska::JabberStatus",
    "Hardware::Alaska::Phy88E1680PortSystem",
    "Hardware::Alaska::Phy88E1680PortLine",
    "Hardware::Alaska::Phy88E1680PortConfig",
};

constexpr std::size_t nameStart(std::size_t pos, std::size_t bytes) {
  const std::size_t align = bytes >= 32 ? 32 : 8;
  return (pos + align - 1) / align * align;
}

constexpr std::size_t sectionSize = [] {
  std::size_t pos = 0;
  for (const char* name : sectionNames) {
    const std::size_t bytes = std::char_traits<char>::length(name) + 1;
    pos = nameStart(pos, bytes) + bytes;
  }
  return pos;
}();

struct TypeNameSection {
  char bytes[sectionSize];
};

constexpr TypeNameSection typeNameSection() {
  TypeNameSection s{};
  std::size_t pos = 0;
  for (const char* name : sectionNames) {
    const std::size_t bytes = std::char_traits<char>::length(name) + 1;
    pos = nameStart(pos, bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
      s.bytes[pos + i] = name[i];
    }
    pos += bytes;
  }
  return s;
}

// Not const: the section is writable. Nothing refers to it.
[[gnu::section(".nax.type"), gnu::used, gnu::aligned(32)]] TypeNameSection loadedTypeNames =
    typeNameSection();

} // namespace

const Nax::NaxAttr* keptAttrAtSlot(std::size_t slot) noexcept {
  return slot < keptStart(typeCount) ? kept[slot] : nullptr;
}

const Nax::NaxAttr* keptAttrOfType(const Nax::NaxType* type, Nax::AttributeId id) noexcept {
  for (std::size_t i = 0; i < typeCount; ++i) {
    if (fetch(modelTypes[i]) == type) {
      const std::size_t slot = keptSlot(i, id);
      return slot == noKeptSlot ? nullptr : kept[slot];
    }
  }
  return nullptr;
}

} // namespace Hardware::Alaska
