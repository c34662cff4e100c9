// Whether the firewall lets network discovery through: nftables' ruleset
// (`nft -j list ruleset`) is read and the inbound datagrams of a search are
// followed through the chains they meet. Linux has no network profiles:
// the current one counts as the untrusted networks' (4), so the rules
// decide. Only read: no rule is ever changed. iptables-legacy rules are
// not seen.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace probe {

enum class FirewallAnswer { kAllowed, kBlocked, kUnreadable };

// The inbound datagrams a search lives on. None of them belongs to a
// connection the firewall knows: an answer to a broadcast or multicast
// request comes from an address the request did not go to, so it is "new".
enum class DiscoveryDatagram {
  kWsdProbePort,  // to UDP 3702 (a device's Hello, a probe from a peer)
  kWsdAnswer,     // a ProbeMatch: from UDP 3702 to the searcher's ephemeral port
  kSnmpAnswer,    // an SNMP broadcast answer: from UDP 161 to an ephemeral port
};

// Whether the datagram (UDP, connection state "new", from a host of the
// network) reaches an accept in every prerouting-, ingress- and input-hook
// base chain (inet, ip, ip6, netdev) before a drop or reject whose
// conditions all hold for it, or runs off the chain's end with an
// accepting policy. Understood: ports (an ephemeral port is any of
// 32768-60999), named and anonymous sets, ranges, the layer-4 protocol,
// connection state, verdict maps (anonymous and named), and source
// addresses (a rule for some sources holds for a datagram from them: an
// accept for a subnet lets that subnet's devices through, a drop for one
// leaves the others). A rule with another condition decides nothing.
// Jumps and gotos are followed 16 deep.
FirewallAnswer EvaluateNftDatagram(const std::string& json, DiscoveryDatagram datagram, std::string* why);
// The WS-Discovery search: its probe port and its answers both pass.
FirewallAnswer EvaluateNftRuleset(const std::string& json, std::string* why);

// Runs `nft` (the path given, else the first of /usr/sbin, /sbin,
// /usr/bin, /bin) with an argument vector and waits 5 s at most. No
// program or an empty ruleset: TRUE. A ruleset that cannot be read
// (refused, too slow, over 16 MiB, not JSON): FALSE.
BOOL IsNetworkDiscoveryAllowed(const std::string& nftProgram = {});

}  // namespace probe
