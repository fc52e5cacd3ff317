#include "model/Phy88E1680PortStatus.h"
#include "nax/GenericIf.h"

namespace Hardware::Alaska {

namespace {
constexpr const char* attributeNames[] = {
    PHY88E1680_PORT_STATUS_TABLE(PHY_ATTR_NAME, PHY_ATTR_NAME, PHY_ATTR_NAME)};
// Ids 258 to 292 make 292 - 258 + 1 = 35 names. The array holds no ids, so a name's position has
// to stand for its id.
static_assert(std::size(attributeNames) == 35);

using OnKey = void (Phy88E1680PortStatus::NotifieeConst::*)(unsigned char);
// The declared type selects the handler that takes a key.
constexpr OnKey onPairSkewKey = &Phy88E1680PortStatus::NotifieeConst::onPairSkew;
} // namespace

PHY_DESCRIPTOR_DEF(Phy88E1680PortStatus)

Phy88E1680PortStatus::Phy88E1680PortStatus(
    Nax::Name name, const Nax::Ptr<Interface::EthPhyIntfStatus>& ethIntfStatus,
    PhyAlaskaTypes::PortId portId)
    : NotifyingEntity(std::move(name)), ethIntfStatus_(ethIntfStatus), portId_(portId) {}

// The pairSkew entries go without notification.
Phy88E1680PortStatus::~Phy88E1680PortStatus() = default;

#define PHY_PORT_STATUS_NOTIFIER(...) PHY_ATTR_NOTIFIER_DEF(Phy88E1680PortStatus, __VA_ARGS__)
PHY88E1680_PORT_STATUS_SCALARS(PHY_PORT_STATUS_NOTIFIER)
#undef PHY_PORT_STATUS_NOTIFIER

signed char Phy88E1680PortStatus::pairSkew(unsigned char key) const noexcept {
  readCountInc();
  const NaxPairSkew* node = pairSkew_.find(key);
  // A result of 0 means either a stored 0 or no entry.
  return node ? node->value_ : 0;
}

void Phy88E1680PortStatus::pairSkewIs(unsigned char key, signed char value) {
  if (NaxPairSkew* node = pairSkew_.find(key)) {
    if (node->value_ == value) {
      return;
    }
    node->value_ = value;
  } else {
    // Writing 0 to an absent key still adds an entry and notifies, although pairSkew(key) read 0
    // before.
    newPairSkew(key, value);
  }
  versionInc();
  pairSkewNotify(key);
}

Nax::Ptr<Phy88E1680PortStatus::NaxPairSkew> Phy88E1680PortStatus::newPairSkew(unsigned char key,
                                                                              signed char value) {
  Nax::Ptr<NaxPairSkew> node(new NaxPairSkew(key, value));
  pairSkew_.insert(node);
  return node;
}

signed char Phy88E1680PortStatus::removePairSkew(unsigned char key) {
  Nax::Ptr<NaxPairSkew> node = pairSkew_.remove(key);
  if (!node) {
    return 0;
  }
  versionInc();
  // The entry has already left the map, so a handler no longer finds it there; the local node
  // keeps it alive for the return value.
  pairSkewNotify(key);
  return node->value_;
}

signed char Phy88E1680PortStatus::pairSkewDel(unsigned char key) { return removePairSkew(key); }

signed char Phy88E1680PortStatus::pairSkewDel(PairSkewMap::Iterator& it) {
  return it ? removePairSkew(it->key_) : 0;
}

void Phy88E1680PortStatus::pairSkewDelAll() {
  // The entries present now, each once: handlers that add entries cannot keep the pass going.
  Nax::removeEachPresent(pairSkew_,
                         [this](NaxPairSkew&, unsigned char key) { removePairSkew(key); });
}

void Phy88E1680PortStatus::pairSkewNotify(unsigned char key) {
  notify(AttrId::pairSkew, onPairSkewKey, key);
}

Nax::String8 Phy88E1680PortStatus::attributeString(Nax::AttributeId id) const {
  if (const char* name = Schema::nameInRun(attributeNames, id)) {
    return name;
  }
  return NotifyingEntity::attributeString(id);
}

void Phy88E1680PortStatus::chainNextIs(Nax::Ptr<Phy88E1680PortStatus> next) noexcept {
  chainNext_ = std::move(next);
  versionInc();
}

} // namespace Hardware::Alaska
