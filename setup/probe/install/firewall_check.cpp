#include "install/firewall_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <optional>

#include "install/json_value.h"

extern char** environ;

namespace probe {

namespace {

constexpr int kPort = 3702;
constexpr int kWaitMs = 5000;
constexpr size_t kMaxJumps = 16;

// How one condition stands for the discovery datagram.
enum class Holds { kYes, kNo, kUnknown };
enum class Verdict { kAccept, kDrop, kContinue };

struct Ruleset {
  std::vector<const JsonValue*> chains, rules, sets;
};

bool inRange(double v, const JsonValue& range) {
  return range.kind == JsonValue::Kind::kArray && range.items.size() == 2 &&
         range.items[0].kind == JsonValue::Kind::kNumber && range.items[1].kind == JsonValue::Kind::kNumber &&
         range.items[0].number <= v && v <= range.items[1].number;
}

// Whether an element (number, text, range) holds the value; unknown for
// other element forms.
Holds elementHolds(const JsonValue& e, const JsonValue& value) {
  if (e.kind == JsonValue::Kind::kNumber && value.kind == JsonValue::Kind::kNumber)
    return e.number == value.number ? Holds::kYes : Holds::kNo;
  if (e.kind == JsonValue::Kind::kString && value.kind == JsonValue::Kind::kString)
    return e.text == value.text ? Holds::kYes : Holds::kNo;
  if (const JsonValue* r = e.get("range"); r && value.kind == JsonValue::Kind::kNumber)
    return inRange(value.number, *r) ? Holds::kYes : Holds::kNo;
  if (e.kind != value.kind && (e.kind == JsonValue::Kind::kNumber || e.kind == JsonValue::Kind::kString))
    return Holds::kNo;
  return Holds::kUnknown;
}

Holds anyOf(const std::vector<JsonValue>& elements, const JsonValue& value) {
  Holds result = Holds::kNo;
  for (const JsonValue& e : elements) {
    const JsonValue* inner = e.get("elem") ? e.get("elem")->get("val") : nullptr;
    const Holds h = elementHolds(inner ? *inner : e, value);
    if (h == Holds::kYes) return Holds::kYes;
    if (h == Holds::kUnknown) result = Holds::kUnknown;
  }
  return result;
}

// The right side of a match as a test of membership.
Holds contains(const JsonValue& right, const JsonValue& value, const Ruleset& rs, const JsonValue& rule) {
  if (right.kind == JsonValue::Kind::kString && !right.text.empty() && right.text[0] == '@') {
    const std::string name = right.text.substr(1);
    for (const JsonValue* set : rs.sets) {
      const JsonValue* n = set->get("name");
      const JsonValue* t = set->get("table");
      const JsonValue* f = set->get("family");
      if (!n || n->text != name || !t || !rule.get("table") || t->text != rule.get("table")->text || !f ||
          !rule.get("family") || f->text != rule.get("family")->text)
        continue;
      const JsonValue* elem = set->get("elem");
      if (!elem) return Holds::kNo;
      if (elem->kind != JsonValue::Kind::kArray) return elementHolds(*elem, value);
      return anyOf(elem->items, value);
    }
    return Holds::kUnknown;
  }
  if (const JsonValue* set = right.get("set")) {
    if (set->kind == JsonValue::Kind::kArray) return anyOf(set->items, value);
    return elementHolds(*set, value);
  }
  if (right.kind == JsonValue::Kind::kArray) return anyOf(right.items, value);
  return elementHolds(right, value);
}

Holds compare(const std::string& op, const JsonValue& right, const JsonValue& value, const Ruleset& rs,
              const JsonValue& rule) {
  if (op == "==" || op == "in") return contains(right, value, rs, rule);
  if (op == "!=") {
    const Holds h = contains(right, value, rs, rule);
    return h == Holds::kUnknown ? h : h == Holds::kYes ? Holds::kNo : Holds::kYes;
  }
  if (right.kind != JsonValue::Kind::kNumber || value.kind != JsonValue::Kind::kNumber) return Holds::kUnknown;
  if (op == "<") return value.number < right.number ? Holds::kYes : Holds::kNo;
  if (op == ">") return value.number > right.number ? Holds::kYes : Holds::kNo;
  if (op == "<=") return value.number <= right.number ? Holds::kYes : Holds::kNo;
  if (op == ">=") return value.number >= right.number ? Holds::kYes : Holds::kNo;
  return Holds::kUnknown;
}

JsonValue numberValue(double n) {
  JsonValue v;
  v.kind = JsonValue::Kind::kNumber;
  v.number = n;
  return v;
}

JsonValue textValue(const char* s) {
  JsonValue v;
  v.kind = JsonValue::Kind::kString;
  v.text = s;
  return v;
}

// One match expression against a new inbound UDP datagram to 3702.
Holds matchHolds(const JsonValue& match, const Ruleset& rs, const JsonValue& rule) {
  const JsonValue* op = match.get("op");
  const JsonValue* left = match.get("left");
  const JsonValue* right = match.get("right");
  if (!op || op->kind != JsonValue::Kind::kString || !left || !right) return Holds::kUnknown;
  if (const JsonValue* payload = left->get("payload")) {
    const JsonValue* protocol = payload->get("protocol");
    const JsonValue* field = payload->get("field");
    if (!protocol || !field) return Holds::kUnknown;
    const bool udp = protocol->isString("udp") || protocol->isString("th");
    if (!udp) {
      // Another transport's header never matches a UDP datagram.
      for (const char* other : {"tcp", "sctp", "dccp", "udplite", "icmp", "icmpv6"})
        if (protocol->isString(other)) return Holds::kNo;
      return Holds::kUnknown;
    }
    if (!field->isString("dport")) return Holds::kUnknown;
    return compare(op->text, *right, numberValue(kPort), rs, rule);
  }
  if (const JsonValue* meta = left->get("meta")) {
    const JsonValue* key = meta->get("key");
    if (!key) return Holds::kUnknown;
    if (key->isString("l4proto")) {
      const Holds byName = compare(op->text, *right, textValue("udp"), rs, rule);
      return byName == Holds::kYes ? byName : compare(op->text, *right, numberValue(17), rs, rule);
    }
    // A rule for the loopback interface is not about datagrams from the network.
    if ((key->isString("iifname") || key->isString("iif")) && right->isString("lo"))
      return op->text == "!=" ? Holds::kYes : op->text == "==" ? Holds::kNo : Holds::kUnknown;
    return Holds::kUnknown;
  }
  if (const JsonValue* ct = left->get("ct")) {
    const JsonValue* key = ct->get("key");
    if (key && key->isString("state")) return compare(op->text, *right, textValue("new"), rs, rule);
    return Holds::kUnknown;
  }
  return Holds::kUnknown;
}

const JsonValue* findChain(const Ruleset& rs, const JsonValue& rule, const std::string& name) {
  for (const JsonValue* c : rs.chains) {
    const JsonValue* n = c->get("name");
    const JsonValue* t = c->get("table");
    const JsonValue* f = c->get("family");
    if (n && n->text == name && t && rule.get("table") && t->text == rule.get("table")->text && f &&
        rule.get("family") && f->text == rule.get("family")->text)
      return c;
  }
  return nullptr;
}

Verdict runChain(const Ruleset& rs, const JsonValue& chain, size_t depth);

// A rule's verdict for the datagram; kContinue when it does not apply.
Verdict runRule(const Ruleset& rs, const JsonValue& rule, size_t depth) {
  const JsonValue* exprs = rule.get("expr");
  if (!exprs || exprs->kind != JsonValue::Kind::kArray) return Verdict::kContinue;
  bool sure = true;
  for (const JsonValue& e : exprs->items) {
    if (const JsonValue* m = e.get("match")) {
      const Holds h = matchHolds(*m, rs, rule);
      if (h == Holds::kNo) return Verdict::kContinue;
      if (h == Holds::kUnknown) sure = false;
      continue;
    }
    if (e.get("counter") || e.get("log")) continue;
    if (e.get("accept")) return sure ? Verdict::kAccept : Verdict::kContinue;
    if (e.get("drop") || e.get("reject")) return sure ? Verdict::kDrop : Verdict::kContinue;
    const JsonValue* jump = e.get("jump");
    const JsonValue* go = e.get("goto");
    if (jump || go) {
      const JsonValue* target = (jump ? jump : go)->get("target");
      if (!sure || !target || target->kind != JsonValue::Kind::kString || depth >= kMaxJumps) return Verdict::kContinue;
      const JsonValue* chain = findChain(rs, rule, target->text);
      if (!chain) return Verdict::kContinue;
      const Verdict v = runChain(rs, *chain, depth + 1);
      // A goto does not come back: falling off its chain ends at the base policy.
      return v == Verdict::kContinue && go ? Verdict::kContinue : v;
    }
    if (e.get("return")) return Verdict::kContinue;
    // Anything else (limits, quotas, marks) makes the rule conditional.
    sure = false;
  }
  return Verdict::kContinue;
}

Verdict runChain(const Ruleset& rs, const JsonValue& chain, size_t depth) {
  const JsonValue* name = chain.get("name");
  if (!name) return Verdict::kContinue;
  for (const JsonValue* rule : rs.rules) {
    const JsonValue* c = rule->get("chain");
    const JsonValue* t = rule->get("table");
    const JsonValue* f = rule->get("family");
    if (!c || c->text != name->text || !t || !chain.get("table") || t->text != chain.get("table")->text || !f ||
        !chain.get("family") || f->text != chain.get("family")->text)
      continue;
    const Verdict v = runRule(rs, *rule, depth);
    if (v != Verdict::kContinue) return v;
  }
  return Verdict::kContinue;
}

// The program's output, or nothing when it could not be run to its end.
std::optional<std::string> runNft(const std::string& program, int* exitCode) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("nft"), const_cast<char*>("-j"), const_cast<char*>("list"),
                  const_cast<char*>("ruleset"), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  std::string out;
  bool ok = true;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= kWaitMs) {
      ok = false;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kWaitMs - spent)) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    if (out.size() + static_cast<size_t>(n) > kJsonMaxInput) {
      ok = false;
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  if (!ok) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ok) return std::nullopt;
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return out;
}

std::string findNft() {
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string path = std::string(folder) + "nft";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace

FirewallAnswer EvaluateNftRuleset(const std::string& json, std::string* why) {
  JsonValue root;
  if (!ParseJson(json, &root, why)) return FirewallAnswer::kUnreadable;
  const JsonValue* list = root.get("nftables");
  if (!list || list->kind != JsonValue::Kind::kArray) {
    if (why) *why = "no \"nftables\" list";
    return FirewallAnswer::kUnreadable;
  }
  Ruleset rs;
  for (const JsonValue& item : list->items) {
    if (const JsonValue* c = item.get("chain")) rs.chains.push_back(c);
    if (const JsonValue* r = item.get("rule")) rs.rules.push_back(r);
    if (const JsonValue* s = item.get("set")) rs.sets.push_back(s);
  }
  for (const JsonValue* chain : rs.chains) {
    const JsonValue* hook = chain->get("hook");
    const JsonValue* family = chain->get("family");
    if (!hook || !hook->isString("input") || !family ||
        !(family->isString("inet") || family->isString("ip") || family->isString("ip6")))
      continue;
    const Verdict v = runChain(rs, *chain, 0);
    if (v == Verdict::kAccept) continue;
    const JsonValue* policy = chain->get("policy");
    if (v == Verdict::kDrop || (policy && policy->isString("drop"))) {
      if (why) *why = "chain " + (chain->get("name") ? chain->get("name")->text : std::string("?")) + " drops it";
      return FirewallAnswer::kBlocked;
    }
  }
  return FirewallAnswer::kAllowed;
}

BOOL IsNetworkDiscoveryAllowed(const std::string& nftProgram) {
  const std::string program = nftProgram.empty() ? findNft() : nftProgram;
  if (program.empty() || access(program.c_str(), X_OK) != 0) return TRUE;
  int exitCode = 0;
  const std::optional<std::string> out = runNft(program, &exitCode);
  if (!out || exitCode != 0) return FALSE;
  std::string why;
  return EvaluateNftRuleset(*out, &why) == FirewallAnswer::kAllowed ? TRUE : FALSE;
}

}  // namespace probe
