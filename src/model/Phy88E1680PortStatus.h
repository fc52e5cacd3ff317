// The status of one port of an 88E1680 PHY.
#pragma once

#include "model/ModelType.h"
#include "model/Schema.h"
#include "model/TypeTable.h"
#include "nax/Entity.h"
#include "nax/HashMap.h"
#include "platform/Interface.h"
#include "platform/Orv.h"
#include "platform/PhyAlaskaTypes.h"
#include "platform/PhyStatus.h"

// X(id, name, Name, Type, Param): the mutable scalars before and after the pairSkew map.
#define PHY88E1680_PORT_STATUS_SCALARS_A(X)                                                        \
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
    const Orv::ConditionOrChangedStat&)

#define PHY88E1680_PORT_STATUS_SCALARS_B(X)                                                        \
  X(291, idleErrorCount, IdleErrorCount, Orv::CountOrChangedStat, const Orv::CountOrChangedStat&)  \
  X(292, debugStateSnapshotTimestamp, DebugStateSnapshotTimestamp, double, const double&)

#define PHY88E1680_PORT_STATUS_SCALARS(X)                                                          \
  PHY88E1680_PORT_STATUS_SCALARS_A(X) PHY88E1680_PORT_STATUS_SCALARS_B(X)

namespace Hardware::Alaska {

class Phy88E1680PortStatus : public Nax::NotifyingEntity {
public:
  class NotifieeConst;
  class Notifiee;
  PHY_ENTITY_DESCRIPTOR_MEMBERS

  struct AttrId {
    static constexpr Nax::AttributeId ethIntfStatus = 258;
    static constexpr Nax::AttributeId portId = 259;
    PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_ID)
    static constexpr Nax::AttributeId pairSkew = 290;
  };

  // One pairSkew entry: a counted node of the map's chain.
  class NaxPairSkew : public Nax::PtrInterface {
  public:
    NaxPairSkew(unsigned char key, signed char value) noexcept : key_(key), value_(value) {}
    unsigned char key() const noexcept { return key_; }
    signed char value() const noexcept { return value_; }

  private:
    friend class Phy88E1680PortStatus;
    friend struct PairSkewTraits;
    unsigned char key_;
    signed char value_;
    Nax::Ptr<NaxPairSkew> next_;
  };

  struct PairSkewTraits {
    using Key = unsigned char;
    static Key key(const NaxPairSkew& n) noexcept { return n.key_; }
    static std::uint32_t hash(Key k) noexcept { return k; }
    static NaxPairSkew* next(const NaxPairSkew& n) noexcept { return n.next_.get(); }
    static void nextIs(NaxPairSkew& n, Nax::Ptr<NaxPairSkew> next) noexcept {
      n.next_ = std::move(next);
    }
  };
  using PairSkewMap = Nax::HashMap<NaxPairSkew, PairSkewTraits>;

  Phy88E1680PortStatus(Nax::Name name, const Nax::Ptr<Interface::EthPhyIntfStatus>& ethIntfStatus,
                       PhyAlaskaTypes::PortId portId);
  ~Phy88E1680PortStatus() override;

  Nax::Ptr<Interface::EthPhyIntfStatus> ethIntfStatus() const noexcept {
    readCountInc();
    return ethIntfStatus_;
  }
  PhyAlaskaTypes::PortId portId() const noexcept {
    readCountInc();
    return portId_;
  }

  PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_ACCESSOR)
  PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_MUTATOR_DECL)

  // pairSkew: a map of signed skews by unsigned pair number.
  signed char pairSkew(unsigned char key) const noexcept;
  void pairSkewIs(unsigned char key, signed char value);
  Nax::Ptr<NaxPairSkew> newPairSkew(unsigned char key, signed char value);
  // The removed value, 0 when absent.
  signed char pairSkewDel(unsigned char key);
  signed char pairSkewDel(PairSkewMap::Iterator& it);
  void pairSkewDelAll();
  void pairSkewNotify(unsigned char key);
  const PairSkewMap& pairSkewMap() const noexcept { return pairSkew_; }
  PairSkewMap::Iterator pairSkewIter() const { return pairSkew_.begin(); }

  Nax::String8 attributeString(Nax::AttributeId id) const override;

  // The chain link of the port-status directory's hash map; setting it counts as a change.
  Phy88E1680PortStatus* naxChainNext() const noexcept { return chainNext_.get(); }
  void naxChainNextIs(Nax::Ptr<Phy88E1680PortStatus> next) noexcept;

private:
  signed char removePairSkew(unsigned char key);

  Nax::Ptr<Interface::EthPhyIntfStatus> ethIntfStatus_;
  PhyAlaskaTypes::PortId portId_;
  PHY88E1680_PORT_STATUS_SCALARS_A(PHY_ATTR_FIELD)
  PairSkewMap pairSkew_;
  PHY88E1680_PORT_STATUS_SCALARS_B(PHY_ATTR_FIELD)
  Nax::Ptr<Phy88E1680PortStatus> chainNext_;
};

class Phy88E1680PortStatus::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680PortStatus> {
public:
  PHY88E1680_PORT_STATUS_SCALARS_A(PHY_ATTR_HANDLER)
  virtual void onPairSkew(unsigned char) {}
  virtual void onPairSkewnaxImmediate() {}
  virtual void onPairSkew() {}
  PHY88E1680_PORT_STATUS_SCALARS_B(PHY_ATTR_HANDLER)

  // Serves the generic interface's deferred notification of one pairSkew entry.
  unsigned char naxPairSkewKey = 0;
  unsigned char naxPairSkewPending = 0;
};

class Phy88E1680PortStatus::Notifiee : public Phy88E1680PortStatus::NotifieeConst {};

template <> struct Schema::TypeTable<Phy88E1680PortStatus> {
  static constexpr CtorArg ctorArgs[] = {nameArg,
                                         {"ethIntfStatus", "Interface::EthPhyIntfStatus"},
                                         {"portId", "PhyAlaskaTypes::PortId"}};
  // clang-format off
  static constexpr AttrRow attrs[] = {
      naxHasAttrLogInterfaceRow,
      {Phy88E1680PortStatus::AttrId::ethIntfStatus, "ethIntfStatus", AttrKind::constRef,
       &Interface::EthPhyIntfStatus::_fwkType},
      {Phy88E1680PortStatus::AttrId::portId, "portId", AttrKind::constArg,
       &PhyAlaskaTypes::PortId::_fwkType},
      PHY88E1680_PORT_STATUS_SCALARS_A(PHY_ATTR_ROW_MUTABLE)
      {Phy88E1680PortStatus::AttrId::pairSkew, "pairSkew", AttrKind::valueMap,
       &Nax::Builtin<signed char>::_fwkType, &Nax::Builtin<unsigned char>::_fwkType},
      PHY88E1680_PORT_STATUS_SCALARS_B(PHY_ATTR_ROW_MUTABLE)
      fwkKeyRow};
  // clang-format on
  static constexpr TypeRow row{"Phy88E1680PortStatus", &Nax::Entity::_fwkType, true, ctorArgs,
                               attrs};
};

// Its stream adapters and generic interface supply the descriptor's own operations.
class Phy88E1680PortStatus::_Type : public Schema::ModelType<Phy88E1680PortStatus> {};

} // namespace Hardware::Alaska
