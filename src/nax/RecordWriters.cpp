/*
 * Writes entity references and text pieces as records, and repeats a failed record a bounded
 * number of times.
 */
#include "nax/RecordWriters.h"

#include "nax/Exception.h"
#include "nax/Expect.h"

namespace Nax::NboAttrLog {

void referenceRecordIs(const RecordOut& out, EntityId own, AttributeId aid, std::uint64_t id) {
  // numberTypeOf knows unsigned long long but not unsigned long, which std::uint64_t may be; the
  // cast keeps this a one-number record.
  attributeRecordIs(out, own, aid, static_cast<unsigned long long>(id));
}

void stringPieceRecordIs(const RecordOut& out, EntityId own, AttributeId aid,
                         String8::IteratorConst& position) {
  using Token = Connection::Out::TransactToken;
  out->nextHeaderIs(headerOf<String8>(own, aid));
  out << Token::begin;
  Ptr<Connection::Out>(out) << position;
  out << Token::end;
}

void recordRetried(FunctionRef<void()> write) {
  for (unsigned attempt = 1;; ++attempt) {
    try {
      Expect scope(recordRetryExpectId);
      write();
      return;
    } catch (const AttrLogRecordException&) {
      // Failures 1 and 2 loop, each retry in a fresh scope; the third passes on.
      if (attempt == maxRecordAttempts) {
        throw;
      }
    }
  }
}

} // namespace Nax::NboAttrLog
