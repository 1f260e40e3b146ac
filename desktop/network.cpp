// Network reachability from the machine's interfaces and routes; see network.h.
#include "desktop/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <sstream>

#include "platform/files.h"

namespace eng::desktop {

namespace {

// reachable() trusts its last answer for less than this long, measured on the steady clock.
constexpr auto kAskEvery = std::chrono::seconds(1);
constexpr unsigned long kRouteUp = 0x1;  // RTF_UP

// Holds for a zero of any width, such as "00000000" or "00". An empty string is refused, so it
// cannot pass for a zero address.
bool AllZeros(const std::string& hex) {
  return !hex.empty() && hex.find_first_not_of('0') == std::string::npos;
}

// Reads hexadecimal flags and tests the lowest bit: "0003" is up, "0002" is not. std::stoul throws
// on text that is no number or is too large, and such a route counts as down.
bool Flagged(const std::string& hex) {
  try {
    return (std::stoul(hex, nullptr, 16) & kRouteUp) != 0;
  } catch (...) {
    return false;
  }
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ..., a header line first.
bool DefaultRoute4(const std::string& table, const std::set<std::string>& up) {
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refs, use, metric, mask;
    // The mask is the eighth field, so a row that ends earlier cannot be judged and is passed
    // over.
    if (!(f >> iface >> dest >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
    // A default route has both destination and mask zero. The mask is needed because a narrower
    // route can also start at address zero.
    if (AllZeros(dest) && AllZeros(mask) && Flagged(flags) && up.count(iface)) return true;
  }
  return false;
}

// dest prefix src prefix next-hop metric refs use flags iface, no header.
bool DefaultRoute6(const std::string& table, const std::set<std::string>& up) {
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string dest, plen, src, slen, hop, metric, refs, use, flags, iface;
    // The interface comes last here, so all ten fields must be read before the row can be judged.
    if (!(f >> dest >> plen >> src >> slen >> hop >> metric >> refs >> use >> flags >> iface)) continue;
    if (AllZeros(dest) && AllZeros(plen) && Flagged(flags) && up.count(iface)) return true;
  }
  return false;
}

}  // namespace

// getifaddrs gives an entry per address, so an interface with several appears several times; the
// set folds them into one name. A failed call gives the empty set, which Probe() takes as
// unreachable.
std::set<std::string> DesktopNetwork::AddressedInterfaces() {
  std::set<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // ifa_addr can be null for an interface without an address, so it is tested before the family
    // is read from it.
    if (!i->ifa_addr || !i->ifa_name || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const int fam = i->ifa_addr->sa_family;
    if (fam == AF_INET || fam == AF_INET6) out.insert(i->ifa_name);
  }
  freeifaddrs(list);
  return out;
}

bool DesktopNetwork::HasDefaultRoute(const std::string& ipv4_table, const std::string& ipv6_table,
                                     const std::set<std::string>& interfaces) {
  return DefaultRoute4(ipv4_table, interfaces) || DefaultRoute6(ipv6_table, interfaces);
}

bool DesktopNetwork::Probe() {
  const std::set<std::string> up = AddressedInterfaces();
  if (up.empty()) return false;
  std::string v4, v6;
  const bool has4 = !!read_file("/proc/net/route", limits::kSystem, v4),
             has6 = !!read_file("/proc/net/ipv6_route", limits::kSystem, v6);
  // One readable table is enough to go on to the route test below.
  if (!has4 && !has6) return true;  // no routing table to read here: an addressed interface will do
  return HasDefaultRoute(v4, v6, up);
}

bool DesktopNetwork::reachable() const {
  const auto now = std::chrono::steady_clock::now();
  // asked_ forces the first probe whatever the clock says. After a probe at 10.0 s, a call at 10.4
  // s gets the stored answer and one at 11.0 s probes again.
  if (!asked_ || now - asked_at_ >= kAskEvery) {
    up_ = Probe();
    asked_ = true;
    asked_at_ = now;
  }
  return up_;
}

}  // namespace eng::desktop
