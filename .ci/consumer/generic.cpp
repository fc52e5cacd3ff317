// A generic client: it knows no entity type, only attribute names, identifiers and operations.
#include <Phy88E1680/GenericIf.h>
#include <iostream>

using Op = Nax::GenericIf::AttributeOp;

// Hears every change made through the interface, by attribute identifier.
class Printer : public Nax::GenericIf::Reactor {
public:
  void onAttribute(const Nax::GenericIf& source, Nax::AttributeId id,
                   const Nax::Ptr<const Nax::GenericIf>&) override {
    std::cout << source.attributeString(id) << " (" << id << ") changed\n";
  }
};

int main() {
  Nax::Ptr<Hardware::Alaska::Phy88E1680ChipConfig> entity(
      new Hardware::Alaska::Phy88E1680ChipConfig("chip0", 0));
  const Nax::Ptr<Nax::GenericIf> chip = Nax::entityGenericIf(entity, false);
  chip->reactorIs(Nax::Ptr<Printer>(new Printer));
  const Nax::AttributeId id = chip->attributeId("configReady");
  chip->attributeOp({id, Op::opSet}, nullptr, Nax::valueGenericIf(true, false));
  const Nax::Ptr<Nax::GenericIf> value = chip->attributeOp({id, Op::opGet}, nullptr, nullptr);
  std::cout << "configReady reads " << value->strRep() << "\n";
  return entity->configReady() && value->strRep() == "True" ? 0 : 1;
}
