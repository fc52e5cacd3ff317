// A generic client of the main road: it knows no chip type, only the generic interface. It lists
// a chip's attributes by name and identifier, reads and writes one by identifier, and hears the
// change it made.
#include "road.h"

#include "genericif/EntityGenericIf.h"

#include <Phy88E1680.h>

#include <iostream>

using namespace Hardware::Alaska;

namespace {

using Op = Nax::GenericIf::AttributeOp;

class PrintingClient : public Nax::GenericIf::Reactor {
public:
  void onAttribute(const Nax::GenericIf& source, Nax::AttributeId id,
                   const Nax::Ptr<const Nax::GenericIf>& key) override {
    std::cout << "  client hears " << source.attributeString(id) << " (" << id << ")";
    if (key) {
      std::cout << " key " << key->strRep();
    }
    std::cout << "\n";
  }
};

// The value of a scalar attribute, or why the client cannot read it as one.
std::string valueText(Nax::GenericIf& chip, Nax::AttributeId id) {
  try {
    const Nax::Ptr<Nax::GenericIf> value = chip.attributeOp({id, Op::opGet}, nullptr, nullptr);
    return value ? value->strRep().str() : "None";
  } catch (const Nax::GenericIfOpNotSupportedException&) {
    return "(collection)";
  }
}

} // namespace

void showGenericClient() {
  Nax::Ptr<Phy88E1680ChipConfig> entity(new Phy88E1680ChipConfig("chip0", 0));
  entity->modelIs("88E1680");
  // The client gets a wrapper from the type's descriptor, and from then on only sees the wrapper.
  const Nax::Ptr<Nax::GenericIf> chip = entity->fwkType()->genericIf_(entity.get(), false);
  chip->reactorIs(Nax::Ptr<PrintingClient>(new PrintingClient));

  std::cout << "A generic client lists the attributes of " << chip->type()->name() << ":\n";
  for (Nax::AttributeId id = Nax::firstOwnAttributeId;; ++id) {
    const Nax::String8 name = chip->attributeString(id);
    if (name.empty()) {
      break;
    }
    std::cout << "  " << chip->attributeId(name) << " " << name << " = " << valueText(*chip, id)
              << "\n";
  }

  const Nax::AttributeId configReady = chip->attributeId("configReady");
  std::cout << "It sets configReady (" << configReady << ") by identifier:\n";
  chip->attributeOp({configReady, Op::opSet}, nullptr, Nax::valueGenericIf(true, false));
  std::cout << "  configReady reads " << valueText(*chip, configReady) << ", version "
            << entity->version() << "\n";
}
