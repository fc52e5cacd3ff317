// A property of the whole write path: whatever the tree, the room of the output and the changes
// made between flushes, once the last flush is done a peer that decodes the records holds a tree
// equal to the source. Seeded and bounded; PHY_FLUSH_SEEDS asks for more seeds.
#include "SyncFixture.h"

#include "nax/AttrLogTestHooks.h"
#include "nax/FlushDriver.h"

#include <cstdlib>
#include <random>

namespace AttrLogTest {
namespace {

using Nax::Hooks::adapterOf;

// The peer's view of the records: entities by adapter identifier, each with its attribute values
// (as text) and its collections' members by name.
class PeerTree {
public:
  // A collection maps each member's name to its adapter identifier, which is in turn the key of
  // the member's own node.
  struct Node {
    std::map<AttributeId, std::string> values;
    std::map<AttributeId, std::map<std::string, std::uint64_t>> members;
  };

  // Records must be applied in the order they were written, since later ones replace, extend or
  // remove what earlier ones set. The tags are tested first because marker and creation records
  // also carry an attribute identifier and values.
  void apply(const TraceRecord& r) {
    Node& owner = nodes_[r.header.entityId.value()];
    const AttributeId aid = r.header.attrId;
    if (r.header.instantiationTag == MsgHeader::transactionMarkerTag) {
      marker(owner, aid, r.values.at(0).number);
    } else if (r.header.instantiationTag == MsgHeader::memberCreationTag) {
      const std::string name = r.values.at(0).text;
      const std::uint64_t child = r.values.back().number;
      // A member deleted and made again under the same name gets its new identifier here; the old
      // node is then no longer reached through the collection.
      owner.members[aid][name] = child;
      // A member sent again during a transaction is still alive, so it loses its mark and outlasts
      // the end marker.
      marked_.erase(child);
      // A chip's creation record holds name, chip identifier and adapter identifier; the middle
      // value is filed as the chip's attribute 258 so that it can be compared like the rest.
      if (r.values.size() > 2 && r.values[1].type == TraceValue::Type::u8) {
        nodes_[child].values[258] = std::to_string(r.values[1].number); // chipId
      }
    } else if (aid < 0) {
      // A negative attribute identifier means removal from the collection of the positive one:
      // -258 with "chip1" drops chip1 from 258.
      owner.members[-aid].erase(r.values.at(0).text);
    } else if (!r.values.empty() && r.values[0].type == TraceValue::Type::piece) {
      std::string& text = owner.values[aid];
      // Piece number 0 starts the text afresh and the others append, so a text sent again from its
      // start replaces one left half-way. With pieces of three, "model-xx" arrives as "mod", "el-"
      // and "xx".
      text = (r.values[0].number == 0 ? std::string() : text) + r.values[0].text;
    } else if (!r.values.empty()) {
      // Booleans become "0" or "1" here, the form boolText gives for the source's side.
      owner.values[aid] = std::to_string(r.values[0].number);
    }
  }

  // Not const: an identifier no record has named gets an empty node, which then reads as all
  // defaults.
  const Node& node(std::uint64_t id) { return nodes_[id]; }

private:
  // Begin marks the members held so far, creation records unmark those repeated, and end drops the
  // rest. With chip0 and chip1 held and only chip1 repeated, chip0 goes.
  void marker(Node& owner, AttributeId aid, std::uint64_t type) {
    auto& members = owner.members[aid];
    if (type == StreamAdapter::attrTransactionBegin) {
      for (const auto& [name, id] : members) {
        marked_.insert(id);
      }
    } else if (type == StreamAdapter::attrTransactionEnd) {
      // erase answers whether the member was marked and clears the mark in the same step, so none
      // is left over for a later transaction.
      std::erase_if(members, [this](const auto& m) { return marked_.erase(m.second) != 0; });
    }
  }

  std::map<std::uint64_t, Node> nodes_;
  std::set<std::uint64_t> marked_;
};

std::string boolText(bool b) { return b ? "1" : "0"; }

// The value the peer holds, the type's default when it never came.
std::string valueOf(const PeerTree::Node& n, AttributeId aid, const std::string& otherwise) {
  auto at = n.values.find(aid);
  return at == n.values.end() ? otherwise : at->second;
}

template <class It> std::set<std::string> namesOf(It it) {
  std::set<std::string> names;
  for (; it; ++it) {
    names.insert(it->name().str());
  }
  return names;
}
// Chosen over the template for maps, as a plain function wins when both match equally well.
std::set<std::string> namesOf(const std::map<std::string, std::uint64_t>& members) {
  std::set<std::string> names;
  for (const auto& [name, id] : members) {
    names.insert(name);
  }
  return names;
}

struct RandomTree : SyncTest {
  void TestBody() override {}

  explicit RandomTree(unsigned seed) : random(seed) {
    // Has to be set before the first change, so that the whole run is written with the same piece
    // size.
    testHooks(out()).pieceSizeIs(3); // longer texts go in several pieces
    // Held for the whole run, because fullStateOwed refuses an output that has no driver.
    driver = Ptr<FlushDriver>(new FlushDriver(out()));
  }

  // Gives 0 to n - 1, and n must be at least 1. The same seed repeats the same choices, though
  // another standard library may map them differently.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  std::string chipName() { return "chip" + std::to_string(pick(5)); }
  Ptr<Phy88E1680ChipConfig> someChip() {
    std::vector<Ptr<Phy88E1680ChipConfig>> chips;
    for (auto it = chipDir->chipConfigIter(); it; ++it) {
      chips.emplace_back(it.get());
    }
    // The empty case is handled first because pick(0) would ask for a range that does not exist.
    return chips.empty() ? nullptr : chips[static_cast<std::size_t>(pick(int(chips.size())))];
  }
  Ptr<Phy88E1680CoreConfig> someCore() {
    Ptr<Phy88E1680ChipConfig> chip = someChip();
    return chip ? chip->coreConfig("core" + std::to_string(pick(3))) : nullptr;
  }

  // One random change of the tree.
  void change() {
    const std::string chip = chipName();
    switch (pick(9)) {
    case 0:
    case 1:
      // The identifier comes from the name's last digit, so chip3 has identifier 3 however often
      // it is made again. This relies on chipName giving one-digit numbers.
      chipDir->chipConfigIs(chip, static_cast<unsigned char>(chip.back() - '0'));
      break;
    case 2:
      chipDir->chipConfigDel(chip);
      break;
    case 3:
      if (Ptr<Phy88E1680ChipConfig> c = someChip()) {
        c->coreConfigIs("core" + std::to_string(pick(3)));
      }
      break;
    case 4:
      if (Ptr<Phy88E1680ChipConfig> c = someChip()) {
        c->coreConfigDel("core" + std::to_string(pick(3)));
      }
      break;
    case 5:
      if (Ptr<Phy88E1680CoreConfig> c = someCore()) {
        const std::string name = "mdio" + std::to_string(pick(3));
        // Adds about two times in three and deletes otherwise; the casts to void give both
        // branches the same type.
        pick(3) ? (void)c->yoliDescIs(name, Hardware::KembAccelId(1), Hardware::Mdio::BusId(2),
                                      Hardware::Mdio::PortAddr(3))
                : (void)c->yoliDescDel(name);
      }
      break;
    case 6:
      if (Ptr<Phy88E1680ChipConfig> c = someChip()) {
        // Yields 6 to 17 characters, so with pieces of three each model takes two to six pieces.
        c->modelIs(std::string("model-").append(static_cast<std::size_t>(pick(12)), 'x'));
      }
      break;
    case 7:
      if (Ptr<Phy88E1680ChipConfig> c = someChip()) {
        pick(2) ? c->configReadyIs(pick(2)) : c->ledActiveLowIs(pick(2));
      }
      break;
    default:
      if (Ptr<Phy88E1680CoreConfig> c = someCore()) {
        pick(2) ? c->crossover01Is(pick(2)) : c->hostRxPolaritySwappedIs(pick(2));
      }
      break;
    }
  }

  // Random room: the output short of it, or taking a few records; then the peer reads.
  void flushSome() {
    testHooks(out()).sufficientBufferIs(pick(4) == 0 ? std::optional<bool>(false) : std::nullopt);
    testHooks(out()).flowBudgetIs(static_cast<std::uint32_t>(pick(6)));
    // Now and then the output's flow declines single writes: they stay owed during the flush.
    testHooks(out()).immediateTransmissionIs(pick(4) == 0 ? std::optional<bool>(false)
                                                          : std::nullopt);
    // The result is ignored on purpose: a flush cut short by the limits just set is one of the
    // cases wanted, and later calls carry on from it.
    driver->run();
    // The limits are lifted again so that they hold for this flush alone and cannot keep flushAll
    // from finishing.
    testHooks(out()).sufficientBufferIs(std::nullopt);
    testHooks(out()).flowBudgetIs(std::nullopt);
    testHooks(out()).immediateTransmissionIs(std::nullopt);
    // Only empties the input to make room; the peer's tree is built later from the traced records.
    while (peerIn()->recordNext()) {
    }
  }

  bool flushAll() {
    // The bound turns a flush that never completes into a failed test instead of a hang.
    for (int i = 0; i < 100; ++i) {
      if (driver->run()) {
        while (peerIn()->recordNext()) {
        }
        return true;
      }
      while (peerIn()->recordNext()) {
      }
    }
    return false;
  }

  void expectPeerEqual() {
    PeerTree peer;
    // Replays every record since the run began, so the trace must not be cleared in between.
    for (const TraceRecord& r : testHooks(out()).traceRecords()) {
      peer.apply(r);
    }
    const PeerTree::Node& dir = peer.node(chipDirSa->entityId().value());
    // An assertion rather than an expectation, since the lookups by name below would throw for a
    // missing member. A directory whose members never came counts as empty.
    ASSERT_EQ(namesOf(dir.members.count(258) ? dir.members.at(258)
                                             : std::map<std::string, std::uint64_t>()),
              namesOf(chipDir->chipConfigIter()));
    for (auto it = chipDir->chipConfigIter(); it; ++it) {
      SCOPED_TRACE(it->name().str());
      const PeerTree::Node& chip = peer.node(dir.members.at(258).at(it->name().str()));
      // "?" matches no number, so a chip whose identifier never arrived fails here; the other
      // attributes fall back to their real defaults.
      EXPECT_EQ(valueOf(chip, 258, "?"), std::to_string(it->chipId()));
      EXPECT_EQ(valueOf(chip, 259, ""), it->model().str());
      EXPECT_EQ(valueOf(chip, 263, "0"), boolText(it->configReady()));
      EXPECT_EQ(valueOf(chip, 266, "0"), boolText(it->ledActiveLow()));
      auto cores =
          chip.members.count(271) ? chip.members.at(271) : std::map<std::string, std::uint64_t>();
      ASSERT_EQ(namesOf(cores), namesOf(it->coreConfigIter()));
      for (auto core = it->coreConfigIter(); core; ++core) {
        const PeerTree::Node& c = peer.node(cores.at(core->name().str()));
        EXPECT_EQ(valueOf(c, 258, "0"), boolText(core->crossover01()));
        EXPECT_EQ(valueOf(c, 261, "0"), boolText(core->hostRxPolaritySwapped()));
        std::set<std::string> mdio;
        for (auto y = core->yoliDescIter(); y; ++y) {
          mdio.insert(y->yoliDesc()->name().str());
        }
        EXPECT_EQ(namesOf(c.members.count(262) ? c.members.at(262)
                                               : std::map<std::string, std::uint64_t>()),
                  mdio);
      }
    }
  }

  std::mt19937 random;
  Ptr<FlushDriver> driver;
};

unsigned seedCount() {
  const char* more = std::getenv("PHY_FLUSH_SEEDS");
  // The variable replaces the default: 200 runs seeds 1 to 200, where 20 run without it.
  return more ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 20u;
}

TEST(FlushPropertyTest, APeerDecodingTheRecordsHoldsTheSourceTree) {
  for (unsigned seed = 1; seed <= seedCount(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomTree run(seed);
    for (int i = 0; i < 8; ++i) {
      run.change();
    }
    FlushDriver::fullStateOwed(*run.chipDirSa); // mounted on the output: its whole state owed
    // Flushing after only about one step in three lets changes pile up, and lets new ones land
    // while earlier ones are still owed.
    for (int step = 0; step < 150; ++step) {
      run.change();
      if (run.pick(3) == 0) {
        run.flushSome();
      }
    }
    ASSERT_TRUE(run.flushAll()) << "the flush came to an end";
    run.expectPeerEqual();
    // A fatal assertion in expectPeerEqual ends only that function, so the test asks here and
    // stops at the first seed that fails.
    if (::testing::Test::HasFailure()) {
      return;
    }
  }
}

} // namespace
} // namespace AttrLogTest
