// A generic client of the main road: it knows no chip type, only the generic interface. It lists
// a chip's attributes by name and identifier, reads and writes one by identifier, and hears the
// change it made; it adds a chip to a directory from an argument list, walks the directory,
// removes the chip again, and reads a jabber status value field by field.
#include "road.h"

#include <Phy88E1680/GenericIf.h>

#include <Phy88E1680.h>

#include <iostream>
#include <string>
#include <vector>

using namespace Hardware::Alaska;

namespace {

using Op = Nax::GenericIf::AttributeOp;

class PrintingClient : public Nax::GenericIf::Reactor {
public:
  void onAttribute(const Nax::GenericIf& source, Nax::AttributeId id,
                   const Nax::Ptr<const Nax::GenericIf>& key) override {
    std::cout << "     client hears " << source.attributeString(id) << " (" << id << ")";
    if (key) {
      std::cout << " key " << key->strRep();
    }
    std::cout << "\n";
  }
};

// The value of a scalar attribute; a collection, which needs a key to read a member, is shown by
// its member count.
std::string valueText(Nax::GenericIf& g, Nax::AttributeId id) {
  try {
    const Nax::Ptr<Nax::GenericIf> value = g.attributeOp({id, Op::opGet}, nullptr, nullptr);
    return value ? value->strRep().str() : "None";
  } catch (const Nax::GenericIfTypeException&) {
    const Nax::Ptr<Nax::GenericIf> count = g.attributeOp({id, Op::opCount}, nullptr, nullptr);
    return "(collection of " + count->strRep().str() + ")";
  }
}

// The keys of a collection, walked from its first member.
std::string keysText(Nax::GenericIf& g, Nax::AttributeId id) {
  std::string text;
  const Nax::GenericIf::AttributeIteratorConst it = g.attributeIteratorConst(id);
  for (; g.attributeIterator_nonNull(it); g.attributeIterator_iterInc(it)) {
    text += ' ';
    text += g.attributeIterator_iterKey(it)->strRep().str();
  }
  g.attributeIterator_iterDel(it);
  return text;
}

Nax::Ptr<Nax::GenericIf> argumentList(std::vector<Nax::Ptr<Nax::GenericIf>> args) {
  return Nax::GenericIf::List_::listOf(std::move(args));
}

void showDirectory() {
  Nax::Ptr<Phy88E1680ChipConfigDir> entity(new Phy88E1680ChipConfigDir("chips"));
  entity->chipConfigIs("chip2", 2);
  entity->chipConfigIs("chip0", 0);
  const Nax::Ptr<Nax::GenericIf> dir = entity->fwkType()->genericIf_(entity.get(), false);
  const Nax::AttributeId chips = dir->attributeId("chipConfig");
  std::cout << "   before, the directory walks as" << keysText(*dir, chips) << "\n";
  std::cout << "   it adds chip1 to the directory from the argument list (name, chipId):\n";
  const Nax::Ptr<Nax::GenericIf> made =
      dir->attributeOp({chips, Op::opSet}, nullptr,
                       argumentList({Nax::valueGenericIf(Nax::Name("chip1"), false),
                                     Nax::valueGenericIf(static_cast<unsigned char>(1), false)}));
  std::cout << "     made " << made->type()->name() << " chipId " << valueText(*made, 258) << "\n";
  std::cout << "   after, the directory walks as" << keysText(*dir, chips) << "\n";
  dir->attributeOp({chips, Op::opDel}, Nax::valueGenericIf(Nax::Name("chip1"), false), nullptr);
  std::cout << "   after removing chip1 again:" << keysText(*dir, chips) << "\n";
}

void showJabberStatus() {
  JabberStatus value;
  value.current = true;
  value.changes = 3;
  value.lastChange = 12.5;
  const Nax::Ptr<Nax::GenericIf> jabber =
      JabberStatus::_fwkType()->genericIf(static_cast<const void*>(&value), true);
  std::cout << "   it reads a jabber status value field by field:\n";
  for (const char* field : {"current", "changes", "lastChange"}) {
    std::cout << "     " << field << " = " << valueText(*jabber, jabber->attributeId(field))
              << "\n";
  }
}

} // namespace

void showGenericClient() {
  Nax::Ptr<Phy88E1680ChipConfig> entity(new Phy88E1680ChipConfig("chip0", 0));
  entity->modelIs("88E1680");
  // The client gets a wrapper from the type's descriptor, and from then on only sees the wrapper.
  const Nax::Ptr<Nax::GenericIf> chip = entity->fwkType()->genericIf_(entity.get(), false);
  chip->reactorIs(Nax::Ptr<PrintingClient>(new PrintingClient));

  std::cout << "   it lists the attributes of " << chip->type()->name() << ":\n";
  for (Nax::AttributeId id = Nax::firstOwnAttributeId;; ++id) {
    const Nax::String8 name = chip->attributeString(id);
    if (name.empty()) {
      break;
    }
    std::cout << "     " << chip->attributeId(name) << " " << name << " = " << valueText(*chip, id)
              << "\n";
  }

  const Nax::AttributeId configReady = chip->attributeId("configReady");
  const auto state = [&](const char* when) {
    std::cout << "   " << when << ": configReady reads " << valueText(*chip, configReady)
              << ", version " << entity->version() << "\n";
  };
  state("before");
  std::cout << "   it sets configReady (" << configReady << ") by identifier:\n";
  chip->attributeOp({configReady, Op::opSet}, nullptr, Nax::valueGenericIf(true, false));
  state("after");
  showDirectory();
  showJabberStatus();
}
