// The constructor arguments of the configuration types as records carry them: in a creation
// record (with the type's full names and the adapter's identifier) and in a member-creation
// record (with the member adapter's identifier). Each type states its arguments once, in order;
// the writers take them from the entity and the descriptors read them back to make the entity.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "attrlog/Record.h"
#include "model/Phy88E1680ChipConfig.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680CoreConfig.h"
#include "model/Phy88E1680PortConfig.h"
#include "model/Phy88E1680PortConfigDir.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortSystem.h"
#include "model/TypeTable.h"
#include "nax/AttrTable.h"
#include "nax/Exception.h"
#include "nax/NboAttrLog.h"
#include "platform/PhyConfig.h"
#include "platform/PlatformAttrLog.h"
#include "platform/StatusAttrLog.h"
#include "platform/Types.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Hardware::Alaska::AttrLog {

using InRef = Nax::NboAttrLog::In&;

// The name, as a whole text.
struct NameArg {
  using Type = Nax::Name;
  static Nax::String8 write(const Nax::Entity& e, const OutPtr&) { return e.name(); }
  static Nax::Name value(const Nax::Entity& e) { return e.name(); }
  static Nax::Name read(InRef in) { return in.nextString(); }
};

// A value read through an accessor: a byte, a text, a port identifier or a small MDIO number; or
// an entity reference, as the referenced entity's identifier on the output (0 for none).
template <auto get> struct ValueArg {
  using Type = typename Nax::Table::MemberValue<decltype(get)>::type;
  template <class E> static auto value(const E& e) { return std::invoke(get, e); }
  template <class E> static auto write(const E& e, const OutPtr& out) {
    const auto v = std::invoke(get, e);
    using T = std::decay_t<decltype(v)>;
    if constexpr (Nax::isPtr<T>) {
      return static_cast<unsigned long long>(v ? v->entityId(out, true, true, true) : 0);
    } else if constexpr (std::is_same_v<T, Hardware::KembAccelId> ||
                         std::is_same_v<T, Hardware::Mdio::BusId> ||
                         std::is_same_v<T, Hardware::Mdio::PortAddr>) {
      return static_cast<unsigned char>(v.value());
    } else {
      return v;
    }
  }
};

// The largest MDIO port address: a clause-22 address has five bits.
inline constexpr unsigned maxPortAddr = 0x1f;

// A byte-sized identifier of type T, refused above `max` with "<name>::value > <max> not allowed"
// before anything follows it is read.
template <class T>
T boundedByteRead(InRef in, unsigned max, const char* name, const char* maxText) {
  const unsigned value = in.nextU8();
  if (value > max) {
    Nax::throwRangeException(std::string(name) + "::value > " + maxText + " not allowed");
  }
  return T(value);
}

// Reads one argument of type T back.
template <class T> T argumentRead(InRef in) {
  if constexpr (std::is_same_v<T, Nax::Name>) {
    return NameArg::read(in);
  } else if constexpr (std::is_same_v<T, Nax::String8>) {
    return in.nextString();
  } else if constexpr (std::is_same_v<T, unsigned char>) {
    return in.nextU8();
  } else if constexpr (std::is_same_v<T, PhyAlaskaTypes::PortId>) {
    return PhyAlaskaTypes::portIdNext(in);
  } else if constexpr (std::is_same_v<T, Hardware::KembAccelId>) {
    return boundedByteRead<T>(in, Hardware::KembAccelId::maxValue, "KembAccelId", "0x7f");
  } else if constexpr (std::is_same_v<T, Hardware::Mdio::BusId>) {
    return T(in.nextU8());
  } else if constexpr (std::is_same_v<T, Hardware::Mdio::PortAddr>) {
    return boundedByteRead<T>(in, maxPortAddr, "PortAddr", "0x1f");
  } else if constexpr (std::is_same_v<T, Nax::Ptr<Interface::EthPhyIntfStatus>>) {
    return Interface::ethPhyIntfStatusNext(in);
  } else {
    static_assert(Nax::isPtr<T>, "an argument type without a reader");
    return in.template nextEntity<typename T::element_type>();
  }
}

// The constructor arguments of X, described by Args (one per argument, in order) and read as the
// types Ts that X's constructor takes.
template <class X, class Types, class... Args> struct ConstructionOf;
template <class X, class... Ts, class... Args>
struct ConstructionOf<X, std::tuple<Ts...>, Args...> {
  static_assert(sizeof...(Ts) == sizeof...(Args));
  static constexpr bool carriesReference = (Nax::isPtr<Ts> || ...);
  using Arguments = std::tuple<Ts...>;

  // The arguments that `in` holds next, in order, each with its checks.
  static Arguments argumentsRead(InRef in) { return Arguments{argumentRead<Ts>(in)...}; }

  // Whether `x` holds `args`: a member found under the name that a member-creation record names
  // is the record's member only then.
  static bool holds(const X& x, const Arguments& args) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return ((Args::value(x) == std::get<I>(args)) && ...);
    }
    (std::index_sequence_for<Ts...>{});
  }

  // The values to write, taken from the entity in order; an identifier that the output lacks
  // raises before anything is written.
  static auto arguments(const X& x, const OutPtr& out) {
    return std::tuple{Args::write(x, out)...};
  }

  // A new X from the arguments that `in` holds next, reading exactly them; a refused argument
  // raises before the entity is made, and what was read is let go.
  static Nax::Ptr<X> make(InRef in) {
    Arguments values = argumentsRead(in);
    return std::apply([](auto&&... v) { return Nax::Ptr<X>(new X(std::move(v)...)); },
                      std::move(values));
  }
};

// The type names a creation record of X carries: its full name alone, which its type's table
// gives in part.
template <std::size_t N> struct TypeNameText { char text[N]{}; };
template <class X> constexpr auto fullTypeNameOf() noexcept {
  constexpr std::string_view space = "Hardware::Alaska::";
  constexpr std::string_view name = Schema::TypeTable<X>::row.shortName;
  TypeNameText<space.size() + name.size() + 1> full{};
  std::copy(space.begin(), space.end(), full.text);
  std::copy(name.begin(), name.end(), full.text + space.size());
  return full;
}
template <class X> inline constexpr auto fullTypeName = fullTypeNameOf<X>();

// The constructor arguments of an entity type with only a name, which every type has unless it
// states its own.
template <class X> struct Construction : ConstructionOf<X, std::tuple<Nax::Name>, NameArg> {
  static constexpr const char* typeNames[] = {fullTypeName<X>.text};
};

// The constructor arguments of X: the name, the constant rows Rows (typed rows of its accessors)
// in order, then the arguments Extra.
template <class X, const auto& Rows, class... Extra> struct RowConstruction {
  template <std::size_t I> using RowAt = std::remove_cvref_t<decltype(std::get<I>(Rows))>;
  template <std::size_t... I>
  static auto of(std::index_sequence<I...>)
      -> ConstructionOf<X,
                        std::tuple<Nax::Name, typename RowAt<I>::Type..., typename Extra::Type...>,
                        NameArg, ValueArg<std::get<I>(Rows).get>..., Extra...>;
  using type = decltype(of(
      std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(Rows)>>>{}));
};
template <class X, const auto& Rows, class... Extra>
using RowConstructionOf = typename RowConstruction<X, Rows, Extra...>::type;

// The constant rows of the types whose constructors take more than the name.
struct PhyConfigConstants {
  using X = Hardware::Phy::PhyConfig;
  static constexpr std::tuple rows{HARDWARE_PHY_CONFIG_CONSTANTS(PHY_ATTR_CONSTANT_ROW)};
};
struct ChipConfigConstants {
  using X = Phy88E1680ChipConfig;
  static constexpr std::tuple rows{PHY88E1680_CHIP_CONFIG_CONSTANTS(PHY_ATTR_CONSTANT_ROW)};
};

template <>
struct Construction<Phy88E1680PortConfig>
    : RowConstructionOf<Phy88E1680PortConfig, PhyConfigConstants::rows,
                        ValueArg<&Phy88E1680PortConfig::portId>> {
  static constexpr const char* typeNames[] = {"Hardware::Alaska::Phy88E1680PortConfig",
                                              "Hardware::Phy::PhyConfig"};
};
template <>
struct Construction<Phy88E1680ChipConfig>
    : RowConstructionOf<Phy88E1680ChipConfig, ChipConfigConstants::rows> {
  static constexpr const char* typeNames[] = {fullTypeName<Phy88E1680ChipConfig>.text};
};

// A core's MDIO access, as a member-creation record carries it.
template <>
struct Construction<PuxMdio::YoliDesc>
    : ConstructionOf<PuxMdio::YoliDesc,
                     std::tuple<Nax::Name, Hardware::KembAccelId, Hardware::Mdio::BusId,
                                Hardware::Mdio::PortAddr>,
                     NameArg, ValueArg<&PuxMdio::YoliDesc::kembAccelId>,
                     ValueArg<&PuxMdio::YoliDesc::busId>, ValueArg<&PuxMdio::YoliDesc::portAddr>> {
};

// The creation record of the adapter's entity: its full type names, its constructor arguments,
// the adapter's identifier. A type whose arguments carry an entity reference writes it inside
// Expect(recordRetryExpectId), again after AttrLogRecordException; the framework's doThis()
// follows a complete record.
template <class X> void creationRecordWrite(Nax::Entity::NaxNboAttrLogSa& sa, const X& entity) {
  const OutPtr out = sa.nboAttrLogOut();
  const Nax::Ptr<const X> held(&entity);
  auto write = [&] {
    std::apply(
        [&](const auto&... args) {
          std::apply(
              [&](const auto*... names) {
                creationRecordIs(out, {Nax::TypeId(names)...}, sa.entityId(), args...);
              },
              std::to_array(Construction<X>::typeNames));
        },
        Construction<X>::arguments(entity, out));
  };
  if constexpr (Construction<X>::carriesReference) {
    recordRetried(write);
  } else {
    write();
  }
  sa.doThis();
}

} // namespace Hardware::Alaska::AttrLog

#include "Phy88E1680/detail/MacroScopeEnd.h"
