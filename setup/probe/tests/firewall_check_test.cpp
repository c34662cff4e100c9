// The firewall check: rulesets made by nft in a network namespace of the
// test's own and read back as nft prints them, recorded rulesets and
// stand-in programs through the program seam, and one read of the host's
// ruleset that must leave it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "install/firewall_check.h"
#include "firewall_rows.h"
#include "install/json_value.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// Lets the checks compare words, so a failure prints "blocked" and not the enum's number. Anything
// that is neither allowed nor blocked reads as unreadable.
const char* answerName(FirewallAnswer a) {
  return a == FirewallAnswer::kAllowed ? "allowed" : a == FirewallAnswer::kBlocked ? "blocked" : "unreadable";
}

// Each row is loaded by the real nft and judged from the JSON that nft prints for it, so the
// evaluator meets nft's own way of writing sets, ranges and maps.
TEST(FirewallCheck, RulesetsMadeByNftInANamespaceOfItsOwn) {
  if (access("/usr/sbin/nft", X_OK) != 0) GTEST_SKIP() << "no nft";
  bool ok = false;
  // Making a network namespace takes rights the test may not have; a trial run tells this apart
  // from a ruleset that nft refuses.
  run("unshare -n true 2>/dev/null", &ok);
  if (!ok) GTEST_SKIP() << "no network namespace can be made";
  const std::vector<FirewallRow> rows = FirewallRows();
  TempDir dir;
  for (const FirewallRow& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string file = dir / "rules.nft";
    writeFile(file, FirewallRuleset(r, ""));
    // Loading and listing share one shell and so one namespace. The namespace ends with that
    // shell, so a second unshare would list an empty ruleset, and the host's own rules are never
    // changed.
    const std::string json = run("unshare -n sh -c \"nft -f '" + file + "' && nft -j list ruleset\"", &ok);
    ASSERT_TRUE(ok) << "nft refused the rules";
    std::string why;
    // The same JSON answers two questions. With only UDP 3702 accepted as destination and source
    // under a drop policy, the WS-Discovery search is allowed, while an SNMP answer from port 161
    // still meets the policy.
    EXPECT_STREQ(answerName(EvaluateNftRuleset(json, &why)), answerName(r.want)) << why << "\n" << json;
    EXPECT_STREQ(answerName(EvaluateNftDatagram(json, DiscoveryDatagram::kSnmpAnswer, &why)), answerName(r.wantSnmp))
        << why;
  }
  // An empty ruleset is no firewall.
  const std::string empty = run("unshare -n nft -j list ruleset", &ok);
  ASSERT_TRUE(ok);
  std::string why;
  EXPECT_EQ(EvaluateNftRuleset(empty, &why), FirewallAnswer::kAllowed);
}

TEST(FirewallCheck, RecordedRulesetsAndUnreadableOnes) {
  // As nft 1.0.6 prints them.
  const std::string ipOnly =
      R"({"nftables": [{"metainfo": {"version": "1.0.6", "json_schema_version": 1}},)"
      R"({"table": {"family": "ip", "name": "f", "handle": 1}},)"
      R"({"chain": {"family": "ip", "table": "f", "name": "in", "handle": 1, "type": "filter", "hook": "input", "prio": 0, "policy": "drop"}},)"
      R"({"rule": {"family": "ip", "table": "f", "chain": "in", "handle": 2, "expr": [{"match": {"op": "==", "left": {"payload": {"protocol": "udp", "field": "dport"}}, "right": {"set": [{"range": [3700, 3800]}, 161]}}}, {"accept": null}]}}]})";
  // A drop policy on outgoing traffic says nothing about what may come in, so it must not count as
  // blocking.
  const std::string output =
      R"({"nftables": [{"chain": {"family": "inet", "table": "f", "name": "out", "handle": 1, "type": "filter", "hook": "output", "prio": 0, "policy": "drop"}}]})";
  struct Row {
    const char* what;
    std::string json;
    FirewallAnswer want;
  };
  // Text that cannot be read in full is unreadable and never taken for an empty ruleset, which
  // would be allowed. The 200 nested arrays are balanced, so only their depth can be the reason
  // they are refused.
  const Row rows[] = {
      // The port is open; the answers from 3702 and 161 meet the policy.
      {"a range inside a set", ipOnly, FirewallAnswer::kBlocked},
      {"an output chain only", output, FirewallAnswer::kAllowed},
      {"not JSON", "table inet filter {", FirewallAnswer::kUnreadable},
      {"no nftables list", R"({"tables": []})", FirewallAnswer::kUnreadable},
      {"text after the value", R"({"nftables": []} x)", FirewallAnswer::kUnreadable},
      {"nested past the cap", std::string(200, '[') + std::string(200, ']'), FirewallAnswer::kUnreadable},
      {"a string without its end", R"({"nftables": [{"chain": {"name": "in)", FirewallAnswer::kUnreadable},
  };
  for (const Row& r : rows) {
    std::string why;
    EXPECT_STREQ(answerName(EvaluateNftRuleset(r.json, &why)), answerName(r.want)) << r.what << ": " << why;
  }
  std::string why;
  // The rule accepts destination ports 3700 to 3800, and 3702 lies within them. An answer has 3702
  // as its source and goes to some other port, so no rule matches it and the drop policy decides.
  EXPECT_EQ(EvaluateNftDatagram(ipOnly, DiscoveryDatagram::kWsdProbePort, &why), FirewallAnswer::kAllowed) << why;
  EXPECT_EQ(EvaluateNftDatagram(ipOnly, DiscoveryDatagram::kWsdAnswer, &why), FirewallAnswer::kBlocked);
  // The reason names the chain and the datagram, so the text is fixed word for word.
  EXPECT_EQ(why, "chain in drops a WS-Discovery answer from UDP 3702");
}

TEST(FirewallCheck, TheProgramAndItsAnswers) {
  TempDir dir;
  // Writes a shell script that stands in for nft and returns its path. The mode has to be set
  // after writing, as the check runs the file as a program.
  auto program = [&](const std::string& name, const std::string& body) {
    const std::string path = dir / name;
    writeFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  };
  const std::string blocking =
      R"({"nftables": [{"chain": {"family": "inet", "table": "f", "name": "in", "hook": "input", "policy": "drop"}}]})";
  struct Row {
    const char* what;
    std::string path;
    BOOL want;
  };
  // A missing program means no firewall and gives TRUE, but a program that fails or prints
  // something unreadable gives FALSE: the BOOL has no third value, so doubt counts as blocked. In
  // the last row a wrong argument list makes the test in brackets fail, and the script then prints
  // nothing and exits with an error.
  const Row rows[] = {
      {"no nft program", dir / "none", TRUE},
      {"an empty ruleset", program("empty", "echo '{\"nftables\": []}'\n"), TRUE},
      {"a dropping policy", program("drop", "echo '" + blocking + "'\n"), FALSE},
      {"refused (no rights)", program("refused", "echo 'Operation not permitted' >&2; exit 1\n"), FALSE},
      {"not JSON", program("garbage", "echo 'table inet filter'\n"), FALSE},
      // Its own arguments, exactly: a shell would not be needed to pass them.
      {"arguments as a vector", program("args", "[ \"$*\" = '-j list ruleset' ] && echo '{\"nftables\": []}'\n"),
       TRUE},
  };
  for (const Row& r : rows) EXPECT_EQ(IsNetworkDiscoveryAllowed(r.path), r.want) << r.what;
}

// Uses the default program path, so the host's real ruleset is read.
TEST(FirewallCheck, TheHostsRulesetIsOnlyRead) {
  if (access("/usr/sbin/nft", X_OK) != 0) GTEST_SKIP() << "no nft";
  bool ok = false;
  // Error output is included, so a run without rights compares the same refusal text before and
  // after.
  const std::string before = run("/usr/sbin/nft list ruleset 2>&1", &ok);
  const BOOL answer = IsNetworkDiscoveryAllowed();
  // The answer depends on the host, so no particular one can be expected.
  EXPECT_TRUE(answer == TRUE || answer == FALSE);
  EXPECT_EQ(run("/usr/sbin/nft list ruleset 2>&1", &ok), before);
}

}  // namespace
