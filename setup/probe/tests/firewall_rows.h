// Rulesets as common firewall front-ends write them, with what the firewall
// check must answer for each: shared by the check's test and the lab test
// that sends the datagrams through them.
#pragma once
#include <string>
#include <vector>

#include "install/firewall_check.h"

struct FirewallRow {
  const char* what;
  std::string rules;  // the input chain's rules
  const char* policy;
  probe::FirewallAnswer want;      // the WS-Discovery search: UDP 3702 and its answers
  probe::FirewallAnswer wantSnmp;  // the SNMP broadcast search's answers
  std::string prerouting = "";
};

// The answers of a search come from UDP 3702 (161) to an ephemeral port
// and belong to no known connection.
inline std::vector<FirewallRow> FirewallRows() {
  const probe::FirewallAnswer open = probe::FirewallAnswer::kAllowed, shut = probe::FirewallAnswer::kBlocked;
  return {
      {"policy drop, accept for udp 3702 only: its answers are dropped", "udp dport 3702 accept", "drop", shut, shut},
      {"policy drop, the port and its answers", "udp dport 3702 accept\nudp sport 3702 accept", "drop", open, shut},
      {"policy drop without it", "tcp dport 22 accept", "drop", shut, shut},
      {"a reject before the accept", "udp dport 3000-4000 reject\nudp dport 3702 accept\nudp sport 3702 accept",
       "drop", shut, shut},
      {"a set, answers not", "udp dport { 3702, 5357 } accept", "drop", shut, shut},
      {"a set for both", "udp dport { 3702, 5357 } accept\nudp sport { 3702, 161 } accept", "drop", open, open},
      {"a range", "udp dport 3700-3710 accept\nudp sport 3700-3710 accept", "drop", open, shut},
      {"after established, a named set", "ct state established,related accept\nudp dport @disc accept", "drop",
       shut, shut},
      {"after established, a named set both ways",
       "ct state established,related accept\nudp dport @disc accept\nudp sport @disc accept", "drop", open, shut},
      {"the layer-4 protocol and port", "meta l4proto udp th dport 3702 counter accept", "drop", shut, shut},
      {"the layer-4 protocol both ways",
       "meta l4proto udp th dport 3702 counter accept\nmeta l4proto 17 th sport { 3702, 161 } accept", "drop", open,
       open},
      {"replies only", "ct state established,related accept\niifname \"lo\" accept", "drop", shut, shut},
      {"new connections", "ct state new udp dport 3702 accept", "drop", shut, shut},
      {"the ephemeral ports opened", "udp dport 3702 accept\nudp dport 32768-60999 accept", "drop", open, open},
      {"part of the ephemeral ports", "udp dport 3702 accept\nudp dport 50000-60999 accept", "drop", shut, shut},
      {"a jump to a dropping chain", "jump other\nudp dport 3702 accept", "accept", shut, open},
      {"a goto to a chain that drops nothing", "goto other\nudp sport 161 accept", "drop", shut, shut},
      {"a drop for TCP only", "tcp dport 3702 drop", "accept", open, open},
      {"a drop of some sources only", "ip saddr 10.0.0.0/8 udp dport 3702 drop", "accept", open, open},
      {"an accept for a subnet",
       "ip saddr 192.0.2.0/24 udp dport 3702 accept\nip saddr 192.0.2.0/24 udp sport 3702 accept", "drop", open,
       shut},
      {"other ports dropped: the answers' too", "udp dport != 3702 drop", "accept", shut, shut},
      {"everything else dropped", "udp dport != 5353 drop", "accept", shut, shut},
      {"a verdict map", "udp dport vmap { 3702 : accept, 22 : drop }\nudp sport vmap { 3702 : accept, 161 : accept }",
       "drop", open, open},
      {"a verdict map that drops the answers", "udp sport vmap { 3702 : drop, 53 : accept }", "accept", shut, open},
      {"a verdict map of other ports", "udp dport vmap { 22 : accept, 80 : drop }", "accept", open, open},
      {"a named verdict map", "udp dport vmap @verdicts\nudp sport vmap @verdicts", "drop", open, shut},
      {"a verdict map on the state", "ct state vmap { established : accept, new : jump other }\nudp sport 3702 accept",
       "drop", shut, shut},
      {"a drop in prerouting", "udp dport 3702 accept\nudp sport 3702 accept", "drop", shut, shut,
       "udp dport 3702 drop"},
      {"a prerouting drop of others", "udp dport 3702 accept\nudp sport 3702 accept", "drop", open, shut,
       "tcp dport 23 drop"},
  };
}

// The row's table; `always` is put first in each of its base chains (the
// lab test's marker port, which no row decides about).
inline std::string FirewallRuleset(const FirewallRow& r, const std::string& always) {
  return "table inet filter {\n  set disc { type inet_service; elements = { 3702, 5357 } }\n"
         "  map verdicts { type inet_service : verdict; elements = { 3702 : accept, 22 : drop } }\n"
         "  chain input {\n    type filter hook input priority 0; policy " +
         std::string(r.policy) + ";\n" + always + "\n" + r.rules +
         "\n  }\n  chain pre {\n    type filter hook prerouting priority -150; policy accept;\n" + always + "\n" +
         r.prerouting + "\n  }\n  chain other {\n    udp dport 3702 drop\n  }\n}\n";
}
