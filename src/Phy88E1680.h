// The entity model of the 88E1680 PHY.
//
// OVERVIEW
//
// A PHY is a tree of entities: a chip directory holds chip configurations, a chip its core
// configurations, a core its port configurations and port statuses. Every entity has accessors
// `x()`, mutators `xIs(value)` and, for a collection `x`, `x(key)`, `xIs(...)`, `xDel(key)` and
// `xIter()`. A change that alters a value raises the entity's version and calls `onX()` on every
// registered reactor of the entity: a class derived from the entity's `Notifiee` (which may
// change it) or `NotifieeConst` (which only watches). `JabberStatus` is the model's value type;
// `phy88E1680ChipConfigFactory` makes a chip configuration outside any directory.
//
// This header is what a program that reads, changes and watches the model needs. Replicating the
// changes to a peer over an attribute log is opt-in: <Phy88E1680/StreamAdapters.h> adds the stream
// adapters, <Phy88E1680/Connection.h> the attribute-log outputs, inputs and their connections
// (docs/connecting.md). So is the generic interface, which reads and writes any attribute by
// identifier: <Phy88E1680/GenericIf.h>.
//
// TYPICAL USAGE
//
//   using Hardware::Alaska::Phy88E1680PortStatus;
//
//   class LinkWatcher : public Phy88E1680PortStatus::NotifieeConst {
//   public:
//     void onLinkStatus() override { ++changes; }
//     int changes = 0;
//   };
//
//   // Entities and reactors are counted: make them with new and hold them in a Nax::Ptr. One on
//   // the stack is freed twice.
//   Nax::Ptr<Phy88E1680PortStatus> port(new Phy88E1680PortStatus(
//       "port0", new Interface::EthPhyIntfStatus("et0"), PhyAlaskaTypes::PortId(1)));
//   Nax::Ptr<LinkWatcher> watcher(new LinkWatcher);
//   watcher->isRegisteredNotifieeIs(true); // without both calls the reactor hears nothing
//   watcher->notifierIs(port);
//
//   Hardware::PhyStatus::PcsLinkStatus up;
//   up.linkUp = true;
//   port->linkStatusIs(up); // watcher->changes is now 1; the same value again changes nothing
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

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

#include "Phy88E1680/detail/MacroScopeEnd.h"
