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

constexpr int kWaitMs = 5000;
constexpr size_t kMaxJumps = 16;
// Linux's default range of ephemeral ports (net.ipv4.ip_local_port_range).
constexpr double kEphemeralLow = 32768, kEphemeralHigh = 60999;

// How one condition stands for the datagram. kSome: it holds for datagrams
// from some hosts of the network (a source address condition).
enum class Holds { kYes, kNo, kUnknown, kSome };
// kPolicy: off the end of a chain reached by goto, so the base chain's policy decides.
enum class Verdict { kAccept, kDrop, kContinue, kPolicy };

struct Ruleset {
  std::vector<const JsonValue*> chains, rules, sets;
};

// What is known of a field of the datagram: a text, or a number somewhere
// in [low, high] (one number when they are equal).
struct Value {
  bool isText = false;
  std::string text;
  double low = 0, high = 0;
};

Value number(double n) { return Value{false, {}, n, n}; }
Value between(double low, double high) { return Value{false, {}, low, high}; }
Value text(const char* t) { return Value{true, t, 0, 0}; }

struct Datagram {
  Value sport, dport;
  const char* name;
};

Datagram datagramOf(DiscoveryDatagram d) {
  switch (d) {
    case DiscoveryDatagram::kWsdProbePort:
      return {between(1, 65535), number(3702), "a datagram to UDP 3702"};
    case DiscoveryDatagram::kWsdAnswer:
      return {number(3702), between(kEphemeralLow, kEphemeralHigh), "a WS-Discovery answer from UDP 3702"};
    case DiscoveryDatagram::kSnmpAnswer:
      break;
  }
  return {number(161), between(kEphemeralLow, kEphemeralHigh), "an SNMP answer from UDP 161"};
}

// Whether an element (number, text, range) holds the value; unknown for
// other element forms.
Holds elementHolds(const JsonValue& e, const Value& value) {
  if (e.kind == JsonValue::Kind::kString && value.isText) return e.text == value.text ? Holds::kYes : Holds::kNo;
  if (e.kind == JsonValue::Kind::kNumber && !value.isText) {
    if (e.number < value.low || e.number > value.high) return Holds::kNo;
    return value.low == value.high ? Holds::kYes : Holds::kUnknown;
  }
  if (const JsonValue* r = e.get("range"); r && !value.isText) {
    if (r->kind != JsonValue::Kind::kArray || r->items.size() != 2 || r->items[0].kind != JsonValue::Kind::kNumber ||
        r->items[1].kind != JsonValue::Kind::kNumber)
      return Holds::kUnknown;
    const double a = r->items[0].number, b = r->items[1].number;
    if (a <= value.low && value.high <= b) return Holds::kYes;
    if (b < value.low || a > value.high) return Holds::kNo;
    return Holds::kUnknown;
  }
  if ((e.kind == JsonValue::Kind::kNumber && value.isText) || (e.kind == JsonValue::Kind::kString && !value.isText))
    return Holds::kNo;
  return Holds::kUnknown;
}

Holds anyOf(const std::vector<JsonValue>& elements, const Value& value) {
  Holds result = Holds::kNo;
  for (const JsonValue& e : elements) {
    const JsonValue* inner = e.get("elem") ? e.get("elem")->get("val") : nullptr;
    const Holds h = elementHolds(inner ? *inner : e, value);
    if (h == Holds::kYes) return Holds::kYes;
    if (h == Holds::kUnknown) result = Holds::kUnknown;
  }
  return result;
}

bool sameTable(const JsonValue& a, const JsonValue& b) {
  const JsonValue *ta = a.get("table"), *tb = b.get("table"), *fa = a.get("family"), *fb = b.get("family");
  return ta && tb && fa && fb && ta->text == tb->text && fa->text == fb->text;
}

// The named set or map of the rule's table; null when none.
const JsonValue* namedSet(const Ruleset& rs, const JsonValue& rule, const std::string& name) {
  for (const JsonValue* set : rs.sets) {
    const JsonValue* n = set->get("name");
    if (n && n->text == name && sameTable(*set, rule)) return set;
  }
  return nullptr;
}

// The right side of a match as a test of membership.
Holds contains(const JsonValue& right, const Value& value, const Ruleset& rs, const JsonValue& rule) {
  if (right.kind == JsonValue::Kind::kString && !right.text.empty() && right.text[0] == '@') {
    const JsonValue* set = namedSet(rs, rule, right.text.substr(1));
    if (!set) return Holds::kUnknown;
    const JsonValue* elem = set->get("elem");
    if (!elem) return Holds::kNo;
    if (elem->kind != JsonValue::Kind::kArray) return elementHolds(*elem, value);
    return anyOf(elem->items, value);
  }
  if (const JsonValue* set = right.get("set")) {
    if (set->kind == JsonValue::Kind::kArray) return anyOf(set->items, value);
    return elementHolds(*set, value);
  }
  if (right.kind == JsonValue::Kind::kArray) return anyOf(right.items, value);
  return elementHolds(right, value);
}

Holds compare(const std::string& op, const JsonValue& right, const Value& value, const Ruleset& rs,
              const JsonValue& rule) {
  if (op == "==" || op == "in") return contains(right, value, rs, rule);
  if (op == "!=") {
    const Holds h = contains(right, value, rs, rule);
    return h == Holds::kYes ? Holds::kNo : h == Holds::kNo ? Holds::kYes : h;
  }
  if (right.kind != JsonValue::Kind::kNumber || value.isText) return Holds::kUnknown;
  const double r = right.number;
  auto range = [](bool all, bool none) { return all ? Holds::kYes : none ? Holds::kNo : Holds::kUnknown; };
  if (op == "<") return range(value.high < r, value.low >= r);
  if (op == ">") return range(value.low > r, value.high <= r);
  if (op == "<=") return range(value.high <= r, value.low > r);
  if (op == ">=") return range(value.low >= r, value.high < r);
  return Holds::kUnknown;
}

// A field of the datagram named by a match's left side or a map's key; the
// second value, when there, is another writing of the same field (meta
// l4proto as a word or a number). False for fields not known.
bool fieldOf(const JsonValue& left, const Datagram& d, Value* value, Value* other, Holds* fixed) {
  *fixed = Holds::kUnknown;
  if (const JsonValue* payload = left.get("payload")) {
    const JsonValue* protocol = payload->get("protocol");
    const JsonValue* field = payload->get("field");
    if (!protocol || !field) return false;
    if (protocol->isString("udp") || protocol->isString("th")) {
      if (field->isString("dport")) return *value = d.dport, true;
      if (field->isString("sport")) return *value = d.sport, true;
      return false;
    }
    if (protocol->isString("ip") || protocol->isString("ip6")) {
      // The sender is some host of the network: a source condition holds
      // for some of them.
      if (field->isString("saddr")) return *fixed = Holds::kSome, false;
      if (field->isString("protocol") || field->isString("nexthdr"))
        return *value = text("udp"), *other = number(17), true;
      return false;
    }
    // Another transport's header never matches a UDP datagram.
    for (const char* t : {"tcp", "sctp", "dccp", "udplite", "icmp", "icmpv6"})
      if (protocol->isString(t)) return *fixed = Holds::kNo, false;
    return false;
  }
  if (const JsonValue* meta = left.get("meta")) {
    const JsonValue* key = meta->get("key");
    if (key && key->isString("l4proto")) return *value = text("udp"), *other = number(17), true;
    return false;
  }
  if (const JsonValue* ct = left.get("ct")) {
    const JsonValue* key = ct->get("key");
    if (key && key->isString("state")) return *value = text("new"), true;
    return false;
  }
  return false;
}

// The writing of a field that the right side uses: a field with a second,
// numeric writing (other.isText false) is compared as a number with numbers.
bool numericElement(const JsonValue& e) {
  if (e.kind == JsonValue::Kind::kNumber || e.get("range")) return true;
  if (const JsonValue* set = e.get("set")) return set->kind == JsonValue::Kind::kArray ? !set->items.empty() && numericElement(set->items[0]) : numericElement(*set);
  if (e.kind == JsonValue::Kind::kArray) return !e.items.empty() && numericElement(e.items[0]);
  return false;
}
const Value& pick(const JsonValue& right, const Value& value, const Value& other) {
  return !other.isText && numericElement(right) ? other : value;
}

// One match expression against the datagram.
Holds matchHolds(const JsonValue& match, const Ruleset& rs, const JsonValue& rule, const Datagram& d) {
  const JsonValue* op = match.get("op");
  const JsonValue* left = match.get("left");
  const JsonValue* right = match.get("right");
  if (!op || op->kind != JsonValue::Kind::kString || !left || !right) return Holds::kUnknown;
  if (const JsonValue* meta = left->get("meta")) {
    const JsonValue* key = meta->get("key");
    // A rule for the loopback interface is not about datagrams from the network.
    if (key && (key->isString("iifname") || key->isString("iif")) && right->isString("lo"))
      return op->text == "!=" ? Holds::kYes : op->text == "==" ? Holds::kNo : Holds::kUnknown;
  }
  Value value, other;
  Holds fixed = Holds::kUnknown;
  other.isText = true;
  if (!fieldOf(*left, d, &value, &other, &fixed)) return fixed;
  return compare(op->text, *right, pick(*right, value, other), rs, rule);
}

const JsonValue* findChain(const Ruleset& rs, const JsonValue& rule, const std::string& name) {
  for (const JsonValue* c : rs.chains) {
    const JsonValue* n = c->get("name");
    if (n && n->text == name && sameTable(*c, rule)) return c;
  }
  return nullptr;
}

Verdict runChain(const Ruleset& rs, const JsonValue& chain, const Datagram& d, size_t depth);

// A verdict statement ({"accept": null}, {"jump": {"target": ...}}, ...);
// nullopt for a statement that is none.
std::optional<Verdict> verdictOf(const JsonValue& e, const Ruleset& rs, const JsonValue& rule, const Datagram& d,
                                 size_t depth) {
  if (e.get("accept")) return Verdict::kAccept;
  if (e.get("drop") || e.get("reject")) return Verdict::kDrop;
  if (e.get("return") || e.get("continue")) return Verdict::kContinue;
  const JsonValue* jump = e.get("jump");
  const JsonValue* go = e.get("goto");
  if (!jump && !go) return std::nullopt;
  const JsonValue* target = (jump ? jump : go)->get("target");
  if (!target || target->kind != JsonValue::Kind::kString || depth >= kMaxJumps) return Verdict::kContinue;
  const JsonValue* chain = findChain(rs, rule, target->text);
  if (!chain) return Verdict::kContinue;
  // A goto does not come back: falling off its chain ends at the base policy.
  const Verdict v = runChain(rs, *chain, d, depth + 1);
  return v == Verdict::kContinue && go ? Verdict::kPolicy : v;
}

// A verdict map's decision; nullopt when it cannot be told (a key not
// understood, an element that may or may not hold).
std::optional<Verdict> vmapVerdict(const JsonValue& vmap, const Ruleset& rs, const JsonValue& rule,
                                   const Datagram& d, size_t depth) {
  const JsonValue* key = vmap.get("key");
  const JsonValue* data = vmap.get("data");
  if (!key || !data) return std::nullopt;
  Value value, other;
  Holds fixed = Holds::kUnknown;
  other.isText = true;
  if (!fieldOf(*key, d, &value, &other, &fixed)) return std::nullopt;
  const JsonValue* pairs = nullptr;
  if (data->kind == JsonValue::Kind::kString && !data->text.empty() && data->text[0] == '@') {
    const JsonValue* map = namedSet(rs, rule, data->text.substr(1));
    if (!map) return std::nullopt;
    pairs = map->get("elem");
    if (!pairs) return Verdict::kContinue;
  } else {
    pairs = data->get("set");
  }
  if (!pairs || pairs->kind != JsonValue::Kind::kArray) return std::nullopt;
  for (const JsonValue& pair : pairs->items) {
    if (pair.kind != JsonValue::Kind::kArray || pair.items.size() != 2) return std::nullopt;
    const Holds h = elementHolds(pair.items[0], pick(pair.items[0], value, other));
    if (h == Holds::kUnknown) return std::nullopt;
    if (h == Holds::kYes) return verdictOf(pair.items[1], rs, rule, d, depth);
  }
  return Verdict::kContinue;
}

// A rule's verdict for the datagram; kContinue when it does not apply.
Verdict runRule(const Ruleset& rs, const JsonValue& rule, const Datagram& d, size_t depth) {
  const JsonValue* exprs = rule.get("expr");
  if (!exprs || exprs->kind != JsonValue::Kind::kArray) return Verdict::kContinue;
  bool sure = true, some = false;
  // For some senders only: an accept lets those through, a drop leaves the others.
  auto decided = [&](Verdict v) {
    if (!sure) return Verdict::kContinue;
    return some && v == Verdict::kDrop ? Verdict::kContinue : v;
  };
  for (const JsonValue& e : exprs->items) {
    if (const JsonValue* m = e.get("match")) {
      const Holds h = matchHolds(*m, rs, rule, d);
      if (h == Holds::kNo) return Verdict::kContinue;
      if (h == Holds::kUnknown) sure = false;
      if (h == Holds::kSome) some = true;
      continue;
    }
    if (e.get("counter") || e.get("log")) continue;
    if (const JsonValue* vmap = e.get("vmap")) {
      if (!sure) return Verdict::kContinue;
      const std::optional<Verdict> v = vmapVerdict(*vmap, rs, rule, d, depth);
      if (!v) return Verdict::kContinue;
      if (*v != Verdict::kContinue) return decided(*v);
      continue;
    }
    if (const std::optional<Verdict> v = verdictOf(e, rs, rule, d, depth)) {
      if (!sure) return Verdict::kContinue;
      return decided(*v);
    }
    // Anything else (limits, quotas, marks) makes the rule conditional.
    sure = false;
  }
  return Verdict::kContinue;
}

Verdict runChain(const Ruleset& rs, const JsonValue& chain, const Datagram& d, size_t depth) {
  const JsonValue* name = chain.get("name");
  if (!name) return Verdict::kContinue;
  for (const JsonValue* rule : rs.rules) {
    const JsonValue* c = rule->get("chain");
    if (!c || c->text != name->text || !sameTable(*rule, chain)) continue;
    const Verdict v = runRule(rs, *rule, d, depth);
    if (v != Verdict::kContinue) return v;
  }
  return Verdict::kContinue;
}

// The base chains an inbound datagram passes on its way to the searcher.
bool meetsChain(const JsonValue& chain) {
  const JsonValue* hook = chain.get("hook");
  const JsonValue* family = chain.get("family");
  if (!hook || !family) return false;
  if (family->isString("netdev")) return hook->isString("ingress");
  if (!(family->isString("inet") || family->isString("ip") || family->isString("ip6"))) return false;
  return hook->isString("input") || hook->isString("prerouting") || hook->isString("ingress");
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

FirewallAnswer EvaluateNftDatagram(const std::string& json, DiscoveryDatagram datagram, std::string* why) {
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
    if (const JsonValue* m = item.get("map")) rs.sets.push_back(m);
  }
  const Datagram d = datagramOf(datagram);
  for (const JsonValue* chain : rs.chains) {
    if (!meetsChain(*chain)) continue;
    const Verdict v = runChain(rs, *chain, d, 0);
    if (v == Verdict::kAccept) continue;
    const JsonValue* policy = chain->get("policy");
    if (v == Verdict::kDrop || (policy && policy->isString("drop"))) {
      if (why)
        *why = "chain " + (chain->get("name") ? chain->get("name")->text : std::string("?")) + " drops " + d.name;
      return FirewallAnswer::kBlocked;
    }
  }
  return FirewallAnswer::kAllowed;
}

FirewallAnswer EvaluateNftRuleset(const std::string& json, std::string* why) {
  for (const DiscoveryDatagram d : {DiscoveryDatagram::kWsdProbePort, DiscoveryDatagram::kWsdAnswer}) {
    const FirewallAnswer a = EvaluateNftDatagram(json, d, why);
    if (a != FirewallAnswer::kAllowed) return a;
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
