// The platform's stream adapter of a core's MDIO access: the adapter that an owner's adapter makes
// for each member of its MDIO accesses. The platform writes none of the access's own attributes
// here; its reactor only stands for the adapter in the access's reactor list.
#pragma once
#include "Phy88E1680/detail/MacroScopeBegin.h"

#include "nax/PairedStreamAdapter.h"
#include "platform/Types.h"

namespace PuxMdio {

class YoliDesc::NaxNboAttrLogSa
    : public Nax::PairedStreamAdapter<YoliDesc::NaxNboAttrLogSa, YoliDesc> {
public:
  class NaxNboAttrLogSaAdapter_;

  NAX_SA_CONSTRUCTOR_DECL(YoliDesc)
};

class YoliDesc::NaxNboAttrLogSa::NaxNboAttrLogSaAdapter_
    : public Nax::StreamAdapterReactor<NaxNboAttrLogSaAdapter_, NaxNboAttrLogSa,
                                       YoliDesc::Notifiee> {
public:
  using StreamAdapterReactor::StreamAdapterReactor;
};

} // namespace PuxMdio

#include "Phy88E1680/detail/MacroScopeEnd.h"
