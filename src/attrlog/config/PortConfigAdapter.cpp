#include "attrlog/config/PortConfigAdapter.h"

#include "attrlog/Readers.h"

namespace Hardware::Alaska {

PHY_ATTR_LOG_HOOKS_DEF(Phy88E1680PortConfig)
NAX_SA_CONSTRUCTOR_DEF(Phy88E1680PortConfig)

void Phy88E1680PortConfig::NaxNboAttrLogSa::handleAttrDeserialization(
    Nax::AttributeId aid, DeserializationOptions options, std::uint32_t size,
    const Nax::Ptr<Nax::NboAttrLog::In>& in) {
  AttrLog::recordRead(
      *this, aid, options, size, in, naxCompoundId, [this](AttrLog::RecordRead& read) {
        auto& adapter = *this;
        if (read.aid() == -AttrId::overrideEthIntfConfig) {
          AttrLog::valuelessRead(
              read, adapter, [&] { adapter.notifier()->overrideEthIntfConfigDel(); },
              [](auto& handlers) { handlers.onOverrideEthIntfConfig(); });
          return true;
        }
        if (read.aid() == AttrId::overrideEthIntfConfig && read.applying()) {
          // The override, once applied, sets the channel's mode as a reference does.
          AttrLog::attributeRead<Dulo::IntfId>(
              read, adapter,
              [&](const Dulo::IntfId& value) {
                adapter.notifier()->overrideEthIntfConfigIs(value);
                read.modeIs(AttrLog::valueReadMode);
              },
              [](auto&) {});
          return true;
        }
        return PHY_SA_READER_ROWS(HARDWARE_PHY_CONFIG_ATTRS);
      });
}

void Phy88E1680PortConfig::NaxNboAttrLogSa::doNotification(Nax::AttributeId aid, void*) {
  naxAttrHandle(aid);
}

} // namespace Hardware::Alaska
