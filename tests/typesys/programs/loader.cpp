// A process of the platform that loads the model library itself: it sets up the introspection
// consumer as its first argument says, loads the library given as its second argument and
// prints what the load left behind, one fact per line:
//   call <recorded call>            every registration call, in order
//   consumer <n>                    the calls the consumer received
//   node <full name> <short|->      the registry's answer for each of the ten names
//   fwkType <full name> same|differs|absent   the registry against the type's _fwkType()
//   newEntity <full name> same|differs   a directory the registry's descriptor makes from a name
//   symbol <name> exported|hidden   whether the library exports the function
//   derived <base> <derived>        the derived-type queues of the model's bases
//   kept <type>.<attr> <id> same|null|differs  the kept descriptor of each registered attribute
//   desc <full name> <what>         the descriptor's arguments and attributes (modes below only)
// Modes: consumer (enabled from the start), none, late (attached disabled, enabled once the
// first type is named), failing (enabled, throws at its first handleType); describe (as
// consumer) and failingAt<n> (throws once, at its n-th handleType) also print the desc lines.
#include "../ModelTypeNames.h"
#include "nax/NaxType.h"
#include "nax/RegistrationReactor.h"
#include "platform/PhyConfig.h"
#include "platform/Types.h"

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using TypeSysTest::typeNames;

class Consumer : public Nax::IntrospectionReactor::Consumer {
public:
  int received = 0;
  int throwAtType = 0; // the handleType call that throws, counted from 1; 0: none
  int types = 0;

  void handleNameSpace(const char*) override { ++received; }
  void handleType(const Nax::Ptr<const Nax::NaxType>&,
                  const Nax::Ptr<const Nax::NaxType>&) override {
    ++received;
    if (++types == throwAtType) {
      throw std::runtime_error("consumer refuses the type");
    }
  }
  void handleAttr(const Nax::Ptr<Nax::NaxAttr>&) override { ++received; }
  void handleAttrContextExit() override { ++received; }
  void handleScopeExit() override { ++received; }
  void handleAttrDefinition(const Nax::Ptr<Nax::NaxAttr>&) override { ++received; }
};

Consumer* consumer = nullptr;

// Itanium mangling of Hardware::Alaska::<name>::_fwkType().
std::string fwkTypeSymbol(const std::string& name) {
  return "_ZN8Hardware6Alaska" + std::to_string(name.size()) + name + "8_fwkTypeEv";
}

void printDerived(const Nax::NaxType* base) {
  for (const auto& d : base->derivedTypeQ()) {
    const std::string name = d->fullName().str();
    if (name.starts_with("Hardware::Alaska::")) {
      std::printf("derived %s %s\n", base->fullName().c_str(), name.c_str());
    }
  }
}

std::string joined(const std::vector<Nax::Name>& names) {
  std::string out;
  for (const auto& n : names) {
    out += " " + n.str();
  }
  return out;
}

// Everything a registration gives a descriptor, one line each.
void printDescriptor(const std::string& full, const Nax::NaxType& type) {
  std::printf("desc %s args%s |%s\n", full.c_str(), joined(type.constructorArgNameQ()).c_str(),
              joined(type.constructorArgTypeQ()).c_str());
  for (const auto& a : type.attributeQ()) {
    std::printf("desc %s attr %s %d args%s |%s key %s\n", full.c_str(), a->name().c_str(), a->id(),
                joined(a->constructorArgNameQ()).c_str(), joined(a->constructorArgTypeQ()).c_str(),
                a->keyAttrName().c_str());
  }
  std::printf("desc %s index %zu\n", full.c_str(), type.typeAttr()->attrs().size());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: loader consumer|none|late|failing <library>\n");
    return 2;
  }
  const std::string mode = argv[1];
  Nax::Ptr<Consumer> c(new Consumer);
  consumer = c.get();
  if (mode != "none") {
    Nax::IntrospectionReactor::global()->consumerIs(c);
    Nax::IntrospectionReactor::callsDelAll();
  }
  if (mode == "late") {
    c->enabledIs(false);
    Nax::NaxType::typeNodeHookIs([](const Nax::NaxType*, const Nax::Name& name) {
      if (name.view().starts_with("Hardware::Alaska::")) {
        consumer->enabledIs(true);
      }
    });
  }
  const bool describe = mode == "describe" || mode.starts_with("failingAt");
  if (mode == "failing") {
    c->throwAtType = 1;
  } else if (mode.starts_with("failingAt")) {
    c->throwAtType = std::stoi(mode.substr(9));
  }

  void* lib = dlopen(argv[2], RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 2;
  }
  Nax::NaxType::typeNodeHookIs(nullptr);

  for (const auto& call : Nax::IntrospectionReactor::calls()) {
    std::printf("call %s\n", call.str().c_str());
  }
  std::printf("consumer %d\n", c->received);

  using KeptAttr = const Nax::NaxAttr* (*)(const Nax::NaxType*, Nax::AttributeId);
  auto keptAttr = reinterpret_cast<KeptAttr>(
      dlsym(lib, "_ZN8Hardware6Alaska14keptAttrOfTypeEPKN3Nax7NaxTypeEi"));
  for (const char* shortName : typeNames) {
    const std::string full = std::string("Hardware::Alaska::") + shortName;
    const Nax::NaxType* type = Nax::NaxType::typeNode(full);
    std::printf("node %s %s\n", full.c_str(), type ? type->name().c_str() : "-");
    using FwkType = Nax::NaxType* (*)();
    auto fwkType = reinterpret_cast<FwkType>(dlsym(lib, fwkTypeSymbol(shortName).c_str()));
    std::printf("fwkType %s %s\n", full.c_str(),
                !fwkType ? "absent" : (fwkType() == type ? "same" : "differs"));
    if (type && describe) {
      printDescriptor(full, *type);
    }
    if (!type || !keptAttr) {
      continue;
    }
    for (const auto& a : type->attributeQ()) {
      const Nax::NaxAttr* kept = keptAttr(type, a->id());
      const char* verdict =
          !kept ? "null" : (kept == type->typeAttr()->attr(a->name()).get() ? "same" : "differs");
      std::printf("kept %s.%s %d %s\n", full.c_str(), a->name().c_str(), a->id(), verdict);
    }
  }
  // A directory made by the framework through the registry alone is parentless and of its type.
  for (const char* dir :
       {"Phy88E1680PortConfigDir", "Phy88E1680PortStatusDir", "Phy88E1680ChipConfigDir"}) {
    const std::string full = std::string("Hardware::Alaska::") + dir;
    const Nax::NaxType* type = Nax::NaxType::typeNode(full);
    const Nax::Ptr<Nax::Entity> made = type ? type->newEntity("d", nullptr) : nullptr;
    const bool same = made && made->fwkType() == type && made->name() == "d" && !made->parent();
    std::printf("newEntity %s %s\n", full.c_str(), same ? "same" : "differs");
  }
  for (const auto& [name, symbol] :
       {std::pair{"phy88E1680ChipConfigFactory",
                  "_ZN8Hardware6Alaska27phy88E1680ChipConfigFactoryEN3Nax4NameEh"},
        std::pair{"naxInitQuandrel", "_ZN8Hardware6Alaska15naxInitQuandrelEv"}}) {
    std::printf("symbol %s %s\n", name, dlsym(lib, symbol) ? "exported" : "hidden");
  }
  printDerived(Nax::Entity::_fwkType());
  printDerived(Orv::ConditionOrChangedStat::_fwkType());
  printDerived(Hardware::Phy::PhyConfig::_fwkType());
  return 0;
}
