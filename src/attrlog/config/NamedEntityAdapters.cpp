/*
 * Defines the stream adapters of two entity types whose incoming records get no handling of their
 * own: each record goes to the shared recordRead frame with a callback that claims none, which
 * leaves the outcome to that frame.
 */
#include "attrlog/config/NamedEntityAdapters.h"

#include "attrlog/Readers.h"

// The adapter's hooks, constructor and reader: no attribute of its own, no compound record.
#define PHY88E1680_NAMED_ENTITY_ADAPTER_DEF(Class)                                                 \
  PHY_ATTR_LOG_HOOKS_DEF(Class)                                                                    \
  NAX_SA_CONSTRUCTOR_DEF(Class)                                                                    \
  void Class::NaxNboAttrLogSa::handleAttrDeserialization(                                          \
      Nax::AttributeId aid, DeserializationOptions options, std::uint32_t size,                    \
      const Nax::Ptr<Nax::NboAttrLog::In>& in) {                                                   \
    AttrLog::recordRead(*this, aid, options, size, in, 0,                                          \
                        [](AttrLog::RecordRead&) { return false; });                               \
  }

namespace Hardware::Alaska {

// The 0 handed to recordRead is the value compoundIdOf gives a type without an owning collection.
PHY88E1680_NAMED_ENTITY_ADAPTER_DEF(Phy88E1680PortLine)
PHY88E1680_NAMED_ENTITY_ADAPTER_DEF(Phy88E1680PortSystem)

} // namespace Hardware::Alaska
