#include "attrlog/config/Transaction.h"

#include <algorithm>

namespace Hardware::Alaska::AttrLog {

bool transactionBookkeeping(Nax::Entity::NaxNboAttrLogSa& sa, Nax::AttributeId aid,
                            Nax::StreamAdapter::AttrTransactionType type,
                            std::span<const Nax::AttributeId> strings) {
  const Nax::Ptr<Nax::NboAttrLog::Demuxer> demuxer = sa.streamDemuxer();
  const Nax::EntityId own = sa.entityId();
  Nax::Ptr<Nax::NboAttrLog::FlowIn> flowIn = demuxer ? demuxer->flowIn(own) : nullptr;
  if (flowIn) {
    if (type == Nax::StreamAdapter::attrTransactionEnd && flowIn->aid() == aid) {
      flowIn->handlingTransactionIs(true);
    }
  } else if (demuxer && !sa.flag(Nax::StreamAdapter::syncModeChange) &&
             type == Nax::StreamAdapter::attrTransactionBegin) {
    flowIn = demuxer->flowInIs(own);
    flowIn->aidIs(aid);
  }
  if (aid == 0 || std::find(strings.begin(), strings.end(), aid) == strings.end()) {
    return true;
  }
  if (!flowIn || flowIn->aid() != aid) {
    return false;
  }
  if (type != Nax::StreamAdapter::attrTransactionBegin) {
    // The half-read value goes with the synchronisation that was sending it.
    Nax::NboAttrLog::naxFlowInIteratorDel<Nax::String8::Iterator>(flowIn, aid);
    demuxer->flowInDel(own);
  }
  return true;
}

} // namespace Hardware::Alaska::AttrLog
