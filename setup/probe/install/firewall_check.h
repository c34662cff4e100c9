// Whether the firewall lets network discovery through: nftables' ruleset
// (`nft -j list ruleset`) is read and inbound WS-Discovery (UDP 3702) is
// followed through the input-hook chains. Linux has no network profiles:
// the current one counts as the untrusted networks' (4), so the rules
// decide. Only read: no rule is ever changed. iptables-legacy rules are
// not seen.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace probe {

enum class FirewallAnswer { kAllowed, kBlocked, kUnreadable };

// A new inbound UDP datagram to port 3702 reaches an accept in every
// input-hook base chain (inet, ip, ip6) before a drop or reject whose
// conditions all hold for it (ports, named and anonymous sets, ranges,
// the layer-4 protocol, connection state "new"), or runs off the chain's
// end with an accepting policy. A rule with a condition not understood
// decides nothing. Jumps and gotos are followed 16 deep.
FirewallAnswer EvaluateNftRuleset(const std::string& json, std::string* why);

// Runs `nft` (the path given, else the first of /usr/sbin, /sbin,
// /usr/bin, /bin) with an argument vector and waits 5 s at most. No
// program or an empty ruleset: TRUE. A ruleset that cannot be read
// (refused, too slow, over 16 MiB, not JSON): FALSE.
BOOL IsNetworkDiscoveryAllowed(const std::string& nftProgram = {});

}  // namespace probe
