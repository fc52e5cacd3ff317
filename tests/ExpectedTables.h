// The attribute tables the tests expect, stated here on their own so that a row lost or changed in
// the library's tables fails the tests: the platform PHY configuration's mutable attributes and
// the port status's mutable scalars, each row X(id, name, Name, Type, Param).
#pragma once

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
