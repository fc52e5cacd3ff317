// The slots of the kept attribute descriptors, through which the writers' gates reach a
// descriptor without searching the model's types: every mutable attribute and collection has a
// slot of its own, a constant or framework attribute none.
#include "model/ModelTypeList.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Hardware::Alaska;

// One lookup and its expected outcome: `type` is an index into modelTypes, and `kept` says whether
// keptSlot must find a slot for `id` in that type.
struct SlotCase {
  const char* name;
  std::size_t type;
  Nax::AttributeId id;
  bool kept;
};

// Taken from the types at compile time, so the rows below hold no literal index that depends on
// the order of the model's list.
constexpr std::size_t chip = modelTypeIndex<Phy88E1680ChipConfig>();
constexpr std::size_t core = modelTypeIndex<Phy88E1680CoreConfig>();
constexpr std::size_t status = modelTypeIndex<Phy88E1680PortStatus>();
constexpr std::size_t portDir = modelTypeIndex<Phy88E1680PortConfigDir>();
constexpr std::size_t line = modelTypeIndex<Phy88E1680PortLine>();

// An identifier means something only together with its type: 258 has no slot in the chip or the
// port line, but has one in the core and in the port directory.
const SlotCase slotCases[] = {
    {"chip model", chip, 259, true},
    {"chip configReady", chip, 263, true},
    {"chip upperTempBound", chip, 270, true},
    {"chip coreConfig", chip, 271, true},
    {"chip chipId, a constant", chip, 258, false},
    {"chip naxHasAttrLogInterface", chip, 154, false},
    {"chip fwkKey", chip, 0, false},
    {"core crossover01", core, 258, true},
    {"core yoliDesc", core, 262, true},
    {"core phyStatus", core, 264, true},
    {"status portId, a constant", status, 259, false},
    {"status pairSkew", status, 290, true},
    {"status debugStateSnapshotTimestamp", status, 292, true},
    {"port directory phyConfig", portDir, 258, true},
    {"port line, nothing kept", line, 258, false},
    {"an identifier no type has", chip, 999, false},
};

TEST(KeptSlots, EachKeptAttributeHasASlotOfItsOwn) {
  // Shared by all rows, so a slot given to two attributes is caught even when they belong to
  // different types.
  std::set<std::size_t> slots;
  for (const SlotCase& c : slotCases) {
    SCOPED_TRACE(c.name);
    // Ends the whole test on a bad index, before it is used below to subscript modelTypes.
    ASSERT_LT(c.type, modelTypeCount);
    const std::size_t slot = keptSlot(c.type, c.id);
    EXPECT_EQ(slot != noKeptSlot, c.kept);
    if (slot != noKeptSlot) {
      EXPECT_TRUE(slots.insert(slot).second) << "slot " << slot << " is another's";
      EXPECT_GE(slot, keptStart(c.type));
      // The next type's start is this type's exclusive end; for the last type the argument equals
      // modelTypeCount.
      EXPECT_LT(slot, keptStart(c.type + 1));
      // Going by slot must yield the same descriptor as looking the identifier up in the type.
      EXPECT_EQ(keptAttrAtSlot(slot), keptAttrOfType(modelTypes[c.type].fwkType(), c.id));
    }
  }
}

} // namespace
