// The whole public model of the 88E1680 PHY, with what it needs of the framework and platform.
#pragma once

#include "attrlog/ConfigAdapters.h"
#include "attrlog/status/PortStatusAdapter.h"
#include "attrlog/status/PortStatusDirAdapter.h"
#include "model/JabberStatus.h"
#include "model/Phy88E1680ChipConfig.h"
#include "model/Phy88E1680ChipConfigDir.h"
#include "model/Phy88E1680CoreConfig.h"
#include "model/Phy88E1680PortConfig.h"
#include "model/Phy88E1680PortConfigDir.h"
#include "model/Phy88E1680PortLine.h"
#include "model/Phy88E1680PortStatus.h"
#include "model/Phy88E1680PortStatusDir.h"
#include "model/Phy88E1680PortSystem.h"

// The generators and writer declarations the headers above are written with are theirs alone: a
// user of this header gets the entities, not the macros. The attribute tables stay, with
// PHY_NO_ROW, for code that generates from them; the library's sources include the headers they
// generate from directly and keep every macro.
// nax/AttrTable.h
#undef PHY_ATTRIBUTE_STRING_CASES_DEF
#undef PHY_ATTRIBUTE_STRING_DEF
#undef PHY_ATTR_ACCESSOR
#undef PHY_ATTR_FIELD
#undef PHY_ATTR_HANDLER
#undef PHY_ATTR_ID
#undef PHY_ATTR_MUTATOR
#undef PHY_ATTR_NAME
#undef PHY_ATTR_NAME_CASE
#undef PHY_ATTR_NOTIFIER_DECL
#undef PHY_ATTR_NOTIFIER_DEF
#undef PHY_ATTR_ROW_CONSTANT
#undef PHY_ATTR_ROW_MUTABLE
#undef PHY_ATTR_VIRTUAL_MUTATOR
// nax/AdapterHooks.h, nax/NaxType.h, nax/PairedStreamAdapter.h
#undef PHY_ATTR_LOG_HOOKS
#undef PHY_ATTR_LOG_HOOKS_DEF
#undef NAX_ENTITY_TYPE_MEMBERS
#undef NAX_SA_CONSTRUCTOR_DECL
#undef NAX_SA_CONSTRUCTOR_DEF
#undef NAX_SA_EMPTY_HANDLER
#undef NAX_SA_FORWARD
#undef NAX_SA_HANDLER_DECL
// model/CollectionMembers.h, EntityHooks.h, ModelType.h, TypeTable.h, the entity headers
#undef PHY_ARGS_AFTER_NAME
#undef PHY_PARAMS_AFTER_NAME
#undef PHY_COLLECTION_HANDLERS
#undef PHY_COLLECTION_HANDLERS_ROW
#undef PHY_COLLECTION_HANDLER_DEF
#undef PHY_COLLECTION_HANDLER_DEF_ROW
#undef PHY_COLLECTION_MEMBERS
#undef PHY_COLLECTION_NAME_CASE
#undef PHY_OWNING_COLLECTION
#undef PHY_REFERENCING_COLLECTION
#undef PHY_COLLECTION_ROW
#undef PHY_MODEL_ENTITY_MEMBERS
#undef PHY_DESCRIPTOR_DEF
#undef PHY_DIRECTORY_TYPE
#undef PHY_ENTITY_DESCRIPTOR_MEMBERS
#undef PHY_NEW_ENTITY_FROM_LOG_DECL
#undef PHY88E1680_NAMED_ENTITY
#undef PHY88E1680_PORT_STATUS_MAP_FIELD
#undef PHY88E1680_PORT_STATUS_MAP_HANDLERS
#undef PHY88E1680_PORT_STATUS_MAP_ROW
#undef PHY88E1680_CORE_REFERENCE_SPEC
// attrlog/ConfigAdapter.h, AdapterDecls.h, Creation.h, the adapter headers
#undef PHY_SA_ADAPTER_MEMBERS
#undef PHY_SA_COLLECTION_FORWARD
#undef PHY_SA_COLLECTION_HANDLER_DECL
#undef PHY_SA_COLLECTION_ID
#undef PHY_SA_DIRTY_BITS
#undef PHY_SA_DIRTY_SET
#undef PHY_SA_DIRTY_SETTER
#undef PHY_SA_EMPTY_COLLECTION_HANDLER
#undef PHY_SA_HAS_SYNCED_SETTER
#undef PHY_SA_NO_ATTRS
#undef PHY_SA_NO_COLLECTIONS
#undef PHY_SA_REACTOR_AND_FLOW_OUT
#undef PHY_SA_ROW_ID
#undef PHY_SA_SPEC_ITEM
#undef PHY_SA_MEMBER_ADAPTER_DECL
#undef PHY_SA_MEMBER_WRITER_DECL
#undef PHY_SA_STRING_WRITER_DECL
#undef PHY_SA_WRITER_MEMBERS
#undef PHY_CONSTRUCTION_ARG
#undef PHY_CONSTRUCTION_CLASS
#undef PHY_CONSTRUCTION_TYPE
#undef PHY_NAMED_CONSTRUCTION
#undef PHY88E1680_DIRECTORY_ADAPTER
#undef PHY88E1680_NAMED_ENTITY_ADAPTER
