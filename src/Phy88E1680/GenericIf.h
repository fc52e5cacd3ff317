// The generic interface of the model, opt-in beside <Phy88E1680.h>: a client that knows no entity
// type reads and writes any attribute of an entity or a value by identifier, counts, walks, adds
// and removes the members of its collections, and hears of every change, through Nax::GenericIf.
//
//   Nax::Ptr<Nax::GenericIf> chip = Nax::entityGenericIf(entity, false); // any entity of the model
//   const Nax::AttributeId id = chip->attributeId("configReady");        // or unknownAttributeId
//   chip->attributeOp({id, Nax::GenericIf::AttributeOp::opSet}, nullptr,
//                     Nax::valueGenericIf(true, false));
//
// `entity->fwkType()->genericIf_(entity.get(), isConst)` answers the same from the entity's
// descriptor; a value type's descriptor wraps a value (`JabberStatus::_fwkType()->genericIf`).
// A Nax::GenericIf::Reactor given to `reactorIs` hears every change; a refusal is one of the
// GenericIfException family. Each request makes a new wrapper: nothing is cached.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "Phy88E1680.h"
#include "nax/GenericIf.h"

#include "Phy88E1680/detail/MacroScopeEnd.h"
