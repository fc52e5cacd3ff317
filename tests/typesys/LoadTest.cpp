// Loading the built library in a fresh process, with and without an introspection consumer, and
// the type-name section of the library file.
#include "model/JabberStatus.h"
#include "model/Phy88E1680PortStatus.h"
#include "nax/NaxType.h"
#include "platform/Orv.h"

#include <elf.h>
#include <gtest/gtest.h>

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

const std::string alaska = "Hardware::Alaska::";
const std::string jabber = alaska + "JabberStatus";
const std::string portStatus = alaska + "Phy88E1680PortStatus";

// The ten types in declaration order, and whether this build has them yet.
const std::pair<const char*, bool> modelTypes[] = {
    {"Phy88E1680PortConfig", false},    {"Phy88E1680PortLine", false},
    {"Phy88E1680PortSystem", false},    {"JabberStatus", true},
    {"Phy88E1680PortStatus", true},     {"Phy88E1680PortConfigDir", false},
    {"Phy88E1680PortStatusDir", false}, {"Phy88E1680CoreConfig", false},
    {"Phy88E1680ChipConfig", false},    {"Phy88E1680ChipConfigDir", false},
};

struct Report {
  int exitCode = -1;
  std::vector<std::string> calls;
  std::vector<std::string> facts; // every other line
  int consumerCalls = -1;
};

Report runLoader(const std::string& mode) {
  const std::string command =
      std::string("'") + PHY_PROGRAM_LOADER + "' " + mode + " '" + PHY_LIBRARY_FILE + "'";
  Report r;
  FILE* out = popen(command.c_str(), "r");
  if (!out) {
    return r;
  }
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    std::string l(line);
    if (!l.empty() && l.back() == '\n') {
      l.pop_back();
    }
    if (l.starts_with("call ")) {
      r.calls.push_back(l.substr(5));
    } else if (l.starts_with("consumer ")) {
      r.consumerCalls = std::stoi(l.substr(9));
    } else {
      r.facts.push_back(l);
    }
  }
  const int status = pclose(out);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Flags of each attribute kind: first word, second word, introspection flags.
struct Kind {
  const char* first;
  const char* second;
  int introspection;
};
constexpr Kind framework{"0x00022001", "0x00000400", 8};
constexpr Kind key{"0x00200001", "0x00000400", 0};
constexpr Kind constArg{"0x00220109", "0x40000400", 2};
constexpr Kind constRef{"0x08220109", "0x40000400", 2};
constexpr Kind mutableValue{"0x00220143", "0x01000400", 2};
constexpr Kind valueMap{"0x01a20143", "0x01000400", 2};

struct Attr {
  int id;
  const char* name;
  const char* valueType;
  const Kind& kind;
  const char* keyType = "-";
};

const char* const stat = "Orv::ConditionOrChangedStat";
const char* const link = "Hardware::PhyStatus::PcsLinkStatus";

// The port status's own attributes in registration order.
const Attr portStatusAttrs[] = {
    {154, "naxHasAttrLogInterface", "bool", framework},
    {258, "ethIntfStatus", "Interface::EthPhyIntfStatus", constRef},
    {259, "portId", "PhyAlaskaTypes::PortId", constArg},
    {260, "linkStatus", link, mutableValue},
    {261, "operSpeed", "Interface::EthSpeed", mutableValue},
    {262, "jabber", stat, mutableValue},
    {263, "localReceiverStatus", stat, mutableValue},
    {264, "remoteReceiverStatus", stat, mutableValue},
    {265, "transmitPauseEnabled", "bool", mutableValue},
    {266, "receivePauseEnabled", "bool", mutableValue},
    {267, "mdiCrossoverStatusMdix", stat, mutableValue},
    {268, "downShiftStatus", stat, mutableValue},
    {269, "dtePowerStatus", stat, mutableValue},
    {270, "polarity", stat, mutableValue},
    {271, "remoteFault", stat, mutableValue},
    {272, "pageReceived", stat, mutableValue},
    {273, "speedDuplexResolved", stat, mutableValue},
    {274, "copperFifoOverUnderFlow", stat, mutableValue},
    {275, "copperFifoIdleInserted", stat, mutableValue},
    {276, "copperFifoIdleDeleted", stat, mutableValue},
    {277, "qsgmiiAutonegComplete", "bool", mutableValue},
    {278, "qsgmiiLink", link, mutableValue},
    {279, "qsgmiiSpeed", "Interface::EthSpeed", mutableValue},
    {280, "qsgmiiDuplex", "Interface::EthDuplex", mutableValue},
    {281, "qsgmiiAnegBypass", stat, mutableValue},
    {282, "qsgmiiSyncStatus", stat, mutableValue},
    {283, "qsgmiiTxPause", "bool", mutableValue},
    {284, "qsgmiiRxPause", "bool", mutableValue},
    {285, "qsgmiiRxError", stat, mutableValue},
    {286, "masterSlaveFault", stat, mutableValue},
    {287, "resolvedToMaster", stat, mutableValue},
    {288, "localReceiverOk", stat, mutableValue},
    {289, "remoteReceiverOk", stat, mutableValue},
    {290, "pairSkew", "signed char", valueMap, "unsigned char"},
    {291, "idleErrorCount", "Orv::CountOrChangedStat", mutableValue},
    {292, "debugStateSnapshotTimestamp", "double", mutableValue},
    {0, "fwkKey", "Nax::Name", key},
};

struct Type {
  std::string name;
  std::string base;
  const Nax::NaxType* baseType;
  std::size_t size;
  bool entity;
  std::vector<std::pair<std::string, std::string>> ctorArgs;
  std::vector<Attr> attrs;
};

// What one complete registration of the types present calls, in order. The copies come from the
// bases' attribute queues as the framework holds them.
std::vector<std::string> expectedRegistration() {
  const Type types[] = {
      {jabber, stat, Orv::ConditionOrChangedStat::_fwkType(), sizeof(JabberStatus), false, {}, {}},
      {portStatus,
       "Nax::Entity",
       Nax::Entity::_fwkType(),
       sizeof(Phy88E1680PortStatus),
       true,
       {{"name", "Nax::Name"},
        {"ethIntfStatus", "Interface::EthPhyIntfStatus"},
        {"portId", "PhyAlaskaTypes::PortId"}},
       {std::begin(portStatusAttrs), std::end(portStatusAttrs)}},
  };
  std::vector<std::string> e{"handleNameSpace Hardware", "handleNameSpace Alaska"};
  for (const Type& t : types) {
    e.push_back("handleType " + t.name + " " + t.base);
    e.push_back("sizeIs " + t.name + " " + std::to_string(t.size));
    e.push_back((t.entity ? "isEntityIs " : "isValueTypeIs ") + t.name + " 1");
    e.push_back("typeFlagsDoEmbeddedWriteConstraints " + t.name);
    e.push_back("hasGenericIfSupportIs " + t.name + " 1");
    e.push_back("typeFlagsDoEmbeddedWriteConstraints " + t.name);
    for (const auto& [name, text] : t.ctorArgs) {
      e.push_back("constructorArgNameQEnq " + t.name + " " + name);
      e.push_back("constructorArgTypeQEnq " + t.name + " " + text);
    }
    for (const auto& a : t.baseType->attributeQ()) {
      const std::string copy = t.name + "." + a->name().str() + " " + std::to_string(a->id());
      e.push_back("derivedCopy " + t.base + "." + a->name().str() + " " + t.name);
      e.push_back("attributeQEnq " + t.name + " " + copy);
      e.push_back("handleAttr " + copy);
      e.push_back("handleAttrContextExit");
    }
    for (const Attr& a : t.attrs) {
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

std::vector<std::string> withPrefix(std::vector<std::string> prefix,
                                    const std::vector<std::string>& rest) {
  prefix.insert(prefix.end(), rest.begin(), rest.end());
  return prefix;
}

int reactorCalls(const std::vector<std::string>& calls) {
  int n = 0;
  for (const auto& c : calls) {
    n += c.starts_with("handle") || c.starts_with("defNoninstantiatingAttr");
  }
  return n;
}

// The names the registry knows, each with its _fwkType() verdict, and the derived-type queues.
std::vector<std::string> expectedNodes() {
  std::vector<std::string> facts;
  for (const auto& [name, present] : modelTypes) {
    facts.push_back("node " + alaska + name + " " + (present ? name : "-"));
    facts.push_back("fwkType " + alaska + name + " " + (present ? "same" : "absent"));
  }
  facts.push_back("derived Nax::Entity " + portStatus);
  facts.push_back("derived Orv::ConditionOrChangedStat " + jabber);
  return facts;
}

std::vector<std::string> factsLike(const Report& r, const char* prefix) {
  std::vector<std::string> out;
  for (const auto& f : r.facts) {
    if (f.starts_with(prefix)) {
      out.push_back(f);
    }
  }
  return out;
}

std::vector<std::string> withoutKept(const Report& r) {
  std::vector<std::string> out;
  for (const auto& f : r.facts) {
    if (!f.starts_with("kept ")) {
      out.push_back(f);
    }
  }
  return out;
}

// After a registration, every attribute of the two types is listed; only the mutable ones of
// the port status have a kept descriptor, the one the type's table finds under that name.
std::vector<std::string> expectedKeptAfterRegistration() {
  std::vector<std::string> kept;
  for (const auto& a : Orv::ConditionOrChangedStat::_fwkType()->attributeQ()) {
    kept.push_back("kept " + jabber + "." + a->name().str() + " " + std::to_string(a->id()) +
                   " null");
  }
  for (const auto& a : Nax::Entity::_fwkType()->attributeQ()) {
    kept.push_back("kept " + portStatus + "." + a->name().str() + " " + std::to_string(a->id()) +
                   " null");
  }
  for (const Attr& a : portStatusAttrs) {
    const bool isKept = &a.kind == &mutableValue || &a.kind == &valueMap;
    kept.push_back("kept " + portStatus + "." + a.name + " " + std::to_string(a.id) +
                   (isKept ? " same" : " null"));
  }
  return kept;
}

TEST(LibraryLoad, ConsumerAttachedBeforeLoadSeesTheWholeModelOnce) {
  const Report r = runLoader("consumer");
  ASSERT_EQ(r.exitCode, 0);
  // One test of the reactor: the first descriptor's creation runs the registration, and the
  // load's last attempt finds it done.
  EXPECT_EQ(r.calls, withPrefix({"global"}, expectedRegistration()));
  EXPECT_EQ(r.consumerCalls, reactorCalls(r.calls));
  EXPECT_EQ(withoutKept(r), expectedNodes());
  EXPECT_EQ(factsLike(r, "kept "), expectedKeptAfterRegistration());
}

TEST(LibraryLoad, WithoutConsumerNothingIsRegisteredButEveryTypeIsNamed) {
  const Report r = runLoader("none");
  ASSERT_EQ(r.exitCode, 0);
  // Each first _fwkType() and the load's end ask the reactor, and nothing else happens.
  EXPECT_EQ(r.calls, std::vector<std::string>(3, "global"));
  EXPECT_EQ(r.consumerCalls, 0);
  EXPECT_EQ(withoutKept(r), expectedNodes());
  EXPECT_TRUE(factsLike(r, "kept ").empty()); // no attribute is defined
}

TEST(LibraryLoad, RegistrationNotDoneWhileDisabledRunsAtTheNextAttempt) {
  // Disabled when JabberStatus's descriptor is made, enabled once it is named: the port status's
  // first _fwkType() registers everything, before its attribute descriptors are looked up.
  const Report r = runLoader("late");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.calls, withPrefix({"global", "global"}, expectedRegistration()));
  EXPECT_EQ(withoutKept(r), expectedNodes());
  EXPECT_EQ(factsLike(r, "kept "), expectedKeptAfterRegistration());
}

TEST(LibraryLoad, FailedRegistrationIsNotReportedDoneAndTheLoadSurvives) {
  const Report r = runLoader("failing");
  ASSERT_EQ(r.exitCode, 0); // an exception leaving the initialiser would abort the process
  // The first run stops at the consumer's exception; the load's last attempt runs it again, in
  // full, because the first was not marked done.
  const std::vector<std::string> failed = {"global", "handleNameSpace Hardware",
                                           "handleNameSpace Alaska",
                                           "handleType " + jabber + " " + stat};
  EXPECT_EQ(r.calls, withPrefix(withPrefix(failed, {"global"}), expectedRegistration()));
  EXPECT_EQ(withoutKept(r), expectedNodes());
}

// The type-name section, read from the ELF section headers of the built library file.
struct Section {
  Elf64_Shdr header{};
  std::string bytes;
};

bool readSection(const std::string& file, const std::string& name, Section& out) {
  std::ifstream in(file, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr eh;
  if (image.size() < sizeof eh) {
    return false;
  }
  std::memcpy(&eh, image.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum ||
      eh.e_shoff + std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
    return false;
  }
  auto header = [&](unsigned i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, image.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  const Elf64_Shdr names = header(eh.e_shstrndx);
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = header(i);
    if (sh.sh_name >= names.sh_size || names.sh_offset + names.sh_size > image.size() ||
        image.compare(names.sh_offset + sh.sh_name, name.size() + 1,
                      std::string(name.c_str(), name.size() + 1)) != 0) {
      continue;
    }
    if (sh.sh_offset + sh.sh_size > image.size()) {
      return false;
    }
    out.header = sh;
    out.bytes = image.substr(sh.sh_offset, sh.sh_size);
    return true;
  }
  return false;
}

TEST(TypeNameSection, ListsTheTenNamesInReverseDeclarationOrder) {
  Section s;
  ASSERT_TRUE(readSection(PHY_LIBRARY_FILE, ".nax.type", s));
  EXPECT_EQ(s.header.sh_type, SHT_PROGBITS);
  EXPECT_EQ(s.header.sh_flags & (SHF_ALLOC | SHF_WRITE), std::uint64_t(SHF_ALLOC | SHF_WRITE));
  EXPECT_EQ(s.header.sh_addralign, 32u);
  ASSERT_EQ(s.bytes.size(), 583u);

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
    expected.replace(offset, full.size(), full);
  }
  EXPECT_EQ(s.bytes, expected);
}

} // namespace
