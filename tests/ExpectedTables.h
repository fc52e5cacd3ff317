// The attribute tables the tests expect, stated here on their own so that a row lost or changed in
// the library's tables fails the tests: the platform PHY configuration's mutable attributes and
// the port status's mutable scalars, each row X(id, name, Name, Type, Param).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The chip's and the core's own attributes in row order, each X(id, name, Name, kind, valueType,
// sample): kind is constant (a constructor argument), text, ref (a counted reference), flag (a
// bool) or number (a floating value); valueType the text the registration names the value type
// by; sample the value the writer tests set (flags and numbers; 0 elsewhere). Every row but a
// constant has a dirty bit (bitOf() below).
#define TEST_CHIP_CONFIG_ATTRS(X)                                                                  \
  X(258, chipId, ChipId, constant, "unsigned char", 0)                                             \
  X(259, model, Model, text, "Nax::String8", 0)                                                    \
  X(260, hwRev, HwRev, text, "Nax::String8", 0)                                                    \
  X(261, reset, Reset, ref, "Fru::Gpo", 0)                                                         \
  X(262, interruptCtrl, InterruptCtrl, ref, "Fru::IntCtrl", 0)                                     \
  X(263, configReady, ConfigReady, flag, "bool", true)                                             \
  X(264, poeSupported, PoeSupported, flag, "bool", true)                                           \
  X(265, ledMatrixMode, LedMatrixMode, flag, "bool", true)                                         \
  X(266, ledActiveLow, LedActiveLow, flag, "bool", true)                                           \
  X(267, tempSensorConfig, TempSensorConfig, ref, "Environment::Temperature::TempSensorConfig", 0) \
  X(268, tempSensorStatus, TempSensorStatus, ref, "Environment::Temperature::TempSensorStatus", 0) \
  X(269, lowerTempBound, LowerTempBound, number, "Units::Celsius", -5.5)                           \
  X(270, upperTempBound, UpperTempBound, number, "Units::Celsius", 85.25)

#define TEST_CORE_CONFIG_ATTRS(X)                                                                  \
  X(258, crossover01, Crossover01, flag, "bool", true)                                             \
  X(259, crossover23, Crossover23, flag, "bool", true)                                             \
  X(260, hostTxPolaritySwapped, HostTxPolaritySwapped, flag, "bool", true)                         \
  X(261, hostRxPolaritySwapped, HostRxPolaritySwapped, flag, "bool", true)

// Keep their arguments for the rows of some kinds only: TEST_MUTABLE_ for every kind with a
// mutator, TEST_SCALAR_ for the plain values a scalar writer writes.
#define TEST_MUTABLE_constant(...)
#define TEST_MUTABLE_text(...) __VA_ARGS__
#define TEST_MUTABLE_ref(...) __VA_ARGS__
#define TEST_MUTABLE_flag(...) __VA_ARGS__
#define TEST_MUTABLE_number(...) __VA_ARGS__
#define TEST_SCALAR_constant(...)
#define TEST_SCALAR_text(...)
#define TEST_SCALAR_ref(...)
#define TEST_SCALAR_flag(...) __VA_ARGS__
#define TEST_SCALAR_number(...) __VA_ARGS__

namespace ExpectedTables {

enum class Kind { constant, text, ref, flag, number };

// One row of a test table, as the tests that only read its columns take it.
struct Row {
  std::uint32_t id;
  const char* name;
  Kind kind;
  const char* valueType;
};

#define TEST_TABLE_ROW(id, name, Name, kind, valueType, sample)                                    \
  ExpectedTables::Row{id, #name, ExpectedTables::Kind::kind, valueType},
inline constexpr Row chipConfigRows[] = {TEST_CHIP_CONFIG_ATTRS(TEST_TABLE_ROW)};
inline constexpr Row coreConfigRows[] = {TEST_CORE_CONFIG_ATTRS(TEST_TABLE_ROW)};
#undef TEST_TABLE_ROW

// The lowest identifier of a row with a mutator: the dirty word's bit 1.
constexpr std::uint32_t firstBitId(std::span<const Row> rows) noexcept {
  std::uint32_t first = ~0u;
  for (const Row& row : rows) {
    first = row.kind != Kind::constant && row.id < first ? row.id : first;
  }
  return first;
}

// The dirty word's bit of identifier `id`: bits follow the identifiers from firstBitId() on, so
// a collection's has-synced bit stands where its identifier falls among the attributes'.
constexpr std::uint32_t bitOf(std::span<const Row> rows, std::uint32_t id) noexcept {
  return 1u << (id - firstBitId(rows) + 1);
}

// The dirty bit of the row with identifier `id` (0 for a constant or an identifier not listed).
constexpr std::uint32_t dirtyMask(std::span<const Row> rows, std::uint32_t id) noexcept {
  for (const Row& row : rows) {
    if (row.id == id && row.kind != Kind::constant) {
      return bitOf(rows, id);
    }
  }
  return 0;
}

// Every attribute's dirty bit.
constexpr std::uint32_t attributeBits(std::span<const Row> rows) noexcept {
  std::uint32_t all = 0;
  for (const Row& row : rows) {
    all |= dirtyMask(rows, row.id);
  }
  return all;
}

// The largest identifier of the rows.
constexpr std::uint32_t lastId(std::span<const Row> rows) noexcept {
  std::uint32_t last = 0;
  for (const Row& row : rows) {
    last = row.id > last ? row.id : last;
  }
  return last;
}

// The collections beside the chip's and the core's attribute rows, by identifier: they share the
// identifier space with the attributes, so what comes past a type's end is known from both.
inline constexpr std::uint32_t chipCollectionIds[] = {271};
inline constexpr std::uint32_t coreCollectionIds[] = {262, 263, 264};

// The identifiers of the rows with a mutator, in row order.
inline std::vector<std::uint32_t> mutableIds(std::span<const Row> rows) {
  std::vector<std::uint32_t> ids;
  for (const Row& row : rows) {
    if (row.kind != Kind::constant) {
      ids.push_back(row.id);
    }
  }
  return ids;
}

// The largest of some identifiers.
constexpr std::uint32_t largest(std::span<const std::uint32_t> ids) noexcept {
  std::uint32_t last = 0;
  for (const std::uint32_t id : ids) {
    last = id > last ? id : last;
  }
  return last;
}

// The largest identifier a type serves, of its attributes and its collections.
constexpr std::uint32_t lastServedId(std::span<const Row> rows,
                                     std::span<const std::uint32_t> collections) noexcept {
  const std::uint32_t last = largest(collections);
  return lastId(rows) > last ? lastId(rows) : last;
}

} // namespace ExpectedTables

// The user passes a macro as X and gets it expanded once per row, in rising order of id. Both
// spellings of the name are given because the preprocessor cannot change a letter's case. Param is
// how the value is passed: pointers and doubles by const reference, the rest by value. The ids
// have gaps that must stay: one is skipped after each double from 268 to 290, so 269 and 291 have
// no row, and 299 has none either. A type with a comma outside parentheses would split into two
// macro arguments.
#define TEST_PHY_CONFIG_ATTRS(X)                                                                   \
  X(261, model, Model, Nax::String8, Nax::String8)                                                 \
  X(262, hwRev, HwRev, Nax::String8, Nax::String8)                                                 \
  X(263, datasheetRegisterBase, DatasheetRegisterBase, unsigned char, unsigned char)               \
  X(264, reset, Reset, Nax::Ptr<Fru::Gpo>, const Nax::Ptr<Fru::Gpo>&)                              \
  X(265, interruptCtrl, InterruptCtrl, Nax::Ptr<Fru::IntCtrl>, const Nax::Ptr<Fru::IntCtrl>&)      \
  X(266, xcvrConfig, XcvrConfig, Nax::Ptr<Xcvr::XcvrConfig>, const Nax::Ptr<Xcvr::XcvrConfig>&)    \
  X(267, managingMedia, ManagingMedia, bool, bool)                                                 \
  X(268, linkStatePollInterval, LinkStatePollInterval, double, const double&)                      \
  X(270, linkStatePollIntIrqLinkUp, LinkStatePollIntIrqLinkUp, double, const double&)              \
  X(272, linkStatePollIntIrqLinkDown, LinkStatePollIntIrqLinkDown, double, const double&)          \
  X(274, irqModerationInterval, IrqModerationInterval, double, const double&)                      \
  X(276, snapshotInterval, SnapshotInterval, double, const double&)                                \
  X(278, xcvrDetectInterval, XcvrDetectInterval, double, const double&)                            \
  X(280, irqXcvrDetectInterval, IrqXcvrDetectInterval, double, const double&)                      \
  X(282, domUpdateInterval, DomUpdateInterval, double, const double&)                              \
  X(284, domHwAccessInterval, DomHwAccessInterval, double, const double&)                          \
  X(286, maxXcvrIdEepromReadTime, MaxXcvrIdEepromReadTime, double, const double&)                  \
  X(288, resetDwellTime, ResetDwellTime, double, const double&)                                    \
  X(290, wakeupTime, WakeupTime, double, const double&)                                            \
  X(292, overrideMediaType, OverrideMediaType, Nax::String8, Nax::String8)                         \
  X(293, ledConfig, LedConfig, Nax::Ptr<Hardware::Led::LedConfig>,                                 \
    const Nax::Ptr<Hardware::Led::LedConfig>&)                                                     \
  X(294, diagsMode, DiagsMode, Hardware::Phy::DiagsMode, Hardware::Phy::DiagsMode)                 \
  X(295, diagsModeEpoch, DiagsModeEpoch, unsigned int, unsigned int)                               \
  X(296, driverRunMode, DriverRunMode, Hardware::Phy::DriverRunMode, Hardware::Phy::DriverRunMode) \
  X(297, overrideEthIntfConfig, OverrideEthIntfConfig, Dulo::IntfId, Dulo::IntfId)                 \
  X(298, useOverrideEthIntfConfig, UseOverrideEthIntfConfig, bool, bool)                           \
  X(300, loopback, Loopback, Hardware::Phy::Loopback, Hardware::Phy::Loopback)                     \
  X(301, debugStateSnapshotRequest, DebugStateSnapshotRequest, double, const double&)              \
  X(302, maxXauiSyncsUntilAlign, MaxXauiSyncsUntilAlign, unsigned int, unsigned int)               \
  X(303, configReady, ConfigReady, bool, bool)

// Has the same row shape as the table above, but its ids are a separate series: 261 is operSpeed
// here and model there, so an id means something only together with its entity type. The ids run
// from 260 to 292 without 290, which AdapterObjectTest.cpp expects as the port status's
// collection. Scalars here include small structs such as PcsLinkStatus; these and the double are
// passed by const reference, enumerations and bool by value. Every line but the last must end in
// its backslash, or the macro is cut short there.
#define TEST_PORT_STATUS_SCALARS(X)                                                                \
  X(260, linkStatus, LinkStatus, Hardware::PhyStatus::PcsLinkStatus,                               \
    const Hardware::PhyStatus::PcsLinkStatus&)                                                     \
  X(261, operSpeed, OperSpeed, Interface::EthSpeed, Interface::EthSpeed)                           \
  X(262, jabber, Jabber, Orv::ConditionOrChangedStat, const Orv::ConditionOrChangedStat&)          \
  X(263, localReceiverStatus, LocalReceiverStatus, Orv::ConditionOrChangedStat,                    \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(264, remoteReceiverStatus, RemoteReceiverStatus, Orv::ConditionOrChangedStat,                  \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(265, transmitPauseEnabled, TransmitPauseEnabled, bool, bool)                                   \
  X(266, receivePauseEnabled, ReceivePauseEnabled, bool, bool)                                     \
  X(267, mdiCrossoverStatusMdix, MdiCrossoverStatusMdix, Orv::ConditionOrChangedStat,              \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(268, downShiftStatus, DownShiftStatus, Orv::ConditionOrChangedStat,                            \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(269, dtePowerStatus, DtePowerStatus, Orv::ConditionOrChangedStat,                              \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(270, polarity, Polarity, Orv::ConditionOrChangedStat, const Orv::ConditionOrChangedStat&)      \
  X(271, remoteFault, RemoteFault, Orv::ConditionOrChangedStat,                                    \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(272, pageReceived, PageReceived, Orv::ConditionOrChangedStat,                                  \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(273, speedDuplexResolved, SpeedDuplexResolved, Orv::ConditionOrChangedStat,                    \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(274, copperFifoOverUnderFlow, CopperFifoOverUnderFlow, Orv::ConditionOrChangedStat,            \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(275, copperFifoIdleInserted, CopperFifoIdleInserted, Orv::ConditionOrChangedStat,              \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(276, copperFifoIdleDeleted, CopperFifoIdleDeleted, Orv::ConditionOrChangedStat,                \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(277, qsgmiiAutonegComplete, QsgmiiAutonegComplete, bool, bool)                                 \
  X(278, qsgmiiLink, QsgmiiLink, Hardware::PhyStatus::PcsLinkStatus,                               \
    const Hardware::PhyStatus::PcsLinkStatus&)                                                     \
  X(279, qsgmiiSpeed, QsgmiiSpeed, Interface::EthSpeed, Interface::EthSpeed)                       \
  X(280, qsgmiiDuplex, QsgmiiDuplex, Interface::EthDuplex, Interface::EthDuplex)                   \
  X(281, qsgmiiAnegBypass, QsgmiiAnegBypass, Orv::ConditionOrChangedStat,                          \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(282, qsgmiiSyncStatus, QsgmiiSyncStatus, Orv::ConditionOrChangedStat,                          \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(283, qsgmiiTxPause, QsgmiiTxPause, bool, bool)                                                 \
  X(284, qsgmiiRxPause, QsgmiiRxPause, bool, bool)                                                 \
  X(285, qsgmiiRxError, QsgmiiRxError, Orv::ConditionOrChangedStat,                                \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(286, masterSlaveFault, MasterSlaveFault, Orv::ConditionOrChangedStat,                          \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(287, resolvedToMaster, ResolvedToMaster, Orv::ConditionOrChangedStat,                          \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(288, localReceiverOk, LocalReceiverOk, Orv::ConditionOrChangedStat,                            \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(289, remoteReceiverOk, RemoteReceiverOk, Orv::ConditionOrChangedStat,                          \
    const Orv::ConditionOrChangedStat&)                                                            \
  X(291, idleErrorCount, IdleErrorCount, Orv::CountOrChangedStat, const Orv::CountOrChangedStat&)  \
  X(292, debugStateSnapshotTimestamp, DebugStateSnapshotTimestamp, double, const double&)

namespace ExpectedTables {

#define TEST_TABLE_ID(id, ...) id,
// The identifiers of the two tables above, in row order.
inline constexpr std::uint32_t phyConfigIds[] = {TEST_PHY_CONFIG_ATTRS(TEST_TABLE_ID)};
inline constexpr std::uint32_t portStatusScalarIds[] = {TEST_PORT_STATUS_SCALARS(TEST_TABLE_ID)};
#undef TEST_TABLE_ID

} // namespace ExpectedTables
