// The status of one port of an 88E1680 PHY.
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "model/ModelType.h"
#include "model/TypeTable.h"
#include "nax/AttrTable.h"
#include "nax/Entity.h"
#include "nax/HashMap.h"
#include "platform/Types.h"

// The port status's attributes, one row each, by kind: CONSTANT rows are the constructor
// arguments, VALUE rows the mutable scalars, the MAP row the map of values by key. Each row is
// (id, name, Name, Type, Param); a MAP row's Type is its value type and its Param its key type.
#define PHY88E1680_PORT_STATUS_TABLE(CONSTANT, VALUE, MAP)                                         \
  CONSTANT(258, ethIntfStatus, EthIntfStatus, Nax::Ptr<Interface::EthPhyIntfStatus>,               \
           const Nax::Ptr<Interface::EthPhyIntfStatus>&)                                           \
  CONSTANT(259, portId, PortId, PhyAlaskaTypes::PortId, PhyAlaskaTypes::PortId)                    \
  VALUE(260, linkStatus, LinkStatus, Hardware::PhyStatus::PcsLinkStatus,                           \
        const Hardware::PhyStatus::PcsLinkStatus&)                                                 \
  VALUE(261, operSpeed, OperSpeed, Interface::EthSpeed, Interface::EthSpeed)                       \
  VALUE(262, jabber, Jabber, Orv::ConditionOrChangedStat, const Orv::ConditionOrChangedStat&)      \
  VALUE(263, localReceiverStatus, LocalReceiverStatus, Orv::ConditionOrChangedStat,                \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(264, remoteReceiverStatus, RemoteReceiverStatus, Orv::ConditionOrChangedStat,              \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(265, transmitPauseEnabled, TransmitPauseEnabled, bool, bool)                               \
  VALUE(266, receivePauseEnabled, ReceivePauseEnabled, bool, bool)                                 \
  VALUE(267, mdiCrossoverStatusMdix, MdiCrossoverStatusMdix, Orv::ConditionOrChangedStat,          \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(268, downShiftStatus, DownShiftStatus, Orv::ConditionOrChangedStat,                        \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(269, dtePowerStatus, DtePowerStatus, Orv::ConditionOrChangedStat,                          \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(270, polarity, Polarity, Orv::ConditionOrChangedStat, const Orv::ConditionOrChangedStat&)  \
  VALUE(271, remoteFault, RemoteFault, Orv::ConditionOrChangedStat,                                \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(272, pageReceived, PageReceived, Orv::ConditionOrChangedStat,                              \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(273, speedDuplexResolved, SpeedDuplexResolved, Orv::ConditionOrChangedStat,                \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(274, copperFifoOverUnderFlow, CopperFifoOverUnderFlow, Orv::ConditionOrChangedStat,        \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(275, copperFifoIdleInserted, CopperFifoIdleInserted, Orv::ConditionOrChangedStat,          \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(276, copperFifoIdleDeleted, CopperFifoIdleDeleted, Orv::ConditionOrChangedStat,            \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(277, qsgmiiAutonegComplete, QsgmiiAutonegComplete, bool, bool)                             \
  VALUE(278, qsgmiiLink, QsgmiiLink, Hardware::PhyStatus::PcsLinkStatus,                           \
        const Hardware::PhyStatus::PcsLinkStatus&)                                                 \
  VALUE(279, qsgmiiSpeed, QsgmiiSpeed, Interface::EthSpeed, Interface::EthSpeed)                   \
  VALUE(280, qsgmiiDuplex, QsgmiiDuplex, Interface::EthDuplex, Interface::EthDuplex)               \
  VALUE(281, qsgmiiAnegBypass, QsgmiiAnegBypass, Orv::ConditionOrChangedStat,                      \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(282, qsgmiiSyncStatus, QsgmiiSyncStatus, Orv::ConditionOrChangedStat,                      \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(283, qsgmiiTxPause, QsgmiiTxPause, bool, bool)                                             \
  VALUE(284, qsgmiiRxPause, QsgmiiRxPause, bool, bool)                                             \
  VALUE(285, qsgmiiRxError, QsgmiiRxError, Orv::ConditionOrChangedStat,                            \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(286, masterSlaveFault, MasterSlaveFault, Orv::ConditionOrChangedStat,                      \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(287, resolvedToMaster, ResolvedToMaster, Orv::ConditionOrChangedStat,                      \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(288, localReceiverOk, LocalReceiverOk, Orv::ConditionOrChangedStat,                        \
        const Orv::ConditionOrChangedStat&)                                                        \
  VALUE(289, remoteReceiverOk, RemoteReceiverOk, Orv::ConditionOrChangedStat,                      \
        const Orv::ConditionOrChangedStat&)                                                        \
  MAP(290, pairSkew, PairSkew, signed char, unsigned char)                                         \
  VALUE(291, idleErrorCount, IdleErrorCount, Orv::CountOrChangedStat,                              \
        const Orv::CountOrChangedStat&)                                                            \
  VALUE(292, debugStateSnapshotTimestamp, DebugStateSnapshotTimestamp, double, const double&)

// The constructor arguments and the mutable scalars, as tables X(id, name, Name, Type, Param).
#define PHY88E1680_PORT_STATUS_CONSTANTS(X) PHY88E1680_PORT_STATUS_TABLE(X, PHY_NO_ROW, PHY_NO_ROW)
#define PHY88E1680_PORT_STATUS_SCALARS(X) PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, X, PHY_NO_ROW)

// The members of the MAP row: the field, the handlers with their pending pair, the run-time row.
#define PHY88E1680_PORT_STATUS_MAP_FIELD(id, name, Name, Value, Key) Name##Map name##_;
#define PHY88E1680_PORT_STATUS_MAP_HANDLERS(id, name, Name, Value, Key)                            \
  PHY_COLLECTION_HANDLERS(Name, Key)
#define PHY88E1680_PORT_STATUS_MAP_ROW(id, name, Name, Value, Key)                                 \
  {id, #name, AttrKind::valueMap, &Nax::fwkTypeOf<Value>, &Nax::fwkTypeOf<Key>},

// The macros above are defined on every entry, the declarations below once: a header that
// generates from the macros after this one was first included gets them again.
#ifndef PHY88E1680_MODEL_PORT_STATUS_INCLUDED
#define PHY88E1680_MODEL_PORT_STATUS_INCLUDED

namespace Hardware::Alaska {

class Phy88E1680PortStatus : public Nax::NotifyingEntity {
public:
  // Also has to declare the nested NotifieeConst, Notifiee and _Type, since they are defined
  // outside the class further down.
  PHY_MODEL_ENTITY_MEMBERS

  struct AttrId {
    // All three kinds use the same macro, so the map gets an id like the scalars do:
    // pairSkewNotify reports under AttrId::pairSkew, 290.
    PHY88E1680_PORT_STATUS_TABLE(PHY_ATTR_ID, PHY_ATTR_ID, PHY_ATTR_ID)
  };

  // One pairSkew entry: a counted node of the map's chain.
  class NaxPairSkew : public Nax::PtrInterface {
  public:
    // The link starts out null; the map sets it through PairSkewTraits::nextIs when it chains the
    // entry.
    NaxPairSkew(unsigned char key, signed char value) noexcept : key_(key), value_(value) {}
    // Reading an entry directly leaves the status's read count alone, whereas pairSkew(key) raises
    // it.
    unsigned char key() const noexcept { return key_; }
    signed char value() const noexcept { return value_; }

  private:
    // Lets pairSkewIs overwrite value_ in the existing node, so changing a value neither allocates
    // nor relinks anything.
    friend class Phy88E1680PortStatus;
    friend struct PairSkewTraits;
    // The map files the entry by this key, so it must stay the same while the entry is chained. To
    // move a value to another pair, delete the entry and add a new one.
    unsigned char key_;
    signed char value_;
    // An owning link: the entry after this one stays alive for as long as this link points to it.
    Nax::Ptr<NaxPairSkew> next_;
  };

  // Tells the hash map how to find an entry's key, hash that key, and read or set the link, so the
  // map needs no node type of its own.
  struct PairSkewTraits {
    using Key = unsigned char;
    static Key key(const NaxPairSkew& n) noexcept { return n.key_; }
    // The key is its own hash. It widens from unsigned char to 0 to 255 without a sign, so two
    // different pair numbers never have equal hashes; pair 3 hashes to 3.
    static std::uint32_t hash(Key k) noexcept { return k; }
    // A borrowed pointer, null when no entry follows; ownership stays with the link.
    static NaxPairSkew* next(const NaxPairSkew& n) noexcept { return n.next_.get(); }
    // Taken by value and moved, so the caller's reference passes into the link and the previous
    // one is let go.
    static void nextIs(NaxPairSkew& n, Nax::Ptr<NaxPairSkew> next) noexcept {
      n.next_ = std::move(next);
    }
  };
  using PairSkewMap = Nax::HashMap<NaxPairSkew, PairSkewTraits>;

  // The arguments follow the order of ctorArgs below and of the args tuple in the port-status
  // directory; change all three together. The pairSkew map starts empty.
  Phy88E1680PortStatus(Nax::Name name, const Nax::Ptr<Interface::EthPhyIntfStatus>& ethIntfStatus,
                       PhyAlaskaTypes::PortId portId);
  ~Phy88E1680PortStatus() override;

  // The constants get accessors and no mutators, so they keep their constructor values; the
  // scalars get both.
  PHY88E1680_PORT_STATUS_CONSTANTS(PHY_ATTR_ACCESSOR)
  PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_ACCESSOR)
  PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_MUTATOR)

  // pairSkew: a map of signed skews by unsigned pair number.
  signed char pairSkew(unsigned char key) const noexcept;
  // Adds the entry or changes it in place. Writing the value already stored does nothing: no
  // version change and no notification.
  void pairSkewIs(unsigned char key, signed char value);
  // Only inserts: it does not look for an existing entry, raise the version or notify. pairSkewIs
  // calls it after a lookup found nothing and does the other steps itself, so a direct caller has
  // to take care of them.
  Nax::Ptr<NaxPairSkew> newPairSkew(unsigned char key, signed char value);
  // The removed value, 0 when absent.
  signed char pairSkewDel(unsigned char key);
  // Uses the iterator just for its key and then deletes by key; an iterator at its end gives 0.
  signed char pairSkewDel(PairSkewMap::Iterator& it);
  // Removes entry by entry, so reactors get a separate notification for each key and not one for
  // the whole map.
  void pairSkewDelAll();
  // Announces a key without touching its value or the version, so callers change the map and raise
  // the version first.
  void pairSkewNotify(unsigned char key);
  // Gives the map itself, without raising the read count.
  const PairSkewMap& pairSkewMap() const noexcept { return pairSkew_; }
  PairSkewMap::Iterator pairSkewIter() const { return pairSkew_.begin(*this); }

  // Names from the attribute table come first; an id outside it goes to the base.
  Nax::String8 attributeString(Nax::AttributeId id) const override;

  // The chain link of the port-status directory's hash map; setting it counts as a change.
  Phy88E1680PortStatus* chainNext() const noexcept { return chainNext_.get(); }
  void chainNextIs(Nax::Ptr<Phy88E1680PortStatus> next) noexcept;

private:
  // Just the scalars get a generated private notifier. The one for pairSkew is written by hand
  // above, since it must pass the key.
  PHY88E1680_PORT_STATUS_SCALARS(PHY_ATTR_NOTIFIER_DECL)
  signed char removePairSkew(unsigned char key);

  // Fields are declared, and so initialized, in table order: ethIntfStatus_ and portId_ first, as
  // in the constructor's initializer list, and pairSkew_ between remoteReceiverOk_ and
  // idleErrorCount_. The map's row expands to PairSkewMap pairSkew_, which is why that alias must
  // come earlier in the class.
  PHY88E1680_PORT_STATUS_TABLE(PHY_ATTR_FIELD, PHY_ATTR_FIELD, PHY88E1680_PORT_STATUS_MAP_FIELD)
  Nax::Ptr<Phy88E1680PortStatus> chainNext_;
};

// The constants get no handlers, as they do not change after construction. Scalar handlers and the
// map's handler come from the same rows as the fields, so a new VALUE row brings its handler with
// it.
class Phy88E1680PortStatus::NotifieeConst : public Nax::EntityNotifiee<Phy88E1680PortStatus> {
public:
  // The map's handlers come in table order; its (key, pending count) pair serves the generic
  // interface's deferred notification of one entry.
  PHY88E1680_PORT_STATUS_TABLE(PHY_NO_ROW, PHY_ATTR_HANDLER, PHY88E1680_PORT_STATUS_MAP_HANDLERS)
};

class Phy88E1680PortStatus::Notifiee : public Phy88E1680PortStatus::NotifieeConst {};

template <> struct Schema::TypeTable<Phy88E1680PortStatus> {
  static constexpr CtorArg ctorArgs[] = {nameArg,
                                         {"ethIntfStatus", "Interface::EthPhyIntfStatus"},
                                         {"portId", "PhyAlaskaTypes::PortId"}};
  // clang-format off
  static constexpr AttrRow attrs[] = {
      hasAttrLogInterfaceRow,
      PHY88E1680_PORT_STATUS_TABLE(PHY_ATTR_ROW_CONSTANT, PHY_ATTR_ROW_MUTABLE,
                                   PHY88E1680_PORT_STATUS_MAP_ROW)
      fwkKeyRow};
  // clang-format on
  static constexpr TypeRow row{"Phy88E1680PortStatus", &Nax::Entity::_fwkType, true, ctorArgs,
                               attrs};
};

// Its stream adapters and generic interface supply the descriptor's own operations.
class Phy88E1680PortStatus::_Type : public Schema::ModelType<Phy88E1680PortStatus> {
  PHY_NEW_ENTITY_FROM_LOG_DECL(Schema::ModelType<Phy88E1680PortStatus>)
};

} // namespace Hardware::Alaska

#endif // PHY88E1680_MODEL_PORT_STATUS_INCLUDED

#include "Phy88E1680/detail/MacroScopeEnd.h"
