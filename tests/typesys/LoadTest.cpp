// Loading the built library in a fresh process, with and without an introspection consumer, and
// the type-name section of the library file.
#include "../ExpectedTables.h"
#include "LoaderRun.h"
#include "ModelTypeNames.h"
#include "Phy88E1680.h"
#include "nax/NaxType.h"
#include "platform/Orv.h"
#include "platform/PhyConfig.h"

#include <elf.h>

// The public header ends the macros its headers are written with.
#if defined(PHY_ATTR_MUTATOR) || defined(PHY_ATTR_NOTIFIER_DEF) ||                                 \
    defined(PHY_COLLECTION_MEMBERS) || defined(PHY_ATTR_LOG_HOOKS) ||                              \
    defined(PHY_SA_WRITER_MEMBERS) || defined(NAX_SA_FORWARD)
#error "<Phy88E1680.h> leaves its generator macros defined"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace Hardware::Alaska;

// Defined first because the names below are built from it, and objects within one source file are
// initialised in order of definition.
const std::string alaska = "Hardware::Alaska::";
const std::string portConfig = alaska + "Phy88E1680PortConfig";
const std::string jabber = alaska + "JabberStatus";
const std::string portStatus = alaska + "Phy88E1680PortStatus";
const std::string coreConfig = alaska + "Phy88E1680CoreConfig";
const std::string chipConfig = alaska + "Phy88E1680ChipConfig";

using TypeSysTest::Report;
using TypeSysTest::runLoader;
using TypeSysTest::typeNames;

// Flags of each attribute kind: first word, second word, introspection flags (none for a
// collection), and whether the load keeps the attribute's descriptor.
struct Kind {
  // Flag words are kept as text, in the form in which the recorded calls print them.
  const char* first;
  const char* second;
  int introspection;
  bool kept;
};
// These constants are told apart by address as well as by content: expectCollection recognises an
// owning collection by comparing with the address of `owning`.
constexpr Kind framework{"0x00022001", "0x00000400", 8, false};
constexpr Kind key{"0x00200001", "0x00000400", 0, false};
constexpr Kind constArg{"0x00220109", "0x40000400", 2, false};
constexpr Kind constRef{"0x08220109", "0x40000400", 2, false};
constexpr Kind mutableValue{"0x00220143", "0x01000400", 2, true};
constexpr Kind mutableRef{"0x08220143", "0x01000400", 2, true};
// A map of plain values, registered by the same single call as an ordinary attribute, only with a
// key type.
constexpr Kind valueMap{"0x01a20143", "0x01000400", 2, true};
constexpr Kind owning{"0x09a20143", "0x11000400", -1, true};
constexpr Kind referencing{"0x09a20143", "0x01000400", -1, true};

using Args = std::vector<std::pair<std::string, std::string>>;
// Constructor arguments as pairs of name and type text, in constructor order, since each pair
// becomes two calls in that order.
const Args nameArgs = {{"name", "Nax::Name"}};
const Args portConfigArgs = {{"name", "Nax::Name"},
                             {"yoliDesc", "MdioYoli::YoliDesc"},
                             {"api", "Nax::String"},
                             {"minBlobVersion", "Nax::String"},
                             {"portId", "PhyAlaskaTypes::PortId"}};
const Args portStatusArgs = {{"name", "Nax::Name"},
                             {"ethIntfStatus", "Interface::EthPhyIntfStatus"},
                             {"portId", "PhyAlaskaTypes::PortId"}};
const Args chipArgs = {{"name", "Nax::Name"}, {"chipId", "U8"}};
const Args yoliDescArgs = {{"name", "Nax::Name"},
                           {"kembAccelId", "Hardware::KembAccelId"},
                           {"busId", "Hardware::Mdio::BusId"},
                           {"portAddr", "Hardware::Mdio::PortAddr"}};

// One own attribute; a collection names its key type, its element's key attribute and, when
// owning, its elements' constructor arguments.
struct Attr {
  // An empty keyAttr marks a plain attribute, even with a key type, as for pairSkew. An owning
  // collection must also set elementArgs, which is dereferenced without a test. The kind is a
  // reference, so that its address can be compared.
  int id;
  std::string name;
  std::string valueType;
  const Kind& kind;
  std::string keyType = "-";
  std::string keyAttr = {};
  const Args* elementArgs = nullptr;
};

const char* const stat = "Orv::ConditionOrChangedStat";
const Attr attrLog{154, "naxHasAttrLogInterface", "bool", framework};
const Attr fwkKey{0, "fwkKey", "Nax::Name", key};

const std::vector<Attr> portConfigAttrs = {attrLog,
                                           {386, "portId", "PhyAlaskaTypes::PortId", constArg}};
const std::vector<Attr> namedAttrs = {attrLog};
// The port status's scalars from the tests' table, its pairSkew map where its identifier falls
// among them.
#define LOAD_SCALAR(id, name, Name, T, Param) {id, #name, #T, mutableValue},
const Attr portStatusScalars[] = {TEST_PORT_STATUS_SCALARS(LOAD_SCALAR)};
#undef LOAD_SCALAR
const std::vector<Attr> portStatusAttrs = [] {
  const Attr pairSkew{290, "pairSkew", "signed char", valueMap, "unsigned char"};
  std::vector<Attr> attrs = {
      attrLog,
      {258, "ethIntfStatus", "Interface::EthPhyIntfStatus", constRef},
      {259, "portId", "PhyAlaskaTypes::PortId", constArg},
  };
  bool mapPlaced = false;
  for (const Attr& scalar : portStatusScalars) {
    if (!mapPlaced && scalar.id > pairSkew.id) {
      attrs.push_back(pairSkew);
      mapPlaced = true;
    }
    attrs.push_back(scalar);
  }
  if (!mapPlaced) {
    attrs.push_back(pairSkew);
  }
  attrs.push_back(fwkKey);
  return attrs;
}();
const std::vector<Attr> portConfigDirAttrs = {
    attrLog, {258, "phyConfig", portConfig, owning, "Nax::Name", "name", &portConfigArgs}};
const std::vector<Attr> portStatusDirAttrs = {
    attrLog, {258, "phyStatus", portStatus, owning, "Nax::Name", "name", &portStatusArgs}};
// The registration kind of each kind of test-table row.
#define LOAD_KIND_constant constArg
#define LOAD_KIND_text mutableValue
#define LOAD_KIND_ref mutableRef
#define LOAD_KIND_flag mutableValue
#define LOAD_KIND_number mutableValue
#define LOAD_ATTR(id, name, Name, kind, valueType, sample) {id, #name, valueType, LOAD_KIND_##kind},

const std::vector<Attr> coreAttrs = {
    attrLog,
    TEST_CORE_CONFIG_ATTRS(LOAD_ATTR){262, "yoliDesc", "PuxMdio::YoliDesc", owning, "Nax::Name",
                                      "name", &yoliDescArgs},
    {263, "phyConfig", portConfig, referencing, "PhyAlaskaTypes::PortId", "portId"},
    {264, "phyStatus", portStatus, referencing, "PhyAlaskaTypes::PortId", "portId"},
    fwkKey,
};
const std::vector<Attr> chipAttrs = {
    attrLog,
    TEST_CHIP_CONFIG_ATTRS(LOAD_ATTR){271, "coreConfig", coreConfig, owning, "Nax::Name", "name",
                                      &nameArgs},
    fwkKey,
};
#undef LOAD_ATTR
const std::vector<Attr> chipDirAttrs = {
    attrLog, {258, "chipConfig", chipConfig, owning, "Nax::Name", "name", &chipArgs}};

// The base appears twice: its name for the text of the calls, its descriptor for the attributes
// that a derived type copies. The arguments and attributes are references, so the vectors behind
// them must outlive the entry.
struct Type {
  std::string name;
  std::string base;
  const Nax::NaxType* baseType;
  std::size_t size;
  bool entity;
  const Args& ctorArgs;
  const std::vector<Attr>& attrs;
};

// Built at the first call. The two empty vectors are static as well, because the JabberStatus
// entry keeps references to them. The sizes are those this test was compiled with and must match
// the library's.
const std::vector<Type>& types() {
  static const Args none;
  static const std::vector<Attr> noAttrs;
  static const std::vector<Type> t = {
      {portConfig, "Hardware::Phy::PhyConfig", Hardware::Phy::PhyConfig::_fwkType(),
       sizeof(Phy88E1680PortConfig), true, portConfigArgs, portConfigAttrs},
      {alaska + "Phy88E1680PortLine", "Nax::Entity", Nax::Entity::_fwkType(),
       sizeof(Phy88E1680PortLine), true, nameArgs, namedAttrs},
      {alaska + "Phy88E1680PortSystem", "Nax::Entity", Nax::Entity::_fwkType(),
       sizeof(Phy88E1680PortSystem), true, nameArgs, namedAttrs},
      {jabber, stat, Orv::ConditionOrChangedStat::_fwkType(), sizeof(JabberStatus), false, none,
       noAttrs},
      {portStatus, "Nax::Entity", Nax::Entity::_fwkType(), sizeof(Phy88E1680PortStatus), true,
       portStatusArgs, portStatusAttrs},
      {alaska + "Phy88E1680PortConfigDir", "Nax::Entity", Nax::Entity::_fwkType(),
       sizeof(Phy88E1680PortConfigDir), true, nameArgs, portConfigDirAttrs},
      {alaska + "Phy88E1680PortStatusDir", "Nax::Entity", Nax::Entity::_fwkType(),
       sizeof(Phy88E1680PortStatusDir), true, nameArgs, portStatusDirAttrs},
      {coreConfig, "Nax::Entity", Nax::Entity::_fwkType(), sizeof(Phy88E1680CoreConfig), true,
       nameArgs, coreAttrs},
      {chipConfig, "Nax::Entity", Nax::Entity::_fwkType(), sizeof(Phy88E1680ChipConfig), true,
       chipArgs, chipAttrs},
      {alaska + "Phy88E1680ChipConfigDir", "Nax::Entity", Nax::Entity::_fwkType(),
       sizeof(Phy88E1680ChipConfigDir), true, nameArgs, chipDirAttrs},
  };
  return t;
}

// The collection's key attribute as the owner holds it when the collection is made: one of the
// copies of its base's attributes or one of its own defined before; "-" when it has none.
std::string keyAttrOf(const Type& t, const Attr& coll) {
  // The base's attributes are searched first, since their copies are queued before the type's own
  // attributes.
  for (const auto& a : t.baseType->attributeQ()) {
    if (a->name() == coll.keyAttr) {
      return t.name + "." + coll.keyAttr;
    }
  }
  for (const Attr& a : t.attrs) {
    // Compares addresses, so the collection must be passed as the element of t.attrs itself, not
    // as a copy. Stopping here leaves out attributes not yet defined when the collection is made;
    // for the core's phyConfig no earlier own attribute is called portId.
    if (&a == &coll) {
      break;
    }
    if (a.name == coll.keyAttr) {
      return t.name + "." + coll.keyAttr;
    }
  }
  return "-";
}

// Appends the calls that define one collection. An owning one adds its elements' arguments and its
// mode: coreConfig, with one argument, gives eleven calls, while the core's phyConfig, which only
// refers, gives eight.
void expectCollection(std::vector<std::string>& e, const Type& t, const Attr& c) {
  const std::string coll = t.name + "." + c.name;
  // The deletion comes before the definition, and both must be recorded in that order.
  e.push_back("attrDel " + t.name + " " + c.name);
  e.push_back("attrIs " + t.name + " " + c.name + " " + c.valueType + " " + keyAttrOf(t, c) + " " +
              c.kind.first + " " + c.kind.second + " " + std::to_string(c.id));
  e.push_back("keyTypeIs " + coll + " " + c.keyType);
  const bool isOwning = &c.kind == &owning;
  if (isOwning) {
    for (const auto& [name, text] : *c.elementArgs) {
      e.push_back("constructorArgNameQEnq " + coll + " " + name);
      e.push_back("constructorArgTypeQEnq " + coll + " " + text);
    }
  }
  // Names the key attribute even when the search above ended in "-": this is the element's
  // attribute, not the owner's.
  e.push_back("keyAttrNameIs " + coll + " " + c.keyAttr);
  if (isOwning) {
    e.push_back("collectionModeIs " + coll + " 0");
  }
  e.push_back("collectionFlagsIs " + coll + " 34");
  e.push_back("attributeQEnq " + t.name + " " + coll + " " + std::to_string(c.id));
  e.push_back("handleAttr " + coll + " " + std::to_string(c.id));
  e.push_back("handleAttrContextExit");
}

// What one complete registration calls, in order. The copies come from the bases' attribute
// queues as the framework holds them.
std::vector<std::string> expectedRegistration() {
  // Two namespaces are opened here and closed by the last two scope exits, around all the types.
  std::vector<std::string> e{"handleNameSpace Hardware", "handleNameSpace Alaska"};
  for (const Type& t : types()) {
    e.push_back("handleType " + t.name + " " + t.base);
    e.push_back("sizeIs " + t.name + " " + std::to_string(t.size));
    // JabberStatus is the one value type; all the others are entities.
    e.push_back((t.entity ? "isEntityIs " : "isValueTypeIs ") + t.name + " 1");
    // The same call is expected again two lines on. The lists are compared entry by entry, so
    // leaving one out would shift everything after it.
    e.push_back("typeFlagsDoEmbeddedWriteConstraints " + t.name);
    e.push_back("hasGenericIfSupportIs " + t.name + " 1");
    e.push_back("typeFlagsDoEmbeddedWriteConstraints " + t.name);
    for (const auto& [name, text] : t.ctorArgs) {
      e.push_back("constructorArgNameQEnq " + t.name + " " + name);
      e.push_back("constructorArgTypeQEnq " + t.name + " " + text);
    }
    // Copies of the base's attributes come before the type's own. They are read from this
    // process's descriptors, so a change in the platform's tables carries over here without an
    // edit.
    for (const auto& a : t.baseType->attributeQ()) {
      const std::string copy = t.name + "." + a->name().str() + " " + std::to_string(a->id());
      e.push_back("derivedCopy " + t.base + "." + a->name().str() + " " + t.name);
      e.push_back("attributeQEnq " + t.name + " " + copy);
      e.push_back("handleAttr " + copy);
      e.push_back("handleAttrContextExit");
    }
    for (const Attr& a : t.attrs) {
      // The key attribute, not the key type, decides: pairSkew has a key type but takes the plain
      // path below.
      if (!a.keyAttr.empty()) {
        expectCollection(e, t, a);
        continue;
      }
      e.push_back("defNoninstantiatingAttr " + t.name + "." + a.name + " " + std::to_string(a.id) +
                  " " + a.valueType + " " + a.keyType + " " + a.kind.first + " " + a.kind.second +
                  " " + std::to_string(a.kind.introspection));
    }
    e.push_back("handleScopeExit");
  }
  e.push_back("handleScopeExit");
  e.push_back("handleScopeExit");
  return e;
}

// Takes the prefix by value and extends that copy, which lets callers pass a braced list and
// leaves the shared expectation alone.
std::vector<std::string> withPrefix(std::vector<std::string> prefix,
                                    const std::vector<std::string>& rest) {
  prefix.insert(prefix.end(), rest.begin(), rest.end());
  return prefix;
}

// Counts the entries of the record that go to the consumer, by their first letters; context and
// scope exits count too, while entries such as attrIs and sizeIs do not.
int reactorCalls(const std::vector<std::string>& calls) {
  int n = 0;
  for (const auto& c : calls) {
    n += c.starts_with("handle") || c.starts_with("defNoninstantiatingAttr");
  }
  return n;
}

// The blank after the name keeps "handleAttr" from also counting "handleAttrContextExit"; the
// equality covers calls without arguments, such as handleScopeExit.
long countOf(const std::vector<std::string>& calls, const std::string& op) {
  return std::count_if(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.starts_with(op + " ") || c == op; });
}

TEST(ExpectedRegistration, HasTheModelsTotals) {
  // The table above against the model's totals: 10 types, 48 plain attributes besides the rows of
  // the chip's and the core's test tables, 7 collections (5 owning), 12 scope exits.
  const std::vector<std::string> e = expectedRegistration();
  const long tabled =
      std::size(ExpectedTables::chipConfigRows) + std::size(ExpectedTables::coreConfigRows);
  EXPECT_EQ(countOf(e, "handleNameSpace"), 2);
  EXPECT_EQ(countOf(e, "handleType"), 10);
  EXPECT_EQ(countOf(e, "defNoninstantiatingAttr"), 48 + tabled);
  EXPECT_EQ(countOf(e, "attrIs"), 7);
  EXPECT_EQ(countOf(e, "collectionModeIs"), 5);
  EXPECT_EQ(countOf(e, "handleScopeExit"), 12);
}

// The entity types that the registration creates, in the order it fetches their descriptors.
const char* const fetchOrder[] = {"Phy88E1680ChipConfig",    "Phy88E1680ChipConfigDir",
                                  "Phy88E1680CoreConfig",    "Phy88E1680PortConfigDir",
                                  "Phy88E1680PortLine",      "Phy88E1680PortStatus",
                                  "Phy88E1680PortStatusDir", "Phy88E1680PortSystem"};
// The same when the load creates them, in declaration order.
const char* const declarationOrder[] = {"Phy88E1680PortLine",      "Phy88E1680PortSystem",
                                        "Phy88E1680PortStatus",    "Phy88E1680PortConfigDir",
                                        "Phy88E1680PortStatusDir", "Phy88E1680CoreConfig",
                                        "Phy88E1680ChipConfig",    "Phy88E1680ChipConfigDir"};

// The names the registry knows, each with its _fwkType() verdict, the directories the
// descriptors make, the exported symbols, and the derived-type queues of the bases in the order
// the descriptors were created.
template <std::size_t N> std::vector<std::string> expectedNodes(const char* const (&created)[N]) {
  // The facts are compared in order, so these lines follow the order in which the loader reports
  // them. The parameter is the only part that differs between a load with registration and one
  // without.
  std::vector<std::string> facts;
  // Every type is expected by name in both cases, as naming does not depend on a registration.
  for (const char* name : typeNames) {
    facts.push_back("node " + alaska + name + " " + name);
    facts.push_back("fwkType " + alaska + name + " same");
  }
  for (const char* dir :
       {"Phy88E1680PortConfigDir", "Phy88E1680PortStatusDir", "Phy88E1680ChipConfigDir"}) {
    facts.push_back("newEntity " + alaska + dir + " same");
  }
  facts.push_back("symbol phy88E1680ChipConfigFactory exported");
  facts.push_back("symbol naxInitQuandrel hidden");
  for (const char* name : created) {
    // Covers the eight types derived directly from Entity; JabberStatus and the port configuration
    // have other bases and follow by themselves.
    facts.push_back("derived Nax::Entity " + alaska + name);
  }
  facts.push_back("derived Orv::ConditionOrChangedStat " + jabber);
  facts.push_back("derived Hardware::Phy::PhyConfig " + portConfig);
  return facts;
}

// Keeps the reported order, so the result can be compared directly with an ordered expectation.
std::vector<std::string> factsLike(const Report& r, const char* prefix) {
  std::vector<std::string> out;
  for (const auto& f : r.facts) {
    if (f.starts_with(prefix)) {
      out.push_back(f);
    }
  }
  return out;
}

// The complement of factsLike for "kept ": those facts depend on whether a registration ran, the
// others can be compared in every mode.
std::vector<std::string> withoutKept(const Report& r) {
  std::vector<std::string> out;
  for (const auto& f : r.facts) {
    if (!f.starts_with("kept ")) {
      out.push_back(f);
    }
  }
  return out;
}

// After a registration, every attribute of every type is listed; only the mutable attributes
// and collections have a kept descriptor, the one the type's table finds under that name.
std::vector<std::string> expectedKeptAfterRegistration() {
  std::vector<std::string> kept;
  for (const Type& t : types()) {
    // Copies from the base never have a kept descriptor, even those of mutable attributes; the
    // type's own rows follow their kind.
    for (const auto& a : t.baseType->attributeQ()) {
      kept.push_back("kept " + t.name + "." + a->name().str() + " " + std::to_string(a->id()) +
                     " null");
    }
    for (const Attr& a : t.attrs) {
      kept.push_back("kept " + t.name + "." + a.name + " " + std::to_string(a.id) +
                     (a.kind.kept ? " same" : " null"));
    }
  }
  return kept;
}

// The consumer is there from the start, so the descriptors are created by the registration and
// appear in its fetch order.
TEST(LibraryLoad, ConsumerAttachedBeforeLoadSeesTheWholeModelOnce) {
  const Report r = runLoader("consumer");
  ASSERT_EQ(r.exitCode, 0);
  // One test of the reactor: the first descriptor's creation runs the registration, and the
  // load's last attempt finds it done.
  EXPECT_EQ(r.calls, withPrefix({"global"}, expectedRegistration()));
  // The consumer's own count is checked against the record, so a call that was recorded but not
  // passed on, or passed on twice, shows up.
  EXPECT_EQ(r.consumerCalls, reactorCalls(r.calls));
  EXPECT_EQ(withoutKept(r), expectedNodes(fetchOrder));
  EXPECT_EQ(factsLike(r, "kept "), expectedKeptAfterRegistration());
}

// The types are then created one by one as the load reaches them, hence the declaration order in
// the bases' queues.
TEST(LibraryLoad, WithoutConsumerNothingIsRegisteredButEveryTypeIsNamed) {
  const Report r = runLoader("none");
  ASSERT_EQ(r.exitCode, 0);
  // Each first _fwkType() and the load's end ask the reactor, and nothing else happens.
  EXPECT_EQ(r.calls, std::vector<std::string>(std::size(typeNames) + 1, "global"));
  EXPECT_EQ(r.consumerCalls, 0);
  EXPECT_EQ(withoutKept(r), expectedNodes(declarationOrder));
  EXPECT_TRUE(factsLike(r, "kept ").empty()); // no attribute is defined
}

// Attaching a consumer that is disabled at first shows that an attempt without a registration does
// not count as done.
TEST(LibraryLoad, RegistrationNotDoneWhileDisabledRunsAtTheNextAttempt) {
  // Disabled when the port configuration's descriptor is made, enabled once it is named: the
  // port line's first _fwkType() registers everything, before any kept descriptor is looked up.
  const Report r = runLoader("late");
  ASSERT_EQ(r.exitCode, 0);
  // One question while disabled, one from the port line, then the full run. No third follows,
  // because the load's last attempt finds the work done.
  EXPECT_EQ(r.calls, withPrefix({"global", "global"}, expectedRegistration()));
  // Still the fetch order: the port configuration existed earlier, but its base is PhyConfig, so
  // it does not appear among Entity's derived types.
  EXPECT_EQ(withoutKept(r), expectedNodes(fetchOrder));
  EXPECT_EQ(factsLike(r, "kept "), expectedKeptAfterRegistration());
}

// An exception thrown by the consumer must neither leave the load nor pass for success.
TEST(LibraryLoad, FailedRegistrationIsNotReportedDoneAndTheLoadSurvives) {
  const Report r = runLoader("failing");
  ASSERT_EQ(r.exitCode, 0); // an exception leaving the initialiser would abort the process
  // The first run stops at the consumer's exception; the load's last attempt runs it again, in
  // full, because the first was not marked done.
  const std::vector<std::string> failed = {
      "global", "handleNameSpace Hardware", "handleNameSpace Alaska",
      "handleType " + portConfig + " Hardware::Phy::PhyConfig"};
  // The aborted run's calls stay in the record. The second attempt starts with its own question
  // and repeats everything from the first namespace, without resuming at the type that failed.
  EXPECT_EQ(r.calls, withPrefix(withPrefix(failed, {"global"}), expectedRegistration()));
  EXPECT_EQ(withoutKept(r), expectedNodes(fetchOrder));
}

// The type-name section, read from the ELF section headers of the built library file.
struct Section {
  // Zeroed, so the header has defined contents even when no section was found.
  Elf64_Shdr header{};
  std::string bytes;
};

// Reads the whole file into memory and finds a section by name. The result is false for a file
// that cannot be read, is too short, is not 64-bit ELF, has tables reaching past its end, or has
// no such section; `out` is written only on success.
bool readSection(const std::string& file, const std::string& name, Section& out) {
  std::ifstream in(file, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr eh;
  // A file that could not be opened gives an empty image and also ends here.
  if (image.size() < sizeof eh) {
    return false;
  }
  // Copied out instead of cast in place, because the buffer promises no alignment for the ELF
  // structures.
  std::memcpy(&eh, image.data(), sizeof eh);
  // These checks are what the lambda below relies on: entries have the expected size, the name
  // table's index exists, and the whole header table lies within the file.
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum ||
      eh.e_shoff + std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
    return false;
  }
  // Valid for indices below e_shnum only, as it does no check of its own.
  auto header = [&](unsigned i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, image.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  // Section names are not stored in their headers; each header holds an offset into this section's
  // bytes.
  const Elf64_Shdr names = header(eh.e_shstrndx);
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = header(i);
    // Compares one character more than the name, its final zero, so that ".nax.type" does not
    // match a longer name starting the same way. The offset is tested first, because compare()
    // throws when it starts beyond the end of the string.
    if (sh.sh_name >= names.sh_size || names.sh_offset + names.sh_size > image.size() ||
        image.compare(names.sh_offset + sh.sh_name, name.size() + 1,
                      std::string(name.c_str(), name.size() + 1)) != 0) {
      continue;
    }
    // The section was found but its bytes are cut off; no further section is tried.
    if (sh.sh_offset + sh.sh_size > image.size()) {
      return false;
    }
    out.header = sh;
    out.bytes = image.substr(sh.sh_offset, sh.sh_size);
    return true;
  }
  return false;
}

// Checks the section byte for byte: position of each name, zeros between them, and the total size.
TEST(TypeNameSection, ListsTheTenNamesInReverseDeclarationOrder) {
  Section s;
  ASSERT_TRUE(readSection(PHY_LIBRARY_FILE, ".nax.type", s));
  EXPECT_EQ(s.header.sh_type, SHT_PROGBITS);
  // Masked, so that other flags do not matter; the section must be loaded and writable.
  EXPECT_EQ(s.header.sh_flags & (SHF_ALLOC | SHF_WRITE), std::uint64_t(SHF_ALLOC | SHF_WRITE));
  EXPECT_EQ(s.header.sh_addralign, 32u);
  // The last name starts at 0x220, that is 544, and takes 38 characters and its final zero: 544 +
  // 39 = 583.
  ASSERT_EQ(s.bytes.size(), 583u);

  // Nine names start at multiples of 32: the first takes 42 bytes with its zero, so the second
  // starts at 64. JabberStatus takes 31 and starts at 0x168, a multiple of 8, right after the 39
  // bytes of the port status at 0x140.
  const std::pair<std::size_t, const char*> layout[] = {
      {0x000, "Phy88E1680ChipConfigDir"},
      {0x040, "Phy88E1680ChipConfig"},
      {0x080, "Phy88E1680CoreConfig"},
      {0x0c0, "Phy88E1680PortStatusDir"},
      {0x100, "Phy88E1680PortConfigDir"},
      {0x140, "Phy88E1680PortStatus"},
      {0x168, "JabberStatus"},
      {0x1a0, "Phy88E1680PortSystem"},
      {0x1e0, "Phy88E1680PortLine"},
      {0x220, "Phy88E1680PortConfig"},
  };
  std::string expected(583, '\0'); // every gap zero
  for (const auto& [offset, name] : layout) {
    const std::string full = alaska + name;
    // Replaces as many characters as it inserts, so the length stays 583 and the zero after each
    // name remains.
    expected.replace(offset, full.size(), full);
  }
  EXPECT_EQ(s.bytes, expected);
}

} // namespace
