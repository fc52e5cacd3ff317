#include "attrlog/config/PortConfigAdapter.h"

#include "attrlog/TableAdapter.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortConfig)

// The interface override arrives as the interface identifier its entity is made from, followed by
// the identifier of that entity on the peer's side; its removal carries nothing. The entity is
// made while that identifier is named as the one being read, and an override that the demuxer
// finds to be a leftover of an ephemeral entity under that identifier is made again.
void Phy88E1680PortConfig::NaxNboAttrLogSa::overrideRead(AttrLog::RecordRead& read) {
  if (read.aid() < 0) {
    AttrLog::valuelessRead(
        read, *this, [&] { notifier()->overrideEthIntfConfigDel(); },
        [](auto& handlers) { handlers.onOverrideEthIntfConfig(); });
    return;
  }
  const Dulo::IntfId intfId = read.valueNext<Dulo::IntfId>();
  read.argumentsSkip();
  const Nax::EntityId id = read.lastEntityIdPeek();
  if (!read.applying()) {
    read.input().nextEntityId(); // dropped with the value, as an answer drops every value
    onOverrideEthIntfConfig();
    return;
  }
  const Nax::Ptr<Phy88E1680PortConfig> entity = notifier();
  Nax::Ptr<Hardware::Phy::EthIntfConfig> made;
  {
    Nax::MsgChannel::DeserializingEidAnchor anchor(id, entity);
    made = entity->overrideEthIntfConfigIs(intfId);
  }
  if (flag(applyingIncoming)) {
    // The maker changed nothing, so no handler has run yet.
    const Nax::EntityId again = read.lastEntityIdPeek();
    const Nax::Ptr<Nax::Entity> current(entity->overrideEthIntfConfigEntity());
    auto* demuxer = read.demuxer();
    if (demuxer && demuxer->checkEphemeralEntityDeletion(current, again, false)) {
      entity->overrideEthIntfConfigDel();
      flagIs(applyingIncoming, true);
      made = entity->overrideEthIntfConfigIs(intfId);
    } else {
      onOverrideEthIntfConfig();
    }
  }
  read.modeIs(AttrLog::valueReadMode);
}

void Phy88E1680PortConfig::NaxNboAttrLogSa::handleAttrDeserialization(
    Nax::AttributeId aid, DeserializationOptions options, std::uint32_t size,
    const Nax::Ptr<Nax::NboAttrLog::In>& in) {
  static constexpr const auto& rows = Nax::Table::LogTable<Hardware::Phy::PhyConfig>::plainAttrs;
  static constexpr auto readers = AttrLog::attributeReaders<rows, NaxNboAttrLogSa>();
  AttrLog::recordRead(
      *this, aid, options, size, in, compoundRecordId, [this](AttrLog::RecordRead& read) {
        if (read.aid() == AttrId::overrideEthIntfConfig ||
            read.aid() == -AttrId::overrideEthIntfConfig) {
          overrideRead(read);
          return true;
        }
        // The override's row is the reader above: the generic rows are the
        // attributes that hold their value themselves.
        return AttrLog::tableRead(read, *this, readers, AttrLog::rowIndexIn<rows>(read.aid()));
      });
}

void Phy88E1680PortConfig::NaxNboAttrLogSa::doNotification(Nax::AttributeId aid, void*) {
  handleAttribute(aid);
}

} // namespace Hardware::Alaska
