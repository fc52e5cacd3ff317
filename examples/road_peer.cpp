// A stretch of the road: two sides joined by one connection, each with its own tree. A change of
// a port configuration on one side is written by its stream adapter as a record, travels as bytes,
// is read on the other side and applied to the copy there without being written back.
#include "road.h"

#include <Phy88E1680.h>

#include <iostream>
#include <string>

using namespace Hardware::Alaska;

namespace {

struct Side {
  explicit Side(const Nax::Ptr<Nax::NboAttrLog::ConnectionSide>& connection)
      : connection(connection) {}

  Nax::Ptr<Nax::NboAttrLog::ConnectionSide> connection;
  Nax::Ptr<Phy88E1680PortConfigDir> configs{new Phy88E1680PortConfigDir("portConfigs")};
  Nax::Ptr<Phy88E1680PortConfig> port;
  Nax::Ptr<Nax::Entity::NaxNboAttrLogSa> adapter;
};

void print(const char* title, const Side& side) {
  const auto& out = side.connection->out();
  std::cout << "     " << title << " (" << out->name() << "): " << side.port->fullName()
            << " model \"" << side.port->model() << "\" loopback " << side.port->loopback()
            << " configReady " << std::boolalpha << side.port->configReady() << ", version "
            << side.port->version() << ", records written " << out->recordsWritten() << "\n";
}

} // namespace

void showPeer() {
  auto [a, b] = Nax::NboAttrLog::ConnectionSide::pairNew("left", "right");
  Side left(a);
  Side right(b);
  Nax::Ptr<MdioYoli::YoliDesc> access(new MdioYoli::YoliDesc("access0"));
  for (Side* side : {&left, &right}) {
    side->port = side->configs->phyConfigIs("et1", access, "mdio", "1.0", 0);
    side->adapter = side->port->naxNboAttrLogSaIs(0, 1, side->connection->out(), nullptr);
  }
  // The peer knows the left port's adapter by its identifier: its copy's adapter takes the same.
  right.adapter->doEntityIdIs(left.adapter->entityId(),
                              Nax::Ptr<Nax::NboAttrLog::Demuxer>(right.connection->demuxer()),
                              true);
  std::cout << "   before:\n";
  print("left ", left);
  print("right", right);

  std::cout << "   the left side sets its port's model, loopback and configReady:\n";
  left.port->modelIs("88E1680");
  left.port->loopbackIs(Hardware::Phy::Loopback::loopbackLine);
  left.port->configReadyIs(true);
  print("left ", left);

  const std::uint32_t handled = right.connection->demuxer()->recordsHandle();
  std::cout << "   after the right side reads " << handled << " records and applies them:\n";
  print("left ", left);
  print("right", right);
  std::cout << "   nothing came back: the left side has "
            << left.connection->demuxer()->recordsHandle() << " records to read\n";
}
