// Device set-up plus option refresh against the lab's printer agent, v1 and
// SNMPv3, beside a plain Net-SNMP program making the same exchanges the same
// way: a fresh session per exchange (for v3 engine discovery and keys each
// time), gets of the same objects and get-next walks of the same columns.
// Runs inside a lab namespace: bash scripts/netlab.sh mgmt_refresh_bench
// Both clients refresh once before timing (the agent starts its table helpers
// at the first request), and the agent's packet counter shows that both make
// the same number of requests.
#include <benchmark/benchmark.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "median_reporter.h"
#include "pelmgmt/pelmgmt.h"

namespace {
const char* kAddress = "192.0.2.61";

// The older layout's read groups for a device with devices 104, 105 and 165
// and finisher device 8: 'g' a get of all OIDs (instance 0 already added
// where the reader adds it), 'w' a walk of the columns.
struct Group {
  char kind;
  std::vector<std::string> oids;
};
const std::vector<Group>& groups() {
  static const std::vector<Group> g = [] {
    std::vector<Group> v = {
        {'g', {"1.3.6.1.2.1.1.2.0"}},  // the device check
        {'g', {"1.3.6.1.2.1.1.5.0"}},
        {'g', {"1.3.6.1.2.1.1.6.0"}},
        {'g', {"1.3.6.1.2.1.1.1.0"}},
        {'g', {"1.3.6.1.2.1.1.2.0"}},
        {'w', {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3", "1.3.6.1.2.1.25.3.2.1.5"}},
        {'w', {"1.3.6.1.2.1.25.2.3.1.1"}},
        {'w', {}},
        {'w', {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.7", "1.3.6.1.2.1.43.9.2.1.24"}},
        {'g', {"1.3.6.1.2.1.25.2.2.0"}},
        {'w', {"1.3.6.1.2.1.43.13.4.1.9"}},
        {'g', {"1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124141", "1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124142",
               "1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124143"}},
        {'w', {"1.3.6.1.2.1.43.30.1.1.9"}},
        {'g', {}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.6.105.1.1"}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.8.124.6.1"}},
        {'w', {"1.3.6.1.4.1.66604.2.9999.25.3.2.1.1"}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.12"}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.23"}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.180.72"}},
        {'g', {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.10", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.11"}},
        {'g', {"1.3.6.1.4.1.66605.8.74.5.2.1.4.11"}},
        {'g', {"1.3.6.1.4.1.66605.8.74.6.2.1.7.2.101.143.48"}},
        {'g', {"1.3.6.1.4.1.66605.8.74.6.2.1.7.52.101.763.1", "1.3.6.1.4.1.66605.8.74.6.2.1.7.11.101.764.1"}},
        {'g', {}},
        {'g', {"1.3.6.1.4.1.66604.2.9999.940.0"}},
    };
    for (int c : {2, 3, 6, 7, 8, 9, 10, 13, 18, 21}) v[7].oids.push_back("1.3.6.1.2.1.43.8.2.1." + std::to_string(c));
    for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13}) v[13].oids.push_back("1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1." + std::to_string(c));
    v[13].oids.push_back("1.3.6.1.4.1.66605.8.53.13.2.1.6.104.1.1");
    for (int n = 1; n <= 5; ++n) v[24].oids.push_back("1.3.6.1.4.1.66604.2.9999.960.101." + std::to_string(n) + ".0");
    return v;
  }();
  return g;
}

void* open_session(bool v3) {
  netsnmp_session s;
  snmp_sess_init(&s);
  s.peername = const_cast<char*>(kAddress);
  s.timeout = 2000000;
  s.retries = 1;
  static char community[] = "walnut";
  static char user[] = "Driver";
  if (!v3) {
    s.version = SNMP_VERSION_1;
    s.community = reinterpret_cast<u_char*>(community);
    s.community_len = std::strlen(community);
  } else {
    static oid md5[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 2};
    static oid des[] = {1, 3, 6, 1, 6, 3, 10, 1, 2, 2};
    s.version = SNMP_VERSION_3;
    s.securityName = user;
    s.securityNameLen = std::strlen(user);
    s.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
    s.securityAuthProto = md5;
    s.securityAuthProtoLen = 10;
    s.securityPrivProto = des;
    s.securityPrivProtoLen = 10;
    s.securityAuthKeyLen = USM_AUTH_KU_LEN;
    s.securityPrivKeyLen = USM_PRIV_KU_LEN;
    const char* auth = "Kq7mWz2vRt9bXn4cLp8s";
    const char* priv = "Hv3jTy6nQe1wZa5uMd0g";
    generate_Ku(md5, 10, (const u_char*)auth, std::strlen(auth), s.securityAuthKey, &s.securityAuthKeyLen);
    generate_Ku(md5, 10, (const u_char*)priv, std::strlen(priv), s.securityPrivKey, &s.securityPrivKeyLen);
  }
  return snmp_sess_open(&s);
}

void forget_users() {
  while (struct usmUser* u = usm_get_userList()) {
    usm_remove_user(u);
    usm_free_user(u);
  }
}

// One exchange on a fresh session; the answer or null.
netsnmp_pdu* exchange(bool v3, int command, const std::vector<std::vector<oid>>& names) {
  void* h = open_session(v3);
  if (!h) return nullptr;
  netsnmp_pdu* request = snmp_pdu_create(command);
  for (const auto& n : names) snmp_add_null_var(request, n.data(), n.size());
  netsnmp_pdu* answer = nullptr;
  if (snmp_sess_synch_response(h, request, &answer) != STAT_SUCCESS && answer) {
    snmp_free_pdu(answer);
    answer = nullptr;
  }
  snmp_sess_close(h);
  if (v3) forget_users();
  return answer;
}

std::vector<oid> parse(const std::string& text) {
  std::vector<oid> n;
  for (size_t at = 0; at < text.size();) {
    size_t dot = text.find('.', at);
    n.push_back(std::stoul(text.substr(at, dot - at)));
    at = dot == std::string::npos ? text.size() : dot + 1;
  }
  return n;
}

int netsnmp_refresh(bool v3) {
  int exchanges = 0;
  for (const Group& g : groups()) {
    std::vector<std::vector<oid>> names;
    for (const std::string& o : g.oids) names.push_back(parse(o));
    if (g.kind == 'g') {
      if (netsnmp_pdu* a = exchange(v3, SNMP_MSG_GET, names)) snmp_free_pdu(a);
      ++exchanges;
      continue;
    }
    std::vector<oid> root = names[0];
    for (;;) {
      netsnmp_pdu* a = exchange(v3, SNMP_MSG_GETNEXT, names);
      ++exchanges;
      if (!a || a->errstat != 0 || !a->variables || a->variables->type == SNMP_ENDOFMIBVIEW ||
          a->variables->name_length <= root.size() ||
          std::memcmp(a->variables->name, root.data(), root.size() * sizeof(oid)) != 0) {
        if (a) snmp_free_pdu(a);
        break;
      }
      names.clear();
      for (netsnmp_variable_list* v = a->variables; v; v = v->next_variable)
        names.emplace_back(v->name, v->name + v->name_length);
      snmp_free_pdu(a);
    }
  }
  return exchanges;
}

// The agent's snmpInPkts: how many requests a client's refresh takes.
long agent_in_packets() {
  std::vector<std::vector<oid>> name = {{1, 3, 6, 1, 2, 1, 11, 1, 0}};
  netsnmp_pdu* a = exchange(false, SNMP_MSG_GET, name);
  long n = a && a->variables && a->variables->val.integer ? long(*a->variables->val.integer) : -1;
  if (a) snmp_free_pdu(a);
  return n;
}

int pelmgmt_refresh(bool v3) {
  VDMHANDLE h = nullptr;
  if (VDMInit(&h) != 0) return -1;
  VDMUSMData record{};
  record.security_level = 2;
  record.auth_protocol = 1;
  record.priv_protocol = 1;
  int32_t st = VDMInitDeviceEx(h, kAddress, 1, v3 ? 2 : 0, record, 2000, 1);
  if (st == 0) st = VDMRefreshOptions(h);
  VDMUnInit(h);
  return st;
}

// One refresh of each client before timing: the agent starts its table
// helpers at the first request, which would otherwise be charged to
// whichever benchmark runs first. Prints the requests each refresh takes.
bool warm_up() {
  for (bool v3 : {false, true}) {
    long before = agent_in_packets();
    if (pelmgmt_refresh(v3) != 0) return false;
    long middle = agent_in_packets();
    int exchanges = netsnmp_refresh(v3);
    long after = agent_in_packets();
    std::printf("%s: agent saw %ld packets for pelmgmt, %ld for Net-SNMP (%d exchanges)\n", v3 ? "v3" : "v1",
                middle - before - 1, after - middle - 1, exchanges);
  }
  return true;
}

void BM_Pelmgmt(benchmark::State& state) {
  bool v3 = state.range(0) != 0;
  VDMHANDLE h = nullptr;
  VDMInit(&h);
  VDMUSMData record{};
  record.security_level = 2;
  record.auth_protocol = 1;
  record.priv_protocol = 1;
  for (auto _ : state) {
    if (VDMInitDeviceEx(h, kAddress, 1, v3 ? 2 : 0, record, 2000, 1) != 0 || VDMRefreshOptions(h) != 0) {
      state.SkipWithError("set-up or refresh failed");
      break;
    }
  }
  VDMUnInit(h);
}
BENCHMARK(BM_Pelmgmt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NetSnmp(benchmark::State& state) {
  bool v3 = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(netsnmp_refresh(v3));
}
BENCHMARK(BM_NetSnmp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Prints at the end pelmgmt's median over Net-SNMP's per version (below 1,
// pelmgmt is faster).
class RatioReporter : public pel_bench::MedianReporter {
 public:
  void print_ratios() const {
    for (const char* version : {"0", "1"}) {
      double ours = median(std::string("BM_Pelmgmt/") + version);
      double peer = median(std::string("BM_NetSnmp/") + version);
      if (ours <= 0 || peer <= 0) continue;
      std::printf("%s: pelmgmt median / Net-SNMP median (real time) %.2f  (%.1f / %.1f)\n",
                  version[0] == '0' ? "v1" : "v3", ours / peer, ours, peer);
    }
  }

};

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}
}  // namespace

// The agent and the machine's load drift over a run, so by default the
// benchmarks run interleaved in random order, seven times each, and their
// medians are compared; any repetition or interleaving flag replaces these.
int main(int argc, char** argv) {
  if (!getenv("PEL_NETLAB")) {
    std::fprintf(stderr, "run inside scripts/netlab.sh\n");
    return 77;
  }
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  snmp_disable_log();
  init_snmp("bench");
  // The lab's printer agent with the older layout's fixture.
  pid_t agent = -1;
  int fds[2];
  if (pipe(fds) != 0) return 1;
  agent = fork();
  if (agent == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/bash", "bash", PEL_NETLAB_SCRIPT, "--printer", "192.0.2.61/24", "--",
          PEL_LAB_DIR "/fixtures/older.data", "1.3.6.1.4.1.66604.1.11.93.1", "bench", "Bench printer",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char line[16] = {};
  FILE* in = fdopen(fds[0], "r");
  bool ready = in && fgets(line, sizeof line, in) && std::strcmp(line, "ready\n") == 0;
  if (in) fclose(in);
  int rc = 1;
  if (ready && !warm_up()) {
    std::fprintf(stderr, "set-up or refresh failed before timing\n");
    ready = false;
  }
  if (ready) {
    std::vector<char*> args = pel_bench::interleaved_args(argc, argv, 7);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    std::printf("load average before: %s\n", load_average().c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("load average after: %s\n", load_average().c_str());
    reporter.print_ratios();
    benchmark::Shutdown();
    rc = 0;
  }
  kill(agent, SIGTERM);
  waitpid(agent, nullptr, 0);
  return rc;
}
