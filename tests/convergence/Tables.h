// What a convergence run changes and compares, attribute by attribute: one row per mutable
// attribute of each type, drawn from the tests' own tables, with a setter that makes a value of the
// attribute's type from a small number and a comparison through the public accessors.
#pragma once

#include "../ExpectedTables.h"

#include <Phy88E1680.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Convergence {

using namespace Hardware::Alaska;
using Nax::Ptr;

// Entities that references name, the same objects on both sides (neither side's tree holds them).
class KnownEntities {
public:
  // The entity of type E numbered `k`; null for k == 0.
  template <class E> Ptr<E> of(unsigned k) {
    if (k == 0) {
      return {};
    }
    const std::string key = std::string(typeid(E).name()) + "#" + std::to_string(k);
    auto at = entities_.find(key);
    if (at == entities_.end()) {
      Ptr<Nax::Entity> made(new E(Nax::Name("known" + std::to_string(k))));
      at = entities_.emplace(key, made).first;
      if (registrar_) {
        registrar_(made);
      }
    }
    return Ptr<E>(dynamic_cast<E*>(at->second.get()));
  }
  std::vector<Ptr<Nax::Entity>> all() const {
    std::vector<Ptr<Nax::Entity>> out;
    for (const auto& [key, e] : entities_) {
      out.push_back(e);
    }
    return out;
  }
  // Called for every entity made from now on (a connection gives each an identifier).
  void registrarIs(std::function<void(const Ptr<Nax::Entity>&)> r) { registrar_ = std::move(r); }

private:
  std::map<std::string, Ptr<Nax::Entity>> entities_;
  std::function<void(const Ptr<Nax::Entity>&)> registrar_;
};

// Texts of several lengths, the longest far beyond the room of one piece.
inline std::string textOf(unsigned k) {
  static const std::size_t lengths[] = {0, 1, 5, 17, 300, 5000};
  const std::size_t n = lengths[k % std::size(lengths)];
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s.push_back(static_cast<char>('a' + (i * 7 + k) % 26));
  }
  return s;
}

// A value of type T made from `k`, different values for nearby numbers.
template <class T> T sampleOf(KnownEntities& known, unsigned k) {
  if constexpr (std::is_same_v<T, Nax::String8>) {
    return Nax::String8(textOf(k));
  } else if constexpr (std::is_same_v<T, bool>) {
    return (k & 1) != 0;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(k % 2);
  } else if constexpr (std::is_same_v<T, Dulo::IntfId>) {
    return k % 3 ? Dulo::IntfId(Nax::String8("eth" + std::to_string(k % 3))) : Dulo::IntfId();
  } else if constexpr (requires { typename T::element_type; }) {
    return known.of<typename T::element_type>(k % 3);
  } else if constexpr (std::is_same_v<T, Hardware::PhyStatus::PcsLinkStatus>) {
    T v;
    v.linkUp = (k & 1) != 0;
    v.linkLatchedDown = (k & 2) != 0;
    v.linkDownEvents = k % 5;
    return v;
  } else if constexpr (std::is_same_v<T, Orv::ConditionOrChangedStat>) {
    T v;
    v.current = (k & 1) != 0;
    v.changes = k % 7;
    v.lastChange = 0.25 * (k % 9);
    return v;
  } else if constexpr (std::is_same_v<T, Orv::CountOrChangedStat>) {
    T v;
    v.count = k % 11;
    v.changes = k % 3;
    v.lastChange = 0.5 * (k % 5);
    return v;
  } else if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, Units::Celsius>) {
    return T(0.5 * (k % 13) - 3.0);
  } else {
    return static_cast<T>(k % 200);
  }
}

// One mutable attribute of entity type E.
template <class E> struct AttrRow {
  const char* name;
  void (*set)(KnownEntities&, E&, unsigned k);
  bool (*same)(const E&, const E&);
};

#define CONVERGENCE_ROW(E, name)                                                                   \
  AttrRow<E>{#name,                                                                                \
             [](KnownEntities& known, E& e, unsigned k) {                                          \
               e.name##Is(sampleOf<std::remove_cvref_t<decltype(e.name())>>(known, k));            \
             },                                                                                    \
             [](const E& a, const E& b) { return a.name() == b.name(); }},
#define CONVERGENCE_CHIP_ROW(id, name, Name, kind, valueType, sample)                              \
  TEST_MUTABLE_##kind(CONVERGENCE_ROW(Phy88E1680ChipConfig, name))
#define CONVERGENCE_CORE_ROW(id, name, Name, kind, valueType, sample)                              \
  CONVERGENCE_ROW(Phy88E1680CoreConfig, name)
#define CONVERGENCE_PORT_ROW(id, name, Name, Type, Param)                                          \
  CONVERGENCE_ROW(Phy88E1680PortConfig, name)
#define CONVERGENCE_STATUS_ROW(id, name, Name, Type, Param)                                        \
  CONVERGENCE_ROW(Phy88E1680PortStatus, name)

inline const AttrRow<Phy88E1680ChipConfig> chipRows[] = {
    TEST_CHIP_CONFIG_ATTRS(CONVERGENCE_CHIP_ROW)};
inline const AttrRow<Phy88E1680CoreConfig> coreRows[] = {
    TEST_CORE_CONFIG_ATTRS(CONVERGENCE_CORE_ROW)};
inline const AttrRow<Phy88E1680PortConfig> portRows[] = {
    TEST_PHY_CONFIG_ATTRS(CONVERGENCE_PORT_ROW)};
inline const AttrRow<Phy88E1680PortStatus> statusRows[] = {
    TEST_PORT_STATUS_SCALARS(CONVERGENCE_STATUS_ROW)};

#undef CONVERGENCE_STATUS_ROW
#undef CONVERGENCE_PORT_ROW
#undef CONVERGENCE_CORE_ROW
#undef CONVERGENCE_CHIP_ROW
#undef CONVERGENCE_ROW

template <class E>
void attrSet(KnownEntities& known, E& e, std::span<const AttrRow<E>> rows, unsigned row,
             unsigned k) {
  rows[row % rows.size()].set(known, e, k);
}

// The names of the attributes whose values differ.
template <class E>
std::vector<std::string> attrsDiffering(const E& a, const E& b, std::span<const AttrRow<E>> rows) {
  std::vector<std::string> out;
  for (const AttrRow<E>& row : rows) {
    if (!row.same(a, b)) {
      out.push_back(row.name);
    }
  }
  return out;
}

} // namespace Convergence
