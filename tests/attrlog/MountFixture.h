// What the mount tests share: two sides of one connection whose right side traces what it writes,
// with the right's records handed to its adapters all at once or one at a time.
#pragma once

#include "AttrLogFixture.h"
#include "nax/AttrLogTestHooks.h"

#include <cstdint>
#include <functional>
#include <string>

namespace AttrLogTest {

struct MountSides : Sides {
  MountSides() { testHooks(right->out()).traceIs(true); }

  void clearTraces() {
    testHooks(left->out()).traceDel();
    testHooks(right->out()).traceDel();
  }
  // Hands every record waiting on the right to its adapters; answers the refused ones' count.
  std::uint32_t deliverRight() {
    const std::uint32_t refused = right->demuxer()->recordsRefused();
    right->demuxer()->recordsHandle();
    return right->demuxer()->recordsRefused() - refused;
  }
  // Hands the right's next record to its adapter; answers the refusal's message, empty for none.
  std::string handleOneRight() {
    try {
      right->demuxer()->recordHandle();
    } catch (const Nax::Exception& e) {
      return e.what();
    }
    return {};
  }
};

// A member-creation record that the right must refuse: written by `write` for the owner's
// identifier, refused with a message that holds `message`.
template <class Fixture> struct BadMemberRecord {
  const char* name;
  std::function<void(Fixture&, EntityId owner)> write;
  const char* message;
};

// An identifier that neither side has made or bound.
inline EntityId freshId(std::uint32_t n) { return EntityId{0x7000u + 2 * n + 1, 0}; }

} // namespace AttrLogTest
