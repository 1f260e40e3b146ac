// The desktop's network reachability: the machine reaches a network when an
// interface other than the loopback is up with an address and a default
// route leaves through one such interface (Linux: /proc/net/route and
// /proc/net/ipv6_route; where the tables cannot be read, an interface with
// an address is enough). The system is asked once a second at most; the
// answers in between are the last one's.
#pragma once
#include <chrono>
#include <set>
#include <string>

#include "platform/services.h"

namespace eng::desktop {

class DesktopNetwork : public Network {
 public:
  bool reachable() const override;

  // The interfaces (by name) that are up, not the loopback, with an address.
  static std::set<std::string> AddressedInterfaces();
  // A default route of an IPv4 table (/proc/net/route) or an IPv6 table
  // (/proc/net/ipv6_route) that is up and leaves through one of interfaces.
  static bool HasDefaultRoute(const std::string& ipv4_table, const std::string& ipv6_table,
                              const std::set<std::string>& interfaces);

 private:
  static bool Probe();
  mutable bool asked_ = false;
  mutable bool up_ = false;
  mutable std::chrono::steady_clock::time_point asked_at_{};
};

}  // namespace eng::desktop
