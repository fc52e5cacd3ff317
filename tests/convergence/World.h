// Two sides of one attribute-log connection, each with its own tree: the source A and the peer B
// that mounts A's tree from the bytes alone. The world runs actions on either side, with the
// connection's room, failures and damage in between, and compares the two trees at a quiescent
// point through the entities' public accessors only.
#pragma once

#include "Actions.h"
#include "Tables.h"

#include "attrlog/Record.h"
#include "nax/AttrLogTestHooks.h"
#include "nax/Demuxer.h"
#include "nax/FlushDriver.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Convergence {

using namespace Nax::NboAttrLog;
using Nax::EntityId;
using Nax::StreamAdapter;
using AdapterPtr = Ptr<Nax::Entity::NaxNboAttrLogSa>;

inline constexpr unsigned chipNames = 4;
inline constexpr unsigned coreNames = 3;
inline constexpr unsigned mdioNames = 3;
inline constexpr unsigned portNames = 4;
inline constexpr unsigned statusCount = 4;
inline constexpr unsigned dirStatusNames = 4;
// Small enough that the long texts and a burst of changes fill it.
inline constexpr std::uint32_t connectionCapacity = 1u << 16;

inline std::string nameOf(char prefix, unsigned k, unsigned n) {
  return std::string(1, prefix) + std::to_string(k % n);
}

// One side's tree: the roots that the connection mounts.
struct Tree {
  Tree() {
    for (unsigned i = 0; i < statusCount; ++i) {
      statuses.emplace_back(new Phy88E1680PortStatus(
          Nax::Name(nameOf('s', i, statusCount)),
          new Interface::EthPhyIntfStatus(Nax::Name("et" + std::to_string(i))),
          PhyAlaskaTypes::PortId(static_cast<std::uint8_t>(i))));
    }
  }
  Ptr<Phy88E1680ChipConfig> chip(unsigned k) const {
    return chips->chipConfig(nameOf('c', k, chipNames));
  }
  Ptr<Phy88E1680CoreConfig> core(unsigned chipK, unsigned coreK) const {
    Ptr<Phy88E1680ChipConfig> c = chip(chipK);
    return c ? c->coreConfig(nameOf('k', coreK, coreNames)) : nullptr;
  }
  Ptr<Phy88E1680PortConfig> port(unsigned k) const {
    return ports->phyConfig(nameOf('p', k, portNames));
  }
  const Ptr<Phy88E1680PortStatus>& status(unsigned k) const { return statuses[k % statusCount]; }
  Ptr<Phy88E1680PortStatus> dirStatus(unsigned k) const {
    return statusDir->phyStatus(nameOf('d', k, dirStatusNames));
  }

  Ptr<Phy88E1680ChipConfigDir> chips{new Phy88E1680ChipConfigDir("chips")};
  Ptr<Phy88E1680PortConfigDir> ports{new Phy88E1680PortConfigDir("ports")};
  // Port statuses on adapters of their own, beside the directory's members.
  std::vector<Ptr<Phy88E1680PortStatus>> statuses;
  Ptr<Phy88E1680PortStatusDir> statusDir{new Phy88E1680PortStatusDir("statusDir")};
};

// What a run found wrong; empty when nothing.
struct Verdict {
  std::vector<std::string> faults;
  bool ok() const { return faults.empty(); }
  void fault(std::string what) { faults.push_back(std::move(what)); }
};

// What the runs so far exercised: a run that passes without these proves little.
struct Coverage {
  std::uint64_t changesMade[2] = {0, 0};
  std::uint64_t changesLeft = 0; // not made: the model gave the path to the other side
  std::uint64_t refusalsInjected = 0;
  std::uint64_t framesRefused = 0;
  std::uint64_t reconnections = 0;
  std::uint64_t framesLost = 0; // real frames damaged in flight
  std::uint64_t comparisons = 0;
  std::uint64_t recordsDelivered = 0;
  std::uint64_t statusDirMembersCompared = 0;
};
inline Coverage& coverage() {
  static Coverage c;
  return c;
}

// A reactor of no adapter on one entity, as a caller registers one.
struct HeldReactor {
  Ptr<Nax::PtrInterface> reactor;
  std::function<void()> detach;
};

template <class X> HeldReactor reactorOn(const Ptr<X>& entity) {
  Ptr<typename X::Notifiee> r(new typename X::Notifiee);
  r->isRegisteredNotifieeIs(true);
  r->notifierIs(entity);
  r->isWeakReferenceIs(true);
  return {r, [r] {
            r->isWeakReferenceIs(false);
            r->notifierIs(nullptr);
          }};
}

class World {
public:
  World() {
    known_.registrarIs([this](const Ptr<Nax::Entity>& e) { knownRegister(e); });
    connect();
  }
  ~World() {
    for (HeldReactor& r : reactors_) {
      r.detach();
    }
    disconnect();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs one action; a change that the model does not allow now is not made.
  void run(const Action& a, Verdict& verdict) {
    if (isChange(a)) {
      if (!allowed(a)) {
        ++coverage().changesLeft;
        return;
      }
      ++coverage().changesMade[a.side == Side::a ? 0 : 1];
      peerChanged_ = peerChanged_ || a.side == Side::b;
      guarded(verdict, opName(a.op), [&] { change(a.side == Side::a ? a_ : b_, a); });
      return;
    }
    guarded(verdict, opName(a.op), [&] { flow(a, verdict); });
  }

  // Flushes both ways until nothing is owed and nothing is in flight, then compares the trees.
  // A side whose input found a loss may lack what the other sent: only a new connection, with
  // its full synchronisation, makes that good.
  void quiesce(Verdict& verdict) {
    bool rested = false;
    guarded(verdict, "quiesce", [&] { rested = drain(verdict); });
    if (outOfStep()) {
      ++coverage().reconnections;
      disconnect();
      connect();
      guarded(verdict, "quiesce", [&] { rested = drain(verdict); });
    }
    if (!rested) {
      verdict.fault("the sides did not come to rest");
      return;
    }
    compare(verdict);
    if (!peerChanged_ && link_.b->out()->recordsWritten() != 0) {
      verdict.fault("B wrote records on this connection, though nothing was changed on it");
    }
    ++coverage().comparisons;
    round_[0].clear();
    round_[1].clear();
    remounting_ = false;
  }

private:
  // Runs `step`. A refusal that the output was told to inject goes on to the caller of the write
  // by design, with what it carried still owed; any other exception is a fault.
  template <class Step> static void guarded(Verdict& verdict, const char* what, Step step) {
    try {
      step();
    } catch (const Nax::AttrLogRecordException& e) {
      if (std::string_view(e.what()).find("(injected)") == std::string_view::npos) {
        verdict.fault(std::string(what) + " raised: " + e.what());
      }
      ++coverage().refusalsInjected;
    } catch (const Nax::Exception& e) {
      verdict.fault(std::string(what) + " raised: " + e.what());
    }
  }

  struct Link {
    Ptr<ConnectionSide> a, b;
    Ptr<FlushDriver> driverA, driverB;
    std::vector<AdapterPtr> adapters;
  };

  // ---- the connection ----

  void connect() {
    auto [left, right] = ConnectionSide::pairNew("A", "B", connectionCapacity);
    link_.a = left;
    link_.b = right;
    link_.driverA = Ptr<FlushDriver>(new FlushDriver(left->out()));
    link_.driverB = Ptr<FlushDriver>(new FlushDriver(right->out()));
    for (const Ptr<Nax::Entity>& e : known_.all()) {
      knownRegister(e);
    }
    for (const Root& root : roots()) {
      root.mount(*this);
    }
    remounting_ = true;
  }
  // B's root takes A's root's identifier; A owes its whole state.
  template <class X> void mount(const Ptr<X>& onA, const Ptr<X>& onB) {
    AdapterPtr sa = onA->naxNboAttrLogSaIs(0, 1, link_.a->out(), nullptr);
    AdapterPtr sb = onB->naxNboAttrLogSaIs(0, 1, link_.b->out(), nullptr);
    sb->doEntityIdIs(sa->entityId(), Ptr<Demuxer>(link_.b->demuxer()), true);
    link_.adapters.push_back(sa);
    link_.adapters.push_back(sb);
    FlushDriver::fullStateOwed(*sa);
  }
  bool outOfStep() const { return link_.a->outOfStep() || link_.b->outOfStep(); }
  void disconnect() {
    peerChanged_ = false;
    link_.a->close();
    link_.b->close();
    link_ = Link{};
    missing_.clear();
  }
  void knownRegister(const Ptr<Nax::Entity>& e) {
    const EntityId id{nextKnownId_ += 2, 0x7e};
    for (const Ptr<ConnectionSide>& side : {link_.a, link_.b}) {
      side->out()->entityIdIs(e, id);
      side->demuxer()->entityIs(id, e);
    }
  }

  const Ptr<ConnectionSide>& writer(Side s) const { return s == Side::a ? link_.a : link_.b; }
  const Ptr<ConnectionSide>& reader(Side s) const { return s == Side::a ? link_.b : link_.a; }
  const Ptr<FlushDriver>& driver(Side s) const {
    return s == Side::a ? link_.driverA : link_.driverB;
  }

  void flowReset(const Ptr<Out>& out) {
    testHooks(out).sufficientBufferIs(std::nullopt);
    testHooks(out).flowBudgetIs(std::nullopt);
    testHooks(out).immediateTransmissionIs(std::nullopt);
  }

  // The reader of side `from`'s records handles up to `limit` of them. Nothing it applies may be
  // written back, and only damaged frames may be refused.
  std::uint32_t deliver(Side from, std::uint32_t limit, Verdict& verdict) {
    const Ptr<ConnectionSide>& to = reader(from);
    const std::uint64_t written = to->out()->recordsWritten();
    const std::uint64_t frames = to->in()->framesRefused();
    const std::uint64_t kept = driver(from)->failures().count;
    std::uint64_t raised = 0;
    std::uint32_t i = 0;
    for (; i < limit; ++i) {
      try {
        if (!to->demuxer()->recordHandle()) {
          break;
        }
        ++coverage().recordsDelivered;
      } catch (const Nax::Exception& e) {
        ++raised;
        lastRefusal_ = e.what();
      }
    }
    // An injected refusal of a write that the room given back resumed stays with the writer's
    // driver, never reaching the reader; the owner's next run hears it, guarded.
    coverage().refusalsInjected += driver(from)->failures().count - kept;
    if (to->out()->recordsWritten() != written) {
      verdict.fault(std::string("side ") + (from == Side::a ? "B" : "A") +
                    " wrote records back while it applied the other side's");
    }
    coverage().framesRefused += to->in()->framesRefused() - frames;
    // After a loss, what the reader holds may not fit what comes: its refusals are harmless.
    if (!to->outOfStep() && raised > to->in()->framesRefused() - frames) {
      verdict.fault("a record that was not damaged was refused: " + lastRefusal_);
    }
    return i;
  }

  // More records than coming to rest takes, whatever the tree: every text of it in pieces of one
  // byte comes to some 10^5 records.
  static constexpr std::uint32_t restRecords = 1u << 21;

  bool drain(Verdict& verdict) {
    for (const Side s : {Side::a, Side::b}) {
      flowReset(writer(s)->out());
    }
    for (const auto& [entity, side] : missing_) {
      testHooks(writer(side)->out()).entityIdAvailableIs(entity, true);
    }
    missing_.clear();
    std::uint32_t rest = restRecords;
    for (int round = 0; round < 200 && rest > 0; ++round) {
      // What is left in an input after the last frame is a damaged frame's tail or junk shorter
      // than a frame's marker: no record can come of it.
      const std::uint32_t heldA = link_.a->in()->bufferedSize();
      const std::uint32_t heldB = link_.b->in()->bufferedSize();
      bool doneA = false;
      bool doneB = false;
      guarded(verdict, "flush", [&] { doneA = driver(Side::a)->run(); });
      rest -= deliver(Side::a, rest, verdict);
      guarded(verdict, "flush", [&] { doneB = driver(Side::b)->run(); });
      rest -= deliver(Side::b, rest, verdict);
      if (doneA && doneB && driver(Side::a)->pendingCount() == 0 &&
          driver(Side::b)->pendingCount() == 0 && link_.a->in()->bufferedSize() == heldA &&
          link_.b->in()->bufferedSize() == heldB) {
        return true;
      }
    }
    return false;
  }

  void flow(const Action& a, Verdict& verdict) {
    const Ptr<Out>& out = writer(a.side)->out();
    switch (a.op) {
    case Op::room:
      switch (a.x % 4) {
      case 0:
        testHooks(out).sufficientBufferIs(false);
        break;
      case 1:
        testHooks(out).flowBudgetIs(a.y % 6);
        break;
      case 2:
        testHooks(out).immediateTransmissionIs(false);
        break;
      default:
        testHooks(out).pieceSizeIs(1 + a.y % 64);
        break;
      }
      break;
    case Op::flushSome:
      driver(a.side)->run();
      break;
    case Op::deliverSome:
      deliver(a.side, a.x % 8, verdict);
      break;
    case Op::inject:
      testHooks(out).recordExceptionInjectIs(a.x % 8);
      break;
    case Op::idMissing:
      if (Ptr<Nax::Entity> e = referenced(a)) {
        testHooks(out).entityIdAvailableIs(e, false);
        missing_.emplace_back(e, a.side);
      }
      break;
    case Op::idBack:
      if (!missing_.empty()) {
        const auto [e, side] = missing_[a.x % missing_.size()];
        testHooks(writer(side)->out()).entityIdAvailableIs(e, true);
      }
      break;
    case Op::junk:
      junk(a);
      break;
    case Op::damagedFrame:
      damagedFrame(a);
      break;
    case Op::frameLost:
      frameLost(a);
      break;
    case Op::reconnect:
      ++coverage().reconnections;
      disconnect();
      connect();
      break;
    case Op::quiesce:
      quiesce(verdict);
      break;
    default:
      break;
    }
  }

  // An entity that a reference of side A's tree may name: a port, a member of the status
  // directory, or a known entity (an interface names the port status it is made with).
  Ptr<Nax::Entity> referenced(const Action& a) {
    switch (a.x % 4) {
    case 0:
      return known_.of<Fru::Gpo>(1 + a.y % 2);
    case 1:
      return a_.port(a.y);
    case 2:
      return a_.dirStatus(a.y);
    default:
      return known_.of<Interface::EthPhyIntfStatus>(1 + a.y % 2);
    }
  }

  // Bytes between frames that are no frame: the reader passes over them.
  void junk(const Action& a) {
    std::vector<std::uint8_t> bytes(1 + a.x % 40);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(a.y * 31 + i * a.z);
    }
    testHooks(reader(a.side)->in())
        .bytesAppend(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  // A real record for a port status of the peer, one byte of it changed: refused whole.
  void damagedFrame(const Action& a) {
    Ptr<Nax::BytePipe> pipe(new Nax::BytePipe(4096));
    Ptr<Out> lone(new Out("lone", pipe, Ptr<In>(), "nobody"));
    const Tree& peer = a.side == Side::a ? b_ : a_;
    const Ptr<Phy88E1680PortStatus> status = a.v % 2 ? peer.dirStatus(a.y) : peer.status(a.y);
    Ptr<const Nax::Entity::NaxNboAttrLogSa> sa =
        status ? status->naxNboAttrLogSa(reader(a.side)->out()) : nullptr;
    if (!sa) {
      return;
    }
    Hardware::Alaska::AttrLog::attributeRecordIs(lone, sa->entityId(),
                                                 Phy88E1680PortStatus::AttrId::transmitPauseEnabled,
                                                 !status->transmitPauseEnabled());
    std::vector<std::uint8_t> bytes(pipe->size());
    pipe->copyOut(pipe->begin(), bytes.data(), pipe->size());
    bytes[a.x % bytes.size()] ^= static_cast<std::uint8_t>(1 + a.z % 255);
    testHooks(reader(a.side)->in())
        .bytesAppend(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  // One byte of what is in flight to the peer changed: a real frame is lost. What the peer reads
  // after it may then be refused (a record for a member whose creation was lost, say); the peer's
  // input finds the loss, and the next quiescent point connects again on that.
  void frameLost(const Action& a) {
    const Ptr<In>& in = reader(a.side)->in();
    if (in->bufferedSize() == 0) {
      return;
    }
    in->unreadByteDamage(a.x, static_cast<std::uint8_t>(1 + a.z % 255));
    ++coverage().framesLost;
  }

  // ---- the model of who may change what ----

  // The paths an action changes: a change conflicts with one of the other side since the last
  // quiescent point when a path of one is a prefix of a path of the other.
  std::vector<std::string> pathsOf(const Action& a) const {
    const std::string chip = "chips/" + nameOf('c', a.x, chipNames);
    const std::string core = chip + "/" + nameOf('k', a.y, coreNames);
    switch (a.op) {
    case Op::chipAdd:
    case Op::chipDel:
    case Op::chipReadd:
      return {chip};
    case Op::chipAttr:
      return {chip + "/." + std::to_string(a.y % std::size(chipRows))};
    case Op::coreAdd:
    case Op::coreDel:
      return {core};
    case Op::coreAttr:
      return {core + "/." + std::to_string(a.z % std::size(coreRows))};
    case Op::mdioAdd:
    case Op::mdioDel:
      return {core + "/" + nameOf('m', a.z, mdioNames)};
    case Op::coreRef:
      return {core + "/ref", "ports/" + nameOf('p', a.z, portNames)};
    case Op::portDel:
      return withReferrers({"ports/" + nameOf('p', a.x, portNames)}, treeOf(a.side),
                           treeOf(a.side).port(a.x));
    case Op::portAdd:
    case Op::portAttr:
      return {"ports/" + nameOf('p', a.x, portNames)};
    case Op::dirStatusRef:
      return {core + "/ref", dirStatusPath(a.z)};
    case Op::dirStatusDel:
    case Op::dirStatusReadd:
      return withReferrers({dirStatusPath(a.x)}, treeOf(a.side), treeOf(a.side).dirStatus(a.x));
    case Op::dirStatusAdd:
    case Op::dirStatusAttr:
    case Op::dirPairSkewSet:
    case Op::dirPairSkewDel:
      return {dirStatusPath(a.x)};
    case Op::reactorAdd:
    case Op::reactorDel:
    case Op::dirReactorAdd:
      return {};
    default:
      return {"statuses"};
    }
  }

  const Tree& treeOf(Side s) const { return s == Side::a ? a_ : b_; }

  // A member leaves the cores that name it before it goes (portDel, dirStatusDel): those cores'
  // references change as well, so the other side leaves the cores alone meanwhile. Removing one
  // of them there would cross this side's record for it, which names a core gone on arrival.
  template <class Member>
  static std::vector<std::string> withReferrers(std::vector<std::string> paths, const Tree& t,
                                                const Ptr<Member>& member) {
    if (!member) {
      return paths;
    }
    for (auto chip = t.chips->chipConfigIter(); chip; ++chip) {
      for (auto core = chip->coreConfigIter(); core; ++core) {
        if (core->phyConfig(member->portId()).get() == static_cast<const void*>(member.get()) ||
            core->phyStatus(member->portId()).get() == static_cast<const void*>(member.get())) {
          paths.push_back("chips/" + chip->name().str() + "/" + core->name().str() + "/ref");
        }
      }
    }
    return paths;
  }

  static std::string dirStatusPath(unsigned k) {
    return "statusDir/" + nameOf('d', k, dirStatusNames);
  }

  static bool related(const std::string& p, const std::string& q) {
    const std::string& shorter = p.size() < q.size() ? p : q;
    const std::string& longer = p.size() < q.size() ? q : p;
    return longer.compare(0, shorter.size(), shorter) == 0 &&
           (longer.size() == shorter.size() || longer[shorter.size()] == '/');
  }

  // The source's changes are always made. The peer's are made while it is mounted (not between a
  // connection and the next quiescent point, while the source's full state is on its way), and
  // only on what the source has not changed since the last quiescent point; the source's change
  // likewise wins over none of the peer's: each side leaves alone what the other has changed.
  bool allowed(const Action& a) {
    const int side = a.side == Side::a ? 0 : 1;
    if (side == 1 && remounting_) {
      return false;
    }
    const std::vector<std::string> paths = pathsOf(a);
    for (const std::string& p : paths) {
      for (const std::string& q : round_[1 - side]) {
        if (related(p, q)) {
          return false;
        }
      }
    }
    round_[side].insert(paths.begin(), paths.end());
    return true;
  }

  // ---- the changes ----

  void change(Tree& t, const Action& a) {
    switch (a.op) {
    case Op::chipAdd:
      // A chip's identifier belongs to its name: a chip made again keeps it.
      t.chips->chipConfigIs(nameOf('c', a.x, chipNames),
                            static_cast<unsigned char>(a.x % chipNames));
      break;
    case Op::chipDel:
      if (Ptr<Phy88E1680ChipConfig> c = t.chip(a.x)) {
        t.chips->chipConfigDel(c->name());
      }
      break;
    case Op::chipReadd:
      chipReadd(t, a);
      break;
    case Op::coreAdd:
      if (Ptr<Phy88E1680ChipConfig> c = t.chip(a.x)) {
        c->coreConfigIs(nameOf('k', a.y, coreNames));
      }
      break;
    case Op::coreDel:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y)) {
        t.chip(a.x)->coreConfigDel(c->name());
      }
      break;
    case Op::mdioAdd:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y)) {
        c->yoliDescIs(nameOf('m', a.z, mdioNames), Hardware::KembAccelId(a.v % 0x80),
                      Hardware::Mdio::BusId(a.v % 4), Hardware::Mdio::PortAddr(a.v % 0x20));
      }
      break;
    case Op::mdioDel:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y)) {
        c->yoliDescDel(nameOf('m', a.z, mdioNames));
      }
      break;
    case Op::chipAttr:
      if (Ptr<Phy88E1680ChipConfig> c = t.chip(a.x)) {
        attrSet<Phy88E1680ChipConfig>(known_, *c, chipRows, a.y, a.z);
      }
      break;
    case Op::coreAttr:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y)) {
        attrSet<Phy88E1680CoreConfig>(known_, *c, coreRows, a.z, a.v);
      }
      break;
    case Op::portAdd:
      // A port's number belongs to its name, as a chip's identifier does.
      t.ports->phyConfigIs(nameOf('p', a.x, portNames), nullptr, "api", "1.0",
                           PhyAlaskaTypes::PortId(static_cast<std::uint8_t>(a.x % portNames)));
      break;
    case Op::portDel:
      portDel(t, a);
      break;
    case Op::portAttr:
      if (Ptr<Phy88E1680PortConfig> p = t.port(a.x)) {
        attrSet<Phy88E1680PortConfig>(known_, *p, portRows, a.y, a.z);
      }
      break;
    case Op::coreRef:
      coreRef(t, a);
      break;
    case Op::statusAttr:
    case Op::pairSkewSet:
    case Op::pairSkewDel:
      statusChange(*t.status(a.x), a);
      break;
    case Op::dirStatusAttr:
    case Op::dirPairSkewSet:
    case Op::dirPairSkewDel:
      if (Ptr<Phy88E1680PortStatus> s = t.dirStatus(a.x)) {
        statusChange(*s, a);
      }
      break;
    case Op::dirStatusAdd:
      // A member's interface and port belong to its name, as a port configuration's port does
      // (made again with others, it would be refused); the last name has no interface.
      t.statusDir->phyStatusIs(nameOf('d', a.x, dirStatusNames),
                               known_.of<Interface::EthPhyIntfStatus>(a.x % dirStatusNames % 3),
                               PhyAlaskaTypes::PortId(static_cast<std::uint8_t>(a.x % portNames)));
      break;
    case Op::dirStatusDel:
      dirStatusDel(t, a);
      break;
    case Op::dirStatusReadd:
      dirStatusReadd(t, a);
      break;
    case Op::dirStatusRef:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y)) {
        if (Ptr<Phy88E1680PortStatus> s = t.dirStatus(a.z)) {
          c->phyStatusIs(s);
        }
      }
      break;
    case Op::dirReactorAdd:
      if (a.y % 2 == 0) {
        reactors_.push_back(reactorOn(t.statusDir));
      } else if (Ptr<Phy88E1680PortStatus> s = t.dirStatus(a.z)) {
        reactors_.push_back(reactorOn(s));
      }
      break;
    case Op::reactorAdd:
      reactorAdd(t, a);
      break;
    case Op::reactorDel:
      if (!reactors_.empty()) {
        const std::size_t i = a.x % reactors_.size();
        reactors_[i].detach();
        reactors_.erase(reactors_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      break;
    default:
      break;
    }
  }

  // A value or a pairSkew entry of one port status, wherever it lives.
  void statusChange(Phy88E1680PortStatus& s, const Action& a) {
    switch (a.op) {
    case Op::statusAttr:
    case Op::dirStatusAttr:
      attrSet<Phy88E1680PortStatus>(known_, s, statusRows, a.y, a.z);
      break;
    case Op::pairSkewSet:
    case Op::dirPairSkewSet:
      s.pairSkewIs(static_cast<unsigned char>(a.y % 6), static_cast<signed char>(a.z % 256 - 128));
      break;
    default:
      s.pairSkewDel(static_cast<unsigned char>(a.y % 6));
      break;
    }
  }

  // The chip goes with its whole subtree and comes back under its name with the same cores, each
  // new and with its values at their defaults.
  void chipReadd(Tree& t, const Action& a) {
    Ptr<Phy88E1680ChipConfig> old = t.chip(a.x);
    if (!old) {
      return;
    }
    std::vector<std::string> cores;
    for (auto it = old->coreConfigIter(); it; ++it) {
      cores.push_back(it->name().str());
    }
    const unsigned char chipId = old->chipId();
    t.chips->chipConfigDel(old->name());
    Ptr<Phy88E1680ChipConfig> made = t.chips->chipConfigIs(old->name(), chipId);
    for (const std::string& core : cores) {
      made->coreConfigIs(Nax::Name(core));
    }
  }

  // A port leaves the cores that name it before its directory: a reference to a port that no
  // directory holds gets no identifier on a new connection, and keeps its core's flush suspended
  // for good (a limitation the README names).
  static void portDel(Tree& t, const Action& a) {
    Ptr<Phy88E1680PortConfig> port = t.port(a.x);
    if (!port) {
      return;
    }
    for (auto chip = t.chips->chipConfigIter(); chip; ++chip) {
      for (auto core = chip->coreConfigIter(); core; ++core) {
        if (core->phyConfig(port->portId()).get() == port.get()) {
          core->phyConfigDel(port->portId());
        }
      }
    }
    t.ports->phyConfigDel(port->name());
  }

  // A member of the status directory leaves the cores that name it first, as a port does.
  static void dirStatusDel(Tree& t, const Action& a) {
    if (Ptr<Phy88E1680PortStatus> s = t.dirStatus(a.x)) {
      statusUnreferenced(t, *s);
      t.statusDir->phyStatusDel(s->name());
    }
  }
  // The member goes and comes back under its name with the same arguments, new and with its values
  // at their defaults.
  static void dirStatusReadd(Tree& t, const Action& a) {
    if (Ptr<Phy88E1680PortStatus> old = t.dirStatus(a.x)) {
      statusUnreferenced(t, *old);
      t.statusDir->phyStatusDel(old->name());
      t.statusDir->phyStatusIs(old->name(), old->ethIntfStatus(), old->portId());
    }
  }
  static void statusUnreferenced(Tree& t, const Phy88E1680PortStatus& s) {
    for (auto chip = t.chips->chipConfigIter(); chip; ++chip) {
      for (auto core = chip->coreConfigIter(); core; ++core) {
        if (core->phyStatus(s.portId()).get() == &s) {
          core->phyStatusDel(s.portId());
        }
      }
    }
  }

  void coreRef(Tree& t, const Action& a) {
    Ptr<Phy88E1680CoreConfig> c = t.core(a.x, a.y);
    if (!c) {
      return;
    }
    const PhyAlaskaTypes::PortId port(static_cast<std::uint8_t>(a.z % 4));
    switch (a.v % 4) {
    case 0:
      if (Ptr<Phy88E1680PortConfig> p = t.port(a.z)) {
        c->phyConfigIs(p);
      }
      break;
    case 1:
      c->phyConfigDel(port);
      break;
    case 2:
      c->phyStatusIs(t.status(a.z));
      break;
    default:
      c->phyStatusDel(port);
      break;
    }
  }

  void reactorAdd(Tree& t, const Action& a) {
    switch (a.x % 4) {
    case 0:
      reactors_.push_back(reactorOn(t.chips));
      break;
    case 1:
      if (Ptr<Phy88E1680ChipConfig> c = t.chip(a.y)) {
        reactors_.push_back(reactorOn(c));
      }
      break;
    case 2:
      if (Ptr<Phy88E1680CoreConfig> c = t.core(a.y, a.z)) {
        reactors_.push_back(reactorOn(c));
      }
      break;
    default:
      reactors_.push_back(reactorOn(t.status(a.y)));
      break;
    }
  }

  // ---- the roots that a connection mounts: one row each ----

  struct Root {
    const char* name;
    void (*mount)(World&);
    void (*compare)(std::ostream&, const Tree& a, const Tree& b);
  };
  static std::span<const Root> roots() {
    static const Root rows[] = {
        {"chip directory", [](World& w) { w.mount(w.a_.chips, w.b_.chips); },
         [](std::ostream& os, const Tree& a, const Tree& b) {
           chipsCompare(os, *a.chips, *b.chips);
         }},
        {"port-configuration directory", [](World& w) { w.mount(w.a_.ports, w.b_.ports); },
         [](std::ostream& os, const Tree& a, const Tree& b) {
           portsCompare(os, *a.ports, *b.ports);
         }},
        {"port-status directory", [](World& w) { w.mount(w.a_.statusDir, w.b_.statusDir); },
         [](std::ostream& os, const Tree& a, const Tree& b) {
           statusDirCompare(os, *a.statusDir, *b.statusDir);
         }},
        // Port statuses of no directory, each on its own adapter.
        {"port statuses",
         [](World& w) {
           for (unsigned i = 0; i < statusCount; ++i) {
             w.mount(w.a_.statuses[i], w.b_.statuses[i]);
           }
         },
         [](std::ostream& os, const Tree& a, const Tree& b) {
           for (unsigned i = 0; i < statusCount; ++i) {
             statusCompare(os, "statuses/" + a.statuses[i]->name().str(), *a.statuses[i],
                           *b.statuses[i]);
           }
         }},
    };
    return rows;
  }

  // ---- the comparison, through the public accessors ----

  void compare(Verdict& verdict) {
    std::ostringstream os;
    for (const Root& root : roots()) {
      root.compare(os, a_, b_);
    }
    for (auto s = a_.statusDir->phyStatusIter(); s; ++s) {
      ++coverage().statusDirMembersCompared;
    }
    if (!os.str().empty()) {
      verdict.fault("the trees differ:\n" + os.str());
    }
  }

  template <class It> static std::set<std::string> namesOf(It it) {
    std::set<std::string> names;
    for (; it; ++it) {
      names.insert(it->name().str());
    }
    return names;
  }
  static void differing(std::ostream& os, const std::string& where,
                        const std::vector<std::string>& attrs) {
    for (const std::string& attr : attrs) {
      os << "  " << where << "." << attr << "\n";
    }
  }
  static void setsDiffer(std::ostream& os, const std::string& where, const std::set<std::string>& a,
                         const std::set<std::string>& b) {
    if (a != b) {
      os << "  " << where << ": A holds {";
      for (const std::string& s : a) {
        os << " " << s;
      }
      os << " }, B holds {";
      for (const std::string& s : b) {
        os << " " << s;
      }
      os << " }\n";
    }
  }

  // The members of one collection: their names, then each member both sides hold, by `same`.
  template <class It, class Find, class Same>
  static void membersCompare(std::ostream& os, const std::string& where, It a, It b, Find find,
                             Same same) {
    setsDiffer(os, where, namesOf(a), namesOf(b));
    for (; a; ++a) {
      if (const auto copy = find(a->name())) {
        same(where + "/" + a->name().str(), *a, *copy);
      }
    }
  }

  static void chipsCompare(std::ostream& os, Phy88E1680ChipConfigDir& a,
                           Phy88E1680ChipConfigDir& b) {
    membersCompare(
        os, "chips", a.chipConfigIter(), b.chipConfigIter(),
        [&](const Nax::Name& n) { return b.chipConfig(n); },
        [&](const std::string& where, Phy88E1680ChipConfig& chip, Phy88E1680ChipConfig& copy) {
          if (copy.chipId() != chip.chipId()) {
            os << "  " << where << ".chipId\n";
          }
          differing(os, where, attrsDiffering<Phy88E1680ChipConfig>(chip, copy, chipRows));
          membersCompare(
              os, where, chip.coreConfigIter(), copy.coreConfigIter(),
              [&](const Nax::Name& n) { return copy.coreConfig(n); },
              [&](const std::string& at, const Phy88E1680CoreConfig& core,
                  const Phy88E1680CoreConfig& c) { coreCompare(os, at, core, c); });
        });
  }

  static std::set<std::string> accessesOf(const Phy88E1680CoreConfig& core) {
    std::set<std::string> out;
    for (auto d = core.yoliDescIter(); d; ++d) {
      std::ostringstream os;
      os << d->yoliDesc()->name().str() << " " << d->yoliDesc()->kembAccelId() << "/"
         << d->yoliDesc()->busId() << "/" << d->yoliDesc()->portAddr();
      out.insert(os.str());
    }
    return out;
  }
  // A referencing collection's members as "port: name of the entity".
  template <class It> static std::set<std::string> referencesOf(It it) {
    std::set<std::string> out;
    for (; it; ++it) {
      out.insert(std::to_string(it->element()->portId().value()) + ": " +
                 it->element()->name().str());
    }
    return out;
  }

  static void coreCompare(std::ostream& os, const std::string& where, const Phy88E1680CoreConfig& a,
                          const Phy88E1680CoreConfig& b) {
    differing(os, where, attrsDiffering<Phy88E1680CoreConfig>(a, b, coreRows));
    setsDiffer(os, where + " MDIO accesses", accessesOf(a), accessesOf(b));
    setsDiffer(os, where + " port configurations", referencesOf(a.phyConfigIter()),
               referencesOf(b.phyConfigIter()));
    setsDiffer(os, where + " port statuses", referencesOf(a.phyStatusIter()),
               referencesOf(b.phyStatusIter()));
  }

  static void portsCompare(std::ostream& os, Phy88E1680PortConfigDir& a,
                           Phy88E1680PortConfigDir& b) {
    membersCompare(
        os, "ports", a.phyConfigIter(), b.phyConfigIter(),
        [&](const Nax::Name& n) { return b.phyConfig(n); },
        [&](const std::string& where, const Phy88E1680PortConfig& port,
            const Phy88E1680PortConfig& copy) {
          if (copy.portId() != port.portId() || copy.api() != port.api() ||
              copy.minBlobVersion() != port.minBlobVersion()) {
            os << "  " << where << " constructor arguments\n";
          }
          differing(os, where, attrsDiffering<Phy88E1680PortConfig>(port, copy, portRows));
        });
  }

  static std::map<int, int> skewsOf(const Phy88E1680PortStatus& s) {
    std::map<int, int> out;
    for (auto it = s.pairSkewIter(); it; ++it) {
      out[it->key()] = it->value();
    }
    return out;
  }

  static void statusCompare(std::ostream& os, const std::string& where,
                            const Phy88E1680PortStatus& a, const Phy88E1680PortStatus& b) {
    differing(os, where, attrsDiffering<Phy88E1680PortStatus>(a, b, statusRows));
    if (skewsOf(a) != skewsOf(b)) {
      os << "  " << where << ".pairSkew\n";
    }
  }

  static void statusDirCompare(std::ostream& os, Phy88E1680PortStatusDir& a,
                               Phy88E1680PortStatusDir& b) {
    membersCompare(
        os, "statusDir", a.phyStatusIter(), b.phyStatusIter(),
        [&](const Nax::Name& n) { return b.phyStatus(n); },
        [&](const std::string& where, const Phy88E1680PortStatus& status,
            const Phy88E1680PortStatus& copy) {
          // The interfaces are the same known entities on both sides.
          if (copy.portId() != status.portId() ||
              copy.ethIntfStatus().get() != status.ethIntfStatus().get()) {
            os << "  " << where << " constructor arguments\n";
          }
          statusCompare(os, where, status, copy);
        });
  }

  KnownEntities known_;
  Tree a_;
  Tree b_;
  Link link_;
  std::vector<HeldReactor> reactors_;
  std::vector<std::pair<Ptr<Nax::Entity>, Side>> missing_;
  std::set<std::string> round_[2];
  std::string lastRefusal_;
  std::uint32_t nextKnownId_ = 0x101;
  bool remounting_ = true;
  // Whether a change was made on B since this connection was made.
  bool peerChanged_ = false;
};

} // namespace Convergence
